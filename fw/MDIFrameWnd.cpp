// CMDIFrameWnd.
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include "fw/Document.h"
#include "fw/DocTemplate.h"
#include "fw/View.h"
#include "fw/WinApp.h"
#include "fw/Menu.h"
#include "fw/CmdUI.h"
#include "fw/ThreadState.h"

// Runs the main frame of a multiple-document program on top of the system's MDI client window.
// OnCreateClient picks the Window menu and CreateClient makes the client, whose handle,
// m_hWndMDIClient, is the state nearly everything else here depends on. MDIGetActive asks that
// client for the current child, and command routing, key translation, titles and menus each
// consult it first and fall back to the frame when it gives NULL. The MDI operations are plain
// messages to the client, so it must exist before they are used. LoadFrame records the default
// menu after the window is created, and that menu comes back when no child is active.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MENUCHAR()
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd()
    : m_hWndMDIClient(NULL)
{
}

CMDIFrameWnd::~CMDIFrameWnd()
{
}

// The MDI frame class is filled in only when the caller named none, so a derived frame can supply
// its own class.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        VERIFY(AfxDeferRegisterClass(AFX_WNDMDIFRAME_REG));
        cs.lpszClass = _afxWndMDIFrame;
    }
    return TRUE;
}

// The base call comes first because it creates the window; until then there is no m_hWnd to read a
// menu from. m_hMenuDefault is later used by OnUpdateFrameMenu and OnDestroy, so it must hold the
// frame's own menu, not a child's.
BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // The menu shown while no child is active.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // The Window menu: the popup that holds the window commands, else the
    // one before the last (before Help).
    CMenu* pWindowMenu = NULL;
    HMENU hMenu = ::GetMenu(m_hWnd);
    if (hMenu != NULL)
    {
        HMENU hWindowMenu = GetWindowMenuPopup(hMenu);
        if (hWindowMenu == NULL)
        {
            // With File, Edit, Window and Help the count is 4, so index 2 is Window. A bar with a
            // single item gives -1 and no popup is taken.
            int iMenu = ::GetMenuItemCount(hMenu) - 2;
            if (iMenu >= 0)
                hWindowMenu = ::GetSubMenu(hMenu, iMenu);
        }
        pWindowMenu = CMenu::FromHandle(hWindowMenu);
    }
    return CreateClient(lpcs, pWindowMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs;
    // The system appends the list of open children to this menu and numbers them upwards from
    // idFirstChild. The structure can be a local because the client reads it while CreateWindowEx
    // is still running.
    ccs.hWindowMenu = pWindowMenu->GetSafeHmenu();
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;

    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    DWORD dwExStyle = WS_EX_CLIENTEDGE;

    // The scroll bars asked of the frame belong to the client.
    if (lpCreateStruct->style & (WS_HSCROLL | WS_VSCROLL))
    {
        dwStyle |= lpCreateStruct->style & (WS_HSCROLL | WS_VSCROLL);
        // The bits are taken off the frame once the client has them, otherwise both windows would
        // show scroll bars. SWP_FRAMECHANGED makes the system recalculate the non-client area
        // after the style change.
        ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_NOREDRAW | SWP_FRAMECHANGED);
    }

    // The client starts with zero size; RecalcLayout, called from OnSize, gives it its place.
    // AFX_IDW_PANE_FIRST marks it as the frame's main pane.
    m_hWndMDIClient = ::CreateWindowEx(dwExStyle, "mdiclient", NULL, dwStyle, 0, 0, 0, 0,
                                       m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                       AfxGetInstanceHandle(), (LPVOID)&ccs);
    if (m_hWndMDIClient == NULL)
    {
        TRACE("CMDIFrameWnd: the MDI client could not be created.\n");
        return FALSE;
    }
    ::BringWindowToTop(m_hWndMDIClient);
    return TRUE;
}

// An MDI frame must use DefFrameProc instead of the ordinary default procedure, or child
// activation, the Window menu list and the maximised child's caption would stop working. Messages
// that arrive before CreateClient has finished pass a NULL client, which is why the constructor
// clears the handle.
LRESULT CMDIFrameWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, nMsg, wParam, lParam);
}

// WM_DESTROY reaches a parent before its child windows are destroyed, so the client can still
// answer here. The menu is swapped only if a child's menu is on the frame at this point.
void CMDIFrameWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
    // The MDI client takes its window-menu additions back with the menu.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault && m_hWndMDIClient != NULL)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)m_hMenuDefault, 0);
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // Not the default: it would size the MDI client over the bars.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// Returning 0 tells the system to discard the character; other characters take the default path.
LRESULT CMDIFrameWnd::OnMenuChar(UINT nChar, UINT, CMenu*)
{
    // Alt+- belongs to no child while previewing.
    if (m_lpfnCloseProc != NULL && nChar == (UINT)'-')
        return 0;
    return Default();
}

// --- Commands ---------------------------------------------------------------

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The active child sees the command first (it routes through its view,
    // document and itself).
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL &&
        AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
        return TRUE;

    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;

    // The system handles the child-window items of the Window menu.
    HWND hWndCtrl = (HWND)lParam;
    // A NULL control handle means the command came from a menu or accelerator. Masking keeps the
    // top four bits: 0xFF01 gives 0xF000 and goes to DefFrameProc, while 0xE123 gives 0xE000 and
    // is reported as unhandled.
    if (hWndCtrl == NULL && (LOWORD(wParam) & 0xf000) == 0xf000)
    {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL)
    {
        _AFX_THREAD_STATE* pState = AfxGetThreadState();
        CFrameWnd* pOldFrame = pState->m_pRoutingFrame;
        // The routing frame is thread-wide state, set only for the duration of the child's
        // routing. The earlier value is put back instead of NULL because routing calls can be
        // nested.
        pState->m_pRoutingFrame = this;
        BOOL bHandled = pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        pState->m_pRoutingFrame = pOldFrame;
        if (bHandled)
            return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // CWnd's version is called, skipping the direct base CFrameWnd, so that the active child gets
    // the message before this frame's accelerators are tried below.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;

    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL && pActiveChild->PreTranslateMessage(pMsg))
        return TRUE;

    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        if (m_hAccelTable != NULL && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
        // The system's MDI keys (Ctrl+F4, Ctrl+F6), unless a view of the
        // frame itself is showing (print preview).
        if (GetActiveView() == NULL && m_hWndMDIClient != NULL &&
            (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
            ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return FALSE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != NULL);
}

// Returning FALSE for an unknown ID lets an ON_COMMAND_EX command continue along its route.
// Arrange and cascade leave wParam at 0; only the tile commands need a direction.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    UINT msg;
    WPARAM wParam = 0;
    switch (nID)
    {
    case ID_WINDOW_ARRANGE:
        msg = WM_MDIICONARRANGE;
        break;
    case ID_WINDOW_CASCADE:
        msg = WM_MDICASCADE;
        break;
    case ID_WINDOW_TILE_HORZ:
        wParam = MDITILE_HORIZONTAL;
        msg = WM_MDITILE;
        break;
    case ID_WINDOW_TILE_VERT:
        wParam = MDITILE_VERTICAL;
        msg = WM_MDITILE;
        break;
    default:
        return FALSE;
    }
    ::SendMessage(m_hWndMDIClient, msg, wParam, 0);
    return TRUE;
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument;
    // The order of the tests matters: pDocument is assigned only once a child is known to exist,
    // and is read only after it is known not to be NULL.
    if (pActiveChild == NULL || (pDocument = pActiveChild->GetActiveDocument()) == NULL ||
        pDocument->GetDocTemplate() == NULL)
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_COMMAND_FAILURE), MB_OK,
                      AFX_IDP_COMMAND_FAILURE);
        return;
    }
    CDocTemplate* pTemplate = pDocument->GetDocTemplate();
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame == NULL)
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_COMMAND_FAILURE), MB_OK,
                      AFX_IDP_COMMAND_FAILURE);
        return;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// Creates a child frame with no document: the context names only this frame, and
// InitialUpdateFrame receives NULL. The menu and accelerators therefore come from the caller
// through SetHandles, and the title from the docName part of the string resource, or stays empty
// if there is no such string.
CMDIChildWnd* CMDIFrameWnd::CreateNewChild(CRuntimeClass* pClass, UINT nResource,
                                           HMENU hMenu, HACCEL hAccel)
{
    if (pClass == NULL)
        return NULL;
    CObject* pObject = pClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
    {
        delete pObject;
        return NULL;
    }
    CMDIChildWnd* pFrame = (CMDIChildWnd*)pObject;

    CCreateContext context;
    context.m_pCurrentFrame = this;
    pFrame->SetHandles(hMenu, hAccel);
    if (!pFrame->LoadFrame(nResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL;

    CString strFullString, strTitle;
    if (strFullString.LoadString(nResource))
        AfxExtractSubString(strTitle, strFullString, CDocTemplate::docName);
    pFrame->SetTitle(strTitle);
    pFrame->InitialUpdateFrame(NULL, TRUE);
    return pFrame;
}

// --- MDI operations ---------------------------------------------------------

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (m_hWndMDIClient == NULL)
    {
        if (pbMaximized != NULL)
            *pbMaximized = FALSE;
        return NULL;
    }

    HWND hWnd = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)pbMaximized);
    // The permanent lookup creates no temporary wrapper, so a child window without a CWnd object
    // of its own gives NULL, as does one that is not a CMDIChildWnd.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    CMDIChildWnd* pChild = (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
                               ? (CMDIChildWnd*)pWnd : NULL;

    // A hidden child that was made inactive by hand counts as none.
    if (pChild != NULL && pChild->m_bPseudoInactive && (pChild->GetStyle() & WS_VISIBLE) == 0)
    {
        pChild = NULL;
        if (pbMaximized != NULL)
            *pbMaximized = FALSE;
    }
    return pChild;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild == NULL)
        return this;
    return pActiveChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

// A nonzero lParam makes WM_MDINEXT go backwards; a wParam of 0 starts from the active child.
void CMDIFrameWnd::MDIPrev()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->GetSafeHwnd(), 0);
}

// Gives back the frame menu that was replaced. The menu bar is not redrawn by the message, so the
// caller needs DrawMenuBar afterwards.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    return CMenu::FromHandle((HMENU)::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
        (WPARAM)pFrameMenu->GetSafeHmenu(), (LPARAM)pWindowMenu->GetSafeHmenu()));
}

// A wParam of 0 is MDITILE_VERTICAL, so this tiles the children side by side.
void CMDIFrameWnd::MDITile()
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0);
}

void CMDIFrameWnd::MDICascade()
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, (WPARAM)nType, 0);
}

void CMDIFrameWnd::MDICascade(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, (WPARAM)nType, 0);
}

// Searches the bar from right to left and looks only at the direct items of each popup. Bar items
// without a popup are skipped, and NULL sends OnCreateClient to its positional guess.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == NULL || !::IsMenu(hMenuBar))
        return NULL;
    int iItem = ::GetMenuItemCount(hMenuBar);
    while (iItem-- > 0)
    {
        HMENU hMenuPop = ::GetSubMenu(hMenuBar, iItem);
        if (hMenuPop == NULL)
            continue;
        int iItemMax = ::GetMenuItemCount(hMenuPop);
        for (int iItemPop = 0; iItemPop < iItemMax; iItemPop++)
        {
            UINT nID = ::GetMenuItemID(hMenuPop, iItemPop);
            if (nID >= AFX_IDM_WINDOW_FIRST && nID <= AFX_IDM_WINDOW_LAST)
                return hMenuPop;
        }
    }
    return NULL;
}

// --- Titles and menus -------------------------------------------------------

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;

    // A maximised child shows its document in the main caption by itself.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = GetActiveDocument();
    // The frame's own active document is preferred; the child's is fetched only if there is none,
    // inside the condition itself.
    if (bAddToTitle && pActiveChild != NULL && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0 &&
        (pDocument != NULL || (pDocument = pActiveChild->GetActiveDocument()) != NULL))
    {
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    }
    else
    {
        // Declared outside the inner block because lpszTitle may point into its buffer until the
        // call below.
        CString strTitle;
        LPCTSTR lpszTitle = NULL;
        if (pActiveChild != NULL && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0)
        {
            strTitle = pActiveChild->GetTitle();
            if (!strTitle.IsEmpty())
                lpszTitle = strTitle;
        }
        UpdateFrameTitleForDocument(lpszTitle);
    }
}

// An active child chooses the menu itself. With none, hMenuAlt wins over the default menu, and the
// zero lParam leaves the Window menu as it was.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    CMDIChildWnd* pActiveWnd = MDIGetActive();
    if (pActiveWnd != NULL)
    {
        pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
    }
    else
    {
        if (hMenuAlt == NULL)
            hMenuAlt = m_hMenuDefault;
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt, 0);
    }
}

// The menu is switched at once; only the idleMenu flag is left for later idle processing.
void CMDIFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    OnUpdateFrameMenu(hMenuAlt);
    m_nIdleFlags |= idleMenu;
}
