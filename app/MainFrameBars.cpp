// The main frame's bars of the docking and menu library: the menu bar that
// replaces the native menu, and the toggle of the drawing toolbar.
#include "app/CaptionBand.h"
#include "base/IniFile.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/SysPath.h"
#include "chart/tools/DrawToolBar.h"
#include "controls/MainToolBar.h"
#include "uilib/docking/UxCommandImageBar.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/docking/UxToolControlBar.h"
#include "fw/CmdUI.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

const char* const PROFILE_NAME = "Torquelin";
// The menu bar among the frame's control bars.
const UINT MENU_BAR_ID = 0xE820;
// The hidden command-image toolbar among them.
const UINT COMMAND_IMAGE_BAR_ID = 59423;

} // namespace

void CMainFrame::RegisterCommandProfile()
{
    CUxCommandManager* pManager = UxCommandManager();
    if (pManager->ProfileNameFromWnd(m_hWnd) != NULL)
        return;
    if (pManager->FindProfile(PROFILE_NAME) != NULL)
        pManager->AttachWindow(PROFILE_NAME, m_hWnd);
    else
        pManager->AddProfile(PROFILE_NAME, m_hWnd);
    if (HMENU hMenu = ::GetMenu(m_hWnd))
        pManager->UpdateFromMenu(PROFILE_NAME, hMenu, false, true, true);
}

BOOL CMainFrame::CreateCommandImageBar()
{
    RegisterCommandProfile();
    CUxCommandImageBar* pBar = new CUxCommandImageBar;
    pBar->m_bAutoDelete = TRUE;
    if (!pBar->Create(NULL, this, COMMAND_IMAGE_BAR_ID, WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP |
            CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_HIDE_INPLACE | CBRS_SIZE_FIXED))
    {
        delete pBar;
        return FALSE;
    }
    if (!pBar->LoadToolBar(IDR_COMMAND_IMAGE_BAR))
    {
        pBar->DestroyWindow();
        return FALSE;
    }
    // Never shown, and no part of the frame's layout.
    RemoveControlBar(pBar);
    m_pCommandImageBar = pBar;
    MainToolBar = pBar;
    return TRUE;
}

BOOL CMainFrame::CreateMenuBar()
{
    RegisterCommandProfile();
    CUxMenuControlBar* pBar = new CUxMenuControlBar;
    // The free strip of the bar is the program's caption band.
    pBar->SetHooks(PaintCaptionBandHook, OnCaptionBarMouse, NULL, NULL);
    pBar->m_bAutoDelete = TRUE;
    if (!pBar->Create("菜单条", this, MENU_BAR_ID, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP |
            CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC))
    {
        delete pBar;
        return FALSE;
    }
    m_pMenuBar = pBar;
    pBar->EnableDocking(CBRS_ALIGN_TOP);
    CUxControlBar::FrameEnableDocking(this, CBRS_ALIGN_ANY, TRUE);
    DockControlBar(pBar, UX_DOCKBAR_TOP);
    // The setting that hides the menu bar collapses it (display mode 3).
    CString strFile = GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
    if (GetIniInt("选项", "是否显示菜单条", 0, strFile) != 0)
    {
        pBar->m_nSubclassState = 3;
        ShowControlBar(pBar, FALSE, FALSE);
    }
    return TRUE;
}

BOOL CMainFrame::TranslateMenuBarMessage(MSG* pMsg)
{
    return m_pMenuBar != NULL && m_pMenuBar->GetSafeHwnd() != NULL && m_pMenuBar->TranslateMainFrameMessage(pMsg);
}

int CMainFrame::ToggleFloatingToolBar()
{
    // The drawing toolbar belongs to the active page frame's page view.
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    CWnd* pView = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetActivePageView() : NULL;
    return ToggleDrawToolBar(pView, pFrame != NULL && pFrame->m_hWnd != NULL ? (CWnd*)pFrame : (CWnd*)this);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (nID != ID_DRAW_TOOLBAR)
        return FALSE;
    if (nCode == (int)CN_UPDATE_COMMAND_UI)
    {
        if (pExtra != NULL)
            ((CCmdUI*)pExtra)->Enable(TRUE);
        return TRUE;
    }
    if (nCode == (int)CN_COMMAND)
    {
        if (pHandlerInfo == NULL)
            ToggleFloatingToolBar();
        return TRUE;
    }
    return FALSE;
}
