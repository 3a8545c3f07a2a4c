// CUxButton: the flat push button of the themed look. It draws itself (an
// owner-drawn button), shows a caption or an icon, lights up while the mouse
// is over it and, split into a click part and an arrow part, offers a
// drop-down menu on the arrow part.
#pragma once
#include "fw/afxwin.h"
#include "controls/HoverTracker.h"

class CUxButton : public CButton
{
    DECLARE_DYNAMIC(CUxButton)
public:
    CUxButton();
    virtual ~CUxButton();

    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The icon drawn in place of the caption (the caller keeps both icons;
    // the second is the disabled look and may be null).
    void SetIcon(HICON hIcon, HICON hIconDisabled);
    HICON GetButtonIcon() const { return m_hIcon; }
    // Splits the button into a click part and an arrow part.
    void SetSeparatedDropDown(BOOL bOn = TRUE);
    BOOL IsSeparatedDropDown() const { return m_bSeparatedDropDown; }
    // Whether the button offers a drop-down menu (draws the arrow part).
    virtual BOOL HasDropDownMenu() const { return FALSE; }
    bool IsHover() const { return m_tracker.IsHover(); }
    // The width of the arrow part.
    static int GetDropDownWidth() { return 11; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);
    virtual void PreSubclassWindow();

protected:
    CHoverTracker m_tracker;
    HICON m_hIcon;
    HICON m_hIconDisabled;
    BOOL m_bSeparatedDropDown;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
