// CDlgToolBarPage: the page tab bar (kind 4102), a bottom bar holding a
// page tab strip. Nothing in the program asks for it; the cache makes it on
// request. The strip's class lives in the page layer, which installs its
// maker.
#pragma once
#include "toolbars/DlgToolBarBase.h"

enum
{
    PAGEBAR_HEIGHT = 20,
    PAGEBAR_TAB_STYLE = 0x80000,
};

// Makes a page tab strip as a child of the bar with the style flags; NULL
// when it cannot be made (or no maker is installed). The strip is deleted
// with delete.
typedef CWnd* (*PageTabStripMaker)(CWnd* pParent, DWORD dwStyle);
extern PageTabStripMaker g_pfnMakePageTabStrip;

// The cache's maker of kind 4102: the bar, then its strip.
CControlBar* MakePageTabDockBar(CFrameWnd* pFrame, CWnd* pView, UINT nKind);

class CDlgToolBarPage : public CDlgToolBarBase
{
    DECLARE_DYNAMIC(CDlgToolBarPage)
public:
    CDlgToolBarPage();
    virtual ~CDlgToolBarPage();

    // Makes the strip when the bar has none; the strip or NULL.
    CWnd* EnsureTabBar();
    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual void OnBarDestroy();
    virtual void RecalcLayout();

    CWnd* m_pTabBar;   // the page tab strip, owned
};
