// Analysis report timings over 5,000 securities with the 21 columns of the
// strength report (序, 雷, 代码, 名称 and 17 calculated): turning every
// result into value cells, the numeric sort of the report base, the text
// sort of the strength report (most values equal), and showing one page.
#include "grid/analysis/GridIntensityReport.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "fw/WinApp.h"
#include <stdio.h>
#include <memory>
#include <vector>
#include "bench/BenchFramework.h"

namespace {

// Drives a report window by message and then calls its sort and page methods directly. The columns
// are announced first, then one result a security is sent, since the sorts and the page work on
// the rows those results leave. One column set serves both kinds of message and is refilled for
// each security.
const int STOCKS = 5000;
const long FIRST_COLUMN = 11364;
const int CALCULATED = 17;

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("AnalysisReportBench") {}
};

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1300, 1100, NULL, NULL, NULL, NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    host.Attach(hHost);
    {
        CGridIntensityReport report;
        if (report.Create(CRect(0, 0, 1280, 1024), &host, 1001) == 0)
        {
            printf("no report window\n");
            return 1;
        }
        report.InitColumns("");
        ReportColumnSet set;
        for (int c = 0; c < CALCULATED; ++c)
            set.AddColumn(FIRST_COLUMN + c, report.GetColumnDefs()[c]->title);
        ColumnNotice notice;
        notice.first = FIRST_COLUMN;
        // The ids added run from 11364 to 11380; last is 11381, one past the final one.
        notice.last = FIRST_COLUMN + CALCULATED;
        notice.set = &set;
        report.SendMessage(g_nMsgCompileData, CALC_MSG_COLUMNS, (LPARAM)&notice);

        std::vector<std::unique_ptr<StockEntry>> stocks;
        for (int i = 0; i < STOCKS; ++i)
        {
            stocks.emplace_back(new StockEntry);
            stocks.back()->m_key.wMarketType = 0x1101;
            { char szCode[8]; sprintf(szCode, "%06d", i); memcpy(stocks.back()->m_key.szCode, szCode, 6); }
        }
        CPtrArray sets;
        sets.Add(&set);
        // The entries already exist, so their allocation stays out of the figure; refilling the
        // column set is part of it.
        double t0 = BenchMilliseconds();
        for (int i = 0; i < STOCKS; ++i)
        {
            set.Reset();
            for (int c = 0; c < CALCULATED; ++c)
            {
                // Most values equal (suspended or flat), some spread with units.
                const double d = i % 7 == 0 ? (i * 37 % 2000) - 1000.0 + c : i % 11 == 0 ? 12345.0 * c : 0.0;
                // Security 7 gives 259 - 1000 = -741 in the first column and -740 in the next;
                // security 11 gives 0, 12345, 24690; security 1 gives zeros. A multiple of both 7
                // and 11 takes the first rule. About 78 of 100 securities are zero throughout.
                set.SetValue(FIRST_COLUMN + c, &d);
            }
            CalcValueBlock block;
            block.columnSets = &sets;
            block.security = stocks[i].get();
            CalcResultRecord record;
            record.total = STOCKS;
            record.index = i;
            record.value = &block;
            // SendMessage returns after the report has handled the result, so block and record can
            // live on the stack and the handling falls inside the timed span.
            report.SendMessage(g_nMsgCompileData, CALC_MSG_RESULT, (LPARAM)&record);
        }
        const double dCells = BenchMilliseconds() - t0;
        printf("results into value cells: %d securities x %d columns: %.2f ms (%.3f us a value)\n", STOCKS,
               CALCULATED, dCells, dCells * 1000.0 / (STOCKS * CALCULATED));

        const int nRounds = 5;
        t0 = BenchMilliseconds();
        for (int n = 0; n < nRounds; ++n)
        {
            // Rounds 0 to 4 take columns 11364 to 11368 with the direction flag alternating, so no
            // round repeats the sort before it.
            report.SetSortColumn(report.GetColumnIndex((WORD)(FIRST_COLUMN + n % CALCULATED)), n % 2);
            report.SortRows(FIRST_COLUMN + n % CALCULATED);
        }
        printf("numeric sort of %d rows (report base): %.2f ms each over %d sorts\n", STOCKS,
               (BenchMilliseconds() - t0) / nRounds, nRounds);

        t0 = BenchMilliseconds();
        for (int n = 0; n < nRounds; ++n)
            report.SortTextItems(report.GetColumnIndex((WORD)(FIRST_COLUMN + n % CALCULATED)), n % 2,
                                 report.GetFixedRowCount(), -1);
        printf("strength report text sort of %d rows (mostly equal values): %.2f ms each over %d sorts\n", STOCKS,
               (BenchMilliseconds() - t0) / nRounds, nRounds);

        GridPageRange page = { (short)report.GetFixedRowCount(), (short)(report.GetFixedRowCount() + 39) };
        t0 = BenchMilliseconds();
        for (int n = 0; n < nRounds; ++n)
        {
            report.ShowPage(&page);
            report.UpdateWindow();
        }
        printf("one page of 40 rows x %d columns shown and painted: %.2f ms each over %d pages (frame: 16 ms)\n",
               report.GetColumnCount(), (BenchMilliseconds() - t0) / nRounds, nRounds);
        // Destroyed while the column set and the entries still exist: both are declared after
        // report and so go out of scope before it.
        report.DestroyWindow();
    }
    ::DestroyWindow(host.Detach());
    return 0;
}
