// The price ladder and an index page in a real page view on the screen: the
// view host makes the right pane, the ladder takes the day's ticks through
// the view and paints its bars (and, after Up, the cursor level's figures
// in its header band); the pane of an index of kind 18 shows page C with the
// index's name, its table and its list. The windows as the screen shows
// them are kept as side-ladder-window.png and side-index-window.png in the
// test's folder.
#include "chart/side/CutRIndexListPageEx.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawRPriceLadder.h"
#include "chart/side/DrawTitle.h"
#include "chart/side/RTableCell.h"
#include "support/Waits.h"
#include "tests/chart/side/ScreenPixels.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <vector>

using namespace sidetest;

namespace {
const int PANE_CX = 300, PANE_CY = 600;

struct PanelWindow
{
    explicit PanelWindow(long lKind, StockEntry* pStock)
    {
        pFrame = new CFrameWnd;
        pFrame->Create(NULL, "右小图", WS_POPUP | WS_VISIBLE, CRect(0, 0, PANE_CX, PANE_CY));
        pView = new PanelView;
        pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, PANE_CX, PANE_CY), pFrame, AFX_IDW_PANE_FIRST, NULL);
        pView->SendMessage(WM_INITIALUPDATE);
        pView->m_record.lValue = lKind;
        pView->ShowRightPanelPage(pStock);
        pManager = dynamic_cast<CCutRMainManager*>(pView->GetRightPanelPage());
        pView->RelayoutPage(0);
    }
    ~PanelWindow()
    {
        pView->DestroyWindow();
        pFrame->DestroyWindow();
    }
    CRect Device(CKqBase* pObject) const
    {
        CRect r(static_cast<CKqDrawObj*>(pObject)->m_rect);
        pView->LogicalToDeviceRect(&r);
        return r;
    }
    // Repaints and waits until the screen shows the colour in the rectangle.
    bool WaitForColour(COLORREF cr, const CRect& r, int nAtLeast, const char* pszWhat)
    {
        ::InvalidateRect(pView->m_hWnd, NULL, FALSE);
        ::UpdateWindow(pView->m_hWnd);
        return testsupport::PumpUntil(
            [&] { return CountIn(ScreenPixels(pView->m_hWnd, PANE_CX, PANE_CY), PANE_CX, cr, r) >= nAtLeast; }, pszWhat);
    }
    CFrameWnd* pFrame;
    PanelView* pView;
    CCutRMainManager* pManager;
};
} // namespace

TEST(PanelWindow, LadderShowsTheDayTicks)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    PanelWindow window(96, pStock);
    ASSERT_NE(window.pManager, nullptr);
    EXPECT_EQ(window.pManager->ShowSmallFigure(40002), 0);
    CCutRBottom* pBottom = window.pManager->GetBottomPage();
    CDrawRPriceLadder* pLadder = pBottom->GetPriceLadder();
    ASSERT_NE(pLadder, nullptr);
    EXPECT_EQ(pLadder->GetName(), "[个股-右小图价]");
    EXPECT_TRUE(pLadder->IsVisible());

    // The day's ticks come through the view: sells at the bid, buys at the ask.
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0601);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 4, RequesterFieldOf(pLadder));
    PutAt(str, 8, pStock->m_key);
    const long lPrices[] = {1045, 1046, 1040, 1050, 1045, 1046, 1030, 1060};
    PutAt(str, 16, (long)8);
    for (int i = 0; i < 8; i++)
    {
        TickRecord tick;
        memset(&tick, 0, sizeof(tick));
        tick.lPrice = lPrices[i];
        tick.dwVolume = 1000 * (i + 1);
        tick.lBid = 1045;
        tick.lAsk = 1046;
        str.append((const char*)&tick, sizeof(tick));
    }
    CommEventRecord event = DataEvent(str);
    window.pView->DispatchQuoteData(&event);
    ASSERT_EQ(pLadder->GetLevelCount(), 6);

    const CRect rcLadder = window.Device(pLadder);
    const CRect rcUpper = window.Device(pBottom->GetUpperTable());
    EXPECT_GE(rcLadder.top, rcUpper.bottom - 1);
    CRect rcLeft = rcLadder, rcRight = rcLadder;
    rcLeft.right = rcRight.left = rcLadder.CenterPoint().x;
    ASSERT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_RISE), rcLeft, 20, "buy bars left of the axis"));
    ASSERT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_FALL), rcRight, 20, "sell bars right of the axis"));

    // Up shows the cursor at the last level; its price shows in the band.
    EXPECT_EQ(window.pManager->OnKeyDown(VK_UP, 1, 0, window.pView), 1);
    EXPECT_TRUE(pLadder->IsCursorShown());
    EXPECT_EQ(pLadder->GetCursor(), 5);
    CRect rcBand = window.Device(pLadder);
    rcBand.bottom = rcBand.top + 20;
    // The band shows the level's figures only with the cursor (its buy
    // volume in 上涨).
    EXPECT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_RISE), rcBand, 5, "the cursor level's figures"));
    // The wheel moves it inside the ladder; Esc hides it.
    POINT ptIn = {(pLadder->m_rect.left + pLadder->m_rect.right) / 2, pLadder->m_rect.top + 40};
    EXPECT_EQ(window.pManager->OnMouseWheel(-WHEEL_DELTA, ptIn), 1);
    EXPECT_EQ(pLadder->GetCursor(), 0);
    EXPECT_EQ(window.pManager->OnKeyDown(VK_ESCAPE, 1, 0, window.pView), 1);
    EXPECT_FALSE(pLadder->IsCursorShown());
    const std::vector<DWORD> pixels = ScreenPixels(window.pView->m_hWnd, PANE_CX, PANE_CY);
    testsupport::WritePng("side-ladder-window.png", pixels.data(), PANE_CX, PANE_CY, PANE_CX * 4);
}

TEST(PanelWindow, AClickOnTheLadderPicksItsLevelAndTheKeysFollowIt)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    PanelWindow window(96, pStock);
    ASSERT_NE(window.pManager, nullptr);
    window.pManager->ShowSmallFigure(40002);
    CDrawRPriceLadder* pLadder = window.pManager->GetBottomPage()->GetPriceLadder();
    ASSERT_NE(pLadder, nullptr);
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0601);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 4, RequesterFieldOf(pLadder));
    PutAt(str, 8, pStock->m_key);
    const long lPrices[] = {1040, 1045, 1050, 1055};
    PutAt(str, 16, (long)4);
    for (int i = 0; i < 4; i++)
    {
        TickRecord tick;
        memset(&tick, 0, sizeof(tick));
        tick.lPrice = lPrices[i];
        tick.dwVolume = 1000 * (i + 1);   // the day's volume so far
        tick.lBid = 1045;
        tick.lAsk = 1046;
        str.append((const char*)&tick, sizeof(tick));
    }
    CommEventRecord event = DataEvent(str);
    window.pView->DispatchQuoteData(&event);
    ASSERT_EQ(pLadder->GetLevelCount(), 4);
    ASSERT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_RISE), window.Device(pLadder), 5, "the ladder painted"));

    // The mouse presses and releases on level 2, as a click sends it.
    CPoint point((pLadder->m_rect.left + pLadder->m_rect.right) / 2, pLadder->GetLevelY(2));
    window.pView->LogicalToDevicePoint(&point);
    window.pView->SetObjectInteraction(1);
    const CRect rcBefore = window.Device(pLadder);
    window.pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    // A hand that shakes a little while the button is down.
    window.pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x + 3, point.y + 8));
    window.pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x + 3, point.y + 8));
    EXPECT_TRUE(pLadder->IsCursorShown());
    EXPECT_EQ(pLadder->GetCursor(), 2);
    // The ladder stays where it is, and the keys reach it.
    EXPECT_EQ(rcBefore, window.Device(pLadder));
    window.pView->SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(pLadder->GetCursor(), 1);
    window.pView->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    window.pView->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(pLadder->GetCursor(), 3);
}

TEST(PanelWindow, IndexPaneShowsPageC)
{
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    ASSERT_NE(pIndex, nullptr);
    PanelWindow window(18, pIndex);
    ASSERT_NE(window.pManager, nullptr);
    EXPECT_EQ(window.pManager->GetPanelType(), 9);
    CCutRIndexListPageEx* pPage = dynamic_cast<CCutRIndexListPageEx*>(window.pManager->GetCurrentPage());
    ASSERT_NE(pPage, nullptr);
    CRect rcClient;
    window.pView->GetClientRect(&rcClient);
    window.pView->DeviceToLogicalRect(&rcClient);
    EXPECT_EQ(CRect(pPage->m_rect), rcClient);

    CDrawRDetailList* pList = pPage->GetList();
    pList->AddRows(3);
    pList->SetRowCount(3);
    const char* apszRows[][3] = {{"N600000", "+10.50", "+0.40"}, {"N000002", "-5.10", "-0.10"}, {"N010001", " 100.00", " 0.00"}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            pList->SetCellText(c, r, apszRows[r][c]);
    // The name in "名称文本", the list's rows in their colours.
    EXPECT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_NAME), window.Device(pPage->GetTitle()), 10, "the index's name"));
    EXPECT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_RISE), window.Device(pList), 10, "a rising row"));
    EXPECT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_FALL), window.Device(pList), 10, "a falling row"));
    EXPECT_LE(window.Device(pPage->GetTitle()).bottom, window.Device(pPage->GetIndexTable()).top + 1);
    EXPECT_LE(window.Device(pPage->GetIndexTable()).bottom, window.Device(pList).top + 1);
    const std::vector<DWORD> pixels = ScreenPixels(window.pView->m_hWnd, PANE_CX, PANE_CY);
    testsupport::WritePng("side-index-window.png", pixels.data(), PANE_CX, PANE_CY, PANE_CX * 4);
}
