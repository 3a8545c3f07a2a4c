/*
 * Sends each answer that ReadHKAnswer recognises to the filler for its kind, then repaints the
 * whole table; any other event changes nothing.
 */
#include "chart/side/DrawRHKTable.h"
#include "chart/side/HKQuoteRecord.h"

void CDrawRHKTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    HKQuoteParts quote = {NULL, NULL};
    const BYTE* pStatic = NULL;
    switch (ReadHKAnswer(this, pEvent, &quote, &pStatic))
    {
    case HK_ANSWER_QUOTE:
        FillQuote(quote.pHead, quote.pBody);
        break;
    case HK_ANSWER_STATIC:
        FillStatic(pStatic);
        break;
    default:
        return;
    }
    m_rectRepaint = m_rect;
    Repaint();
}
