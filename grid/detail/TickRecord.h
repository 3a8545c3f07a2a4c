// The 24-byte tick record: the same layout in the tick answer (0x0601,
// volumes cumulative for the day), in the Hong Kong tick push (0x0A06,
// volumes per trade) and in the tick table's list (volumes per trade).
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
struct TickRecord
{
    short nMinute;        // minute offset within the market's trading day
    BYTE cSide;           // side of a futures trade; 0 in ticks made from a push
    signed char cSeconds;
    long lPrice;          // trade price in units of the price unit
    DWORD dwVolume;       // shares
    long lBid;
    long lAsk;
    long lExtra;          // futures: open interest; Hong Kong: trade-kind character in the low byte
};
#pragma pack(pop)
static_assert(sizeof(TickRecord) == 24, "a tick is a 24-byte wire record");

enum : WORD
{
    DETAIL_ANS_TICKS = 0x0601,
    DETAIL_PUSH_HK_TICKS = 0x0A06,
};

enum
{
    TICK_ANSWER_COUNT_OFFSET = 16,
    TICK_ANSWER_RECORDS_OFFSET = 20,
    TICK_REQUEST_SIZE = 28,
    TICK_KIND_ORDINARY = 'A',     // an ordinary Hong Kong trade
};
