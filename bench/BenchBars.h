// Day bars for the benchmarks: a repeatable random walk per security, from
// 2000-01-01 on, prices in thousandths.
#pragma once
#include "base/KLineRecord.h"
#include <string.h>
#include <vector>

// Fills bars with nBars records from a 64-bit linear congruential generator seeded by the security
// number, so the same number gives the same bars, each opening at the close before it.
inline void MakeRandomWalk(int nSecurity, int nBars, std::vector<KLineRecord>& bars)
{
    bars.resize((size_t)nBars);
    unsigned long long x = 0x9E3779B97F4A7C15ull * (unsigned long long)(nSecurity + 1);
    long lClose = 1000 + (long)(x % 9000);
    for (int i = 0; i < nBars; i++)
    {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        KLineRecord& bar = bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        const long lOpen = lClose;
        long lStep = (long)((x >> 33) % 61) - 30;
        // A step that would take the close below 100 is turned upward: 110 with -20 becomes 130.
        // Lows therefore stay at 85 or more.
        if (lClose + lStep < 100)
            lStep = -lStep;
        lClose += lStep;
        bar.dwTime = 20000101 + (DWORD)i;
        bar.lOpen = lOpen;
        bar.lClose = lClose;
        bar.lHigh = (lOpen > lClose ? lOpen : lClose) + 1 + (long)((x >> 20) % 15);
        bar.lLow = (lOpen < lClose ? lOpen : lClose) - 1 - (long)((x >> 12) % 15);
        bar.dwVolume = 1000 + (DWORD)((x >> 40) % 5000);
    }
}
