// The Hong Kong pages of the right pane in a real page view on the screen:
// a buying broker page fed a 0x0A05 answer through the view paints its
// title band and coloured brokers; presses sent to the view's window turn
// its pages on the arrows, show the broker tip on a broker and nothing on a
// level header, and the release hides the tip; the book (盘) paints its
// ratio bar. The windows as the screen shows them are kept as
// side-hk-brokers-window.png and side-hk-book-window.png in the test's
// folder.
#include "base/SysPath.h"
#include "chart/side/DrawRHKBidAsk.h"
#include "chart/side/DrawRHKBrokerQueue.h"
#include "chart/side/RTableCell.h"
#include "controls/KqDataTip.h"
#include "market/BrokerTable.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "tests/chart/side/ScreenPixels.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <vector>

using namespace sidetest;

namespace {
const int PANE_CX = 300, PANE_CY = 600;

// The page view as the right bar's view is: a side panel, whose page takes
// the presses.
class SidePanelView : public PanelView
{
public:
    int IsSidePanelView() override { return 1; }
};

struct HKWindow
{
    explicit HKWindow(StockEntry* pStock)
    {
        pFrame = new CFrameWnd;
        pFrame->Create(NULL, "右小图", WS_POPUP | WS_VISIBLE, CRect(0, 0, PANE_CX, PANE_CY));
        pView = new SidePanelView;
        pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, PANE_CX, PANE_CY), pFrame, AFX_IDW_PANE_FIRST, NULL);
        pView->SendMessage(WM_INITIALUPDATE);
        pView->m_record.lValue = 96;
        pView->ShowRightPanelPage(pStock);
        pManager = dynamic_cast<CCutRMainManager*>(pView->GetRightPanelPage());
        pView->RelayoutPage(0);
        pView->SetObjectInteraction(1);
    }
    ~HKWindow()
    {
        pView->DestroyWindow();
        pFrame->DestroyWindow();
    }
    CRect Device(const RECT& logical) const
    {
        CRect r(logical);
        pView->LogicalToDeviceRect(&r);
        return r;
    }
    bool WaitForColour(COLORREF cr, const CRect& r, int nAtLeast, const char* pszWhat)
    {
        ::InvalidateRect(pView->m_hWnd, NULL, FALSE);
        ::UpdateWindow(pView->m_hWnd);
        return testsupport::PumpUntil(
            [&] { return CountIn(ScreenPixels(pView->m_hWnd, PANE_CX, PANE_CY), PANE_CX, cr, r) >= nAtLeast; }, pszWhat);
    }
    // A press and (unless told not to) a release at a logical point.
    void Click(POINT logical, bool bRelease = true)
    {
        CPoint point(logical);
        pView->LogicalToDevicePoint(&point);
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        if (bRelease)
            pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
    void Release(POINT logical)
    {
        CPoint point(logical);
        pView->LogicalToDevicePoint(&point);
        pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
    void Save(const char* pszName)
    {
        std::vector<DWORD> pixels = ScreenPixels(pView->m_hWnd, PANE_CX, PANE_CY);
        testsupport::WritePng(pszName, pixels.data(), PANE_CX, PANE_CY, PANE_CX * 4);
    }
    CFrameWnd* pFrame;
    PanelView* pView;
    CCutRMainManager* pManager;
};

class BrokerList
{
public:
    BrokerList()
    {
        FreeBrokerTable(TRUE);
        m_strPath = std::string(GetSysPath(SYSPATH_SETTING)) + "broker.ini";
        testsupport::WriteWholeFile(m_strPath, "[BROKER]\r\nNUM=1\r\n[DETAIL]\r\n"
                                               "NC0=模拟证券甲\r\nNE0=Simulated Securities A\r\nCS0=1000\r\nCE0=1003\r\n");
    }
    ~BrokerList()
    {
        FreeBrokerTable(TRUE);
        DeleteFileA(m_strPath.c_str());
    }
    std::string m_strPath;
};

// The middle of a visible cell's text.
POINT CellPoint(CDrawRTable& table, int nIndex, int nFontId)
{
    RECT rect;
    table.GetCellRect(nIndex % table.GetColumnCount(), nIndex / table.GetColumnCount(), &rect);
    CDC dc;
    dc.Attach(::GetDC(NULL));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)*GetDisplaySettings()->FindFontItem(nFontId)->GetFont());
    table.GetTextRect(&rect, nIndex, &dc);
    ::SelectObject(dc.m_hDC, hOld);
    ::ReleaseDC(NULL, dc.Detach());
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
} // namespace

TEST(PanelWindowHK, BrokerPageTurnsItsPagesAndShowsTheBrokerTip)
{
    BrokerList brokers;
    StockEntry* pStock = HongKongStock("00005");
    ASSERT_NE(pStock, nullptr);
    HKWindow window(pStock);
    ASSERT_NE(window.pManager, nullptr);
    window.pManager->ShowSmallFigure(40014);
    CCutRBottom* pBottom = window.pManager->GetBottomPage();
    CDrawRHKBrokerQueue* pQueue = pBottom->GetBrokerPage(40014);
    ASSERT_NE(pQueue, nullptr);
    ASSERT_TRUE(pQueue->IsVisible());
    // The headline table above it.
    ASSERT_NE(pBottom->GetUpperTable(), nullptr);
    EXPECT_TRUE(pBottom->GetUpperTable()->IsVisible());

    // Buying brokers over two spread levels, more than a page of them.
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0A05);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 4, RequesterFieldOf(pQueue));
    PutAt(str, 8, pStock->m_key);
    PutAt(str, 16, (long)1);
    const int n = 60;
    std::string record(20, '\0');
    PutAt(record, 0, pStock->m_key);
    PutAt(record, 16, (long)n);
    for (int i = 0; i < n; i++)
    {
        BrokerQueueEntry e;
        memset(&e, 0, sizeof(e));
        char sz[8];
        sprintf(sz, "%04d", i == 0 ? 1001 : 5000 + i);
        memcpy(e.number, sz, 4);
        e.nSide = 1;
        e.nLevel = (short)(i < 10 ? -1 : -2);
        record.append((const char*)&e, sizeof(e));
    }
    const std::string packet = str + record;
    CommEventRecord event = DataEvent(packet);
    window.pView->DispatchQuoteData(&event);
    ASSERT_GT(pQueue->GetPageCount(), 1);
    RECT title;
    ASSERT_TRUE(pQueue->GetTitleRect(&title));
    // The title band and the brokers of level 1 in their colour.
    EXPECT_TRUE(window.WaitForColour(RGB(206, 206, 255), window.Device(title), 200, "the title band"));
    EXPECT_TRUE(window.WaitForColour(*SideColor(SIDE_COLOR_BROKER_TWO), window.Device(pQueue->m_rect), 10,
                                     "the first level's brokers"));
    window.Save("side-hk-brokers-window.png");

    // "<<<" on the first page does nothing; ">>>" turns; on the last page ">>>" does nothing.
    const POINT left = {title.left + 4, (title.top + title.bottom) / 2};
    const POINT right = {title.right - 4, (title.top + title.bottom) / 2};
    window.Click(left);
    EXPECT_EQ(pQueue->GetCurrentPage(), 0);
    for (int i = 0; i < pQueue->GetPageCount() + 1; i++)
        window.Click(right);
    EXPECT_EQ(pQueue->GetCurrentPage(), pQueue->GetPageCount() - 1);
    window.Click(left);
    EXPECT_EQ(pQueue->GetCurrentPage(), pQueue->GetPageCount() - 2);
    while (pQueue->GetCurrentPage() > 0)
        window.Click(left);

    // A press on a level header shows no tip.
    ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
    window.Click(CellPoint(*pQueue, 1 * 4 + 0, 2026));
    EXPECT_EQ(CKqDataTip::GetCurrentTip(), nullptr);
    // A press on a broker shows the tip until the release.
    const POINT broker = CellPoint(*pQueue, 2 * 4 + 0, 2026);
    window.Click(broker, false);
    CKqDataTip* pTip = CKqDataTip::GetCurrentTip();
    ASSERT_NE(pTip, nullptr);
    EXPECT_TRUE(::IsWindow(pTip->m_hWnd));
    EXPECT_EQ(pTip->GetTitle(), "经纪信息");
    EXPECT_EQ(pTip->GetText(), "经纪名：模拟证券甲\r\nName:Simulated Securities A\r\n代码：1000 1001 1002 1003 ");
    window.Release(broker);
    EXPECT_EQ(CKqDataTip::GetCurrentTip(), nullptr);
    // A broker the list lacks: "无".
    window.Click(CellPoint(*pQueue, 3 * 4 + 0, 2026), false);
    ASSERT_NE(CKqDataTip::GetCurrentTip(), nullptr);
    EXPECT_EQ(CKqDataTip::GetCurrentTip()->GetText(), "经纪名：无\r\nName:无\r\n代码：");
    window.Release(broker);
}

TEST(PanelWindowHK, BookPaintsItsRatioBar)
{
    StockEntry* pStock = HongKongStock("00005");
    HKWindow window(pStock);
    ASSERT_NE(window.pManager, nullptr);
    window.pManager->ShowSmallFigure(40013);
    CDrawRHKBidAsk* pBook = window.pManager->GetBottomPage()->GetHKBidAsk();
    ASSERT_NE(pBook, nullptr);
    ASSERT_TRUE(pBook->IsVisible());
    // A real-time answer with a book three parts buying.
    std::string body(108, '\0');
    PutAt(body, 12, (long)1010);
    PutAt(body, 24, (long)1009);
    PutAt(body, 28, (long)1011);
    PutAt(body, 36, (long)3000);
    PutAt(body, 56, (long)1000);
    PutAt(body, 86, (WORD)12);
    PutAt(body, 76, (WORD)4);
    const std::string str = RealTimeAnswer(*pStock, body);
    std::string answer = str;
    PutAt(answer, 16, (long)1);
    CommEventRecord event = DataEvent(answer);
    window.pView->DispatchQuoteData(&event);
    EXPECT_DOUBLE_EQ(pBook->GetRatio(), 0.75);
    EXPECT_EQ(pBook->GetCellText(4), " 3.00K (012)");
    RECT row;
    ASSERT_TRUE(pBook->GetCellRect(0, 10, &row));
    CRect bar = window.Device(row);
    bar.left = window.Device(pBook->m_rect).left;
    bar.right = window.Device(pBook->m_rect).right;
    const int nWidth = bar.Width();
    EXPECT_TRUE(window.WaitForColour(*SideColor(116), bar, nWidth * 3 / 4 - 4, "the buying part of the bar"));
    EXPECT_TRUE(window.WaitForColour(*SideColor(117), bar, nWidth / 4 - 4, "the selling part of the bar"));
    window.Save("side-hk-book-window.png");
}
