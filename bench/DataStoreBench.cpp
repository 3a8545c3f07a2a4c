// Local data figures: reading the day bars of a whole market from their
// files, converting one-minute bars into longer periods, ex-rights
// adjustment forward and backward, and the record sort on inputs that
// defeat simple quicksorts.
#include "fw/afx.h"
#include "datastore/BarFile.h"
#include "datastore/DataPaths.h"
#include "datastore/ExRights.h"
#include "datastore/KqDisk.h"
#include "datastore/PeriodConverter.h"
#include "base/RecordSort.h"
#include "market/PacketHead.h"
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// STOCKS is both the number of files written and read and the repeat count of the day-bar timings.
// The printed labels spell out 5000 x 4000 as text, so a change here or to DAY_BARS needs the
// labels changed too.
const int STOCKS = 5000;
const int DAY_BARS = 4000;

void Report(const char* pszName, double dRecords, double dSeconds)
{
    // Bytes are counted on the bars passed in, at the size of KLineRecord in memory. The bar rate
    // is in units of 1e6, the byte rate in units of 1024 * 1024.
    double dBytes = dRecords * sizeof(KLineRecord);
    printf("%-44s %12.0f bars %8.3f s %8.1f Mbars/s %8.1f MB/s\n", pszName, dRecords, dSeconds,
           dRecords / dSeconds / 1e6, dBytes / dSeconds / (1024.0 * 1024.0));
}

// Odd numbers become 600000 + i in market 0x1101, even ones the bare number in market 0x1201: 1
// gives 600001 and 2 gives 000002. The writing and the reading loop both derive their keys here,
// so they name the same files.
StockKey KeyOf(int i)
{
    StockKey key;
    char szCode[8];
    sprintf(szCode, "%06d", (i % 2 ? 600000 : 0) + i);
    key.wMarketType = i % 2 ? 0x1101 : 0x1201;
    SetStockCode(key, szCode);
    return key;
}

// Trading days from 1990 on, weekdays only.
std::vector<DWORD> TradingDays(int n)
{
    std::vector<DWORD> days;
    // Starting at noon keeps each 24-hour step on the next calendar date even where a clock change
    // moves the hour.
    CTime t(1990, 1, 2, 12, 0, 0);
    while ((int)days.size() < n)
    {
        int w = t.GetDayOfWeek();
        // GetDayOfWeek counts from 1 for Sunday to 7 for Saturday. The date is packed as year,
        // month, day, so 2 January 1990 becomes 19900102.
        if (w != 1 && w != 7)
            days.push_back((DWORD)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay()));
        t += CTimeSpan(1, 0, 0, 0);
    }
    return days;
}

// The bars depend only on the days and the seed, so repeated runs time the same data. Each bar
// opens at the close of the one before.
std::vector<KLineRecord> DayBars(const std::vector<DWORD>& days, int nSeed)
{
    std::vector<KLineRecord> bars(days.size());
    long lPrice = 10000 + nSeed % 5000;
    for (size_t i = 0; i < days.size(); i++)
    {
        KLineRecord& r = bars[i];
        r = KLineRecord{};
        r.dwTime = days[i];
        r.lOpen = lPrice;
        // The step lies between -20 and 20. With seed 5 the first bar opens at 10005, the
        // remainder 5 gives a step of -15, and it closes at 9990 with a high of 10015 and a low of
        // 9980.
        lPrice += (long)((i * 7919 + nSeed) % 41) - 20;
        // The floor of 100 keeps prices positive: the low, 10 below the smaller of open and close,
        // cannot fall under 90.
        if (lPrice < 100)
            lPrice = 100;
        r.lClose = lPrice;
        r.lHigh = std::max(r.lOpen, r.lClose) + 10;
        r.lLow = std::min(r.lOpen, r.lClose) - 10;
        r.lAmount = 5000 + (long)(i % 300);
        r.dwVolume = 100000 + (DWORD)(i % 1000);
        r.lValue = r.lClose;
    }
    return bars;
}

// One-minute bars of n trading days of the default sessions.
std::vector<KLineRecord> MinuteBars(const std::vector<DWORD>& days)
{
    std::vector<KLineRecord> bars;
    // 242 is 121 minutes from 570 to 690 plus 121 from 780 to 900, both ends included.
    bars.reserve(days.size() * 242);
    long lPrice = 10000;
    for (DWORD d : days)
    {
        // The stamp holds years since 1990, then month, day, hour and minute, two digits each.
        // 20050301 at minute 571 gives 1500000000 + 3010000 + 931 = 1503010931. The unsigned
        // factors matter, as later years pass the range of a signed 32-bit value.
        DWORD dwStamp = (d / 10000 - 1990) * 100000000u + (d % 10000) * 10000u;
        for (int m = 570; m <= 900; m++)
        {
            if (m > 690 && m < 780)
                continue;
            KLineRecord r = {};
            r.dwTime = dwStamp + (DWORD)(m / 60 * 100 + m % 60);
            r.lOpen = lPrice;
            // The steps run from -3 to 3 and add up to zero over seven bars, so the price never
            // drifts away from 10000. As no step exceeds 3, the high and low set 3 either side of
            // the close also take in the open.
            lPrice += (long)(bars.size() % 7) - 3;
            r.lClose = lPrice;
            r.lHigh = lPrice + 3;
            r.lLow = lPrice - 3;
            r.lAmount = 100;
            r.dwVolume = 1000;
            bars.push_back(r);
        }
    }
    return bars;
}

// Writes one day file per security, then times two passes that read them all back through the disk
// object. The first failed write or read prints a line and ends the section.
void BenchReadMarket(const std::string& strRoot, const std::vector<DWORD>& days)
{
    CKqDisk* pDisk = GetKqDisk();      // sets the data paths once
    // The root is set after GetKqDisk, because that call's own setting of the paths would
    // otherwise replace it. The files then go below the bench's temporary folder.
    AfterHoursDataRoot = strRoot.c_str();
    for (int i = 0; i < STOCKS; i++)
    {
        StockKey key = KeyOf(i);
        std::vector<KLineRecord> bars = DayBars(days, i);
        CString strPath;
        GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, 0, "", NULL);
        if (!CBarFile::Write(strPath, bars.data(), (int)bars.size()))
        {
            printf("cannot write %s\n", (LPCSTR)strPath);
            return;
        }
    }
    // Both passes read files this run has just written, so even the first may be served from the
    // system's file cache rather than the disk.
    for (int nRound = 0; nRound < 2; nRound++)
    {
        double dRecords = 0;
        long long llCheck = 0;
        double t0 = BenchSeconds();
        for (int i = 0; i < STOCKS; i++)
        {
            // The request is laid out as one packet: the head at offset 0 and the period at offset
            // 20. PeriodRequest must therefore fit in the remaining 20 bytes. Building it falls
            // inside the timed loop and counts in the figure.
            BYTE request[40] = {};
            PacketHead head = {};
            head.wType = 0x0402;
            head.nCount = 3;
            memcpy(request, &head, sizeof(head));
            PeriodRequest period = {};
            period.wMultiplier = 1;
            period.wPeriodCode = PERIOD_CODE_DAY;
            period.key = KeyOf(i);
            memcpy(request + 20, &period, sizeof(period));
            KLineRecordBuffer* p = pDisk->ReadStockDataForRequest(
                reinterpret_cast<PacketHead*>(request), reinterpret_cast<PeriodRequest*>(request + 20), 2, 0);
            if (p == NULL)
            {
                printf("read failed for security %d\n", i);
                return;
            }
            dRecords += p->GetCount();
            // Adding the last close of each security makes the loop use the bars it read. It needs
            // at least one bar in the buffer. Written closes are 100 or more, so a sum of zero
            // would mean the data did not come back.
            llCheck += (*p)[p->GetCount() - 1].lClose;
        }
        double d = (BenchSeconds() - t0);
        Report(nRound == 0 ? "read day files, 5000 x 4000 bars (1st)" : "read day files, 5000 x 4000 bars (2nd)",
               dRecords, d);
        if (llCheck == 0)
            printf("(check %lld)\n", llCheck);
    }
}

void BenchConvert(const std::vector<DWORD>& days)
{
    // One-minute bars: one year of 242 minutes a day, for 100 securities.
    std::vector<DWORD> year(days.end() - 250, days.end());
    // 250 days of 242 minutes make 60,500 bars. The same array is converted once per security, so
    // each target takes in 6,050,000 bars.
    std::vector<KLineRecord> minutes = MinuteBars(year);
    const int nSecurities = 100;
    struct Target
    {
        const char* pszName;
        WORD wMultiplier;
    };
    const Target targets[] = {{"1-minute -> 5-minute bars", 5}, {"1-minute -> 15-minute bars", 15},
                              {"1-minute -> 30-minute bars", 30}, {"1-minute -> 60-minute bars", 60}};
    for (const Target& t : targets)
    {
        PeriodRequest period = {};
        period.wMultiplier = t.wMultiplier;
        period.wPeriodCode = PERIOD_CODE_ONE_MIN;
        period.key = KeyOf(1);
        int nBars = 0;
        double t0 = BenchSeconds();
        for (int i = 0; i < nSecurities; i++)
        {
            KLineRecordBuffer* p = CombinePeriodData(minutes.data(), (int)minutes.size(), &period, 0, 0);
            // A NULL result adds no bars, so a failed conversion shows up as a lower count in the
            // printed label and does not stop the run.
            nBars += p != NULL ? p->GetCount() : 0;
        }
        double d = (BenchSeconds() - t0);
        char szName[64];
        sprintf(szName, "%s (%d out)", t.pszName, nBars / nSecurities);
        // The rate is based on the one-minute bars taken in, not on the longer bars produced,
        // which keeps the four targets comparable.
        Report(szName, (double)minutes.size() * nSecurities, d);
    }

    // Day bars into weeks and months: the whole market.
    std::vector<KLineRecord> dayBars = DayBars(days, 3);
    // The multipliers 7 and 30 together with the day code ask for weeks and months. They are not
    // counts of trading bars to be joined.
    const Target dayTargets[] = {{"day -> weekly bars, 5000 x 4000", 7}, {"day -> monthly bars, 5000 x 4000", 30}};
    for (const Target& t : dayTargets)
    {
        PeriodRequest period = {};
        period.wMultiplier = t.wMultiplier;
        period.wPeriodCode = PERIOD_CODE_DAY;
        period.key = KeyOf(1);
        int nBars = 0;
        double t0 = BenchSeconds();
        for (int i = 0; i < STOCKS; i++)
        {
            KLineRecordBuffer* p = CombinePeriodData(dayBars.data(), (int)dayBars.size(), &period, 0, 0);
            nBars += p != NULL ? p->GetCount() : 0;
        }
        double d = (BenchSeconds() - t0);
        char szName[64];
        sprintf(szName, "%s (%d out)", t.pszName, nBars / STOCKS);
        Report(szName, (double)dayBars.size() * STOCKS, d);
    }
}

// The calling thread's processor time in seconds: on a shared machine the
// wall clock also counts the time other programs hold the processor. Its
// ticks are too coarse to take the copies out, so the processor-time
// figures include them (the reference's as well).
double ThreadSeconds()
{
    FILETIME ftCreate, ftExit, ftKernel, ftUser;
    // On failure the time is 0.
    if (!GetThreadTimes(GetCurrentThread(), &ftCreate, &ftExit, &ftKernel, &ftUser))
        return 0;
    ULARGE_INTEGER k, u;
    k.LowPart = ftKernel.dwLowDateTime;
    k.HighPart = ftKernel.dwHighDateTime;
    u.LowPart = ftUser.dwLowDateTime;
    u.HighPart = ftUser.dwHighDateTime;
    // The two times are in units of 100 nanoseconds, hence 1e-7: 156,250 ticks are 0.015625
    // seconds. Kernel and user time are added.
    return (double)(k.QuadPart + u.QuadPart) * 1e-7;
}

// The plain loop that gives the adjusted bars' values: every bar on its own
// takes the events that apply to it in array order, each through its exact
// form, truncated within the fields' ranges. Its events are prepared once.
struct PlainEvent
{
    long lDate;
    // C and M are the record's fCash and fMultiplier. dRights is fRights times fRightsPrice,
    // multiplied once here in double precision. The forward formula uses C and M, the backward one
    // M, dRights and dDividend.
    double C, M, dRights, dDividend;
};

// Keeps the records of kind 1 in their given order. The forward direction divides by the
// multiplier, so records with a zero multiplier are left out there; backward only multiplies and
// keeps them.
std::vector<PlainEvent> PlainEvents(const std::vector<ExRightsRecord>& events, bool bForward)
{
    std::vector<PlainEvent> plain;
    for (const ExRightsRecord& e : events)
        if (e.bKind == 1 && !(bForward && e.fMultiplier == 0.0f))
            plain.push_back({e.lDate, e.fCash, e.fMultiplier, (double)e.fRights * e.fRightsPrice, e.fDividend});
    return plain;
}

// Values beyond the 32-bit range stop at its ends, as casting them would be undefined. Others are
// cut toward zero: 3e9 gives 2147483647 and -12.7 gives -12.
inline long PlainLong(double d)
{
    return d >= 2147483647.0 ? LONG_MAX : d <= -2147483648.0 ? LONG_MIN : (long)d;
}

// Negative results become 0 and large ones stop at 0xFFFFFFFF. The cast goes through a 64-bit
// integer, which holds the whole unsigned range.
inline DWORD PlainDword(double d)
{
    return d >= 4294967295.0 ? 0xFFFFFFFFu : d <= 0.0 ? 0 : (DWORD)(long long)d;
}

// u is the number of price units in one unit of the event's amounts and must not be zero. With u =
// 1000, C = 0.5 and M = 2, a forward price of 10000 becomes 1000 * ((10 + 0.5) / 2) = 5250.
// Backward with M = 2, no rights and a dividend of 0.5, it becomes 1000 * (10 * 2 + 0.5) = 20500.
void PlainExRights(KLineRecord* pBars, int nCount, const std::vector<PlainEvent>& events, bool bForward, double u)
{
    for (int i = 0; i < nCount; i++)
    {
        KLineRecord& r = pBars[i];
        const long d = BarDateOf(r.dwTime);
        long o = r.lOpen, h = r.lHigh, l = r.lLow, c = r.lClose, v = r.lValue, a = r.lAmount;
        DWORD w = r.dwVolume;
        // Each event starts from the truncated result of the one before. Merging the events into
        // one factor, or reordering them, could change the last digit and break the exact
        // comparison.
        for (const PlainEvent& e : events)
        {
            if (bForward)
            {
                // Forward changes only bars dated before the event; a bar of the event's own day
                // stays as it is.
                if (e.lDate <= d)
                    continue;
                o = PlainLong(u * ((o / u + e.C) / e.M));
                h = PlainLong(u * ((h / u + e.C) / e.M));
                l = PlainLong(u * ((l / u + e.C) / e.M));
                c = PlainLong(u * ((c / u + e.C) / e.M));
                v = PlainLong(u * ((v / u + e.C) / e.M));
            }
            else
            {
                // Backward is the complement: it changes the bars of the event's day and later. It
                // leaves lValue alone, which is written back unchanged.
                if (e.lDate > d)
                    continue;
                o = PlainLong(u * (o / u * e.M - e.dRights + e.dDividend));
                h = PlainLong(u * (h / u * e.M - e.dRights + e.dDividend));
                l = PlainLong(u * (l / u * e.M - e.dRights + e.dDividend));
                c = PlainLong(u * (c / u * e.M - e.dRights + e.dDividend));
            }
            a = PlainLong(a * e.M);
            w = PlainDword(w * e.M);
        }
        r.lOpen = o;
        r.lHigh = h;
        r.lLow = l;
        r.lClose = c;
        r.lValue = v;
        r.lAmount = a;
        r.dwVolume = w;
    }
}

// The bars that the series adjustment (with each kernel the processor
// has: SSE2, AVX2, AVX-512), the plain loop and each bar on its own give,
// compared field by field: the number of bars that differ.
int CompareExRights(const std::vector<KLineRecord>& source, const std::vector<ExRightsRecord>& events, DWORD dwFlags)
{
    // The adjustment functions take an array of pointers. These point into the caller's vector,
    // which must not be resized meanwhile.
    std::vector<const ExRightsRecord*> pointers;
    for (const ExRightsRecord& e : events)
        pointers.push_back(&e);
    std::vector<KLineRecord> series = source, plain = source, single = source;
    std::vector<std::vector<KLineRecord>> kernels;
    for (int nKernel = EXRIGHTS_SSE2; nKernel <= ExRightsVectorsAvailable(); nKernel++)
    {
        LimitExRightsVectors((ExRightsVectors)nKernel);
        kernels.push_back(source);
        ApplyExRightsToSeries(kernels.back().data(), (int)source.size(), pointers.data(), (int)pointers.size(),
                              dwFlags, 1000);
    }
    // The limit outlasts the calls made under it, so it is raised again to the widest kernel
    // before the unrestricted run and for whatever runs later.
    LimitExRightsVectors(EXRIGHTS_AVX512);
    ApplyExRightsToSeries(series.data(), (int)series.size(), pointers.data(), (int)pointers.size(), dwFlags, 1000);
    PlainExRights(plain.data(), (int)plain.size(), PlainEvents(events, dwFlags == EXRIGHTS_FORWARD),
                  dwFlags == EXRIGHTS_FORWARD, 1000.0);
    for (KLineRecord& bar : single)
        ApplyExRightsToBar(bar, pointers.data(), (int)pointers.size(), dwFlags, 1000, NULL);
    int nDiffer = 0;
    for (size_t i = 0; i < source.size(); i++)
    {
        // The whole record is compared byte by byte, so a change to the time or to a field meant
        // to stay untouched counts too.
        bool bDiffer = memcmp(&series[i], &plain[i], sizeof(KLineRecord)) != 0 ||
                       memcmp(&series[i], &single[i], sizeof(KLineRecord)) != 0;
        for (const std::vector<KLineRecord>& k : kernels)
            bDiffer = bDiffer || memcmp(&k[i], &single[i], sizeof(KLineRecord)) != 0;
        // A bar counts once, however many of the results disagree on it.
        nDiffer += bDiffer ? 1 : 0;
    }
    return nDiffer;
}

// The seconds (wall clock less the copies, and processor time) of one
// adjustment of every security's bars.
template <typename Adjust>
void TimeExRights(const std::vector<KLineRecord>& source, std::vector<KLineRecord>& bars, Adjust adjust,
                  double& dWall, double& dCpu)
{
    double dCopy = 0;
    double t0 = BenchSeconds(), c0 = ThreadSeconds();
    for (int s = 0; s < STOCKS; s++)
    {
        double m0 = BenchSeconds();
        // Every repeat starts from unadjusted bars; otherwise the adjustments would pile up from
        // one security to the next. The length comes from bars, so source must hold at least as
        // many.
        memcpy(bars.data(), source.data(), bars.size() * sizeof(KLineRecord));
        dCopy += (BenchSeconds() - m0);
        adjust(bars.data(), (int)bars.size());
    }
    dWall = (BenchSeconds() - t0) - dCopy;
    dCpu = ThreadSeconds() - c0;
}

// Returns the number of bars whose adjusted values differ between the
// series adjustment, the plain loop and each bar on its own.
int BenchExRights(const std::vector<DWORD>& days)
{
    // 20 events over the 16 years of every security.
    std::vector<ExRightsRecord> events(20);
    std::vector<const ExRightsRecord*> pointers;
    for (int i = 0; i < 20; i++)
    {
        // The dates are spread evenly and ascend: with 4000 days the first event falls on index
        // 4000 / 21 = 190 and the last on 80000 / 21 = 3809.
        MakeExRightsRecord(events[i], (long)days[(size_t)(i + 1) * days.size() / 21], 0.1f, 0.05f, 3.5f, 0.12f);
        pointers.push_back(&events[i]);
    }
    std::vector<KLineRecord> source = DayBars(days, 5);
    std::vector<KLineRecord> bars(source.size());
    const double dBars = (double)bars.size() * STOCKS;

    // A plain memory pass: the closes of the same bars, each scaled by one
    // event's factor and truncated (not the adjusted values: a floor, no
    // reference).
    double dMemory = 0, dMemoryCpu = 0;
    const double M0 = events[0].fMultiplier;
    auto memoryPass = [M0](KLineRecord* p, int n) {
        for (int i = 0; i < n; i++)
            p[i].lClose = (long)(p[i].lClose * M0);
    };
    TimeExRights(source, bars, memoryPass, dMemory, dMemoryCpu); // once to warm up
    TimeExRights(source, bars, memoryPass, dMemory, dMemoryCpu);
    printf("%-44s %12.2f ns per bar %8.2f ns per bar of processor time\n", "memory pass over the closes",
           dMemory * 1e9 / dBars, dMemoryCpu * 1e9 / dBars);

    // The series adjustment once to warm up, as the memory pass: the first
    // timing after the memory passes ran slow in wall time alone.
    double dWarm = 0, dWarmCpu = 0;
    TimeExRights(source, bars,
                 [&](KLineRecord* p, int n) {
                     ApplyExRightsToSeries(p, n, pointers.data(), (int)pointers.size(), EXRIGHTS_FORWARD, 1000);
                 },
                 dWarm, dWarmCpu);

    const DWORD flags[] = {EXRIGHTS_FORWARD, EXRIGHTS_BACKWARD};
    const char* names[] = {"ex-rights forward, 5000 x 4000, 20 events", "ex-rights backward, 5000 x 4000, 20 events"};
    int nDiffer = 0;
    for (int f = 0; f < 2; f++)
    {
        const bool bForward = flags[f] == EXRIGHTS_FORWARD;
        // Prepared before the clock starts, so the plain loop is timed on the bars alone.
        const std::vector<PlainEvent> plain = PlainEvents(events, bForward);
        double d = 0, dCpu = 0, dPlain = 0, dPlainCpu = 0;
        TimeExRights(source, bars,
                     [&](KLineRecord* p, int n) {
                         ApplyExRightsToSeries(p, n, pointers.data(), (int)pointers.size(), flags[f], 1000);
                     },
                     d, dCpu);
        TimeExRights(source, bars, [&](KLineRecord* p, int n) { PlainExRights(p, n, plain, bForward, 1000.0); },
                     dPlain, dPlainCpu);
        // The same with each narrower kernel, as on a processor without the
        // wider vectors.
        static const char* const kNarrower[] = {"  the same with SSE2 alone", "  the same with AVX2 (no AVX-512)"};
        // These arrays and the label tables are indexed by the kernel's number, so SSE2, AVX2 and
        // AVX-512 must stay 0, 1 and 2.
        double dNarrow[2] = {0, 0}, dNarrowCpu[2] = {0, 0};
        const int nAvailable = ExRightsVectorsAvailable();
        // The widest available kernel is left out, since the unrestricted run above has already
        // timed it. With SSE2 alone the loop does nothing.
        for (int nKernel = EXRIGHTS_SSE2; nKernel < nAvailable; nKernel++)
        {
            LimitExRightsVectors((ExRightsVectors)nKernel);
            TimeExRights(source, bars,
                         [&](KLineRecord* p, int n) {
                             ApplyExRightsToSeries(p, n, pointers.data(), (int)pointers.size(), flags[f], 1000);
                         },
                         dNarrow[nKernel], dNarrowCpu[nKernel]);
        }
        LimitExRightsVectors(EXRIGHTS_AVX512);
        static const char* const kKernels[] = {"SSE2", "AVX2", "AVX-512"};
        Report(names[f], dBars, d);
        printf("%-44s %12.2f ns per bar %8.2f ns per bar of processor time (%s, %.1f x the memory pass)\n",
               "  the same", d * 1e9 / dBars, dCpu * 1e9 / dBars, kKernels[nAvailable], d / dMemory);
        printf("%-44s %12.2f ns per bar %8.2f ns per bar of processor time\n",
               "  reference: the plain loop, same values", dPlain * 1e9 / dBars, dPlainCpu * 1e9 / dBars);
        for (int nKernel = EXRIGHTS_SSE2; nKernel < nAvailable; nKernel++)
            printf("%-44s %12.2f ns per bar %8.2f ns per bar of processor time (%.1f x the memory pass)\n",
                   kNarrower[nKernel], dNarrow[nKernel] * 1e9 / dBars, dNarrowCpu[nKernel] * 1e9 / dBars,
                   dNarrow[nKernel] / dMemory);
        // The goal is judged on wall time alone and only printed; missing it does not change the
        // exit code.
        printf("  ratio to the plain loop %.2f (processor time %.2f); to the memory pass %.1f (%.1f), goal 15: %s\n",
               d / dPlain, dCpu / dPlainCpu, d / dMemory, dCpu / dMemoryCpu,
               d / dMemory <= 15.0 ? "met" : "NOT MET");
    }
    // Every bar's values compared: the bench's events, and events that pay
    // more cash than they bring in (a negative cash term) with large share
    // factors.
    std::vector<ExRightsRecord> dividends(12);
    // The remainders by 3 and by 4 pair up differently for each of the 12 events, so every cash
    // value meets every factor once. Event 7 gets 0.3 and 0.05 + 1.2 = 1.25.
    for (int i = 0; i < 12; i++)
        MakeExRightsRecord(dividends[i], (long)days[(size_t)(i + 1) * days.size() / 13], 0.3f * (i % 3), 0.0f, 0.0f,
                           0.05f + 0.4f * (i % 4));
    // Two event sets in two directions over 4000 bars each make 16,000 comparisons, the most
    // nDiffer can reach.
    for (int f = 0; f < 2; f++)
        nDiffer += CompareExRights(source, events, flags[f]) + CompareExRights(source, dividends, flags[f]);
    printf("ex-rights values: %d bars differ between the series, the plain loop and each bar on its own\n", nDiffer);
    return nDiffer;
}

void BenchSort()
{
#pragma pack(push, 1)
    // Packed to 4 + 4 + 24 = 32 bytes. The key sits at offset 4, the value handed to the sort
    // below; moving a field means changing that as well.
    struct Rec
    {
        long lId;
        long lKey;
        BYTE pad[24];
    };
#pragma pack(pop)
    const int n = 1000000;
    std::vector<Rec> v(n);
    const char* names[] = {"sort 1M 32-byte records, sorted", "sort 1M 32-byte records, reversed",
                           "sort 1M 32-byte records, all equal", "sort 1M 32-byte records, random"};
    for (int k = 0; k < 4; k++)
    {
        // Restarting from the same seed gives the same random keys on every run.
        unsigned u = 12345;
        for (int i = 0; i < n; i++)
        {
            u = u * 1103515245u + 12345u;
            v[i].lId = i;
            // The cases are rising keys, falling keys, a constant 7, and random keys shifted right
            // once so that they fit a positive 32-bit long. The sort is a descending one, so the
            // rising input is the one that starts in the opposite order.
            v[i].lKey = k == 0 ? i : k == 1 ? n - i : k == 2 ? 7 : (long)(u >> 1);
        }
        // The last two values are the first and last record index, both included, hence n - 1.
        SortRecordParam p = {v.data(), (short)sizeof(Rec), 4, RECORD_KEY_INT32, 0, n - 1};
        double t0 = BenchSeconds();
        SortRecordsDescending(&p);
        double d = (BenchSeconds() - t0);
        printf("%-44s %12d recs %8.3f s %8.1f Mrecs/s\n", names[k], n, d, n / d / 1e6);
    }
}

// Deletes files and subfolders before the folder itself, since only an empty folder can be
// removed. The path must come without a closing backslash, as one is added here. A missing folder
// does no harm: the search fails and so does the removal.
void RemoveTree(const std::string& strPath)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strPath + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string strName = fd.cFileName;
            // Following these two entries would recurse into the same folder or climb to its
            // parent. The continue still runs the loop's condition, so the search moves on.
            if (strName == "." || strName == "..")
                continue;
            std::string strChild = strPath + "\\" + strName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strChild);
            else
                DeleteFileA(strChild.c_str());
        } while (FindNextFileA(h, &fd));
        // Closed before the removal below, as an open search handle can keep the folder from going
        // away.
        FindClose(h);
    }
    RemoveDirectoryA(strPath.c_str());
}

// The start-up folders of the data tree below the program's folder, when
// this run made them and left them empty.
void RemoveEmptyStartupFolders()
{
    char szExe[MAX_PATH];
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strApp(szExe);
    // Keeps everything up to and including the last backslash, so the relative names can be
    // appended directly.
    strApp = strApp.substr(0, strApp.rfind('\\') + 1);
    // Children stand before their parents, because RemoveDirectoryA takes only empty folders. That
    // same rule leaves any folder with content in place, so keep this order when adding entries.
    const char* const folders[] = {"data\\qsinfo", "data\\OTHER", "data", "ZEVI\\dat", "ZEVI",
                                   "InfoData\\zozo\\SHASE\\INFO2", "InfoData\\zozo\\SHASE\\INFO1",
                                   "InfoData\\zozo\\SHASE\\F10", "InfoData\\zozo\\SHASE",
                                   "InfoData\\zozo\\SZNSE\\INFO2", "InfoData\\zozo\\SZNSE\\INFO1",
                                   "InfoData\\zozo\\SZNSE\\F10", "InfoData\\zozo\\SZNSE",
                                   "InfoData\\zozo", "InfoData"};
    RemoveDirectoryA((strApp + "InfoData\\zozo\\" + INFO_SPECIAL_FOLDER).c_str());
    for (const char* pszFolder : folders)
        RemoveDirectoryA((strApp + pszFolder).c_str());
}

} // namespace

// With the argument "exrights" only the ex-rights figures are taken.
int main(int argc, char** argv)
{
    std::vector<DWORD> days = TradingDays(DAY_BARS);
    if (argc > 1 && strcmp(argv[1], "exrights") == 0)
    {
        // The exit code is 0 only if no adjusted bar differs, so a script can use this mode as a
        // check of the values.
        return BenchExRights(days) == 0 ? 0 : 1;
    }
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    std::string strRoot = std::string(szTemp) + "datastore_bench\\";
    // Clears what an interrupted earlier run may have left behind. The closing backslash is cut
    // off for RemoveTree, while BenchReadMarket gets the root with it.
    RemoveTree(strRoot.substr(0, strRoot.size() - 1));
    CreateDirectoryA(strRoot.c_str(), NULL);

    BenchReadMarket(strRoot, days);
    RemoveTree(strRoot.substr(0, strRoot.size() - 1));
    BenchConvert(days);
    const int nDiffer = BenchExRights(days);
    BenchSort();
    // Comes last, after the sections that use the data store have finished with its folders.
    RemoveEmptyStartupFolders();
    return nDiffer == 0 ? 0 : 1;
}
