// The page frame's side of a login: the accepted login's settings text goes
// to the login-answer worker; its result comes back as sub-command 112 of
// "PIM_GET_PIMMAIN", shows the link as connected and posts sub-command 103,
// the after-login work, which sends the link's start-up requests.
#include "pages/KqChildFrame.h"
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

namespace {

enum
{
    SUBCOMMAND_AFTER_LOGIN = 103,
    SUBCOMMAND_LOGIN_RESULT = 112,
    START_PACKET_TYPE = 0x0103,
    START_PACKET_LENGTH = 28,
    STARTUP_BATCH_OPTION = 0x1001,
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
    // Without a settings text the worker sends no result: no job is made,
    // and nothing runs after the login.
    if (!HasSettingsText(pAnswer, nLength) || m_hWnd == NULL)
        return;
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
        return FALSE;
    FrameLoginJob* pJob = (FrameLoginJob*)lParam;
    CommThreadData* pEntry = NULL;
    GetCommDataManager()->FindConnectionByLinkId(pJob->lLinkId, &pEntry);
    if (pEntry != NULL && pEntry->m_pLink != NULL)
    {
        CString strName = TextOfField(pEntry->m_pLink->GetBlock().szServerName, 128);
        ShowConnectResult(strName + ":连接成功");
        if (m_hWnd != NULL)
            PostMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + SUBCOMMAND_AFTER_LOGIN,
                        (LPARAM)(((DWORD)pJob->lLinkId << 16) | pJob->wStatus));
    }
    delete pJob;
    return TRUE;
}

void CKqChildFrame::OnAfterLogin(LPARAM lFlags)
{
    long lLinkId = (long)(((DWORD)lFlags >> 16) & 0xFFFF);
    if (lLinkId != 0)
        RequestInitData(1, lLinkId);
}

int CKqChildFrame::BuildStartupRequests(int nIndex, int nInitKind, CPtrArray& packets, CDWordArray& lengths)
{
    // The link's own start packet, except for the information link.
    if (nInitKind != 267)
    {
        BYTE* pStart = new BYTE[START_PACKET_LENGTH];
        memset(pStart, 0, START_PACKET_LENGTH);
        PacketHead head = {};
        head.wType = START_PACKET_TYPE;
        head.cRequestIndex = (BYTE)nIndex;
        memcpy(pStart, &head, sizeof(head));
        SetPacketServerKind(pStart, START_PACKET_LENGTH, nInitKind);
        packets.Add(pStart);
        lengths.Add(START_PACKET_LENGTH);
    }
    // The market list of the link's markets.
    short nSize = 0;
    BYTE* pList = BuildMarketListRequest(0, nIndex, &nSize, 0, nInitKind);
    if (pList != NULL && nSize > 0)
    {
        SetPacketServerKind(pList, nSize, nInitKind);
        packets.Add(pList);
        lengths.Add((DWORD)nSize);
    }
    else
    {
        delete[] pList;
    }
    return (int)packets.GetSize();
}

int CKqChildFrame::RequestInitData(int, int nInitKind)
{
    SetRequestSendEnabled(1);
    int nKind = GetServerKindOfLoginType(nInitKind);
    if (nKind == 0)
        return 0;
    CCommConnection* pLink = GetCommDataManager()->GetConnection(nKind);
    if (pLink == NULL || !pLink->HasHandle() || !pLink->IsConnected())
        return 0;
    CPtrArray packets;
    CDWordArray lengths;
    int nCount = BuildStartupRequests(AdvanceRequestIndex(0), nInitKind, packets, lengths);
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
