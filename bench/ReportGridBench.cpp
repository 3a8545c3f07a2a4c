// Report grid timings on a market of 5,000 securities and a 40-row page:
// a 0x0A01 push for the visible rows (rows filled, flash timers started,
// changed cells redrawn), a local sort of the whole list by 名称 and by a
// finance column and a change of direction, a 0x0203 page answer through
// ShowPage, and a full repaint.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "datastore/FinanceMap.h"
#include "datastore/KqDisk.h"
#include "fw/WinApp.h"
#include "market/MarketBlock.h"
#include "market/PimMain.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"

namespace {

const int kStocks = 5000;
const int kRows = 40;

// Shanghai A shares 600000-604999, price unit 1000, 2 decimals.
void BuildMarket()
{
    // The order of the appended parts is the layout of the block: market head, sub-market, number
    // of records, then the records themselves. The count must match the records that follow.
    std::string block;
    AppendValue(block, BenchMarketHead(1));
    AppendValue(block, BenchSubMarket("A", 0x1101, kStocks, 1000));
    AppendValue(block, (long)kStocks);
    for (int i = 0; i < kStocks; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        // 7919 shares no factor with 5000, so each number from 0 to 4999 occurs once, out of code
        // order: i = 1 gives 2919, i = 2 gives 838. The sort by name thus has real work to do.
        sprintf(record.szName, "股%04d", (i * 7919) % kStocks);
        record.key.wMarketType = 0x1101;
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        // Exactly six digits are copied, without the terminator; the rest of the key stays zero
        // from the memset.
        memcpy(record.key.szCode, szCode, 6);
        record.lFirstValue = 10000 + i % 500;
        record.lSecondValue = 5000;
        AppendValue(block, record);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), kStocks, &pTable, NULL, NULL, TRUE);
    FinanceMap parsed(kStocks);
    for (int i = 0; i < kStocks; i++)
    {
        float values[39] = {};
        // Values run from -50.0 to 49.9 in steps of 0.1: i = 0 gives -50.0, i = 1 gives -46.3. The
        // pattern repeats after 1,000 securities, so each value occurs five times and the sort
        // meets ties.
        values[11] = (float)((i * 37) % 1000 - 500) / 10.0f;
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        parsed.Add(0x1100, szCode, values);
    }
    InstallFinanceTable(parsed);
}

// Builds the 20-byte head of an answer: type at 0, request index at 2, the grid's address field at
// 4, count at 16. A total other than 0 goes to byte 18, over the high half of the count. For 40
// rows of 5,000, bytes 16 and 17 hold 40 and bytes 18 and 19 hold 5000, so the count must fit 16
// bits whenever a total is given.
std::string Head(WORD wType, long lCount, const CKqGridTable& grid, short nTotal = 0)
{
    std::string s(20, '\0');
    memcpy(&s[0], &wType, 2);
    s[2] = (char)AdvanceRequestIndex(0);
    const DWORD dwMe = AddressToField32(&grid);
    memcpy(&s[4], &dwMe, 4);
    memcpy(&s[16], &lCount, 4);
    if (nTotal != 0)
        memcpy(&s[18], &nTotal, 2);
    return s;
}

// Installed as g_pfnGridAnswerFilter; it returns 1 whatever it is handed, so no answer made up
// here is judged by its content.
int AcceptAll(const void*)
{
    return 1;
}

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("ReportGridBench") {}
};

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    BuildMarket();
    g_pfnGridAnswerFilter = &AcceptAll;
    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1300, 1100, NULL, NULL, NULL, NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    host.Attach(hHost);
    CKqGridTable* pGrid = new CKqGridTable;
    CKqGridTable& grid = *pGrid;
    if (grid.Create(CRect(0, 0, 1280, 1024), &host, 0) == 0)
    {
        printf("no grid window\n");
        return 1;
    }
    // The heading takes row 0, which is why the page shown below and the sorted range both begin
    // at row 1.
    grid.SetFixedRowCount(1);
    for (WORD wId : {10073, 10047, 10058, 10049, 10050, 10057, 10051, 10052, 10053, 10054, 10055, 10056, 10059,
                     10062, 10064, 10065, 10066, 10067, 10070, 11172})
        grid.AddColumn(wId);
    grid.RebuildColumnIndex();
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < kStocks; i++)
        stocks.push_back(Share(i));
    // The list starts in code order, so rows 1 to 40 show Share(0) to Share(39), the same
    // securities the pushes carry. The pushes must therefore run before the sorts, which rearrange
    // the list.
    grid.SetStocksFromKeys(stocks.data(), kStocks);
    GridPageRange page = {1, (short)kRows};
    grid.ShowPage(&page);

    // A push for the 40 visible rows, prices rising each round; then the
    // same with the changed prices drawn in the highlight style.
    const int nRounds = 50;
    for (int nPass = 0; nPass < 2; nPass++)
    {
        if (nPass == 1)
            GetDisplaySettings()->SetOptionBits(PRICE_FLASH_SWITCH, 0);
        double dPush = 0;
        for (int n = 0; n < nRounds; n++)
        {
            std::string push = Head(0x0A01, kRows, grid);
            // Each push lifts a row's price by 10 over the one before, also from one pass to the
            // next: row 0 ends the first pass at 10490 and starts the second at 10500. No push
            // repeats a price, so every row has something to redraw.
            for (int r = 0; r < kRows; r++)
                push += Record(Share(r), 10000 + (nPass * nRounds + n) * 10 + r);
            // The push is put together before the clock starts. UpdateWindow belongs to the timed
            // part: without it the paint would stay pending and the figure would cover the filling
            // alone.
            const double t0 = BenchMilliseconds();
            Feed(grid, push);
            ::UpdateWindow(grid.m_hWnd);
            dPush += BenchMilliseconds() - t0;
        }
        printf("0x0A01 push of %d rows (fill, flash timers, redraw%s): %.2f ms each over %d pushes (frame 16 ms)\n",
               kRows, nPass == 1 ? ", changed prices highlighted" : "", dPush / nRounds, nRounds);
    }
    GetDisplaySettings()->ClearOptionBits(PRICE_FLASH_SWITCH, 0);

    // Local sorts of the whole list.
    double t0 = BenchMilliseconds();
    // The last argument is the direction. No UpdateWindow follows the sorts, so a paint still
    // pending is not in their figures.
    grid.SortStockRows(10047, 1, kRows, TRUE);
    grid.ShowPage(&page);
    printf("local sort of %d securities by 名称 and page shown: %.2f ms\n", kStocks, BenchMilliseconds() - t0);
    t0 = BenchMilliseconds();
    grid.SortStockRows(11172, 1, kRows, TRUE);
    grid.ShowPage(&page);
    printf("local sort of %d securities by a finance column (values read): %.2f ms\n", kStocks,
           BenchMilliseconds() - t0);
    t0 = BenchMilliseconds();
    // Same column as the sort before, with just the direction changed. It has to come directly
    // after that sort, or the values would not be at hand and the figure would include reading
    // them.
    grid.SortStockRows(11172, 1, kRows, FALSE);
    grid.ShowPage(&page);
    printf("direction change of the finance sort (cached values): %.2f ms\n", BenchMilliseconds() - t0);

    // A 0x0203 page answer.
    grid.ClearSort();
    grid.SetRowPaging(TRUE);
    grid.BuildPages(kStocks + 1, -1, 0);
    double dPage = 0;
    for (int n = 0; n < nRounds; n++)
    {
        std::string answer = Head(0x0203, kRows, grid, (short)kStocks);
        // The 40 securities of an answer are 13 apart and the next answer starts 97 further on. As
        // 97 is no multiple of 13, two successive answers share no security, and each one replaces
        // the whole page. The remainder wraps the last answers back to the start of the list.
        for (int r = 0; r < kRows; r++)
            answer += Record(Share((n * 97 + r * 13) % kStocks), 10500 + r);
        const double t1 = BenchMilliseconds();
        Feed(grid, answer);
        ::UpdateWindow(grid.m_hWnd);
        dPage += BenchMilliseconds() - t1;
    }
    printf("0x0203 page answer of %d rows through ShowPage: %.2f ms each over %d answers\n", kRows, dPage / nRounds,
           nRounds);

    // A full repaint.
    CClientDC screen(NULL);
    CDC dc;
    // A new memory DC has a bitmap of one pixel; selecting one of the grid's size makes the paints
    // do their full work, off the screen.
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 1280, 1024);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // One paint before the clock starts, so that work done at the first paint alone does not weigh
    // on the average.
    grid.OnDraw(&dc);
    t0 = BenchMilliseconds();
    for (int n = 0; n < nRounds; n++)
        grid.OnDraw(&dc);
    printf("full repaint of the report grid (%d rows x %d columns): %.2f ms each over %d paints\n", grid.GetRowCount(),
           grid.GetColumnCount(), (BenchMilliseconds() - t0) / nRounds, nRounds);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
    // both objects are destroyed.
    dc.SelectObject(pOld);
    grid.m_bAutoDelete = 0;
    grid.DestroyWindow();
    delete pGrid;
    ::DestroyWindow(host.Detach());
    return 0;
}
