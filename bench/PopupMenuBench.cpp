// Popup menu timings: a 500-item menu built from a Windows menu and item by
// item with InsertItem (250 items beside it show the growth is linear),
// painting a 60-item menu, and one fade step of a 300 by 800 menu.
#include "bench/BenchClock.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <stdio.h>

namespace {

// Times building, painting and fading popup menus that all belong to one hidden target window,
// kept here for the helpers. main() creates that window and registers the commands of a 500-item
// menu under it before any popup is built, because InsertItem is given only command ids and no
// text. The helpers that build menus therefore have to use the same ids, starting at 10000, as
// MakeWindowsMenu.
HWND g_hTarget = NULL;

// Every 25th entry is a separator, so 500 items are 480 commands and 20 separators. The index runs
// on past them: item 24 is a separator and item 25 has id 10025. The caller destroys the menu.
HMENU MakeWindowsMenu(int nItems)
{
    HMENU hMenu = ::CreatePopupMenu();
    for (int i = 0; i < nItems; i++)
    {
        char sz[64];
        wsprintfA(sz, "菜单项目 %d(&M)\tCtrl+%d", i + 1, i % 10);
        if (i % 25 == 24)
            ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
        else
            ::AppendMenuA(hMenu, MF_STRING, 10000 + i, sz);
    }
    return hMenu;
}

double BuildFromMenu(int nItems)
{
    HMENU hMenu = MakeWindowsMenu(nItems);
    // The clock starts after the Windows menu is made and stops before either menu is destroyed,
    // so only the popup's own construction and sizing are timed.
    const double t0 = BenchMilliseconds();
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->UpdateFromMenu(g_hTarget, hMenu, false, true);
    p->GetContentSize();
    const double t = BenchMilliseconds() - t0;
    delete p;
    ::DestroyMenu(hMenu);
    return t;
}

double BuildByInsertItem(int nItems)
{
    const double t0 = BenchMilliseconds();
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->MakeRootMenu(g_hTarget);
    for (int i = 0; i < nItems; i++)
        p->InsertItem(i % 25 == 24 ? 0 : 10000 + i, -1);
    p->GetContentSize();   // the display, brought up to date once
    const double t = BenchMilliseconds() - t0;
    delete p;
    return t;
}

// The caller owns the returned menu and must delete it. UXTPM_NO_TRACKING lets main() carry on
// with the menu still up, to measure and paint it.
CUxPopupMenuWnd* ShownMenu(int nItems, int x, int y)
{
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->MakeRootMenu(g_hTarget);
    for (int i = 0; i < nItems; i++)
        p->InsertItem(i % 25 == 24 ? 0 : 10000 + i, -1);
    p->TrackPopupMenu(UXTPM_NO_TRACKING, x, y);
    return p;
}

} // namespace

int main()
{
    BenchSettle();
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    g_hTarget = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CUxCommandManager* pManager = UxCommandManager();
    pManager->AddProfile("Bench", g_hTarget);
    // 500 is the largest size built below, so the ids of the smaller menus are covered as well.
    HMENU hAll = MakeWindowsMenu(500);
    pManager->UpdateFromMenu("Bench", hAll, false, true, false);
    ::DestroyMenu(hAll);

    // C++ does not fix the order in which these four calls run, but each one times itself and
    // deletes its own menu, so the printed figures still match their labels.
    for (int nRound = 0; nRound < 3; nRound++)
        printf("menu from a Windows menu: 250 items %.1f ms, 500 items %.1f ms; item by item: 250 items %.1f ms, "
               "500 items %.1f ms\n",
            BuildFromMenu(250), BuildFromMenu(500), BuildByInsertItem(250), BuildByInsertItem(500));

    // painting a 60-item menu into a memory DC
    CUxPopupMenuWnd* p = ShownMenu(60, 10, 10);
    CRect rc;
    p->GetClientRect(&rc);
    CDC* pScreen = CDC::FromHandle(::GetDC(NULL));
    CDC mem;
    mem.CreateCompatibleDC(pScreen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pScreen, rc.Width(), rc.Height());
    ::ReleaseDC(NULL, pScreen->GetSafeHdc());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    for (int nRound = 0; nRound < 3; nRound++)
    {
        const int nPaints = 20;
        const double t0 = BenchMilliseconds();
        for (int i = 0; i < nPaints; i++)
            p->PaintPopup(mem, false);
        printf("60-item menu (%d x %d) painted: %.2f ms each (one frame: 16.0 ms)\n", rc.Width(), rc.Height(),
            (BenchMilliseconds() - t0) / nPaints);
    }
    mem.SelectObject(pOld);
    delete p;

    // one fade step of a 300 by 800 menu
    p = ShownMenu(30, 10, 10);
    // The size is forced, so the 30 items do not decide it; the client rectangle is read again
    // afterwards for the printed figures.
    p->SetWindowPos(NULL, 10, 10, 300, 800, SWP_NOZORDER | SWP_NOACTIVATE);
    p->GetClientRect(&rc);
    CDC* pWindowDC = p->GetDC();
    p->SetAnimationKind(UXANIM_FADE);
    // The animation kind is set before the preparation, and one frame is painted before the clock
    // starts, so the timed steps leave out the set-up.
    p->PrepareAnimation();
    p->PaintAnimationFrame(*pWindowDC);   // the first frame makes the three pictures
    for (int nRound = 0; nRound < 3; nRound++)
    {
        const int nSteps = 20;
        const double t0 = BenchMilliseconds();
        for (int i = 0; i < nSteps; i++)
            p->PaintAnimationFrame(*pWindowDC);
        printf("fade step of a %d x %d menu: %.2f ms each\n", rc.Width(), rc.Height(),
            (BenchMilliseconds() - t0) / nSteps);
    }
    // The DC belongs to the menu's window, so it is released before that window is deleted.
    p->ReleaseDC(pWindowDC);
    delete p;
    ::DestroyWindow(g_hTarget);
    return 0;
}
