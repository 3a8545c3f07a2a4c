// Grid timings: a full repaint of a 1280 x 1024 grid of quote texts (40 data
// rows x 30 columns shown), building the row pages of 5,000 rows and showing
// each page, and deleting 5,000 data rows.
#include "grid/KqGridCtrl.h"
#include "base/PublicData.h"
#include "fw/WinApp.h"
#include <stdio.h>
#include "bench/BenchFramework.h"

namespace {

// A paged grid that writes the texts of the rows a page shows, as the report
// grids do.
class CPagedBenchGrid : public CKqGridCtrl
{
public:
    CPagedBenchGrid(int nRows, int nCols) : CKqGridCtrl(nRows, nCols, 1, 1) {}
    // Fills the grid rows with the data rows pPage->first to pPage->last. Row 0 is left alone, and
    // a null page is neither written nor counted.
    void ShowPage(GridPageRange* pPage) override
    {
        if (pPage == NULL)
            return;
        char szText[32];
        for (int r = 1; r < GetRowCount(); r++)
        {
            // Grid row 1 shows the page's first data row: on a page with first = 41, row 1 shows
            // data row 41 and row 3 shows 43.
            const int nDataRow = pPage->first + r - 1;
            for (int c = 0; c < GetColumnCount(); c++)
            {
                // A page may hold fewer data rows than the grid has rows; the rest are blanked so
                // that no texts of the page shown before stay in them.
                if (nDataRow > pPage->last)
                    szText[0] = 0;
                else
                    sprintf(szText, "%c%d.%02d", (nDataRow + c) % 3 == 0 ? '-' : '+', nDataRow % 97, c);
                SetItemText(r, c, szText);
            }
        }
        // BenchPaging sets this to 0 before its timed loop and divides by it afterwards.
        m_nShown++;
    }
    int m_nShown = 0;
};

// Writes a name into column 0 and a signed number into every other column, leaving row 0 alone.
// The texts depend on the row and column only, so every run draws the same ones.
void FillQuotes(CKqGridCtrl& grid)
{
    char szText[32];
    for (int r = 1; r < grid.GetRowCount(); r++)
    {
        sprintf(szText, "股票%04d", r);
        grid.SetItemText(r, 0, szText);
        for (int c = 1; c < grid.GetColumnCount(); c++)
        {
            // The sign changes with each column: row 1 gets " 8.14" in column 1, "-9.27" in column
            // 2 and "+10.40" in column 3.
            sprintf(szText, "%c%d.%02d", (r + c) % 3 == 0 ? '-' : ((r + c) % 3 == 1 ? '+' : ' '), (r * 7 + c) % 100,
                    (r + c * 13) % 100);
            grid.SetItemText(r, c, szText);
        }
    }
}

void BenchRepaint(CWnd* pHost)
{
    const int nCols = 30, nRowHeight = 24;
    CKqGridCtrl* pGrid = new CKqGridCtrl(1 + 40, nCols, 1, 1);
    if (pGrid->Create(CRect(0, 0, 1280, 1024), pHost, 0) == 0)
    {
        printf("no grid window\n");   // a grid whose window fails deletes itself
        return;
    }
    // 40 rows of 24 pixels take 960 of the 1,024 pixels, which leaves 64 for row 0.
    pGrid->SetRowHeights(nRowHeight, 1, -1);
    // The division rounds down: 1280 / 30 is 42, so the columns cover 1,260 pixels.
    for (int c = 0; c < nCols; c++)
        pGrid->SetColumnWidth(c, 1280 / nCols);
    // The old line bits go first, so that none of them stays mixed with the new line style.
    pGrid->RemoveStyleFlags(GVS_LINE_BITS);
    pGrid->AddStyleFlags(GVS_LINES_BOTH);
    FillQuotes(*pGrid);
    GridCellRange range;
    pGrid->GetVisibleDataRange(range, NULL);

    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give
    // another one.
    bitmap.CreateCompatibleBitmap(&screen, 1280, 1024);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // One paint before the clock starts keeps first-time work out of the mean.
    pGrid->OnDraw(&dc);
    const int nRounds = 50;
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        pGrid->OnDraw(&dc);
    const double dEach = (BenchMilliseconds() - t0) / nRounds;
    // The bitmap is destroyed before the DC, so it must no longer be selected by then.
    dc.SelectObject(pOld);
    printf("full repaint of a 1280 x 1024 grid, rows %d-%d x columns %d-%d shown: %.2f ms each over %d paints "
           "(a 60 Hz frame is 16.7 ms)\n",
           range.minRow, range.maxRow, 0, range.maxCol, dEach, nRounds);
    pGrid->DestroyWindow();   // deletes itself
}

void BenchPaging(CWnd* pHost)
{
    CPagedBenchGrid* pGrid = new CPagedBenchGrid(1 + 40, 10);
    // 800 pixels hold the 40 data rows of 20 pixels set below; 27 are left for row 0.
    if (pGrid->Create(CRect(0, 0, 1000, 27 + 800), pHost, 0) == 0)
    {
        printf("no grid window\n");
        return;
    }
    pGrid->SetRowHeights(20, 1, -1);
    pGrid->SetRowPaging(TRUE);
    // The total counts row 0 as well as the 5,000 data rows.
    const int nTotal = 1 + 5000;
    const int nRounds = 200;
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        pGrid->BuildPages(nTotal, -1, GRID_PAGES_NO_SELECT);
    const double dBuild = (BenchMilliseconds() - t0) / nRounds;
    // Built once more outside the clock, without the flag, for the key presses below to walk
    // through.
    pGrid->BuildPages(nTotal, -1, 0);
    const int nPages = pGrid->GetPageCount();
    // Pages shown during the builds must not count as pages turned.
    pGrid->m_nShown = 0;
    t0 = BenchMilliseconds();
    for (int i = 0; i < nPages; i++)
        pGrid->OnPageKey(VK_NEXT, 1, 0);
    const double dPages = BenchMilliseconds() - t0;
    printf("BuildPages over 5,000 rows (%d pages of %d rows): %.3f ms each over %d builds\n", nPages,
           pGrid->GetRowsPerColumnPage(), dBuild, nRounds);
    // The mean is taken over the pages really shown, not over the key presses, and the divisor
    // falls back to 1 if none was.
    printf("Page Down through all %d pages (each page's 40 rows x 10 columns written): %.2f ms, %.3f ms a page\n",
           pGrid->m_nShown, dPages, dPages / (pGrid->m_nShown > 0 ? pGrid->m_nShown : 1));
    pGrid->DestroyWindow();
}

void BenchDeleteDataRows(CWnd* pHost)
{
    const int nRounds = 5;
    double dTotal = 0;
    for (int i = 0; i < nRounds; i++)
    {
        // Deleting uses up the rows, so each round fills a new grid; only DeleteDataRows itself is
        // timed.
        CKqGridCtrl* pGrid = new CKqGridCtrl(1 + 5000, 30, 1, 1);
        if (pGrid->Create(CRect(0, 0, 1280, 1024), pHost, 0) == 0)
        {
            printf("no grid window\n");
            return;
        }
        FillQuotes(*pGrid);
        const double t0 = BenchMilliseconds();
        pGrid->DeleteDataRows();
        dTotal += BenchMilliseconds() - t0;
        pGrid->DestroyWindow();
    }
    printf("DeleteDataRows of 5,000 rows x 30 columns: %.2f ms each over %d grids\n", dTotal / nRounds, nRounds);
}

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("GridBench") {}
};

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    // The grids' parent (windows need a display: run under Xvfb).
    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1300, 1100, NULL, NULL, NULL, NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    // The CWnd only borrows the handle: Detach at the end hands it back, so that the window is
    // destroyed once, after the three benchmarks have used it as parent.
    host.Attach(hHost);
    BenchRepaint(&host);
    BenchPaging(&host);
    BenchDeleteDataRows(&host);
    ::DestroyWindow(host.Detach());
    return 0;
}
