// Bar answers of the K-line page (0x0402, 0x0400, 0x0409): the bounds-
// checked reading of the packet and the corrections of server bars before
// they are merged (weekend and duplicate last day bars, night-session
// minute bars dated on the next day).
#pragma once
#include "base/KLineRecord.h"
#include <vector>

struct KLineAnswer
{
    WORD wType;
    int nCount;            // bars in the answer
    long lServerTotal;     // 0x0409: bars the server holds; else -1
    const BYTE* pBars;     // nCount bars of 32 bytes
};

enum
{
    KLINE_ANSWER_BAR_SIZE = 32,
    MARKET_TYPE_SHIFTED_DAYS = 0x5900,   // day bars are dated one day early
};

// Reads the count at +16 and the bars from +20 (+24 with the total at +20
// for 0x0409). False for another type, a negative count or an answer that
// claims more bars than its length holds (dropped whole).
bool ParseKLineAnswer(const BYTE* pPacket, int nLength, KLineAnswer& out);
// The answer's bars as 40-byte bars (the rest zero); bLocal marks them as
// from the local files.
std::vector<KLineRecord> CopyAnswerBars(const KLineAnswer& answer, bool bLocal);
// Server day bars: market 0x5900 bars move one day later; with more than
// one bar, of two equal last dates the last goes, else a last bar on a
// Saturday or Sunday goes, and a 0x5900 Monday bar without volume.
void CorrectServerDayBars(std::vector<KLineRecord>& bars, WORD wMarketType);
// Server minute bars: a bar stamped before the market's first trading
// minute (hhmm; midnight 0000 excepted) belongs to the next day's session.
void CorrectServerMinuteBars(std::vector<KLineRecord>& bars, int nFirstHhmm);
