/*
 * Measures the stored text, builds a balloon-shaped window region around it and paints icon and
 * text inside. Show needs the text from SetText first, because it sizes the window by it; it
 * creates the window once and reuses it later. Show leaves the shape in m_rgn and the tail's side
 * in m_nFlags, and PaintPopup reads both, so the offsets in the two methods must agree. Hide stops
 * the pending timer but keeps the window.
 */
#include "uilib/theme/UxPopupMenuTipWnd.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

CUxPopupMenuTipWnd::CUxPopupMenuTipWnd()
    : m_cxIcon(16), m_cyIcon(16), m_hIcon((HICON)::LoadImage(NULL, IDI_INFORMATION, IMAGE_ICON, 16, 16, LR_SHARED)),
      m_nFlags(0)
{
    m_nAnimState |= 1;
    m_nAnimation = UXANIM_NONE;
}

CUxPopupMenuTipWnd::~CUxPopupMenuTipWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CUxPopupMenuTipWnd::SetText(LPCTSTR lpszText)
{
    m_strText = lpszText ? lpszText : "";
    m_strText.Trim();
}

bool CUxPopupMenuTipWnd::Show(CUxPopupBaseWnd* pPopup, const RECT& rcItemIn)
{
    if (GetSafeHwnd() == NULL)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW),
            (HBRUSH)(COLOR_BTNFACE + 1), NULL);
        if (!CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP, 0, 0, 0, 0,
                pPopup ? pPopup->GetSafeHwnd() : NULL, NULL, NULL))
            return false;
    }
    CRect rcItem(rcItemIn);
    rcItem.NormalizeRect();
    m_rcExclude = rcItem;
    m_ptTrack = CPoint(rcItem.left + 6, rcItem.top + 6);

    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    CRect rcText(0, 0, 0, 0);
    {
        CClientDC dc(this);
        CFont* pOld = pm ? dc.SelectObject(&pm->GetFont(CUxPaintManager::FONT_NORMAL)) : NULL;
        dc.DrawText(m_strText, &rcText, DT_CALCRECT);
        if (pOld)
            dc.SelectObject(pOld);
    }
    // A text of 100 x 13 with the 16-pixel icon gives w = 100 + 24 + 16 + 5 = 145 and h = 13 + 20
    // = 33; the window becomes h + 25 = 58 high to hold the tail.
    int w = rcText.Width() + 24, h = rcText.Height() + 20;
    if (m_hIcon)
    {
        w += m_cxIcon + 5;
        if (h < m_cyIcon)
            h = m_cyIcon;
    }
    POINT tail[3] = {{w - 12, h - 10}, {w - 12, h + 15}, {w - 37, h - 10}};
    m_nFlags = 0;
    CUxPaintManager::MonitorParams mp;
    CUxPaintManager::GetMonitorParams(mp, pPopup && pPopup->GetSafeHwnd() ? pPopup->GetSafeHwnd() : m_hWnd);
    int x = m_ptTrack.x, y = m_ptTrack.y;
    if (x - w < mp.rcWorkArea.left)
    {
        tail[0] = CPoint(12, h - 10);
        tail[1] = CPoint(12, h + 15);
        tail[2] = CPoint(37, h - 10);
        m_nFlags |= 1;
    }
    int nShift = 0;
    if (y - h - 20 < mp.rcWorkArea.top)
    {
        // the tail points up from the top edge; everything moves down by 25
        for (POINT& pt : tail)
            pt.y = h - pt.y;
        m_nFlags |= 2;
        nShift = 25;
    }
    m_rgn.DeleteObject();
    CRgn rgnBody, rgnTail;
    rgnBody.CreateRoundRectRgn(0, nShift, w, h + nShift, 12, 10);
    for (POINT& pt : tail)
        pt.y += nShift;
    rgnTail.CreatePolygonRgn(tail, 3, WINDING);
    m_rgn.CreateRectRgn(0, 0, 0, 0);
    m_rgn.CombineRgn(&rgnBody, &rgnTail, RGN_OR);
    // SetWindowRgn takes ownership of the region it gets, so the window receives a copy and m_rgn
    // stays usable for PaintPopup.
    HRGN hCopy = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(hCopy, (HRGN)m_rgn.GetSafeHandle(), NULL, RGN_COPY);
    ::SetWindowRgn(m_hWnd, hCopy, FALSE);
    // These shifts keep the tail's tip on the item. Unflipped it lands at left + 6, top + 6; with
    // the tail on the left it lands at right - 6, and with the balloon below at bottom - 10.
    if (m_nFlags & 1)
        x += rcItem.right + w - rcItem.left - 36;
    if (m_nFlags & 2)
        y += rcItem.bottom + (h + 25) - rcItem.top - 36;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x - w + 12, y - (h + 25) + 10, w, h + 25, SWP_NOACTIVATE);
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // Setting the same timer again restarts the second, so moving on to another item begins a new
    // delay.
    SetTimer(UXTIMER_DELAYED_SHOW, 1000, NULL);
    return true;
}

void CUxPopupMenuTipWnd::Hide()
{
    if (GetSafeHwnd())
    {
        KillTimer(UXTIMER_DELAYED_SHOW);
        ShowWindow(SW_HIDE);
    }
    m_rcExclude.SetRectEmpty();
}

void CUxPopupMenuTipWnd::PaintPopup(CDC& dc, bool)
{
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    if (pm == NULL || m_rgn.GetSafeHandle() == NULL)
        return;
    CBrush brFill(pm->GetColor(COLOR_INFOBK)), brFace(pm->GetColor(COLOR_BTNFACE)),
        brDark(pm->GetColor(COLOR_3DDKSHADOW));
    dc.FillRgn(&m_rgn, &brFill);
    dc.FrameRgn(&m_rgn, &brFace, 3, 3);
    dc.FrameRgn(&m_rgn, &brDark, 1, 1);
    CRect rc;
    GetClientRect(&rc);
    // 35 is the usual margin of 10 plus the 25 by which Show moved the body down.
    const int nTop = (m_nFlags & 2) ? 35 : 10;
    rc.left += m_hIcon ? m_cxIcon + 17 : 12;
    rc.top += nTop;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(pm->GetColor(COLOR_INFOTEXT));
    CFont* pOld = dc.SelectObject(&pm->GetFont(CUxPaintManager::FONT_NORMAL));
    dc.DrawText(m_strText, &rc, 0);
    dc.SelectObject(pOld);
    if (m_hIcon)
        ::DrawIconEx(dc.GetSafeHdc(), 12, nTop, m_hIcon, m_cxIcon, m_cyIcon, 0, NULL, DI_NORMAL);
}
