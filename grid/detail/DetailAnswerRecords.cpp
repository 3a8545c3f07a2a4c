/*
 * Locates an answer's records without copying them, so the result points into the packet and is
 * valid only as long as it. Both entry points differ just in the width of the count they read.
 */
#include "grid/detail/DetailAnswerRecords.h"

namespace {

long ReadLong(const BYTE* p)
{
    long lValue;
    memcpy(&lValue, p, 4);
    return lValue;
}

BOOL Fits(long lBytes, long lOffset, long lCount, int nRecordSize)
{
    if (lCount < 0 || nRecordSize <= 0 || lOffset < 0 || lOffset > lBytes)
        return FALSE;
    // The product is taken in 64 bits so a huge count cannot wrap. With 68 bytes and 24-byte
    // records, 48 remain after offset 20: two fit, three do not.
    return (LONGLONG)lCount * nRecordSize <= (LONGLONG)(lBytes - lOffset);
}

BOOL Counted(const BYTE* pPacket, long lBytes, long lCount, int nRecordSize, DetailAnswerRecords& records)
{
    if (!Fits(lBytes, DETAIL_RECORDS_OFFSET, lCount, nRecordSize))
        return FALSE;
    records.pFirst = pPacket + DETAIL_RECORDS_OFFSET;
    records.nCount = (int)lCount;
    return TRUE;
}

} // namespace

BOOL GetCountedRecords(const BYTE* pPacket, long lBytes, int nRecordSize, DetailAnswerRecords& records)
{
    records.pFirst = NULL;
    records.nCount = 0;
    if (pPacket == NULL || lBytes < DETAIL_RECORDS_OFFSET)
        return FALSE;
    return Counted(pPacket, lBytes, ReadLong(pPacket + DETAIL_ANSWER_HEAD), nRecordSize, records);
}

BOOL GetShortCountedRecords(const BYTE* pPacket, long lBytes, int nRecordSize, DetailAnswerRecords& records)
{
    records.pFirst = NULL;
    records.nCount = 0;
    if (pPacket == NULL || lBytes < DETAIL_RECORDS_OFFSET)
        return FALSE;
    short nCount;
    memcpy(&nCount, pPacket + DETAIL_ANSWER_HEAD, 2);
    // Widening keeps the sign, so a negative count is still refused by Fits.
    return Counted(pPacket, lBytes, nCount, nRecordSize, records);
}
