// The right pane of an index and the hosted pages: the index small page each
// page kind gets, what the manager does with panel types and small-figure
// ids there, the figures behind 40004 and 40008, the index pages' title
// click, full mode, row click and stock change, the cost page's layout and
// publication, and the picture object's frame.
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/CutRCostDistribution.h"
#include "chart/side/CutRIndexListPageEx.h"
#include "chart/side/CutRIndexTrendPage.h"
#include "chart/side/DrawPicture.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawRTitleTable.h"
#include "chart/side/DrawTitle.h"
#include "chart/trend/CutStockTrend.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "support/Waits.h"
#include "tests/chart/side/DibCanvas.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {
// The panel type the view host gives the page kind of the main area.
int TypeOfKind(int nKind)
{
    SideHost host;
    StockInfoRecord record;
    record.lValue = nKind;
    return host.GetPageTypeOfCode(&record);
}

int s_nSent = 0;
int CountingSender(const void*, int, int, int)
{
    ++s_nSent;
    return 1;
}

StockEntry* Index() { return Stock(0x1100, "1A0001"); }

std::unique_ptr<CCutRMainManager> NewManager(SideHost& host, int nType, StockEntry* pStock)
{
    std::unique_ptr<CCutRMainManager> pManager(new CCutRMainManager(nType, pStock, &host));
    pManager->RegisterWithView(&host, 1);
    RECT rect = {0, 0, 300, 600};
    pManager->SetRect(&rect, NULL);
    return pManager;
}

// A window that keeps the keys of the "Compile Drag Data" 4096 it gets and
// frees the posted records, as the page frame does.
std::vector<StockKey> s_opened;
LRESULT CALLBACK OpenTargetProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == g_nMsgCompileDragData && wParam == 4096 && lParam != 0)
    {
        DragDataParam* pChoice = (DragDataParam*)lParam;
        s_opened.push_back(pChoice->key);
        if (pChoice->lKind == DRAG_KIND_POSTED)
            delete pChoice;
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}
} // namespace

TEST(IndexPane, PageOfTheKind)
{
    struct Case
    {
        int nKind;
        int nType;
        char cPage;    // 'A', 'B', 'C', or 'M' the small-figure page
    };
    const Case cases[] = {{18, 9, 'C'}, {16, 6, 'B'}, {21, 7, 'C'}, {36, 5, 'A'}, {27, 9, 'C'}, {30, 7, 'C'}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        EXPECT_EQ(TypeOfKind(c.nKind), c.nType);
        SideHost host;
        std::unique_ptr<CCutRMainManager> pManager = NewManager(host, TypeOfKind(c.nKind), Index());
        CCutBase* pPage = pManager->GetCurrentPage();
        ASSERT_NE(pPage, nullptr);
        switch (c.cPage)
        {
        case 'A': EXPECT_NE(dynamic_cast<CCutRIndexTrendPage*>(pPage), nullptr); break;
        case 'C': EXPECT_NE(dynamic_cast<CCutRIndexListPageEx*>(pPage), nullptr); break;
        default:
            EXPECT_NE(dynamic_cast<CCutRIndexListPage*>(pPage), nullptr);
            EXPECT_EQ(dynamic_cast<CCutRIndexListPageEx*>(pPage), nullptr);
        }
        EXPECT_EQ(pPage->m_rect, CRect(0, 0, 300, 600));
        // Its children are the view's figures.
        for (int i = 0; i < pPage->GetFigureCount(); i++)
            EXPECT_TRUE(host.IsRegistered(pPage->GetFigure(i)));
    }
    const int anOther[] = {96, 105, 114, 116, 130, 153, 0, 200};
    const int anType[] = {3, 4, 15, 17, 0, 0, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(TypeOfKind(anOther[i]), anType[i]) << anOther[i];
}

TEST(IndexPane, ManagerTypesAndFigures)
{
    // Panel type 5 on a small view (style bit 2): page B, type 5 kept.
    {
        SideHost host;
        std::unique_ptr<CCutRMainManager> pManager = NewManager(host, 6, Index());
        CCutBase* pPageB = pManager->GetCurrentPage();
        host.m_dwViewStyle = 0x2;
        EXPECT_EQ(pManager->SetPanelType(5), 0);
        EXPECT_EQ(pManager->GetCurrentPage(), pPageB);
        EXPECT_EQ(pManager->GetPanelType(), 5);
    }
    // ShowSmallFigure on an index page without style bit 2: 0, nothing changes.
    {
        SideHost host;
        std::unique_ptr<CCutRMainManager> pManager = NewManager(host, 9, Index());
        CCutBase* pPage = pManager->GetCurrentPage();
        EXPECT_EQ(pManager->ShowSmallFigure(40003), 0);
        EXPECT_EQ(pManager->GetCurrentPage(), pPage);
        EXPECT_EQ(pManager->GetBottomPage()->GetCurrentId(), -1);
        EXPECT_EQ(pManager->GetBottomPage()->GetTrendPage(), nullptr);
        EXPECT_EQ(pManager->GetPanelType(), 9);
    }
    // The figures behind 40004 and 40008 on a share's page.
    {
        SideHost host;
        std::unique_ptr<CCutRMainManager> pManager = NewManager(host, 3, Stock(0x1101, "600000"));
        CCutRBottom* pBottom = pManager->GetBottomPage();
        EXPECT_EQ(pManager->GetBottomFigure(40004), nullptr);
        pManager->ShowSmallFigure(40004);
        CKqBase* pIndexTrend = pManager->GetBottomFigure(40004);
        ASSERT_NE(pIndexTrend, nullptr);
        EXPECT_EQ(pIndexTrend, pBottom->GetIndexTrendPage());
        EXPECT_EQ(pIndexTrend->GetName(), "[个股-右小图指]");
        EXPECT_TRUE(pIndexTrend->IsVisible());
        EXPECT_GE(pIndexTrend->m_rect.top, pBottom->GetUpperTable()->m_rect.bottom);
        EXPECT_EQ(pBottom->GetStock(), pIndexTrend->GetStock());   // the page answers with the index
        pManager->ShowSmallFigure(40008);
        EXPECT_FALSE(pIndexTrend->IsVisible());
        CCutRCostDistribution* pCost = pBottom->GetCostPage();
        ASSERT_NE(pCost, nullptr);
        EXPECT_EQ(pCost->GetName(), "[个股-右小图成]");
        CKqBase* pFigure = pManager->GetBottomFigure(40008);
        ASSERT_NE(pFigure, nullptr);
        EXPECT_EQ(pFigure, pCost->GetFigure());
        EXPECT_EQ(GetPublishedCostFigure(0), pFigure);
        EXPECT_TRUE(pFigure->IsVisible());
        EXPECT_TRUE(pBottom->GetTitleStrip()->IsVisible());
        EXPECT_EQ(pFigure->m_rect.bottom, 600 - 1 - 3);
        EXPECT_TRUE(host.IsRegistered(pFigure));
        pBottom->RemoveAll();
        EXPECT_EQ(GetPublishedCostFigure(0), nullptr);
        // The view keeps no figure of the pages that went: the manager only.
        ASSERT_EQ(host.GetFigureList()->GetCount(), 1) << "figures left in the view";
        EXPECT_EQ(host.GetFigureList()->GetHead(), pManager.get());
    }
}

TEST(IndexPane, PageATitleFullModeAndStock)
{
    AddMarkets();
    g_pfnSendRequest = CountingSender;
    SideHost host;
    std::unique_ptr<CCutRMainManager> pManager = NewManager(host, 5, Index());
    CCutRIndexTrendPage* pPage = dynamic_cast<CCutRIndexTrendPage*>(pManager->GetCurrentPage());
    ASSERT_NE(pPage, nullptr);
    ASSERT_NE(pPage->GetTrendPage(), nullptr);
    EXPECT_EQ(pPage->GetTrendPage()->GetName(), "[大盘-右小图势]");
    CDrawRIndexTable* pTable = pPage->GetIndexTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(pTable->IsVisible());
    EXPECT_GE(pPage->GetTrendPage()->m_rect.top, pTable->m_rect.bottom + 10);
    EXPECT_EQ(pPage->GetTrendPage()->m_rect.bottom, 600 - 3);

    // The same security again sends nothing; another one asks anew.
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the first batch out"));
    s_nSent = 0;
    pManager->SetStock(Index());
    // A request would wait for the trend page's timer, then for the batch's.
    ASSERT_TRUE(testsupport::PumpPastTimer(TREND_REQUEST_DELAY_MS));
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));
    EXPECT_EQ(s_nSent, 0);
    pManager->SetStock(Stock(0x1200, "399001") != NULL ? Stock(0x1200, "399001") : Stock(0x1201, "000002"));
    EXPECT_TRUE(testsupport::PumpUntil([] { return s_nSent > 0 && !IsRequestBatchWaiting(); }, "a request for the new stock"));

    // Full mode: the trend fills the page, the table hides until the next
    // double click, also across a new layout.
    pManager->OnMouseButton(0, 150, 400, 0);
    EXPECT_TRUE(pPage->IsFullMode());
    EXPECT_FALSE(pTable->IsVisible());
    EXPECT_EQ(pPage->GetTrendPage()->m_rect.top, pPage->GetTitle()->m_rect.bottom);
    RECT rect = {0, 0, 300, 500};
    pManager->SetRect(&rect, NULL);
    EXPECT_FALSE(pTable->IsVisible());
    pManager->OnMouseButton(0, 150, 400, 0);
    EXPECT_FALSE(pPage->IsFullMode());
    EXPECT_TRUE(pTable->IsVisible());

    // A press on the title (or 10 pixels left of it) sends 29856.
    host.m_commands.clear();
    const CRect title = pPage->GetTitle()->m_rect;
    EXPECT_EQ(pManager->OnLButtonDown(0, POINT{title.left + 5, title.top + 2}), 1);
    EXPECT_EQ(pManager->OnLButtonDown(0, POINT{title.left - 8, title.top + 2}), 1);
    EXPECT_EQ(pManager->OnLButtonDown(0, POINT{title.left + 5, title.bottom + 40}), 0);
    EXPECT_EQ(host.m_commands, (std::vector<int>{29856, 29856}));
}

TEST(IndexPane, PagesBAndCTitleAndRowClick)
{
    struct Case
    {
        int nType;
        bool bTitleClick;
    };
    const Case cases[] = {{6, false}, {9, true}};
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = OpenTargetProc;
    wc.lpszClassName = "SideOpenTarget";
    ::RegisterClassA(&wc);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nType);
        SideHost host;
        std::unique_ptr<CCutRMainManager> pManager = NewManager(host, c.nType, Index());
        CCutRIndexListPage* pPage = dynamic_cast<CCutRIndexListPage*>(pManager->GetCurrentPage());
        ASSERT_NE(pPage, nullptr);
        ASSERT_NE(pPage->GetList(), nullptr);
        EXPECT_EQ(pPage->GetList()->GetName(), "[大盘-右小图明]");
        EXPECT_EQ(pPage->GetList()->GetColumnKind(), 5);
        EXPECT_EQ(pPage->GetTitle()->GetText(), "N1A0001");
        // Title, table and list stack down the page.
        EXPECT_EQ(pPage->GetTitle()->m_rect.Height(), pPage->GetTitleHeight());
        EXPECT_EQ(pPage->GetIndexTable()->m_rect.top, pPage->GetTitle()->m_rect.bottom);
        EXPECT_EQ(pPage->GetList()->m_rect.top, pPage->GetIndexTable()->m_rect.bottom);
        EXPECT_EQ(pPage->GetList()->m_rect.bottom, 600);

        host.m_commands.clear();
        const CRect title = pPage->GetTitle()->m_rect;
        EXPECT_EQ(pManager->OnLButtonDown(0, POINT{title.left + 5, title.top + 2}), c.bTitleClick ? 1 : 0);
        EXPECT_EQ(host.m_commands.size(), c.bTitleClick ? 1u : 0u);

        // A row of the list names a security: the click posts its key.
        HWND hTarget = ::CreateWindowExA(0, "SideOpenTarget", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_NE(hTarget, (HWND)NULL);
        pPage->m_hOpenTarget = hTarget;
        CDrawRDetailList* pList = pPage->GetList();
        pList->AddRows(2);
        pList->SetRowCount(2);
        pList->SetCellText(0, 0, "N600000");
        pList->SetCellText(1, 0, "10.00");
        pList->SetCellText(0, 1, "N000002");
        pList->SetCellText(1, 1, "5.00");
        DibCanvas canvas(300, 600);
        pList->Draw(&canvas.m_dc, 0, 0);
        // A point on the second row's price text.
        RECT cell;
        ASSERT_TRUE(pList->GetCellRect(1, 1, &cell));
        POINT at = {-1, (cell.top + cell.bottom) / 2};
        for (int x = cell.left; x < cell.right && at.x < 0; x++)
            if (pList->HitTestCell(x, at.y, &host) > 0)
                at.x = x;
        ASSERT_GE(at.x, 0);
        EXPECT_EQ(pList->HitTestCell(at.x, at.y, &host), 1 * pList->GetColumnCount() + 2);
        s_opened.clear();
        pManager->OnMouseButton(0, at.x, at.y, 0);
        ASSERT_TRUE(testsupport::PumpUntil([] { return !s_opened.empty(); }, "the posted 4096"));
        ASSERT_EQ(s_opened.size(), 1u);
        EXPECT_TRUE(s_opened[0] == Stock(0x1201, "000002")->m_key);
        ::DestroyWindow(hTarget);
    }
}

namespace {
// The view of the right panel, its page the manager.
class PanelHost : public SideHost
{
public:
    virtual CCutBase* GetRightPanelPage() { return m_pPanel; }
    CCutBase* m_pPanel = NULL;
};

// A chart page's view, the panel's view linked to it.
class ChartHost : public SideHost
{
public:
    virtual CKqView* GetLinkedViewHost() { return m_pLinked; }
    CKqView* m_pLinked = NULL;
};
} // namespace

// A chart page's batch takes the requests of the page the right panel
// beside it shows, with the batch's serial: page B's index table and its
// list of related securities, whose securities join the batch's securities
// to be pushed; page A's table and trend; a share's bottom page its quote
// and ticks.
TEST(IndexPane, ThePanelBesideAChartPageAddsItsRequestsToThePagesBatch)
{
    RelatedMain related;
    PanelHost panel;
    panel.SetStockNavigator(&related);
    ChartHost chart;
    chart.m_pLinked = &panel;
    StockEntry* pShare = Stock(0x1101, "600000");
    StockEntry* pBond = Stock(0x1103, "010001");
    ASSERT_TRUE(pShare != NULL && pBond != NULL);
    related.m_related = {Index(), pShare, pBond};
    struct Case
    {
        int nType;
        StockEntry* pStock;
        std::vector<WORD> types;       // the batch's packets in order
        size_t nStocks;                // securities added to the batch's
    };
    const Case cases[] = {
        {6, Index(), {0x0201, 0x0201}, 2},   // index table, related list
        {5, Index(), {0x0201, 0x0309}, 0},   // index table, the small trend's day of an index
        {3, pShare, {0x0201, 0x0603}, 0},    // quote table, tick list
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nType);
        std::unique_ptr<CCutRMainManager> pManager = NewManager(panel, c.nType, c.pStock);
        panel.m_pPanel = pManager.get();
        CPtrArray packets, stocks;
        CDWordArray lengths;
        CCutRMainManager::AddCompanionRequests(&chart, 0x5A, packets, lengths, &stocks);
        std::vector<WORD> types;
        for (INT_PTR i = 0; i < packets.GetSize(); i++)
        {
            const PacketHead* pHead = static_cast<const PacketHead*>(packets[i]);
            types.push_back(pHead->wType);
            EXPECT_EQ(0x5A, pHead->cRequestIndex) << "the batch's serial";
        }
        EXPECT_EQ(c.types, types);
        ASSERT_EQ(c.nStocks, (size_t)stocks.GetSize());
        if (c.nStocks == 2)
        {
            EXPECT_EQ(pShare, stocks[0]) << "the list's entries after its first";
            EXPECT_EQ(pBond, stocks[1]);
            EXPECT_EQ(20 + 2 * 8, (int)lengths[1]) << "the list asks for the same two";
        }
        for (INT_PTR i = 0; i < packets.GetSize(); i++)
            delete[] static_cast<BYTE*>(packets[i]);
        panel.m_pPanel = NULL;
        pManager->RemoveAll();
    }
    // A view without a linked panel adds nothing.
    ChartHost alone;
    CPtrArray packets, stocks;
    CDWordArray lengths;
    CCutRMainManager::AddCompanionRequests(&alone, 1, packets, lengths, &stocks);
    EXPECT_EQ(0, packets.GetSize());
}

TEST(IndexPane, PageWithoutSecurityHasNoChildren)
{
    SideHost host;
    CCutRIndexTrendPage pageA(NULL, &host);
    CCutRIndexListPageEx pageC(NULL, &host);
    RECT rect = {0, 0, 300, 600};
    EXPECT_EQ(pageA.GetFigureCount(), 0);
    EXPECT_EQ(pageC.GetFigureCount(), 0);
    // Layouts, clicks, keys and the wheel do nothing (and do not crash).
    pageA.SetRect(&rect, NULL);
    pageC.SetRect(&rect, NULL);
    EXPECT_EQ(pageA.LayoutChildren(&rect, &host, 0), 0);
    EXPECT_EQ(pageC.LayoutChildren(&rect, &host, 1), 0);
    EXPECT_EQ(pageA.OnMouseButton(0, 10, 10, 0), 0);
    EXPECT_EQ(pageC.OnMouseButton(0, 10, 10, 0), 0);
    EXPECT_EQ(pageC.OnKeyDown(VK_DOWN, 1, 0, &host), 0);
    EXPECT_EQ(pageC.OnMouseWheel(120, POINT{10, 10}), 0);
    EXPECT_EQ(pageA.OnLButtonDown(0, POINT{10, 10}), 0);
    EXPECT_EQ(pageA.SubmitPageRequests(), 0);
}

TEST(CostPage, LayoutAndPublication)
{
    SideHost host;
    struct Case
    {
        int nMode;
        int nHeight;
        int nFigure;
    };
    const Case cases[] = {{1, 300, 200}, {1, 100, 66}, {0, 300, 300}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nHeight);
        CCutRCostDistribution page(Stock(0x1101, "600000"), &host, c.nMode);
        CDrawTechKLine* pFigure = page.CreateFigure(c.nMode == 0 ? 40008 : 40041, NULL);
        ASSERT_NE(pFigure, nullptr);
        EXPECT_EQ(pFigure->GetKindWord(), c.nMode == 0 ? 4 : 0x2002);
        RECT rect = {0, 10, 200, 10 + c.nHeight};
        page.SetRect(&rect, NULL);
        EXPECT_EQ(pFigure->m_rect.top, 10);
        EXPECT_EQ(pFigure->m_rect.Height(), c.nFigure);
    }
    EXPECT_EQ(CCutRCostDistribution(NULL, &host, 2).CreateFigure(40008, NULL), nullptr);

    // Each page publishes in the slot of its mode; destroying one clears
    // only its own.
    std::unique_ptr<CCutRCostDistribution> pCost(new CCutRCostDistribution(NULL, &host, 0));
    std::unique_ptr<CCutRCostDistribution> pTest(new CCutRCostDistribution(NULL, &host, 1));
    pCost->CreateFigure(40008, NULL);
    pTest->CreateFigure(40041, NULL);
    EXPECT_EQ(pCost->GetHostedFigure(1), pCost->GetFigure());
    EXPECT_EQ(pTest->GetHostedFigure(0), pTest.get());
    EXPECT_EQ(GetPublishedCostFigure(0), pCost->GetFigure());
    EXPECT_EQ(GetPublishedCostFigure(1), pTest->GetFigure());
    pTest.reset();
    EXPECT_EQ(GetPublishedCostFigure(1), nullptr);
    EXPECT_EQ(GetPublishedCostFigure(0), pCost->GetFigure());
    pCost.reset();
    EXPECT_EQ(GetPublishedCostFigure(0), nullptr);
}

TEST(PictureObject, WhiteFrameOnAllFourSides)
{
    SideHost host;
    CDrawPicture picture;
    EXPECT_TRUE(picture.IsStyle(0xF00));
    EXPECT_EQ(picture.GetModeFlags(), 0x800);
    EXPECT_FALSE(picture.IsVisible());
    RECT rect = {20, 20, 120, 80};
    picture.SetRect(&rect, NULL);
    EXPECT_EQ(picture.CreatePicture(&host, 0x10), 1);
    EXPECT_EQ(picture.GetModeFlags(), 0x810);
    ASSERT_NE(picture.GetBitmap(), (HBITMAP)NULL);
    DibCanvas canvas(200, 200);
    picture.Draw(&canvas.m_dc, 0, 0);
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255), RECT{0, 0, 200, 200}), 0);    // hidden: nothing
    picture.Show(1, NULL);
    picture.Draw(&canvas.m_dc, 0, 0);
    const COLORREF crWhite = RGB(255, 255, 255);
    // Left at 20, right at 121, top at 20, bottom at 82.
    EXPECT_EQ(canvas.Count(crWhite, RECT{20, 20, 21, 82}), 62);
    EXPECT_EQ(canvas.Count(crWhite, RECT{121, 20, 122, 82}), 62);
    EXPECT_GE(canvas.Count(crWhite, RECT{21, 20, 120, 21}), 99);
    EXPECT_GE(canvas.Count(crWhite, RECT{21, 82, 120, 83}), 99);
    // Inside the frame the (black) bitmap.
    EXPECT_EQ(canvas.Count(crWhite, RECT{30, 30, 110, 70}), 0);
}
