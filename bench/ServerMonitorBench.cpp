// The server monitor's figures: a 7-day history of 5-second samples
// (120,960 records, 21.5 MB) read from its file against a hand pass that
// reads the same bytes and sums the same fields; the samples folded at 1
// and 15 minutes; the four pages built in each chart window; one paint of
// each chart window at 1600 x 1000 against a 16 ms frame.
#include "bench/BenchFramework.h"
#include "features/dormant/MultiDrawLineWnd.h"
#include "features/dormant/ServerDataDrawWnd.h"
#include "features/dormant/ServerMonitorView.h"
#include "features/dormant/ServerStatusFile.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// 720 samples an hour are 3,600 seconds divided by 5, so seven days give 120,960 records.
const int RECORDS = 7 * 24 * 720;   // one every 5 seconds

// Writes the records to a file in the temporary directory and returns its path; main deletes the
// file at the end. The values follow from the index alone, so each run of the benchmark measures
// the same data.
std::string WriteHistory()
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string strPath = std::string(szTemp) + "bench-EveryReport";
    std::vector<ServerStatusRecord> records((size_t)RECORDS);
    for (int i = 0; i < RECORDS; i++)
    {
        ServerStatusRecord& r = records[(size_t)i];
        r = ServerStatusRecord{};
        r.lTime = 1700000000 + 5 * i;
        // The multiplication comes first, then the remainder, which gives 10 to 70. For i = 10 it
        // is 10 + 70 % 61 = 19.
        r.lCpu = 10 + i * 7 % 61;
        r.lConnections = 200 + i % 300;
        r.lTotalMemory = 4096;
        r.lUsedMemory = 1024 + i % 1000;
        // Here the remainder comes first: (i % 5000) * 37, so the field runs from 1,000 to
        // 185,963.
        r.lReceived = 1000 + i % 5000 * 37;
        r.lSent = 4000 + i % 7000 * 101;
    }
    SaveServerStatusFile(records, strPath.c_str());
    return strPath;
}

// The hand pass: the file's bytes read at once into a kept buffer and the
// fields summed.
long long HandPass(const std::string& strPath)
{
    HANDLE hFile = ::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    const DWORD dwSize = ::GetFileSize(hFile, NULL);
    // Kept between calls, so only the first run pays for growing the buffer, and Best can drop
    // that run.
    static std::vector<BYTE> bytes;
    bytes.resize(dwSize);
    DWORD dwRead = 0;
    ::ReadFile(hFile, bytes.data(), dwSize, &dwRead, NULL);
    ::CloseHandle(hFile);
    long long sum = 0;
    // 178 bytes is the stride from one record to the next in the file. The condition leaves out an
    // incomplete record at the end, and a failed read with dwRead at 0 gives a sum of 0.
    for (size_t at = 0; at + 178 <= dwRead; at += 178)
    {
        long v[7];
        // Copied out rather than read in place, since 178 is not a multiple of 4 and every second
        // record starts off a long's boundary.
        memcpy(v, bytes.data() + at, sizeof(v));
        // v[0] is left out, just as Sum leaves out lTime. The two totals can only agree if both
        // passes add the same six fields.
        sum += v[1] + v[2] + v[3] + v[4] + v[5] + v[6];
    }
    return sum;
}

// One record adds at most about 900,000, which fits a long, but the whole history comes to some 55
// billion, so the total needs 64 bits.
long long Sum(const std::vector<ServerStatusRecord>& records)
{
    long long sum = 0;
    for (const ServerStatusRecord& r : records)
        sum += r.lCpu + r.lConnections + r.lTotalMemory + r.lUsedMemory + r.lReceived + r.lSent;
    return sum;
}

// The best of a few runs of a step, in milliseconds.
template <class F>
double Best(int nRuns, F step)
{
    // Larger than any real run, so the first run always replaces it. With nRuns at 0 it would come
    // back unchanged.
    double dBest = 1e30;
    for (int i = 0; i < nRuns; i++)
    {
        const double t0 = BenchMilliseconds();
        step();
        const double d = BenchMilliseconds() - t0;
        if (d < dBest)
            dBest = d;
    }
    return dBest;
}

// RDW_UPDATENOW makes the window paint before the call returns, so the time covers the paint and
// not just the marking. The window must be visible for this to measure anything.
double PaintOnce(CWnd& wnd)
{
    return Best(5, [&] { wnd.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW); });
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    const std::string strPath = WriteHistory();
    std::vector<ServerStatusRecord> records;
    long long llHand = 0, llRead = 0;
    const double dHand = Best(3, [&] { llHand = HandPass(strPath); });
    // Sum is timed along with the read, so that both sides of the comparison load the bytes and
    // add the fields.
    const double dRead = Best(3, [&] { ReadServerStatusFile(strPath.c_str(), records); llRead = Sum(records); });
    printf("history read: %d records in %.1f ms (hand pass %.1f ms), sums %s\n", (int)records.size(), dRead, dHand,
           llRead == llHand ? "agree" : "DIFFER");
    std::vector<ServerStatusRecord> folded1, folded15;
    // Clearing first gives each run an empty output, while the vector keeps its storage from the
    // run before.
    const double dFold1 = Best(3, [&] { folded1.clear(); FoldServerStatusRecords(records, folded1, 1); });
    const double dFold15 = Best(3, [&] { folded15.clear(); FoldServerStatusRecords(records, folded15, 15); });
    printf("folded at 1 minute: %d groups in %.1f ms; at 15 minutes: %d groups in %.1f ms\n", (int)folded1.size(),
           dFold1, (int)folded15.size(), dFold15);

    CWnd host;
    // A borderless popup larger than the charts, so neither 1600 x 1000 child is clipped by its
    // parent.
    host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1640, 1040), NULL, 0);
    CServerDataDrawWnd draw;
    draw.Create(CRect(0, 0, 1600, 1000), &host, 1, WS_CHILD | WS_VISIBLE);
    CMultiDrawLineWnd multi;
    // Made hidden, as it covers the same rectangle as the first chart. The two are swapped before
    // its paint is measured.
    multi.Create(CRect(0, 0, 1600, 1000), &host, 2, WS_CHILD);
    std::vector<long> times;
    std::vector<std::vector<ChartSeries>> pages;
    // Building the pages from the records is part of both page timings, so the two figures differ
    // only by the window's own work.
    const double dPages1 = Best(3, [&] {
        BuildServerMonitorPages(records, times, pages);
        draw.RemoveAllPages();
        for (size_t i = 0; i < pages.size(); i++)
            draw.AddPage((int)times.size(), times.data(), pages[i], i == 3 ? 0 : 1);
        draw.RecomputeLabels();
        draw.SelectPage(3, CServerDataDrawWnd::STYLE_LINES);
    });
    // One entry per page, indexed by the page number. The builder must therefore give no more than
    // four pages, and selecting page 3 needs all four.
    const int styles[4] = {0, 1, 0, 0}, axes[4] = {7, 1, 9, 2};
    const double dPages2 = Best(3, [&] {
        BuildServerMonitorPages(records, times, pages);
        multi.RemoveAllPages();
        multi.SetTimes((int)times.size(), times.data(), 5);
        for (size_t i = 0; i < pages.size(); i++)
            multi.AddPage(pages[i], styles[i], axes[i]);
        multi.SetCurrentPage(3);
    });
    printf("pages built: drawing window %.1f ms, multi-series window %.1f ms\n", dPages1, dPages2);

    const double dPaint1 = PaintOnce(draw);
    draw.ShowWindow(SW_HIDE);
    multi.ShowWindow(SW_SHOW);
    const double dPaint2 = PaintOnce(multi);
    printf("one paint at 1600 x 1000 of %d points: drawing window %.1f ms, multi-series window %.1f ms "
           "(frame 16 ms: %s, %s)\n",
           (int)records.size(), dPaint1, dPaint2, dPaint1 <= 16 ? "within" : "OVER", dPaint2 <= 16 ? "within" : "OVER");
    // The folded day as the statistics command shows it.
    draw.ShowWindow(SW_SHOW);
    multi.ShowWindow(SW_HIDE);
    // Refills the times and pages that held the full history. The drawing window is then loaded
    // again from them, so this paint has only the folded points to draw.
    BuildServerMonitorPages(folded1, times, pages);
    draw.RemoveAllPages();
    for (size_t i = 0; i < pages.size(); i++)
        draw.AddPage((int)times.size(), times.data(), pages[i], i == 3 ? 0 : 1);
    draw.RecomputeLabels();
    draw.SelectPage(3, CServerDataDrawWnd::STYLE_LINES);
    // PaintOnce runs while the arguments are worked out, so printing is not part of the time. The
    // figure is again the best of five.
    printf("one paint of the 1-minute fold (%d points): %.1f ms\n", (int)folded1.size(), PaintOnce(draw));
    ::DeleteFileA(strPath.c_str());
    return 0;
}
