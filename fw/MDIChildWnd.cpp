// CMDIChildWnd.
#include "fw/MDIChildWnd.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MultiDocTemplate.h"
#include "fw/Document.h"
#include "fw/DocTemplate.h"
#include "fw/View.h"
#include "fw/WinApp.h"

// Runs a document window inside the MDI client: its creation, activation, captions and menus.
// Create sends WM_MDICREATE with the creation context tucked into the MDI record, and OnCreate
// unpacks it. Activation arrives in OnMDIActivate, which informs the view and then updates title
// and menu on the main frame. Much of the code finds that frame through GetMDIFrame, which needs a
// live window and may return NULL. m_bPseudoInactive ties ActivateFrame to OnMDIActivate for a
// hidden last child, and m_hMenuShared is the menu used when the document has none.
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd()
    : m_hMenuShared(NULL), m_bPseudoInactive(FALSE)
{
}

CMDIChildWnd::~CMDIChildWnd()
{
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // MDI children are child windows of the MDI client.
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// Failures before the window exists end in PostNcDestroy, the cleanup a destroyed window would
// have had. After FALSE the caller should not use the object again, as it may be gone.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == NULL)
    {
        // Without a parent the application's main window is used, provided it is an MDI frame.
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != NULL && pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
            pParentWnd = (CMDIFrameWnd*)pMainWnd;
    }
    if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL)
    {
        TRACE("CMDIChildWnd::Create: no MDI frame.\n");
        PostNcDestroy();
        return FALSE;
    }

    // The client must have its final size before the child is placed.
    pParentWnd->RecalcLayout();

    // The arguments pass through a CREATESTRUCT so that PreCreateWindow can change them; from
    // there on the values in cs count, not the parameters.
    CREATESTRUCT cs;
    memset(&cs, 0, sizeof(cs));
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = (LPVOID)pContext;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }

    // Created hidden through the MDI client; the creation context goes in
    // the MDI record (OnCreate takes it from there).
    MDICREATESTRUCT mcs;
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // cs.style keeps the two bits removed here, and the code below reads them to decide how to
    // show the window.
    mcs.style = cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = (LPARAM)cs.lpCreateParams;

    // The hook ties this object to the window while it is being created, so that early messages
    // such as WM_CREATE already reach it.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();   // the hook never attached: clean up here
    if (hWnd == NULL)
        return FALSE;

    if (cs.style & WS_VISIBLE)
    {
        ::BringWindowToTop(hWnd);
        if (cs.style & WS_MINIMIZE)
            ShowWindow(SW_SHOWMINIMIZED);
        else if (cs.style & WS_MAXIMIZE)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
            ShowWindow(SW_SHOWNORMAL);
        // Activation comes after showing, and the menu refresh comes last so that it covers the
        // new child.
        pParentWnd->MDIActivate(this);
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    dwDefaultStyle |= WS_CHILD;

    // The template's shared menu and accelerators.
    if (pContext != NULL && pContext->m_pNewDocTemplate != NULL &&
        pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
    {
        // The handles are copied and not loaded again, so children of one template share them, and
        // this class's destructor frees neither.
        CMultiDocTemplate* pTemplate = (CMultiDocTemplate*)pContext->m_pNewDocTemplate;
        m_hMenuShared = pTemplate->m_hMenuShared;
        m_hAccelTable = pTemplate->m_hAccelTable;
    }

    // The title is the first part of the resource string and stays empty when there is no such
    // string.
    CString strFullString, strTitle;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(strTitle, strFullString, 0);

    // A parent that is no MDI frame is passed on as NULL, which makes Create fall back on the main
    // window.
    CMDIFrameWnd* pMDIFrame = NULL;
    if (pParentWnd != NULL && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        pMDIFrame = (CMDIFrameWnd*)pParentWnd;
    return CMDIChildWnd::Create(GetIconWndClass(dwDefaultStyle, nIDResource), strTitle,
                                dwDefaultStyle, rectDefault, pMDIFrame, pContext);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // For an MDI child lpCreateParams points to the MDICREATESTRUCT of WM_MDICREATE; the context
    // is one step further, in its lParam.
    MDICREATESTRUCT* lpmcs = (MDICREATESTRUCT*)lpCreateStruct->lpCreateParams;
    CCreateContext* pContext = lpmcs != NULL ? (CCreateContext*)lpmcs->lParam : NULL;
    return OnCreateHelper(lpCreateStruct, pContext);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // MDI children need this default procedure in place of DefWindowProc, for example for
    // maximising and for the system menu keys.
    return ::DefMDIChildProc(m_hWnd, nMsg, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;

    // The main caption is left alone while the child goes.
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    HWND hWndFrame = pFrameWnd != NULL ? pFrameWnd->m_hWnd : NULL;
    DWORD dwStyle = 0;
    // SetWindowLong returns the style as it was, so dwStyle is the value to put back after the
    // child is gone.
    if (hWndFrame != NULL)
        dwStyle = ::SetWindowLong(hWndFrame, GWL_STYLE,
                                  ::GetWindowLong(hWndFrame, GWL_STYLE) & ~FWS_ADDTOTITLE);

    // Only local variables are used after this call, because destroying the window may also end
    // this object.
    MDIDestroy();

    // The frame itself may have gone in the meantime, so its handle is tested before the style is
    // restored.
    if (hWndFrame != NULL && ::IsWindow(hWndFrame))
    {
        ::SetWindowLong(hWndFrame, GWL_STYLE, dwStyle);
        pFrameWnd->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

// The child's parent is the MDI client, and the client's parent is the frame. Only the permanent
// map is searched, so the result is an existing frame object or NULL.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame()
{
    HWND hWndMDIClient = ::GetParent(m_hWnd);
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetParent(hWndMDIClient));
    if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return (CMDIFrameWnd*)pWnd;
    return NULL;
}

void CMDIChildWnd::MDIDestroy()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIActivate()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIMaximize()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIRestore()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0);
}

// Just stores the handles; the menu on screen changes when OnUpdateFrameMenu next runs.
void CMDIChildWnd::SetHandles(HMENU hMenu, HACCEL hAccel)
{
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
}

CWnd* CMDIChildWnd::GetMessageBar()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    return pFrame != NULL ? pFrame->GetMessageBar() : NULL;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    // Calls CWnd directly and so skips CFrameWnd's version; the accelerators are translated below
    // against the main frame's window.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Child accelerators act for the main frame, which has the menu.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        HACCEL hAccel = GetDefaultAccelerator();
        CMDIFrameWnd* pFrame = GetMDIFrame();
        return hAccel != NULL && pFrame != NULL &&
               ::TranslateAccelerator(pFrame->m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // Taken before the window is shown or hidden, to be compared with the state afterwards.
    BOOL bVisibleThen = (GetStyle() & WS_VISIBLE) != 0;
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    if (pFrameWnd == NULL)
    {
        CFrameWnd::ActivateFrame(nCmdShow);
        return;
    }

    // By default a child shows maximised when the active one is.
    if (nCmdShow == -1)
    {
        BOOL bMaximized = FALSE;
        pFrameWnd->MDIGetActive(&bMaximized);
        DWORD dwStyle = GetStyle();
        if (bMaximized || (dwStyle & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (dwStyle & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }

    CFrameWnd::ActivateFrame(nCmdShow);
    ::SendMessage(pFrameWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);

    // The system cannot deactivate the last child: a hidden active child
    // is marked inactive by hand.
    BOOL bVisibleNow = (GetStyle() & WS_VISIBLE) != 0;
    if (bVisibleNow == bVisibleThen)
        return;
    if (!bVisibleNow)
    {
        HWND hWnd = (HWND)::SendMessage(pFrameWnd->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
        if (hWnd != m_hWnd)
            return;
        // Hiding leaves this child active in the client's eyes, so the next one is tried. If the
        // client still names this child, there was no other to take over.
        pFrameWnd->MDINext();
        hWnd = (HWND)::SendMessage(pFrameWnd->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
        if (hWnd == m_hWnd)
        {
            OnMDIActivate(FALSE, NULL, this);
            // Set after the call, because OnMDIActivate clears the flag on entry.
            m_bPseudoInactive = TRUE;
        }
    }
    else if (m_bPseudoInactive)
    {
        // For the client this child never stopped being active, so no activation message would
        // come; the handler is called directly.
        OnMDIActivate(TRUE, this, NULL);
    }
}

// --- Activation, titles and menus -------------------------------------------

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    m_bPseudoInactive = FALSE;
    UpdateClientEdge();

    CView* pActiveView = GetActiveView();
    // The view is told first, before title and menu change to the new state.
    if (!bActivate && pActiveView != NULL)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);

    // The last child going keeps the document out of the main caption.
    OnUpdateFrameTitle(bActivate || (pActivateWnd != NULL));

    CMDIFrameWnd* pFrame = GetMDIFrame();
    // On activation the view is notified only while the main frame is the active window.
    if (bActivate && pActiveView != NULL && pFrame != NULL && pFrame->m_hWnd == ::GetActiveWindow())
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);

    // On deactivation a NULL pActivateWnd means that no other child follows, which brings back the
    // frame's own menu.
    OnUpdateFrameMenu(bActivate, pActivateWnd, NULL);
    // WM_MDISETMENU does not repaint the menu bar by itself.
    if (pFrame != NULL)
        pFrame->DrawMenuBar();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(bAddToTitle);

    // The style guards the child's own caption; the main frame was updated above regardless.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;

    if (bAddToTitle)
    {
        CDocument* pDocument = GetActiveDocument();
        CString strText = pDocument != NULL ? pDocument->GetTitle() : m_strTitle;
        // A number above 0 is added to the title: "Report" with m_nWindow 2 becomes "Report:2".
        if (m_nWindow > 0)
        {
            CString strNumber;
            strNumber.Format(":%d", m_nWindow);
            strText += strNumber;
        }
        AfxSetWindowText(m_hWnd, strText);
    }
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == NULL)
        return;

    // The menu is chosen in this order: the caller's hMenuAlt, the document's default menu, the
    // shared menu. The document is asked only on activation.
    if (hMenuAlt == NULL && bActivate)
    {
        CDocument* pDoc = GetActiveDocument();
        if (pDoc != NULL)
            hMenuAlt = pDoc->GetDefaultMenu();
    }
    if (hMenuAlt == NULL)
        hMenuAlt = m_hMenuShared;

    if (hMenuAlt != NULL && bActivate)
    {
        // This child's menu on the main frame.
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt,
                      (LPARAM)pFrame->GetWindowMenuPopup(hMenuAlt));
    }
    else if (hMenuAlt != NULL && !bActivate && pActivateWnd == NULL)
    {
        // The last child goes: the main frame's own menu comes back.
        HMENU hMenuLast = pFrame->m_hMenuDefault;
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuLast,
                      (LPARAM)pFrame->GetWindowMenuPopup(hMenuLast));
    }
    else
    {
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    if (pFrameWnd != NULL && pFrameWnd->MDIGetActive() != this)
        MDIActivate();
    return nResult;
}

BOOL CMDIChildWnd::OnNcActivate(BOOL bActive)
{
    return CWnd::OnNcActivate(bActive);
}

BOOL CMDIChildWnd::UpdateClientEdge(LPRECT lpRect)
{
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    if (pFrameWnd == NULL || pFrameWnd->m_hWndMDIClient == NULL)
        return FALSE;
    CMDIChildWnd* pChild = pFrameWnd->MDIGetActive();
    if (pChild != NULL && pChild != this)
        return FALSE;

    DWORD dwStyle = ::GetWindowLong(pFrameWnd->m_hWndMDIClient, GWL_EXSTYLE);
    DWORD dwNewStyle = dwStyle;
    if (pChild != NULL && !(GetExStyle() & WS_EX_CLIENTEDGE) && (GetStyle() & WS_MAXIMIZE))
        dwNewStyle &= ~WS_EX_CLIENTEDGE;
    else
        dwNewStyle |= WS_EX_CLIENTEDGE;
    if (dwStyle == dwNewStyle)
        return FALSE;

    ::RedrawWindow(pFrameWnd->m_hWndMDIClient, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN);
    ::SetWindowLong(pFrameWnd->m_hWndMDIClient, GWL_EXSTYLE, dwNewStyle);
    ::SetWindowPos(pFrameWnd->m_hWndMDIClient, NULL, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                   SWP_NOCOPYBITS);
    if (lpRect != NULL)
        ::GetClientRect(pFrameWnd->m_hWndMDIClient, lpRect);
    return TRUE;
}

void CMDIChildWnd::OnWindowPosChanging(LPWINDOWPOS lpWndPos)
{
    if (!(lpWndPos->flags & SWP_NOSIZE))
    {
        CRect rectClient;
        if (UpdateClientEdge(rectClient) && (GetStyle() & WS_MAXIMIZE))
        {
            // A maximised child follows the client's new size.
            ::AdjustWindowRectEx(rectClient, GetStyle(), FALSE, GetExStyle());
            lpWndPos->x = rectClient.left;
            lpWndPos->y = rectClient.top;
            lpWndPos->cx = rectClient.Width();
            lpWndPos->cy = rectClient.Height();
        }
    }
    CFrameWnd::OnWindowPosChanging(lpWndPos);
}

void CMDIChildWnd::OnDestroy()
{
    UpdateClientEdge();
    CFrameWnd::OnDestroy();
}
