/*
 * Maps a scheme kind to its settings file and lists that file's sections.
 */
#include "base/ConfigSections.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

CString GetConfigSchemeFile(int nKind)
{
    switch (nKind)
    {
    case CONFIG_COLOR_SCHEMES:
        return GetSysPath(SYSPATH_SETTING) + "ColorTempl.cfg";
    case CONFIG_FONT_SCHEMES:
        return GetSysPath(SYSPATH_SETTING) + "FontTempl.cfg";
    default:
        return CString();
    }
}

int ReadConfigSections(CStringArray& arrSections, int nKind)
{
    arrSections.RemoveAll();
    const CString strFile = GetConfigSchemeFile(nKind);
    // An unknown kind has an empty path and never reaches the ini reader; a failed read is cleared
    // too, so the count is 0.
    if (strFile.IsEmpty() || !ReadIniSectionKeys(NULL, arrSections, strFile))
        arrSections.RemoveAll();
    return (int)arrSections.GetSize();
}
