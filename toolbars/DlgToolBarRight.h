// CDlgToolBarRight: the right-hand dock bar of a page frame (kind 4096). It
// hosts the frame's right-hand page view and remembers its width per market
// class (profile section "右小图宽度", letter pairs): a page that shows a
// security of another market class takes the width last used there.
#pragma once
#include "toolbars/DlgToolBarBase.h"

class CDlgToolBarRight;

// What the bar asks of its hosted view, which lives in the page layers
// above; the right-hand panel installs these. While pfnCreateView is null
// the bar cannot be made (its creation fails).
struct RightBarViewHooks
{
    // Makes the view as a visible child of the bar with control id
    // AFX_IDW_PANE_FIRST, its initial update done and its tabs filled;
    // NULL when it cannot be made.
    CWnd* (*pfnCreateView)(CDlgToolBarRight* pBar);
    // The security the view shows, or NULL.
    const StockEntry* (*pfnGetShownStock)(CWnd* pView);
    // Releases the view's page content and deletes the view.
    void (*pfnDeleteView)(CWnd* pView);
    // The view's tab bar follows the page (index flag, page type, market type).
    void (*pfnUpdateTabs)(CWnd* pView, BOOL bIndex, int nPageType, int nMarketType);
    // Asks the view to hide a panel; FALSE when it does not handle the id.
    BOOL (*pfnHidePanel)(CWnd* pView, UINT nPanelId);
    // Links the page view that asked for the bar with the hosted view.
    void (*pfnLinkView)(CWnd* pPageView, CWnd* pRightView);
};
extern RightBarViewHooks g_rightBarViewHooks;

enum
{
    RIGHTBAR_WIDTH = 226,
    RIGHTBAR_HEIGHT = 200,
    DISPLAY_OPTION_RIGHT_BAR_SHOWN = 0x80,
    DISPLAY_OPTION_RIGHT_BAR_WANTED = 0x20000000,
};

// The cache's maker of kind 4096: the bar, linked to the page view; NULL
// when it cannot be made (no hosted view).
CControlBar* MakeRightDockBar(CFrameWnd* pFrame, CWnd* pPageView, UINT nKind);

class CDlgToolBarRight : public CDlgToolBarBase
{
    DECLARE_DYNAMIC(CDlgToolBarRight)
public:
    CDlgToolBarRight();
    virtual ~CDlgToolBarRight();

    // The size remembered for the market class of nMarketType (a low word
    // of 0: of the shown security; without one the current size).
    SIZE* GetMarketSize(SIZE* pOut, int nMarketType);
    BOOL SetMarketSize(int nMarketType, const SIZE* pSize);
    void LoadMarketSizes();
    void SaveMarketSizes();
    void FreeMarketSizes();
    // The profile file of the widths.
    static CString GetWidthsFile();

    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual void ShowBar(int nShow);
    virtual void OnPageChanged(int nMode, int nPageType, const StockEntry* pStock);
    virtual void OnBarDestroy();
    virtual HCURSOR GetEdgeRect(RECT* pRect, int nWidth, int nMode);
    virtual void RecalcLayout();
    virtual void OnMarketChanged(int nMarketType);

    CWnd* m_pView;             // the hosted right-hand page view, owned
    WORD m_wMarketClass;       // the class whose width is in use
    CMapWordToPtr m_mapMarketSize;   // market class -> owned SIZE (cx, cy as int32)

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    // The market type of the shown security, 0 without one.
    int ShownMarketType();
};
