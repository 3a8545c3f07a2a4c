#include "base/AppProfile.h"
#include "fw/WinApp.h"

BOOL ReadAppProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, CString& strValue)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return FALSE;
    strValue = pApp->GetProfileString(lpszSection, lpszKey, lpszDefault);
    return TRUE;
}
