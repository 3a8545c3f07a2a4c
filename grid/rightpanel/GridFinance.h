// CGridFinance: the two-column table (label, value) of the finance panel
// (财, local finance data) and of the derived-value panel (值: limit prices
// from 0x0207, trading figures, averages and extremes from 0x0606, kept up
// to date by the pushed quotes of the security).
#pragma once
#include "grid/rightpanel/GridRightBase.h"

class StockEntry;
struct FinanceRecord;

enum
{
    VALUES_RECORD_SIZE = 68,
    VALUES_REQUEST_SIZE = 28,
    FINANCE_CELL_FORMAT = 21,
};

class CGridFinance : public CGridRightBase
{
    DECLARE_DYNCREATE(CGridFinance)
public:
    CGridFinance();
    ~CGridFinance() override;

    int InitColumns(LPCSTR lpszColumnSet) override;
    CString GetTableTitle() override { return "财务报表"; }
    void HandleAnswer(const CommEventRecord* pEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    // Rows 0-36 from a finance record (null: every value empty).
    void FillFinance(const FinanceRecord* pRecord);
    // The derived-value requests for the stock: 0x0207 into the lists when
    // both are given, 0x0606 returned (length 28); null without a stock.
    BYTE* MakeValueRequests(StockEntry* pStock, BYTE cIndex, short& nLength, CPtrArray* pPackets,
                            CDWordArray* pLengths);
    // Answers: FALSE when the packet is not a whole answer of the kind.
    BOOL TakeLimitAnswer(const BYTE* pPacket, long lBytes);
    BOOL TakeValuesAnswer(const BYTE* pPacket, long lBytes);
    // A pushed real-time record of the panel's stock: one more trade and the
    // day's totals, unless its total volume went down.
    void ApplyPushRecord(const BYTE* pRecord);

    // Whether the grid is the derived-value table (its panel is 值).
    BOOL IsValueTable() const;
    const BYTE* GetValuesRecord() const { return m_pValues; }
    // Writes the label and value of a row, appending it when missing.
    void SetRow(int nRow, LPCSTR lpszLabel, LPCSTR lpszValue);
    // The label column as wide as its widest text and a 10-pixel margin.
    void FitLabelColumn();

protected:
    void FillValueRows();

    BYTE* m_pValues;    // the last 0x0606 answer (68 bytes), owned; null before
};
