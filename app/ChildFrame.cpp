// The program's page frame.
#include "app/ChildFrame.h"
#include "app/ActivePageTitle.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/MainWindowInfo.h"
#include "base/GdiHelpers.h"
#include "chart/objects/ChartMemDC.h"
#include "controls/KqSplitterWnd.h"
#include "controls/MenuXP.h"
#include "pages/PageFrames.h"
#include "pages/PagePlacement.h"
#include "pages/PageViewClasses.h"
#include "pages/WatchedStockRequests.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerWnd.h"
#include "toolbars/DockBarCache.h"

IMPLEMENT_DYNCREATE(CChildFrame, CKqChildFrame)

BEGIN_MESSAGE_MAP(CChildFrame, CKqChildFrame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MDIACTIVATE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_GET_PAGE_NAME, OnGetPageName)
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUCHAR()
END_MESSAGE_MAP()

namespace {

// One row ties a view class to its page type and default toolbar. A page type of -1 makes
// OnCreateClient create the view itself instead of leaving it to the base class.
struct PageKindRow
{
    const char* pszViewClass;
    long nPageType;
    long nToolbarId;
};

// Tested in this order; the first class the view is or derives from wins.
const PageKindRow s_aPageKinds[] = {
    { "CViewNewSplit", 28497, 26031 },       { "CViewCompare", 29899, 26031 },
    { "CViewQuote", -1, 26031 },             { "CViewXHSSmall", -1, 26031 },
    { "CViewReport", 26201, 26019 },         { "CViewMulti", 29856, 26020 },
    { "CViewMenuPage", 30121, 26021 },       { "CKqHtmlView", 30121, 26021 },
    { "CViewInfo", 28491, 26022 },           { "CViewSpecial", 26040, 7003 },
    { "CViewDetail", 26023, 26023 },         { "CViewReportAnalysis", 26024, 26024 },
    { "CKqGraphicFinanceView", 30649, 26024 }, { "CViewFinanceAnalysis", 26025, 26013 },
    { "CFLHomeView", 26043, 26013 },         { "CInfoTreeDisp", 28496, 26013 },
    { "CViewSearch", 26041, 26013 },         { "CKqSplitViewBase", 26043, 26043 },
};

} // namespace

CChildFrame::CChildFrame() : m_pSearchSplitter(NULL)
{
    LastCreatedPageFrame = this;
}

CChildFrame::~CChildFrame()
{
    LastCreatedPageFrame = NULL;
    m_frameMenu.DestroyMenu();
    // Set only for search pages; for the others it is NULL and the delete does nothing.
    delete m_pSearchSplitter;
}

// Fills both values from the first matching row: a CViewReport gives 26201 and 26019. Without a
// match neither reference is written, so the caller's values stand.
BOOL CChildFrame::LookUpPageKind(const CRuntimeClass* pViewClass, long& nPageType, long& nToolbarId)
{
    for (const PageKindRow& row : s_aPageKinds)
    {
        if (IsViewClassNamed(pViewClass, row.pszViewClass))
        {
            nPageType = row.nPageType;
            nToolbarId = row.nToolbarId;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~(WS_BORDER | WS_THICKFRAME);
    if (!CKqChildFrame::PreCreateWindow(cs))
        return FALSE;
    // Added after the base call, so nothing the base does to the style can take it away.
    cs.style |= WS_MAXIMIZE;
    return TRUE;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    const CRuntimeClass* pViewClass = pContext != NULL ? pContext->m_pNewViewClass : NULL;
    if (LookUpPageKind(pViewClass, m_nPageType, m_nDefaultToolbarId))
    {
        if (IsViewClassNamed(pViewClass, "CFLHomeView") || IsViewClassNamed(pViewClass, "CInfoTreeDisp"))
            m_nSwitch = 0;
    }
    // The search page has two views in a splitter, so it takes its own path and does not reach the
    // single-view code below.
    if (IsViewClassNamed(pViewClass, "CViewSearch"))
        return CreateSearchPanes(pContext);
    CPageDefine define;
    GetPageDefine(define);
    // A page definition that already has a name is kept; the one from GetPageDefine only fills an
    // unnamed one.
    if (m_pageDefine.name.IsEmpty())
        m_pageDefine.Copy(define);
    if (m_nPageType != -1)
        return CKqChildFrame::OnCreateClient(lpcs, pContext);
    CWnd* pView = CreateView(pContext, AFX_IDW_PANE_FIRST);
    if (pView == NULL)
        return FALSE;
    // A window that is not a CView still makes a valid page, but m_pCreatedView is then NULL.
    m_pCreatedView = pView->IsKindOf(RUNTIME_CLASS(CView)) ? (CView*)pView : NULL;
    // The page's right-hand panel, linked with its view (none when it cannot be made).
    m_pRightDockBar = GetOrCreateDockBar(GetDockBarMap(), this, pView, DOCKBAR_KIND_RIGHT);
    return TRUE;
}

// Builds two rows, the index view above the content view. The splitter reaches m_pSearchSplitter
// only when all parts were made; until then this method owns it and must free it itself.
BOOL CChildFrame::CreateSearchPanes(CCreateContext* pContext)
{
    CKqSplitterWnd* pSplitter = new CKqSplitterWnd;
    BOOL bMade = pSplitter->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    if (bMade)
    {
        pSplitter->SetSplitterStyle(KQSPLIT_PAGE_FRAME);
        bMade = pSplitter->CreateView(0, 0, FindViewClass("CViewSearchIndex"), CSize(100, 100), pContext) &&
                pSplitter->CreateView(1, 0, FindViewClass("CViewSearchContent"), CSize(100, 100), pContext);
    }
    if (!bMade)
    {
        // The window has to go before its C++ object. After a failed CreateStatic there may be no
        // window at all.
        if (pSplitter->m_hWnd != NULL)
            pSplitter->DestroyWindow();
        delete pSplitter;
        return FALSE;
    }
    pSplitter->RecalcLayout();
    m_pSearchSplitter = pSplitter;
    CPageDefine define;
    GetPageDefine(define);
    if (m_pageDefine.name.IsEmpty())
        m_pageDefine.Copy(define);
    return TRUE;
}

void CChildFrame::ActivateFrame(int)
{
    // The requested show command is ignored: pages are shown maximized.
    CKqChildFrame::ActivateFrame(SW_SHOWMAXIMIZED);
    // A copy is passed, so that SetPageDefine does not read from the same member it may be
    // writing.
    CPageDefine define(m_pageDefine);
    SetPageDefine(define, TRUE);
}

BOOL CChildFrame::DestroyWindow()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return FALSE;
    CWnd* pMain = AfxGetMainWnd();
    BOOL bMainAlive = pMain != NULL && pMain->m_hWnd != NULL && ::IsWindow(pMain->m_hWnd);
    // With the style off, the main frame's title is not rebuilt again and again while the page
    // goes away; one update follows at the end.
    if (bMainAlive)
        pMain->ModifyStyle(FWS_ADDTOTITLE, 0);
    // An MFC frame normally deletes itself along with its window, so nothing after this call may
    // touch a member.
    CKqChildFrame::DestroyWindow();
    // Checked again, because the main window may have gone while the page was being destroyed.
    bMainAlive = pMain != NULL && pMain->m_hWnd != NULL && ::IsWindow(pMain->m_hWnd);
    if (bMainAlive)
    {
        pMain->ModifyStyle(0, FWS_ADDTOTITLE);
        if (pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            ((CFrameWnd*)pMain)->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CWnd* pMain = AfxGetMainWnd();
    // The main frame rebuilds its title first, because the text published below is read back from
    // its window.
    if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && pMain->m_hWnd != NULL)
        ((CFrameWnd*)pMain)->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0 || !bAddToTitle || pMain == NULL || pMain->m_hWnd == NULL)
        return;
    // The size passed is 511 with the ending zero, so a longer title is cut to 510 bytes.
    char szTitle[512] = "";
    ::GetWindowTextA(pMain->m_hWnd, szTitle, sizeof(szTitle) - 1);
    PublishMainWindowInfo(szTitle);
}

// Lets go of the shared menu handle without destroying it and forgets the last created frame.
int CChildFrame::PrepareClose()
{
    m_hMenuShared = NULL;
    LastCreatedPageFrame = NULL;
    return 0;
}

void CChildFrame::UpdateMainFrameBars()
{
    // While the program closes, the main frame's bars are left alone.
    if (ProgramClosingFlag != 0)
        return;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        return;
    CMainFrame* pFrame = (CMainFrame*)pMain;
    // A page that names no main menu gets 26028. One that names no toolbar gets the frame's
    // default, which LookUpPageKind sets to 26019 for a CViewReport.
    pFrame->BuildMainMenu(m_pageDefine.mainMenuId != 0 ? (int)m_pageDefine.mainMenuId : 26028);
    pFrame->ApplyPageToolBar(m_pageDefine.toolbarId != 0 ? (UINT)m_pageDefine.toolbarId : (UINT)m_nDefaultToolbarId, 0);
}

namespace {

// The program's one news ticker, in the status bar, shown or hidden as the
// profile says ("滚动条是否显示": 0 hidden, 5 shown, missing: as made).
void CreateProgramNewsTicker()
{
    // The global pointer makes sure a second call creates no second ticker; without a status bar
    // window nothing is made, and a later call can still do it.
    if (g_pNewsTickerWnd != NULL || g_pMainStatusBar == NULL || g_pMainStatusBar->m_hWnd == NULL)
        return;
    CNewsTickerWnd* pTicker = CreateNewsTicker(g_pMainStatusBar, AfxGetMainWnd(), NULL);
    if (pTicker == NULL)
        return;
    g_pNewsTickerWnd = pTicker;
    CWinApp* pApp = AfxGetApp();
    const int nShown = pApp != NULL ? (int)pApp->GetProfileInt("system", "滚动条是否显示", -1) : -1;
    if (nShown == 0)
        pTicker->ShowWindow(SW_HIDE);
    else if (nShown == 5)
        pTicker->ShowWindow(SW_SHOW);
    // Lays the status bar out again now that the ticker is in it and may be shown or hidden.
    g_pMainStatusBar->RecalcLayout();
}

} // namespace

void CChildFrame::InitProgramDataOnce()
{
    CKqChildFrame::InitProgramDataOnce();
    CreatePrintObjects();
    CreateProgramNewsTicker();
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CKqChildFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    CMenuXP::EnableXPLook(this);
    SendMessage(WM_SETICON, ICON_SMALL, 0);
    SendMessage(WM_SETICON, ICON_BIG, 0);
    return 0;
}

void CChildFrame::OnDestroy()
{
    m_frameMenu.DestroyMenu();
    if (ProgramClosingFlag == 0)
    {
        CKqChildFrame* pActive = GetActiveChildFrame(NULL);
        // When another page is the active one, the main menu and toolbar are set for it again.
        // This frame is left out because it is going away.
        if (pActive != NULL && pActive != this && pActive->IsKindOf(RUNTIME_CLASS(CChildFrame)))
            pActive->UpdateMainFrameBars();
    }
    CKqChildFrame::OnDestroy();
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    // Deactivation does nothing, not even the base call; the work belongs to the frame being
    // activated.
    if (!bActivate)
        return;
    CKqChildFrame::OnMDIActivate(bActivate, pActivateWnd, NULL);
    if (ProgramClosingFlag != 0)
        return;
    UpdateMainFrameBars();
    // The empty title without bKeep makes SetActivePageTitle ask the page view for its own title.
    SetActivePageTitle("", FALSE);
    ActivatePageView(m_pRememberedPane);
}

void CChildFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CKqChildFrame::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // Runs after the base handler, so the popup is prepared with whatever changes that has made to
    // it.
    if (pPopupMenu != NULL)
        CMenuXP::PrepareMenu(this, pPopupMenu->GetSafeHmenu(), CMenuXP::IsXPLookEnabled(this), false);
}

void CChildFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct != NULL && lpMeasureItemStruct->CtlType == ODT_MENU)
    {
        CMenuXP::MeasureItem(lpMeasureItemStruct);
        return;
    }
    CKqChildFrame::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CChildFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An item that CMenuXP does not draw goes on to the base class, as do controls that are not
    // menus.
    if (lpDrawItemStruct != NULL && lpDrawItemStruct->CtlType == ODT_MENU && CMenuXP::DrawItem(lpDrawItemStruct, m_hWnd))
        return;
    CKqChildFrame::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CChildFrame::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    // Windows cannot match access keys in owner-drawn items, whose text it does not know, so
    // CMenuXP looks the character up.
    if (pMenu != NULL && CMenuXP::IsOwnerDrawMenu(pMenu->GetSafeHmenu()))
        return CMenuXP::FindMenuChar(pMenu->GetSafeHmenu(), nChar, nFlags);
    return CKqChildFrame::OnMenuChar(nChar, nFlags, pMenu);
}

BOOL CChildFrame::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without painting it, which avoids a flash before the views
    // draw over it.
    return TRUE;
}

LRESULT CChildFrame::OnGetPageName(WPARAM, LPARAM)
{
    // The result points into the frame's own string. It holds only while the frame lives and the
    // name is unchanged, so whoever sends the message should copy it at once.
    return (LRESULT)(LPCSTR)m_pageDefine.name;
}

void CChildFrame::Serialize(CArchive& ar)
{
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    if (ar.IsStoring())
    {
        GetWindowPlacement(&placement);
        StorePagePlacement(ar, placement);
        return;
    }
    // The placement is read even when it is not applied below, so the archive stays in step for
    // whatever is read next.
    LoadPagePlacement(ar, placement);
    ClampPagePlacement(placement, IsSmallScreen());
    // The loaded data may have overwritten the length, and SetWindowPlacement needs the
    // structure's real size.
    placement.length = sizeof(placement);
    // Pages of type -1 and frames without a window keep their present placement.
    if (m_pageDefine.pageType != -1 && m_hWnd != NULL)
        SetWindowPlacement(&placement);
}

BOOL CChildFrame::ToggleFillOf(CFrameWnd* pFrame)
{
    // FALSE for NULL or for a frame of another class, which is left unchanged.
    CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, pFrame);
    if (pChild == NULL)
        return FALSE;
    pChild->ToggleFillClient();
    return TRUE;
}
