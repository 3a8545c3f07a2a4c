// CGridTechDetail: the bar detail of one security ("[F1日线成交明细]", the
// F1 table of a K-line page): one row per bar of the chart's period with
// date, change, open, high, low, close, volume and the five-bar averages of
// close and volume. It loads the newest bars first and asks for older ones
// when the user pages back to the first page; the page the user was on
// stays in view when they arrive.
#pragma once
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/TechBarList.h"

enum : WORD
{
    TECH_COL_DATE = 11020,
    TECH_COL_CHANGE = 11021,
    TECH_COL_OPEN = 11022,
    TECH_COL_HIGH = 11023,
    TECH_COL_LOW = 11024,
    TECH_COL_CLOSE = 11025,
    TECH_COL_VOLUME = 11026,
    TECH_COL_AVERAGE_CLOSE = 11027,
    TECH_COL_AVERAGE_VOLUME = 11028,
};

class CGridTechDetail : public CGridTableDetailBase
{
    DECLARE_DYNCREATE(CGridTechDetail)
public:
    explicit CGridTechDetail(CWnd* pOwner = NULL);
    ~CGridTechDetail() override;

    const CTechBarList& GetBars() const { return m_bars; }
    int GetPeriodType() const { return m_nPeriodType; }
    BOOL WantsOlderBars() const { return m_bMoreWanted; }
    long GetServerCount() const { return m_lServerCount; }

    void SetReportDataParam(const ReportDataParam& param) override;
    int InitColumns(LPCSTR lpszColumnSet) override;
    BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                      CPtrArray* pPackets, CDWordArray* pLengths) override;
    void HandleAnswer(const CommEventRecord* pEvent) override;
    void ReloadRows() override {}
    int FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit, short nDecimals,
                      long lPrevClose) override;
    void ShowCurPage(int nColumnId) override;
    BOOL StartsAtLastPage() override { return m_bars.GetKeptRow() < 0; }
    CString GetTableTitle() override { return CString(); }
    void OnPageKey(UINT nChar, UINT nRepeat, UINT nFlags) override;
    void OnPageChanged(WPARAM wParam, LPARAM lParam) override;

private:
    // Older bars merged in: the grid rebuilt, the kept row's page shown.
    void TakeBars(const BYTE* pRecords, int nCount, BOOL bLocal);

    CTechBarList m_bars;
    PeriodRequest m_block;      // the request block; its key and period
    long m_lServerCount;        // bars received from the servers; -1 before the first request
    int m_nPeriodType;          // chart period type 1-9
    CString m_strPeriodName;
    BOOL m_bMoreWanted;
};
