// The dock-bar cache of a frame: bar kind (4096..4103) -> bar. Every page
// frame and the main frame own one map (DockBarHost); GetOrCreateDockBar
// makes a bar of a kind on demand, takes it out of the frame's list of
// control bars and remembers it. The classes of the kinds live in several
// layers: each kind is made by the maker its layer installs; a kind without
// a maker has no bar (NULL).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "fw/ControlBar.h"

class CDlgToolBarBase;

enum
{
    DOCKBAR_KIND_FIRST = 4096,
    DOCKBAR_KIND_RIGHT = 4096,        // the right-hand panel of a page frame
    DOCKBAR_KIND_SPLIT_INFO = 4097,   // the split information view
    DOCKBAR_KIND_BUTTONS = 4098,      // the button strip
    DOCKBAR_KIND_STATUS = 4099,       // the main frame's status bar
    DOCKBAR_KIND_STATUS2 = 4100,
    DOCKBAR_KIND_INFO_TREE = 4101,    // the information-tree control bar
    DOCKBAR_KIND_PAGE_TABS = 4102,
    DOCKBAR_KIND_TRADING = 4103,      // the trading control bar
    DOCKBAR_KIND_LAST = 4103,

    DOCKBAR_TEMPLATE = 103,           // the empty dialog template of the dialog-bar kinds
    DOCKBAR_CONTROL_ID = 0xFFFF,
};

// Makes the bar of a kind in pFrame (pView: the page view that asks); the
// bar's window exists, or NULL. The cache keeps the pointer: a bar must
// delete itself when its window is destroyed and leave the caches first
// (ForgetDockBar), as CDlgToolBarBase does; the cache takes the bar out of
// the frame's list of control bars.
typedef CControlBar* (*DockBarMaker)(CFrameWnd* pFrame, CWnd* pView, UINT nKind);
// Installs (or with NULL removes) the maker of a kind; FALSE outside
// 4096..4103.
BOOL SetDockBarMaker(UINT nKind, DockBarMaker pfnMaker);
DockBarMaker GetDockBarMaker(UINT nKind);
// The creation style of a kind (0 for an unknown kind).
UINT GetDockBarStyle(UINT nKind);
// A dialog-bar kind's creation: Create(pFrame, 103, style of the kind,
// 0xFFFF). On failure the object is deleted and FALSE returned.
BOOL CreateDialogDockBar(CDlgToolBarBase* pBar, CFrameWnd* pFrame, UINT nKind);

// The live bar of the kind, else a new one; NULL when pMap is NULL, the
// kind lies outside 4096..4103, has no maker or creation fails.
CControlBar* GetOrCreateDockBar(CMapWordToPtr* pMap, CFrameWnd* pFrame, CWnd* pView, UINT nKind);
// A missing bar of the kind is made and shown; a live one is hidden when
// visible and shown when hidden (the same window). The bar, or NULL when
// there is none to be had.
CControlBar* ToggleDockBar(CMapWordToPtr* pMap, CFrameWnd* pFrame, UINT nKind);
// The cached bar of the kind or NULL (also when pMap is NULL).
CControlBar* FindDockBar(CMapWordToPtr* pMap, UINT nKind);
// With bDestroy and a cached bar: out of its dock site's list of control
// bars, OnBarDestroy, its window destroyed. Then the key goes.
void RemoveDockBar(CMapWordToPtr* pMap, UINT nKind, BOOL bDestroy);
// The same for every entry (with bDestroy), then the map is emptied.
void DestroyDockBars(CMapWordToPtr* pMap, BOOL bDestroy);
// The bars of the map, in kind order.
void CollectDockBars(CMapWordToPtr* pMap, CPtrArray& bars);
// Takes a bar whose window is going out of every cache it is in, so that
// no cache keeps a pointer to a deleted bar.
void ForgetDockBar(CControlBar* pBar);
