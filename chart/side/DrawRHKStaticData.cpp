/*
 * Fills ten rows from two answers that write separate rows: the quote sets 0, 4 and 9, the static
 * answer the other seven. They can therefore arrive in either order without overwriting each
 * other. BuildFields lays out the rows that FillQuote and FillStatic then address by number.
 */
#include "chart/side/DrawRHKStaticData.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/HKQuoteRecord.h"
#include "chart/side/SideTexts.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

namespace {
const char* const s_apszLabels[] = {"振幅（%）",  "历史波幅（%）", "一个月最高",  "一个月最低",  "股数/宗数",
                                    "  20天均值", "  50天均值",    "  52周最高", "  52周最低", "  金额/宗数"};
const WORD s_awFlags[] = {0x8A00, 0x8A00, 0x4A00, 0x4A00, 0x4A00, 0x4A00, 0x4A00, 0x4A00, 0x4A00, 0x4A00};

// A quotient with decimals; the no-value text for a zero divisor.
CString Ratio(double dValue, double dBy, int nDecimals)
{
    if (dBy == 0.0)
        return GetNoValueText();
    return QuoteTextDouble(dValue / dBy, 0, 1, nDecimals, QUOTE_NO_PLUS | QUOTE_NO_MINUS);
}
} // namespace

CDrawRHKStaticData::CDrawRHKStaticData(int nVariant) : m_nVariant(nVariant)
{
    AddStyle(0x4009000);
    SetName("[港股-静态数据页]");
}

int CDrawRHKStaticData::BuildFields(CKqView* pView)
{
    RTableCell column = MakeRTableCell("", 0x0300);
    column.wAlign = 1;
    RTableCell rows[10];
    // Labels and flags are matched by index, and the fill methods use the same index as row
    // number, so a moved label needs all of them changed.
    for (int i = 0; i < 10; i++)
        rows[i] = MakeRTableCell(s_apszLabels[i], s_awFlags[i]);
    // Two groups of five rows; the fill methods still count them through from 0 to 9.
    const int nResult = InitTable(0, 1, 5, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
                                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, rows, 10, pView);
    SetRowCount(10);
    // In a narrow pane a label and its value share the row one above the other.
    SetStackNarrowRows(TRUE);
    return nResult;
}

BYTE* CDrawRHKStaticData::MakeStaticRequest(BYTE cIndex, int* pnLength)
{
    return MakeHKStaticRequest(this, cIndex, pnLength);
}

void CDrawRHKStaticData::FillQuote(const BYTE* pHead, const BYTE* pBody)
{
    if (m_pStock == NULL || pHead == NULL || pBody == NULL)
        return;
    TakeHKLotSize(m_pStock->m_key, pBody);
    // A high of 10500 and a low of 10000 give 500 * 100 / 10000 = 5, shown with three decimals.
    const long lHigh = HKLong(pBody, 4), lLow = HKLong(pBody, 8);
    // The day's range against its low; no value without a low.
    SetCellText(0, 0, lLow != 0 ? QuoteTextDouble((double)(lHigh - lLow) * 100.0 / lLow, 0, 1, 3) : GetNoValueText());
    const double dTrades = HKLong(pHead, 16);
    // Read as unsigned, so a volume above 2147483647 does not turn negative. 1000000 shares in 250
    // trades give 4000.
    SetCellText(0, 4, Ratio((DWORD)HKLong(pBody, 16), dTrades, 0));
    SetCellText(0, 9, Ratio(HKFloat(pBody, 20), dTrades, 0));
}

void CDrawRHKStaticData::FillStatic(const BYTE* pAnswer)
{
    if (m_pStock == NULL || pAnswer == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    // The reference for the prices below comes from the answer itself, not from m_pStock.
    const long P = HKLong(pAnswer, 28);
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    // Sent in thousandths: 12345 reads 12.345.
    SetCellText(0, 1, QuoteText(HKLong(pAnswer, 76), 0, 1000, 3));
    SetCellText(0, 2, QuoteText(HKLong(pAnswer, 60), P, U, D));
    SetCellText(0, 3, QuoteText(HKLong(pAnswer, 64), P, U, D));
    SetCellText(0, 5, QuoteText(HKLong(pAnswer, 52), P, U, D));
    SetCellText(0, 6, QuoteText(HKLong(pAnswer, 56), P, U, D));
    SetCellText(0, 7, QuoteText(HKLong(pAnswer, 68), P, U, D));
    SetCellText(0, 8, QuoteText(HKLong(pAnswer, 72), P, U, D));
}

