// The answers of the right-hand panel's small tables, read only when the
// record count agrees with the bytes received: a short or overlong answer
// is refused whole (null / FALSE).
#pragma once
#include "fw/afx.h"

enum : WORD
{
    ANSWER_BOOK_SHARE = 0x0602,     // int32 day at 20, int32 count at 24, 96-byte records from 28
    ANSWER_BOOK_HK = 0x0607,        // int16 count at 24, 84-byte records from 28
    ANSWER_BOOK_FUTURES = 0x0608,   // int16 count at 24, 58-byte records from 28
    ANSWER_LIMITS = 0x0207,         // 36 bytes: float32 limits at 28 and 32
    ANSWER_VALUES = 0x0606,         // 68 bytes
    ANSWER_BIG_ORDERS = 0x0901,     // int32 count at 144, 24-byte records from 148
    PUSH_MARKET_TICKS = 0x0A01,     // requester 0x0A01, int16 count at 16, 20-byte records from 18
};

enum
{
    BOOK_SHARE_RECORD = 96,
    BOOK_HK_RECORD = 84,
    BOOK_FUTURES_RECORD = 58,
    BOOK_RECORDS_AT = 28,
    LIMITS_ANSWER_SIZE = 36,
    VALUES_ANSWER_SIZE = 68,
    BIG_ORDER_RECORD = 24,
    BIG_ORDER_COUNT_AT = 144,
    BIG_ORDER_RECORDS_AT = 148,
    MARKET_TICK_RECORD = 20,
    MARKET_TICK_COUNT_AT = 16,
    MARKET_TICK_RECORDS_AT = 18,
};

// The records of an order-book answer (0x0602, 0x0607 or 0x0608) and their
// count and size; null for another type, a count below 1 or a count that
// does not agree with the bytes.
const BYTE* GetBookRecords(const BYTE* pPacket, long lBytes, int& nCount, int& nRecordSize);
// The records of a big-order answer; null as above.
const BYTE* GetBigOrderRecords(const BYTE* pPacket, long lBytes, int& nCount);
// Whether the packet is the market-wide tick push (0x0A01 with requester
// 0x0A01); its records, or null as above.
BOOL IsMarketTickPush(const BYTE* pPacket, long lBytes);
const BYTE* GetMarketTickRecords(const BYTE* pPacket, long lBytes, int& nCount);
// A limit-price answer of exactly 36 bytes: the two limits.
BOOL ReadLimitPrices(const BYTE* pPacket, long lBytes, float& fUpper, float& fLower);
// A derived-value answer of exactly 68 bytes.
BOOL IsValuesAnswer(const BYTE* pPacket, long lBytes);
