// The advanced information page's frame: the window tree of three splitters
// and four tabbed panes, the tab texts and the tabs a first start shows, the
// remembered tabs, security and splitter states, the routing of "Info
// Module Operate Message" and the page's security.
#include "InfoAdvanceFixture.h"
#include "chart/views/ViewLittleQuote.h"
#include "info/advanced/ViewFinancialTable.h"
#include "pages/PageConfig.h"
#include "pages/PageOpening.h"
#include "info/trees/ViewInfo.h"
#include "fw/CmdUI.h"
#include "info/trees/ViewInfoIndex.h"
#include "controls/PimListCtrlBase.h"

using namespace infoadvancetest;

TEST_F(InfoAdvancePage, ThreeSplittersFourPanesAndTheirTabs)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    EXPECT_EQ(PAGE_TYPE_INFO_ADVANCE, m_pFrame->GetPageType());
    ST_SplitterWnd* pOuter = m_pFrame->GetOuterSplitter();
    ST_SplitterWnd* pLeft = m_pFrame->GetLeftSplitter();
    ST_SplitterWnd* pRight = m_pFrame->GetRightSplitter();
    // The window tree: the outer splitter under the frame, one splitter in
    // each of its columns, a pane view in each of their rows.
    ASSERT_EQ(m_pFrame->m_hWnd, ::GetParent(pOuter->m_hWnd));
    EXPECT_EQ(AFX_IDW_PANE_FIRST, ::GetDlgCtrlID(pOuter->m_hWnd));
    EXPECT_EQ(1, pOuter->GetRowCount());
    EXPECT_EQ(2, pOuter->GetColumnCount());
    EXPECT_EQ(pOuter->m_hWnd, ::GetParent(pLeft->m_hWnd));
    EXPECT_EQ(pOuter->m_hWnd, ::GetParent(pRight->m_hWnd));
    EXPECT_EQ(2, pLeft->GetRowCount());
    EXPECT_EQ(2, pRight->GetRowCount());
    struct Case
    {
        int nPane;
        ST_SplitterWnd* pSplitter;
        int nRow;
        std::vector<std::string> tabs;
        int nFirstTab;
    };
    const Case cases[] = {
        {1, pLeft, 0, {"秘笈", "资讯", "个股", "财务"}, 30756},
        {2, pLeft, 1, {"走势", "专家", "沪指", "深指"}, 30767},
        {4, pRight, 0, {"资讯索引", "图形分析", "行情分析"}, 30776},
        {8, pRight, 1, {"资讯浏览", "图表分析", "同业对比", "板块对比"}, 30786},
    };
    for (const Case& c : cases)
    {
        CInfoAdvanceViewBase* pPane = Pane(c.nPane);
        ASSERT_NE(pPane, (CInfoAdvanceViewBase*)NULL) << c.nPane;
        EXPECT_EQ(c.pSplitter->GetPane(c.nRow, 0), pPane) << c.nPane;
        EXPECT_EQ(c.nPane, pPane->GetPaneCode());
        EXPECT_EQ(c.nPane, m_pFrame->FindPaneCode(pPane));
        EXPECT_EQ(c.tabs, TabTexts(c.nPane)) << c.nPane;
        EXPECT_EQ(c.nFirstTab, pPane->GetSelectedCommand()) << c.nPane;
        // Only the tab shown has a view yet.
        for (const std::string& strText : c.tabs)
        {
            CPimCoolTab* pBar = pPane->GetTabBar();
            CoolTabItem* pItem = pBar->GetTabItem(pBar->FindItemByText(strText.c_str()));
            ASSERT_NE(pItem, (CoolTabItem*)NULL);
            EXPECT_EQ(pItem->m_nId == c.nFirstTab, pItem->m_pData != NULL) << strText;
        }
        CWnd* pShown = pPane->GetTabWindow(c.nFirstTab);
        ASSERT_NE(pShown, (CWnd*)NULL) << c.nPane;
        EXPECT_TRUE(pShown->IsWindowVisible()) << c.nPane;
    }
    // The panes 4 and 8 carry the fixed button that hides their partner.
    EXPECT_TRUE(Pane(4)->GetTabBar()->HasFixedItem(INFO_TAB_BIG_BUTTON));
    EXPECT_TRUE(Pane(8)->GetTabBar()->HasFixedItem(INFO_TAB_BIG_BUTTON));
    EXPECT_FALSE(Pane(1)->GetTabBar()->HasFixedItem(INFO_TAB_BIG_BUTTON));
    // The left column is 176 pixels wide; the right one takes the rest.
    CRect rcFrame;
    m_pFrame->GetClientRect(&rcFrame);
    EXPECT_EQ(INFO_ADVANCE_LEFT_WIDTH, (int)LOWORD(pOuter->GetColumnEntry(0)));
    EXPECT_GT((int)LOWORD(pOuter->GetColumnEntry(1)), rcFrame.Width() / 2);
    // A first start shows "000001" and asks for the panes' data in one cycle.
    EXPECT_EQ("000001", CodeOf(m_pFrame->GetCurrentStock()));
    bool bTrendAsked = false;
    for (const Cycle& cycle : Cycles())
        bTrendAsked = bTrendAsked || CycleNames(cycle, "000001");
    EXPECT_TRUE(bTrendAsked);
}

// "LastView%d" and "LastCode" when the page starts: a command of another
// pane, or none of a tab, falls back to the pane's default; a code that names
// no security starts the page with "000001".
TEST_F(InfoAdvancePage, RememberedTabsAndSecurityWithTheirFallbacks)
{
    struct Case
    {
        const char* pszLastView1;
        const char* pszLastView8;
        const char* pszLastCode;
        int nShown1;
        int nShown8;
        const char* pszCode;
    };
    const Case cases[] = {
        {"30758", "30788", "600000", 30758, 30788, "600000"},
        {"30767", "30756", "", 30756, 30786, "000001"},      // commands of other panes; an empty code
        {"30760", "abc", "ZZZZZZ", 30756, 30786, "000001"},  // a command without a tab; an unknown code
    };
    for (const Case& c : cases)
    {
        ForgetRemembered();
        SetProfile("UserData", "LastView1", c.pszLastView1);
        SetProfile("UserData", "LastView8", c.pszLastView8);
        SetProfile("UserData", "LastCode", c.pszLastCode);
        ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
        EXPECT_EQ(c.nShown1, Pane(1)->GetSelectedCommand()) << c.pszLastView1;
        EXPECT_EQ(c.nShown8, Pane(8)->GetSelectedCommand()) << c.pszLastView8;
        EXPECT_EQ(c.pszCode, CodeOf(m_pFrame->GetCurrentStock())) << c.pszLastCode;
        CloseFrame();
        // Each pane wrote its tab, each splitter its state.
        EXPECT_EQ(std::to_string(c.nShown1), ProfileText("UserData", "LastView1"));
        EXPECT_EQ(std::to_string(c.nShown8), ProfileText("UserData", "LastView8"));
        EXPECT_EQ("30767", ProfileText("UserData", "LastView2"));
        for (LPCSTR lpszKey : {"Panes_0", "Panes_1", "Panes_2"})
            EXPECT_FALSE(ProfileText("SplitterWnd", lpszKey).empty()) << lpszKey;
    }
}

// wParam 5 from pane 1 hides pane 2's row, a second one shows it again and
// asks for pane 2's data then (not when it hides).
TEST_F(InfoAdvancePage, APaneHidesAndRestoresItsPartnerAndTheRestoreAsksForData)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CWnd* pTrend = Pane(2)->GetTabWindow(INFO_TAB_TREND);
    ASSERT_NE(pTrend, (CWnd*)NULL);
    const InfoPageEnvelope fromPane1 = {Pane(1)->m_hWnd, 0, 0, 0, 0, 0, (LPARAM)Pane(1)};
    ClearCycles();
    EXPECT_EQ(1, Operate(INFO_OPERATE_TOGGLE_PARTNER, fromPane1));
    EXPECT_TRUE(m_pFrame->IsPaneHidden(INFO_PANE_LEFT_BOTTOM));
    EXPECT_FALSE(Pane(2)->IsWindowVisible());
    EXPECT_TRUE(Cycles().empty()) << "hiding asks for nothing";
    EXPECT_EQ(1, Operate(INFO_OPERATE_TOGGLE_PARTNER, fromPane1));
    EXPECT_FALSE(m_pFrame->IsPaneHidden(INFO_PANE_LEFT_BOTTOM));
    EXPECT_TRUE(Pane(2)->IsWindowVisible());
    ASSERT_FALSE(Cycles().empty()) << "the restored pane asks for its data";
    bool bTrendAsked = false;
    for (const Cycle& cycle : Cycles())
        bTrendAsked = bTrendAsked || CycleNames(cycle, "000001");
    EXPECT_TRUE(bTrendAsked);
    // A code outside the four panes and the left column answers 0.
    const InfoPageEnvelope fromOutside = {NULL, 0, 0, 0, 0, 0, (LPARAM)s_pMain};
    EXPECT_EQ(0, Operate(INFO_OPERATE_TOGGLE_PARTNER, fromOutside));
    // Command 30799 toggles the whole left column.
    m_pFrame->SendMessage(WM_COMMAND, INFO_PANE_LEFT_COLUMN, 0);
    EXPECT_TRUE(m_pFrame->IsPaneHidden(INFO_PANE_LEFT_COLUMN));
    m_pFrame->SendMessage(WM_COMMAND, INFO_PANE_LEFT_COLUMN, 0);
    EXPECT_FALSE(m_pFrame->IsPaneHidden(INFO_PANE_LEFT_COLUMN));
}

// wParam 4: a view changed the security. Kind 34 does not send it back to
// the sender but asks for the sender's data; another kind only makes it the
// page's security and writes "LastCode".
TEST_F(InfoAdvancePage, AViewsSecurityChangeReachesTheOtherPanes)
{
    SetProfile("UserData", "LastView4", "30778");
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewCutPage* pSender = Pane(4)->ShowTab(INFO_TAB_QUOTE, FALSE, FALSE);
    CViewCutPage* pTrend = Pane(2)->ShowTab(INFO_TAB_TREND, FALSE, FALSE);
    ASSERT_NE(pSender, (CViewCutPage*)NULL);
    ASSERT_NE(pTrend, (CViewCutPage*)NULL);
    ASSERT_EQ("000001", CodeOf(pSender->GetCurrentStock()));
    struct Case
    {
        int nKind;
        const char* pszCode;
        bool bPanesFollow;
    };
    const Case cases[] = {{7, "600001", false}, {34, "600000", true}, {13, "000002", true}};
    for (const Case& c : cases)
    {
        const std::string strSenderBefore = CodeOf(pSender->GetCurrentStock());
        const std::string strTrendBefore = CodeOf(pTrend->GetCurrentStock());
        ClearCycles();
        const InfoPageEnvelope envelope = {pSender->m_hWnd, 0, 0, 0, 0, (WPARAM)c.nKind, (LPARAM)Stock(c.pszCode)};
        EXPECT_EQ(1, Operate(INFO_OPERATE_STOCK_CHANGED, envelope)) << c.nKind;
        EXPECT_EQ(c.pszCode, CodeOf(m_pFrame->GetCurrentStock())) << c.nKind;
        EXPECT_EQ(c.pszCode, ProfileText("UserData", "LastCode")) << c.nKind;
        EXPECT_EQ(c.bPanesFollow ? c.pszCode : strTrendBefore, CodeOf(pTrend->GetCurrentStock())) << c.nKind;
        if (c.nKind == 34)
        {
            EXPECT_EQ(strSenderBefore, CodeOf(pSender->GetCurrentStock())) << "not sent back to the sender";
            bool bSenderAsked = false;
            for (const Cycle& cycle : Cycles())
                bSenderAsked = bSenderAsked || CycleNames(cycle, strSenderBefore);
            EXPECT_TRUE(bSenderAsked) << "the sender's data is asked for";
        }
        else if (c.nKind == 13)
            EXPECT_EQ(c.pszCode, CodeOf(pSender->GetCurrentStock()));
        else
            EXPECT_TRUE(Cycles().empty()) << "kind " << c.nKind << " asks for nothing";
    }
    // Without a security, or without a page view as sender: 0.
    const InfoPageEnvelope noStock = {pSender->m_hWnd, 0, 0, 0, 0, 13, 0};
    EXPECT_EQ(0, Operate(INFO_OPERATE_STOCK_CHANGED, noStock));
    const InfoPageEnvelope noSender = {s_pMain->m_hWnd, 0, 0, 0, 0, 13, (LPARAM)Stock("600000")};
    EXPECT_EQ(0, Operate(INFO_OPERATE_STOCK_CHANGED, noSender));
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_OPERATE_STOCK_CHANGED, 0));
}

// An envelope that addresses a tab: bit 0 never makes its view, bit 1
// delivers only to a visible view (else the view's address is the answer),
// bit 2 brings the tab forward.
TEST_F(InfoAdvancePage, TabEnvelopesCreateDeliverAndActivateByTheirFlags)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    const UINT nOperate = g_nMsgInfoModuleOperate;
    // Bit 0 on a tab without a view: nothing made, 0.
    EXPECT_EQ(0, Operate(0, {NULL, 8, INFO_TAB_SAME_TRADE, INFO_ENVELOPE_NO_CREATE, 0, 0, 0}));
    EXPECT_EQ(Pane(8)->GetTabWindow(INFO_TAB_SAME_TRADE), (CWnd*)NULL);
    // Without bit 0 the view is made; no message: the view's address.
    const LRESULT lView = Operate(0, {NULL, 8, INFO_TAB_SAME_TRADE, 0, 0, 0, 0});
    CWnd* pView = Pane(8)->GetTabWindow(INFO_TAB_SAME_TRADE);
    ASSERT_NE(pView, (CWnd*)NULL);
    EXPECT_EQ((LRESULT)pView, lView);
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CViewFinancialTable)));
    EXPECT_FALSE(pView->IsWindowVisible());
    // Bit 1 and a hidden view: the message is not delivered.
    EXPECT_EQ((LRESULT)pView, Operate(0, {NULL, 8, INFO_TAB_SAME_TRADE, INFO_ENVELOPE_VISIBLE_ONLY, nOperate, 9, 0}));
    // Bit 2 brings it forward: the table answers the message (-1).
    EXPECT_EQ(-1, Operate(0, {NULL, 8, INFO_TAB_SAME_TRADE, INFO_ENVELOPE_VISIBLE_ONLY | INFO_ENVELOPE_ACTIVATE,
                              nOperate, 9, 0}));
    EXPECT_TRUE(pView->IsWindowVisible());
    EXPECT_EQ(INFO_TAB_SAME_TRADE, Pane(8)->GetSelectedCommand());
    // Pane 0 takes the pane from the command, made and brought forward.
    EXPECT_NE(0, Operate(0, {NULL, 0, INFO_TAB_BLOCKS, 0, 0, 0, 0}));
    EXPECT_EQ(INFO_TAB_BLOCKS, Pane(8)->GetSelectedCommand());
    // A pane code that is none of the four, or a command of no tab: 0.
    EXPECT_EQ(0, Operate(0, {NULL, 3, INFO_TAB_BLOCKS, 0, 0, 0, 0}));
    EXPECT_EQ(0, Operate(0, {NULL, 0, 30790, 0, 0, 0, 0}));
    EXPECT_EQ(0, m_pFrame->SendMessage(nOperate, 0, 0));
}

// ChangeStockAll: a Shanghai/Shenzhen index is refused and the page keeps
// its security; a share becomes the page's and goes to the panes.
TEST_F(InfoAdvancePage, AnIndexDoesNotBecomeThePagesSecurity)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewCutPage* pTrend = Pane(2)->ShowTab(INFO_TAB_TREND, FALSE, FALSE);
    ASSERT_NE(pTrend, (CViewCutPage*)NULL);
    EXPECT_EQ(0, m_pFrame->ChangeStockAll(Stock("1A0001"), 0, 0, 0));
    EXPECT_EQ("000001", CodeOf(m_pFrame->GetCurrentStock()));
    EXPECT_EQ("000001", CodeOf(pTrend->GetCurrentStock()));
    EXPECT_EQ(1, m_pFrame->ChangeStockAll(Stock("600000"), 0, 0, 0));
    EXPECT_EQ("600000", CodeOf(m_pFrame->GetCurrentStock()));
    EXPECT_EQ("600000", CodeOf(pTrend->GetCurrentStock()));
}

// A real click on the "大" button of pane 4 hides pane 8; a second one shows
// it again. A click on a tab of pane 8 brings that tab forward.
TEST_F(InfoAdvancePage, TheBigButtonHidesAndShowsThePartnerPaneByRealClicks)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CPimCoolTab* pBar = Pane(4)->GetTabBar();
    ASSERT_NE(pBar, (CPimCoolTab*)NULL);
    // The bar places its buttons when it paints.
    auto bigButton = [pBar](POINT& pt) {
        pBar->UpdateWindow();
        for (INT_PTR i = 0; i < pBar->GetRightItems().GetSize(); ++i)
        {
            CoolTabItem* pItem = (CoolTabItem*)pBar->GetRightItems()[i];
            if (pItem->m_nId != INFO_TAB_BIG_BUTTON || ::IsRectEmpty(&pItem->m_rect))
                continue;
            pt = testsupport::Centre(pItem->m_rect);
            ::ClientToScreen(pBar->m_hWnd, &pt);
            return true;
        }
        return false;
    };
    for (bool bHidden : {true, false})
    {
        ASSERT_TRUE(testsupport::ClickWhenReady(pBar->m_hWnd, bigButton, "the 大 button of pane 4"));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return m_pFrame->IsPaneHidden(INFO_PANE_RIGHT_BOTTOM) == bHidden; },
                                           bHidden ? "pane 8 hidden" : "pane 8 shown again"));
        EXPECT_EQ(!bHidden, Pane(8)->IsWindowVisible() != FALSE);
    }
    CPimCoolTab* pTabs8 = Pane(8)->GetTabBar();
    auto tabOf = [pTabs8](POINT& pt) {
        pTabs8->UpdateWindow();
        CoolTabItem* pItem = pTabs8->GetTabItem(pTabs8->FindItemById(INFO_TAB_BLOCKS, NULL));
        if (pItem == NULL || ::IsRectEmpty(&pItem->m_rect))
            return false;
        pt = testsupport::Centre(pItem->m_rect);
        ::ClientToScreen(pTabs8->m_hWnd, &pt);
        return true;
    };
    ASSERT_TRUE(testsupport::ClickWhenReady(pTabs8->m_hWnd, tabOf, "the 板块对比 tab"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Pane(8)->GetSelectedCommand() == INFO_TAB_BLOCKS; },
                                       "板块对比 forward"));
    CWnd* pTable = Pane(8)->GetTabWindow(INFO_TAB_BLOCKS);
    ASSERT_NE(pTable, (CWnd*)NULL);
    EXPECT_TRUE(pTable->IsWindowVisible());
}

// The market list of a login comes after the page asked (a page opened at
// the start, before the link took its requests): once the tables can be
// read the page takes its security again and asks for its panes once more.
TEST_F(InfoAdvancePage, AfterTheMarketListThePageAsksForItsPanesAgain)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    ClearCycles();
    m_pFrame->OnAnswerComplete(NULL, INFO_ADVANCE_MARKET_LIST);
    bool bTrendAsked = false;
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        for (const Cycle& cycle : Cycles())
            bTrendAsked = bTrendAsked || CycleNames(cycle, "000001");
        return bTrendAsked;
    }, "the panes asked again"));
    EXPECT_EQ("000001", CodeOf(m_pFrame->GetCurrentStock()));
}

// The built-in page 高级资讯 is named by the page store as a built-in page
// (-1, type 26045), like every other one: a stored page's answer (1) would
// send its opening through a page file that a built-in page has not, and
// let the page dialog delete it. It opens by its name and stays.
TEST_F(InfoAdvancePage, TheBuiltInPageOpensByNameAndCannotBeDeleted)
{
    CPageDefine define;
    EXPECT_EQ(-1, GetPageConfig()->GetPageDefine("高级资讯", define));
    EXPECT_EQ(PAGE_TYPE_INFO_ADVANCE, (int)define.pageType);
    EXPECT_FALSE(GetPageConfig()->DeletePageByName("高级资讯"));
    EXPECT_EQ(-1, GetPageConfig()->GetPageDefine("高级资讯", define));
    CloseFrame();
    CKqChildFrame* pFrame = OpenPage("高级资讯", TRUE);
    m_pFrame = DYNAMIC_DOWNCAST(CInfoAdvanceFrame, pFrame);
    ASSERT_NE(m_pFrame, (CInfoAdvanceFrame*)NULL);
    EXPECT_NE(Pane(8), (CInfoAdvanceViewBase*)NULL);
}

namespace {

// An item's state as the update handlers leave it.
struct SeenCmdUI : public CCmdUI
{
    int nEnabled = -1;
    int nChecked = -1;
    void Enable(BOOL bOn) override { nEnabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { nChecked = nCheck; }
};

// A page of pane 4 that takes one command of the frame's range.
class CommandTakingPage : public CViewCutPage
{
public:
    std::vector<UINT> m_taken;
    int OnInfoCommand(UINT nCommand) override
    {
        if (nCommand != 30790)
            return 0;
        m_taken.push_back(nCommand);
        return 1;
    }
    int OnUpdateInfoCommand(CCmdUI* pCmdUI) override
    {
        if (pCmdUI->m_nID != 30790)
            return 0;
        pCmdUI->Enable(TRUE);
        return 1;
    }
};

} // namespace

// A switch of the graph or quote analysis page makes it the frame's current
// pane; the frame selects a given page view (null: its active one) and
// declines a view that is no page view.
TEST_F(InfoAdvancePage, TheAnalysisPagesBecomeTheFramesCurrentPane)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    for (int nCommand : {INFO_TAB_GRAPH, INFO_TAB_QUOTE})
    {
        CViewCutPage* pPage = Pane(4)->ShowTab(nCommand, TRUE, TRUE);
        ASSERT_NE(pPage, (CViewCutPage*)NULL) << nCommand;
        EXPECT_EQ((CWnd*)pPage, m_pFrame->GetActiveView()) << nCommand;
    }
    CViewCutPage* pTrend = Pane(2)->ShowTab(INFO_TAB_TREND, TRUE, TRUE);
    ASSERT_NE(pTrend, (CViewCutPage*)NULL);
    EXPECT_EQ(1, m_pFrame->SelectPageView(pTrend, TRUE));
    EXPECT_EQ((CWnd*)pTrend, m_pFrame->GetActiveView());
    EXPECT_EQ(1, m_pFrame->SelectPageView(NULL, TRUE));
    EXPECT_EQ((CWnd*)pTrend, m_pFrame->GetActiveView());
    CViewInfo* pBrowse = DYNAMIC_DOWNCAST(CViewInfo, Pane(8)->ShowTab(INFO_TAB_BROWSE, TRUE, FALSE));
    ASSERT_NE(pBrowse, (CViewInfo*)NULL);
    ASSERT_NE((CView*)pBrowse->GetTextView(), (CView*)NULL);
    EXPECT_EQ(0, m_pFrame->SelectPageView((CView*)pBrowse->GetTextView(), TRUE));
    EXPECT_EQ((CWnd*)pTrend, m_pFrame->GetActiveView());
}

// Commands of the frame's range go to the pane views' OnInfoCommand in
// the order 1, 2, 4, 8 until one takes them; an update nobody takes leaves
// the item disabled; 30799 is checked while the left column shows.
TEST_F(InfoAdvancePage, PaneCommandsAreOfferedToThePaneViews)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    SeenCmdUI column;
    column.m_nID = INFO_PANE_LEFT_COLUMN;
    column.DoUpdate(m_pFrame, FALSE);
    EXPECT_EQ(1, column.nChecked);
    SeenCmdUI untaken;
    untaken.m_nID = 30790;
    untaken.DoUpdate(m_pFrame, FALSE);
    EXPECT_EQ(0, untaken.nEnabled);
    CommandTakingPage* pPage = new CommandTakingPage;
    ASSERT_TRUE(pPage->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), Pane(4), 0, NULL));
    Pane(4)->ShowViewWindow(pPage);
    ASSERT_EQ((CWnd*)pPage, m_pFrame->GetPaneActiveView(INFO_PANE_RIGHT_TOP));
    SeenCmdUI taken;
    taken.m_nID = 30790;
    taken.DoUpdate(m_pFrame, FALSE);
    EXPECT_EQ(1, taken.nEnabled);
    m_pFrame->SendMessage(WM_COMMAND, 30790, 0);
    m_pFrame->SendMessage(WM_COMMAND, 30791, 0);
    EXPECT_EQ(std::vector<UINT>{30790}, pPage->m_taken);
    Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE);
    pPage->DestroyWindow();
}

namespace {

// A page that counts its refreshes and keeps the "Compile Drag Data" it gets.
class UpdateSpyPage : public CViewCutPage
{
public:
    int m_nRefreshes = 0;
    std::vector<std::pair<WPARAM, LPARAM>> m_drops;
    void RefreshPage() override
    {
        ++m_nRefreshes;
        CViewCutPage::RefreshPage();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileDragData)
        {
            m_drops.emplace_back(wParam, lParam);
            return 1;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// "Compile Update Data" reaches the frame's NotifyPageViews: a pane view
// whose record has page code 162 gets "Compile Drag Data" 4099 with the
// second word; a view of another code nothing. RefreshAllPanes refreshes
// the tabs' views of every pane.
TEST_F(InfoAdvancePage, AnUpdateReachesTheTablesAndTheRefreshEveryPane)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    UpdateSpyPage* pTable = new UpdateSpyPage;
    UpdateSpyPage* pOther = new UpdateSpyPage;
    ASSERT_TRUE(pTable->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), Pane(8), 0, NULL));
    ASSERT_TRUE(pOther->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), Pane(4), 0, NULL));
    pTable->GetStockInfo()->lValue = INFO_TABLE_PAGE_CODE;
    pOther->GetStockInfo()->lValue = 105;
    Pane(8)->ShowViewWindow(pTable);
    Pane(4)->ShowViewWindow(pOther);
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileUpdateData, 7, 1234));
    ASSERT_EQ(1u, pTable->m_drops.size());
    EXPECT_EQ((WPARAM)INFO_TABLE_DRAG_CODE, pTable->m_drops[0].first);
    EXPECT_EQ((LPARAM)1234, pTable->m_drops[0].second);
    EXPECT_TRUE(pOther->m_drops.empty());
    Pane(8)->ShowTab(INFO_TAB_BROWSE, TRUE, TRUE);
    Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE);
    pTable->DestroyWindow();
    pOther->DestroyWindow();
    // The refresh reaches the views of the tabs.
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->GetTabWindow(INFO_TAB_INDEX_PAGE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    pIndex->GetList()->SetBkColor(RGB(1, 2, 3));
    m_pFrame->RefreshAllPanes();
    EXPECT_NE(RGB(1, 2, 3), pIndex->GetList()->GetBkColor());
}

// While the program exits the frame answers nothing: an envelope, a partner
// toggle and a pane command change nothing and answer 0. A pane view that
// goes before its frame writes its "LastView%d"; the frame then finds that
// pane no more and goes on with the others.
TEST_F(InfoAdvancePage, WhileTheProgramExitsThePageAnswersNothing)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    const InfoPageEnvelope fromPane1 = {Pane(1)->m_hWnd, 0, 0, 0, 0, 0, (LPARAM)Pane(1)};
    ProgramClosingFlag = 1;
    EXPECT_EQ(0, Operate(0, {NULL, 8, INFO_TAB_SAME_TRADE, 0, 0, 0, 0}));
    EXPECT_EQ(Pane(8)->GetTabWindow(INFO_TAB_SAME_TRADE), (CWnd*)NULL);
    EXPECT_EQ(0, Operate(INFO_OPERATE_TOGGLE_PARTNER, fromPane1));
    EXPECT_FALSE(m_pFrame->IsPaneHidden(INFO_PANE_LEFT_BOTTOM));
    m_pFrame->SendMessage(WM_COMMAND, INFO_PANE_LEFT_COLUMN, 0);
    EXPECT_FALSE(m_pFrame->IsPaneHidden(INFO_PANE_LEFT_COLUMN));
    ProgramClosingFlag = 0;

    ASSERT_NE(Pane(1)->ShowTab(INFO_TAB_STOCK, TRUE, TRUE), (CViewCutPage*)NULL);
    const HWND hPane1 = Pane(1)->m_hWnd;
    ::DestroyWindow(hPane1);
    EXPECT_EQ("30758", ProfileText("UserData", "LastView1"));
    EXPECT_EQ(m_pFrame->GetPaneView(INFO_PANE_LEFT_TOP), (CInfoAdvanceViewBase*)NULL);
    EXPECT_EQ(m_pFrame->RunPaneCommand(INFO_TAB_SECRET, TRUE, TRUE), (CViewCutPage*)NULL);
    EXPECT_EQ(0, Operate(0, {NULL, 1, INFO_TAB_SECRET, 0, 0, 0, 0}));
    // The other panes still answer, and a change of security reaches them.
    EXPECT_NE(0, Operate(0, {NULL, 8, INFO_TAB_SAME_TRADE, 0, 0, 0, 0}));
    EXPECT_EQ(1, m_pFrame->ChangeStockAll(Stock("600000"), 0, 0, 0));
    CViewCutPage* pTrend = Pane(2)->ShowTab(INFO_TAB_TREND, FALSE, FALSE);
    ASSERT_NE(pTrend, (CViewCutPage*)NULL);
    EXPECT_EQ("600000", CodeOf(pTrend->GetCurrentStock()));
    m_pFrame->SendMessage(WM_COMMAND, 30790, 0);
    CloseFrame();
    EXPECT_EQ("30758", ProfileText("UserData", "LastView1"));
    EXPECT_EQ("30767", ProfileText("UserData", "LastView2"));
}
