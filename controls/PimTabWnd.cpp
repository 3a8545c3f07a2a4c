/*
 * Shows one page at a time above a bottom strip of tabs, a draggable grip and a scroll bar.
 * RecalcLayout is the centre: it computes the strip, grip and tab rectangles that painting and hit
 * testing then read, and it places the scroll bar and the current page. Adding or selecting a tab,
 * resizing and dragging the grip all lead through it and then repaint. Tabs can be added before
 * the window exists, since layout waits until there is one; a page appears once SelectTab is
 * called for it.
 */
#include "controls/PimTabWnd.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CPimTabWnd, CWnd)

BEGIN_MESSAGE_MAP(CPimTabWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPimTabWnd::CPimTabWnd()
    : m_bSheetStyle(FALSE), m_nCurTab(-1), m_nImageWidth(0), m_rectTabArea(0, 0, 0, 0), m_nTabHeight(20),
      m_rectGrip(0, 0, 0, 0), m_bTracking(FALSE), m_nScrollWidth(-1)
{
}

CPimTabWnd::~CPimTabWnd() {}

BOOL CPimTabWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CS_DBLCLKS makes Windows send WM_LBUTTONDBLCLK, which OnLButtonDblClk relies on.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(lpszClass, NULL, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

int CPimTabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, SCROLL_ID))
        return -1;
    return 0;
}

void CPimTabWnd::OnDestroy()
{
    m_bTracking = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    CWnd::OnDestroy();
}

// Adds the tab at the end and hides its page. The selection does not move, so even the first tab
// needs a SelectTab call; the index returned is the one to pass.
int CPimTabWnd::AddTab(LPCTSTR lpszText, CWnd* pPage, UINT nID, int nImage)
{
    PimTabRecord tab;
    tab.strText = lpszText != NULL ? lpszText : "";
    tab.pPage = pPage;
    tab.nID = nID;
    tab.nImage = nImage;
    tab.rect.SetRectEmpty();
    if (pPage != NULL && pPage->m_hWnd != NULL)
        pPage->ShowWindow(SW_HIDE);
    const int nIndex = (int)m_tabs.Add(tab);
    if (m_hWnd != NULL)
    {
        RecalcLayout();
        Invalidate();
    }
    return nIndex;
}

CWnd* CPimTabWnd::GetTabPage(int nIndex) const
{
    // An index of -1, the value of m_nCurTab with nothing selected, gives NULL, so callers pass it
    // unchecked.
    return nIndex >= 0 && nIndex < GetTabCount() ? m_tabs[nIndex].pPage : NULL;
}

CRect CPimTabWnd::GetTabRect(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetTabCount() ? m_tabs[nIndex].rect : CRect(0, 0, 0, 0);
}

BOOL CPimTabWnd::SelectTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetTabCount())
        return FALSE;
    CWnd* pOld = GetTabPage(m_nCurTab);
    if (nIndex != m_nCurTab && pOld != NULL && pOld->m_hWnd != NULL)
        pOld->ShowWindow(SW_HIDE);
    // Set before the layout, which sizes the current page alone: a newly chosen page gets its
    // place while hidden and is shown after that.
    m_nCurTab = nIndex;
    if (m_hWnd != NULL)
        RecalcLayout();
    CWnd* pNew = GetTabPage(nIndex);
    if (pNew != NULL && pNew->m_hWnd != NULL)
        pNew->ShowWindow(SW_SHOW);
    if (m_hWnd != NULL)
        Invalidate();
    return TRUE;
}

void CPimTabWnd::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // A height of 200 with 20-pixel tabs puts the strip at 180; a height of 12 gives 0, so the
    // strip fills the window and the page has no height.
    const int nStripTop = std::max((int)rcClient.top, (int)rcClient.bottom - m_nTabHeight);

    // The strip: tabs | grip | scroll bar.
    const int nAvail = std::max(0, rcClient.Width() - GRIP_WIDTH);
    // A negative width means none chosen yet: 600 available pixels give 200.
    if (m_nScrollWidth < 0)
        m_nScrollWidth = nAvail / 3;
    // The upper limit cannot drop below the lower one: with 10 pixels available and a minimum of
    // 17 the result is 17.
    m_nScrollWidth = std::min(std::max(m_nScrollWidth, MinScrollWidth()), std::max(nAvail, MinScrollWidth()));
    const int nGripLeft = std::max((int)rcClient.left, (int)rcClient.right - m_nScrollWidth - GRIP_WIDTH);
    m_rectTabArea.SetRect(rcClient.left, nStripTop, nGripLeft, rcClient.bottom);
    m_rectGrip.SetRect(nGripLeft, nStripTop, nGripLeft + GRIP_WIDTH, rcClient.bottom);
    if (m_wndScroll.m_hWnd != NULL)
        m_wndScroll.MoveWindow(m_rectGrip.right, nStripTop, rcClient.right - m_rectGrip.right,
                               rcClient.bottom - nStripTop);

    // Tabs left to right, each as wide as its text.
    CClientDC dc(this);
    // OnPaint must select the same font, or the measured widths would not fit the drawn text.
    CFont* pOldFont = dc.SelectObject(GetFont() != NULL ? GetFont() : CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    int x = m_rectTabArea.left + 2;
    for (int i = 0; i < GetTabCount(); i++)
    {
        PimTabRecord& tab = m_tabs[i];
        // Text 40 pixels wide without an image gives 56: the first tab spans 2 to 58, and the next
        // starts at 60, or at 58 in sheet style.
        const int cx = dc.GetTextExtent(tab.strText).cx + 16 + (tab.nImage >= 0 ? m_nImageWidth : 0);
        tab.rect.SetRect(x, nStripTop, x + cx, rcClient.bottom - 1);
        x += cx + (m_bSheetStyle ? 0 : 2);
    }
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);

    CWnd* pPage = GetTabPage(m_nCurTab);
    if (pPage != NULL && pPage->m_hWnd != NULL)
        pPage->MoveWindow(rcClient.left, rcClient.top, rcClient.Width(), nStripTop - rcClient.top);
}

void CPimTabWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
    Invalidate();
}

BOOL CPimTabWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint covers the strip; the page covers the rest
}

void CPimTabWnd::DrawTab(CDC* pDC, int nIndex)
{
    const PimTabRecord& tab = m_tabs[nIndex];
    const BOOL bActive = nIndex == m_nCurTab;
    CRect rect = tab.rect;
    pDC->FillSolidRect(rect, bActive ? GetActiveTabBkColor() : GetBkColor());
    CPen pen(PS_SOLID, 1, GetBorderColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(rect.left, rect.top);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->LineTo(rect.right, rect.bottom);
    // LineTo leaves out its end point, so the extra pixel brings the side up to rect.top; the top
    // edge stays open towards the page.
    pDC->LineTo(rect.right, rect.top - 1);
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(bActive ? GetActiveTabTextColor() : GetTabTextColor());
    CRect rcText = rect;
    rcText.left += (tab.nImage >= 0 ? m_nImageWidth : 0);
    pDC->DrawText(tab.strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CPimTabWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcStrip(rcClient.left, m_rectTabArea.top, m_rectGrip.right, rcClient.bottom);
    dc.FillSolidRect(rcStrip, GetBkColor());
    if (GetTabPage(m_nCurTab) == NULL)
        dc.FillSolidRect(CRect(rcClient.left, rcClient.top, rcClient.right, m_rectTabArea.top), GetBkColor());
    CFont* pOldFont = dc.SelectObject(GetFont() != NULL ? GetFont() : CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    // The tabs together can be wider than their area, so they are clipped; the state is restored
    // before the grip is drawn, as it lies outside that clip.
    int nSaved = dc.SaveDC();
    dc.IntersectClipRect(m_rectTabArea);
    for (int i = 0; i < GetTabCount(); i++)
        if (i != m_nCurTab)
            DrawTab(&dc, i);
    if (m_nCurTab >= 0)
        DrawTab(&dc, m_nCurTab);   // over its neighbours
    dc.RestoreDC(nSaved);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
    dc.Draw3dRect(m_rectGrip, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    CRect rcInner = m_rectGrip;
    rcInner.DeflateRect(1, 1);
    dc.FillSolidRect(rcInner, ::GetSysColor(COLOR_BTNFACE));
}

int CPimTabWnd::TabAt(CPoint point) const
{
    // Checked first because tab rectangles can run on under the grip and the scroll bar.
    if (!m_rectTabArea.PtInRect(point))
        return -1;
    for (int i = 0; i < GetTabCount(); i++)
        if (m_tabs[i].rect.PtInRect(point))
            return i;
    return -1;
}

void CPimTabWnd::OnTabClick(int, BOOL) {}

void CPimTabWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_rectGrip.PtInRect(point))
    {
        m_bTracking = TRUE;
        // With the capture, moves and the release arrive even outside the window.
        SetCapture();
        return;
    }
    const int nTab = TabAt(point);
    if (nTab >= 0)
    {
        SelectTab(nTab);
        OnTabClick(nTab, FALSE);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CPimTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A quick second press is a press: it selects or takes the grip again.
    OnLButtonDown(nFlags, point);
}

void CPimTabWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTracking)
    {
        // Half the grip is subtracted to centre it under the cursor: for a right edge of 600, x
        // 400 and a 6-pixel grip, the width is 197 and RecalcLayout puts the grip at 397 to 403.
        CRect rcClient;
        GetClientRect(&rcClient);
        // The scroll bar keeps at least the system scroll-bar width.
        int nWidth = rcClient.right - point.x - GRIP_WIDTH / 2;
        nWidth = std::max(nWidth, MinScrollWidth());
        if (nWidth != m_nScrollWidth)
        {
            m_nScrollWidth = nWidth;
            RecalcLayout();
            Invalidate();
        }
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CPimTabWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bTracking)
    {
        m_bTracking = FALSE;
        if (GetCapture() == this)
            ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CPimTabWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (nHitTest == HTCLIENT && (m_bTracking || m_rectGrip.PtInRect(point)))
    {
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
        // TRUE keeps the default handling from setting the class cursor again.
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
