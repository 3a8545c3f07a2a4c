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
#include "chart/side/DrawRHKExtData.h"
#include "chart/side/DrawRHKStaticData.h"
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
    explicit HKWindow(StockEntry* pStock, int nWidth = PANE_CX) : cx(nWidth)
    {
        pFrame = new CFrameWnd;
        pFrame->Create(NULL, "右小图", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, PANE_CY));
        pView = new SidePanelView;
        pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, PANE_CY), pFrame, AFX_IDW_PANE_FIRST, NULL);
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
            [&] { return CountIn(ScreenPixels(pView->m_hWnd, cx, PANE_CY), cx, cr, r) >= nAtLeast; }, pszWhat);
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
        std::vector<DWORD> pixels = ScreenPixels(pView->m_hWnd, cx, PANE_CY);
        testsupport::WritePng(pszName, pixels.data(), cx, PANE_CY, cx * 4);
    }
    int cx;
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

// The page style of the display settings for one test.
class PageStyle
{
public:
    explicit PageStyle(long lStyle) : m_lOld(GetDisplaySettings()->GetPageStyle().m_nStyleId)
    {
        GetDisplaySettings()->GetPageStyle().m_nStyleId = lStyle;
    }
    ~PageStyle() { GetDisplaySettings()->GetPageStyle().m_nStyleId = m_lOld; }
    long m_lOld;
};

// A Hong Kong static answer (0x0609) of the current request: previous
// close 1000, the seven prices above it, volatility 23.456.
std::string StaticAnswerOf(const StockEntry& stock)
{
    std::string str(80, '\0');
    PutAt(str, 0, (WORD)0x0609);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    PutAt(str, 16, (long)120);
    PutAt(str, 20, (long)600000);
    PutAt(str, 24, 612000.0f);
    PutAt(str, 28, (long)1000);
    PutAt(str, 32, (long)300);
    PutAt(str, 36, (long)12345);
    PutAt(str, 40, (long)4200);
    PutAt(str, 44, (long)980);
    for (int i = 0; i < 7; i++)
        PutAt(str, 48 + 4 * i, (long)(1001 + 50 * i));
    PutAt(str, 76, (long)23456);
    return str;
}

// Label and value rectangles of every row of a one-column label table as
// its paint places them (logical units).
struct RowPlaces
{
    RECT cell, label, value;
};

std::vector<RowPlaces> PlacesOf(CDrawRTable& table, int nRows)
{
    std::vector<RowPlaces> places;
    CDC dc;
    dc.Attach(::GetDC(NULL));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)*GetDisplaySettings()->FindFontItem(2003)->GetFont());
    for (int i = 0; i < nRows; i++)
    {
        RowPlaces p;
        table.GetCellRect(0, i, &p.cell);
        p.value = p.cell;
        table.GetTextRect(&p.value, i, &dc);
        table.GetLabelRect(i, &dc, &p.label);
        places.push_back(p);
    }
    ::SelectObject(dc.m_hDC, hOld);
    ::ReleaseDC(NULL, dc.Detach());
    return places;
}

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

// The value tables (值, 静) in the right pane's width: two groups side by
// side leave each cell about 110 pixels, too narrow for a label and its
// value in one line, so each row shows its label above its value; nothing
// overlaps and every text stays in its own cell, on the screen as in the
// layout.
TEST(PanelWindowHK, ValueTablesStayReadableInANarrowPane)
{
    const int NARROW = 226;
    PageStyle style(0x84);
    StockEntry* pStock = HongKongStock("00005");
    struct Case
    {
        int nId;
        int nRows;
        int nValueRow;      // a row whose value paints in the rise colour
        const char* pszPicture;
    };
    const Case cases[] = {{40020, HK_EXT_ROWS, 14, "side-hk-values-window.png"},
                          {40019, 10, 5, "side-hk-static-window.png"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nId);
        HKWindow window(pStock, NARROW);
        ASSERT_NE(window.pManager, nullptr);
        window.pManager->ShowSmallFigure(c.nId);
        CDrawRTable* pTable = window.pManager->GetBottomPage()->GetHKFigure(c.nId);
        ASSERT_NE(pTable, nullptr);
        ASSERT_TRUE(pTable->IsVisible());
        EXPECT_EQ(pTable->m_nGroups, 2);
        EXPECT_LE(window.Device(pTable->m_rect).Width(), NARROW);

        // A real-time record and the static answer fill the cells.
        std::string body(108, '\0');
        const long alPrices[] = {1010, 1030, 990, 1020};
        memcpy(&body[0], alPrices, sizeof(alPrices));
        PutAt(body, 16, (long)1234567);
        PutAt(body, 20, 1260000.0f);
        PutAt(body, 24, (long)1015);
        PutAt(body, 28, (long)1025);
        PutAt(body, 104, (long)500);
        std::string quote = RealTimeAnswer(*pStock, body);
        PutAt(quote, 16, (long)1);
        CommEventRecord event = DataEvent(quote);
        window.pView->DispatchQuoteData(&event);
        const std::string answer = StaticAnswerOf(*pStock);
        CommEventRecord staticEvent = DataEvent(answer);
        window.pView->DispatchQuoteData(&staticEvent);
        ASSERT_EQ(pTable->GetCellText(c.nValueRow)[0], '+');
        if (c.nId == 40020)
        {
            // The currency as the table writes it, and the price steps.
            EXPECT_EQ(pTable->GetCellText(1), " HKD()");
            EXPECT_EQ(pTable->GetCellText(2).Find('/'), 6);
        }

        const std::vector<RowPlaces> places = PlacesOf(*pTable, c.nRows);
        for (int i = 0; i < c.nRows; i++)
        {
            SCOPED_TRACE(i);
            const RowPlaces& p = places[i];
            RECT common;
            EXPECT_FALSE(::IntersectRect(&common, &p.label, &p.value)) << pTable->GetCellText(i);
            EXPECT_GE(p.label.left, p.cell.left);
            EXPECT_LE(p.label.right, p.cell.right);
            EXPECT_GE(p.value.left, p.cell.left);
            EXPECT_LE(p.value.right, p.cell.right);
            EXPECT_GE(p.label.top, p.cell.top);
            EXPECT_LE(p.value.bottom, p.cell.bottom + 1);
            // The label is whole: as wide as its text.
            EXPECT_GT(p.label.right - p.label.left, 20);
        }

        // On the screen: the value in the rise colour inside its own place
        // and none of it over the label; the label's colour only there.
        const COLORREF crRise = *SideColor(SIDE_COLOR_RISE), crLabel = *SideColor(SIDE_COLOR_FIXED);
        ASSERT_NE(crRise, crLabel);
        const RowPlaces& row = places[c.nValueRow];
        EXPECT_TRUE(window.WaitForColour(crRise, window.Device(row.value), 8, "the value in the rise colour"));
        EXPECT_TRUE(window.WaitForColour(crLabel, window.Device(row.label), 8, "the label"));
        const std::vector<DWORD> pixels = ScreenPixels(window.pView->m_hWnd, NARROW, PANE_CY);
        EXPECT_EQ(CountIn(pixels, NARROW, crRise, window.Device(row.label)), 0);
        EXPECT_EQ(CountIn(pixels, NARROW, crLabel, window.Device(row.value)), 0);
        window.Save(c.pszPicture);
    }
}
