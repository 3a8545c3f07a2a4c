// CDlgToolBarNavigation: the information folder. Its tree is built from the
// information template, a profile-style file of groups and their sections,
// and is built again whenever the file's modification time changes.
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/InfoTreeNode.h"
#include "base/IniSections.h"
#include "base/StringTokens.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"

namespace {

// The profile entry that names the template. Its value is added to the settings folder, so it
// holds a file name rather than a full path.
const char PROFILE_SECTION[] = "资讯";
const char PROFILE_KEY[] = "文件名";
const char GROUP_SECTION[] = "Group";
// One byte is kept back for a terminator, so at most 259 bytes of a value are used.
const int VALUE_BUFFER = 260;   // an entry's value is read into this many bytes

// The modification time of the template last built, program-wide.
ULONGLONG s_ullTemplateTime = 0;

// Gives 0 when the file can't be queried. That is also the starting value of the stored time, so a
// template that can't be queried from the start counts as unchanged.
ULONGLONG LastWriteTime(LPCSTR lpszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data))
        return 0;
    // The high half is widened before the shift; shifting the 32-bit value itself by 32 would not
    // give a usable result.
    return ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

} // namespace

// Besides giving the path, this writes a default name to the profile if none is set and creates
// the file if it is missing. The path is returned even when creation fails, so callers must still
// expect a load to fail.
CString CDlgToolBarNavigation::GetInfoTemplatePath()
{
    CWinApp* pApp = AfxGetApp();
    CString strName;
    if (pApp != NULL)
        strName = pApp->GetProfileString(PROFILE_SECTION, PROFILE_KEY, "");
    if (strName.IsEmpty())
    {
        if (!strName.LoadString(IDS_NAVIGATION_INFO_TEMPLATE))
            strName = "InfoTempl.cfg";
        if (pApp != NULL)
            pApp->WriteProfileString(PROFILE_SECTION, PROFILE_KEY, strName);
    }
    const CString strPath = GetSysPath(SYSPATH_SETTING) + strName;
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        // CREATE_NEW fails if the file has appeared since the test above, so an existing template
        // is not truncated.
        HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(hFile);
    }
    return strPath;
}

// Other timers go to the base class. For the watch timer any difference in time triggers a
// rebuild, an older one too, so putting back an earlier copy of the template is also noticed.
void CDlgToolBarNavigation::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != GetInfoWatchTimer())
    {
        CDlgToolBarBase::OnTimer(nIDEvent);
        return;
    }
    const ULONGLONG ullTime = LastWriteTime(GetInfoTemplatePath());
    if (ullTime == s_ullTemplateTime)
        return;
    s_ullTemplateTime = ullTime;
    FillInfoTree(m_pInfoTree);
}

// Walks the siblings from the item on and recurses into their children. Clearing the item data
// after the delete means a second pass deletes only null pointers, which has no effect.
void CDlgToolBarNavigation::FreeInfoNodes(CTreeCtrl* pTree, HTREEITEM hItem)
{
    if (pTree == NULL || pTree->m_hWnd == NULL)
        return;
    for (; hItem != NULL; hItem = pTree->GetNextSiblingItem(hItem))
    {
        delete (InfoTreeNode*)pTree->GetItemData(hItem);
        pTree->SetItemData(hItem, 0);
        FreeInfoNodes(pTree, pTree->GetChildItem(hItem));
    }
}

void CDlgToolBarNavigation::FillInfoTree(CTreeCtrl* pTree)
{
    if (pTree == NULL || pTree->m_hWnd == NULL)
        return;
    // The nodes are reachable only through the item data, so they must be freed before the items
    // go.
    FreeInfoNodes(pTree, pTree->GetRootItem());
    pTree->DeleteAllItems();

    CIniSections file;
    if (!file.Load(GetInfoTemplatePath()))
        return;
    const int nGroupSection = file.FindSection(GROUP_SECTION);
    const int nOtherSections = file.GetSectionCount() - (nGroupSection >= 0 ? 1 : 0);
    if (nGroupSection < 0)
        return;
    const CStringArray& groupKeys = file.GetKeys(nGroupSection);
    const CStringArray& groupValues = file.GetValues(nGroupSection);
    // A gap ends the list: with keys 1, 2 and 4, group 4 is not shown.
    for (int nGroup = 1;; ++nGroup)
    {
        // Groups "1", "2", ... up to the first missing or empty one.
        CString strKey;
        strKey.Format("%d", nGroup);
        CString strCaption;
        // The search runs on after a match, so the last of several equal keys gives the caption.
        for (INT_PTR i = 0; i < groupKeys.GetSize(); ++i)
            if (groupKeys[i].CompareNoCase(strKey) == 0)
                strCaption = groupValues[i];
        if (strCaption.IsEmpty())
            break;
        if (nOtherSections <= 0)
            continue;
        HTREEITEM hGroup = pTree->InsertItem(strCaption, NAVIMAGE_ROOT_FOLDER, NAVIMAGE_ROOT_FOLDER);
        pTree->SetItemData(hGroup, 0);
        for (int n = 0; n < file.GetSectionCount(); ++n)
        {
            if (n == nGroupSection)
                continue;
            CStringArray parts;
            // A section belongs to a group by its name: "2,Reports" goes below group 2 with the
            // caption "Reports". Names that don't split into exactly two parts are passed over.
            if (SplitString(file.GetSectionName(n), ",", parts) != 2 || parts[0] != strKey)
                continue;
            const CStringArray& labels = file.GetKeys(n);
            const CStringArray& values = file.GetValues(n);
            if (labels.GetSize() == 0)
                continue;
            HTREEITEM hSection = pTree->InsertItem(parts[1], NAVIMAGE_FOLDER, NAVIMAGE_FOLDER, hGroup);
            pTree->SetItemData(hSection, 0);
            for (INT_PTR i = 0; i < labels.GetSize(); ++i)
            {
                const CString strValue = values[i].Left(VALUE_BUFFER - 1);
                CStringArray pieces;
                int nKind = 1;
                CString strText = strValue;
                if (TokenizeString(strValue, ",", pieces) >= 2)
                {
                    const char cFlag = pieces[0].IsEmpty() ? 0 : pieces[0][0];
                    // The flag before the comma selects the kind: "1,abc" gives kind 2 and the
                    // text "abc", while "abc" alone stays kind 1. Other flags keep their character
                    // code, so '5' gives 53; the BYTE cast stops codes above 127 from turning
                    // negative.
                    nKind = cFlag == '0' ? 1 : cFlag == '1' ? 2 : (BYTE)cFlag;
                    strText = pieces[1];
                }
                HTREEITEM hEntry = pTree->InsertItem(labels[i], NAVIMAGE_COMMAND, NAVIMAGE_COMMAND_SELECTED, hSection);
                // The item now owns the node until FreeInfoNodes deletes it. Group and section
                // items carry 0 instead.
                pTree->SetItemData(hEntry, (DWORD_PTR) new InfoTreeNode(strText, nKind, "", ""));
            }
        }
    }
}
