// The road of a user to the right-hand panel's items through an analysis
// unit: the unit menu ("返回", "单元操作", "插入内容") with its information
// popups, and what an entry opens: the right-hand panel view on that one
// item (盘 shows the order book's table), the tab replaced or, with Ctrl,
// added; units inserted beside a unit, a unit zoomed in its split, and the
// links between units.
#include <gtest/gtest.h>
#include "support/HeldInput.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include "support/ModalScript.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/ChartTestSupport.h"
#include "chart/pageview/InsertContentItems.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "grid/GridDialogsRes.h"
#include "pages/PageConfig.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/side/DrawRStockTable.h"
#include "chart/side/SideTestSupport.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewRight.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"
#include "fw/WinApp.h"
#include "grid/KqGridTable.h"
#include "grid/detail/GridSpread.h"
#include "grid/detail/GridTrendDetail.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/ThemedPopupMenu.h"
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(HMENU hMenu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        char sz[128] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = sz;
        info.cch = sizeof(sz);
        ::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &info);
        texts.push_back((info.fType & MFT_SEPARATOR) ? "-" : sz);
    }
    return texts;
}

HMENU SubMenuNamed(HMENU hMenu, const std::string& strText)
{
    const std::vector<std::string> texts = Texts(hMenu);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == strText)
            return ::GetSubMenu(hMenu, (int)i);
    return NULL;
}

// The menu the unit shows, seen through the menu hook, and the entry chosen.
struct MenuSeen
{
    static HMENU& Menu() { static HMENU h = NULL; return h; }
    static int& Count() { static int n = 0; return n; }
    static UINT& Choice() { static UINT n = 0; return n; }
    static UINT Hook(CWnd*, HMENU hMenu, int, int, DWORD)
    {
        Menu() = hMenu;
        ++Count();
        return Choice();
    }
};

class UnitContent : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        *GetCurrentStockKey() = charttest::Key(0x1101, "600001");
        m_pApp.reset(new CWinApp("Torqu"));
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        m_pUnit = new CKqSplitViewBase;
        ASSERT_TRUE(m_pUnit->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pUnit->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pUnit, FALSE);
        m_pMain->MDIActivate(m_pFrame);
        MenuSeen::Menu() = NULL;
        MenuSeen::Count() = 0;
        MenuSeen::Choice() = 0;
        m_pPrevious = SetThemedMenuHook(&MenuSeen::Hook);
    }
    void TearDown() override
    {
        SetThemedMenuHook(m_pPrevious);
        // No longer the main window: its end asks the thread to quit no more
        // (a quit left queued would end the next test's modal loops).
        m_pApp->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp.reset();
    }
    CViewRight* ActiveRightView() const { return DYNAMIC_DOWNCAST(CViewRight, m_pUnit->GetActiveTabView()); }
    // The unit's node as the page file holds it.
    static std::vector<BYTE> Store(CKqSplitViewBase* pUnit)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            pUnit->Serialize(ar);
        }
        std::vector<BYTE> bytes((size_t)file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), (UINT)bytes.size());
        return bytes;
    }
    // A new unit beside the first that reads the node (none: left empty).
    CKqSplitViewBase* LoadInto(const std::vector<BYTE>& bytes)
    {
        CKqSplitViewBase* pUnit = new CKqSplitViewBase;
        if (!pUnit->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(300, 0, 600, 500), m_pFrame,
                           AFX_IDW_PANE_FIRST + 1, NULL))
            return NULL;
        pUnit->SendMessage(WM_INITIALUPDATE);
        if (bytes.empty())
            return pUnit;
        CMemFile file;
        file.Write(bytes.data(), (UINT)bytes.size());
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        pUnit->Serialize(ar);
        return pUnit;
    }

    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CKqSplitViewBase* m_pUnit = NULL;
    ThemedMenuHook m_pPrevious = NULL;
};

} // namespace

TEST_F(UnitContent, TheUnitMenuOffersTheInformationPopupsWithTheirItems)
{
    CMenu* pMenu = GetUnitMenu();
    ASSERT_NE(nullptr, pMenu);
    HMENU hFirst = ::GetSubMenu(pMenu->m_hMenu, 0);
    EXPECT_EQ((std::vector<std::string>{ "返回\tEsc", "-", "单元操作", "插入内容" }), Texts(hFirst));
    EXPECT_EQ(11, ::GetMenuItemCount(SubMenuNamed(hFirst, "单元操作")));
    HMENU hInsert = SubMenuNamed(hFirst, "插入内容");
    EXPECT_EQ((std::vector<std::string>{ "行情报价表", "走势图", "多日分时图", "日线图", "大盘分析", "个股资料",
                                         "成交明细表", "浏览器", "股票信息", "港股信息", "股证信息", "期货信息",
                                         "外汇信息" }),
              Texts(hInsert));
    HMENU hBoards = SubMenuNamed(hInsert, "行情报价表");
    EXPECT_EQ((std::vector<std::string>{ "沪深报价", "港股报价", "期货报价", "外盘报价", "外汇报价" }), Texts(hBoards));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(40591u + i, ::GetMenuItemID(hBoards, i));
    EXPECT_EQ(40584u, ::GetMenuItemID(hInsert, 6));
    const struct
    {
        const char* pszPopup;
        UINT nFirst;
        std::vector<std::string> texts;
    } aPopups[] = {
        { "股票信息", 40541,
          { "报价", "分笔明细", "分价表", "走势", "指数", "财务指标", "买卖盘", "配股", "成本分布", "值", "ETF", "标题" } },
        { "港股信息", 40554,
          { "报价", "分笔明细", "分价表", "走势", "买卖盘", "买-号", "卖-号", "买-名", "卖-名", "相关证券", "静态数据",
            "值" } },
        { "股证信息", 40566, { "报价", "分笔明细", "分价表", "走势", "静态数据", "值" } },
        { "期货信息", 40572, { "报价", "分笔明细", "分价表", "走势", "值", "多空统计表" } },
        { "外汇信息", 40579, { "报价", "分笔明细", "走势" } },
    };
    for (const auto& popup : aPopups)
    {
        HMENU hPopup = SubMenuNamed(hInsert, popup.pszPopup);
        ASSERT_NE((HMENU)NULL, hPopup) << popup.pszPopup;
        EXPECT_EQ(popup.texts, Texts(hPopup)) << popup.pszPopup;
        for (int i = 0; i < (int)popup.texts.size(); ++i)
            EXPECT_EQ(popup.nFirst + i, ::GetMenuItemID(hPopup, i)) << popup.pszPopup << " " << i;
    }
    // Each entry opens the right-hand panel on its item; the first entries
    // of 股证信息 and 期货信息 own the keys of the popups before them.
    const struct
    {
        UINT nCommand;
        long lItem;
    } aItems[] = { { 40547, 40031 }, { 40541, 40000 }, { 40566, 40021 }, { 40572, 40026 }, { 40581, 40003 } };
    for (const auto& c : aItems)
    {
        InsertContentItem* pItem = FindInsertContentItem(c.nCommand);
        ASSERT_NE(nullptr, pItem) << c.nCommand;
        EXPECT_EQ(RUNTIME_CLASS(CViewRight), pItem->pViewClass) << c.nCommand;
        EXPECT_EQ(0, pItem->record.lValue) << c.nCommand;
        EXPECT_EQ(c.lItem, pItem->record.lKindWord) << c.nCommand;
    }
    EXPECT_EQ(nullptr, FindInsertContentItem(40599));
}

// A right click on the empty unit shows its menu; 股票信息 -> 买卖盘 opens
// the right-hand panel on 盘 with the current security.
TEST_F(UnitContent, BuySellOrderFromTheMenuShowsTheOrderBookOfTheCurrentSecurity)
{
    MenuSeen::Choice() = 40547;
    m_pUnit->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(40, 40));
    ASSERT_TRUE(testsupport::PumpUntil([this] { return ActiveRightView() != NULL; }, "the panel view in the unit"));
    EXPECT_EQ(1, MenuSeen::Count());
    EXPECT_EQ((std::vector<std::string>{ "返回\tEsc", "-", "单元操作", "插入内容" }), Texts(MenuSeen::Menu()));

    CViewRight* pView = ActiveRightView();
    EXPECT_EQ(1, m_pUnit->GetViewCount());
    EXPECT_EQ(40031u, pView->GetTabCommand());
    EXPECT_EQ("盘", std::string(m_pUnit->GetTabBar()->GetTabItem(0)->m_strText));
    const StockKey current = charttest::Key(0x1101, "600001");
    EXPECT_EQ(0, memcmp(&current, &pView->GetStockInfo()->key, sizeof(StockKey)))
        << "the current security takes the place of the item's code";
    CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(40031));
    ASSERT_NE(nullptr, pPanel);
    ASSERT_NE(nullptr, pPanel->GetGrid());
    EXPECT_EQ(CString("[个股-右小图盘]"), pPanel->GetGrid()->GetName());
    EXPECT_TRUE(pPanel->IsWindowVisible());
    EXPECT_TRUE(pView->IsWindowVisible());
    // The panel page places the table inside the view.
    CRect rcPanel, rcShown;
    pPanel->GetWindowRect(&rcPanel);
    pView->GetWindowRect(&rcShown);
    EXPECT_FALSE(rcPanel.IsRectEmpty()) << "the table has its place";
    EXPECT_TRUE(CRect().IntersectRect(&rcPanel, &rcShown)) << "inside the view";
    // Above the table the panel page paints its title strip and quote
    // table: not only the background.
    EXPECT_GT(pView->GetFigureList()->GetCount(), 0) << "the panel page's figures are the view's";
    testsupport::RepaintAndWait(pView->m_hWnd);
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pView->m_hWnd, false, cx, cy);
    ASSERT_FALSE(pixels.empty());
    const int nTableTop = rcPanel.top - rcShown.top;
    std::set<DWORD> colours;
    for (int y = 0; y < nTableTop && y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            colours.insert(pixels[(size_t)y * cx + x]);
    EXPECT_GE(colours.size(), 3u) << "the part above the table holds more than its background";
    // The view shows its one item: the strip is put away.
    ASSERT_NE(nullptr, pView->GetTabRight());
    EXPECT_FALSE(pView->GetTabRight()->IsWindowVisible());
    EXPECT_EQ(1, pView->GetTabRight()->GetItemCount());
    EXPECT_EQ(40031u, pView->GetTabRight()->GetTabId(0));
    CRect rcUnit, rcView;
    m_pUnit->GetClientRect(&rcUnit);
    pView->GetClientRect(&rcView);
    EXPECT_EQ(rcUnit.Size(), rcView.Size()) << "one tab: the unit's strip stays hidden";
}

// The quote-board and detail entries open their tables in the unit: a
// board keeps its market and code 000001, the other tables take the
// current security. A real right click chooses 成交明细表.
TEST_F(UnitContent, ReportAndDetailEntriesOpenTheirTablesInTheUnit)
{
    *GetCurrentStockKey() = charttest::Key(0x1101, "600001");
    const struct
    {
        UINT nCommand;
        const char* pszClass;
        long lKind;
        WORD wMarketType;
        const char* pszCode;
        const char* pszTab;
    } aCases[] = {
        { 40591, "CViewReport", 130, 0x1101, "000001", "沪深报价" },
        { 40592, "CViewReport", 130, 0x210B, "000001", "港股报价" },
        { 40593, "CViewReport", 130, 0x4201, "000001", "期货报价" },
        { 40594, "CViewReport", 130, 0x5100, "000001", "外盘报价" },
        { 40595, "CViewReport", 130, 0x8100, "000001", "外汇报价" },
        { 40596, "CViewReport", 130, 0x1101, "000001", "行情报价表" },
        { 40531, "CViewReport", 130, 0x1101, "000001", "行情报价表" },
        { 40532, "CViewReport", 272, 0x1101, "600001", "排名报价表" },
        { 40584, "CViewDetail", 0x61, 0x1101, "600001", "成交明细表" },
        { 40585, "CViewDetail", 0x62, 0x1101, "600001", "分价表" },
    };
    for (const auto& c : aCases)
    {
        ASSERT_EQ(1, m_pUnit->InsertContent(c.nCommand, FALSE)) << c.nCommand;
        EXPECT_EQ(1, m_pUnit->GetViewCount()) << c.nCommand;
        CViewCutPage* pView = m_pUnit->GetActiveTabView();
        ASSERT_NE(nullptr, pView) << c.nCommand;
        EXPECT_STREQ(c.pszClass, pView->GetRuntimeClass()->m_lpszClassName) << c.nCommand;
        EXPECT_EQ(c.pszTab, std::string(m_pUnit->GetTabBar()->GetTabItem(0)->m_strText)) << c.nCommand;
        const StockInfoRecord* pRecord = pView->GetStockInfo();
        EXPECT_EQ(c.lKind, pRecord->lValue) << c.nCommand;
        EXPECT_EQ(c.wMarketType, pRecord->key.wMarketType) << c.nCommand;
        EXPECT_EQ(c.pszCode, std::string(pRecord->key.szCode, 6)) << c.nCommand;
        // The table window lives in the view and shows its grid.
        EXPECT_TRUE(pView->HasReportTable()) << c.nCommand;
        CTableBaseWnd* pTable = pView->GetTableBaseWnd();
        ASSERT_NE(nullptr, pTable) << c.nCommand;
        ASSERT_NE(nullptr, pTable->GetGridTable()) << c.nCommand;
        EXPECT_TRUE(pTable->GetGridTable()->IsWindowVisible()) << c.nCommand;
        EXPECT_EQ(pView->m_hWnd, ::GetParent(pTable->m_hWnd)) << c.nCommand;
        CRect rcTable;
        pTable->GetClientRect(&rcTable);
        EXPECT_FALSE(rcTable.IsRectEmpty()) << c.nCommand;
        EXPECT_EQ(c.lKind, pTable->GetReportDataParam()->lValue) << c.nCommand;
        CKqGridTable* pGrid = pTable->GetGridTable();
        if (c.lKind == 0x61)
            EXPECT_NE(nullptr, dynamic_cast<CGridTrendDetail*>(pGrid)) << "the tick detail";
        else if (c.lKind == 0x62)
            EXPECT_NE(nullptr, dynamic_cast<CGridSpread*>(pGrid)) << "the price distribution";
        else
            EXPECT_EQ(nullptr, dynamic_cast<CGridTableDetailBase*>(pGrid)) << c.nCommand << ": a report grid";
    }

    // Through the menu: the detail table of the current security, painted.
    MenuSeen::Choice() = 40584;
    m_pUnit->CloseActiveTab();
    ASSERT_EQ(0, m_pUnit->GetViewCount());
    // The press activates the unit, as Windows asks before a button message
    // (the tables made the frame's active view another one).
    m_pUnit->SendMessage(WM_MOUSEACTIVATE, (WPARAM)m_pMain->m_hWnd, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
    m_pUnit->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(40, 40));
    ASSERT_TRUE(testsupport::PumpUntil(
        [this] { return m_pUnit->GetActiveTabView() != NULL && m_pUnit->GetActiveTabView()->HasReportTable(); },
        "the detail table in the unit"))
        << MenuSeen::Count() << " menus, " << m_pUnit->GetViewCount() << " views";
    CViewCutPage* pDetail = m_pUnit->GetActiveTabView();
    EXPECT_STREQ("CViewDetail", pDetail->GetRuntimeClass()->m_lpszClassName);
    EXPECT_NE(nullptr, dynamic_cast<CGridTrendDetail*>(pDetail->GetTableBaseWnd()->GetGridTable()))
        << "the tick detail of the security";
    CKqGridTable* pGrid = pDetail->GetTableBaseWnd()->GetGridTable();
    testsupport::RepaintAndWait(pGrid->m_hWnd);
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pGrid->m_hWnd, false, cx, cy);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GE(std::set<DWORD>(pixels.begin(), pixels.end()).size(), 2u) << "the grid paints its heading";
}

// Without Ctrl an entry replaces the unit's view; with Ctrl it comes as a
// further tab, and the unit's strip shows both. A split unit takes nothing.
TEST_F(UnitContent, AnEntryReplacesTheViewOrWithCtrlAddsATab)
{
    const struct
    {
        UINT nCommand;
        BOOL bAdd;
        int nViews;
        UINT nShown;
        std::vector<std::string> tabs;
    } aSteps[] = {
        { 40547, FALSE, 1, 40031, { "盘" } },
        { 40546, FALSE, 1, 40030, { "财" } },
        { 40549, TRUE, 2, 40008, { "财", "成" } },
        { 40550, TRUE, 3, 40034, { "财", "成", "值" } },
    };
    for (const auto& step : aSteps)
    {
        EXPECT_EQ(1, m_pUnit->InsertContent(step.nCommand, step.bAdd)) << step.nCommand;
        EXPECT_EQ(step.nViews, m_pUnit->GetViewCount()) << step.nCommand;
        ASSERT_NE(nullptr, ActiveRightView()) << step.nCommand;
        EXPECT_EQ(step.nShown, ActiveRightView()->GetTabCommand()) << step.nCommand;
        std::vector<std::string> tabs;
        for (int i = 0; i < m_pUnit->GetTabBar()->GetItemCount(); ++i)
            tabs.push_back((LPCSTR)m_pUnit->GetTabBar()->GetTabItem(i)->m_strText);
        EXPECT_EQ(step.tabs, tabs) << step.nCommand;
        EXPECT_EQ(step.nViews >= 2, m_pUnit->GetTabBar()->IsWindowVisible() != FALSE) << step.nCommand;
    }
    EXPECT_EQ(0, m_pUnit->InsertContent(40599, FALSE)) << "no item";
    EXPECT_EQ(2, m_pUnit->GetViewCount()) << "the current view was closed first";
}

// A panel opened in a unit chooses securities by key: PageDown and PageUp
// take the neighbours, Enter the security the wizard chose, never an index;
// the order book follows. Without the unit's option the keys do nothing.
TEST_F(UnitContent, KeysOfAPanelInAUnitChooseItsSecurity)
{
    *GetCurrentStockKey() = charttest::Key(0x1101, "600000");
    ASSERT_EQ(1, m_pUnit->InsertContent(40547, FALSE));
    CViewRight* pView = ActiveRightView();
    ASSERT_NE(nullptr, pView);
    CDefRightBase* pBook = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(40031));
    ASSERT_NE(nullptr, pBook);
    auto Shown = [pView] { return std::string(pView->GetShownStock()->m_key.szCode, 6); };
    ASSERT_EQ("600000", Shown());
    // The page's list to page through.
    CPtrArray list;
    list.Add(charttest::Stock(0x1101, "600000"));
    list.Add(charttest::Stock(0x1101, "600001"));
    pView->SetStockList(pView->GetStockInfo(), &list, 0);
    const struct
    {
        UINT nKey;
        const char* pszCurrent;   // the wizard's choice before the key, or null
        int nAnswer;
        const char* pszShown;
    } aSteps[] = {
        { VK_NEXT, NULL, 1, "600001" },
        { VK_PRIOR, NULL, 1, "600000" },
        { VK_RETURN, "600001", 1, "600001" },
        { VK_RETURN, "1A0001", 0, "600001" },   // an index is refused
    };
    for (const auto& step : aSteps)
    {
        if (step.pszCurrent != NULL)
            *GetCurrentStockKey() = charttest::Key(step.pszCurrent[0] == '1' ? 0x1100 : 0x1101, step.pszCurrent);
        EXPECT_EQ(step.nAnswer, pView->ProcessKey(step.nKey, 1, 0)) << step.nKey;
        EXPECT_EQ(step.pszShown, Shown()) << step.nKey;
        EXPECT_EQ(step.pszShown, std::string(pBook->GetStock()->m_key.szCode, 6)) << "the order book follows";
    }
    // A real key reaches the view.
    *GetCurrentStockKey() = charttest::Key(0x1101, "600000");
    pView->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Shown() == "600000"; }, "Enter taking 600000"));

    pView->RemoveOptions(RIGHT_VIEW_OWN_CONTENT_OPTION, 0);
    EXPECT_EQ(0, pView->ProcessKey(VK_NEXT, 1, 0));
    EXPECT_EQ("600000", Shown()) << "a panel that is not a unit's content keeps its security";
}

// Without a list to page through, PageDown and PageUp take the next and the
// previous security of the market's order, wrapping at its ends; the keys
// are real key presses to the view.
TEST_F(UnitContent, WithoutAListThePageKeysFollowTheMarketsOrder)
{
    static MarketTable* s_pMarket = charttest::AddMarket(0x1300, {{1, {"300001", "300002", "300003"}}});
    ASSERT_NE(nullptr, s_pMarket);
    *GetCurrentStockKey() = charttest::Key(0x1301, "300002");
    ASSERT_EQ(1, m_pUnit->InsertContent(40547, FALSE));
    CViewRight* pView = ActiveRightView();
    ASSERT_NE(nullptr, pView);
    CDefRightBase* pBook = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(40031));
    ASSERT_NE(nullptr, pBook);
    pView->ClearStockList();
    auto Shown = [pView] { return std::string(pView->GetShownStock()->m_key.szCode, 6); };
    ASSERT_EQ("300002", Shown());
    const struct
    {
        UINT nKey;
        const char* pszShown;
    } aSteps[] = {
        { VK_NEXT, "300003" },
        { VK_NEXT, "300001" },    // past the last: the first
        { VK_PRIOR, "300003" },   // before the first: the last
        { VK_PRIOR, "300002" },
    };
    for (const auto& step : aSteps)
    {
        const std::string strBefore = Shown();
        pView->PostMessage(WM_KEYDOWN, step.nKey, 1);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Shown() != strBefore; }, "the key taking a security"))
            << step.pszShown;
        EXPECT_EQ(step.pszShown, Shown()) << step.nKey;
        EXPECT_EQ(step.pszShown, std::string(pBook->GetStock()->m_key.szCode, 6)) << "the order book follows";
    }
    // The frame's neighbours, as the view host asks them.
    EXPECT_STREQ("300003", m_pFrame->GetPrevStock("300001", 0x1301, 1)->GetCode());
    EXPECT_EQ(nullptr, m_pFrame->GetNextStock("399999", 0x1301, 1)) << "an unknown code has none";
}

// The answers the page frame hands its views reach the view of the unit's
// current tab, also while that view is the frame's active one (a view in a
// unit has no document of its own: the page's is the unit's): the panel's
// quote table above 盘 shows the values of a real-time answer, not only its
// labels.
TEST_F(UnitContent, TheQuoteTableOfAPanelInAUnitTakesItsAnswers)
{
    CKqDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddView(m_pUnit);
    *GetCurrentStockKey() = charttest::Key(0x1101, "600001");
    ASSERT_EQ(1, m_pUnit->InsertContent(40547, FALSE));
    CViewRight* pView = ActiveRightView();
    ASSERT_NE(nullptr, pView);
    // As a click into the panel makes it.
    m_pFrame->SetActiveView(pView, FALSE);
    EXPECT_EQ(&doc, m_pFrame->GetActiveDocument()) << "the page's document, through the unit that holds the view";
    CDrawRStockTable* pTable = NULL;
    for (POSITION pos = pView->GetFigureList()->GetHeadPosition(); pos != NULL && pTable == NULL;)
        pTable = dynamic_cast<CDrawRStockTable*>((CKqBase*)pView->GetFigureList()->GetNext(pos));
    ASSERT_NE(nullptr, pTable) << "the panel page shows its quote table";
    const int nHands = pTable->FindRow("总手");
    ASSERT_GE(nHands, 0);
    EXPECT_TRUE(pTable->GetCellText(nHands).IsEmpty()) << "no answer yet";
    StockEntry* pStock = charttest::Stock(0x1101, "600001");
    std::string strBody(112, '\0');
    sidetest::PutAt(strBody, 12, (long)10500);
    sidetest::PutAt(strBody, 16, (DWORD)10000);
    sidetest::PutAt(strBody, 104, (short)1);
    const std::string strPacket = sidetest::RealTimeAnswer(*pStock, strBody);
    CommEventRecord event = sidetest::DataEvent(strPacket);
    m_pFrame->DistributeAnswer(event);
    EXPECT_EQ("10000", std::string(pTable->GetCellText(nHands).Mid(1))) << "the value under its label";
    doc.RemoveView(m_pUnit);
}

// The unit's node in a page file holds its tab views: written through a
// real archive and read by a new unit (as a split page reads its panes),
// the views come back with their items, captions, securities and tables,
// the current one current. A unit stored without tabs reads as empty.
TEST_F(UnitContent, TheUnitsTabViewsGoThroughThePageFile)
{
    *GetCurrentStockKey() = charttest::Key(0x1101, "600001");
    ASSERT_EQ(1, m_pUnit->InsertContent(40547, FALSE));   // 盘
    ASSERT_EQ(1, m_pUnit->InsertContent(40550, TRUE));    // 值, now current
    ASSERT_EQ(2, m_pUnit->GetViewCount());
    PageFileVersion = PAGE_FILE_VERSION;
    const std::vector<BYTE> bytes = Store(m_pUnit);
    // Another security is current while the file is read: the views keep theirs.
    *GetCurrentStockKey() = charttest::Key(0x1101, "600000");
    CKqSplitViewBase* pLoaded = LoadInto(bytes);
    ASSERT_NE(nullptr, pLoaded);
    ASSERT_EQ(2, pLoaded->GetViewCount());
    std::vector<std::string> tabs;
    for (int i = 0; i < pLoaded->GetTabBar()->GetItemCount(); ++i)
        tabs.push_back((LPCSTR)pLoaded->GetTabBar()->GetTabItem(i)->m_strText);
    EXPECT_EQ((std::vector<std::string>{ "值", "盘" }), tabs) << "the current tab first, then the others";
    EXPECT_TRUE(pLoaded->GetTabBar()->IsWindowVisible()) << "two tabs: the strip shows";
    const struct
    {
        int nView;
        UINT nCommand;
    } aViews[] = { { 0, 40034 }, { 1, 40031 } };
    for (const auto& c : aViews)
    {
        CViewRight* pView = DYNAMIC_DOWNCAST(CViewRight, pLoaded->GetViewAt(c.nView));
        ASSERT_NE(nullptr, pView) << c.nCommand;
        EXPECT_EQ(c.nCommand, pView->GetTabCommand());
        EXPECT_EQ(c.nCommand == 40034 ? 40550u : 40547u, (UINT)pView->m_nBoxId) << "the item of the view";
        EXPECT_EQ("600001", std::string(pView->GetStockInfo()->key.szCode, 6)) << c.nCommand;
        CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(pView->FindTabWindow(c.nCommand));
        ASSERT_NE(nullptr, pPanel) << c.nCommand;
        ASSERT_NE(nullptr, pPanel->GetGrid()) << c.nCommand;
        ASSERT_NE(nullptr, pPanel->GetStock()) << c.nCommand;
        EXPECT_EQ("600001", std::string(pPanel->GetStock()->m_key.szCode, 6)) << c.nCommand;
    }
    EXPECT_EQ(pLoaded->GetViewAt(0), pLoaded->GetActiveTabView());
    EXPECT_TRUE(pLoaded->GetActiveTabView()->IsWindowVisible());
    // What the loaded unit writes is what was read.
    EXPECT_EQ(bytes.size(), Store(pLoaded).size());

    // A cut file ends the reading with the archive's error, whatever is
    // left out.
    for (size_t nKeep : { bytes.size() - 1, bytes.size() / 2, (size_t)200 })
    {
        bool bThrown = false;
        try
        {
            LoadInto(std::vector<BYTE>(bytes.begin(), bytes.begin() + nKeep));
        }
        catch (CArchiveException* pEx)
        {
            bThrown = true;
            pEx->Delete();
        }
        EXPECT_TRUE(bThrown) << nKeep << " of " << bytes.size() << " bytes";
    }

    // A unit without tabs names no class and reads back empty.
    CKqSplitViewBase* pBare = LoadInto(std::vector<BYTE>());
    ASSERT_NE(nullptr, pBare);
    CKqSplitViewBase* pEmpty = LoadInto(Store(pBare));
    ASSERT_NE(nullptr, pEmpty);
    EXPECT_EQ(0, pEmpty->GetViewCount());
    EXPECT_EQ(nullptr, pEmpty->GetPaneContentView());
}

// Saving: a unit's node takes its view's record with the security of the
// view's chart page, which may have gone on to another one; a quote board
// keeps its report's market and code. Reading gives the view that
// security back.
TEST_F(UnitContent, APanesNodeTakesTheSecurityOfItsChartPage)
{
    PageFileVersion = PAGE_FILE_VERSION;
    *GetCurrentStockKey() = charttest::Key(0x1101, "600001");
    ASSERT_EQ(1, m_pUnit->InsertContent(40547, FALSE));   // 盘
    CViewRight* pView = ActiveRightView();
    ASSERT_NE(nullptr, pView);
    CCutBase* pPage = pView->GetCurrentPage();
    ASSERT_NE(nullptr, pPage) << "the panel page";
    const StockKey other = charttest::Key(0x1101, "600000");
    pPage->SetStock(FindStockByKey(&other, FALSE));
    ASSERT_EQ("600001", std::string(pView->GetStockInfo()->key.szCode, 6)) << "the view's record is unchanged";

    const std::vector<BYTE> bytes = Store(m_pUnit);
    const StockInfoRecord* pNode = m_pUnit->GetStockInfo();
    EXPECT_EQ("600000", std::string(pNode->key.szCode, 6)) << "the page's security";
    EXPECT_EQ(0x1101, pNode->key.wMarketType);
    EXPECT_EQ(40031, pNode->lKindWord) << "the rest is the view's record";
    *GetCurrentStockKey() = charttest::Key(0x1101, "600004");
    CKqSplitViewBase* pLoaded = LoadInto(bytes);
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ("600000", std::string(pLoaded->GetStockInfo()->key.szCode, 6));
    CViewRight* pLoadedView = DYNAMIC_DOWNCAST(CViewRight, pLoaded->GetActiveTabView());
    ASSERT_NE(nullptr, pLoadedView);
    CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(pLoadedView->FindTabWindow(40031));
    ASSERT_NE(nullptr, pPanel);
    ASSERT_NE(nullptr, pPanel->GetStock());
    EXPECT_EQ("600000", std::string(pPanel->GetStock()->m_key.szCode, 6)) << "the order book of that security";

    // A quote board holding a chart page keeps its own record.
    ASSERT_EQ(1, m_pUnit->InsertContent(40592, FALSE));   // 港股报价
    CViewCutPage* pBoard = m_pUnit->GetActiveTabView();
    ASSERT_NE(nullptr, pBoard);
    CCutBase page;
    page.SetStock(FindStockByKey(&other, FALSE));
    CCutBase* pHeld = pBoard->m_pCurrentPage;
    pBoard->m_pCurrentPage = &page;
    Store(m_pUnit);
    pBoard->m_pCurrentPage = pHeld;
    EXPECT_EQ(0x210B, m_pUnit->GetStockInfo()->key.wMarketType);
    EXPECT_EQ("000001", std::string(m_pUnit->GetStockInfo()->key.szCode, 6));
    EXPECT_EQ(130, m_pUnit->GetStockInfo()->lValue);
}

// The view's command query: 40008 selects the cost tab and answers 40008,
// any other command -1.
TEST_F(UnitContent, TheCostCommandQuerySelectsItsTab)
{
    ASSERT_EQ(1, m_pUnit->InsertContent(40546, FALSE));
    CViewRight* pView = ActiveRightView();
    ASSERT_NE(nullptr, pView);
    CTabRight* pStrip = pView->GetTabRight();
    CArray<UINT, UINT> ids;
    for (UINT n : { 40001u, 40008u, 40030u })
        ids.Add(n);
    pStrip->ClearTabs();
    pStrip->InitTabs(pView, &ids);
    pStrip->SetCurSel(2, FALSE);
    EXPECT_EQ(-1, pView->QueryCommand(40031));
    EXPECT_EQ(2, pStrip->GetCurSel());
    EXPECT_EQ(40008, pView->QueryCommand(40008));
    EXPECT_EQ(1, pStrip->GetCurSel());
}

namespace {

// Holds or releases the real Ctrl key (through its holder, which releases
// it when the test leaves early) and waits until this thread sees it.
::testing::AssertionResult HoldControl(CWnd* pFocus, testsupport::HeldKey& ctrl, bool bDown)
{
    ::SetForegroundWindow(::GetAncestor(pFocus->m_hWnd, GA_ROOT));
    pFocus->SetFocus();
    if (bDown)
        ctrl.Press();
    else
        ctrl.Release();
    return testsupport::PumpUntil([bDown] { return (::GetKeyState(VK_CONTROL) < 0) == bDown; },
                                  bDown ? "Ctrl held" : "Ctrl released");
}

std::string CodeOf(const StockKey& key)
{
    char sz[7];
    memcpy(sz, key.szCode, 6);
    sz[6] = '\0';
    std::string code(sz);
    return code.substr(0, code.find_last_not_of(' ') + 1);
}

} // namespace

// The menu's command as the unit gets it: without Ctrl the new view takes
// the current tab's place, with the real Ctrl key held it comes as a
// further tab. "走势图" opens on the program's current security, "大盘分析"
// on 1A0001 with the market type the stock tables give it.
TEST_F(UnitContent, TheMenuCommandReplacesTheTabOrWithCtrlHeldAddsOne)
{
    *GetCurrentStockKey() = charttest::Key(0x1101, "600001");
    const struct
    {
        UINT nCommand;
        bool bCtrl;
        int nViews;
        long lKind;
        WORD wMarketType;
        const char* pszCode;
        const char* pszTab;
    } aSteps[] = {
        { 40533, false, 1, 96, 0x1101, "600001", "走势图" },
        { 40537, false, 1, 17, 0x1100, "1A0001", "大盘分析" },
        { 40533, true, 2, 96, 0x1101, "600001", "走势图" },
        { 40536, false, 2, 105, 0x1101, "600001", "日线图" },
        // A second tab of the same caption is numbered by the strip.
        { 40537, true, 3, 17, 0x1100, "1A0001", "大盘分析:2" },
    };
    for (const auto& step : aSteps)
    {
        testsupport::HeldKey ctrl(VK_CONTROL, false);
        if (step.bCtrl)
        {
            ASSERT_TRUE(HoldControl(m_pUnit, ctrl, true)) << step.nCommand;
        }
        m_pUnit->SendMessage(WM_COMMAND, step.nCommand, 0);
        if (step.bCtrl)
        {
            ASSERT_TRUE(HoldControl(m_pUnit, ctrl, false)) << step.nCommand;
        }
        EXPECT_EQ(step.nViews, m_pUnit->GetViewCount()) << step.nCommand;
        CViewCutPage* pView = m_pUnit->GetActiveTabView();
        ASSERT_NE(nullptr, pView) << step.nCommand;
        EXPECT_STREQ("CViewQuote", pView->GetRuntimeClass()->m_lpszClassName) << step.nCommand;
        const int nTab = m_pUnit->GetTabBar()->GetCurSel();
        ASSERT_GE(nTab, 0) << step.nCommand;
        EXPECT_EQ(step.pszTab, std::string(m_pUnit->GetTabBar()->GetTabItem(nTab)->m_strText)) << step.nCommand;
        const StockInfoRecord* pRecord = pView->GetStockInfo();
        EXPECT_EQ(step.lKind, pRecord->lValue) << step.nCommand;
        EXPECT_EQ(step.wMarketType, pRecord->key.wMarketType) << step.nCommand;
        EXPECT_EQ(step.pszCode, CodeOf(pRecord->key)) << step.nCommand;
        // The chart page shows that security.
        CCutBase* pPage = pView->GetCurrentPage();
        ASSERT_NE(nullptr, pPage) << step.nCommand;
        ASSERT_NE(nullptr, pPage->GetStock()) << step.nCommand;
        EXPECT_EQ(step.pszCode, CodeOf(pPage->GetStock()->m_key)) << step.nCommand;
    }
}

// Units are numbered as they are made: a second unit of the page gets a
// larger number than the first; a unit read from a page file keeps the
// number stored there, also when the frame's views are asked for later.
TEST_F(UnitContent, UnitNumbersGrowAndAStoredNumberStays)
{
    CKqSplitViewBase* pSecond = LoadInto({});
    ASSERT_NE(nullptr, pSecond);
    EXPECT_GT(pSecond->m_wUnitNumber, m_pUnit->m_wUnitNumber);
    EXPECT_NE(UNIT_NUMBER_NONE, m_pUnit->m_wUnitNumber);

    // A split page: the units it makes are numbered in order, and a unit
    // made by a later split is numbered after them.
    CViewCutPage* pTop = m_pUnit;
    ASSERT_NE(nullptr, pTop->SplitEvenly(SPLIT_COLUMNS));
    CKqSplitViewBase* pLeft = DYNAMIC_DOWNCAST(CKqSplitViewBase, pTop->GetFirstPane());
    CKqSplitViewBase* pRight = DYNAMIC_DOWNCAST(CKqSplitViewBase, pTop->GetSecondPane());
    ASSERT_TRUE(pLeft != NULL && pRight != NULL);
    EXPECT_LT(pLeft->m_wUnitNumber, pRight->m_wUnitNumber);
    CViewCutPage* pLower = pRight->SplitEvenly(SPLIT_ROWS);
    ASSERT_NE(nullptr, pLower);
    EXPECT_GT(pLower->GetUnitNumber(), pLeft->m_wUnitNumber);

    // Stored with number 42, read by a unit made after all these.
    pSecond->m_wUnitNumber = 42;
    const std::vector<BYTE> bytes = Store(pSecond);
    pSecond->DestroyWindow();
    CKqSplitViewBase* pRead = LoadInto(bytes);
    ASSERT_NE(nullptr, pRead);
    EXPECT_EQ(42, pRead->m_wUnitNumber);
    CPtrArray views;
    pRead->GetPageViews(views);
    EXPECT_EQ(42, pRead->m_wUnitNumber) << "asking for the page's views renumbers nothing";
}

// 锁定宽度 and 锁定高度 toggle their option and lock the unit's size in the
// splitter; once the unit is split itself, the width-lock query answers
// false although the option stays. Other unit commands toggle their option.
TEST_F(UnitContent, SizeLocksAnswerFalseOnASplitUnit)
{
    const struct
    {
        UINT nCommand;
        DWORD dwOption;
    } aToggles[] = { { 40510, 0x800 }, { 40511, 0x2000 }, { 40512, 0x4000 }, { 40513, 0x8000 } };
    for (const auto& t : aToggles)
    {
        const DWORD dwBefore = m_pUnit->m_dwOptions;
        m_pUnit->SendMessage(WM_COMMAND, t.nCommand, 0);
        EXPECT_EQ(dwBefore ^ t.dwOption, m_pUnit->m_dwOptions) << t.nCommand;
    }
    EXPECT_TRUE(m_pUnit->IsWidthLocked());
    EXPECT_TRUE(m_pUnit->IsHeightLocked());
    EXPECT_TRUE(m_pUnit->HasSizeLock());

    ASSERT_NE(nullptr, m_pUnit->SplitEvenly(SPLIT_ROWS));
    EXPECT_NE(0u, m_pUnit->m_dwOptions & 0x2000);
    EXPECT_FALSE(m_pUnit->IsWidthLocked()) << "a split page";
    EXPECT_FALSE(m_pUnit->IsHeightLocked()) << "a split page";
    EXPECT_TRUE(m_pUnit->HasSizeLock());
    // A split unit takes no unit command.
    const DWORD dwSplit = m_pUnit->m_dwOptions;
    EXPECT_EQ(0, m_pUnit->OnUnitCommand(40511));
    EXPECT_EQ(dwSplit, m_pUnit->m_dwOptions);

    // A pane with its width locked keeps it in its splitter: unlocking
    // releases the splitter's fixed size.
    CKqSplitViewBase* pPane = DYNAMIC_DOWNCAST(CKqSplitViewBase, m_pUnit->GetFirstPane());
    ASSERT_NE(nullptr, pPane);
    EXPECT_EQ(1, pPane->OnUnitCommand(40511));
    EXPECT_TRUE(pPane->IsWidthLocked());
    EXPECT_EQ(1, pPane->OnUnitCommand(40511));
    EXPECT_FALSE(pPane->IsWidthLocked());
}

// The "插入内容" popup holds 15 entries a column: the 16th starts a new
// column, the 31st another; the unit's own popup has fewer and no break.
TEST_F(UnitContent, InsertContentBreaksIntoANewColumnAfterFifteenEntries)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (int i = 0; i < 32; i++)
        AppendInsertContentEntry(menu, MF_STRING, 40700 + i, "项");
    for (int i = 0; i < 32; i++)
    {
        const bool bBreak = (::GetMenuState(menu.m_hMenu, (UINT)i, MF_BYPOSITION) & MF_MENUBREAK) != 0;
        EXPECT_EQ(i == 15 || i == 30, bBreak) << i;
    }
    CMenu* pUnitMenu = GetUnitMenu();
    ASSERT_NE(nullptr, pUnitMenu);
    HMENU hInsert = SubMenuNamed(pUnitMenu->GetSubMenu(0)->m_hMenu, "插入内容");
    ASSERT_NE((HMENU)NULL, hInsert);
    const int nCount = ::GetMenuItemCount(hInsert);
    EXPECT_GT(nCount, 0);
    for (int i = 0; i < nCount; i++)
        EXPECT_EQ(i > 0 && i % 15 == 0, (::GetMenuState(hInsert, (UINT)i, MF_BYPOSITION) & MF_MENUBREAK) != 0)
            << i;
}

// An empty unit asks for a choice in its middle.
TEST_F(UnitContent, AnEmptyUnitPaintsItsPrompt)
{
    auto LitInMiddle = [this]() {
        testsupport::RepaintAndWait(m_pUnit->m_hWnd);
        int cx = 0, cy = 0;
        const std::vector<DWORD> pixels = testsupport::CaptureWindow(m_pUnit->m_hWnd, false, cx, cy);
        int nLit = 0;
        for (int y = cy / 2 - 10; y < cy / 2 + 10 && y >= 0 && y < cy; y++)
            for (int x = 0; x < cx; x++)
                if ((pixels[(size_t)y * cx + x] & 0xFFFFFF) != 0)
                    nLit++;
        return nLit;
    };
    EXPECT_EQ(0, m_pUnit->GetViewCount());
    EXPECT_GT(LitInMiddle(), 20) << "the prompt";
}

// A chart entry lays its page out in the place the unit gives the view:
// the trend's grid and axes are painted above the page's tab strip (a
// page left unlaid-out painted only its strip).
TEST_F(UnitContent, AChartEntryPaintsItsPageInTheUnit)
{
    ASSERT_EQ(1, m_pUnit->InsertContent(40533, FALSE));
    CViewCutPage* pView = m_pUnit->GetActiveTabView();
    ASSERT_NE(nullptr, pView);
    testsupport::RepaintAndWait(pView->m_hWnd);
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pView->m_hWnd, false, cx, cy);
    ASSERT_FALSE(pixels.empty());
    int nLitAbove = 0;
    for (size_t i = 0; i < pixels.size() / 2; i++)
        if ((pixels[i] & 0xFFFFFF) != 0)
            nLitAbove++;
    EXPECT_GT(nLitAbove, cx * cy / 100) << "the upper half of the trend page";
}

// The unit menu through the page frame: 左插入 on an empty unit splits it
// into two empty units, the new one on the left and current; 上插入 on a
// unit that shows a chart puts a new empty unit above and the chart, the
// same view, below; 放大/缩小单元 lets the chart's unit fill its split and,
// chosen again, shows the unit above again.
TEST_F(UnitContent, TheUnitMenuInsertsUnitsBesideAndZoomsOne)
{
    m_pFrame->SendMessage(WM_COMMAND, 29982, 0);
    ASSERT_TRUE(m_pUnit->HasSplitPanes());
    EXPECT_EQ(2, m_pUnit->GetSplitter()->GetColumnCount());
    CKqSplitViewBase* pLeft = DYNAMIC_DOWNCAST(CKqSplitViewBase, m_pUnit->GetFirstPane());
    CKqSplitViewBase* pRight = DYNAMIC_DOWNCAST(CKqSplitViewBase, m_pUnit->GetSecondPane());
    ASSERT_TRUE(pLeft != NULL && pRight != NULL);
    EXPECT_EQ(0, pLeft->GetViewCount());
    EXPECT_EQ(0, pRight->GetViewCount());
    EXPECT_EQ((CView*)pLeft, m_pFrame->GetActiveView()) << "the new unit is current";

    ASSERT_EQ(1, pRight->InsertContent(40533, FALSE));
    CViewCutPage* pChart = pRight->GetActiveTabView();
    ASSERT_NE(nullptr, pChart);
    m_pFrame->SetActiveView(pChart, FALSE);
    m_pFrame->SendMessage(WM_COMMAND, 29983, 0);
    ASSERT_TRUE(pRight->HasSplitPanes());
    EXPECT_EQ(2, pRight->GetSplitter()->GetRowCount());
    CKqSplitViewBase* pAbove = DYNAMIC_DOWNCAST(CKqSplitViewBase, pRight->GetFirstPane());
    CKqSplitViewBase* pBelow = DYNAMIC_DOWNCAST(CKqSplitViewBase, pRight->GetSecondPane());
    ASSERT_TRUE(pAbove != NULL && pBelow != NULL);
    EXPECT_EQ(0, pAbove->GetViewCount());
    ASSERT_EQ(1, pBelow->GetViewCount());
    EXPECT_EQ(pChart, pBelow->GetActiveTabView()) << "the chart moved, not made again";
    EXPECT_EQ((CWnd*)pBelow, pChart->GetParent());
    EXPECT_TRUE(pChart->IsWindowVisible());
    EXPECT_EQ((CView*)pAbove, m_pFrame->GetActiveView());
    CPtrArray views;
    m_pUnit->GetPageViews(views);
    EXPECT_EQ(3, views.GetSize()) << "left, above, below";

    ST_SplitterWnd* pSplitter = pRight->GetSplitter();
    m_pFrame->SetActiveView(pChart, FALSE);
    m_pFrame->SendMessage(WM_COMMAND, 29987, 0);
    EXPECT_EQ(0, pSplitter->GetHiddenRow()) << "the unit above is hidden";
    CRect rcRight, rcBelow;
    pRight->GetClientRect(&rcRight);
    pBelow->GetClientRect(&rcBelow);
    EXPECT_GE(rcBelow.Height(), rcRight.Height() - 8);
    m_pFrame->SendMessage(WM_COMMAND, 29987, 0);
    EXPECT_EQ(-1, pSplitter->GetHiddenRow());
    EXPECT_TRUE(pAbove->IsWindowVisible());
}

// 关联设置... of a unit: the chooser lists the page's other units while
// every unit shows its caption (the chooser's own unit highlighted); the
// unit linked there takes the securities the first unit takes, the unit
// left out does not. The links live in the page's section of the store.
TEST_F(UnitContent, LinkSettingsChooseWhichUnitsFollowASecurity)
{
    CPageDefine define;
    define.name = "关联测试页";
    m_pFrame->SetPageDefine(define, FALSE);
    ASSERT_NE(nullptr, m_pUnit->SplitEvenly(SPLIT_COLUMNS));
    CKqSplitViewBase* pFirst = DYNAMIC_DOWNCAST(CKqSplitViewBase, m_pUnit->GetFirstPane());
    CViewCutPage* pThird = m_pUnit->GetSecondPane()->SplitEvenly(SPLIT_ROWS);
    ASSERT_TRUE(pFirst != NULL && pThird != NULL);
    CKqSplitViewBase* pSecond = DYNAMIC_DOWNCAST(CKqSplitViewBase, m_pUnit->GetSecondPane()->GetFirstPane());
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(1, pFirst->GetUnitNumber());
    EXPECT_EQ(2, pSecond->GetUnitNumber());
    EXPECT_EQ(3, pThird->GetUnitNumber());
    m_pFrame->SetActiveView(pFirst, FALSE);

    std::vector<std::string> listed;
    bool bCaptions = false;
    {
        ModalScript script;
        script.Then("分析单元：1的关联设置", [&](HWND hDialog) {
            HWND hList = ::GetDlgItem(hDialog, IDC_DF_AVAILABLE);
            for (int i = 0; i < (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0); i++)
            {
                char sz[64] = "";
                ::SendMessageA(hList, LB_GETTEXT, (WPARAM)i, (LPARAM)sz);
                listed.push_back(sz);
            }
            bCaptions = (pFirst->m_dwOptions & 0x700) == 0x700 && (pSecond->m_dwOptions & 0x700) == 0x500 &&
                        (pThird->m_dwOptions & 0x700) == 0x500;
            ::SendMessageA(hList, LB_SETCURSEL, 1, 0);
            ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_DF_ADD, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, IDC_DF_ADD));
            ::SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
        });
        m_pFrame->SendMessage(WM_COMMAND, 40509, 0);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ((std::vector<std::string>{"1、分析单元：2", "2、分析单元：3"}), listed);
    EXPECT_TRUE(bCaptions) << "every unit's caption shown, the first highlighted";
    for (CViewCutPage* p : {(CViewCutPage*)pFirst, (CViewCutPage*)pSecond, pThird})
        EXPECT_EQ(0u, p->m_dwOptions & 0x700);
    CStringArray stored;
    ASSERT_GE(GetPageConfig()->ReadPageList("1", stored, &define), 1);
    EXPECT_EQ(CString("3"), stored[0]);

    for (CViewCutPage* p : {(CViewCutPage*)pFirst, (CViewCutPage*)pSecond, pThird})
    {
        p->m_record.lValue = 105;
        p->m_record.key = charttest::Key(0x1101, "600001");
    }
    StockEntry* pEntry = charttest::Stock(0x1101, "600000");
    ASSERT_NE(nullptr, pEntry);
    pFirst->BroadcastStockChange('!', pEntry, 0, NULL);
    EXPECT_EQ("600000", CodeOf(pFirst->m_record.key));
    EXPECT_EQ("600000", CodeOf(pThird->m_record.key)) << "linked";
    EXPECT_EQ("600001", CodeOf(pSecond->m_record.key)) << "not linked";
    GetPageConfig()->WriteProfileString(define.name, NULL, NULL);
}
