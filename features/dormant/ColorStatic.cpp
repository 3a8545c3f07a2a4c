/*
 * Paints a colour square with a text beside it, or only the button-face background while hidden.
 * The setters store the state and, once a window is attached, repaint at once; before that the
 * values wait for the first paint.
 */
#include "features/dormant/ColorStatic.h"

BEGIN_MESSAGE_MAP(CColorStatic, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() : m_bShow(TRUE), m_crColor(0)
{
}

void CColorStatic::ShowColor(BOOL bShow)
{
    m_bShow = bShow;
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorStatic::SetColorText(COLORREF crColor, LPCSTR lpszText)
{
    m_crColor = crColor;
    m_strText = lpszText != NULL ? lpszText : "";
    m_bShow = TRUE;
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    if (!m_bShow)
        return;
    // The square leaves one pixel above and below: a height of 16 gives a side of 14 and text
    // starting at 18.
    const int nSide = rc.bottom - rc.top - 2;
    if (nSide > 0)
        dc.FillSolidRect(rc.left, rc.top + 1, nSide, nSide, m_crColor);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.TextOut(rc.left + (nSide > 0 ? nSide : 0) + 4, rc.top, m_strText);
    // The borrowed font is deselected before the paint DC is released.
    if (hOld != NULL)
        ::SelectObject(dc.m_hDC, hOld);
}
