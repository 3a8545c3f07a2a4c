// The big-order table: request, answer, market-wide push, rows by time.
#include "grid/rightpanel/GridMassData.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/RightPanelAnswers.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/QuoteFormat.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "grid/StockViewHost.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>

// Keeps the trades of one market whose size lies within the levels and shows them by time.
// RequestData has MakeMassRequest build the packet and hands it to the submitter; HandleAnswer
// passes what comes back to TakeAnswer, which replaces the rows, or to TakePush, which adds to
// them. Both filter by m_levels, insert with AddRow and call WriteRows, which sets the row count
// and has rows made again; MakeRowCells later writes the texts from m_rows. So m_rows and the
// grid's data rows must keep the same order and count.
IMPLEMENT_DYNCREATE(CGridMassData, CGridRightBase)

BEGIN_MESSAGE_MAP(CGridMassData, CGridRightBase)
    ON_WM_CREATE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// Copies the bytes because packet fields may lie at offsets that are not aligned for T; the caller
// must have checked the length.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

// MakeRowCells lists its texts in this same order, so a change here must be made there too.
const WORD kColumns[] = {11000, 10047, 10049, 10052, 11006};

CString TimeText(WORD wType, short nMinute)
{
    // The clock time is split as minutes since midnight: 570 gives 09:30.
    const short nClock = MinuteToClockTime(wType, nMinute, NULL);
    char szText[16];
    snprintf(szText, sizeof(szText), "%02d:%02d", nClock / 60, nClock % 60);
    return szText;
}

// The security of a record's key with its price unit and decimals; the last
// one looked up is kept, as the records of one security come together.
struct StockOfRecord
{
    StockKey key = {};
    StockEntry* pStock = NULL;
    long lUnit = 1;
    short nDecimals = 2;

    StockEntry* Find(const BYTE* pKey)
    {
        // Only a successful lookup is reused; after a failed one pStock is null and the same key
        // is looked up again.
        if (pStock != NULL && memcmp(&key, pKey, sizeof(key)) == 0)
            return pStock;
        memcpy(&key, pKey, sizeof(key));
        pStock = FindStockByKeyOrCurrent(&key, 0);
        // An entry whose key differs from the record's is dropped, so a trade is not shown under
        // another security.
        if (pStock != NULL && memcmp(&pStock->m_key, &key, sizeof(key)) != 0)
            pStock = NULL;
        if (pStock != NULL)
        {
            lUnit = GetPriceUnit(&key);
            if (lUnit <= 0)
                lUnit = 1;
            nDecimals = GetPriceDecimalsOfEntry(pStock);
        }
        return pStock;
    }
    // Needs a Find that returned an entry, since it reads the pStock, lUnit and nDecimals left by
    // it.
    CString PriceText(long lPrice) const
    {
        char szText[64];
        FormatQuoteValue(lPrice, pStock->m_lRefPrice, lUnit, nDecimals, szText, 0);
        return szText;
    }
};

} // namespace

// The market starts as 0xFFFF so that a first unforced request is not taken for a repeat.
CGridMassData::CGridMassData() : m_wRequestedMarket((WORD)-1), m_nRefreshTimer(0)
{
    m_levels = ReadMassLevels();
    SetName("[个股-右小图单]");
    SetRowsOnDemand(TRUE);
    AddStyleFlags(0x80000);
    AddCommDataListener(this, this);
}

CGridMassData::~CGridMassData()
{
    RemoveCommDataListener(this);
    ClearRows();
}

int CGridMassData::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    for (WORD wId : kColumns)
        AddColumn(wId);
    SetFixedColumnCount(0);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

int CGridMassData::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CGridRightBase::OnCreate(lpcs) == -1)
        return -1;
    m_nRefreshTimer = SetTimer((UINT_PTR)this, MASS_REFRESH_MS, NULL);
    return 0;
}

void CGridMassData::OnDestroy()
{
    if (m_nRefreshTimer != 0)
        KillTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
    CGridRightBase::OnDestroy();
}

void CGridMassData::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != (UINT_PTR)this)
    {
        CGridRightBase::OnTimer(nIDEvent);
        return;
    }
    // The timer runs once: it is stopped on its first tick and not set again here. The request is
    // forced (nForce 1) because an unchanged market would otherwise give no packet, and a hidden
    // table asks for nothing.
    KillTimer(nIDEvent);
    m_nRefreshTimer = 0;
    if (IsWindowVisible())
        RequestData(0, 0, 1, 0);
}

// Frees the copies made by AddRow. The grid's row count stays as it was, so a caller with a live
// window must set it afterwards.
void CGridMassData::ClearRows()
{
    for (Row& row : m_rows)
        delete row.pStock;
    m_rows.clear();
}

// --- request ------------------------------------------------------------------------------------

BYTE* CGridMassData::MakeMassRequest(StockEntry* pStock, BYTE cIndex, short& nLength, int nForce)
{
    nLength = 0;
    if (m_levels.nBegin == 0 || pStock == NULL)
        return NULL;
    // The table covers a whole market, so moving to another security of the same market keeps the
    // present rows unless forced.
    if (nForce == 0 && pStock->m_key.wMarketType == m_wRequestedMarket)
        return NULL;
    ClearRows();
    if (m_hWnd != NULL)
        SetRowCount(m_nFixedRows);
    // Remembered when the packet is built, not when it is answered, so later unforced calls for
    // this market return null even while the answer is pending.
    m_wRequestedMarket = pStock->m_key.wMarketType;

    BYTE* pPacket = new BYTE[MASS_REQUEST_SIZE];
    memset(pPacket, 0, MASS_REQUEST_SIZE);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = ANSWER_BIG_ORDERS;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = AddressToField32(this);
    pHead->key = pStock->m_key;
    pHead->nCount = 18;
    // The levels travel as set, in hundreds of lots; the filter in TakeAnswer multiplies them by
    // 100.
    memcpy(pPacket + 20, &m_levels.nBegin, 2);
    memcpy(pPacket + 22, &m_levels.nEnd, 2);
    const long lOne = 1;
    memcpy(pPacket + 152, &lOne, 4);
    WORD wMarket = pStock->m_key.wMarketType;
    // A low digit of 0, 3 or 4 is sent as 1 in this field, so 0x1103 becomes 0x1101; the key in
    // the head keeps the original type.
    const WORD wKind = wMarket & 0x000F;
    if (wKind == 0 || wKind == 3 || wKind == 4)
        wMarket = (WORD)((wMarket & 0xFFF0) | 1);
    memcpy(pPacket + 156, &wMarket, 2);
    m_nRequestIndex = cIndex;
    nLength = MASS_REQUEST_SIZE;
    return pPacket;
}

// The security of the page view that is active in the active page frame.
static StockEntry* ActivePageStock()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CView* pView = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetActiveCutPage() : NULL;
    StockViewHost* pHost = dynamic_cast<StockViewHost*>(pView);
    StockInfoRecord* pRecord = pHost != NULL ? pHost->GetHostStockRecord() : NULL;
    return pRecord != NULL && pRecord->key.wMarketType != 0 ? FindStockByKeyOrCurrent(&pRecord->key, 0) : NULL;
}

void CGridMassData::RequestData(int, int, int nForce, int)
{
    // The panel's security, else (a table of its own, the 大单 window's)
    // that of the active page.
    StockEntry* pStock = GetCurStock();
    if (pStock == NULL)
        pStock = ActivePageStock();
    const BYTE cIndex = AdvanceRequestIndex(1);
    short nLength = 0;
    BYTE* pPacket = MakeMassRequest(pStock, cIndex, nLength, nForce);
    if (pPacket == NULL)
        return;
    CPtrArray packets, stocks;
    CDWordArray lengths;
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    stocks.Add(pStock);
    if (g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, 2);
    // The submitter takes the packets it routes (their slots become null);
    // the rest are ours.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

// --- answers ------------------------------------------------------------------------------------

void CGridMassData::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    const BYTE* pPacket = pEvent->pPacket;
    if (lBytes < (long)sizeof(PacketHead) || g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    // A push goes to the table without the IsMyAnswer test, which only the big-order answer has to
    // pass.
    if (IsMarketTickPush(pPacket, lBytes))
        TakePush(pPacket, lBytes);
    else if (Read<WORD>(pPacket) == ANSWER_BIG_ORDERS && IsMyAnswer(pPacket))
        TakeAnswer(pPacket, lBytes);
}

int CGridMassData::AddRow(StockEntry* pStock, short nMinute, LPCSTR lpszPrice, LPCSTR lpszVolume,
                          LPCSTR lpszTrades)
{
    Row row;
    // The row gets its own copy of the entry, which ClearRows deletes. Copying a Row copies only
    // the pointer, so m_rows must remain the sole owner.
    row.pStock = new StockEntry;
    row.pStock->CopyFrom(pStock);
    row.nMinute = nMinute;
    row.strPrice = lpszPrice;
    row.strVolume = lpszVolume;
    row.strTrades = lpszTrades;
    // After every row of the same or an earlier minute.
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), nMinute,
                               [](short n, const Row& r) { return n < r.nMinute; });
    // Taken before the insert, which may invalidate the iterator. With minutes 570, 571, 573 a new
    // 571 gets index 2.
    const int nIndex = (int)(it - m_rows.begin());
    m_rows.insert(it, row);
    return nIndex;
}

void CGridMassData::WriteRows(int nFirst)
{
    // The grid's rows from nFirst on are written again when they are next
    // reached (MakeRowCells): those in view at the next paint.
    SetRowCount(m_nFixedRows + (int)m_rows.size());
    RemakeRows(m_nFixedRows + nFirst);
}

void CGridMassData::MakeRowCells(int nRow)
{
    const int i = nRow - m_nFixedRows;
    if (i < 0 || i >= (int)m_rows.size())
        return;
    // The columns by id: the grid places its key columns (名称 before 时间)
    // where its rules put them.
    const Row& row = m_rows[(size_t)i];
    const CString texts[] = {TimeText(row.pStock->m_key.wMarketType, row.nMinute), row.pStock->GetName(),
                             row.strPrice, row.strVolume, row.strTrades};
    for (size_t c = 0; c < sizeof(kColumns) / sizeof(kColumns[0]); c++)
    {
        CDWordArray indexes;
        if (FindColumnsOfId(kColumns[c], indexes) > 0)
            SetItemText(nRow, (int)indexes[0], texts[c]);
    }
}

BOOL CGridMassData::TakeAnswer(const BYTE* pPacket, long lBytes)
{
    int nCount = 0;
    const BYTE* pRecords = GetBigOrderRecords(pPacket, lBytes, nCount);
    // A malformed packet returns before ClearRows, so the present rows stay.
    if (pRecords == NULL)
        return FALSE;
    ClearRows();
    StockOfRecord stocks;
    // Levels 4 and 8 accept 400 to 799 lots: the lower bound is included, the upper is not.
    const long lLow = (long)m_levels.nBegin * 100, lHigh = (long)m_levels.nEnd * 100;
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* p = pRecords + (size_t)i * BIG_ORDER_RECORD;
        const long lLots = Read<long>(p + 16);
        if (lLots < lLow || lLots >= lHigh)
            continue;
        StockEntry* pStock = stocks.Find(p + 4);
        if (pStock == NULL)
            continue;
        char szVolume[64];
        FormatQuoteValue(lLots, 0, 1, 0, szVolume, 0);
        szVolume[0] = '+';
        const long lTrades = Read<long>(p + 20);
        char szTrades[16] = "";
        // Counts outside 1 to 999998 leave the cell empty.
        if (lTrades >= 1 && lTrades <= 999998)
            snprintf(szTrades, sizeof(szTrades), "%ld", lTrades);
        AddRow(pStock, Read<short>(p), stocks.PriceText(Read<long>(p + 12)), szVolume, szTrades);
    }
    WriteRows(0);
    if (m_hWnd != NULL)
    {
        if (GetDataRows() > 0)
            ScrollToCell(m_nRows - 1, 0);
        Refresh();
    }
    return TRUE;
}

BOOL CGridMassData::TakePush(const BYTE* pPacket, long lBytes)
{
    int nCount = 0;
    const BYTE* pRecords = GetMarketTickRecords(pPacket, lBytes, nCount);
    if (pRecords == NULL)
        return FALSE;
    const long lLow = (long)m_levels.nBegin * 100, lHigh = (long)m_levels.nEnd * 100;
    StockOfRecord stocks;
    int nTaken = 0;
    // Starts at the end; an insertion further up lowers it, and rows before it keep their place
    // and cells.
    int nFirstChanged = (int)m_rows.size();
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* p = pRecords + (size_t)i * MARKET_TICK_RECORD;
        const DWORD dwShares = Read<DWORD>(p + 16);
        // The push counts shares and the levels count lots, so 45,099 shares are compared as 450
        // lots.
        const long lLots = (long)(dwShares / 100);
        if (lLots < lLow || lLots >= lHigh)
            continue;
        StockEntry* pStock = stocks.Find(p);
        if (pStock == NULL)
            continue;
        const StockKey& key = pStock->m_key;
        const CString strPrice = stocks.PriceText(Read<long>(p + 12));
        long lUnit = 1;
        // The shown volume has its own unit, apart from the filter's 100: futures use 1, others
        // the security's volume unit, or 100 when that is not positive.
        if (MarketClassOf(key.wMarketType) != MARKET_CLASS_FUTURES)
        {
            lUnit = ::GetVolumeUnit(&key, 0);
            if (lUnit <= 0)
                lUnit = 100;
        }
        char szVolume[64];
        FormatQuoteTextU(dwShares, 0, lUnit, 0, szVolume, 0);
        // Gives the volume the same leading character as the price, or a blank without a price
        // text.
        szVolume[0] = strPrice.IsEmpty() ? ' ' : strPrice[0];
        nFirstChanged = std::min(nFirstChanged, AddRow(pStock, Read<short>(p + 10), strPrice, szVolume, ""));
        ++nTaken;
    }
    // Only the rows from the first new one on are written again.
    if (nTaken > 0)
        WriteRows(nFirstChanged);
    // A hidden table still stores the trades but is not repainted.
    if (nTaken > 0 && m_hWnd != NULL && IsWindowVisible())
        Refresh();
    return TRUE;
}
