/*
 * Shows a currency pair's prices in two groups of five rows, measured against the previous close.
 * BuildForexFields must run before any values arrive, because it creates the rows that
 * FillQuoteValues then addresses by label. The same label texts appear in both places and have to
 * stay identical.
 */
#include "chart/side/DrawRForexTable.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/SideTexts.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <vector>

namespace {
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

// Left group, then right group.
const char* const s_apszRows[] = {"现价", "涨跌", "涨幅", "震幅", "买入", "卖出", "昨收", "开盘", "最高", "最低"};
} // namespace

CDrawRForexTable::CDrawRForexTable() : CDrawRStockTable(0), m_nMode(0)
{
    RemoveStyle(0xF00);
    AddStyle(GetDisplaySettings()->TestPageStyle(1) != 0 ? 0xC00 : 0x400);
}

// The label order fixes the layout: the first five labels form the left group and the last five
// the right, so the counts 5, 2 and 10 must change together with the list.
int CDrawRForexTable::BuildForexFields(CKqView* pView, short nMode)
{
    m_nMode = nMode;
    std::vector<RTableCell> rows;
    for (const char* psz : s_apszRows)
    {
        RTableCell cell = MakeRTableCell(psz, 0x0A00, NULL);
        cell.pTextColor = SideColor(SIDE_COLOR_FIXED);
        rows.push_back(cell);
    }
    RTableCell column = MakeRTableCell("12345", 0x0300);
    column.wAlign = 2;
    column.pTextColor = SideColor(SIDE_COLOR_FIXED);
    const int nResult =
        InitTable(0, 1, 5, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1, SideColor(SIDE_COLOR_HLINE),
                  SideColor(SIDE_COLOR_VLINE), &column, 1, rows.data(), 10, pView);
    SetRowCount(10);
    return nResult;
}

void CDrawRForexTable::FillQuoteValues(const BYTE* pBody, const BYTE* pExtra, long lPrevClose)
{
    (void)pExtra;
    if (pBody == NULL || m_pStock == NULL)
        return;
    const long lOpen = ReadLong(pBody, 0), lHigh = ReadLong(pBody, 4), lLow = ReadLong(pBody, 8);
    const long lNewest = ReadLong(pBody, 12), lBid = ReadLong(pBody, 16), lAsk = ReadLong(pBody, 20);
    // The newest price is not tested here, so it may be missing while the other figures still
    // show. The test on the low also protects the division for the range.
    if (lOpen < 1 || lHigh <= 0 || lLow <= 0 || lBid <= 0 || lAsk <= 0)
        return;
    const StockKey& key = m_pStock->m_key;
    // Without a previous close from the caller, the stock's own reference price stands in.
    const long P = lPrevClose >= 1 ? lPrevClose : m_pStock->m_lRefPrice;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    SetRowText("现价", QuoteText(lNewest, P, U, D));
    SetRowText("涨跌", lNewest > 0 ? QuoteText(lNewest - P, 0, U, D) : GetNoValueText());
    // With a close of 10000 and a newest price of 10050 this gives 50 * 100 / 10000 = 0.50
    // percent; the double keeps the fraction.
    SetRowText("涨幅", lNewest >= 1 && P >= 1
                           ? QuoteTextDouble((double)(lNewest - P) * 100.0 / P, 0, 1, 2, QUOTE_PERCENT)
                           : GetNoValueText());
    // The day's range against its low.
    SetRowText("震幅", QuoteTextDouble((double)(lHigh - lLow) * 100.0 / lLow, 0, 1, 2, QUOTE_PERCENT));
    SetRowText("买入", QuoteText(lBid, P, U, D));
    SetRowText("卖出", QuoteText(lAsk, P, U, D));
    SetRowText("昨收", QuoteText(P, P, U, D));
    SetRowText("开盘", QuoteText(lOpen, P, U, D));
    SetRowText("最高", QuoteText(lHigh, P, U, D));
    SetRowText("最低", QuoteText(lLow, P, U, D));
}
