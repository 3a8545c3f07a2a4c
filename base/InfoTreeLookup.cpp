/*
 * Finds the online sections of the information tree by a mark in their names and collects the keys
 * of given sections.
 */
#include "base/InfoTreeLookup.h"
#include "base/InfoConfig.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

namespace {

CString InfoTreePath()
{
    return GetSysPath(SYSPATH_SETTING) + INFO_TREE_FILE;
}

} // namespace

int ListOnlineInfoSections(CStringArray& arrSections)
{
    arrSections.RemoveAll();
    CStringArray arrAll;
    // A null section asks for the section names instead of keys.
    ReadIniSectionKeys(NULL, arrAll, InfoTreePath());
    for (INT_PTR i = 0; i < arrAll.GetSize(); i++)
    {
        if (arrAll[i].Find(INFO_ONLINE_SECTION_MARK) >= 0)
            arrSections.Add(arrAll[i]);
    }
    return (int)arrSections.GetSize();
}

int ListInfoTreeKeys(const CStringArray& arrSections, CStringArray& arrKeys)
{
    arrKeys.RemoveAll();
    const CString strFile = InfoTreePath();
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        if (arrSections[i].IsEmpty())
            continue;
        // ReadIniSectionKeys empties its output, so each section needs an array of its own before
        // appending.
        CStringArray arrSectionKeys;
        ReadIniSectionKeys(arrSections[i], arrSectionKeys, strFile);
        arrKeys.Append(arrSectionKeys);
    }
    return (int)arrKeys.GetSize();
}

int HasOnlineInfoTree()
{
    CStringArray arrSections, arrKeys;
    // The keys are read only when a section was found.
    return ListOnlineInfoSections(arrSections) > 0 && ListInfoTreeKeys(arrSections, arrKeys) > 0 ? 1 : 0;
}
