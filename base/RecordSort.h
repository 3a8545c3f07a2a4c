// Sorting and binary search of arrays of fixed-size records by a key field
// of a chosen kind (report tables, block lists, day history directories).
#pragma once
#include "fw/FwDefs.h"
#include "base/RecordHelpers.h"

// Key kinds of SortRecordParam::nKeyKind; 1 to 32767 is a text of at most
// that many bytes; 0 and kinds below -8 compare always equal.
enum : short
{
    RECORD_KEY_DOUBLE = FIELD_TYPE_DOUBLE,
    RECORD_KEY_FLOAT  = FIELD_TYPE_FLOAT,
    RECORD_KEY_UINT16 = FIELD_TYPE_WORD,
    RECORD_KEY_INT16  = FIELD_TYPE_SHORT,
    RECORD_KEY_UINT32 = -4,
    RECORD_KEY_INT32  = -3,
    RECORD_KEY_UINT32_B = -2,
    RECORD_KEY_INT32_B  = -1,
};

struct SortRecordParam
{
    void* pData;         // first record of the array
    short nRecordSize;   // 0 or less: nothing to do
    short nKeyOffset;
    short nKeyKind;
    long lFirst;         // index range [first, last]
    long lLast;
};

// -1, 0 or 1 as the key in a record is smaller than, equal to or larger
// than the value (a key of the same kind). An unordered float pair (NaN)
// counts as smaller. Texts compare bytewise over the shorter of the two.
int CompareRecordKey(const void* pKey, const void* pValue, short nKeyKind);

// Index of a record in [first, last] whose key equals the value, or -1 (also
// for NULL arguments and last < first). bAscending tells the order of the
// array.
long FindSortedRecord(const SortRecordParam* pParam, const void* pValue, BOOL bAscending);

// Sort [first, last] in place. Not stable. The sort runs in O(n log n) on
// every input (already sorted, reversed, all keys equal, or adversarial):
// median-of-three partitioning into smaller, equal and larger keys, a heap
// sort fallback when partitioning goes too deep, insertion sort for short
// ranges. The param is left unchanged.
void SortRecordsAscending(const SortRecordParam* pParam);
void SortRecordsDescending(const SortRecordParam* pParam);
// Ascending sort for callers of the recursive form; the same sort.
void SortRecordsRecursive(const SortRecordParam* pParam);
