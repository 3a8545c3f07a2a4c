/*
 * Builds and sends the data requests of a trend page. ScheduleRequest arms a timer on the view's
 * window, and its expiry runs RequestData, which has MakeTrendRequest build the packets that fit
 * the page's style and sub-indicator. Packets and lengths travel in two parallel arrays, are
 * joined by those of the overlays, the side panel and the frame object, and go out as one batch
 * under one request index. A set of live pages lets a late timer tell whether its page still
 * exists, so ForgetLivePage has to run before a page is destroyed.
 */
#include "chart/trend/CutStockTrend.h"
#include <vector>
#include "base/StockEntry.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/CutRMainManager.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include <set>

namespace {
// Pages that are alive: the request timer's id names a page, and a timer
// that fires after its page went must find nothing.
std::set<const CCutStockTrend*>& LivePages()
{
    static std::set<const CCutStockTrend*> s_pages;
    return s_pages;
}

// A zeroed request: head with the page's key, the key again as payload.
BYTE* NewRequest(WORD wType, int nSize, short nCount, BYTE cIndex, const CKqBase* pRequester, const StockKey& key)
{
    // The size must cover the head and one key, because both are written without a check. The
    // block comes from new[], so its final owner frees it with delete[].
    BYTE* pPacket = new BYTE[nSize];
    memset(pPacket, 0, nSize);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = wType;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(pRequester);
    pHead->key = key;
    pHead->nCount = nCount;
    memcpy(pPacket + sizeof(PacketHead), &key, sizeof(key));
    return pPacket;
}

// Takes ownership of the packet: it joins the batch, or is freed here when either array is
// missing. Both arrays grow together, which keeps a packet and its length at the same index.
void Append(CPtrArray* pPackets, CDWordArray* pLengths, BYTE* pPacket, int nLength)
{
    if (pPackets == NULL || pLengths == NULL)
    {
        delete[] pPacket;
        return;
    }
    pPackets->Add(pPacket);
    pLengths->Add((DWORD)nLength);
}

// An ETF request: words from offset 28, the count in 8-byte units.
BYTE* NewEtfRequest(WORD wType, const CWordArray& words, int nAllIds, BYTE cIndex, const CKqBase* pRequester,
                    const StockKey& key, int* pnLength)
{
    // For the range request nAllIds is 5, so the count is (20 >> 3) + 1 = 3 and the size is max(20
    // + 24, 28 + 10) = 44. The second operand guarantees room for the words copied below; bytes
    // left over stay zero.
    const int nUnits = ((2 * nAllIds + 10) >> 3) + 1;
    const int nSize = std::max(20 + 8 * nUnits, 28 + 2 * (int)words.GetSize());
    BYTE* pPacket = NewRequest(wType, nSize, (short)nUnits, cIndex, pRequester, key);
    for (INT_PTR i = 0; i < words.GetSize(); i++)
        memcpy(pPacket + 28 + 2 * i, &words[i], 2);
    *pnLength = nSize;
    return pPacket;
}
} // namespace

void CCutStockTrend::RequestData()
{
    if (m_pView == NULL || m_pStock == NULL)
        return;
    CPimMain* pMain = GetPimMain(m_pView);
    if (pMain == NULL)
        return;
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    int nLength = 0;
    BYTE* pPacket = MakeTrendRequest(0, cIndex, &nLength, &packets, &lengths);
    if (pPacket != NULL && nLength > 0)
    {
        // Packets that MakeTrendRequest appended itself are already in the arrays, and the one it
        // returns goes in front of them. In multi-day mode it returns NULL and the appended day
        // requests stand alone.
        packets.InsertAt(0, pPacket);
        lengths.InsertAt(0, (DWORD)nLength);
    }
    else
        delete[] pPacket;
    // Every overlay asks for its security's trend, its figure the requester.
    bool bOverlays = false;
    if (!IsStyle(TREND_STYLE_TICK | TREND_STYLE_MULTI_DAY | TREND_STYLE_HISTORY_DAY | TREND_STYLE_HELD_DATE))
        for (auto& item : m_overlays)
        {
            int nOverlayLength = 0;
            BYTE* pOverlay = MakeTrendRequest(0x0302, cIndex, &nOverlayLength, &packets, &lengths,
                                              item.second->m_pStock, item.second);
            // For an overlay without a stock the packet was built with the page's own stock as a
            // fallback, so it is thrown away here.
            if (pOverlay != NULL && nOverlayLength > 0 && item.second->m_pStock != NULL)
            {
                packets.Add(pOverlay);
                lengths.Add((DWORD)nOverlayLength);
                bOverlays = true;
            }
            else
                delete[] pOverlay;
        }
    // The side panel beside the page asks with the same serial (not for a
    // recalled day of history-day mode, which has its own panel requests).
    if (!IsStyle(TREND_STYLE_HISTORY_DAY))
        CCutRMainManager::AddCompanionRequests(m_pView, cIndex, packets, lengths, &stocks);
    stocks.Add(m_pStock);
    // The frame object adds what it needs for the batch's stocks.
    pMain->AddBatchRequests(&stocks, &packets, &lengths);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, IsStyle(TREND_STYLE_MULTI_DAY) && !bOverlays ? 2 : 1);
    // The batch is still owned here after the submit, so a packet added by a helper must be a BYTE
    // block from new[].
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

// Returns one packet with its length and may append others to the batch. Type 0 means whatever the
// page's state calls for, tested in the order ETF, tick, multi-day, single past day, plain trend;
// the first match wins. Other types name one request. NULL comes with length 0 and means either
// that nothing applies or that the packets were appended.
BYTE* CCutStockTrend::MakeTrendRequest(int nType, BYTE cIndex, int* pnLength, CPtrArray* pPackets,
                                       CDWordArray* pLengths, const StockEntry* pOverlayStock,
                                       const CKqBase* pOverlayFigure)
{
    if (pnLength != NULL)
        *pnLength = 0;
    if (m_pStock == NULL || pnLength == NULL)
        return NULL;
    const StockKey& key = m_pStock->m_key;
    if (m_nSubIndicator == TREND_SUB_ETF && nType == 0)
    {
        // Range words 0, 26, -1, -1; lines: the ids other than 0 and 1.
        CWordArray range, lines;
        const WORD awRange[] = {4, 0, 26, 0xFFFF, 0xFFFF};
        for (WORD w : awRange)
            range.Add(w);
        // The length is known only once the request is made: make it first.
        int nRangeLength = 0;
        BYTE* pRange = NewEtfRequest(0x0308, range, 1 + 4, cIndex, this, key, &nRangeLength);
        Append(pPackets, pLengths, pRange, nRangeLength);
        CWordArray ids;
        // One element more than the line count, so the buffer is not empty when there are no
        // lines.
        std::vector<WORD> all(m_etfLines.GetCount() + 1);
        const int nIds = m_etfLines.GetLineIds(all.data(), (int)all.size());
        for (int i = 0; i < nIds; i++)
            ids.Add(all[i]);
        // The first word counts the words after it, as in the range list. With the ids 5, 6 and 7
        // the words are 5, 1, 0, 5, 6, 7.
        lines.Add((WORD)(ids.GetSize() + 2));
        lines.Add(1);
        lines.Add(0);
        lines.Append(ids);
        return NewEtfRequest(0x0306, lines, m_etfLines.GetCount() + 2, cIndex, this, key, pnLength);
    }
    if (IsStyle(TREND_STYLE_TICK) && (nType == 0 || nType == 0x0305))
    {
        *pnLength = 28;
        return NewRequest(0x0305, 28, 1, cIndex, this, key);
    }
    if (IsStyle(TREND_STYLE_MULTI_DAY) && nType == 0)
    {
        // The days not held yet, each a 40-byte day request by offset;
        // appended to the batch, none returned.
        if (pPackets == NULL || pLengths == NULL)
            return NULL;
        const int nKind = GetIndexKind(&key);
        const WORD wType = nKind == 18 || nKind == 27 ? 0x0309 : 0x0304;
        m_cIndexLeadingLine = wType == 0x0309 ? 1 : 0;
        // Surplus days go first, so the holder count used below is no larger than the number of
        // days wanted.
        while (m_dayHolders.GetSize() > m_nExtraDays)
            DropOldestDay();
        CDWordArray offsets;
        if (m_bLoadTodayWithDays)
            offsets.Add(0);
        // One request uses up the flag. With 4 extra days wanted and 2 held, the loop adds -3 and
        // -4, after the 0 for today if that was flagged. The cast back to long below restores the
        // sign.
        m_bLoadTodayWithDays = false;
        for (int i = (int)m_dayHolders.GetSize(); i < m_nExtraDays; ++i)
            offsets.Add((DWORD)-(i + 1));
        for (INT_PTR i = 0; i < offsets.GetSize(); i++)
        {
            BYTE* pDay = NewRequest(wType, 40, 2, cIndex, this, key);
            const long lOffset = (long)offsets[i];
            memcpy(pDay + 28, &lOffset, 4);
            Append(pPackets, pLengths, pDay, 40);
        }
        return NULL;
    }
    if (IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_HELD_DATE) && nType == 0)
    {
        const int nKind = GetIndexKind(&key);
        const WORD wType = nKind == 18 || nKind == 27 ? 0x0309 : 0x0304;
        m_cIndexLeadingLine = wType == 0x0309 ? 1 : 0;
        BYTE* pPacket = NewRequest(wType, 36, 2, cIndex, this, key);
        // The history-day style wins when both styles are set.
        const long lDate = IsStyle(TREND_STYLE_HISTORY_DAY) ? 0 : m_todayHolder.lDate;
        memcpy(pPacket + 28, &lDate, 4);
        *pnLength = 36;
        return pPacket;
    }
    if (nType == 0x0301 || nType == 0x0303 || nType == 0x060B)
    {
        *pnLength = 28;
        return NewRequest((WORD)nType, 28, 1, cIndex, this, key);
    }
    if (nType == 0x0302)
    {
        // An overlay's trend: its figure asks when the page has one for the
        // stock; else the page itself, with its own open interest for 51.
        const StockEntry* pOverlay = pOverlayStock != NULL ? pOverlayStock : m_pStock;
        const CKqBase* pRequester = pOverlayFigure != NULL ? pOverlayFigure : this;
        if (pOverlayFigure == NULL && m_nSubIndicator == TREND_SUB_OPEN_INTEREST)
            Append(pPackets, pLengths, NewRequest(0x060B, 28, 1, cIndex, this, key), 28);
        BYTE* pPacket = NewRequest(0x0302, 28, 1, cIndex, pRequester, key);
        // The head keeps the page's key; just the payload key changes to the overlay's stock.
        memcpy(pPacket + sizeof(PacketHead), &pOverlay->m_key, sizeof(StockKey));
        *pnLength = 28;
        return pPacket;
    }
    if (nType != 0)
        return NULL;
    if (!m_cInfoMineLoaded && m_pView != NULL && !m_pView->IsViewModeOne())
    {
        StockEntry* pStock = m_pStock;
        m_pView->AddInfoMineRequest(&pStock, 0, cIndex, 96, pPackets, pLengths);
    }
    // Cleared first, then the flag of the queued request is set, so the flags tell what was asked
    // for and not what has arrived.
    m_bBuySellLoaded = m_bOpenInterestLoaded = 0;
    if (m_nSubIndicator == TREND_SUB_BUY_SELL)
    {
        Append(pPackets, pLengths, NewRequest(0x0303, 28, 1, cIndex, this, key), 28);
        m_bBuySellLoaded = 1;
    }
    else if (m_nSubIndicator == TREND_SUB_OPEN_INTEREST)
    {
        Append(pPackets, pLengths, NewRequest(0x060B, 28, 1, cIndex, this, key), 28);
        m_bOpenInterestLoaded = 1;
    }
    *pnLength = 28;
    return NewRequest(0x0301, 28, 1, cIndex, this, key);
}

// Each call starts the wait anew, so a burst of calls ends in one request. The page's address
// serves as the timer id, which is how the callback finds its page. Without a window the request
// goes out at once.
void CCutStockTrend::ScheduleRequest()
{
    HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (m_pView != NULL && m_pView->IsViewModeOne())
        return;
    // The old timer belongs to the window it was set on, which may be gone or differ from the
    // view's present one.
    if (m_nRequestTimer != 0 && m_hTimerWnd != NULL && ::IsWindow(m_hTimerWnd))
        ::KillTimer(m_hTimerWnd, m_nRequestTimer);
    m_nRequestTimer = 0;
    if (hWnd == NULL)
    {
        RequestData();
        return;
    }
    LivePages().insert(this);
    m_hTimerWnd = hWnd;
    m_nRequestTimer = ::SetTimer(hWnd, (UINT_PTR)this, TREND_REQUEST_DELAY_MS, RequestTimerProc);
}

void CALLBACK CCutStockTrend::RequestTimerProc(HWND hWnd, UINT, UINT_PTR nIdEvent, DWORD)
{
    ::KillTimer(hWnd, nIdEvent);
    // The pointer may be stale, so it is only compared with the set's entries until a match is
    // found.
    CCutStockTrend* pPage = reinterpret_cast<CCutStockTrend*>(nIdEvent);
    if (LivePages().count(pPage) == 0)
        return;
    pPage->m_nRequestTimer = 0;
    pPage->RequestData();
}

void CCutStockTrend::ForgetLivePage()
{
    // A pending timer may still fire after this; the callback then kills it and does nothing more.
    LivePages().erase(this);
}
