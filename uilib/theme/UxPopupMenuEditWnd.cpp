/*
 * Runs an edit control laid over a menu item and decides what becomes of each key and of the typed
 * text. WindowProc offers a message to the hook first, then handles the two registered messages,
 * then the keys and the frame. Changes pass through CheckedEdit, which can undo them, and Enter
 * passes through Commit. Both Enter and Escape end by giving the focus back to the menu, and the
 * resulting WM_KILLFOCUS hides the control and restores the text unless m_bCommitted is set.
 */
#include "uilib/theme/UxPopupMenuEditWnd.h"
#include "base/RegisteredMessages.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

CUxPopupMenuWnd::CInPlaceEditWnd::CInPlaceEditWnd(CString* pBuffer, UxEditCheckCallback pfnCheck,
    UxEditCommitCallback pfnCommit, UxEditMessageHook pfnHook, LPARAM lCookie)
    : m_pfnCheck(pfnCheck), m_pfnCommit(pfnCommit), m_pfnHook(pfnHook), m_lCookie(lCookie), m_pBuffer(pBuffer),
      m_bCommitted(false)
{
    if (m_pBuffer)
        m_strInitial = *m_pBuffer;
}

bool CUxPopupMenuWnd::CInPlaceEditWnd::Create(CUxPopupMenuWnd* pMenu, const RECT& rc, UINT nID)
{
    if (pMenu == NULL || pMenu->GetSafeHwnd() == NULL)
        return false;
    // Created without WS_VISIBLE, so the window stays hidden until it is shown from outside this
    // method.
    if (!CreateEx(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, rc.left, rc.top, rc.right - rc.left,
            rc.bottom - rc.top, pMenu->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, NULL))
        return false;
    if (CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled())
        SendMessage(WM_SETFONT, (WPARAM)pm->GetFont(CUxPaintManager::FONT_NORMAL).GetSafeHandle(), FALSE);
    SetWindowText(m_pBuffer ? (LPCTSTR)*m_pBuffer : "");
    SetSel(0, 0);
    return true;
}

void CUxPopupMenuWnd::CInPlaceEditWnd::FocusMenu()
{
    HWND hMenu = ::GetParent(m_hWnd);
    if (hMenu)
        ::SetFocus(hMenu);
}

void CUxPopupMenuWnd::CInPlaceEditWnd::Commit()
{
    CString strText;
    GetWindowText(strText);
    // The whole text is passed as both old and new, so a check callback must judge the text itself
    // and not the difference.
    if (m_pfnCheck == NULL || m_pfnCheck(this, m_lCookie, strText, strText))
    {
        // A commit callback replaces the write to the buffer; if the string is to change, the
        // callback has to do it.
        if (m_pfnCommit)
            m_pfnCommit(this, m_lCookie, strText);
        else if (m_pBuffer)
            *m_pBuffer = strText;
        // Must be set before FocusMenu, because SetFocus delivers WM_KILLFOCUS at once and that
        // handler would put the old text back. After a rejected check it stays false, and the text
        // is given up.
        m_bCommitted = true;
    }
    FocusMenu();
}

LRESULT CUxPopupMenuWnd::CInPlaceEditWnd::CheckedEdit(UINT message, WPARAM wParam, LPARAM lParam)
{
    CString strOld;
    GetWindowText(strOld);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // Drawing is off while the edit works, so a change that is rejected does not flash up.
    SendMessage(WM_SETREDRAW, FALSE);
    const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    if (m_pfnCheck)
    {
        CString strNew;
        GetWindowText(strNew);
        // The check runs only when the text changed, not for caret moves. If a digits-only check
        // refuses "12a" after "12", the text becomes "12" again with the earlier selection.
        if (strNew != strOld && !m_pfnCheck(this, m_lCookie, strOld, strNew))
        {
            SetSel(0, -1);
            ReplaceSel(strOld);
            SetSel(nStart, nEnd);
        }
    }
    // Turning drawing back on does not repaint what changed meanwhile, hence the invalidate and
    // update.
    SendMessage(WM_SETREDRAW, TRUE);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    ::UpdateWindow(m_hWnd);
    return r;
}

void CUxPopupMenuWnd::CInPlaceEditWnd::PaintFrame()
{
    // two pixels of window colour on the left, top and bottom; none on the right
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int w = rcWindow.Width(), h = rcWindow.Height();
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (hDC == NULL)
        return;
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    const COLORREF cr = pm ? pm->GetColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOW);
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    // The 2 pixel strips match the margins taken in WM_NCCALCSIZE; change both together.
    const RECT parts[3] = {{0, 0, 2, h}, {0, 0, w, 2}, {0, h - 2, w, h}};
    for (const RECT& rc : parts)
        ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::ReleaseDC(m_hWnd, hDC);
}

LRESULT CUxPopupMenuWnd::CInPlaceEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnHook)
    {
        LRESULT lResult = 0;
        if (m_pfnHook(&lResult, message, wParam, lParam, this, m_lCookie))
            return lResult;
    }
    // The test against 0 keeps an unregistered message number from matching WM_NULL.
    if (message == g_nMsgUxInPlaceEditDeleteSelection && message != 0)
    {
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        // With no selection the character after the caret is selected, so this works like the
        // Delete key. The deletion still passes the check.
        if (nStart == nEnd)
            SetSel(nStart, nStart + 1);
        CheckedEdit(WM_CLEAR, 0, 0);
        SetSel(nStart, nStart);
        return 0;
    }
    if (message == g_nMsgUxInPlaceEditSelectAll && message != 0)
    {
        SetSel(0, -1);
        return 0;
    }
    switch (message)
    {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTTAB;
    case WM_CONTEXTMENU:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_NCCALCSIZE:
        if (lParam)
        {
            // lParam points to a plain RECT when wParam is FALSE, but rgrc[0] lies at the same
            // address, so one path serves both forms.
            RECT* prc = &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0];
            prc->left += 2;
            prc->top += 2;
            prc->bottom -= 2;
            // Below 4 pixels the margins would cross: height 3 gives top 2 and bottom 1, and
            // bottom is set to 2.
            if (prc->bottom < prc->top)
                prc->bottom = prc->top;
        }
        return 0;
    case WM_NCPAINT:
        PaintFrame();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt, or a key pressed while Alt is down, cancels the menu. The message is posted, so
        // this handler has returned before the menu acts on it.
        if (wParam == VK_MENU || (::GetKeyState(VK_MENU) & 0x8000) != 0)
        {
            ::PostMessage(::GetParent(m_hWnd), WM_CANCELMODE, 0, 0);
            return 0;
        }
        if (wParam == VK_ESCAPE)
        {
            FocusMenu();
            return 0;
        }
        if (wParam == VK_RETURN)
        {
            Commit();
            return 0;
        }
        return CheckedEdit(message, wParam, lParam);
    case WM_CHAR:
        // Enter and Escape were already handled as key-downs; their characters must not reach the
        // edit as well.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB)
            return 0;
        return CheckedEdit(message, wParam, lParam);
    case WM_SETFOCUS:
        // Each focus period starts uncommitted, or an earlier commit would keep abandoned text
        // from being reset.
        m_bCommitted = false;
        break;
    case WM_KILLFOCUS:
    {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        ShowWindow(SW_HIDE);
        if (!m_bCommitted)
            SetWindowText(m_pBuffer ? (LPCTSTR)*m_pBuffer : "");
        if (HWND hMenu = ::GetParent(m_hWnd))
            ::InvalidateRect(hMenu, NULL, FALSE);
        return r;
    }
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
