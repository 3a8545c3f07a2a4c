// What the page commands ask of the libraries above the page frames: the
// active analysis unit (split view) of a page and its option word, a page
// view's layout state and its current security, the closing of the other
// page frames and the hot-key template. The chart library and the program
// install these; while one is null the page commands do without it.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
struct StockKey;

struct PageMenuHooks
{
    // The frame's active analysis unit: from the active view up through its
    // parents while they are neither an analysis unit nor a splitter; null
    // when the walk does not end at one.
    CWnd* (*pfnGetActiveSplitView)(CKqChildFrame* pFrame);
    // The option word of a page view (split views included).
    DWORD (*pfnGetViewOptions)(CWnd* pView);
    // Whether the view can be laid out (a page view in the frame's splitter).
    BOOL (*pfnCanLayOutView)(CWnd* pView);
    // The page view's current security; FALSE when it has none.
    BOOL (*pfnGetViewStock)(CWnd* pView, StockKey* pKey);
    // The page view takes the security (its set-stock notification, with a
    // redraw); FALSE when the security is not known.
    BOOL (*pfnShowStockInView)(CWnd* pView, const StockKey* pKey);
    // Closes every page frame but the one given; the number closed.
    int (*pfnCloseOtherPageFrames)(CFrameWnd* pKeep);
    // Loads the current style's hot-key template.
    int (*pfnLoadHotKeyScheme)();
    // The program's "插入内容" popup for a page view's context menu; null
    // when it cannot be built. The caller owns the menu it gets.
    HMENU (*pfnBuildInsertContentMenu)(CWnd* pView);
    // The ranking items of [排名菜单项目] put into the popup for the frame's
    // report (its current ranking checked); FALSE when nothing was put.
    BOOL (*pfnFillRankingMenu)(CKqChildFrame* pFrame, CMenu* pPopup);
};

extern PageMenuHooks g_pageMenuHooks;

// The option bits the page commands read.
enum
{
    VIEW_OPTION_LOCK_UNIT = 2048,
    VIEW_OPTION_LOCK_WIDTH = 8192,
    VIEW_OPTION_LOCK_HEIGHT = 0x4000,
    VIEW_OPTION_LINK_CODE = 0x8000,
    VIEW_OPTION_LAYOUT_LOCKED = 0x1000000,
};
