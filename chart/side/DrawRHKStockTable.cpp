/*
 * Formats the ten headline values from one quote answer. OnQuoteData lets ReadHKAnswer sort the
 * event and passes a quote's body and head to FillQuoteValues, which writes rows 0 to 9 in the
 * order of the item table in BuildFields. The change, its percentage, the average price and the
 * volume ratio are computed here; the other values are read from the answer. Other events leave
 * the cells alone.
 */
#include "chart/side/DrawRHKStockTable.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/HKQuoteRecord.h"
#include "chart/side/SideTexts.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"

CDrawRHKStockTable::CDrawRHKStockTable() : CDrawRStockTable(STOCK_TABLE_SHARE)
{
    // Assigned rather than added, so style bits set by the base constructor are replaced.
    m_dwStyle = 0x9C00;
}

int CDrawRHKStockTable::BuildFields(CKqView* pView)
{
    struct Item
    {
        const char* pszLabel;
        WORD wFlags;
        int nValueColor;    // display-settings place, 0: by sign
    };
    static const Item s_aItems[] = {
        {"成交", 0x4A00, 0},  {"涨跌", 0x6A00, 0},  {"幅度", 0x8A00, 0},  {"总量", 0x0A00, 21},
        {"现量", 0x0A00, 22}, {" 均价", 0x4A00, 0}, {" 开盘", 0x4A00, 0}, {" 最高", 0x4A00, 0},
        {" 最低", 0x4A00, 0}, {" 量比", 0x0A00, 22},
    };
    RTableCell rows[10];
    for (int i = 0; i < 10; i++)
        rows[i] = MakeRTableCell(s_aItems[i].pszLabel, s_aItems[i].wFlags,
                                 s_aItems[i].nValueColor != 0 ? SideColor(s_aItems[i].nValueColor) : NULL);
    RTableCell column = MakeRTableCell("12345", 0x0300);
    column.wAlign = 1;
    const int nResult = InitTable(0, 1, 5, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
                                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, rows, 10, pView);
    SetRowCount(10);
    return nResult;
}

void CDrawRHKStockTable::FillQuoteValues(const BYTE* pBody, const BYTE* pExtra, long lPrevClose)
{
    if (pBody == NULL || pExtra == NULL || m_pStock == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    // OnQuoteData passes 0, which selects the security's own reference price.
    const long P = lPrevClose >= 1 ? lPrevClose : m_pStock->m_lRefPrice;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    TakeHKLotSize(key, pBody);
    const long N = HKLong(pBody, 12);
    SetCellText(0, 0, QuoteText(N, P, U, D));
    // With N = 10500 and P = 10000 the change is 500 and the percentage 5.00. The test on P also
    // keeps the division from a zero divisor.
    if (N > 0 && P > 0)
    {
        SetCellText(0, 1, QuoteText(N - P, 0, U, D));
        SetCellText(0, 2, QuoteTextDouble((double)(N - P) * 100.0 / P, 0, 1, 2, QUOTE_PERCENT));
    }
    else
    {
        SetCellText(0, 1, " 0");
        SetCellText(0, 2, GetNoValueText());
    }
    // The limits are exclusive: 10000 is printed in full, 250000 becomes 25.00万 and 250000000
    // becomes 2.50亿.
    const DWORD dwVolume = (DWORD)HKLong(pBody, 16);
    const long lPlain = QUOTE_NO_PLUS | QUOTE_NO_MINUS;
    if (dwVolume > 100000000u)
        SetCellText(0, 3, QuoteTextDouble(dwVolume / 100000000.0, 0, 1, 2, lPlain) + "亿");
    else if (dwVolume > 10000u)
        SetCellText(0, 3, QuoteTextDouble(dwVolume / 10000.0, 0, 1, 2, lPlain) + "万");
    else
        SetCellText(0, 3, QuoteTextDouble(dwVolume, 0, 1, 0, lPlain));
    SetCellText(0, 4, QuoteText(HKLong(pExtra, 4), 0, 1, 0, lPlain));
    const float fTurnover = HKFloat(pBody, 20);
    // Turnover over volume, scaled to price units and rounded: 1050000 / 100000 at 1000 units is
    // 10500. Without volume the average is 0.
    const long lAverage = dwVolume != 0 ? (long)((double)fTurnover * (U > 0 ? U : 1) / dwVolume + 0.5) : 0;
    SetCellText(0, 5, QuoteText(lAverage, P, U, D));
    SetCellText(0, 6, QuoteText(HKLong(pBody, 0), P, U, D));
    SetCellText(0, 7, QuoteText(HKLong(pBody, 4), P, U, D));
    SetCellText(0, 8, QuoteText(HKLong(pBody, 8), P, U, D));
    const int M = GetTrendPointCount(key.wMarketType);
    // The 1 added to the word keeps a value of 0 from making the divisor zero.
    const double dBy = (double)(HKWord(pExtra, 0) + 1) * m_pStock->m_lAvgVolume5;
    long lRatio = 0;
    if (dBy != 0.0 && M > 0)
    {
        // The ratio is in hundredths: volume 3000000, M = 330, a word of 109 (so 110) and an
        // average of 4500000 give 200, shown as 2.00.
        const double r = (double)dwVolume * M * 100.0 / dBy;
        lRatio = (long)(r < 0 ? r - 0.5 : r + 0.5);
    }
    SetCellText(0, 9, lRatio != 0 ? QuoteText(lRatio, 0, 100, 2, lPlain) : GetNoValueText());
}

void CDrawRHKStockTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    HKQuoteParts quote = {NULL, NULL};
    const BYTE* pStatic = NULL;
    if (ReadHKAnswer(this, pEvent, &quote, &pStatic) != HK_ANSWER_QUOTE)
        return;
    FillQuoteValues(quote.pBody, quote.pHead, 0);
    m_rectRepaint = m_rect;
    Repaint();
}
