/*
 * Reads and writes one day's records of a security, opening a CDayHistoryFile for the length of a
 * call. PathOf turns key and kind into a path, Load checks the file, and then ReadDay or WriteDay
 * does the work before Close. No state is kept between calls.
 */
#include "datastore/DatedAnswerFiles.h"
#include <vector>
#include "datastore/DataPaths.h"
#include "datastore/DayHistory.h"
#include "datastore/DayHistoryFile.h"
#include "datastore/DiskBuffer.h"
#include "market/MarketTables.h"

namespace {

CString PathOf(const StockKey& key, WORD wKind)
{
    CString strPath;
    if (wKind != DATA_KIND_TICK_ITEMS)
        return GetLocalDataFilePath(strPath, &key, wKind, DATA_PATH_ORDINARY, "", NULL);
    GetLocalDataFilePath(strPath, &key, DATA_KIND_TICKS, DATA_PATH_ORDINARY, "", NULL);
    // A dot before the last backslash belongs to a folder name: in C:\a.b\600 the dot is at 4 and
    // the backslash at 6, so the path comes back empty and the callers return FALSE.
    const int nDot = strPath.ReverseFind('.');
    return nDot > strPath.ReverseFind('\\') ? strPath.Left(nDot) + ".itm" : CString();
}

} // namespace

long GetMarketTradingDate(const StockKey& key)
{
    CMarketTablesLock lock;
    const MarketTable* pTable = FindMarketTable(MarketTypeOf(key.wMarketType));
    return pTable != NULL ? pTable->m_lDate : 0;
}

BOOL ReadDatedRecords(const StockKey& key, WORD wKind, long lType, long lDate, CDiskBuffer& records, void* pEntry,
                      int nEntrySize)
{
    return ReadDatedRecordRange(key, wKind, lType, lDate, -1, 0, records, pEntry, nEntrySize);
}

BOOL ReadDatedRecordRange(const StockKey& key, WORD wKind, long lType, long lDate, int nStart, int nCount,
                          CDiskBuffer& records, void* pEntry, int nEntrySize)
{
    records.Free();
    const CString strPath = PathOf(key, wKind);
    // Constructing a CDayHistoryFile creates a missing file, so a read checks first and leaves no
    // empty file behind.
    if (strPath.IsEmpty() || GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    CDayHistoryFile file(strPath, lType);
    if (!file.Load())
        return FALSE;
    const long lToday = GetMarketTradingDate(key);
    const BOOL bRead = file.ReadDay(&records, pEntry, nEntrySize, lDate > 0 ? lDate : lToday, nStart, nCount, lToday);
    file.Close();
    return bRead && records.m_pData != NULL;
}

BOOL WriteDatedRecords(const StockKey& key, WORD wKind, long lType, long lDate, const void* pRecords, int nCount,
                       const void* pHead, int nHeadSize)
{
    const CString strPath = PathOf(key, wKind);
    if (strPath.IsEmpty() || lDate <= 0 || nCount < 1)
        return FALSE;
    CDayHistoryFile file(strPath, lType);
    if (!file.Load())
        return FALSE;
    std::vector<BYTE> entry;
    if (pHead != NULL && nHeadSize > 0)
    {
        // The first 16 bytes stay zero for the DayEntry head, where WriteDay sets date, offset and
        // counts; a 124-byte trend head thus makes a full 140-byte entry.
        entry.assign(sizeof(DayEntry) + (size_t)nHeadSize, 0);
        memcpy(entry.data() + sizeof(DayEntry), pHead, (size_t)nHeadSize);
    }
    const int nResult = file.WriteDay(pRecords, nCount, entry.empty() ? NULL : entry.data(), (int)entry.size(), lDate);
    file.Close();
    return nResult == 1;
}
