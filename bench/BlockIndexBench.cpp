// A block index of 500 members over 4,000 trading days: the builder's merge
// (one cursor per member history) against a hand loop that looks each
// calendar day up in every member's history from its start.
#include "features/blocks/BlockIndexBars.h"
#include "bench/BenchClock.h"
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

const int MEMBERS = 500;
const int DAYS = 4000;

DWORD DayOf(int n)
{
    // Dates that only need to rise: 2000-01-01 on, 28 days a month.
    return (DWORD)(20000101 + (n / 336) * 10000 + ((n / 28) % 12) * 100 + n % 28);
}

} // namespace

int main()
{
    std::vector<KLineRecord> calendar(DAYS);
    for (int d = 0; d < DAYS; d++)
    {
        memset(&calendar[d], 0, sizeof(KLineRecord));
        calendar[d].dwTime = DayOf(d);
    }
    // Each member trades from a later day on and misses every 17th day.
    std::vector<std::vector<KLineRecord>> histories(MEMBERS);
    std::vector<BlockIndexSeries> members;
    for (int m = 0; m < MEMBERS; m++)
    {
        for (int d = m % 200; d < DAYS; d++)
        {
            if ((d + m) % 17 == 0)
                continue;
            KLineRecord r;
            memset(&r, 0, sizeof(r));
            r.dwTime = DayOf(d);
            r.lOpen = r.lHigh = r.lLow = 10000 + (d * 7 + m) % 500;
            r.lClose = r.lOpen + 10;
            r.lAmount = 100;
            r.dwVolume = 1000;
            histories[m].push_back(r);
        }
        members.push_back({100.0 + m, 10000.0, histories[m].data(), (int)histories[m].size()});
    }

    double t0 = BenchMilliseconds();
    std::vector<KLineRecord> bars;
    ComputeBlockIndexBars(members, calendar.data(), DAYS, bars);
    double t1 = BenchMilliseconds();

    // The hand loop: every day searched in every history from its start.
    int nHandBars = 0;
    long lLastClose = 0;
    for (int d = 0; d < DAYS; d++)
    {
        double dBase = 0, dClose = 0;
        for (const BlockIndexSeries& s : members)
        {
            for (int i = 0; i < s.nCount; i++)
            {
                if (s.pRecords[i].dwTime == calendar[d].dwTime)
                {
                    dBase += s.dShares * s.dBaseClose;
                    dClose += s.dShares * s.pRecords[i].lClose;
                    break;
                }
            }
        }
        if (dBase > 0)
        {
            nHandBars++;
            lLastClose = (long)(dClose / dBase * BLOCK_INDEX_BASE_POINTS);
        }
    }
    double t2 = BenchMilliseconds();
    printf("block index, %d members x %d days: merge %d bars %.2f ms; hand loop %d bars %.2f ms; last close %ld / %ld\n",
           MEMBERS, DAYS, (int)bars.size(), t1 - t0, nHandBars, t2 - t1, bars.empty() ? 0L : bars.back().lClose,
           lLastClose);
    return bars.size() == (size_t)nHandBars && !bars.empty() && bars.back().lClose == lLastClose ? 0 : 1;
}
