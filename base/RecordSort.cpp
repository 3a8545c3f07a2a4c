/*
 * Sorts arrays of fixed-size records in place and searches them, reading the key at a byte offset
 * and comparing it by kind. Both directions share one RecordSorter, which flips the sign of the
 * comparison. A sort partitions around a pivot, hands short ranges to insertion sort and falls
 * back to heap sort when its depth budget runs out. FindSortedRecord uses the same
 * CompareRecordKey, so it needs an array already sorted by that key and kind.
 */
#include "base/RecordSort.h"
#include <algorithm>
#include <math.h>
#include <vector>

namespace {

template <typename T>
int CompareFloats(const void* pA, const void* pB)
{
    T a, b;
    memcpy(&a, pA, sizeof(T));
    memcpy(&b, pB, sizeof(T));
    // With a NaN on either side both tests fail, so the result is -1 whichever way round the pair
    // is passed; CompareFieldNumbers would give 0.
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    return -1;      // smaller, or unordered
}

// A text ends at its first zero byte inside the limit unless that byte is
// the first one.
int TextLength(const BYTE* p, int nLimit)
{
    // Starting at 1 makes the length at least 1, so an empty text still has its zero byte compared
    // and sorts below "A" instead of equalling it.
    for (int i = 1; i < nLimit; i++)
        if (p[i] == 0)
            return i;
    return nLimit;
}

// One sort run: the records, their size, the key and the direction.
class RecordSorter
{
public:
    RecordSorter(const SortRecordParam& param, int nDirection)
        : m_pBase(static_cast<BYTE*>(param.pData)), m_nSize(param.nRecordSize),
          m_nKeyOffset(param.nKeyOffset), m_nKind(param.nKeyKind), m_nDirection(nDirection),
          m_scratch((size_t)param.nRecordSize * 2)
    {
    }

    void Sort(long lFirst, long lLast)
    {
        // The budget is two levels per halving of n: 1000 records halve 9 times before reaching 1,
        // so nDepth is 18.
        long n = lLast - lFirst + 1;
        int nDepth = 0;
        for (long m = n; m > 1; m >>= 1)
            nDepth += 2;
        SortRange(lFirst, lLast, nDepth);
    }

private:
    BYTE* Rec(long i) const { return m_pBase + (size_t)i * m_nSize; }
    const BYTE* Key(const BYTE* pRecord) const { return pRecord + m_nKeyOffset; }

    // Order of two records' keys in the sort's direction.
    int Order(const BYTE* pA, const BYTE* pB) const
    {
        return m_nDirection * CompareRecordKey(Key(pA), Key(pB), m_nKind);
    }

    void Swap(long i, long j)
    {
        // Partitioning can ask to swap a record with itself, and memcpy must not be given
        // overlapping blocks.
        if (i == j)
            return;
        BYTE* t = m_scratch.data() + m_nSize;
        memcpy(t, Rec(i), m_nSize);
        memcpy(Rec(i), Rec(j), m_nSize);
        memcpy(Rec(j), t, m_nSize);
    }

    void InsertionSort(long lLow, long lHigh)
    {
        BYTE* t = m_scratch.data() + m_nSize;
        for (long i = lLow + 1; i <= lHigh; i++)
        {
            if (Order(Rec(i), Rec(i - 1)) >= 0)
                continue;
            // The record is saved first because the shift overwrites its slot.
            memcpy(t, Rec(i), m_nSize);
            long j = i;
            while (j > lLow && Order(t, Rec(j - 1)) < 0)
            {
                memcpy(Rec(j), Rec(j - 1), m_nSize);
                j--;
            }
            memcpy(Rec(j), t, m_nSize);
        }
    }

    void SiftDown(long lLow, long lRoot, long lCount)
    {
        // Roots and children are offsets from lLow. Both subtrees must already be heaps; the
        // record sinks until neither child is larger in the sort's direction.
        for (;;)
        {
            long lChild = 2 * lRoot + 1;
            if (lChild >= lCount)
                return;
            if (lChild + 1 < lCount && Order(Rec(lLow + lChild), Rec(lLow + lChild + 1)) < 0)
                lChild++;
            if (Order(Rec(lLow + lRoot), Rec(lLow + lChild)) >= 0)
                return;
            Swap(lLow + lRoot, lLow + lChild);
            lRoot = lChild;
        }
    }

    void HeapSort(long lLow, long lHigh)
    {
        long n = lHigh - lLow + 1;
        // Heap building starts at the last record with a child: offset 7 of 17, whose children are
        // 15 and 16.
        for (long i = n / 2 - 1; i >= 0; i--)
            SiftDown(lLow, i, n);
        for (long lEnd = n - 1; lEnd > 0; lEnd--)
        {
            Swap(lLow, lLow + lEnd);
            SiftDown(lLow, 0, lEnd);
        }
    }

    // The index of the median of three records.
    long Median(long a, long b, long c) const
    {
        if (Order(Rec(a), Rec(b)) < 0)
        {
            if (Order(Rec(b), Rec(c)) < 0)
                return b;
            return Order(Rec(a), Rec(c)) < 0 ? c : a;
        }
        if (Order(Rec(a), Rec(c)) < 0)
            return a;
        return Order(Rec(b), Rec(c)) < 0 ? c : b;
    }

    void SortRange(long lLow, long lHigh, int nDepth)
    {
        // Recursive calls reuse this one pivot slot, which works because partitioning has finished
        // with it before the recursion starts.
        BYTE* pPivot = m_scratch.data();
        while (lHigh - lLow + 1 > 16)
        {
            // The budget also ends the loop when a NaN pivot puts every record on one side and the
            // range does not shrink.
            if (nDepth-- <= 0)
            {
                HeapSort(lLow, lHigh);
                return;
            }
            long lMid = lLow + (lHigh - lLow) / 2;
            long lPivot;
            if (lHigh - lLow + 1 > 128)
            {
                // Ninther: the median of three medians.
                long s = (lHigh - lLow + 1) / 8;
                // For 200 records from index 0, s is 25 and the samples are 0, 25, 50, then 74,
                // 99, 124, then 149, 174, 199.
                lPivot = Median(Median(lLow, lLow + s, lLow + 2 * s), Median(lMid - s, lMid, lMid + s),
                                Median(lHigh - 2 * s, lHigh - s, lHigh));
            }
            else
            {
                lPivot = Median(lLow, lMid, lHigh);
            }
            // The pivot is copied because the swaps below can move the pivot record itself.
            memcpy(pPivot, Rec(lPivot), m_nSize);

            // Three-way partition: [low, lt) smaller, [lt, gt] equal, (gt, high] larger.
            long lt = lLow, i = lLow, gt = lHigh;
            // After a swap with gt, i stays put: the record brought in has not been compared yet.
            while (i <= gt)
            {
                int c = Order(Rec(i), pPivot);
                if (c < 0)
                    Swap(lt++, i++);
                else if (c > 0)
                    Swap(i, gt--);
                else
                    i++;
            }
            // Recurse into the smaller side, loop on the larger one.
            if (lt - lLow < lHigh - gt)
            {
                // The smaller side holds at most half the range, so the stack stays within about
                // log2(n) calls.
                SortRange(lLow, lt - 1, nDepth);
                lLow = gt + 1;
            }
            else
            {
                SortRange(gt + 1, lHigh, nDepth);
                lHigh = lt - 1;
            }
        }
        if (lHigh > lLow)
            InsertionSort(lLow, lHigh);
    }

    BYTE* m_pBase;
    int m_nSize;
    int m_nKeyOffset;
    short m_nKind;
    int m_nDirection;
    std::vector<BYTE> m_scratch;    // the pivot record, then one record for swaps
};

void SortRecords(const SortRecordParam* pParam, int nDirection)
{
    // The param carries no array length, so the caller must give an lLast inside the array and a
    // key that lies inside its record.
    if (pParam == NULL || pParam->pData == NULL || pParam->nRecordSize <= 0 || pParam->nKeyOffset < 0 ||
        pParam->lFirst < 0 || pParam->lLast <= pParam->lFirst)
        return;
    RecordSorter sorter(*pParam, nDirection);
    sorter.Sort(pParam->lFirst, pParam->lLast);
}

} // namespace

int CompareRecordKey(const void* pKey, const void* pValue, short nKeyKind)
{
    if (pKey == NULL || pValue == NULL)
        return 0;
    // Kinds -4 and -2 are unsigned here, while CompareTypedFields reads -4 to -1 as signed: four
    // FF bytes rank highest under kind -4 but are -1 under kind -3.
    switch (nKeyKind)
    {
    case RECORD_KEY_DOUBLE:
        return CompareFloats<double>(pKey, pValue);
    case RECORD_KEY_FLOAT:
        return CompareFloats<float>(pKey, pValue);
    case RECORD_KEY_UINT16:
        return CompareFieldNumbers<unsigned short>(pKey, pValue);
    case RECORD_KEY_INT16:
        return CompareFieldNumbers<short>(pKey, pValue);
    case RECORD_KEY_UINT32:
    case RECORD_KEY_UINT32_B:
        return CompareFieldNumbers<unsigned long>(pKey, pValue);
    case RECORD_KEY_INT32:
    case RECORD_KEY_INT32_B:
        return CompareFieldNumbers<long>(pKey, pValue);
    default:
        break;
    }
    if (nKeyKind <= 0)
        return 0;
    const BYTE* pA = static_cast<const BYTE*>(pKey);
    const BYTE* pB = static_cast<const BYTE*>(pValue);
    // "600" and "600519" are compared over 3 bytes and count as equal.
    int nLength = std::min(TextLength(pA, nKeyKind), TextLength(pB, nKeyKind));
    int c = memcmp(pA, pB, (size_t)nLength);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

long FindSortedRecord(const SortRecordParam* pParam, const void* pValue, BOOL bAscending)
{
    if (pParam == NULL || pValue == NULL || pParam->pData == NULL || pParam->nRecordSize <= 0 ||
        pParam->lLast < pParam->lFirst)
        return -1;
    const BYTE* pBase = static_cast<const BYTE*>(pParam->pData);
    long lLow = pParam->lFirst, lHigh = pParam->lLast;
    while (lLow <= lHigh)
    {
        long lMid = (lLow + lHigh) / 2;
        int c = CompareRecordKey(pBase + (size_t)lMid * pParam->nRecordSize + pParam->nKeyOffset, pValue,
                                 pParam->nKeyKind);
        // With duplicate keys this is whichever equal record the halving meets first, not
        // necessarily the lowest index.
        if (c == 0)
            return lMid;
        // A smaller key sends the search right in an ascending array and left in a descending one.
        if ((c < 0) == (bAscending != FALSE))
            lLow = lMid + 1;
        else
            lHigh = lMid - 1;
    }
    return -1;
}

void SortRecordsAscending(const SortRecordParam* pParam)
{
    SortRecords(pParam, 1);
}

void SortRecordsDescending(const SortRecordParam* pParam)
{
    SortRecords(pParam, -1);
}

void SortRecordsRecursive(const SortRecordParam* pParam)
{
    SortRecords(pParam, 1);
}
