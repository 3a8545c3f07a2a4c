// The skinned push button.
#include "controls/PimShadeButton.h"
#include "controls/KqDataTip.h"

IMPLEMENT_DYNAMIC(CPimShadeButton, CButton)

BEGIN_MESSAGE_MAP(CPimShadeButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
// The bit of GetState() that BM_SETSTATE sets and clears.
const UINT kPushedState = 0x0004;
}

CPimShadeButton::CPimShadeButton()
    : m_bHover(0), m_bPressed(0), m_crText(::GetSysColor(COLOR_BTNTEXT)), m_bDrawEdges(0)
{
}

CPimShadeButton::~CPimShadeButton()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

// BS_OWNERDRAW is 0x0B, and its bits cover the plain type 0 and the default type 1, so the OR
// gives 0x0B for both.
BOOL CPimShadeButton::SubclassButton(HWND hWnd)
{
    BOOL bResult = SubclassWindow(hWnd);
    ::SetWindowLong(hWnd, GWL_STYLE, ::GetWindowLong(hWnd, GWL_STYLE) | BS_OWNERDRAW);
    return bResult;
}

COLORREF CPimShadeButton::SetTextColor(COLORREF crText)
{
    COLORREF crOld = m_crText;
    m_crText = crText;
    return crOld;
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CPimShadeButton::DrawBackground(HDC hDC, RECT rc, int nState)
{
    if (hDC == NULL)
        return FALSE;
    if (nState == 1)
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_WINDOW));
    else if (nState == 2)
    {
        // A held button keeps the face colour DrawItem has just filled in; the focus colour would
        // hide the pushed look.
        if (!m_bPressed)
            ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_INFOBK));
    }
    else
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH hFrame = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FrameRect(hDC, &rc, hFrame);
    ::DeleteObject(hFrame);
    return TRUE;
}

void CPimShadeButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // A pushed state that does not match the cursor is corrected instead of drawn: BM_SETSTATE
    // makes the button draw itself again, and in that pass cursor and state agree, so drawing goes
    // on below.
    if (m_bPressed && ::GetCapture() == m_hWnd)
    {
        // the pushed look follows the cursor while the button is held
        POINT pt;
        if (::GetCursorPos(&pt))
        {
            const BOOL bOver = ::WindowFromPoint(pt) == m_hWnd;
            const BOOL bPushed = (GetState() & kPushedState) != 0;
            if (bOver && !bPushed)
            {
                SendMessage(BM_SETSTATE, 1, 0);
                return;
            }
            if (!bOver && bPushed)
            {
                SendMessage(BM_SETSTATE, 0, 0);
                return;
            }
        }
    }

    CString strCaption;
    GetWindowText(strCaption);
    HDC hDC = lpDIS->hDC;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    RECT rc = lpDIS->rcItem;
    const UINT nState = lpDIS->itemState;

    if (nState & ODS_DISABLED)
    {
        DrawBackground(hDC, rc, 0);
        if (m_bDrawEdges)
            ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT);
        ::SetTextColor(hDC, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::DrawText(hDC, strCaption, strCaption.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(hDC, ::GetSysColor(COLOR_GRAYTEXT));
    }
    else
    {
        if (nState & ODS_SELECTED)
        {
            DrawBackground(hDC, rc, 0);
            if (m_bDrawEdges)
                ::DrawEdge(hDC, &rc, EDGE_SUNKEN, BF_RECT);
        }
        else
        {
            DrawBackground(hDC, rc, m_bHover ? 1 : 0);
            if (m_bDrawEdges)
            {
                // With edges on, the default button gets a sunken edge outside a raised one: a
                // rectangle 0,0,80,24 shrinks to 1,1,79,23 between the two.
                if (nState & ODS_DEFAULT)
                {
                    ::DrawEdge(hDC, &rc, EDGE_SUNKEN, BF_RECT);
                    ::InflateRect(&rc, -1, -1);
                }
                ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT);
            }
        }
        // Comes after the hover fill and covers it: a hovered, focused button is filled in state
        // 1, then in state 2, and ends in the tip colour.
        if (nState & ODS_FOCUS)
            DrawBackground(hDC, rc, 2);
        ::SetTextColor(hDC, m_crText);
    }
    ::DrawText(hDC, strCaption, strCaption.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The DC belongs to the caller, so its font and background mode go back as they were.
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
    ::SetBkMode(hDC, nOldMode);
}

// ---------------------------------------------------------------------------
// Mouse

BOOL CPimShadeButton::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done, since DrawItem fills the whole rectangle; erasing first would
    // flicker.
    return TRUE;
}

void CPimShadeButton::OnMouseMove(UINT, CPoint point)
{
    ShowDataTipText(point.x, point.y, CString(), m_strTip, DATATIP_FROM_FILE, this, FALSE);
    if (m_hWnd == NULL)
        return;
    if (m_bPressed && ::GetCapture() == m_hWnd)
    {
        CPoint ptScreen(point);
        ClientToScreen(&ptScreen);
        const BOOL bOver = ::WindowFromPoint(ptScreen) == m_hWnd;
        if (bOver != ((GetState() & kPushedState) != 0))
        {
            SendMessage(BM_SETSTATE, bOver, 0);
            Invalidate(TRUE);
        }
    }
    else if (!m_bHover)
    {
        // TME_LEAVE reports once and then lapses. m_bHover is set when the request succeeds, so a
        // failed one leaves no hover colour that nothing would clear, and further moves do not ask
        // again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        if (::TrackMouseEvent(&tme))
        {
            m_bHover = 1;
            Invalidate(TRUE);
        }
    }
    Default();
}

void CPimShadeButton::OnMouseLeave()
{
    m_bHover = 0;
    Invalidate(TRUE);
}

void CPimShadeButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The leave request is dropped for the press; m_bHover goes with it, so a later move without
    // the capture can ask anew.
    if (m_bHover)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_CANCEL | TME_LEAVE, m_hWnd, 0};
        if (::TrackMouseEvent(&tme))
            m_bHover = 0;
    }
    // Set before Default(), which takes the capture and redraws the button pushed; DrawItem reads
    // the flag during that.
    m_bPressed = 1;
    Default();

    // A press with no key flags at (0, 0) is a programmatic click: it leaves
    // no capture or pushed state behind and reaches the parent as a command.
    HWND hParent = ::GetParent(m_hWnd);
    if (nFlags == 0 && point.x == 0 && point.y == 0 && hParent != NULL)
    {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        SendMessage(BM_SETSTATE, 0, 0);
        m_bPressed = 0;
        ::SendMessage(hParent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
    }
}

void CPimShadeButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a fast pair arrives as a double-click; resent as a button-down it counts
    // as a press of its own.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CPimShadeButton::OnLButtonUp(UINT, CPoint)
{
    // Cleared before Default(), which releases the capture and may send the click to the parent;
    // its handler can destroy this button, so nothing follows.
    m_bPressed = 0;
    Invalidate(TRUE);
    Default();
}

void CPimShadeButton::OnKillFocus(CWnd*)
{
    if (::GetCapture() == m_hWnd)
    {
        ::ReleaseCapture();
        m_bPressed = 0;
    }
    Default();
}
