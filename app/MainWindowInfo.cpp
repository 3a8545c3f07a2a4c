// The main window's entry for other programs.
#include "app/MainWindowInfo.h"
#include "fw/afxwin.h"

BOOL PublishMainWindowInfo(LPCSTR lpszTitle)
{
    CWnd* pMain = AfxGetMainWnd();
    // Tested before the key is created, so a call without a main window leaves the registry
    // untouched.
    if (pMain == NULL || pMain->m_hWnd == NULL)
        return FALSE;
    HKEY hKey = NULL;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, MAIN_WINDOW_INFO_KEY, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    // Window handles carry only 32 significant bits, even in a 64-bit process, so a DWORD holds
    // them.
    DWORD dwHandle = (DWORD)HandleToUlong(pMain->m_hWnd);
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    // The chain stops at the first failure, and values already written stay. The + 1 stores the
    // terminating zero with each string.
    BOOL bOk = ::RegSetValueExA(hKey, "Handle", 0, REG_DWORD, (const BYTE*)&dwHandle, sizeof(dwHandle)) ==
                   ERROR_SUCCESS &&
               ::RegSetValueExA(hKey, "Name", 0, REG_SZ, (const BYTE*)szPath, (DWORD)strlen(szPath) + 1) ==
                   ERROR_SUCCESS &&
               ::RegSetValueExA(hKey, "Title", 0, REG_SZ, (const BYTE*)(LPCSTR)strTitle,
                                (DWORD)strTitle.GetLength() + 1) == ERROR_SUCCESS;
    ::RegCloseKey(hKey);
    return bOk;
}
