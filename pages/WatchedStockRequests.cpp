/*
 * Gathers the stocks that several windows show and turns them into request packets, up to one set
 * per server kind. For watched stocks, windows and a hook append raw keys, the keys are resolved
 * to table entries, and the packets are built from the joined entry list. The index strip hands
 * over entries directly, so its path needs no key lookup. Window pointers and hooks are globals
 * that may be null, and a null one simply adds no stocks. The caller owns the packets appended to
 * its array.
 */
#include "pages/WatchedStockRequests.h"
#include "pages/StockListRequest.h"
#include "pages/RequestRoad.h"
#include "base/RegisteredMessages.h"
#include "base/StockKey.h"
#include "market/StockLookup.h"

CWnd* g_pAlarmListWnd = NULL;
CWnd* g_pNewsTickerWnd = NULL;
WatchedBarStocksFn g_pfnStockBarStocks = NULL;
IndexStripStocksFn g_pfnIndexStripStocks = NULL;
IndexStripAnswerFn g_pfnIndexStripAnswer = NULL;

namespace {

bool IsLiveWindow(CWnd* pWnd)
{
    // A window object can exist without a window, so the handle is tested as well as the pointer.
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

void AskWindow(CWnd* pWnd, CWordArray& keys)
{
    // SendMessage returns after the window has answered, so the address of a local array can be
    // passed.
    if (IsLiveWindow(pWnd))
        pWnd->SendMessage(g_nMsgCompileData, WATCHED_STOCKS_CODE, (LPARAM)&keys);
}

// Whether the last watched-stock requests left out keys that the stock
// tables did not know yet (their market list had not come).
bool s_bKeysLeftOut = false;

// The entries of the keys that the stock tables know, in order; a key they
// do not know is noted as left out.
void FindEntries(const CWordArray& keys, CPtrArray& stocks)
{
    // A tail of fewer than four words is ignored: 10 words give two keys.
    for (INT_PTR i = 0; i + 4 <= keys.GetSize(); i += 4)
    {
        StockKey key;
        WORD words[4] = { keys[i], keys[i + 1], keys[i + 2], keys[i + 3] };
        memcpy(&key, words, sizeof(key));
        StockEntry* pEntry = FindStockByKey(&key, FALSE);
        if (pEntry != NULL)
            stocks.Add(pEntry);
        else
            s_bKeysLeftOut = true;
    }
}

} // namespace

CPtrArray& AHCompareStockList()
{
    static CPtrArray* s_pList = new CPtrArray;
    return *s_pList;
}

bool NewsTickerWatchesStocks()
{
    if (!IsLiveWindow(g_pNewsTickerWnd))
        return false;
    CWordArray keys;
    AskWindow(g_pNewsTickerWnd, keys);
    return keys.GetSize() >= 4;
}

bool WatchedStocksLeftOut()
{
    return s_bKeysLeftOut;
}

int BuildWatchedStockRequests(CPtrArray& packets, CDWordArray& lengths)
{
    CPtrArray stocks;
    CWordArray keys;
    // FindEntries only ever sets this flag, so clearing it once here makes it cover all three
    // sources.
    s_bKeysLeftOut = false;
    AskWindow(g_pAlarmListWnd, keys);
    FindEntries(keys, stocks);
    // The sources append, so without this the alarm list's keys would be looked up again and its
    // stocks added twice.
    keys.RemoveAll();
    AskWindow(g_pNewsTickerWnd, keys);
    FindEntries(keys, stocks);
    keys.RemoveAll();
    if (g_pfnStockBarStocks != NULL)
        g_pfnStockBarStocks(keys);
    FindEntries(keys, stocks);
    for (int nKind = 1; nKind <= 6; nKind++)
    {
        int nLength = 0;
        BYTE* pPacket = BuildStockListRequest(STOCK_LIST_REQUEST_TYPE, 0, nKind, stocks, &nLength);
        // A packet that is empty or longer than 65535 bytes is dropped for this kind, and the
        // other kinds go on.
        if (nLength <= 0 || nLength > 0xFFFF)
        {
            delete[] pPacket;
            continue;
        }
        StampStockListRequest(pPacket, WATCHED_REALTIME_TYPE, nKind);
        packets.Add(pPacket);
        lengths.Add((DWORD)nLength);
        // The realtime request is kept even when it names no stock, the quote request only when it
        // names one. The copy has its own buffer so that each packet can be deleted separately.
        if (StockListRequestCount(pPacket) > 0)
        {
            BYTE* pCopy = new BYTE[(size_t)nLength];
            memcpy(pCopy, pPacket, (size_t)nLength);
            StampStockListRequest(pCopy, WATCHED_QUOTE_TYPE, nKind);
            packets.Add(pCopy);
            lengths.Add((DWORD)nLength);
        }
    }
    return 0;
}

namespace {
bool s_bIndexStripRequested = false;
} // namespace

bool IndexStripRequested()
{
    return s_bIndexStripRequested;
}

int BuildInitRequests(CPtrArray& packets, CDWordArray& lengths)
{
    CPtrArray stocks;
    if (g_pfnIndexStripStocks != NULL)
        g_pfnIndexStripStocks(stocks);
    // Tested before the comparison list is added, so that list alone never causes a request.
    if (stocks.GetSize() == 0)
        return 0;
    stocks.Append(AHCompareStockList());
    for (int nKind = 1; nKind <= 6; nKind++)
    {
        if (nKind > 1 && g_nUseSeveralServers == 0)
            break;
        int nLength = 0;
        BYTE* pPacket = BuildStockListRequest(STOCK_LIST_REQUEST_TYPE, 0, nKind, stocks, &nLength);
        // Unlike the watched requests, a packet that names no stock is dropped here.
        if (nLength <= 0 || nLength > 0xFFFF || StockListRequestCount(pPacket) <= 0)
        {
            delete[] pPacket;
            continue;
        }
        StampStockListRequest(pPacket, INDEX_STRIP_TYPE, nKind);
        packets.Add(pPacket);
        lengths.Add((DWORD)nLength);
        s_bIndexStripRequested = true;
    }
    // Counts the whole array, including packets that were in it before the call.
    return (int)packets.GetSize();
}
