// CHisDataBaseFile: the intraday snapshot file of one market,
// FenshiDat\<market type>.fen: a keyed record file whose index is the
// market table's stock list of one trading date. Inline area: the latest
// 24-byte tick, then the latest real-time quote record (up to 112 bytes).
// Data block: 432 bytes of the 18 latest ticks, then 36-byte minute records.
#pragma once
#include "datastore/KeyedRecordFile.h"

class MarketTable;

class CHisDataBaseFile : public CKeyedRecordFile
{
    DECLARE_DYNAMIC(CHisDataBaseFile)

public:
    enum { MINUTE_RECORD_SIZE = 36, RECORD_SIZE = KEY_BLOCK_HEAD_SIZE + MINUTE_RECORD_SIZE };

    CHisDataBaseFile();
    // Opens the file of the table's market.
    CHisDataBaseFile(const MarketTable* pTable, BOOL bTruncate);
    virtual ~CHisDataBaseFile();

    // 1 when open with an index; else opens the file of the market type.
    int OpenForMarket(WORD wMarketType, BOOL bTruncate);

    virtual int HasIndex() const;
    virtual int GetRecordSize() const;

    // FenshiDat\ + the market type (kind cleared) in decimal + ".fen".
    static CString GetPathOfMarket(WORD wMarketType);
    // The room a writer reserves for a security's first block:
    // 432 + 36 x (n + 1), n the sub-market's trading minutes when above 241
    // (at most 1440), else 240.
    static int GetBlockRoomOfMarket(WORD wMarketType);
    // Minute records of a block of nLength bytes; the length of n records.
    static int MinuteCountOfLength(int nLength);
    static int LengthOfMinuteCount(int nCount);
};

// The one lock of the snapshot files and of their program-wide map. The
// market-initialisation worker saves into these files while the serving
// thread reads and writes them: every use of a file holds the lock from
// finding the file to the last use of what it returned (a file may be
// closed and reopened, and its index rebuilt, by the other thread). The
// holder may take it again. Take it before the market tables' lock, never
// while holding that.
class CHisDataBaseLock
{
public:
    CHisDataBaseLock();
    ~CHisDataBaseLock();

private:
    CHisDataBaseLock(const CHisDataBaseLock&) = delete;
    CHisDataBaseLock& operator=(const CHisDataBaseLock&) = delete;
};

// The program-wide snapshot file of a market type (kind cleared), made on
// first use and kept for the run; NULL for type 0. The caller holds a
// CHisDataBaseLock for as long as it uses the file.
CHisDataBaseFile* GetHisDataBaseFile(WORD wMarketType);
// Closes the snapshot files of every market (they open again on use).
void CloseHisDataBaseFiles();
// Makes the market's snapshot file when missing and loads its index with the
// header {12344321, the table's trading date, 4000, stock count} and the
// table's stock list; bEmpty forces a new index. 1 when the index is loaded.
// Takes the lock itself (then the market tables' lock).
int SaveMarketStockFile(MarketTable* pTable, BOOL bEmpty);
// Installs the saving of each market table that the market-initialisation
// worker builds into its snapshot file (a file of another trading date or
// stock list is built anew); called once at start-up.
void InstallMarketStockFileSaving();
// SaveMarketStockFile for every market table of the program-wide map (the
// first page frame's data initialisation); the number of tables saved.
int SaveAllMarketStockFiles();
// Called by SaveAllMarketStockFiles after it listed the tables and before
// it saves the first (NULL, the program's: nothing); tests look at the
// tables' lock there.
typedef void (*PFN_TABLES_LISTED)();
void SetTablesListedHook(PFN_TABLES_LISTED pfnHook);
