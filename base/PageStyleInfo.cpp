/*
 * Changes the window-tab switch and looks up the resource DLL of the current style, both against
 * the style's own section of the window style file.
 */
#include "base/PageStyleInfo.h"
#include "base/IniFile.h"
#include "base/WindowStyleFile.h"

void PageStyleInfo::SetShowWindowTab(int nValue)
{
    // Toggling 3 gives 0 | 2 = 2, and toggling 2 gives 1 | 2 = 3.
    if (nValue == -1)
        m_nShowWindowTab = (BYTE)((~m_nShowWindowTab & 1) | (m_nShowWindowTab & 2));
    else
        m_nShowWindowTab = (BYTE)nValue;
    WriteWindowStyleInt(m_strName, WINDOWSTYLE_KEY_SHOW_TAB, m_nShowWindowTab);
}

CString PageStyleInfo::GetResourceDllName()
{
    if (m_strName.IsEmpty())
        return CString(WINDOWSTYLE_DEFAULT_RESOURCE_DLL);
    CString strName;
    ReadIniString(m_strName, WINDOWSTYLE_KEY_RESOURCE_DLL, strName, GetWindowStylePath());
    if (strName.IsEmpty())
    {
        strName = WINDOWSTYLE_DEFAULT_RESOURCE_DLL;
        WriteWindowStyleString(m_strName, WINDOWSTYLE_KEY_RESOURCE_DLL, strName);
    }
    return strName;
}
