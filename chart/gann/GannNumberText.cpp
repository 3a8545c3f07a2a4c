#include "chart/gann/GannNumberText.h"
#include <stdlib.h>

BOOL ReadGannNumber(CString strText, BOOL bDecimals, double* pValue)
{
    strText.TrimLeft();
    strText.TrimRight();
    for (int i = 0; i < strText.GetLength(); i++)
    {
        const char c = strText[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || (bDecimals && c == '.'))
            continue;
        return FALSE;
    }
    *pValue = bDecimals ? atof(strText) : (double)atol(strText);
    return TRUE;
}
