// IndexStripSettings: the index strip of the status window. Four tickers,
// each rotating through six rows of configured indexes; the entries, the
// rotation interval and the tickers' show flags. One program-wide object,
// made by the status window and reached through g_pIndexStripSettings.
// The entries live in UserDefineIndex\UserDefineIndex.dat, the show flags
// in the profile section "指数状态条".
#pragma once
#include "fw/afx.h"
#include "base/StockEntry.h"

enum
{
    INDEX_STRIP_TICKERS = 4,
    INDEX_STRIP_ROWS = 6,
    INDEX_STRIP_VALUES_SIZE = 24,   // an answer record's bytes 8-31
    INDEX_STRIP_DEFAULT_ROTATE_MS = 5000,
};

// One entry: the stock and the values of the last answer record for it.
// An entry whose market type is 0 is empty.
struct IndexStripEntry
{
    StockEntry stock;
    BYTE values[INDEX_STRIP_VALUES_SIZE];

    IndexStripEntry() { memset(values, 0, sizeof(values)); }
    bool IsEmpty() const { return stock.m_key.wMarketType == 0; }
    // Empty: the key, the name and the live values zeroed (the pinyin
    // initials and the two values of the stock copy keep their bytes).
    void Clear()
    {
        memset(&stock.m_key, 0, sizeof(stock.m_key));
        memset(stock.m_szName, 0, sizeof(stock.m_szName));
        memset(values, 0, sizeof(values));
    }
};

struct IndexStripFile;

class IndexStripSettings
{
public:
    IndexStripSettings();

    // Ticker 0..3, row 0..5; NULL outside.
    IndexStripEntry* GetEntry(int nTicker, int nRow);
    // A ticker shows when its flag and the flags of all before it are set.
    BOOL IsTickerShown(int nTicker) const;

    // The file's path (the folder is made when missing).
    static CString GetFilePath();
    // Kept with the object-file routine (the interval and the entries behind
    // its 16-byte header). Load: a missing file leaves the settings as they
    // are; a damaged one is set aside as "<path>.bad" (FALSE) and the
    // settings go back to the defaults. Save: the file and the show flags
    // are one change, decided in a journal beside the file (a start after a
    // kill finishes it); a failure leaves the old file and flags (FALSE).
    // The show flags go with both.
    BOOL LoadSave(LPCSTR lpszPath, BOOL bLoad);
    // The entries and the interval from the file's bytes in memory: FALSE
    // (the settings unchanged) when they are not a whole strip file.
    BOOL LoadBytes(const BYTE* pData, UINT nSize);
    void ReadShowFlags();
    void WriteShowFlags();
    // Empty entries, 5000 ms, only ticker 1 shown, row 0.
    void SetDefaults();

    // Stored ticker by ticker: ticker 1 rows 0-5, then ticker 2 ...
    IndexStripEntry entries[INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS];
    int currentRow;       // the row shown; negative: the next tick shows row 0
    int rotateMs;         // 0: no rotation
    BYTE showIndex[INDEX_STRIP_TICKERS];

private:
    BOOL Load(LPCSTR lpszPath);
    BOOL Save(LPCSTR lpszPath);
    void TakeFile(const IndexStripFile& file);
};

extern IndexStripSettings* g_pIndexStripSettings;
