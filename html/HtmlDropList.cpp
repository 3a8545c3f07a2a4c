// The list a drop-down field of a page opens.
#include "html/HtmlDropList.h"

#include <algorithm>

// Shows a list of options in a popup window and posts the one picked to its owner. Open copies the
// options and font, sizes and places the window and takes the mouse capture, so that clicks
// outside arrive here as well. Mouse messages and the keys passed to Key move the lit row through
// SetHot; a release on a row or Enter goes through Choose, which closes the list and posts the
// number. Close only hides the window, and the next Open uses it again.
IMPLEMENT_DYNAMIC(CHtmlDropList, CWnd)

BEGIN_MESSAGE_MAP(CHtmlDropList, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CHtmlDropList::CHtmlDropList()
    : m_hOwner(NULL), m_nMessage(0), m_hFont(NULL), m_nHot(-1), m_nTop(0), m_nRows(0), m_cyRow(16),
      m_bPressedInside(false)
{
}

CHtmlDropList::~CHtmlDropList()
{
    // The window goes first, because painting uses the font deleted after it.
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_hFont != NULL)
        ::DeleteObject(m_hFont);
}

BOOL CHtmlDropList::Open(CWnd* pOwner, const RECT& rcField, const std::vector<std::wstring>& options, int nChosen,
                         HFONT hFont, UINT nMessage)
{
    // An open list is closed first, which also gives back its capture before the new options are
    // set.
    Close();
    if (options.empty() || pOwner == NULL)
        return FALSE;
    m_options = options;
    // The handle is kept, not the CWnd pointer, so that Choose can ask IsWindow before it posts.
    m_hOwner = pOwner->m_hWnd;
    m_nMessage = nMessage;
    if (m_hFont != NULL)
        ::DeleteObject(m_hFont);
    // The list builds a font of its own from the description of the one passed in, and deletes it
    // itself; the caller's font is not held.
    LOGFONTW lf = {};
    ::GetObjectW(hFont != NULL ? hFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    m_hFont = ::CreateFontIndirectW(&lf);
    // Rows as high as the font; as wide as the widest option or the field.
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, m_hFont);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hDC, &tm);
    // Two pixels more than the text, which OnPaint draws one pixel below the row's top. Should the
    // metrics call fail, the height is still 2, so the divisions by m_cyRow hold.
    m_cyRow = tm.tmHeight + 2;
    int cxWidest = 0;
    for (const std::wstring& option : m_options)
    {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(hDC, option.c_str(), (int)option.size(), &size);
        cxWidest = std::max<int>(cxWidest, size.cx);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    // As many rows as fit the larger room, above or below the field.
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoA(::MonitorFromRect(&rcField, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& rcWork = mi.rcWork;
    const int nBelow = rcWork.bottom - rcField.bottom - 2, nAbove = rcField.top - rcWork.top - 2;
    const int nRoom = std::max(nBelow, nAbove);
    // At least one row, even where there is no room. With 20 options, rows of 16 and a room of 100
    // there are 6 rows, and the window is 98 high with its two border pixels.
    m_nRows = std::max(1, std::min((int)m_options.size(), nRoom / m_cyRow));
    const int cy = m_nRows * m_cyRow + 2;
    const int cx = std::max<int>(rcField.right - rcField.left, cxWidest + 10);
    // Below the field when the list fits there or when there is no more room above; otherwise its
    // bottom edge meets the field's top.
    const int y = nBelow >= cy || nBelow >= nAbove ? rcField.bottom : rcField.top - cy;
    // A choice of -1 lights the first option.
    m_nHot = std::max(0, std::min((int)m_options.size() - 1, nChosen));
    // The chosen option comes to the top unless that would leave empty rows at the end: of 20
    // options with 6 rows, choice 17 gives a top of 14.
    m_nTop = std::max(0, std::min(m_nHot, (int)m_options.size() - m_nRows));
    m_bPressedInside = false;
    if (m_hWnd == NULL)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_DROPSHADOW, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
        if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, lpszClass, "", WS_POPUP | WS_BORDER, rcField.left, y, cx, cy,
                      pOwner->m_hWnd, NULL))
            return FALSE;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rcField.left, y, cx, cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate(FALSE);
    SetCapture();
    return TRUE;
}

void CHtmlDropList::Close()
{
    // Makes a second call harmless. Releasing the capture below sends WM_CAPTURECHANGED, whose
    // handler calls Close again; the window is hidden by then, so that call ends here.
    if (m_hWnd == NULL || !::IsWindowVisible(m_hWnd))
        return;
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CHtmlDropList::Choose(int nOption)
{
    HWND hOwner = m_hOwner;
    UINT nMessage = m_nMessage;
    Close();
    // The options outlive Close, so the number can still be checked. Posting lets the owner act
    // after the list's own handler has returned.
    if (nOption >= 0 && nOption < (int)m_options.size() && ::IsWindow(hOwner))
        ::PostMessageA(hOwner, nMessage, (WPARAM)nOption, 0);
}

RECT CHtmlDropList::RowRect(int nOption) const
{
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd == NULL)
        return rc;
    ::GetClientRect(m_hWnd, &rc);
    // Counted from the first row shown, so an option scrolled out above gets a negative top.
    rc.top = (nOption - m_nTop) * m_cyRow;
    rc.bottom = rc.top + m_cyRow;
    return rc;
}

int CHtmlDropList::OptionAt(CPoint point) const
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point))
        return -1;
    // With 14 as the first option shown and rows of 16, a point at y 40 lies in the third row,
    // option 16.
    int n = m_nTop + point.y / m_cyRow;
    return n >= 0 && n < (int)m_options.size() ? n : -1;
}

void CHtmlDropList::SetHot(int nOption)
{
    nOption = std::max(0, std::min((int)m_options.size() - 1, nOption));
    // Scrolls just far enough to show the option: with 6 rows from 0, option 6 moves the top to 1.
    if (nOption < m_nTop)
        m_nTop = nOption;
    else if (nOption >= m_nTop + m_nRows)
        m_nTop = nOption - m_nRows + 1;
    if (nOption != m_nHot)
    {
        m_nHot = nOption;
    }
    Invalidate(FALSE);
}

bool CHtmlDropList::Key(UINT nChar)
{
    if (!IsOpen())
        return false;
    switch (nChar)
    {
    case VK_UP: SetHot(m_nHot - 1); return true;
    case VK_DOWN: SetHot(m_nHot + 1); return true;
    // Steps past either end are held to the first or last option by SetHot.
    case VK_PRIOR: SetHot(m_nHot - m_nRows); return true;
    case VK_NEXT: SetHot(m_nHot + m_nRows); return true;
    case VK_HOME: SetHot(0); return true;
    case VK_END: SetHot((int)m_options.size() - 1); return true;
    case VK_RETURN: Choose(m_nHot); return true;
    case VK_ESCAPE:
    case VK_TAB:
        Close();
        return true;
    }
    return false;
}

void CHtmlDropList::Wheel(short zDelta)
{
    if (!IsOpen())
        return;
    int nMax = std::max(0, (int)m_options.size() - m_nRows);
    // One notch moves three rows: a zDelta of -120 takes the top from 0 to 3. The lit option stays
    // as it was, even out of view, and the next arrow key scrolls back to it.
    m_nTop = std::max(0, std::min(nMax, m_nTop - zDelta / WHEEL_DELTA * 3));
    Invalidate(FALSE);
}

void CHtmlDropList::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    HDC hDC = dc.m_hDC;
    HGDIOBJ hOld = ::SelectObject(hDC, m_hFont);
    ::SetBkMode(hDC, OPAQUE);
    // The extra row covers whatever is left at the bottom. Rows past the last option are drawn
    // with empty text, which still fills their background.
    for (int i = 0; i < m_nRows + 1; ++i)
    {
        int n = m_nTop + i;
        RECT rcRow = {rc.left, i * m_cyRow, rc.right, (i + 1) * m_cyRow};
        bool bHot = n == m_nHot;
        ::SetBkColor(hDC, ::GetSysColor(bHot ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        ::SetTextColor(hDC, ::GetSysColor(bHot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::wstring text = n < (int)m_options.size() ? m_options[n] : std::wstring();
        ::ExtTextOutW(hDC, rcRow.left + 3, rcRow.top + 1, ETO_OPAQUE | ETO_CLIPPED, &rcRow, text.c_str(),
                      (UINT)text.size(), nullptr);
    }
    ::SelectObject(hDC, hOld);
}

BOOL CHtmlDropList::OnEraseBkgnd(CDC*)
{
    // Nothing is erased, since OnPaint fills the background of the rows itself; this avoids
    // flicker.
    return TRUE;
}

void CHtmlDropList::OnMouseMove(UINT, CPoint point)
{
    int n = OptionAt(point);
    if (n >= 0 && n != m_nHot)
        SetHot(n);
}

void CHtmlDropList::OnLButtonDown(UINT, CPoint point)
{
    int n = OptionAt(point);
    if (n < 0)
    {
        // A click outside closes the list; the click goes nowhere else.
        Close();
        return;
    }
    m_bPressedInside = true;
    SetHot(n);
}

void CHtmlDropList::OnLButtonUp(UINT, CPoint point)
{
    // The release of the click that opened the list lies on the field.
    int n = OptionAt(point);
    // A release off the rows chooses nothing and leaves the list open.
    if (n >= 0 && m_bPressedInside)
        Choose(n);
}

void CHtmlDropList::OnCaptureChanged(CWnd* pWnd)
{
    // Without the capture, clicks outside would no longer reach the list, so losing it to another
    // window closes the list.
    if (pWnd == NULL || pWnd->m_hWnd != m_hWnd)
        Close();
    CWnd::OnCaptureChanged(pWnd);
}

int CHtmlDropList::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The owner stays the active window and keeps the keyboard, whose keys it hands over through
    // Key.
    return MA_NOACTIVATE;
}
