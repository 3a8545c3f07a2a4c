// CGridSpread: the price distribution of one security for the day
// ("[F2分价报表]"): one row per traded price, highest first, with the
// volume traded there, its share of the day, and the split into trades at
// the ask ("外 盘") and at the bid ("内 盘") drawn as two bars that grow
// outward from a common centre line. Built from the day's tick answer, kept
// current from the real-time and Hong Kong tick pushes. Foreign exchange
// gets no distribution.
#pragma once
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/SpreadRows.h"

enum : WORD
{
    SPREAD_COL_PRICE = 11066,
    SPREAD_COL_VOLUME = 11067,
    SPREAD_COL_INNER = 11068,
    SPREAD_COL_SHARE = 11069,
    SPREAD_COL_OUTER = 11070,
};

class CGridSpread : public CGridTableDetailBase
{
    DECLARE_DYNCREATE(CGridSpread)
public:
    explicit CGridSpread(CWnd* pOwner = NULL);
    ~CGridSpread() override;

    const CSpreadRows& GetRows() const { return m_rows; }
    // The volume unit of the security's market type (shares per lot shown).
    long GetVolumeUnit();

    int InitColumns(LPCSTR lpszColumnSet) override;
    BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                      CPtrArray* pPackets, CDWordArray* pLengths) override;
    void HandleAnswer(const CommEventRecord* pEvent) override;
    void ReloadRows() override;
    int FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit, short nDecimals,
                      long lPrevClose) override;
    void ShowCurPage(int nColumnId) override;
    void ShowPage(GridPageRange* pPage) override;
    CString GetTableTitle() override { return CString(); }
    BOOL CanResizeColumn(int nRow, int nCol) override;

    // Takes one real-time record (a 0x0A01 record of the table's security).
    void AddRealTimeQuote(const BYTE* pRecord, int nRecordBytes);
    // The two bar columns share the width the other columns leave.
    void FitBarColumns();

protected:
    BOOL DrawNormalCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark,
                        const GridHighlightStyle* pHighlight = NULL) override;
    BOOL DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                      const GridHighlightStyle* pHighlight) override;
    void DrawBarCell(CDC* pDC, int nRow, int nCol, const RECT& rect, BOOL bErase, int nMark);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsForex() const;
    BOOL TakesPerTradeVolumes() const;
    int CloseMinute() const;
    void AddAnswerTicks(const BYTE* pTicks, int nCount);

    CSpreadRows m_rows;
};
