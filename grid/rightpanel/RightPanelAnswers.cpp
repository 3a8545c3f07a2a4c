// Bounds-checked reading of the right-hand panel's answers.
#include "grid/rightpanel/RightPanelAnswers.h"
#include <string.h>

namespace {

// Copies the bytes out with memcpy instead of casting the pointer, because fields may lie at
// addresses not aligned for T. It checks no length: the caller must know that sizeof(T) bytes are
// there.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

WORD TypeOf(const BYTE* pPacket, long lBytes)
{
    // A null or too short packet reads as type 0, which none of the answer types has, so the
    // callers need no null test of their own.
    return pPacket != NULL && lBytes >= 2 ? Read<WORD>(pPacket) : 0;
}

// The records when nCount records of nSize bytes from nAt make exactly lBytes.
const BYTE* Exact(const BYTE* pPacket, long lBytes, long nAt, long nCount, long nSize)
{
    // The count is checked by dividing the bytes, not by multiplying the count, so a wild 32-bit
    // count cannot overflow. With 96-byte records from 28, 220 bytes leave 192, which is 2 records
    // and no remainder; 221 bytes leave a remainder of 1 and are refused.
    if (nCount < 1 || lBytes < nAt || (lBytes - nAt) / nSize != nCount || (lBytes - nAt) % nSize != 0)
        return NULL;
    return pPacket + nAt;
}

} // namespace

const BYTE* GetBookRecords(const BYTE* pPacket, long lBytes, int& nCount, int& nRecordSize)
{
    nCount = 0;
    nRecordSize = 0;
    // Must come before the switch: it guarantees the count field at 24 to 27 lies inside the
    // packet.
    if (lBytes < BOOK_RECORDS_AT)
        return NULL;
    long lCount = 0;
    switch (TypeOf(pPacket, lBytes))
    {
    case ANSWER_BOOK_SHARE:
        lCount = Read<long>(pPacket + 24);
        nRecordSize = BOOK_SHARE_RECORD;
        break;
    case ANSWER_BOOK_HK:
        lCount = Read<short>(pPacket + 24);
        nRecordSize = BOOK_HK_RECORD;
        break;
    case ANSWER_BOOK_FUTURES:
        lCount = Read<short>(pPacket + 24);
        nRecordSize = BOOK_FUTURES_RECORD;
        break;
    default:
        return NULL;
    }
    // On a refused count nRecordSize keeps the size of the type while nCount stays 0, so go by the
    // pointer or nCount.
    const BYTE* pRecords = Exact(pPacket, lBytes, BOOK_RECORDS_AT, lCount, nRecordSize);
    if (pRecords != NULL)
        nCount = (int)lCount;
    return pRecords;
}

const BYTE* GetBigOrderRecords(const BYTE* pPacket, long lBytes, int& nCount)
{
    nCount = 0;
    if (TypeOf(pPacket, lBytes) != ANSWER_BIG_ORDERS || lBytes < BIG_ORDER_RECORDS_AT)
        return NULL;
    const long lCount = Read<long>(pPacket + BIG_ORDER_COUNT_AT);
    const BYTE* pRecords = Exact(pPacket, lBytes, BIG_ORDER_RECORDS_AT, lCount, BIG_ORDER_RECORD);
    if (pRecords != NULL)
        nCount = (int)lCount;
    return pRecords;
}

BOOL IsMarketTickPush(const BYTE* pPacket, long lBytes)
{
    // The length test stands before the read at 4, which relies on && stopping early.
    return TypeOf(pPacket, lBytes) == PUSH_MARKET_TICKS && lBytes >= MARKET_TICK_RECORDS_AT &&
           Read<long>(pPacket + 4) == PUSH_MARKET_TICKS;
}

const BYTE* GetMarketTickRecords(const BYTE* pPacket, long lBytes, int& nCount)
{
    nCount = 0;
    if (!IsMarketTickPush(pPacket, lBytes))
        return NULL;
    // The 16-bit count is sign-extended, so 0xFFFF becomes -1 and is refused by Exact as below 1.
    const long lCount = Read<short>(pPacket + MARKET_TICK_COUNT_AT);
    const BYTE* pRecords = Exact(pPacket, lBytes, MARKET_TICK_RECORDS_AT, lCount, MARKET_TICK_RECORD);
    if (pRecords != NULL)
        nCount = (int)lCount;
    return pRecords;
}

BOOL ReadLimitPrices(const BYTE* pPacket, long lBytes, float& fUpper, float& fLower)
{
    // On FALSE neither output is written; the caller's earlier values stay.
    if (TypeOf(pPacket, lBytes) != ANSWER_LIMITS || lBytes != LIMITS_ANSWER_SIZE)
        return FALSE;
    fUpper = Read<float>(pPacket + 28);
    fLower = Read<float>(pPacket + 32);
    return TRUE;
}

BOOL IsValuesAnswer(const BYTE* pPacket, long lBytes)
{
    return TypeOf(pPacket, lBytes) == ANSWER_VALUES && lBytes == VALUES_ANSWER_SIZE;
}
