// CWnd operations: window tree, text, menus, geometry, painting, dialog
// items, scrolling, bar layout, tool tips and dialog templates.
#include "fw/Wnd.h"
#include "fw/ThreadState.h"
#include "fw/WinThread.h"
#include "fw/WinApp.h"
#include "fw/CmdUI.h"
#include "fw/Exception.h"
#include "fw/DC.h"
#include "fw/Menu.h"
#include "fw/Font.h"
#include "fw/Rgn.h"
#include <stdlib.h>
#include "fw/afxpriv.h"

// ---------------------------------------------------------------------------
// Free helpers

void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew)
{
    // A NULL window is ignored, so callers may pass the result of a failed GetDlgItem without
    // testing it.
    if (hWndCtrl == NULL)
        return;
    if (lpszNew == NULL)
        lpszNew = _T("");
    // A new text of 256 characters or more cannot fit in szOld with its terminator, so it is set
    // without a comparison. Shorter texts are compared by length first and then, case-sensitively,
    // by content.
    int nNewLen = lstrlen(lpszNew);
    TCHAR szOld[256];
    // only change text that really changes (less flicker)
    if (nNewLen >= (int)_countof(szOld) ||
        ::GetWindowText(hWndCtrl, szOld, _countof(szOld)) != nNewLen ||
        lstrcmp(szOld, lpszNew) != 0)
    {
        ::SetWindowText(hWndCtrl, lpszNew);
    }
}

int AFXAPI _AfxGetDlgCtrlID(HWND hWnd)
{
    // Only a child window has a control ID. For other windows the same slot holds the menu, so
    // they report 0 instead of a number made from a menu handle.
    if (hWnd == NULL || (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
        return 0;
    return ::GetDlgCtrlID(hWnd);
}

static BOOL CALLBACK AfxCollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    // TRUE keeps the enumeration going, so one pass collects every window.
    return TRUE;
}

std::vector<HWND> AFXAPI _AfxTopLevelWindows()
{
    // EnumWindows calls back before it returns, so passing the address of this local is sound. The
    // result is a snapshot: a window in the list may be gone by the time the caller gets to it.
    std::vector<HWND> list;
    ::EnumWindows(AfxCollectWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

// Climbs from hWndChild through parents and owners until it meets hWndParent or runs out. The test
// comes before the first step, so a window counts as its own descendant, and a pop-up counts as a
// descendant of the window that owns it.
BOOL AFXAPI AfxIsDescendant(HWND hWndParent, HWND hWndChild)
{
    do
    {
        if (hWndParent == hWndChild)
            return TRUE;
        hWndChild = AfxGetParentOwner(hWndChild);
    } while (hWndChild != NULL);
    return FALSE;
}

BOOL AFXAPI _AfxCompareClassName(HWND hWnd, LPCTSTR lpszClassName)
{
    TCHAR szTemp[64];
    ::GetClassName(hWnd, szTemp, _countof(szTemp));
    // Window class names are not case-sensitive, hence lstrcmpi.
    return lstrcmpi(szTemp, lpszClassName) == 0;
}

HWND AFXAPI AfxGetParentOwner(HWND hWnd)
{
    // child windows have parents, pop-ups have owners
    if (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

BOOL AFXAPI AfxHelpEnabled()
{
    // The file is looked up on each call, so the answer follows a help file that is added or
    // removed while the program runs.
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->m_pszHelpFilePath != NULL &&
        ::GetFileAttributes(pApp->m_pszHelpFilePath) != INVALID_FILE_ATTRIBUTES;
}

// Moves hWnd to lpRect, given in client coordinates of its parent. With a layout the move joins
// the batch in hDWP, which the caller must finish with EndDeferWindowPos; without one it happens
// at once.
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    HWND hWndParent = ::GetParent(hWnd);
    if (hWndParent == NULL || lpRect == NULL)
        return;
    // hDWP is NULL in two cases: RepositionBars is only asking for sizes, or an earlier
    // DeferWindowPos failed. Either way there is no batch to add to and the window stays where it
    // is.
    if (lpLayout != NULL && lpLayout->hDWP == NULL)
        return;
    CRect rectOld;
    ::GetWindowRect(hWnd, rectOld);
    ::MapWindowPoints(NULL, hWndParent, (LPPOINT)(LPRECT)rectOld, 2);
    // A window already in place is left out of the batch, which spares it a needless move.
    if (::EqualRect(rectOld, lpRect))
        return;
    if (lpLayout != NULL)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, NULL, lpRect->left, lpRect->top,
            lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, NULL, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
            lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

// ---------------------------------------------------------------------------
// Styles and window tree

namespace {
// ModifyStyle and ModifyStyleEx: nIndex is GWL_STYLE or GWL_EXSTYLE. FALSE
// when nothing changes; with nFlags the frame is told (SetWindowPos).
BOOL ModifyStyleBits(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, nIndex);
    // Bits are removed before others are added, so a bit named in both masks ends up set. For
    // example style 5 with remove 1 and add 3 gives (5 & ~1) | 3 = 7.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLong(hWnd, nIndex, (LONG)dwNewStyle);
    // Windows caches frame data, so a style that affects the frame shows only after SetWindowPos
    // with SWP_FRAMECHANGED in nFlags. The fixed flags keep size, position, z-order and activation
    // as they are.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly in m_hWndOwner takes precedence over the real parent window.
    return m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetParentOwner() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    return CWnd::FromHandle(AfxGetParentOwner(m_hWnd));
}

// Follows parents and owners alike, so from a control in an owned dialog it climbs past the dialog
// to the dialog's owner. A window with nothing above it returns itself; NULL comes back when there
// is no window handle.
CWnd* CWnd::GetTopLevelParent() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((hWndT = AfxGetParentOwner(hWndParent)) != NULL)
        hWndParent = hWndT;
    return CWnd::FromHandle(hWndParent);
}

// Follows GW_OWNER links only, unlike GetTopLevelParent. A child window has no owner, so called on
// a child it returns that child and not its top-level window.
CWnd* CWnd::GetTopLevelOwner() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL)
        hWndOwner = hWndT;
    return CWnd::FromHandle(hWndOwner);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    // The search starts at the parent, so a frame window asking for its parent frame does not find
    // itself. GetTopLevelFrame depends on this to make progress in its loop.
    CWnd* pParentWnd = GetParent();
    while (pParentWnd != NULL)
    {
        // reinterpret_cast does not adjust the pointer, so this holds only while the CWnd part
        // sits at the start of CFrameWnd.
        if (pParentWnd->IsFrameWnd())
            return reinterpret_cast<CFrameWnd*>(pParentWnd);
        pParentWnd = pParentWnd->GetParent();
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    CWnd* pFrameWnd = const_cast<CWnd*>(this);
    // A frame starts the climb from itself, any other window from its nearest parent frame. The
    // loop below then goes from frame to enclosing frame and keeps the last one found.
    if (!IsFrameWnd())
        pFrameWnd = reinterpret_cast<CWnd*>(GetParentFrame());
    if (pFrameWnd != NULL)
    {
        CWnd* pTemp;
        while ((pTemp = reinterpret_cast<CWnd*>(pFrameWnd->GetParentFrame())) != NULL)
            pFrameWnd = pTemp;
    }
    return reinterpret_cast<CFrameWnd*>(pFrameWnd);
}

CWnd* CWnd::EnsureTopLevelParent() const
{
    CWnd* pWnd = GetTopLevelParent();
    // Falls back to this object, so callers can use the result without a NULL test. Its m_hWnd may
    // still be NULL when the window does not exist.
    return pWnd != NULL ? pWnd : const_cast<CWnd*>(this);
}

BOOL CWnd::IsTopParentActive() const
{
    CWnd* pWndTopLevel = EnsureTopLevelParent();
    HWND hWndForeground = ::GetForegroundWindow();
    // The test goes through the last active pop-up, so the top-level window also counts as active
    // while a dialog it owns is in the foreground.
    return hWndForeground != NULL && hWndForeground == ::GetLastActivePopup(pWndTopLevel->m_hWnd);
}

void CWnd::ActivateTopParent()
{
    // a click on a floating window activates its top-level frame
    HWND hWndActive = ::GetForegroundWindow();
    // Nothing is done if the foreground window is this window or one of its ancestors; otherwise a
    // click inside an active frame would activate it again.
    if (hWndActive == NULL || !(hWndActive == m_hWnd || ::IsChild(hWndActive, m_hWnd)))
        EnsureTopLevelParent()->SetForegroundWindow();
}

// Refreshes time and mouse position in the thread's stored message and returns its address. The
// other fields are left as they were. The storage is shared by the whole thread, so a caller that
// needs the values later must copy them.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    pThreadState->m_lastSentMsg.time = ::GetMessageTime();
    DWORD dwPos = ::GetMessagePos();
    // The cast to short keeps the sign: on a monitor left of the primary one, a low word of 0xFF9C
    // means x = -100 and not 65436.
    pThreadState->m_lastSentMsg.pt.x = (short)LOWORD(dwPos);
    pThreadState->m_lastSentMsg.pt.y = (short)HIWORD(dwPos);
    return &pThreadState->m_lastSentMsg;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return GetDescendantWindow(m_hWnd, nID, bOnlyPerm);
}

// Looks for nID at any depth below hWnd. With bOnlyPerm only a window that already has a permanent
// CWnd object is returned; a match without one is passed over and the search goes on.
CWnd* PASCAL CWnd::GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // one level breadth first (GetDlgItem is fast), then depth first
    HWND hWndChild = ::GetDlgItem(hWnd, nID);
    if (hWndChild != NULL)
    {
        // GetTopWindow gives the first child, so this skips the recursion for a match that has no
        // children.
        if (::GetTopWindow(hWndChild) != NULL)
        {
            // children with the same ID as their parent come first
            CWnd* pWndChild = GetDescendantWindow(hWndChild, nID, bOnlyPerm);
            if (pWndChild != NULL)
                return pWndChild;
        }
        if (!bOnlyPerm)
            return CWnd::FromHandle(hWndChild);
        CWnd* pWndChild = CWnd::FromHandlePermanent(hWndChild);
        if (pWndChild != NULL)
            return pWndChild;
    }
    // Reached when no direct child has the ID, or when the one found has no permanent object. Each
    // child's subtree is then searched in z-order and the first hit wins.
    for (hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        CWnd* pWndChild = GetDescendantWindow(hWndChild, nID, bOnlyPerm);
        if (pWndChild != NULL)
            return pWndChild;
    }
    return NULL;
}

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam,
    LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        if (bOnlyPerm)
        {
            // With bOnlyPerm the message goes straight to the object through AfxCallWndProc, and a
            // child without a permanent object does not get it. Its own children are still visited
            // when bDeep is set.
            CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
            if (pWnd != NULL)
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        }
        else
        {
            ::SendMessage(hWndChild, message, wParam, lParam);
        }
        // The handler may have destroyed the child, so the handle is checked again before its
        // children are walked.
        if (bDeep && ::IsWindow(hWndChild) && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// Finds the window that should own a modal dialog or message box. If pWndTop is given, it may also
// disable the top-level window above that owner and store its handle there. The caller must enable
// *pWndTop again when it is not NULL.
HWND PASCAL CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop)
{
    HWND hWnd = hParent;
    if (hWnd == NULL)
    {
        CFrameWnd* pFrame = CCmdTarget::GetRoutingFrame_();
        if (pFrame != NULL)
            hWnd = reinterpret_cast<CWnd*>(pFrame)->GetSafeHwnd();
        else
            hWnd = AfxGetMainWnd()->GetSafeHwnd();
    }

    // a pop-up cannot be owned by a child window
    while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);

    // the top-level window to disable as well
    HWND hWndTop = hWnd, hWndTemp = hWnd;
    // GetParent returns the parent of a child and the owner of a pop-up, so this climbs the
    // ownership chain. hWndTop ends as the last window that was not NULL, or NULL if there was
    // none to start from.
    for (;;)
    {
        if (hWndTemp == NULL)
            break;
        hWndTop = hWndTemp;
        hWndTemp = ::GetParent(hWndTop);
    }

    // Only an owner chosen here is replaced by its last active pop-up, so a box opened while a
    // dialog is up belongs to that dialog. An owner named by the caller is kept.
    if (hParent == NULL && hWnd != NULL)
        hWnd = ::GetLastActivePopup(hWnd);

    if (pWndTop != NULL)
    {
        // A window that is already disabled is reported as NULL, because the caller would
        // otherwise enable a window that someone else had disabled. The owner itself is left out
        // too.
        if (hWndTop != NULL && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd)
        {
            *pWndTop = hWndTop;
            ::EnableWindow(hWndTop, FALSE);
        }
        else
        {
            *pWndTop = NULL;
        }
    }
    return hWnd;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    return CWnd::FromHandle(GetSafeOwner_(pParent->GetSafeHwnd(), pWndTop));
}

// ---------------------------------------------------------------------------
// Text, font, menus

void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLength(m_hWnd);
    if (nLen <= 0)
    {
        // No text and a failed length query both give an empty string; nothing left over from
        // earlier use stays in rString.
        rString.Empty();
        return;
    }
    // the length may be an overestimate (MBCS): read, then trim
    LPTSTR p = rString.GetBufferSetLength(nLen);
    ::GetWindowText(m_hWnd, p, nLen + 1);
    rString.ReleaseBuffer();
}

// Returns the length of the text read. The string is emptied first, so a missing control and an
// empty one both give 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != NULL)
    {
        // The length leaves out the terminator, while the size passed to GetWindowText includes
        // it: for 5 characters the buffer holds 5 plus the terminator and 6 is passed.
        int nLen = ::GetWindowTextLength(hWnd);
        if (nLen > 0)
        {
            ::GetWindowText(hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
            rString.ReleaseBuffer();
        }
    }
    return rString.GetLength();
}

// The control uses the font without owning it, so the font must live as long as the control draws
// with it. NULL goes back to the system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)(pFont != NULL ? (HFONT)pFont->GetSafeHandle() : NULL), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle((HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

// The menu that was attached before is only detached, not destroyed; the caller still has to
// dispose of it.
BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu());
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite)
{
    return ::HiliteMenuItem(m_hWnd, pMenu->GetSafeHmenu(), nIDHiliteItem, nHilite);
}

// ---------------------------------------------------------------------------
// Geometry

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
    // In a mirrored window x runs from right to left, so the converted corners come out reversed.
    // For a 100 wide client area at screen 500 to 600, left 0 becomes 600 and right 100 becomes
    // 500; the swap restores left <= right.
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        std::swap(lpRect->left, lpRect->right);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        std::swap(lpRect->left, lpRect->right);
}

// Turns a wanted client rectangle into the window rectangle around it, in place. adjustBorder
// leaves out the sunken client edge. The FALSE means that no room is added for a menu bar.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (pAlternateOwner == NULL)
    {
        if (dwStyle & WS_CHILD)
            hWndCenter = ::GetParent(m_hWnd);
        else
            hWndCenter = ::GetWindow(m_hWnd, GW_OWNER);
        if (hWndCenter != NULL)
        {
            // the owner may name another window to centre on
            HWND hWndTemp = (HWND)::SendMessage(hWndCenter, WM_QUERYCENTERWND, 0, 0);
            if (hWndTemp != NULL)
                hWndCenter = hWndTemp;
        }
    }

    // rcDlg is in screen coordinates, but only its width and height are used below, so it serves
    // for child windows too.
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcArea;
    CRect rcCenter;
    // From here rcArea and rcCenter share one coordinate system, the one SetWindowPos expects:
    // screen coordinates for a top-level window, client coordinates of the parent for a child.
    if (!(dwStyle & WS_CHILD))
    {
        // not against invisible or minimised windows
        if (hWndCenter != NULL)
        {
            DWORD dwAlternateStyle = (DWORD)::GetWindowLong(hWndCenter, GWL_STYLE);
            if (!(dwAlternateStyle & WS_VISIBLE) || (dwAlternateStyle & WS_MINIMIZE))
                hWndCenter = NULL;
        }
        MONITORINFO mi;
        // GetMonitorInfo fails unless cbSize is set beforehand.
        mi.cbSize = sizeof(mi);
        if (hWndCenter == NULL)
        {
            // With no usable window to centre on, the work area of the main window's monitor
            // serves as both centre and limit. If there is no main window, the primary monitor is
            // used.
            HWND hwDefault = AfxGetMainWnd()->GetSafeHwnd();
            ::GetMonitorInfo(::MonitorFromWindow(hwDefault, MONITOR_DEFAULTTOPRIMARY), &mi);
            rcCenter = mi.rcWork;
            rcArea = mi.rcWork;
        }
        else
        {
            ::GetWindowRect(hWndCenter, &rcCenter);
            ::GetMonitorInfo(::MonitorFromWindow(hWndCenter, MONITOR_DEFAULTTONEAREST), &mi);
            rcArea = mi.rcWork;
        }
    }
    else
    {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        if (hWndCenter == NULL)
            hWndCenter = hWndParent;
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (POINT*)&rcCenter, 2);
    }

    // Half the size is taken off the centre point: centring a 300 wide window on 200 to 600 gives
    // 400 - 150 = 250.
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    // keep it inside the work area
    if (xLeft + rcDlg.Width() > rcArea.right)
        xLeft = rcArea.right - rcDlg.Width();
    // The left edge is checked after the right one, so it wins when the window is wider than the
    // area. With 1000 in an area of 0 to 800, the step before gives -200 and this makes it 0,
    // which keeps the caption's start visible. The vertical pair works the same way.
    if (xLeft < rcArea.left)
        xLeft = rcArea.left;
    if (yTop + rcDlg.Height() > rcArea.bottom)
        yTop = rcArea.bottom - rcDlg.Height();
    if (yTop < rcArea.top)
        yTop = rcArea.top;
    SetWindowPos(NULL, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// Painting

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

// Each DC taken here or from GetWindowDC must be given back with ReleaseDC on the same window.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}

CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags)
{
    return CDC::FromHandle(::GetDCEx(m_hWnd,
        prgnClip != NULL ? (HRGN)prgnClip->GetSafeHandle() : NULL, flags));
}

void CWnd::Print(CDC* pDC, DWORD dwFlags) const
{
    ::SendMessage(m_hWnd, WM_PRINT, (WPARAM)pDC->GetSafeHdc(), dwFlags);
}

void CWnd::PrintClient(CDC* pDC, DWORD dwFlags) const
{
    ::SendMessage(m_hWnd, WM_PRINTCLIENT, (WPARAM)pDC->GetSafeHdc(), dwFlags);
}

// pRgn must already hold a region: Windows overwrites an existing region and does not create one.
int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    return ::GetUpdateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase);
}

// A NULL region stands for the whole client area, here and in ValidateRgn.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn != NULL ? (HRGN)pRgn->GetSafeHandle() : NULL, bErase);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    ::ValidateRgn(m_hWnd, pRgn != NULL ? (HRGN)pRgn->GetSafeHandle() : NULL);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate,
        prgnUpdate != NULL ? (HRGN)prgnUpdate->GetSafeHandle() : NULL, flags);
}

BOOL CWnd::FlashWindowEx(DWORD dwFlags, UINT uCount, DWORD dwTimeout)
{
    FLASHWINFO fwi;
    fwi.cbSize = sizeof(fwi);
    fwi.hwnd = m_hWnd;
    fwi.dwFlags = dwFlags;
    fwi.uCount = uCount;
    fwi.dwTimeout = dwTimeout;
    return ::FlashWindowEx(&fwi);
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    return ::SetLayeredWindowAttributes(m_hWnd, crKey, bAlpha, dwFlags);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    // GetSafeHwnd lets the box appear without an owner when this object has no window.
    return ::MessageBox(GetSafeHwnd(), lpszText, lpszCaption, nType);
}

// ---------------------------------------------------------------------------
// Dialog items and scrolling

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // Both ends of the range belong to it, and the IDs must be consecutive in ascending order. The
    // first checked button wins, and 0 means that none is checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
    {
        if (IsDlgButtonChecked(nID))
            return nID;
    }
    return 0;
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return NULL;   // the window's own scroll bars
}

// A scroll bar control is enabled or disabled in place, whereas the window's own bar is shown or
// hidden.
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    if (nBar == SB_BOTH)
    {
        // GetScrollBarCtrl is asked for one direction at a time, since one direction may have a
        // control while the other uses the window's own bar.
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    CWnd* pScrollBar = reinterpret_cast<CWnd*>(GetScrollBarCtrl(nBar));
    if (pScrollBar != NULL)
        pScrollBar->EnableWindow(bEnable);
    else
        ShowScrollBar(nBar, bEnable);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip,
    CRgn* prgnUpdate, LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip,
        prgnUpdate != NULL ? (HRGN)prgnUpdate->GetSafeHandle() : NULL, lpRectUpdate, flags);
}

namespace {
// The window whose bar nBar a scroll call addresses: the scroll bar control
// that stands in for the window's own bar (nBar becomes SB_CTL), else the
// window itself.
HWND ScrollBarOwner(const CWnd* pWnd, int& nBar)
{
    CWnd* pBar;
    if (nBar != SB_CTL && (pBar = reinterpret_cast<CWnd*>(pWnd->GetScrollBarCtrl(nBar))) != NULL)
    {
        // The handle and the changed nBar belong together: the control's handle is valid only with
        // SB_CTL, so callers must use both. A caller that passes SB_CTL itself gets its own window
        // back.
        nBar = SB_CTL;
        return pBar->m_hWnd;
    }
    return pWnd->m_hWnd;
}
}  // namespace

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    HWND hWnd = ScrollBarOwner(this, nBar);
    // The size is filled in here, but fMask stays the caller's job, as it says which members are
    // to be set.
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    ::SetScrollInfo(hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    HWND hWnd = ScrollBarOwner(this, nBar);
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    // nMask replaces whatever mask the caller had in the structure.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar)
{
    int nMin, nMax;
    GetScrollRange(nBar, &nMin, &nMax);
    SCROLLINFO info;
    // The highest position the thumb can reach is the maximum less the page size plus one. Range 0
    // to 99 with page 10 gives 99 - 9 = 90. With page 0 the std::max keeps the subtraction at 0
    // and the limit is 99.
    if (GetScrollInfo(nBar, &info, SIF_PAGE))
        nMax -= std::max((int)info.nPage - 1, 0);
    return nMax;
}

// ---------------------------------------------------------------------------
// Control bars and the left-over pane

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
    LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    // One structure travels through all the bars. Each WM_SIZEPARENT can shrink rect and add to
    // sizeTotal, so z-order decides which bar gets its space first.
    AFX_SIZEPARENTPARAMS layout;
    HWND hWndLeftOver = NULL;
    layout.bStretch = bStretch;
    layout.sizeTotal.cx = layout.sizeTotal.cy = 0;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        GetClientRect(&layout.rect);

    // reposNoPosLeftOver can be combined with a mode, so it is masked out before the mode is
    // compared.
    UINT nMode = nFlags & ~reposNoPosLeftOver;
    // A query opens no batch. The NULL hDWP makes AfxRepositionWindow leave windows alone, so
    // sizes are worked out without a move. The 8 is only a starting size; the batch grows as
    // needed.
    layout.hDWP = nMode != reposQuery ? ::BeginDeferWindowPos(8) : NULL;

    // each bar takes its share of the client area (WM_SIZEPARENT)
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        UINT nIDC = (UINT)_AfxGetDlgCtrlID(hWndChild);
        CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
        // The left-over pane is tested first, so it is not treated as a bar even when its ID lies
        // within the bar range. It is only remembered here, because its size is known once all
        // bars have had their turn.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && pWnd != NULL)
            ::SendMessage(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if (nMode == reposQuery)
    {
        if (lpRectParam != NULL)
        {
            // When stretching, the answer is the rectangle the bars left free; otherwise it is the
            // total size they asked for, placed at the origin.
            if (bStretch)
                ::CopyRect(lpRectParam, &layout.rect);
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }

    // what remains goes to the left-over pane
    if (nIDLeftOver != 0 && hWndLeftOver != NULL)
    {
        CWnd* pLeftOver = CWnd::FromHandle(hWndLeftOver);
        // Here lpRectParam holds four margins and not a rectangle. A remaining area of (0, 30,
        // 800, 600) with margins of 2 becomes (2, 32, 798, 598).
        if (nMode == reposExtra && lpRectParam != NULL)
        {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        if ((nFlags & reposNoPosLeftOver) != reposNoPosLeftOver)
        {
            // The remaining area is meant for the pane's client area, so it is enlarged by the
            // pane's borders before the pane is moved.
            pLeftOver->CalcWindowRect(&layout.rect);
            AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
        }
    }

    // A failed DeferWindowPos leaves NULL in hDWP, and a batch lost that way must not be ended.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

// ---------------------------------------------------------------------------
// Help

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszHelpFilePath == NULL)
        return;
    // Help is tied to the top-level window, so that it belongs to the application window and not
    // to a control within it.
    CWnd* pWnd = GetTopLevelParent();
    ::WinHelp(pWnd != NULL ? pWnd->m_hWnd : m_hWnd, pApp->m_pszHelpFilePath, nCmd, dwData);
}

void CWnd::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszHelpFilePath == NULL)
        return;
    typedef HWND (WINAPI* PFNHTMLHELP)(HWND, LPCSTR, UINT, DWORD_PTR);
    // The entry point is looked up on first use and kept. The library is not freed, which keeps
    // the pointer valid. A failed lookup is not remembered, so the next call tries again.
    static PFNHTMLHELP pfnHtmlHelp = NULL;
    if (pfnHtmlHelp == NULL)
    {
        HMODULE hMod = ::LoadLibraryA("hhctrl.ocx");
        if (hMod != NULL)
            pfnHtmlHelp = (PFNHTMLHELP)::GetProcAddress(hMod, "HtmlHelpA");
    }
    if (pfnHtmlHelp != NULL)
    {
        CWnd* pWnd = GetTopLevelParent();
        pfnHtmlHelp(pWnd != NULL ? pWnd->m_hWnd : m_hWnd, pApp->m_pszHelpFilePath, nCmd, dwData);
    }
}

// ---------------------------------------------------------------------------
// Tool tips: one tool tip control per thread shows the tool that
// OnToolHitTest finds under the mouse; its text comes from TTN_NEEDTEXT.

namespace {

// Returns the thread's tool tip control and creates it when there is none or when the old one has
// been destroyed. It starts inactive; FilterToolTipMessage activates it when it adds a tool. NULL
// means that creation failed.
HWND EnsureToolTip(_AFX_THREAD_STATE* pThreadState)
{
    if (pThreadState->m_hWndToolTip == NULL || !::IsWindow(pThreadState->m_hWndToolTip))
    {
        // The common controls must be registered before a window of TOOLTIPS_CLASS can be created.
        AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
        pThreadState->m_hWndToolTip = ::CreateWindowEx(0, TOOLTIPS_CLASS, NULL,
            WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
            CW_USEDEFAULT, NULL, NULL, AfxGetInstanceHandle(), NULL);
        if (pThreadState->m_hWndToolTip != NULL)
            ::SendMessage(pThreadState->m_hWndToolTip, TTM_ACTIVATE, FALSE, 0);
    }
    return pThreadState->m_hWndToolTip;
}

void RelayToolTipEvent(HWND hWndToolTip, const MSG* pMsg)
{
    // The copy gives the control a message it may write to, while the caller's const message stays
    // untouched.
    MSG msg = *pMsg;
    ::SendMessage(hWndToolTip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
}

} // namespace

// Returns the previous setting. FALSE is also the result when the control cannot be created, and
// the flag then stays as it was.
BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    BOOL bOld = (m_nFlags & WF_TOOLTIPS) != 0;
    if (!bEnable)
    {
        if (bOld)
            CancelToolTips(FALSE);
        m_nFlags &= ~WF_TOOLTIPS;
        return bOld;
    }
    if (EnsureToolTip(AfxGetThreadState()) == NULL)
        return FALSE;
    m_nFlags |= WF_TOOLTIPS;
    return bOld;
}

BOOL CWnd::EnableTrackingToolTips(BOOL bEnable)
{
    BOOL bOld = (m_nFlags & WF_TRACKINGTOOLTIPS) != 0;
    if (bEnable)
    {
        // Tracking needs the tool tip control, so plain tool tips are switched on as well.
        // Switching tracking off again leaves them on.
        EnableToolTips(TRUE);
        m_nFlags |= WF_TRACKINGTOOLTIPS;
    }
    else
    {
        m_nFlags &= ~WF_TRACKINGTOOLTIPS;
    }
    return bOld;
}

// Switching the control off and on again hides a visible tip yet leaves the control ready for use.
// Clearing the last hit and owner makes the next mouse message in FilterToolTipMessage count as a
// change of tool.
void PASCAL CWnd::CancelToolTips(BOOL)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    HWND hWndToolTip = pThreadState->m_hWndToolTip;
    if (hWndToolTip != NULL && ::IsWindow(hWndToolTip))
    {
        ::SendMessage(hWndToolTip, TTM_ACTIVATE, FALSE, 0);
        ::SendMessage(hWndToolTip, TTM_ACTIVATE, TRUE, 0);
    }
    pThreadState->m_nLastToolHit = (UINT_PTR)-1;
    pThreadState->m_pLastToolOwner = NULL;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // the child window under the point is the tool
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == NULL || hWndChild == m_hWnd)
        return -1;
    // The control ID identifies the hit, so 0 is a valid result; only -1 means that no tool was
    // found.
    INT_PTR nHit = _AfxGetDlgCtrlID(hWndChild);
    // The structure is filled in only if the caller's cbSize says that it is large enough. pTI may
    // be NULL when only the hit value is wanted.
    if (pTI != NULL && pTI->cbSize >= TTTOOLINFOA_V1_SIZE)
    {
        pTI->hwnd = m_hWnd;
        // The tool is identified by its window handle, which TTF_IDISHWND announces. The text is
        // not stored but requested from m_hWnd with TTN_NEEDTEXT when the tip is about to show.
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
        if (::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)
            pTI->uFlags |= TTF_CENTERTIP;
    }
    return nHit;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    // GetKeyState is negative while a button is down, so tips are left alone during a click or
    // drag. Button releases are included so that tips resume without waiting for the next move.
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE ||
         message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) &&
        (GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_RBUTTON) >= 0 &&
         GetKeyState(VK_MBUTTON) >= 0))
    {
        _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
        HWND hWndToolTip = EnsureToolTip(pThreadState);
        if (hWndToolTip == NULL)
            return;
        // Messages for windows outside this window's tree are none of its business.
        if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
            return;

        // pt is in screen coordinates, but OnToolHitTest expects client coordinates.
        CPoint point = pMsg->pt;
        ::ScreenToClient(m_hWnd, &point);

        TOOLINFO tiHit;
        memset(&tiHit, 0, sizeof(tiHit));
        tiHit.cbSize = TTTOOLINFOA_V1_SIZE;
        UINT_PTR nHit = (UINT_PTR)OnToolHitTest(point, &tiHit);

        // While the mouse stays on one tool of one window this block is skipped and the message is
        // only relayed. The owner is compared too, because two windows may use the same hit value.
        if (pThreadState->m_nLastToolHit != nHit || pThreadState->m_pLastToolOwner != this)
        {
            // the tool under the mouse changed: replace the registered tool
            if (pThreadState->m_pLastToolOwner != NULL)
            {
                TOOLINFO tiOld;
                memset(&tiOld, 0, sizeof(tiOld));
                tiOld.cbSize = TTTOOLINFOA_V1_SIZE;
                // The control finds a tool by the pair hwnd and uId, so both must be the values it
                // was added with. That is why they are saved in the thread state after each
                // TTM_ADDTOOL.
                tiOld.hwnd = pThreadState->m_hWndLastTool;
                tiOld.uId = pThreadState->m_nLastToolId;
                ::SendMessage(hWndToolTip, TTM_DELTOOL, 0, (LPARAM)&tiOld);
            }
            if (nHit != (UINT_PTR)-1)
            {
                if (m_nFlags & WF_TRACKINGTOOLTIPS)
                    tiHit.uFlags |= TTF_TRACK;
                ::SendMessage(hWndToolTip, TTM_ADDTOOL, 0, (LPARAM)&tiHit);
                ::SendMessage(hWndToolTip, TTM_ACTIVATE, TRUE, 0);
                pThreadState->m_hWndLastTool = tiHit.hwnd;
                pThreadState->m_nLastToolId = tiHit.uId;
                pThreadState->m_pLastToolOwner = this;
            }
            else
            {
                pThreadState->m_pLastToolOwner = NULL;
            }
            pThreadState->m_nLastToolHit = nHit;
        }
        if (nHit != (UINT_PTR)-1)
            RelayToolTipEvent(hWndToolTip, pMsg);
        // OnToolHitTest hands a text of its own in a malloc'd copy; the
        // tool tip has copied it.
        if (tiHit.lpszText != LPSTR_TEXTCALLBACK && tiHit.lpszText != NULL)
            free(tiHit.lpszText);
    }
    else if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
    {
        // Typing dismisses the tip.
        CancelToolTips(TRUE);
    }
}

// ---------------------------------------------------------------------------
// Command UI of the controls of a dialog or bar

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    CWnd wndTemp;   // a quick stand-in for each child
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // One CWnd serves all children in turn and only borrows each handle. state points to it,
        // so neither may be kept by a handler after the update.
        wndTemp.m_hWnd = hWndChild;
        state.m_nID = (UINT)_AfxGetDlgCtrlID(hWndChild);
        state.m_pOther = &wndTemp;

        // reflected update handlers in the control itself
        CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
        // The order is the control itself, then this window, then pTarget through DoUpdate; the
        // first to handle the update ends the search for that control. The CWnd:: qualifier calls
        // that implementation even where a derived class overrides OnCmdMsg.
        if (pWnd != NULL &&
            pWnd->CWnd::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, NULL))
            continue;

        // handlers in this window
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;

        // only plain buttons are disabled for want of a handler
        BOOL bDisableTemp = bDisableIfNoHndler;
        if (bDisableTemp)
        {
            // Only buttons answer WM_GETDLGCODE with DLGC_BUTTON. Edit boxes, lists and other
            // controls therefore stay enabled when no handler exists.
            if ((wndTemp.SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) == 0)
            {
                bDisableTemp = FALSE;
            }
            else
            {
                // The low four bits hold the button type: style 0x50010003 gives 3,
                // BS_AUTOCHECKBOX. The automatic types change state without a handler and a group
                // box is only a frame, so lacking a handler is no reason to disable them.
                UINT nStyle = (UINT)(wndTemp.GetStyle() & 0x0F);
                if (nStyle == (UINT)BS_AUTOCHECKBOX || nStyle == (UINT)BS_AUTO3STATE ||
                    nStyle == (UINT)BS_GROUPBOX || nStyle == (UINT)BS_AUTORADIOBUTTON)
                    bDisableTemp = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisableTemp);
    }
    // Clears the borrowed handle, so that the destructor of wndTemp does not act on the last
    // child, which belongs to the dialog.
    wndTemp.m_hWnd = NULL;
}

// ---------------------------------------------------------------------------
// Dialog templates

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    if (lpszResourceName == NULL)
        return TRUE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCE(240));
    HRSRC hDlgInit = ::FindResource(hInst, lpszResourceName, MAKEINTRESOURCE(240));
    if (hDlgInit == NULL)
        return TRUE;   // nothing to do
    HGLOBAL hResource = ::LoadResource(hInst, hDlgInit);
    if (hResource == NULL)
        return FALSE;
    // The size bounds every read below. A cut-off entry makes the call return FALSE, though items
    // added before it stay in their controls.
    DWORD cb = ::SizeofResource(hInst, hDlgInit);
    const BYTE* p = (const BYTE*)::LockResource(hResource);
    if (p == NULL)
        return FALSE;

    // entries: WORD id, WORD message, DWORD length, data; 0 id ends
    BOOL bSuccess = TRUE;
    DWORD off = 0;
    // Two bytes are enough to go on, because the end mark is a lone zero WORD without the rest of
    // an entry header.
    while (bSuccess && off + 2 <= cb)
    {
        WORD nIDC = *(const WORD*)(p + off);
        if (nIDC == 0)
            break;
        if (off + 8 > cb)
            return FALSE;
        WORD nMsg = *(const WORD*)(p + off + 2);
        DWORD dwLen = *(const DWORD*)(p + off + 4);
        off += 8;
        // off is at most cb after the header check, so the subtraction cannot wrap, whereas off +
        // dwLen could. With cb = 30 and off = 8 a length of 22 is accepted and 23 is refused.
        if (dwLen > cb - off)
            return FALSE;
        // the template stores 16-bit message numbers
        if (nMsg == 0x0401)
            nMsg = LB_ADDSTRING;
        else if (nMsg == 0x0403)
            nMsg = CB_ADDSTRING;
        // Entries with other messages are stepped over without counting as a failure.
        if ((nMsg == LB_ADDSTRING || nMsg == CB_ADDSTRING) && dwLen > 0)
        {
            // strnlen stops at the end of the entry, so the text need not be terminated within its
            // data.
            CString strItem((LPCSTR)(p + off), (int)strnlen((LPCSTR)(p + off), dwLen));
            // List and combo boxes report errors as negative values; an index of 0 or more means
            // that the item was added.
            if (::SendDlgItemMessage(m_hWnd, nIDC, nMsg, 0, (LPARAM)(LPCTSTR)strItem) < 0)
                bSuccess = FALSE;
        }
        // The next header follows the data directly. An entry with 4 bytes of data takes 8 + 4 =
        // 12 bytes.
        off += dwLen;
    }
    return bSuccess;
}

// Does the same for data already in memory. No size is passed, so the block must end with a zero
// ID and each item text with a terminator.
BOOL CWnd::ExecuteDlgInit(LPVOID lpResource)
{
    if (lpResource == NULL)
        return TRUE;
    BOOL bSuccess = TRUE;
    const BYTE* p = (const BYTE*)lpResource;
    while (bSuccess && *(const WORD*)p != 0)
    {
        WORD nIDC = *(const WORD*)p;
        WORD nMsg = *(const WORD*)(p + 2);
        DWORD dwLen = *(const DWORD*)(p + 4);
        p += 8;
        if (nMsg == 0x0401)
            nMsg = LB_ADDSTRING;
        else if (nMsg == 0x0403)
            nMsg = CB_ADDSTRING;
        if (nMsg == LB_ADDSTRING || nMsg == CB_ADDSTRING)
        {
            if (::SendDlgItemMessage(m_hWnd, nIDC, nMsg, 0, (LPARAM)p) < 0)
                bSuccess = FALSE;
        }
        p += dwLen;
    }
    return bSuccess;
}

// Creates a modeless dialog window for this object. On failure PostNcDestroy runs when no window
// ever came into being, so that the object gets its usual final cleanup; a caller must then not
// assume that the object still exists.
BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (lpDialogTemplate == NULL)
    {
        PostNcDestroy();   // the window was never created
        return FALSE;
    }
    if (hInst == NULL)
        hInst = AfxGetResourceHandle();
    // templates may hold common controls
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);

    HWND hWnd = NULL;
    try
    {
        // EndDialog during WM_INITDIALOG clears WF_CONTINUEMODAL
        m_nModalResult = -1;
        m_nFlags |= WF_CONTINUEMODAL;
        // The hook ties the new window to this object while it is being created, so that messages
        // sent during creation already reach it.
        AfxHookWindowCreate(this);
        hWnd = ::CreateDialogIndirect(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc);
    }
    catch (CException* e)
    {
        // hWnd is still NULL here, so the code below takes the failure path. The exception goes no
        // further and the caller only sees FALSE.
        e->Delete();
        m_nModalResult = -1;
    }

    // This runs after an exception too, as the hook must not stay set and catch some other window.
    // A FALSE result means that the hook was never used.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();   // the window was never created

    // hWnd is tested first for a reason: after PostNcDestroy it is NULL, and the members of an
    // object that may have deleted itself are not read.
    if (hWnd != NULL && !(m_nFlags & WF_CONTINUEMODAL))
    {
        ::DestroyWindow(hWnd);
        hWnd = NULL;
    }
    if (hWnd == NULL)
        return FALSE;
    ASSERT(hWnd == m_hWnd);
    return TRUE;
}
