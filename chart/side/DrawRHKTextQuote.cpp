/*
 * Shows a quote as one column of labelled rows, for a stock or a warrant as m_nVariant says. The
 * constructor picks the style, BuildFields the labels, and SetStocks can show the lot size before
 * a quote has come. OnQuoteData then hands a quote answer to FillQuote, which rewrites rows 0 to
 * 17. Rows 13 and 14 are the ones whose label and source depend on the variant, so BuildFields and
 * FillQuote must agree on them.
 */
#include "chart/side/DrawRHKTextQuote.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/HKQuoteRecord.h"
#include "chart/side/SideTexts.h"
#include "market/HKStaticData.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

namespace {
struct TextQuoteItem
{
    const char* pszStock;
    const char* pszWarrant;
    WORD wFlags;
};

// The index is the row number that FillQuote writes to, so items cannot be moved alone. A null
// warrant label means that both variants share the stock's.
const TextQuoteItem s_aItems[HK_TEXT_QUOTE_ROWS] = {
    {"开盘价", NULL, 0x4A00},   {"最高价", NULL, 0x4A00},     {"最低价", NULL, 0x4A00},
    {"昨收价", NULL, 0x4A00},   {"按盘价", NULL, 0x4A00},     {"涨跌", NULL, 0x6A00},
    {"幅度", NULL, 0x8A00},     {"成交股数", NULL, 0x8A00},   {"成交金额", NULL, 0x8A00},
    {"交易宗数", NULL, 0x8A00}, {"交易单位", NULL, 0x8A00},   {"平衡价格", NULL, 0x4A00},
    {"平衡成交", NULL, 0x0A00}, {"市盈率", " 溢价 %", 0x8A00}, {"周息率%", "认股价", 0x8A00},
    {"加权均价", NULL, 0x8A00}, {"买价差", NULL, 0x8A00},     {"卖价差", NULL, 0x8A00},
};

enum
{
    ITEM_LOT = 10,
    ITEM_TURNOVER = 8,
};
} // namespace

CDrawRHKTextQuote::CDrawRHKTextQuote(int nVariant) : m_nVariant(nVariant)
{
    if (GetDisplaySettings()->TestPageStyle(0x84) != 0)
        AddStyle(0x4009000);
    else
    {
        // Both branches set 0x4009000; this one also swaps the bits of 0xB00 for 0x400.
        RemoveStyle(0xB00);
        AddStyle(0x4009400);
    }
    SetName("[港股-文本报价]");
}

int CDrawRHKTextQuote::BuildFields(CKqView* pView)
{
    RTableCell column = MakeRTableCell("", 0x0300);
    column.wAlign = 1;
    RTableCell rows[HK_TEXT_QUOTE_ROWS];
    for (int i = 0; i < HK_TEXT_QUOTE_ROWS; i++)
    {
        const TextQuoteItem& item = s_aItems[i];
        const char* pszLabel =
            m_nVariant == HK_VARIANT_WARRANT && item.pszWarrant != NULL ? item.pszWarrant : item.pszStock;
        rows[i] = MakeRTableCell(pszLabel, item.wFlags, i == ITEM_TURNOVER ? SideColor(26) : NULL);
    }
    const int nResult =
        InitTable(0, 1, HK_TEXT_QUOTE_ROWS, 1, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, rows, HK_TEXT_QUOTE_ROWS, pView);
    SetRowCount(HK_TEXT_QUOTE_ROWS);
    return nResult;
}

void CDrawRHKTextQuote::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    CDrawRTable::SetStocks(pStocks, nCount, pView);
    if (m_pStock == NULL)
        return;
    // A size of 0 or less counts as unknown and leaves the cell as it was.
    const long lLot = GetHKLotSize(&m_pStock->m_key);
    if (lLot > 0)
    {
        CString str;
        str.Format(" %d", (int)lLot);
        SetCellText(0, ITEM_LOT, str);
    }
}

void CDrawRHKTextQuote::FillQuote(const BYTE* pHead, const BYTE* pBody)
{
    if (m_pStock == NULL || pHead == NULL || pBody == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    const long P = m_pStock->m_lRefPrice;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    const long N = HKLong(pBody, 12);
    SetCellText(0, 0, QuoteText(HKLong(pBody, 0), P, U, D));
    SetCellText(0, 1, QuoteText(HKLong(pBody, 4), P, U, D));
    SetCellText(0, 2, QuoteText(HKLong(pBody, 8), P, U, D));
    SetCellText(0, 3, QuoteText(P, P, U, D));
    SetCellText(0, 4, QuoteText(N, P, U, D));
    // A last price of 10500 against 10000 gives 500 and 5.00 percent; testing P first also avoids
    // a division by zero.
    if (N > 0 && P > 0)
    {
        SetCellText(0, 5, QuoteText(N - P, 0, U, D));
        SetCellText(0, 6, QuoteTextDouble((double)(N - P) * 100.0 / P, 0, 1, 2, QUOTE_PERCENT));
    }
    else
    {
        // Without a price there is no change: a plain 0, and no percentage.
        SetCellText(0, 5, " 0");
        SetCellText(0, 6, GetNoValueText());
    }
    // Unsigned, so that a volume above 2147483647 stays positive.
    const DWORD dwVolume = (DWORD)HKLong(pBody, 16);
    const float fTurnover = HKFloat(pBody, 20);
    SetCellText(0, 7, HKLargeNumberText(dwVolume));
    SetCellText(0, 8, HKLargeNumberText(fTurnover));
    SetCellText(0, 9, HKLargeNumberText(HKLong(pHead, 16)));
    CString strLot;
    strLot.Format(" %d", (int)TakeHKLotSize(key, pBody));
    SetCellText(0, ITEM_LOT, strLot);
    SetCellText(0, 11, QuoteText(HKLong(pBody, 96), P, U, D));
    SetCellText(0, 12, HKLargeNumberText(HKLong(pBody, 100)));
    if (m_nVariant == HK_VARIANT_WARRANT)
    {
        // Offset 32 of the body feeds row 13 for a warrant but row 14 for a stock. The warrant's
        // row 14 comes from the static record instead, as a float that is shown with a unit of 1.
        SetCellText(0, 13, QuoteText(HKLong(pBody, 32), P, U, D));
        SetCellText(0, 14, QuoteTextDouble(HKStaticRecordFloat(key, 128), 0, 1, D, QUOTE_NO_PLUS | QUOTE_NO_MINUS));
    }
    else
    {
        // Sent in hundredths, so 1234 reads 12.34.
        SetCellText(0, 13, QuoteText(HKLong(pHead, 20), 0, 100, 2));
        SetCellText(0, 14, QuoteText(HKLong(pBody, 32), 0, U, D, QUOTE_NO_PLUS | QUOTE_NO_MINUS));
    }
    // Without volume there is no average, and the last price is shown in its place.
    if (dwVolume != 0)
    {
        const double dAverage = (double)fTurnover / dwVolume;
        // A turnover of 1050000 over 100000 shares is 10.5; at 1000 units that is 10500, which
        // against P = 10000 puts '+' in the first character. The rounded unit value serves just
        // this comparison; the text is made from the unrounded quotient.
        const long lAverage = (long)(dAverage * (U > 0 ? U : 1) + 0.5);
        CString str = QuoteTextDouble(dAverage, 0, 1, D, QUOTE_NO_PLUS | QUOTE_NO_MINUS);
        // Coloured by the average in price units against the previous close.
        if (str.GetLength() > 0 && str != GetNoValueText())
            str.SetAt(0, lAverage > P ? '+' : lAverage < P ? '-' : ' ');
        SetCellText(0, 15, str);
    }
    else
        SetCellText(0, 15, QuoteText(N, P, U, D));
    SetCellText(0, 16, QuoteText(HKLong(pHead, 12), P, U, D));
    SetCellText(0, 17, QuoteText(HKLong(pHead, 8), P, U, D));
}

void CDrawRHKTextQuote::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    HKQuoteParts quote = {NULL, NULL};
    const BYTE* pStatic = NULL;
    // Static answers and unrelated events end here, since the rows are filled from quotes and the
    // stored record.
    if (ReadHKAnswer(this, pEvent, &quote, &pStatic) != HK_ANSWER_QUOTE)
        return;
    FillQuote(quote.pHead, quote.pBody);
    m_rectRepaint = m_rect;
    Repaint();
}
