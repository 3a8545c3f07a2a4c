// The page frame's main command update rules read through a real menu's
// update (the state a menu shows: enabled, checked, its text), the right
// panel shown and hidden, the stock pool asked for, a block imported from
// a text file, and the page-type commands the frame runs itself through
// the windows of later libraries.
#include <gtest/gtest.h>
#include "pages/StatusDockBar.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/pageview/PageStateLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/SplitterWnd.h"
#include "fw/ToolBar.h"
#include "market/MarketTables.h"
#include "pages/BlockImportText.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageStateHooks.h"
#include "pages/PlainIndexMarket.h"
#include "pages/WatchedStockRequests.h"
#include "pages/WizardViewHooks.h"
#include "market/PimMain.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/OwnWindows.h"
#include <string>
#include <vector>

namespace {

// A page frame whose requests are kept instead of sent.
class RecordingFrame : public CKqChildFrame
{
public:
    // One string per request, built from pointer and length, so zero bytes inside a packet survive
    // and its size can be checked.
    std::vector<std::string> m_packets;
    int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind) override
    {
        m_packets.push_back(std::string((const char*)pPacket, nLength));
        // Packs both numbers into one value that can be compared at once: flags 1 with server kind
        // 1 is stored as 101. This stays readable only while the server kind is below 100.
        m_flags.push_back(nFlags * 100 + nServerKind);
        return 1;
    }
    std::vector<int> m_flags;
};

// A page whose public fields stand for its state. The hooks installed by the fixture read them on
// each call, so a test changes a field and asks for the update again. It keeps commands in two
// lists: m_routed for those the frame passes on through OnCmdMsg, m_commands for those arriving as
// WM_COMMAND messages. An empty list shows that the frame handled the command itself.
class RecordingPage : public CViewCutPage
{
public:
    std::vector<UINT> m_commands;
    StockInfoRecord m_stock;
    // FALSE makes FakeStockRecord fail and leave the caller's record untouched, as for a page
    // without a current stock.
    BOOL m_bRecord = TRUE;
    int m_nKind = 4;
    BOOL m_bFigure = TRUE;
    BOOL m_bTurning = FALSE;
    int m_nPeriod = 0;
    BOOL m_bPanning = FALSE;
    std::vector<StockInfoRecord> m_reports;
    std::vector<UINT> m_routed;   // commands the frame's routing gave the page

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Only real dispatches are taken. A non-null pHandlerInfo merely asks whether a handler
        // exists, and update requests come with another code; both go on to the base class, so the
        // enabled state in a menu is not changed by this recording. Returning TRUE ends the
        // routing here.
        if (nCode == CN_COMMAND && pHandlerInfo == NULL && nID >= 26201 && nID <= 28401)
        {
            m_routed.push_back(nID);
            return TRUE;
        }
        return CViewCutPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is swallowed after being noted, so no handler of the real page class runs
        // and changes the state under test.
        if (message == WM_COMMAND)
        {
            m_commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

// Kept at file scope because the hooks are plain function pointers and cannot carry the fixture.
// SetUp sets it; DropPage and TearDown clear it, after which the page hooks answer as for a view
// that is no page.
RecordingPage* s_pPage = NULL;

// Compares pointers instead of casting, so a foreign view or a null one gives NULL. While s_pPage
// is NULL the result is NULL for whatever is passed.
RecordingPage* Page(CWnd* pView)
{
    return pView == s_pPage ? s_pPage : NULL;
}

BOOL FakeStockRecord(CWnd* pView, StockInfoRecord* pOut)
{
    if (Page(pView) == NULL || !s_pPage->m_bRecord)
        return FALSE;
    *pOut = s_pPage->m_stock;
    return TRUE;
}

// Copies the record, since the caller's may be a temporary. The result is 1 also for a foreign
// view, for which nothing is kept.
int FakeOpenReport(CWnd* pView, const StockInfoRecord* pRecord, int, int)
{
    if (Page(pView) != NULL)
        s_pPage->m_reports.push_back(*pRecord);
    return 1;
}

struct ItemState
{
    bool bEnabled;
    bool bChecked;
    std::string strText;
};

// What a menu holding the item shows after the framework's update.
ItemState Update(CCmdTarget* pTarget, UINT nID, LPCSTR lpszText = "原文")
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, nID, lpszText);
    CCmdUI state;
    // With m_pMenu set, the enable, check and text calls of an update handler act on the item at
    // m_nIndex. The menu holds one item, hence index 0 of 1.
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.m_nID = nID;
    // TRUE lets the framework grey the item when no handler enables it or is there to run it,
    // which is how a command that does nothing yet ends up grey.
    state.DoUpdate(pTarget, TRUE);
    // The result is read back from the menu itself and not from the CCmdUI, so it includes
    // whatever the framework did after the handler. If a rule sets no text, the caller still finds
    // its own lpszText.
    const UINT nState = menu.GetMenuState(nID, MF_BYCOMMAND);
    CString strText;
    menu.GetMenuString(nID, strText, MF_BYCOMMAND);
    return {(nState & MF_GRAYED) == 0, (nState & MF_CHECKED) != 0, std::string((LPCSTR)strText)};
}

// Builds a main frame, a page frame and a recording page for each test, with the hook tables
// pointing at fakes. Hook tables and display options are global to the program, so each test saves
// them first and puts them back at the end; a test may therefore overwrite any hook in the three
// saved tables without undoing it.
class CommandRules : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramMessages();
        GetDisplaySettings()->InitDefaultItems();
    }
    void SetUp() override
    {
        // Saving comes before the first ASSERT. A failed ASSERT leaves SetUp early, yet TearDown
        // still runs and would otherwise write empty hook tables back.
        m_savedWizard = g_wizardViewHooks;
        m_savedState = g_pageStateHooks;
        m_savedWindows = g_frameWindowHooks;
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        g_wizardViewHooks.pfnGetStockRecord = FakeStockRecord;
        g_wizardViewHooks.pfnOpenReport = FakeOpenReport;
        // The page hooks from here on answer from the fields of s_pPage and give a neutral value
        // for any other view: -1 for the kind, 0 for the period, FALSE for the flags. The
        // automatic page mode alone is a constant that ignores the view.
        g_pageStateHooks.pfnPageKind = [](CWnd* pView) { return Page(pView) ? s_pPage->m_nKind : -1; };
        g_pageStateHooks.pfnHasCurrentFigure = [](CWnd* pView) { return Page(pView) ? s_pPage->m_bFigure : FALSE; };
        g_pageStateHooks.pfnIsAutoTurning = [](CWnd* pView) { return Page(pView) ? s_pPage->m_bTurning : FALSE; };
        g_pageStateHooks.pfnAutoPageMode = [](CWnd*) { return (int)AUTO_PAGE_MODE_NO_GRID; };
        g_pageStateHooks.pfnPeriodIndex = [](CWnd* pView) { return Page(pView) ? s_pPage->m_nPeriod : 0; };
        g_pageStateHooks.pfnIsPanning = [](CWnd* pView) { return Page(pView) ? s_pPage->m_bPanning : FALSE; };
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_pFrame = new RecordingFrame;
        // The qualified call runs CMDIChildWnd's Create directly, whatever CKqChildFrame declares
        // under that name, so the frame starts without further content.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        s_pPage = new RecordingPage;
        ASSERT_TRUE(s_pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 600), m_pFrame, 1001, NULL));
        // The frame routes commands and updates through its active view, so without this call the
        // rules would find no page. FALSE skips the activation notice to the view.
        m_pFrame->SetActiveView(s_pPage, FALSE);
    }
    void TearDown() override
    {
        // The checks cover a SetUp that stopped halfway. Destroying the main window takes the page
        // frame and the page with it, and these objects delete themselves, so s_pPage is cleared
        // right after. The hooks are put back last, so that messages sent during destruction still
        // meet the fakes.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        s_pPage = NULL;
        g_wizardViewHooks = m_savedWizard;
        g_pageStateHooks = m_savedState;
        g_frameWindowHooks = m_savedWindows;
        GetDisplaySettings()->SetDisplayOptions(m_dwOptions);
    }
    // Sent, not posted: the command has run to its end when this returns, and a test can check the
    // results on the next line. The zero lParam makes it look like a menu choice.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }
    // Replaces just the bits in dwMask. With mask 0xC0000 and dwOn 0x40000, bit 0x40000 is set,
    // 0x80000 is cleared and the others stay. dwOn is not cut to the mask, so it should lie within
    // it.
    void SetOptions(DWORD dwMask, DWORD dwOn)
    {
        CPublicData* pData = GetDisplaySettings();
        pData->SetDisplayOptions((pData->GetDisplayOptions() & ~dwMask) | dwOn);
    }
    void Stock(WORD wType, const char* pszCode, long lPageCode = 105)
    {
        // Starts from a fresh record, because the memcpy below writes only strlen(pszCode) bytes
        // without a terminator. After "600000" a code such as "HSI" would otherwise keep the old
        // tail.
        s_pPage->m_stock = StockInfoRecord();
        s_pPage->m_stock.lValue = lPageCode;
        s_pPage->m_stock.key.wMarketType = wType;
        memcpy(s_pPage->m_stock.key.szCode, pszCode, strlen(pszCode));
    }
    // No page view: the frame's view is a plain window.
    void DropPage()
    {
        // The frame lets go of the view before its window is destroyed, so it holds no pointer to
        // a page that has deleted itself. Clearing s_pPage then makes the hooks answer as for no
        // page.
        m_pFrame->SetActiveView(NULL, FALSE);
        s_pPage->DestroyWindow();
        s_pPage = NULL;
    }

    WizardViewHooks m_savedWizard;
    PageStateHooks m_savedState;
    FrameWindowHooks m_savedWindows;
    DWORD m_dwOptions = 0;
    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
};

// Two rules meet here. The market word alone greys kind 0 of the two mainland exchanges, and page
// code 0x90 greys the item whatever the market: 0x1101 with 600000 is enabled under code 105 and
// grey under 0x90.
TEST_F(CommandRules, StockInformationIsGreyOnAShanghaiOrShenzhenIndexAndABlock)
{
    const struct
    {
        WORD wType;
        const char* pszCode;
        long lPageCode;
        bool bEnabled;
    } cases[] = {
        {0x1100, "000001", 105, false},   // the Shanghai composite index (kind 0)
        {0x1101, "600000", 105, true},    // a Shanghai share
        {0x1200, "399001", 105, false},   // a Shenzhen index
        {0x2101, "00001", 105, true},     // a Hong Kong stock: other markets are enabled
        {0x2100, "HSI", 105, true},       // even their kind 0
        {0x1101, "600000", 0x90, false},  // a block record
    };
    for (const auto& c : cases)
    {
        Stock(c.wType, c.pszCode, c.lPageCode);
        EXPECT_EQ(c.bEnabled, Update(m_pFrame, 30014).bEnabled) << std::hex << c.wType << " " << c.lPageCode;
    }
}

// Option bit 0x100 stands for full screen. The entry names what choosing it will do, so its text
// is the opposite of the current state, and the key hint after the tab has to be kept.
TEST_F(CommandRules, FullScreenNamesTheWayBack)
{
    SetOptions(0x100, 0x100);
    EXPECT_EQ("关闭全屏显示\tALT+ENTER", Update(m_pFrame, 29996).strText);
    SetOptions(0x100, 0);
    EXPECT_EQ("全屏显示\tALT+ENTER", Update(m_pFrame, 29996).strText);
}

TEST_F(CommandRules, AutomaticPageTurningOffersToStopWhileItRuns)
{
    s_pPage->m_bTurning = TRUE;
    ItemState state = Update(m_pFrame, 29803);
    EXPECT_EQ("停止自动换页", state.strText);
    EXPECT_TRUE(state.bEnabled);
    s_pPage->m_bTurning = FALSE;
    EXPECT_EQ("自动换页", Update(m_pFrame, 29803).strText);
    s_pPage->m_bFigure = FALSE;
    EXPECT_FALSE(Update(m_pFrame, 29803).bEnabled) << "a page without a figure has nothing to turn";
}

// The table follows from three rules: forward needs 0x40000 set and 0x80000 clear, backward needs
// only 0x80000, and none needs only 0x40000 clear. Hence 0x80000 alone checks two items at once,
// and 0xC0000 checks backward only.
TEST_F(CommandRules, TheExRightsChecksFollowTheTwoOptionBits)
{
    const struct
    {
        DWORD dwOn;
        bool bForward, bBackward, bNone;
    } cases[] = {
        {0, false, false, true},
        {0x40000, true, false, false},
        {0xC0000, false, true, false},
        {0x80000, false, true, true},   // backward alone: both rules hold
    };
    for (const auto& c : cases)
    {
        SetOptions(0xC0000, c.dwOn);
        EXPECT_EQ(c.bForward, Update(m_pFrame, 29925).bChecked) << std::hex << c.dwOn;
        EXPECT_EQ(c.bBackward, Update(m_pFrame, 29926).bChecked) << std::hex << c.dwOn;
        EXPECT_EQ(c.bNone, Update(m_pFrame, 29928).bChecked) << std::hex << c.dwOn;
    }
}

TEST_F(CommandRules, WithoutAPageViewTechnicalAnalysisStaysEnabled)
{
    DropPage();
    // With a page this option value checks the forward item, as the test above shows. It is set
    // here so that the missing check can only come from the missing page.
    SetOptions(0xC0000, 0x40000);
    EXPECT_TRUE(Update(m_pFrame, 30012).bEnabled);
    EXPECT_TRUE(Update(m_pFrame, 30013).bEnabled);
    EXPECT_TRUE(Update(m_pFrame, 30014).bEnabled);
    ItemState forward = Update(m_pFrame, 29925);
    EXPECT_TRUE(forward.bEnabled);
    EXPECT_FALSE(forward.bChecked) << "without a page the update ends at enabling";
    EXPECT_FALSE(Update(m_pFrame, RIGHT_PANEL_COMMAND).bEnabled) << "no page, no panel to show";
}

TEST_F(CommandRules, TheMainMenuPageCommandIsEnabledOnAnyPage)
{
    // 主菜单 (30121) opens the menu page whatever the page shows.
    EXPECT_TRUE(Update(m_pFrame, 30121).bEnabled);
    DropPage();
    EXPECT_TRUE(Update(m_pFrame, 30121).bEnabled);
}

TEST_F(CommandRules, TechnicalAnalysisIsGreyOnABlock)
{
    Stock(0x1101, "600000", 0x90);
    EXPECT_FALSE(Update(m_pFrame, 30012).bEnabled);
    Stock(0x1101, "600000", 105);
    EXPECT_TRUE(Update(m_pFrame, 30012).bEnabled);
}

TEST_F(CommandRules, ChartCommandsFollowThePageKind)
{
    // Each row pairs a command with a page kind. Rows of commands for which HasMainCommandAction
    // answers no are passed over, except 29801, which is checked in every case. A row for such a
    // command starts to count as soon as the command gets an action.
    const struct
    {
        UINT nID;
        int nKind;
        bool bEnabled;
    } cases[] = {
        {29801, 4, true}, {29801, 5, true}, {29801, 3, false}, {29801, 0, false},
        {30070, 3, true}, {30070, 9, true}, {30070, 10, false}, {30071, 3, false},
        {30038, 4, true}, {30038, 3, true}, {30038, 5, false},
        {29947, 15, true}, {29937, 5, false},
    };
    for (const auto& c : cases)
    {
        s_pPage->m_nKind = c.nKind;
        if (c.nID != 29801 && !m_pFrame->HasMainCommandAction(c.nID))
            continue;   // a command that does nothing yet stays grey whatever its rule
        EXPECT_EQ(c.bEnabled, Update(m_pFrame, c.nID).bEnabled) << c.nID << " on kind " << c.nKind;
    }
    s_pPage->m_nKind = 4;
    // Option bit 0x200 holds the cross cursor. The kind goes back to 4 first, one of the kinds on
    // which 29801 is enabled.
    SetOptions(0x200, 0x200);
    EXPECT_TRUE(Update(m_pFrame, 29801).bChecked) << "the cross cursor is on";
    SetOptions(0x200, 0);
    EXPECT_FALSE(Update(m_pFrame, 29801).bChecked);
}

// The period items carry the radio mark of the page's period (29844 + n - 1
// for period n); 平移画面 is checked while the chart pans.
TEST_F(CommandRules, ThePeriodItemsMarkThePagesPeriodAndPanningIsChecked)
{
    s_pPage->m_nKind = 4;
    for (int nPeriod : {1, 6, 10})
    {
        s_pPage->m_nPeriod = nPeriod;
        // All ten items are asked for each period, so a mark left on a wrong item is noticed too.
        // For period 6 only 29849 may be checked, as 29849 - 29843 = 6.
        for (UINT nID = 29844; nID <= 29853; ++nID)
            EXPECT_EQ((int)(nID - 29843) == nPeriod, Update(m_pFrame, nID).bChecked) << nID << " period " << nPeriod;
    }
    s_pPage->m_nPeriod = 0;
    EXPECT_FALSE(Update(m_pFrame, 29844).bChecked) << "no period";

    s_pPage->m_bPanning = TRUE;
    ItemState pan = Update(m_pFrame, 29981);
    EXPECT_TRUE(pan.bChecked);
    EXPECT_TRUE(pan.bEnabled) << "a K-line page";
    s_pPage->m_bPanning = FALSE;
    EXPECT_FALSE(Update(m_pFrame, 29981).bChecked);
    s_pPage->m_nKind = 3;
    EXPECT_FALSE(Update(m_pFrame, 29981).bEnabled) << "a trend page";
}

// With no right dock bar and no splitter in the frame, option bit 0x80 is the only source for the
// text: set means the panel counts as shown, and the entry offers to hide it.
TEST_F(CommandRules, TheRightPanelItemFollowsOptionWithoutARightBar)
{
    SetOptions(0x80, 0x80);
    EXPECT_EQ("隐藏右边信息栏", Update(m_pFrame, RIGHT_PANEL_COMMAND).strText);
    SetOptions(0x80, 0);
    ItemState state = Update(m_pFrame, RIGHT_PANEL_COMMAND);
    EXPECT_EQ("显示右边信息栏", state.strText);
    EXPECT_TRUE(state.bEnabled);
}

// A right dock bar of the frame (kind 4096).
CToolBar* MakeRightBar(CKqChildFrame* pFrame)
{
    CToolBar* pBar = new CToolBar;
    // The bar deletes its own object when its window is destroyed, so the tests that use it do not
    // delete it; destroying the main window in TearDown is enough.
    pBar->m_bAutoDelete = TRUE;
    if (!pBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 4096))
        return NULL;
    // Set only once the window exists, since the frame consults this pointer to choose between the
    // bar and the option. Callers must check for NULL, which means that creation failed.
    pFrame->m_pRightDockBar = pBar;
    return pBar;
}

// Looks at the window's own style bit. IsWindowVisible would also demand that every parent is
// visible and so mix in the state of the frames.
bool Shown(CWnd* pWnd)
{
    return (pWnd->GetStyle() & WS_VISIBLE) != 0;
}

// Bar and option are made to disagree in both directions, so each expected text can only come from
// the bar.
TEST_F(CommandRules, TheRightPanelItemFollowsTheRightBarWhenThereIsOne)
{
    CToolBar* pBar = MakeRightBar(m_pFrame);
    ASSERT_NE(nullptr, pBar);
    SetOptions(0x80, 0);
    EXPECT_EQ("隐藏右边信息栏", Update(m_pFrame, RIGHT_PANEL_COMMAND).strText) << "the bar is shown";
    // The last argument FALSE means no delay, so the bar is already hidden when the next update
    // asks for it.
    m_pFrame->ShowControlBar(pBar, FALSE, FALSE);
    SetOptions(0x80, 0x80);
    EXPECT_EQ("显示右边信息栏", Update(m_pFrame, RIGHT_PANEL_COMMAND).strText);
}

// Walks through the modes: 0 hides, 1 shows, 2 applies the last choice made through 0 or 1, and 7
// changes nothing. Each call is checked against the state left by the one before, so the order of
// the steps matters.
TEST_F(CommandRules, ShowRightPanelGoesToTheRightBarAndRemembersTheChoice)
{
    CToolBar* pBar = MakeRightBar(m_pFrame);
    ASSERT_NE(nullptr, pBar);
    ASSERT_TRUE(Shown(pBar));
    m_pFrame->ShowRightPanel(1);
    EXPECT_TRUE(Shown(pBar)) << "shown already: left as it is";
    m_pFrame->ShowRightPanel(0);
    EXPECT_FALSE(Shown(pBar));
    m_pFrame->ShowRightPanel(2);
    EXPECT_FALSE(Shown(pBar)) << "2 applies the remembered choice: hidden";
    m_pFrame->ShowRightPanel(1);
    EXPECT_TRUE(Shown(pBar));
    // Hides the bar without going through ShowRightPanel, so the remembered choice remains "shown"
    // and mode 2 has something to restore.
    m_pFrame->ShowControlBar(pBar, FALSE, FALSE);
    m_pFrame->ShowRightPanel(2);
    EXPECT_TRUE(Shown(pBar)) << "the remembered choice is shown";
    m_pFrame->ShowRightPanel(7);
    EXPECT_TRUE(Shown(pBar)) << "no such mode";
}

// The smallest view a splitter can create: CreateView needs a class that can be made from its
// runtime class, and CView leaves OnDraw pure virtual.
class PlainPane : public CView
{
    DECLARE_DYNCREATE(PlainPane)
protected:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlainPane, CView)

TEST_F(CommandRules, ShowRightPanelSizesTheSplittersRightColumnWithoutARightBar)
{
    CSplitterWnd* pSplitter = new CSplitterWnd;
    // The id matters: the frame's layout gives the client area left over by the bars to the pane
    // with AFX_IDW_PANE_FIRST. The recording page has id 1001 and does not compete for it.
    ASSERT_TRUE(pSplitter->CreateStatic(m_pFrame, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlainPane);
    ASSERT_TRUE(pSplitter->CreateView(0, 0, RUNTIME_CLASS(PlainPane), CSize(100, 100), &context));
    ASSERT_TRUE(pSplitter->CreateView(0, 1, RUNTIME_CLASS(PlainPane), CSize(100, 100), &context));
    auto right = [&] {
        int cx = 0, cxMin = 0;
        pSplitter->GetColumnInfo(1, cx, cxMin);
        return cx;
    };
    m_pFrame->RecalcLayout();
    CRect rc;
    m_pFrame->GetClientRect(&rc);
    // SetColumnInfo only stores the wished widths; they take effect in RecalcLayout. The width
    // then measured serves as the reference instead of 150, because the splitter's bar and borders
    // take room as well.
    pSplitter->SetColumnInfo(0, rc.Width() - 150, 0);
    pSplitter->SetColumnInfo(1, 150, 0);
    pSplitter->RecalcLayout();
    const int cxShown = right();
    ASSERT_GT(cxShown, 0);
    m_pFrame->ShowRightPanel(1);
    EXPECT_EQ(cxShown, right()) << "shown already: left as it is";
    m_pFrame->ShowRightPanel(0);
    EXPECT_EQ(0, right());
    m_pFrame->ShowRightPanel(2);
    EXPECT_EQ(0, right()) << "the remembered choice: hidden";
    m_pFrame->ShowRightPanel(1);
    EXPECT_GT(right(), 0);
    int cxLeft = 0, cxMin = 0;
    pSplitter->GetColumnInfo(0, cxLeft, cxMin);
    // Showing the panel again does not return to the 150 set above: the left column gets the
    // client width less 200. With a client width of 880 that would be 680.
    EXPECT_EQ(rc.Width() - 200, cxLeft);
    // The splitter does not delete itself, unlike the views in it. Its window goes first, taking
    // the panes along, and then the object is deleted.
    pSplitter->DestroyWindow();
    delete pSplitter;
}

TEST_F(CommandRules, TheRightPanelCommandTogglesTheOptionAndThePanel)
{
    CToolBar* pBar = MakeRightBar(m_pFrame);
    ASSERT_NE(nullptr, pBar);
    // The choice is held in two bits, 0x20000000 and 0x80, which the command changes together.
    // Masking with both at the checks catches a change that reaches only one of them.
    SetOptions(0x20000080, 0x20000080);
    Command(RIGHT_PANEL_COMMAND);
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & 0x20000080);
    EXPECT_FALSE(Shown(pBar));
    Command(RIGHT_PANEL_COMMAND);
    EXPECT_EQ(0x20000080u, GetDisplaySettings()->GetDisplayOptions() & 0x20000080);
    EXPECT_TRUE(Shown(pBar));
    EXPECT_TRUE(s_pPage->m_commands.empty()) << "the frame's own command";
}

// The entry reads 隐藏右边信息栏 while the right bar is shown: choosing it
// hides the bar also when the option says the panel is off (a page whose
// bar came up shown), and the option follows.
TEST_F(CommandRules, TheRightPanelCommandDoesWhatItsEntrySaysWhenTheOptionDisagrees)
{
    CToolBar* pBar = MakeRightBar(m_pFrame);
    ASSERT_NE(nullptr, pBar);
    // The starting point is a shown bar with both bits off. After the first command the bits must
    // still be 0: they are set from the new state of the panel, whereas a plain flip would have
    // turned them on.
    SetOptions(0x20000080, 0);
    ASSERT_EQ("隐藏右边信息栏", Update(m_pFrame, RIGHT_PANEL_COMMAND).strText);
    Command(RIGHT_PANEL_COMMAND);
    EXPECT_FALSE(Shown(pBar));
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & 0x20000080);
    EXPECT_EQ("显示右边信息栏", Update(m_pFrame, RIGHT_PANEL_COMMAND).strText);
    Command(RIGHT_PANEL_COMMAND);
    EXPECT_TRUE(Shown(pBar));
    EXPECT_EQ(0x20000080u, GetDisplaySettings()->GetDisplayOptions() & 0x20000080);
}

// Checks the request byte by byte: the type at offset 0, the command id as requester at 4, the
// total length at 16 and the block name at 24 in a field of 32 bytes. The same command must also
// open the report page for the block.
TEST_F(CommandRules, TheStockPoolIsAskedForAndItsBlockPageOpens)
{
    Command(27190);
    ASSERT_EQ(1u, m_pFrame->m_packets.size());
    const std::string& packet = m_pFrame->m_packets[0];
    ASSERT_EQ(64u, packet.size());
    WORD wType = 0;
    long lRequester = 0;
    short nLength = 0;
    // The fields are copied out with memcpy because a string's bytes need not be aligned for a
    // long or a short.
    memcpy(&wType, packet.data(), 2);
    memcpy(&lRequester, packet.data() + 4, 4);
    memcpy(&nLength, packet.data() + 16, 2);
    EXPECT_EQ(0x0408, wType);
    EXPECT_EQ(27190, lRequester);
    EXPECT_EQ(64, nLength);
    EXPECT_EQ(std::string("系统股票池"), std::string(packet.data() + 24));
    // The rest of the name field must be zeros. The name's length comes from strlen, so the check
    // holds for whatever encoding the source text has.
    EXPECT_EQ(std::string(32 - strlen("系统股票池"), '\0'), packet.substr(24 + strlen("系统股票池"), 32 - strlen("系统股票池")));
    EXPECT_EQ(101, m_pFrame->m_flags[0]) << "flag 1, the quote server";
    // The pool's page: the block report of the quote board.
    ASSERT_EQ(1u, s_pPage->m_reports.size());
    EXPECT_EQ(CString("系统股票池"), s_pPage->m_reports[0].GetName());
    // The opened record carries page code 130 along with the name, both set by the frame and not
    // taken from the page's current stock.
    EXPECT_EQ(130, s_pPage->m_reports[0].lValue);
    EXPECT_TRUE(s_pPage->m_commands.empty()) << "the frame runs it, not the page";
}

// Filled by hooks that capture nothing, which therefore need storage outside the test. Each test
// clears it before use, as it outlives the single test.
std::vector<std::string> s_calls;

TEST_F(CommandRules, PageTypesOfLaterWindowsRunTheirHooksAndStayGreyWithout)
{
    // Expects the three hooks to be empty on entry, which holds as long as every test that sets
    // them leaves the restoring to TearDown.
    for (UINT nID : {27331u, 27191u, 27189u})
        EXPECT_FALSE(Update(m_pFrame, nID).bEnabled) << nID;
    s_calls.clear();
    g_frameWindowHooks.pfnOpenMenuPageItem = [](CWnd*, LPCSTR lpszItem) { s_calls.push_back(lpszItem); };
    g_frameWindowHooks.pfnCaptureScreen = [](CWnd*) { s_calls.push_back("capture"); };
    g_frameWindowHooks.pfnOpenServerScreening = [](CWnd*) { s_calls.push_back("screening"); };
    for (UINT nID : {27331u, 27191u, 27189u})
    {
        EXPECT_TRUE(Update(m_pFrame, nID).bEnabled) << nID;
        Command(nID);
    }
    // The order follows the loop: 27331 passes "272;74" to the menu page hook, 27191 captures the
    // screen and 27189 opens the screening. A swapped assignment would show up as a changed order.
    EXPECT_EQ((std::vector<std::string>{"272;74", "capture", "screening"}), s_calls);
    Command(26227);
    EXPECT_TRUE(s_pPage->m_routed.empty()) << "26227 does nothing, and no page type reached the page";
    // Shows the other side of the routing: 26201 has no action in the frame, so it travels on to
    // the active view, where RecordingPage::OnCmdMsg notes it.
    Command(26201);
    EXPECT_EQ((std::vector<UINT>{26201}), s_pPage->m_routed) << "the page's own page types are its own";
}

// 财务图示 (30648) lies outside the main commands' range: grey and doing
// nothing until the chart library installs its page, then it runs that.
TEST_F(CommandRules, TheFinanceGraphicsCommandIsGreyUntilItsPageIsInstalled)
{
    g_frameWindowHooks.pfnOpenFinanceGraphics = NULL;
    EXPECT_FALSE(Update(m_pFrame, COMMAND_FINANCE_GRAPHICS_PAGE).bEnabled);
    s_calls.clear();
    Command(COMMAND_FINANCE_GRAPHICS_PAGE);
    EXPECT_TRUE(s_calls.empty());
    g_frameWindowHooks.pfnOpenFinanceGraphics = [](CWnd*) { s_calls.push_back("finance"); };
    EXPECT_TRUE(Update(m_pFrame, COMMAND_FINANCE_GRAPHICS_PAGE).bEnabled);
    Command(COMMAND_FINANCE_GRAPHICS_PAGE);
    EXPECT_EQ((std::vector<std::string>{"finance"}), s_calls);
}

// The returned number counts lines, not keys: the first text has three lines but yields two keys,
// because its last line has no second field. A closing \r\n opens no further line, while an empty
// line between two \r\n does count. A first field that is no number gives market type 0, and the
// key is kept.
TEST(BlockImportText, LinesOfTwoFieldsGiveKeysInOrder)
{
    const struct
    {
        const char* pszText;
        int nLines;
        std::vector<std::pair<WORD, std::string>> keys;
    } cases[] = {
        {"4352 600000\r\n4608 000001\r\n600000", 3, {{4352, "600000"}, {4608, "000001"}}},
        {"", 0, {}},
        {"600000", 1, {}},
        {"4352 6000001234 extra\r\n", 1, {{4352, "600000"}}},      // six characters of the code
        {"4352 600000\n4608 000001", 1, {{4352, "600000"}}},        // only \r\n ends a line
        {"4352  600000", 1, {{4352, ""}}},                           // single blanks: field 2 is empty
        {"x 1A0001\r\n\r\n", 2, {{0, "1A0001"}}},
    };
    for (const auto& c : cases)
    {
        std::vector<StockKey> keys;
        EXPECT_EQ(c.nLines, ParseBlockImportText(c.pszText, strlen(c.pszText), keys)) << c.pszText;
        ASSERT_EQ(c.keys.size(), keys.size()) << c.pszText;
        for (size_t i = 0; i < keys.size(); i++)
        {
            EXPECT_EQ(c.keys[i].first, keys[i].wMarketType) << c.pszText;
            // A code may fill all six bytes of szCode without a terminator, so the read is limited
            // to six.
            EXPECT_EQ(c.keys[i].second, std::string(keys[i].szCode, strnlen(keys[i].szCode, 6))) << c.pszText;
        }
    }
}

// Registers a table with a single stock. The global table list keeps it until FreeMarketTables, so
// a test using this must call that at its end. pszCode must have at least six bytes, as exactly
// six are copied.
MarketTable* MakeTable(WORD wType, const char* pszCode)
{
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = wType;
    pTable->m_nSubMarketCount = 1;
    pTable->ResizeStocks(1);
    StockEntry* pEntry = pTable->GetStockAt(0);
    pEntry->m_key.wMarketType = wType;
    memcpy(pEntry->m_key.szCode, pszCode, 6);
    // The key has to be complete before this call, since the stock is looked up through the
    // indexes afterwards.
    pTable->AddEntryToIndexes(pEntry, 0);
    AddMarketTable(pTable);
    return pTable;
}

// Reads the block file as a 4-byte head followed by records of 8 bytes, each with 2 bytes before
// the 6 of the code. A file of 20 bytes gives two codes, at offsets 6 and 14. An empty file gives
// an empty list, and an incomplete last record is left out.
std::vector<std::string> BlockCodes(const char* pszBlock)
{
    const std::string strData =
        testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_BLOCK)) + pszBlock + ".blk");
    std::vector<std::string> codes;
    for (size_t n = 4; n + 8 <= strData.size(); n += 8)
        codes.push_back(strData.substr(n + 2, 6));
    return codes;
}

TEST_F(CommandRules, ImportingATextFileAddsTheStocksItNames)
{
    MakeTable(0x1100, "600000");
    MakeTable(0x1200, "000001");
    // Frees the tables when the test's scope is left, by whatever way, so that later tests do not
    // find these stocks.
    struct TablesGone
    {
        ~TablesGone() { FreeMarketTables(); }
    } gone;
    CreateDirectoryA(GetSysPath(SYSPATH_BLOCK), NULL);
    DeleteFileA(GetSysPath(SYSPATH_BLOCK) + "自选股.blk");
    const std::string strFile = std::string(GetSysPath(SYSPATH_SETTING)) + "import.txt";
    CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    // Of the four lines two count: 4608 is 0x1200 and 4352 is 0x1100, the types of the two tables.
    // The line with a lone code has no second field, and 999999 is in no table. The block keeps
    // the order of the file, not that of the tables.
    testsupport::WriteWholeFile(strFile, std::string("4608 000001\r\n600000\r\n4352 600000 x\r\n4352 999999\r\n"));
    EXPECT_EQ(2, m_pFrame->ImportBlockFile("自选股", strFile.c_str()));
    EXPECT_EQ((std::vector<std::string>{"000001", "600000"}), BlockCodes("自选股"));
    // Again: stocks held already stay once.
    testsupport::WriteWholeFile(strFile, std::string("4352 600000\r\n"));
    m_pFrame->ImportBlockFile("自选股", strFile.c_str());
    EXPECT_EQ((std::vector<std::string>{"000001", "600000"}), BlockCodes("自选股"));
    // An empty file leaves the block alone.
    testsupport::WriteWholeFile(strFile, std::string());
    EXPECT_EQ(0, m_pFrame->ImportBlockFile("自选股", strFile.c_str()));
    EXPECT_EQ(2u, BlockCodes("自选股").size());
}

// Runs on a thread of its own because the message box keeps the test's thread inside
// ImportBlockFile until someone answers. pText must point to a string that lives until this thread
// has ended.
DWORD WINAPI AnswerBoxInto(void* pText)
{
    *(std::string*)pText = testsupport::AnswerOwnMessageBox();
    return 0;
}

TEST_F(CommandRules, AFileThatCannotBeReadGivesTheImportMessage)
{
    std::string strText;
    // The thread has to be running before the import starts, as that call blocks in the box. Its
    // end is awaited before strText is read, since the other thread writes it.
    HANDLE hThread = CreateThread(NULL, 0, AnswerBoxInto, &strText, 0, NULL);
    EXPECT_EQ(0, m_pFrame->ImportBlockFile("自选股", std::string(GetSysPath(SYSPATH_SETTING) + "没有.txt").c_str()));
    testsupport::WaitForEnd(hThread, "the box answerer");
    CloseHandle(hThread);
    EXPECT_EQ("导入板块失败, 请重试!", strText);
}

// The word is taken apart by its digits: the first must be 1, the second must name an exchange,
// and the low byte gives the kind. Kinds 0x00 and 0x0E count as index-like, kind 0x01 does not.
TEST(PlainIndexMarket, IndexLikeKindsOfExchangeSecurities)
{
    EXPECT_TRUE(IsPlainIndexMarket(0x1100));
    EXPECT_TRUE(IsPlainIndexMarket(0x120E));
    EXPECT_FALSE(IsPlainIndexMarket(0x1101));
    EXPECT_FALSE(IsPlainIndexMarket(0x1000)) << "no exchange";
    EXPECT_FALSE(IsPlainIndexMarket(0x2100)) << "another class";
}

} // namespace

namespace {

// The page numbers the settings hook was called with, in order. Used by the layouts test further
// down as well, so each user clears it first.
std::vector<int> s_settingsPages;

TEST_F(CommandRules, TheSettingsCommandsOpenTheSheetOnTheirPage)
{
    g_frameWindowHooks.pfnShowSystemSettings = NULL;
    for (UINT nID : {29885u, 29993u, 30000u})
        EXPECT_FALSE(Update(m_pFrame, nID).bEnabled) << nID << ": grey until the sheet exists";
    // Without the hook the call answers as if the user had cancelled, so callers need no check of
    // their own. Once the hook is there, its result is passed through unchanged.
    EXPECT_EQ(IDCANCEL, m_pFrame->ShowSystemSettings(3));
    s_settingsPages.clear();
    g_frameWindowHooks.pfnShowSystemSettings = [](CWnd*, int nPage) {
        s_settingsPages.push_back(nPage);
        return (int)IDOK;
    };
    for (UINT nID : {29885u, 29993u, 30000u})
    {
        EXPECT_TRUE(Update(m_pFrame, nID).bEnabled) << nID;
        Command(nID);
    }
    // Each command has its fixed page of the sheet: 29885 opens 10021, 29993 opens 30853 and 30000
    // opens 130.
    EXPECT_EQ((std::vector<int>{10021, 30853, 130}), s_settingsPages);
    EXPECT_EQ(IDOK, m_pFrame->ShowSystemSettings(3));
    EXPECT_TRUE(s_pPage->m_commands.empty());
}

} // namespace

namespace {

TEST_F(CommandRules, PageTypeItemsFollowThePagesRecordAndTheLastPageType)
{
    Stock(0x1101, "600000", 0x90);
    EXPECT_FALSE(Update(m_pFrame, 26233).bEnabled) << "not on a block";
    Stock(0x1101, "600000", 105);
    EXPECT_TRUE(Update(m_pFrame, 26233).bEnabled);

    // The menu page (page code 272) marks the item of its value.
    Stock(0x1101, "600000", 272);
    // The stored word is 27325 with bit 0x100 added, which makes 27581. Item 27325 is still the
    // one to be marked, so the comparison has to ignore that bit.
    s_pPage->m_stock.lKindWord = 27325 | 0x100;
    EXPECT_TRUE(Update(m_pFrame, 27325).bChecked);
    EXPECT_FALSE(Update(m_pFrame, 27324).bChecked);

    // A kind-15 page checks the page type it was given last.
    s_pPage->m_nKind = 15;
    // The page type is remembered when the command passes through the frame, so the command must
    // run before the update can mark it. The memory stays when the kind changes; only the mark
    // depends on kind 15.
    Command(27820);
    EXPECT_TRUE(Update(m_pFrame, 27820).bChecked);
    EXPECT_FALSE(Update(m_pFrame, 27821).bChecked);
    s_pPage->m_nKind = 4;
    EXPECT_FALSE(Update(m_pFrame, 27820).bChecked) << "only on a kind-15 page";
}

} // namespace

namespace {

// 沪深排名 with a Shanghai table of one sub-market has no board to open; 外汇市场
// names the command of the board it opens in the run log.
TEST_F(CommandRules, MarketBoardsWriteTheirFailureAndTheForexCommandToTheRunLog)
{
    // Starts from an empty table list, so the boards find just the two tables made below.
    FreeMarketTables();
    struct TablesGone
    {
        ~TablesGone() { FreeMarketTables(); }
    } gone;
    MakeTable(0x1100, "000001");
    MarketTable* pForex = MakeTable(0x8100, "USDCNY");
    // The id that 28772 has to find and send on. It lies between 26201 and 28401, the range
    // RecordingPage::OnCmdMsg takes, which is how it ends up in m_routed.
    pForex->m_lCommandIds[0] = 27500;
    CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const std::string strLog = std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat";
    DeleteFileA(strLog.c_str());
    Command(28768);
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(strLog).find("出错了"));
    EXPECT_TRUE(s_pPage->m_routed.empty()) << "nothing opens";
    // The log is removed before each command, so the text found afterwards can only come from that
    // one.
    DeleteFileA(strLog.c_str());
    Command(28772);
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(strLog).find("打开外汇ID 27500"));
    EXPECT_EQ((std::vector<UINT>{27500}), s_pPage->m_routed) << "the board's command reaches the page";
}

} // namespace

namespace {

// Closes the page frame's popup menu once it is on the screen (Esc to the
// menu window).
DWORD WINAPI CloseMenuWhenShown(void* pParam)
{
    bool* pSeen = (bool*)pParam;
    HWND hMenuWnd = NULL;
    *pSeen = testsupport::WaitFor([&] {
        hMenuWnd = NULL;
        // "#32768" is the system's class for popup menus, and any program may have one open. Hence
        // the walk through all of them with a check for the own process and for visibility.
        while ((hMenuWnd = FindWindowExA(NULL, hMenuWnd, "#32768", NULL)) != NULL)
        {
            DWORD dwPid = 0;
            GetWindowThreadProcessId(hMenuWnd, &dwPid);
            if (dwPid == GetCurrentProcessId() && IsWindowVisible(hMenuWnd))
                return true;
        }
        return false;
    }, "the page frame's popup menu");
    // If the wait runs out, the last search has left hMenuWnd at NULL and nothing is posted; bSeen
    // stays false and the test reports it. The key is posted because the menu's modal loop reads
    // it from the queue of the other thread.
    if (hMenuWnd != NULL)
        PostMessageA(hMenuWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
}

TEST_F(CommandRules, ARealPopupMenuOfTheFrameShowsTheRules)
{
    Stock(0x1100, "000001");
    s_pPage->m_bTurning = TRUE;
    // Clears 0x80 and sets 0x100 and 0x40000: panel off, full screen on, forward adjustment on.
    // Every item below therefore has a text or mark that differs from what it was appended with.
    SetOptions(0x40180, 0x40100);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 29803, "自动换页");
    menu.AppendMenu(MF_STRING, 29996, "全屏显示\tALT+ENTER");
    menu.AppendMenu(MF_STRING, 30014, "个股资料\tF10");
    menu.AppendMenu(MF_STRING, 29925, "前复权\tF11");
    menu.AppendMenu(MF_STRING, 29928, "不复权");
    menu.AppendMenu(MF_STRING, RIGHT_PANEL_COMMAND, "右边信息栏");
    bool bSeen = false;
    // Started before TrackPopupMenu, which does not return until the menu is closed. Opening the
    // menu makes Windows send WM_INITMENUPOPUP to the frame, and that runs the update rules.
    HANDLE hThread = CreateThread(NULL, 0, CloseMenuWhenShown, &bSeen, 0, NULL);
    CRect rc;
    m_pFrame->GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rc.left + 40, rc.top + 40, m_pFrame);
    ASSERT_TRUE(testsupport::WaitForEnd(hThread, "the menu closer"));
    CloseHandle(hThread);
    ASSERT_TRUE(bSeen);
    // The menu object keeps its texts and states after it has closed, so they can be read at
    // leisure by command id.
    auto text = [&](UINT nID) {
        CString str;
        menu.GetMenuString(nID, str, MF_BYCOMMAND);
        return std::string((LPCSTR)str);
    };
    auto state = [&](UINT nID) { return menu.GetMenuState(nID, MF_BYCOMMAND); };
    EXPECT_EQ("停止自动换页", text(29803));
    EXPECT_EQ("关闭全屏显示\tALT+ENTER", text(29996));
    EXPECT_TRUE(state(30014) & MF_GRAYED) << "个股资料 of the Shanghai index";
    EXPECT_TRUE(state(29925) & MF_CHECKED);
    EXPECT_FALSE(state(29928) & MF_CHECKED);
    EXPECT_EQ("显示右边信息栏", text(RIGHT_PANEL_COMMAND));
}

} // namespace

namespace {

struct SeenItem
{
    // For a submenu GetMenuItemID gives -1, so this holds 0xFFFFFFFF and hSub tells what the entry
    // is.
    UINT nId;
    std::string strText;   // "-" for a separator
    UINT nState;
    HMENU hSub;
};

std::vector<SeenItem> Items(HMENU hMenu)
{
    std::vector<SeenItem> items;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        char szText[256] = "";
        GetMenuStringA(hMenu, (UINT)i, szText, sizeof(szText), MF_BYPOSITION);
        const UINT nState = GetMenuState(hMenu, (UINT)i, MF_BYPOSITION);
        // A popup's state holds its item count in the high byte.
        const HMENU hSub = GetSubMenu(hMenu, i);
        // The submenu must be ruled out first: with 8 entries its count in the high byte gives
        // 0x800, the value of MF_SEPARATOR, and it would pass for a separator.
        const bool bSeparator = hSub == NULL && (nState & MF_SEPARATOR) != 0;
        items.push_back({GetMenuItemID(hMenu, i), bSeparator ? std::string("-") : std::string(szText), nState, hSub});
    }
    return items;
}

std::vector<std::string> Texts(const std::vector<SeenItem>& items)
{
    std::vector<std::string> texts;
    for (const SeenItem& item : items)
        texts.push_back(item.strText);
    return texts;
}

// The frame updates the popup as it does when the popup opens.
std::vector<SeenItem> Opened(CFrameWnd* pFrame, CMenu& menu)
{
    // The zero lParam says that this is no window menu, which the framework would leave alone. No
    // menu appears on the screen; the items are changed in place and then read.
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.m_hMenu, 0);
    return Items(menu.m_hMenu);
}

void WriteBlockFile(const char* pszName, const std::string& strData)
{
    CreateDirectoryA(GetBlockFolder(), NULL);
    testsupport::WriteWholeFile(std::string(GetBlockFolder()) + pszName, strData);
}

// The block lists take the place of their placeholder items (26263 always
// goes, 41223-41225 only when their list holds blocks); the update goes on
// with the items after them.
TEST_F(CommandRules, BlockListItemsGiveTheirPlaceToTheBlocks)
{
    // Each file covers one case: block.def has a category to list and one that is left out,
    // block.1 has one category, block.2 has a category without blocks, and block.3 is missing.
    WriteBlockFile("block.def", "[地区]\r\n上海=\r\n北京=\r\n[自定义板块]\r\n我的=\r\n");
    WriteBlockFile("block.1", "[行业]\r\n钢铁=\r\n煤炭=\r\n");
    DeleteFileA((std::string(GetBlockFolder()) + "block.3").c_str());
    WriteBlockFile("block.2", "[空类]\r\n");
    // 全屏显示 after them is updated as well: it names the way back.
    const char* pszAfter = "关闭全屏显示\tALT+ENTER";
    const std::vector<std::string> listed = {"前", "-", "系统板块...", "-", "地区", pszAfter};
    const struct
    {
        UINT nId;
        std::vector<std::string> texts;
        std::vector<UINT> ids;   // the ids of the first category's blocks
    } cases[] = {
        {26263, listed, {26265, 26266}},
        {41223, {"前", "-", "系统板块...", "-", "行业", pszAfter}, {41237, 41238}},
        {41224, {"前", "占位", pszAfter}, {}},   // a list without blocks keeps its placeholder
        {41225, {"前", "占位", pszAfter}, {}},   // so does a missing one
    };
    SetOptions(0x100, 0x100);
    for (const auto& c : cases)
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 30009, "前");
        menu.AppendMenu(MF_STRING, c.nId, "占位");
        menu.AppendMenu(MF_STRING, 29996, "全屏显示\tALT+ENTER");
        const std::vector<SeenItem> items = Opened(m_pFrame, menu);
        EXPECT_EQ(c.texts, Texts(items)) << c.nId;
        if (c.ids.empty())
            continue;
        // Position 4 is the submenu of the first category, after the leading item, a separator,
        // the block dialog's entry and another separator. Its blocks are numbered upwards in file
        // order: 26265 and 26266, or 41237 and 41238.
        ASSERT_NE(nullptr, items[4].hSub) << c.nId;
        const std::vector<SeenItem> blocks = Items(items[4].hSub);
        ASSERT_EQ(c.ids.size(), blocks.size()) << c.nId;
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(c.ids[i], blocks[i].nId) << c.nId;
    }
    // With nothing to list 26263 still goes.
    WriteBlockFile("block.def", "[自定义板块]\r\n我的=\r\n");
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 26263, "占位");
    menu.AppendMenu(MF_STRING, 30009, "后");
    EXPECT_EQ((std::vector<std::string>{"后"}), Texts(Opened(m_pFrame, menu)));
}

} // namespace

namespace {

// The main data object whose active view offers one selected stock.
class SelectionMain : public CPimMain
{
public:
    CWnd* m_pView = NULL;
    StockEntry* m_pStock = NULL;
    CWnd* GetActiveView() override { return m_pView; }
    // Offers the same single stock for whatever is asked. The pointer is handed out as it is; the
    // StockEntry belongs to the test and must outlive the command.
    int QueryActiveView(CPtrArray* pOut, int) override
    {
        pOut->Add(m_pStock);
        return 1;
    }
};

// The block commands add the active page's selection to the block of their
// number: 26258 + i the common blocks (the user's file first), 26566 + n
// the categories' blocks of block.def counted over its categories but
// 自定义板块 (常用板块 is one of them); 26257, 26565 and numbers beyond the
// lists add nothing, and no page type reaches the page.
TEST_F(CommandRules, BlockCommandsAddTheSelectionToTheirBlock)
{
    // Gives the numbering its expected order. The common list is 甲 from the user's file, then 乙,
    // so 26258 and 26259 exist and 26260 does not. Counted over the categories of block.def, 乙, 上海
    // and 北京 are 26566 to 26568; 我的 is left out, and 26569 is empty.
    WriteBlockFile(BLOCKDEF_USER_FILE, "[常用板块]\r\n甲=\r\n");
    WriteBlockFile(BLOCKDEF_FILE, "[常用板块]\r\n乙=\r\n[地区]\r\n上海=\r\n北京=\r\n[自定义板块]\r\n我的=\r\n");
    StockEntry stock;
    stock.m_key.wMarketType = 0x1101;
    memcpy(stock.m_key.szCode, "600000", 6);
    SelectionMain main;
    main.m_pView = s_pPage;
    main.m_pStock = &stock;
    const char* blocks[] = {"甲", "乙", "上海", "北京", "我的"};
    const struct
    {
        UINT nId;
        const char* pszBlock;   // NULL: none
    } cases[] = {
        {26257, NULL}, {26258, "甲"}, {26259, "乙"}, {26260, NULL}, {26262, NULL},
        {26565, NULL}, {26566, "乙"}, {26567, "上海"}, {26568, "北京"}, {26569, NULL}, {26575, NULL},
    };
    for (const auto& c : cases)
    {
        // All blocks are emptied before each command, and all are read after it, so a stock that
        // lands in a wrong block fails the case as well.
        for (const char* pszBlock : blocks)
            WriteBlockFile((std::string(pszBlock) + ".blk").c_str(), std::string());
        Command(c.nId);
        for (const char* pszBlock : blocks)
        {
            const bool bAdded = c.pszBlock != NULL && strcmp(c.pszBlock, pszBlock) == 0;
            EXPECT_EQ(bAdded ? std::vector<std::string>{"600000"} : std::vector<std::string>{}, BlockCodes(pszBlock))
                << c.nId << " " << pszBlock;
        }
    }
    EXPECT_TRUE(s_pPage->m_routed.empty()) << "the frame runs them";
    EXPECT_TRUE(s_pPage->m_commands.empty());
}

} // namespace

namespace {

BOOL s_bBigFont = FALSE;
// Each call of the trend menu hook, with the view and the menu handle it was given.
std::vector<std::pair<CWnd*, HMENU>> s_trendMenus;

// 大字报价 is checked while the page's grid shows the big quote font; 当日分时
// hands a menu it belongs to (not a bar's button) to the page's trend menu.
TEST_F(CommandRules, BigQuoteFontAndTheTrendMenuFollowThePage)
{
    g_pageStateHooks.pfnUsesBigQuoteFont = [](CWnd* pView) { return (BOOL)(Page(pView) != NULL && s_bBigFont); };
    for (BOOL bBig : {TRUE, FALSE})
    {
        s_bBigFont = bBig;
        EXPECT_EQ(bBig != FALSE, Update(m_pFrame, 27332).bChecked) << bBig;
    }
    s_trendMenus.clear();
    g_pageStateHooks.pfnCheckTrendMenu = [](CWnd* pView, CMenu* pMenu) {
        s_trendMenus.push_back({pView, pMenu->m_hMenu});
    };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 29858, "当日分时");
    menu.AppendMenu(MF_STRING, 29937, "最近2日");
    Opened(m_pFrame, menu);
    // One call for the whole opening, made for item 29858; its neighbour 29937 does not cause
    // another.
    ASSERT_EQ(1u, s_trendMenus.size());
    EXPECT_EQ(s_pPage, s_trendMenus[0].first);
    EXPECT_EQ(menu.m_hMenu, s_trendMenus[0].second);
    // A CCmdUI without a menu, as a toolbar update uses. The hook must not run for it, so the
    // count stays at 1.
    CCmdUI button;
    button.m_nID = 29858;
    button.DoUpdate(m_pFrame, TRUE);
    EXPECT_EQ(1u, s_trendMenus.size()) << "a bar's button has no menu";
}

int s_nLayoutsAsked = 0;

// 定义画面... cuts its menu after itself and the page appends its stored
// combinations again, each time the menu opens; without a page only the
// cut is left. The item is grey until the settings sheet exists.
TEST_F(CommandRules, DefineLayoutsRebuildsTheItemsAfterIt)
{
    s_nLayoutsAsked = 0;
    // Answers only for the recording page. Counting the calls shows that the list is asked for
    // once at each opening.
    g_pageStateHooks.pfnAppendStoredLayouts = [](CWnd* pView, CMenu* pMenu) {
        if (Page(pView) == NULL)
            return;
        s_nLayoutsAsked++;
        pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
        pMenu->AppendMenu(MF_STRING, 28858, "缺省");
    };
    g_frameWindowHooks.pfnShowSystemSettings = NULL;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 29883, "定义指标图...");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, 28858, "旧组合");
    menu.AppendMenu(MF_STRING, 28859, "另一旧组合");
    // Four items go in and three come out: the three after the first are cut, then the hook
    // appends a separator and one layout. The expected list stays the same at the second opening,
    // because the cut comes before the appending.
    const std::vector<std::string> rebuilt = {"定义指标图...", "-", "缺省"};
    std::vector<SeenItem> items = Opened(m_pFrame, menu);
    EXPECT_EQ(rebuilt, Texts(items));
    EXPECT_NE(0u, items[0].nState & MF_GRAYED) << "no settings sheet yet";
    s_settingsPages.clear();
    g_frameWindowHooks.pfnShowSystemSettings = [](CWnd*, int nPage) {
        s_settingsPages.push_back(nPage);
        return (int)IDOK;
    };
    items = Opened(m_pFrame, menu);
    EXPECT_EQ(rebuilt, Texts(items)) << "opened again: made again, not added twice";
    EXPECT_EQ(0u, items[0].nState & MF_GRAYED);
    EXPECT_EQ(2, s_nLayoutsAsked);
    Command(29883);
    EXPECT_EQ((std::vector<int>{10091}), s_settingsPages) << "the sheet on its combinations page";
    DropPage();
    EXPECT_EQ((std::vector<std::string>{"定义指标图..."}), Texts(Opened(m_pFrame, menu)));
}

// The program's status bar is a dock bar of the status kind: dock bars
// share one control id, so the frame finds it in its dock-bar cache.
TEST(StatusDockBar, FoundByIdElseAsTheFramesDockBarOfTheStatusKind)
{
    // The lookup needs a frame that is also a DockBarHost, as that base supplies the map of dock
    // bars by kind.
    struct HostMain : public CFrameWnd, public DockBarHost
    {
    };
    HostMain* pMain = new HostMain;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    EXPECT_EQ(nullptr, FindStatusDockBar(pMain));
    EXPECT_EQ(nullptr, FindStatusDockBar(NULL));
    CToolBar* pDock = new CToolBar;
    pDock->m_bAutoDelete = TRUE;
    // The bar has an id other than 4099, so the search by id misses it and the entry in the map is
    // what leads to it.
    ASSERT_TRUE(pDock->Create(pMain, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xFFFF));
    pMain->GetDockBarMap()->SetAt(DOCKBAR_KIND_STATUS, pDock);
    EXPECT_EQ(pDock, FindStatusDockBar(pMain));
    // A control bar with the status id comes first.
    CToolBar* pById = new CToolBar;
    pById->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pById->Create(pMain, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 4099));
    pMain->RecalcLayout();
    EXPECT_EQ(pById, FindStatusDockBar(pMain));
    // The bars delete themselves together with their windows, so the map is emptied first and
    // keeps no pointers to them.
    pMain->GetDockBarMap()->RemoveAll();
    pMain->DestroyWindow();
}

// 跑马灯 is grey until the status bar holds a ticker; enabled while the
// status bar shows, checked while both show. The command shows a hidden
// ticker and hides a shown one and keeps the choice in the profile.
TEST_F(CommandRules, TheTickerItemFollowsTheStatusBarAndTheTicker)
{
    // The CWinApp below makes itself the program's application object, which works only while
    // there is no other.
    ASSERT_EQ(nullptr, AfxGetApp());
    CWinApp app("Torqu");
    CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const CString strProfile = GetSysPath(SYSPATH_SETTING) + "TickerProfile.ini";
    DeleteFileA(strProfile);
    // A full path keeps the profile in the test's folder. The copy is made with _strdup because
    // CWinApp releases this name with free. The file was deleted before, so no earlier choice is
    // found.
    app.m_pszProfileName = _strdup(strProfile);
    CToolBar* pStatus = new CToolBar;
    pStatus->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pStatus->Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 4099));
    m_pMain->RecalcLayout();
    g_pNewsTickerWnd = NULL;
    EXPECT_FALSE(Update(m_pFrame, 29798).bEnabled) << "no ticker";
    CWnd ticker;
    ASSERT_TRUE(ticker.CreateEx(0, "STATIC", "滚动", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 16), pStatus, 1));
    g_pNewsTickerWnd = &ticker;
    // Declared after the ticker and therefore destroyed before it: the global pointer is cleared
    // while the window object it names still exists.
    struct TickerGone
    {
        ~TickerGone() { g_pNewsTickerWnd = NULL; }
    } gone;
    const struct
    {
        bool bStatus, bTicker, bEnabled, bChecked;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const auto& c : cases)
    {
        m_pMain->ShowControlBar(pStatus, c.bStatus, FALSE);
        ticker.ShowWindow(c.bTicker ? SW_SHOW : SW_HIDE);
        const ItemState state = Update(m_pFrame, 29798);
        EXPECT_EQ(c.bEnabled, state.bEnabled) << c.bStatus << c.bTicker;
        EXPECT_EQ(c.bChecked, state.bChecked) << c.bStatus << c.bTicker;
    }
    m_pMain->ShowControlBar(pStatus, TRUE, FALSE);
    for (bool bShown : {true, false, true})
    {
        Command(29798);
        EXPECT_EQ(bShown, IsWindowVisible(ticker.m_hWnd) != FALSE);
        EXPECT_EQ(bShown ? 5u : 0u, AfxGetApp()->GetProfileInt("system", "滚动条是否显示", -1));
    }
    ticker.DestroyWindow();
}

} // namespace
