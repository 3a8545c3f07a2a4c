/*
 * Turns side-panel values into CString texts: two wrappers run the quote formatters through a
 * stack buffer, and the hand texts choose a scale by size and append its unit.
 */
#include "chart/side/SideTexts.h"
#include "base/QuoteFormat.h"

CString QuoteText(long lValue, long lReference, long lUnit, int nDecimals, long lFlags)
{
    char szText[64];
    FormatQuoteValue(lValue, lReference, lUnit, (short)nDecimals, szText, lFlags);
    return szText;
}

CString QuoteTextDouble(double dValue, long lReference, long lUnit, int nDecimals, long lFlags)
{
    char szText[64];
    FormatQuoteDouble(dValue, lReference, lUnit, (short)nDecimals, szText, lFlags);
    return szText;
}

CString HandsText(long lHands)
{
    if (lHands <= 10000)
        return QuoteText(lHands, 0, 1, 0, QUOTE_NO_PLUS | QUOTE_NO_MINUS);
    // Both limits are inclusive: 10000 stays whole, 10001 already goes to the 万 branch, and
    // 100000000 still gives 10000.00 there.
    if (lHands <= 100000000)
        return QuoteTextDouble(lHands / 10000.0, 0, 1, 2, QUOTE_NO_PLUS | QUOTE_NO_MINUS) + "万";
    return QuoteTextDouble(lHands / 100000000.0, 0, 1, 2, QUOTE_NO_PLUS | QUOTE_NO_MINUS) + "亿";
}

CString IndexHandsText(long lHands)
{
    if (lHands <= 10000)
        return QuoteText(lHands, 0, 1, 0, QUOTE_NO_PLUS | QUOTE_NO_MINUS);
    // The integer division drops the remainder: 15000 hands give 1 here, while HandsText divides
    // as double and gives 1.50.
    if (lHands <= 100000000)
        return QuoteText(lHands / 10000, 0, 1, -1, QUOTE_NO_PLUS | QUOTE_NO_MINUS) + "万";
    return QuoteTextDouble(lHands / 100000000.0, 0, 1, 2, QUOTE_NO_PLUS | QUOTE_NO_MINUS) + "亿";
}

CString CountText(long lCount)
{
    CString str;
    if (lCount > 0)
        str.Format("% -3d", (int)lCount);
    else
        str = " -- ";
    return str;
}
