// Right-hand panel table timings on a Shanghai share, each against one
// 16 ms frame: the order book taking a 0x0602 of 4,800 snapshots; the big
// orders taking a 0x0901 of 20,000 orders; 1,000 market-wide tick pushes of
// 5,000 records each, 1 % of them big orders put into their place in the
// table (the rows are not sorted again); one paint of each panel's grid.
// The two large tables write a row's cells when the row is first reached:
// the figures say how many rows were written after the answer and its paint,
// and what a jump to the first rows costs (scroll, paint, rows written).
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/GridBuySellOrder.h"
#include "grid/rightpanel/GridFinance.h"
#include "grid/rightpanel/GridMassData.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"

namespace {

// Printed beside the times for comparison and not enforced; 16 ms is roughly one frame at 60 Hz.
const double kFrameMs = 16.0;

// Overwrites sizeof(T) bytes at nAt, so the cast at each call decides the width of the field. The
// string does not grow: nAt + sizeof(T) must lie within it. memcpy is used because the offset need
// not be aligned for T.
template <class T> void Put(std::string& s, size_t nAt, T value)
{
    memcpy(&s[nAt], &value, sizeof(T));
}

// Bytes 0, 4 and 8 take the type, the requester and the 8-byte key; bytes 16 to 19 stay zero. What
// the callers append starts at byte 20.
std::string Head(WORD wType, long lRequester)
{
    std::string s(20, '\0');
    Put(s, 0, wType);
    Put(s, 4, lRequester);
    const StockKey key = ShareKey();
    memcpy(&s[8], &key, 8);
    return s;
}

// Asks about each row without painting, so counting does not itself bring rows into view.
int MadeRows(const CKqGridCtrl& grid)
{
    int n = 0;
    for (int r = 0; r < grid.GetRowCount(); r++)
        n += grid.IsRowMade(r) ? 1 : 0;
    return n;
}

// The scroll bar's top: the first rows come into view and are painted.
void JumpToTop(const char* pszTable, CKqGridCtrl& grid)
{
    const int nBefore = MadeRows(grid);
    const double t0 = BenchMilliseconds();
    // SendMessage returns after the scroll has been handled, and UpdateWindow then paints at once,
    // so both fall within the measured time.
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    grid.UpdateWindow();
    printf("%s: a jump to the first rows and their paint: %.2f ms, %d rows written (%d before)\n", pszTable,
           BenchMilliseconds() - t0, MadeRows(grid), nBefore);
}

double PaintOnce(CKqGridCtrl& grid)
{
    CRect rect;
    grid.GetClientRect(&rect);
    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, rect.Width() + 1, rect.Height() + 1);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // This untimed paint reaches the visible rows first, so the 20 timed ones repaint cells that
    // are already written. The row counts printed after a call to PaintOnce include the rows
    // reached here.
    grid.OnDraw(&dc);
    const int nRounds = 20;
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        grid.OnDraw(&dc);
    const double dEach = (BenchMilliseconds() - t0) / nRounds;
    dc.SelectObject(pOld);
    return dEach;
}

void OrderBookCases(CWnd& host, StockEntry* pStock)
{
    CDefRightBase* pPanel = CDefRightBase::CreatePanel(&host, 40031);
    if (pPanel == NULL)
        return;
    pPanel->MoveWindow(0, 0, 240, 600);
    pPanel->SetStock(pStock);
    CGridBuySellOrder* pGrid = dynamic_cast<CGridBuySellOrder*>(pPanel->GetGrid());
    const int kSnapshots = 4800;
    // The requester field carries the address of this very grid, as in a reply to its own request.
    // The date and the count follow at bytes 20 and 24, the records from byte 28.
    std::string answer = Head(0x0602, (long)AddressToField32(pGrid));
    AppendValue(answer, (long)20240305);
    AppendValue(answer, (long)kSnapshots);
    for (int i = 0; i < kSnapshots; i++)
    {
        // A snapshot is 96 bytes: 16 bytes of leading fields, then two groups of five price and
        // volume pairs, 8 bytes a pair, at 16 and at 56. The last pair ends exactly at byte 96.
        std::string r(96, '\0');
        // Twenty snapshots in a row share one value: 0 to 19 give 0, and 4799 gives 239.
        Put(r, 0, (short)(i * 240 / kSnapshots));
        Put(r, 4, (DWORD)(100 * (i + 1)));
        // Moves between 995 and 1005: i = 0 gives 995, i = 1 gives 1002. The first group of prices
        // falls from this value and the second rises from one above it, so the two sides never
        // cross.
        const long lPrice = 1000 + (i * 7) % 11 - 5;
        Put(r, 8, lPrice);
        for (int k = 0; k < 5; k++)
        {
            Put(r, 16 + 8 * k, lPrice - k);
            Put(r, 20 + 8 * k, (long)(100 * (k + 1)));
            Put(r, 56 + 8 * k, lPrice + 1 + k);
            Put(r, 60 + 8 * k, (long)(200 * (k + 1)));
        }
        answer += r;
    }
    const int nRounds = 5;
    double dAll = 0;
    // The same answer goes in five times, so the average covers one fill of a new table and four
    // of a table already filled.
    for (int n = 0; n < nRounds; n++)
    {
        const double t0 = BenchMilliseconds();
        pGrid->FillFromAnswer((const BYTE*)answer.data(), (long)answer.size());
        dAll += BenchMilliseconds() - t0;
    }
    printf("order book: 0x0602 of %d snapshots into %d rows: %.2f ms each (frame %.0f ms)\n", kSnapshots,
           pGrid->GetDataRows(), dAll / nRounds, kFrameMs);
    printf("order book: one paint of the panel's grid: %.2f ms\n", PaintOnce(*pGrid));
    printf("order book: rows written after the answers and the paints: %d of %d\n", MadeRows(*pGrid),
           pGrid->GetRowCount());
    JumpToTop("order book", *pGrid);
    pPanel->DestroyWindow();
    delete pPanel;
}

void BigOrderCases(CWnd& host)
{
    CDefRightBase* pPanel = CDefRightBase::CreatePanel(&host, 40033);
    if (pPanel == NULL)
        return;
    pPanel->MoveWindow(250, 0, 240, 600);
    CGridMassData* pGrid = dynamic_cast<CGridMassData*>(pPanel->GetGrid());
    const StockKey key = ShareKey();
    const int kOrders = 20000;
    std::string answer = Head(0x0901, (long)AddressToField32(pGrid));
    // Zero bytes extend the head to 144, which puts the count at byte 144 and the 24-byte records
    // from byte 148 on.
    answer.resize(144, '\0');
    AppendValue(answer, (long)kOrders);
    for (int i = 0; i < kOrders; i++)
    {
        std::string r(24, '\0');
        // Runs from 0 to 119 over the 20,000 orders. The pushes below go on with 120 to 239, so
        // what they bring is later than everything in the answer.
        Put(r, 0, (short)(i * 120 / kOrders));
        memcpy(&r[4], &key, 8);
        Put(r, 12, (long)(1000 + i % 9));
        Put(r, 16, (long)(400 + i % 399));
        Put(r, 20, (long)(1 + i % 5));
        answer += r;
    }
    double t0 = BenchMilliseconds();
    pGrid->TakeAnswer((const BYTE*)answer.data(), (long)answer.size());
    printf("big orders: 0x0901 of %d orders into %d rows: %.2f ms (frame %.0f ms)\n", kOrders, pGrid->GetDataRows(),
           BenchMilliseconds() - t0, kFrameMs);
    // Paints now, so that the count below includes the rows in view.
    pGrid->UpdateWindow();
    printf("big orders: rows written after the answer and its paint: %d of %d\n", MadeRows(*pGrid),
           pGrid->GetRowCount());
    JumpToTop("big orders", *pGrid);

    const int kPushes = 1000, kRecords = 5000;
    // The pushes are built in full beforehand, about 100 KB each and 100 MB together, to keep
    // string building out of the timed loop.
    std::vector<std::string> pushes;
    for (int n = 0; n < kPushes; n++)
    {
        std::string s(18, '\0');
        Put(s, 0, (WORD)0x0A01);
        // Here the requester field repeats the type instead of naming a grid, as the push is meant
        // for no single one. The head is just 18 bytes, with a 16-bit count at byte 16.
        Put(s, 4, (long)0x0A01);
        Put(s, 16, (short)kRecords);
        for (int i = 0; i < kRecords; i++)
        {
            // Records are 20 bytes long. The key is the same in each, so within a push they differ
            // in the last field, which is 50000 in 50 of the 5,000 and at most 5000 in the others.
            std::string r(20, '\0');
            memcpy(&r[0], &key, 8);
            Put(r, 10, (short)(120 + n * 120 / kPushes));
            Put(r, 12, (long)1003);
            // 1 % big orders (500 lots), the rest small trades.
            Put(r, 16, (DWORD)(i % 100 == 0 ? 50000 : 100 * (1 + i % 50)));
            s += r;
        }
        pushes.push_back(s);
    }
    double dAll = 0, dWorst = 0;
    for (const std::string& push : pushes)
    {
        t0 = BenchMilliseconds();
        pGrid->TakePush((const BYTE*)push.data(), (long)push.size());
        const double d = BenchMilliseconds() - t0;
        dAll += d;
        // The worst push is kept because a mean over 1,000 would hide a single long stall.
        // Painting is not forced in this loop and is measured separately below.
        if (d > dWorst)
            dWorst = d;
    }
    printf("big orders: %d market-wide pushes of %d records (1 %% taken): %.3f ms each (worst %.2f ms), table "
           "%d rows\n",
           kPushes, kRecords, dAll / kPushes, dWorst, pGrid->GetDataRows());
    printf("big orders: one paint of the panel's grid: %.2f ms\n", PaintOnce(*pGrid));
    pPanel->DestroyWindow();
    delete pPanel;
}

void FinanceCases(CWnd& host, StockEntry* pStock)
{
    // A panel that cannot be created is skipped and the others are still measured. These grids are
    // fed no answer here; they show what they hold after SetStock.
    for (UINT nId : {40030u, 40034u, 40032u})
    {
        CDefRightBase* pPanel = CDefRightBase::CreatePanel(&host, nId);
        if (pPanel == NULL)
            continue;
        pPanel->MoveWindow(500, 0, 240, 600);
        pPanel->SetStock(pStock);
        printf("panel %u: one paint of the grid (%d rows): %.2f ms\n", nId, pPanel->GetGrid()->GetRowCount(),
               PaintOnce(*pPanel->GetGrid()));
        pPanel->DestroyWindow();
        delete pPanel;
    }
}

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("RightPanelBench") {}
};

int AcceptAll(const void*)
{
    return 1;
}

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    // The share must exist before FindStockByKey below looks it up by the same key.
    BuildOneShareMarket();
    g_pfnGridAnswerFilter = &AcceptAll;
    // The order book fills only while a page frame is active.
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    if (!pMain->Create(NULL, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE))
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    app.m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    // The qualified call goes straight to the base class, past any Create of CKqChildFrame.
    if (!pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      CRect(0, 0, 900, 700), pMain))
    {
        printf("no page frame\n");
        return 1;
    }
    const StockKey key = ShareKey();
    StockEntry* pStock = FindStockByKey(&key, FALSE);
    OrderBookCases(*pFrame, pStock);
    BigOrderCases(*pFrame);
    FinanceCases(*pFrame, pStock);
    // Destroying the main window takes the page frame, its child, with it. The application's
    // pointer is cleared next, since the window it named is gone.
    pMain->DestroyWindow();
    app.m_pMainWnd = NULL;
    return 0;
}
