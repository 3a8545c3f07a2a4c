// The flat themed push button.
#include "controls/UxButton.h"
#include "controls/BufferDCXP.h"
#include "controls/HlsColor.h"
#include "controls/PenSelector.h"
#include "controls/BrushSelector.h"

// Paints a flat push button by itself and follows the mouse for its lit look. Whether the window
// is made through Create or subclassed, BS_OWNERDRAW is added and the hover tracker is tied to the
// window handle. Mouse moves and WM_MOUSELEAVE feed the tracker, and DrawItem reads it together
// with the disabled and selected flags to choose the colours. The setters store their values and
// invalidate, so a change shows at the next paint.
IMPLEMENT_DYNAMIC(CUxButton, CButton)

BEGIN_MESSAGE_MAP(CUxButton, CButton)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CUxButton::CUxButton() : m_hIcon(NULL), m_hIconDisabled(NULL), m_bSeparatedDropDown(FALSE)
{
    m_tracker.Reset();
}

CUxButton::~CUxButton() {}

BOOL CUxButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CButton::Create(lpszCaption, dwStyle | BS_OWNERDRAW, rect, pParentWnd, nID);
}

void CUxButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // A button that comes from a dialog template never passed through Create, so the style is
    // added here as well; without it the system would not ask for DrawItem.
    ModifyStyle(0, BS_OWNERDRAW);
    m_tracker.Init(m_hWnd, HOVER_REPAINT);
}

int CUxButton::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CButton::OnCreate(lpcs) == -1)
        return -1;
    m_tracker.Init(m_hWnd, HOVER_REPAINT);
    return 0;
}

void CUxButton::SetIcon(HICON hIcon, HICON hIconDisabled)
{
    m_hIcon = hIcon;
    m_hIconDisabled = hIconDisabled;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CUxButton::SetSeparatedDropDown(BOOL bOn)
{
    m_bSeparatedDropDown = bOn;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CUxButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    m_tracker.OnMouseMove();
}

LRESULT CUxButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracker.OnMouseLeave();
    return 0;
}

void CUxButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const bool bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool bHover = m_tracker.IsHover();
    COLORREF crFrame, crFill;
    // A disabled button ignores the mouse and keeps the plain colours. Pressed wins over hover
    // when both hold.
    if (!bDisabled && (bHover || bSelected))
    {
        crFrame = ::GetSysColor(COLOR_HIGHLIGHT);
        crFill = bSelected ? HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 50, -50)
                           : HLSTransform(::GetSysColor(COLOR_HIGHLIGHT), 80, -66);
    }
    else
    {
        crFrame = ::GetSysColor(COLOR_BTNSHADOW);
        crFill = ::GetSysColor(COLOR_BTNFACE);
    }
    CBufferDCXP dc(lpDIS->hDC);
    CRect rc = lpDIS->rcItem;
    {
        CPenSelector pen(dc.m_hDC, crFrame);
        CBrushSelector brush(dc.m_hDC, crFill);
        dc.Rectangle(&rc);
    }
    CRect rcContent = rc;
    if (m_bSeparatedDropDown || HasDropDownMenu())
    {
        // The arrow part at the right, behind a divider line.
        CRect rcArrow(rc.right - GetDropDownWidth(), rc.top, rc.right, rc.bottom);
        // The icon or caption is centred in what is left of the arrow part: a button 80 wide gets
        // its arrow in 69 to 80 and its content in 0 to 69.
        rcContent.right = rcArrow.left;
        {
            CPenSelector pen(dc.m_hDC, crFrame);
            dc.MoveTo(rcArrow.left, rc.top + 2);
            dc.LineTo(rcArrow.left, rc.bottom - 2);
        }
        const int cx = (rcArrow.left + rcArrow.right) / 2, cy = (rc.top + rc.bottom) / 2 - 1;
        CPenSelector pen(dc.m_hDC, bDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_BTNTEXT));
        // Three rows make the triangle. LineTo leaves out its end point, so the rows are 5, 3 and
        // 1 pixels wide.
        for (int i = 0; i < 3; ++i)
        {
            dc.MoveTo(cx - 2 + i, cy + i);
            dc.LineTo(cx + 3 - i, cy + i);
        }
    }
    HICON hIcon = (bDisabled && m_hIconDisabled != NULL) ? m_hIconDisabled : m_hIcon;
    if (hIcon != NULL)
    {
        ICONINFO info;
        // 16 x 16 stands when GetIconInfo fails or the icon has no colour bitmap.
        int cxIcon = 16, cyIcon = 16;
        if (::GetIconInfo(hIcon, &info))
        {
            BITMAP bm;
            if (info.hbmColor != NULL && ::GetObject(info.hbmColor, sizeof(bm), &bm))
            {
                cxIcon = bm.bmWidth;
                cyIcon = bm.bmHeight;
            }
            // GetIconInfo hands out new bitmaps that the caller must delete; kept, they would leak
            // at each paint.
            if (info.hbmColor != NULL)
                ::DeleteObject(info.hbmColor);
            if (info.hbmMask != NULL)
                ::DeleteObject(info.hbmMask);
        }
        ::DrawIconEx(dc.m_hDC, rcContent.left + (rcContent.Width() - cxIcon) / 2,
                     rcContent.top + (rcContent.Height() - cyIcon) / 2, hIcon, cxIcon, cyIcon, 0, NULL, DI_NORMAL);
        return;
    }
    CString strText;
    GetWindowText(strText);
    HGDIOBJ hFont = (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    // WM_GETFONT answers null while no font was set, and then the stock GUI font is used.
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, hFont != NULL ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(bDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(strText, rcContent, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc.m_hDC, hOldFont);
}
