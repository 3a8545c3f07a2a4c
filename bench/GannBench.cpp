// Gann page timings against one 16 ms frame: drawing the 25 x 25 square
// (numbers, cells and fonts rebuilt, then a plain repaint) and the 816-number
// hexagon into a memory DC, and 1,000 updates of a chart data window (new
// values and a paint each) as the chart cursor moves.
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "bench/BenchClock.h"
#include "chart/gann/DrawGannHexagon.h"
#include "chart/gann/DrawGannSquare.h"
#include "chart/pageview/CutPageBox.h"
#include "fw/afxwin.h"
#include <stdio.h>

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("GannBench") {}
};
CBenchApp theApp;

template <class Draw>
double PerCall(int nRuns, Draw draw)
{
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < nRuns; i++)
        draw(i);
    return (BenchMilliseconds() - t0) / nRuns;
}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL);
    RegisterProgramMessages();
    GetDisplaySettings()->InitDefaultItems();
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HBITMAP hBitmap = ::CreateBitmap(1600, 1000, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    const RECT rect = {0, 0, 1400, 900};
    const int nRuns = 50;

    CDrawGannSquare square;
    square.SetRect(&rect, NULL);
    GannSquareParams params = {13.1, 0.1, 25, 0, 0, 0};
    square.TakeParams(params);
    const double dSquareNew = PerCall(nRuns, [&](int) {
        square.m_nCalculated = 0;
        square.Draw(&dc, 0, 0);
    });
    const double dSquare = PerCall(nRuns, [&](int) { square.Draw(&dc, 0, 0); });
    printf("Gann square 25 x 25 (625 cells): %.3f ms recalculated, %.3f ms repainted, of a 16 ms frame\n",
           dSquareNew, dSquare);

    CDrawGannHexagon hexagon;
    hexagon.SetRect(&rect, NULL);
    GannHexagonParams hex = {13.1, 10, 20080321};
    hexagon.TakeParams(hex);
    const double dHexNew = PerCall(nRuns, [&](int) {
        hexagon.m_nCalculated = 0;
        hexagon.Draw(&dc, 0, 0);
    });
    const double dHex = PerCall(nRuns, [&](int) { hexagon.Draw(&dc, 0, 0); });
    printf("Gann hexagon (816 numbers, 720 drawn): %.3f ms recalculated, %.3f ms repainted, of a 16 ms frame\n",
           dHexNew, dHex);

    // The data window as a popup box of its own, updated as the cursor moves.
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600),
                   NULL, 0);
    AfxGetApp()->m_pMainWnd = &owner;
    CCutPageBox box(&owner, FALSE);
    box.CreateBox(&owner, &owner);
    CStringArray values;
    const char* const texts[] = {"20080305", "+10.50", "+10.80", "-10.20", "+10.60", " 1200", " 12.3万", "-0.15",
                                 "1.25%"};
    for (const char* psz : texts)
        values.Add(psz);
    const int nUpdates = 1000;
    const double dUpdate = PerCall(nUpdates, [&](int i) {
        CString str;
        str.Format("+%d.%02d", 10 + i % 3, i % 100);
        values[4] = str;
        box.SetData(&values, NULL, CUTBOX_KLINE, &owner);
        box.UpdateWindow();
    });
    printf("data window: 1,000 updates (values and paint) %.3f ms each, %.1f ms in all, of a 16 ms frame each\n",
           dUpdate, dUpdate * nUpdates);
    box.DestroyWindow();
    AfxGetApp()->m_pMainWnd = NULL;
    owner.DestroyWindow();
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    return 0;
}
