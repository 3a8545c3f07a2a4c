// CUxGripWnd<TBase>: the grip layer of the resizable dialog, page and sheet
// (instantiated over CDialog, CPropertyPage and CPropertySheet): a size grip
// in the bottom-right corner, a background painted by the look, the system
// menu shown as a library popup menu, and the window position saved to and
// read from the application profile.
#pragma once
#include "fw/afxwin.h"
#include "fw/WinApp.h"
#include "uilib/docking/UxThemedBrush.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <stdio.h>

// Grip-layer flags.
enum
{
    // Bits of m_nGripFlags. The tracking bit is set once a menu is open and cleared by the polling
    // timer; the save bit makes WM_DESTROY write the position.
    UXGRIP_ALIVE = 0x01, UXGRIP_SAVE_RESTORE = 0x02, UXGRIP_MENU_TRACKING = 0x04, UXGRIP_SHOWN = 0x08,
};
const UINT UXGRIP_MENU_TIMER = 301;

// Reads a saved window position "%d,%d,%d,%d,%d,%d" (the normal rectangle,
// the show command and the placement flags) into wp; false unless all six
// numbers are there.
inline bool UxParseWindowPosition(LPCTSTR lpszText, WINDOWPLACEMENT& wp)
{
    if (lpszText == NULL)
        return false;
    int n[6] = {0, 0, 0, 0, 0, 0};
    // sscanf returns how many numbers it converted: "10,20,300" gives 3, so the answer is false
    // and wp stays as the caller passed it, because the fields are filled only after this test.
    if (sscanf(lpszText, "%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6)
        return false;
    wp.rcNormalPosition.left = n[0];
    wp.rcNormalPosition.top = n[1];
    wp.rcNormalPosition.right = n[2];
    wp.rcNormalPosition.bottom = n[3];
    wp.showCmd = (UINT)n[4];
    wp.flags = (UINT)n[5];
    return true;
}

// WindowProc and PreTranslateMessage see each message before TBase does and pass on what they do
// not answer themselves. The grip bit, m_rcGrip and the installed paint manager decide what is
// painted, what is invalidated and where the mouse can size the window.
template <class TBase>
class CUxGripWnd : public TBase
{
public:
    using TBase::TBase;

    virtual void ShowSizeGrip(bool bShow)
    {
        // The bit is toggled below, so a call that asks for the present state has to leave here or
        // it would reverse it.
        if (((m_nGripFlags & UXGRIP_SHOWN) != 0) == bShow)
            return;
        m_nGripFlags ^= UXGRIP_SHOWN;
        if (this->GetSafeHwnd() != NULL)
            this->InvalidateRect(&m_rcGrip, TRUE);
    }
    virtual void SaveWindowRect()
    {
        WINDOWPLACEMENT wp;
        memset(&wp, 0, sizeof(wp));
        // GetWindowPlacement requires the length field to be set beforehand.
        wp.length = sizeof(wp);
        if (this->GetSafeHwnd() == NULL || !::GetWindowPlacement(this->m_hWnd, &wp))
            return;
        // The order must stay the one UxParseWindowPosition reads. The normal rectangle is stored
        // even for a maximized window, so "100,80,740,560,3,0" keeps its restored size of 640 by
        // 480 beside show command 3.
        CString str;
        str.Format("%d,%d,%d,%d,%d,%d", (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
            (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileString(m_strSection, m_strEntry, str);
    }
    virtual void LoadWindowRect(bool bForceHide)
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp == NULL || this->GetSafeHwnd() == NULL)
            return;
        // With nothing saved yet the window keeps its place and is not redrawn.
        const CString str = pApp->GetProfileString(m_strSection, m_strEntry);
        if (str.IsEmpty())
            return;
        WINDOWPLACEMENT wp;
        memset(&wp, 0, sizeof(wp));
        // The present placement is read first because the text does not carry the minimized and
        // maximized positions; these keep their current values when the structure is set again.
        wp.length = sizeof(wp);
        ::GetWindowPlacement(this->m_hWnd, &wp);
        if (UxParseWindowPosition(str, wp))
        {
            // Replaces the saved show command, so the position is restored without the window
            // appearing.
            if (bForceHide)
                wp.showCmd = SW_HIDE;
            ::SetWindowPlacement(this->m_hWnd, &wp);
        }
        this->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    // Can be called before or after the window is created. Without a window it only stores the
    // names and the flag, and the position is then read by a later call of LoadWindowRect; with
    // one it is read at once.
    virtual void EnableSaveRestore(LPCTSTR lpszSection, LPCTSTR lpszEntry, bool bForceHide)
    {
        m_strSection = lpszSection;
        m_strEntry = lpszEntry;
        m_nGripFlags |= UXGRIP_SAVE_RESTORE;
        if (this->GetSafeHwnd() != NULL)
            LoadWindowRect(bForceHide);
    }
    // Returns true only when the popup was opened. Until then the popup object belongs to this
    // method, and the failing paths delete it.
    virtual bool ShowSystemMenu(const POINT* pPoint, bool bFromKeyboard)
    {
        HWND hWnd = this->GetSafeHwnd();
        // A page embedded as a child window has no WS_POPUP style and gets no system menu of its
        // own.
        if (hWnd == NULL || (::GetWindowLong(hWnd, GWL_STYLE) & WS_POPUP) == 0)
            return false;
        if (IsMenuTracking())
            CancelMenuTracking();
        m_nGripFlags &= ~UXGRIP_MENU_TRACKING;
        HMENU hSysMenu = ::GetSystemMenu(hWnd, FALSE);
        if (hSysMenu == NULL)
            return false;
        CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
        if (!pPopup->MakeRootMenu(hWnd) || !pPopup->UpdateFromMenu(hWnd, hSysMenu, false, true))
        {
            delete pPopup;
            return false;
        }
        POINT pt;
        if (pPopup != NULL && pPoint != NULL)
            pt = *pPoint;
        else
        {
            // Without a given point the menu opens under the caption: at the left edge inside the
            // sizing frame, level with the top of the client area.
            CRect rcWindow;
            ::GetWindowRect(hWnd, &rcWindow);
            POINT ptClient = {0, 0};
            ::ClientToScreen(hWnd, &ptClient);
            pt.x = rcWindow.left + ::GetSystemMetrics(SM_CXFRAME);
            pt.y = ptClient.y;
        }
        HWND hFocus = ::GetFocus();
        // The focus is moved only when it lies outside this window, so a focused control inside
        // the dialog keeps it.
        if (hFocus != hWnd && !::IsChild(hWnd, hFocus))
            ::SetFocus(hWnd);
        if (!pPopup->TrackPopupMenu(bFromKeyboard ? 0x46 : 0x06, pt.x, pt.y))
        {
            delete pPopup;
            return false;
        }
        // The end of the menu is found by polling: the WM_TIMER case asks IsMenuTracking every 20
        // ms, then clears this bit and stops the timer.
        m_nGripFlags |= UXGRIP_MENU_TRACKING;
        ::SetTimer(hWnd, UXGRIP_MENU_TIMER, 20, NULL);
        return true;
    }

    bool IsSizeGripShown() const { return (m_nGripFlags & UXGRIP_SHOWN) != 0; }
    const CRect& GetGripRect() const { return m_rcGrip; }
    BYTE GetGripFlags() const { return m_nGripFlags; }

    virtual BOOL PreTranslateMessage(MSG* pMsg)
    {
        HWND hWnd = this->GetSafeHwnd();
        // Bit 29 of lParam tells that ALT is down, so this is ALT+SPACE. It must be caught here,
        // before the default handling opens the menu Windows draws.
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP)
            && pMsg->wParam == VK_SPACE && (pMsg->lParam & (1 << 29)) != 0 && hWnd != NULL)
        {
            const bool bPopup = (::GetWindowLong(hWnd, GWL_STYLE) & WS_POPUP) != 0;
            if (pMsg->message != WM_SYSKEYUP)
            {
                HWND hActive = ::GetActiveWindow();
                // Another active popup window, such as a dialog in front, keeps the menu closed.
                // With no active window GetWindowLong returns 0 and the test passes.
                const bool bActiveOk = hActive == hWnd || (::GetWindowLong(hActive, GWL_STYLE) & WS_POPUP) == 0;
                if (bActiveOk && bPopup && (::GetWindowLong(hWnd, GWL_STYLE) & WS_SYSMENU) != 0)
                    ShowSystemMenu(NULL, true);
            }
            // A popup window consumes the key even if no menu was opened, its release included; a
            // child page lets TBase see it.
            if (bPopup)
                return TRUE;
        }
        return TBase::PreTranslateMessage(pMsg);
    }

protected:
    // True only for a visible window on a display with more than 8 bits per pixel and a look that
    // paints this background. WM_SIZE and WM_WINDOWPOSCHANGED use it to choose between
    // invalidating the whole client area and just the grip.
    bool HasThemedBackground()
    {
        CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
        if (pm == NULL || !this->IsWindowVisible() || !pm->HasDockerBackground(this, 0))
            return false;
        HDC hDC = ::GetDC(NULL);
        const int nBits = ::GetDeviceCaps(hDC, BITSPIXEL);
        ::ReleaseDC(NULL, hDC);
        return nBits > 8;
    }
    void PaintGripLayer()
    {
        CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a paint manager: they validate the update
        // region, and without that Windows would keep sending WM_PAINT.
        HDC hDC = ::BeginPaint(this->m_hWnd, &ps);
        if (pm != NULL)
        {
            CDC* pDC = CDC::FromHandle(hDC);
            // RestoreDC undoes the clipping, font, colour and background mode set below before the
            // device context is given back.
            const int nSaved = pDC->SaveDC();
            if (pm->HasDockerBackground(this, 0))
            {
                CUxPaintManager::ExcludeChildAreas(hDC, this->m_hWnd, CUxPaintManager::StandardChildFilter);
                pm->PaintDockerBackground(*pDC, this, 0);
            }
            // A maximized window gets no grip picture.
            if ((m_nGripFlags & UXGRIP_SHOWN) && !this->IsZoomed())
            {
                pDC->SelectObject(&pm->GetFont(CUxPaintManager::FONT_GLYPH));
                pDC->SetTextColor(pm->GetColor(1010));
                pDC->SetBkMode(TRANSPARENT);
                CRect rc(m_rcGrip);
                // The grip is a single character of the glyph font, set into the bottom-right
                // corner of its rectangle.
                pDC->DrawText("o", 1, &rc, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
            }
            pDC->RestoreDC(nSaved);
            pm->EndPaintSession(this, 0);
        }
        ::EndPaint(this->m_hWnd, &ps);
    }
    // The grip is as large as the corner between two scroll bars. With a client area of 400 by 300
    // and scroll bars 17 pixels thick it is (383, 283) to (400, 300).
    void UpdateGripRect()
    {
        CRect rc;
        this->GetClientRect(&rc);
        m_rcGrip.SetRect(rc.right - ::GetSystemMetrics(SM_CXVSCROLL), rc.bottom - ::GetSystemMetrics(SM_CYHSCROLL),
            rc.right, rc.bottom);
    }

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case WM_SIZE:
        {
            const bool bShown = (m_nGripFlags & UXGRIP_SHOWN) != 0;
            // The old grip place is invalidated before UpdateGripRect overwrites it, otherwise a
            // growing window would leave the old picture behind. A themed background needs no such
            // step, as the whole client area is invalidated further down.
            if (bShown && !m_rcGrip.IsRectEmpty() && !HasThemedBackground())
                this->InvalidateRect(&m_rcGrip, TRUE);
            const LRESULT r = TBase::WindowProc(message, wParam, lParam);
            if (bShown)
            {
                UpdateGripRect();
                if (HasThemedBackground())
                    this->Invalidate(TRUE);
                else
                    this->InvalidateRect(&m_rcGrip, TRUE);
            }
            else if (HasThemedBackground())
                this->Invalidate(TRUE);
            return r;
        }
        case WM_WINDOWPOSCHANGED:
        {
            // The base goes first, since the default handling of this message sends WM_SIZE. The
            // invalidation afterwards also covers a plain move, which brings no WM_SIZE.
            const LRESULT r = TBase::WindowProc(message, wParam, lParam);
            if (HasThemedBackground())
                this->Invalidate(TRUE);
            return r;
        }
        case WM_PAINT:
            PaintGripLayer();
            return 0;
        case WM_ERASEBKGND:
            // Cuts the child areas out of the clip region, then leaves the erasing of the rest to
            // the base.
            CUxPaintManager::ExcludeChildAreas((HDC)wParam, this->m_hWnd, CUxPaintManager::StandardChildFilter);
            break;
        case WM_NCHITTEST:
            if (m_nGripFlags & UXGRIP_SHOWN)
            {
                // The coordinates are signed: on a monitor left of the primary one a low word of
                // 0xFFF6 means -10, which the cast to short keeps.
                POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
                this->ScreenToClient(&pt);
                // With this answer Windows itself runs the sizing when the user drags the grip.
                if (m_rcGrip.PtInRect(pt))
                    return HTBOTTOMRIGHT;
            }
            break;
        case WM_NCLBUTTONDOWN:
            // The press on the caption icon is swallowed to keep the native system menu closed;
            // the library's menu opens on the release.
            if (wParam == HTSYSMENU)
                return 0;
            break;
        case WM_NCRBUTTONDOWN:
            if (wParam == HTSYSMENU)
                return 0;
            if (wParam == HTCAPTION)
            {
                POINT pt;
                ::GetCursorPos(&pt);
                ShowSystemMenu(&pt, false);
                return 0;
            }
            break;
        case WM_NCLBUTTONUP:
            if (wParam == HTSYSMENU)
            {
                ShowSystemMenu(NULL, false);
                return 0;
            }
            break;
        case WM_NCRBUTTONUP:
            if (wParam == HTSYSMENU)
            {
                ShowSystemMenu(NULL, false);
                return 0;
            }
            if (wParam == HTCAPTION)
            {
                POINT pt;
                ::GetCursorPos(&pt);
                ShowSystemMenu(&pt, false);
                return 0;
            }
            break;
        case WM_TIMER:
            if (wParam == UXGRIP_MENU_TIMER)
            {
                if (!IsMenuTracking())
                {
                    m_nGripFlags &= ~UXGRIP_MENU_TRACKING;
                    this->KillTimer(UXGRIP_MENU_TIMER);
                }
                return 0;
            }
            break;
        case WM_DESTROY:
            // The window still exists during WM_DESTROY, so its placement can be read; after the
            // base has finished destroying it this would be too late.
            if (m_nGripFlags & UXGRIP_SAVE_RESTORE)
                SaveWindowRect();
            break;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        {
            // The base is called for what it does to the device context; the brush it returns is
            // dropped in favour of the ones below.
            TBase::WindowProc(message, wParam, lParam);
            CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
            if (message == WM_CTLCOLORSTATIC)
            {
                ::SetBkMode((HDC)wParam, TRANSPARENT);
                // On a child page over a painted background an empty brush leaves that background
                // visible behind the static control.
                if ((this->GetStyle() & WS_CHILD) != 0 && pm != NULL && pm->HasDockerBackground(this, 0))
                    return (LRESULT)::GetStockObject(NULL_BRUSH);
            }
            static CUxThemedBrush s_brush;   // one per instantiation
            // Windows uses the returned brush after this call and does not delete it, so it has to
            // outlive the message.
            return (LRESULT)s_brush.Get(pm != NULL ? pm->GetColor(1000) : ::GetSysColor(COLOR_BTNFACE));
        }
        default:
            break;
        }
        return TBase::WindowProc(message, wParam, lParam);
    }
    virtual void PostNcDestroy()
    {
        // Cleared before the base call, because a PostNcDestroy further down may delete the
        // object.
        m_nGripFlags &= ~UXGRIP_ALIVE;
        TBase::PostNcDestroy();
    }

    CString m_strSection;
    CString m_strEntry;
    BYTE m_nGripFlags = 0;
    // In client coordinates; stays empty until a WM_SIZE arrives while the grip is shown.
    CRect m_rcGrip = CRect(0, 0, 0, 0);
};
