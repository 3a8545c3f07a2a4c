// The bid and ask detail: its own request, the answers of the two snapshot
// layouts, pushes, the day commands, the rows of four-line cells.
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/detail/DlgHisBuySellSetDate.h"
#include "grid/rightpanel/BookCells.h"
#include "grid/rightpanel/RightPanelAnswers.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/GridItemInfo.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/MarketHelpers.h"
#include "base/QuoteFormat.h"
#include "base/RunLog.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/SuperTitle.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>

// Shows one day's order-book snapshots of a security, one row per snapshot, and keeps them in
// m_snapshots. RequestData sends a request for m_lDay; HandleAnswer replaces the snapshots from a
// full answer or appends one from a push, and FillDetailRow turns a snapshot into cell texts. The
// day commands end in ChangeDay, which sets m_lDay and asks again. Comparing m_lDay with the
// market's trading date decides the title, the day sent and whether pushes are taken, so the
// report parameter has to arrive before a request makes sense.
IMPLEMENT_DYNCREATE(CGridHisBuySellOrder, CGridTrendDetail)

BEGIN_MESSAGE_MAP(CGridHisBuySellOrder, CGridTrendDetail)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// Copies the bytes instead of casting the pointer, because a packet field may lie at an address
// not aligned for T.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

// Entry 0 is the trade column and entry k + 1 holds book level k. FillDetailRow relies on this
// order.
const WORD kColumns[] = {11082, 11083, 11084, 11085, 11086, 11087};
const UINT kTitleCode = 10058;   // the title widget's code item

// Fields of a pushed real-time record (offsets from its key).
enum
{
    // The two books are blocks of ten INT32, 40 bytes each: bids at 56 to 95, asks at 96 to 135.
    // The share count at 136 takes two bytes, so a record needs 138 bytes to be read whole.
    RT_MINUTE = 8,
    RT_CURRENT = 12,
    RT_PRICE = 44,
    RT_VOLUME = 48,
    RT_BID = 56,
    RT_ASK = 96,
    RT_SHARES = 136,
    RT_NEEDED = 138,
};

// Fields of an 84-byte Hong Kong snapshot.
enum
{
    // Five INT32 volumes follow each other per side: the bids fill 24 to 43 and the asks 44 to 63.
    HK_BID1 = 16,
    HK_ASK1 = 20,
    HK_BID_VOLUMES = 24,
    HK_ASK_VOLUMES = 44,
};

// Offset of the day in an answer packet, read by TakeAnswer.
const int kDayAt = 20;

BOOL AskDateWithDialog(CTime& time)
{
    CDlgHisBuySellSetDate dlg(NULL);
    // The dialog works on its own copy, so the caller's time stays as it was when the dialog is
    // cancelled.
    dlg.m_time = time;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    time = dlg.m_time;
    return TRUE;
}

// The snapshot of an 84-byte Hong Kong record: level 1 from the record,
// the others by the price step.
HisBookSnapshot FromHKRecord(const BYTE* p, const StockEntry* pStock)
{
    HisBookSnapshot snap;
    memset(&snap, 0, sizeof(snap));
    snap.nMinute = Read<short>(p);
    snap.nShares = Read<short>(p + 2);
    snap.dwVolume = Read<DWORD>(p + 4);
    snap.lPrice = Read<INT32>(p + 8);
    snap.lPrevClose = pStock != NULL ? (INT32)pStock->m_lRefPrice : 0;
    long alBid[5], alAsk[5];
    SpreadHKBookLevels(pStock, Read<INT32>(p + HK_BID1), Read<INT32>(p + HK_ASK1), alBid, alAsk);
    for (int k = 0; k < 5; k++)
    {
        // Prices and volumes alternate, as in the 96-byte record. For k = 2 the bid price goes to
        // alBid[4] and the volume, read at 24 + 8 = 32, to alBid[5].
        snap.alBid[2 * k] = (INT32)alBid[k];
        snap.alBid[2 * k + 1] = Read<INT32>(p + HK_BID_VOLUMES + 4 * k);
        snap.alAsk[2 * k] = (INT32)alAsk[k];
        snap.alAsk[2 * k + 1] = Read<INT32>(p + HK_ASK_VOLUMES + 4 * k);
    }
    return snap;
}

} // namespace

BOOL (*CGridHisBuySellOrder::s_pfnAskDate)(CTime& time) = &AskDateWithDialog;

CGridHisBuySellOrder::CGridHisBuySellOrder(CWnd* pOwner)
    : CGridTrendDetail(pOwner), m_pLastRequest(NULL), m_lDay(0), m_nRowHeight(0)
{
    SetColumnPageCount(2);
    SetName("[买卖盘明细]");
    // Registers the table for incoming packets. The destructor takes it off the list again, so
    // that no packet is delivered to a destroyed table.
    AddCommDataListener(this, this);
}

CGridHisBuySellOrder::~CGridHisBuySellOrder()
{
    delete[] m_pLastRequest;
    m_pLastRequest = NULL;
    RemoveCommDataListener(this);
}

// --- columns, rows, drawing ---------------------------------------------------------------

int CGridHisBuySellOrder::InitColumns(LPCSTR lpszColumnSet)
{
    // Starts from an empty column list, so a second call does not add the six columns twice.
    RemoveColumns();
    for (WORD wId : kColumns)
        AddColumn(wId);
    // The trade column is a data column too: its four lines are drawn like
    // the levels'.
    SetFixedColumnCount(0);
    // Names CKqGridTable directly, so an InitColumns of a class in between is not run.
    return CKqGridTable::InitColumns(lpszColumnSet);
}

int CGridHisBuySellOrder::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGridTableDetailBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The fixed default comes first and ApplyRowHeight then puts the measured height over it.
    m_nDefaultRowHeight = HIS_BOOK_DEFAULT_ROW_HEIGHT;
    ApplyRowHeight();
    return 0;
}

void CGridHisBuySellOrder::ApplyRowHeight()
{
    const int nHeight = GetDefaultRowHeight(0);
    if (nHeight > 0)
        m_nDefaultRowHeight = nHeight;
}

void CGridHisBuySellOrder::ReloadRows()
{
    // A font change sets the grid's row height anew: four lines again.
    ApplyRowHeight();
    // The grid is set up anew with one row per snapshot. The texts come later, through
    // FillDetailRow.
    GridInitInfo info;
    info.dwFlags = 0x80000;
    info.nRows = (int)m_snapshots.size();
    InitGrid(&info);
}

int CGridHisBuySellOrder::GetDefaultRowHeight(int)
{
    // Measuring needs a window for the device context. Before there is one, the default of 70 is
    // returned and m_nRowHeight stays 0, so a later call still measures. A text height of 16 gives
    // 4 * 16 + 4 = 68, which is then kept.
    if (m_nRowHeight == 0 && m_hWnd != NULL)
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetGridFont(0));
        const CSize size = dc.GetTextExtent("A", 1);
        // The grid's font must be out of the device context before dc is destroyed at the end of
        // the block.
        dc.SelectObject(pOld);
        if (size.cy > 0)
            m_nRowHeight = 4 * size.cy + 4;
    }
    return m_nRowHeight > 0 ? m_nRowHeight : HIS_BOOK_DEFAULT_ROW_HEIGHT;
}

BOOL CGridHisBuySellOrder::DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item,
                                        COLORREF crText, const GridHighlightStyle* pHighlight)
{
    // Heading rows are left to the base. Data cells hold lines parted by line breaks and need the
    // book drawing instead.
    if (nRow < m_nFixedRows)
        return CGridTrendDetail::DrawCellText(pDC, nRow, nCol, rect, item, crText, pHighlight);
    CFont* pOld = pDC->SelectObject(GetGridFont(0));
    DrawBookCellLines(pDC, rect, GetItemText(nRow, nCol), GRID_NO_COLOR);
    pDC->SelectObject(pOld);
    return TRUE;
}

// A double click does the same as the Escape key.
void CGridHisBuySellOrder::OnLButtonDblClk(UINT, CPoint)
{
    OnEscapeKey();
}

// --- request --------------------------------------------------------------------------------

long CGridHisBuySellOrder::GetTradingDate() const
{
    if (m_pStock == NULL)
        return 0;
    // The lock is held until the return, because pTable points into the shared market tables and
    // its date is read through it.
    CMarketTablesLock lock;
    const MarketTable* pTable = GetMarketTableOfType(m_pStock->m_key.wMarketType);
    return pTable != NULL ? pTable->m_lDate : 0;
}

BOOL CGridHisBuySellOrder::CanGoForward() const
{
    const long lTrading = GetTradingDate();
    // Both dates must be known. With a trading date of 20240305, day 20240304 can go forward and
    // day 20240305 cannot.
    return m_lDay > 0 && lTrading > 0 && m_lDay < lTrading;
}

int CGridHisBuySellOrder::InsertDayMenuItems(CMenu* pMenu, int nPos) const
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return 0;
    int n = 0;
    // n counts the items and also moves the insert position, so the entries stay in order from
    // nPos on. The result is 4 with the next-day item and 3 without it.
    pMenu->InsertMenu(nPos + n++, MF_BYPOSITION | MF_STRING, HIS_BOOK_CHOOSE_DATE, "选择日期");
    pMenu->InsertMenu(nPos + n++, MF_BYPOSITION | MF_STRING, HIS_BOOK_PREVIOUS_DAY, "前一日");
    if (CanGoForward())
        pMenu->InsertMenu(nPos + n++, MF_BYPOSITION | MF_STRING, HIS_BOOK_NEXT_DAY, "后一日");
    pMenu->InsertMenu(nPos + n++, MF_BYPOSITION | MF_SEPARATOR, 0, (LPCSTR)NULL);
    return n;
}

CString CGridHisBuySellOrder::GetDayTitle() const
{
    // A day not yet set counts as today.
    if (m_lDay == 0 || m_lDay == GetTradingDate())
        return "今日买卖盘明细";
    CString strTitle;
    // 20240305 splits into 20240305 / 10000 = 2024, 202403 % 100 = 3 and 20240305 % 100 = 5.
    strTitle.Format("%d年%d月%d日买卖盘明细", (int)(m_lDay / 10000), (int)(m_lDay / 100 % 100), (int)(m_lDay % 100));
    return strTitle;
}

void CGridHisBuySellOrder::SetReportDataParam(const ReportDataParam& param)
{
    CGridTableDetailBase::SetReportDataParam(param);
    ReadVolumeUnit();
    // Read after the base call, since GetTradingDate works from m_pStock. An unknown trading date
    // leaves the day at 0.
    m_lDay = GetTradingDate();
}

// Builds the request for m_pStock and m_lDay without sending it. The buffer comes from new[] and
// belongs to the caller, who frees it with delete[]. Without a security, or for a market class not
// listed in the switch, the result is NULL and nLength stays 0.
BYTE* CGridHisBuySellOrder::MakeRequest(int*, BYTE cIndex, short& nLength, int, CPtrArray* pOutStocks,
                                        CPtrArray*, CDWordArray*)
{
    nLength = 0;
    if (m_pStock == NULL)
        return NULL;
    WORD wType = 0;
    switch (MarketClassOf(m_pStock->m_key.wMarketType))
    {
    case MARKET_CLASS_SHSZ:
    case MARKET_CLASS_HK: wType = ANSWER_BOOK_SHARE; break;
    case MARKET_CLASS_FUTURES:
    case MARKET_CLASS_OVERSEAS: wType = ANSWER_BOOK_FUTURES; break;
    default: return NULL;
    }
    BYTE* pPacket = new BYTE[HIS_BOOK_REQUEST_SIZE];
    // Bytes not written below go out as zero.
    memset(pPacket, 0, HIS_BOOK_REQUEST_SIZE);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = wType;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = AddressToField32(this);
    pHead->key = m_pStock->m_key;
    const short nMinus16 = -16, nMinus1 = -1;
    memcpy(pPacket + 16, &nMinus16, 2);
    memcpy(pPacket + 20, &m_pStock->m_key, sizeof(StockKey));
    memcpy(pPacket + 28, &nMinus1, 2);
    // The trading date is sent as 0 and another day as its yyyymmdd number. RequestData reads this
    // field back from the remembered packet, so both places must agree on its offset and on the
    // meaning of 0.
    const INT32 lDay = m_lDay == GetTradingDate() ? 0 : (INT32)m_lDay;
    memcpy(pPacket + 32, &lDay, 4);
    if (pOutStocks != NULL)
        pOutStocks->Add(m_pStock);
    nLength = HIS_BOOK_REQUEST_SIZE;
    return pPacket;
}

// Asks for the snapshots of m_lDay unless the remembered request already covers them. The
// arguments are not used; the security and the day come from the members.
void CGridHisBuySellOrder::RequestData(int, int, int, int)
{
    if (m_pStock == NULL)
        return;
    // The remembered packet is the record of what was asked: the key in its head at offset 8 and
    // the day at offset 32.
    if (m_pLastRequest != NULL && memcmp(m_pLastRequest + 8, &m_pStock->m_key, sizeof(StockKey)) == 0)
    {
        const INT32 lAsked = Read<INT32>(m_pLastRequest + 32);
        const bool bToday = m_lDay == GetTradingDate();
        // A request for today was stored with day 0, so it matches through bToday. A request for
        // 20240304 matches while m_lDay is 20240304.
        if ((lAsked == 0 && bToday) || lAsked == m_lDay)
            return;
    }
    // The old rows go before the request is sent, so snapshots of another day or security do not
    // stay on screen while the answer is awaited.
    ClearSnapshots();
    DeleteDataRows();
    ReloadRows();
    const BYTE cIndex = AdvanceRequestIndex(1);
    short nLength = 0;
    BYTE* pPacket = MakeRequest(NULL, cIndex, nLength, 0, NULL, NULL, NULL);
    if (pPacket != NULL && nLength == HIS_BOOK_REQUEST_SIZE)
    {
        // Taken over only once a packet exists, so a failed build leaves the table's current
        // request index alone.
        m_nRequestIndex = cIndex;
        // A request that goes nowhere is not remembered: the next call asks again.
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
        {
            if (m_pLastRequest == NULL)
                m_pLastRequest = new BYTE[HIS_BOOK_REQUEST_SIZE];
            // The member copy is what gets sent and remembered; the packet from MakeRequest is
            // freed below in either case.
            memcpy(m_pLastRequest, pPacket, HIS_BOOK_REQUEST_SIZE);
            pFrame->SendPacket(m_pLastRequest, HIS_BOOK_REQUEST_SIZE, 2, SERVER_KIND_QUOTE);
        }
    }
    delete[] pPacket;

    // The page view's title widget shows the day.
    CTableBaseWnd* pWindow = dynamic_cast<CTableBaseWnd*>(GetOwner());
    ReportTabHost* pHost = pWindow != NULL ? pWindow->GetPageView() : NULL;
    CWnd* pWidget = pHost != NULL ? pHost->GetTitleWidget() : NULL;
    // Each step towards the widget may be missing, and the class check makes the cast below valid.
    // Without a title widget the request still stands.
    if (pWidget != NULL && pWidget->m_hWnd != NULL && pWidget->IsKindOf(RUNTIME_CLASS(CSuperTitle)))
    {
        CSuperTitle* pTitle = static_cast<CSuperTitle*>(pWidget);
        pTitle->SetItemText(kTitleCode, GetDayTitle());
        // The strip paints its title: the security and the day's name.
        pTitle->SetTitle(GetDayTitle(), &m_pStock->m_key);
        pWidget->Invalidate(FALSE);
    }
}

// --- answers --------------------------------------------------------------------------------

void CGridHisBuySellOrder::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL || m_pStock == NULL)
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    const BYTE* pPacket = pEvent->pPacket;
    if (lBytes < (long)sizeof(PacketHead))
        return;
    const WORD wType = Read<WORD>(pPacket);
    if (wType == REPORT_PUSH_REALTIME)
    {
        // A market tick push shares the packet type but is not searched for a record of this
        // security.
        if (IsMarketTickPush(pPacket, lBytes))
            return;
        const BYTE* pRecord = NULL;
        if (FindRowRecords(pEvent, &pRecord) >= 0 && pRecord != NULL)
            AppendPushed(pRecord, RealTimeRecordSize(m_pStock->m_key));
        return;
    }
    // Only answers about the table's security: the table listens to every
    // answer of the page frame.
    if ((wType != ANSWER_BOOK_SHARE && wType != ANSWER_BOOK_HK) || !IsAnswerForRow(pPacket))
        return;
    // The rows are rebuilt only when the answer was taken and ReloadHook returns 0.
    if (TakeAnswer(pPacket, lBytes) && ReloadHook() == 0)
        ReloadRows();
}

BOOL CGridHisBuySellOrder::TakeAnswer(const BYTE* pPacket, long lBytes)
{
    // The checks come before the first change, so a rejected answer leaves the snapshots and the
    // day as they were.
    int nCount = 0, nSize = 0;
    const BYTE* pRecords = GetBookRecords(pPacket, lBytes, nCount, nSize);
    if (pRecords == NULL || nCount < 1)
        return FALSE;
    const WORD wType = Read<WORD>(pPacket);
    // Type and record size must fit together, because the copy below relies on the size: the share
    // layout is copied as it stands, the Hong Kong one is converted record by record.
    if (!((wType == ANSWER_BOOK_SHARE && nSize == HIS_BOOK_RECORD_SIZE) ||
          (wType == ANSWER_BOOK_HK && nSize == BOOK_HK_RECORD)))
        return FALSE;
    ClearSnapshots();
    const INT32 lDay = Read<INT32>(pPacket + kDayAt);
    // The answer's own day wins over the one asked for. A 0 keeps the present day.
    if (lDay != 0)
        m_lDay = lDay;
    m_snapshots.resize((size_t)nCount);
    // A straight copy works because HisBookSnapshot is packed and its size is asserted to equal
    // the 96-byte record.
    if (wType == ANSWER_BOOK_SHARE)
        memcpy(m_snapshots.data(), pRecords, (size_t)nCount * HIS_BOOK_RECORD_SIZE);
    else
        for (int i = 0; i < nCount; i++)
            m_snapshots[(size_t)i] = FromHKRecord(pRecords + (size_t)i * nSize, m_pStock);
    return TRUE;
}

BOOL CGridHisBuySellOrder::AppendPushed(const BYTE* pRecord, int nSize)
{
    // The length is tested before the volume is read, so a short record is never read past its
    // end. A zero current volume is refused and logged as well.
    if (pRecord == NULL || m_pStock == NULL || nSize < RT_NEEDED || Read<DWORD>(pRecord + RT_CURRENT) == 0)
    {
        WriteRunLog(FormatErrorReport("Velmoran", "GridHisBuySellOrder", __LINE__,
                                      "历史买卖盘收到错误的主推实时数据包"));
        return FALSE;
    }
    const long lTrading = GetTradingDate();
    // While another day is shown, a push must not mix today's trade into it. With an unknown
    // trading date the push is taken.
    if (lTrading != 0 && m_lDay != lTrading)
        return FALSE;
    HisBookSnapshot snap;
    memset(&snap, 0, sizeof(snap));
    snap.nMinute = Read<short>(pRecord + RT_MINUTE);
    snap.lPrevClose = (INT32)m_pStock->m_lRefPrice;
    snap.nShares = Read<short>(pRecord + RT_SHARES);
    snap.dwVolume = Read<DWORD>(pRecord + RT_VOLUME);
    snap.lPrice = Read<INT32>(pRecord + RT_PRICE);
    memcpy(snap.alBid, pRecord + RT_BID, sizeof(snap.alBid));
    memcpy(snap.alAsk, pRecord + RT_ASK, sizeof(snap.alAsk));
    // The whole record is compared, so a push that changes just one book volume still makes a new
    // row.
    if (!m_snapshots.empty() && memcmp(&m_snapshots.back(), &snap, sizeof(snap)) == 0)
        return FALSE;
    m_snapshots.push_back(snap);
    // When the paging code handles the new row itself, nothing is left to insert here.
    if (AppendPageRows(1))
        return TRUE;
    const int nRow = InsertRow("", -1);
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // FillDetailRow expects a position that counts the heading rows. With 8 snapshots and 1 fixed
    // row, 8 - 1 + 1 = 8 is passed, and it gets back to index 7.
    if (pFrame != NULL && nRow >= 0)
        FillDetailRow(nRow, (int)m_snapshots.size() - 1 + m_nFixedRows, pFrame, GetPriceUnit(&m_pStock->m_key),
                      GetPriceDecimalsOfEntry(m_pStock), GetPrevClose());
    return TRUE;
}

// --- one row --------------------------------------------------------------------------------

int CGridHisBuySellOrder::FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit,
                                        short nDecimals, long)
{
    const int nIndex = nPosition - m_nFixedRows;
    if (m_pStock == NULL || nIndex < 0 || nIndex >= (int)m_snapshots.size())
        return 0;
    if (pFrame == NULL && GetActiveChildFrame() == NULL)
        return 0;
    const WORD wClass = MarketClassOf(m_pStock->m_key.wMarketType);
    if (wClass != MARKET_CLASS_SHSZ && wClass != MARKET_CLASS_HK)
        return 0;
    const HisBookSnapshot& snap = m_snapshots[(size_t)nIndex];
    const HisBookSnapshot* pPrev = nIndex > 0 ? &m_snapshots[(size_t)nIndex - 1] : NULL;
    // The price unit falls back to 1 and the shares per volume unit to 100, so the formatters are
    // not handed zero or a negative number.
    const long lUnit = lPriceUnit > 0 ? lPriceUnit : 1;
    const long lShares = snap.nShares > 0 ? snap.nShares : 100;
    auto price = [&](long lPrice) {
        char sz[64];
        FormatQuoteValue(lPrice, snap.lPrevClose, lUnit, nDecimals, sz, 0);
        return CString(sz);
    };
    auto volume = [&](long lVolume) {
        char sz[64];
        FormatQuoteTextU((unsigned long)lVolume, 0, lShares, 0, sz, 0);
        sz[0] = '?';
        return CString(sz);
    };
    // The minute offset becomes minutes since midnight: 570 is printed as 570 / 60 = 9 and 570 %
    // 60 = 30, so 09:30.
    const short nClock = MinuteToClockTime(m_pStock->m_key.wMarketType, snap.nMinute, NULL);
    char szTime[16];
    sprintf(szTime, " %02d:%02d", nClock / 60, nClock % 60);
    // Volumes are cumulative, so a row shows the difference from the snapshot stored before it:
    // 5000 after 4200 gives 800. The first row has nothing to subtract and shows its full volume.
    const DWORD dwTraded = pPrev != NULL ? snap.dwVolume - pPrev->dwVolume : snap.dwVolume;
    CString strTrade = CString(szTime) + "\r\n" + price(snap.lPrice) + "\r\n" + volume((long)dwTraded) +
                       (snap.lPrice == snap.alBid[0] ? "\r\n-卖" : "\r\n+买");
    // A negative result means the text could not be put into nRow. A row is then added, and its
    // index must replace nRow so that the level cells land in the same row.
    if (SetCellText(nRow, kColumns[0], strTrade, 5) < 0)
        nRow = InsertRow(strTrade, -1);
    for (int k = 0; k < 5; k++)
    {
        // Four lines from the top: ask price, ask volume, bid price, bid volume of level k.
        const CString strLevel = price(snap.alAsk[2 * k]) + "\r\n" + volume(snap.alAsk[2 * k + 1]) + "\r\n" +
                                 price(snap.alBid[2 * k]) + "\r\n" + volume(snap.alBid[2 * k + 1]);
        SetCellText(nRow, kColumns[k + 1], strLevel, 5);
    }
    return 1;
}

double CGridHisBuySellOrder::GetSnapshotSortValue(const HisBookSnapshot& snap, int nColumnId) const
{
    if (nColumnId == 11082)
        return snap.nMinute;
    if (nColumnId >= 11083 && nColumnId <= 11087)
        return snap.alAsk[2 * (nColumnId - 11083)];
    return 0;
}

void CGridHisBuySellOrder::ShowCurPage(int nColumnId)
{
    if (m_snapshots.empty())
        return;
    const bool bAscending = m_bAscending != 0;
    // Reorders m_snapshots itself, since rows are filled by index. Rows with equal values keep
    // their order in both directions, because descending swaps the operands and does not negate
    // the test.
    std::stable_sort(m_snapshots.begin(), m_snapshots.end(),
                     [&](const HisBookSnapshot& a, const HisBookSnapshot& b) {
                         const double x = GetSnapshotSortValue(a, nColumnId), y = GetSnapshotSortValue(b, nColumnId);
                         return bAscending ? x < y : y < x;
                     });
    CGridTableDetailBase::ShowCurPage(nColumnId);
}

// The snapshots and the base's records are emptied together, so neither outlives the other.
void CGridHisBuySellOrder::ClearSnapshots()
{
    m_snapshots.clear();
    ClearRecords();
}

// --- day commands ---------------------------------------------------------------------------

BOOL CGridHisBuySellOrder::ChangeDay(long lDay)
{
    const long lTrading = GetTradingDate();
    // Zero, which DayOfTime returns for a null time, is refused here, and so is a day after the
    // trading date. With an unknown trading date there is no upper limit.
    if (lDay <= 0 || (lTrading > 0 && lDay > lTrading))
        return FALSE;
    // The day must be set before RequestData, which reads it from the member.
    m_lDay = lDay;
    RequestData(-1, -1, 0, 0);
    return TRUE;
}

void CGridHisBuySellOrder::OnTableCommand(UINT nCommand)
{
    if (nCommand != HIS_BOOK_CHOOSE_DATE && nCommand != HIS_BOOK_PREVIOUS_DAY && nCommand != HIS_BOOK_NEXT_DAY)
        return;
    // Also stops the commands while the day is still 0, when there is no date to start from.
    if (m_lDay < 19700101)
        return;
    CTime time = DateNumberToTime((unsigned long)m_lDay, 0);
    if (time.GetTime() <= 0)
        return;
    if (nCommand == HIS_BOOK_CHOOSE_DATE)
    {
        CTime chosen = time;
        if (s_pfnAskDate == NULL || !s_pfnAskDate(chosen))
            return;
        const long lChosen = CDlgHisBuySellSetDate::DayOfTime(chosen);
        // Days are compared and not times, so confirming the same date with another time of day
        // asks for nothing.
        if (lChosen == m_lDay)
            return;
        ChangeDay(lChosen);
        return;
    }
    // Calendar days, at noon so that a clock change does not skip one.
    const CTime noon(time.GetYear(), time.GetMonth(), time.GetDay(), 12, 0, 0);
    // From noon on 1 March 2024, minus 86400 seconds gives noon on 29 February. A clock change of
    // an hour lands at 11:00 or 13:00, still on the wanted day.
    const CTime moved(noon.GetTime() + (nCommand == HIS_BOOK_PREVIOUS_DAY ? -86400 : 86400));
    ChangeDay(CDlgHisBuySellSetDate::DayOfTime(moved));
}
