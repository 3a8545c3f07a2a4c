// Figures of the detail tables' records: a 0x0601 answer of 5,000 ticks
// into the price distribution, and a day table paged back to 4,000 bars in
// request-sized steps (each answer merged with the bars held, the five-bar
// averages made again).
#include "fw/afx.h"
#include "bench/BenchClock.h"
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/SpreadRows.h"
#include "grid/detail/TechBarList.h"
#include <stdio.h>
#include <string>

namespace {

const int DAY_TICKS = 5000;
const int LOADS = 50;
const int HISTORY_BARS = 4000;
const int FIRST_REQUEST = 90;       // three screens of a 300-pixel grid, two blocks, 20-pixel rows
const int PAGE_ROWS = 40;          // later requests: the rows of the page shown, two blocks of 20
const int PAGING_RUNS = 10;

template <class T> void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

template <class T> void PutAt(std::string& s, size_t nAt, const T& v)
{
    memcpy(&s[nAt], &v, sizeof(v));
}

// A day of ticks: prices spread over 61 price steps, volumes rise.
std::string TickAnswer()
{
    std::string s(20, '\0');
    PutAt(s, 0, (WORD)0x0601);
    PutAt(s, 16, (long)DAY_TICKS);
    DWORD dwVolume = 0;
    long lPrice;
    for (int i = 0; i < DAY_TICKS; ++i)
    {
        lPrice = 970 + (long)((unsigned)i * 7919u % 61u);
        dwVolume += 100 * (1 + i % 9);
        Append(s, (short)(i * 240 / DAY_TICKS));
        Append(s, (BYTE)0);
        Append(s, (BYTE)(i % 60));
        Append(s, lPrice);
        Append(s, dwVolume);
        Append(s, lPrice - (i % 2));
        Append(s, lPrice + 1 - (i % 2));
        Append(s, (long)0);
    }
    return s;
}

// The bars older than the `held` newest of a 4,000-day history, as a bar
// answer of at most `wanted` bars.
std::string BarAnswer(int nHeld, int nWanted)
{
    const int nEnd = HISTORY_BARS - nHeld;
    const int nFirst = nEnd - nWanted < 0 ? 0 : nEnd - nWanted;
    std::string s(20, '\0');
    PutAt(s, 0, (WORD)0x0402);
    PutAt(s, 16, (long)(nEnd - nFirst));
    for (int i = nFirst; i < nEnd; ++i)
    {
        const long lClose = 1000 + i % 97;
        Append(s, (DWORD)(19900101 + (i / 250) * 10000 + (i % 250 / 21) * 100 + i % 21 + 1));
        Append(s, lClose - 3);
        Append(s, lClose + 8);
        Append(s, lClose - 9);
        Append(s, lClose);
        Append(s, (long)0);
        Append(s, (DWORD)(10000 + i));
        Append(s, (long)0);
    }
    return s;
}

} // namespace

int main()
{
    setvbuf(stdout, NULL, _IONBF, 0);

    // 0x0601 of 5,000 ticks into the price distribution (cleared, then built).
    const std::string strTicks = TickAnswer();
    CSpreadRows rows;
    double t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; ++n)
    {
        DetailAnswerRecords records;
        GetCountedRecords((const BYTE*)strTicks.data(), (long)strTicks.size(), DETAIL_TICK_SIZE, records);
        rows.Clear();
        rows.AddTicks(records.pFirst, records.nCount, FALSE, 240);
    }
    const double dSpread = (BenchMilliseconds() - t0) / LOADS;
    printf("price distribution: 0x0601 of %d ticks into %d price rows: %.3f ms\n", DAY_TICKS, rows.GetCount(),
           dSpread);

    // Paging back: the first request asks for three screens, each later one
    // for the rows of the page shown, until the history's 4,000 bars are in.
    int nSteps = 0;
    double dWorst = 0;
    t0 = BenchMilliseconds();
    for (int n = 0; n < PAGING_RUNS; ++n)
    {
        CTechBarList list;
        nSteps = 0;
        while (list.GetRawCount() < HISTORY_BARS)
        {
            const int nWanted = list.GetRawCount() > 0 ? PAGE_ROWS : FIRST_REQUEST;
            const std::string strBars = BarAnswer(list.GetRawCount(), nWanted);
            DetailAnswerRecords records;
            GetCountedRecords((const BYTE*)strBars.data(), (long)strBars.size(), DETAIL_BAR_SIZE, records);
            const double t1 = BenchMilliseconds();
            list.SetKeptRow(0);
            list.Merge(records.pFirst, records.nCount, NULL);
            const double dStep = BenchMilliseconds() - t1;
            dWorst = dStep > dWorst ? dStep : dWorst;
            ++nSteps;
        }
    }
    const double dPaging = (BenchMilliseconds() - t0) / PAGING_RUNS;
    printf("daily bars: paging back to %d bars in %d request-sized steps: %.3f ms in all, the largest step %.3f ms\n",
           HISTORY_BARS, nSteps, dPaging, dWorst);
    return 0;
}
