// The interval statistics' two passes, which run on every painting of the
// dialog: the bar pass over 4,000 bars and the intraday pass over 5,000
// ticks of which 300 are big orders, each against a plain hand loop over
// the same records; and a memo book of 2,000 notes read from its index.
// Each pass must fit one 16 ms frame.
#include "fw/afxwin.h"
#include "features/tools/IntervalFigures.h"
#include "features/tools/MemoBookFiles.h"
#include "base/SysPath.h"
#include <stdio.h>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Fills bar and tick arrays with fixed patterns, times a library pass and a hand loop over the
// same arrays, and prints the mean cost of each. The lambdas add their results to one shared sink,
// and PerRound does the averaging. The memo part then writes an index to disk, reads it back once,
// and removes the folder.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("IntervalStatisticsBench") {}
};
CBenchApp theApp;

const int BARS = 4000;
const int TICKS = 5000;
const int BIG = 300;
const int ROUNDS = 200;

// Returns the mean milliseconds per call over ROUNDS calls, loop overhead included. The functor is
// copied in, but the lambdas capture by reference, so their writes still reach main's variables.
template <class F> double PerRound(F f)
{
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < ROUNDS; i++)
        f();
    return (BenchMilliseconds() - t0) / ROUNDS;
}

} // namespace

int main()
{
    std::vector<IntervalBar> bars(BARS);
    for (int i = 0; i < BARS; i++)
    {
        IntervalBar& b = bars[i];
        memset(&b, 0, sizeof(b));
        b.nDate = 20000101 + i;
        b.nOpen = 1000 + i % 50;
        b.nHigh = b.nOpen + 20;
        b.nLow = b.nOpen - 20;
        b.nClose = b.nOpen + 5;
        b.nAmount = 50000 + i;
        b.nVolume = 400000 + i;
    }
    std::vector<IntervalTick> ticks(TICKS);
    int nCumulative = 0;
    for (int i = 0; i < TICKS; i++)
    {
        IntervalTick& t = ticks[i];
        memset(&t, 0, sizeof(t));
        // Spreads the ticks over minutes 0 to 239: tick 4,999 gives 1,199,760 / 5,000 = 239. About
        // 21 ticks share a minute.
        t.nMinute = (int16_t)(i * 240 / TICKS);
        t.nPrice = 1000 + i % 30;
        // 5,000 / 300 truncates to 16, so ticks 0, 16 and on to 4,992 are the big ones, 313 in
        // all. Volume is a running total that ends at 28,154,000, well inside an int.
        nCumulative += (i % (TICKS / BIG) == 0 ? 600 : 20) * 100;
        t.nVolume = nCumulative;
        t.nReference = i % 2 ? t.nPrice : t.nPrice - 1;
    }
    // Volatile, so the compiler must perform each addition and cannot drop the loops whose results
    // go nowhere else.
    volatile long long sink = 0;
    const double dBar = PerRound([&] {
        BarRangeFigures r = CalculateBarRange(bars.data(), BARS, 0, 0, 0x1101, 1000, 2, 100, TRUE, 100000000);
        sink += r.nCount;
    });
    const double dBarHand = PerRound([&] {
        long long v = 0, a = 0;
        int hi = 0, lo = 999999999;
        for (const IntervalBar& b : bars)
        {
            v += b.nVolume;
            a += b.nAmount;
            hi = b.nHigh > hi ? b.nHigh : hi;
            lo = b.nLow < lo ? b.nLow : lo;
        }
        sink += v + a + hi + lo;
    });
    size_t nBig = 0;
    const double dTick = PerRound([&] {
        IntradayFigures r = CalculateIntraday(ticks.data(), TICKS, 0, 0, FALSE, 100, 500);
        nBig = r.bigOrders.size();
        sink += r.nVolume;
    });
    const double dTickHand = PerRound([&] {
        long long q = 0, big = 0;
        int prev = 0;
        for (const IntervalTick& t : ticks)
        {
            // Undoes the running total: the difference over 100 is 600 for a big tick and 20 for
            // the others, on either side of the 500 limit below.
            const int d = (t.nVolume - prev) / 100;
            prev = t.nVolume;
            q += d;
            big += d >= 500;
        }
        sink += q + big;
    });
    printf("bar pass, %d bars:      %.3f ms (hand loop %.3f ms)\n", BARS, dBar, dBarHand);
    printf("intraday pass, %d ticks, %d big orders: %.3f ms (hand loop %.3f ms)\n", TICKS, (int)nBig, dTick, dTickHand);

    // A memo book of 2,000 notes.
    const CString strBook = "bench01";
    MakeDir(GetMemoBookFolder(strBook), TRUE);
    std::vector<MemoRecord> records(2000);
    for (int i = 0; i < 2000; i++)
    {
        memset(&records[i], 0, sizeof(MemoRecord));
        sprintf(records[i].szTitle, "note %d", i);
        records[i].nDate = 20240101;
        records[i].nCreateTime = 1700000000 + i;
    }
    // These point into records, which must not be resized before the write, or they would dangle.
    std::vector<const MemoRecord*> pointers;
    for (const MemoRecord& r : records)
        pointers.push_back(&r);
    WriteMemoIndexFile(strBook, pointers.data(), 2000);
    const double t0 = BenchMilliseconds();
    CPtrArray arr;
    ReadMemoIndexFile(strBook, arr);
    const double dMemo = BenchMilliseconds() - t0;
    printf("memo book, %d notes read: %.3f ms\n", (int)arr.GetSize(), dMemo);
    // The array holds untyped pointers and the records read are the caller's to free, so each is
    // cast back before the delete.
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        delete (MemoRecord*)arr[i];
    DeleteFolderTree(GetSysPath(SYSPATH_MEMO) + strBook);
    return dBar < 16 && dTick < 16 ? 0 : 1;
}
