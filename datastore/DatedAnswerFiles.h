// The dated trend and tick files of a security as the local request
// service reads and writes them: the day's records and the per-day head.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

class CDiskBuffer;

// The dated file of the 16-byte tick items (0x0605 answers, DAY_TYPE_ITEMS):
// beside the tick file, under its name with the extension ".itm", so that
// the ticks stay in a file of their own kind.
enum : WORD { DATA_KIND_TICK_ITEMS = 0x0605 };

// The trading date of the security's market table; 0 when there is none.
long GetMarketTradingDate(const StockKey& key);
// Reads the records of one day (lDate 0: the market's trading date) of the
// security's dated file of the kind (DATA_KIND_TREND, DATA_KIND_TICKS,
// DATA_KIND_TREND_EXTRA, DATA_KIND_TICK_ITEMS) and type (DAY_TYPE_*); pEntry (optional) gets the
// day's directory entry. FALSE when the file or the day is missing.
BOOL ReadDatedRecords(const StockKey& key, WORD wKind, long lType, long lDate, CDiskBuffer& records, void* pEntry,
                      int nEntrySize);
// As ReadDatedRecords, with the dated file's own start and count: nStart
// -1 the whole day, else the nCount records that end nStart records before
// the day's newest.
BOOL ReadDatedRecordRange(const StockKey& key, WORD wKind, long lType, long lDate, int nStart, int nCount,
                          CDiskBuffer& records, void* pEntry, int nEntrySize);
// Writes the records of one day (it replaces a stored day of the date),
// with the entry's bytes after its 16-byte head from pHead (optional).
BOOL WriteDatedRecords(const StockKey& key, WORD wKind, long lType, long lDate, const void* pRecords, int nCount,
                       const void* pHead, int nHeadSize);
