// CKqDisk::StoreAnswer: a received answer goes where the local request
// service finds it again, so that serving the same request gives back the
// same bytes.
#include "datastore/KqDisk.h"
#include <vector>
#include "base/MaskedRecord.h"
#include "base/RunLog.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/DatedAnswerFiles.h"
#include "datastore/DayHistory.h"
#include "datastore/DiskBuffer.h"
#include "datastore/DownloadedFiles.h"
#include "datastore/NoticeStore.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/ReportValues.h"
#include "datastore/KqDiskHelpers.h"
#include "datastore/MassDataFile.h"
#include "datastore/MinuteItemLayout.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"

using namespace kqdisk;

namespace {

enum
{
    INLINE_ENTRY_HEAD = 0,      // record offset 16
    INLINE_BODY = 24,           // record offset 40
    ENTRY_HEAD_SIZE = 24,
    REALTIME_PART = 112,
    TICK_SIZE = 24,
    TICK_ITEM_SIZE = 16,
    HEAD_TICKS = 18,
    ITEM_SIZE = CHisDataBaseFile::MINUTE_RECORD_SIZE,
    KEY_RECORD_HEAD = 16,       // the stored record's bytes before offset 16
};

// Entry head and real-time part of a security's stored record.
void StoreRealTime(const StockKey& key, const BYTE* pEntryHead, const BYTE* pBody, int nBody)
{
    HistoryBase pFile = HistoryBaseOf(key);
    if (pFile == NULL)
        return;
    nBody = std::min(nBody, KEY_INLINE_SIZE - INLINE_BODY);
    if (pBody != NULL && nBody > 0)
        pFile->WriteKeyBytes(&key, pBody, INLINE_BODY, nBody);
    if (pEntryHead != NULL)
        pFile->WriteKeyBytes(&key, pEntryHead, INLINE_ENTRY_HEAD, ENTRY_HEAD_SIZE);
}

void StoreRealTimeList(const BYTE* p, int nLength)
{
    const short nCount = Read<short>(p, 16);
    long long nOffset = 20;
    for (int i = 0; i < nCount; i++)
    {
        if (!HasBytes(nLength, nOffset, 8 + ENTRY_HEAD_SIZE))
            return;
        const StockKey key = Read<StockKey>(p, (int)nOffset);
        const int nBody = GetRealTimeBodySize(key.wMarketType);
        if (nBody <= 0 || !HasBytes(nLength, nOffset + 8 + ENTRY_HEAD_SIZE, nBody))
            return;     // the entries after it cannot be found
        StoreRealTime(key, p + nOffset + 8, p + nOffset + 8 + ENTRY_HEAD_SIZE, nBody);
        nOffset += 8 + ENTRY_HEAD_SIZE + nBody;
    }
}

// 0x0202: the masked entries (masks at 16 and 20, the entries' byte count at
// 24, entries from 28) of securities of the Shanghai and Shenzhen class
// other than the exchange indexes go over their stored records: exactly the
// body ints and entry-head values that the field report packs.
void StoreFieldReport(const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 24, 4))
        return;
    const DWORD dwMask1 = Read<DWORD>(p, 16);
    const DWORD dwMask2 = Read<DWORD>(p, 20);
    const long lBytes = Read<long>(p, 24);
    if (lBytes <= 0 || (dwMask1 == 0 && dwMask2 == 0))
        return;
    const BYTE* pEnd = p + std::min<long long>(nLength, 28LL + lBytes);
    const BYTE* pEntry = p + 28;
    while (pEntry < pEnd)
    {
        DWORD values1[MASKED_FIELDS_FIRST] = {};
        DWORD values2[MASKED_FIELDS_SECOND] = {};
        StockKey key;
        const BYTE* pNext = UnpackMaskedFields(pEntry, pEnd, dwMask1, dwMask2, values1, values2, (BYTE*)&key);
        if (pNext == NULL || pNext == pEntry)
            return;     // a short entry: the ones after it cannot be found
        pEntry = pNext;
        if (MarketClassOf(key.wMarketType) != MARKET_CLASS_SHSZ || IsExchangeIndex(key.wMarketType))
            continue;
        HistoryBase pFile = HistoryBaseOf(key);
        BYTE record[KEY_RECORD_HEAD + INLINE_BODY + REALTIME_PART] = {};
        if (pFile == NULL || !pFile->ReadKeyHeader(&key, record, sizeof(record)))
            continue;
        BYTE* pHead = record + KEY_RECORD_HEAD + INLINE_ENTRY_HEAD;
        BYTE* pBody = record + KEY_RECORD_HEAD + INLINE_BODY;
        for (int bit = 0; bit < MASKED_FIELDS_FIRST; bit++)
        {
            if (IsPackedBodyField(bit) && (dwMask1 & (1u << bit)))
                Write<DWORD>(pBody, 4 * bit, values1[bit]);
        }
        if (dwMask2 & 1u)
            Write<WORD>(pHead, 0, (WORD)values2[0]);
        for (int bit = 1; bit < MASKED_FIELDS_SECOND; bit++)
            if (dwMask2 & (1u << bit))
                Write<DWORD>(pHead, 4 * bit, values2[bit]);
        StoreRealTime(key, pHead, pBody, REALTIME_PART);
    }
}

// The minute items of a trend answer over the stored block: stored fields
// the answer does not carry stay, the used length becomes the answer's
// item count so that no older item stays valid beyond it.
void StoreMinuteItems(const BYTE* p, int nLength)
{
    const WORD wType = Read<WORD>(p, 0);
    const MinuteItemLayout* pLayout = FindMinuteItemLayout(wType);
    if (pLayout == NULL || !HasBytes(nLength, pLayout->nCountOffset, 2))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    const int n = Read<short>(p, pLayout->nCountOffset);
    if (n < 1 || !HasBytes(nLength, pLayout->nFirstItem, (long long)pLayout->nStep * n))
        return;
    HistoryBase pFile = HistoryBaseOf(key);
    if (pFile == NULL)
        return;
    if (pLayout->nCountOffset == 96)
        pFile->WriteKeyBytes(&key, p + 16, INLINE_BODY, 80);    // trend variants
    const int nRoom = CHisDataBaseFile::GetBlockRoomOfMarket(key.wMarketType);
    const int d = CHisDataBaseFile::MinuteCountOfLength(nRoom);
    const int nKept = std::min(n, d);
    CDiskBuffer stored;
    int k = 0;
    if (pFile->ReadKeyData(&key, &stored, NULL, 0) != NULL)
        k = CHisDataBaseFile::MinuteCountOfLength(stored.m_nSize);
    std::vector<BYTE> work((size_t)nRoom, 0);
    if (stored.m_pData != NULL)
        memcpy(work.data(), stored.m_pData, std::min(stored.m_nSize, (int)KEY_BLOCK_HEAD_SIZE));
    for (int i = 0; i < nKept; i++)
    {
        BYTE* pItem = work.data() + KEY_BLOCK_HEAD_SIZE + ITEM_SIZE * i;
        if (i < k)
            memcpy(pItem, stored.m_pData + KEY_BLOCK_HEAD_SIZE + ITEM_SIZE * i, ITEM_SIZE);
        const BYTE* pIn = p + pLayout->nFirstItem + pLayout->nStep * i;
        for (int m = 0; m < pLayout->nPieces; m++)
        {
            memcpy(pItem + pLayout->pieces[m].nItemOffset, pIn, pLayout->pieces[m].nSize);
            pIn += pLayout->pieces[m].nSize;
        }
    }
    if (wType == 0x0301 || wType == 0x0302)
    {
        if (HasBytes(nLength, 44, REALTIME_PART))
            StoreRealTime(key, p + 20, p + 44, std::min((int)REALTIME_PART, GetRealTimeBodySize(key.wMarketType)));
    }
    // The used length becomes the answer's count: no older item stays valid
    // beyond it. A first block reserves the day's room at once.
    pFile->WriteKeyData(&key, work.data(), CHisDataBaseFile::LengthOfMinuteCount(nKept), nRoom);
}

void StoreRecentTicks(const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 16, 4))
        return;
    const long c = Read<long>(p, 16);
    if (c < 1 || !HasBytes(nLength, 20, (long long)TICK_SIZE * c))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    HistoryBase pFile = HistoryBaseOf(key);
    if (pFile == NULL)
        return;
    BYTE head[KEY_BLOCK_HEAD_SIZE] = {};
    const int nTicks = (int)std::min<long>(c, HEAD_TICKS);
    memcpy(head, p + 20 + TICK_SIZE * (c - nTicks), TICK_SIZE * nTicks);
    pFile->WriteKeyData(&key, head, KEY_BLOCK_HEAD_SIZE, CHisDataBaseFile::GetBlockRoomOfMarket(key.wMarketType));
}

void StoreAnswerFile(const BYTE* p, int nLength)
{
    const short nRows = Read<short>(p, 18);
    const WORD wMask = Read<WORD>(p, 16);
    if (nRows <= 0 || (short)wMask <= 0 || !HasBytes(nLength, 22, 2))
        return;
    int nBits = 0;
    for (int i = 0; i < 16; i++)
        nBits += (wMask >> i) & 1;
    const long long nBody = (long long)nRows * nBits * 16;
    if (!HasBytes(nLength, 24, nBody))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    if (key.wMarketType == 0)
        return;
    const CString strPath = GetStoredAnswerFilePath(MarketTypeOf(key.wMarketType), Read<WORD>(p, 22));
    // The stored file is replaced whole or not at all.
    if (!WriteFileSafely(strPath, p, (int)(24 + nBody)))
        WriteRunLog(FormatErrorReport("RiZiraDir", "KqDiskWriteData", 489, "打开81文件失败"));
}

void StoreFinance(const BYTE* p, int nLength)
{
    const short nCount = Read<short>(p, 16);
    if (nCount < 0 || !HasBytes(nLength, 20, 160LL * nCount))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    CString strPath;
    GetLocalDataFilePath(strPath, &key, DATA_KIND_FINANCE, DATA_PATH_ORDINARY, "", NULL);
    if (strPath.IsEmpty())
        return;
    WriteFileSafely(strPath, p + 20, 160 * nCount);
}

void StoreDatedTrend(const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 16, 124))
        return;
    const int n = Read<WORD>(p, 136);
    if (n < 1 || !HasBytes(nLength, 140, 20LL * n))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    WriteDatedRecords(key, DATA_KIND_TREND, DAY_TYPE_TREND, Read<long>(p, 16), p + 140, n, p + 16, 124);
}

// The records of the market's trading date in a dated file: 0x0305 with
// the entry head and real-time part before its ticks, else a count (int32)
// at 16 and the records from 20.
void StoreDayRecords(const BYTE* p, int nLength, WORD wKind, long lType, int nRecordSize)
{
    const WORD wType = Read<WORD>(p, 0);
    const StockKey key = Read<StockKey>(p, 8);
    long m;
    int nFirst;
    if (wType == 0x0305)
    {
        if (!HasBytes(nLength, 40, REALTIME_PART) || !HasBytes(nLength, 152, 4))
            return;
        StoreRealTime(key, p + 16, p + 40, std::min((int)REALTIME_PART, GetRealTimeBodySize(key.wMarketType)));
        m = Read<short>(p, 152);
        nFirst = 156;
    }
    else
    {
        if (!HasBytes(nLength, 16, 4))
            return;
        m = Read<long>(p, 16);
        nFirst = 20;
    }
    if (m < 1 || m > 0xFFFF || !HasBytes(nLength, nFirst, (long long)nRecordSize * m))
        return;
    WriteDatedRecords(key, wKind, lType, GetMarketTradingDate(key), p + nFirst, (int)m, NULL, 0);
}

// 0x0602: a day of 96-byte companion records; today's day is not replaced
// by fewer records than it holds.
void StoreCompanionRecords(const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 20, 8))
        return;
    const StockKey key = Read<StockKey>(p, 8);
    const long lToday = GetMarketTradingDate(key);
    long lDate = Read<long>(p, 20);
    if (lDate == 0)
        lDate = lToday;
    const long r = Read<long>(p, 24);
    if (r < 1 || r > 0xFFFF || !HasBytes(nLength, 28, 96LL * r))
        return;
    if (lDate == lToday)
    {
        DayEntry entry = {};
        CDiskBuffer held;
        if (ReadDatedRecords(key, DATA_KIND_TREND_EXTRA, DAY_TYPE_TREND_EXTRA, lDate, held, &entry, sizeof(entry)) &&
            entry.wCount > r)
            return;
    }
    WriteDatedRecords(key, DATA_KIND_TREND_EXTRA, DAY_TYPE_TREND_EXTRA, lDate, p + 28, (int)r, NULL, 0);
}

// 0x0901: the records (16-bit count at 144, from 148) go to the mass data
// files of their own markets.
void StoreMassData(const BYTE* p, int nLength)
{
    if (!HasBytes(nLength, 144, 4))
        return;
    const int n = Read<WORD>(p, 144);
    if (n < 1 || !HasBytes(nLength, 148, (long long)CMassDataFile::RECORD_SIZE * n))
        return;
    CMassDataFile::Write(p + 148, n);
}

} // namespace

void CKqDisk::StoreAnswer(const void* pAnswer, int nLength, int /*nFlag*/)
{
    if (pAnswer == NULL || nLength < (int)sizeof(PacketHead))
    {
        WriteRunLog("实时数据保存:数据头错误");
        return;
    }
    const BYTE* p = (const BYTE*)pAnswer;
    const StockKey key = Read<StockKey>(p, 8);
    const WORD wType = Read<WORD>(p, 0);
    // Files and notices name no security, or one they need not know.
    if (wType >= 0x0501 && wType <= 0x0505)
    {
        StoreFileAnswer(p, nLength);
        return;
    }
    if (wType == 0x0A08)
    {
        StoreNoticeAnswer(p, nLength);
        return;
    }
    if (wType != 0x0201 && wType != 0x0202 && wType != 0x0203 && wType != 0x0205 && wType != 0x0901)
    {
        // Answers of one security name it in their header; lists, mass
        // data and a market's rankings (the 81 file, whose head names the
        // market alone) name their securities in their entries.
        CMarketTablesLock lock;
        if (key.wMarketType == 0 || FindStockByKeyOrCurrent(&key, FALSE) == NULL)
            return;
    }
    switch (wType)
    {
    case 0x0201:
    case 0x0203:
        StoreRealTimeList(p, nLength);
        break;
    case 0x0202:
        StoreFieldReport(p, nLength);
        break;
    case 0x0205:
        StoreAnswerFile(p, nLength);
        break;
    case 0x0302:
        // An overlay's trend: its header names the page's security, not the
        // overlaid one whose points it carries; filed under the header it
        // would replace the page's own day.
        break;
    case 0x0301:
    case 0x0303:
    case 0x060B:
    case 0x0702:
    case 0x0703:
    case 0x0704:
    case 0x0705:
    case 0x0706:
        StoreMinuteItems(p, nLength);
        break;
    case 0x0603:
        StoreRecentTicks(p, nLength);
        break;
    case 0x0602:
        StoreCompanionRecords(p, nLength);
        break;
    case 0x0304:
    case 0x0309:
        StoreDatedTrend(p, nLength);
        break;
    case 0x0305:
    case 0x0601:
        StoreDayRecords(p, nLength, DATA_KIND_TICKS, DAY_TYPE_TICKS, TICK_SIZE);
        break;
    case 0x0605:
        StoreDayRecords(p, nLength, DATA_KIND_TICK_ITEMS, DAY_TYPE_ITEMS, TICK_ITEM_SIZE);
        break;
    case 0x0901:
        StoreMassData(p, nLength);
        break;
    case 0x0802:
        StoreFinance(p, nLength);
        break;
    default:
        break;
    }
}
