// CUxBarMdiRightButton: the window-button group at the right end of a menu
// bar in an MDI frame: help, minimise, restore or maximise, close, acting on
// the main window.
#pragma once
#include "uilib/docking/UxBarMdiDocButton.h"

// The metrics of the group for one measurement, paint, click or tip.
struct UxWindowButtonsInfo
{
    CWnd* pTarget = NULL;
    CUxToolControlBar* pBar = NULL;
    int cxButton = 0, cyButton = 0, cxTotal = 0, cyTotal = 0;
    BYTE nFlags = 0;   // 1 valid, 2 close enabled, 4 maximise box, 8 minimise box, 16 help
    CRect rcClose, rcMaximize, rcRestore, rcMinimize, rcHelp;
};

class CUxBarMdiRightButton : public CUxBarMdiDocButton
{
    DECLARE_DYNAMIC(CUxBarMdiRightButton)

public:
    CUxBarMdiRightButton(CUxToolControlBar* pBar, UINT nCmdID);

    virtual bool IsAbleToTrackMenu(bool = false) const { return false; }
    virtual CSize CalculateLayout(CDC* pDC, CSize sizePreCalc, bool bHorz);
    virtual void Paint(CDC* pDC, bool bHorz);
    virtual void OnClick(CPoint pt, bool bDown);
    virtual INT_PTR OnToolHitTest(CPoint pt, TOOLINFO* pTI);
    virtual int OnHelpHitTest(CPoint pt);
    virtual int PutToPopupMenu(CUxPopupMenuWnd* pPopup);
    virtual bool IsPlainCommandButton() const { return false; }

    // Fills the metrics and places the sub-buttons in the button's rectangle.
    bool GetInfo(UxWindowButtonsInfo& info, bool bHorz) const;
    // The system command of the sub-button under the point, 0 none.
    UINT HitTestSubButton(CPoint pt, UINT* pnStringID = NULL) const;
};
