// CComboEditXP: the edit box of the flat combo box. It tracks the mouse and
// makes the combo box repaint its frame when the mouse enters and leaves.
#pragma once
#include "controls/PimEdit.h"
#include "controls/HoverTracker.h"

class CComboEditXP : public CPimEdit
{
public:
    CComboEditXP();
    virtual ~CComboEditXP();

    bool IsHover() const { return m_tracker.IsHover(); }
    // The window that repaints on hover changes (the combo box).
    void SetHoverOwner(HWND hOwner) { m_tracker.Init(hOwner, HOVER_REPAINT); }

protected:
    CHoverTracker m_tracker;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};
