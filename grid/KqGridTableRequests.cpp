// The report grid's requests: real-time quotes of the rows on screen (one
// packet, or one per server kind for a list from several markets), the
// sorted page of a column the server sorts, and the hand-over to the
// request submitter of the page frame's cycle.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "base/AddressField.h"
#include "base/StockEntry.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include "datastore/ReportValues.h"
#include "formula/FinanceRecord.h"
#include <string.h>

namespace {

// The zero fill is relied on: the request builders leave some header fields, key slots and padding
// unwritten, and these have to go out as zero. The caller owns the buffer and frees it with
// delete[] through a BYTE pointer.
BYTE* NewPacket(int nLength)
{
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    return pPacket;
}

PacketHead* Head(BYTE* pPacket)
{
    return reinterpret_cast<PacketHead*>(pPacket);
}

// MakeRequest appends this key after the stocks of server kind 6, and RequestData compares against
// it to find the entries MakeRequest allocated, so both must keep using the same value.
const StockKey kOverseasKey = {0x5C00, {'X', 'G', 'X', 0, 0, 0}};

} // namespace

// Builds a packet of a 20-byte head followed by one 8-byte key per stock. The caller owns the
// result. An empty list, or one whose length would not fit the int16, gives NULL with nLength 0:
// 4093 stocks make 32764 bytes and still pass, 4094 do not. The pointers added to pOutStocks are
// the caller's own entries, not copies.
BYTE* CKqGridTable::MakeRealTimeRequest(CPtrArray& stocks, BYTE cIndex, short& nLength, long lRequester,
                                        CPtrArray* pOutStocks)
{
    const int n = (int)stocks.GetSize();
    nLength = 0;
    // The length is an int16: a list it cannot tell makes no request.
    if (n <= 0 || 20 + 8 * (INT_PTR)n > 0x7FFF)
        return NULL;
    nLength = (short)(20 + 8 * n);
    BYTE* pPacket = NewPacket(nLength);
    PacketHead* pHead = Head(pPacket);
    pHead->wType = REPORT_REQ_REALTIME;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = lRequester;
    pHead->nCount = (short)n;
    for (int i = 0; i < n; i++)
    {
        const StockEntry* pEntry = static_cast<const StockEntry*>(stocks[i]);
        if (pEntry == NULL)
            continue;
        // The slot is chosen by the list index, so a NULL entry leaves a zero key in its place and
        // is still counted in nCount.
        memcpy(pPacket + 20 + 8 * i, &pEntry->m_key, 8);
        // The head names a stock only when the request is for that one stock; for longer lists its
        // key stays zero.
        if (n == 1)
            pHead->key = pEntry->m_key;
        if (pOutStocks != NULL)
            pOutStocks->Add(const_cast<StockEntry*>(pEntry));
    }
    return pPacket;
}

// Builds the packets with MakeRequest, passes them to the submitter and frees what is left. None
// of the four arguments is read; what is asked for follows from the grid's sort column, its list
// and the rows on screen.
void CKqGridTable::RequestData(int, int, int, int)
{
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets;
    CDWordArray lengths;
    CPtrArray stocks;
    short nLength = 0;
    int nSecond = 0;
    BYTE* pPacket = MakeRequest(&nSecond, cIndex, nLength, 0, &stocks, &packets, &lengths);
    if (pPacket != NULL && nLength > 0)
    {
        // The returned packet goes in front of those MakeRequest put in the array. With several
        // server kinds the returned one is the last built, so kinds 1, 2 and 6 are submitted in
        // the order 6, 1, 2. The two arrays must stay parallel.
        packets.InsertAt(0, pPacket);
        lengths.InsertAt(0, (DWORD)nLength);
    }
    else
        delete[] pPacket;
    // Read after MakeRequest on purpose: that call resets m_nSortColumn to -1 when it has to give
    // up the sort, and the option must then be 1.
    const int nOption = m_nSortColumn >= 0 && GetColumnRecord(m_nSortColumn) != NULL ? 2 : 1;
    if (g_pfnSubmitRequests != NULL && packets.GetSize() > 0)
        g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, nOption);
    // Whatever the submitter did not take over is freed here.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    // Entries made for the combined overseas key belong to this cycle.
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        StockEntry* pEntry = static_cast<StockEntry*>(stocks[i]);
        if (pEntry != NULL && pEntry->m_key == kOverseasKey)
        {
            // An entry with this key may also be a real member of the list. Only a pointer that is
            // not in m_stocks was allocated by MakeRequest and may be deleted here.
            bool bOwn = true;
            for (INT_PTR j = 0; j < m_stocks.GetSize(); j++)
                if (m_stocks[j] == pEntry)
                    bOwn = false;
            if (bOwn)
                delete pEntry;
        }
    }
}

// Submits the packets itself and returns NULL in every case, so the result says nothing about
// success. When no packet could be built, bRetry falls back to RequestData, which by then runs
// unsorted if MakeRequest has dropped the sort column.
BYTE* CKqGridTable::RequestPageData(int, int, BOOL bRetry)
{
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets;
    CDWordArray lengths;
    short nLength = 0;
    int nSecond = 0;
    // Passing NULL for the stocks has two effects: MakeRequest may attach the float list for
    // columns 10122 and 10124, which it leaves out when stocks are collected, and it allocates no
    // overseas entry that would need freeing.
    BYTE* pPacket = MakeRequest(&nSecond, cIndex, nLength, -1, NULL, &packets, &lengths);
    if (pPacket == NULL && packets.GetSize() == 0)
    {
        if (bRetry)
            RequestData();
        return NULL;
    }
    if (pPacket != NULL)
    {
        packets.InsertAt(0, pPacket);
        lengths.InsertAt(0, (DWORD)nLength);
    }
    const int nOption = m_nSortColumn >= 0 && GetColumnRecord(m_nSortColumn) != NULL ? 2 : 1;
    // The securities shown stay pushed while their page is asked for again.
    CPtrArray stocks;
    CollectShownStocks(stocks);
    if (g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, nOption);
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    return NULL;
}

// False both for an unsorted grid and for a column that SortStockRows orders locally.
BOOL CKqGridTable::IsSortedOnServer()
{
    ColumnRecord* pSort = m_nSortColumn >= 0 ? GetColumnRecord(m_nSortColumn) : NULL;
    return pSort != NULL && !IsLocalSortColumn(pSort->m_wColumnId);
}

// Appends to the array without emptying it, so the returned count includes whatever it held
// before. Rows without a stock are skipped.
int CKqGridTable::CollectShownStocks(CPtrArray& stocks)
{
    for (int r = m_nFixedRows; r < m_nRows; r++)
        if (StockEntry* pStock = GetRowStock(r))
            stocks.Add(pStock);
    return (int)stocks.GetSize();
}

// Turns the report's kind into the kind word of the sorted request (nKind) and the number of
// stocks it must list (nCount). Any other report kind returns FALSE with 0 and -1, which makes
// MakeRequest drop the sort.
BOOL CKqGridTable::MapColumnField(ReportDataParam& param, WORD wId, int& nCount, short& nKind)
{
    nCount = 0;
    nKind = -1;
    switch (param.dwFlags & REPORT_KIND_MASK)
    {
    case REPORT_KIND_MARKET:
    case REPORT_KIND_BLOCK:
    {
        // A market or block report needs the stock count only for the two columns whose values may
        // travel with the request; for other columns it stays 0.
        if (wId == 10122 || wId == 10124)
            nCount = GetStockCount();
        WORD wKind = param.key.wMarketType;
        // With bit 0x40 set only the low four bits survive, under 0x1300: a market type of 0x0043
        // becomes 0x1303.
        if (wKind & 0x40)
            wKind = (WORD)((wKind & 0xF) | 0x1300);
        nKind = (short)wKind;
        return wKind != 0xFFFF;
    }
    case REPORT_KIND_LIST:
        // This writes to the caller's parameter. MakeRequest and CanSortColumn both pass m_param,
        // so the flag stays set in the grid after the call.
        param.dwFlags |= REPORT_KIND_MULTI_MARKET;
        // fall through
    case REPORT_KIND_MULTI_MARKET:
        nCount = GetStockCount();
        nKind = 0x0800;
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns one packet, which the caller owns, with its length in nLength; further packets of the
// same cycle go to pPackets and pLengths. NULL with length 0 means there is nothing to ask. A
// server-sorted column gives a sorted-page packet, a locally sorted one sorts the list and then
// asks for plain quotes, and an unsorted grid asks for the rows on screen.
BYTE* CKqGridTable::MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                                CPtrArray* pPackets, CDWordArray* pLengths)
{
    (void)nInfoFlag;   // the information request of the report pages comes with them
    if (pSecond != NULL)
        *pSecond = 0;
    nLength = 0;
    const long lRequester = (long)AddressToField32(this);

    // Sorted path.
    ColumnRecord* pSort = m_nSortColumn >= 0 ? GetColumnRecord(m_nSortColumn) : NULL;
    if (pSort != NULL)
    {
        GridPageRange* pPage = GetCurPageRange();
        if (pPage == NULL)
        {
            // Without a page there is no range to ask for, so the sort is given up and the grid
            // redrawn without it.
            m_nSortColumn = -1;
            if (m_hWnd != NULL)
                Invalidate(FALSE);
            return NULL;
        }
        const WORD wId = pSort->m_wColumnId;
        if (IsLocalSortColumn(wId))
        {
            // The order matters: the list is sorted first, then the page is put on screen, because
            // the nested call below collects its keys from the rows shown.
            SortStockRows(wId, pPage->first, pPage->last, IsSortAscending());
            ShowPage(pPage);
            const short nSaved = m_nSortColumn;
            // With the sort column hidden the nested call takes the unsorted path instead of
            // coming back here; the column is restored right after it.
            m_nSortColumn = -1;
            BYTE* pPacket = MakeRequest(pSecond, cIndex, nLength, -1, pOutStocks, pPackets, pLengths);
            m_nSortColumn = nSaved;
            return pPacket;
        }
        int nListed = 0;
        short nKind = -1;
        if (!MapColumnField(m_param, wId, nListed, nKind))
        {
            m_nSortColumn = -1;
            if (m_hWnd != NULL)
                Invalidate(FALSE);
            return NULL;
        }
        if (nListed < 0)
            nListed = 0;
        // The values are sent only when the caller collects no stocks, as in RequestPageData.
        const bool bFloats = (wId == 10122 || wId == 10124) && pOutStocks == NULL && nListed > 0;
        int nFloatsAt = REPORT_SORT_KEYS_OFFSET;
        // Counts 8-byte units after the 20-byte head; the first three hold the fixed sort fields.
        // A listed report adds one unit per key, so 10 stocks give 13 units and 124 bytes.
        int nUnits = 3;
        if ((WORD)nKind == 0x0800)
        {
            nUnits = nListed + 3;
            nFloatsAt = REPORT_SORT_KEYS_OFFSET + 8 * nListed;
        }
        else if ((WORD)nKind == 0x0400)
        {
            // Four and a half units per listed stock, rounded up: 5 stocks give 22 + 1 + 3 = 26.
            // The floats start behind the 32-byte name.
            nUnits = nListed * 9 / 2 + (nListed & 1) + 3;
            nFloatsAt = REPORT_SORT_KEYS_OFFSET + 4 + 32;
        }
        // Room for one 4-byte float per stock, with at least 4 bytes over: 4 stocks take 3 units
        // for 16 bytes, 5 stocks take 3 units for 20.
        if (bFloats)
            nUnits += (nListed * 4 + 4) / 8 + ((nListed & 1) == 0 ? 1 : 0);
        const int nBytes = 20 + 8 * nUnits;
        if (nBytes > 0x7FFF)
        {
            // A list too long for one request part is not sorted by the server.
            m_nSortColumn = -1;
            if (m_hWnd != NULL)
                Invalidate(FALSE);
            return NULL;
        }
        BYTE* pPacket = NewPacket(nBytes);
        PacketHead* pHead = Head(pPacket);
        pHead->wType = REPORT_REQ_SORTED_PAGE;
        pHead->cRequestIndex = cIndex;
        if ((WORD)nKind == 0x0400)
            pHead->cRouting = (BYTE)((pHead->cRouting & 3) | 4);
        pHead->lRequester = lRequester;
        pHead->nCount = (short)nUnits;
        pHead->nOption = REPORT_REQUEST_OPTION;
        WORD wKind = (WORD)nKind;
        memcpy(pPacket + 20, &wKind, 2);
        // Page bounds count the fixed rows, the packet does not: with one fixed row, a page
        // starting at 21 is sent as 20.
        short nFirst = (short)(pPage->first - m_nFixedRows);
        memcpy(pPacket + 22, &nFirst, 2);
        // The page size comes from the first page, so a shorter last page does not change the size
        // asked for. Bounds are inclusive: 1 to 20 gives 20.
        GridPageRange* pFirstPage = GetPageAt(0);
        GridPageRange* pSized = pFirstPage != NULL ? pFirstPage : pPage;
        short nPerPage = (short)(pSized->last - pSized->first + 1);
        memcpy(pPacket + 24, &nPerPage, 2);
        pPacket[26] = IsSortAscending() ? 0 : 1;
        // Column 10126 is requested under the id 10059; other columns go out under their own id.
        long lColumn = wId == 10126 ? 10059 : wId;
        memcpy(pPacket + 28, &lColumn, 4);
        short nListedField = (short)nListed;
        memcpy(pPacket + 32, &nListedField, 2);
        if (wKind == 0x0800)
        {
            for (int i = 0; i < nListed; i++)
                if (const StockEntry* pStock = GetStockAt(m_nFixedRows + i))
                {
                    memcpy(pPacket + REPORT_SORT_KEYS_OFFSET + 8 * i, &pStock->m_key, 8);
                    if (i == 0)
                        pHead->key = pStock->m_key;
                }
        }
        else if (wKind == 0x0400)
            memcpy(pPacket + REPORT_SORT_KEYS_OFFSET + 4, m_param.szName, 32);
        // The float list follows the kind's own payload: per listed stock
        // its tradable shares (10122) or earnings per share x 1000 (10124);
        // a missing record or value leaves 0.
        for (int i = 0; bFloats && i < nListed && nFloatsAt + 4 * (i + 1) <= nBytes; i++)
        {
            const StockEntry* pStock = GetStockAt(m_nFixedRows + i);
            FinanceRecord* pFinance = pStock != NULL ? GetStockFinance(&pStock->m_key) : NULL;
            float fValue = 0.0f;
            if (pFinance != NULL)
            {
                const double d = wId == 10122 ? pFinance->GetTradableShares(&pStock->m_key)
                                              : (double)pFinance->GetValue(11195).GetValue() * 1000.0;
                // Earnings were multiplied by 1000 above, which hides the missing-value mark, so
                // the unscaled number is tested as well. The comparison of d with itself rejects
                // NaN.
                if (!IsMissingFinanceValue(d) && !IsMissingFinanceValue(d / 1000.0) && d == d)
                    fValue = (float)d;
            }
            memcpy(pPacket + nFloatsAt + 4 * i, &fValue, 4);
        }
        // These are the stocks on screen now, which need not be the ones the sorted page will
        // bring.
        if (pOutStocks != NULL)
            for (int r = m_nFixedRows; r < m_nRows; r++)
                if (StockEntry* pStock = GetRowStock(r))
                    pOutStocks->Add(pStock);
        nLength = (short)nBytes;
        return pPacket;
    }

    // Unsorted path: the rows on screen.
    if (GetStockCount() <= 0)
        return NULL;
    int nFirst = m_nFixedRows;
    int n = m_nRows - m_nFixedRows;
    if (n < 1)
        return NULL;
    // A list from several markets gets one packet per server kind that has a row on screen. A
    // stock whose kind is not in the table below is left out of the request.
    if ((m_param.dwFlags & REPORT_KIND_MASK) == REPORT_KIND_MULTI_MARKET)
    {
        static const int kKinds[] = {1, 2, 4, 5, 6};
        // Each finished packet is held back until the next one exists, so the last can be returned
        // while the earlier ones go to pPackets. Without the arrays the earlier ones are freed and
        // only the last survives.
        BYTE* pLast = NULL;
        short nLastLength = 0;
        for (int nKind : kKinds)
        {
            CPtrArray keys;
            for (int r = nFirst; r < nFirst + n; r++)
            {
                StockEntry* pStock = GetRowStock(r);
                if (pStock != NULL && GetServerKindOfStock(&pStock->m_key) == nKind)
                    keys.Add(pStock);
            }
            if (keys.GetSize() == 0)
                continue;
            const int nKeys = (int)keys.GetSize() + (nKind == 6 ? 1 : 0);
            // One unit more than nCount tells, and nCount is one more than the keys, so zeros
            // follow the last key: 3 stocks of kind 1 make 60 bytes with a count of 4.
            const int nBytes = 20 + 8 * (nKeys + 2);
            BYTE* pPacket = NewPacket(nBytes);
            PacketHead* pHead = Head(pPacket);
            pHead->wType = REPORT_REQ_REALTIME;
            pHead->cRequestIndex = cIndex;
            pHead->lRequester = lRequester;
            pHead->nCount = (short)(nKeys + 1);
            pHead->nOption = REPORT_REQUEST_OPTION;
            pHead->key = static_cast<StockEntry*>(keys[0])->m_key;
            for (INT_PTR i = 0; i < keys.GetSize(); i++)
            {
                StockEntry* pStock = static_cast<StockEntry*>(keys[i]);
                memcpy(pPacket + 20 + 8 * i, &pStock->m_key, 8);
                if (pOutStocks != NULL)
                    pOutStocks->Add(pStock);
            }
            if (nKind == 6)
            {
                memcpy(pPacket + 20 + 8 * keys.GetSize(), &kOverseasKey, 8);
                if (pOutStocks != NULL)
                {
                    // Allocated here because the key has no entry in the list; whoever passed
                    // pOutStocks must delete it, as RequestData does.
                    StockEntry* pOverseas = new StockEntry;
                    pOverseas->m_key = kOverseasKey;
                    pOutStocks->Add(pOverseas);
                }
            }
            if (pLast != NULL)
            {
                if (pPackets != NULL && pLengths != NULL)
                {
                    pPackets->Add(pLast);
                    pLengths->Add((DWORD)nLastLength);
                }
                else
                    delete[] pLast;
            }
            pLast = pPacket;
            nLastLength = (short)nBytes;
        }
        nLength = nLastLength;
        return pLast;
    }
    const int nSlots = n + 1;
    const int nBytes = 20 + 8 * nSlots + 8;
    BYTE* pPacket = NewPacket(nBytes);
    PacketHead* pHead = Head(pPacket);
    pHead->wType = REPORT_REQ_REALTIME;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = lRequester;
    pHead->nCount = (short)nSlots;
    pHead->nOption = REPORT_REQUEST_OPTION;
    for (int r = nFirst; r < nFirst + n; r++)
    {
        StockEntry* pStock = GetRowStock(r);
        if (pStock == NULL)
            continue;
        memcpy(pPacket + 20 + 8 * r, &pStock->m_key, 8);
        // A zero market type means the head's key is not set yet, so it takes the first row that
        // has a stock.
        if (pHead->key.wMarketType == 0)
            pHead->key = pStock->m_key;
        if (pOutStocks != NULL)
            pOutStocks->Add(pStock);
    }
    nLength = (short)nBytes;
    return pPacket;
}
