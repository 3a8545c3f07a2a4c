// The local request service of CKqDisk: the composite split, the dispatch
// by request family, the readers and the delivery of answers.
#include "datastore/KqDisk.h"
#include <algorithm>
#include <climits>
#include <new>
#include <vector>
#include "base/AddressField.h"
#include "base/DateTimeHelpers.h"
#include "base/RunLog.h"
#include "base/ServerFlags.h"
#include "base/SysPath.h"
#include "datastore/ReportValues.h"
#include "datastore/SortValues.h"
#include "market/StockOfKey.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/DatedAnswerFiles.h"
#include "datastore/DayHistory.h"
#include "datastore/DiskBuffer.h"
#include "datastore/FinanceMap.h"
#include "datastore/QuoteFieldValue.h"
#include "market/TradingTime.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/KqDiskHelpers.h"
#include "datastore/MassDataFile.h"
#include "datastore/MinuteItemLayout.h"
#include "base/CommEventRecord.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "base/StockEntry.h"
#include "market/StockRules.h"

using namespace kqdisk;

namespace {

enum
{
    HEAD_COPY = 16,               // request bytes copied to the head of an answer
    STORED_RECORD = 310,          // the stored record of a security
    RECORD_ENTRY_HEAD = 16,       // record offset of the 24-byte entry head
    RECORD_BODY = 40,             // record offset of the real-time body
    ENTRY_HEAD_SIZE = 24,
    // Body bytes that fixed-size answers carry; from record offset 40 they end at 152, well inside
    // the 310-byte record.
    REALTIME_PART = 112,
    // Key, entry head and a body of up to 264 bytes fit one slot. The list answers cut bodies at
    // 270 bytes, so an entry may need 302.
    REALTIME_SLOT = 296,          // the room of one real-time entry in a list answer
    TICK_SIZE = 24,
    TICK_ITEM_SIZE = 16,
    HEAD_TICKS = 18,
    // Answers up to this size are delivered from the C++ heap, longer ones from a global memory
    // block.
    HEAP_DELIVERY_LIMIT = 20000,
};

// The stored record and the block (items after the 432-byte head) of a
// security. FALSE when the record cannot be read; a security without a
// block has none (nItems 0).
struct StoredData
{
    BYTE record[STORED_RECORD];
    CDiskBuffer block;
    int nItems;
};

// Copies the record, and on bBlock the block, into the caller's data. The history base's lock ends
// with this call, so callers work on copies. A block that cannot be read still gives TRUE, with
// nItems left at 0.
BOOL ReadStored(const StockKey& key, StoredData& data, BOOL bBlock)
{
    memset(data.record, 0, sizeof(data.record));
    data.nItems = 0;
    HistoryBase pFile = HistoryBaseOf(key);
    if (pFile == NULL || !pFile->ReadKeyHeader(&key, data.record, STORED_RECORD))
        return FALSE;
    // No header is asked for here, since the record read above already holds it.
    if (bBlock && pFile->ReadKeyData(&key, &data.block, NULL, 0) != NULL)
        data.nItems = CHisDataBaseFile::MinuteCountOfLength(data.block.m_nSize);
    return TRUE;
}

// Valid only for i from 0 to nItems - 1. The pointer reaches into data.block and lives no longer
// than it does.
const BYTE* ItemOf(const StoredData& data, int i)
{
    return data.block.m_pData + KEY_BLOCK_HEAD_SIZE + CHisDataBaseFile::MINUTE_RECORD_SIZE * i;
}

// An answer buffer with the request's first 16 bytes.
BYTE* BeginAnswer(CDiskBuffer& answer, int nLength, const BYTE* pRequest)
{
    if (answer.Allocate(nLength) == NULL)
        return NULL;
    // DispatchRequest lets no request below 20 bytes through to a reader, so the 16 source bytes
    // are there.
    memcpy(answer.m_pData, pRequest, std::min(nLength, (int)HEAD_COPY));
    return answer.m_pData;
}

// A plain answer of whole records: head, count (int32) at 16, records from
// 20; nothing when there are none.
void SendPlainRecords(CKqDisk& disk, const BYTE* pRequest, const CDiskBuffer& records, int nRecordSize)
{
    // The division drops an incomplete record at the end, and a buffer that was never allocated
    // counts as empty.
    const int m = records.m_pData != NULL ? records.m_nSize / nRecordSize : 0;
    CDiskBuffer answer;
    BYTE* a = m > 0 ? BeginAnswer(answer, 20 + nRecordSize * m, pRequest) : NULL;
    if (a == NULL)
        return;
    Write<long>(a, 16, m);
    memcpy(a + 20, records.m_pData, (size_t)nRecordSize * m);
    disk.SendAnswer(a, answer.m_nSize);
}

// With 3 and 20, the counts 0, 3 and -20 pass while 2 and -19 fail. Passing says little about the
// length, as a negative count obliges the packet to hold 28 bytes only, so readers check the bytes
// they need with HasBytes as well.
BOOL CountIsAtLeast(short nCount, int nPositive, int nNegative)
{
    // count 0, >= nPositive, or <= -nNegative
    return nCount == 0 || nCount >= nPositive || nCount <= -nNegative;
}

} // namespace

// The readers, each (this object, request, length).
class CKqDiskReaders
{
public:
    static void RealTimeList(CKqDisk& disk, const BYTE* p, int nLength);
    static void EmptyTicks(CKqDisk& disk, const BYTE* p, int nLength);
    static void DatedTrend(CKqDisk& disk, const BYTE* p, int nLength);
    static void DayTicks(CKqDisk& disk, const BYTE* p, int nLength);
    static void DatedTicks(CKqDisk& disk, const BYTE* p, int nLength);
    static void CompanionRecords(CKqDisk& disk, const BYTE* p, int nLength);
    static void Trend(CKqDisk& disk, const BYTE* p, int nLength);
    static void RecentTicks(CKqDisk& disk, const BYTE* p, int nLength);
    static void StoredAnswer(CKqDisk& disk, const BYTE* p, int nLength);
    static void KLine(CKqDisk& disk, const BYTE* p, int nLength);
    static void Finance(CKqDisk& disk, const BYTE* p, int nLength);
    static void FieldReport(CKqDisk& disk, const BYTE* p, int nLength);
    static void SortedReport(CKqDisk& disk, const BYTE* p, int nLength);
    static void IndexSnapshot(CKqDisk& disk, const BYTE* p, int nLength);
    static void TickItems(CKqDisk& disk, const BYTE* p, int nLength);
    static void MassData(CKqDisk& disk, const BYTE* p, int nLength);

    // A reader may use bytes 0 to 19 of the request unchecked, and 8 bytes more for each item of a
    // positive count, because DispatchRequest has compared the length with the count. Anything
    // else needs its own bounds check.
    typedef void (*Reader)(CKqDisk& disk, const BYTE* p, int nLength);
    // The reader of a request type; NULL when the type gets no answer.
    static Reader Find(WORD wType);
};

CKqDiskReaders::Reader CKqDiskReaders::Find(WORD wType)
{
    // Types of their own first; the others of families 4 and 7 go to the
    // family's reader. Family 5 serves 0x0501 to 0x0504 alone, families 1
    // and 10 serve 0x0101 alone (0x0A08 passes the filter and gets nothing).
    static const struct
    {
        WORD wType;
        Reader pReader;
    } s_readers[] = {
        {0x0101, IndexSnapshot},    {0x0201, RealTimeList}, {0x0202, FieldReport},  {0x0203, SortedReport},
        {0x0205, StoredAnswer},     {0x0301, Trend},        {0x0302, Trend},        {0x0303, Trend},
        {0x0304, DatedTrend},       {0x0305, DayTicks},     {0x0601, DayTicks},     {0x0602, CompanionRecords},
        {0x0603, RecentTicks},      {0x0604, DatedTicks},   {0x0605, TickItems},    {0x0606, EmptyTicks},
        {0x060B, Trend},            {0x0802, Finance},      {0x0901, MassData},
        {0x0501, [](CKqDisk& disk, const BYTE* p, int nLength) { disk.ServeInfoIndexRequest(p, nLength); }},
        {0x0502, [](CKqDisk& disk, const BYTE* p, int nLength) { disk.ServeInfoIndexRequest(p, nLength); }},
        {0x0503, [](CKqDisk& disk, const BYTE* p, int nLength) { disk.ServeInfoItemRequest(p, nLength); }},
        {0x0504, [](CKqDisk& disk, const BYTE* p, int nLength) { disk.ServeUserInfoRequest(p, nLength); }},
    };
    // The whole 16-bit type must match here, so an entry in the table takes precedence over its
    // family's reader below.
    for (const auto& r : s_readers)
        if (r.wType == wType)
            return r.pReader;
    // Bits 8 to 12 are the family: 0x0402 gives 4. The top three bits are masked off, so 0x8402
    // gives 4 too.
    switch ((wType >> 8) & 0x1F)
    {
    case 4:
        return KLine;
    case 7:
        // Trend itself turns away a type for which FindMinuteItemLayout has no layout.
        return Trend;
    default:
        return NULL;
    }
}

int CKqDisk::ServeRequest(const void* pPacket, int nLength, BOOL bForced)
{
    if (pPacket == NULL || nLength < COMPOSITE_LENGTHS_OFFSET)
        return 0;
    const BYTE* p = (const BYTE*)pPacket;
    if (Read<WORD>(p, 0) != PACKET_COMPOSITE)
    {
        // The result is dropped, so a single packet that is too short for its count still counts
        // as handled.
        DispatchRequest(pPacket, nLength, bForced);
        return 1;
    }
    const int n = Read<short>(p, 16);
    // A composite without parts is complete as it stands.
    if (n <= 0)
        return 1;
    const long long nTableEnd = COMPOSITE_LENGTHS_OFFSET + 2LL * n;
    if (nTableEnd > nLength)
        return 0;
    // The whole length table is added up before the first part is dispatched, so that a truncated
    // composite gets no partial answers. Two parts of 28 and 44 bytes need a 4-byte table and 72
    // bytes after it.
    long long nNeeded = nTableEnd;
    for (int i = 0; i < n; i++)
        nNeeded += Read<WORD>(p, COMPOSITE_LENGTHS_OFFSET + 2 * i);
    if (nNeeded > nLength)
        return 0;
    int nOffset = (int)nTableEnd;
    for (int i = 0; i < n; i++)
    {
        const int nPart = Read<WORD>(p, COMPOSITE_LENGTHS_OFFSET + 2 * i);
        // A part refused for its length does not stop the ones after it. A composite inside a
        // composite is not split again: its type 0x8FFE gives family 15, which has no reader.
        DispatchRequest(p + nOffset, nPart, bForced);
        nOffset += nPart;
    }
    return 1;
}

int CKqDisk::DispatchRequest(const void* pPacket, int nLength, BOOL bForced)
{
    if (pPacket == NULL || nLength < (int)sizeof(PacketHead))
        return -2;
    const BYTE* p = (const BYTE*)pPacket;
    const WORD wType = Read<WORD>(p, 0);
    // A filtered request returns 0 just as a served one does, so the caller cannot tell them apart
    // by the result.
    if (!bForced && (wType & 0x1F00) != 0x0500 && wType != 0x0A08)
        return 0;
    const short nCount = Read<short>(p, 16);
    // Count 3 asks for 20 + 24 = 44 bytes and count 0 for 20. The sum is taken in 64 bits and only
    // then compared.
    const long long nMinimum = nCount < 0 ? 28 : 20 + 8LL * nCount;
    if (nLength < nMinimum)
        return -2;
    const CKqDiskReaders::Reader pReader = CKqDiskReaders::Find(wType);
    // A type without a reader is passed over quietly and still returns 0.
    if (pReader != NULL)
        pReader(*this, p, nLength);
    return 0;
}

// Copies the answer into a block of its own and announces it with two SendMessage calls. These
// return only after the window has handled them, so the block and the event on the stack outlive
// their use. A handler that needs the data later must copy it.
void CKqDisk::SendAnswer(const void* pAnswer, int nLength)
{
    if (pAnswer == NULL || nLength < 1)
        return;
    // Stays NULL for heap delivery; the clean-up at the end goes by it and not by the length.
    HGLOBAL hGlobal = NULL;
    BYTE* pBlock = NULL;
    if (nLength <= HEAP_DELIVERY_LIMIT)
    {
        pBlock = new (std::nothrow) BYTE[nLength];
    }
    else
    {
        hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, nLength);
        if (hGlobal != NULL)
            pBlock = (BYTE*)::GlobalLock(hGlobal);
    }
    // Without memory for the copy neither message is sent.
    if (pBlock != NULL)
    {
        memcpy(pBlock, pAnswer, nLength);
        CommEventRecord event = {};
        event.lSize = sizeof(CommEventRecord);
        event.lLink = (long)AddressToField32(this);
        event.lEvent = COMM_EVENT_DATA;
        event.lLinkId = 0;
        event.lTotal = nLength;
        event.pPacket = pBlock;
        event.lValue = COMM_DATA_RECEIVING;
        event.lReceived = 0;
        // The window is tested anew before each message, because handling the first one may
        // destroy it.
        if (m_hNotifyWnd != NULL && ::IsWindow(m_hNotifyWnd))
            ::SendMessage(m_hNotifyWnd, m_nNotifyMessage, 0, (LPARAM)&event);
        event.lValue = COMM_DATA_COMPLETE;
        event.lReceived = nLength;
        if (m_hNotifyWnd != NULL && ::IsWindow(m_hNotifyWnd))
            ::SendMessage(m_hNotifyWnd, m_nNotifyMessage, 0, (LPARAM)&event);
    }
    if (hGlobal != NULL)
    {
        // If the block was allocated but could not be locked, there is nothing to unlock and it is
        // only freed.
        if (pBlock != NULL)
            ::GlobalUnlock(hGlobal);
        ::GlobalFree(hGlobal);
    }
    else
    {
        // Also reached when GlobalAlloc failed; pBlock is NULL then and deleting it does nothing.
        delete[] pBlock;
    }
}

// Gathers the record from three sources that may each be missing: the stock entry, the stored
// record and the finance data. The result is a single static object, so a caller that needs two
// securities at once must copy the first.
const StockQuoteRecord* BuildQuoteRecord(const StockKey* pKey)
{
    static StockQuoteRecord s_record;
    if (pKey == NULL)
        return NULL;
    // Cleared on each call, so that a source missing for this security does not leave the previous
    // one's values behind.
    memset(&s_record, 0, sizeof(s_record));
    s_record.entry.key = *pKey;
    const StockEntry* pEntry = FindStockByKeyOrCurrent(pKey, FALSE);
    if (pEntry != NULL)
    {
        memcpy(s_record.entry.szName, pEntry->m_szName, sizeof(s_record.entry.szName));
        memcpy(s_record.entry.szPinyin, pEntry->m_szPinyin, sizeof(s_record.entry.szPinyin));
        s_record.entry.lRefPrice = pEntry->m_lRefPrice;
        s_record.entry.lAvgVolume5 = pEntry->m_lAvgVolume5;
    }
    // The entry head and the real-time body the service stored last.
    StoredData data;
    // Cut to 112 bytes, the most of the body that this record takes.
    const int nBody = std::min(GetRealTimeBodySize(pKey->wMarketType), (int)REALTIME_PART);
    // One copy fills the entry head and the body, up to 24 + 112 = 136 bytes starting at
    // wMinuteIndex. The members from there on must therefore keep the layout of the stored record
    // from offset 16, without a gap at the body.
    if (nBody > 0 && ReadStored(*pKey, data, FALSE))
        memcpy(&s_record.wMinuteIndex, data.record + RECORD_ENTRY_HEAD, ENTRY_HEAD_SIZE + nBody);
    const FinanceRecord* pFinance = FindFinanceData(pKey);
    if (pFinance != NULL)
    {
        const double dShares = pFinance->GetTradableShares(pKey);
        // A value marked as invalid becomes 0 here, so users of the record need not test for the
        // marker.
        s_record.dTradableShares = IsFormulaValueValid(dShares) ? dShares : 0.0;
        const double dEarnings = pFinance->GetValue(11195).value;
        s_record.dEarningsPerShare = IsFormulaValueValid(dEarnings) ? dEarnings : 0.0;
    }
    const int nPoints = GetTrendPointCount(pKey->wMarketType);
    // The trend has one point more than it has minutes: 241 points give 240 minutes. An unknown
    // market gives 0.
    s_record.lTradingMinutes = nPoints > 0 ? nPoints - 1 : 0;
    return &s_record;
}

// Packs the stored data of the listed securities one after another, each as key, entry head and
// body. A security without a body size or a stored record is left out, so the entries after it
// move up.
void CKqDiskReaders::RealTimeList(CKqDisk& disk, const BYTE* p, int nLength)
{
    const short nCount = Read<short>(p, 16);
    if (nCount < 1)
        return;
    // The answer keeps the length of its fixed slots, and grows when the
    // entries of a market with large bodies need more.
    std::vector<BYTE> entries;
    entries.reserve((size_t)nCount * (8 + ENTRY_HEAD_SIZE + REALTIME_PART));
    for (int i = 0; i < nCount; i++)
    {
        // Within the packet for each i, as the dispatch has asked for 20 + 8 * nCount bytes.
        const StockKey key = Read<StockKey>(p, 20 + 8 * i);
        // At most 310 - 40 = 270 bytes, so that the copy below ends inside the stored record.
        const int nBody = std::min(GetRealTimeBodySize(key.wMarketType), STORED_RECORD - RECORD_BODY);
        StoredData data;
        if (nBody <= 0 || !ReadStored(key, data, FALSE))
            continue;
        const BYTE* pKey = (const BYTE*)&key;
        entries.insert(entries.end(), pKey, pKey + sizeof(StockKey));
        // The entry head ends at offset 40, where the body begins, so one range covers both.
        entries.insert(entries.end(), data.record + RECORD_ENTRY_HEAD, data.record + RECORD_BODY + nBody);
    }
    // One slot more than the count: three securities give 20 + 296 * 4 = 1204 bytes. Entries with
    // 270-byte bodies take 302 bytes each and outgrow this from 50 of them on, 15100 bytes against
    // 15096.
    const long long nSlots = 20 + (long long)REALTIME_SLOT * (nCount + 1);
    const int nAnswer = (int)std::max<long long>(nSlots, 20 + (long long)entries.size());
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, nAnswer, p);
    if (a == NULL)
        return;
    Write<short>(a, 16, nCount);
    if (!entries.empty())
        memcpy(a + 20, entries.data(), entries.size());
    disk.SendAnswer(a, nAnswer);
}

// Serves all the minute-trend types with one routine: the layout of the type says where the count
// and the items go and which pieces of a stored minute item make up an answer item.
void CKqDiskReaders::Trend(CKqDisk& disk, const BYTE* p, int nLength)
{
    const WORD wType = Read<WORD>(p, 0);
    const MinuteItemLayout* pLayout = FindMinuteItemLayout(wType);
    if (pLayout == NULL || !CountIsAtLeast(Read<short>(p, 16), 1, 8))
        return;
    // An overlay's trend is the day of the overlaid security (the payload);
    // the header names the page's.
    if (wType == 0x0302 && !HasBytes(nLength, 20, sizeof(StockKey)))
        return;
    const StockKey key = Read<StockKey>(p, wType == 0x0302 ? 20 : 8);
    StoredData data;
    if (!ReadStored(key, data, TRUE))
        return;
    // The count is written as a signed 16-bit value, so more than 32767 items cannot be told.
    const int n = std::min(data.nItems, 0x7FFF);
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, pLayout->nFirstItem + pLayout->nStep * n, p);
    if (a == NULL)
        return;
    // The 80 body bytes from 16 on end exactly at 96, where this layout keeps its count.
    if (pLayout->nCountOffset == 96)
    {
        memcpy(a + 16, data.record + RECORD_BODY, 80);          // trend variants
    }
    else if (pLayout->nFirstItem == 156)
    {
        // Entry head at 20 to 43 and body at 44 to 155, so that the items start at 156. A layout
        // that fits neither case gets no stored values before its items.
        memcpy(a + 20, data.record + RECORD_ENTRY_HEAD, ENTRY_HEAD_SIZE);
        memcpy(a + 44, data.record + RECORD_BODY, REALTIME_PART);
    }
    Write<short>(a, pLayout->nCountOffset, (short)n);
    for (int i = 0; i < n; i++)
    {
        BYTE* pOut = a + pLayout->nFirstItem + pLayout->nStep * i;
        // The pieces are laid one behind the other, while pOut starts afresh at a multiple of
        // nStep for each item. The sizes of a layout's pieces must therefore not add up to more
        // than its nStep.
        for (int k = 0; k < pLayout->nPieces; k++)
        {
            memcpy(pOut, ItemOf(data, i) + pLayout->pieces[k].nItemOffset, pLayout->pieces[k].nSize);
            pOut += pLayout->pieces[k].nSize;
        }
    }
    disk.SendAnswer(a, answer.m_nSize);
}

// The stored data plays no part here; the answer has a fixed length whatever the security.
void CKqDiskReaders::EmptyTicks(CKqDisk& disk, const BYTE* p, int nLength)
{
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, 68, p);
    if (a != NULL)
        disk.SendAnswer(a, answer.m_nSize);
}

void CKqDiskReaders::RecentTicks(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 28, 2))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    StoredData data;
    // A security may have a record and no block, and then it has no ticks to send.
    if (!ReadStored(key, data, TRUE) || data.block.m_pData == NULL)
        return;
    int c = Read<WORD>(p, 28);
    // The ticks lie in the 432-byte head of the block, which holds 18 of 24 bytes. A request for
    // 50 is cut to 18, and a block of only 240 bytes would cut it further to 10. Without this
    // limit the minute items after the head would go out as ticks.
    c = std::min(c, (int)HEAD_TICKS);
    c = std::min(c, data.block.m_nSize / TICK_SIZE);
    if (c < 1)
        return;
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, 20 + TICK_SIZE * c, p);
    if (a == NULL)
        return;
    Write<long>(a, 16, c);
    memcpy(a + 20, data.block.m_pData, TICK_SIZE * c);
    disk.SendAnswer(a, answer.m_nSize);
}

void CKqDiskReaders::StoredAnswer(CKqDisk& disk, const BYTE* p, int nLength)
{
    const short nCount = Read<short>(p, 16);
    // Counts from -7 to -1 are refused; 0, positive counts and -8 or less go on.
    if (nCount < 0 && nCount >= -7)
        return;
    // The words at 20 and 26 choose the file; those at 22 and 24 only have to be above zero and
    // non-zero.
    if (!HasBytes(nLength, 20, 8) || Read<short>(p, 22) <= 0 || Read<short>(p, 24) == 0)
        return;
    const CString strPath = GetStoredAnswerFilePath(Read<WORD>(p, 20), Read<WORD>(p, 26));
    CDiskBuffer answer;
    LPCSTR lpszProblem = NULL;
    if (!ReadWholeFile(strPath, answer))
    {
        // The file has already failed to read; what follows only finds out which of three messages
        // the run log gets.
        ULONGLONG ullLength = GetFileLength(strPath);
        if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
            lpszProblem = "打开81文件:%s失败";
        else if (ullLength == 0)
            lpszProblem = "81文件长度<=于0:%s失败";
        else
            lpszProblem = "读入81文件:%s失败";
    }
    else if (answer.m_nSize % 16 != 8 || answer.m_nSize < (int)sizeof(PacketHead))
    {
        // A whole stored answer leaves 8 when its length is divided by 16: 40 and 56 bytes pass,
        // 48 does not.
        lpszProblem = "81文件长度不合法:%s失败";
    }
    if (lpszProblem != NULL)
    {
        CString strText;
        strText.Format(lpszProblem, (LPCSTR)strPath);
        WriteRunLog(FormatErrorReport("RiZiraDir", "KqDisk", __LINE__, strText));
        return;
    }
    // The stored head gives way to the asker's, so that the answer carries the type and key of
    // this request.
    memcpy(answer.m_pData, p, HEAD_COPY);
    disk.SendAnswer(answer.m_pData, answer.m_nSize);
}

void CKqDiskReaders::KLine(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 20, sizeof(PeriodRequest)))
        return;
    const PeriodRequest period = Read<PeriodRequest>(p, 20);
    // Only a request that holds no bars yet is served. The wanted count must not be 0, yet it does
    // not limit the answer, as mode 2 reads the whole file.
    if (period.wWanted == 0 || period.wHeld != 0)
        return;
    // While the flag is set, a period multiple that is not a standard one gets no answer.
    if ((g_wServerFlags & SERVER_FLAG_PERIOD_MULTIPLES) && !IsStandardPeriodMultiple(period.wMultiplier))
        return;
    KLineRecordBuffer* pBars =
        disk.ReadStockDataForRequest((const PacketHead*)p, &period, 2, 0);
    if (pBars == NULL || pBars->GetCount() < 1)
        return;
    const int t = pBars->GetCount();
    // Worked out in 64 bits and compared before the cast; 1000 bars give 32020 bytes.
    const long long nAnswer = 20 + 32LL * t;
    if (nAnswer > INT_MAX)
        return;
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, (int)nAnswer, p);
    if (a == NULL)
        return;
    // Replaces the type copied from the request, so each family-4 request served here is answered
    // as 0x0402.
    Write<WORD>(a, 0, 0x0402);
    Write<long>(a, 16, t);
    const KLineRecord* pRecords = pBars->GetData();
    // Copied one by one, because the answer steps by 32 bytes whatever the size of KLineRecord in
    // memory.
    for (int i = 0; i < t; i++)
        memcpy(a + 20 + 32 * i, &pRecords[i], 32);
    disk.SendAnswer(a, answer.m_nSize);
}

// Sends the security's finance file as a 16-bit count and 160-byte records from offset 20; two
// records make 340 bytes.
void CKqDiskReaders::Finance(CKqDisk& disk, const BYTE* p, int nLength)
{
    const StockKey key = Read<StockKey>(p, 8);
    CString strPath;
    GetLocalDataFilePath(strPath, &key, DATA_KIND_FINANCE, DATA_PATH_ORDINARY, "", NULL);
    if (strPath.IsEmpty())
        return;
    CDiskBuffer records;
    const int r = ReadStockFinanceFile(strPath, records);
    if (r < 1)
        return;
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, 20 + 160 * r, p);
    if (a == NULL)
        return;
    Write<short>(a, 16, (short)r);
    memcpy(a + 20, records.m_pData, 160 * r);
    disk.SendAnswer(a, answer.m_nSize);
}

namespace {

// Whether a stored security belongs to the selection of a report request.
bool IsSelected(WORD wStockType, WORD wSelector)
{
    // Below 0x1300 the selector names one exact type. From there on the low four bits must agree,
    // and at least one of the bits 0x0100 and 0x0200. Selector 0x1301 takes 0x1101 and 0x1201, but
    // not 0x1001, which has neither bit, nor 0x1102.
    if (wSelector < 0x1300)
        return wStockType == wSelector;
    if ((wStockType & 0x000F) != (wSelector & 0x000F))
        return false;
    return (wStockType & 0x0100) == (wSelector & 0x0100) || (wStockType & 0x0200) == (wSelector & 0x0200);
}

// The stored securities of a report request's selector, in the order of the
// history base, at most nMax. FALSE (no answer) when the market table of the
// selector (its kind cleared) or its history base is missing or no security
// is stored there.
BOOL SelectStored(WORD wSelector, int nMax, std::vector<const KeyIndexEntry*>& selected)
{
    selected.clear();
    StockKey tableKey = {};
    // Selector 0x1301 looks up the table of 0x1300.
    tableKey.wMarketType = (WORD)(wSelector & 0xFFF0);
    // This lock ends on return, while the selected pointers still reach into the file's index
    // buffer. The caller must therefore hold a CHisDataBaseLock of its own from before the call
    // until it is done with them.
    HistoryBase pFile = HistoryBaseOf(tableKey);
    if (pFile == NULL)
        return FALSE;
    int nStored = 0;
    const KeyIndexEntry* pIndex = pFile->ReadWholeIndex(nStored);
    if (pIndex == NULL || nStored <= 0)
        return FALSE;
    selected.reserve((size_t)std::min(nStored, nMax));
    for (int i = 0; i < nStored && (int)selected.size() < nMax; i++)
        if (IsSelected(pIndex[i].key.wMarketType, wSelector))
            selected.push_back(&pIndex[i]);
    // Also TRUE when securities are stored but none matches; selected is empty then.
    return TRUE;
}

} // namespace

// Sends the key and the masked fields of each selected security as entries of equal size. An empty
// selection is still answered, with a data length of 0.
void CKqDiskReaders::FieldReport(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!CountIsAtLeast(Read<short>(p, 16), 3, 20) || !HasBytes(nLength, 20, 10))
        return;
    const DWORD dwMask1 = Read<DWORD>(p, 20);
    const DWORD dwMask2 = Read<DWORD>(p, 24);
    // The selected entries lie in the history base's index buffer: the
    // history bases stay locked until the answer is sent.
    CHisDataBaseLock historyLock;
    std::vector<const KeyIndexEntry*> selected;
    if (!SelectStored(Read<WORD>(p, 28), INT_MAX, selected))
        return;
    // Every entry has the same size: the key and the fields of both masks.
    ReportWorkRecord rec = {};
    BYTE packed[PACKED_FIELDS_MAX];
    // A trial run on an empty record: only the packed size matters, and it fixes the size of all
    // entries before the answer is allocated.
    const int nFields = PackMaskedFields(packed, sizeof(packed), rec, packed, dwMask1, dwMask2);
    if (nFields < 0)
        return;
    const int nEntry = 8 + nFields;
    // With 12 bytes of fields and 100 securities, 28 + 20 * 100 = 2028 bytes.
    const long long nAnswer = 28 + (long long)nEntry * (long long)selected.size();
    if (nAnswer > INT_MAX)
        return;
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, (int)nAnswer, p);
    if (a == NULL)
    {
        WriteRunLog(FormatErrorReport("RiZiraDir", "KqDisk", 4219, "memeroy out"));
        return;
    }
    Write<DWORD>(a, 16, dwMask1);
    Write<DWORD>(a, 20, dwMask2);
    // The length of the entries in bytes, not their number.
    Write<long>(a, 24, (long)(nAnswer - 28));
    BYTE* pOut = a + 28;
    for (const KeyIndexEntry* pEntry : selected)
    {
        const BYTE* pRecord = (const BYTE*)&pEntry->header;
        MakeReportWorkRecord(rec, NULL, 0, pRecord, STORED_RECORD);
        // Set after the record is made, so that the key of the index stands.
        rec.key = pEntry->key;
        memcpy(pOut, &pEntry->key, 8);
        // A market whose fields are not packed keeps its key alone.
        if (nFields > 0)
        {
            memset(packed, 0, sizeof(packed));
            const int nUsed = PackMaskedFields(packed, sizeof(packed), rec, pRecord + RECORD_ENTRY_HEAD, dwMask1, dwMask2);
            // The smaller size keeps the copy inside this entry even if the record packs to more
            // than the trial run did.
            if (nUsed > 0)
                memcpy(pOut + 8, packed, std::min(nUsed, nFields));
        }
        // Moves on by the full entry size however much was packed, so later entries stay at their
        // places.
        pOut += nEntry;
    }
    disk.SendAnswer(a, answer.m_nSize);
}

// Sends one day's trend of the date at offset 28, with the day's entry in front of the records.
void CKqDiskReaders::DatedTrend(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!CountIsAtLeast(Read<short>(p, 16), 2, 12) || !HasBytes(nLength, 28, 4))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    BYTE entry[140] = {};
    CDiskBuffer records;
    if (!ReadDatedRecords(key, DATA_KIND_TREND, DAY_TYPE_TREND, Read<long>(p, 28), records, entry, sizeof(entry)))
        return;
    // The count goes out as an unsigned 16-bit value, hence the limit of 65535 records.
    const int n = std::min(records.m_nSize / 20, 0xFFFF);
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, 140 + 20 * n, p);
    if (a == NULL)
        return;
    // Bytes 16 to 139 of the entry keep their offsets in the answer. The last four of them include
    // the count at 136, which the next line overwrites with the number of records really sent, so
    // the order matters.
    memcpy(a + 16, entry + 16, 124);
    Write<WORD>(a, 136, (WORD)n);
    memcpy(a + 140, records.m_pData, 20 * n);
    disk.SendAnswer(a, answer.m_nSize);
}

// 0x0601: the ticks of the market's trading date; 0x0305 with the stored
// entry head and real-time part before them.
void CKqDiskReaders::DayTicks(CKqDisk& disk, const BYTE* p, int nLength)
{
    const WORD wType = Read<WORD>(p, 0);
    const StockKey key = Read<StockKey>(p, 8);
    StoredData data;
    // For 0x0601 nothing is read into data, and its record must not be used before that type
    // returns below.
    if (wType == 0x0305 && !ReadStored(key, data, FALSE))
        return;
    CDiskBuffer ticks;
    // The result is not tested, because 0x0305 may still be answered from the stored record when
    // there are no ticks.
    ReadDatedRecords(key, DATA_KIND_TICKS, DAY_TYPE_TICKS, 0, ticks, NULL, 0);
    if (wType == 0x0601)
    {
        SendPlainRecords(disk, p, ticks, TICK_SIZE);
        return;
    }
    const int m = ticks.m_nSize / TICK_SIZE;
    CDiskBuffer answer;
    float fPrice;
    memcpy(&fPrice, data.record + 60, sizeof(fPrice));
    // Any one of the three stored values is enough to show trading. The price has to exceed
    // 0.0005, so a tiny remainder near zero does not count. Without ticks and without trading no
    // answer is sent.
    const bool bTrading = fPrice > 0.0005f || Read<long>(data.record, 56) != 0 || Read<long>(data.record, 52) > 0;
    if (m <= 0 && !bTrading)
        return;
    BYTE* a = BeginAnswer(answer, 156 + TICK_SIZE * m, p);
    if (a == NULL)
        return;
    // Entry head at 16 to 39, body at 40 to 151, tick count at 152 and ticks from 156.
    memcpy(a + 16, data.record + RECORD_ENTRY_HEAD, ENTRY_HEAD_SIZE);
    memcpy(a + 40, data.record + RECORD_BODY, REALTIME_PART);
    Write<long>(a, 152, m);
    if (m > 0)
        memcpy(a + 156, ticks.m_pData, TICK_SIZE * m);
    disk.SendAnswer(a, answer.m_nSize);
}

// Fits the snapshot into the reader signature; nothing of the request is used.
void CKqDiskReaders::IndexSnapshot(CKqDisk& disk, const BYTE* /*p*/, int /*nLength*/)
{
    disk.SendIndexSnapshot();
}

void CKqDisk::SendIndexSnapshot()
{
    // Zeroed, so a slot that is not filled reads as an empty key with zero values. The keys lie at
    // 20 and 28 and the values at 36 and 60, 24 bytes each, which ends at 84.
    BYTE a[84] = {};
    Write<WORD>(a, 0, 0x0A02);
    Write<short>(a, 16, 2);
    int nSlot = 0;
    for (int nKind : {18, 27})
    {
        StockKey key;
        {
            // The key is copied out under this lock, and the lock is given up before HistoryBase
            // takes the history lock. HistoryBase takes the two the other way round, so holding
            // this one longer could deadlock with it.
            CMarketTablesLock lock;
            const StockEntry* pEntry = FindIndexStock(nKind);
            if (pEntry == NULL)
                continue;
            key = pEntry->m_key;
            // A missing market table drops the whole snapshot, while a missing index or history
            // base only passes over that index.
            if (FindMarketTable(MarketTypeOf(key.wMarketType)) == NULL)
                return;
        }
        HistoryBase pFile = HistoryBaseOf(key);
        if (pFile == NULL)
            continue;
        BYTE record[STORED_RECORD] = {};
        // An index without a stored record still takes its slot, with its key and zero values.
        const bool bRecord = pFile->ReadKeyHeader(&key, record, STORED_RECORD) != 0;
        memcpy(a + 20 + 8 * nSlot, &key, 8);
        BYTE* pOut = a + 36 + 24 * nSlot;
        if (bRecord)
        {
            // Three 4-byte values and then six 2-byte ones fill the 24 bytes of the slot.
            for (int nOffset : {52, 56, 60})
            {
                memcpy(pOut, record + nOffset, 4);
                pOut += 4;
            }
            for (int nOffset : {64, 66, 82, 84, 86, 98})
            {
                memcpy(pOut, record + nOffset, 2);
                pOut += 2;
            }
        }
        // Advances for a filled slot only, so the second index moves into the first slot when the
        // first is missing.
        nSlot++;
    }
    SendAnswer(a, sizeof(a));
}

void CKqDiskReaders::DatedTicks(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!CountIsAtLeast(Read<short>(p, 16), 2, 16) || !HasBytes(nLength, 28, 8))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    // A date of zero or below is passed on as 0.
    const long lDate = Read<long>(p, 32);
    CDiskBuffer ticks;
    // The start is always negative: 65535 becomes -1 and 65526 becomes -10.
    if (!ReadDatedRecordRange(key, DATA_KIND_TICKS, DAY_TYPE_TICKS, lDate > 0 ? lDate : 0,
                              (int)Read<WORD>(p, 28) - 65536, Read<WORD>(p, 30), ticks, NULL, 0))
        return;
    SendPlainRecords(disk, p, ticks, TICK_SIZE);
}

// 0x0605: the 16-byte tick items of the market's trading date.
void CKqDiskReaders::TickItems(CKqDisk& disk, const BYTE* p, int nLength)
{
    // With 0 as the positive limit only counts from -7 to -1 are refused.
    if (!CountIsAtLeast(Read<short>(p, 16), 0, 8))
        return;
    CDiskBuffer items;
    // The result needs no test, as SendPlainRecords sends nothing for an empty buffer.
    ReadDatedRecords(Read<StockKey>(p, 8), DATA_KIND_TICK_ITEMS, DAY_TYPE_ITEMS, 0, items, NULL, 0);
    SendPlainRecords(disk, p, items, TICK_ITEM_SIZE);
}

// 0x0901: the mass data of the markets whose types the request lists
// (int32 count at 152, 16-bit types from 156), each market's file once.
void CKqDiskReaders::MassData(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!CountIsAtLeast(Read<short>(p, 16), 18, 138) || !HasBytes(nLength, 152, 4))
        return;
    const long nIds = Read<long>(p, 152);
    // The count comes from the packet, so the product is taken in 64 bits before the check; three
    // types need 162 bytes. This check also keeps the offsets in the loop inside the packet.
    if (nIds < 1 || !HasBytes(nLength, 156, 2LL * nIds))
        return;
    std::vector<BYTE> records;
    std::vector<WORD> done;
    for (long i = 0; i < nIds; i++)
    {
        const WORD wMarket = MarketTypeOf(Read<WORD>(p, 156 + 2 * (int)i));     // one file per market
        if (std::find(done.begin(), done.end(), wMarket) != done.end())
            continue;
        done.push_back(wMarket);
        CDiskBuffer part;
        if (CMassDataFile::Read(part, wMarket) <= 0)
            continue;
        // Stops before the limit is passed and sends what is gathered so far. A market's file goes
        // in whole or not at all, and the markets after it are left out.
        if ((long long)records.size() + part.m_nSize > CMassDataFile::MAX_DATA_SIZE)
            break;
        records.insert(records.end(), part.m_pData, part.m_pData + part.m_nSize);
    }
    const int c = (int)records.size();
    CDiskBuffer answer;
    BYTE* a = c > 0 ? BeginAnswer(answer, 148 + c, p) : NULL;
    if (a == NULL)
        return;
    // Returns bytes 24 to 151 of the request, eight bytes further forward, ending at 144 where the
    // record count goes.
    memcpy(a + 16, p + 24, 128);
    Write<long>(a, 144, c / CMassDataFile::RECORD_SIZE);
    memcpy(a + 148, records.data(), c);
    disk.SendAnswer(a, answer.m_nSize);
}

// Sends a range of a day's 96-byte records, with the range that was asked for and the day's total
// in front of them.
void CKqDiskReaders::CompanionRecords(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!CountIsAtLeast(Read<short>(p, 16), 2, 16) || !HasBytes(nLength, 28, 8))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    const WORD wStart = Read<WORD>(p, 28);
    const WORD wCount = Read<WORD>(p, 30);
    DayEntry entry = {};
    CDiskBuffer records;
    if (!ReadDatedRecordRange(key, DATA_KIND_TREND_EXTRA, DAY_TYPE_TREND_EXTRA, Read<long>(p, 32), wStart, wCount,
                              records, &entry, sizeof(entry)))
        return;
    // An incomplete record at the end is dropped; three records make an answer of 28 + 288 = 316
    // bytes.
    const int r = records.m_nSize / 96;
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, 28 + 96 * r, p);
    if (a == NULL)
        return;
    Write<WORD>(a, 16, wStart);
    Write<WORD>(a, 18, wCount);
    // The count from the day's entry, next to the number of records in this answer.
    Write<long>(a, 20, entry.wCount);
    Write<long>(a, 24, r);
    memcpy(a + 28, records.m_pData, 96 * r);
    disk.SendAnswer(a, answer.m_nSize);
}

// Makes a work record for each selected security, sorts all of them by one column and sends a
// single page of the result. The sort needs the whole selection even when the page is short.
void CKqDiskReaders::SortedReport(CKqDisk& disk, const BYTE* p, int nLength)
{
    if (!CountIsAtLeast(Read<short>(p, 16), 3, 24) || !HasBytes(nLength, 20, 10))
        return;
    const WORD wSelector = Read<WORD>(p, 20);
    // A negative start becomes 0 and a page below one becomes 1, so the range arithmetic below
    // never runs backwards.
    const int nFirst = std::max<int>(0, Read<short>(p, 22));
    const int nPage = std::max<int>(1, Read<short>(p, 24));
    const bool bDescending = p[26] != 0;
    const int nColumn = Read<short>(p, 28);
    // The selected entries lie in the history base's index buffer: the
    // history bases stay locked until the answer is sent.
    CHisDataBaseLock historyLock;
    std::vector<const KeyIndexEntry*> selected;
    // The limit of 32767 lets each position fit the short values of the order array.
    if (!SelectStored(wSelector, 0x7FFF, selected))
        return;
    std::vector<ReportWorkRecord> records(selected.size());
    {
        // Taken while the history lock is held, the same order as in the constructor of
        // HistoryBase. Keep it so, as two threads taking the locks in opposite orders can block
        // each other.
        CMarketTablesLock lock;
        for (size_t i = 0; i < selected.size(); i++)
        {
            const StockEntry* pEntry = FindStockByKeyOrCurrent(&selected[i]->key, FALSE);
            MakeReportWorkRecord(records[i], pEntry, nColumn, (const BYTE*)&selected[i]->header, STORED_RECORD);
            records[i].key = selected[i]->key;
        }
    }
    const int nSelected = (int)selected.size();
    // A page past the end gets no answer, and neither does an empty selection, since 0 is not
    // below 0.
    if (nFirst >= nSelected)
        return;
    // With 95 selected, a start of 90 and a page of 20, five entries are sent.
    const int nCount = std::min(nPage, nSelected - nFirst);

    // Stocks without a value sort last either way.
    const long lInvalid = bDescending ? LONG_MIN : LONG_MAX;
    std::vector<long> values((size_t)nSelected, lInvalid);
    // If the column cannot be computed, each value is set to the invalid mark and the page carries
    // keys alone.
    if (!ComputeSortValues(nColumn, 0, nSelected, records.data(), values.data(), lInvalid))
        std::fill(values.begin(), values.end(), lInvalid);
    std::vector<short> order((size_t)nSelected);
    for (int i = 0; i < nSelected; i++)
        order[i] = (short)i;
    if (bDescending)
        SortIndexesDescending(0, nSelected - 1, order.data(), values.data());
    else
        SortIndexesAscending(0, nSelected - 1, order.data(), values.data());

    // The entries of the page; the answer keeps the length of its fixed
    // slots and grows when large bodies need more.
    std::vector<BYTE> entries;
    for (int nRank = nFirst; nRank < nFirst + nCount; nRank++)
    {
        const int i = order[nRank];
        const StockKey& key = selected[i]->key;
        const int nBody = std::min(GetRealTimeBodySize(key.wMarketType), STORED_RECORD - RECORD_BODY);
        const size_t nAt = entries.size();
        // Grown with zeros to the full entry size, so an entry that gets only its key keeps the
        // same length as the others of its market.
        entries.resize(nAt + 8 + ENTRY_HEAD_SIZE + std::max(nBody, 0), 0);
        memcpy(&entries[nAt], &key, 8);
        // The value is read by rank, while i reads the unsorted selected and records. This relies
        // on the sort moving values together with order.
        if (values[nRank] == lInvalid)
            continue;       // a key alone
        memcpy(&entries[nAt + 8], (const BYTE*)&selected[i]->header + RECORD_ENTRY_HEAD, ENTRY_HEAD_SIZE);
        // At most 112 body bytes are copied; for a larger body the zeros from the resize stay
        // behind them.
        memcpy(&entries[nAt + 8 + ENTRY_HEAD_SIZE], records[i].body, std::min(nBody, (int)REALTIME_PART));
    }
    // A page of 20 entries gives at least 20 + 296 * 21 = 6236 bytes.
    const long long nSlots = 20 + (long long)REALTIME_SLOT * (nCount + 1);
    const int nAnswer = (int)std::max<long long>(nSlots, 20 + (long long)entries.size());
    CDiskBuffer answer;
    BYTE* a = BeginAnswer(answer, nAnswer, p);
    if (a == NULL)
        return;
    // Puts the key of the first stored security of the selection, not of the page, over the one
    // copied from the request. It exists, because an empty selection has returned above.
    memcpy(a + 8, &selected[0]->key, 8);
    Write<short>(a, 16, (short)nCount);
    Write<short>(a, 18, 0);
    memcpy(a + 20, entries.data(), entries.size());
    disk.SendAnswer(a, answer.m_nSize);
}
