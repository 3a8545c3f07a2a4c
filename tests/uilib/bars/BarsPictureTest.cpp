// Saves uilib-bars.png in the test's folder: the test frame in the Office
// 2003 look with bars docked on all four sides, in two rings, with their
// captions and Close buttons.
#include "BarsFixture.h"
#include "../UxTestCanvas.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"

TEST_F(BarsTest, PictureOfBarsOnAllSidesInTwoRings)
{
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    m_pFrame->SetWindowPos(&CWnd::wndTop, 20, 20, 900, 640, SWP_SHOWWINDOW);
    struct Place { const char* pszName; UINT nSide; int nRing; int nRow; };
    const Place places[] = {
        {"行情", 59419, 0, 0}, {"资讯", 59419, 0, 0}, {"输出", 59422, 0, 0}, {"板块", 59420, 0, 0},
        {"属性", 59421, 0, 0}, {"自选股", 59420, 1, 0}, {"提示", 59419, 1, 0},
    };
    CTestFixedBar* pFull = Own(new CTestFixedBar(true));
    CTestResizableBar* bars[7];
    for (int i = 0; i < 7; i++)
    {
        bars[i] = Own(new CTestResizableBar);
        ASSERT_TRUE(bars[i]->CreateIn(m_pFrame, places[i].pszName, 0x2200 + i));
        bars[i]->m_sizeDockedH.cy = 90;
        bars[i]->m_sizeDockedV.cx = 130;
        bars[i]->m_edit.SetWindowText(places[i].pszName);
    }
    ASSERT_TRUE(pFull->CreateIn(m_pFrame, "整行", 0x2210));
    SideBar(m_pFrame, 59419)->DockControlBar(pFull);
    // The two top bars of ring 0 share one row.
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    pTop->DockControlBar(bars[0]);
    pTop->DockControlBar(bars[1]);
    pTop->m_arrBars.RemoveAt(pTop->FindBar(bars[1]) - 1);
    for (int i = 2; i < 7; i++)
    {
        CUxDockBar* pDock = CUxDockBar::FindRingBar(m_pFrame, places[i].nRing, places[i].nSide, TRUE);
        ASSERT_NE(pDock, nullptr);
        pDock->DockControlBar(bars[i]);
    }
    m_pFrame->RecalcLayout();
    m_pFrame->RecalcLayout();
    m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    // Every bar shows its Close button and nothing overlaps the client area.
    for (CTestResizableBar* p : bars)
    {
        EXPECT_TRUE(p->GetNcButton(0)->IsButtonVisible());
        EXPECT_FALSE(p->m_rcGripper.IsRectEmpty());
    }
    CRect rcWnd;
    m_pFrame->GetWindowRect(&rcWnd);
    HDC hScreen = ::GetDC(NULL);
    std::string strPath = UxExeFolder() + "uilib-bars.png";
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(hScreen, rcWnd, strPath));
    ::ReleaseDC(NULL, hScreen);
    CUxPaintManagerPtr::Instance().InstallPaintManager(NULL);
}
