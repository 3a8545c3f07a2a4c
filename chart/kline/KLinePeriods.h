// The K-line page's period codes 1 to 10 (6 = day) and its 44-byte bar
// request 0x0402. The request block is the PeriodRequest record: multiplier,
// local bar count (wHeld), held bar count (int32 in the two reserved words;
// -1 once the server has no more), wanted bar count, data kind (wPeriodCode)
// and the stock key.
#pragma once
#include "base/KLineRecord.h"
#include "fw/afx.h"
#include <vector>

enum
{
    KLINE_PERIOD_DAY = 6,
    KLINE_PERIOD_MULTI = 9,
    KLINE_PERIOD_180MIN = 10,
    KLINE_REQUEST_SIZE = 44,
    KLINE_WANTED_MAX = 32000,
    KLINE_WANTED_MIN_VISIBLE = 30,
    KLINE_WANTED_FEW = 80,
    KLINE_OPTION_MULTI_DAYS = 26170,   // system option: days of the multi-day chart
};

// The ex-rights adjustment the program-wide options ask for: none without
// the automatic ex-rights option, else backward (0x40000) with the backward
// option, forward (0x20000) without it.
DWORD ChartExRightsMode();
// The period name a period change shows ("日线" for an unknown code); code 9
// gives "%d日线" with the days of option 26170 (below 1: 10).
CString GetKLinePeriodName(int nPeriod, int nMultiDays);
// The days of the multi-day chart from the display settings' option 26170.
int GetMultiDayCount();
// The period after this one in the F8 cycle: 1..8 step on, 9 goes to 1, any
// other code to 6.
int NextKLinePeriod(int nPeriod);
// The factor of older-bar requests; code 9 takes the multi-day count.
int OlderBarFactor(int nPeriod, int nMultiDays);
bool IsDayBasedPeriod(int nPeriod);

long GetHeldBarCount(const PeriodRequest& block);
void SetHeldBarCount(PeriodRequest& block, long lHeld);

// Bars to ask for: the visible count (80 when below 30) times the
// multiplier, multiplied in 32 bits and capped at 32000.
WORD WantedBarCount(int nVisible, WORD wMultiplier);
// The count of an older-bar request: the factor x 100, at least half of the
// held count, at most 32000; 0 when the server has no more (held -1).
int OlderBarCount(const PeriodRequest& block, int nFactor);

// The 44-byte request 0x0402 for the key with the block's bytes 20..39 (its
// key replaced by this key).
std::vector<BYTE> BuildKLineRequestPacket(const PeriodRequest& block, const StockKey& key, BYTE cSerial,
                                          long lRequester);
