/*
 * Finds an HTML resource by number in a module and copies it by its explicit size, because
 * resource data need not end with a NUL.
 */
#include "calc/HtmlResource.h"
#include <windows.h>

int LoadHtmlResource(UINT nId, CString& strText, HMODULE hModule)
{
    strText.Empty();
    HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(nId), MAKEINTRESOURCEA(23));
    if (hResource == NULL)
        return 0;
    const DWORD dwSize = ::SizeofResource(hModule, hResource);
    HGLOBAL hData = ::LoadResource(hModule, hResource);
    const char* p = hData != NULL ? (const char*)::LockResource(hData) : NULL;
    if (p == NULL)
        return dwSize == 0 ? 1 : 0;
    strText = CString(p, (int)dwSize);
    return 1;
}
