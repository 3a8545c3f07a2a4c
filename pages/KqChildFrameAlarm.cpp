// The page frame's share of the price alarms: the "Compile Data" codes 40
// to 43, the menu commands 29812 to 29814, and the alarm list window's
// life with the frames.
#include "pages/KqChildFrame.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/StockListRequest.h"
#include "pages/WatchedStockRequests.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "calc/AlarmFrame.h"
#include "datastore/DataPaths.h"

// Turns numeric frame codes and alarm menu commands into actions on one shared alarm list window,
// g_pAlarmListWnd. Menu commands are sent back to the frame as messages, so a click and a message
// from elsewhere can share one handler. That handler creates the window on demand, passes it start
// or stop codes and records the switch in the profile. Whether alarms run is asked of the window
// itself, so the menu check mark follows its answer, not the stored setting.
CreateAlarmListFn g_pfnCreateAlarmList = NULL;
RunAlarmSettingsFn g_pfnRunAlarmSettings = NULL;
AlarmPopupFn g_pfnIsAlarmPopupOn = NULL;
ConditionAlarmSwitchFn g_pfnSwitchConditionAlarms = NULL;

namespace {

enum
{
    CODE_ALARM_WORKER = 25,
    CODE_STATUS_WIDGET = 26,
    CODE_ALARM_SWITCH = 40,
    CODE_ALARM_LIST = 41,
    CODE_ALARM_SETTINGS = 42,
    CODE_ALARM_REQUEST = 43,
    LIST_CODE_START = 3,
    LIST_CODE_STOP = 4,
    LIST_CODE_QUERY = 5,
    STATUS_WIDGET_ALARM = 1,
    STATUS_WIDGET_PAUSE_MS = 100,
};

const char ALARM_SECTION[] = "选项";
const char ALARM_KEY[] = "预警开关";

bool IsLiveWindow(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// Without a live window this is FALSE, and asking does not create one.
BOOL AreAlarmsRunning()
{
    return IsLiveWindow(g_pAlarmListWnd) &&
           g_pAlarmListWnd->SendMessage(g_nMsgCompileData, LIST_CODE_QUERY, 0) == 1;
}

} // namespace

// Returns the live window, or NULL when the hook is missing or creation fails. An object whose
// window handle is already gone is deleted first, then replaced.
CWnd* EnsureAlarmListWindow(CWnd* pParent)
{
    if (IsLiveWindow(g_pAlarmListWnd))
        return g_pAlarmListWnd;
    if (g_pAlarmListWnd != NULL)
        DeleteAlarmListWindow();
    if (g_pfnCreateAlarmList == NULL)
        return NULL;
    CWnd* pWnd = g_pfnCreateAlarmList(pParent);
    if (pWnd == NULL)
        return NULL;
    if (!IsLiveWindow(pWnd))
    {
        // The hook hands over ownership, so an object without a real window is freed here and
        // never reaches the global.
        delete pWnd;
        return NULL;
    }
    g_pAlarmListWnd = pWnd;
    pWnd->CenterWindow();
    return pWnd;
}

void DeleteAlarmListWindow()
{
    CWnd* pWnd = g_pAlarmListWnd;
    // Cleared before the delete, so code running during destruction finds NULL instead of a
    // half-destroyed window.
    g_pAlarmListWnd = NULL;
    delete pWnd;
}

BOOL IsAlarmSwitchOnInProfile()
{
    return GetIniInt(ALARM_SECTION, ALARM_KEY, 0, GetAppProfilePath()) != 0;
}

// Returns TRUE when the code was handled; lResult carries the answer and stays 0 except for the
// worker code.
BOOL CKqChildFrame::OnAlarmFrameCode(WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    lResult = 0;
    switch ((int)wParam)
    {
    case CODE_ALARM_WORKER:
        // A running monitor keeps the list it was started with: the new one
        // is never stored under its feet.
        if (IsAlarmMonitorRunning())
            lResult = 1;
        else if (lParam != 0)
        {
            // The list, window and formula table are set before the worker starts.
            AlarmLibraryState& alarms = GetAlarmLibrary();
            alarms.request = (AlarmEntryList*)lParam;
            alarms.window = this;
            GetCalcLibrary().formulaMap = CPublicData::GetFormulaTable();
            lResult = StartAlarmWorker();
        }
        return TRUE;
    case CODE_STATUS_WIDGET:
    {
        if (lParam == 0)
            Sleep(STATUS_WIDGET_PAUSE_MS);
        CWnd* pMain = AfxGetMainWnd();
        if (pMain != NULL && pMain->m_hWnd != NULL)
            pMain->SendMessage(g_nMsgCompileData, STATUS_WIDGET_ALARM, 0);
        return TRUE;
    }
    case CODE_ALARM_SWITCH:
    {
        // Switching off also creates a missing window. lParam 1 means on, any other value off, and
        // the profile is written even if no window could be made.
        CWnd* pList = EnsureAlarmListWindow(GetTopLevelParent());
        if (pList != NULL)
            pList->SendMessage(g_nMsgCompileData, lParam == 1 ? LIST_CODE_START : LIST_CODE_STOP, 0);
        WriteIniInt(ALARM_SECTION, ALARM_KEY, lParam == 1 ? 1 : 0, GetAppProfilePath());
        if (g_pfnSwitchConditionAlarms != NULL)
            g_pfnSwitchConditionAlarms(this, lParam == 1);
        return TRUE;
    }
    case CODE_ALARM_LIST:
    {
        CWnd* pList = EnsureAlarmListWindow(GetTopLevelParent());
        // lParam 1 shows the list outright; otherwise the popup hook must agree, and without that
        // hook the window stays as it is.
        if (pList != NULL && (lParam == 1 || (g_pfnIsAlarmPopupOn != NULL && g_pfnIsAlarmPopupOn())))
            pList->ShowWindow(SW_SHOW);
        return TRUE;
    }
    case CODE_ALARM_SETTINGS:
    {
        CWnd* pList = EnsureAlarmListWindow(GetTopLevelParent());
        if (pList != NULL && g_pfnRunAlarmSettings != NULL)
            g_pfnRunAlarmSettings(lParam != 0 ? (CWnd*)lParam : this, pList);
        return TRUE;
    }
    case CODE_ALARM_REQUEST:
        RequestAlarmStocks();
        return TRUE;
    default:
        return FALSE;
    }
}

void CKqChildFrame::RequestAlarmStocks()
{
    CPtrArray packets, stocks;
    CDWordArray lengths;
    BuildWatchedStockRequests(packets, lengths);
    GatherPageRequests(packets, lengths, -1, &stocks);
    if (packets.GetSize() > 0 && g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(0, &packets, &lengths, &stocks, 1);
    // The submitter takes the packets it routes; the rest are ours.
    FreeRequestPackets(packets);
}

void CKqChildFrame::OnAlarmCommand(UINT nID)
{
    switch (nID)
    {
    case ID_ALARM_SWITCH:
        // Toggles: running alarms send 0, which becomes LIST_CODE_STOP; stopped ones send 1, which
        // becomes LIST_CODE_START.
        SendMessage(g_nMsgCompileData, CODE_ALARM_SWITCH, AreAlarmsRunning() ? 0 : 1);
        break;
    case ID_ALARM_SETTINGS:
        SendMessage(g_nMsgCompileData, CODE_ALARM_SETTINGS, 0);
        break;
    case ID_ALARM_LIST:
        SendMessage(g_nMsgCompileData, CODE_ALARM_LIST, 1);
        break;
    default:
        break;
    }
}

void CKqChildFrame::OnUpdateAlarmSwitch(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(AreAlarmsRunning() ? 1 : 0);
}
