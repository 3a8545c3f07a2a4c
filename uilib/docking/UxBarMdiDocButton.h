// CUxBarMdiDocButton: a menu-bar button that shows the main frame's icon
// and opens its system menu; the base of the window-button group. A first
// button of this class on a menu bar is its document-icon button.
#pragma once
#include "uilib/docking/UxBarButton.h"
#include "uilib/docking/UxCommandIcon.h"

class CUxBarMdiDocButton : public CUxBarButton
{
    DECLARE_DYNAMIC(CUxBarMdiDocButton)

public:
    CUxBarMdiDocButton(CUxToolControlBar* pBar, UINT nCmdID);

    virtual CUxCommandIcon* GetIconPtr() const;
    virtual bool IsAbleToTrackMenu(bool = false) const { return true; }
    virtual int OnTrackPopup(CPoint pt, bool bSelectAny);
    virtual int PutToPopupMenu(CUxPopupMenuWnd* pPopup);
    virtual void OnUpdateCmdUI(CWnd*, BOOL, int) {}

    // The main frame (the button's command target).
    CWnd* GetMainFrame() const;

    mutable CUxCommandIcon m_icon;
};
