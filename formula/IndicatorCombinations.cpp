/*
 * Stores pane layouts as text in the application profile and turns them back into IndicatorGroup
 * objects. Saving runs from the groups through IndicatorCombinationText to WriteProfileString;
 * loading reads the string and hands it to ParseIndicatorCombination, which allocates the groups.
 * The caller releases them with FreeIndicatorGroups. The profile section is the shared state:
 * writing, reading and listing the names all use the same one.
 */
#include "formula/IndicatorCombinations.h"
#include "base/IniFile.h"
#include "base/StringTokens.h"
#include "formula/IndicatorGroup.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"
#include <vector>

namespace {

// A changed text would leave the combinations already saved under it unfound.
const char COMBINATION_SECTION[] = "我的收藏夹";

} // namespace

LPCSTR IndicatorCombinationSection()
{
    return COMBINATION_SECTION;
}

void SaveIndicatorCombination(LPCSTR lpszName, LPCSTR lpszText)
{
    CWinApp* pApp = AfxGetApp();
    // A null name must not get through: WriteProfileString takes a null entry as an order to
    // delete the whole section.
    if (pApp == NULL || lpszName == NULL)
        return;
    pApp->WriteProfileString(COMBINATION_SECTION, lpszName, lpszText);
}

CString IndicatorCombinationText(const CPtrArray& groups)
{
    CString strText;
    const INT_PTR nCount = groups.GetSize();
    for (INT_PTR i = 0; i < nCount; ++i)
    {
        const IndicatorGroup* pGroup = static_cast<const IndicatorGroup*>(groups[i]);
        if (pGroup == NULL || pGroup->name.IsEmpty())
            continue;
        strText += pGroup->name;
        // Names are written without escaping, so a "," or ";" inside one would be split when the
        // text is parsed again.
        for (INT_PTR k = 0; k < pGroup->indicators.GetSize(); ++k)
            strText += "," + pGroup->indicators[k];
        if (i + 1 != nCount)
            strText += ";";
    }
    return strText;
}

int FormatIndicatorCombination(LPCSTR lpszName, const CPtrArray& groups)
{
    if (lpszName == NULL || *lpszName == '\0')
        return 0;
    SaveIndicatorCombination(lpszName, IndicatorCombinationText(groups));
    // The 1 tells only that the name was usable; SaveIndicatorCombination does not report whether
    // anything was written.
    return 1;
}

int ParseIndicatorCombination(LPCSTR lpszText, CPtrArray& groups)
{
    CStringArray parts;
    TokenizeString(lpszText, ";", parts);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
    {
        CStringArray tokens;
        if (TokenizeString(parts[i], ",", tokens) == 0)
            continue;
        IndicatorGroup* pGroup = new IndicatorGroup;
        pGroup->name = tokens[0];
        for (INT_PTR k = 1; k < tokens.GetSize(); ++k)
            pGroup->indicators.Add(tokens[k]);
        groups.Add(pGroup);
    }
    return (int)groups.GetSize();
}

int LoadIndicatorCombination(LPCSTR lpszName, CPtrArray& groups)
{
    CWinApp* pApp = AfxGetApp();
    const CString strText =
        pApp != NULL && lpszName != NULL ? pApp->GetProfileString(COMBINATION_SECTION, lpszName, "") : CString();
    return ParseIndicatorCombination(strText, groups);
}

void FreeIndicatorGroups(CPtrArray& groups)
{
    // The cast matters: the array stores void pointers, and the group's strings are freed only by
    // its own destructor.
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
        delete static_cast<IndicatorGroup*>(groups[i]);
    groups.RemoveAll();
}

int GetIndicatorCombinationNames(CStringArray& names)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL)
        return 0;
    CStringArray read;
    ReadIniSectionKeys(COMBINATION_SECTION, read, pApp->m_pszProfileName);
    names.Append(read);
    return (int)names.GetSize();
}

void FillCombinationCombo(HWND hCombo)
{
    CStringArray names;
    if (GetIndicatorCombinationNames(names) == 0 || hCombo == NULL)
        return;
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        ::SendMessageA(hCombo, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)names[i]);
}
