/*
 * Turns link events into calls on virtual hooks and into changes of the shared connection state.
 * An event enters at OnMarketLinkEvent, which looks up the entry behind the link and branches on
 * the event kind. Data packets pass through DispatchAnswerRuns, come back in runs and end in
 * OnCompleteAnswer, which handles login answers and recognised timer restarts itself and passes
 * other answers to OnLinkAnswer. The free functions at the end belong to start-up:
 * StartProgramConnections creates the entries with automatic timer start switched off, and
 * StartConnectionTimers starts the timers afterwards. Both halves work on the one connection
 * manager.
 */
#include "market/FrameLinkSink.h"
#include "base/HKDetailBlock.h"
#include "base/RunLog.h"
#include "base/TextField.h"
#include "base/RegisteredMessages.h"
#include "base/ServerFlags.h"
#include "fw/WinApp.h"
#include "fw/WinThread.h"
#include "market/AnswerPacket.h"
#include "market/CommSiteConfig.h"
#include "market/MarketInitQueue.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <memory>

long g_lMainServerIdentity = 0;

namespace
{
bool IsLoginAnswerType(WORD wType)
{
    return wType == 0x0102 || (wType >= 0x0107 && wType <= 0x010A);
}

bool IsLinkIdOfLogin(int nValue)
{
    // In hexadecimal these are 0x0102 and 0x0107 to 0x010B, so 267 (0x010B) counts as a link id
    // here although IsLoginAnswerType does not take 0x010B as an answer type.
    return nValue == 258 || nValue == 263 || nValue == 264 || nValue == 265 || nValue == 266 || nValue == 267;
}
} // namespace

struct CFrameLinkSink::AnswerContext
{
    CFrameLinkSink* pSink;
    CommThreadData* pEntry;
};

CFrameLinkSink::CFrameLinkSink() : m_lIdleCount(0)
{
}

CFrameLinkSink::~CFrameLinkSink()
{
}

int CFrameLinkSink::OnInfoLinkEvent(WPARAM, CommEventRecord*)
{
    return 1;
}

int CFrameLinkSink::OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord)
{
    if (wParam != 0 || pRecord == NULL)
        return 0;
    CCommDataManager* pManager = GetCommDataManager();
    // Stays NULL for a link without an entry; the branches below test for that, and the hooks that
    // receive the entry must accept NULL too.
    CommThreadData* pEntry = NULL;
    CCommConnection* pLink = pManager->FindConnectionByHandle(pRecord->lLink, NULL, &pEntry);
    CString strPrefix;
    if (pEntry != NULL && pLink != NULL)
        strPrefix.Format("%s:", (LPCSTR)TextOfField(pLink->GetBlock().szServerName, 128));

    switch (pRecord->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        if (pEntry != NULL && pEntry->m_bPrompt)
            ShowWaitPrompt(pEntry, strPrefix + "正在尝试连接...");
        break;
    case COMM_EVENT_STATUS_TEXT:
        // For this event lValue carries the address of the text, and 0 means that there is none.
        if (pEntry != NULL && pEntry->m_bPrompt && pRecord->lValue != 0)
            ShowWaitStatus(pEntry, (LPCSTR)(INT_PTR)pRecord->lValue);
        break;
    case COMM_EVENT_LOGIN_FAILED:
    {
        LPCSTR lpszText = (LPCSTR)(INT_PTR)pRecord->lDetail;
        CString strMessage;
        if (lpszText != NULL)
            strMessage.Format("登陆失败,服务器%s:%s", (LPCSTR)strPrefix, lpszText);
        else
            strMessage.Format("登陆失败,服务器%s:请查看网络", (LPCSTR)strPrefix);
        ShowLoginFailure(pEntry, strMessage);
        if (pEntry == NULL)
            break;
        // Without a text the old status is cleared and the branch ends here, so the timer keeps
        // running and a requested status report stays pending.
        if (lpszText == NULL)
        {
            pEntry->m_strStatusText.Empty();
            break;
        }
        pEntry->m_strStatusText = lpszText;
        // A non-zero lValue marks the failure as final: the user is prompted and the timer of this
        // link id is switched off, which ends the automatic retries.
        if (pRecord->lValue != 0)
        {
            ShowPrompt(lpszText);
            pManager->EnableConnectionTimer(FALSE, pRecord->lLinkId, TRUE);
        }
        // The flag is a one-time request: it is cleared after the report, so later failures stay
        // quiet until it is set again.
        if (pManager->m_bReportStatus)
        {
            ShowLinkStatus(pManager->GetConnectionStatusText());
            pManager->m_bReportStatus = 0;
        }
        break;
    }
    case COMM_EVENT_CONNECTED:
    {
        const BYTE* pAnswer = (const BYTE*)(INT_PTR)pRecord->lDetail;
        if (pAnswer == NULL)
            break;
        return OnLoginAnswer(pEntry, pAnswer, pRecord->lTotal, pRecord->lLinkId);
    }
    case COMM_EVENT_CLOSED:
        if (pRecord->lDetail != 0)
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\FrameLinkSink.cpp", __LINE__,
                                          "连接断开，服务器" + strPrefix + (LPCSTR)(INT_PTR)pRecord->lDetail));
        OnLinkClosed(pEntry, *pRecord);
        break;
    case COMM_EVENT_NOTICE:
        OnLinkNotice(*pRecord);
        break;
    case COMM_EVENT_DATA:
        // Partial data is ignored, and two bytes are the minimum because each answer starts with
        // its type word.
        if (pRecord->lValue == COMM_DATA_COMPLETE && pRecord->pPacket != NULL && pRecord->lReceived >= 2)
        {
            // The context lives on the stack, so the callbacks may use its address only while
            // DispatchAnswerRuns is running.
            AnswerContext context = { this, pEntry };
            DispatchAnswerRuns(*pRecord, &CFrameLinkSink::ReceiveAnswerRun, &context, &CFrameLinkSink::EndAnswerBytes);
            OnLinkAnswersEnd();
        }
        break;
    case COMM_EVENT_IDLE_PUMP:
        return OnIdlePump();
    default:
        break;
    }
    return 0;
}

void CFrameLinkSink::ReceiveAnswerRun(const CommEventRecord* pParts, int nParts, void* pContext)
{
    AnswerContext* pCtx = static_cast<AnswerContext*>(pContext);
    pCtx->pSink->OnLinkAnswerRun(pCtx->pEntry, pParts, nParts);
}

void CFrameLinkSink::OnLinkAnswerRun(CommThreadData* pEntry, const CommEventRecord* pParts, int nParts)
{
    for (int i = 0; i < nParts; i++)
        OnCompleteAnswer(pEntry, pParts[i]);
}

bool CFrameLinkSink::IsTakenBySink(const CommEventRecord& answer)
{
    // Answers too short to hold a type count as taken, because OnCompleteAnswer drops them without
    // calling a hook.
    if (answer.pPacket == NULL || answer.lReceived < (long)sizeof(WORD))
        return true;
    WORD wType;
    memcpy(&wType, answer.pPacket, sizeof(wType));
    // The type alone decides. A timer restart whose count is not a link id is therefore reported
    // as taken too, although OnCompleteAnswer still hands it to OnLinkAnswer.
    return wType == PACKET_TIMER_RESTART || IsLoginAnswerType(wType) || wType == PACKET_MARKET_INIT;
}

void CFrameLinkSink::EndAnswerBytes(void* pContext)
{
    static_cast<AnswerContext*>(pContext)->pSink->OnLinkAnswersEnd();
}

void CFrameLinkSink::OnCompleteAnswer(CommThreadData* pEntry, const CommEventRecord& answer)
{
    if (answer.pPacket == NULL || answer.lReceived < (long)sizeof(WORD))
        return;
    WORD wType;
    memcpy(&wType, answer.pPacket, sizeof(wType));
    // The full head must have arrived before nCount is read from it; the check above guarantees
    // just the type word.
    if (wType == PACKET_TIMER_RESTART && answer.lReceived >= (long)sizeof(PacketHead))
    {
        short nCount;
        memcpy(&nCount, answer.pPacket + offsetof(PacketHead, nCount), sizeof(nCount));
        // The count field carries the link id to restart: 258 restarts the timer of that link,
        // while a value such as 5 falls through and reaches OnLinkAnswer as ordinary data.
        if (IsLinkIdOfLogin(nCount))
        {
            GetCommDataManager()->EnableConnectionTimer(TRUE, nCount, TRUE);
            return;
        }
    }
    if (IsLoginAnswerType(wType))
    {
        OnLoginAnswer(pEntry, answer.pPacket, answer.lReceived, answer.lLinkId);
        return;
    }
    if (wType == PACKET_MARKET_INIT && answer.lReceived > 0)
    {
        // The queue gets a copy, because the received bytes stop being valid once the packet is
        // done. If no copy can be made the queueing is skipped, but the hook below still sees the
        // answer.
        CommEventRecord* pQueued = CopyMarketInitAnswer(answer);
        if (pQueued != NULL)
            QueueMarketInitPacket(pQueued);
    }
    OnLinkAnswer(pEntry, answer);
}

int CFrameLinkSink::OnLoginAnswer(CommThreadData* pEntry, const BYTE* pAnswer, int nLength, long lLinkId)
{
    if (pAnswer == NULL || nLength < (int)sizeof(WORD))
        return 0;
    // Owns the inflated bytes until this method returns; pAnswer may point into them from here on.
    std::unique_ptr<BYTE[]> pInflated;
    WORD wType;
    memcpy(&wType, pAnswer, sizeof(wType));
    if (wType == PACKET_COMPRESSED)
    {
        int nUnpacked = 0;
        pInflated.reset(UnpackCompressedAnswer(pAnswer, nLength, &nUnpacked));
        if (!pInflated)
            return 0;
        pAnswer = pInflated.get();
        nLength = nUnpacked;
    }
    // Tested after inflating, since the length of the packed form says nothing about the 24 bytes
    // the head needs.
    if (nLength < (int)sizeof(LoginAnswerHead))
        return 0;
    LoginAnswerHead head;
    memcpy(&head, pAnswer, sizeof(head));
    BOOL bMainLink = lLinkId == LINK_ID_MAIN_QUOTE;
    if (bMainLink)
        g_lMainServerIdentity = head.lIdentity;
    CCommConnection* pLink = pEntry != NULL ? pEntry->m_pLink : NULL;
    if (pLink != NULL)
    {
        // The block keeps the low 16 bits of the identity, while the profile entry below stores
        // the full value: 70000 becomes 4464 here.
        pLink->GetBlock().nServerNumber = (short)head.lIdentity;
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL)
            pApp->WriteProfileInt("服务器标识", TextOfField(pLink->GetBlock().szServerName, 128), head.lIdentity);
    }
    // Leaves after the identity is stored but before the server flags, the entry's status word and
    // the login data are touched.
    if (head.wStatus & LOGIN_STATUS_NOTHING_TO_DO)
        return 1;
    if (bMainLink)
        g_wServerFlags = head.wStatus;
    if (head.wType == 0x0107)
    {
        // The Hong Kong server says whether its queues and tick lists are
        // withheld (HKDetailBlock non-zero).
        if (head.wStatus & LOGIN_STATUS_INTERVAL)
            HKDetailBlock() = (signed char)head.cRouting > 0 ? 10 * (signed char)head.cRouting : 1;
        else
            HKDetailBlock() = 0;
    }
    if (pEntry != NULL)
    {
        pEntry->m_nStatusWord = (short)head.wStatus;
        SetServerStatus(pEntry->m_nServerKind, head.wStatus);
    }
    if (head.nResult >= 0)
    {
        OnLoginAccepted(pEntry, pAnswer, nLength);
        // Cleared after the hook has run; a refused login leaves the link's login data as it was.
        if (pLink != NULL)
            pLink->SetLoginData(NULL, 0, 0);
    }
    else
    {
        long lText = head.lTextLength;
        int nAvailable = nLength - (int)sizeof(head);
        // The claimed length is used only when it is positive and below what arrived. With 60
        // bytes received, 36 follow the head: a claim of 10 shows 10 characters, and claims of 0,
        // -1 or 100 show 36.
        int nText = lText > 0 && lText < nAvailable ? (int)lText : nAvailable;
        ShowPrompt(CString((LPCSTR)pAnswer + sizeof(head), nText));
    }
    return 0;
}

int CFrameLinkSink::OnIdlePump()
{
    MSG msg;
    CWinApp* pApp = AfxGetApp();
    // Idle work goes on until a message arrives or OnIdle reports that nothing is left, so the
    // queue has to be checked again after the loop.
    while (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
    {
        if (pApp == NULL || !pApp->OnIdle(m_lIdleCount++))
            break;
    }
    if (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
        return 0;
    // A waiting message ends the idle period, so the next one counts from 0 again; when none waits
    // the count carries over to the next call.
    m_lIdleCount = 0;
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
    {
        pThread->PumpMessage();
        return 1;
    }
    if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        return 0;
    // The quit message has just been taken off the queue, so it is posted again for the outer
    // message loop to find.
    if (msg.message == WM_QUIT)
    {
        ::PostQuitMessage((int)msg.wParam);
        return 0;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return 1;
}

void CFrameLinkSink::ShowWaitPrompt(CommThreadData*, LPCSTR)
{
}

void CFrameLinkSink::ShowWaitStatus(CommThreadData*, LPCSTR)
{
}

void CFrameLinkSink::ShowLoginFailure(CommThreadData*, LPCSTR)
{
}

void CFrameLinkSink::ShowPrompt(LPCSTR)
{
}

void CFrameLinkSink::ShowLinkStatus(LPCSTR)
{
}

void CFrameLinkSink::OnLinkClosed(CommThreadData*, const CommEventRecord&)
{
}

void CFrameLinkSink::OnLinkNotice(const CommEventRecord&)
{
}

// An override must copy what it wants to keep: the bytes may belong to the inflated buffer that
// OnLoginAnswer frees on return.
void CFrameLinkSink::OnLoginAccepted(CommThreadData*, const BYTE*, int)
{
}

void CFrameLinkSink::OnLinkAnswer(CommThreadData*, const CommEventRecord&)
{
}

void CFrameLinkSink::OnLinkAnswersEnd()
{
}

int StartProgramConnections(HWND hFrameWnd)
{
    CCommDataManager* pManager = GetCommDataManager();
    // Must come before the entries are created, because their constructor starts a timer when this
    // flag is set; connecting would then begin before StartConnectionTimers has read the site
    // settings.
    pManager->m_bAutoStart = 0;
    return pManager->CreateConnections(hFrameWnd, g_nMsgCommData, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, NULL);
}

BOOL StartConnectionTimers(HWND hFrameWnd)
{
    CCommSiteConfig config;
    SiteInfoBlock& site = GetProgramSiteInfo();
    if (config.LoadSiteInfo(&site) != 0 && site.cAutoConnect != 0)
    {
        // The id -1 addresses all links instead of a single one.
        GetCommDataManager()->EnableConnectionTimer(TRUE, -1, FALSE);
        return TRUE;
    }
    if (hFrameWnd != NULL)
        ::PostMessageA(hFrameWnd, WM_COMMAND, COMM_SETTINGS_COMMAND, 0);
    return FALSE;
}

BOOL StartConnectionsOnce(HWND hFrameWnd)
{
    static LONG s_lStarted = 0;
    // The flag is set before the attempt, so a first call that ends in FALSE is not repeated by
    // later calls. The exchange lets one caller through even if two threads arrive together.
    if (InterlockedExchange(&s_lStarted, 1) != 0)
        return FALSE;
    return StartConnectionTimers(hFrameWnd);
}

void ReloadCommSettings()
{
    CCommDataManager* pManager = GetCommDataManager();
    BYTE bAutoStart = pManager->m_bAutoStart;
    pManager->m_bAutoStart = 0;
    CCommConnection* pLink = pManager->GetConnection(GetMainServerKind());
    if (pLink != NULL)
        pLink->SetCommOptions(PIM_OPTION_BEFORE_RELOAD, NULL);
    // Puts the saved value back instead of setting 1, since StartProgramConnections leaves the
    // flag at 0.
    pManager->m_bAutoStart = bAutoStart;
    CCommSiteConfig config;
    config.LoadSiteInfo(&GetProgramSiteInfo());
}
