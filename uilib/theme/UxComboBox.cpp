// The flat combo box: hover, painting, focus, the drop-down press and
// auto-completion.
#include "uilib/theme/UxComboBox.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxComboEditCtrlHook.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"

// Draws a combo box through the installed paint manager and gives it a hot look while the mouse is
// over it or the focus is inside. A mouse move sets two flag bits, one asking for a repaint and
// one recording that the timer runs. TimerStep then checks the cursor at each tick until it has
// left, repaints and passes the hover on to another CUxComboBox. PaintCombo lets the system
// control paint first and DrawComboFrame draws the frame over it. Key messages decide beforehand
// whether OnEditUpdate may complete the typed text.
IMPLEMENT_DYNCREATE(CUxComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CUxComboBox, CComboBox)
    ON_CONTROL_REFLECT(CBN_EDITUPDATE, OnEditUpdate)
END_MESSAGE_MAP()

CUxComboBox::CUxComboBox()
    : m_nComboFlags(UXCOMBO_AUTO_COMPLETE | UXCOMBO_MAY_COMPLETE), m_pEditHook(NULL), m_nHoverTimerID(10),
      m_nHoverTimerElapse(50)
{
}

CUxComboBox::~CUxComboBox()
{
    delete m_pEditHook;
}

void CUxComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
    // A drop-down list has no edit child and so gets no hook. After a failed subclassing the
    // pointer returns to NULL, which leaves a later call free to try again.
    if (m_pEditHook == NULL && hChild != NULL)
    {
        m_pEditHook = new CUxComboEditCtrlHook;
        if (!m_pEditHook->SubclassWindow(hChild))
        {
            delete m_pEditHook;
            m_pEditHook = NULL;
        }
    }
}

bool CUxComboBox::IsDropStyle() const
{
    // The three combo types are the values 1 to 3 of a two-bit field, not separate flags, so they
    // are compared and not tested bit by bit.
    const DWORD dwType = GetStyle() & 0x3;
    return dwType == CBS_DROPDOWN || dwType == CBS_DROPDOWNLIST;
}

bool CUxComboBox::BelongsToActiveWindow() const
{
    HWND hActive = ::GetActiveWindow();
    if (hActive == NULL || m_hWnd == NULL)
        return false;
    for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h))
        if (h == hActive)
            return !IsMenuTracking() && ::IsWindowEnabled(m_hWnd) && ::IsWindowVisible(m_hWnd);
    return HaveCommonAncestor(m_hWnd, hActive, true, true, true);
}

BOOL CUxComboBox::PreTranslateMessage(MSG* pMsg)
{
    if (m_nComboFlags & UXCOMBO_AUTO_COMPLETE)
    {
        if (pMsg->message == WM_SYSCHAR)
            return TRUE;
        if (pMsg->message == WM_KEYDOWN)
        {
            // After a deletion completion must pause, or OnEditUpdate would put the deleted end
            // straight back. The next other key allows it again.
            if (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_BACK)
                m_nComboFlags &= (BYTE)~UXCOMBO_MAY_COMPLETE;
            else
                m_nComboFlags |= UXCOMBO_MAY_COMPLETE;
        }
    }
    else
        m_nComboFlags &= (BYTE)~UXCOMBO_MAY_COMPLETE;
    if (pMsg->message == WM_MOUSEMOVE && (m_nComboFlags & (UXCOMBO_HOVER_PENDING | UXCOMBO_TIMER)) == 0)
    {
        // Moves over the edit part go to that child's window and not to WindowProc here, so the
        // hover has to be started from this place too.
        const bool bAimed = pMsg->hwnd == m_hWnd || (IsDropStyle() && pMsg->hwnd == ::GetWindow(m_hWnd, GW_CHILD));
        if (bAimed && BelongsToActiveWindow())
        {
            m_nComboFlags |= UXCOMBO_HOVER_PENDING | UXCOMBO_TIMER;
            SetTimer(m_nHoverTimerID, m_nHoverTimerElapse, NULL);
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CUxComboBox::StartHover()
{
    m_nComboFlags |= UXCOMBO_HOVER_PENDING;
    if ((m_nComboFlags & UXCOMBO_TIMER) == 0)
    {
        m_nComboFlags |= UXCOMBO_TIMER;
        SetTimer(m_nHoverTimerID, m_nHoverTimerElapse, NULL);
        // Runs the first step at once, so the hot look does not wait for the first timer tick.
        TimerStep();
    }
}

void CUxComboBox::TimerStep()
{
    POINT pt;
    ::GetCursorPos(&pt);
    CRect rc;
    GetWindowRect(&rc);
    const bool bInside = rc.PtInRect(pt) != FALSE;
    // With the cursor still inside and no repaint asked for, a tick has nothing to do; without
    // this test the box would be redrawn every 50 ms.
    if (bInside && (m_nComboFlags & UXCOMBO_HOVER_PENDING) == 0)
        return;
    m_nComboFlags &= (BYTE)~UXCOMBO_HOVER_PENDING;
    Invalidate();
    UpdateWindow();
    if (bInside)
        return;
    m_nComboFlags &= (BYTE)~UXCOMBO_TIMER;
    KillTimer(m_nHoverTimerID);
    // the hot look goes on to the combo box that holds the focus, else to
    // the one under the cursor
    CUxComboBox* pNext = NULL;
    HWND hFocus = ::GetFocus();
    // The focus is often in the edit part, so the parent is tried as well. FromHandlePermanent
    // yields only windows that already have an object, and the cast gives NULL for other classes.
    for (HWND h : {hFocus, hFocus != NULL ? ::GetParent(hFocus) : (HWND)NULL})
        if (pNext == NULL && h != NULL)
            pNext = DYNAMIC_DOWNCAST(CUxComboBox, CWnd::FromHandlePermanent(h));
    if (pNext == NULL)
    {
        HWND hUnder = ::WindowFromPoint(pt);
        for (HWND h : {hUnder, hUnder != NULL ? ::GetParent(hUnder) : (HWND)NULL})
            if (pNext == NULL && h != NULL)
                pNext = DYNAMIC_DOWNCAST(CUxComboBox, CWnd::FromHandlePermanent(h));
    }
    // The test against this box ends the chain: a box that has the focus itself would otherwise
    // restart its own timer forever.
    if (pNext != NULL && pNext != this)
    {
        pNext->m_nComboFlags |= UXCOMBO_HOVER_PENDING;
        if ((pNext->m_nComboFlags & UXCOMBO_TIMER) == 0)
        {
            pNext->m_nComboFlags |= UXCOMBO_TIMER;
            pNext->SetTimer(pNext->m_nHoverTimerID, pNext->m_nHoverTimerElapse, NULL);
        }
    }
}

bool CUxComboBox::IsHotLook(BOOL bHover)
{
    // A mouse capture, such as during a drag, cancels the hover part of the look; focus inside the
    // box still counts.
    if (::GetCapture() != NULL)
        bHover = FALSE;
    const HWND hFocus = ::GetFocus();
    const bool bFocusInside = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    return !IsMenuTracking() && ((IsWindowEnabled() && bHover) || bFocusInside);
}

void CUxComboBox::DrawComboFrame(BOOL bPressed, BOOL bHover, CDC* pDC)
{
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    if (pm == NULL || m_hWnd == NULL)
        return;
    const bool bHot = IsHotLook(bHover);
    const bool bEnabled = IsWindowEnabled() != FALSE;
    const bool bPushed = bEnabled && (bPressed || GetDroppedState());
    CRect rc;
    GetClientRect(&rc);
    PaintComboFrameData data(this, rc, bHot, bPushed, bEnabled);
    if (pDC != NULL)
    {
        pm->PaintComboFrame(*pDC, data);
        return;
    }
    CDC* pWindowDC = GetDC();
    if (pWindowDC != NULL)
    {
        pm->PaintComboFrame(*pWindowDC, data);
        ReleaseDC(pWindowDC);
    }
}

void CUxComboBox::PaintCombo(BOOL bPressed, BOOL bHover)
{
    // The system control draws owner-drawn boxes in its own paint pass, and the frame goes on top
    // directly, without the buffer used below.
    if (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
    {
        Default();
        CClientDC dc(this);
        DrawComboFrame(bPressed, bHover, &dc);
        return;
    }
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CUxPaintManager::ExcludeChildAreas(hDC, m_hWnd);
    CRect rc;
    GetClientRect(&rc);
    {
        // The enclosing block destroys the buffer before EndPaint releases the device context it
        // was built on.
        CUxBufferedDC dc(CDC::FromHandle(hDC), &rc, UXBDC_BUFFER | UXBDC_FILL_BK);
        // A device context passed in wParam makes the control draw into the buffer instead of
        // starting a paint of its own.
        CComboBox::DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
        DrawComboFrame(bPressed, bHover, &dc);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CUxComboBox::OnEditUpdate()
{
    if ((m_nComboFlags & UXCOMBO_AUTO_COMPLETE) == 0)
    {
        Default();
        return;
    }
    if ((m_nComboFlags & UXCOMBO_MAY_COMPLETE) == 0)
        return;
    CString strText;
    GetWindowText(strText);
    const int nLength = strText.GetLength();
    const DWORD dwSel = GetEditSel();
    const int nStart = (short)LOWORD(dwSel), nEnd = (short)HIWORD(dwSel);
    // Searches from the top for an item that begins with the typed text; a match replaces the text
    // with the whole item. Without a match the text and selection are put back as they were.
    if (SelectString(-1, strText) == CB_ERR)
    {
        SetWindowText(strText);
        SetEditSel(nStart, nEnd);
        return;
    }
    // With the caret at the end, the added part is selected so that the next key overwrites it:
    // typing "re" with an item "red" shows "red" with the "d" selected.
    if (nEnd >= nLength || dwSel == (DWORD)CB_ERR)
        SetEditSel(nLength, -1);
    else
        SetEditSel(nStart, nEnd);
}

LRESULT CUxComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFOCUS:
    {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        DrawComboFrame(GetDroppedState(), TRUE, NULL);
        return r;
    }
    case WM_KILLFOCUS:
    {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        if (GetDroppedState())
            ShowDropDown(FALSE);
        DrawComboFrame(GetDroppedState(), FALSE, NULL);
        return r;
    }
    case WM_ENABLE:
    {
        // the control's own handling disables its edit part: the edit is
        // enabled again afterwards, read-only while the box is disabled
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        if (HWND hEdit = ::GetWindow(m_hWnd, GW_CHILD))
        {
            ::EnableWindow(hEdit, TRUE);
            ::SendMessage(hEdit, EM_SETREADONLY, wParam ? FALSE : TRUE, 0);
        }
        Invalidate();
        return r;
    }
    case WM_LBUTTONUP:
        Invalidate();
        break;
    case WM_CONTEXTMENU:
        if (SuppressContextMenu(m_hWnd))
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (BelongsToActiveWindow())
            StartHover();
        break;
    case WM_LBUTTONDOWN:
        if (IsDropStyle())
        {
            // The parent's handling of WM_CANCELMODE may destroy this window and its object, so
            // the handle is copied and checked before any member is used again.
            HWND hWnd = m_hWnd;
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(WM_CANCELMODE);
            if (!::IsWindow(hWnd))
                return 1;
            SetFocus();
            const BOOL bDropped = GetDroppedState();
            // Draws the state the box is about to take, since the list opens or closes only when
            // the posted message arrives.
            DrawComboFrame(!bDropped, TRUE, NULL);
            PostMessage(CB_SHOWDROPDOWN, !bDropped, 0);
            return 1;
        }
        break;
    case WM_TIMER:
        if ((int)wParam == m_nHoverTimerID)
        {
            TimerStep();
            return 0;
        }
        break;
    case WM_PAINT:
    {
        const DWORD dwEdges = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME;
        // The system's edge styles are removed at the first paint that finds them;
        // SWP_FRAMECHANGED makes Windows recompute the client area without them.
        if (GetExStyle() & dwEdges)
            ModifyStyleEx(dwEdges, 0, SWP_FRAMECHANGED);
        POINT pt;
        ::GetCursorPos(&pt);
        CRect rc;
        GetWindowRect(&rc);
        PaintCombo(FALSE, rc.PtInRect(pt));
        return 0;
    }
    case WM_ERASEBKGND:
        // Reporting the background as erased avoids flicker, since the buffered painting fills it
        // itself.
        return TRUE;
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
