// The main frame.
#include "app/MainFrame.h"
#include <algorithm>
#include "app/ProgramFormulas.h"
#include "app/Resource.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DlgToolBarStatus.h"
#include "app/MainStatusBar.h"
#include "app/MainFrmTopTitle.h"
#include "app/StatusBarRes.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/MemHookPointers.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/ZizeDavDll.h"
#include "controls/KqDataTip.h"
#include "controls/TimedMessageBox.h"
#include "base/SysPath.h"
#include "base/SysOptionItem.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/MainToolBar.h"
#include <commctrl.h>
#include <shellapi.h>
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/TabManagerWnd.h"
#include "uilib/docking/UxCommandImageBar.h"
#include "uilib/docking/UxMenuMessage.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "chart/history/HistoryRecall.h"
#include "features/download/DataDownloadTempl.h"
#include "features/download/DataDownloadThread.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnChangeActiveTab)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnTabRightButtonUp)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, RelayCommData)
    ON_REGISTERED_MESSAGE(g_nMsgWindowDataExchange, RelayWithoutResult)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadData, RelayWithResult)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadDataOther, RelayWithoutResult)
    ON_REGISTERED_MESSAGE(g_nMsgZiXunDataRequest, RelayWithoutResult)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, RelayCompileData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileUpdateData, BroadcastCompileUpdate)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, RelayWithResult)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadKq, RelayWithResult)
    ON_REGISTERED_MESSAGE(g_nMsgGetPimMain, RelayWithResult)
    ON_REGISTERED_MESSAGE(g_nMsgMenuSelect, RelayWithResult)
    ON_REGISTERED_MESSAGE(g_nMsgAllMenuMsg, RelayAllMenuMsg)
    ON_REGISTERED_MESSAGE(g_nMsgUserPlus6, OnShowStockCode)
    ON_MESSAGE(WM_USER + 6, OnShowStockCode)
    ON_UPDATE_COMMAND_UI(ID_INFO_MENU, OnUpdateInfoMenu)
    ON_UPDATE_COMMAND_UI(ID_CUSTOM_MENU, OnUpdateCustomMenu)
    ON_UPDATE_COMMAND_UI(ID_SERVICE_MENU, OnUpdateServiceMenu)
    ON_UPDATE_COMMAND_UI(ID_COLOR_SCHEMES, OnUpdateStyleMenu)
    ON_UPDATE_COMMAND_UI(ID_FONT_SCHEMES, OnUpdateStyleMenu)
    ON_COMMAND_RANGE(28880, 28899, OnStyleScheme)
    ON_UPDATE_COMMAND_UI(ID_EXTERNAL_PROGRAMS, OnUpdateToolsMenu)
    ON_COMMAND_RANGE(28902, 28912, OnExternalProgram)
END_MESSAGE_MAP()

namespace {

// The start-up timer is armed by the first frame of the process only.
bool s_bStartupTimerArmed = false;
const WPARAM OWN_SETTEXT = 12;
const WPARAM DRAG_CODE_SECURITY = 4096;
const int HIDE_HOT_KEY_ID = 99998;
const long OPTION_HIDE_HOT_KEY = 26228;
const long OPTION_HIDE_NOTICE = 26213;
const long OPTION_DATATIP_LINES = 26175;
const long OPTION_DATATIP_DELAY = 26176;

// The number a system option's text holds; 0 without the option.
long SysOptionNumber(long nId)
{
    SysOptionItem* pOption = GetDisplaySettings()->GetSysOption(nId);
    return pOption != NULL ? atol(pOption->m_strText) : 0;
}

UINT_PTR StartupTimerId(const CMainFrame* pFrame)
{
    return (UINT_PTR)pFrame + 101;
}

} // namespace

void RegisterMainFrameClass()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = MAIN_FRAME_CLASS_NAME;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
    s_bRegistered = true;
}

namespace {

// 29802 of a page frame: its main frame closes the MDI tab bar.
void CloseTabBarOfFrame(CWnd* pFrame)
{
    CWnd* pTop = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetTopLevelFrame() : AfxGetMainWnd();
    CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, pTop);
    if (pMain != NULL)
        pMain->CloseTabBar();
}

// A window style applied in a page frame: its main frame's page-bar
// setting.
void SetPageBarSettingOfFrame(CWnd* pFrame, WORD wValue)
{
    CWnd* pTop = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetTopLevelFrame() : AfxGetMainWnd();
    CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, pTop);
    if (pMain != NULL)
        pMain->SetFrameModeFlags(wValue);
}

} // namespace

CMainFrame::CMainFrame() : m_wFrameModeFlags(0)
{
    RegisterMainFrameClass();
    CTabManagerWnd::SetTabBar(NULL);
    g_frameWindowHooks.pfnCloseTabBar = &CloseTabBarOfFrame;
    g_frameWindowHooks.pfnSetPageBarSetting = &SetPageBarSettingOfFrame;
    // The program shows the Office 2003 look.
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
}

CMainFrame::~CMainFrame() {}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The tests' way to a main frame that cannot be made (as on a desktop
    // without a display): the variable TORQU_TEST_NO_MAIN_FRAME is set.
    if (::GetEnvironmentVariableA("TORQU_TEST_NO_MAIN_FRAME", NULL, 0) != 0)
        return FALSE;
    // The caption is drawn in the menu bar's band: no system caption.
    if ((m_wFrameModeFlags & (FRAME_MODE_KEEP_CAPTION | FRAME_MODE_KEEP_CAPTION2)) == 0)
        cs.style = (cs.style & ~(WS_CAPTION | FWS_PREFIXTITLE)) | 3;
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = MAIN_FRAME_CLASS_NAME;
    return TRUE;
}

BOOL CMainFrame::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext)
{
    return CMDIFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd,
                                MAKEINTRESOURCE(IDR_MAIN_MENU_STOCKS), dwExStyle, pContext);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETTEXT:
        if (wParam != OWN_SETTEXT)
            return 0;
        break;
    case WM_GETMINMAXINFO:
        OnCaptionMinMaxInfo(wParam, lParam);
        return 0;
    case WM_NCCALCSIZE:
        return OnCaptionNcCalcSize(wParam, lParam);
    case WM_NCPAINT:
        if (!IsZoomed())
            break;
        PaintMaximizedBorder();
        return 0;
    case WM_NCACTIVATE:
        return OnCaptionNcActivate(wParam);
    // The frame draws its own look: colour and setting changes and MDI
    // activation sent to it are not taken up.
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_MDIACTIVATE:
        return 0;
    case WM_PAINT:
        // Bars and the MDI area cover the client: nothing to draw.
        ::ValidateRect(m_hWnd, NULL);
        return 0;
    case WM_SIZE:
        if (ProgramClosingFlag != 0)
            return 0;
        break;
    default:
        break;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

bool CMainFrame::IsCaptionKept()
{
    return (GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_KEEP_CAPTION) != 0;
}

void CMainFrame::OnCaptionMinMaxInfo(WPARAM wParam, LPARAM lParam)
{
    CMDIFrameWnd::WindowProc(WM_GETMINMAXINFO, wParam, lParam);
    if (lParam != 0)
        ((MINMAXINFO*)lParam)->ptMinTrackSize.y = 0;
    if (IsCaptionKept() && lParam != 0)
    {
        // Full screen: the whole window is client area, so the maximized
        // window covers its monitor exactly. The system's place for a
        // bordered window puts the border outside the screen, and with it
        // a pixel row and column of the menu bar, the pages and the status
        // bar on each side.
        MONITORINFO monitor;
        monitor.cbSize = sizeof(monitor);
        if (::GetMonitorInfoA(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        {
            MINMAXINFO* pInfo = (MINMAXINFO*)lParam;
            const CSize size(monitor.rcMonitor.right - monitor.rcMonitor.left,
                             monitor.rcMonitor.bottom - monitor.rcMonitor.top);
            pInfo->ptMaxPosition = CPoint(0, 0);
            pInfo->ptMaxSize = CPoint(size.cx, size.cy);
            pInfo->ptMaxTrackSize.x = std::max(pInfo->ptMaxTrackSize.x, size.cx);
            pInfo->ptMaxTrackSize.y = std::max(pInfo->ptMaxTrackSize.y, size.cy);
        }
    }
    if (ProgramClosingFlag != 0 || IsCaptionKept())
        return;
    // A maximized frame wears the caption (pushed above the screen by
    // WM_NCCALCSIZE), a restored one none.
    const DWORD dwStyle = GetStyle();
    if (IsZoomed())
    {
        if ((dwStyle & WS_CAPTION) != WS_CAPTION)
            ModifyStyle(0, WS_CAPTION);
    }
    else if (!IsIconic() && (dwStyle & WS_CAPTION) == WS_CAPTION)
        ModifyStyle(WS_CAPTION, 0);
}

LRESULT CMainFrame::OnCaptionNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    if (IsCaptionKept())
        return 0;
    if (!IsZoomed() || lParam == 0)
        return CMDIFrameWnd::WindowProc(WM_NCCALCSIZE, wParam, lParam);
    RECT* pRect = wParam != 0 ? ((NCCALCSIZE_PARAMS*)lParam)->rgrc : (RECT*)lParam;
    if (pRect->top >= 0)
        return 0;
    LRESULT r = CMDIFrameWnd::WindowProc(WM_NCCALCSIZE, wParam, lParam);
    // The caption above the screen, one free pixel row at the bottom.
    pRect->top = 0;
    pRect->bottom -= 1;
    return r;
}

CFrameWnd* CMainFrame::GetActiveFrame()
{
    if (m_hWndMDIClient == NULL)
        return this;
    HWND hActive = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
    CWnd* pActive = hActive != NULL && ::IsWindow(hActive) ? CWnd::FromHandlePermanent(hActive) : NULL;
    if (pActive == NULL || !pActive->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        return this;
    CMDIChildWnd* pChild = (CMDIChildWnd*)pActive;
    if (pChild->m_bPseudoInactive && !pChild->IsWindowVisible())
        return this;
    return pChild;
}

void CMainFrame::OnDestroy()
{
    m_pTopTitle = nullptr;
    // The history-recall window goes with the main window (its place kept).
    DestroyHistoryRecallWindow();
    ::DestroyDockBars(GetDockBarMap(), TRUE);
    if (MainToolBar != NULL && MainToolBar == m_pCommandImageBar)
        MainToolBar = NULL;
    ReleaseZizeDavDll();
    CMDIFrameWnd::OnDestroy();
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!s_bStartupTimerArmed)
    {
        s_bStartupTimerArmed = true;
        SetTimer(StartupTimerId(this), 1000, NULL);
    }
    ApplyClientTitle();
    HICON hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_PROGRAM));
    if (hIcon != NULL)
    {
        SendMessage(WM_SETICON, ICON_BIG, (LPARAM)hIcon);
        SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)hIcon);
    }
    RegisterHideHotKey();
    CreateStatusDockBar();
    if (!CreateCommandImageBar() || !CreateMenuBar())
        return -1;
    CreateTopTitleBar();
    m_wFrameModeFlags = 5;
    // The formula records, the chart code and the information code take
    // and release their shared objects through one allocator pair.
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    // The formula engine's main data source goes to the display settings
    // first, so that the shared-object table hands it out; that table makes
    // the three formula tables and the picture list, into which the name
    // tables then install the built-in functions.
    InstallMainDataSource();
    GetDisplaySettings()->RegisterSharedObjects();
    InstallProgramNameTables();
    // The formulas go into the formula table the name tables now hold.
    InstallProgramFormulas();
    return 0;
}

void CMainFrame::CreateStatusDockBar()
{
    CDlgToolBarStatus* pBar = DYNAMIC_DOWNCAST(
        CDlgToolBarStatus, ::GetOrCreateDockBar(GetDockBarMap(), this, NULL, DOCKBAR_KIND_STATUS));
    if (pBar != NULL)
        g_pMainStatusBar = static_cast<CMainStatusBar*>(pBar->Setup(&g_pMainStatusBar));
}

void CMainFrame::CreateTopTitleBar()
{
    if (m_pTopTitle != nullptr || ::GetFileAttributesA(CMainFrmTopTitle::GetConfigFile()) == INVALID_FILE_ATTRIBUTES)
        return;
    CMainFrmTopTitle* pBar = new CMainFrmTopTitle(TOPTITLE_MODE_TITLE, "TopTitleButton.cfg");
    if (!pBar->Create(this, IDD_TOP_TITLE, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS,
                      IDD_TOP_TITLE))
    {
        delete pBar;
        return;
    }
    pBar->m_bAutoDelete = TRUE;
    m_pTopTitle = pBar;
}

void CMainFrame::RegisterHideHotKey()
{
    UINT nModifiers = MOD_CONTROL;
    UINT nKey = VK_F11;
    SysOptionItem* pOption = GetDisplaySettings()->GetSysOption(OPTION_HIDE_HOT_KEY);
    if (pOption != NULL)
    {
        ::UnregisterHotKey(m_hWnd, HIDE_HOT_KEY_ID);
        long lValue = atol(pOption->m_strText);
        UINT nControlModifiers = (UINT)(lValue >> 16);
        nModifiers = 0;
        if (nControlModifiers & HOTKEYF_SHIFT)
            nModifiers |= MOD_SHIFT;
        if (nControlModifiers & HOTKEYF_CONTROL)
            nModifiers |= MOD_CONTROL;
        if (nControlModifiers & HOTKEYF_ALT)
            nModifiers |= MOD_ALT;
        if (nModifiers == 0 && lValue == VK_F11)
            nModifiers = MOD_CONTROL;
        nKey = (UINT)(lValue & 0xFFFF);
    }
    ::RegisterHotKey(m_hWnd, HIDE_HOT_KEY_ID, nModifiers, nKey);

    // The data tip's settings (a value of 0 leaves the tip's own).
    if (GetDisplaySettings()->GetSysOption(OPTION_DATATIP_LINES) != NULL)
        CKqDataTip::SetMaxVisibleLines((WORD)SysOptionNumber(OPTION_DATATIP_LINES));
    long nDelay = SysOptionNumber(OPTION_DATATIP_DELAY);
    if (nDelay > 0)
        CKqDataTip::SetShowDelay((WORD)nDelay);
    // The automatic page turn of the active page takes the new interval.
    SysOptionItem* pTurn = GetDisplaySettings()->GetSysOption(OPTION_AUTO_PAGE_TURN);
    if (pTurn != NULL && atof(pTurn->m_strText) > 0)
    {
        CViewCutPage* pPage = GetActiveCutPage();
        if (pPage != NULL && pPage->m_cAutoTurn)
        {
            pPage->SetRefreshTimer(0);
            pPage->SetRefreshTimer(1);
        }
    }
}

CViewCutPage* CMainFrame::GetActiveCutPage()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    CView* pView = pFrame->m_pRememberedPane != NULL ? pFrame->m_pRememberedPane : pFrame->CFrameWnd::GetActiveView();
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    return pPage != NULL && pPage->m_hWnd != NULL && ::IsWindow(pPage->m_hWnd) ? pPage : NULL;
}

LRESULT CMainFrame::OnHotKey(WPARAM wParam, LPARAM)
{
    if (wParam != HIDE_HOT_KEY_ID)
        return 0;
    if (IsWindowVisible())
    {
        SysOptionItem* pNotice = GetDisplaySettings()->GetSysOption(OPTION_HIDE_NOTICE);
        if (pNotice != NULL && atol(pNotice->m_strText) == 1)
            TimedMessageBox(MB_ICONQUESTION, "系统快速隐藏，您可以按下相同的快捷键还原窗口", "等待", 5000, IDYES,
                            "\n等待时间: %i 秒", m_hWnd, NULL);
        ShowWindow(SW_HIDE);
        return 0;
    }
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    ShowWindow(SW_SHOW);
    SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return 0;
}

void CMainFrame::OnHelpTopics()
{
    ::ShellExecuteA(m_hWnd, "open", GetSysPath(SYSPATH_SETTING) + "HELP.CHM", NULL, NULL, SW_SHOWNORMAL);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (TranslateMenuBarMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        BOOL bAllModifiers = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) < 0 && ::GetKeyState(VK_SHIFT) < 0;
        if (bAllModifiers && pMsg->wParam == VK_RETURN)
        {
            // Toggled on the key going down only (its key-up would undo it).
            CKqChildFrame* pPageFrame = DYNAMIC_DOWNCAST(CKqChildFrame, MDIGetActive());
            if (pPageFrame != NULL && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
                pPageFrame->TogglePageSetupMode();
            return TRUE;
        }
        if (bAllModifiers && pMsg->wParam == VK_BACK)
            return TRUE;
        // Ctrl+Alt+Shift+H: the page frame's command that shows the
        // background link window.
        if (bAllModifiers && pMsg->wParam == 'H')
        {
            CKqChildFrame* pPageFrame = DYNAMIC_DOWNCAST(CKqChildFrame, MDIGetActive());
            if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)
            {
                if (pPageFrame != NULL)
                    pPageFrame->SendMessage(WM_COMMAND, COMMAND_SHOW_BACKGROUND_LINK, 0);
                else if (g_frameWindowHooks.pfnShowBackgroundLink != NULL)
                    g_frameWindowHooks.pfnShowBackgroundLink(this);
            }
            return TRUE;
        }
        // Ctrl+Alt+Shift+F11: the page frame's command that writes the
        // version list of the program's files.
        if (bAllModifiers && pMsg->wParam == VK_F11)
        {
            CKqChildFrame* pPageFrame = DYNAMIC_DOWNCAST(CKqChildFrame, MDIGetActive());
            if (pPageFrame != NULL && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
                pPageFrame->PostMessage(WM_COMMAND, COMMAND_MAKE_VERSION_LIST, 0);
            return TRUE;
        }
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F10 && ::GetKeyState(VK_CONTROL) >= 0 &&
            ::GetKeyState(VK_MENU) >= 0)
        {
            CMDIChildWnd* pChild = MDIGetActive();
            CView* pView = pChild != NULL ? pChild->GetActiveView() : NULL;
            if (pView != NULL)
                pView->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::ApplyClientTitle()
{
    CString strTitle;
    if (strTitle.LoadString(IDR_MAINFRAME))
        m_strClientTitle = strTitle;
    WindowProc(WM_SETTEXT, OWN_SETTEXT, (LPARAM)(LPCSTR)m_strClientTitle);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == StartupTimerId(this))
    {
        // Fires once: the background link window starts in its own thread.
        KillTimer(nIDEvent);
        if (CDataDownloadTempl::GetInstance() == NULL)
            StartDataDownloadThread(new CDataDownloadTempl(NULL));
        return;
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}

LRESULT CMainFrame::RelayToPageFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    return pFrame->SendMessage(message, wParam, lParam);
}

namespace {

// The message being handled: the one sent or dispatched to the frame, not
// the one the message loop took last (a handler of another message may be
// the one sending it).
UINT CurrentMessage()
{
    const MSG* pMsg = CWnd::GetCurrentMessage();
    return pMsg != NULL ? pMsg->message : 0;
}

} // namespace

LRESULT CMainFrame::RelayWithResult(WPARAM wParam, LPARAM lParam)
{
    return RelayToPageFrame(CurrentMessage(), wParam, lParam);
}

LRESULT CMainFrame::RelayWithoutResult(WPARAM wParam, LPARAM lParam)
{
    RelayToPageFrame(CurrentMessage(), wParam, lParam);
    return 0;
}

LRESULT CMainFrame::RelayCommData(WPARAM wParam, LPARAM lParam)
{
    // Only a whole event record of this process travels on; "PIM Comm Data"
    // from another program carries no address of ours.
    const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
    if (!IsReadableRecord(pRecord, sizeof(CommEventRecord)) || pRecord->lSize != (long)sizeof(CommEventRecord))
        return 0;
    return RelayToPageFrame(g_nMsgCommData, wParam, lParam);
}

LRESULT CMainFrame::RelayCompileData(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0)
        return (LRESULT)GetDisplaySettings()->GetSharedObjects();
    return RelayToPageFrame(g_nMsgCompileData, wParam, lParam);
}

LRESULT CMainFrame::BroadcastCompileUpdate(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    for (CFrameWnd* pFrame = pState->m_frameList.GetHead(); pFrame != NULL;
         pFrame = pState->m_frameList.GetNext(pFrame))
    {
        if (pFrame != this && pFrame->m_hWnd != NULL)
            lResult = pFrame->SendMessage(g_nMsgCompileUpdateData, wParam, lParam);
    }
    return lResult;
}

LRESULT CMainFrame::RelayAllMenuMsg(WPARAM wParam, LPARAM lParam)
{
    // Passed on only when the record is one of the menu library's own
    // deliveries for this command; a foreign lParam is never read.
    if (UxCheckMenuMessageRecord(wParam, lParam) == NULL)
        return 0;
    return RelayToPageFrame(g_nMsgAllMenuMsg, wParam, lParam);
}

void CMainFrame::OnContextHelp()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
}

LRESULT CMainFrame::OnShowStockCode(WPARAM wParam, LPARAM)
{
    if (AfxGetModuleThreadState()->m_frameList.m_nNextOffset == 0 || m_hWnd == NULL)
        return 0;
    CString strCode;
    strCode.Format("%x", (unsigned)wParam);
    while (strCode.GetLength() < 6)
        strCode = "0" + strCode;
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame == NULL)
        return 0;
    DragDataParam param;
    StockEntry* pEntry = FindStock(strCode, 0, 1, TRUE);
    if (pEntry == NULL)
        return 0;
    param.SetCode(&pEntry->m_key);
    pFrame->SendMessage(g_nMsgCompileDragData, DRAG_CODE_SECURITY, (LPARAM)&param);
    return 0;
}
