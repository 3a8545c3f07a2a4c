// "PIM_GET_PIMMAIN", the page frame's service message: wParam is the
// message's identifier plus a sub-command, lParam its argument. Every
// sub-command that says nothing else answers the frame's CPimMain. Here
// also the after-login work (sub-command 103) with the once-per-run timers
// and the frame's timers themselves. Sub-command 113 is the program's own
// notice that the market-initialisation worker built market tables.
#include "pages/KqChildFrame.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KeyboardWizardData.h"
#include "pages/AccountHooks.h"
#include "base/ZizeDavDll.h"
#include "pages/RequestRoad.h"
#include "pages/PageRequestHooks.h"
#include "pages/PageFrames.h"
#include "pages/KqControlApp.h"
#include "pages/StockListRequest.h"
#include "pages/WatchedStockRequests.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/PageCommandHooks.h"
#include "pages/UpdateCheckState.h"
#include "base/IniFile.h"
#include "base/KqDataSource.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "calc/WaitProgressDlg.h"
#include "datastore/DataPaths.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"

TitleWebPageFn g_pfnShowTitleWebPage = NULL;
CString g_strLoginUserName;

namespace {

enum
{
    SUB_STARTUP = 0,
    SUB_FULL_REFRESH = 2,
    SUB_QUERY = 3,
    SUB_RESET_GRID_COLUMNS = 4,
    SUB_CLOSE_WAIT_WINDOW = 6,
    SUB_INIT_REQUESTS = 100,
    SUB_MENU_AND_TOOLBAR = 101,
    SUB_PAGE_REFRESH = 102,
    SUB_AFTER_LOGIN = 103,
    SUB_RELOAD_PAGE = 104,
    SUB_SWITCH_SERVER = 105,
    SUB_GRADE_PROMPT = 108,
    SUB_GRADE_PROMPT_TEXT = 109,
    SUB_GRADE_SERVICE_TABLE = 110,
    SUB_RESEARCH_REPORTS = 111,
    SUB_LOGIN_RESULT = 112,
    SUB_MARKET_TABLES_BUILT = SUBCOMMAND_MARKET_TABLES_BUILT,
    QUOTE_BOARD_PAGE = 26201,

    TIMER_UPDATE_CHECK = 8,
    TIMER_ALARM_START = 9,
    TIMER_FILE_REQUESTS = 10,
    UPDATE_CHECK_MS = 30000,
    ALARM_START_MS = 3000,
    ALARM_START_CODE = 40,
    INFO_INDEX_REQUEST = 0x0502,
    REFRESH_MODE_FULL = 2,
    REFRESH_MODE_INIT = 1,
};

BOOL s_bTimersArmed = FALSE;
HWND s_hStartupMainWnd = NULL;

CString FilterMenuPath()
{
    return GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
}

// The value of a key of [选项] in FilterMenu.cfg; nDefault when missing.
int FilterMenuOption(LPCSTR lpszKey, int nDefault)
{
    return GetIniInt("选项", lpszKey, nDefault, FilterMenuPath());
}

void SubmitBatch(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, int nMode, CPtrArray* pStocks = NULL)
{
    if (packets.GetSize() > 0 && g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(cSerial, &packets, &lengths, pStocks, nMode);
    // The submitter takes the packets it routes; the rest are ours.
    FreeRequestPackets(packets);
}

} // namespace

HWND GetStartupMainWindow()
{
    return s_hStartupMainWnd;
}

BOOL AreLoginTimersArmed()
{
    return s_bTimersArmed;
}

void ResetLoginTimersArmed()
{
    s_bTimersArmed = FALSE;
}

LRESULT CKqChildFrame::OnGetPimMain(WPARAM wParam, LPARAM lParam)
{
    const LRESULT lMain = (LRESULT) static_cast<CPimMain*>(this);
    // wParam 0 (as GetPimMain asks) and anything below the identifier: the pointer.
    if (wParam < (WPARAM)g_nMsgGetPimMain)
        return lMain;
    switch ((INT_PTR)(wParam - g_nMsgGetPimMain))
    {
    case SUB_STARTUP:
        return OnMainWindowStartup();
    case SUB_FULL_REFRESH:
        // After a reconnection the markets may have changed.
        RefreshKeyboardWizardData();
        RefreshPageRequests(TRUE);
        return lMain;
    case SUB_RESET_GRID_COLUMNS:
        return ResetActiveGridColumns((int)lParam);
    case SUB_CLOSE_WAIT_WINDOW:
        CloseConnectProgressWindow();
        return 0;
    case SUB_INIT_REQUESTS:
        SendInitRequests();
        return lMain;
    case SUB_MENU_AND_TOOLBAR:
        UpdateMainFrameBars();
        return lMain;
    case SUB_PAGE_REFRESH:
        RefreshPageRequests(FALSE);
        return lMain;
    case SUB_AFTER_LOGIN:
        OnAfterLogin(lParam);
        return 0;
    case SUB_RELOAD_PAGE:
        ReloadPageData();
        return lMain;
    case SUB_GRADE_PROMPT:
        ShowGradeWizardPrompt(1);
        return lMain;
    case SUB_GRADE_PROMPT_TEXT:
        if (lParam == 0)
            ShowGradeWizardPrompt(1);
        else if ((::InSendMessageEx(NULL) & ISMEX_SEND) == 0)
            ShowGradeTextPrompt((char*)lParam);
        // A text sent from another thread or program is an address this
        // frame cannot read safely (nor free): nothing is shown.
        return lMain;
    case SUB_GRADE_SERVICE_TABLE:
        SendGradeServiceRecord();
        return lMain;
    case SUB_SWITCH_SERVER:
        SwitchServerOfNotice(lParam);
        return lMain;
    case SUB_RESEARCH_REPORTS:
        if (lParam == 0)
            return (LRESULT)-1;
        // As with the grade prompt's text: only a text of this thread is read.
        if (g_infoCommandHooks.pfnShowResearchReports != NULL && (::InSendMessageEx(NULL) & ISMEX_SEND) == 0)
            g_infoCommandHooks.pfnShowResearchReports(this, (LPCSTR)lParam);
        return lMain;
    case SUB_LOGIN_RESULT:
        ApplyLoginResult(lParam);
        return 0;
    case SUB_MARKET_TABLES_BUILT:
    {
        CPtrArray frames;
        GetLivePageFrames(frames);
        for (INT_PTR i = 0; i < frames.GetSize(); i++)
            static_cast<CKqChildFrame*>(frames[i])->RetakePageStocks();
        // The main menu offers the markets the tables now hold (it was
        // trimmed when the first page came, before them).
        if (CKqChildFrame* pActive = GetActiveChildFrame())
            pActive->UpdateMainFrameBars();
        // The login of a fresh client folder found no index for the status
        // bar's strip: the tables now hold them, and the strip asks.
        if (!IndexStripRequested())
            SendInitRequests();
        // The alarm stocks (and the other watched stocks) were asked for
        // before the market list named some of them: the alarm start comes
        // at a fixed time, the list when the server sends it. They are
        // asked for again now that the tables know them.
        if (WatchedStocksLeftOut())
            RequestAlarmStocks();
        return lMain;
    }
    default:
        // 3, 106 and every number nothing in the program sends (5, 7, 8,
        // 107: they would take pointers this frame cannot check) change
        // nothing.
        return lMain;
    }
}

void CKqChildFrame::SendInitRequests()
{
    CPtrArray packets, stocks;
    CDWordArray lengths;
    if (BuildInitRequests(packets, lengths) > 0)
    {
        GatherPageRequests(packets, lengths, -1, &stocks);
        SubmitBatch(0, packets, lengths, REFRESH_MODE_INIT, &stocks);
    }
    FreeRequestPackets(packets);
}

LRESULT CKqChildFrame::OnMainWindowStartup()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->m_hWnd == NULL)
    {
        WriteRunLog("系统启动不正常,调入主窗口失败!");
        return 1;
    }
    s_hStartupMainWnd = pMain->m_hWnd;
    FormulaDataWindow() = pMain->m_hWnd;
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll != NULL && pDll->Load())
        pDll->OpenCompile(pMain->m_hWnd, 0, 2);
    RefreshKeyboardWizardData();
    return 1;
}

void CKqChildFrame::RefreshPageRequests(BOOL bFull)
{
    CPtrArray packets, stocks;
    CDWordArray lengths;
    BYTE cSerial = AdvanceRequestIndex(1);
    // The views take their security again (the markets may have changed),
    // and the active cut page's requests lead the batch. Every packet of the
    // batch carries its serial, which stays the current one: the answers
    // are the latest cycle's.
    CKqChildFrame* pActiveFrame = GetActiveChildFrame(NULL);
    if (pActiveFrame != NULL)
        pActiveFrame->RefreshStockViews();
    CView* pCutPage = GetActiveCutPage();
    if (pCutPage != NULL)
        GatherViewRequests(pCutPage, cSerial, packets, lengths, &stocks);
    if (bFull)
    {
        // The quote board, when open, opens its report again.
        CKqChildFrame* pBoard = CreatePageFrame(QUOTE_BOARD_PAGE, 0, NULL, NULL, NULL);
        CView* pBoardPage = pBoard != NULL ? pBoard->GetActiveCutPage() : NULL;
        if (pBoardPage != NULL && g_pageRequestHooks.pfnReopenReport != NULL)
            g_pageRequestHooks.pfnReopenReport(pBoardPage);
        // The report information path, first in the batch.
        int nInfo = 0;
        BYTE* pInfo = BuildInfoRequest(NULL, 0, nInfo, INFO_INDEX_REQUEST, "%s报表资讯路径", (long)(INT_PTR)this,
                                       NULL, "", "%s报表资讯路径", "infopath.ini");
        if (pInfo != NULL && nInfo >= (int)sizeof(PacketHead) + 16)
        {
            memset(pInfo + sizeof(PacketHead), 0, 16);
            packets.InsertAt(0, pInfo);
            lengths.InsertAt(0, (DWORD)nInfo);
        }
        else
        {
            delete[] pInfo;
        }
    }
    BuildInitRequests(packets, lengths);
    GatherPageRequests(packets, lengths, cSerial, &stocks, pCutPage);
    SubmitBatch(cSerial, packets, lengths, REFRESH_MODE_FULL, &stocks);
}

void CKqChildFrame::OnAfterLogin(LPARAM lFlags)
{
    static const int s_aKinds[5] = { 0x102, 0x107, 0x10A, 0x108, 0x109 };
    const int nBits = (int)(lFlags & 0x1F);
    if (nBits == 0)
    {
        int nKind = (int)(((DWORD)lFlags >> 16) & 0xFFFF);
        if (nKind != 0)
            RequestInitData(1, nKind);
    }
    for (int i = 0; i < 5; i++)
    {
        if (nBits & (1 << i))
            RequestInitData(1, s_aKinds[i]);
    }
    // The title bar's web panel, with the user's name in its address.
    CString strUrl = GetIniString("WebButton", "Url", "", GetSysPath(SYSPATH_SETTING) + "TopTitleButton.cfg");
    if (!strUrl.IsEmpty() && g_pfnShowTitleWebPage != NULL)
    {
        strUrl.Replace("%username%", g_strLoginUserName);
        g_pfnShowTitleWebPage(strUrl);
    }
    if (s_bTimersArmed || m_hWnd == NULL)
        return;
    s_bTimersArmed = TRUE;
    if (!IsUpdateCheckDone())
        SetTimer(TIMER_UPDATE_CHECK, UPDATE_CHECK_MS, NULL);
    // The alarm switch lives in the profile, where the menu's switch writes
    // it, so the user's last choice holds at the next start.
    if (IsAlarmSwitchOnInProfile())
        SetTimer(TIMER_ALARM_START, ALARM_START_MS, NULL);
    int nSeconds = FilterMenuOption("定时请求间隔", 0);
    if (nSeconds > 0 && nSeconds <= 0x7FFFFFFF / 1000)
        SetTimer(TIMER_FILE_REQUESTS, (UINT)nSeconds * 1000, NULL);
}

void CKqChildFrame::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case TIMER_UPDATE_CHECK:
        // The automatic check fires once, and not after the user's own.
        KillTimer(TIMER_UPDATE_CHECK);
        if (!IsUpdateCheckDone() && g_frameWindowHooks.pfnStartUpdateCheck != NULL)
            g_frameWindowHooks.pfnStartUpdateCheck();
        break;
    case TIMER_ALARM_START:
        KillTimer(TIMER_ALARM_START);
        PostMessage(g_nMsgCompileData, ALARM_START_CODE, 1);
        break;
    case TIMER_FILE_REQUESTS:
        RequestPushedFiles();
        break;
    default:
        break;
    }
    CMDIChildWnd::OnTimer(nIDEvent);
}

QueueBackgroundRequestsFn g_pfnQueueBackgroundRequests = NULL;

void CKqChildFrame::RequestPushedFiles()
{
    const CString strProfile = GetAppProfilePath();
    const char* s_aKeys[2][2] = { { "ScollNew", "ScollNewFileName" }, { "InfoPrompt", "InfoPromptFileName" } };
    CPtrArray packets;
    CDWordArray lengths;
    BYTE cSerial = AdvanceRequestIndex(0);
    for (int i = 0; i < 2; i++)
    {
        CString strName = GetIniString(s_aKeys[i][0], s_aKeys[i][1], "", strProfile).Left(260);
        if (strName.IsEmpty())
            continue;
        int nLength = 0;
        BYTE* pRequest = BuildDownloadFileRequest(GetSysPath(SYSPATH_SETTING) + strName, cSerial, nLength, FALSE, 0);
        if (pRequest == NULL || nLength <= 0)
        {
            delete[] pRequest;
            continue;
        }
        SetPacketServerKind(pRequest, nLength, LINK_ID_MAIN_QUOTE);
        packets.Add(pRequest);
        lengths.Add((DWORD)nLength);
    }
    if (packets.GetSize() == 0)
        return;
    // The background link window sends them on its own link; without it
    // they go with the page's requests.
    if (g_pfnQueueBackgroundRequests != NULL && g_pfnQueueBackgroundRequests(packets, lengths, BACKGROUND_BATCH_OPTION))
        return;
    SubmitBatch(cSerial, packets, lengths, 0);
}
