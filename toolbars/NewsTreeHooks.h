// The information tree control (CNewsTreeCtrl) belongs to the information
// library, which sits above the bars that host it: the navigation bar and
// the information-tree bar. The library installs its maker at start-up; the
// bars keep their trees as CTreeCtrl pointers and reach the control's own
// operations through these hooks.
#pragma once
#include "fw/TreeCtrl.h"

// Host kinds of a tree control: who made it and how it behaves.
enum
{
    NEWSTREE_HOST_NONE = 0,        // a plain information tree
    NEWSTREE_HOST_NAVIGATION = 1,  // the navigation bar's trees: items carry commands or shared nodes
    NEWSTREE_HOST_PAGE = 2,        // the information tree page
    NEWSTREE_HOST_INFO_TAB = 3,    // "资讯" tab of the information-tree bar (InfoTree.ini)
    NEWSTREE_HOST_SELECT_TAB = 4,  // "选股" tab of that bar (SelectStockTree.ini)
};

struct NewsTreeHooks
{
    // Constructs (does not create) a tree control of the host kind; its
    // window is created by the caller with CTreeCtrl::Create. NULL while
    // the information library has not installed the hook.
    CTreeCtrl* (*pfnNewTree)(int nHostKind);

    // The operations of a tree made by pfnNewTree (each does nothing, or
    // answers 0, for a tree of another class).
    // The bare name of the tree file in Setting\ (InfoTree.ini by default).
    void (*pfnSetTreeFile)(CTreeCtrl* pTree, LPCSTR lpszFile);
    // Appends an item with an InfoTreeNode (kind, target = text, section =
    // second text) under the item of the parent text (at the root when
    // none); 0 when the text is already there.
    HTREEITEM (*pfnAddNode)(CTreeCtrl* pTree, LPCSTR lpszParent, LPCSTR lpszText, int nKind, LPCSTR lpszSecond,
                            BOOL bSelect);
    // Depth-first search by text, without case, from hStart (0: the first
    // root) through its descendants and its following siblings.
    HTREEITEM (*pfnFindItem)(CTreeCtrl* pTree, LPCSTR lpszText, HTREEITEM hStart);
    // Copies the items from hStart on (0: the first root), with their data
    // pointers, below hParent of pTo.
    void (*pfnCopySubtree)(CTreeCtrl* pFrom, CTreeCtrl* pTo, HTREEITEM hStart, HTREEITEM hParent);
    // Selects the item remembered for the tree file; 0 when none.
    HTREEITEM (*pfnRestoreSelection)(CTreeCtrl* pTree);
    // Frees the nodes from hStart on (0: the first root) and clears the
    // items' data (nothing for a navigation copy).
    void (*pfnDeleteAllNodeData)(CTreeCtrl* pTree, HTREEITEM hStart);
    // Colours, font and item height of the display settings.
    void (*pfnApplyDisplaySettings)(CTreeCtrl* pTree);
    // The tree was filled from its tree file: the file's checksum is kept
    // (for the tree's HasTreeFileChanged).
    void (*pfnTreeFileLoaded)(CTreeCtrl* pTree);

    // Set by the navigation bar: rebuilds the list of blocks under hItem of
    // its stock tree after the command (241 or 242) was sent. NULL: the
    // list stays as it is.
    void (*pfnFillUserBlockTree)(CTreeCtrl* pTree, int nMode, HTREEITEM hItem);

    // The information-tree bar's tab strip, a window of the page layer.
    // Makes the strip as a child of the bar; NULL when it cannot be made.
    CWnd* (*pfnNewTabBar)(CWnd* pParent);
    // Appends a tab that shows its caption, with its page window and key;
    // its index.
    int (*pfnAddTab)(CWnd* pTabBar, LPCSTR lpszCaption, CWnd* pPage, int nKey);
    // The number of tabs; key and page of tab n (FALSE out of range).
    int (*pfnGetTabCount)(CWnd* pTabBar);
    BOOL (*pfnGetTab)(CWnd* pTabBar, int n, int* pnKey, CWnd** ppPage);
    // Key and page of the tab item a strip notification names (codes -3 and -5).
    BOOL (*pfnGetTabItem)(void* pItem, int* pnKey, CWnd** ppPage);
    // Selects tab n (-1: none) and repaints.
    void (*pfnSelectTab)(CWnd* pTabBar, int n);
    // The tab list as a menu at the cursor: the chosen tab, 1-based; 0 none.
    int (*pfnPopupTabMenu)(CWnd* pTabBar);
    // The strip's ideal height.
    int (*pfnGetTabBarHeight)(CWnd* pTabBar);

    // The answers every page frame fans out ("PIM Comm Data"): a window
    // joins (bListen) or leaves the listeners.
    void (*pfnListenCommData)(CWnd* pWnd, BOOL bListen);
    // Opens the notice window with the text as a tip of pParent; the window
    // clears *ppWnd when it goes. NULL when it cannot be made.
    CWnd* (*pfnOpenNotice)(CWnd* pParent, LPCSTR lpszText, CWnd** ppWnd);
};
extern NewsTreeHooks g_newsTreeHooks;
