// Detail table timings, one section per table on a Shanghai share of a
// 1600x1000 page (two side-by-side blocks), each table opened by the detail
// window. The tick table: a 0x0601 answer
// of 5,000 ticks (list rebuilt, pages built, the newest page shown);
// 5,000 0x0A01 pushes appended one by one (each fills its one row) against
// one rebuild of the same list; painting the full page into a memory DC
// against one 16 ms frame.
#include "grid/detail/GridTrendDetail.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "datastore/KqDisk.h"
#include "fw/WinApp.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"

namespace {

const int kPageWidth = 1600;
const int kPageHeight = 1000;
const double kFrameMs = 16.0;

std::string Head(WORD wType, long lCount, const CKqGridTable* pRequester)
{
    std::string s(20, '\0');
    memcpy(&s[0], &wType, 2);
    s[2] = (char)AdvanceRequestIndex(0);
    const DWORD dwMe = pRequester != NULL ? AddressToField32(pRequester) : 0;
    memcpy(&s[4], &dwMe, 4);
    const StockKey key = ShareKey();
    memcpy(&s[8], &key, 8);
    memcpy(&s[16], &lCount, 4);
    return s;
}

// A day of n ticks: prices around the close, whole lots traded each time.
std::vector<TickRecord> Day(int n)
{
    std::vector<TickRecord> ticks((size_t)n);
    DWORD dwVolume = 0;
    for (int i = 0; i < n; i++)
    {
        TickRecord& t = ticks[(size_t)i];
        memset(&t, 0, sizeof(t));
        t.nMinute = (short)(i * 240 / n);
        t.cSeconds = (signed char)(i * 7 % 60);
        t.lPrice = 1000 + (i * 7) % 11 - 5;
        dwVolume += 100 * (1 + (i * 13) % 9);
        t.dwVolume = dwVolume;
        t.lBid = t.lPrice - 1;
        t.lAsk = t.lPrice + 1;
    }
    return ticks;
}

std::string TickAnswer(const CKqGridTable& grid, const std::vector<TickRecord>& ticks)
{
    std::string s = Head(DETAIL_ANS_TICKS, (long)ticks.size(), &grid);
    s.append((const char*)ticks.data(), ticks.size() * sizeof(TickRecord));
    return s;
}

std::string RealTimePush(short nMinute, short nStamp, long lPrice, DWORD dwVolume)
{
    std::string record(32 + GetRealTimeBodySize(0x1101), '\0');
    const StockKey key = ShareKey();
    memcpy(&record[0], &key, 8);
    memcpy(&record[8], &nMinute, 2);
    memcpy(&record[10], &nStamp, 2);
    memcpy(&record[44], &lPrice, 4);
    memcpy(&record[48], &dwVolume, 4);
    const long lBid = lPrice - 1, lAsk = lPrice + 1;
    memcpy(&record[56], &lBid, 4);
    memcpy(&record[96], &lAsk, 4);
    std::string s = Head(0x0A01, 1, NULL);
    return s + record;
}

int AcceptAll(const void*)
{
    return 1;
}

// A detail table of a kind on the page, opened by the detail window as the
// detail page opens it (its scroll bars are the window's).
template <class TTable> TTable* MakeTable(CWnd& host, long lKind, CTableBaseWndDetail*& pWindow)
{
    StockInfoRecord record;
    record.lValue = lKind;
    record.key = ShareKey();
    pWindow = new CTableBaseWndDetail;
    if (!pWindow->CreateTable(&record, CRect(0, 0, kPageWidth, kPageHeight), &host) ||
        !pWindow->OpenReport(&record, 0, 1))
        return NULL;
    TTable* pGrid = dynamic_cast<TTable*>(pWindow->GetGridTable());
    // The page of a detail page frame keeps its two blocks.
    if (pGrid != NULL)
        pGrid->SetColumnPageCount(2);
    return pGrid;
}

void DropTable(CTableBaseWndDetail* pWindow)
{
    pWindow->DestroyWindow();
    delete pWindow;
}

// Paints the table's full page into a memory DC, n times; ms per paint.
double PaintPage(CKqGridCtrl& grid, int n)
{
    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, kPageWidth, kPageHeight);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    grid.OnDraw(&dc);
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < n; i++)
        grid.OnDraw(&dc);
    const double dEach = (BenchMilliseconds() - t0) / n;
    dc.SelectObject(pOld);
    return dEach;
}

// --- The tick table ---------------------------------------------------------------------

void TickTableCases(CWnd& host)
{
    const int kTicks = 5000;
    CTableBaseWndDetail* pWindow = NULL;
    CGridTrendDetail* pGrid = MakeTable<CGridTrendDetail>(host, 97, pWindow);
    if (pGrid == NULL)
    {
        printf("no tick table window\n");
        return;
    }
    const std::vector<TickRecord> day = Day(kTicks);
    std::string answer = TickAnswer(*pGrid, day);
    const int nRounds = 20;
    double dAnswer = 0;
    for (int n = 0; n < nRounds; n++)
    {
        std::string copy = answer;
        const double t0 = BenchMilliseconds();
        Feed(*pGrid, copy);
        ::UpdateWindow(pGrid->m_hWnd);
        dAnswer += BenchMilliseconds() - t0;
    }
    printf("tick table: 0x0601 of %d ticks (list rebuilt, pages built, newest page shown): %.2f ms each over %d "
           "answers (frame %.0f ms)\n",
           (int)pGrid->GetTicks().size(), dAnswer / nRounds, nRounds, kFrameMs);

    double dShow = 0;
    for (int n = 0; n < nRounds; n++)
    {
        const double t0 = BenchMilliseconds();
        pGrid->ShowPage(pGrid->GetCurPageRange());
        dShow += BenchMilliseconds() - t0;
    }
    printf("tick table: the newest page (%d rows) filled again: %.2f ms each\n", pGrid->GetRowCount() - 1,
           dShow / nRounds);

    // 5,000 pushes one by one after a day of one tick.
    std::vector<TickRecord> first(day.begin(), day.begin() + 1);
    std::string start = TickAnswer(*pGrid, first);
    Feed(*pGrid, start);
    DWORD dwVolume = day[0].dwVolume;
    std::vector<std::string> pushes;
    for (int i = 1; i <= kTicks; i++)
    {
        dwVolume += 100 * (1 + (i * 13) % 9);
        pushes.push_back(RealTimePush((short)(i * 240 / kTicks), (short)(i & 0x7FFF), 1000 + (i * 7) % 11 - 5,
                                      dwVolume));
    }
    double dPushes = 0, dWorst = 0;
    for (std::string& push : pushes)
    {
        const double t0 = BenchMilliseconds();
        Feed(*pGrid, push);
        const double d = BenchMilliseconds() - t0;
        dPushes += d;
        if (d > dWorst)
            dWorst = d;
    }
    const size_t nList = pGrid->GetTicks().size();
    printf("tick table: %d 0x0A01 pushes appended one by one: %.4f ms each (worst %.2f ms, a page opened), "
           "%.1f ms in all; list %d ticks, %d pages\n",
           kTicks, dPushes / kTicks, dWorst, dPushes, (int)nList, pGrid->GetPageCount());
    // One rebuild of the same list: its answer with cumulative volumes.
    std::vector<TickRecord> same(pGrid->GetTicks());
    DWORD dwCum = 0;
    for (TickRecord& t : same)
        t.dwVolume = dwCum += t.dwVolume;
    std::string rebuild = TickAnswer(*pGrid, same);
    double t0 = BenchMilliseconds();
    Feed(*pGrid, rebuild);
    ::UpdateWindow(pGrid->m_hWnd);
    const double dRebuild = BenchMilliseconds() - t0;
    printf("tick table: one rebuild of the same %d ticks: %.2f ms (one push appends in %.1f%% of it)\n",
           (int)pGrid->GetTicks().size(), dRebuild, dRebuild > 0 ? 100.0 * dPushes / kTicks / dRebuild : 0.0);

    // A full page: the first.
    pGrid->m_nCurrentPage = 0;
    pGrid->ShowPage(pGrid->GetCurPageRange());
    const double dPaint = PaintPage(*pGrid, nRounds);
    printf("tick table: full %dx%d page (%d rows in %d blocks, %d columns) painted into a memory DC: %.2f ms each "
           "(%.0f%% of a %.0f ms frame)\n",
           kPageWidth, kPageHeight, pGrid->GetRowCount() - 1, pGrid->GetColumnPageCount(), pGrid->GetColumnCount(),
           dPaint, 100.0 * dPaint / kFrameMs, kFrameMs);
    DropTable(pWindow);
}

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("DetailTableBench") {}
};

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    BuildOneShareMarket();
    g_pfnGridAnswerFilter = &AcceptAll;
    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kPageWidth + 20, kPageHeight + 20, NULL,
                                 NULL, NULL, NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    host.Attach(hHost);
    TickTableCases(host);
    ::DestroyWindow(host.Detach());
    return 0;
}
