// CKitPageLink: what the control kit asks of the page frames and of the
// other windows that live in higher layers. The page layer installs one object with SetKitPageLink;
// until then every question is answered with "none".
#pragma once
#include "fw/afxwin.h"

class CView;
class LineStyleItem;
class SysOptionItem;

class CKitPageLink
{
public:
    virtual ~CKitPageLink() {}

    // The active page frame (else the last active one), or null.
    virtual CFrameWnd* GetActiveFrame() { return NULL; }
    // Whether the frame's page definition holds entries (a fixed layout).
    virtual bool HasPageDefinitionEntries(CFrameWnd* /*pFrame*/) { return false; }
    // The frame's remembered current page pane, or null.
    virtual CWnd* GetCurrentPane(CFrameWnd* /*pFrame*/) { return NULL; }
    // The frame's active view / active page view when it is a chart page
    // view / active page view of any kind.
    virtual CView* GetActiveView(CFrameWnd* /*pFrame*/) { return NULL; }
    virtual CView* GetActiveCutPage(CFrameWnd* /*pFrame*/) { return NULL; }
    virtual CWnd* GetActivePageView(CFrameWnd* /*pFrame*/) { return NULL; }
    virtual void SetActiveView(CFrameWnd* /*pFrame*/, CView* /*pView*/) {}
    // Makes the pane the frame's current page pane (pane activation).
    virtual void ActivatePane(CFrameWnd* /*pFrame*/, CWnd* /*pPane*/) {}
    // Redraws every page frame with the current display settings.
    virtual void ApplyDisplaySettings(CFrameWnd* /*pFrame*/) {}

    // Chart page views: the kind test, the repaint of the current figure
    // and the release of the chart pages of its view host.
    virtual bool IsChartPageView(CWnd* /*pWnd*/) { return false; }
    virtual void RepaintCurrentFigure(CWnd* /*pView*/) {}
    virtual void ReleaseChartPages(CWnd* /*pView*/) {}
    // Split view pages: the kind test and their context menu (button
    // flags, cursor in screen coordinates).
    virtual bool IsSplitViewPage(CWnd* /*pWnd*/) { return false; }
    virtual void ShowSplitViewMenu(CWnd* /*pView*/, UINT /*nFlags*/, CPoint /*ptScreen*/) {}
    // The pane a split view stands for when it becomes a frame's active
    // pane (the view itself unless the view says otherwise).
    virtual CWnd* GetSplitViewPane(CWnd* pView) { return pView; }
    // A copy of the main menu as a popup, owned by the caller; null when
    // there is none yet.
    virtual HMENU BuildMainMenuPopup() { return NULL; }
    // Comprehensive-ranking grids: the kind test and the hand-over of a
    // focus move by key; false when the grid does not take it.
    virtual bool IsRankingGrid(CWnd* /*pWnd*/) { return false; }
    virtual bool OfferRankingGridMove(CWnd* /*pGrid*/, UINT /*nKey*/) { return false; }
    // Information views: when pWnd is one, it closes its list area (its
    // list layout with 1) and the answer is true.
    virtual bool CloseInfoViewList(CWnd* /*pWnd*/) { return false; }
    // Carries out a menu command in the frame's active page view.
    virtual void RunPageViewCommand(CFrameWnd* /*pFrame*/, UINT /*nCommand*/) {}
    // The frame's main-menu command handler (29794-30294); TRUE when it ran
    // the command.
    virtual BOOL RunMainMenuCommand(CFrameWnd* /*pFrame*/, UINT /*nCommand*/) { return FALSE; }

    // Windows of higher layers that the settings list opens.
    // The colour palette popup dropped from rcScreen (the item, in screen
    // coordinates), owned by pOwner, which later hands it to
    // CloseColorPalette; null when none opens.
    virtual CWnd* OpenColorPalette(CWnd* /*pOwner*/, const CRect& /*rcScreen*/, COLORREF /*crColor*/,
                                   bool /*bLineStyle*/)
    {
        return NULL;
    }
    virtual void CloseColorPalette(CWnd* /*pPalette*/) {}
    // The line-style dialog on a colour item; true when the user accepted.
    virtual bool EditLineStyle(CWnd* /*pParent*/, LineStyleItem* /*pItem*/) { return false; }
    // The basic-parameter settings dialog on an option; true on OK.
    virtual bool EditBasicParam(SysOptionItem* /*pItem*/) { return false; }
};

// The installed link (a do-nothing one until something is installed); the
// caller keeps ownership of what it installs. Null restores the default.
CKitPageLink* GetKitPageLink();
void SetKitPageLink(CKitPageLink* pLink);
