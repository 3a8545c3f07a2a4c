// The notification-area icon.
#include "controls/PimSystemTray.h"
#include "controls/GbkText.h"

IMPLEMENT_DYNAMIC(CPimSystemTray, CWnd)

namespace {

const UINT kDefaultCallback = WM_USER + 289;

} // namespace

CPimSystemTray::CPimSystemTray()
    : m_bEnabled(FALSE), m_nDefaultMenuItem(0), m_bDefaultByPos(TRUE), m_pTargetWnd(NULL)
{
    memset(&m_nid, 0, sizeof(m_nid));
}

CPimSystemTray::~CPimSystemTray()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CPimSystemTray::Create(CWnd* pNotifyWnd, UINT uCallbackMessage, LPCTSTR lpszTip, HICON hIcon, UINT uID)
{
    // The window is made once and reused by later calls; it has no WS_VISIBLE and serves for
    // messages.
    if (m_hWnd == NULL
        && !CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0))
        return FALSE;
    memset(&m_nid, 0, sizeof(m_nid));
    // Tells the shell which layout the structure has; the fixed size stays right even when the
    // headers add newer fields.
    m_nid.cbSize = NOTIFYICONDATAA_V2_SIZE;
    // Given a notify window, the icon's messages go to that window's procedure instead of the one
    // here.
    m_nid.hWnd = pNotifyWnd != NULL ? pNotifyWnd->GetSafeHwnd() : m_hWnd;
    m_nid.uID = uID;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = uCallbackMessage;
    m_nid.hIcon = hIcon;
    GbkCopy(m_nid.szTip, 128, lpszTip != NULL ? lpszTip : "");
    // Remembers whether the icon was added; RemoveIcon and SetIcon do nothing without it.
    m_bEnabled = ::Shell_NotifyIconA(NIM_ADD, &m_nid);
    return m_bEnabled;
}

BOOL CPimSystemTray::Create(LPCTSTR lpszTip, HICON hIcon, UINT uID)
{
    return Create(NULL, kDefaultCallback, lpszTip, hIcon, uID);
}

void CPimSystemTray::RemoveIcon()
{
    if (!m_bEnabled)
        return;
    // Removal goes by hWnd and uID, so no data fields need to be marked valid.
    m_nid.uFlags = 0;
    ::Shell_NotifyIconA(NIM_DELETE, &m_nid);
    m_bEnabled = FALSE;
}

BOOL CPimSystemTray::SetIcon(HICON hIcon)
{
    if (!m_bEnabled)
        return FALSE;
    // Just the icon is marked, so the shell leaves tip and callback as they are.
    m_nid.uFlags = NIF_ICON;
    m_nid.hIcon = hIcon;
    return ::Shell_NotifyIconA(NIM_MODIFY, &m_nid);
}

BOOL CPimSystemTray::SetIcon(UINT nIDResource)
{
    // LoadIcon gives a shared icon, so nobody has to destroy it.
    HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
    return SetIcon(hIcon);
}

HICON CPimSystemTray::GetIcon() const
{
    return m_bEnabled ? m_nid.hIcon : NULL;
}

BOOL CPimSystemTray::SetTooltipText(LPCTSTR lpszTip)
{
    m_nid.uFlags = NIF_TIP;
    GbkCopy(m_nid.szTip, 128, lpszTip != NULL ? lpszTip : "");
    return ::Shell_NotifyIconA(NIM_MODIFY, &m_nid);
}

CString CPimSystemTray::GetTooltipText() const
{
    return m_bEnabled ? CString(m_nid.szTip) : CString();
}

BOOL CPimSystemTray::SetNotificationWnd(CWnd* pNotifyWnd)
{
    if (!m_bEnabled || pNotifyWnd == NULL || !::IsWindow(pNotifyWnd->GetSafeHwnd()))
        return FALSE;
    m_nid.hWnd = pNotifyWnd->GetSafeHwnd();
    m_nid.uFlags = 0;
    return ::Shell_NotifyIconA(NIM_MODIFY, &m_nid);
}

CWnd* CPimSystemTray::GetNotificationWnd() const
{
    return CWnd::FromHandle(m_nid.hWnd);
}

BOOL CPimSystemTray::SetMenuDefaultItem(UINT nItem, BOOL bByPos)
{
    if (m_nDefaultMenuItem == nItem && m_bDefaultByPos == bByPos)
        return TRUE;
    m_nDefaultMenuItem = nItem;
    m_bDefaultByPos = bByPos;
    CMenu menu;
    if (!menu.LoadMenu(m_nid.uID))
        return FALSE;
    CMenu* pSub = menu.GetSubMenu(0);
    if (pSub == NULL)
        return FALSE;
    ::SetMenuDefaultItem(pSub->m_hMenu, nItem, bByPos);
    return TRUE;
}

LRESULT CPimSystemTray::OnTrayNotification(WPARAM uID, LPARAM lEvent)
{
    if (uID != m_nid.uID)
        return 0;
    if (m_pTargetWnd == NULL)
        m_pTargetWnd = AfxGetMainWnd();
    // wParam names the icon, the low word of lParam the mouse message; a WM_MOUSEMOVE, for
    // instance, does nothing to the window but still returns 1.
    const UINT nEvent = LOWORD(lEvent);
    if ((nEvent == WM_LBUTTONDOWN || nEvent == WM_LBUTTONDBLCLK || nEvent == WM_RBUTTONUP) && m_pTargetWnd != NULL
        && ::IsWindow(m_pTargetWnd->GetSafeHwnd()))
    {
        // A window that is visible and not minimised skips this, since SW_RESTORE would also undo
        // a maximised state.
        if (m_pTargetWnd->IsIconic() || !m_pTargetWnd->IsWindowVisible())
            m_pTargetWnd->ShowWindow(SW_RESTORE);
        m_pTargetWnd->SetForegroundWindow();
    }
    return 1;
}

LRESULT CPimSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // uCallbackMessage is 0 until Create fills it in; the second test keeps message 0 from being
    // taken for an icon event before that.
    if (message == m_nid.uCallbackMessage && m_nid.uCallbackMessage != 0)
        return OnTrayNotification(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}
