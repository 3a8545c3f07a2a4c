// The colour control's plane rebuild: views 1, 2, 3 and 9 at 300 x 260 and
// at 800 x 600, each built from nothing (the bar too) as on every bar move
// of views 2 and 9-14, against one 16 ms frame.
#include "bench/BenchFramework.h"
#include "uilib/theme/UxColorCtrl.h"
#include "uilib/theme/UxColorCtrlGradientView.h"
#include <stdio.h>

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("ColorPlaneBench") {}
};
CBenchApp theApp;

int main()
{
    if (!BenchStartFramework())
        return 1;
    printf("colour planes (pixel fills, block %d):\n", CUxColorCtrl::GradientView::FillBlock());
    const SIZE sizes[] = {{300, 260}, {800, 600}};
    const int views[] = {1, 2, 3, 9};
    for (const SIZE& s : sizes)
        for (int nView : views)
        {
            CUxColorCtrl::GradientView view(nView);
            view.Layout(NULL, NULL, s.cx, s.cy, false);
            view.SetRGB(RGB(40, 120, 200));
            const int nRounds = 20;
            double dBest = 1e9;
            for (int i = 0; i < nRounds; i++)
            {
                view.SetRGB(RGB(40 + i, 120, 200));
                view.ReleaseCache();
                view.Layout(NULL, NULL, s.cx, s.cy, true);
                const double t0 = BenchMilliseconds();
                view.CreatePlaneBitmap(NULL, NULL);
                view.CreateBarBitmap(NULL, NULL);
                const double dt = BenchMilliseconds() - t0;
                if (dt < dBest)
                    dBest = dt;
            }
            printf("view %2d at %ld x %ld: plane and bar %.2f ms (best of %d)%s\n", nView, s.cx, s.cy, dBest, nRounds,
                dBest <= 16.0 ? "" : "  [over one 16 ms frame]");
        }
    return 0;
}
