// CUxBarContentExpandButton: the chevron at the far end of a docked
// toolbar; its menu lists the buttons the last layout hid and, when the bar
// offers it, the frame's bar list under "显示/隐藏".
#pragma once
#include "uilib/docking/UxBarButton.h"
#include "fw/afxtempl.h"

class CUxBarContentExpandButton : public CUxBarButton
{
    DECLARE_DYNAMIC(CUxBarContentExpandButton)

public:
    explicit CUxBarContentExpandButton(CUxToolControlBar* pBar);

    virtual CSize CalculateLayout(CDC* pDC, CSize sizePreCalc, bool bHorz);
    virtual int PutToPopupMenu(CUxPopupMenuWnd*) { return 0; }
    virtual void Paint(CDC* pDC, bool bHorz);
    virtual int OnTrackPopup(CPoint pt, bool bSelectAny);
    virtual void OnClick(CPoint pt, bool bDown);
    virtual INT_PTR OnToolHitTest(CPoint pt, TOOLINFO* pTI);
    virtual bool IsPlainCommandButton() const { return false; }
    virtual bool IsAbleToTrackMenu(bool = false) const { return true; }

    // The buttons the last layout hid (not owned).
    CArray<CUxBarButton*, CUxBarButton*> m_arrHidden;

    // Builds the chevron menu into pPopup; whether it has items.
    bool BuildMenu(CUxPopupMenuWnd* pPopup);
};
