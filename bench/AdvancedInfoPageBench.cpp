// The advanced information page: opening it (page type 26045) with four
// remembered tabs (资讯, 走势, 行情分析, 同业对比), the tabs' views made and
// the page's first request cycle built and submitted; then one security
// change through all panes (every pane's view switched, the cycle's
// requests built and submitted). Both are printed against one 16 ms frame.
#include "fw/afxwin.h"
#include "tests/app/frames/TestMainFrame.h"
#include "app/InfoAdvanceFrame.h"
#include "app/VelmoranApp.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "info/trees/InfoPageRegistration.h"
#include "market/StockLookup.h"
#include "pages/KqControlApp.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const int SHARES = 2000;
const int OPENINGS = 20;
const int CHANGES = 200;
const double FRAME_MS = 16.0;

// One market: the index 1A0001 and 2A01's stand-in index 1A0002 in their
// sub-market, then the shares 000001 on, previous close 5.00 on.
void BuildMarket()
{
    std::string block;
    AppendValue(block, BenchMarketHead(2));
    SubMarketInfo indexes = BenchSubMarket("I", 0x1100, 2, 100);
    SubMarketInfo shares = BenchSubMarket("A", 0x1101, SHARES, 100);
    // The two indexes take positions 0 and 1 of the record list, so the shares start at 2.
    shares.nFirstIndex = 2;
    AppendValue(block, indexes);
    AppendValue(block, shares);
    // The count goes in ahead of the records and covers the indexes too: 2002.
    AppendValue(block, (long)(SHARES + 2));
    for (int i = 0; i < SHARES + 2; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        char szCode[8];
        if (i < 2)
        {
            snprintf(szCode, sizeof(szCode), "1A000%d", i + 1);
            record.key.wMarketType = 0x1100;
        }
        else
        {
            // i = 2 gives 000001 and the last record, i = 2001, gives 002000.
            snprintf(szCode, sizeof(szCode), "%06d", i - 1);
            record.key.wMarketType = 0x1101;
        }
        snprintf(record.szName, sizeof(record.szName), "证券%s", szCode);
        memcpy(record.key.szCode, szCode, 6);
        // Prices climb by 5 and start over after 500 records: i = 2 gives 510, i = 499 gives 2995,
        // i = 500 gives 500 again.
        record.lFirstValue = 500 + 5 * (i % 500);
        AppendValue(block, record);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), SHARES + 2, &pTable, NULL, NULL, TRUE);
}

long g_lSent = 0;

// Takes the place of the real sender: the call is counted, nothing goes out, and the result is 1
// whatever the packet.
int CountingSender(const void*, int, int, int)
{
    ++g_lSent;
    return 1;
}

// Handles the messages already queued and returns as soon as none is left. It is called outside
// the timed spans, so work done from the queue here is not part of the figures.
void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void Report(const char* pszWhat, std::vector<double>& times)
{
    // Sorting reorders the caller's vector, which must not be empty. With an even count the median
    // is the upper of the two middle values: index 10 of 20 openings, index 100 of 200 changes.
    std::sort(times.begin(), times.end());
    const double dMedian = times[times.size() / 2];
    const double dWorst = times.back();
    printf("%-58s median %7.3f ms  worst %7.3f ms  (%.1f%% of a %.0f ms frame)\n", pszWhat, dMedian, dWorst,
           100.0 * dMedian / FRAME_MS, FRAME_MS);
}

} // namespace

int main()
{
    CVelmoranApp* pApp = GetVelmoranApp();
    (void)pApp;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    BuildMarket();
    RegisterChartPageViews();
    RegisterInfoPageViews();
    CMainFrame* pMain = OpenTestMainFrame();
    if (pMain == NULL)
    {
        printf("no main frame: is there a display?\n");
        return 1;
    }
    pMain->ShowWindow(SW_SHOW);
    // Set before the first page opens, so that its requests are counted instead of sent.
    g_pfnSendRequest = &CountingSender;
    static const char* const s_aRemembered[][2] = {
        {"LastView1", "30757"}, {"LastView2", "30767"}, {"LastView4", "30778"}, {"LastView8", "30788"},
        {"LastCode", "000001"}};
    for (const auto& pp : s_aRemembered)
        AfxGetApp()->WriteProfileString("UserData", pp[0], pp[1]);

    std::vector<double> openings;
    CInfoAdvanceFrame* pFrame = NULL;
    for (int i = 0; i < OPENINGS; i++)
    {
        // The old page is closed before the clock starts, so its teardown is not timed; the page
        // of the last round stays open for the security changes below.
        if (pFrame != NULL)
        {
            pFrame->DestroyWindow();
            Pump();
        }
        const double dStart = BenchMilliseconds();
        pFrame = DYNAMIC_DOWNCAST(CInfoAdvanceFrame, CreatePageFrame(PAGE_TYPE_INFO_ADVANCE, 1, NULL, NULL, NULL));
        openings.push_back(BenchMilliseconds() - dStart);
        // Null both when no frame was made and when the frame is of another class.
        if (pFrame == NULL)
        {
            printf("the page did not open\n");
            return 1;
        }
        Pump();
    }
    Report("opening the page with four remembered tabs", openings);

    std::vector<double> changes;
    // The sends of the openings are in g_lSent already and are subtracted at the end.
    const long lSentBefore = g_lSent;
    for (int i = 0; i < CHANGES; i++)
    {
        char szCode[8];
        // 37 and 2000 have no common factor, so the 200 rounds pick 200 different shares: 000001,
        // 000038, 000075 and so on; at i = 55 the product 2035 wraps to 35 and gives 000036.
        snprintf(szCode, sizeof(szCode), "%06d", 1 + (i * 37) % SHARES);
        StockEntry* pEntry = FindStock(szCode, 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, FALSE);
        // The clock starts after the lookup, so only the switch of the panes and their requests
        // are timed.
        const double dStart = BenchMilliseconds();
        pFrame->ChangeStockAll(pEntry, 1, 0, 0);
        pFrame->RequestAllPanes();
        changes.push_back(BenchMilliseconds() - dStart);
        Pump();
    }
    Report("one security change through all panes, requests submitted", changes);
    printf("request sends during the changes: %ld\n", g_lSent - lSentBefore);
    pFrame->DestroyWindow();
    pMain->DestroyWindow();
    return 0;
}
