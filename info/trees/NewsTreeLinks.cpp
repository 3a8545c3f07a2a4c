// The information library's hooks for the bars' trees.
#include "info/trees/NewsTreeLinks.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/popups/DlgPrompt.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/NewsTreeHooks.h"
#include "pages/CommDataListeners.h"
#include "fw/MapPtrToPtr.h"
#include "pages/PimCoolTab.h"

namespace {

enum
{
    TAB_BAR_STYLE = COOLTAB_DEFAULT_STYLE,
    TAB_BAR_EXTRA_STYLE = COOLTAB_DARK,
};

// DYNAMIC_DOWNCAST gives NULL for a tree of another class, so the hooks below that go through here
// do nothing, or return NULL, for a foreign tree instead of calling into the wrong type.
CNewsTreeCtrl* NewsTreeOf(CTreeCtrl* pTree)
{
    return pTree != NULL ? DYNAMIC_DOWNCAST(CNewsTreeCtrl, pTree) : NULL;
}

CPimCoolTab* TabBarOf(CWnd* pWnd)
{
    return pWnd != NULL ? DYNAMIC_DOWNCAST(CPimCoolTab, pWnd) : NULL;
}

// For the selection tab the stock tree file is set at once. For other host kinds no file is set
// here, so the caller names one through SetTreeFile before loading.
CTreeCtrl* NewTree(int nHostKind)
{
    CNewsTreeCtrl* pTree = new CNewsTreeCtrl;
    pTree->SetHostKind(nHostKind);
    if (nHostKind == NEWSTREE_HOST_SELECT_TAB)
        pTree->SetTreeFile(INFOBAR_STOCK_TREE_FILE);
    return pTree;
}

void SetTreeFile(CTreeCtrl* pTree, LPCSTR lpszFile)
{
    if (CNewsTreeCtrl* p = NewsTreeOf(pTree))
        p->SetTreeFile(lpszFile);
}

HTREEITEM AddNode(CTreeCtrl* pTree, LPCSTR lpszParent, LPCSTR lpszText, int nKind, LPCSTR lpszSecond, BOOL bSelect)
{
    CNewsTreeCtrl* p = NewsTreeOf(pTree);
    return p != NULL ? p->AddNode(lpszParent, lpszText, nKind, lpszSecond, bSelect) : NULL;
}

HTREEITEM FindItem(CTreeCtrl* pTree, LPCSTR lpszText, HTREEITEM hStart)
{
    CNewsTreeCtrl* p = NewsTreeOf(pTree);
    return p != NULL ? p->FindItemByText(lpszText, hStart) : NULL;
}

void CopySubtree(CTreeCtrl* pFrom, CTreeCtrl* pTo, HTREEITEM hStart, HTREEITEM hParent)
{
    if (CNewsTreeCtrl* p = NewsTreeOf(pFrom))
        p->CopySubtree(pTo, hStart, hParent);
}

HTREEITEM RestoreSelection(CTreeCtrl* pTree)
{
    CNewsTreeCtrl* p = NewsTreeOf(pTree);
    return p != NULL ? p->RestoreSelection() : NULL;
}

void DeleteAllNodeData(CTreeCtrl* pTree, HTREEITEM hStart)
{
    if (CNewsTreeCtrl* p = NewsTreeOf(pTree))
        p->DeleteAllNodeData(hStart);
}

void ApplyDisplaySettings(CTreeCtrl* pTree)
{
    if (CNewsTreeCtrl* p = NewsTreeOf(pTree))
        p->ApplyDisplaySettings();
}

// Stores the CRC of the tree file on disk, which HasTreeFileChanged later compares with a fresh
// one. The path comes from the tree's current file name, so the name must be set before this runs.
void TreeFileLoaded(CTreeCtrl* pTree)
{
    if (CNewsTreeCtrl* p = NewsTreeOf(pTree))
        p->RecordTreeChecksum();
}

CWnd* NewTabBar(CWnd* pParent)
{
    CPimCoolTab* pTabBar = CPimCoolTab::CreateTabBar(pParent, TAB_BAR_STYLE);
    // The extra style is or-ed into the flags the bar already has, so those it was created with
    // stay set.
    if (pTabBar != NULL)
        pTabBar->SetStyleFlags(pTabBar->GetStyleFlags() | TAB_BAR_EXTRA_STYLE);
    return pTabBar;
}

// The tab shows its caption: the two pages are told apart by their names.
int AddTab(CWnd* pWnd, LPCSTR lpszCaption, CWnd* pPage, int nKey)
{
    CPimCoolTab* pTabBar = TabBarOf(pWnd);
    if (pTabBar == NULL)
        return -1;
    // The item count as position appends the page behind the existing tabs. The window travels as
    // the item's data, where GetTabItem finds it again.
    return pTabBar->InsertItem(0, pTabBar->GetItemCount(), lpszCaption, nKey, pPage, 0);
}

int GetTabCount(CWnd* pWnd)
{
    CPimCoolTab* pTabBar = TabBarOf(pWnd);
    return pTabBar != NULL ? pTabBar->GetItemCount() : 0;
}

// Both out pointers may be NULL when the caller wants just one value. The item's data is cast to a
// window unchecked, so this suits items added through AddTab, whose data is a page.
BOOL GetTabItem(void* pItem, int* pnKey, CWnd** ppPage)
{
    CoolTabItem* p = (CoolTabItem*)pItem;
    if (p == NULL)
        return FALSE;
    if (pnKey != NULL)
        *pnKey = p->m_nId;
    if (ppPage != NULL)
        *ppPage = (CWnd*)p->m_pData;
    return TRUE;
}

BOOL GetTab(CWnd* pWnd, int n, int* pnKey, CWnd** ppPage)
{
    CPimCoolTab* pTabBar = TabBarOf(pWnd);
    // The index is tested against the current count before the item is fetched. With two tabs, 0
    // and 1 pass while -1 and 2 give FALSE and leave the out values untouched.
    return pTabBar != NULL && n >= 0 && n < pTabBar->GetItemCount() && GetTabItem(pTabBar->GetTabItem(n), pnKey, ppPage);
}

void SelectTab(CWnd* pWnd, int n)
{
    CPimCoolTab* pTabBar = TabBarOf(pWnd);
    if (pTabBar == NULL)
        return;
    pTabBar->SetCurSel(n, TRUE);
    pTabBar->Invalidate();
}

int PopupTabMenu(CWnd* pWnd)
{
    CPimCoolTab* pTabBar = TabBarOf(pWnd);
    return pTabBar != NULL ? pTabBar->PopupTabMenu(-1, -1) : 0;
}

// Returns 0 both for a window that is no tab bar and for a bar that gives no ideal rectangle, so a
// caller laying out with it must be ready for 0.
int GetTabBarHeight(CWnd* pWnd)
{
    CPimCoolTab* pTabBar = TabBarOf(pWnd);
    RECT rc = {0, 0, 0, 0};
    if (pTabBar == NULL || !pTabBar->GetIdealRect(&rc))
        return 0;
    return rc.bottom - rc.top;
}

// The information bar (a lower library's window) takes the parts of a
// packet together through one of these: each as "PIM Comm Data" while it
// is listed. One per window address, kept: a call under way never finds
// its taker gone.
class ListedWindowTaker : public ICommDataBatchListener
{
public:
    explicit ListedWindowTaker(CWnd* pWnd) : m_pWnd(pWnd) {}
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(m_pWnd, pParts, nParts);
    }

private:
    CWnd* m_pWnd;
};

// The map lives on the heap and is not freed, so it also outlasts static destruction at exit. A
// new window that reuses an old address gets the taker already made for it, which fits because the
// taker holds nothing but that address.
ICommDataBatchListener* TakerOfWindow(CWnd* pWnd)
{
    static CMapPtrToPtr* s_pTakers = new CMapPtrToPtr;
    void* pTaker = NULL;
    if (!s_pTakers->Lookup(pWnd, pTaker))
    {
        pTaker = new ListedWindowTaker(pWnd);
        s_pTakers->SetAt(pWnd, pTaker);
    }
    // The map keeps a void pointer made from a ListedWindowTaker, so it must be cast back to
    // exactly that type before it converts to the interface.
    return (ListedWindowTaker*)pTaker;
}

// Removal just unlists the window. Its taker stays in the map and serves again if the same address
// is listed later.
void ListenCommData(CWnd* pWnd, BOOL bListen)
{
    if (pWnd == NULL)
        return;
    if (bListen)
        AddCommDataListener(pWnd, TakerOfWindow(pWnd));
    else
        RemoveCommDataListener(pWnd);
}

CWnd* OpenNotice(CWnd* pParent, LPCSTR lpszText, CWnd** ppWnd)
{
    CDlgPrompt* pNotice = new CDlgPrompt(pParent, lpszText, (CDlgPrompt**)ppWnd);
    // The handle is tested straight after construction, so the constructor has to make the window.
    // On failure the object is deleted here, and the caller gets NULL with no write to ppWnd from
    // this function.
    if (pNotice->GetSafeHwnd() == NULL)
    {
        delete pNotice;
        return NULL;
    }
    if (ppWnd != NULL)
        *ppWnd = pNotice;
    pNotice->ShowWindow(SW_SHOW);
    return pNotice;
}

} // namespace

// Fills the hook table that the toolbar library calls through, so that library needs no link to
// these classes. It must run before a bar uses one of the hooks, and a new hook needs its line
// here.
void InstallNewsTreeLinks()
{
    NewsTreeHooks& hooks = g_newsTreeHooks;
    hooks.pfnNewTree = &NewTree;
    hooks.pfnSetTreeFile = &SetTreeFile;
    hooks.pfnAddNode = &AddNode;
    hooks.pfnFindItem = &FindItem;
    hooks.pfnCopySubtree = &CopySubtree;
    hooks.pfnRestoreSelection = &RestoreSelection;
    hooks.pfnDeleteAllNodeData = &DeleteAllNodeData;
    hooks.pfnApplyDisplaySettings = &ApplyDisplaySettings;
    hooks.pfnTreeFileLoaded = &TreeFileLoaded;
    hooks.pfnNewTabBar = &NewTabBar;
    hooks.pfnAddTab = &AddTab;
    hooks.pfnGetTabCount = &GetTabCount;
    hooks.pfnGetTab = &GetTab;
    hooks.pfnGetTabItem = &GetTabItem;
    hooks.pfnSelectTab = &SelectTab;
    hooks.pfnPopupTabMenu = &PopupTabMenu;
    hooks.pfnGetTabBarHeight = &GetTabBarHeight;
    hooks.pfnListenCommData = &ListenCommData;
    hooks.pfnOpenNotice = &OpenNotice;
    hooks.pfnFillUserBlockTree = &CDlgToolBarNavigation::FillUserBlockTree;
    SetDockBarMaker(DOCKBAR_KIND_INFO_TREE, &MakeInfoTreeDockBar);
}
