// Values of the local sorted report: the work record of each selected
// security, the sort values by report column, the field-masked packing of
// the report answer, the index sorts, and the per-security snapshot of the
// page frame.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockEntry.h"

#pragma pack(push, 1)
// One selected security of a 0x0202 or 0x0203 request.
struct ReportWorkRecord
{
    BYTE zero[16];
    StockKey key;
    long lSpecial;      // the special value of the requested column, else 0
    long lZero;
    long body[28];      // the first 112 bytes of the real-time body
};

// The page frame's snapshot of one security.
struct StockSnapshot
{
    StockEntryImage entry;
    BYTE entryHead[24];     // the latest 24-byte tick of the snapshot file
    long body[28];          // the first 112 bytes of the real-time quote record
    double dFinance11195;   // 0 when missing or invalid
    double dTradableShares; // 0 when missing or invalid
    long lMinutePoints;     // minute points of the market's trading day
};
#pragma pack(pop)
static_assert(sizeof(ReportWorkRecord) == 144, "the work record");
static_assert(sizeof(StockSnapshot) == 208, "the snapshot record");

enum { PACKED_FIELDS_MAX = 34 * 4 };

// The work record of a security for a column: the key, the special value
// (10049, 10050, 10057, 10059, 10070: the entry's first value; 10060, 10123:
// its second; 10052: the int32 at stored-record byte 20) and the body from
// stored-record byte 40. pStored holds nStoredSize bytes of the 310-byte
// stored record (missing bytes read as 0).
void MakeReportWorkRecord(ReportWorkRecord& rec, const StockEntry* pEntry, int nColumnId, const BYTE* pStored,
                          int nStoredSize);

// Whether bit nBit of a field report's first mask carries body int nBit
// (bits 0-11, 16-21 and 26); the other bits hold a place only.
inline bool IsPackedBodyField(int nBit)
{
    return nBit <= 11 || (nBit >= 16 && nBit <= 21) || nBit == 26;
}

// Packs the record's values under two field masks, 4 bytes per field, into
// pOut (nOutSize bytes; PACKED_FIELDS_MAX always suffices). First mask: bits
// 0-11 body ints 0-11, 16-21 body ints 16-21, 26 body int 26; bits 12-15,
// 22-25 and 27 leave their 4 bytes as they are; 28-31 ignored. Second mask:
// bit 0 the 16-bit value at head byte 0, bits 1-5 the int32 at head bytes
// 4-20. Returns the bytes used: 0 when both masks are 0 or the market type
// (kind cleared) is 0x4000; -1 when pOut is too small.
int PackMaskedFields(BYTE* pOut, int nOutSize, const ReportWorkRecord& rec, const BYTE* pEntryHead,
                     DWORD dwMask1, DWORD dwMask2);

// Sort [nFirst, nLast] of the 16-bit index array by the values, reordering
// the values along (larger first, or smaller first). O(n log n) on every
// input.
void SortIndexesDescending(int nFirst, int nLast, short* pIndexes, long* pValues);
void SortIndexesAscending(int nFirst, int nLast, short* pIndexes, long* pValues);

struct FinanceRecord;
// The finance record of a security, or NULL.
FinanceRecord* GetStockFinance(const StockKey* pKey);
// The security's ex-rights events (pointers owned by the ex-rights table).
int GetStockExRights(const StockKey* pKey, CPtrArray& arrEvents);
// The snapshot of a security, rebuilt at every call into one program-wide
// record; NULL for a NULL key, a security that is not in the tables, or
// when its market's snapshot file or its stored record cannot be read.
const StockSnapshot* GetStockSnapshot(const StockKey* pKey);
