// Timings of the toolbar and the menu bar: one floating SizeToolBar of 30
// buttons fitted to a height (every width from half a button up to the
// work area is tried; each button is measured once per search), and the
// relayout of a menu bar of 12 titles (rebuilt from the menu, laid out).
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "fw/WinApp.h"
#include <stdio.h>
#include "bench/BenchClock.h"

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("ToolbarBench") {}
};
CBenchApp theApp;

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
        return 1;
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    CFrameWnd* pFrame = new CFrameWnd;
    pFrame->Create(NULL, "ToolbarBench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    UxCommandManager()->AddProfile("Torquelin", pFrame->m_hWnd);
    CUxControlBar::FrameEnableDocking(pFrame, CBRS_ALIGN_ANY, TRUE);

    // 30 commands with texts, on a floating toolbar.
    UINT ids[30];
    for (int i = 0; i < 30; i++)
    {
        ids[i] = 2000 + i;
        CUxCommandItem* p = UxCommandManager()->NewCommand("Torquelin", ids[i]);
        p->m_strToolbarText.Format("按钮%d", i + 1);
    }
    CUxToolControlBar* pBar = new CUxToolControlBar;
    pBar->Create("Bench", pFrame, 0xE901, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pBar->SetButtons(ids, 30);
    pFrame->FloatControlBar(pBar, CPoint(100, 100));
    RECT rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    const int nRounds = 20;
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        pBar->SizeToolBar(1, true);   // no width fits: the whole search runs
    const double tSize = (BenchMilliseconds() - t0) / nRounds;
    printf("floating SizeToolBar, 30 buttons, work area %ld px: %.2f ms\n", rcWork.right - rcWork.left, tSize);

    // A menu bar of 12 titles.
    HMENU hMenu = ::CreateMenu();
    for (int i = 0; i < 12; i++)
    {
        HMENU hSub = ::CreatePopupMenu();
        ::AppendMenuA(hSub, MF_STRING, 3000 + i, "命令");
        char sz[32];
        wsprintfA(sz, "标题%d(&%c)", i + 1, 'A' + i);
        ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hSub, sz);
    }
    ::SetMenu(pFrame->m_hWnd, hMenu);
    UxCommandManager()->UpdateFromMenu("Torquelin", hMenu, false, true, true);
    CUxMenuControlBar* pMenuBar = new CUxMenuControlBar;
    pMenuBar->Create(NULL, pFrame, 0xE902, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    pMenuBar->EnableDocking(CBRS_ALIGN_TOP);
    pFrame->DockControlBar(pMenuBar, 59419);
    pFrame->RecalcLayout();
    t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        pMenuBar->UpdateMenuBar(true);
    const double tMenu = (BenchMilliseconds() - t0) / nRounds;
    printf("menu bar of %d titles rebuilt and laid out: %.2f ms\n", pMenuBar->GetButtonsCount(), tMenu);
    pFrame->DestroyWindow();
    return 0;
}
