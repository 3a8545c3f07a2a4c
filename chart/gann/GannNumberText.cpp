/*
 * Reads numbers typed into dialog fields: the text is fetched and trimmed, its characters are
 * checked, and it is then converted or refused with a warning.
 */
#include "chart/gann/GannNumberText.h"
#include <stdlib.h>

BOOL ReadGannNumber(CString strText, BOOL bDecimals, double* pValue)
{
    strText.TrimLeft();
    strText.TrimRight();
    for (int i = 0; i < strText.GetLength(); i++)
    {
        // Only the characters are checked, not their order: "1-2" passes, and atol, which stops at
        // the second sign, reads it as 1.
        const char c = strText[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || (bDecimals && c == '.'))
            continue;
        return FALSE;
    }
    *pValue = bDecimals ? atof(strText) : (double)atol(strText);
    return TRUE;
}

CString GannFieldText(HWND hDialog, int nId)
{
    char sz[128] = "";
    ::GetDlgItemTextA(hDialog, nId, sz, sizeof(sz));
    CString str(sz);
    str.TrimLeft();
    str.TrimRight();
    return str;
}

void WarnGannInput(HWND hDialog, LPCSTR lpszText)
{
    ::MessageBoxA(hDialog, lpszText, "提示", MB_OK | MB_ICONWARNING);
}

BOOL ReadGannField(HWND hDialog, int nId, BOOL bDecimals, double* pValue, LPCSTR lpszRefusal)
{
    if (ReadGannNumber(GannFieldText(hDialog, nId), bDecimals, pValue))
        return TRUE;
    WarnGannInput(hDialog, lpszRefusal);
    return FALSE;
}
