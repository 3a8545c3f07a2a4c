// CPimButton: an owner-drawn push button that shows a bitmap or an icon
// (with a second image while the mouse is over it) beside or instead of its
// caption, follows the mouse with a raised, flat or sunken border, and shows
// a tool tip. The data tip's pin and close buttons are built with it.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"

// Border styles of CPimButton.
enum
{
    PIMBUTTON_BORDER_NORMAL = 0,   // 3-D border
    PIMBUTTON_BORDER_FLAT = 1,     // single-line border only while hovered or pressed
    PIMBUTTON_BORDER_SINGLE = 2,   // single outer border, inner border while hovered
    PIMBUTTON_BORDER_NONE = 3,
};

class CPimButton : public CButton
{
    DECLARE_DYNAMIC(CPimButton)
public:
    CPimButton();
    virtual ~CPimButton();

    // Loads the bitmap resources (the second only when non-zero) as owned
    // images; a first bitmap that cannot be loaded hides the button.
    void SetBitmaps(UINT nBitmap, UINT nBitmapHover);
    void SetBitmaps(HBITMAP hBitmap, BOOL bOwn, HBITMAP hBitmapHover);
    void SetIcon(HICON hIcon, BOOL bOwn, HICON hIconHover);
    // With a text: creates the tool tip on first use or updates its text,
    // and activates it; a null text deactivates it.
    void SetTooltipText(LPCTSTR lpszText);
    void SetBkColorRef(COLORREF* pColor) { m_pBkColor = pColor; }
    void SetTextColorRef(COLORREF* pColor) { m_pTextColor = pColor; }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void SetBtnCursor(HCURSOR hCursor) { m_hCursor = hCursor; }
    void SetHandCursor();
    void SetBorderStyle(int nStyle) { m_nBorderStyle = nStyle; }
    int GetBorderStyle() const { return m_nBorderStyle; }

    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    CSize GetImageSize() const { return CSize(m_cxImage, m_cyImage); }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    CToolTipCtrl& GetToolTip() { return m_toolTip; }

    virtual void PreSubclassWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    virtual void FreeResources();
    virtual CSize SizeToContent(BOOL bMeasureOnly);
    virtual void DrawFocus(CDC* pDC, RECT* pRect);
    virtual void DrawContent(CDC* pDC, RECT* pRect, UINT nItemState);

protected:
    int m_nBorderStyle;
    CFont* m_pFont;
    BOOL m_bPressed;
    BOOL m_bHover;
    BOOL m_bCaptured;
    BOOL m_bMouseInside;
    int m_cxImage;
    int m_cyImage;
    HICON m_hIcon;
    HBITMAP m_hBitmap;
    HICON m_hIconHover;
    HBITMAP m_hBitmapHover;
    BOOL m_bOwnImages;
    int m_nGlyphIndex;   // not used by the program's buttons: -1
    CToolTipCtrl m_toolTip;
    HCURSOR m_hCursor;
    CPoint m_ptPressedOffset;
    COLORREF* m_pBkColor;
    COLORREF* m_pTextColor;

    void Repaint();
    void ReleaseMouse();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnCancelMode();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
