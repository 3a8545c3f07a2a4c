// The resizable property sheet.
#include "uilib/docking/UxResizablePropertySheet.h"
#include "fw/PropertyPage.h"
#include "fw/TabCtrl.h"
#include "fw/WinThread.h"
#include "uilib/theme/UxButton.h"

// The sheet's runtime class follows directly on CPropertySheet; the anchoring template has no
// place in the chain.
IMPLEMENT_DYNCREATE(CUxResizablePropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CUxResizablePropertySheet, CPropertySheet)
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

namespace {

// A flat button that subclasses one of the sheet's buttons and goes with
// its window.
class CSelfDeletingButton : public CUxButton
{
protected:
    virtual void PostNcDestroy()
    {
        CUxButton::PostNcDestroy();
        // PostNcDestroy is the last call the framework makes on a window object, so the object can
        // free itself here. It must therefore be created with new.
        delete this;
    }
};

} // namespace

CUxResizablePropertySheet::CUxResizablePropertySheet() : m_nSheetFlags(0), m_hActivePageBefore(NULL)
{
    m_nGripFlags |= UXGRIP_SHOWN;
}

CUxResizablePropertySheet::CUxResizablePropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CUxAnchorWnd<CPropertySheet>(nIDCaption, pParentWnd, iSelectPage), m_nSheetFlags(0), m_hActivePageBefore(NULL)
{
    m_nGripFlags |= UXGRIP_SHOWN;
}

CUxResizablePropertySheet::CUxResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CUxAnchorWnd<CPropertySheet>(pszCaption, pParentWnd, iSelectPage), m_nSheetFlags(0), m_hActivePageBefore(NULL)
{
    m_nGripFlags |= UXGRIP_SHOWN;
}

CUxResizablePropertySheet::~CUxResizablePropertySheet() {}

void CUxResizablePropertySheet::PreSubclassWindow()
{
    CPropertySheet::PreSubclassWindow();
    EnableToolTips(TRUE);
}

BOOL CUxResizablePropertySheet::PreCreateWindow(CREATESTRUCT& cs)
{
    // Calls CWnd directly, so no override in the classes between takes part.
    return CWnd::PreCreateWindow(cs);
}

BOOL CUxResizablePropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (!IsChildSheet())
        return CPropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // A child sheet does not use the routing of CPropertySheet: its own handlers are tried first,
    // then the thread, and the parent window is not asked from here.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only commands and their updates with ids 0x8000 to 0xEFFF go on to the thread; IDOK (1), for
    // example, stops here.
    if ((nCode == CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI) && nID >= 0x8000 && nID <= 0xEFFF)
        if (CWinThread* pThread = AfxGetThread())
            return pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

BOOL CUxResizablePropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // A child sheet handles Tab itself while the focus is on it or inside it; a top-level sheet
    // leaves the key to the base class.
    if (IsChildSheet() && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB)
    {
        HWND hFocus = ::GetFocus();
        if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)))
        {
            const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
            if (::GetKeyState(VK_CONTROL) >= 0)
            {
                // Plain Tab moves the focus to the next control, Shift+Tab to the previous one.
                SendMessage(WM_NEXTDLGCTL, bShift ? 1 : 0, 0);
                return TRUE;
            }
            CTabCtrl* pTab = GetTabControl();
            if (pTab != NULL && pTab->GetItemCount() > 1)
            {
                pTab->SetFocus();
                const int n = pTab->GetItemCount();
                // Adding n - 1 steps back without going negative: with 3 pages and page 0 current,
                // Ctrl+Shift+Tab gives (0 + 2) % 3 = 2.
                const int nNext = (pTab->GetCurSel() + (bShift ? n - 1 : 1)) % n;
                SetActivePage(nNext);
                OnChildSheetInitialized();
            }
            // Ctrl+Tab is consumed even when there is no other page to turn to.
            return TRUE;
        }
    }
    return CUxGripWnd<CPropertySheet>::PreTranslateMessage(pMsg);
}

// Pages get their windows only when first activated, so this is called again wherever the active
// page may have changed; the HasAnchor test keeps a page from being anchored twice.
void CUxResizablePropertySheet::AnchorActivePage()
{
    CPropertyPage* pPage = GetActivePage();
    if (pPage != NULL && pPage->GetSafeHwnd() != NULL && !HasAnchor(pPage->GetSafeHwnd()))
        AddAnchor(pPage->GetSafeHwnd(), AnchorLeftTop, AnchorRightBottom);
}

// Last step of InitializeSheet. A child sheet gets its own hook instead and never restores a saved
// position.
void CUxResizablePropertySheet::OnSheetInitialized()
{
    if (IsChildSheet())
    {
        OnChildSheetInitialized();
        return;
    }
    if (m_nGripFlags & UXGRIP_SAVE_RESTORE)
    {
        LoadWindowRect(false);
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS
            | SWP_NOOWNERZORDER);
        // The restored rectangle may differ from the size the children were anchored at, so they
        // are laid out again.
        ArrangeLayout(-1, -1);
    }
}

void CUxResizablePropertySheet::InitializeSheet()
{
    if (m_nSheetFlags & 0x01)
        return;
    // Set before the work below, because WindowProc passes messages to the anchoring layer only
    // while this bit is set, and the SetWindowPos and WM_SIZE that follow depend on it. It also
    // makes a second initialisation message do nothing.
    m_nSheetFlags |= 0x01;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The size the sheet was created with becomes the smallest it can be dragged to.
    SetMinTrackSize(rcWindow.Size());
    m_nAnchorFlags |= UXANCHOR_INIT;
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    HWND hTab = (HWND)SendMessage(PSM_GETTABCONTROL);
    const bool bWizard97 = (m_psh.dwFlags & 0x2000) != 0;
    // Goes through the direct children and picks the anchors by window class: the tab control
    // stretches both ways, statics stretch in width, buttons keep to the bottom right corner.
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        char szClass[32] = "";
        ::GetClassNameA(hChild, szClass, sizeof(szClass));
        const LONG lStyle = ::GetWindowLong(hChild, GWL_STYLE);
        if (hChild == hTab)
        {
            ::SetWindowLong(hChild, GWL_STYLE, lStyle | WS_CLIPSIBLINGS);
            AddAnchor(hChild, AnchorLeftTop, AnchorRightBottom);
        }
        else if (lstrcmpiA(szClass, "static") == 0)
        {
            ::SetWindowLong(hChild, GWL_STYLE, lStyle | WS_CLIPSIBLINGS);
            // With the flag set, the static with this id stays at the top edge; other statics
            // follow the bottom.
            if (bWizard97 && ::GetDlgCtrlID(hChild) == 0x3027)
                AddAnchor(hChild, AnchorLeftTop, AnchorRightTop);
            else
                AddAnchor(hChild, AnchorLeftBottom, AnchorRightBottom);
        }
        else if (lstrcmpiA(szClass, "button") == 0)
        {
            CRect rc;
            ::GetWindowRect(hChild, &rc);
            // SetWindowPos expects coordinates of the parent's client area. The button moves 10
            // pixels left, from 300 to 290 for example, before its anchor is added.
            ScreenToClient(&rc);
            ::SetWindowPos(hChild, NULL, rc.left - 10, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowLong(hChild, GWL_STYLE, ::GetWindowLong(hChild, GWL_STYLE) | WS_CLIPSIBLINGS);
            AddAnchor(hChild, AnchorRightBottom);
            // A button that already belongs to a C++ window object must not be subclassed by a
            // second one.
            if (CWnd::FromHandlePermanent(hChild) == NULL)
            {
                // Once subclassed, the object is freed along with its window; if subclassing
                // fails, it has to be deleted here.
                CSelfDeletingButton* pButton = new CSelfDeletingButton;
                if (!pButton->SubclassWindow(hChild))
                    delete pButton;
            }
        }
    }
    AnchorActivePage();
    CUxPaintManager::MonitorParams mp;
    CUxPaintManager::GetMonitorParams(mp, m_hWnd);
    const CRect rcWork(mp.rcWorkArea);
    // Neither dragging nor maximising takes the sheet beyond the work area of its monitor.
    SetMaxTrackSize(rcWork.Size());
    SetMaximizedRect(rcWork);
    // the layout takes the client size (the window's size would lay the
    // children out too large until the next resize)
    CRect rcClient;
    GetClientRect(&rcClient);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcClient.Width(), rcClient.Height()));
    if (IsWindowVisible())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    OnSheetInitialized();
}

// Some messages need work before the base class sees them, such as saving the position or noting
// the current page, and others need work afterwards, such as placing the page that became active.
LRESULT CUxResizablePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
    case WM_NCDESTROY:
        // Cleared before dispatching, so the destruction messages already bypass the anchoring
        // layer.
        m_nSheetFlags &= ~0x01;
        break;
    case WM_SIZE:
        if (m_nSheetFlags & 0x01)
            AnchorActivePage();
        break;
    case WM_COMMAND:
        // Saved before the base class acts on the button, while the window still has its
        // rectangle.
        if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && (m_nGripFlags & UXGRIP_SAVE_RESTORE))
            SaveWindowRect();
        if (LOWORD(wParam) == ID_WIZBACK || LOWORD(wParam) == ID_WIZNEXT)
        {
            // Noted before the base class changes the page; the code after the dispatch compares
            // it with the page that is active then.
            CPropertyPage* pPage = GetActivePage();
            m_hActivePageBefore = pPage != NULL ? pPage->GetSafeHwnd() : NULL;
        }
        break;
    case WM_CLOSE:
        if (m_nGripFlags & UXGRIP_SAVE_RESTORE)
            SaveWindowRect();
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE && (m_nGripFlags & UXGRIP_SAVE_RESTORE))
            SaveWindowRect();
        break;
    case UXSHEET_INIT_MESSAGE:
        InitializeSheet();
        return 0;
    default:
        break;
    }
    // Before initialisation and during destruction, messages go directly to CWnd.
    const LRESULT r = (m_nSheetFlags & 0x01) ? CUxAnchorWnd<CPropertySheet>::WindowProc(message, wParam, lParam)
                                             : CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && GetSafeHwnd() != NULL)
    {
        ModifyStyle(0, WS_THICKFRAME | WS_CLIPCHILDREN);
        // Posted rather than called, because during WM_CREATE the tab control and buttons that
        // InitializeSheet looks for need not exist yet.
        PostMessage(UXSHEET_INIT_MESSAGE);
    }
    else if (message == WM_COMMAND && (LOWORD(wParam) == ID_WIZBACK || LOWORD(wParam) == ID_WIZNEXT)
        && (m_nSheetFlags & 0x01))
    {
        CPropertyPage* pPage = GetActivePage();
        HWND hNow = pPage != NULL ? pPage->GetSafeHwnd() : NULL;
        // A page that was just switched to takes over the rectangle of the one before, as it may
        // have been created for a size the sheet no longer has. Without an earlier page the handle
        // is NULL, IsWindow fails and the page stays where it is.
        if (hNow != NULL && hNow != m_hActivePageBefore && ::IsWindow(m_hActivePageBefore))
        {
            CRect rc;
            ::GetWindowRect(m_hActivePageBefore, &rc);
            ScreenToClient(&rc);
            ::MoveWindow(hNow, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
        }
        // Anchored after the move, once the page is in its final place.
        AnchorActivePage();
        ArrangeLayout(-1, -1);
    }
    return r;
}

void CUxResizablePropertySheet::OnSize(UINT nType, int cx, int cy)
{
    // The default handling comes first, so the layout below has the last word on the positions.
    Default();
    (void)nType;
    if (!IsChildSheet())
        return;
    // In a child sheet the tab control fills the whole client area: at 400 by 300 it is placed at
    // 0, 0 with just that size.
    if (CTabCtrl* pTab = GetTabControl())
        pTab->MoveWindow(0, 0, cx, cy, FALSE);
    ArrangeLayout(-1, -1);
    // The hook runs on every resize as well as after initialisation, so an override must cope with
    // repeated calls.
    OnChildSheetInitialized();
}

void CUxResizablePropertySheet::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The default handling of this message sends WM_SIZE when the size changed, so OnSize may
    // already have run and the layout is then done twice. This pass also covers a sheet that is
    // shown or moved without a change of size.
    Default();
    (void)lpwndpos;
    // A hidden child sheet is left alone until a later position change finds it visible.
    if (!IsChildSheet() || !IsWindowVisible())
        return;
    if (CTabCtrl* pTab = GetTabControl())
    {
        CRect rc;
        GetClientRect(&rc);
        pTab->MoveWindow(&rc, FALSE);
    }
    ArrangeLayout(-1, -1);
    OnChildSheetInitialized();
}
