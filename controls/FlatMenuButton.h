// CFlatMenuButton: the flat owner-drawn button of the XP look (the close
// button of the dock bars); it repaints when the mouse enters and leaves.
#pragma once
#include "fw/afxwin.h"
#include "controls/HoverTracker.h"

class CFlatMenuButton : public CButton
{
public:
    explicit CFlatMenuButton(int nCommand = 0);
    virtual ~CFlatMenuButton();

    bool IsHover() const { return m_tracker.IsHover(); }
    int GetCommand() const { return m_nCommand; }

    virtual void PreSubclassWindow();
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);

protected:
    CHoverTracker m_tracker;
    int m_nCommand;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
