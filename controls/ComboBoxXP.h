// CComboBoxXP: a combo box drawn flat in the XP look. Its frame is a tint of
// the button face at rest and the selection colour while the mouse is over
// it or its edit has the focus; the drop button is drawn by CFrameButtonXP
// and the edit box is a CComboEditXP, which reports hovering to the combo.
#pragma once
#include "fw/afxwin.h"
#include "controls/ComboEditXP.h"
#include "controls/FrameButtonXP.h"
#include "controls/HoverTracker.h"

class CComboBoxXP : public CComboBox
{
public:
    CComboBoxXP();
    virtual ~CComboBoxXP();

    // Hovered: the mouse is over the combo box or its edit box.
    bool IsHot() const { return m_tracker.IsHover() || m_edit.IsHover(); }
    CComboEditXP& GetEdit() { return m_edit; }
    // The frame colour now (COLOR_HIGHLIGHT when hot or focused).
    COLORREF FrameColor() const;

    virtual void PreSubclassWindow();

protected:
    CComboEditXP m_edit;
    CHoverTracker m_tracker;
    CFrameButtonXP m_button;

    void SetUp();
    bool HasFocusInside() const;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
