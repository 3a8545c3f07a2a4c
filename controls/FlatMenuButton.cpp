// The flat XP button.
#include "controls/FlatMenuButton.h"
#include "controls/BufferDCXP.h"
#include "controls/HlsColor.h"
#include "controls/PenSelector.h"
#include "controls/BrushSelector.h"

// Draws a push button flat, in a disabled, pressed, hovered or normal look. Both set-up paths,
// subclassing and creation, make the button owner-drawn and attach the hover tracker to its
// window. Mouse moves and WM_MOUSELEAVE then feed the tracker, and DrawItem combines its hover
// flag with the item state that Windows passes in. Clicks keep the standard button behaviour.
BEGIN_MESSAGE_MAP(CFlatMenuButton, CButton)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CFlatMenuButton::CFlatMenuButton(int nCommand) : m_nCommand(nCommand)
{
    m_tracker.Reset();
}

CFlatMenuButton::~CFlatMenuButton() {}

void CFlatMenuButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The owner-draw style makes Windows send WM_DRAWITEM, which MFC routes to DrawItem; without
    // it the button would paint itself.
    ModifyStyle(0, BS_OWNERDRAW);
    m_tracker.Init(m_hWnd, HOVER_REPAINT);
}

int CFlatMenuButton::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CButton::OnCreate(lpcs) == -1)
        return -1;
    // Created (not subclassed): the same set-up.
    ModifyStyle(0, BS_OWNERDRAW);
    m_tracker.Init(m_hWnd, HOVER_REPAINT);
    return 0;
}

void CFlatMenuButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    m_tracker.OnMouseMove();
}

LRESULT CFlatMenuButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracker.OnMouseLeave();
    return 0;
}

void CFlatMenuButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDown(nFlags, point);
}

void CFlatMenuButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
}

void CFlatMenuButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const bool bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool bHover = m_tracker.IsHover();
    COLORREF crFrame, crFill;
    // A disabled button takes the plain colours even under the mouse, and pressed outranks
    // hovered, here and in the text colour below.
    if (!bDisabled && (bHover || bSelected))
    {
        crFrame = ::GetSysColor(COLOR_HIGHLIGHT);
        crFill = bSelected ? HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 50, -50)
                           : HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 80, -66);
    }
    else
    {
        // SendMessage is synchronous: the parent's handler runs to its end inside this draw,
        // before the plain colours are read.
        if ((lpDIS->itemState & ODS_FOCUS) == 0 && GetParent() != NULL)
            GetParent()->SendMessage(WM_USER, 0, 0);
        crFrame = crFill = HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0);
    }
    COLORREF crText;
    if (bDisabled)
        crText = ::GetSysColor(COLOR_GRAYTEXT);
    else if (bSelected)
        crText = RGB(240, 240, 240);
    else if (bHover)
        crText = RGB(0, 0, 0);
    else
        crText = ::GetSysColor(COLOR_BTNTEXT);

    CBufferDCXP dc(lpDIS->hDC);
    // A stock font needs no deletion; the previous font goes back at the end, while dc still
    // exists.
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    {
        CPenSelector pen(dc.m_hDC, crFrame);
        CBrushSelector brush(dc.m_hDC, crFill);
        dc.Rectangle(&lpDIS->rcItem);
    }
    dc.SetBkMode(TRANSPARENT);
    CString strText;
    GetWindowText(strText);
    CRect rc = lpDIS->rcItem;
    if (bHover)
    {
        // The grey copy moves one pixel down and right and the text one pixel up and left, so they
        // lie two pixels apart each way. The shadow comes first so that the text covers it.
        CRect rcShadow = rc;
        rcShadow.OffsetRect(1, 1);
        dc.SetTextColor(RGB(180, 180, 180));
        dc.DrawText(strText, rcShadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        rc.OffsetRect(-1, -1);
    }
    dc.SetTextColor(crText);
    dc.DrawText(strText, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc.m_hDC, hOldFont);
}
