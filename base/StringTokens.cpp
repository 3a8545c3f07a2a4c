/*
 * Shortens a decimal number's text by scanning back from its end.
 */
#include "base/StringTokens.h"

CString StripTrailingZeros(LPCSTR lpszNumber)
{
    CString strText(lpszNumber != NULL ? lpszNumber : "");
    const int nLength = strText.GetLength();
    const bool bHasPoint = strText.Find('.') >= 0;
    int nStop = -1;
    if (bHasPoint)
    {
        // The point stops the scan, so zeros before it survive: "100.00" stops at index 3 and
        // becomes "100".
        int i = nLength - 1;
        while (i >= 0 && strText[i] == '0')
            i--;
        if (i >= 0)
        {
            nStop = i;
            if (strText[i] == '.')
                i--;
        }
        strText = strText.Left(i + 1);
    }
    // The length check keeps one digit, so "00" becomes "0".
    if ((nStop == 1 || (nLength == 2 && !bHasPoint)) && strText.GetLength() > 1 && strText[0] == '0')
        strText = strText.Mid(1);
    // A zero written with a point and nothing before it (".00") is zero too.
    if (strText.IsEmpty() && nLength > 0)
        strText = "0";
    return strText;
}
