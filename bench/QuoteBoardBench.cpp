// Quote board timings on a market of 5,000 securities, shown the way the
// quote board page shows it: a report table window in a page frame with
// its tab strip and a CGridTableReport of the 19 default columns.
//   - opening the report (stock list, DelCode filter, pages),
//   - painting the visible page (the 16 ms frame is the budget),
//   - applying a full-market 0x0A01 push of 5,000 records, every price
//     moved, against the 3 s push period.
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/reports/GridTableReport.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "datastore/KqDisk.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"

namespace {

const int kStocks = 5000;

void BuildMarket()
{
    std::string block;
    AppendValue(block, BenchMarketHead(2));
    AppendValue(block, BenchSubMarket("指数", 0x1100, 0, 1000));
    AppendValue(block, BenchSubMarket("A股", 0x1101, kStocks, 1000));
    AppendValue(block, (long)kStocks);
    for (int i = 0; i < kStocks; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        sprintf(record.szName, "模拟%04d", i);
        record.key.wMarketType = 0x1101;
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        memcpy(record.key.szCode, szCode, 6);
        record.lFirstValue = 10000 + i % 500;
        record.lSecondValue = 5000;
        AppendValue(block, record);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), kStocks, &pTable, NULL, NULL, TRUE);
}

int AcceptAll(const void*)
{
    return 1;
}

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("QuoteBoardBench") {}
};

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    RegisterProgramMessages();
    InitAppDir();
    GetDisplaySettings()->InitDefaultItems();
    BuildMarket();
    g_pfnGridAnswerFilter = &AcceptAll;
    // The board's tabs are the bench's own two: the client folder's tab
    // file (the build installs the program's, whose other tabs list markets
    // the bench does not make) is set aside for the run and put back after.
    const CString strTabs = GetSysPath(SYSPATH_SETTING) + "ReportTab.ini";
    const CString strTabsAside = strTabs + ".bench";
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const BOOL bHadTabs = ::MoveFileExA(strTabs, strTabsAside, MOVEFILE_REPLACE_EXISTING);
    struct TabsBack
    {
        const CString& strTabs;
        const CString& strAside;
        BOOL bHad;
        ~TabsBack()
        {
            ::DeleteFileA(strTabs);
            if (bHad)
                ::MoveFileExA(strAside, strTabs, MOVEFILE_REPLACE_EXISTING);
        }
    } tabsBack = {strTabs, strTabsAside, bHadTabs};
    ::WritePrivateProfileStringA("1000", "A股", "82;100;1101", strTabs);
    // A second tab of the same 5,000 securities: a tab switch and the
    // paint and pushes after it all work on the full board.
    ::WritePrivateProfileStringA("1000", "A股二", "82;100;1101", strTabs);

    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    if (!pMain->Create(NULL, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1300, 1000)))
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    app.m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE,
                                 CRect(0, 0, 1280, 960), pMain);
    LastCreatedPageFrame = pFrame;
    CWnd view;
    view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1260, 900), pFrame, 1001);
    CTableBaseWnd table;
    StockInfoRecord report;
    report.lValue = 0x82;
    report.lKindWord = 0x100;
    report.key.wMarketType = 0x1101;
    if (!table.CreateTable(&report, CRect(0, 0, 1260, 900), &view))
    {
        printf("no table window\n");
        return 1;
    }
    double t0 = BenchMilliseconds();
    table.OpenReport(&report, 0, 1);
    table.RecalcLayout();
    const double dOpen = BenchMilliseconds() - t0;
    CGridTableReport* pGrid = DYNAMIC_DOWNCAST(CGridTableReport, table.GetGridTable());
    if (pGrid == NULL || pGrid->GetStockCount() != kStocks)
    {
        printf("the board did not load its %d securities\n", kStocks);
        return 1;
    }
    printf("opening the board of %d securities (grid made, list, filter, columns, pages): %.2f ms\n", kStocks,
           dOpen);
    // A tab switch to another board of the same size in the same grid.
    CoolTabNotify notify = {-1, &table.GetTabBar()};
    double dSwitch = 0;
    for (int n = 0; n < 10; n++)
    {
        table.GetTabBar().SetCurSel(n % 2, TRUE);
        t0 = BenchMilliseconds();
        table.SendMessage(g_nMsgTabActiveChange, (WPARAM)(n % 2), (LPARAM)&notify);
        dSwitch += BenchMilliseconds() - t0;
    }
    printf("tab switch to a board of %d securities (list, filter, columns, pages): %.2f ms each over 10\n",
           pGrid->GetStockCount(), dSwitch / 10);
    // The paint and the pushes work on the full board: it is opened again
    // when the switches left another list.
    if (pGrid->GetStockCount() != kStocks)
    {
        table.OpenReport(&report, 0, 1);
        table.RecalcLayout();
        pGrid = DYNAMIC_DOWNCAST(CGridTableReport, table.GetGridTable());
    }
    if (pGrid == NULL || pGrid->GetStockCount() != kStocks)
    {
        printf("the board to paint lists %d securities, not %d\n", pGrid != NULL ? pGrid->GetStockCount() : 0,
               kStocks);
        return 1;
    }
    ::UpdateWindow(pMain->m_hWnd);

    // The visible page, painted into memory and on screen.
    const int nRounds = 50;
    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 1280, 1024);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    pGrid->OnDraw(&dc);
    t0 = BenchMilliseconds();
    for (int n = 0; n < nRounds; n++)
        pGrid->OnDraw(&dc);
    const double dDraw = (BenchMilliseconds() - t0) / nRounds;
    t0 = BenchMilliseconds();
    for (int n = 0; n < nRounds; n++)
        ::RedrawWindow(pGrid->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    const double dScreen = (BenchMilliseconds() - t0) / nRounds;
    dc.SelectObject(pOld);
    printf("paint of the visible page (%d rows x %d columns): %.2f ms into memory, %.2f ms on screen "
           "(frame 16 ms)\n",
           pGrid->GetRowCount() - pGrid->GetFixedRowCount(), pGrid->GetColumnCount(), dDraw, dScreen);

    // Full-market pushes: every security, every price moved.
    std::vector<StockEntry*> shares;
    for (int i = 0; i < kStocks; i++)
        shares.push_back(Share(i));
    const int nPushes = 20;
    double dPush = 0, dWorst = 0, dFirst = 0, dWorstLater = 0;
    for (int n = 0; n < nPushes; n++)
    {
        std::string packet(20, '\0');
        const WORD wType = 0x0A01;
        memcpy(&packet[0], &wType, 2);
        packet[2] = (char)AdvanceRequestIndex(0);
        const long lCount = kStocks;
        memcpy(&packet[16], &lCount, 4);
        for (int i = 0; i < kStocks; i++)
            packet += Record(shares[(i * 7919 + n) % kStocks], 10000 + (n % 2 ? 15 : -15) + i % 100);
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)packet.size();
        event.pPacket = (BYTE*)&packet[0];
        const double t1 = BenchMilliseconds();
        pGrid->HandleAnswer(&event);
        ::UpdateWindow(pGrid->m_hWnd);
        const double d = BenchMilliseconds() - t1;
        dPush += d;
        if (d > dWorst)
            dWorst = d;
        if (n == 0)
            dFirst = d;
        else if (d > dWorstLater)
            dWorstLater = d;
    }
    printf("full-market 0x0A01 push of %d records (rows by key, visible cells redrawn): %.2f ms each, worst %.2f ms "
           "over %d pushes (%.2f%% of the 3 s period)\n",
           kStocks, dPush / nPushes, dWorst, nPushes, dPush / nPushes / 3000.0 * 100.0);
    // The first push brings the page its first quotes (no answer fitted
    // the columns before): every cell of a value column is drawn.
    printf("  the first push (the page's first quotes): %.2f ms; the worst of the other %d: %.2f ms\n", dFirst,
           nPushes - 1, dWorstLater);
    // The visible page again, every cell showing its quote now.
    t0 = BenchMilliseconds();
    for (int n = 0; n < nRounds; n++)
        ::RedrawWindow(pGrid->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    printf("paint of the visible page with its quotes: %.2f ms on screen (frame 16 ms)\n",
           (BenchMilliseconds() - t0) / nRounds);

    LastCreatedPageFrame = NULL;
    table.DestroyWindow();
    pMain->DestroyWindow();
    return 0;
}
