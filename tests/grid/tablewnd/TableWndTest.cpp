// The report table window: tab sets read from the tab files and the page's
// lines, the report a descriptor selects, the layout, the grip, the grid's
// replacement and the page-file form; the ranking, block and market menus
// as they reach the popup tracker.
#include "tests/grid/TableWndTestSupport.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "grid/tablewnd/ReportMenus.h"
#include "grid/ColumnRecord.h"
#include "grid/ColumnSetFile.h"
#include "grid/reports/RankingMenuItem.h"
#include "base/LetterPairs.h"
#include "market/MarketTestData.h"
#include <algorithm>

GRID_TEST_APP()

using namespace tablewndtest;

namespace {

class TableWnd : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        static bool s_bMarkets = false;
        if (!s_bMarkets)
        {
            s_bMarkets = true;
            AddMarket(0x1100, {{0, {"000300"}}, {1, {"600000", "600001"}}, {2, {"900001"}}});
            AddMarket(0x1200, {{1, {"000001"}}});
        }
    }
};

TEST_F(TableWnd, TabSetIsReadFromTheIniFileOfTheMarketClass)
{
    WriteSettingFile("ReportTab.ini",
                     "[1000]\r\n"
                     "A=110;100;1101\r\n"
                     "C=110;100;1101,1102\r\n"
                     "B=110;300;0;Cols;100;BlockSet\r\n"
                     "D=110;300;0;;100;BlockSet\r\n"
                     " a =110;100;1201\r\n"
                     "Short=110;100\r\n"
                     "很长的板块名称很长的板块名称很长的板块名称=110;100;1101;一二三四五六七八九十一二三四五六七\r\n"
                     "[BlockSet]\r\n"
                     "X=82;300;0\r\n"
                     "Y=82;300;0;Set2\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x110, 0x100, 0x1101)));

    // Tabs: A, C and the long one; B and D are fixed buttons; a second A
    // (any case, trimmed) and a value of two fields are dropped.
    const std::vector<std::string> tabs = TabTexts();
    ASSERT_EQ(3u, tabs.size());
    EXPECT_EQ("A", tabs[0]);
    EXPECT_EQ("C", tabs[1]);
    const ReportTabRecord* pA = TabRecord(0);
    EXPECT_EQ(0x110, pA->descriptor.lValue);
    EXPECT_EQ(0x100, pA->descriptor.lKindWord);
    EXPECT_EQ(0x1101, pA->descriptor.key.wMarketType);
    const ReportTabRecord* pC = TabRecord(1);
    EXPECT_EQ(0, pC->descriptor.key.wMarketType);
    EXPECT_EQ(0x1101, pC->descriptor.awValues[0]);
    EXPECT_EQ(0x1102, pC->descriptor.awValues[1]);
    EXPECT_EQ(0, pC->descriptor.awValues[2]);

    // Long names and column sets are cut between characters into their
    // 32-byte fields.
    const ReportTabRecord* pLong = TabRecord(2);
    EXPECT_EQ(std::string("很长的板块名称很长的板块名称很"), pLong->name);
    EXPECT_EQ(std::string("一二三四五六七八九十一二三四五"), pLong->columnSet);

    const CPtrArray& fixed = m_pTable->GetTabBar().GetFixedItems();
    const ReportTabRecord* pB = NULL;
    const ReportTabRecord* pD = NULL;
    for (INT_PTR i = 0; i < fixed.GetSize(); i++)
    {
        const CoolTabItem* pItem = static_cast<const CoolTabItem*>(fixed[i]);
        if (pItem->m_strText == "B")
            pB = static_cast<const ReportTabRecord*>(pItem->m_pData);
        if (pItem->m_strText == "D")
            pD = static_cast<const ReportTabRecord*>(pItem->m_pData);
    }
    ASSERT_NE(nullptr, pB);
    EXPECT_TRUE(pB->IsButton());
    EXPECT_STREQ("Cols", pB->columnSet);
    ASSERT_EQ(2, pB->GetChildCount());
    EXPECT_STREQ("X", pB->GetChild(0)->name);
    EXPECT_STREQ("Set2", pB->GetChild(1)->columnSet);
    // The empty field is lost: the column set reads "100", the image 0xB.
    ASSERT_NE(nullptr, pD);
    EXPECT_TRUE(pD->IsButton());
    EXPECT_STREQ("100", pD->columnSet);
    EXPECT_EQ(0, pD->GetChildCount());

    // The lines mirror the section for the page file.
    ASSERT_GE(m_pTable->GetTabLines().GetSize(), 1);
    EXPECT_EQ(CString("A=110;100;1101"), m_pTable->GetTabLines()[0]);
}

TEST_F(TableWnd, UserSectionWinsAndSavedLinesOutliveTheIniFiles)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=110;100;1101\r\n");
    WriteSettingFile("ReportTabUsr.ini", "[1000]\r\nU=110;100;1201\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x110, 0x100, 0x1101)));
    EXPECT_EQ(std::vector<std::string>{"U"}, TabTexts());
    m_pTable->DestroyWindow();
    delete m_pTable;

    // A page saved with its lines shows them, whatever the files say now;
    // its stored index picks the tab, whose report the caller receives.
    m_pView->m_bHasLines = TRUE;
    m_pView->m_lines.Add("P=110;100;1101");
    m_pView->m_lines.Add("Q=82;100;1201");
    m_pView->m_nSavedIndex = 1;
    StockInfoRecord record = Report(0x110, 0x100, 0x1101);
    m_pTable = new CTableBaseWnd;
    ASSERT_TRUE(m_pTable->CreateTable(&record, CRect(0, 0, 800, 500), m_pView));
    EXPECT_EQ((std::vector<std::string>{"P", "Q"}), TabTexts());
    EXPECT_EQ(1, m_pTable->GetTabBar().GetCurSel());
    StockInfoRecord given = Report(0x110, 0x100, 0x1101);
    EXPECT_TRUE(m_pTable->LoadTabs(&given, 0, CString(), &m_pView->m_lines, m_pView));
    EXPECT_EQ(0x82, given.lValue);
    EXPECT_EQ(0x1201, given.key.wMarketType);

    // An empty saved array: no tabs, and the files are not read.
    m_pView->m_lines.RemoveAll();
    EXPECT_FALSE(m_pTable->LoadTabs(&given, 0, CString(), &m_pView->m_lines, m_pView));
    EXPECT_TRUE(TabTexts().empty());

    // Loading from the files with mode 0 leaves the caller's report alone.
    StockInfoRecord kept = Report(0x110, 0x100, 0x2101);
    EXPECT_TRUE(m_pTable->LoadTabs(&kept, 0, "1000", NULL, NULL));
    EXPECT_EQ(0x2101, kept.key.wMarketType);
    EXPECT_EQ(std::vector<std::string>{"U"}, TabTexts());
}

TEST_F(TableWnd, WithoutTabFilesTheWindowPaintsItsPromptInRed)
{
    m_pMain->ShowWindow(SW_SHOW);
    ASSERT_NE(nullptr, MakeTable(Report(0x110, 0x100, 0x1101)));
    EXPECT_TRUE(TabTexts().empty());
    EXPECT_EQ(nullptr, m_pTable->GetGridTable());
    GridPicture picture(m_pTable);
    int nRed = 0;
    for (int y = 0; y < picture.Height(); y++)
        for (int x = 0; x < picture.Width(); x++)
            if (picture.At(x, y) == RGB(255, 0, 0))
                nRed++;
    EXPECT_GT(nRed, 20) << "the red prompt";
    EXPECT_EQ(CString("鼠标单击加载报价..."), m_pTable->GetPlaceholderText());
}

TEST_F(TableWnd, ReportSelectionPicksTheTabOfItsMarket)
{
    WriteSettingFile("ReportTab.ini",
                     "[8000]\r\nF0=110;100;8101\r\nF1=110;100;8102\r\n"
                     "[5000]\r\n默认外指板块索引=2\r\nT0=110;100;5110\r\nT1=110;100;5120\r\nT2=110;100;5130\r\n"
                     "T3=110;100;5140\r\n"
                     "[1000]\r\nB1=110;100;1101\r\nB2=110;100;1102\r\n");
    WriteSettingFile("FilterMenu.cfg", "[启动首页]\r\n报价类别=1101\r\n自选版块=B2\r\n");

    // Foreign exchange always ends on the first tab.
    ASSERT_NE(nullptr, MakeTable(Report(0x110, 0x100, 0x8100)));
    m_pTable->GetTabBar().SetCurSel(1, TRUE);
    EXPECT_TRUE(m_pTable->OpenReport(&m_pTable->m_record, 0, 1));
    EXPECT_EQ(0, m_pTable->GetTabBar().GetCurSel());
    m_pTable->DestroyWindow();
    delete m_pTable;

    // Overseas indexes: the tab the index names, and the one after it goes.
    ASSERT_NE(nullptr, MakeTable(Report(0x110, 0x100, 0x5110)));
    // The tab count includes the index key's line (no valid value): four tabs.
    ASSERT_EQ((std::vector<std::string>{"T0", "T1", "T2", "T3"}), TabTexts());
    StockInfoRecord overseas = Report(0x110, 0x100, 0x5110);
    EXPECT_TRUE(m_pTable->OpenReport(&overseas, 0, 1));
    EXPECT_EQ(2, m_pTable->GetTabBar().GetCurSel());
    // T3 went; a report titled by no tab shows under the scratch tab after them.
    const std::vector<std::string> left = TabTexts();
    ASSERT_GE(left.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"T0", "T1", "T2"}), std::vector<std::string>(left.begin(), left.begin() + 3));
    EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), "T3"));
    m_pTable->DestroyWindow();
    delete m_pTable;

    // The start page's tab of its market type.
    ASSERT_NE(nullptr, MakeTable(Report(0x110, 0x100, 0x1101)));
    StockInfoRecord shanghai = Report(0x110, 0x100, 0x1101);
    EXPECT_TRUE(m_pTable->OpenReport(&shanghai, 0, 1));
    EXPECT_EQ(1, m_pTable->GetTabBar().GetCurSel());
    ASSERT_NE(nullptr, m_pTable->GetGridTable());
    EXPECT_EQ(0x1102, m_pTable->GetGridTable()->m_param.key.wMarketType) << "the tab's report reached the grid";
}

TEST_F(TableWnd, LayoutLeavesScrollBarsOutInCompactLayoutAndClampsTheGrip)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nB=82;100;1201\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord report = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&report, 0, 1));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    m_pTable->RecalcLayout();
    CRect rcClient, rcGrid, rcTab;
    m_pTable->GetClientRect(&rcClient);
    pGrid->GetWindowRect(&rcGrid);
    m_pTable->ScreenToClient(&rcGrid);
    m_pTable->GetTabBar().GetWindowRect(&rcTab);
    m_pTable->ScreenToClient(&rcTab);
    EXPECT_EQ(rcClient.right - TABLEWND_VSCROLL_WIDTH, rcGrid.right);
    EXPECT_EQ(rcClient.right - TABLEWND_HSCROLL_WIDTH - TABLEWND_GRIP_WIDTH, rcTab.right);
    EXPECT_EQ(rcClient.bottom, rcTab.bottom);
    EXPECT_EQ(rcGrid.bottom, rcTab.top);

    // The grip: never narrower than twice the strip's height, never wider
    // than the client width less 50.
    const CRect rcGrip = m_pTable->GetSplitterRect();
    ASSERT_FALSE(rcGrip.IsRectEmpty());
    const CPoint ptGrip = rcGrip.CenterPoint();
    m_pTable->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptGrip.x, ptGrip.y));
    m_pTable->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptGrip.x - 2000 < 0 ? 0 : 0, ptGrip.y));
    m_pTable->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, ptGrip.y));
    EXPECT_EQ(rcClient.Width() - 50, m_pTable->GetHScrollWidth());
    m_pTable->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rcClient.right - 1, ptGrip.y));
    m_pTable->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rcClient.right - 1, ptGrip.y));
    EXPECT_EQ(2 * rcTab.Height(), m_pTable->GetHScrollWidth());
    m_pTable->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcClient.right - 1, ptGrip.y));

    // Compact: the grid takes the whole width, the strip its ideal height.
    m_pView->m_bCompact = TRUE;
    m_pTable->RecalcLayout();
    pGrid->GetWindowRect(&rcGrid);
    m_pTable->ScreenToClient(&rcGrid);
    m_pTable->GetTabBar().GetWindowRect(&rcTab);
    m_pTable->ScreenToClient(&rcTab);
    EXPECT_EQ(rcClient.right, rcGrid.right);
    EXPECT_EQ(rcClient.right, rcTab.right);
    EXPECT_GT(rcTab.Height(), 0);
    EXPECT_TRUE(m_pTable->GetSplitterRect().left == m_pTable->GetSplitterRect().right);
}

TEST_F(TableWnd, TabClicksOpenTheirReportInTheSameGrid)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nB=82;100;1201\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord report = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&report, 0, 1));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    CoolTabNotify notify = {-1, &m_pTable->GetTabBar()};
    m_pTable->GetTabBar().SetCurSel(1, TRUE);
    m_pTable->SendMessage(g_nMsgTabActiveChange, 1, (LPARAM)&notify);
    EXPECT_EQ(pGrid, m_pTable->GetGridTable()) << "a tab switch reuses the grid";
    EXPECT_EQ(0x1201, pGrid->m_param.key.wMarketType);
    EXPECT_EQ(1, pGrid->GetStockCount());

    // A right press outside every tab changes nothing; on another tab it
    // opens that tab's report like a click.
    CoolTabNotify outside = {-7, &m_pTable->GetTabBar()};
    m_pTable->SendMessage(g_nMsgTabRButtonUp, (WPARAM)-7, (LPARAM)&outside);
    EXPECT_EQ(1, m_pTable->GetTabBar().GetCurSel());
    CoolTabNotify previous = {1, &m_pTable->GetTabBar()};
    m_pTable->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&previous);
    EXPECT_EQ(0, m_pTable->GetTabBar().GetCurSel());
    EXPECT_EQ(0x1101, pGrid->m_param.key.wMarketType);
    // Double clicks and button codes are ignored.
    CoolTabNotify dbl = {-2, &m_pTable->GetTabBar()};
    m_pTable->GetTabBar().SetCurSel(1, TRUE);
    m_pTable->SendMessage(g_nMsgTabActiveChange, 1, (LPARAM)&dbl);
    EXPECT_EQ(0x1101, pGrid->m_param.key.wMarketType);
}

// A grid whose window refuses to close while bRefuse is set.
class RefusingGrid : public CGridTableReport
{
public:
    ~RefusingGrid() override { s_nDeleted++; }
    BOOL DestroyWindow() override { return s_bRefuse ? FALSE : CGridTableReport::DestroyWindow(); }
    static int s_nDeleted;
    static bool s_bRefuse;
};
int RefusingGrid::s_nDeleted = 0;
bool RefusingGrid::s_bRefuse = false;

TEST_F(TableWnd, AReplacedGridGoesAndARefusingGridLivesWithItsWindow)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nB=82;100;1201\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord report = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&report, 0, 1));
    CKqGridTable* pOld = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pOld);
    const HWND hOld = pOld->m_hWnd;
    ASSERT_NE(nullptr, m_pTable->GetCurrentTabRecord());
    ASSERT_EQ(pOld, m_pTable->GetCurrentTabRecord()->grid);

    // A grid of another kind replaces the old one, which goes; no tab keeps it.
    StockInfoRecord other = Report(0x84, 0x100, 0x1201);
    CKqGridTable* pNew = m_pTable->CreateGrid("x", &other, NULL, -1, 102, -1, "x");
    ASSERT_NE(nullptr, pNew);
    EXPECT_NE(pOld, pNew);
    EXPECT_FALSE(::IsWindow(hOld));
    for (int i = 0; i < m_pTable->GetTabBar().GetItemCount(); i++)
        EXPECT_NE(pOld, TabRecord(i)->grid);
    EXPECT_EQ(nullptr, m_pTable->m_scratchTab.grid);

    // A grid whose window refuses to close is logged and kept alive until
    // the table window goes, then it goes with it.
    markettest::ClearRunLog();
    m_pTable->DeleteGrid();
    RefusingGrid* pRefusing = new RefusingGrid;
    ASSERT_NE(0u, pRefusing->Create(CRect(0, 0, 10, 10), m_pTable, 103));
    m_pTable->m_pGrid = pRefusing;
    RefusingGrid::s_nDeleted = 0;
    RefusingGrid::s_bRefuse = true;
    m_pTable->RemoveAllTabs(TRUE);
    EXPECT_EQ(nullptr, m_pTable->GetGridTable());
    EXPECT_EQ(0, RefusingGrid::s_nDeleted);
    EXPECT_TRUE(::IsWindow(pRefusing->m_hWnd));
    EXPECT_NE(std::string::npos, markettest::ReadRunLog().find("删除表格错误"));
    RefusingGrid::s_bRefuse = false;
    m_pTable->DestroyWindow();
    EXPECT_EQ(1, RefusingGrid::s_nDeleted);
}

TEST_F(TableWnd, PageFileKeepsTabTextsAndReportsAndSkipsSurplusEntries)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nB=82;100;1201\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    m_pTable->GetTabBar().GetTabItem(1)->m_strText = "Renamed";
    TabRecord(1)->descriptor.key.wMarketType = 0x1202;
    CTableBaseWnd empty;
    testsupport::ArchiveRoundTrip(
        [&](CArchive& ar) {
            m_pTable->Serialize(ar);
            m_pTable->Serialize(ar);
            ar << (LONG)4711;
        },
        [&](CArchive& ar) {
            TabRecord(1)->descriptor.key.wMarketType = 0;
            m_pTable->GetTabBar().GetTabItem(1)->m_strText = "B";
            m_pTable->Serialize(ar);
            empty.Serialize(ar);   // no tabs: the entries are read and set aside
            LONG lMarker = 0;
            ar >> lMarker;
            EXPECT_EQ(4711, lMarker);
        });
    EXPECT_EQ((std::vector<std::string>{"A", "Renamed"}), TabTexts());
    EXPECT_EQ(0x1202, TabRecord(1)->descriptor.key.wMarketType);
}

TEST_F(TableWnd, ReportsFindTheirTabsAndTabSetsByMarketClass)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nBlk=82;200;0\r\nOther=83;100;1201\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    // A block report finds the first block tab of its kind, whatever its name.
    int nIndex = -1;
    StockInfoRecord block = Report(0x82, 0x200, 0, "任意板块");
    EXPECT_EQ(TabRecord(1), m_pTable->FindOrAddTab(&block, "x", &nIndex));
    EXPECT_EQ(1, nIndex);
    EXPECT_STREQ("任意板块", TabRecord(1)->descriptor.szName);
    // A market report matches its market type only.
    StockInfoRecord market = Report(0x82, 0x100, 0x1102);
    ReportTabRecord* pAdded = m_pTable->FindOrAddTab(&market, "new", &nIndex);
    EXPECT_EQ(-1, nIndex);
    ASSERT_NE(nullptr, pAdded);
    EXPECT_STREQ("new", pAdded->name);
    EXPECT_EQ(3, m_pTable->GetTabBar().GetItemCount()) << "added without a strip item";
    // Kind 0x83 without a match takes the first record.
    StockInfoRecord any = Report(0x83, 0x100, 0x2101);
    EXPECT_EQ(m_pTable->GetTabRecord(0), m_pTable->FindOrAddTab(&any, "y", &nIndex));

    struct Case
    {
        WORD wType;
        const char* pszKey;
    };
    for (const Case& c : {Case{0x1101, "1000"}, Case{0x8100, "8000"}, Case{0x5110, "5000"}, Case{0x2101, "2000"}})
    {
        StockInfoRecord record = Report(0x82, 0x100, c.wType);
        EXPECT_EQ(CString(c.pszKey), GetReportTabKey(&record, NULL));
    }
    EXPECT_EQ(CString(), GetReportTabKey(NULL, NULL));

    StockInfoRecord overseas = Report(0x110, 0x100, 0x5210);
    ExpandMarketList(&overseas);
    EXPECT_EQ(0x5210, overseas.awValues[0]);
    EXPECT_EQ(0x52C0, overseas.awValues[11]);
    StockInfoRecord plain = Report(0x110, 0x100, 0x1101);
    plain.awValues[3] = 7;
    ExpandMarketList(&plain);
    EXPECT_EQ(0, plain.awValues[3]);
}

// --- Menus ------------------------------------------------------------------------------------------------

void WriteRankingItem(LPCSTR lpszKey, long lColumn, long lCommand1, long lCommand2, LPCSTR lpszText1,
                      LPCSTR lpszText2)
{
    RankingMenuItem item;
    memset(&item, 0, sizeof(item));
    item.columnId = lColumn;
    item.command1 = lCommand1;
    item.command2 = lCommand2;
    strncpy(item.text1, lpszText1, 31);
    strncpy(item.text2, lpszText2, 31);
    WritePrivateProfileBlock("排名菜单项目", lpszKey, &item, sizeof(item), GridTestProfilePath());
}

TEST_F(TableWnd, RankingMenuNumbersItsEntriesAndChecksTheShownRanking)
{
    WriteRankingItem("k00", 10057, 40001, 40002, "涨幅排名", "跌幅排名");
    WriteRankingItem("k01", 10070, 0, 0, "none", "none");   // no item, still counted
    for (int i = 2; i < 21; i++)
    {
        char szKey[8];
        sprintf(szKey, "k%02d", i);
        WriteRankingItem(szKey, 20000 + i, 40000 + 2 * i + 1, 40000 + 2 * i + 2, "T", "U");
    }
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord report = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&report, 0, 1));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);

    struct Case
    {
        BYTE cAscending;
        UINT nCheckedFirst;   // MF_CHECKED of the first entry's two items
        UINT nCheckedSecond;
    };
    for (const Case& c : {Case{0, MF_CHECKED, 0}, Case{1, 0, MF_CHECKED}})
    {
        pGrid->m_nReportMode = 10057;
        pGrid->m_bAscending = c.cAscending;
        MenuCapture capture;
        EXPECT_TRUE(PopupRankingMenu(10, 10, m_pFrame, NULL));
        ASSERT_EQ(1, MenuCapture::Count());
        const std::vector<MenuItemSeen>& items = MenuCapture::Items();
        ASSERT_EQ(2u + 2u * 19u, items.size());
        EXPECT_EQ("1、涨幅排名", items[0].text);
        EXPECT_EQ("2、跌幅排名", items[1].text);
        EXPECT_EQ(40001u, items[0].nId);
        EXPECT_EQ(c.nCheckedFirst, items[0].nState & MF_CHECKED);
        EXPECT_EQ(c.nCheckedSecond, items[1].nState & MF_CHECKED);
        EXPECT_EQ("3、T", items[2].text);
        // Entry 15's second item starts a column; entry 20's first one a
        // column with a bar (entries 2.. give items 2 + 2 (e - 2) on).
        const MenuItemSeen& second15 = items[2 + 2 * 13 + 1];
        EXPECT_EQ((UINT)MF_MENUBREAK, second15.nState & (MF_MENUBREAK | MF_MENUBARBREAK));
        const MenuItemSeen& first20 = items[2 + 2 * 18];
        EXPECT_NE(0u, first20.nState & MF_MENUBARBREAK);
        EXPECT_EQ(0u, items[2 + 2 * 13].nState & (MF_MENUBREAK | MF_MENUBARBREAK));
    }
}

TEST_F(TableWnd, RankingMenuInsertionWithoutEntriesMovesThePositionBack)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "a");
    menu.AppendMenu(MF_STRING, 2, "b");
    menu.AppendMenu(MF_STRING, 3, "c");
    RankingMenuInsertion insertion = {500, 2, &menu, 0};
    EXPECT_TRUE(PopupRankingMenu(0, 0, NULL, &insertion));
    EXPECT_EQ(1, insertion.nPosition);
    EXPECT_EQ(3, insertion.nItemCount);
    for (const MenuItemSeen& item : ReadMenu(menu.m_hMenu))
        EXPECT_EQ(0u, item.nState & MF_SEPARATOR);

    // With entries: a separator, then the items, at the position.
    WriteRankingItem("k0", 10057, 600, 601, "A", "B");
    RankingMenuInsertion again = {600, 2, &menu, 0};
    EXPECT_TRUE(PopupRankingMenu(0, 0, NULL, &again));
    const std::vector<MenuItemSeen> items = ReadMenu(menu.m_hMenu);
    ASSERT_EQ(6u, items.size());
    EXPECT_NE(0u, items[2].nState & MF_SEPARATOR);
    EXPECT_EQ("1、A", items[3].text);
    EXPECT_EQ("2、B", items[4].text);
    EXPECT_EQ(5, again.nPosition);
    EXPECT_EQ(6, again.nItemCount);
}

TEST_F(TableWnd, BlockMenuKeepsEveryRealItemAndCaptionsTheSystemBlocks)
{
    CDWordArray types;
    types.Add(0x1100);
    CDWordArray exclude;
    exclude.Add(0x1102);
    {
        MenuCapture capture;
        EXPECT_TRUE(PopupBlockTabMenu(0x200, 0, 0, m_pFrame, &types, &exclude, ""));
        const std::vector<MenuItemSeen>& items = MenuCapture::Items();
        ASSERT_GE(items.size(), 3u);
        EXPECT_EQ("M1100", items[0].text) << "the first sub-market stays";
        EXPECT_EQ("M1101", items[1].text);
        EXPECT_EQ("查看系统板块", items[2].text);
        for (const MenuItemSeen& item : items)
            EXPECT_NE("M1102", item.text) << "excluded";
    }
    {
        MenuCapture capture;
        EXPECT_TRUE(PopupBlockTabMenu(0x300, 0, 0, m_pFrame, NULL, NULL, "x"));
        const std::vector<MenuItemSeen>& items = MenuCapture::Items();
        ASSERT_GE(items.size(), 1u);
        EXPECT_EQ("自定义板块", items[0].text);
    }
    {
        MenuCapture capture;
        EXPECT_TRUE(PopupBlockTabMenu(0x200, 0, 0, m_pFrame, NULL, NULL, "行业板块"));
        ASSERT_GE(MenuCapture::Items().size(), 1u);
        EXPECT_EQ("行业板块", MenuCapture::Items()[0].text);
    }
    // The sub-market items of the current market report are checked.
    m_pView->m_record = Report(0x82, 0x100, 0x1101);
    CMenu menu;
    menu.CreatePopupMenu();
    EXPECT_TRUE(AppendSubMarketItems(&menu, 0x1100, 0x1101, NULL));
    const std::vector<MenuItemSeen> items = ReadMenu(menu.m_hMenu);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ((UINT)MF_CHECKED, items[1].nState & MF_CHECKED);
    EXPECT_EQ(0u, items[0].nState & MF_CHECKED);
    EXPECT_FALSE(AppendSubMarketItems(&menu, 0x7700, 0, NULL));
}

} // namespace

// A tab without a set of its own in the profile shows the default set of
// its market when the column sets hold it, and names that set, so that the
// field chooser opens on the columns the board shows; a set the profile
// keeps for the tab wins.
TEST_F(TableWnd, ATabShowsItsMarketsDefaultSetAndNamesIt)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nB=82;100;1201\r\n");
    CWordArray ids;
    for (WORD w : {10058, 10047, 10049, 10057})
        ids.Add(w);
    WriteColumnSet("股票", ids);
    ids.RemoveAll();
    for (WORD w : {10058, 10047, 10053})
        ids.Add(w);
    WriteColumnSet("自选", ids);
    AfxGetApp()->WriteProfileString("报表TAB对应的抬头", NULL, NULL);
    AfxGetApp()->WriteProfileString("报表TAB对应的抬头", "B", "自选");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord report = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&report, 0, 1));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(CString("股票"), pGrid->GetColumnSetName());
    auto columns = [&] {
        std::vector<int> shown;
        for (int i = 0; i < pGrid->GetColumnCount(); i++)
            if (ColumnRecord* pRecord = pGrid->GetColumnRecord(i))
                shown.push_back(pRecord->m_wColumnId);
        return shown;
    };
    EXPECT_EQ((std::vector<int>{10058, 10047, 10049, 10057}), columns());
    CoolTabNotify notify = {-1, &m_pTable->GetTabBar()};
    m_pTable->GetTabBar().SetCurSel(1, TRUE);
    m_pTable->SendMessage(g_nMsgTabActiveChange, 1, (LPARAM)&notify);
    EXPECT_EQ(CString("自选"), pGrid->GetColumnSetName());
    EXPECT_EQ((std::vector<int>{10058, 10047, 10053}), columns());
    AfxGetApp()->WriteProfileString("报表TAB对应的抬头", NULL, NULL);
}

// A report opened in the window (a market board of the menu) selects the
// tab of its title, and the strip paints that tab as current at once.
TEST_F(TableWnd, AReportOpenedInTheWindowRepaintsItsTab)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\nB=82;100;1201\r\n");
    m_pMain->ShowWindow(SW_SHOWNA);
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord first = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&first, 0, 1));
    CPimCoolTab& strip = m_pTable->GetTabBar();
    const int nShown = strip.GetCurSel();
    ASSERT_GE(nShown, 0);
    ASSERT_TRUE(strip.IsWindowVisible());
    const CString strTitle = strip.GetTabItem(nShown)->m_strText;
    // Another tab is shown and painted.
    strip.SetCurSel(nShown == 0 ? 1 : 0, TRUE);
    strip.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(::GetUpdateRect(strip.m_hWnd, NULL, FALSE));
    // The first report again, as a menu's board opens it.
    ASSERT_TRUE(m_pTable->OpenReport(&first, 0, 1));
    EXPECT_EQ(nShown, strip.GetCurSel());
    EXPECT_EQ(strTitle, strip.GetTabItem(strip.GetCurSel())->m_strText);
    EXPECT_TRUE(::GetUpdateRect(strip.m_hWnd, NULL, FALSE)) << "the strip paints the new current tab";
}

// Reports without a tab of their own (the watch list, a market of the
// navigation bar) each get a tab; opening one never takes another's tab,
// and opening one again selects its tab.
TEST_F(TableWnd, AReportWithoutATabOfItsOwnNeverTakesAnothersTab)
{
    // The tab of the market is named as the market is.
    WriteSettingFile("ReportTab.ini", "[1000]\r\nM1101=82;100;1101\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord market = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&market, 0, 1));
    StockInfoRecord watch = Report(0x82, 0x8300, 0x1101, "自选板块");
    ASSERT_TRUE(m_pTable->OpenReport(&watch, 0, 1));
    StockInfoRecord indexes = Report(0x82, 0x8100, 0x1100);
    const std::string strIndexes = (LPCSTR)m_pTable->GetReportTitle(NULL, &indexes, NULL, 0);
    ASSERT_FALSE(strIndexes.empty());
    ASSERT_TRUE(m_pTable->OpenReport(&indexes, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"M1101", "自选板块", strIndexes}), TabTexts());
    EXPECT_EQ(2, m_pTable->GetTabBar().GetCurSel());
    EXPECT_EQ(0x1100, m_pTable->GetGridTable()->m_param.key.wMarketType);

    // The watch list again: its own tab, the others stay.
    ASSERT_TRUE(m_pTable->OpenReport(&watch, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"M1101", "自选板块", strIndexes}), TabTexts());
    EXPECT_EQ(1, m_pTable->GetTabBar().GetCurSel());
    // A click on each tab opens its own report.
    struct Case
    {
        int nTab;
        DWORD dwKind;
        WORD wType;
    };
    for (const Case& c : {Case{2, 0x100, 0x1100}, Case{1, 0x300, 0x1101}, Case{0, 0x100, 0x1101}})
    {
        CoolTabNotify notify = {-1, &m_pTable->GetTabBar()};
        m_pTable->GetTabBar().SetCurSel(c.nTab, TRUE);
        m_pTable->SendMessage(g_nMsgTabActiveChange, c.nTab, (LPARAM)&notify);
        const ReportDataParam& param = m_pTable->GetGridTable()->m_param;
        EXPECT_EQ(c.dwKind, param.dwFlags & REPORT_KIND_MASK) << c.nTab;
        EXPECT_EQ(c.wType, param.key.wMarketType) << c.nTab;
    }
}

// A board opened before the markets are known (no name for its market
// yet) opens on the tab of its market, not on a tab named for the watch list.
TEST_F(TableWnd, AMarketWithoutANameYetOpensOnTheTabOfItsMarket)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nX=110;100;1305\r\nY=110;100;1306\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1305)));
    StockInfoRecord unnamed = Report(0x82, 0x8100, 0x1306);
    ASSERT_EQ(CString(), m_pTable->GetReportTitle(NULL, &unnamed, NULL, 0)) << "a market no table names";
    ASSERT_TRUE(m_pTable->OpenReport(&unnamed, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"X", "Y"}), TabTexts());
    EXPECT_EQ(1, m_pTable->GetTabBar().GetCurSel());
}

// The page frame's messages, seen on their way to the frame.
struct FrameCharSpy
{
    static WNDPROC& Old()
    {
        static WNDPROC s_old = NULL;
        return s_old;
    }
    static std::vector<std::pair<WPARAM, LPARAM>>& Chars()
    {
        static std::vector<std::pair<WPARAM, LPARAM>> s_chars;
        return s_chars;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == WM_CHAR)
            Chars().push_back({wParam, lParam});
        return CallWindowProcA(Old(), hWnd, nMsg, wParam, lParam);
    }
    explicit FrameCharSpy(HWND hWnd) : m_hWnd(hWnd)
    {
        Chars().clear();
        Old() = (WNDPROC)SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&Proc);
    }
    ~FrameCharSpy() { SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)Old()); }
    HWND m_hWnd;
};

// A code typed while the board's grid has the focus reaches the page
// frame, which opens the keyboard wizard with it.
TEST_F(TableWnd, ACharacterTypedOnTheGridGoesToThePageFrame)
{
    WriteSettingFile("ReportTab.ini", "[1000]\r\nA=82;100;1101\r\n");
    ASSERT_NE(nullptr, MakeTable(Report(0x82, 0x100, 0x1101)));
    StockInfoRecord market = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(m_pTable->OpenReport(&market, 0, 1));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    FrameCharSpy spy(m_pFrame->m_hWnd);
    for (char c : std::string("9a"))
        pGrid->SendMessage(WM_CHAR, (WPARAM)c, 1);
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{'9', (LPARAM)0xFFFF0000}, {'a', (LPARAM)0xFFFF0000}}),
              FrameCharSpy::Chars());
}
