/*
 * Loads and saves page styles as sections of an ini file, each named after its style. One shared
 * section holds the current style's name and the color template, so that template is common to all
 * styles. LoadCurrentStyle looks up the name and passes it to ReadStyle, and GetWindowStyleConfig
 * hands out one shared object.
 */
#include "market/WindowStyleConfig.h"

CWindowStyleConfig::CWindowStyleConfig(LPCSTR lpszPath)
    : m_strStylePath(lpszPath != NULL && *lpszPath != '\0' ? CString(lpszPath) : GetWindowStylePath())
{
}

CWindowStyleConfig::~CWindowStyleConfig()
{
}

CString CWindowStyleConfig::GetIniPath()
{
    return m_strStylePath;
}

BOOL CWindowStyleConfig::LoadCurrentStyle(WindowStyleInfo* pInfo)
{
    CString strStyle = GetProfileString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_CURRENT, "");
    return ReadStyle(strStyle, pInfo);
}

BOOL CWindowStyleConfig::ReadStyle(LPCSTR lpszStyle, WindowStyleInfo* pInfo)
{
    if (lpszStyle == NULL || *lpszStyle == '\0' || pInfo == NULL)
        return FALSE;
    pInfo->m_strName = lpszStyle;
    pInfo->m_strColorTemplate = GetProfileString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_COLOR_TEMPLATE, "");
    pInfo->m_strHotKeyTemplate = GetProfileString(lpszStyle, WINDOWSTYLE_KEY_HOTKEY_TEMPLATE, "");
    pInfo->m_strDefaultPage = GetProfileString(lpszStyle, WINDOWSTYLE_KEY_DEFAULT_PAGE, WINDOWSTYLE_DEFAULT_PAGE);
    pInfo->m_nIndexBar = (short)GetProfileInt(lpszStyle, WINDOWSTYLE_KEY_INDEX_BAR, WINDOWSTYLE_DEFAULT_INDEX_BAR);
    // By now the name, templates and index bar of the record are already overwritten, so after
    // FALSE it no longer holds its old content.
    if (pInfo->m_strDefaultPage.IsEmpty())
        return FALSE;

    BYTE* pData = NULL;
    UINT nBytes = 0;
    // Data of another size is ignored, and the field keeps what the record held: zeros in a fresh
    // WindowStyleInfo.
    if (GetProfileBinary(lpszStyle, WINDOWSTYLE_KEY_DEFAULT_STOCK, &pData, &nBytes) &&
        nBytes == sizeof(StockKey))
        memcpy(&pInfo->m_defaultStock, pData, sizeof(StockKey));
    // Freed outside the if, since a value of the wrong size can leave a buffer here too; delete[]
    // accepts NULL.
    delete[] pData;
    return TRUE;
}

void CWindowStyleConfig::WriteStyle(LPCSTR lpszStyle, const WindowStyleInfo* pInfo)
{
    if (lpszStyle == NULL || *lpszStyle == '\0' || pInfo == NULL)
        return;
    WriteProfileString(lpszStyle, WINDOWSTYLE_KEY_HOTKEY_TEMPLATE, pInfo->m_strHotKeyTemplate);
    // This changes the color template for every style, not just for lpszStyle.
    WriteProfileString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_COLOR_TEMPLATE, pInfo->m_strColorTemplate);
    WriteProfileString(lpszStyle, WINDOWSTYLE_KEY_DEFAULT_PAGE, pInfo->m_strDefaultPage);
    WriteProfileBinary(lpszStyle, WINDOWSTYLE_KEY_DEFAULT_STOCK, (const BYTE*)&pInfo->m_defaultStock,
                       sizeof(StockKey));
    WriteProfileInt(lpszStyle, WINDOWSTYLE_KEY_INDEX_BAR, pInfo->m_nIndexBar);
}

namespace {
CWindowStyleConfig* s_pWindowStyleConfig = NULL;
}

// Built on the heap by the first call and never destroyed.
CWindowStyleConfig* GetWindowStyleConfig()
{
    if (s_pWindowStyleConfig == NULL)
        s_pWindowStyleConfig = new CWindowStyleConfig;
    return s_pWindowStyleConfig;
}

BOOL HasWindowStyleConfig()
{
    // Lets a caller ask without building the object.
    return s_pWindowStyleConfig != NULL;
}
