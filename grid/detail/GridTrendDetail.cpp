// The tick detail table: request, answers and pushes, the list's rebuild by
// market class, one row per tick and the sort.
#include "grid/detail/GridTrendDetail.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/MarketHelpers.h"
#include "base/QuoteFormat.h"
#include "base/RecordSort.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include <stdio.h>
#include <string.h>

IMPLEMENT_DYNCREATE(CGridTrendDetail, CGridTableDetailBase)

namespace {

template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

// Fields of a real-time record (offsets from its key).
enum
{
    RT_MINUTE = 8,
    RT_SECOND_STAMP = 10,
    RT_PRICE = 44,
    RT_VOLUME = 48,
    RT_OPEN_INTEREST = 52,
    RT_BID = 56,
    RT_ASK_FUTURES = 64,
    RT_ASK = 96,
};

const WORD kOverseasTickType = 0x5900;   // overseas ticks ordered by second
const WORD kHKAllTicksType = 0x2300;     // Hong Kong ticks kept even without volume

bool IsFuturesLike(WORD wClass)
{
    return wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS;
}

// The unsigned increase of a cumulative volume, 0 when it went down.
DWORD Increase(DWORD dwNow, DWORD dwBefore)
{
    return dwNow > dwBefore ? dwNow - dwBefore : 0;
}

} // namespace

CGridTrendDetail::CGridTrendDetail(CWnd* pOwner)
    : CGridTableDetailBase(pOwner), m_nVolumeUnit(1), m_dwLastVolume(0), m_nLastPushSecond(-1),
      m_nNewestMinute(-1), m_nFillFlags(CELLW_COLUMN_ID | CELLW_GROW)
{
    SetName("[F1分笔成交明细]");
}

CGridTrendDetail::~CGridTrendDetail()
{
    ClearRecords();
}

void CGridTrendDetail::ClearRecords()
{
    m_ticks.clear();
    m_nNewestMinute = -1;
}

void CGridTrendDetail::ReadVolumeUnit()
{
    m_nVolumeUnit = m_pStock != NULL ? ::GetVolumeUnit(&m_pStock->m_key, 0) : 1;
    if (m_nVolumeUnit <= 0)
        m_nVolumeUnit = 1;
}

void CGridTrendDetail::SetReportDataParam(const ReportDataParam& param)
{
    CGridTableDetailBase::SetReportDataParam(param);
    ReadVolumeUnit();
}

// --- Columns and rows ------------------------------------------------------------------

int CGridTrendDetail::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    AddColumn(11000);
    AddColumn(11001);
    AddColumn(11002);
    if (m_pStock != NULL)
    {
        const WORD wClass = MarketClassOf(MarketType());
        if (wClass == MARKET_CLASS_FOREX)
            SetColumnPageCount(3);
        else
        {
            AddColumn(11003);
            AddColumn(11004);
            AddColumn(11005);
            if (wClass == MARKET_CLASS_FUTURES)
            {
                AddColumn(11007);
                AddColumn(11008);
            }
        }
    }
    return CKqGridTable::InitColumns(lpszColumnSet);
}

void CGridTrendDetail::ReloadRows()
{
    GridInitInfo info;
    info.dwFlags = 0x80000;
    info.nRows = (int)m_ticks.size();
    InitGrid(&info);
}

// --- Request --------------------------------------------------------------------------------

BYTE* CGridTrendDetail::MakeRequest(int*, BYTE cIndex, short& nLength, int, CPtrArray* pOutStocks,
                                    CPtrArray* pPackets, CDWordArray* pLengths)
{
    nLength = 0;
    if (m_pStock == NULL)
        return NULL;
    const DWORD dwRequester = AddressToField32(this);
    auto make = [&](WORD wType) {
        BYTE* p = new BYTE[TICK_REQUEST_SIZE];
        memset(p, 0, TICK_REQUEST_SIZE);
        memcpy(p, &wType, 2);
        p[2] = cIndex;
        memcpy(p + 4, &dwRequester, 4);
        memcpy(p + 8, &m_pStock->m_key, sizeof(StockKey));
        const short nOne = 1;
        memcpy(p + 16, &nOne, 2);
        memcpy(p + 20, &m_pStock->m_key, sizeof(StockKey));
        return p;
    };
    if (MarketClassOf(MarketType()) == MARKET_CLASS_HK && pPackets != NULL && pLengths != NULL)
    {
        pPackets->Add(make(DETAIL_PUSH_HK_TICKS));
        pLengths->Add(TICK_REQUEST_SIZE);
    }
    if (pOutStocks != NULL)
        pOutStocks->Add(m_pStock);
    nLength = TICK_REQUEST_SIZE;
    return make(DETAIL_ANS_TICKS);
}

// --- Answers ----------------------------------------------------------------------------------

void CGridTrendDetail::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    if (lBytes < TICK_ANSWER_RECORDS_OFFSET)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    if (g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    if (wType == REPORT_PUSH_REALTIME)
    {
        const BYTE* pRecord = NULL;
        if (FindRowRecords(pEvent, &pRecord) >= 0 && pRecord != NULL)
            AppendRealTime(pRecord, RealTimeRecordSize(m_pStock->m_key));
        return;
    }
    if (wType == DETAIL_PUSH_HK_TICKS)
    {
        // The block's records were checked against the bytes by the search.
        const int nOffset = FindRowRecordOffset(pEvent);
        if (nOffset < 0)
            return;
        const long n = Read<long>(pPacket + nOffset + sizeof(StockKey));
        if (n < 1)
            return;
        ReadVolumeUnit();
        std::vector<TickRecord> ticks((size_t)n);
        memcpy(ticks.data(), pPacket + nOffset + sizeof(StockKey) + 4, (size_t)n * sizeof(TickRecord));
        AppendPushTicks(ticks.data(), (int)n);
        return;
    }
    if (wType != DETAIL_ANS_TICKS || !IsAnswerForRow(pPacket) || !IsMyAnswer(pPacket))
        return;
    const long lCount = Read<long>(pPacket + TICK_ANSWER_COUNT_OFFSET);
    // A count past the answer's bytes refuses the answer whole.
    if (lCount <= 0 || lCount > (lBytes - TICK_ANSWER_RECORDS_OFFSET) / (long)sizeof(TickRecord))
        return;
    std::vector<TickRecord> ticks((size_t)lCount);
    memcpy(ticks.data(), pPacket + TICK_ANSWER_RECORDS_OFFSET, (size_t)lCount * sizeof(TickRecord));
    ClearRecords();
    RebuildFromAnswer(ticks.data(), (int)lCount);
    if (ReloadHook() == 0)
        ReloadRows();
}

void CGridTrendDetail::RebuildFromAnswer(const TickRecord* pTicks, int nCount)
{
    const WORD wType = MarketType();
    const WORD wClass = MarketClassOf(wType);
    if (wClass == MARKET_CLASS_HK)
    {
        const bool bAll = MarketTypeOf(wType) == kHKAllTicksType;
        for (int i = 0; i < nCount; i++)
            if (bAll || pTicks[i].dwVolume != 0)
                m_ticks.push_back(pTicks[i]);
        m_dwLastVolume = 0;
    }
    else if (wClass == MARKET_CLASS_FOREX || wClass == MARKET_CLASS_OVERSEAS)
    {
        if (nCount > 0)
        {
            TickRecord first = pTicks[0];
            first.dwVolume = 0;
            m_ticks.push_back(first);
        }
        const bool bBySecond = MarketTypeOf(wType) == kOverseasTickType;
        for (int i = 1; i < nCount; i++)
        {
            const TickRecord& tick = pTicks[i];
            const TickRecord& prev = pTicks[i - 1];
            // The first record's volume counts as 0.
            const DWORD dwBefore = i == 1 ? 0 : prev.dwVolume;
            if (tick.nMinute < prev.nMinute)
                continue;
            if (bBySecond)
            {
                if (tick.nMinute == prev.nMinute && tick.cSeconds < prev.cSeconds)
                    while (!m_ticks.empty() && m_ticks.back().nMinute == tick.nMinute)
                        m_ticks.pop_back();
                if (tick.dwVolume <= dwBefore)
                    continue;
            }
            TickRecord taken = tick;
            taken.dwVolume = Increase(tick.dwVolume, dwBefore);
            m_ticks.push_back(taken);
            m_dwLastVolume = tick.dwVolume;
        }
    }
    else
    {
        const DWORD dwUnit = (DWORD)(m_nVolumeUnit > 0 ? m_nVolumeUnit : 1);
        const SubMarketInfo* pSub = GetSubMarketInfo(wType);
        const int nTotalMinutes = pSub != NULL ? pSub->nTotalMinutes : 0;
        for (int i = 0; i < nCount; i++)
        {
            const TickRecord& tick = pTicks[i];
            const TickRecord* pPrev = i > 0 ? &pTicks[i - 1] : NULL;
            bool bTake;
            if (pPrev != NULL && tick.dwVolume != pPrev->dwVolume)
                // A fall, or a rise below one unit, is no trade of its own.
                bTake = tick.dwVolume > pPrev->dwVolume && tick.dwVolume - pPrev->dwVolume >= dwUnit;
            else if (pPrev == NULL && tick.dwVolume != 0)
                bTake = true;
            else if (pPrev != NULL && tick.lPrice == pPrev->lPrice)
                bTake = false;
            else
                // A price move without volume counts only at or after the close.
                bTake = tick.nMinute >= nTotalMinutes;
            if (!bTake)
                continue;
            TickRecord taken = tick;
            taken.dwVolume = pPrev != NULL ? Increase(tick.dwVolume, pPrev->dwVolume) : tick.dwVolume;
            m_ticks.push_back(taken);
        }
        if (nCount > 0)
            m_dwLastVolume = pTicks[nCount - 1].dwVolume;
    }
    if (!m_ticks.empty())
        m_nNewestMinute = m_ticks.back().nMinute;
}

BOOL CGridTrendDetail::AppendRealTime(const BYTE* pRecord, int nSize)
{
    if (m_pStock == NULL || pRecord == NULL)
        return FALSE;
    const WORD wType = MarketType();
    const WORD wClass = MarketClassOf(wType);
    const bool bFuturesLike = IsFuturesLike(wClass);
    // Every field read lies inside the record; a short record (foreign
    // exchange) has no book fields, which are read as 0.
    if (nSize < RT_VOLUME + 4)
        return FALSE;
    auto field = [&](int nOffset) { return nOffset + 4 <= nSize ? Read<long>(pRecord + nOffset) : 0L; };
    const DWORD v = Read<DWORD>(pRecord + RT_VOLUME);
    const DWORD L = m_dwLastVolume;
    if (wClass == MARKET_CLASS_FUTURES)
    {
        if (v == L || v == 0)
            return FALSE;
        if (L == 0)
        {
            // The first push only gives the base volume.
            m_dwLastVolume = v;
            return FALSE;
        }
    }
    else if (wClass != MARKET_CLASS_FOREX && wClass != MARKET_CLASS_OVERSEAS && (v == L || v == 0))
        return FALSE;
    const short nStamp = Read<short>(pRecord + RT_SECOND_STAMP);
    if (MarketTypeOf(wType) == kOverseasTickType)
    {
        if (v <= L)
            return FALSE;
    }
    else
    {
        if (nStamp == m_nLastPushSecond)
            return FALSE;
        m_nLastPushSecond = nStamp;
    }
    TickRecord tick;
    memset(&tick, 0, sizeof(tick));
    tick.nMinute = Read<short>(pRecord + RT_MINUTE);
    tick.cSeconds = (signed char)(nStamp & 0xFF);
    tick.lPrice = Read<long>(pRecord + RT_PRICE);
    tick.dwVolume = v - L;
    tick.lBid = field(RT_BID);
    tick.lAsk = field(bFuturesLike ? RT_ASK_FUTURES : RT_ASK);
    if (bFuturesLike)
        tick.lExtra = field(RT_OPEN_INTEREST);
    m_dwLastVolume = v;
    AppendTick(tick);
    return TRUE;
}

int CGridTrendDetail::AppendPushTicks(const TickRecord* pTicks, int nCount)
{
    int nTaken = 0;
    for (int i = 0; i < nCount; i++)
    {
        // Compared with the newest tick by time: a user sort does not change it.
        if (!m_ticks.empty() && pTicks[i].nMinute < m_nNewestMinute)
            break;
        AppendTick(pTicks[i]);
        nTaken++;
    }
    return nTaken;
}

void CGridTrendDetail::AppendTick(const TickRecord& tick)
{
    m_ticks.push_back(tick);
    if (tick.nMinute > m_nNewestMinute || m_ticks.size() == 1)
        m_nNewestMinute = tick.nMinute;
    const bool bOnLast = m_nPageCount > 0 && m_nCurrentPage == m_nPageCount - 1;
    // A full page opens the next one, shown with this tick when the user was
    // on the last page; the rest of a push goes on into the list and the page.
    if (AppendPageRows(1))
        return;
    if (!bOnLast)
        return;
    const int nRow = InsertRow("", -1);
    if (nRow < 0)
        return;
    m_nFillFlags = CELLW_COLUMN_ID | CELLW_REDRAW | CELLW_GROW;
    CKqChildFrame* pFrame = NULL;
    FillDetailRow(nRow, (int)m_ticks.size(), pFrame, GetPriceUnit(&m_pStock->m_key),
                  GetPriceDecimalsOfEntry(m_pStock), GetPrevClose());
    m_nFillFlags = CELLW_COLUMN_ID | CELLW_GROW;
}

// --- One row ------------------------------------------------------------------------------------

int CGridTrendDetail::FillDetailRow(int nRow, int nPosition, CKqChildFrame*, long lPriceUnit, short nDecimals,
                                    long lPrevClose)
{
    const int nIndex = nPosition - m_nFixedRows;
    if (m_pStock == NULL || nIndex < 0 || nIndex >= (int)m_ticks.size())
        return 0;
    TickRecord& tick = m_ticks[nIndex];
    const TickRecord* pPrev = nIndex > 0 ? &m_ticks[nIndex - 1] : NULL;
    const WORD wType = MarketType();
    const WORD wClass = MarketClassOf(wType);
    const short nFlags = m_nFillFlags;
    char szText[64];

    const char cKind = (char)(tick.lExtra & 0xFF);
    if (wClass == MARKET_CLASS_HK && cKind != TICK_KIND_ORDINARY)
    {
        const short nClock = MinuteToClockTime(wType, tick.nMinute, NULL);
        sprintf(szText, "%02d:%02d%c", nClock / 60, nClock % 60, cKind);
    }
    else
    {
        CTime time;
        if (!GetTimeOfMinute(time, wType, tick.nMinute, FALSE))
            return 0;
        sprintf(szText, "%02d:%02d:%02d", time.GetHour(), time.GetMinute(), (int)tick.cSeconds);
    }
    SetCellText(nRow, 11000, szText, nFlags);

    // A tick without a price trades at the one before it.
    if (tick.lPrice == 0)
        tick.lPrice = pPrev != NULL ? pPrev->lPrice : lPrevClose;
    SetCellNumber(nRow, 11001, tick.lPrice, lPrevClose, lPriceUnit, nDecimals, nFlags);
    SetCellNumber(nRow, 11002, tick.lPrice - lPrevClose, 0, lPriceUnit, nDecimals, nFlags);
    SetCellNumber(nRow, 11003, tick.lBid, lPrevClose, lPriceUnit, nDecimals, nFlags);
    SetCellNumber(nRow, 11004, tick.lAsk, lPrevClose, lPriceUnit, nDecimals, nFlags);

    FormatQuoteTextU(tick.dwVolume, 0, m_nVolumeUnit, 0, szText, 0);
    // The volume's sign is the trade's direction against the tick before.
    char cSide = ' ';
    if (pPrev != NULL)
    {
        if (tick.lPrice <= pPrev->lBid)
            cSide = '-';
        else if (tick.lPrice >= pPrev->lAsk)
            cSide = '+';
    }
    szText[0] = cSide;
    SetCellText(nRow, 11005, szText, nFlags);

    if (wClass == MARKET_CLASS_FUTURES)
    {
        if (pPrev == NULL)
        {
            SetCellText(nRow, 11007, " ", nFlags);
            SetCellText(nRow, 11008, " ", nFlags);
        }
        else
        {
            const long lChange = tick.lExtra - pPrev->lExtra;
            sprintf(szText, "%c%ld", lChange > 0 ? '+' : lChange < 0 ? '-' : ' ', lChange < 0 ? -lChange : lChange);
            SetCellText(nRow, 11007, szText, nFlags);
            const CString strKind = " " + GetFuturesTradeKindText((long)tick.dwVolume, lChange, tick.cSide);
            SetCellText(nRow, 11008, strKind, nFlags);
        }
    }
    return 1;
}

// --- Sort ---------------------------------------------------------------------------------------------

double CGridTrendDetail::GetSortValue(const TickRecord& tick, const TickRecord*, int nColumnId) const
{
    switch (nColumnId)
    {
    case 11000: return tick.nMinute;
    case 11001: return tick.lPrice;
    case 11002: return (double)tick.lPrice - GetPrevClose();
    case 11003: return tick.lBid;
    case 11004: return tick.lAsk;
    case 11005: return (double)tick.dwVolume;
    case 11007: return (double)(DWORD)tick.lExtra;
    default: return 0;
    }
}

void CGridTrendDetail::ShowCurPage(int nColumnId)
{
    if (m_ticks.empty())
        return;
#pragma pack(push, 1)
    struct SortPair
    {
        double dValue;
        TickRecord tick;
    };
#pragma pack(pop)
    std::vector<SortPair> pairs(m_ticks.size());
    for (size_t i = 0; i < m_ticks.size(); i++)
    {
        pairs[i].dValue = GetSortValue(m_ticks[i], i > 0 ? &m_ticks[i - 1] : NULL, nColumnId);
        pairs[i].tick = m_ticks[i];
    }
    SortRecordParam param;
    param.pData = pairs.data();
    param.nRecordSize = (short)sizeof(SortPair);
    param.nKeyOffset = 0;
    param.nKeyKind = RECORD_KEY_DOUBLE;
    param.lFirst = 0;
    param.lLast = (long)pairs.size() - 1;
    if (m_bAscending)
        SortRecordsAscending(&param);
    else
        SortRecordsDescending(&param);
    for (size_t i = 0; i < pairs.size(); i++)
        m_ticks[i] = pairs[i].tick;
    CGridTableDetailBase::ShowCurPage(nColumnId);
}
