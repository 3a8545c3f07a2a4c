// The interval statistics' tick answers (0x0601 of 24-byte ticks, 0x0602
// and 0x0607 of 96-byte records): taken whole or ignored, then classified
// by the intraday pass over the whole day and over a range.
#include "FuzzHelpers.h"
#include "features/tools/IntervalFigures.h"
#include "market/PacketHead.h"

using namespace fuzz;

namespace {

void TickSeeds(std::vector<Bytes>& seeds)
{
    for (WORD wType : {(WORD)0x0601, (WORD)0x0602})
    {
        Bytes b;
        PacketHead head = {};
        head.wType = wType;
        Add(b, head);
        if (wType == 0x0601)
            PutAt(b, 16, (int32_t)2);
        else
        {
            Add(b, (int32_t)0);
            Add(b, (int32_t)2);
        }
        for (int i = 0; i < 2; i++)
        {
            Bytes rec(wType == 0x0601 ? 24 : 96, 0);
            IntervalTick t = {};
            t.nMinute = (int16_t)(120 + i);
            t.nPrice = 1000;
            t.nVolume = 50000 * (i + 1);
            t.nReference = 1000;
            memcpy(&rec[0], &t, sizeof(t));
            Add(b, rec);
        }
        seeds.push_back(b);
    }
}

void RunTicks(const BYTE* pData, size_t nSize)
{
    std::vector<IntervalTick> ticks;
    ReadTickAnswer(pData, nSize, ticks);
    CalculateIntraday(ticks.data(), (int)ticks.size(), 0, 0, FALSE, 100, 500);
    CalculateIntraday(ticks.data(), (int)ticks.size(), 1130, 1301, TRUE, 0, 1);
}

} // namespace

FUZZ_TARGET(intervalticks, "answer.intervalticks", "answer", TickSeeds, RunTicks, NULL, NULL);
