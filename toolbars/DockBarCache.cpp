// The dock-bar cache: kinds, makers and the frames' maps.
#include "toolbars/DockBarCache.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DlgToolBarMain.h"
#include "toolbars/DlgToolBarPage.h"
#include "toolbars/DlgToolBarRight.h"
#include "toolbars/DlgToolBarStatus.h"

namespace {

// Keeps at most one bar per kind in a frame's map and makes missing ones through a table of makers
// indexed by kind minus 4096. GetOrCreateDockBar drops an entry whose window is gone, calls the
// maker, takes the bar off the frame's list and stores it. Maps that receive a bar are also noted
// in one shared list, which ForgetDockBar scans, so a dying bar can leave its caches without
// knowing its frame. The maps hold bare pointers, so removal has to happen before a bar is
// deleted.
const int KIND_COUNT = DOCKBAR_KIND_LAST - DOCKBAR_KIND_FIRST + 1;

// The kinds whose classes live in this library have their makers from the
// start; the others come with the layers that hold their classes.
DockBarMaker s_apfnMakers[KIND_COUNT] = {
    &MakeRightDockBar,    // 4096
    NULL,                 // 4097
    &MakeButtonDockBar,   // 4098
    &MakeStatusDockBar,   // 4099
    &MakeStatusDockBar,   // 4100
    NULL,                 // 4101
    &MakePageTabDockBar,  // 4102
    NULL,                 // 4103
};

// Every map a bar was put in (a bar removes itself when its window goes).
CPtrArray& KnownMaps()
{
    static CPtrArray s_maps;
    return s_maps;
}

void NoteMap(CMapWordToPtr* pMap)
{
    CPtrArray& maps = KnownMaps();
    for (INT_PTR i = 0; i < maps.GetSize(); ++i)
        if (maps[i] == pMap)
            return;
    maps.Add(pMap);
}

BOOL IsKind(UINT nKind)
{
    return nKind >= DOCKBAR_KIND_FIRST && nKind <= DOCKBAR_KIND_LAST;
}

BOOL HasWindow(CControlBar* pBar)
{
    return pBar != NULL && pBar->m_hWnd != NULL && ::IsWindow(pBar->m_hWnd);
}

} // namespace

BOOL SetDockBarMaker(UINT nKind, DockBarMaker pfnMaker)
{
    if (!IsKind(nKind))
        return FALSE;
    s_apfnMakers[nKind - DOCKBAR_KIND_FIRST] = pfnMaker;
    return TRUE;
}

DockBarMaker GetDockBarMaker(UINT nKind)
{
    return IsKind(nKind) ? s_apfnMakers[nKind - DOCKBAR_KIND_FIRST] : NULL;
}

UINT GetDockBarStyle(UINT nKind)
{
    switch (nKind)
    {
    case DOCKBAR_KIND_RIGHT: return CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_HIDE_INPLACE;
    case DOCKBAR_KIND_SPLIT_INFO: return CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | CBRS_HIDE_INPLACE;
    case DOCKBAR_KIND_BUTTONS: return CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
    case DOCKBAR_KIND_STATUS:
    case DOCKBAR_KIND_STATUS2:
    case DOCKBAR_KIND_PAGE_TABS: return CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
    case DOCKBAR_KIND_INFO_TREE: return 0x5040143C;
    case DOCKBAR_KIND_TRADING: return 0x5000823C;
    }
    return 0;
}

BOOL CreateDialogDockBar(CDlgToolBarBase* pBar, CFrameWnd* pFrame, UINT nKind)
{
    if (pBar == NULL)
        return FALSE;
    if (pFrame == NULL || !pBar->Create(pFrame, DOCKBAR_TEMPLATE, GetDockBarStyle(nKind), DOCKBAR_CONTROL_ID))
    {
        delete pBar;
        return FALSE;
    }
    return TRUE;
}

CControlBar* FindDockBar(CMapWordToPtr* pMap, UINT nKind)
{
    void* p = NULL;
    // The range test comes before the cast to WORD: 69632 (0x11000) would otherwise be cut to 4096
    // and find the right-hand bar.
    if (pMap == NULL || nKind > 0xFFFF || !pMap->Lookup((WORD)nKind, p))
        return NULL;
    return (CControlBar*)p;
}

CControlBar* GetOrCreateDockBar(CMapWordToPtr* pMap, CFrameWnd* pFrame, CWnd* pView, UINT nKind)
{
    if (pMap == NULL)
        return NULL;
    CControlBar* pBar = FindDockBar(pMap, nKind);
    if (pBar != NULL)
    {
        if (HasWindow(pBar))
            return pBar;
        // With no window left this just drops the key, making room for the new bar.
        RemoveDockBar(pMap, nKind, TRUE);
    }
    if (!IsKind(nKind) || pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    DockBarMaker pfnMaker = s_apfnMakers[nKind - DOCKBAR_KIND_FIRST];
    pBar = pfnMaker != NULL ? pfnMaker(pFrame, pView, nKind) : NULL;
    // A maker that returns a bar without a window counts as failed, and nothing is cached.
    if (!HasWindow(pBar))
        return NULL;
    pFrame->RemoveControlBar(pBar);
    pMap->SetAt((WORD)nKind, pBar);
    // Without this note ForgetDockBar could not reach the entry, and the map would keep a pointer
    // to a deleted bar.
    NoteMap(pMap);
    return pBar;
}

void RemoveDockBar(CMapWordToPtr* pMap, UINT nKind, BOOL bDestroy)
{
    CControlBar* pBar = FindDockBar(pMap, nKind);
    if (pBar == NULL)
        return;
    // The key goes before the window: destroying the window may delete the bar, and no lookup made
    // meanwhile may return it. Without bDestroy the window stays as it is.
    pMap->RemoveKey((WORD)nKind);
    if (!bDestroy || !HasWindow(pBar))
        return;
    if (pBar->m_pDockSite != NULL)
        pBar->m_pDockSite->RemoveControlBar(pBar);
    // Runs while the bar's window still exists. The class test is needed because a maker may
    // return any CControlBar.
    if (pBar->IsKindOf(RUNTIME_CLASS(CDlgToolBarBase)))
        ((CDlgToolBarBase*)pBar)->OnBarDestroy();
    // The last use of pBar: a bar deletes itself when its window is destroyed.
    pBar->DestroyWindow();
}

void CollectDockBars(CMapWordToPtr* pMap, CPtrArray& bars)
{
    if (pMap == NULL)
        return;
    for (UINT nKind = DOCKBAR_KIND_FIRST; nKind <= DOCKBAR_KIND_LAST; ++nKind)
    {
        CControlBar* pBar = FindDockBar(pMap, nKind);
        if (pBar != NULL)
            bars.Add(pBar);
    }
}

void DestroyDockBars(CMapWordToPtr* pMap, BOOL bDestroy)
{
    if (pMap == NULL)
        return;
    // Looks up each kind afresh instead of iterating over the map, so entries may vanish while
    // bars are being destroyed.
    if (bDestroy)
        for (UINT nKind = DOCKBAR_KIND_FIRST; nKind <= DOCKBAR_KIND_LAST; ++nKind)
            RemoveDockBar(pMap, nKind, TRUE);
    pMap->RemoveAll();
    CPtrArray& maps = KnownMaps();
    // A map left in the list would be read by ForgetDockBar after its frame is gone. Counting down
    // keeps RemoveAt from shifting entries not yet visited.
    for (INT_PTR i = maps.GetSize() - 1; i >= 0; --i)
        if (maps[i] == pMap)
            maps.RemoveAt(i);
}

void ForgetDockBar(CControlBar* pBar)
{
    CPtrArray& maps = KnownMaps();
    for (INT_PTR i = 0; i < maps.GetSize(); ++i)
    {
        CMapWordToPtr* pMap = (CMapWordToPtr*)maps[i];
        // Compares pointers without dereferencing pBar, so this also works for a bar that is half
        // torn down.
        for (UINT nKind = DOCKBAR_KIND_FIRST; nKind <= DOCKBAR_KIND_LAST; ++nKind)
            if (FindDockBar(pMap, nKind) == pBar)
                pMap->RemoveKey((WORD)nKind);
    }
}

CControlBar* ToggleDockBar(CMapWordToPtr* pMap, CFrameWnd* pFrame, UINT nKind)
{
    if (pMap == NULL || pFrame == NULL)
        return NULL;
    CControlBar* pBar = FindDockBar(pMap, nKind);
    BOOL bShow = TRUE;
    // A bar made here gets a NULL page view, so makers must accept that; bShow stays TRUE for it.
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        pBar = GetOrCreateDockBar(pMap, pFrame, NULL, nKind);
    else
        bShow = !pBar->IsWindowVisible();
    // The last FALSE means no delay: the change is applied at once.
    if (pBar != NULL)
        pFrame->ShowControlBar(pBar, bShow, FALSE);
    return pBar;
}
