// CShellFolderTree: turns a tree view into a browser of the shell's folder
// hierarchy (desktop, drives, folders) with the system's small icons,
// filling each level when it is first opened. It keeps no state besides
// the data of its items; the dialog that holds it forwards the tree's
// notifications to it.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include <shlobj.h>

// The data of one tree item, from the shell allocator.
struct ShellTreeItemData
{
    IShellFolder* pParentFolder;   // one reference held
    LPITEMIDLIST pidlRelative;     // relative to the parent folder; owned
    LPITEMIDLIST pidlFull;         // absolute, from the desktop; owned
};

class CShellFolderTree : public CTreeCtrl
{
public:
    CShellFolderTree() {}

    // The system's small-icon list as the tree's normal image list.
    void SetSystemImageList();
    // Fills the tree from the desktop; the first root item is expanded and
    // selected.
    void PopulateTree();

    void OnItemExpanding(NMTREEVIEW* pNMTreeView, LRESULT* pResult);
    void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeleteItem(NMTREEVIEW* pNMTreeView, LRESULT* pResult);
    // TRUE and the path when the newly selected item is a file-system folder.
    BOOL OnSelChanged(NMTREEVIEW* pNMTreeView, LRESULT* pResult, CString* pPath);

    // Item data alive in all folder trees of the process.
    static int GetLiveItemCount();

    // PIDL helpers.
    static UINT GetPidlSize(LPCITEMIDLIST pidl);
    static LPITEMIDLIST ConcatPidls(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2);
    static LPITEMIDLIST CopyItemId(LPCITEMIDLIST pidl);
    static CString StrRetToText(STRRET* pStr, LPCITEMIDLIST pidl);

protected:
    void FillLevel(IShellFolder* pFolder, LPCITEMIDLIST pidlFolder, HTREEITEM hParent);
    void SortLevel(HTREEITEM hParent);
    // Binds to the item's folder and fills its level; FALSE when it cannot.
    BOOL FillItem(HTREEITEM hItem);

    static int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
};
