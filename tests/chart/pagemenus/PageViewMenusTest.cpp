// The page view's menus: the table page's context menu (the user's blocks
// under "加入到板块", the watch-list item, a block's and an empty grid's
// items), the chart pages' stock menus with their indicator popups, the
// block category menus and a chosen block mapped back. The menus are read
// where the popup tracker gets them; one test chooses with the real mouse.
#include "tests/grid/TableWndTestSupport.h"
#include "tests/uilib/UxTestInput.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/pageview/PageCommandLink.h"
#include "chart/pageview/PageStateLink.h"
#include "base/PublicData.h"
#include "chart/views/ViewQuote.h"
#include "fw/CmdUI.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaTable.h"
#include "formula/ExpValue.h"
#include "grid/KqGridTable.h"
#include "pages/CoolTabItem.h"
#include "market/CommPaths.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageMenuHooks.h"
#include "pages/PimCoolTab.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include "uilib/docking/UxCommandManager.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

GRID_TEST_APP()

using namespace tablewndtest;
using testsupport::PumpUntil;

namespace {

const UINT kAddToFirst = 26258;
const UINT DRAW_TOOLBAR_COMMAND = 29797;
// The display option of the full screen (the main window without its
// caption and border).
const DWORD DISPLAY_OPTION_FULL_SCREEN = 0x100;

// What the page frame was sent: commands and "Compile Drag Data".
struct FrameMessage
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;    // 0x1006: the combination's name
};

class RecordingFrame : public CKqChildFrame
{
public:
    std::vector<FrameMessage> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0)
        {
            m_messages.push_back({message, wParam, lParam, ""});
            return 0;
        }
        if (message == g_nMsgCompileDragData)
        {
            m_messages.push_back({message, wParam, lParam, wParam == 0x1006 ? (const char*)lParam : ""});
            return 1;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// The main window, which runs 画线工具条 (its drawing toolbar) as the
// program's does: the commands it ran.
class RecordingMain : public CMDIFrameWnd
{
public:
    std::vector<UINT> m_ran;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        if (nID != DRAW_TOOLBAR_COMMAND)
            return FALSE;
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
            ((CCmdUI*)pExtra)->Enable(TRUE);
        if (nCode == (int)CN_COMMAND && pHandlerInfo == NULL)
            m_ran.push_back(nID);
        return TRUE;
    }
};

// The menus handed to the tracker, with their submenus, and the choice the
// test makes.
struct SeenMenu
{
    std::vector<MenuItemSeen> items;
    std::vector<std::vector<MenuItemSeen>> subs;   // per item: its popup's items
};

struct Tracker
{
    static SeenMenu& Seen()
    {
        static SeenMenu s_seen;
        return s_seen;
    }
    static UINT& Choice()
    {
        static UINT s_n = 0;
        return s_n;
    }
    static int& Count()
    {
        static int s_n = 0;
        return s_n;
    }
    static UINT Hook(CWnd*, HMENU hMenu, int, int, DWORD)
    {
        SeenMenu seen;
        seen.items = ReadMenu(hMenu);
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            HMENU hSub = ::GetSubMenu(hMenu, i);
            seen.subs.push_back(hSub != NULL ? ReadMenu(hSub) : std::vector<MenuItemSeen>());
        }
        Seen() = seen;
        Count()++;
        return Choice();
    }
};

std::vector<std::string> Texts(const std::vector<MenuItemSeen>& items)
{
    std::vector<std::string> texts;
    for (const MenuItemSeen& item : items)
        texts.push_back((item.nState & MF_SEPARATOR) != 0 ? "-" : item.text);
    return texts;
}

std::vector<UINT> Ids(const std::vector<MenuItemSeen>& items)
{
    std::vector<UINT> ids;
    for (const MenuItemSeen& item : items)
        ids.push_back(item.nId);
    return ids;
}

int IndexOf(const std::vector<MenuItemSeen>& items, UINT nId)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].nId == nId && (items[i].nState & MF_SEPARATOR) == 0)
            return (int)i;
    return -1;
}

int IndexOfText(const std::vector<MenuItemSeen>& items, const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == text)
            return (int)i;
    return -1;
}

void WriteBlockFolderFile(const char* pszName, const std::string& strText)
{
    ::CreateDirectoryA(GetBlockFolder(), NULL);
    const CString strPath = GetBlockFolder() + pszName;
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
    FILE* f = fopen(strPath, "wb");
    ASSERT_NE(nullptr, f) << (LPCSTR)strPath;
    fwrite(strText.data(), 1, strText.size(), f);
    fclose(f);
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
}

// The user's blocks: 自选板块 and 块1 ... 块<n-1>.
void WriteUserBlocks(int nCount)
{
    std::string strDef = "[自定义板块]\r\n自选板块=-\r\n";
    for (int i = 1; i < nCount; ++i)
        strDef += "块" + std::to_string(i) + "=\r\n";
    WriteBlockFolderFile(BLOCKDEF_USER_FILE, strDef);
}

bool BlockHolds(const char* pszBlock, const StockEntry* pStock)
{
    return CBlockFile::FileContains(GetBlockFilePath(pszBlock), pStock->m_key) != 0;
}

class PageViewMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bMarket = false;
        if (!s_bMarket)
        {
            s_bMarket = true;
            AddMarket(0x1100, {{0, {"000001"}}, {1, {"600000", "600001", "600002"}}});
            AddMarket(0x4100, {{1, {"IF0001"}}});
        }
        Tracker::Seen() = SeenMenu();
        Tracker::Choice() = 0;
        Tracker::Count() = 0;
        m_pPrevious = SetThemedMenuHook(&Tracker::Hook);
        CPublicData::GetFormulaTable()->RemoveAll();
        ::CreateDirectoryA(GetBlockFolder(), NULL);
        ::DeleteFileA(GetBlockFilePath("自选板块"));
        WriteUserBlocks(3);
        m_pMain = new RecordingMain;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU));
        m_pMain->SetWindowPos(NULL, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pFrame = new RecordingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pView = new CViewCutPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pView, FALSE);
        LastCreatedPageFrame = m_pFrame;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        SetThemedMenuHook(m_pPrevious);
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            UxCommandManager()->DetachWindow(m_pMain->m_hWnd);
        CPublicData::GetFormulaTable()->RemoveAll();
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }

    // A table page of the record showing the stocks, the first one current.
    CKqGridTable* ShowTable(long lFlags, const char* pszName, const std::vector<StockEntry*>& stocks)
    {
        StockInfoRecord record;
        record.lValue = 130;
        record.lKindWord = lFlags;
        record.key.wMarketType = 0x1101;
        if (pszName != NULL)
            record.SetName(pszName);
        if (m_pView->ShowTable(&record) == NULL)
            return NULL;
        CKqGridTable* pGrid = m_pView->GetTableBaseWnd()->GetGridTable();
        if (pGrid == NULL)
            return NULL;
        pGrid->ResetStockList();
        for (StockEntry* p : stocks)
            pGrid->AddStock(p);
        GridInitInfo rows;
        rows.dwFlags = GRIDINIT_ROWS;
        pGrid->InitGrid(&rows);
        if (!stocks.empty())
            pGrid->SetFocusCell(pGrid->GetFixedRowCount(), 0);
        return pGrid;
    }
    // A chart page of the record kind for the security.
    void ShowChart(long lKind, StockEntry* pStock)
    {
        StockInfoRecord record;
        record.lValue = lKind;
        record.key = pStock->m_key;
        ASSERT_NE(0, m_pView->ShowRecord(&record));
        ASSERT_NE(nullptr, m_pView->GetCurrentPage());
    }
    const SeenMenu& ContextMenu(UINT nKind = 0)
    {
        const int nBefore = Tracker::Count();
        m_pView->BuildContextMenu(nKind, 100, 100);
        EXPECT_EQ(nBefore + 1, Tracker::Count()) << "one menu shown";
        return Tracker::Seen();
    }
    const SeenMenu& StockMenu()
    {
        const int nBefore = Tracker::Count();
        m_pView->BuildStockMenu(0, 100, 100, NULL);
        EXPECT_EQ(nBefore + 1, Tracker::Count()) << "one menu shown";
        return Tracker::Seen();
    }
    // The formula "ma..." as a technical indicator.
    void AddIndicator(const char* pszName)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        m_values.emplace_back(new CExpValue);
        m_values.back()->SetValuePtr(pFormula);
        CString strKey(pszName);
        strKey.MakeUpper();
        CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(strKey, FORMULA_KIND_TECH), m_values.back().get());
    }
    int FrameCount(UINT nMessage, WPARAM wParam) const
    {
        int n = 0;
        for (const FrameMessage& m : m_pFrame->m_messages)
            n += m.nMessage == nMessage && m.wParam == wParam ? 1 : 0;
        return n;
    }

    ThemedMenuHook m_pPrevious = NULL;
    RecordingMain* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    CViewCutPage* m_pView = NULL;
    std::vector<std::unique_ptr<CExpValue>> m_values;
};

} // namespace

// "加入到板块" lists the first 20 of 25 user blocks after its dialog item;
// choosing the third adds the current row's stock to that block's file.
TEST_F(PageViewMenus, AddToBlockListsTwentyOfTwentyFiveUserBlocksAndTheThirdTakesTheStock)
{
    WriteUserBlocks(25);
    StockEntry* pShare = Stock(0x1101, "600001");
    ::DeleteFileA(GetBlockFilePath("块2"));
    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {pShare, Stock(0x1101, "600002")}));
    Tracker::Choice() = kAddToFirst + 2;
    const SeenMenu& menu = ContextMenu();
    const int nAddTo = IndexOfText(menu.items, "加入到板块");
    ASSERT_GE(nAddTo, 0) << "the popup is there";
    const std::vector<MenuItemSeen>& blocks = menu.subs[nAddTo];
    ASSERT_EQ(22u, blocks.size()) << "the dialog item, a separator and 20 blocks";
    EXPECT_EQ(29998u, blocks[0].nId);
    EXPECT_NE(0u, blocks[1].nState & MF_SEPARATOR);
    EXPECT_EQ("自选板块", blocks[2].text);
    EXPECT_EQ(kAddToFirst, blocks[2].nId);
    EXPECT_EQ("块19", blocks[21].text);
    EXPECT_EQ(kAddToFirst + 19, blocks[21].nId);
    EXPECT_TRUE(BlockHolds("块2", pShare)) << "the third block took the current stock";
    EXPECT_EQ(0, FrameCount(WM_COMMAND, kAddToFirst + 2)) << "carried out by the menu, not passed on";
}

// The watch-list item reads "从自选板块删除" for a member of the watch list;
// a block report has its remove, export and import items before 30039 and
// no watch-list item; an empty grid has the import in place of 30039; a
// plain report drops the separator that opens the report kinds' group.
TEST_F(PageViewMenus, TheTablePagesItemsFollowItsGridAndStock)
{
    StockEntry* pMember = Stock(0x1101, "600000");
    StockEntry* pOther = Stock(0x1101, "600001");
    CPtrArray member;
    member.Add(pMember);
    GetDisplaySettings()->UpdateBlockStocks("自选板块", &member, true);

    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {pOther, pMember}));
    std::vector<MenuItemSeen> items = ContextMenu().items;
    ASSERT_GE(IndexOf(items, 29997), 0);
    EXPECT_EQ("加入到自选板块\tIns", items[IndexOf(items, 29997)].text) << "600001 is no member";
    EXPECT_GE(IndexOf(items, 30039), 0);
    EXPECT_EQ(-1, IndexOf(items, 30066));
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_FALSE((items[i].nState & MF_SEPARATOR) && (items[i - 1].nState & MF_SEPARATOR)) << "no double separator";

    m_pView->GetTableBaseWnd()->GetGridTable()->SetFocusCell(2, 0);
    items = ContextMenu().items;
    EXPECT_EQ("从自选板块删除\tIns", items[IndexOf(items, 29997)].text) << "600000 is in 自选板块";

    ASSERT_NE(nullptr, ShowTable(0x8300, "块1", {pOther}));
    items = ContextMenu().items;
    const int n30039 = IndexOf(items, 30039);
    ASSERT_GE(n30039, 3);
    const std::vector<UINT> ids = Ids(items);
    EXPECT_EQ((std::vector<UINT>{30044, 30064, 30066, 30039}),
              std::vector<UINT>(ids.begin() + n30039 - 3, ids.begin() + n30039 + 1));
    EXPECT_EQ("从板块中删除", items[n30039 - 3].text);
    EXPECT_EQ("导出块1", items[n30039 - 2].text);
    EXPECT_EQ(-1, IndexOf(items, 29997)) << "a block has no watch-list item";

    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {}));
    for (UINT nKind : {0u, 31906u})
    {
        items = ContextMenu(nKind).items;
        ASSERT_GE(IndexOf(items, 30066), 0) << nKind;
        EXPECT_EQ(-1, IndexOf(items, 30039)) << nKind;
        EXPECT_EQ("从文件导入...", items[IndexOf(items, 30066)].text) << nKind;
    }
}

// The page menu's entries take the page frame's states and texts, as the
// main menu's do: on a table page 导出文件 is grey (the view has no export
// of its own), 停止翻页 is grey while no automatic paging runs, and
// 全屏显示 reads as the display option stands.
TEST_F(PageViewMenus, ThePageMenusEntriesTakeThePageFramesStates)
{
    InstallPageCommandHooks();
    InstallPageStateHooks();
    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {Stock(0x1101, "600000")}));
    SeenMenu seen = ContextMenu();
    ASSERT_GE(IndexOf(seen.items, 30040), 0);
    EXPECT_NE(0u, seen.items[IndexOf(seen.items, 30040)].nState & MF_GRAYED) << "导出文件";
    const int nPaging = IndexOfText(seen.items, "自动翻页");
    ASSERT_GE(nPaging, 0);
    ASSERT_GE(IndexOf(seen.subs[nPaging], 30027), 0);
    EXPECT_NE(0u, seen.subs[nPaging][IndexOf(seen.subs[nPaging], 30027)].nState & MF_GRAYED) << "停止翻页";
    ASSERT_GE(IndexOf(seen.items, 30013), 0);
    EXPECT_EQ(0u, seen.items[IndexOf(seen.items, 30013)].nState & MF_GRAYED) << "分时走势";
    ASSERT_GE(IndexOf(seen.items, 29996), 0);
    EXPECT_EQ("全屏显示\tALT+ENTER", seen.items[IndexOf(seen.items, 29996)].text);

    GetDisplaySettings()->SetOptionBits(DISPLAY_OPTION_FULL_SCREEN, 0);
    seen = ContextMenu();
    GetDisplaySettings()->ClearOptionBits(DISPLAY_OPTION_FULL_SCREEN, 0);
    ASSERT_GE(IndexOf(seen.items, 29996), 0);
    EXPECT_EQ("关闭全屏显示\tALT+ENTER", seen.items[IndexOf(seen.items, 29996)].text);
}

// 画线工具条 of the trend page's menu is the main window's drawing toolbar:
// the page frame leaves it to the main window, which runs the choice (its
// entry enabled as the main window states it).
TEST_F(PageViewMenus, TheDrawingToolbarEntryReachesTheMainWindow)
{
    ShowChart(96, Stock(0x1101, "600000"));
    ASSERT_EQ(3, m_pView->GetPageType());
    Tracker::Choice() = DRAW_TOOLBAR_COMMAND;
    const SeenMenu menu = StockMenu();
    ASSERT_GE(IndexOf(menu.items, DRAW_TOOLBAR_COMMAND), 0);
    EXPECT_EQ(0u, menu.items[IndexOf(menu.items, DRAW_TOOLBAR_COMMAND)].nState & MF_GRAYED);
    EXPECT_EQ(std::vector<UINT>{DRAW_TOOLBAR_COMMAND}, m_pMain->m_ran);
    EXPECT_EQ(1, FrameCount(WM_COMMAND, DRAW_TOOLBAR_COMMAND)) << "the page frame saw it first";
}

// A chosen command other than a block goes to the page frame.
TEST_F(PageViewMenus, AnyOtherChoiceGoesToThePageFrame)
{
    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {Stock(0x1101, "600000")}));
    Tracker::Choice() = 29997;
    ContextMenu();
    EXPECT_EQ(1, FrameCount(WM_COMMAND, 29997));
}

// The trend page's stock menu of an index has no 个股资料 (30014); a share's
// has it. Both carry the user's blocks. (An index keeps its trend page with
// the host option; without it the index shows its own index page.)
TEST_F(PageViewMenus, AnIndexPagesStockMenuLacksTheStockInformation)
{
    m_pView->AddOptions(VIEW_OPTION_INDEX_KEEPS_TREND, 0);
    const struct
    {
        const char* pszCode;
        WORD wType;
        bool bInfo;
    } cases[] = {{"000001", 0x1100, false}, {"600000", 0x1101, true}};
    for (const auto& c : cases)
    {
        ShowChart(96, Stock(c.wType, c.pszCode));
        ASSERT_EQ(3, m_pView->GetPageType()) << "the trend page of " << c.pszCode;
        const SeenMenu& menu = StockMenu();
        EXPECT_EQ(c.bInfo, IndexOf(menu.items, 30014) >= 0) << c.pszCode;
        EXPECT_GE(IndexOf(menu.items, 30012), 0) << c.pszCode;
        const int nAddTo = IndexOfText(menu.items, "加入到板块");
        ASSERT_GE(nAddTo, 0) << c.pszCode;
        EXPECT_EQ((std::vector<std::string>{"加入到板块...\tCtrl+Z", "-", "自选板块", "块1", "块2"}),
                  Texts(menu.subs[nAddTo]))
            << c.pszCode;
    }
}

// The trend page's own commands in its stock menu: the sub-indicators
// (总持指标 for futures only) and the days, checked as the page shows them,
// the 10% scale, 删除叠加 and 阶段统计. In a view of mode 1 the menu holds
// only these (31901); a recalled day has no stock menu.
TEST_F(PageViewMenus, TheTrendPagesOwnCommandsAndTheirCheckMarks)
{
    const std::vector<UINT> days = {29858, 29937, 29938, 29939, 29940, 29941, 29942, 29943, 29944, 29945};
    const struct
    {
        const char* pszCode;
        WORD wType;
        std::vector<UINT> subIndicators;
    } cases[] = {{"600000", 0x1101, {28403, 28404, 28405}}, {"IF0001", 0x4101, {28403, 28404, 28405, 28406}}};
    auto checked = [](const std::vector<MenuItemSeen>& items) {
        std::vector<UINT> ids;
        for (const MenuItemSeen& item : items)
            if ((item.nState & MF_CHECKED) != 0)
                ids.push_back(item.nId);
        return ids;
    };
    for (const auto& c : cases)
    {
        ShowChart(96, Stock(c.wType, c.pszCode));
        ASSERT_EQ(3, m_pView->GetPageType()) << c.pszCode;
        CCutBase* pPage = m_pView->GetCurrentPage();
        SeenMenu menu = StockMenu();
        const int nSub = IndexOfText(menu.items, "副图指标"), nDays = IndexOfText(menu.items, "多日分时");
        ASSERT_GE(nSub, 0) << c.pszCode;
        ASSERT_GE(nDays, 0) << c.pszCode;
        EXPECT_EQ(c.subIndicators, Ids(menu.subs[nSub])) << c.pszCode;
        EXPECT_EQ(std::vector<UINT>{28403}, checked(menu.subs[nSub])) << c.pszCode;
        EXPECT_EQ(days, Ids(menu.subs[nDays])) << c.pszCode;
        EXPECT_TRUE(checked(menu.subs[nDays]).empty()) << c.pszCode << ": not in multi-day mode";
        for (UINT nId : {29881u, 28722u, 28716u})
            EXPECT_GE(IndexOf(menu.items, nId), 0) << c.pszCode << " " << nId;

        // Buy/sell strength and "最近3日".
        pPage->OnPageCommand(28405);
        pPage->OnPageCommand(29938);
        menu = StockMenu();
        EXPECT_EQ(std::vector<UINT>{28405}, checked(menu.subs[IndexOfText(menu.items, "副图指标")])) << c.pszCode;
        EXPECT_EQ(std::vector<UINT>{29938}, checked(menu.subs[IndexOfText(menu.items, "多日分时")])) << c.pszCode;
    }

    // (The page frame's layout entries end every page menu.)
    m_pView->SetViewMode(1);
    std::vector<std::string> texts = Texts(StockMenu().items);
    texts.resize(std::min<size_t>(texts.size(), 6));
    EXPECT_EQ((std::vector<std::string>{"副图指标", "多日分时", "10%分时图坐标", "删除叠加", "阶段统计", "-"}), texts);
    m_pView->SetViewMode(0);

    static_cast<CCutStockTrend*>(m_pView->GetCurrentPage())->AddStyle(TREND_STYLE_RECALLED);
    const int nBefore = Tracker::Count();
    m_pView->BuildStockMenu(0, 100, 100, NULL);
    EXPECT_EQ(nBefore, Tracker::Count()) << "a recalled day shows no stock menu";
}

// Without "ma" formulas 均线组切换 holds only a grey "无均线"; with "ma" and
// "ma2" it holds 均线组 (29233) and 均线组2 (29235), and choosing 29233 sends
// the formula "ma" to the page frame ("Compile Drag Data" 4098). 指标图选择
// creates the combination 缺省 = "VOL;MACD" and lists it as 28858.
TEST_F(PageViewMenus, IndicatorPopupsOfTheTechnicalAnalysisPage)
{
    AfxGetApp()->WriteProfileString("我的收藏夹", NULL, NULL);
    ShowChart(105, Stock(0x1101, "600000"));
    SeenMenu menu = StockMenu();
    int nGroups = IndexOfText(menu.items, "均线组切换");
    ASSERT_GE(nGroups, 0);
    ASSERT_EQ(1u, menu.subs[nGroups].size());
    EXPECT_EQ("无均线", menu.subs[nGroups][0].text);
    EXPECT_EQ(29244u, menu.subs[nGroups][0].nId);
    EXPECT_NE(0u, menu.subs[nGroups][0].nState & MF_GRAYED);
    EXPECT_STREQ("VOL;MACD", AfxGetApp()->GetProfileString("我的收藏夹", "缺省"));
    const int nCombinations = IndexOfText(menu.items, "指标图选择");
    ASSERT_GE(nCombinations, 0);
    EXPECT_EQ((std::vector<std::string>{"定义指标图...", "-", "缺省"}), Texts(menu.subs[nCombinations]));
    EXPECT_EQ(28858u, menu.subs[nCombinations][2].nId);

    AddIndicator("ma");
    AddIndicator("ma2");
    Tracker::Choice() = 29233;
    menu = StockMenu();
    nGroups = IndexOfText(menu.items, "均线组切换");
    EXPECT_EQ((std::vector<std::string>{"均线组", "均线组2"}), Texts(menu.subs[nGroups]));
    EXPECT_EQ((std::vector<UINT>{29233, 29235}), Ids(menu.subs[nGroups]));
    ASSERT_EQ(1, FrameCount(g_nMsgCompileDragData, 0x1002));
    const CExpression* pSent = (const CExpression*)m_pFrame->m_messages.back().lParam;
    ASSERT_NE(nullptr, pSent);
    EXPECT_STREQ("ma", pSent->GetName());

    Tracker::Choice() = 28858;
    StockMenu();
    ASSERT_EQ(1, FrameCount(g_nMsgCompileDragData, 0x1006));
    EXPECT_EQ("缺省", m_pFrame->m_messages.back().text);
}

// The technical-analysis page's stock menu by market: a Shanghai share's
// 24401 with its separators and price adjustment, a future's 24403 with the
// contract's texts, the common indicators and periods, the history recall
// and full screen, without 区间统计 and 所属板块. The back item takes the
// page's text. (The page frame's layout entries follow.)
TEST_F(PageViewMenus, TheTechnicalPagesStockMenuByMarket)
{
    const std::vector<std::string> share = {
        "返回(&B)", "-", "分时走势\tF5", "-", "个股资料\tF10", "备忘录...", "十字光标", "-", "选择指标...\tCtrl+I",
        "均线组切换", "主图线型", "指标图选择", "价格复权", "修改数据", "-", "区间统计", "-", "所属板块...\tCtrl+R",
        "加入到板块...\tCtrl+Z", "-", "叠加股票\t键盘精灵+Ctrl", "删除系统指示及股票叠加\tDel", "-", "平移画面",
        "画线工具条\tCtrl+X"};
    const std::vector<std::string> future = {
        "返回(&B)", "-", "分时走势\tF5", "-", "合约资料\tF10", "备忘录...", "十字光标", "-", "选择指标...\tCtrl+I",
        "常用指标", "均线组切换", "主图线型", "分析周期(&T)", "指标图选择", "历史同步回忆...\tEnter", "修改数据", "-",
        "加入到板块...\tCtrl+Z", "-", "叠加合约\t键盘精灵+Ctrl", "删除系统指示及合约叠加\tDel", "-", "平移画面",
        "画线工具条\tCtrl+X", "全屏显示\tALT+ENTER"};
    const struct
    {
        const char* pszCode;
        WORD wType;
        const std::vector<std::string>* pTexts;
    } cases[] = {{"600000", 0x1101, &share}, {"IF0001", 0x4101, &future}};
    for (const auto& c : cases)
    {
        ShowChart(105, Stock(c.wType, c.pszCode));
        SeenMenu menu = StockMenu();
        std::vector<std::string> texts = Texts(menu.items);
        texts.resize(std::min(texts.size(), c.pTexts->size()));
        EXPECT_EQ(*c.pTexts, texts) << c.pszCode;
    }
    // The periods of the future's menu.
    SeenMenu menu = StockMenu();
    const int nPeriods = IndexOfText(menu.items, "分析周期(&T)");
    ASSERT_GE(nPeriods, 0);
    EXPECT_EQ((std::vector<UINT>{29844, 29845, 29846, 29847, 29848, 0, 29849, 29850, 29851, 29852}),
              Ids(menu.subs[nPeriods]));
}

// A page definition that names its own menu: the page frame shows that menu
// in place of the table page's and of the chart page's, without 26151, and
// takes the choice.
TEST_F(PageViewMenus, APageWithItsOwnMenuShowsItInPlaceOfTheViewsMenus)
{
    m_pFrame->m_pageDefine.menuId = 31906;
    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {Stock(0x1101, "600000")}));
    Tracker::Choice() = 30009;
    const std::vector<std::string> own = {"返回\tEsc", "-", "批量加入板块...", "-", "全屏显示\tALT+ENTER"};
    EXPECT_EQ(own, Texts(ContextMenu().items));
    EXPECT_EQ(1, FrameCount(WM_COMMAND, 30009)) << "the frame took the choice";

    ShowChart(105, Stock(0x1101, "600000"));
    EXPECT_EQ(own, Texts(StockMenu().items));

    m_pFrame->m_pageDefine.menuId = 0;
    EXPECT_GE(IndexOfText(StockMenu().items, "均线组切换"), 0) << "without it the page's own stock menu";
}

namespace {

HMENU BuildInsertContent(CWnd*)
{
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 41000, "插入项");
    return hMenu;
}

} // namespace

// The page frame's layout entries end the table page's and the chart page's
// menus; [拆分许可] 不许可=1 keeps them out.
TEST_F(PageViewMenus, TheFramesLayoutEntriesEndThePageMenus)
{
    const PageMenuHooks saved = g_pageMenuHooks;
    g_pageMenuHooks.pfnBuildInsertContentMenu = &BuildInsertContent;
    const CString strOptions = GetMainOptionFilePath();
    ::WritePrivateProfileStringA("拆分许可", NULL, NULL, strOptions);
    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {Stock(0x1101, "600000")}));
    SeenMenu menu = ContextMenu();
    ASSERT_FALSE(menu.items.empty());
    EXPECT_EQ("插入内容", menu.items.back().text);
    EXPECT_EQ((std::vector<std::string>{"插入项"}), Texts(menu.subs.back()));

    ShowChart(105, Stock(0x1101, "600000"));
    menu = StockMenu();
    ASSERT_FALSE(menu.items.empty());
    EXPECT_EQ("插入内容", menu.items.back().text);

    ::WritePrivateProfileStringA("拆分许可", "不许可", "1", strOptions);
    EXPECT_EQ(-1, IndexOfText(StockMenu().items, "插入内容"));
    ::WritePrivateProfileStringA("拆分许可", NULL, NULL, strOptions);
    g_pageMenuHooks = saved;
}

HMENU BuildLongInsertContent(CWnd*)
{
    HMENU hMenu = ::CreatePopupMenu();
    for (UINT i = 0; i < 9; ++i)
        ::AppendMenuA(hMenu, MF_STRING, 41000 + i, ("插入项" + std::to_string(i + 1)).c_str());
    return hMenu;
}

// The layout entries stay at the end of a page's menu whatever the size of
// their popups (a popup's state word holds its item count where a
// separator's bit stands): "窗口操作" is the unit menu 26012.
TEST_F(PageViewMenus, TheLayoutPopupsStayWhateverTheirSize)
{
    const PageMenuHooks saved = g_pageMenuHooks;
    g_pageMenuHooks.pfnBuildInsertContentMenu = &BuildLongInsertContent;
    ::WritePrivateProfileStringA("拆分许可", NULL, NULL, GetMainOptionFilePath());
    ASSERT_NE(nullptr, ShowTable(0x8100, NULL, {Stock(0x1101, "600000")}));
    for (int nMenu = 0; nMenu < 2; ++nMenu)
    {
        if (nMenu == 1)
            ShowChart(105, Stock(0x1101, "600000"));
        const SeenMenu menu = nMenu == 0 ? ContextMenu() : StockMenu();
        const size_t n = menu.items.size();
        ASSERT_GE(n, 3u);
        EXPECT_EQ((std::vector<std::string>{"-", "窗口操作", "插入内容"}),
                  Texts(std::vector<MenuItemSeen>(menu.items.end() - 3, menu.items.end())))
            << nMenu;
        EXPECT_EQ((std::vector<UINT>{29982, 29984, 29983, 29985, 29986, 29987, 40511, 40512, 40509, 40510, 40513}),
                  Ids(menu.subs[n - 2]))
            << nMenu;
        EXPECT_EQ(9u, menu.subs[n - 1].size()) << nMenu;
    }
    g_pageMenuHooks = saved;
}

// A category of 45 blocks spreads over three columns (breaks before items
// 21 and 41); the categories are numbered on from 26265 and an empty one
// is grey; a command maps back to its block, whose third field "1101"
// gives the market type word 0x1101.
TEST_F(PageViewMenus, BlockCategoryMenusAndABlockMappedBack)
{
    std::string strDef = "[地区]\r\n";
    for (int i = 1; i <= 45; ++i)
        strDef += "地区" + std::to_string(i) + "=a;b;" + (i == 2 ? "1101" : "1101,1201") + "\r\n";
    strDef += "[空类]\r\n[行业]\r\n钢铁=x;y;1200\r\n[自定义板块]\r\n我的=\r\n";
    WriteBlockFolderFile("test.def", strDef);

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CPtrArray owned;
    EXPECT_EQ(46, CViewCutPage::CreateBlockMenu(NULL, &menu, 26265, &owned, 241, "地区3", 0, "", "test.def"));
    const std::vector<MenuItemSeen> top = ReadMenu(menu.m_hMenu);
    EXPECT_EQ((std::vector<std::string>{"-", "系统板块...", "-", "地区", "空类", "行业"}), Texts(top));
    EXPECT_NE(0u, top[4].nState & MF_GRAYED) << "an empty category is grey";
    const std::vector<MenuItemSeen> region = ReadMenu(::GetSubMenu(menu.m_hMenu, 3));
    ASSERT_EQ(45u, region.size());
    for (size_t i = 0; i < region.size(); ++i)
    {
        EXPECT_EQ(i == 20 || i == 40, (region[i].nState & MF_MENUBARBREAK) != 0) << "item " << i + 1;
        EXPECT_EQ(26265u + i, region[i].nId);
        EXPECT_EQ(i == 2, (region[i].nState & MF_CHECKED) != 0) << "the current block " << i + 1;
    }
    EXPECT_EQ(26310u, ReadMenu(::GetSubMenu(menu.m_hMenu, 5))[0].nId) << "钢铁 counts on after 地区";
    EXPECT_EQ(2, owned.GetSize());
    for (INT_PTR i = 0; i < owned.GetSize(); ++i)
    {
        ((CMenu*)owned[i])->Detach();
        delete (CMenu*)owned[i];
    }

    // One category by name: a separator and its blocks.
    CMenu one;
    ASSERT_TRUE(one.CreatePopupMenu());
    EXPECT_EQ(1, CViewCutPage::CreateBlockMenu(NULL, &one, 26566, NULL, 241, "", 0, "行业", "test.def"));
    EXPECT_EQ((std::vector<std::string>{"-", "钢铁"}), Texts(ReadMenu(one.m_hMenu)));
    EXPECT_EQ(26566u, ReadMenu(one.m_hMenu)[1].nId);

    // Back from a command (the page's market class names the section).
    m_pFrame->m_pageDefine.fixedTabName = "地区";
    StockInfoRecord record;
    EXPECT_EQ(1, CViewCutPage::CreateBlockMenu(&record, NULL, 26266, NULL, 242, "", 0, "", "test.def"));
    EXPECT_STREQ("地区2", record.GetName());
    EXPECT_EQ(0x1101, record.key.wMarketType);
    StockInfoRecord listed;
    EXPECT_EQ(1, CViewCutPage::CreateBlockMenu(&listed, NULL, 26267, NULL, 242, "", 0, "", "test.def"));
    EXPECT_EQ(0, listed.key.wMarketType) << "a list of market types names none";
    EXPECT_EQ(0, CViewCutPage::CreateBlockMenu(&record, NULL, 26265 + 47, NULL, 242, "", 0, "", "test.def"));
    StockInfoRecord user;
    EXPECT_EQ(1, CViewCutPage::CreateBlockMenu(&user, NULL, 26238, NULL, 241, "", 0, "", "test.def"));
    EXPECT_STREQ("块1", user.GetName());
}

// A right click on a row of the board opens the real menu; the mouse
// opens "加入到板块" and clicks its second block: the row's stock is added.
TEST_F(PageViewMenus, TheRealMenuAddsTheClickedRowsStockToTheClickedBlock)
{
    SetThemedMenuHook(m_pPrevious);
    // The main window's command profile, as the program's main frame has
    // it: the themed menu shows the commands its target's profile knows.
    UxCommandManager()->AddProfile("Torquelin", m_pMain->m_hWnd);
    CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
    StockEntry* pShare = Stock(0x1101, "600002");
    ::DeleteFileA(GetBlockFilePath("块1"));
    CKqGridTable* pGrid = ShowTable(0x8100, NULL, {Stock(0x1101, "600000"), Stock(0x1101, "600001"), pShare});
    ASSERT_NE(nullptr, pGrid);
    m_pMain->ShowWindow(SW_SHOWNORMAL);
    ::SetForegroundWindow(m_pMain->m_hWnd);
    m_pView->RelayoutPage(0);
    RECT rcCell;
    ASSERT_TRUE(pGrid->GetCellRect(3, 1, &rcCell));
    POINT ptRow = {(rcCell.left + rcCell.right) / 2, (rcCell.top + rcCell.bottom) / 2};
    pGrid->ClientToScreen(&ptRow);
    // The row becomes current with a left click, then the right click. The
    // click goes once the window is in front and the row under the point.
    ASSERT_TRUE(PumpUntil([&] {
        return ::GetForegroundWindow() == m_pMain->m_hWnd && ::WindowFromPoint(ptRow) == pGrid->GetSafeHwnd();
    }, "the table in front under the row's point"));
    UxInput::RunInput({UxInput::Move(ptRow), UxInput::LClick()});
    ASSERT_TRUE(PumpUntil([&] { return pGrid->GetCurStock() == pShare; }, "the clicked row to be current"));

    struct Driver
    {
        POINT ptRow;
        bool bDone = false;
        std::string strFailure;
        // A menu still tracked after a failed step is cancelled: the test
        // ends instead of waiting in the menu's loop.
        static void Cancel()
        {
            if (CUxPopupMenuWnd* pTop = CUxPopupMenuSite::Instance().GetTopMenu())
                ::PostMessage(pTop->GetSafeHwnd(), WM_CANCELMODE, 0, 0);
        }
        // The item's centre on the screen once the menu shows it.
        static bool ItemPoint(CUxPopupMenuWnd* pMenu, UINT nId, int nIndex, POINT& pt)
        {
            if (pMenu == NULL || pMenu->GetSafeHwnd() == NULL || !::IsWindowVisible(pMenu->GetSafeHwnd()))
                return false;
            const int i = nIndex >= 0 ? nIndex : pMenu->FindItemByCommand(nId);
            RECT rc;
            if (i < 0 || !pMenu->GetItemRect(i, &rc) || ::IsRectEmpty(&rc))
                return false;
            pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            ::ClientToScreen(pMenu->GetSafeHwnd(), &pt);
            return true;
        }
        // Once the menu lies under the item's point, moves onto the item;
        // once the menu has it as its current item, clicks it.
        static bool ClickItem(CUxPopupMenuWnd* pMenu, int nIndex, POINT pt, const char* pszWhat)
        {
            // The menu takes the pointer once it is under it and has settled
            // (a move while it still unfolds is not its to take).
            if (!testsupport::WaitFor(
                    [&] {
                        const CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
                        return ::WindowFromPoint(pt) == pMenu->GetSafeHwnd() && pMenu->IsAnimationFinished() &&
                               site.GetAnimatedPopup() == NULL && !site.IsBusy();
                    },
                    "the menu settled under the item's point"))
                return false;
            UxInput::SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, pt.x, pt.y);
            if (!testsupport::WaitFor([&] { return pMenu->GetCurrentItemIndex() == nIndex; }, pszWhat))
                return false;
            testsupport::SendClickAt(pt);
            return true;
        }
        bool Fail(const char* pszFailure)
        {
            strFailure = pszFailure;
            Cancel();
            return false;
        }
        bool Drive()
        {
            testsupport::SendClickAt(ptRow, false, true);
            CUxPopupMenuWnd* pTop = NULL;
            int nAddTo = -1;
            POINT pt;
            if (!testsupport::WaitFor(
                    [&] {
                        pTop = CUxPopupMenuSite::Instance().GetTopMenu();
                        nAddTo = pTop != NULL ? pTop->FindItemByText("加入到板块") : -1;
                        return nAddTo >= 0 && ItemPoint(pTop, 0, nAddTo, pt);
                    },
                    "the page menu with 加入到板块"))
                return Fail("no page menu");
            if (!ClickItem(pTop, nAddTo, pt, "加入到板块 to be current"))
                return Fail("加入到板块 not current");
            CUxPopupMenuWnd* pSub = NULL;
            if (!testsupport::WaitFor(
                    [&] {
                        pSub = pTop->GetItemSubMenu(nAddTo);
                        return ItemPoint(pSub, kAddToFirst + 1, -1, pt);
                    },
                    "the blocks of 加入到板块"))
                return Fail("no block list");
            if (!ClickItem(pSub, pSub->FindItemByCommand(kAddToFirst + 1), pt, "the second block to be current"))
                return Fail("the second block not current");
            if (!testsupport::WaitFor([] { return CUxPopupMenuSite::Instance().GetTopMenu() == NULL; },
                                      "the menu to close after the choice"))
                return Fail("the menu stayed open");
            return true;
        }
        static DWORD WINAPI Run(LPVOID pv)
        {
            Driver& d = *(Driver*)pv;
            d.bDone = d.Drive();
            return 0;
        }
    } driver;
    driver.ptRow = ptRow;
    // The driver's events go through this thread, whose windows take them.
    const testsupport::InputThread taker;
    HANDLE hThread = ::CreateThread(NULL, 0, &Driver::Run, &driver, 0, NULL);
    ASSERT_NE((HANDLE)NULL, hThread);
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; }, "the mouse driver"));
    ::CloseHandle(hThread);
    EXPECT_EQ("", driver.strFailure);
    EXPECT_TRUE(PumpUntil([&] { return BlockHolds("块1", pShare); }, "块1 to hold the clicked row's stock"));
    EXPECT_EQ(nullptr, CUxPopupMenuSite::Instance().GetTopMenu()) << "the menu closed";
}

// Tabs from a list: a title (the bar's fixed button at its left end: the
// title's flags carry the fixed-button bit), a formula tab per known formula
// and "更多..."; a group's formula tabs end in "其他指标..."; a text with "^"
// after its first character is drawn at the right. A chosen group tab sends
// its group's formulas to the page frame and selects the last one.
TEST_F(PageViewMenus, FormulaTabsFromAListAndAFormulaGroup)
{
    AddIndicator("MACD");
    AddIndicator("KDJ");
    ASSERT_EQ(1, m_pView->ShowTabBar(VIEW_LAYOUT_TAB_BAR));
    CPimCoolTab* pBar = m_pView->GetTabBar();
    ASSERT_NE(nullptr, pBar);
    const INT_PTR nFixedBefore = pBar->GetFixedItems().GetSize();
    EXPECT_EQ(4, m_pView->AddTabsFromList(pBar, "常用;MACD;XYZ;KDJ", 0));
    struct Tab
    {
        std::string text;
        int nId;
        DWORD dwFlags;
        void* pData;
    };
    auto Tabs = [&] {
        std::vector<Tab> tabs;
        for (int i = 0; i < pBar->GetItemCount(); ++i)
        {
            CoolTabItem* pItem = pBar->GetTabItem(i);
            tabs.push_back({(LPCSTR)pItem->m_strText, pItem->m_nId, pItem->m_dwFlags, pItem->m_pData});
        }
        return tabs;
    };
    ASSERT_EQ(nFixedBefore + 1, pBar->GetFixedItems().GetSize()) << "the title is a fixed button";
    const CoolTabItem* pTitle = (const CoolTabItem*)pBar->GetFixedItems()[nFixedBefore];
    EXPECT_STREQ("常用", pTitle->m_strText);
    EXPECT_EQ(0, pTitle->m_nId);
    EXPECT_EQ((void*)(UINT_PTR)4096, pTitle->m_pData);
    std::vector<Tab> tabs = Tabs();
    ASSERT_EQ(3u, tabs.size()) << "XYZ is no formula";
    EXPECT_EQ("MACD", tabs[0].text);
    EXPECT_EQ(PAGE_TAB_FORMULA, tabs[0].nId);
    EXPECT_EQ(0x200Bu, tabs[0].dwFlags);
    EXPECT_STREQ("MACD", ((CExpression*)tabs[0].pData)->GetName());
    EXPECT_EQ("KDJ", tabs[1].text);
    EXPECT_EQ("更多...", tabs[2].text);
    EXPECT_EQ(PAGE_TAB_COMMAND, tabs[2].nId);
    EXPECT_EQ((void*)(UINT_PTR)29862, tabs[2].pData);
    m_pView->AddTabsFromList(pBar, "常用", 0);
    EXPECT_EQ(nFixedBefore + 1, pBar->GetFixedItems().GetSize()) << "the same title makes no second button";

    pBar->DeleteAllItems();
    CStringArray group;
    group.Add("KDJ");
    group.Add("MACD");
    EXPECT_EQ(3, m_pView->AddFormulaTabs(pBar, group, 0));
    tabs = Tabs();
    EXPECT_EQ("其他指标...", tabs[2].text);
    EXPECT_EQ(0x200Bu, tabs[0].dwFlags);
    EXPECT_EQ(0x300Bu, CViewCutPage::GetTabFlags("趋^势", 0));
    EXPECT_EQ(0x200Bu, CViewCutPage::GetTabFlags("^趋势", 0));

    AfxGetApp()->WriteProfileString("Tab公式分组", "趋势", "MACD;KDJ");
    const int nGroup = pBar->InsertItem(0x200B, pBar->GetItemCount(), "趋势", PAGE_TAB_GROUP, NULL, 0);
    m_pFrame->m_messages.clear();
    EXPECT_EQ(1, m_pView->OnTabSelected(pBar->GetTabItem(nGroup)));
    ASSERT_EQ(2, FrameCount(g_nMsgCompileDragData, 0x1002));
    EXPECT_STREQ("MACD", ((CExpression*)m_pFrame->m_messages[0].lParam)->GetName());
    EXPECT_STREQ("KDJ", ((CExpression*)m_pFrame->m_messages[1].lParam)->GetName());
    EXPECT_EQ(0, pBar->GetCurSel()) << "the tab of KDJ, the group's last formula";
}

// 10%分时图坐标 (29881) through the page frame: the frame's quote view's
// trend figure takes the ±10% axis and the menu item is checked; chosen
// again, the axis goes back. Without a trend figure the item is grey.
TEST_F(PageViewMenus, TheTenPercentAxisCommandSwitchesTheQuoteViewsTrend)
{
    auto state = [this]() {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 29881, "10%分时图坐标");
        CCmdUI update;
        update.m_pMenu = &menu;
        update.m_nIndexMax = 1;
        update.m_nIndex = 0;
        update.m_nID = 29881;
        update.DoUpdate(m_pFrame, TRUE);
        return menu.GetMenuState(29881, MF_BYCOMMAND);
    };
    InstallPageCommandHooks();
    EXPECT_NE(0u, state() & MF_GRAYED) << "no quote view";
    CViewQuote* pQuote = new CViewQuote;
    ASSERT_TRUE(pQuote->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame, 1002, NULL));
    pQuote->SendMessage(WM_INITIALUPDATE);
    StockInfoRecord record;
    record.lValue = 96;
    record.key = Stock(0x1101, "600000")->m_key;
    ASSERT_NE(0, pQuote->ShowRecord(&record));
    CCutStockTrend* pTrend = dynamic_cast<CCutStockTrend*>(pQuote->GetCurrentPage());
    ASSERT_NE(nullptr, pTrend);
    m_pFrame->SetActiveView(pQuote, FALSE);
    const BYTE cBefore = *pTrend->AxisMode();
    ASSERT_NE(TREND_AXIS_TEN_PERCENT, cBefore);
    EXPECT_EQ(0u, state() & (MF_GRAYED | MF_CHECKED));
    EXPECT_TRUE(m_pFrame->OnMainMenuCommand(29881));
    EXPECT_EQ(TREND_AXIS_TEN_PERCENT, *pTrend->AxisMode());
    EXPECT_EQ((UINT)MF_CHECKED, state() & (MF_GRAYED | MF_CHECKED));
    // From another page view of the frame the quote view is found too.
    m_pFrame->SetActiveView(m_pView, FALSE);
    EXPECT_TRUE(m_pFrame->OnMainMenuCommand(29881));
    EXPECT_EQ(cBefore, *pTrend->AxisMode());
}
