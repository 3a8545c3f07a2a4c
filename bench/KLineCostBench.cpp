// Moving cost distribution timings on 4,000 day bars against one 16 ms
// frame: the computation for a cursor step (600 and 1,000 rows; a window
// reaching back to the circulating capital over most of the bars, and the
// 500-bar window of a security without capital), and the painting of the
// distribution with its statistics over the right third of a 1600 x 1000
// page in a memory DC.
#include "base/KLineRecord.h"
#include "base/PublicData.h"
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"
#include "bench/BenchFramework.h"
#include "chart/painter/CostDistribution.h"
#include "chart/painter/FigurePainter.h"
#include "formula/MemoryHooks.h"
#include <stdio.h>
#include <vector>

namespace {

const int BARS = 4000;
const int STEPS = 200;
const double FRAME_MS = 16.0;

void Report(const char* pszWhat, double dMs)
{
    printf("%-58s %8.3f ms  (%s one 16 ms frame)\n", pszWhat, dMs, dMs <= FRAME_MS ? "within" : "OVER");
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    std::vector<KLineRecord> bars;
    MakeRandomWalk(7, BARS, bars);
    long lLow = bars[0].lLow, lHigh = bars[0].lHigh;
    double dVolumes = 0.0;
    for (const KLineRecord& bar : bars)
    {
        lLow = bar.lLow < lLow ? bar.lLow : lLow;
        lHigh = bar.lHigh > lHigh ? bar.lHigh : lHigh;
        dVolumes += bar.dwVolume;
    }
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    GetDisplaySettings()->SetDisplayOptions(dwOptions | COST_OPTION_SHOW | COST_OPTION_ON_MAIN | COST_OPTION_LIST_A);
    CostDistributionResult& result = GetCostDistributionResult();

    const struct
    {
        int nRows;
        double dCapital;
        const char* pszWhat;
    } cases[] = {
        {600, dVolumes * 0.9, "cursor step, 600 rows, capital window (~3,600 bars)"},
        {1000, dVolumes * 0.9, "cursor step, 1,000 rows, capital window (~3,600 bars)"},
        {600, -1.0, "cursor step, 600 rows, 500-bar window"},
        {1000, -1.0, "cursor step, 1,000 rows, 500-bar window"},
    };
    for (const auto& c : cases)
    {
        CFigurePainter painter;
        painter.SetLayoutRect(RECT{0, 0, 1600, c.nRows});
        painter.SetAxisRange((double)lLow, (double)lHigh, 0.0, 0.0, 1, 2, 1);
        const double t0 = BenchMilliseconds();
        for (int n = 0; n < STEPS; ++n)
            painter.ComputeCostDistribution(bars.data(), BARS, c.dCapital, result, BARS - 1 - n);
        Report(c.pszWhat, (BenchMilliseconds() - t0) / STEPS);
    }

    // Painting over a 1600 x 1000 page.
    HDC hScreen = ::GetDC(NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 1600, 1000);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    CDC dc;
    dc.Attach(hDC);
    CFigurePainter painter;
    painter.SetLayoutRect(RECT{0, 0, 1600, 1000});
    painter.SetAxisRange((double)lLow, (double)lHigh, 0.0, 0.0, 1, 2, 1);
    painter.ComputeCostDistribution(bars.data(), BARS, dVolumes * 0.5, result, BARS - 1);
    const RECT text = {0, 0, 1600, 1000};
    const int PAINTS = 20;
    const double t0 = BenchMilliseconds();
    for (int n = 0; n < PAINTS; ++n)
    {
        painter.BeginDraw(&dc);
        painter.DrawCostDistributionRows(result, text, 12345600.0);
        painter.EndDraw();
    }
    Report("painting the distribution over a 1600 x 1000 page", (BenchMilliseconds() - t0) / PAINTS);
    dc.Detach();
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
    GetDisplaySettings()->SetDisplayOptions(dwOptions);
    return 0;
}
