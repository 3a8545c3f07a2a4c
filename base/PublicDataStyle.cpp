// The current page style of the display settings and the template names of
// windowstyle.ini.
#include "base/PublicData.h"
#include "base/IniFile.h"
#include "base/WindowStyleFile.h"

// Keeps the current page style in step with the style file and reads or writes the template names
// belonging to it. The common section names the current style and holds the colour and font
// templates, while each style's own section holds its hot-key template. LoadPageStyle has to
// succeed first, since the hot-key template is reached through the style name it stores. Its FALSE
// can simply mean that the style has not changed.
BOOL CPublicData::LoadPageStyle()
{
    const CString strPath = GetWindowStylePath();
    CString strStyle;
    ReadIniString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_CURRENT, strStyle, strPath);
    if (strStyle.IsEmpty() || strStyle.CompareNoCase(m_pageStyle.m_strName) == 0)
        return FALSE;

    int nStyleId = 0;
    if (!ReadIniInt(strStyle, WINDOWSTYLE_KEY_STYLE_ID, nStyleId, strPath))
    {
        // Repaired now; the style loads on the next call.
        WriteWindowStyleInt(strStyle, WINDOWSTYLE_KEY_STYLE_ID, 0);
        return FALSE;
    }
    m_pageStyle.m_nStyleId = nStyleId;
    m_pageStyle.m_strName = strStyle;
    int nShowTab = 0;
    // A missing entry counts as 1, so the tab shows unless the file says otherwise.
    if (!ReadIniInt(strStyle, WINDOWSTYLE_KEY_SHOW_TAB, nShowTab, strPath))
        nShowTab = 1;
    m_pageStyle.m_nShowWindowTab = (BYTE)nShowTab;
    return TRUE;
}

// Without a loaded style the arguments stay untouched; otherwise they are cleared first. An empty
// hot-key template does not make the result FALSE.
BOOL CPublicData::GetStyleTemplates(CString& strColor, CString& strFont, CString& strHotKey)
{
    if (m_pageStyle.m_strName.IsEmpty())
        return FALSE;
    const CString strPath = GetWindowStylePath();
    strColor.Empty();
    strFont.Empty();
    strHotKey.Empty();
    ReadIniString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_COLOR_TEMPLATE, strColor, strPath);
    ReadIniString(m_pageStyle.m_strName, WINDOWSTYLE_KEY_HOTKEY_TEMPLATE, strHotKey, strPath);
    ReadIniString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_FONT_TEMPLATE, strFont, strPath);
    return !strColor.IsEmpty() && !strFont.IsEmpty();
}

// A null or empty name leaves the stored entry alone. The result is TRUE even when nothing was
// written.
BOOL CPublicData::SetStyleTemplates(LPCSTR lpszColor, LPCSTR lpszFont, LPCSTR lpszHotKey)
{
    if (lpszColor != NULL && *lpszColor != '\0')
        WriteWindowStyleString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_COLOR_TEMPLATE, lpszColor);
    if (lpszHotKey != NULL && *lpszHotKey != '\0' && !m_pageStyle.m_strName.IsEmpty())
        WriteWindowStyleString(m_pageStyle.m_strName, WINDOWSTYLE_KEY_HOTKEY_TEMPLATE, lpszHotKey);
    if (lpszFont != NULL && *lpszFont != '\0')
        WriteWindowStyleString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_FONT_TEMPLATE, lpszFont);
    return TRUE;
}

CStringArray& CPublicData::GetPageStyleNames()
{
    static CStringArray s_names;
    // Names are read once and kept, so sections added later do not appear; an empty result is read
    // again on the next call.
    if (s_names.GetSize() == 0)
    {
        CStringArray arrSections;
        ReadIniSectionKeys(NULL, arrSections, GetWindowStylePath());
        for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
        {
            if (arrSections[i].CompareNoCase(WINDOWSTYLE_SECTION) != 0)
                s_names.Add(arrSections[i]);
        }
    }
    return s_names;
}
