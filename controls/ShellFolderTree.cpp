// The shell folder tree.
#include "controls/ShellFolderTree.h"

namespace {
// Raised in FillLevel for each item record and lowered where a record is freed, there or in
// OnDeleteItem. The interlocked calls keep the count right when trees live on different threads.
LONG g_nLiveItems = 0;
}

int CShellFolderTree::GetLiveItemCount()
{
    return (int)g_nLiveItems;
}

// ---------------------------------------------------------------------------
// PIDLs

UINT CShellFolderTree::GetPidlSize(LPCITEMIDLIST pidl)
{
    // NULL gives 0, while an empty list gives 2, the size of its terminator. ConcatPidls relies on
    // this difference.
    if (pidl == NULL)
        return 0;
    UINT nSize = 0;
    const BYTE* p = (const BYTE*)pidl;
    for (;;)
    {
        // Each cb counts its own two bytes as well, so adding it leads straight to the next item;
        // a cb of 0 ends the list. Items of 20 and 30 bytes give 50, plus 2 for the terminator:
        // 52.
        const USHORT cb = ((const SHITEMID*)p)->cb;
        if (cb == 0)
            break;
        nSize += cb;
        p += cb;
    }
    return nSize + sizeof(USHORT);
}

LPITEMIDLIST CShellFolderTree::ConcatPidls(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2)
{
    // The first list loses its terminator, so that the second continues it. Lists of 52 and 22
    // bytes give 50 + 22 = 72 bytes. If both are NULL, the result is a valid empty list of 2
    // bytes. The caller frees the result with CoTaskMemFree.
    const UINT cb1 = pidl1 != NULL ? GetPidlSize(pidl1) - sizeof(USHORT) : 0;
    const UINT cb2 = GetPidlSize(pidl2);
    LPITEMIDLIST pidlNew = (LPITEMIDLIST)::CoTaskMemAlloc(cb1 + (cb2 != 0 ? cb2 : sizeof(USHORT)));
    if (pidlNew == NULL)
        return NULL;
    if (cb1 != 0)
        memcpy(pidlNew, pidl1, cb1);
    if (cb2 != 0)
        memcpy((BYTE*)pidlNew + cb1, pidl2, cb2);
    else
        *(USHORT*)((BYTE*)pidlNew + cb1) = 0;
    return pidlNew;
}

LPITEMIDLIST CShellFolderTree::CopyItemId(LPCITEMIDLIST pidl)
{
    if (pidl == NULL)
        return NULL;
    // Takes the first item only, whatever follows it in the list, and adds a terminator of its
    // own. An empty list has cb 0 and yields just the terminator.
    const USHORT cb = pidl->mkid.cb;
    LPITEMIDLIST pidlNew = (LPITEMIDLIST)::CoTaskMemAlloc(cb + sizeof(USHORT));
    if (pidlNew == NULL)
        return NULL;
    memcpy(pidlNew, pidl, cb);
    *(USHORT*)((BYTE*)pidlNew + cb) = 0;
    return pidlNew;
}

// Turns the three forms of a shell name into ANSI text of at most MAX_PATH - 1 characters. An
// unknown form gives an empty text.
CString CShellFolderTree::StrRetToText(STRRET* pStr, LPCITEMIDLIST pidl)
{
    char sz[MAX_PATH] = "";
    switch (pStr->uType)
    {
    case STRRET_WSTR:
        if (pStr->pOleStr != NULL)
        {
            ::WideCharToMultiByte(CP_ACP, 0, pStr->pOleStr, -1, sz, MAX_PATH - 1, NULL, NULL);
            ::CoTaskMemFree(pStr->pOleStr);
            // The wide string was allocated for the caller and is used up here; clearing the
            // pointer prevents a second free if the same record is converted again.
            pStr->pOleStr = NULL;
        }
        break;
    case STRRET_OFFSET:
        // In this form the name lies inside the item id itself, uOffset bytes from its start, so
        // pidl must be the one the name was asked for.
        lstrcpynA(sz, (LPCSTR)pidl + pStr->uOffset, MAX_PATH);
        break;
    case STRRET_CSTR:
        lstrcpynA(sz, pStr->cStr, MAX_PATH);
        break;
    }
    sz[MAX_PATH - 1] = '\0';
    return CString(sz);
}

// ---------------------------------------------------------------------------
// Filling

void CShellFolderTree::SetSystemImageList()
{
    SHFILEINFOA sfi = {};
    // The path merely serves to get at the list: the returned handle is the system's shared image
    // list, which must not be destroyed. The icon indexes that FillLevel stores are positions in
    // this list.
    HIMAGELIST hImages =
        (HIMAGELIST)::SHGetFileInfoA("C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (hImages != NULL)
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)hImages);
}

// Adds one level of folders below hParent, in the order of enumeration; SortLevel orders them
// afterwards. It does not look for existing children, so filling the same item twice would double
// them.
void CShellFolderTree::FillLevel(IShellFolder* pFolder, LPCITEMIDLIST pidlFolder, HTREEITEM hParent)
{
    IEnumIDList* pEnum = NULL;
    HWND hOwner = ::GetParent(m_hWnd);
    // An enumeration can succeed and still return no object when there is nothing to list, hence
    // the second test.
    if (FAILED(pFolder->EnumObjects(hOwner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &pEnum)) || pEnum == NULL)
        return;

    HTREEITEM hPrevious = TVI_FIRST;
    LPITEMIDLIST pidl = NULL;
    ULONG nFetched = 0;
    while (pEnum->Next(1, &pidl, &nFetched) == S_OK && pidl != NULL)
    {
        // On input the mask names the attributes asked for; on return it holds those the item has.
        // Files are enumerated too but dropped here, since they lack SFGAO_FOLDER.
        ULONG nAttributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        LPCITEMIDLIST apidl[1] = {pidl};
        if (FAILED(pFolder->GetAttributesOf(1, apidl, &nAttributes)) || !(nAttributes & SFGAO_FOLDER))
        {
            ::CoTaskMemFree(pidl);
            continue;
        }
        STRRET str = {};
        ShellTreeItemData* pData = (ShellTreeItemData*)::CoTaskMemAlloc(sizeof(ShellTreeItemData));
        if (pData == NULL || FAILED(pFolder->GetDisplayNameOf(pidl, SHGDN_NORMAL, &str)))
        {
            ::CoTaskMemFree(pData);
            ::CoTaskMemFree(pidl);
            // Ends the level early; the items inserted so far stay, and the enumerator is still
            // released below.
            break;
        }
        const CString strName = StrRetToText(&str, pidl);
        pData->pParentFolder = pFolder;
        // The caller releases its folder after filling, so each item needs a reference of its own
        // for later binding and comparing.
        pFolder->AddRef();
        pData->pidlRelative = CopyItemId(pidl);
        pData->pidlFull = ConcatPidls(pidlFolder, pidl);
        ::InterlockedIncrement(&g_nLiveItems);

        // With SHGFI_PIDL the first argument is an absolute PIDL instead of a path, which is why
        // the full list is passed. The second query asks for the open-folder icon, shown while the
        // item is selected.
        SHFILEINFOA sfi = {};
        ::SHGetFileInfoA((LPCSTR)pData->pidlFull, 0, &sfi, sizeof(sfi),
                         SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        const int nImage = sfi.iIcon;
        ::SHGetFileInfoA((LPCSTR)pData->pidlFull, 0, &sfi, sizeof(sfi),
                         SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
        const int nSelected = sfi.iIcon;

        TVINSERTSTRUCT tvis = {};
        tvis.hParent = hParent;
        tvis.hInsertAfter = hPrevious;
        tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        tvis.item.pszText = (LPSTR)(LPCSTR)strName;
        tvis.item.iImage = nImage;
        tvis.item.iSelectedImage = nSelected;
        tvis.item.lParam = (LPARAM)pData;
        // Claims a child before one exists, so the tree shows an expand button. The real children
        // come from FillItem when the item is opened or selected.
        if (nAttributes & SFGAO_HASSUBFOLDER)
        {
            tvis.item.mask |= TVIF_CHILDREN;
            tvis.item.cChildren = 1;
        }
        HTREEITEM hItem = (HTREEITEM)SendMessage(TVM_INSERTITEM, 0, (LPARAM)&tvis);
        if (hItem != NULL)
        {
            hPrevious = hItem;
        }
        else
        {
            // not inserted: the data has no item to free it
            pData->pParentFolder->Release();
            ::CoTaskMemFree(pData->pidlRelative);
            ::CoTaskMemFree(pData->pidlFull);
            ::CoTaskMemFree(pData);
            ::InterlockedDecrement(&g_nLiveItems);
        }
        ::CoTaskMemFree(pidl);
        pidl = NULL;
    }
    pEnum->Release();
}

int CALLBACK CShellFolderTree::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const ShellTreeItemData* p1 = (const ShellTreeItemData*)lParam1;
    const ShellTreeItemData* p2 = (const ShellTreeItemData*)lParam2;
    if (p1 == NULL || p2 == NULL)
        return 0;
    // The items compared are siblings and share a parent folder, so the first one's folder can
    // judge both relative ids.
    HRESULT hr = p1->pParentFolder->CompareIDs(0, p1->pidlRelative, p2->pidlRelative);
    if (FAILED(hr))
        return 0;
    // The order is in the low 16 bits of the result, and the cast to short restores its sign:
    // 0xFFFF becomes -1, so the first item goes before the second.
    return (short)HRESULT_CODE(hr);
}

void CShellFolderTree::SortLevel(HTREEITEM hParent)
{
    TVSORTCB sort = {hParent, CompareItems, 0};
    SendMessage(TVM_SORTCHILDRENCB, 0, (LPARAM)&sort);
}

BOOL CShellFolderTree::FillItem(HTREEITEM hItem)
{
    const ShellTreeItemData* pData = (const ShellTreeItemData*)GetItemData(hItem);
    if (pData == NULL)
        return FALSE;
    // Binding gives the item's own folder, whose children FillLevel adds. Callers check
    // TVIS_EXPANDEDONCE first, because nothing here prevents a second fill.
    IShellFolder* pFolder = NULL;
    if (FAILED(pData->pParentFolder->BindToObject(pData->pidlRelative, NULL, IID_IShellFolder, (void**)&pFolder)) ||
        pFolder == NULL)
        return FALSE;
    FillLevel(pFolder, pData->pidlFull, hItem);
    SortLevel(hItem);
    pFolder->Release();
    return TRUE;
}

void CShellFolderTree::PopulateTree()
{
    IShellFolder* pDesktop = NULL;
    if (FAILED(::SHGetDesktopFolder(&pDesktop)) || pDesktop == NULL)
        return;
    // Deleting the old items makes the tree send a delete notification for each, and OnDeleteItem
    // frees their data once the dialog forwards it.
    SendMessage(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    // The desktop is the root of the namespace, so with no folder PIDL the full PIDLs of this
    // level equal the relative ones.
    FillLevel(pDesktop, NULL, TVI_ROOT);
    SortLevel(TVI_ROOT);
    pDesktop->Release();
    HTREEITEM hFirst = GetRootItem();
    if (hFirst != NULL)
    {
        // The first expansion sends the expanding notification, through which OnItemExpanding
        // fills the item. Selecting it afterwards finds TVIS_EXPANDEDONCE set and does not fill it
        // again.
        SendMessage(TVM_EXPAND, TVE_EXPAND, (LPARAM)hFirst);
        SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)hFirst);
    }
}

// ---------------------------------------------------------------------------
// Notifications

void CShellFolderTree::OnItemExpanding(NMTREEVIEW* pNMTreeView, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM hItem = pNMTreeView->itemNew.hItem;
    // The flag is set once an item has been expanded, or by OnSelChanged after filling it, so
    // reopening does not add the children again.
    if (hItem == NULL || (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE))
        return;
    FillItem(hItem);
}

BOOL CShellFolderTree::OnSelChanged(NMTREEVIEW*, LRESULT* pResult, CString* pPath)
{
    *pResult = 0;
    HTREEITEM hItem = GetSelectedItem();
    if (hItem == NULL)
        return FALSE;
    const ShellTreeItemData* pData = (const ShellTreeItemData*)GetItemData(hItem);
    if (pData == NULL)
        return FALSE;

    BOOL bResult = FALSE;
    // Virtual folders have no SFGAO_FILESYSTEM attribute and therefore no path; they leave the
    // result FALSE and the caller's string untouched.
    ULONG nAttributes = SFGAO_FILESYSTEM;
    LPCITEMIDLIST apidl[1] = {pData->pidlRelative};
    if (SUCCEEDED(pData->pParentFolder->GetAttributesOf(1, apidl, &nAttributes)) &&
        (nAttributes & SFGAO_FILESYSTEM))
    {
        char szPath[MAX_PATH] = "";
        if (::SHGetPathFromIDListA(pData->pidlFull, szPath))
        {
            if (pPath != NULL)
                *pPath = szPath;
            bResult = TRUE;
        }
    }

    // an unopened folder gets its children now, so its expand button is right
    TVITEM item = {};
    item.mask = TVIF_CHILDREN | TVIF_STATE;
    item.hItem = hItem;
    item.stateMask = TVIS_EXPANDEDONCE;
    // Only an item that claims children and was never opened is filled.
    if (GetItem(&item) && item.cChildren != 0 && !(item.state & TVIS_EXPANDEDONCE))
    {
        FillItem(hItem);
        TVITEM mark = {};
        mark.mask = TVIF_STATE;
        mark.hItem = hItem;
        // Setting the flag by hand tells OnItemExpanding that the children are already there.
        mark.state = TVIS_EXPANDEDONCE;
        mark.stateMask = TVIS_EXPANDEDONCE;
        SendMessage(TVM_SETITEM, 0, (LPARAM)&mark);
    }
    return bResult;
}

void CShellFolderTree::OnRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The notification's NMHDR carries no position, so the cursor's is taken and converted to
    // client coordinates for the hit test.
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    TVHITTESTINFO hit = {};
    hit.pt = pt;
    HTREEITEM hItem = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&hit);
    if (hItem == NULL)
        return;
    // A right click alone does not move the selection, so it is set here; a change of selection
    // sends its own notification.
    SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
    if (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))
    {
        TVITEM item = {};
        item.mask = TVIF_PARAM;
        item.hItem = hItem;
        GetItem(&item);   // no menu is offered
    }
}

void CShellFolderTree::OnDeleteItem(NMTREEVIEW* pNMTreeView, LRESULT* pResult)
{
    *pResult = 0;
    // For a deleted item the tree passes the data in itemOld. This undoes what FillLevel set up:
    // the folder reference, both PIDLs, the record and the count.
    ShellTreeItemData* pData = (ShellTreeItemData*)pNMTreeView->itemOld.lParam;
    if (pData == NULL)
        return;
    if (pData->pParentFolder != NULL)
        pData->pParentFolder->Release();
    ::CoTaskMemFree(pData->pidlRelative);
    ::CoTaskMemFree(pData->pidlFull);
    ::CoTaskMemFree(pData);
    ::InterlockedDecrement(&g_nLiveItems);
}
