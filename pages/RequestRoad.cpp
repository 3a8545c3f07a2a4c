/*
 * Hands a request packet to the live server link, to the local link, or to both. SendLinkRequest
 * takes the process-wide links and passes them to SendRequestThrough, which tries the live link
 * first and turns to the local one when nothing was sent or the flags ask for both. The flag of
 * the last local hand-over is kept for GetLastDirectReadFlag. Two separate queries give the
 * trading date common to two market tables and the number of connected links.
 */
#include "pages/RequestRoad.h"
#include "pages/PageFrames.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysOptionItem.h"
#include "datastore/LocalLink.h"
#include "fw/WinApp.h"
#include "market/AnswerPacket.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/ServerKind.h"

int g_nUseSeveralServers = 0;
HWND g_hRequestRelayWnd = NULL;

namespace {

enum
{
    OPTION_LOCAL_READS_ALL = 26209,   // "自动从本地盘读取数据"
    RELAY_SEND_EVENT = 1024,
};

// The process's first thread stands for the UI thread until an
// application object exists.
const DWORD s_dwLoadThread = ::GetCurrentThreadId();
long s_lDirectRead = 0;      // the option's value at the last hand-over that read it
long s_lLastHandOver = 0;    // the flag of the last hand-over

BOOL IsUiThread()
{
    CWinApp* pApp = AfxGetApp();
    DWORD dwUiThread = pApp != NULL ? pApp->m_nThreadID : s_dwLoadThread;
    return ::GetCurrentThreadId() == dwUiThread;
}

// The option's first character compared with "1"; without the option (or
// without the settings object) the previous value stays.
long DirectReadOption()
{
    CPublicData* pSettings = GetDisplaySettings();
    SysOptionItem* pOption = pSettings != NULL ? pSettings->GetSysOption(OPTION_LOCAL_READS_ALL) : NULL;
    if (pOption != NULL)
        s_lDirectRead = pOption->m_strText.Left(1) == "1" ? 1 : 0;
    return s_lDirectRead;
}

// The live link's part of a request; non-zero when a link took it.
int SendToLiveLink(CCommDataManager* pManager, CCommConnection* pLink, const void* pPacket, int nLength)
{
    if (pManager->m_bRelay)
    {
        if (g_hRequestRelayWnd == NULL || !::IsWindow(g_hRequestRelayWnd))
            return 0;
        CommEventRecord record;
        memset(&record, 0, sizeof(record));
        record.lLink = pLink->GetHandle();
        record.lEvent = RELAY_SEND_EVENT;
        record.lTotal = nLength;
        record.pPacket = (BYTE*)pPacket;
        // SendMessage returns only after the window has handled the record, so the record on the
        // stack and the caller's packet can go by pointer; a posted message could outlive them.
        return (int)::SendMessageA(g_hRequestRelayWnd, g_nMsgCommData, 0, (LPARAM)&record);
    }
    return pLink->SendData(pPacket, nLength);
}

} // namespace

int SendRequestThrough(CCommDataManager* pManager, CLocalLink* pLocal, long hLocal, const void* pPacket,
                       int nLength, int nFlags, int nServerKind)
{
    if (pPacket == NULL || nLength <= 0)
        return 0;
    // The result is a bit set: 1 when the live link took the packet, 2 when it was handed to the
    // local link, 3 for both.
    int nResult = 0;
    BOOL bLiveUsed = FALSE;
    int nSent = 0;
    if (!(nFlags & REQUEST_LOCAL_ONLY) && pManager != NULL)
    {
        // While g_nUseSeveralServers is 0 the requested kind is ignored and the quote link is
        // looked for.
        int nKind = g_nUseSeveralServers != 0 ? nServerKind : SERVER_KIND_QUOTE;
        CommThreadData* pEntry = NULL;
        CCommConnection* pLink = pManager->FindConnectedLink(nKind, &pEntry);
        // The search can come back with an entry of another kind, which REQUEST_EXACT_KIND
        // refuses.
        if ((nFlags & REQUEST_EXACT_KIND) && pEntry != NULL && pEntry->m_nServerKind != nKind)
            pLink = NULL;
        if (pLink != NULL && pLink->HasHandle())
        {
            bLiveUsed = TRUE;
            nSent = SendToLiveLink(pManager, pLink, pPacket, nLength);
            if (nSent != 0)
                nResult |= 1;
        }
    }
    if (pLocal == NULL || hLocal == 0)
        return nResult;
    if (bLiveUsed && nSent != 0 && !(nFlags & REQUEST_ALSO_LOCAL))
        return nResult;
    // If nothing went out live, the local link gets flag 1 whatever the option says; the option
    // counts only when REQUEST_ALSO_LOCAL follows a successful live send.
    s_lLastHandOver = nResult == 0 ? 1 : DirectReadOption();
    SendLocalRequest(pLocal, hLocal, pPacket, nLength, s_lLastHandOver);
    return nResult | 2;
}

void SendLinkRequest(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    // A call from another thread is dropped without notice to the caller.
    if (!IsUiThread() || !IsRequestSendEnabled())
        return;
    CLocalLink* pLocal = g_lLocalLinkHandle != 0 ? GetLocalLink() : NULL;
    SendRequestThrough(GetCommDataManager(), pLocal, g_lLocalLinkHandle, pPacket, nLength, nFlags, nServerKind);
}

int SendLinkRequestHook(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    SendLinkRequest(pPacket, nLength, nFlags, nServerKind);
    // The 1 is fixed and does not tell whether the packet went out.
    return 1;
}

long GetLastDirectReadFlag()
{
    return s_lLastHandOver;
}

long GetCommonTradingDate()
{
    MarketTable* pShanghai = FindMarketTable(0x1100);
    MarketTable* pShenzhen = FindMarketTable(0x1200);
    // The result 0 covers a missing table as well as two different dates.
    if (pShanghai == NULL || pShenzhen == NULL || pShanghai->m_lDate != pShenzhen->m_lDate)
        return 0;
    return pShanghai->m_lDate;
}

short GetConnectedLinkCount()
{
    if (!HasCommDataManager())
        return 0;
    return (short)GetCommDataManager()->CountConnectedLinks(NULL);
}
