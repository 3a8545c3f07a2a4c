// The navigation bar's services.
#include "pages/NavigationBarService.h"
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/NavigationBarHooks.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "base/FormulaDllMessage.h"
#include "base/ZizeDavDll.h"
#include "fw/FrameWnd.h"

namespace {

CDlgToolBarNavigation* s_pBar = NULL;

void ForgetBar(CDlgToolBarNavigation* pBar)
{
    if (s_pBar == pBar)
        s_pBar = NULL;
}

void ShowFromBar(int nShow)
{
    ShowNavigationBar(0, nShow, 0);
}

// The program's main frame: an MDI frame that keeps dock bars.
CFrameWnd* MainFrame()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->m_hWnd == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ||
        dynamic_cast<DockBarHost*>(pMain) == NULL)
        return NULL;
    return (CFrameWnd*)pMain;
}

// The formula library's window of formula names, a child of the owner.
HWND OpenFormulaWindow(CWnd* pOwner)
{
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll == NULL || pOwner == NULL)
        return NULL;
    FormulaDllMessage message(NAVIGATION_FORMULA_WINDOW);
    message.pOwner = (void*)pOwner->m_hWnd;
    HWND hWnd = pDll->OpenExpress(0, &message);
    return hWnd != NULL && ::IsWindow(hWnd) ? hWnd : NULL;
}

void FillBar(CDlgToolBarNavigation* pBar)
{
    pBar->AddPage(pBar->GetFunctionTree(), NAVFOLDER_FUNCTIONS);
    pBar->FillFunctionTree(pBar->GetFunctionTree());
    HWND hFormulas = OpenFormulaWindow(pBar->GetOutBar());
    pBar->AddPage(pBar->AdoptWindow(hFormulas), NAVFOLDER_FORMULAS);
    pBar->AddPage(pBar->GetStockTree(), NAVFOLDER_STOCKS);
    pBar->FillStockTree();
    if (pBar->GetOutBar() != NULL)
        pBar->GetOutBar()->SetSelFolder(0);
    pBar->RecalcLayout();
}

} // namespace

CDlgToolBarNavigation* GetNavigationBar(BOOL bCreate)
{
    if (s_pBar != NULL || !bCreate)
        return s_pBar;
    CFrameWnd* pMain = MainFrame();
    if (pMain == NULL)
        return NULL;
    g_navigationBarHooks.pfnShowBar = &ShowFromBar;
    g_navigationBarHooks.pfnForgetBar = &ForgetBar;
    CDlgToolBarNavigation* pBar = new CDlgToolBarNavigation;
    s_pBar = pBar;
    if (!pBar->Create(pMain, IDD_NAVIGATION_BAR, NAVIGATION_BAR_STYLE, NAVIGATION_BAR_ID))
    {
        // A failed creation leaves the object to us.
        delete pBar;
        s_pBar = NULL;
    }
    return s_pBar;
}

CWnd* GetNavigationBarPage(int nFolderId)
{
    return s_pBar != NULL ? s_pBar->FindPageWindow(nFolderId) : NULL;
}

void ShowNavigationBar(int, int nShow, int)
{
    CDlgToolBarNavigation* pBar = GetNavigationBar(TRUE);
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    CWnd* pMain = AfxGetMainWnd();
    if (pBar->FindPageWindow(NAVFOLDER_FORMULAS) == NULL && pMain != NULL)
        FillBar(pBar);
    CFrameWnd* pFrame = MainFrame();
    if (pFrame == NULL)
        return;
    pFrame->ShowControlBar(pBar, nShow == 5, FALSE);
    pFrame->RecalcLayout();
    // The bar and its folders are drawn at once where the layout put them:
    // a paint left for later is lost (the bar's place kept what it showed
    // before).
    if (nShow == 5)
        pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

BOOL IsNavigationBarShown()
{
    return s_pBar != NULL && s_pBar->m_hWnd != NULL && s_pBar->IsWindowVisible();
}

int GetNavigationBarRightEdge()
{
    if (!IsNavigationBarShown())
        return 0;
    CRect rc;
    s_pBar->GetWindowRect(&rc);
    return rc.right;
}

void ToggleNavigationBar()
{
    ShowNavigationBar(0, IsNavigationBarShown() ? 0 : 5, 0);
}

void DestroyNavigationBar()
{
    CDlgToolBarNavigation* pBar = s_pBar;
    s_pBar = NULL;
    if (pBar == NULL)
        return;
    if (pBar->m_hWnd != NULL)
        pBar->DestroyWindow();   // the object deletes itself with its window
    else
        delete pBar;
}
