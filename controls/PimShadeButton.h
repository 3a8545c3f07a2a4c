// CPimShadeButton: the flat owner-drawn push button that replaces every
// plain push button of the program's dialogs (through CDlgButtonSkinner) and
// of a few views (members bound with DDX_ControlEx). Face colour and a black
// frame at rest, window colour while hovered, tip-background colour while
// focused, face colour while pressed; on every mouse move it asks the data
// tip for the tip configured for its control id.
#pragma once
#include "fw/afxwin.h"

class CPimShadeButton : public CButton
{
    DECLARE_DYNAMIC(CPimShadeButton)
public:
    CPimShadeButton();
    virtual ~CPimShadeButton();

    // Subclasses the window and makes it owner-drawn.
    BOOL SubclassButton(HWND hWnd);
    COLORREF SetTextColor(COLORREF crText);
    void SetTipText(CString strTip) { m_strTip = strTip; }

    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Fills the rectangle by state (1 hover, 2 focus, other rest) and frames
    // it in black; FALSE for a null DC.
    virtual BOOL DrawBackground(HDC hDC, RECT rc, int nState);

protected:
    BYTE m_bHover;
    BYTE m_bPressed;
    CString m_strTip;
    COLORREF m_crText;
    int m_bDrawEdges;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};
