/*
 * Takes in request cycles, waits briefly and sends each server kind's requests as one composite.
 * SubmitRequests copies the packets into a new RequestBatch, which replaces the waiting one after
 * taking over what it must keep; RequestBatchTimerProc sends the batch when its timer fires. At
 * most one batch waits at a time, and s_pWaiting, s_nWaitingTimer and its entry in s_armed have to
 * change together. BuildCompositeRequest does the packing and is also called directly for
 * composites that hold registrations only.
 */
#include "chart/requests/RequestSubmitter.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/PushRegistration.h"
#include "chart/requests/RequestBatch.h"
#include "chart/requests/RequestGatherScope.h"
#include "chart/requests/RequestSender.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include <algorithm>
#include <map>

namespace {

HWND s_hBatchWnd = NULL;
// Creation is tried once; a failure is not repeated with each cycle.
bool s_bWindowTried = false;
RequestBatch* s_pWaiting = NULL;
UINT_PTR s_nWaitingTimer = 0;
// Batches with an armed timer, by timer id. The ids are numbers of their
// own, never reused in a run, so a timer message that outlives its batch
// finds nothing.
std::map<UINT_PTR, RequestBatch*> s_armed;
UINT_PTR s_nLastTimerId = 0;

HWND BatchWindow()
{
    if (s_hBatchWnd != NULL || s_bWindowTried)
        return s_hBatchWnd;
    s_bWindowTried = true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "TorquRequestBatch";
    RegisterClassA(&wc);
    s_hBatchWnd = CreateWindowExA(WS_EX_APPWINDOW, "TorquRequestBatch", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    return s_hBatchWnd;
}

// KillTimer does not take back a WM_TIMER message already posted, so the id leaves s_armed too and
// a late message finds no batch to send.
void StopWaiting()
{
    if (s_pWaiting == NULL)
        return;
    if (s_hBatchWnd != NULL)
        KillTimer(s_hBatchWnd, s_nWaitingTimer);
    s_armed.erase(s_nWaitingTimer);
    delete s_pWaiting;
    s_pWaiting = NULL;
    s_nWaitingTimer = 0;
}

void LogDroppedPart(int nLength)
{
    CString strText;
    strText.Format("请求包长度%d字节超过组合包分段上限，未发送", nLength);
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "RequestSubmitter", __LINE__, strText));
}

void SubmitHook(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nFlags)
{
    SubmitRequests(cIndex, pPackets, pLengths, pStocks, nFlags);
}

} // namespace

void InstallRequestSubmitter()
{
    g_pfnSubmitRequests = &SubmitHook;
}

void DropWaitingRequestsOf(long lRequester)
{
    if (lRequester == 0 || s_pWaiting == NULL)
        return;
    s_pWaiting->DropRequester(lRequester);
    if (!s_pWaiting->HasGroups())
        StopWaiting();
}

bool IsRequestBatchWaiting()
{
    return s_pWaiting != NULL;
}

// Frees all the packets it is given, sent or not. The first pass sizes the block and drops parts
// that are too long, the second copies, so both must skip the same slots.
int BuildCompositeRequest(BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, const std::vector<StockKey>& stocks,
                          int nWithRegistration, int nFlags, int nServerKind, BYTE cRouting, BYTE** ppOut,
                          int* pnOutLength)
{
    if (nWithRegistration)
        PushRegistration::Append(cIndex, PushRegistration::DistinctKeys(stocks), nServerKind, packets, lengths);
    const int nParts = (int)packets.GetSize();
    if (nParts == 0)
        return 0;
    const bool bTimed = GetRequestTimingFlag() != 0;
    const int nHead = bTimed ? (int)sizeof(TimedPartHead) : 0;

    // Parts that cannot stand in the 16-bit table are dropped first.
    long long nTotal = COMPOSITE_LENGTHS_OFFSET + 2LL * nParts;
    for (int i = 0; i < nParts; i++)
    {
        BYTE* pPart = static_cast<BYTE*>(packets[i]);
        int nLength = i < lengths.GetSize() ? (int)lengths[i] : 0;
        // An unusable slot keeps its two bytes in the length table with the value 0, so the table
        // still has nParts entries.
        if (pPart == NULL || nLength <= 0)
            continue;
        // With the 16-byte timing header the longest packet is 32751 bytes, without it 32767.
        if (nLength + nHead > COMPOSITE_PART_MAX)
        {
            LogDroppedPart(nLength);
            delete[] pPart;
            packets[i] = NULL;
            continue;
        }
        nTotal += nLength + nHead;
    }
    BYTE* pComposite = new BYTE[(size_t)nTotal];
    memset(pComposite, 0, (size_t)nTotal);
    WORD wType = PACKET_COMPOSITE;
    memcpy(pComposite, &wType, sizeof(wType));
    if (!bTimed)
        pComposite[3] = cRouting;
    WORD wCount = (WORD)nParts;
    memcpy(pComposite + 16, &wCount, sizeof(wCount));
    BYTE* pAt = pComposite + COMPOSITE_LENGTHS_OFFSET + 2 * nParts;
    for (int i = 0; i < nParts; i++)
    {
        BYTE* pPart = static_cast<BYTE*>(packets[i]);
        int nLength = i < lengths.GetSize() ? (int)lengths[i] : 0;
        if (pPart == NULL || nLength <= 0)
        {
            delete[] pPart;
            continue;
        }
        // The table counts the timing header, while head.lLength gives the packet alone: 100 bytes
        // make an entry of 116.
        short nEntry = (short)(nLength + nHead);
        memcpy(pComposite + COMPOSITE_LENGTHS_OFFSET + 2 * i, &nEntry, sizeof(nEntry));
        if (bTimed)
        {
            TimedPartHead head = {};
            head.wType = PACKET_TIMED_PART;
            head.lLength = nLength;
            head.dwTickCount = GetTickCount();
            memcpy(pAt, &head, sizeof(head));
            pAt += sizeof(head);
        }
        memcpy(pAt, pPart, (size_t)nLength);
        pAt += nLength;
        delete[] pPart;
    }
    packets.RemoveAll();
    lengths.RemoveAll();
    if (ppOut != NULL)
    {
        *ppOut = pComposite;
        if (pnOutLength != NULL)
            *pnOutLength = (int)nTotal;
        return 1;
    }
    SendRequest(pComposite, (int)nTotal, nFlags, nServerKind);
    delete[] pComposite;
    return 1;
}

int SubmitRequests(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nFlags)
{
    // While a scope gathers, the cycle goes to it and nothing is batched or sent here.
    if (RequestGatherScope* pGather = RequestGatherScope::GetActive())
    {
        pGather->Collect(pPackets, pLengths, pStocks);
        return 1;
    }
    RequestBatch* pBatch = new RequestBatch(nFlags);
    BatchWindow();
    if (pStocks != NULL)
    {
        // The keys are copied because the batch may wait longer than the caller's entries live.
        for (INT_PTR i = 0; i < pStocks->GetSize(); i++)
        {
            const StockEntry* pEntry = static_cast<const StockEntry*>(pStocks->GetAt(i));
            if (pEntry != NULL)
                pBatch->m_stocks.push_back(pEntry->m_key);
        }
    }

    const INT_PTR nSlots = pPackets != NULL && pLengths != NULL ? std::min(pPackets->GetSize(), pLengths->GetSize())
                                                                 : 0;
    for (INT_PTR i = 0; i < nSlots; i++)
    {
        BYTE* pPacket = static_cast<BYTE*>(pPackets->GetAt(i));
        int nLength = (int)pLengths->GetAt(i);
        if (pPacket == NULL || nLength <= 0)
            continue;
        int nKind = GetServerKindOfPacket(pPacket, nLength);
        if (nKind == -1)
        {
            delete[] pPacket;
            pPackets->SetAt(i, NULL);
            pLengths->SetAt(i, 0);
            continue;
        }
        // Only the two low bits of the byte survive; the batch ORs them together, so its routing
        // bits stay within 0 to 3.
        pPacket[3] &= 0x03;
        pBatch->m_nRoutingBits |= pPacket[3];
        NoteRequestOfRequester(pPacket, nLength);
        RequestGroup* pGroup = pBatch->GroupOfKind(nKind);
        BYTE* pCopy = new BYTE[nLength];
        memcpy(pCopy, pPacket, nLength);
        pGroup->packets.Add(pCopy);
        pGroup->lengths.Add((DWORD)nLength);
        pGroup->nIndex = cIndex;
        pGroup->nFlags = nFlags;
        pGroup->nWithRegistration = (nFlags & REQUEST_FLAG_NO_GROUP_PUSH) ? 0 : 1;
        // The batch has its own copy, so the caller's packet is freed and its slot cleared, which
        // keeps the caller's later cleanup from freeing it twice.
        delete[] pPacket;
        pPackets->SetAt(i, NULL);
        pLengths->SetAt(i, 0);
    }

    if (!(nFlags & REQUEST_FLAG_NO_PUSH))
    {
        // A cycle with securities but no packets has no group to carry registrations, so each of
        // the five kinds gets a composite of its own, sent now.
        if (!pBatch->HasGroups() && !pBatch->m_stocks.empty())
        {
            static const int s_anKinds[] = {SERVER_KIND_QUOTE, SERVER_KIND_FUTURES, SERVER_KIND_FOREX,
                                            SERVER_KIND_HK, SERVER_KIND_OVERSEAS};
            for (int nKind : s_anKinds)
            {
                CPtrArray packets;
                CDWordArray lengths;
                BuildCompositeRequest(cIndex, packets, lengths, pBatch->m_stocks, 1, nFlags, nKind,
                                      pBatch->RoutingByte(), NULL);
            }
            delete pBatch;
            return 1;
        }
        CPtrArray packets;
        CDWordArray lengths;
        // The empty list still yields one 0x0A01 and one 0x0209 packet with count 0; they go out
        // before the cycle's own requests.
        BuildCompositeRequest(0, packets, lengths, std::vector<StockKey>(), 1, 0, SERVER_KIND_QUOTE, 0, NULL);
    }

    if (nFlags & REQUEST_FLAG_AT_ONCE)
    {
        pBatch->SendAll();
        delete pBatch;
        return 1;
    }
    if (s_hBatchWnd != NULL && pBatch->HasGroups())
    {
        // With this flag a repeat of a cycle index already waiting is discarded, and the timer of
        // the first one runs on.
        if (s_pWaiting != NULL && (nFlags & REQUEST_FLAG_KEEP_WAITING) && s_pWaiting->HasGroupOfIndex(cIndex))
        {
            delete pBatch;
            return 1;
        }
        // The waiting cycle's requests of other requesters go with this one.
        if (s_pWaiting != NULL)
            pBatch->TakeOtherRequesters(*s_pWaiting);
        // Only after the takeover: this deletes the old batch with the requests that were
        // replaced.
        StopWaiting();
        UINT_PTR nTimer = ++s_nLastTimerId;
        SetTimer(s_hBatchWnd, nTimer, REQUEST_BATCH_DELAY_MS, RequestBatchTimerProc);
        s_pWaiting = pBatch;
        s_nWaitingTimer = nTimer;
        s_armed[nTimer] = pBatch;
        return 1;
    }
    delete pBatch;
    return 1;
}

void CALLBACK RequestBatchTimerProc(HWND hWnd, UINT, UINT_PTR nIdEvent, DWORD)
{
    // A window timer repeats until it is killed, so it is stopped first.
    KillTimer(hWnd, nIdEvent);
    auto it = s_armed.find(nIdEvent);
    if (it == s_armed.end())
        return;
    RequestBatch* pBatch = it->second;
    s_armed.erase(it);
    // Cleared before sending, so a cycle submitted during SendAll does not take this batch for a
    // waiting one and delete it.
    if (s_pWaiting == pBatch)
    {
        s_pWaiting = NULL;
        s_nWaitingTimer = 0;
    }
    pBatch->SendAll();
    delete pBatch;
}
