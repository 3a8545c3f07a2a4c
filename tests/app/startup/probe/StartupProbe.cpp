// The start-up probe: the program's own start-up and application object,
// linked with the libraries, with a WinMain of its own that looks at the
// program-wide objects first thing, before anything else of the program
// runs. Built twice, with the libraries linked in two orders.
//
// StartupProbe<X>.exe MODE REPORT
//   check  every start-up check; exit code 0 when all hold, 1 otherwise
//   exit   every first-use accessor built, connection entries added, then
//          the run-time exit with code 0
//   zoom   the font zoom one step up, then TerminateProcess with code 0
// Failed checks are written, one per line, to the REPORT file.
#include "app/VelmoranApp.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/RestrictedMarkets.h"
#include "base/RunLog.h"
#include "base/SharedTables.h"
#include "base/UserServiceInfo.h"
#include "base/ZizeDavDll.h"
#include "datastore/KqDisk.h"
#include "datastore/LocalDataSource.h"
#include "datastore/LocalLink.h"
#include "market/CommDataManager.h"
#include "market/MarketInitQueue.h"
#include "market/MarketTableMap.h"
#include "market/WindowStyleConfig.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

FILE* s_pReport = NULL;
int s_nFailed = 0;

void Check(bool bHolds, const char* pszWhat)
{
    if (bHolds)
        return;
    s_nFailed++;
    if (s_pReport != NULL)
        fprintf(s_pReport, "%s\n", pszWhat);
}

template <class T, class Fn>
void CheckFirstUse(bool bBuiltBefore, Fn fnGet, const char* pszName)
{
    char szText[128];
    snprintf(szText, sizeof(szText), "%s built before its first call", pszName);
    Check(!bBuiltBefore, szText);
    T* pFirst = fnGet();
    T* pSecond = fnGet();
    snprintf(szText, sizeof(szText), "%s: a second call returns another object", pszName);
    Check(pFirst != NULL && pFirst == pSecond, szText);
}

void CheckStartup()
{
    int nCount = 0;
    const RegisteredMessageName* pNames = GetRegisteredMessageNames(&nCount);
    for (int i = 0; i < nCount; i++)
    {
        char szText[128];
        snprintf(szText, sizeof(szText), "message \"%s\" is 0", pNames[i].pszName);
        Check(*pNames[i].pnMessage != 0, szText);
    }

    Check(dynamic_cast<CVelmoranApp*>(AfxGetApp()) != NULL, "no application object");
    Check(GetDisplaySettings() != NULL, "no display settings");
    CUserServiceInfo* pService = GetUserServiceInfo();
    Check(pService != NULL && pService->MatchesGroup(0) == 1 && pService->IsOwnGroup() == 1 &&
              pService->m_lValueE == 1 && pService->m_lValueP == -1,
          "the user-service object is not fresh");

    // Every container of the built objects is empty.
    Check(pService->m_mapServiceItems.IsEmpty() && pService->m_mapServiceStates.IsEmpty() &&
              pService->m_mapColumnItems.IsEmpty() && pService->m_mapNamedTexts.IsEmpty(),
          "user-service maps not empty");
    Check(GetQueuedMarketInitCount() == 0, "market-initialisation queue not empty");
    Check(GetMarketTableMap().IsEmpty(), "market-table set not empty");
    Check(!IsMarketRestricted(0x1101) && !IsMarketRestricted(0x1201), "a restricted market at start");
    Check(GetBarSourceRoot().IsEmpty(), "data root not empty");
    DragDataParam* pDrag = GetDragData();
    Check(pDrag != NULL && pDrag->lKind == -1 && pDrag->szText[0] == '\0', "drag data not empty");
    Check(GetLocalLink() != NULL, "no local link");
    Check(GetZizeDavDll() != NULL && !GetZizeDavDll()->IsLoaded(), "no keyboard-wizard library loader, or loaded early");
    Check(OptionFilePath == "Torquelin.ini", "OptionFilePath is not \"Torquelin.ini\"");
    Check(OpenStarCopy == 0, "OpenStarCopy is not 0");
    Check(HScrollBarHeight == GetSystemMetrics(SM_CYHSCROLL) && HScrollBarHeight > 0,
          "HScrollBarHeight not taken from the system");
    Check(StatusBarFaceColor == GetSysColor(COLOR_BTNFACE), "StatusBarFaceColor not taken from the system");

    // Objects built on first use are not there yet.
    CheckFirstUse<CCommDataManager>(HasCommDataManager() != FALSE, GetCommDataManager, "GetCommDataManager");
    CheckFirstUse<CWindowStyleConfig>(HasWindowStyleConfig() != FALSE, GetWindowStyleConfig,
                                      "GetWindowStyleConfig");
    CheckFirstUse<CKqDisk>(HasKqDisk() != FALSE, GetKqDisk, "GetKqDisk");
    Check(!HasRunLogPath(), "run-log path built before the first line");
    WriteRunLog("启动检查");
    Check(HasRunLogPath() != FALSE, "run-log path not built by the first line");
}

LRESULT CALLBACK NotifyProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

HWND CreateNotifyWindow(HINSTANCE hInstance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "StartupProbeNotify";
    RegisterClassA(&wc);
    return CreateWindowA("StartupProbeNotify", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, hInstance, NULL);
}

void BuildEverythingAndExit(HINSTANCE hInstance)
{
    CCommDataManager* pManager = GetCommDataManager();
    GetWindowStyleConfig();
    GetKqDisk();
    WriteRunLog("启动检查：退出");
    HWND hNotify = CreateNotifyWindow(hInstance);
    // One entry per server kind, each with its link and its timer.
    for (int nKind = 1; nKind <= 6; nKind++)
        pManager->AddEntry(nKind, hNotify, nKind, 0, NULL);
    int nTimers = pManager->EnableConnectionTimer(TRUE, -1, FALSE);
    exit(pManager->GetEntryCount() == 6 && nTimers == 6 ? 0 : 3);
}

} // namespace

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    char szMode[16] = "";
    char szReport[MAX_PATH] = "";
    sscanf(lpCmdLine != NULL ? lpCmdLine : "", "%15s %259s", szMode, szReport);
    s_pReport = szReport[0] != '\0' ? fopen(szReport, "w") : NULL;

    int nResult = 2;
    if (strcmp(szMode, "check") == 0)
    {
        CheckStartup();
        nResult = s_nFailed == 0 ? 0 : 1;
    }
    if (s_pReport != NULL)
        fclose(s_pReport);
    if (strcmp(szMode, "exit") == 0)
        BuildEverythingAndExit(hInstance);
    if (strcmp(szMode, "zoom") == 0)
    {
        GetDisplaySettings()->StepFontZoom(+1);
        TerminateProcess(GetCurrentProcess(), 0);
    }
    return nResult;
}
