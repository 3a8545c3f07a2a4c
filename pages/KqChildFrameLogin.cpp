// The page frame's side of a login: the accepted login's settings text goes
// to the login-answer worker; its result comes back as sub-command 112 of
// "PIM_GET_PIMMAIN", shows the link as connected and posts sub-command 103,
// the after-login work, which sends the link's start-up requests.
#include "pages/KqChildFrame.h"
#include "pages/KeyboardWizardData.h"
#include "pages/PageFrames.h"
#include "pages/PendingRecords.h"
#include "base/RegisteredMessages.h"
#include "base/TextField.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/MarketListRequest.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "market/ServerSettingsSync.h"
#include "market/CommSiteConfig.h"
#include "market/InfoRequests.h"
#include "pages/WatchedStockRequests.h"
#include "pages/FileUpdateRequests.h"
#include "pages/LoginStringLists.h"
#include "pages/TrayCommState.h"
#include "calc/WaitProgressDlg.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "datastore/DataPaths.h"
#include "base/SysPath.h"

namespace {

enum
{
    SUBCOMMAND_AFTER_LOGIN = 103,
    SUBCOMMAND_LOGIN_RESULT = 112,
    START_PACKET_TYPE = 0x0103,
    START_PACKET_LENGTH = 28,
    STARTUP_BATCH_OPTION = 0x1001,
    INFO_INDEX_REQUEST = 0x0502,
};

// The job of one accepted login: the worker's part first.
struct FrameLoginJob
{
    LoginAnswerJob job;
    CString strHomePage;
    CStringArray expressions;
    CStringArray groups;
    int nClassNumber;
    long lLinkId;
    WORD wStatus;
};

// Jobs handed to the worker whose result has not come back: sub-command
// 112 takes only these.
CPendingRecords& PendingJobs()
{
    static CPendingRecords* s_pJobs = new CPendingRecords;
    return *s_pJobs;
}

// The worker sends a result only for an answer with a settings text that
// fits in the answer.
bool HasSettingsText(const BYTE* pAnswer, int nLength)
{
    if (pAnswer == NULL || nLength < SETTINGS_ANSWER_TEXT_OFFSET)
        return false;
    long lText = 0;
    memcpy(&lText, pAnswer + sizeof(PacketHead), sizeof(lText));
    return lText > 0 && lText <= nLength - SETTINGS_ANSWER_TEXT_OFFSET;
}

} // namespace

void CKqChildFrame::OnLoginAccepted(CommThreadData* pEntry, const BYTE* pAnswer, int nLength)
{
    ApplyInfoStatusBarOption();
    // Without a settings text the worker sends no result: no job is made,
    // and nothing runs after the login.
    if (!HasSettingsText(pAnswer, nLength))
        return;
    if (m_hWnd == NULL)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\KqChildFrameLogin.cpp", __LINE__,
                                      "登录应答到达时页面窗口未建立"));
        return;
    }
    FrameLoginJob* pJob = new FrameLoginJob;
    memset(&pJob->job, 0, sizeof(pJob->job));
    pJob->job.pAnswer = pAnswer;
    pJob->job.nAnswerLength = nLength;
    pJob->job.pHomePage = &pJob->strHomePage;
    pJob->job.pExpressions = &pJob->expressions;
    pJob->job.pGroups = &pJob->groups;
    pJob->job.pClassNumber = &pJob->nClassNumber;
    pJob->job.hNotifyWnd = m_hWnd;
    pJob->job.nMessage = g_nMsgGetPimMain;
    pJob->nClassNumber = 0;
    pJob->lLinkId = pEntry != NULL ? pEntry->m_lLinkId : 0;
    pJob->wStatus = pEntry != NULL ? (WORD)pEntry->m_nStatusWord : 0;
    PendingJobs().Add(pJob);
    StartLoginAnswerThread(&pJob->job);
}

BOOL CKqChildFrame::ApplyLoginResult(LPARAM lParam)
{
    if (!PendingJobs().Take((const void*)lParam))
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\KqChildFrameLogin.cpp", __LINE__,
                                      "未知的登录结果"));
        return FALSE;
    }
    FrameLoginJob* pJob = (FrameLoginJob*)lParam;
    // The answer's lists replace the program's.
    ServerStringList().RemoveAll();
    ServerStringList().Append(pJob->groups);
    DataSourceStringList().RemoveAll();
    DataSourceStringList().Append(pJob->expressions);
    SetTrayCommState(1.0f);
    CommThreadData* pEntry = NULL;
    GetCommDataManager()->FindConnectionByLinkId(pJob->lLinkId, &pEntry);
    if (pEntry != NULL && pEntry->m_pLink != NULL)
    {
        CString strName = TextOfField(pEntry->m_pLink->GetBlock().szServerName, 128);
        ShowConnectResult(strName + ":连接成功");
        RefreshKeyboardWizardData();
        if (m_hWnd != NULL)
            PostMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + SUBCOMMAND_AFTER_LOGIN,
                        (LPARAM)(((DWORD)pJob->lLinkId << 16) | pJob->wStatus));
    }
    delete pJob;
    return TRUE;
}

namespace {

// A 28-byte start-up packet of the link: the head, and for the archive
// requests a count of 1 and the date of the local copy at 20.
BYTE* NewStartupPacket(WORD wType, int nIndex, int nInitKind, bool bDated, long lDate)
{
    BYTE* pPacket = new BYTE[START_PACKET_LENGTH];
    memset(pPacket, 0, START_PACKET_LENGTH);
    PacketHead head = {};
    head.wType = wType;
    head.cRequestIndex = (BYTE)nIndex;
    if (bDated)
        head.nCount = 1;
    memcpy(pPacket, &head, sizeof(head));
    if (bDated)
        memcpy(pPacket + sizeof(PacketHead), &lDate, sizeof(lDate));
    SetPacketServerKind(pPacket, START_PACKET_LENGTH, nInitKind);
    return pPacket;
}

// The date of the last update of a file ([LastUpdated] of the program's
// profile); 0 when forced or when the local file is missing.
long LastUpdatedDate(LPCSTR lpszKey, LPCSTR lpszLocalFile, int nMode)
{
    if (nMode == STARTUP_MODE_FORCED)
        return 0;
    if (::GetFileAttributesA(GetSysPath(SYSPATH_SETTING) + lpszLocalFile) == INVALID_FILE_ATTRIBUTES)
        return 0;
    return atol(GetIniString("LastUpdated", lpszKey, "0", GetAppProfilePath()));
}

void AddPacket(CPtrArray& packets, CDWordArray& lengths, BYTE* pPacket, int nLength)
{
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
}

// A 0x0505 request for Setting\<name> (none for an empty name).
void AddFileRequest(CPtrArray& packets, CDWordArray& lengths, const CString& strName, int nIndex, int nInitKind)
{
    if (strName.IsEmpty())
        return;
    int nLength = 0;
    BYTE* pRequest = BuildDownloadFileRequest(GetSysPath(SYSPATH_SETTING) + strName, (BYTE)nIndex, nLength, FALSE, 0);
    if (pRequest == NULL || nLength <= 0)
    {
        delete[] pRequest;
        return;
    }
    SetPacketServerKind(pRequest, nLength, nInitKind);
    AddPacket(packets, lengths, pRequest, nLength);
}

} // namespace

BOOL CKqChildFrame::ServesSettingsFiles(int nInitKind)
{
    // The settings files and archives come from the quote link's server.
    return nInitKind == LINK_ID_MAIN_QUOTE;
}

int CKqChildFrame::BuildStartupRequests(int nIndex, int nInitKind, CPtrArray& packets, CDWordArray& lengths,
                                        int nMode)
{
    // The link's own start packet, except for the information link.
    if (nInitKind != 267)
        AddPacket(packets, lengths, NewStartupPacket(START_PACKET_TYPE, nIndex, nInitKind, false, 0),
                  START_PACKET_LENGTH);
    // The report information path of the quote link.
    if (nInitKind == LINK_ID_MAIN_QUOTE)
    {
        int nInfo = 0;
        BYTE* pInfo = BuildInfoRequest(NULL, (BYTE)nIndex, nInfo, INFO_INDEX_REQUEST, "%s报表资讯路径",
                                       (long)(INT_PTR)this, NULL, "", "%s报表资讯路径", "infopath.ini");
        if (pInfo != NULL && nInfo >= (int)sizeof(PacketHead) + 16)
        {
            memset(pInfo + sizeof(PacketHead), 0, 16);
            SetPacketServerKind(pInfo, nInfo, nInitKind);
            AddPacket(packets, lengths, pInfo, nInfo);
        }
        else
        {
            delete[] pInfo;
        }
    }
    const BOOL bSettings = ServesSettingsFiles(nInitKind);
    if (bSettings)
    {
        // The settings files the server keeps for the client, the files
        // the login answer lists, and the tables of the negative indexes.
        CStringArray names;
        names.Add(GetIniString("ScollNew", "ScollNewFileName", "", GetAppProfilePath()).Left(260));
        for (LPCSTR pszName : { "Notice.cfg", "clientversion.ini", "sjsxxn.ini", "condition.ini",
                                "SelectStockTree.ini" })
            names.Add(pszName);
        for (INT_PTR i = 0; i < names.GetSize(); i++)
            AddFileRequest(packets, lengths, names[i], nIndex, nInitKind);
        BuildLoginFileRequests(packets, lengths, nInitKind, LISTED_FILE_VALUE, 0);
        const CString strNegative = GetSysPath(SYSPATH_SETTING) + "NegativeIndex.ini";
        if (::GetFileAttributesA(strNegative) != INVALID_FILE_ATTRIBUTES)
        {
            CStringArray keys;
            ReadIniSectionKeys("SHOWVALUE", keys, strNegative);
            for (INT_PTR i = 0; i < keys.GetSize(); i++)
                if (GetIniString("SHOWVALUE", keys[i], "", strNegative).IsEmpty())
                    AddFileRequest(packets, lengths, keys[i] + ".ini", nIndex, nInitKind);
        }
        // The stocks the news ticker watches, when it names any: empty
        // subscriptions would replace the server's other pushes.
        if (NewsTickerWatchesStocks())
            BuildWatchedStockRequests(packets, lengths);
    }
    // The archives of the settings server: system blocks, ex-rights,
    // finance; then its settings packages.
    if (bSettings)
    {
        AddPacket(packets, lengths,
                  NewStartupPacket(0x0806, nIndex, nInitKind, true, LastUpdatedDate("sysblock", "sysblock.dat", nMode)),
                  START_PACKET_LENGTH);
        AddPacket(packets, lengths,
                  NewStartupPacket(0x0803, nIndex, nInitKind, true,
                                   LastUpdatedDate("exright.dat", "default.PWR", nMode)),
                  START_PACKET_LENGTH);
        AddPacket(packets, lengths,
                  NewStartupPacket(0x0801, nIndex, nInitKind, true,
                                   LastUpdatedDate("curfinance.fin", "curfinance.fin", nMode)),
                  START_PACKET_LENGTH);
        BuildPackageUpdateRequests((BYTE)nIndex, packets, lengths, nInitKind);
    }
    // The market list of the link's markets.
    short nSize = 0;
    BYTE* pList = BuildMarketListRequest(0, nIndex, &nSize, 0, nInitKind);
    if (pList != NULL && nSize > 0)
    {
        SetPacketServerKind(pList, nSize, nInitKind);
        AddPacket(packets, lengths, pList, nSize);
    }
    else
    {
        delete[] pList;
    }
    // The index strip of the status bar.
    BuildInitRequests(packets, lengths);
    return (int)packets.GetSize();
}

int CKqChildFrame::RequestInitData(int nShowProgress, int nInitKind)
{
    SetRequestSendEnabled(1);
    int nKind = GetServerKindOfLoginType(nInitKind);
    if (nKind == 0)
        return 0;
    CCommConnection* pLink = GetCommDataManager()->GetConnection(nKind);
    if (pLink == NULL || !pLink->HasHandle() || !pLink->IsConnected())
        return 0;
    // The progress window, while it shows, tells which link's data come.
    if (nShowProgress != 0)
    {
        CWaitProgressDlg* pDialog = GetConnectProgressWindow();
        if (pDialog != NULL)
            pDialog->ShowMessage(TextOfField(pLink->GetBlock().szServerName, 128) + ":正在传输初始化数据...");
    }
    CPtrArray packets;
    CDWordArray lengths;
    // Re-initialisation (2) asks for the archives in full, dated 0.
    int nCount = BuildStartupRequests(AdvanceRequestIndex(0), nInitKind, packets, lengths,
                                      nShowProgress == STARTUP_MODE_FORCED ? STARTUP_MODE_FORCED : 0);
    if (nCount <= 0)
        return 0;
    if (g_pfnSubmitRequests == NULL)
    {
        for (INT_PTR i = 0; i < packets.GetSize(); i++)
            delete[] (BYTE*)packets[i];
        return 0;
    }
    g_pfnSubmitRequests(AdvanceRequestIndex(0), &packets, &lengths, NULL, STARTUP_BATCH_OPTION);
    // The submitter takes the packets it routes; the rest are ours.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
    return nCount;
}
