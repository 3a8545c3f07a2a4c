// Trading-system test figures: TestSummary::FromResult over 5,000 results
// of 200 trades each and the aggregate's Recompute, against a hand loop
// that sums the same trades' profits, wins and exits; then ShowInList of
// the 5,000 summaries (and the aggregate) into a report list, against one
// 16 ms frame.
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "calc/tradetest/TestResult.h"
#include "calc/tradetest/TestSummary.h"
#include "calc/tradetest/TestSummarySet.h"
#include "calc/tradetest/TestWideValues.h"
#include "bench/BenchClock.h"
#include <commctrl.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <memory>
#include <vector>

// Only the application object's name is set here; theApp is constructed before main runs, so it
// exists when AfxWinInit is called.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("TradeTestBench") {}
};
CBenchApp theApp;

namespace {

const int RESULTS = 5000;
const int TRADES = 200;
const int ROUNDS = 5;
const double FRAME_MS = 16.0;

// Takes the vector by value, so the sort leaves the caller's figures in round order. The list must
// not be empty; with 5 rounds index 2 is read, the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Entries and exits in turn: buy 1000 at a price that wanders, exit with a
// profit or a loss.
void FillResult(TestResult& result, int n)
{
    // Six digits and the terminator fit: n = 4999 gives "604999". Only the six digits go into the
    // key, which gets no terminator.
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + n);
    result.m_key.wMarketType = 0x1101;
    memcpy(result.m_key.szCode, szCode, 6);
    result.m_strText = szCode;
    result.m_lDays = 250;
    for (int i = 0; i < TRADES; i++)
    {
        TestTrade trade;
        memset(&trade, 0, sizeof(trade));
        // Just a rising number, not a calendar: i = 31 already gives 20060132.
        trade.lDate = 20060101 + i;
        trade.lVolume = 1000;
        trade.dPrice = 10.0 + ((n + i) % 37) * 0.05;
        if (i % 2 == 0)
            trade.nKind = TEST_TRADE_ENTRY;
        else
        {
            trade.nKind = TEST_TRADE_SELL;
            // Profits run from -500 to 500 in steps of 100. For n = 0, i = 1 the remainder is 2,
            // so the trade loses 300.
            trade.dProfit = ((n * 7 + i * 13) % 11 - 5) * 100.0;
            trade.lBarsHeld = 1 + i % 9;
        }
        result.AddTrade(&trade);
    }
}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
        return 1;
    ::InitCommonControls();
    setvbuf(stdout, NULL, _IONBF, 0);
    TestWideValues& wide = GetTestWideValues();
    wide.dCapital = 100000;
    wide.dCostRate = 0;
    // Each result is held by pointer, so it stays at its address while the vector grows. All of
    // them are filled before any clock starts.
    std::vector<std::unique_ptr<TestResult>> results;
    for (int n = 0; n < RESULTS; n++)
    {
        results.emplace_back(new TestResult);
        FillResult(*results.back(), n);
    }

    std::vector<double> summaries, hand, lists;
    double dCheck = 0, dHandCheck = 0;
    int nRows = 0;
    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600),
                   NULL, 0);
    CListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 780, 560), &frame, 1);
    for (int c = 0; c < 6; c++)
        list.InsertColumn(c, "列", LVCFMT_RIGHT, 80);
    for (int round = 0; round < ROUNDS; round++)
    {
        // A fresh set for each round, otherwise the children of earlier rounds would add to the
        // aggregate and to the list.
        TestSummarySet set;
        double t0 = BenchMilliseconds();
        for (const auto& pResult : results)
            set.AddChild(TestSummary::FromResult(*pResult));
        // Runs once after all the children are in, and inside the timed span.
        set.Recompute();
        summaries.push_back(BenchMilliseconds() - t0);
        dCheck = set.m_aggregate.dNetProfit;

        // The hand loop: net profit, exits and wins of every result, summed.
        t0 = BenchMilliseconds();
        double dNet = 0;
        long lExits = 0, lWins = 0;
        for (const auto& pResult : results)
            for (int i = 0; i < pResult->GetTradeCount(); i++)
            {
                const TestTrade* pTrade = pResult->TradeAt(i);
                if (pTrade->IsEntry())
                    continue;
                dNet += pTrade->dProfit;
                lExits++;
                // An exit with zero profit counts as an exit but not as a win.
                lWins += pTrade->dProfit > 0 ? 1 : 0;
            }
        hand.push_back(BenchMilliseconds() - t0);
        // The counts add zero to the sum, yet this makes them part of a value that is printed.
        dHandCheck = dNet + (lExits + lWins) * 0.0;

        // Emptied before the clock starts, so removing the previous round's rows is not timed.
        list.DeleteAllItems();
        t0 = BenchMilliseconds();
        set.ShowInList(&list);
        // Paints whatever is invalid at once, so the drawing falls inside the measured time
        // instead of waiting for a message loop.
        list.UpdateWindow();
        lists.push_back(BenchMilliseconds() - t0);
        nRows = list.GetItemCount();
    }
    printf("trading-system test figures, %d results of %d trades (net profit %.0f, hand loop %.0f), median of %d "
           "rounds:\n",
           RESULTS, TRADES, dCheck, dHandCheck, ROUNDS);
    printf("  FromResult of every result, then Recompute  %8.2f ms\n", Median(summaries));
    // The ratio is given as 0 when the hand loop was too quick for the clock.
    printf("  hand loop over the same trades              %8.2f ms  (summaries take %.1f times as long)\n",
           Median(hand), Median(hand) > 0 ? Median(summaries) / Median(hand) : 0.0);
    printf("  ShowInList of %d rows                     %8.2f ms  (%.1f frames of %.0f ms)\n", nRows, Median(lists),
           Median(lists) / FRAME_MS, FRAME_MS);
    return 0;
}
