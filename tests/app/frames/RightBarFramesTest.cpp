// The right dock bar of a security page in the program's own frames: the
// page frame makes it beside its page with the right-hand panel and its
// tabs, the panel follows the page's security, the bar takes the width
// last used for the security's market class, and closing it clears the
// right-bar option.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "base/FontStyleItem.h"
#include "chart/objects/CutBase.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/side/DrawRHKRelated.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewRight.h"
#include "market/MarketTables.h"
#include "market/HKStaticData.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "toolbars/DlgToolBarRight.h"
#include "toolbars/DockBarCache.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<UINT> TabIds(CTabRight* pStrip)
{
    std::vector<UINT> ids;
    for (int i = 0; i < pStrip->GetItemCount(); ++i)
        ids.push_back(pStrip->GetTabId(i));
    return ids;
}

class RightBarFrames : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        s_pMain->ShowWindow(SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    void SetUp() override
    {
        ::WritePrivateProfileStringA("右小图宽度", NULL, NULL, CDlgToolBarRight::GetWidthsFile());
        FreeMarketTables();
        using namespace markettest;
        const std::string strShenzhen =
            MakeMarketBlock("深圳", 0x1200, 20240105, 1, {MakeSub("A股", 0x1201, 0, 1)},
                            {MakeStock("深市一号", 0x1201, "000002")});
        const std::string strHongKong =
            MakeMarketBlock("香港", 0x2000, 20240105, 1, {MakeSub("主板", 0x2001, 0, 1)},
                            {MakeStock("港股一号", 0x2001, "000700")});
        ASSERT_EQ(1, BuildMarketTable(strShenzhen.data(), (int)strShenzhen.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
        ASSERT_EQ(1, BuildMarketTable(strHongKong.data(), (int)strHongKong.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
        m_pShenzhen = FindStock("000002", 0x1201, TEXT_SEARCH_CODE, FALSE);
        m_pHongKong = FindStock("000700", 0x2001, TEXT_SEARCH_CODE, FALSE);
        ASSERT_TRUE(m_pShenzhen != NULL && m_pHongKong != NULL);
    }
    void TearDown() override
    {
        DestroyAllPageFrames(s_pMain);
        Pump();
    }

    // A trend page of the security in the quote page, as the page view
    // switches to it.
    static void ShowTrend(CViewCutPage* pQuote, StockEntry* pStock)
    {
        StockInfoRecord record = *pQuote->GetStockInfo();
        record.lValue = 96;
        record.key = pStock->m_key;
        pQuote->SwitchPage(&record, 1, 1, 0, 0);
        pQuote->LayoutPage(CRect(0, 0, 0, 0), -1);
    }
    static int ClientWidth(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetClientRect(&rect);
        return rect.Width();
    }
    static int WindowWidth(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        return rect.Width();
    }

    static CMainFrame* s_pMain;
    StockEntry* m_pShenzhen = NULL;
    StockEntry* m_pHongKong = NULL;
};
CMainFrame* RightBarFrames::s_pMain = NULL;

} // namespace

TEST_F(RightBarFrames, ASecurityPageHasItsRightBarWithThePanelAndItsTabs)
{
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pFrame);
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
    ASSERT_NE(nullptr, pQuote);
    CDlgToolBarRight* pBar = (CDlgToolBarRight*)FindDockBar(pFrame->GetDockBarMap(), DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    ASSERT_TRUE(pBar->IsKindOf(RUNTIME_CLASS(CDlgToolBarRight)));
    CViewRight* pPanel = DYNAMIC_DOWNCAST(CViewRight, pBar->m_pView);
    ASSERT_NE(nullptr, pPanel);
    EXPECT_EQ(pPanel, pQuote->GetLinkedView());
    EXPECT_EQ(pQuote, pPanel->GetLinkedView());
    EXPECT_EQ(pPanel, pFrame->GetRightPanelView());
    ASSERT_NE(nullptr, pPanel->GetTabRight());
    EXPECT_EQ((std::vector<UINT>{40001, 40002, 40004, 40034, 40032, 40008, 40030}), TabIds(pPanel->GetTabRight()));

    // Beside the page: the bar along the right edge, the page left of it.
    pFrame->RecalcLayout();
    CRect rcFrame, rcBar, rcPage;
    pFrame->GetClientRect(&rcFrame);
    pBar->GetWindowRect(&rcBar);
    pFrame->ScreenToClient(&rcBar);
    pQuote->GetWindowRect(&rcPage);
    pFrame->ScreenToClient(&rcPage);
    EXPECT_EQ(rcFrame.right, rcBar.right);
    EXPECT_EQ(RIGHTBAR_WIDTH, rcBar.Width());
    EXPECT_EQ(rcBar.left, rcPage.right);

    // The page's security reaches the panel and its tabs.
    ShowTrend(pQuote, m_pShenzhen);
    ASSERT_NE(nullptr, pPanel->GetShownStock());
    EXPECT_EQ(0, memcmp(&m_pShenzhen->m_key, &pPanel->GetShownStock()->m_key, sizeof(StockKey)));
    EXPECT_EQ((std::vector<UINT>{40001, 40002, 40004, 40032, 40030, 40034}), TabIds(pPanel->GetTabRight()));
    ShowTrend(pQuote, m_pHongKong);
    EXPECT_EQ(0, memcmp(&m_pHongKong->m_key, &pPanel->GetShownStock()->m_key, sizeof(StockKey)));
    EXPECT_EQ((std::vector<UINT>{40001, 40002, 40014, 40015, 40018, 40020}), TabIds(pPanel->GetTabRight()));
}

TEST_F(RightBarFrames, HongKongAfterShenzhenTakesTheWidthLastUsedForHongKong)
{
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pFrame);
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
    CDlgToolBarRight* pBar = (CDlgToolBarRight*)FindDockBar(pFrame->GetDockBarMap(), DOCKBAR_KIND_RIGHT);
    ASSERT_TRUE(pQuote != NULL && pBar != NULL);
    const int cxFrame = ClientWidth(pFrame);

    ShowTrend(pQuote, m_pShenzhen);
    pBar->OnBarCommand(BARCMD_ZOOM50);
    const int cxShenzhen = (int)(cxFrame * 0.5);
    EXPECT_EQ(cxShenzhen, WindowWidth(pBar));

    // The first Hong Kong security keeps the present width.
    ShowTrend(pQuote, m_pHongKong);
    EXPECT_EQ(cxShenzhen, WindowWidth(pBar));
    pBar->OnBarCommand(BARCMD_ZOOM30);
    const int cxHongKong = (int)(cxFrame * 0.3);
    EXPECT_EQ(cxHongKong, WindowWidth(pBar));

    ShowTrend(pQuote, m_pShenzhen);
    EXPECT_EQ(cxShenzhen, WindowWidth(pBar));
    ShowTrend(pQuote, m_pHongKong);
    EXPECT_EQ(cxHongKong, WindowWidth(pBar));
    EXPECT_EQ(0x2000, pBar->m_wMarketClass);
}

TEST_F(RightBarFrames, ClosingTheBarGivesThePageItsRoomAndClearsTheOption)
{
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pFrame);
    CView* pQuote = pFrame->CFrameWnd::GetActiveView();
    CDlgToolBarRight* pBar = (CDlgToolBarRight*)FindDockBar(pFrame->GetDockBarMap(), DOCKBAR_KIND_RIGHT);
    ASSERT_TRUE(pQuote != NULL && pBar != NULL);
    const DWORD dwBefore = GetDisplaySettings()->GetDisplayOptions();
    pBar->ShowBar(DOCKBAR_SHOW_OPEN);
    EXPECT_NE(0u, GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_SHOWN);
    const int cxFrame = ClientWidth(pFrame);
    EXPECT_EQ(cxFrame - RIGHTBAR_WIDTH, WindowWidth(pQuote));

    // The bar menu's "关闭": a 1-pixel edge is left.
    pBar->SendMessage(WM_COMMAND, BARCMD_CLOSE, 0);
    EXPECT_FALSE(pBar->IsExpanded());
    EXPECT_EQ(cxFrame - 1, WindowWidth(pQuote));
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_SHOWN);
    pBar->ShowBar(DOCKBAR_SHOW_OPEN);
    EXPECT_EQ(cxFrame - RIGHTBAR_WIDTH, WindowWidth(pQuote));
    EXPECT_NE(0u, GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_SHOWN);
    if ((dwBefore & DISPLAY_OPTION_RIGHT_BAR_SHOWN) == 0)
        GetDisplaySettings()->ClearOptionBits(DISPLAY_OPTION_RIGHT_BAR_SHOWN, 0);
}

// A click on a security that the right panel's related list (关) of a Hong
// Kong stock names: the click makes the panel the frame's active view, the
// list posts "Compile Drag Data" 4096 with the security's key, and the page
// frame shows that security in its page (the view beside the panel), which
// the panel then follows; the page frame's page view stays the page while
// the panel is active.
TEST_F(RightBarFrames, AClickOnARelatedSecurityShowsItInThePage)
{
    using namespace markettest;
    // The display items (the tables' fonts among them), as the program loads them.
    static const bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    (void)s_bItems;
    const std::string strHongKong = MakeMarketBlock(
        "香港", 0x2000, 20240105, 1, {MakeSub("主板", 0x2001, 0, 2)},
        {MakeStock("港股一号", 0x2001, "000700"), MakeStock("港股二号", 0x2001, "000388")});
    ASSERT_EQ(1, BuildMarketTable(strHongKong.data(), (int)strHongKong.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    StockEntry* pStock = FindStock("000700", 0x2001, TEXT_SEARCH_CODE, FALSE);
    StockEntry* pRelated = FindStock("000388", 0x2001, TEXT_SEARCH_CODE, FALSE);
    ASSERT_TRUE(pStock != NULL && pRelated != NULL);

    // Setting\hkstatic.dat: 000700 has one related stock, 000388.
    std::string rec(HK_RELATED_KEYS_AT + 8, '\0');
    strcpy(&rec[HK_RELATED_NAME_AT], "Simulated 00700 Limited");
    const short anCounts[3] = {1, 0, 0};
    memcpy(&rec[HK_RELATED_COUNTS_AT], anCounts, sizeof(anCounts));
    memcpy(&rec[HK_RELATED_KEYS_AT], &pRelated->m_key, 8);
    HKStaticIndexEntry entry = {};
    entry.key = pStock->m_key;
    entry.lOffset = 32;
    entry.lLength = (long)rec.size();
    const long header[4] = {HKSTATIC_MAGIC, 0, 0, 1};
    const std::string strPath = std::string(GetSysPath(SYSPATH_SETTING)) + "hkstatic.dat";
    FreeHKStaticData();
    ASSERT_TRUE(testsupport::WriteWholeFile(strPath, std::string((const char*)header, 16) +
                                                         std::string((const char*)&entry, sizeof(entry)) + rec));

    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pFrame);
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
    ASSERT_NE(nullptr, pQuote);
    CDlgToolBarRight* pBar = (CDlgToolBarRight*)FindDockBar(pFrame->GetDockBarMap(), DOCKBAR_KIND_RIGHT);
    ASSERT_NE(nullptr, pBar);
    CViewRight* pPanel = DYNAMIC_DOWNCAST(CViewRight, pBar->m_pView);
    ASSERT_NE(nullptr, pPanel);
    ShowTrend(pQuote, pStock);
    pFrame->RecalcLayout();
    ASSERT_NE(nullptr, pPanel->GetShownStock());
    ASSERT_EQ(0, memcmp(&pStock->m_key, &pPanel->GetShownStock()->m_key, sizeof(StockKey)));

    // The tab 关 shows the list: the 股票 header, then 000388.
    pPanel->OnLinkedViewCommand(40018);
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pPanel->GetRightPanelPage());
    ASSERT_NE(nullptr, pManager);
    CDrawRHKRelated* pList = pManager->GetBottomPage()->GetHKRelated();
    ASSERT_NE(nullptr, pList);
    ASSERT_TRUE(pList->IsVisible());
    ASSERT_EQ(CString("~ 000388"), pList->GetEntry(1));
    pPanel->RedrawWindow();
    Pump();

    // The middle of the entry's text (cell 8: row 2, column 0), on the screen.
    RECT cell;
    ASSERT_TRUE(pList->GetCellRect(0, 2, &cell));
    CDC dc;
    dc.Attach(::GetDC(NULL));
    CFont* pFont = pList->m_pFont != NULL ? pList->m_pFont->GetFont() : NULL;
    HGDIOBJ hOld = pFont != NULL ? ::SelectObject(dc.m_hDC, (HFONT)*pFont) : NULL;
    pList->GetTextRect(&cell, 2 * 4 + 0, &dc);
    if (hOld != NULL)
        ::SelectObject(dc.m_hDC, hOld);
    ::ReleaseDC(NULL, dc.Detach());
    POINT point = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    pPanel->LogicalToDevicePoint(&point);
    pPanel->ClientToScreen(&point);
    ASSERT_EQ(pPanel->m_hWnd, ::WindowFromPoint(point)) << "the entry is on the screen";

    s_pMain->SetForegroundWindow();
    INPUT in[3] = {};
    in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
    in[0].mi.dx = ::MulDiv(point.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = ::MulDiv(point.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(3u, ::SendInput(3, in, sizeof(INPUT)));

    auto Shows = [](const StockEntry* pShown, const StockEntry* pWant) {
        return pShown != NULL && memcmp(&pShown->m_key, &pWant->m_key, sizeof(StockKey)) == 0;
    };
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            CCutBase* pPage = pQuote->GetCurrentPage();
            return pPage != NULL && Shows(pPage->GetStock(), pRelated);
        },
        "the page to show the related security"));
    EXPECT_EQ(0, memcmp(&pRelated->m_key, &pQuote->GetStockInfo()->key, sizeof(StockKey)));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Shows(pPanel->GetShownStock(), pRelated); },
                                       "the panel to follow the page"));
    // The click made the panel active; the frame's page is still the page.
    EXPECT_EQ(pPanel, pFrame->CFrameWnd::GetActiveView());
    EXPECT_EQ(pQuote, pFrame->GetActivePageView());
    EXPECT_EQ(pFrame, GetActiveChildFrame(NULL));

    FreeHKStaticData();
    ::DeleteFileA(strPath.c_str());
}
