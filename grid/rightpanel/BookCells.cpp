// The Hong Kong book levels and the multi-line cells of the order tables.
#include "grid/rightpanel/BookCells.h"
#include "grid/GridColors.h"
#include "grid/GridItemInfo.h"
#include "base/StockEntry.h"
#include "base/MarketHelpers.h"
#include "market/StockRules.h"
#include <string.h>

namespace {

// Works out the five Hong Kong book levels from the best bid and ask, and paints table cells that
// hold several lines of text. The two parts share no state. SpreadHKBookLevels steps through
// integer prices with the step HKStep finds, while DrawBookCellLines walks its text once and
// colours each line by its marker.
const int kVolumeColorItem = 13;   // 现手

long HKStep(long lPrice, const StockEntry* pStock)
{
    long lUnit = GetPriceUnit(&pStock->m_key);
    // The unit is a divisor below, so zero or less is replaced by 1.
    if (lUnit <= 0)
        lUnit = 1;
    const float fStep = GetHKPriceStep((float)lPrice / (float)lUnit, pStock->m_key.wMarketType);
    // The cast truncates; the small addend keeps a product such as 9.99995 from becoming 9 instead
    // of 10.
    return (long)(fStep * (float)lUnit + 0.0001f);
}

} // namespace

void SpreadHKBookLevels(const StockEntry* pStock, long lBid1, long lAsk1, long alBid[5], long alAsk[5])
{
    // Without a stock the steps are 0 and all five levels repeat level 1. With a bid of 10000 and
    // a step of 10 the bids run 10000, 9990, 9980, 9970, 9960.
    const long lBidStep = pStock != NULL ? HKStep(lBid1, pStock) : 0;
    const long lAskStep = pStock != NULL ? HKStep(lAsk1, pStock) : 0;
    for (int k = 0; k < 5; k++)
    {
        alBid[k] = lBid1 - k * lBidStep;
        alAsk[k] = lAsk1 + k * lAskStep;
    }
}

int DrawBookCellLines(CDC* pDC, const RECT& rect, LPCSTR lpszText, COLORREF crOwn)
{
    if (pDC == NULL || lpszText == NULL)
        return 0;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int nLine = tm.tmHeight > 0 ? tm.tmHeight : 12;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    int nDrawn = 0, y = rect.top + 2;
    const char* p = lpszText;
    while (*p != 0)
    {
        const char* pEnd = strstr(p, "\r\n");
        CString strLine = pEnd != NULL ? CString(p, (int)(pEnd - p)) : CString(p);
        // Moving past the break here means that a "\r\n" at the very end adds no empty line.
        p = pEnd != NULL ? pEnd + 2 : p + strlen(p);
        if (y + nLine > rect.bottom)
            break;
        COLORREF crLine = crOwn;
        // An empty line has no marker: it takes the level colour and still uses up a line's
        // height.
        const char cMark = strLine.IsEmpty() ? 0 : strLine[0];
        if (crOwn == GRID_NO_COLOR)
            crLine = cMark == '+'   ? GridColor(GRIDCOLOR_RISE)
                     : cMark == '-' ? GridColor(GRIDCOLOR_FALL)
                     : cMark == '?' ? GridColor(kVolumeColorItem)
                                    : GridColor(GRIDCOLOR_FLAT);
        if (cMark == '+' || cMark == '-' || cMark == ' ' || cMark == '?')
            strLine = strLine.Mid(1);
        pDC->SetTextColor(crLine);
        CRect rcLine(rect.left + 2, y, rect.right - 2, y + nLine);
        pDC->DrawText(strLine, &rcLine, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        y += nLine;
        ++nDrawn;
    }
    pDC->SetBkMode(nOldMode);
    return nDrawn;
}
