// The page frame's market popups as a menu walk fills them: the
// classification popups of a market class, the comprehensive rankings of
// Hong Kong and of Shanghai and Shenzhen (sub-market command + 471), the
// ranking popup through the report library, the Hong Kong sub-markets of
// 30049, the indicator groups' drop-down popups, and the Hong Kong index
// list whose items open their security.
#include <gtest/gtest.h>
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/CmdUI.h"
#include "market/MarketTables.h"
#include "pages/KqChildFrame.h"
#include "pages/MarketMenus.h"
#include "pages/PageMenuHooks.h"
#include <string>
#include <vector>

namespace {

struct SubMarket
{
    const char* pszName;
    long lCommand;
    std::vector<const char*> codes;   // its stocks (name: the code with "名")
};

// A market table of sub-markets with their stocks, in the program's map.
void AddTable(WORD wType, const std::vector<SubMarket>& subs)
{
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = wType;
    pTable->m_nSubMarketCount = (short)subs.size();
    int nStocks = 0;
    for (const SubMarket& sub : subs)
        nStocks += (int)sub.codes.size();
    pTable->ResizeStocks(nStocks);
    int nAt = 0;
    for (size_t i = 0; i < subs.size(); i++)
    {
        SubMarketInfo& info = pTable->m_subMarkets[i];
        strncpy(info.szName, subs[i].pszName, sizeof(info.szName) - 1);
        strncpy(pTable->m_szSubMarketNames[i], subs[i].pszName, MarketTable::SUB_MARKET_NAME_SIZE - 1);
        info.wMarketType = (WORD)(wType | (i + 1));
        info.nStockCount = (short)subs[i].codes.size();
        info.nFirstIndex = (short)nAt;
        pTable->m_lCommandIds[i] = subs[i].lCommand;
        for (const char* pszCode : subs[i].codes)
        {
            StockEntry* pEntry = pTable->GetStockAt(nAt);
            pEntry->m_key.wMarketType = info.wMarketType;
            memcpy(pEntry->m_key.szCode, pszCode, strlen(pszCode));
            StockEntry::CopyTextField(pEntry->m_szName, sizeof(pEntry->m_szName), (std::string(pszCode) + "名").c_str());
            pTable->AddEntryToIndexes(pEntry, nAt);
            nAt++;
        }
    }
    AddMarketTable(pTable);
}

// A frame that keeps the securities chosen through "Compile Drag Data".
class ChoiceFrame : public CKqChildFrame
{
public:
    std::vector<StockKey> m_chosen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileDragData && wParam == 4096 && lParam != 0)
        {
            m_chosen.push_back(((const DragDataParam*)lParam)->key);
            return 1;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

struct Item
{
    std::string strText;   // "-" for a separator
    UINT nID;
    bool operator==(const Item& other) const { return strText == other.strText && nID == other.nID; }
};

std::ostream& operator<<(std::ostream& os, const Item& item)
{
    return os << item.strText << ":" << item.nID;
}

std::vector<Item> Items(CMenu& menu)
{
    std::vector<Item> items;
    for (int i = 0; i < (int)menu.GetMenuItemCount(); i++)
    {
        char sz[64] = "";
        menu.GetMenuString((UINT)i, sz, sizeof(sz), MF_BYPOSITION);
        const bool bSeparator = (menu.GetMenuState((UINT)i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
        items.push_back({bSeparator ? "-" : sz, bSeparator ? 0 : menu.GetMenuItemID(i)});
    }
    return items;
}

class MarketPopups : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramMessages();
        GetDisplaySettings()->InitDefaultItems();
    }
    void SetUp() override
    {
        m_savedMenus = g_pageMenuHooks;
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_pFrame = new ChoiceFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pPage = new CViewCutPage;
        ASSERT_TRUE(m_pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 600), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pPage, FALSE);
        AddTable(0x1100, {{"上证A股", 26580, {"600000", "600001"}}, {"上证B股", 26581, {}}});
        AddTable(0x1200, {{"深证A股", 26590, {"000001"}}});
        AddTable(0x2100, {{"主板", 26600, {"00001"}}, {"  ", 26601, {"00002"}}});
        AddTable(0x2200, {{"创业板", 26610, {"08001"}}});
    }
    void TearDown() override
    {
        FreeMarketTables();
        g_pageMenuHooks = m_savedMenus;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    // The menu library's walk over a menu: each item asks the frame.
    void Walk(CMenu& menu)
    {
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndexMax = (UINT)menu.GetMenuItemCount();
        for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
        {
            state.m_nID = menu.GetMenuItemID(state.m_nIndex);
            if (state.m_nID == 0 || state.m_nID == (UINT)-1)
                continue;
            state.m_pSubMenu = NULL;
            state.DoUpdate(m_pFrame, TRUE);
        }
    }
    // A popup holding only the placeholder of the command.
    std::vector<Item> Filled(UINT nID)
    {
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, nID, "无");
        Walk(popup);
        return Items(popup);
    }

    PageMenuHooks m_savedMenus;
    CMDIFrameWnd* m_pMain = NULL;
    ChoiceFrame* m_pFrame = NULL;
    CViewCutPage* m_pPage = NULL;
};

} // namespace

// 沪深分类: the sub-markets with stocks of the class's tables (whatever
// their name), a separator between the markets; 期货分类 without a futures
// table offers "无".
TEST_F(MarketPopups, TheClassificationPopupListsTheClassesSubMarkets)
{
    EXPECT_EQ((std::vector<Item>{{"上证A股", 26580}, {"-", 0}, {"深证A股", 26590}}), Filled(28763));
    EXPECT_EQ((std::vector<Item>{{"主板", 26600}, {"  ", 26601}, {"-", 0}, {"创业板", 26610}}), Filled(28764));
    EXPECT_EQ((std::vector<Item>{{"无", 0}}), Filled(28765));
}

// A classification popup is filled anew at each opening: a sub-market
// that counted no stocks when the popup first opened is listed once it
// does, both when the popup itself opens and when the menu it stands in
// does (the walk then reaches it through its first item).
TEST_F(MarketPopups, TheClassificationPopupFollowsTheTablesAtEachOpening)
{
    RemoveMarketTable(0x1200);
    AddTable(0x1200, {{"深证A股", 26590, {}}});
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 28763, "无");
    Walk(popup);
    // The separator stands after each market with entries but the last table.
    EXPECT_EQ((std::vector<Item>{{"上证A股", 26580}, {"-", 0}}), Items(popup));

    RemoveMarketTable(0x1200);
    AddTable(0x1200, {{"深证A股", 26590, {"000001"}}});
    Walk(popup);
    EXPECT_EQ((std::vector<Item>{{"上证A股", 26580}, {"-", 0}, {"深证A股", 26590}}), Items(popup));

    // The menu holding the popup, walked as a frame walks its menu bar's
    // popups: the popup item updates through the popup's first item.
    RemoveMarketTable(0x1100);
    AddTable(0x1100, {{"上证A股", 26580, {"600000"}}, {"上证B股", 26581, {"900901"}}});
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), "沪深分类");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = 1;
    state.m_nIndex = 0;
    state.m_pSubMenu = menu.GetSubMenu(0);
    state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
    state.DoUpdate(m_pFrame, FALSE);
    EXPECT_EQ((std::vector<Item>{{"上证A股", 26580}, {"上证B股", 26581}, {"-", 0}, {"深证A股", 26590}}),
              Items(*menu.GetSubMenu(0)));
}

// 港股综合排名 and 沪深综合排名: the named sub-markets with stocks, each with
// its comprehensive ranking (command + 471); Hong Kong parts its two
// markets. As an item among others, 港股综合排名 leaves its menu alone and
// is enabled while Hong Kong has sub-markets; its popup lists them with
// their quote boards.
TEST_F(MarketPopups, TheComprehensiveRankingPopupsListTheSubMarkets)
{
    EXPECT_EQ((std::vector<Item>{{"主板", 27071}, {"-", 0}, {"创业板", 27081}}), Filled(30049));
    EXPECT_EQ((std::vector<Item>{{"上证A股", 27051}, {"深证A股", 27061}}), Filled(30048));

    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 28769, "香港股市");
    menu.AppendMenu(MF_STRING, 30049, "港股综合排名");
    Walk(menu);
    EXPECT_EQ(2, (int)menu.GetMenuItemCount());
    EXPECT_EQ(0u, menu.GetMenuState(30049, MF_BYCOMMAND) & MF_GRAYED);
    CMenu popup;
    popup.CreatePopupMenu();
    EXPECT_EQ(2, BuildHkSubMarketMenu(&popup));
    EXPECT_EQ((std::vector<Item>{{"主板", 26600}, {"创业板", 26610}}), Items(popup));

    RemoveMarketTable(0x2200);
    EXPECT_TRUE(Filled(30049).empty()) << "both tables are needed";
}

// The drop-down popups of the indicator groups: the keys of the group's
// section of Setting\TechList.ini that have a value, numbered from 1 in the
// file's order; 30049's are the Hong Kong sub-markets.
TEST_F(MarketPopups, TheIndicatorGroupsListTheirIndicators)
{
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "TechList.ini";
    ::WritePrivateProfileStringA("趋势指标", "平滑异同平均", "MACD", strFile);
    ::WritePrivateProfileStringA("趋势指标", "空项", "", strFile);
    ::WritePrivateProfileStringA("趋势指标", "布林线", "BOLL", strFile);
    ::WritePrivateProfileStringA("摆动指标", "随机指标", "KDJ", strFile);
    struct Case
    {
        UINT nButton;
        std::vector<Item> items;
    } cases[] = {
        {28775, {{"平滑异同平均\tMACD", 1}, {"布林线\tBOLL", 2}}},
        {28776, {{"随机指标\tKDJ", 1}}},
        {28777, {}},
        {30049, {{"主板", 26600}, {"创业板", 26610}}},
        {28778, {}},
    };
    for (const Case& c : cases)
    {
        CMenu popup;
        popup.CreatePopupMenu();
        EXPECT_EQ((int)c.items.size(), BuildIndicatorListMenu(&popup, c.nButton)) << c.nButton;
        EXPECT_EQ(c.items, Items(popup)) << c.nButton;
    }
    // In a menu a group without an indicator is grey: it offers nothing.
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT nID : {28775u, 28776u, 28777u})
        menu.AppendMenu(MF_STRING, nID, "组");
    Walk(menu);
    EXPECT_EQ(0u, menu.GetMenuState(28775, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(0u, menu.GetMenuState(28776, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_NE(0u, menu.GetMenuState(28777, MF_BYCOMMAND) & MF_GRAYED);
    ::DeleteFileA(strFile);
}

// The ranking popup (30047) takes what the report library puts into it.
TEST_F(MarketPopups, TheRankingPopupIsFilledByTheReportLibrary)
{
    static CKqChildFrame* s_pAsked = NULL;
    g_pageMenuHooks.pfnFillRankingMenu = [](CKqChildFrame* pFrame, CMenu* pPopup) -> BOOL {
        s_pAsked = pFrame;
        pPopup->AppendMenu(MF_STRING, 27221, "1、涨幅排名");
        return TRUE;
    };
    EXPECT_EQ((std::vector<Item>{{"1、涨幅排名", 27221}}), Filled(30047));
    EXPECT_EQ((CKqChildFrame*)m_pFrame, s_pAsked);
}

// 港股指数: the securities of the index market's sub-market in place of the
// list's items; a chosen one opens its security. An empty sub-market
// offers "无"; without the table the menu stays as it is.
TEST_F(MarketPopups, TheHongKongIndexListOpensTheChosenIndex)
{
    std::vector<Item> none = Filled(40822);
    EXPECT_EQ((std::vector<Item>{{"无", 40822}}), none) << "no table: left alone";
    AddTable(0x2300, {{"指数", 26620, {"HSI", "HSCEI"}}});
    EXPECT_EQ((std::vector<Item>{{"HSI名", 40831}, {"HSCEI名", 40832}}), Filled(40822));
    m_pFrame->SendMessage(WM_COMMAND, 40832, 0);
    m_pFrame->SendMessage(WM_COMMAND, 40840, 0);
    ASSERT_EQ(1u, m_pFrame->m_chosen.size());
    EXPECT_EQ(0x2301, m_pFrame->m_chosen[0].wMarketType);
    EXPECT_EQ(std::string("HSCEI"), std::string(m_pFrame->m_chosen[0].szCode, 5));
    RemoveMarketTable(0x2300);
    AddTable(0x2300, {{"指数", 26620, {}}});
    std::vector<Item> empty = Filled(40822);
    ASSERT_EQ(1u, empty.size());
    EXPECT_EQ((Item{"无", 40822}), empty[0]);
}
