// A page view lays its chart page out: a trend page (page code 3) and a
// K-line page (page code 4), made by the page factory through the view's
// page switch, take the view's chart rectangle in logical units, follow
// the view's size and paint into the whole view; a table page's table
// fills the view. F5 and F8 lay the page they switch to out at once and
// ask for the bars that fill it.
#include "PageViewFixture.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "chart/ChartTestSupport.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/CutStockTrend.h"
#include "grid/tables/TableBaseWnd.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "support/Waits.h"
#include <algorithm>
#include <string>
#include <vector>

using namespace pagetest;

using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {

// A page view with a main data object of its own that shows every page
// code (a page view in a page frame is not given either yet).
class ChartPageView : public CViewCutPage
{
public:
    ChartPageView() { SetStockNavigator(&m_main); }
    int CanShowPageCode(const StockInfoRecord*) override { return 1; }
    CPimMain m_main;
};

// The pixels of a .bmp file, rows top-down, as 0x00RRGGBB.
struct Picture
{
    int cx = 0, cy = 0;
    std::vector<DWORD> bits;
    bool Load(const std::string& strPath)
    {
        HBITMAP hBitmap = (HBITMAP)LoadImageA(NULL, strPath.c_str(), IMAGE_BITMAP, 0, 0,
                                              LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        if (hBitmap == NULL)
            return false;
        BITMAP bm;
        GetObject(hBitmap, sizeof(bm), &bm);
        cx = bm.bmWidth;
        cy = bm.bmHeight;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bits.assign((size_t)cx * cy, 0);
        HDC hdc = CreateCompatibleDC(NULL);
        const int nRows = GetDIBits(hdc, hBitmap, 0, (UINT)cy, bits.data(), &info, DIB_RGB_COLORS);
        DeleteDC(hdc);
        DeleteObject(hBitmap);
        return nRows == cy;
    }
    // Pixels other than black inside the rectangle.
    int Painted(const CRect& rc) const
    {
        int n = 0;
        for (int y = std::max(0L, rc.top); y < std::min((long)cy, rc.bottom); ++y)
            for (int x = std::max(0L, rc.left); x < std::min((long)cx, rc.right); ++x)
                n += (bits[(size_t)y * cx + x] & 0xFFFFFF) != 0 ? 1 : 0;
        return n;
    }
};

Picture Paint(CViewCutPage* pView)
{
    Picture picture;
    const std::string strPath = std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "chart-page.bmp";
    if (pView->SaveAsBitmap(strPath.c_str()) == 1)
        picture.Load(strPath);
    return picture;
}

// The view's client area in logical units, as the view converts it.
CRect LogicalClient(CViewCutPage* pView)
{
    CRect rc;
    pView->GetClientRect(&rc);
    pView->DeviceToLogicalRect(&rc);
    return rc;
}

// Until the request road has sent the cycle that waits.
::testing::AssertionResult PumpUntilSent()
{
    return testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the waiting cycle sent");
}

class ChartPageLayout : public PageViews
{
protected:
    void SetUp() override
    {
        PageViews::SetUp();
        static bool s_bSettings = false;
        if (!s_bSettings)
            GetDisplaySettings()->InitDefaultItems();
        s_bSettings = true;
        trendtest::AddMarkets();
    }
};

} // namespace

TEST_F(ChartPageLayout, ChartPagesTakeTheChartRectangleFollowTheSizeAndPaintTheView)
{
    struct Case
    {
        long nKind;
        int nPageType;
        bool (*pfnIsClass)(CCutBase*);
    };
    const Case cases[] = {
        { 96, 3, [](CCutBase* p) { return dynamic_cast<CCutStockTrend*>(p) != nullptr; } },
        { 105, 4, [](CCutBase* p) { return dynamic_cast<CCutTechAnalysis*>(p) != nullptr; } },
    };
    StockEntry* pStock = trendtest::Stock(0x1101, "600000");
    ASSERT_NE(nullptr, pStock);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        ChartPageView* pView = MakeView<ChartPageView>(AFX_IDW_PANE_FIRST, 400, 300);
        ASSERT_NE(nullptr, pView);
        pView->m_record.lValue = c.nKind;
        ASSERT_EQ(1, pView->ChangeStock(pStock, 0, 0, NULL));
        CCutBase* pPage = pView->GetCurrentPage();
        ASSERT_NE(nullptr, pPage);
        EXPECT_TRUE(c.pfnIsClass(pPage));
        EXPECT_EQ(c.nPageType, pView->GetPageType());

        // The page covers the whole view, in logical units.
        CRect rcChart;
        pView->GetChartRect(&rcChart);
        EXPECT_EQ(CRect(0, 0, 400, 300), rcChart);
        EXPECT_EQ(LogicalClient(pView), CRect(pPage->m_rect));
        Picture before = Paint(pView);
        ASSERT_EQ(400, before.cx);
        EXPECT_GT(before.Painted(CRect(0, 0, 200, 150)), 0) << "the page paints its upper left";
        EXPECT_GT(before.Painted(CRect(200, 150, 400, 300)), 0) << "and its lower right";

        // A larger view lays the page out again over the new area.
        pView->MoveWindow(0, 0, 640, 480);
        EXPECT_EQ(LogicalClient(pView), CRect(pPage->m_rect));
        Picture after = Paint(pView);
        ASSERT_EQ(640, after.cx);
        EXPECT_GT(after.Painted(CRect(420, 0, 640, 480)), 0) << "the page reaches the new right part";
        EXPECT_GT(after.Painted(CRect(0, 320, 640, 480)), 0) << "and the new bottom part";

        // A smaller one too; a layout request of the page (empty rectangle)
        // keeps it.
        pView->MoveWindow(0, 0, 300, 200);
        EXPECT_EQ(LogicalClient(pView), CRect(pPage->m_rect));
        pView->RelayoutPage(0);
        EXPECT_EQ(LogicalClient(pView), CRect(pPage->m_rect));
        pView->DestroyWindow();
    }
}

TEST_F(ChartPageLayout, ATablePagesTableFillsTheViewWhenItIsResized)
{
    CViewCutPage* pView = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST, 400, 300);
    ASSERT_NE(nullptr, pView);
    StockInfoRecord board = pView->m_record;
    board.lValue = 130;
    CTableBaseWnd* pTable = pView->ShowTable(&board);
    ASSERT_NE(nullptr, pTable);
    pView->MoveWindow(0, 0, 500, 350);
    CRect rcTable;
    pTable->GetWindowRect(&rcTable);
    pView->ScreenToClient(&rcTable);
    EXPECT_EQ(CRect(0, 0, 500, 350), rcTable);
}

TEST_F(ChartPageLayout, F5AndF8LayTheirPageOutAndAskForTheBarsThatFillIt)
{
    StockEntry* pStock = trendtest::Stock(0x1101, "600000");
    ASSERT_NE(nullptr, pStock);
    ChartPageView* pView = MakeView<ChartPageView>(AFX_IDW_PANE_FIRST, 800, 400);
    ASSERT_NE(nullptr, pView);
    g_pfnSendRequest = &CaptureComposite;
    SentComposites().clear();
    pView->m_record.lValue = 96;
    ASSERT_EQ(1, pView->ChangeStock(pStock, 0, 0, NULL));
    // The trend page asks for its day a moment after its security came.
    ASSERT_TRUE(testsupport::PumpUntil([] { return !SentParts(0x0301).empty(); }, "the trend page's day request"));
    SentComposites().clear();

    // F5: from the trend to the day bars.
    pView->SendMessage(WM_KEYDOWN, VK_F5, 1);
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(6, pPage->GetPeriod());
    EXPECT_EQ(LogicalClient(pView), CRect(pPage->m_rect)) << "the K-line page is laid out at once";
    Picture shown = Paint(pView);
    ASSERT_EQ(800, shown.cx);
    EXPECT_GT(shown.Painted(CRect(0, 0, 400, 200)), 0) << "it paints its panes";
    ASSERT_TRUE(PumpUntilSent()) << "the request road sends the cycle";
    std::vector<std::string> requests = SentParts(0x0402);
    ASSERT_EQ(1u, requests.size()) << "one cycle leaves, the last one";
    PeriodRequest body;
    memcpy(&body, requests[0].data() + 20, sizeof(body));
    const int nVisible = pPage->GetFigureById(TECH_ID_KLINE)->GetVisibleCount();
    EXPECT_GT(nVisible, 80);
    EXPECT_EQ(nVisible, body.wWanted) << "as many day bars as the laid-out page shows";
    EXPECT_EQ(0x10, body.wPeriodCode);

    // F8: the next period, the week, on the same laid-out page.
    SentComposites().clear();
    pView->SendMessage(WM_KEYDOWN, VK_F8, 1);
    EXPECT_EQ(pPage, pView->GetCurrentPage());
    EXPECT_EQ(7, pPage->GetPeriod());
    EXPECT_EQ(LogicalClient(pView), CRect(pPage->m_rect));
    ASSERT_TRUE(PumpUntilSent());
    requests = SentParts(0x0402);
    ASSERT_EQ(1u, requests.size());
    memcpy(&body, requests[0].data() + 20, sizeof(body));
    EXPECT_EQ(0x10, body.wPeriodCode);
    EXPECT_EQ(7, body.wMultiplier);
    g_pfnSendRequest = NULL;
    pView->DestroyWindow();
}
