// The page commands on the page views: the active analysis unit of a page,
// a view's option word and its security, and the hot-key template.
#include "chart/pageview/PageMenuLink.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "fw/SplitterWnd.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/viewhost/HotKeyFile.h"
#include "pages/KqChildFrame.h"
#include "pages/PageMenuHooks.h"
#include "base/StockKey.h"
#include "market/StockLookup.h"

namespace {

CViewCutPage* AsCutPage(CWnd* pView)
{
    return pView != NULL && pView->m_hWnd != NULL && pView->IsKindOf(RUNTIME_CLASS(CViewCutPage))
               ? (CViewCutPage*)pView
               : NULL;
}

CWnd* FindActiveUnit(CKqChildFrame* pFrame)
{
    // The qualified call runs the CFrameWnd version even if CKqChildFrame has its own
    // GetActiveView.
    CWnd* pWnd = pFrame != NULL ? pFrame->CFrameWnd::GetActiveView() : NULL;
    while (pWnd != NULL && ::IsWindow(pWnd->m_hWnd) && !pWnd->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) &&
           !pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        pWnd = pWnd->GetParent();
    // The climb stops at the nearest unit or splitter. If a splitter comes first the result is
    // null, even when a unit encloses that splitter.
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) ? pWnd : NULL;
}

DWORD GetViewOptions(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->m_dwOptions : 0;
}

// A page view is laid out in its frame's splitter; other views are not.
BOOL CanLayOutView(CWnd* pView)
{
    return AsCutPage(pView) != NULL;
}

BOOL GetViewStock(CWnd* pView, StockKey* pKey)
{
    CViewCutPage* pPage = AsCutPage(pView);
    StockInfoRecord* pRecord = pPage != NULL ? pPage->GetStockInfo() : NULL;
    if (pRecord == NULL || pKey == NULL)
        return FALSE;
    *pKey = pRecord->key;
    // The key has been copied by now even if its market type is 0 and the result is FALSE, so
    // callers must go by the result and not by the key.
    return pKey->wMarketType != 0;
}

BOOL ShowStockInView(CWnd* pView, const StockKey* pKey)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL || pKey == NULL)
        return FALSE;
    // Six code characters and a terminator: the zeroed seventh byte ends the string even when the
    // key fills all six.
    char szCode[7] = "";
    memcpy(szCode, pKey->szCode, 6);
    StockEntry* pEntry = LookupStock(NULL, szCode, pKey->wMarketType, 0, FALSE);
    // An unknown security leaves the view as it was.
    if (pEntry == NULL)
        return FALSE;
    pPage->ChangeStock(pEntry, 0, 0, NULL);
    pPage->RefreshPage();
    return TRUE;
}

// Fits LoadHotKeyScheme to the hook, which takes no argument.
int LoadHotKeys()
{
    return LoadHotKeyScheme(NULL);
}

} // namespace

// FindActiveUnit is stored as pfnGetActiveSplitView, so its null result must be expected by
// whoever calls that hook.
void InstallPageMenuHooks()
{
    g_pageMenuHooks.pfnGetActiveSplitView = &FindActiveUnit;
    g_pageMenuHooks.pfnGetViewOptions = &GetViewOptions;
    g_pageMenuHooks.pfnCanLayOutView = &CanLayOutView;
    g_pageMenuHooks.pfnGetViewStock = &GetViewStock;
    g_pageMenuHooks.pfnShowStockInView = &ShowStockInView;
    g_pageMenuHooks.pfnLoadHotKeyScheme = &LoadHotKeys;
}
