/*
 * Fills a table of labels and values from two kinds of answer. FillStatic writes all the rows,
 * while FillQuote rewrites only rows 0, 2, 3 and 8 to 13, so for those rows the later call wins.
 * Both address cells by their position in s_aItems, so moving an item means changing the indexes
 * in both. The variant chosen in BuildFields decides the labels and, in FillStatic, the source of
 * row 5.
 */
#include "chart/side/DrawRHKExtData.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/HKQuoteRecord.h"
#include "chart/side/SideTexts.h"
#include "market/HKStaticData.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

namespace {
struct ExtItem
{
    // A null warrant label means the stock label serves both variants; the flags are still chosen
    // separately for each.
    const char* pszStock;
    const char* pszWarrant;
    WORD wStock;
    WORD wWarrant;
};

const ExtItem s_aItems[HK_EXT_ROWS] = {
    {"交易单位", NULL, 0x4A00, 0x4A00},
    {"交易币种", NULL, 0x8A00, 0x8A00},
    {"买卖差价", NULL, 0x4A00, 0x4A00},
    {"振幅(%)", NULL, 0x8A00, 0x8A00},
    {"历史波幅(%)", NULL, 0x8A00, 0x8A00},
    {"预期市盈率", "引申波幅(%)", 0x4A00, 0x8A00},
    {"预期周息率", "控股比率", 0x4A00, 0x4A00},
    {"股价拆让率", "有效控股比率", 0x4A00, 0x4A00},
    {"成交金额", NULL, 0x0A00, 0x0A00},
    {"交易宗数", NULL, 0x0A00, 0x0A00},
    {"分钟均量", NULL, 0x0A00, 0x0A00},
    {"分钟均额", NULL, 0x4A00, 0x4A00},
    {"股数/宗数", NULL, 0x4A00, 0x4A00},
    {"金额/宗数", NULL, 0x4A00, 0x4A00},
    {"10天均价", NULL, 0x4A00, 0x4A00},
    {"20天均价", NULL, 0x4A00, 0x4A00},
    {"50天均价", NULL, 0x4A00, 0x4A00},
    {"月最高", NULL, 0x4A00, 0x4A00},
    {"月最低", NULL, 0x4A00, 0x4A00},
    {"52周最高", NULL, 0x4A00, 0x4A00},
    {"52周最低", NULL, 0x4A00, 0x4A00},
};

// Amounts, counts and averages carry no direction, so neither sign is printed for them.
const long kPlain = QUOTE_NO_PLUS | QUOTE_NO_MINUS;

// A quotient with decimals; the no-value text for a zero divisor.
CString Ratio(double dValue, double dBy, int nDecimals)
{
    // Happens while no minutes or trades have been counted yet.
    if (dBy == 0.0)
        return GetNoValueText();
    return QuoteTextDouble(dValue / dBy, 0, 1, nDecimals, kPlain);
}

CString Steps(float fBid, float fAsk, WORD wType)
{
    // The step is looked up for each price on its own, because the Hong Kong price step depends on
    // the price level and bid and ask may lie in different bands.
    CString str;
    str.Format(" %.3f/%.3f", GetHKPriceStep(fBid, wType), GetHKPriceStep(fAsk, wType));
    return str;
}

CString LotText(long lLot)
{
    CString str;
    str.Format(" %d", (int)lLot);
    return str;
}
} // namespace

CDrawRHKExtData::CDrawRHKExtData() : m_nVariant(1)
{
    AddStyle(0x4000000);
}

int CDrawRHKExtData::BuildFields(CKqView* pView, int nVariant)
{
    // Kept for FillStatic, which must fill row 5 with the value that fits the label chosen here.
    m_nVariant = nVariant;
    RTableCell column = MakeRTableCell("", 0x0300);
    column.wAlign = 2;
    RTableCell rows[HK_EXT_ROWS];
    const bool bWarrant = nVariant == 0;
    for (int i = 0; i < HK_EXT_ROWS; i++)
    {
        const ExtItem& item = s_aItems[i];
        rows[i] = MakeRTableCell(bWarrant && item.pszWarrant != NULL ? item.pszWarrant : item.pszStock,
                                 bWarrant ? item.wWarrant : item.wStock, i == 8 ? SideColor(26) : NULL);
    }
    const int nGroups = GetDisplaySettings()->TestPageStyle(0x84) != 0 ? 2 : 1;
    const int nResult =
        InitTable(0, 1, HK_EXT_ROWS / nGroups, nGroups, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, rows, HK_EXT_ROWS, pView);
    SetRowCount(HK_EXT_ROWS);
    // In a narrow pane a label and its value share the row one above the other.
    SetStackNarrowRows(TRUE);
    return nResult;
}

BYTE* CDrawRHKExtData::MakeStaticRequest(BYTE cIndex, int* pnLength)
{
    return MakeHKStaticRequest(this, cIndex, pnLength);
}

void CDrawRHKExtData::FillQuote(const BYTE* pHead, const BYTE* pBody)
{
    if (m_pStock == NULL || pHead == NULL || pBody == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    long U = GetPriceUnit(&key);
    // Prices are divided by the unit below, so a zero unit is replaced by 1.
    if (U == 0)
        U = 1;
    const int D = GetDisplayDecimals(&key);
    SetCellText(0, 0, LotText(TakeHKLotSize(key, pBody)));
    SetCellText(0, 2, Steps((float)HKLong(pBody, 24) / U, (float)HKLong(pBody, 28) / U, key.wMarketType));
    const long lHigh = HKLong(pBody, 4), lLow = HKLong(pBody, 8);
    // The day's range as a percentage of the low: a high of 1050 and a low of 1000 give 5.00. A
    // low of 0 would divide by zero and shows the no-value text.
    SetCellText(0, 3, lLow != 0 ? QuoteTextDouble((double)(lHigh - lLow) * 100.0 / lLow, 0, 1, 2) : GetNoValueText());
    const double dTurnover = HKFloat(pBody, 20);
    // Read as unsigned, so that a volume above 2147483647 does not turn negative.
    const double dVolume = (DWORD)HKLong(pBody, 16);
    const double dTrades = HKLong(pHead, 16);
    const double dMinutes = HKWord(pHead, 0);
    SetCellText(0, 8, QuoteTextDouble(dTurnover, 0, U, D, kPlain));
    SetCellText(0, 9, QuoteTextDouble(dTrades, 0, 1, 0, kPlain));
    SetCellText(0, 10, Ratio(dVolume, dMinutes, 0));
    // The unit goes into the divisor, which stays 0 when the minutes are 0, so Ratio still catches
    // that case.
    SetCellText(0, 11, Ratio(dTurnover, dMinutes * U, D));
    SetCellText(0, 12, Ratio(dVolume, dTrades, 0));
    SetCellText(0, 13, Ratio(dTurnover, dTrades, 0));
}

void CDrawRHKExtData::FillStatic(const BYTE* pAnswer)
{
    if (m_pStock == NULL || pAnswer == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    long U = GetPriceUnit(&key);
    if (U == 0)
        U = 1;
    const int D = GetDisplayDecimals(&key);
    const long P = HKLong(pAnswer, 28);
    SetCellText(0, 0, LotText(GetHKLotSize(&key)));
    SetCellText(0, 1, " HKD()");
    // One price is used here for both sides, so the two steps are equal until FillQuote writes
    // those of the real bid and ask.
    SetCellText(0, 2, Steps((float)P / U, (float)P / U, key.wMarketType));
    // Only FillQuote calculates this row; clearing it keeps an earlier range from standing beside
    // new static data.
    SetCellText(0, 3, "");
    // These fields are held in thousandths: 12345 is shown as 12.345.
    SetCellText(0, 4, QuoteText(HKLong(pAnswer, 76), 0, 1000, 3));
    // In variant 0 the row is labelled differently, and its value comes from the stored static
    // record instead of this answer.
    if (m_nVariant == 0)
        SetCellText(0, 5, QuoteTextDouble(HKStaticRecordFloat(key, 132), 0, 1000, 3));
    else
        SetCellText(0, 5, QuoteText(HKLong(pAnswer, 36), 0, 1000, 3));
    SetCellText(0, 6, QuoteText(HKLong(pAnswer, 40), 0, 1000, 3));
    SetCellText(0, 7, QuoteText(HKLong(pAnswer, 44), 0, 1000, 3));
    const double dMinutes = HKLong(pAnswer, 16);
    const double dVolume = (DWORD)HKLong(pAnswer, 20);
    const double dTurnover = HKFloat(pAnswer, 24);
    const double dTrades = HKLong(pAnswer, 32);
    SetCellText(0, 8, QuoteTextDouble(dTurnover, 0, U, D, kPlain));
    SetCellText(0, 9, QuoteTextDouble(dTrades, 0, 1, 0, kPlain));
    SetCellText(0, 10, Ratio(dVolume, dMinutes, 0));
    SetCellText(0, 11, Ratio(dTurnover, dMinutes * U, 0));
    SetCellText(0, 12, Ratio(dVolume, dTrades, 0));
    SetCellText(0, 13, Ratio(dTurnover, dTrades, 0));
    // Seven consecutive longs from 48 to 72 fill rows 14 to 20, with P as the reference price: i =
    // 3 reads offset 60 into row 17, the month's high.
    for (int i = 0; i < 7; i++)
        SetCellText(0, 14 + i, QuoteText(HKLong(pAnswer, 48 + 4 * i), P, U, D));
}

int CDrawRHKExtData::OnMouseWheel(int nDelta, POINT point)
{
    // The wheel works only over the table. Only the sign of the delta counts, so one message acts
    // as one arrow key press and scrolling follows the keyboard's path.
    if (!::PtInRect(&m_rect, point) || nDelta == 0)
        return 0;
    return OnKeyDown(nDelta > 0 ? VK_UP : VK_DOWN, 1, 0, m_pView);
}
