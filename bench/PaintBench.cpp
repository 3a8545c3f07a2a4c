// Paint timings of the Office 2003 look: its colour rebuild (three 256 by
// 256 gradient pictures), from system colours and from taskband colours;
// 1,000 push buttons and 1,000 menu items painted through one buffered DC.
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include <stdio.h>
#include "bench/BenchClock.h"

namespace {

// Times the colour rebuild of the installed paint manager and then its painting of buttons and
// menu items. main() installs the manager in the shared holder and passes it to BenchRebuild once
// for each colour source; one untimed rebuild there keeps first-use costs out of the average. The
// fixed taskband colours are withdrawn before the painting rounds start.
void BenchRebuild(CUxPaintManager* p, const char* pszHow, int nRounds)
{
    p->RebuildColorMap();
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        p->RebuildColorMap();
    printf("Office 2003 colour rebuild (%s): %.2f ms each over %d rebuilds\n", pszHow, (BenchMilliseconds() - t0) / nRounds,
        nRounds);
}

} // namespace

int main()
{
    BenchSettle();
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    holder.InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    CUxPaintManager* p = holder.GetInstalled();
    BenchRebuild(p, "system colours", 20);
    const COLORREF taskband[UXTB_COUNT] = {RGB(210, 225, 250), RGB(255, 255, 255), RGB(100, 130, 180),
        RGB(40, 60, 100), RGB(150, 180, 230), RGB(59, 97, 156), RGB(255, 213, 140)};
    holder.SetFixedTaskbandColors(taskband);
    BenchRebuild(p, "taskband colours", 20);
    holder.SetFixedTaskbandColors(NULL);
    p->OnSysColorChange();

    // A screen-compatible target of 1,000 cells of 80 by 22.
    CDC target;
    target.CreateCompatibleDC(NULL);
    CDC* pScreen = CDC::FromHandle(::GetDC(NULL));
    CBitmap bitmap;
    // The bitmap is made compatible with the screen, not with target: a new memory DC holds a
    // monochrome bitmap, and one compatible with it would be monochrome too.
    bitmap.CreateCompatibleBitmap(pScreen, 25 * 80, 40 * 22);
    ::ReleaseDC(NULL, pScreen->GetSafeHdc());
    CBitmap* pOld = target.SelectObject(&bitmap);
    const CRect rcAll(0, 0, 25 * 80, 40 * 22);
    for (int nRound = 0; nRound < 3; nRound++)
    {
        double t0 = BenchMilliseconds();
        {
            // The inner block destroys the buffered DC before t1 is read, so the work of its
            // destructor counts in the time.
            CUxBufferedDC dc(&target, &rcAll, UXBDC_BUFFER);
            for (int i = 0; i < 1000; i++)
            {
                // There are 25 cells to a row, each with a 2-pixel gap: item 27 is in column 2 of
                // row 1, at (160, 22) to (238, 42).
                CRect rc((i % 25) * 80, (i / 25) * 22, (i % 25) * 80 + 78, (i / 25) * 22 + 20);
                PaintPushButtonData data(NULL, true, rc, "报价(&Q)", true, i % 3 == 1, i % 3 == 2, false, true, true,
                    false, false, i % 5 == 0);
                p->PaintPushButton(dc, data);
            }
        }
        double t1 = BenchMilliseconds();
        {
            CUxBufferedDC dc(&target, &rcAll, UXBDC_BUFFER);
            for (int i = 0; i < 1000; i++)
            {
                CRect rc((i % 25) * 80, (i / 25) * 22, (i % 25) * 80 + 78, (i / 25) * 22 + 20);
                PaintMenuItemData data(NULL, rc, 24, "打开页面(&O)", "Ctrl+O", 0, i % 7 == 0, i % 11 == 0, false,
                    false);
                // The different divisors mix the states: item 0 is disabled, selected and checked,
                // while item 36 is enabled, selected and checked.
                data.bEnabled = i % 13 != 0;
                data.bSelected = i % 9 == 0;
                data.bChecked = i % 4 == 0;
                p->PaintMenuItem(dc, data);
            }
        }
        double t2 = BenchMilliseconds();
        printf("1,000 push buttons through one buffered DC: %.1f ms; 1,000 menu items: %.1f ms\n", t1 - t0, t2 - t1);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
    // the destructors run.
    target.SelectObject(pOld);
    return 0;
}
