// The right pane in a real page view on the screen: the view host makes the
// manager for the right pane (page type 10), lays it out over the view and
// paints the title strip, the quote table of a real-time answer and the tick
// list through the view's own painting; the window as the screen shows it is
// kept as side-panel-window.png in the test's folder.
#include "chart/pageview/ViewCutPage.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRTitleTable.h"
#include "chart/side/RTableCell.h"
#include "market/PimMain.h"
#include "tests/chart/side/ScreenPixels.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <vector>

using namespace sidetest;

TEST(PanelWindow, TheViewHostShowsThePanelAndPaintsIt)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    const int cx = 300, cy = 600;
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "右小图", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, cy)));
    PanelView* pView = new PanelView;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), pFrame, AFX_IDW_PANE_FIRST,
                              NULL));
    pView->SendMessage(WM_INITIALUPDATE);
    // The page of the main area is a security's trend: panel type 3.
    pView->m_record.lValue = 96;
    ASSERT_EQ(1, pView->ShowRightPanelPage(pStock));
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pView->GetRightPanelPage());
    ASSERT_NE(pManager, nullptr);
    EXPECT_EQ(pView->GetCurrentPage(), pManager);
    EXPECT_EQ(3, pManager->GetPanelType());
    pView->RelayoutPage(0);
    CCutRBottom* pBottom = pManager->GetBottomPage();
    ASSERT_EQ(pManager->GetCurrentPage(), pBottom);
    ASSERT_EQ(40001, pBottom->GetCurrentId());
    // The manager covers the whole view, in the view's logical units.
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    pView->DeviceToLogicalRect(&rcClient);
    EXPECT_EQ(rcClient, CRect(pManager->m_rect));
    ASSERT_NE(pBottom->GetTitleStrip(), nullptr);
    ASSERT_NE(pBottom->GetUpperTable(), nullptr);
    ASSERT_NE(pBottom->GetLowerList(), nullptr);

    // A real-time answer above the previous close, and a list of ticks.
    std::string strBody(112, '\0');
    for (int i = 0; i < 5; i++)
    {
        PutAt(strBody, 24 + 8 * i, (long)(1050 - i));
        PutAt(strBody, 28 + 8 * i, (long)(100 * (i + 1)));
        PutAt(strBody, 64 + 8 * i, (long)(1051 + i));
        PutAt(strBody, 68 + 8 * i, (long)(200 * (i + 1)));
    }
    PutAt(strBody, 0, (long)1010);
    PutAt(strBody, 4, (long)1060);
    PutAt(strBody, 8, (long)990);
    PutAt(strBody, 12, (long)1050);
    PutAt(strBody, 16, (DWORD)1234500);
    const std::string strQuote = RealTimeAnswer(*pStock, strBody);
    CommEventRecord quote = DataEvent(strQuote);
    pView->DispatchQuoteData(&quote);
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 30; i++)
    {
        TickRecord tick;
        memset(&tick, 0, sizeof(tick));
        tick.nMinute = (short)(i * 3);
        tick.lPrice = 1040 + (i % 5) * 3 - (i % 3 == 0 ? 60 : 0);
        tick.dwVolume = 1000 * (i + 1);
        tick.lBid = 1045;
        tick.lAsk = 1046;
        ticks.push_back(tick);
    }
    pBottom->GetLowerList()->TakeTicks(ticks.data(), (int)ticks.size());
    ::InvalidateRect(pView->m_hWnd, NULL, FALSE);
    ::UpdateWindow(pView->m_hWnd);
    Pump();

    // The window tree: the view fills the frame.
    EXPECT_EQ(::GetParent(pView->m_hWnd), pFrame->m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(pView->m_hWnd));
    const std::vector<DWORD> pixels = ScreenPixels(pView->m_hWnd, cx, cy);
    // Positions in the view's pixels: its logical units may differ.
    auto Device = [&](CKqBase* pObject) {
        CRect r(static_cast<CKqDrawObj*>(pObject)->m_rect);
        pView->LogicalToDeviceRect(&r);
        return r;
    };
    const CRect rcTitle = Device(pBottom->GetTitleStrip());
    const CRect rcUpper = Device(pBottom->GetUpperTable());
    const CRect rcList = Device(pBottom->GetLowerList());
    EXPECT_LE(rcTitle.bottom, rcUpper.top + 1);
    EXPECT_LE(rcUpper.bottom, rcList.top + 1);
    EXPECT_GT(CountIn(pixels, cx, *SideColor(38), rcTitle), 10) << "the code";
    EXPECT_GT(CountIn(pixels, cx, *SideColor(SIDE_COLOR_RISE), rcUpper), 50) << "prices above the close";
    EXPECT_GT(CountIn(pixels, cx, *SideColor(SIDE_COLOR_FALL), rcList), 10) << "falling ticks";
    EXPECT_GT(CountIn(pixels, cx, *SideColor(SIDE_COLOR_RISE), rcList), 10) << "rising ticks";
    testsupport::WritePng("side-panel-window.png", pixels.data(), cx, cy, cx * 4);

    pView->DestroyWindow();
    pFrame->DestroyWindow();
}
