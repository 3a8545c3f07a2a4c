// CHKStaticData: the per-security records of the Hong Kong market (company
// facts, above all the board-lot size) from Setting\hkstatic.dat.
//
// hkstatic.dat: a 16-byte header {int32 magic 12344321, two int32 not read,
// int32 n}, n 16-byte index entries {StockKey, int32 offset, int32 length},
// and the records at the offsets; the int32 at byte 124 of a record is the
// board-lot size. Counts, offsets and lengths are checked against the file:
// an entry whose record lies outside it is left out of the index.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <map>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct HKStaticIndexEntry
{
    StockKey key;
    long lOffset;
    long lLength;
};
#pragma pack(pop)
static_assert(sizeof(HKStaticIndexEntry) == 16, "file record");

enum
{
    HKSTATIC_MAGIC = 12344321,
    HKSTATIC_LOT_OFFSET = 124,
};

class CHKStaticData
{
public:
    CHKStaticData();
    ~CHKStaticData();

    // Reads header and index of the file (NULL: Setting\hkstatic.dat). The
    // number of indexed codes when already open, 1 on success, -1 on
    // failure (error report in the run log; GetLastErrorText says which).
    int Open(LPCSTR lpszPath = NULL);
    // Forgets the index, the record and the lot sizes and opens again (a new
    // file has been pushed); the result of Open.
    int Reopen();
    BOOL IsOpen() const { return m_bOpen; }

    // The record of the security (a buffer the store keeps until the next
    // call), or NULL when the store is not open, the code is not indexed or
    // the record cannot be read whole. Its lot size is cached.
    const BYTE* LoadRecord(const StockKey& key, int* pnLength = NULL);
    // The cached lot size, else that of the record; 1 when there is none
    // (and for a record shorter than 128 bytes).
    long GetLotSize(const StockKey& key);
    void SetLotSize(const StockKey& key, long lLotSize);

    CString GetLastErrorText() const { return m_strError; }
    int GetCodeCount() const { return (int)m_index.size(); }
    // How often a record was read from the file (tests).
    int GetReadCount() const { return m_nReads; }

private:
    CHKStaticData(const CHKStaticData&) = delete;
    CHKStaticData& operator=(const CHKStaticData&) = delete;

    int Fail(int nLine, LPCSTR lpszText);

    CString m_strPath;
    std::map<std::string, HKStaticIndexEntry> m_index;   // code -> entry
    BOOL m_bOpen;
    std::vector<BYTE> m_record;
    std::map<std::string, long> m_lotSizes;
    CString m_strError;
    int m_nReads;
    CRITICAL_SECTION m_lock;
};

// The program-wide store, created and opened on first use (a failed open
// is not retried until a new file arrives); NULL when it cannot be made.
CHKStaticData* GetHKStaticData();
// Record and lot size through the program-wide store (see above); the lot
// size is 1 for a NULL key or a missing store.
const BYTE* LoadHKStaticRecord(const StockKey* pKey);
long GetHKLotSize(const StockKey* pKey);
// 1, or 0 when the store is missing.
int SetHKLotSize(const StockKey* pKey, long lLotSize);
// A newly pushed Setting\hkstatic.dat replaces the one read: the store,
// when it exists, reads the new file.
void ReloadHKStaticData();
// Deletes the program-wide store (the next use makes a new one).
void FreeHKStaticData();
