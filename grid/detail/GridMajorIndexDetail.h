// CGridMajorIndexDetail: the minute detail of a market index (the F1 table
// of an index page): one row per minute ("[大盘-一分钟成交明细]", kind 102)
// or per five minutes ("[大盘-五分钟成交明细]", kind 103) with the index
// value, its change, the advancing and declining members, and the
// cumulative and per-row amount and volume. Kept current from the
// real-time push.
#pragma once
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/IndexMinuteList.h"

enum : WORD
{
    INDEX_COL_TIME = 11040,
    INDEX_COL_VALUE = 11041,
    INDEX_COL_CHANGE = 11042,
    INDEX_COL_PERCENT = 11043,
    INDEX_COL_ADVANCING = 11044,
    INDEX_COL_DECLINING = 11045,
    INDEX_COL_TOTAL_AMOUNT = 11046,
    INDEX_COL_AMOUNT = 11047,
    INDEX_COL_TOTAL_VOLUME = 11048,
    INDEX_COL_VOLUME = 11049,
};

class CGridMajorIndexDetail : public CGridTableDetailBase
{
    DECLARE_DYNCREATE(CGridMajorIndexDetail)
public:
    // nStep 1: a row a minute (kind 102); 5: a row every five minutes (103).
    explicit CGridMajorIndexDetail(CWnd* pOwner = NULL, int nStep = 1);
    ~CGridMajorIndexDetail() override;

    const CIndexMinuteList& GetMinutes() const { return m_minutes; }

    int InitColumns(LPCSTR lpszColumnSet) override;
    BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                      CPtrArray* pPackets, CDWordArray* pLengths) override;
    void HandleAnswer(const CommEventRecord* pEvent) override;
    void ReloadRows() override;
    int FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit, short nDecimals,
                      long lPrevClose) override;
    void ShowCurPage(int nColumnId) override;
    CString GetTableTitle() override { return CString(); }

    // Takes a real-time record of the index (a 0x0A01 record).
    void TakePush(const BYTE* pRecord, int nRecordBytes);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    CIndexMinuteList m_minutes;
};
