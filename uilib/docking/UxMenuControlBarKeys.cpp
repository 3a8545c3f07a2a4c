// The menu bar's keyboard (TranslateMainFrameMessage) and the messages of
// the windows it watches: the frame, the MDI client and the active child.
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/docking/UxBarMdiRightButton.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "base/RegisteredMessages.h"
#include "fw/MDIFrameWnd.h"
#include "fw/afxres.h"
#include "fw/afxmt.h"
#include "uilib/UxGlobals.h"
#include <windowsx.h>

namespace {

bool IsKeyMessage(UINT n) { return n == WM_KEYDOWN || n == WM_SYSKEYDOWN || n == WM_KEYUP || n == WM_SYSKEYUP; }

// Walks up from the given window, because the focus may sit in the edit control inside the combo
// box. The first ancestor of class ComboBox decides; with none, or a null handle, the answer is
// false.
bool IsDroppedCombo(HWND h)
{
    for (; h != NULL; h = ::GetParent(h))
    {
        char szClass[16] = {0};
        ::GetClassNameA(h, szClass, sizeof(szClass));
        if (lstrcmpiA(szClass, "ComboBox") == 0)
            return ::SendMessage(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    return false;
}

// Whether the window belongs to a bar of the library.
bool IsLibraryBarWindow(HWND h)
{
    for (; h != NULL; h = ::GetParent(h))
    {
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (p != NULL && p->IsKindOf(RUNTIME_CLASS(CUxControlBar)))
            return true;
    }
    return false;
}

// The first title of the bar whose text has the character after its first
// "&"; -1 none.
int FindMnemonic(CUxToolControlBar* pBar, char ch)
{
    for (int i = 0; i < pBar->GetButtonsCount(); i++)
    {
        CUxBarButton* p = pBar->GetButton(i);
        if (!p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN) || p->IsSeparator() || p == pBar->m_pRightBtn ||
            pBar->IsWindowButton(p) || p->IsKindOf(RUNTIME_CLASS(CUxBarContentExpandButton)))
            continue;
        CString strText;
        p->GetText(strText);
        // A doubled "&" is a literal ampersand and is skipped: in "A&&B&x" the search finds 1,
        // sees its twin at 2, goes on from 3 and stops at 4, so the mnemonic is X. A lone "&" at
        // the end gives none.
        int n = strText.Find('&');
        while (n >= 0 && n + 1 < strText.GetLength() && strText[n + 1] == '&')
            n = strText.Find('&', n + 2);
        if (n < 0 || n + 1 >= strText.GetLength())
            continue;
        // OnMnemonic has folded ch in the same way. Only a to z are folded, so other characters
        // must match exactly.
        char c = strText[n + 1];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        if (c == ch)
            return i;
    }
    return -1;
}

} // namespace

// While this holds, TranslateMainFrameMessage leaves Alt, the arrows and the mnemonics alone. Its
// branch for Alt+Space and Alt+Minus comes before that test and still works.
bool CUxMenuControlBar::IsBlocked() const
{
    if (const_cast<CUxMenuControlBar*>(this)->IsFrameInPrintPreview())
        return true;
    return IsDroppedCombo(::GetFocus());
}

// Looks up the character of an Alt combination in this bar, then in the other toolbars; the first
// match opens its menu or runs its command. TRUE uses up the key, FALSE lets it go on. Alt+F, for
// example, yields 'f', is folded to 'F' and finds "&File".
BOOL CUxMenuControlBar::OnMnemonic(MSG* pMsg)
{
    if (g_bIgnoreAltUp)
        return FALSE;
    if (pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP)
        return TRUE;
    m_bFlatTracking = 0;
    UpdateFlatTracking();
    BYTE keys[256];
    ::GetKeyboardState(keys);
    WORD wChar = 0;
    // Bits 16 to 23 of lParam are the scan code. The current layout translates the key, so the
    // mnemonic follows the typed character and not the key's position.
    const int n = ::ToAsciiEx((UINT)pMsg->wParam, (UINT)((pMsg->lParam >> 16) & 0xFF), keys, &wChar, 0,
        ::GetKeyboardLayout(0));
    // Zero means no character, as for a function key, and a negative value a dead key. Alt was
    // part of a combination, so the flag keeps its release from activating the bar.
    if (n <= 0)
    {
        g_bIgnoreAltUp = true;
        return FALSE;
    }
    char ch = (char)(wChar & 0xFF);
    if (ch >= 'a' && ch <= 'z')
        ch = (char)(ch - 'a' + 'A');
    auto open = [&](CUxToolControlBar* pBar, int nIndex) {
        // A collapsed menu bar (display mode 3) opens no menu.
        if (pBar == this && m_nSubclassState == 3)
            return;
        CUxBarButton* p = pBar->GetButton(nIndex);
        g_bMenuExpanded = false;
        if (p->IsAbleToTrackMenu(false))
            pBar->CUxToolControlBar::TrackButtonMenu(nIndex, true, false);
        else if (p->GetCmdID(false) != 0)
        {
            // With Alt still held, its release would activate the bar after the command, so that
            // release is marked to be ignored.
            if (::GetKeyState(VK_MENU) < 0)
                g_bIgnoreAltUp = true;
            p->OnClick(CPoint(0, 0), false);
        }
    };
    int nIndex = FindMnemonic(this, ch);
    if (nIndex >= 0)
    {
        open(this, nIndex);
        return TRUE;
    }
    // The other toolbars of the frame.
    CArray<CUxToolControlBar*, CUxToolControlBar*> bars;
    CFrameWnd* pFrame = GetFrame();
    if (pFrame != NULL)
    {
        // The lock covers just the gathering of the bars. It is released at the end of this block,
        // before a menu opens or a command runs below.
        CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
        CArray<CUxControlBar*, CUxControlBar*>& all = UxGlobals::AllBars();
        for (INT_PTR i = 0; i < all.GetSize(); i++)
        {
            CUxControlBar* p = all[i];
            if (p == this || !p->IsKindOf(RUNTIME_CLASS(CUxToolControlBar)) || p->GetSafeHwnd() == NULL ||
                p->IsChildMode() || p->GetDockingFrame() != pFrame || !p->IsVisible() || !p->IsWindowVisible())
                continue;
            bars.Add((CUxToolControlBar*)p);
        }
    }
    else if (CWnd* pParent = GetParent())
    {
        for (CWnd* p = pParent->GetWindow(GW_CHILD); p != NULL; p = p->GetWindow(GW_HWNDNEXT))
        {
            // GetWindow may return a temporary CWnd without the bar's runtime class; IsKindOf and
            // the cast need the permanent object.
            CWnd* pPerm = CWnd::FromHandlePermanent(p->m_hWnd);
            if (pPerm != NULL && pPerm != this && pPerm->IsKindOf(RUNTIME_CLASS(CUxToolControlBar)) &&
                pPerm->IsWindowVisible())
                bars.Add((CUxToolControlBar*)pPerm);
        }
    }
    for (INT_PTR i = 0; i < bars.GetSize(); i++)
    {
        nIndex = FindMnemonic(bars[i], ch);
        if (nIndex >= 0)
        {
            open(bars[i], nIndex);
            return TRUE;
        }
    }
    return FALSE;
}

// The handlers of the three watched windows pass on here what they have not dealt with; TRUE
// consumes the message. The order of the key tests matters: Alt alone, then Alt+Space and
// Alt+Minus, then the plain keys of flat tracking, and what remains with Alt held goes to
// OnMnemonic.
BOOL CUxMenuControlBar::TranslateMainFrameMessage(MSG* pMsg)
{
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd) || pMsg == NULL)
        return FALSE;
    const UINT nMsg = pMsg->message;
    // A change of focus or activation cancels the Alt gesture: in Alt+Tab the press clears the
    // flag, the loss of activation sets it, and the release of Alt then leaves the bar alone.
    if (nMsg == WM_ACTIVATE || nMsg == WM_SETFOCUS || nMsg == WM_KILLFOCUS || nMsg == WM_ACTIVATEAPP)
    {
        g_bIgnoreAltUp = true;
        return FALSE;
    }
    CFrameWnd* pFrame = GetFrame();
    if (m_bMdiApp && IsEmbeddedItemActive(pFrame))
    {
        if (nMsg == WM_COMMAND && ((pMsg->wParam >= 0xE130 && pMsg->wParam <= 0xE135) || pMsg->wParam == 0xE150 ||
                                      pMsg->wParam == 0xE151))
            return TRUE;
        if (nMsg >= 0x0222 && nMsg <= 0x0228)
            return TRUE;
    }
    const bool bBlocked = IsBlocked();
    if (!IsKeyMessage(nMsg))
    {
        if (nMsg == WM_CONTEXTMENU && (g_bMenuTracking || m_bFlatTracking))
            return TRUE;
        // WM_MOUSEMOVE lies just below this range, so moving the mouse keeps flat tracking alive
        // while a click ends it. The click itself is not consumed.
        if (m_bFlatTracking && nMsg >= WM_LBUTTONDOWN && nMsg <= 0x020A)
        {
            m_bFlatTracking = 0;
            UpdateFlatTracking();
        }
        return FALSE;
    }
    const bool bDown = nMsg == WM_KEYDOWN || nMsg == WM_SYSKEYDOWN;
    // Bit 29 is set while Alt is held. WM_SYSKEYDOWN alone does not prove that, since plain keys
    // arrive that way when no window has the focus.
    const bool bAlt = (pMsg->lParam & 0x20000000) != 0;
    const UINT nKey = (UINT)pMsg->wParam;
    // AltGr arrives as Ctrl plus Alt, so the Ctrl test keeps it from acting as Alt alone.
    if (nKey == VK_MENU && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0)
    {
        if (bBlocked)
            return FALSE;
        if (m_bFlatTracking)
        {
            if (!bDown)
            {
                m_bFlatTracking = 0;
                UpdateFlatTracking();
            }
            return TRUE;
        }
        if (bDown)
        {
            // Each press starts afresh; a focus change or a command run by mnemonic before the
            // release sets the flag again.
            g_bIgnoreAltUp = false;
            return FALSE;
        }
        if (g_bIgnoreAltUp)
            return FALSE;
        if (g_bMenuTracking)
            return TRUE;
        if (GetButtonsCount() > 0)
        {
            // Reset before a menu opens; OnFrameMessage sets it when the popup reports that it was
            // expanded.
            g_bMenuExpanded = false;
            TrackButtonMenu(0);
        }
        return TRUE;
    }
    const bool bMinus = m_bMdiApp && (nKey == VK_SUBTRACT || nKey == VK_OEM_MINUS);
    if (bAlt && (nKey == VK_SPACE || bMinus) && !IsChildMode())
    {
        if (!bDown)
            return TRUE;
        // With another pop-up window active, such as a dialog, the key is used up but no menu
        // opens.
        HWND hActive = ::GetActiveWindow();
        if (pFrame != NULL && hActive != pFrame->m_hWnd && (::GetWindowLongA(hActive, GWL_STYLE) & WS_POPUP))
            return TRUE;
        g_bMenuExpanded = false;
        m_bFlatTracking = 0;
        UpdateFlatTracking();
        if (nKey == VK_SPACE)
            TrackMainFrameSystemMenu(NULL, true);
        else if (nMsg == WM_SYSKEYDOWN)
        {
            // No menu can open here, but Alt was used in a combination, so its release must not
            // activate the bar.
            if (GetActiveMdiChild() == NULL && !HasDocIconButton())
                g_bIgnoreAltUp = true;
            else
                TrackChildFrameSystemMenu(NULL, true);
        }
        return TRUE;
    }
    if (bBlocked)
        return FALSE;
    // Plain keys matter just during flat tracking. They are then all consumed, including releases
    // and keys without a case below.
    if (!bAlt)
    {
        if (!m_bFlatTracking)
            return FALSE;
        if (!bDown)
            return TRUE;
        switch (nKey)
        {
        case VK_RETURN:
        case VK_UP:
        case VK_DOWN:
        {
            if (IsMenuTracking() || m_nSubclassState == 3)
                return TRUE;
            const int nIndex = m_nFlatTrackingIndex;
            CUxBarButton* p = GetButton(nIndex);
            if (p == NULL)
                return TRUE;
            if (p->IsAbleToTrackMenu(false))
            {
                m_bFlatTracking = 0;
                UpdateFlatTracking();
                g_bMenuExpanded = false;
                CUxToolControlBar::TrackButtonMenu(nIndex, true, false);
            }
            else if (nKey == VK_RETURN && p->GetCmdID(false) != 0 && p->GetCmdID(false) <= 0x7FFFFFFF)
            {
                // Return clicks a button that has a command but no menu; Up and Down are consumed
                // there without effect.
                m_bFlatTracking = 0;
                UpdateFlatTracking();
                p->OnClick(CPoint(0, 0), false);
            }
            return TRUE;
        }
        case VK_ESCAPE:
            m_bFlatTracking = 0;
            UpdateFlatTracking();
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        {
            int n = GetVisibleButton(m_nFlatTrackingIndex, nKey == VK_RIGHT, true);
            if (n >= 0)
            {
                m_nFlatTrackingIndex = n;
                UpdateFlatTracking();
            }
            return TRUE;
        }
        }
        return TRUE;
    }
    return OnMnemonic(pMsg);
}

// ---- watched windows ----------------------------------------------------

BOOL CUxMenuControlBar::CHook::OnHookedMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM* pwParam,
    LPARAM* plParam)
{
    // Routes by window handle: the frame, then the MDI client, then the hooked child. The handlers
    // get copies of wParam and lParam, so they can consume a message but not replace its
    // parameters.
    CUxMenuControlBar* pBar = m_pBar;
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return FALSE;
    if (pBar->IsChildMode())
    {
        if (nMsg == WM_SIZE || nMsg == WM_ACTIVATEAPP || nMsg == WM_SYSCOMMAND)
            pBar->CancelFromFrame(false);
        return FALSE;
    }
    CFrameWnd* pFrame = pBar->GetFrame();
    if (pFrame != NULL && hWnd == pFrame->m_hWnd)
        return pBar->OnFrameMessage(pResult, hWnd, nMsg, *pwParam, *plParam);
    if (hWnd == pBar->GetMdiClient())
        return pBar->OnMdiClientMessage(pResult, hWnd, nMsg, *pwParam, *plParam);
    if (hWnd == pBar->m_hWndHooked)
        return pBar->OnChildMessage(pResult, hWnd, nMsg, *pwParam, *plParam);
    return FALSE;
}

void CUxMenuControlBar::CancelFromFrame(bool bClosePopup)
{
    HWND hCapture = ::GetCapture();
    CFrameWnd* pFrame = GetFrame();
    // The capture is taken just from the frame or from a library bar and the windows inside it;
    // another window that is dragging keeps it.
    if (hCapture != NULL && ((pFrame != NULL && hCapture == pFrame->m_hWnd) || IsLibraryBarWindow(hCapture)))
        ::ReleaseCapture();
    m_bFlatTracking = 0;
    UpdateFlatTracking();
    CancelAllTracking();
    if (bClosePopup)
        CancelMenuTracking();
}

BOOL CUxMenuControlBar::OnNcClick(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, bool bChild)
{
    // The macros keep the sign, which matters on monitors left of or above the primary one: a low
    // word of 0xFF9C is x = -100.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const bool bIcon = wParam == HTSYSMENU;
    const bool bCaption = wParam == HTCAPTION;
    auto open = [&](CPoint* pPoint) {
        g_bMenuExpanded = false;
        if (bChild)
            TrackChildFrameSystemMenu(pPoint, false);
        else
            TrackMainFrameSystemMenu(pPoint, false);
    };
    // The default handling of a press on the icon would open the native system menu, so the press
    // is swallowed and the library's menu opens on the release.
    if ((nMsg == WM_NCLBUTTONDOWN || nMsg == WM_NCRBUTTONDOWN) && bIcon)
        return TRUE;
    if (nMsg == WM_NCRBUTTONDOWN && bCaption)
    {
        open(&pt);
        return TRUE;
    }
    if ((nMsg == WM_NCLBUTTONUP && bIcon) || (nMsg == WM_NCRBUTTONUP && (bCaption || bIcon)))
    {
        open(nMsg == WM_NCRBUTTONUP ? &pt : NULL);
        return TRUE;
    }
    if (bChild && ::IsIconic(hWnd) && bCaption)
    {
        if (nMsg == WM_NCLBUTTONDOWN)
        {
            open(NULL);
            return TRUE;
        }
        if (nMsg == WM_NCLBUTTONUP)
            return TRUE;
    }
    return FALSE;
}

// Moves to the neighbour of the open menu as if the menus stood in a ring: frame system menu,
// system menu of the active MDI child, first to last title, then the frame's again. With titles
// File and Edit, next from Edit gives the frame system menu; previous from File gives the child's,
// or the frame's when no child is active. The message is consumed in every case.
BOOL CUxMenuControlBar::OnPopupNextPrev(bool bNext, bool bFromChild)
{
    CFrameWnd* pFrame = GetFrame();
    const bool bPreview = IsFrameInPrintPreview() != FALSE;
    if (bFromChild)
    {
        if (!bNext)
            TrackMainFrameSystemMenu(NULL, true);
        else if (m_nBtnIdxMenuTracking >= 0 || m_bSysMenuTracking)
        {
            int c = GetVisibleButton(-1, true, true);
            if (c >= 0)
                TrackButtonMenu(c);
        }
        return TRUE;
    }
    const int i = m_nBtnIdxMenuTracking;
    if (i >= 0 || bPreview)
    {
        const int nLast = GetVisibleButton(-1, false, true);
        const int nFirst = GetVisibleButton(-1, true, true);
        if (bNext && i == nLast)
        {
            TrackMainFrameSystemMenu(NULL, true);
            return TRUE;
        }
        if (!bNext && i == nFirst)
        {
            if (m_bMdiApp && GetActiveMdiChild() != NULL && !bPreview)
                TrackChildFrameSystemMenu(NULL, true);
            else
                TrackMainFrameSystemMenu(NULL, true);
            return TRUE;
        }
        const int c = GetVisibleButton(i, bNext, true);
        // In print preview the titles stay shut; only the steps to the frame system menu above
        // take effect.
        if (!bPreview && c != i)
            TrackButtonMenu(c);
        return TRUE;
    }
    if (!m_bSysMenuTracking)
        return TRUE;
    if (bNext && m_bMdiApp && GetActiveMdiChild() != NULL)
    {
        TrackChildFrameSystemMenu(NULL, true);
        return TRUE;
    }
    const int c = GetVisibleButton(-1, bNext, true);
    if (c != -1)
        TrackButtonMenu(c);
    (void)pFrame;
    return TRUE;
}

BOOL CUxMenuControlBar::OnFrameMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A child activated while the frame was still hidden is taken up (and
    // the window buttons with it) once the frame shows.
    if (nMsg == WM_WINDOWPOSCHANGED && lParam != 0 && (((const WINDOWPOS*)lParam)->flags & SWP_SHOWWINDOW) != 0)
        PostSyncActiveMdiChild();
    // The high word is 0 for a menu command and 1 for an accelerator, so control notifications
    // with larger codes leave tracking alone. FALSE lets the frame still act on the message.
    if ((nMsg == WM_COMMAND && HIWORD(wParam) <= 1) || nMsg == WM_SIZE || nMsg == WM_ACTIVATEAPP ||
        nMsg == WM_SYSCOMMAND)
    {
        CancelFromFrame(false);
        return FALSE;
    }
    if (nMsg == WM_PARENTNOTIFY && IsMenuTracking())
        return TRUE;
    if (nMsg == WM_NCLBUTTONDOWN || nMsg == WM_NCRBUTTONDOWN || nMsg == WM_NCLBUTTONUP || nMsg == WM_NCRBUTTONUP)
    {
        if (OnNcClick(hWnd, nMsg, wParam, lParam, false))
            return TRUE;
    }
    // The test against 0 keeps WM_NULL, which is 0, from matching an ID that was never registered.
    if (nMsg == g_nMsgUxPopupMenuNotifyMenuClosed && nMsg != 0)
    {
        m_bSysMenuTracking = 0;
        return FALSE;
    }
    if (nMsg == g_nMsgUxPopupMenuNotifyMenuExpanded && nMsg != 0)
    {
        g_bMenuExpanded = true;
        return TRUE;
    }
    if ((nMsg == g_nMsgUxPopupMenuPopupNext || nMsg == g_nMsgUxPopupMenuPopupPrev) && nMsg != 0)
    {
        *pResult = 0;
        return OnPopupNextPrev(nMsg == g_nMsgUxPopupMenuPopupNext, false);
    }
    // Runs for each message that gets this far, so a native menu that has been put back does not
    // stay.
    HideFrameNativeMenu();
    MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
    if (TranslateMainFrameMessage(&msg))
        return TRUE;
    return FALSE;
}

BOOL CUxMenuControlBar::OnMdiClientMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CFrameWnd* pFrame = GetFrame();
    if (nMsg == WM_CONTEXTMENU && !IsFrameInHelpMode(pFrame))
    {
        CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
        // The popup is deleted here when it cannot be built, is empty or fails to open. After a
        // successful TrackPopupMenu this method must not touch it again.
        CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
        if (pOwner == NULL || !pPopup->MakeRootMenu(pOwner->m_hWnd) ||
            !BuildControlBarsMenu(pFrame, pPopup, UXPMC_MENU_BAR, this, 123, this) || pPopup->GetItemCount() == 0)
        {
            delete pPopup;
            return TRUE;
        }
        pOwner->SetFocus();
        CPoint pt;
        ::GetCursorPos(&pt);
        if (!pPopup->TrackPopupMenu(UXTPM_OWNER_DRAW, pt.x, pt.y))
            delete pPopup;
        return TRUE;
    }
    if (nMsg == WM_PARENTNOTIFY && IsMenuTracking())
        return TRUE;
    // Posted, not done at once, because the client has yet to carry out the change when the hook
    // sees the message.
    if (nMsg == WM_MDIDESTROY || nMsg == WM_MDIACTIVATE || nMsg == WM_MDINEXT)
        PostSyncActiveMdiChild();
    if (nMsg == WM_MDISETMENU)
    {
        HMENU hNew = (HMENU)wParam;
        if (hNew != NULL)
        {
            // Detach gives up the old handle without destroying the menu, which belongs to its
            // document. When the new menu is the frame's own, m_menuDoc stays empty, so one handle
            // never sits in two CMenu objects.
            m_menuDoc.Detach();
            if (hNew != m_menuFrame.GetSafeHmenu())
                m_menuDoc.Attach(hNew);
        }
        // An active embedded item keeps the native menu in the frame. Otherwise the frame is left
        // without one and the bar takes up the new menu in the posted update.
        if (IsEmbeddedItemActive(pFrame))
            ::SetMenu(pFrame->m_hWnd, hNew);
        else
        {
            if (pFrame != NULL && ::GetMenu(pFrame->m_hWnd) != NULL)
                ::SetMenu(pFrame->m_hWnd, NULL);
            PostUpdateMenuBar();
        }
        // The client's own procedure can set the native menu again, so it runs here and the menu
        // is removed straight after it. The caller still gets the old menu as the result.
        HMENU hOld = (HMENU)m_Hook.CallPreviousProc(nMsg, wParam, lParam);
        if (pFrame != NULL && ::GetMenu(pFrame->m_hWnd) != NULL && !IsEmbeddedItemActive(pFrame))
            ::SetMenu(pFrame->m_hWnd, NULL);
        *pResult = (LRESULT)hOld;
        SyncActiveMdiChild();
        // The sync has just been done, so a posted one is no longer due.
        m_bSyncPending = 0;
        return TRUE;
    }
    if (nMsg == WM_MDIREFRESHMENU)
    {
        m_Hook.CallPreviousProc(nMsg, wParam, lParam);
        if (pFrame != NULL && ::GetMenu(pFrame->m_hWnd) != NULL && !IsEmbeddedItemActive(pFrame))
            ::SetMenu(pFrame->m_hWnd, NULL);
        SyncActiveMdiChild();
        m_bSyncPending = 0;
        *pResult = 0;
        return TRUE;
    }
    MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
    return TranslateMainFrameMessage(&msg);
}

BOOL CUxMenuControlBar::OnChildMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if ((nMsg == WM_COMMAND && HIWORD(wParam) <= 1) || nMsg == WM_SIZE || nMsg == WM_ACTIVATEAPP ||
        nMsg == WM_WINDOWPOSCHANGED || nMsg == WM_SYSCOMMAND)
    {
        CancelFromFrame(true);
        // Moving or sizing the child only cancels tracking; the bar's update is considered when
        // the window's frame has changed as well.
        const bool bFrameChanged =
            nMsg == WM_WINDOWPOSCHANGED && (((WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED) != 0;
        if (nMsg == WM_COMMAND || nMsg == WM_ACTIVATEAPP || nMsg == WM_SYSCOMMAND || bFrameChanged)
        {
            HideFrameNativeMenu();
            if (bFrameChanged)
            {
                BOOL bMax = FALSE;
                GetActiveMdiChild(&bMax);
                // No update is posted for a maximized child when the bar is empty or already has
                // the document icon. A child that is not maximized gets one on each frame change.
                if (!(bMax && (GetButtonsCount() == 0 || HasDocIconButton())))
                    PostUpdateMenuBar();
            }
        }
        return FALSE;
    }
    if (IsFrameInPrintPreview())
        return TRUE;
    if (nMsg == WM_NCLBUTTONDOWN || nMsg == WM_NCRBUTTONDOWN || nMsg == WM_NCLBUTTONUP || nMsg == WM_NCRBUTTONUP)
    {
        if (OnNcClick(hWnd, nMsg, wParam, lParam, true))
            return TRUE;
    }
    if (nMsg == g_nMsgUxPopupMenuNotifyMenuClosed && nMsg != 0)
    {
        m_bSysMenuTracking = 0;
        return FALSE;
    }
    if ((nMsg == g_nMsgUxPopupMenuPopupNext || nMsg == g_nMsgUxPopupMenuPopupPrev) && nMsg != 0)
    {
        *pResult = 0;
        // The open menu is the child's system menu, so its neighbours are the frame system menu
        // and the first title.
        return OnPopupNextPrev(nMsg == g_nMsgUxPopupMenuPopupNext, true);
    }
    MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
    return TranslateMainFrameMessage(&msg);
}
