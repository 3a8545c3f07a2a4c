// Grid selection timings on a board of 5,000 rows x 19 columns (about
// 95,000 data cells): select-all, a Ctrl-click that extends a selected
// column by another one, each beside a plain pass over the same cells'
// state words (the memory floor), and the repaint of the screen after
// select-all against a 60 Hz frame.
#include "grid/KqGridCtrl.h"
#include "base/PublicData.h"
#include "fw/WinApp.h"
#include <stdio.h>
#include "bench/BenchFramework.h"

namespace {

const int kRows = 1 + 5000;
const int kCols = 19;

void FillQuotes(CKqGridCtrl& grid)
{
    char szText[32];
    for (int r = 1; r < grid.GetRowCount(); r++)
    {
        sprintf(szText, "股票%04d", r);
        grid.SetItemText(r, 0, szText);
        for (int c = 1; c < grid.GetColumnCount(); c++)
        {
            sprintf(szText, "%c%d.%02d", (r + c) % 3 == 0 ? '-' : '+', (r * 7 + c) % 100, (r + c * 13) % 100);
            grid.SetItemText(r, c, szText);
        }
    }
}

// Sets and clears the selected bit of every data cell once: what any
// selection of all cells has to touch at the least.
double MemoryPass(CKqGridCtrl& grid, int nFirstCol, int nLastCol)
{
    const double t0 = BenchMilliseconds();
    for (int r = 1; r < grid.GetRowCount(); r++)
    {
        CGridRow* pRow = grid.GetRow(r);
        for (int c = nFirstCol; c <= nLastCol; c++)
            if (CGridCell* pCell = pRow->GetCellAt(c))
                pCell->m_dwState ^= GVIS_SELECTED;
    }
    for (int r = 1; r < grid.GetRowCount(); r++)
    {
        CGridRow* pRow = grid.GetRow(r);
        for (int c = nFirstCol; c <= nLastCol; c++)
            if (CGridCell* pCell = pRow->GetCellAt(c))
                pCell->m_dwState ^= GVIS_SELECTED;
    }
    return (BenchMilliseconds() - t0) / 2;
}

void BenchSelection(CWnd* pHost)
{
    CKqGridCtrl* pGrid = new CKqGridCtrl(kRows, kCols, 1, 1);
    if (pGrid->Create(CRect(0, 0, 1280, 1024), pHost, 0) == 0)
    {
        printf("no grid window\n");   // a grid whose window fails deletes itself
        return;
    }
    pGrid->SetRowHeights(24, 1, -1);
    for (int c = 0; c < kCols; c++)
        pGrid->SetColumnWidth(c, 1280 / kCols);
    pGrid->AddStyleFlags(GVS_SELECTION | GVS_DRAWING);
    FillQuotes(*pGrid);
    const int nCells = (kRows - 1) * (kCols - 1);

    // Select-all from nothing selected, cleared between rounds.
    const int nRounds = 20;
    double dAll = 0;
    for (int i = 0; i < nRounds; i++)
    {
        pGrid->SetSelectedRange(-1, -1, -1, -1);
        ::ValidateRect(pGrid->m_hWnd, NULL);
        const double t0 = BenchMilliseconds();
        pGrid->SelectAllCells();
        dAll += BenchMilliseconds() - t0;
    }
    dAll /= nRounds;
    double dFloor = 0;
    for (int i = 0; i < nRounds; i++)
        dFloor += MemoryPass(*pGrid, 1, kCols - 1);
    dFloor /= nRounds;
    printf("select-all of %d rows x %d columns (%d cells, %d in the map): %.2f ms each over %d; "
           "a memory pass over the same cells: %.3f ms (%.0f x)\n",
           kRows - 1, kCols - 1, nCells, (int)pGrid->m_selectedCells.GetCount(), dAll, nRounds, dFloor,
           dFloor > 0 ? dAll / dFloor : 0.0);

    // The repaint that select-all asks for: the screen of the grid.
    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 1280, 1024);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    pGrid->OnDraw(&dc);
    const int nPaints = 50;
    const double tPaint = BenchMilliseconds();
    for (int i = 0; i < nPaints; i++)
        pGrid->OnDraw(&dc);
    const double dPaint = (BenchMilliseconds() - tPaint) / nPaints;
    dc.SelectObject(pOld);
    printf("repaint after select-all (1280 x 1024, every shown cell selected): %.2f ms each over %d "
           "(a 60 Hz frame is 16.7 ms)\n", dPaint, nPaints);

    // Ctrl-click extension: column 3 selected, then Ctrl keeps it and the
    // heading click on column 12 selects that column too.
    double dExtend = 0;
    for (int i = 0; i < nRounds; i++)
    {
        pGrid->m_prevSelectedCells.RemoveAll();
        pGrid->SetSelectedRange(1, 3, kRows - 1, 3);
        ::ValidateRect(pGrid->m_hWnd, NULL);
        const double t0 = BenchMilliseconds();
        // What the press does with Ctrl: the selection kept aside ...
        for (POSITION pos = pGrid->m_selectedCells.GetStartPosition(); pos != NULL;)
        {
            DWORD dwKey;
            GridCellPos cell;
            pGrid->m_selectedCells.GetNextAssoc(pos, dwKey, cell);
            pGrid->m_prevSelectedCells.SetAt(dwKey, cell);
        }
        // ... and the heading click's selection of the column.
        pGrid->m_selectionStart.row = 0;
        pGrid->m_selectionStart.col = 12;
        pGrid->m_nMouseMode = 2;
        GridCellPos cell = {0, 12};
        pGrid->OnSelecting(cell);
        dExtend += BenchMilliseconds() - t0;
    }
    dExtend /= nRounds;
    pGrid->m_nMouseMode = 0;
    double dFloorExtend = 0;
    for (int i = 0; i < nRounds; i++)
        dFloorExtend += MemoryPass(*pGrid, 3, 3) + MemoryPass(*pGrid, 12, 12);
    dFloorExtend /= nRounds;
    printf("Ctrl-click extension of a selected column by another (%d rows, %d cells then in the map): %.2f ms "
           "each over %d; a memory pass over the same cells: %.3f ms (%.0f x)\n",
           kRows - 1, (int)pGrid->m_selectedCells.GetCount(), dExtend, nRounds, dFloorExtend,
           dFloorExtend > 0 ? dExtend / dFloorExtend : 0.0);
    pGrid->DestroyWindow();   // deletes itself
}

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("GridSelectionBench") {}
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
    BenchSelection(&host);
    ::DestroyWindow(host.Detach());
    return 0;
}
