// CFrameWnd.
#include "fw/FrameWnd.h"
#include "fw/View.h"
#include "fw/Document.h"
#include "fw/DocTemplate.h"
#include "fw/WinApp.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "fw/ThreadState.h"
#include "fw/ModuleState.h"
#include "fw/ControlBar.h"

#include <stddef.h>

// Implements the frame window that hosts views, menus, bars and a status line, and ties them to
// documents and the application. Creation runs from LoadFrame through Create and OnCreate to
// CreateView; InitialUpdateFrame then activates and shows the result. Much later work is only
// noted, as bits in m_nIdleFlags or as an ID in m_nIDTracking, and done together in
// OnIdleUpdateCmdUI. Commands go to the active view first, then the frame, then the application.
// The object has to be made with new, because PostNcDestroy deletes it when the window goes.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_ENTERIDLE()
    ON_WM_SETFOCUS()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_DROPFILES()
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

namespace {

// The thread's frame list, its link offset set on first use.
CTypedSimpleList<CFrameWnd*>& FrameList()
{
    // The list links frames through their own m_pNextFrameWnd member, so it has to know that
    // member's offset before the first AddHead. The offset is set again whenever the list is found
    // empty.
    CTypedSimpleList<CFrameWnd*>& list = AfxGetModuleThreadState()->m_frameList;
    if (list.IsEmpty())
        list.Construct(offsetof(CFrameWnd, m_pNextFrameWnd));
    return list;
}

} // namespace

// The value -1 in m_nShowDelay means that no show command is waiting for RecalcLayout. In
// m_nWindow it means an unnumbered window, since only values above 0 reach the title.
CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_pFloatingFrameClass(NULL), m_nShowDelay(-1), m_hMenuDefault(NULL), m_hAccelTable(NULL), m_nIDHelp(0),
      m_nWindow(-1), m_nIDTracking(0), m_nIDLastMessage(0), m_pViewActive(NULL),
      m_rectBorder(0, 0, 0, 0), m_cModalStack(0), m_phWndDisable(NULL), m_hMenuAlt(NULL),
      m_lpfnCloseProc(NULL), m_bHelpMode(HELP_INACTIVE), m_nIdleFlags(0), m_pNextFrameWnd(NULL),
      m_bInRecalcLayout(FALSE)
{
    FrameList().AddHead(this);
}

CFrameWnd::~CFrameWnd()
{
    FrameList().Remove(this);
    delete[] m_phWndDisable;
}

BOOL CFrameWnd::IsFrameWnd() const
{
    return TRUE;
}

// --- Creation ---------------------------------------------------------------

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    if (m_hAccelTable != NULL)
        return TRUE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
    m_hAccelTable = ::LoadAccelerators(hInst, lpszResourceName);
    return m_hAccelTable != NULL;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName,
                       DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL)
    {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        hMenu = ::LoadMenu(hInst, lpszMenuName);
        if (hMenu == NULL)
        {
            TRACE("CFrameWnd::Create: the menu resource is missing.\n");
            // No window exists yet whose end would bring PostNcDestroy, so it is called by hand.
            // It deletes the frame, and neither this method nor its caller may touch the object
            // after this FALSE.
            PostNcDestroy();
            return FALSE;
        }
    }

    m_strTitle = lpszWindowName;
    // With rectDefault the width is 0 - CW_USEDEFAULT, which in 32 bits is 0x80000000 again, the
    // value of CW_USEDEFAULT itself, so the system also picks the size. pContext travels as the
    // creation parameter and comes back in OnCreate.
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle,
                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd->GetSafeHwnd(), hMenu, (LPVOID)pContext))
    {
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

LPCTSTR CFrameWnd::GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource)
{
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
    HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
    if (hIcon == NULL)
        return NULL;

    // PreCreateWindow is asked on a scratch structure which class it would choose, so an override
    // sees a call with nothing but the style filled in, before the window is created.
    CREATESTRUCT cs;
    memset(&cs, 0, sizeof(cs));
    cs.style = dwDefaultStyle;
    PreCreateWindow(cs);

    WNDCLASS wndcls;
    if (cs.lpszClass != NULL && ::GetClassInfo(AfxGetInstanceHandle(), cs.lpszClass, &wndcls) &&
        wndcls.hIcon != hIcon)
    {
        return AfxRegisterWndClass(wndcls.style, wndcls.hCursor, wndcls.hbrBackground, hIcon);
    }
    return NULL;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;

    CString strFullString;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFullString, 0);

    LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    // Create assigns its title argument to m_strTitle, so it gets a separate string and not a
    // pointer into the one being assigned.
    CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd,
                MAKEINTRESOURCE(nIDResource), 0L, pContext))
        return FALSE;

    // Remembered because OnUpdateFrameMenu can put a document's menu in its place; OnDestroy needs
    // this handle to put the original back.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));

    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        VERIFY(AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_REG));
        cs.lpszClass = _afxWndFrameOrView;
    }
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    return OnCreateHelper(lpcs, pContext);
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
    {
        TRACE("CFrameWnd: the client pane or view could not be created.\n");
        return -1;
    }
    // Posted so that the prompt is set after creation has finished, when a status bar made by a
    // derived OnCreate can already be found.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != NULL && pContext->m_pNewViewClass != NULL)
    {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == NULL)
            return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == NULL || pContext->m_pNewViewClass == NULL)
        return NULL;
    CWnd* pView = (CWnd*)pContext->m_pNewViewClass->CreateObject();
    if (pView == NULL)
    {
        TRACE("CFrameWnd::CreateView: dynamic creation of the view failed.\n");
        return NULL;
    }
    if (!pView->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pView;
        return NULL;
    }

    // Views are created with a border; a failed view deletes itself.
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return NULL;

    // The view draws the sunken edge: the frame does not.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// --- Views and documents ----------------------------------------------------

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;

    // Cleared before the old view is told, so that a non-NULL value below shows that a nested call
    // made during OnActivateView picked a view. bNotify silences the new view alone; the old one
    // hears of the change either way.
    m_pViewActive = NULL;
    if (pViewOld != NULL)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);

    // Deactivating may have made another view active: that one stays.
    if (m_pViewActive != NULL)
        return;

    m_pViewActive = pViewNew;
    if (pViewNew != NULL && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != NULL ? pView->GetDocument() : NULL;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

// --- Layout -----------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    // Moving bars or resizing the frame can send WM_SIZE, and OnSize calls back here; the flag
    // stops that recursion.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    if (m_nIdleFlags & idleNotify)
        bNotify = TRUE;
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    (void)bNotify;

    if (GetStyle() & FWS_SNAPTOBARS)
    {
        // The frame shrinks to fit its contents: the query pass measures them in a very large
        // rectangle without moving anything, the second pass places them in the measured one, and
        // CalcWindowRect adds caption and borders to give the outer size.
        CRect rect(0, 0, 32767, 32767);
        RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
        RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
        CalcWindowRect(&rect);
        SetWindowPos(NULL, 0, 0, rect.Width(), rect.Height(),
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
    }
    else
    {
        RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    }
    m_bInRecalcLayout = FALSE;

    // A floating frame shown or hidden through ShowControlBar with delay.
    if (m_nShowDelay != -1)
    {
        int nCmdShow = m_nShowDelay;
        // Reset before ShowWindow, whose WM_SIZE can lead back into RecalcLayout now that
        // m_bInRecalcLayout is FALSE, and would otherwise repeat the show command.
        m_nShowDelay = -1;
        ShowWindow(nCmdShow);
    }
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    m_nIdleFlags |= (idleLayout | (bNotify ? idleNotify : 0));
}

void CFrameWnd::DelayUpdateFrameTitle()
{
    m_nIdleFlags |= idleTitle;
}

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

void CFrameWnd::BringToTop(int nCmdShow)
{
    // The listed commands must not bring the frame forward, so the stacking order is left alone.
    // Anything else, including -1, raises the last active pop-up, so a dialog open over the frame
    // stays on top.
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE &&
        nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE)
    {
        HWND hWndLastPop = ::GetLastActivePopup(m_hWnd);
        ::BringWindowToTop(hWndLastPop);
    }
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // A value of -1 means whatever the state calls for: a hidden frame is shown, a minimised one
    // restored, and one already in view keeps -1 and is merely raised.
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }

    BringToTop(nCmdShow);
    if (nCmdShow != -1)
    {
        ShowWindow(nCmdShow);
        BringToTop(nCmdShow);
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // Without an active view the first pane becomes active (quietly).
    CView* pView = NULL;
    if (GetActiveView() == NULL)
    {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView)))
        {
            pView = (CView*)pWnd;
            // Quiet because the view has not had its WM_INITIALUPDATE yet; its OnActivateView
            // follows below, once the frame is shown. If a view was already active, pView stays
            // NULL and these extra notifications are skipped.
            SetActiveView(pView, FALSE);
        }
    }

    if (bMakeVisible)
    {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != NULL)
            pView->OnActivateFrame(WA_INACTIVE, this);

        // The main window shows itself as the program was started.
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL && pApp->m_pMainWnd == this)
        {
            nCmdShow = pApp->m_nCmdShow;
            // The start-up show command is used once; resetting it to -1 keeps a later call from
            // minimising or maximising the window again.
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }

    if (pDoc != NULL)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);   // MDI children and frames need the default
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The active view paints the whole client area.
    if (m_pViewActive != NULL)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);

    CView* pActiveView = GetActiveView();
    if (pActiveView == NULL)
    {
        CFrameWnd* pActiveFrame = GetActiveFrame();
        if (pActiveFrame != NULL)
            pActiveView = pActiveFrame->GetActiveView();
    }
    if (pActiveView != NULL)
    {
        // The same view as both new and old tells OnActivateView that the frame was activated, not
        // that the view changed.
        if (nState != WA_INACTIVE && !bMinimized)
            pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
        pActiveView->OnActivateFrame(nState, this);
    }
}

// --- Titles and menus -------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != NULL)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString strText;
    CString strNumber;
    // Example with document Report, title Editor and m_nWindow 2: the prefix form gives Report:2 -
    // Editor, the other Editor - Report:2. Without a document name the number is left out too.
    if (m_nWindow > 0)
        strNumber.Format(":%d", m_nWindow);

    if (GetStyle() & FWS_PREFIXTITLE)
    {
        if (lpszDocName != NULL)
        {
            strText += lpszDocName;
            strText += strNumber;
            strText += " - ";
        }
        strText += m_strTitle;
    }
    else
    {
        strText += m_strTitle;
        if (lpszDocName != NULL)
        {
            strText += " - ";
            strText += lpszDocName;
            strText += strNumber;
        }
    }
    AfxSetWindowText(m_hWnd, strText);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // The explicit menu wins, then the active document's, then the frame's own. SetMenu does not
    // destroy the menu it replaces, so shared menus survive the switch.
    if (hMenuAlt == NULL)
    {
        CDocument* pDoc = GetActiveDocument();
        if (pDoc != NULL)
            hMenuAlt = pDoc->GetDefaultMenu();
        if (hMenuAlt == NULL)
            hMenuAlt = m_hMenuDefault;
    }
    ::SetMenu(m_hWnd, hMenuAlt);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    HACCEL hAccelTable = m_hAccelTable;
    CDocument* pDoc = GetActiveDocument();
    HACCEL hAccel;
    if (pDoc != NULL && (hAccel = pDoc->GetDefaultAccelerator()) != NULL)
        hAccelTable = hAccel;
    return hAccelTable;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    (void)nIndex;
    if (bSysMenu || pMenu == NULL)
        return;

    CCmdUI state;
    state.m_pMenu = pMenu;

    // A popup of the top-level window's menu bar has that bar as parent.
    CWnd* pTop = GetTopLevelParent();
    HMENU hParentMenu = pTop != NULL ? ::GetMenu(pTop->m_hWnd) : NULL;
    // The bar is recorded as parent only if this popup hangs directly from it; for a nested popup
    // or a context menu m_pParentMenu is not set here.
    if (hParentMenu != NULL)
    {
        int nIndexMax = ::GetMenuItemCount(hParentMenu);
        for (int nIndex = 0; nIndex < nIndexMax; nIndex++)
        {
            if (::GetSubMenu(hParentMenu, nIndex) == pMenu->m_hMenu)
            {
                state.m_pParentMenu = CMenu::FromHandle(hParentMenu);
                break;
            }
        }
    }
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    if (state.m_nIndexMax == (UINT)-1)
        return;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        state.m_nID = pMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0)
            continue;   // separator

        if (state.m_nID == (UINT)-1)
        {
            // A popup: updated through its first item, never disabled
            // automatically.
            state.m_pSubMenu = pMenu->GetSubMenu(state.m_nIndex);
            if (state.m_pSubMenu == NULL ||
                (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == (UINT)-1)
                continue;
            state.DoUpdate(this, FALSE);
        }
        else
        {
            // System commands (0xF000 and up) are left alone.
            state.m_pSubMenu = NULL;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }

        // Handlers may have added or removed items.
        UINT nCount = pMenu->GetMenuItemCount();
        if (nCount == (UINT)-1)
            break;
        if (nCount < state.m_nIndexMax)
        {
            // After removals the index moves back by as many items, then past remaining ones with
            // the handled ID. With 10 items and 2 removed at index 5 it becomes 3, and the loop
            // goes on at 4 if item 3 has another ID. At index 0 with 1 removed the unsigned index
            // wraps round, and the loop's increment brings it back to 0.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount &&
                   pMenu->GetMenuItemID(state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

// --- Status line ------------------------------------------------------------

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString strFull;
    if (strFull.LoadString(nID))
    {
        // Only the part before the newline is the prompt; the rest, a tool tip by convention, is
        // cut off. A missing string leaves rMessage empty.
        int nNewLine = strFull.Find('\n');
        rMessage = nNewLine >= 0 ? strFull.Left(nNewLine) : strFull;
    }
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // Sent, not posted: the receiver reads the pointer during the call, so a caller may pass a
    // temporary string.
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT nIDLast = m_nIDLastMessage;

    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != NULL)
    {
        CString strMessage;
        LPCTSTR lpsz = NULL;
        // Text in lParam goes before an ID in wParam, and with both zero the line is blanked.
        if (lParam != 0)
            lpsz = (LPCTSTR)lParam;
        else if (wParam != 0)
        {
            GetMessageString((UINT)wParam, strMessage);
            lpsz = strMessage;
        }
        pMessageBar->SetWindowText(lpsz != NULL ? lpsz : "");

        // The bar can belong to another frame, whose own idle pass would put its tracked message
        // over this one; giving it the same IDs prevents that.
        CFrameWnd* pFrameWnd = pMessageBar->GetParentFrame();
        if (pFrameWnd != NULL && pFrameWnd != this)
        {
            pFrameWnd->m_nIDLastMessage = (UINT)wParam;
            pFrameWnd->m_nIDTracking = (UINT)wParam;
        }
    }
    // Equal IDs mean that nothing is pending, so OnIdleUpdateCmdUI and OnEnterIdle leave the text
    // alone until the tracking changes.
    m_nIDLastMessage = (UINT)wParam;
    m_nIDTracking = (UINT)wParam;
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 || lParam != 0)
        return OnSetMessageString(wParam, lParam);
    return OnSetMessageString(AFX_IDS_IDLEMESSAGE, 0);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    (void)hSysMenu;
    if (nFlags == 0xFFFF)
    {
        // The menu closed: back to the idle prompt.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, (WPARAM)m_nIDTracking);
        CWnd* pWnd = GetMessageBar();
        if (pWnd != NULL)
            pWnd->UpdateWindow();
    }
    else
    {
        // The ID 0 blanks the line for separators and popups. System commands lie 0x10 apart, so
        // shifting by 4 numbers them: 0xF060 becomes AFX_IDS_SCFIRST + 6, and the range up to
        // 0xF1EF yields 0 to 30.
        if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)))
            m_nIDTracking = 0;
        else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
            m_nIDTracking = AFX_IDS_SCFIRST + ((nItemID - 0xF000) >> 4);
        else if (nItemID >= AFX_IDM_FIRST_MDICHILD)
            m_nIDTracking = AFX_IDS_MDICHILD;
        else
            m_nIDTracking = nItemID;
    }
    if (m_nIDTracking != m_nIDLastMessage && GetParent() != NULL)
        PostMessage(WM_KICKIDLE);
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    // A menu runs its own message loop, so the normal idle pass does not come; WM_ENTERIDLE from
    // the menu shows the tracked prompt instead.
    if (nWhy == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

namespace {

// A window a top-level frame owns stays in front of it. A window system
// that raises a top-level window over everything when one of its windows
// takes the focus leaves the frame's shown pop-ups behind it; each such
// pop-up comes back in front, without activation and keeping their order.
void KeepOwnedWindowsInFront(CFrameWnd* pFrame)
{
    const HWND hFrame = pFrame->m_hWnd;
    if (hFrame == NULL || (pFrame->GetStyle() & (WS_CHILD | WS_VISIBLE)) != WS_VISIBLE || pFrame->IsIconic())
        return;
    // The frame's pop-ups behind it, front first.
    std::vector<HWND> behind;
    // The list runs front to back, so windows met before the frame are already in front and stay
    // untouched. For A, frame, B, C with B and C owned, C is raised first and then B, which gives
    // B, C, A, frame.
    bool bPastFrame = false;
    for (HWND hWnd : _AfxTopLevelWindows())
    {
        if (hWnd == hFrame)
            bPastFrame = true;
        else if (bPastFrame && ::GetWindow(hWnd, GW_OWNER) == hFrame && ::IsWindowVisible(hWnd) && !::IsIconic(hWnd))
            behind.push_back(hWnd);
    }
    // Each goes to the very front, where the window system restacks it as
    // well; the backmost first, so that their order stays.
    for (auto it = behind.rbegin(); it != behind.rend(); ++it)
        ::SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // The menu goes first, since a changed menu bar can alter the client height that the layout
    // works with.
    if (m_nIdleFlags & idleMenu)
    {
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout)
    {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    m_nIdleFlags = 0;
    KeepOwnedWindowsInFront(this);
    return 0;
}

// --- Commands ---------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The previous frame is saved and put back because a handler can start another command route
    // through a different frame before this one returns.
    CFrameWnd* pOldFrame = pState->m_pRoutingFrame;
    pState->m_pRoutingFrame = this;

    BOOL bHandled = FALSE;
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        bHandled = TRUE;
    else if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        bHandled = TRUE;
    else
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            bHandled = TRUE;
    }

    pState->m_pRoutingFrame = pOldFrame;
    return bHandled;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        // A match makes TranslateAccelerator send WM_COMMAND to the frame, so keys take the same
        // route through OnCmdMsg as menu items. The base class gets the message first and can
        // claim a key before that.
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel != NULL && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CWnd* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == NULL)
        pBar = GetDescendantWindow(pCmdUI->m_nID, TRUE);
    if (pBar == NULL)
    {
        pCmdUI->ContinueRouting();
        return;
    }
    // The bar's own WS_VISIBLE bit counts, not IsWindowVisible, which would also report FALSE
    // while the frame itself is hidden.
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pControlBar = GetControlBar(nID);
    if (pControlBar != NULL)
    {
        ShowControlBar(pControlBar, (pControlBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
        return TRUE;
    }
    // A window with this ID that GetControlBar does not know is switched directly and needs the
    // explicit RecalcLayout to fill or free its space. FALSE lets the command travel on to other
    // handlers.
    CWnd* pBar = GetDescendantWindow(nID, TRUE);
    if (pBar == NULL)
        return FALSE;
    pBar->ShowWindow((pBar->GetStyle() & WS_VISIBLE) ? SW_HIDE : SW_SHOWNOACTIVATE);
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT nVK;
    switch (pCmdUI->m_nID)
    {
    case ID_INDICATOR_CAPS: nVK = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: nVK = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: nVK = VK_SCROLL; break;
    case ID_INDICATOR_KANA: nVK = VK_KANA; break;
    default:
        pCmdUI->ContinueRouting();
        return;
    }
    // The low bit of GetKeyState is the toggle state and the high bit the key being held, so only
    // the low one counts: Caps Lock on enables the pane even with the key up.
    pCmdUI->Enable(::GetKeyState(nVK) & 1);
}

// --- Closing ----------------------------------------------------------------

void CFrameWnd::OnClose()
{
    if (m_lpfnCloseProc != NULL)
    {
        (*m_lpfnCloseProc)(this);
        return;
    }

    // Only the active document is asked.
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != NULL && !pDocument->CanCloseFrame(this))
        return;

    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
    {
        // An active document was already asked by CanCloseFrame; without one, the question goes
        // out through SaveAllModified, before anything is hidden or closed.
        if (pDocument == NULL && !pApp->SaveAllModified())
            return;
        pApp->HideApplication();
        pApp->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed the main window (a
        // single-document frame): its end already asked the thread to quit.
        if (pApp->m_pMainWnd == NULL)
            return;
        // Read again because CloseAllDocuments may have deleted the document that the old pointer
        // names.
        pDocument = GetActiveDocument();
    }

    // The last frame of an auto-deleting document closes the document,
    // which destroys this frame.
    if (pDocument != NULL && pDocument->m_bAutoDelete)
    {
        // One view in another frame is enough to keep the document open; then PreCloseFrame is
        // told and only this window is destroyed. Otherwise OnCloseDocument ends the frame too,
        // hence the return without another look at members.
        BOOL bOtherFrame = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos != NULL)
        {
            CView* pView = pDocument->GetNextView(pos);
            if (pView->GetParentFrame() != this)
            {
                bOtherFrame = TRUE;
                break;
            }
        }
        if (!bOtherFrame)
        {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    DestroyDockBars();

    // The default menu goes back in place, so the system destroys it and
    // not a document's shared menu.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWnd::OnDestroy();
}

BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
        return pApp->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    if (!bEnding)
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
    {
        // The process may be ended as soon as this message returns, so the normal way out through
        // the message loop cannot be relied on and ExitInstance is called directly.
        pApp->CloseAllDocuments(TRUE);
        pApp->ExitInstance();
    }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    UINT nFiles = ::DragQueryFile(hDropInfo, (UINT)-1, NULL, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT iFile = 0; iFile < nFiles && pApp != NULL; iFile++)
    {
        TCHAR szFileName[_MAX_PATH];
        ::DragQueryFile(hDropInfo, iFile, szFileName, _MAX_PATH);
        pApp->OpenDocumentFile(szFileName);
    }
    ::DragFinish(hDropInfo);
}

// --- Modality ---------------------------------------------------------------

void CFrameWnd::BeginModalState()
{
    // Calls nest: the outermost one disables the windows, and the matching last EndModalState
    // enables them.
    if (++m_cModalStack > 1)
        return;

    // The top-level window of the frame owns every modeless window of it.
    HWND hWndTop = m_hWnd;
    while (::GetWindowLong(hWndTop, GWL_STYLE) & WS_CHILD)
    {
        HWND hWndParent = ::GetParent(hWndTop);
        if (hWndParent == NULL)
            break;
        hWndTop = hWndParent;
    }

    std::vector<HWND> disable;
    for (HWND hWnd : _AfxTopLevelWindows())
    {
        // Windows already disabled are left out, or EndModalState would enable them without cause.
        // A window can also exempt itself by answering WM_DISABLEMODAL with a nonzero value.
        if (::IsWindowEnabled(hWnd) && CWnd::FromHandlePermanent(hWnd) != NULL &&
            AfxIsDescendant(hWndTop, hWnd) && ::SendMessage(hWnd, WM_DISABLEMODAL, 0, 0) == 0)
            disable.push_back(hWnd);
    }
    if (disable.empty())
        return;

    delete[] m_phWndDisable;
    // One extra slot holds the NULL that ends the loop in EndModalState: 3 windows take 4 slots.
    m_phWndDisable = new HWND[disable.size() + 1];
    UINT nIndex = 0;
    for (HWND hWnd : disable)
    {
        ::EnableWindow(hWnd, FALSE);
        m_phWndDisable[nIndex++] = hWnd;
    }
    m_phWndDisable[nIndex] = NULL;
}

void CFrameWnd::EndModalState()
{
    // An unmatched call stops at count 0 without going below it. The count drops before the NULL
    // test, so it stays balanced even if BeginModalState found nothing to disable.
    if (m_cModalStack == 0 || --m_cModalStack > 0 || m_phWndDisable == NULL)
        return;
    for (UINT nIndex = 0; m_phWndDisable[nIndex] != NULL; ++nIndex)
    {
        if (::IsWindow(m_phWndDisable[nIndex]))
            ::EnableWindow(m_phWndDisable[nIndex], TRUE);
    }
    delete[] m_phWndDisable;
    m_phWndDisable = NULL;
}
