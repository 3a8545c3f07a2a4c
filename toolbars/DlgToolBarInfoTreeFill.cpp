// CDlgToolBarInfoTree: the information tree's items from the tree file, the
// user's own items and folder listings.
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/InfoTreeNode.h"
#include "toolbars/NewsTreeHooks.h"
#include "base/IniSections.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"

namespace {

// Builds and edits the items of the information tree. A fill clears each root but the user's own
// group, then turns accepted ini sections into folder paths and their lines into items, each with
// a heap-allocated InfoTreeNode as item data. The tree control does not free item data, so a node
// has to be dealt with before its item is deleted. The hover state is cancelled before a refill of
// the bar's own tree and before the hovered item is removed. Searching, adding and restoring the
// selection go through g_newsTreeHooks, whose pointers are tested before use.
enum
{
    FOLDER_IMAGE = 9,
    ITEM_IMAGE = 2,
};

// Sections that serve the main frame's menus.
const char* const MENU_SECTION_PREFIXES[] = {"添加主菜单", "添加资料子菜单", "_系统信息_", "$$$$$$"};
const char MENU_SEPARATOR_KEY[] = "菜单分割条";

BOOL StartsWith(const CString& strText, LPCSTR lpszStart)
{
    // Left gives the whole string when the text is shorter than the prefix, so a short text simply
    // compares unequal.
    return strText.Left((int)strlen(lpszStart)) == lpszStart;
}

// A prefix is enough: "添加主菜单2" counts as a menu section just as "添加主菜单" does.
BOOL IsMenuSection(const CString& strName)
{
    for (LPCSTR lpszPrefix : MENU_SECTION_PREFIXES)
        if (StartsWith(strName, lpszPrefix))
            return TRUE;
    return FALSE;
}

// The child of hParent (TVI_ROOT: a root item) with that text, or NULL.
HTREEITEM FindChild(CTreeCtrl* pTree, HTREEITEM hParent, const CString& strText)
{
    // TVI_ROOT is a marker and not a real item, so the first root is asked for separately; roots
    // are siblings of each other and the same loop walks them.
    HTREEITEM hItem = hParent == TVI_ROOT ? pTree->GetRootItem() : pTree->GetChildItem(hParent);
    for (; hItem != NULL; hItem = pTree->GetNextSiblingItem(hItem))
        if (pTree->GetItemText(hItem) == strText)
            return hItem;
    return NULL;
}

HTREEITEM FindItemFrom(CTreeCtrl* pTree, LPCSTR lpszText, HTREEITEM hStart)
{
    // Without the hook nothing is ever found, and RemoveInfoItem then does nothing.
    if (g_newsTreeHooks.pfnFindItem != NULL)
        return g_newsTreeHooks.pfnFindItem(pTree, lpszText, hStart);
    return NULL;
}

} // namespace

void CDlgToolBarInfoTree::LoadTree()
{
    if (m_pInfoTree == NULL)
        return;
    FillTreeFromIni(m_pInfoTree, INFOBAR_TREE_FILE, NULL);
    // Has to follow the fill, which makes a default selection of its own that would replace a
    // restored one.
    if (g_newsTreeHooks.pfnRestoreSelection != NULL)
        g_newsTreeHooks.pfnRestoreSelection(m_pInfoTree);
}

// Works depth first and leaves the items in place; the caller deletes them afterwards.
void CDlgToolBarInfoTree::FreeNodes(CTreeCtrl* pTree, HTREEITEM hItem)
{
    for (HTREEITEM hChild = pTree->GetChildItem(hItem); hChild != NULL; hChild = pTree->GetNextSiblingItem(hChild))
        FreeNodes(pTree, hChild);
    InfoTreeNode* pNode = (InfoTreeNode*)pTree->GetItemData(hItem);
    if (pNode != NULL)
    {
        // The link is cleared before the delete so that the item, which still exists, never points
        // at a freed node.
        pTree->SetItemData(hItem, 0);
        delete pNode;
    }
}

// Splits the name at "-" and walks down level by level. For "A-B-C" with only "A" in the tree, A
// is found, B is inserted below it, and C is inserted below B without a search, since a folder
// just made has no children.
HTREEITEM CDlgToolBarInfoTree::FolderOfSection(CTreeCtrl* pTree, const CString& strSection)
{
    CStringArray arrParts;
    SplitString(strSection, "-", arrParts);
    HTREEITEM hParent = TVI_ROOT;
    BOOL bFollowing = TRUE;
    for (INT_PTR i = 0; i < arrParts.GetSize(); ++i)
    {
        HTREEITEM hFound = bFollowing ? FindChild(pTree, hParent, arrParts[i]) : NULL;
        if (hFound == NULL)
        {
            bFollowing = FALSE;
            hFound = pTree->InsertItem(arrParts[i], FOLDER_IMAGE, FOLDER_IMAGE, hParent, TVI_LAST);
            if (hFound == NULL)
                return NULL;
        }
        hParent = hFound;
    }
    // A name without parts gives NULL, not TVI_ROOT, so the section's items cannot land at root
    // level.
    return hParent == TVI_ROOT ? NULL : hParent;
}

void CDlgToolBarInfoTree::FillSection(CTreeCtrl* pTree, const CIniSections& ini, int nSection, BOOL bStockFile,
                                      HTREEITEM* pLastItem)
{
    CString strSection = ini.GetSectionName(nSection);
    strSection.Trim();
    CUserServiceInfo* pService = GetUserServiceInfo();
    // A column state of 0 leaves the whole section out; without a user service nothing is
    // filtered.
    if (strSection.IsEmpty() || IsMenuSection(strSection) ||
        (pService != NULL && pService->GetColumnState(strSection) == 0))
        return;
    // The folder is made before the lines are looked at, so a section whose lines are all skipped
    // still shows as a folder.
    HTREEITEM hSection = FolderOfSection(pTree, strSection);
    if (hSection == NULL)
        return;
    const CStringArray& arrKeys = ini.GetKeys(nSection);
    const CStringArray& arrValues = ini.GetValues(nSection);
    CStringArray arrParts;
    for (INT_PTR i = 0; i < arrKeys.GetSize() && i < arrValues.GetSize(); ++i)
    {
        const CString& strKey = arrKeys[i];
        if (StartsWith(strKey, MENU_SEPARATOR_KEY) || arrValues[i].IsEmpty())
            continue;
        if (pService != NULL && pService->GetColumnServiceState(strSection, strKey) == 0)
            continue;
        // A value needs at least two fields: the first goes into the node, the second chooses its
        // kind.
        if (SplitString(arrValues[i], ";", arrParts) < 2)
            continue;
        HTREEITEM hItem = pTree->InsertItem(strKey, ITEM_IMAGE, ITEM_IMAGE, hSection, TVI_LAST);
        if (hItem == NULL)
            continue;
        if (pLastItem != NULL)
            *pLastItem = hItem;
        // An empty second field makes a category, "url" in any case makes a URL, and anything else
        // falls back to the kind that suits the file.
        int nKind = bStockFile ? INFONODE_SELECTION : INFONODE_LIST;
        if (arrParts[1].IsEmpty())
            nKind = INFONODE_CATEGORY;
        else if (arrParts[1].CompareNoCase("url") == 0)
            nKind = INFONODE_URL;
        // The tree item holds the only pointer to the node; FreeNodes deletes it when the tree is
        // filled again.
        InfoTreeNode* pNode = new InfoTreeNode(arrParts[0], nKind, strSection);
        pNode->m_strLabel = strKey;
        pTree->SetItemData(hItem, (DWORD_PTR)pNode);
    }
}

void CDlgToolBarInfoTree::FillTreeFromIni(CTreeCtrl* pTree, CString strFile, HTREEITEM* pLastItem)
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + strFile;
    const BOOL bStockFile = strFile.CompareNoCase(INFOBAR_STOCK_TREE_FILE) == 0;
    if (pTree == NULL || pTree->GetSafeHwnd() == NULL)
        return;
    // A hovered item may go with the old items.
    if (pTree == m_pInfoTree)
        CancelHover();
    CIniSections ini;
    ini.Load(strPath);
    // Every root but the user's own group goes.
    HTREEITEM hRoot = pTree->GetRootItem();
    while (hRoot != NULL)
    {
        // The next sibling is taken first, because hRoot is no longer valid after DeleteItem.
        HTREEITEM hNext = pTree->GetNextSiblingItem(hRoot);
        if (pTree->GetItemText(hRoot) != INFOBAR_USER_GROUP)
        {
            FreeNodes(pTree, hRoot);
            pTree->DeleteItem(hRoot);
        }
        hRoot = hNext;
    }
    HTREEITEM hLast = NULL;
    for (int i = 0; i < ini.GetSectionCount(); ++i)
        FillSection(pTree, ini, i, bStockFile, &hLast);
    // *pLastItem stays untouched when no item was made, so the caller must set it beforehand.
    if (pLastItem != NULL && hLast != NULL)
        *pLastItem = hLast;
    // The default selection is the first root followed down through first children to a leaf. A
    // kept user group comes first here, as new roots are appended behind it.
    HTREEITEM hSelect = pTree->GetRootItem();
    if (hSelect != NULL)
    {
        for (HTREEITEM hChild = pTree->GetChildItem(hSelect); hChild != NULL; hChild = pTree->GetChildItem(hChild))
            hSelect = hChild;
    }
    else
    {
        hSelect = hLast;
    }
    if (hSelect != NULL)
        pTree->SelectItem(hSelect);
    if (g_newsTreeHooks.pfnTreeFileLoaded != NULL)
        g_newsTreeHooks.pfnTreeFileLoaded(pTree);
}

HTREEITEM CDlgToolBarInfoTree::AddInfoItem(CString strGroup, CString strName, int nKind, CString strPath,
                                           BOOL bSelect)
{
    if (m_pInfoTree == NULL || m_pInfoTree->GetSafeHwnd() == NULL || g_newsTreeHooks.pfnAddNode == NULL)
        return NULL;
    return g_newsTreeHooks.pfnAddNode(m_pInfoTree, strGroup, strName, nKind, strPath, bSelect);
}

void CDlgToolBarInfoTree::RemoveInfoItem(CString strGroup, CString strName)
{
    if (m_pInfoTree == NULL || m_pInfoTree->GetSafeHwnd() == NULL)
        return;
    if (strGroup.IsEmpty())
        strGroup = INFOBAR_USER_GROUP;
    HTREEITEM hGroup = FindItemFrom(m_pInfoTree, strGroup, NULL);
    HTREEITEM hItem = hGroup != NULL ? FindItemFrom(m_pInfoTree, strName, hGroup) : NULL;
    if (hItem == NULL)
        return;
    // The hover state must not keep a handle to an item that is about to be deleted.
    if (hItem == m_hHoverItem)
        CancelHover();
    // The item's node stays with whoever shares it: only the link goes.
    if (m_pInfoTree->GetItemData(hItem) != 0)
        m_pInfoTree->SetItemData(hItem, 0);
    m_pInfoTree->DeleteItem(hItem);
}

void CDlgToolBarInfoTree::RemoveNode(CString strName)
{
    RemoveInfoItem(INFOBAR_USER_GROUP, strName);
}

void CDlgToolBarInfoTree::AddFolderItems(CString strFolder, CString strCaption, HTREEITEM hParent)
{
    if (m_pInfoTree == NULL || m_pInfoTree->GetSafeHwnd() == NULL)
        return;
    // Leaves exactly one backslash at the end: "D:/news//" becomes "D:\news\".
    strFolder.Replace('/', '\\');
    strFolder.TrimRight('\\');
    strFolder += '\\';
    const DWORD dwAttributes = ::GetFileAttributesA(strFolder);
    // Checked before the caption item is inserted, so a missing folder adds nothing to the tree.
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return;
    HTREEITEM hFolder = hParent != NULL ? hParent : TVI_ROOT;
    // With an empty caption the files go straight below hParent, or become roots when that is
    // NULL.
    if (!strCaption.IsEmpty())
        hFolder = m_pInfoTree->InsertItem(strCaption, FOLDER_IMAGE, FOLDER_IMAGE, hFolder, TVI_LAST);
    if (hFolder == NULL)
        return;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*.*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString strFile = found.cFileName;
        CString strTitle = strFile;
        const int nDot = strTitle.ReverseFind('.');
        // Cuts the last extension only: "a.b.txt" shows as "a.b", while ".cfg" keeps its name
        // because its dot is at 0.
        if (nDot > 0)
            strTitle = strTitle.Left(nDot);
        HTREEITEM hItem = m_pInfoTree->InsertItem(strTitle, ITEM_IMAGE, ITEM_IMAGE, hFolder, TVI_LAST);
        // The node is made only once the item exists, so a failed insert leaves no node without an
        // owner.
        if (hItem != NULL)
            m_pInfoTree->SetItemData(hItem,
                                     (DWORD_PTR) new InfoTreeNode(strFile, INFONODE_FAVOURITES, strFolder + strFile));
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
}
