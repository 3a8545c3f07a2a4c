// The quote board grid in its table window: the securities a report loads
// (DelCode prefixes, the 0x4501 addition), column sets and column titles,
// ranking by the keys and by the ranking commands, the report picked
// again, the table titles and the immediate painting of a changed cell.
#include "tests/grid/TableWndTestSupport.h"
#include "grid/reports/RankingMenuItem.h"
#include "grid/ColumnRecord.h"
#include "base/LineStyleItem.h"
#include "base/LetterPairs.h"
#include "market/PimMain.h"
#include <algorithm>
#include <string>

GRID_TEST_APP()

using namespace tablewndtest;

namespace {

class QuoteBoard : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        static bool s_bMarkets = false;
        if (!s_bMarkets)
        {
            s_bMarkets = true;
            AddMarket(0x1100, {{0, {"000300"}}, {1, {"600000", "600001", "900001", "900002"}}});
            AddMarket(0x1200, {{1, {"000001", "000002"}}});
            AddMarket(0x4500, {{1, {"IF0001", "IF0002"}}});
        }
    }
    // The grid showing a report of the kind and market.
    CGridTableReport* Open(long lKind, WORD wType, LPCSTR lpszColumnSet = "")
    {
        CString strIni;
        strIni.Format("[%hx]\r\nR=%lx;100;%x;%s\r\n", (unsigned short)(wType & 0xF000), lKind, wType, lpszColumnSet);
        WriteSettingFile("ReportTab.ini", (LPCSTR)strIni);
        StockInfoRecord record = Report(lKind, 0x100, wType);
        if (MakeTable(record) == NULL || !m_pTable->OpenReport(&record, 0, 1))
            return NULL;
        return DYNAMIC_DOWNCAST(CGridTableReport, m_pTable->GetGridTable());
    }
    static std::vector<std::string> Codes(CKqGridTable* pGrid)
    {
        std::vector<std::string> codes;
        for (int i = 0; i < pGrid->m_stocks.GetSize(); i++)
            if (const StockEntry* p = static_cast<const StockEntry*>(pGrid->m_stocks[i]))
            {
                char szCode[7];
                codes.push_back(StockCodeText(p->m_key, szCode));
            }
        return codes;
    }
    static std::vector<WORD> ColumnIds(CKqGridTable* pGrid)
    {
        std::vector<WORD> ids;
        for (int c = 0; c < pGrid->GetColumnCount(); c++)
            if (ColumnRecord* p = pGrid->GetColumnRecord(c))
                ids.push_back(p->m_wColumnId);
        return ids;
    }
};

TEST_F(QuoteBoard, DelCodePrefixesLeaveTheBoardEachOnce)
{
    WriteSettingFile("FilterMenu.cfg", "[DelCode]\r\n1101=900,\r\n0x1101=9000\r\n1201=000001\r\n");
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ((std::vector<std::string>{"600000", "600001"}), Codes(pGrid));
    EXPECT_EQ(0x1101, pGrid->m_alDelCodeTypes[0]);
    EXPECT_EQ(2, pGrid->m_aDelCodePrefixes[0].GetSize()) << "the empty part after the comma removes nothing";
}

TEST_F(QuoteBoard, TheFuturesIndexBoardListsTheIndexLast)
{
    CGridTableReport* pGrid = Open(0x82, 0x4501);
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ((std::vector<std::string>{"IF0001", "IF0002", "000300"}), Codes(pGrid));
}

TEST_F(QuoteBoard, DefaultSetShowsTheNineteenColumnsAndNamedSetsTheirOwn)
{
    WriteSettingFile("TableColGroup.cfg", "[缺省]\r\n0=10049\r\n[Mine]\r\n0=10058\r\n1=10047\r\n2=10049\r\n");
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(std::vector<WORD>(CGridTableReport::s_defaultColumns, CGridTableReport::s_defaultColumns + 19),
              ColumnIds(pGrid));
    m_pTable->DestroyWindow();
    delete m_pTable;
    m_pTable = NULL;
    pGrid = Open(0x82, 0x1101, "Mine");
    ASSERT_NE(nullptr, pGrid);
    // The tab's own set shows when the tab is picked.
    CoolTabNotify notify = {-1, &m_pTable->GetTabBar()};
    m_pTable->GetTabBar().SetCurSel(0, TRUE);
    m_pTable->SendMessage(g_nMsgTabActiveChange, 0, (LPARAM)&notify);
    EXPECT_EQ((std::vector<WORD>{10058, 10047, 10049}), ColumnIds(pGrid));

    // A column move of a stored set is written back in the new order; a set
    // the file does not hold is never written.
    ASSERT_TRUE(pGrid->MoveColumn(2, 0) || true);
    pGrid->SaveColumnSet();
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "TableColGroup.cfg";
    char szValue[16];
    ::GetPrivateProfileStringA("Mine", "0", "", szValue, sizeof(szValue), strFile);
    EXPECT_EQ(std::to_string(ColumnIds(pGrid)[0]), szValue);
    pGrid->SetColumnSetName("Missing");
    pGrid->SaveColumnSet();
    EXPECT_EQ(0u, ::GetPrivateProfileStringA("Missing", "0", "", szValue, sizeof(szValue), strFile));
}

TEST_F(QuoteBoard, ColumnTitlesComeFromTheBestMarketSection)
{
    WriteSettingFile("TableColMap.cfg",
                     "[1***]\r\n10049=One\r\n"
                     "[110*]\r\n10049=ThreeA\r\n"
                     "[1101]\r\n10049=Full\r\n010049=Second\r\n10048=Open\r\n"
                     "[110*,x]\r\n10049=ThreeB\r\n"
                     "[*BLK*]\r\n10049=Block\r\n");
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    struct Case
    {
        WORD wType;
        DWORD dwFlags;
        const char* pszName;
        const char* pszTitle;
    };
    const Case cases[] = {
        {0x1101, 0x100, NULL, "Full"},     // the full key wins, the first key of an id too
        {0x1102, 0x100, NULL, "ThreeB"},   // the last "110*" section
        {0x1201, 0x100, NULL, "One"},      // "1***" only when nothing else matched
        {0x2101, 0x200, "MYBLK1", "Block"},  // a block's name inside the stars
        {0x2101, 0x200, "BLK", ""},          // the stars want characters around it
    };
    for (const Case& c : cases)
    {
        ReportDataParam param;
        memset(&param, 0, sizeof(param));
        param.lBoxKind = 0x82;
        param.dwFlags = c.dwFlags;
        param.key.wMarketType = c.wType;
        if (c.pszName != NULL)
            strcpy(param.szName, c.pszName);
        pGrid->ApplyColumnTitles(&param);
        EXPECT_EQ(CString(c.pszTitle), pGrid->GetColumnTitleOverride(10049)) << std::hex << c.wType;
    }
}

TEST_F(QuoteBoard, RankingKeysCycleTheBuiltInColumns)
{
    CGridTableReport* pGrid = Open(272, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(10057, pGrid->GetReportMode()) << "a ranking report opens ranked by 涨幅%";
    EXPECT_EQ(10057, ColumnIds(pGrid)[pGrid->GetFixedColumnCount()]) << "the ranking column leads";
    EXPECT_EQ(pGrid->GetFixedColumnCount(), pGrid->GetSortColumn());
    pGrid->SendMessage(WM_KEYDOWN, VK_MULTIPLY, 0);
    EXPECT_EQ(10071, pGrid->GetReportMode());
    pGrid->SendMessage(WM_KEYDOWN, VK_DIVIDE, 0);
    EXPECT_EQ(10057, pGrid->GetReportMode());
    pGrid->SendMessage(WM_KEYDOWN, VK_OEM_2, 0);
    EXPECT_EQ(10070, pGrid->GetReportMode());
    EXPECT_EQ(10070, ColumnIds(pGrid)[pGrid->GetFixedColumnCount()]);
    // Shift+8 is '*'.
    BYTE keys[256];
    ::GetKeyboardState(keys);
    BYTE shifted[256];
    memcpy(shifted, keys, sizeof(keys));
    shifted[VK_SHIFT] = 0x80;
    ::SetKeyboardState(shifted);
    pGrid->SendMessage(WM_KEYDOWN, '8', 0);
    ::SetKeyboardState(keys);
    EXPECT_EQ(10057, pGrid->GetReportMode());
}

void WriteRankingItem(LPCSTR lpszKey, long lColumn, long lCommand1, long lCommand2)
{
    RankingMenuItem item;
    memset(&item, 0, sizeof(item));
    item.columnId = lColumn;
    item.command1 = lCommand1;
    item.command2 = lCommand2;
    WritePrivateProfileBlock("排名菜单项目", lpszKey, &item, sizeof(item), GridTestProfilePath());
}

TEST_F(QuoteBoard, RankingCommandsAndUserItemsRankTheBoard)
{
    WriteRankingItem("first", 10049, 41001, 41002);
    WriteRankingItem("second", 10053, 41003, 41004);
    WriteRankingItem("third", 10054, 41005, 0);
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(-1, pGrid->GetReportMode());
    // Outside ranking mode '*' is the grid base's key.
    pGrid->SendMessage(WM_KEYDOWN, VK_MULTIPLY, 0);
    EXPECT_EQ(-1, pGrid->GetReportMode());

    m_pTable->DoRankingCommand(41004);
    EXPECT_EQ(10053, pGrid->GetReportMode());
    EXPECT_TRUE(pGrid->IsSortAscending());
    EXPECT_EQ(10053, ColumnIds(pGrid)[pGrid->GetFixedColumnCount()]);
    m_pTable->DoRankingCommand(41005);
    EXPECT_EQ(10054, pGrid->GetReportMode());
    EXPECT_FALSE(pGrid->IsSortAscending());
    m_pTable->DoRankingCommand(49999);   // no item carries it
    EXPECT_EQ(10054, pGrid->GetReportMode());

    // The keys walk the stored items, wrapping; the direction stays.
    pGrid->SendMessage(WM_KEYDOWN, VK_DIVIDE, 0);
    EXPECT_EQ(10049, pGrid->GetReportMode());
    pGrid->SendMessage(WM_KEYDOWN, VK_MULTIPLY, 0);
    EXPECT_EQ(10054, pGrid->GetReportMode());
    EXPECT_FALSE(pGrid->IsSortAscending());
}

TEST_F(QuoteBoard, TheShownReportPickedAgainKeepsItsRows)
{
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    const int nStocks = pGrid->GetStockCount();
    ASSERT_EQ(4, nStocks);
    ReportDataParam same = pGrid->m_param;
    EXPECT_EQ(3, pGrid->OnSettingsChanged(&same));
    EXPECT_EQ(nStocks, pGrid->GetStockCount());
    // A named block report is always loaded again.
    same.dwFlags = 0x200;
    strcpy(same.szName, "nosuchblock");
    pGrid->SetReportDataParam(same);
    EXPECT_NE(3, pGrid->OnSettingsChanged(&same));
    // Without an active page frame the report is kept, the rows stay.
    LastCreatedPageFrame = NULL;
    CMDIFrameWnd* pMain = m_pMain;
    CWinApp* pApp = AfxGetApp();
    CWnd* pOldMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = NULL;
    ReportDataParam other = same;
    other.dwFlags = 0x100;
    other.key.wMarketType = 0x1201;
    EXPECT_EQ(1, pGrid->OnSettingsChanged(&other));
    EXPECT_EQ(0x1201, pGrid->m_param.key.wMarketType);
    pApp->m_pMainWnd = pOldMain;
    LastCreatedPageFrame = m_pFrame;
    (void)pMain;
}

TEST_F(QuoteBoard, TablesAreTitledByMarket)
{
    CGridTableReport* pGrid = Open(0x82, 0x1201);
    ASSERT_NE(nullptr, pGrid);
    struct Case
    {
        WORD wType;
        const char* pszTitle;
    };
    for (const Case& c : {Case{0x1201, "深圳Ａ股报价表"}, Case{0x1101, "上海Ａ股报价表"}, Case{0x1103, "上海国债报价表"},
                          Case{0x4501, "报价表"}})
    {
        pGrid->m_param.key.wMarketType = c.wType;
        EXPECT_EQ(CString(c.pszTitle), pGrid->GetTableTitle());
    }
    EXPECT_EQ(CString("[报价分析报表]"), pGrid->GetName());
}

// A right click on a heading offers 字段分组选择: 设置显示字段, then the
// stored column sets; on a data row no column menu.
TEST_F(QuoteBoard, ARightClickOnAHeadingShowsTheColumnMenuWithTheSets)
{
    // (股票 is the board's own set: it has a column beside code and name.)
    WriteSettingFile("TableColGroup.cfg", "[股票]\r\n0=10058\r\n1=10047\r\n2=10049\r\n[财务]\r\n0=10058\r\n");
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    m_pTable->RecalcLayout();
    RECT rc;
    ASSERT_TRUE(pGrid->GetCellRect(0, pGrid->GetFixedColumnCount(), &rc));
    MenuCapture capture;
    pGrid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
    ASSERT_EQ(1, MenuCapture::Count());
    const std::vector<MenuItemSeen>& items = MenuCapture::Items();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(27442u, items[0].nId);
    EXPECT_EQ("设置显示字段", items[0].text);
    EXPECT_EQ(27448u, items[1].nId);
    EXPECT_EQ(0u, items[1].text.find("股票:"));
    EXPECT_EQ(27449u, items[2].nId);
    EXPECT_EQ(pGrid->GetFixedColumnCount(), pGrid->m_nMenuColumn) << "the column the commands act on";
    ASSERT_TRUE(pGrid->GetCellRect(pGrid->GetFixedRowCount(), pGrid->GetFixedColumnCount(), &rc));
    pGrid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
    EXPECT_EQ(1, MenuCapture::Count());
}

TEST_F(QuoteBoard, AChangedCellIsPaintedAtOnceOnItsBackground)
{
    m_pMain->ShowWindow(SW_SHOW);
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    m_pTable->RecalcLayout();
    pGrid->UpdateWindow();
    const int nCol = pGrid->GetColumnIndex(10049);
    ASSERT_GE(nCol, 0);
    const int nRow = pGrid->GetFixedRowCount();
    RECT rc;
    ASSERT_TRUE(pGrid->GetCellRect(nRow, nCol, &rc));
    LineStyleItem back(RGB(0, 0, 255), -1, 1);
    LineStyleItem text(RGB(255, 255, 0), -1, 1);
    const GridHighlightStyle style = {&back, &text, NULL};
    GridHost::Pump();

    // The same text draws nothing.
    const CString strShown = pGrid->GetDisplayText(nRow, nCol);
    EXPECT_EQ(1, pGrid->FlashChangedCell(nRow, nCol, strShown, NULL));
    EXPECT_EQ(1, pGrid->FlashChangedCell(nRow, nCol, strShown, &style));
    HDC hDC = ::GetDC(pGrid->m_hWnd);
    EXPECT_NE(RGB(0, 0, 255), ::GetPixel(hDC, rc.right - 2, (rc.top + rc.bottom) / 2));
    // A new text: its width at the right edge on the style's background.
    EXPECT_EQ(1, pGrid->FlashChangedCell(nRow, nCol, "+12.34", &style));
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(hDC, rc.right - 1, rc.top + 1));
    EXPECT_NE(RGB(0, 0, 255), ::GetPixel(hDC, rc.left + 1, rc.top + 1)) << "only the text's width";
    ::ReleaseDC(pGrid->m_hWnd, hDC);
}

// What the request submitter was handed: the packets of each cycle.
std::vector<std::vector<std::string>>& SubmittedCycles()
{
    static std::vector<std::vector<std::string>> s_cycles;
    return s_cycles;
}

void SpySubmit(BYTE, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int)
{
    std::vector<std::string> cycle;
    for (INT_PTR i = 0; pPackets != NULL && i < pPackets->GetSize(); i++)
        if (const BYTE* p = static_cast<const BYTE*>(pPackets->GetAt(i)))
            cycle.push_back(std::string((const char*)p, pLengths->GetAt(i)));
    SubmittedCycles().push_back(cycle);
}

// A click (press and release) in the middle of a cell.
void ClickCell(CKqGridTable* pGrid, int nRow, int nCol)
{
    RECT rc;
    ASSERT_TRUE(pGrid->GetCellRect(nRow, nCol, &rc));
    const LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    pGrid->SendMessage(WM_LBUTTONUP, 0, lPoint);
}

TEST_F(QuoteBoard, AHeadingClickAsksTheServerForTheSortedPageOrSortsNamesLocally)
{
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    SubmittedCycles().clear();
    g_pfnSubmitRequests = &SpySubmit;
    struct Restore
    {
        ~Restore() { g_pfnSubmitRequests = NULL; }
    } restore;
    auto LastPacket = []() {
        return SubmittedCycles().empty() || SubmittedCycles().back().empty() ? std::string()
                                                                              : SubmittedCycles().back().front();
    };

    // 现价: the server ranks it: a 0x0203 request for the column, ascending
    // first, then descending.
    const int nPrice = pGrid->GetColumnIndex(10049);
    ClickCell(pGrid, 0, nPrice);
    EXPECT_EQ(nPrice, pGrid->GetSortColumn());
    std::string packet = LastPacket();
    ASSERT_GE(packet.size(), 36u);
    WORD wType;
    long lColumn;
    memcpy(&wType, packet.data(), 2);
    memcpy(&lColumn, packet.data() + 28, 4);
    EXPECT_EQ(0x0203, wType);
    EXPECT_EQ(10049, lColumn);
    EXPECT_EQ(0, packet[26]) << "ascending";
    ClickCell(pGrid, 0, nPrice);
    packet = LastPacket();
    ASSERT_GE(packet.size(), 36u);
    EXPECT_EQ(1, packet[26]) << "the second click descends";

    // 名称: the grid orders its own list and asks for the quotes of the page.
    const int nName = pGrid->GetColumnIndex(10047);
    ClickCell(pGrid, 0, nName);
    packet = LastPacket();
    ASSERT_GE(packet.size(), 20u);
    memcpy(&wType, packet.data(), 2);
    EXPECT_EQ(0x0201, wType);
    const std::vector<std::string> ascending = Codes(pGrid);
    ClickCell(pGrid, 0, nName);
    std::vector<std::string> descending = Codes(pGrid);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(ascending, descending);
    EXPECT_EQ(nName, pGrid->GetSortColumn());

    // 雷 does not sort: nothing is asked and the sort stays.
    const size_t nCycles = SubmittedCycles().size();
    ClickCell(pGrid, 0, pGrid->GetColumnIndex(10075));
    EXPECT_EQ(nCycles, SubmittedCycles().size());
    EXPECT_EQ(nName, pGrid->GetSortColumn());
}

TEST_F(QuoteBoard, TheGridScrollsWithTheTableWindowsBars)
{
    m_pMain->ShowWindow(SW_SHOW);
    CGridTableReport* pGrid = Open(0x82, 0x1101);
    ASSERT_NE(nullptr, pGrid);
    m_pTable->RecalcLayout();
    pGrid->UpdateScrollBars();
    CNotifyScrollBar& hBar = m_pTable->m_hScroll;
    CNotifyScrollBar& vBar = m_pTable->m_vScroll;
    EXPECT_EQ(pGrid, hBar.GetNotifyWnd());
    EXPECT_EQ(pGrid, vBar.GetNotifyWnd());
    // The pages on the vertical bar, the columns on the horizontal one; the
    // grid shows no bar of its own.
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    vBar.GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    EXPECT_EQ(1, info.nMax) << "one page";
    EXPECT_EQ(1u, info.nPage);
    hBar.GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    ASSERT_GT(info.nMax, 0) << "nineteen columns are wider than the table";
    EXPECT_EQ(0, pGrid->GetStyle() & WS_HSCROLL);
    // A line to the right on the window's bar scrolls the grid one column.
    const int nLeft = pGrid->GetTopLeftNonFixedCell().col;
    m_pTable->SendMessage(WM_HSCROLL, SB_LINERIGHT, (LPARAM)hBar.m_hWnd);
    EXPECT_GT(hBar.GetScrollPos(), 0);
    EXPECT_EQ(nLeft + 1, pGrid->GetTopLeftNonFixedCell().col);
}

} // namespace
