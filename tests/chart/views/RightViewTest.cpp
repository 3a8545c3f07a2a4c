// The right-hand panel view and its tab strip: the tab sets by market and
// page kind, the default set with its side windows, the side windows kept
// once per tab, '+' and '-' walking the tabs, the wheel over a side window
// and the panel that shows only its web page; a K-line page beside the
// panel asks for the panel's data in its own request cycle.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/CutStockTrend.h"
#include "market/PacketHead.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/side/DrawRHKBrokerQueue.h"
#include "chart/side/DrawRTable.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewQuote.h"
#include "chart/views/ViewRight.h"
#include "chart/side/CutRCostDistribution.h"
#include "chart/side/DrawRTitleTable.h"
#include "chart/kline/DrawTechKLine.h"
#include "html/HtmlWnd.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "pages/ThemedPopupMenu.h"
#include <algorithm>
#include <memory>
#include <vector>

using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {

// A side window that keeps the keys it receives.
class CKeyWindow : public CWnd
{
public:
    std::vector<UINT> m_keys;

protected:
    // Keeps the key code and drops the repeat count, so one message adds one entry: three wheel
    // notches must arrive as three separate key messages to give three entries.
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { m_keys.push_back(nChar); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyWindow, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

int s_nMade = 0;

// The keys a panel window receives, message and key in turn.
std::vector<UINT> s_keysSeen;
// The procedure NoteKeys replaced, which it needs to pass messages on. There is a single slot, so
// one panel at a time can be watched.
WNDPROC s_pfnPanelProc = NULL;

// Stands in for a panel's window procedure. It notes key messages and then forwards each message,
// noted or not, so the panel behaves as it would without it.
LRESULT CALLBACK NoteKeys(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_CHAR)
    {
        s_keysSeen.push_back(message);
        s_keysSeen.push_back((UINT)wParam);
    }
    return ::CallWindowProcA(s_pfnPanelProc, hWnd, message, wParam, lParam);
}

// The maker SetUp registers for the side-window tabs. The tab id becomes the child window id,
// which is how a test can check that a window belongs to its tab. The window starts with an empty
// rectangle, so a test that needs an area must move it first.
CWnd* MakeKeyWindow(CWnd* pOwner, UINT nId)
{
    CKeyWindow* pWnd = new CKeyWindow;
    if (!pWnd->Create(NULL, "side", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pOwner, nId))
    {
        // The caller gets just NULL on failure, so the object has to be freed here.
        delete pWnd;
        return NULL;
    }
    // Counted after creation succeeded, so s_nMade tells how many side windows really came into
    // being since SetUp set it to 0.
    ++s_nMade;
    return pWnd;
}

// The split information bar (kind 4097) as a bottom bar holding a
// right-hand panel view that shows 600000.
CControlBar* MakeInfoBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDlgToolBarBase* pBar = new CDlgToolBarBase;
    if (!CreateDialogDockBar(pBar, pFrame, nKind))
        return NULL;
    pBar->m_sizeDefault = CSize(200, 200);
    CViewRight* pPanel = new CViewRight;
    // The key is set before Create and OnInitialUpdate so that the panel already has its security
    // when it builds its first page.
    pPanel->m_record.key = charttest::Key(0x1101, "600000");
    // The tests find the panel again with GetDlgItem(AFX_IDW_PANE_FIRST), so this id must stay. If
    // creation fails the bar is still returned, and that lookup is where the test stops.
    if (pPanel->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pBar, AFX_IDW_PANE_FIRST, NULL))
        pPanel->OnInitialUpdate();
    return pBar;
}

// The ids in strip order from index 0, so a comparison checks the order of the tabs as well as
// which ones are there.
std::vector<UINT> TabIds(CTabRight* pStrip)
{
    std::vector<UINT> ids;
    for (int i = 0; i < pStrip->GetItemCount(); ++i)
        ids.push_back(pStrip->GetTabId(i));
    return ids;
}

// Joins the labels without a separator. With labels of one character each the result reads as the
// row itself, such as "笔价势值" for four tabs.
std::string Labels(CTabRight* pStrip)
{
    std::string text;
    for (int i = 0; i < pStrip->GetItemCount(); ++i)
        text += (LPCSTR)pStrip->GetTabItem(i)->m_strText;
    return text;
}

// The requester is the long at bytes 4 to 7 of a request part, the value the tests compare with
// RequesterFieldOf. A part shorter than 8 bytes gives 0 instead of a read past its end.
long RequesterOf(const std::string& part)
{
    return part.size() >= 8 ? *(const long*)&part[4] : 0;
}

// The ini file whose switches the web-page tests write with WritePrivateProfileString; SetUp and
// TearDown of the fixture leave its location to GetFilterMenuPath.
CString FilterMenuFile()
{
    CString strFile;
    GetFilterMenuPath(strFile);
    return strFile;
}

// Builds a small running program for each test: application object, MDI main frame and one page
// frame, with key-recording windows in place of the real side windows. Views are children of
// m_pFrame, so they go when TearDown destroys the main window.
class RightView : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A static local is initialised once per process, so the default items are set up by the
        // first test and left alone by the later ones.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        // The framework allocates the profile name on the C heap and frees it itself, so the old
        // name is freed here and the new one comes from _strdup. The new path puts the profile
        // into the test's own folder.
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        // The qualified call takes the base class's Create, whatever CKqChildFrame declares under
        // that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        // Both ends of the id range are included. TearDown walks the same range to take the makers
        // out again, so the two loops have to be changed together.
        for (UINT nId = RIGHT_TAB_FINANCE; nId <= RIGHT_TAB_VALUES; ++nId)
            SetRightTabWindowMaker(nId, &MakeKeyWindow);
        s_nMade = 0;
        // Saved before the next line clears the bit, otherwise TearDown could not tell how it
        // stood. With the bit clear, each test starts with the cost-distribution tab available.
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        GetDisplaySettings()->ClearOptionBits(DISPLAY_OPTION_COST_TAB_OFF, 0);
    }
    void TearDown() override
    {
        // The makers are registered outside the fixture and would outlive it, so they are reset
        // here.
        for (UINT nId = RIGHT_TAB_FINANCE; nId <= RIGHT_TAB_VALUES; ++nId)
            SetRightTabWindowMaker(nId, NULL);
        ::WritePrivateProfileStringA("选项", "右边小图只显示ie页面", NULL, FilterMenuFile());
        if (m_dwOptions & DISPLAY_OPTION_COST_TAB_OFF)
            GetDisplaySettings()->SetOptionBits(DISPLAY_OPTION_COST_TAB_OFF, 0);
        // The handle is checked because SetUp may have stopped before the window existed.
        // Destroying the main frame takes the page frame and its views along, and framework frames
        // delete themselves then, so no delete follows. This comes before m_pApp is reset, while
        // the application object still exists.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // A panel without a security, enough for tests of the strip and the keys. Tests that need one
    // build the view themselves, since the key must be set before Create. Returns NULL if the
    // window can't be made, so callers assert on it.
    CViewRight* MakeView()
    {
        CViewRight* pView = new CViewRight;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(600, 0, 826, 500), m_pFrame, 1001, NULL))
            return NULL;
        // The view is created by hand and not through a frame's own start-up, so its first update
        // has to be called here.
        pView->OnInitialUpdate();
        return pView;
    }

    // Declared first, so it is built before the other members and destroyed after them: the folder
    // outlasts the application object whose profile lies in it.
    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    // Plain pointers, because the frames delete themselves when their windows are destroyed; a
    // smart pointer would delete them a second time.
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    DWORD m_dwOptions = 0;
};

} // namespace

TEST_F(RightView, TheTabSetFollowsTheMarketAndThePageKind)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CTabRight* pStrip = pView->GetTabRight();
    ASSERT_NE(nullptr, pStrip);
    const CArray<UINT, UINT> none;
    // An empty list and NULL mean different things to InitTabs: the empty list gives no tabs,
    // while NULL gives the default set.
    pStrip->InitTabs(pView, &none);   // the owner, no tabs
    // The rows run one after another on the same strip, so each also checks that the tabs of the
    // row before are gone. In this table 40003 appears with page kinds 1 and 4 and not with 3, 9
    // or 15, and UpdateTabs returns 1 for the 0x8001 rows and 0 for the others.
    const struct
    {
        BOOL bIndex;
        int nKind;
        WORD wType;
        int nResult;
        std::vector<UINT> ids;
    } aCases[] = {
        {TRUE, 3, 0x1100, 0, {}},
        // An ordinary Shanghai share beside a page of kind 1: "成" ends the row.
        {FALSE, 1, 0x1101, 0, {40001, 40002, 40003, 40004, 40032, 40030, 40034, 40008}},
        {FALSE, 3, 0x1201, 0, {40001, 40002, 40004, 40032, 40030, 40034}},
        {TRUE, 9, 0x1100, 0, {}},
        {TRUE, 4, 0x1100, 0, {40003}},
        {FALSE, 1, 0x8001, 1, {40001, 40003}},
        {FALSE, 3, 0x8001, 1, {40001}},
        {FALSE, 3, 0x2001, 0, {40001, 40002, 40014, 40015, 40018, 40020}},
        {FALSE, 1, 0x2003, 0, {40001, 40002, 40003, 40014, 40015, 40018, 40023}},
        {FALSE, 15, 0x4501, 0, {40025, 40002}},
        {FALSE, 4, 0x4501, 0, {40025, 40002, 40003}},
        {FALSE, 3, 0x5001, 0, {40025, 40002, 40024}},
        {FALSE, 1, 0x5001, 0, {40001, 40002, 40003, 40024}},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.nResult, pStrip->UpdateTabs(c.bIndex, c.nKind, c.wType)) << c.nKind << " " << c.wType;
        EXPECT_EQ(c.ids, TabIds(pStrip)) << c.nKind << " " << std::hex << c.wType;
    }
    // The strip still holds the last row of the table: 40001, 40002, 40003 and 40024, one
    // character each.
    EXPECT_EQ("笔价势值", Labels(pStrip));

    // The same kind and market class again change nothing, whatever the kind
    // of security (an index after a share of its class too).
    pStrip->RemoveTab(40024);
    // 0x5003 shares its high byte with the 0x5001 of the last row, and the kind is still 1, so the
    // row isn't rebuilt. The tab removed just before proves it: a rebuild would have brought 40024
    // back.
    EXPECT_EQ(0, pStrip->UpdateTabs(FALSE, 1, 0x5003));
    EXPECT_EQ((std::vector<UINT>{40001, 40002, 40003}), TabIds(pStrip));

    // With the cost-distribution tab switched off a share has no "成".
    GetDisplaySettings()->SetOptionBits(DISPLAY_OPTION_COST_TAB_OFF, 0);
    // The market class changes from 0x50 to 0x11, so this call does rebuild the row and takes the
    // option into account. The result is the earlier 0x1101 row of eight tabs less 40008.
    pStrip->UpdateTabs(FALSE, 1, 0x1101);
    EXPECT_EQ((std::vector<UINT>{40001, 40002, 40003, 40004, 40032, 40030, 40034}), TabIds(pStrip));
}

TEST_F(RightView, APanelOfItsWebPageOnlyShowsOnlyTheWebTab)
{
    ::WritePrivateProfileStringA("选项", "右边小图只显示ie页面", "1", FilterMenuFile());
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CTabRight* pStrip = pView->GetTabRight();
    // Three market classes that get different sets in the ordinary panel, so the same single tab
    // for each shows that the switch overrides the market.
    for (WORD wType : {0x1101, 0x2001, 0x8001})
    {
        pStrip->UpdateTabs(FALSE, 1, wType);
        EXPECT_EQ((std::vector<UINT>{40007}), TabIds(pStrip)) << std::hex << wType;
    }

    // The panel opens on its web figure.
    CViewRight* pShowing = new CViewRight;
    // Set before Create, so that the first update below already has a security to open on.
    pShowing->m_record.key = charttest::Key(0x1101, "600000");
    ASSERT_TRUE(pShowing->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 226, 500), m_pFrame, 1002, NULL));
    pShowing->SetStockNavigator(m_pFrame);
    pShowing->OnInitialUpdate();
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pShowing->GetRightPanelPage());
    ASSERT_NE(nullptr, pManager);
    ASSERT_NE(nullptr, pManager->GetBottomPage());
    EXPECT_EQ(RIGHT_TAB_WEB, pManager->GetBottomPage()->GetCurrentId());
    EXPECT_TRUE(pShowing->TestOptions(RIGHT_VIEW_WEB_ONLY_OPTION));
}

// The web figure (40007): the view makes its web window once, on the page
// that FilterMenu.cfg names (a bare name in Setting), below the title strip;
// another figure hides it and the web figure shows it again. The second cost
// page (40041) takes the place of the title strip.
TEST_F(RightView, TheWebFigureShowsItsPageBelowTheTitleAndTheSecondCostPageItsFigure)
{
    // The page is a real file in the Setting folder, since the switch names it without a path. Its
    // title is what the test later waits for.
    const CString strPage = GetSysPath(SYSPATH_SETTING) + "panelweb.htm";
    FILE* pFile = fopen(strPage, "wb");
    ASSERT_NE(nullptr, pFile);
    fputs("<html><head><title>panel web</title></head><body>web</body></html>", pFile);
    fclose(pFile);
    ::WritePrivateProfileStringA("选项", "右边小图htm", "panelweb.htm", FilterMenuFile());
    CViewRight* pView = new CViewRight;
    pView->m_record.key = charttest::Key(0x1101, "600000");
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 226, 500), m_pFrame, 1002, NULL));
    pView->SetStockNavigator(m_pFrame);
    pView->OnInitialUpdate();
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pView->GetRightPanelPage());
    ASSERT_NE(nullptr, pManager);
    ASSERT_NE(nullptr, pManager->GetBottomPage());
    CCutRBottom* pBottom = pManager->GetBottomPage();
    EXPECT_EQ(nullptr, pBottom->GetHtmlWindow()) << "made on first use";
    pView->RelayoutPage(-1);
    pView->OnLinkedViewCommand(RIGHT_TAB_WEB);
    HWND hWeb = pBottom->GetHtmlWindow();
    ASSERT_NE((HWND)NULL, hWeb);
    // The web window is a child of the view, not of the bottom page that hands out its handle.
    EXPECT_EQ(hWeb, ::GetDlgItem(pView->m_hWnd, HTML_WINDOW_ID));
    EXPECT_TRUE(::IsWindowVisible(hWeb));
    ASSERT_NE(nullptr, pBottom->GetTitleStrip());
    EXPECT_TRUE(pBottom->GetTitleStrip()->IsVisible());
    CRect rcWeb, rcView;
    ::GetWindowRect(hWeb, &rcWeb);
    // The two rectangles start in different systems: the window's in screen pixels, the strip's in
    // logical units. Both are turned into client pixels of the view before their edges are
    // compared.
    pView->ScreenToClient(&rcWeb);
    CRect rcTitle(pBottom->GetTitleStrip()->m_rect);
    pView->LogicalToDeviceRect(&rcTitle);
    EXPECT_EQ(rcTitle.bottom, rcWeb.top) << "below the title strip";
    EXPECT_GT(rcWeb.Height(), 100);
    CHtmlWnd* pWeb = pView->m_pWeb;
    ASSERT_NE(nullptr, pWeb);
    // The page loads while messages are pumped, so its title can't be checked at once. The URL is
    // read after the title has arrived.
    EXPECT_TRUE(testsupport::PumpUntil([pWeb] { return pWeb->GetLocationName() == "panel web"; }, "the page shown"));
    EXPECT_NE(-1, pWeb->GetLocationURL().Find("panelweb.htm"));

    // Leaving the web figure hides its window and keeps it; the handle compared after the return
    // would differ if it had been made anew.
    pView->OnLinkedViewCommand(RIGHT_TAB_TICKS);
    EXPECT_FALSE(::IsWindowVisible(hWeb));
    pView->OnLinkedViewCommand(RIGHT_TAB_WEB);
    EXPECT_TRUE(::IsWindowVisible(hWeb));
    EXPECT_EQ(hWeb, pBottom->GetHtmlWindow()) << "made once";

    pView->OnLinkedViewCommand(SMALL_FIGURE_COST_2);
    EXPECT_FALSE(::IsWindowVisible(hWeb));
    CCutRCostDistribution* pCost2 = pBottom->GetSecondCostPage();
    ASSERT_NE(nullptr, pCost2);
    EXPECT_EQ(1, pCost2->GetMode());
    ASSERT_NE(nullptr, pCost2->GetFigure());
    EXPECT_TRUE(pCost2->GetFigure()->IsVisible());
    EXPECT_FALSE(pBottom->GetTitleStrip()->IsVisible());
    // With the second cost page shown, command 1 leads to that page's figure.
    EXPECT_EQ((CKqBase*)pCost2->GetFigure(), pBottom->GetFigureForCommand(1));
    // The view goes before the ini entry and the html file it was showing are removed.
    pView->DestroyWindow();
    ::WritePrivateProfileStringA("选项", "右边小图htm", NULL, FilterMenuFile());
    ::DeleteFileA(strPage);
}

TEST_F(RightView, TheDefaultSetMakesItsSideWindowsOnceAndNewTabsAreKeptOnce)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CTabRight* pStrip = pView->GetTabRight();
    pStrip->InitTabs(pView, NULL);
    EXPECT_EQ("笔价指值配成财", Labels(pStrip));
    // Seven tabs but three windows: 40030, 40032 and 40034 have one, the other four are drawn by
    // the panel without a side window.
    EXPECT_EQ(3, s_nMade);
    for (UINT nId : {40030, 40032, 40034})
    {
        CWnd* pWnd = pView->FindTabWindow(nId);
        ASSERT_NE(nullptr, pWnd) << nId;
        EXPECT_EQ((int)nId, pWnd->GetDlgCtrlID());
        EXPECT_EQ(pView, pWnd->GetParent());
    }
    EXPECT_FALSE(pView->HasTabWindow(40031));

    // A second window for a tab goes at once; the first stays.
    CWnd* pFirst = pView->FindTabWindow(40030);
    // NULL here means that no new window was kept, not that the tab has none: the one made first
    // is still found afterwards, and the count stays at seven.
    EXPECT_EQ(nullptr, pStrip->CreateTabWindow(pView, 40030, -1));
    EXPECT_EQ(pFirst, pView->FindTabWindow(40030));
    EXPECT_EQ(7, pStrip->GetItemCount());

    // An existing tab is not added again; a tab without a side window still is.
    EXPECT_EQ(1, pStrip->AddTab("笔", 40001, 0));
    EXPECT_EQ(7, pStrip->GetItemCount());
    // No maker is registered for 40018, so there is no window to return, but the tab itself is
    // added as the eighth, at index 7.
    EXPECT_EQ(nullptr, pStrip->CreateTabWindow(pView, 40018, -1));
    EXPECT_EQ(40018u, pStrip->GetTabId(7));
    // Without an owner not even the tab is added, unlike the call before, though both return NULL.
    EXPECT_EQ(nullptr, pStrip->CreateTabWindow(NULL, 40019, -1));
    EXPECT_EQ(-1, pStrip->FindTabById(40019));

    // Clearing hides the side windows without destroying them.
    pStrip->ClearTabs();
    EXPECT_EQ(0, pStrip->GetItemCount());
    // The handle is tested before its visibility, because a destroyed window would count as not
    // visible too.
    ASSERT_TRUE(::IsWindow(pFirst->m_hWnd));
    EXPECT_FALSE(pFirst->IsWindowVisible());
}

TEST_F(RightView, PlusAndMinusWalkTheTabsRoundTheRow)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CTabRight* pStrip = pView->GetTabRight();
    pStrip->UpdateTabs(FALSE, 3, 0x1201);   // 笔 价 指 配 财 值
    // Six tabs for this market and kind, so the last index is 5. '+' goes from 5 to 0 and '-' from
    // 0 back to 5, and the tab command follows to 40001 and 40034.
    const int nLast = pStrip->GetItemCount() - 1;
    pStrip->SetCurSel(nLast, TRUE);
    EXPECT_EQ(1, pView->ProcessKey(VK_ADD, 1, 0));
    EXPECT_EQ(0, pStrip->GetCurSel());
    EXPECT_EQ(40001u, pView->GetTabCommand());
    EXPECT_EQ(1, pView->ProcessKey(VK_SUBTRACT, 1, 0));
    EXPECT_EQ(nLast, pStrip->GetCurSel());
    EXPECT_EQ(40034u, pView->GetTabCommand());
    EXPECT_EQ(1, pView->ProcessKey(VK_ADD, 1, 0));
    // 0 tells the caller that the key wasn't taken, so it can be handled elsewhere.
    EXPECT_EQ(0, pView->ProcessKey('Q', 1, 0));
}

TEST_F(RightView, TheWheelOverTheCurrentSideWindowTurnsIntoArrowKeys)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    pView->OnLinkedViewCommand(RIGHT_TAB_BIG_ORDERS);   // "大单": its window is made
    // The plain cast relies on SetUp having registered MakeKeyWindow for this tab.
    CKeyWindow* pWnd = (CKeyWindow*)pView->FindTabWindow(RIGHT_TAB_BIG_ORDERS);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(RIGHT_TAB_BIG_ORDERS, (int)pView->GetTabCommand());
    // The maker gave it an empty rectangle; without an area there would be no point inside it for
    // the wheel.
    pWnd->MoveWindow(10, 10, 100, 100);
    CRect rect;
    pWnd->GetWindowRect(&rect);
    // Screen coordinates, as a wheel message carries them. The outside point lies 20 pixels beyond
    // the lower right corner.
    const CPoint inside = rect.CenterPoint(), outside(rect.right + 20, rect.bottom + 20);
    // A wheel notch is 120: 360 gives three Ups and -240 two Downs. 60 is less than a notch and
    // gives no key, yet over the window it is still taken. The same 60 outside returns 0, so being
    // over the window decides whether the wheel is taken, not the number of keys.
    const struct
    {
        short zDelta;
        CPoint point;
        int nTaken;
        std::vector<UINT> keys;
    } aCases[] = {
        {360, inside, 1, {VK_UP, VK_UP, VK_UP}},
        {-240, inside, 1, {VK_DOWN, VK_DOWN}},
        {60, inside, 1, {}},
        {60, outside, 0, {}},
    };
    for (const auto& c : aCases)
    {
        pWnd->m_keys.clear();
        EXPECT_EQ(c.nTaken, pView->HandlePanelWheel(0, c.zDelta, c.point)) << c.zDelta;
        EXPECT_EQ(c.keys, pWnd->m_keys) << c.zDelta;
    }
    // Up and Down typed in the panel go to the same window.
    pWnd->m_keys.clear();
    EXPECT_EQ(1, pView->ProcessKey(VK_DOWN, 1, 0));
    EXPECT_EQ(std::vector<UINT>{VK_DOWN}, pWnd->m_keys);
}

TEST_F(RightView, SideWindowsFollowTheirSmallFigures)
{
    CViewRight* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    pView->OnLinkedViewCommand(RIGHT_TAB_FINANCE);
    CWnd* pWnd = pView->FindTabWindow(RIGHT_TAB_FINANCE);
    ASSERT_NE(nullptr, pWnd);
    // A zero lParam means that the small figure has no place now: its window is hidden and also
    // disabled, so it can't take input while out of sight.
    EXPECT_EQ(1, pView->OnPageCommand(RIGHT_TAB_FINANCE, 0));
    EXPECT_FALSE(pWnd->IsWindowVisible());
    EXPECT_FALSE(pWnd->IsWindowEnabled());

    SmallFigureRecord record = {};
    record.rect = CRect(0, 100, 100, 200);   // logical units
    // With a record the window is shown, enabled and moved to the record's rectangle, which the
    // view first converts from logical units to pixels.
    EXPECT_EQ(1, pView->OnPageCommand(RIGHT_TAB_FINANCE, (LPARAM)&record));
    EXPECT_TRUE(pWnd->IsWindowVisible());
    EXPECT_TRUE(pWnd->IsWindowEnabled());
    CRect expected(record.rect);
    pView->LogicalToDeviceRect(&expected);
    CRect placed;
    pWnd->GetWindowRect(&placed);
    pView->ScreenToClient(&placed);
    EXPECT_EQ(expected, placed);

    // The page file keeps the current tab command.
    pView->OnLinkedViewCommand(RIGHT_TAB_PRICES);
    EXPECT_EQ(RIGHT_TAB_PRICES, (int)pView->GetTabCommand());
}

TEST_F(RightView, AQuotePageShowsItsSecurityInTheOpenSplitInformationBar)
{
    CViewQuote* pQuote = new CViewQuote;
    ASSERT_TRUE(pQuote->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 500), m_pFrame, 1003, NULL));
    // Another code than the 600000 the bar's panel opens with, so the code shown tells whether the
    // page has reached the panel.
    pQuote->m_record.key = charttest::Key(0x1101, "600001");
    // Without the bar nothing is looked for.
    pQuote->OnStockShown(NULL);

    // The test maker is in place just while the bar is made, and the former one is put back before
    // the first assertion can leave the test.
    DockBarMaker pfnOld = GetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO);
    SetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO, &MakeInfoBar);
    CDlgToolBarBase* pBar = DYNAMIC_DOWNCAST(
        CDlgToolBarBase, GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, NULL, DOCKBAR_KIND_SPLIT_INFO));
    SetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO, pfnOld);
    ASSERT_NE(nullptr, pBar);
    CViewRight* pPanel = DYNAMIC_DOWNCAST(CViewRight, pBar->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(nullptr, pPanel);
    ASSERT_NE(nullptr, pPanel->GetShownStock());
    // Takes exactly six characters, so the comparison doesn't depend on what follows the code in
    // its field. It reads the panel afresh at each call.
    auto shownCode = [pPanel] { return std::string(pPanel->GetShownStock()->m_key.szCode, 6); };
    EXPECT_EQ("600000", shownCode());

    // A closed bar is left as it is.
    pBar->OnBarCommand(BARCMD_CLOSE);
    // Closing leaves the bar and its panel in existence, so the next call could reach the panel;
    // the unchanged code shows that it is not updated while the bar is closed.
    ASSERT_FALSE(pBar->IsExpanded());
    pQuote->OnStockShown(NULL);
    EXPECT_EQ("600000", shownCode());

    pBar->ShowBar(DOCKBAR_SHOW_OPEN);
    ASSERT_TRUE(pBar->IsExpanded());
    pQuote->OnStockShown(NULL);
    EXPECT_EQ("600001", shownCode());
    // The bars and the panel in them are destroyed while the page frame still exists, ahead of
    // TearDown.
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
}

TEST_F(RightView, TheDialogBarLeavesThePanelsArrowKeysToThePanel)
{
    DockBarMaker pfnOld = GetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO);
    SetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO, &MakeInfoBar);
    CDlgToolBarBase* pBar = DYNAMIC_DOWNCAST(
        CDlgToolBarBase, GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, NULL, DOCKBAR_KIND_SPLIT_INFO));
    SetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO, pfnOld);
    ASSERT_NE(nullptr, pBar);
    CViewRight* pPanel = DYNAMIC_DOWNCAST(CViewRight, pBar->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(nullptr, pPanel);
    // The message loop offers the bar a key of the panel first (the bar's
    // dialog navigation): Up and Down (the price ladder's cursor) and
    // characters still reach the panel.
    s_keysSeen.clear();
    // From here the panel's messages pass through NoteKeys. The list is cleared first, so keys of
    // other tests don't count.
    s_pfnPanelProc = (WNDPROC)::SetWindowLongPtrA(pPanel->m_hWnd, GWLP_WNDPROC, (LONG_PTR)&NoteKeys);
    const MSG keys[] = {{pPanel->m_hWnd, WM_KEYDOWN, VK_UP, 0, 0, {0, 0}},
                        {pPanel->m_hWnd, WM_KEYDOWN, VK_DOWN, 0, 0, {0, 0}},
                        {pPanel->m_hWnd, WM_CHAR, '6', 0, 0, {0, 0}}};
    // Each message is copied, since PreTranslateMessage takes a pointer it may write through and
    // the table is const.
    for (MSG msg : keys)
    {
        // Works as a message loop does: a message the bar takes is not dispatched, so an arrow
        // used for dialog navigation would be missing from the list. TranslateMessage isn't
        // called, so the key-downs add no characters of their own.
        if (!pBar->PreTranslateMessage(&msg))
            ::DispatchMessageA(&msg);
    }
    ::SetWindowLongPtrA(pPanel->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnPanelProc);
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, VK_UP, WM_KEYDOWN, VK_DOWN, WM_CHAR, '6'}), s_keysSeen);
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
}

TEST_F(RightView, AKLinePageAsksForThePanelsDataInItsOwnCycle)
{
    CViewQuote* pQuote = new CViewQuote;
    ASSERT_TRUE(pQuote->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 500), m_pFrame, 1003, NULL));
    CViewRight* pRight = MakeView();
    ASSERT_NE(nullptr, pRight);
    // The link runs one way: the K-line page knows the panel as its host, and the panel knows
    // none.
    CViewCutPage::LinkView(pQuote, pRight);
    EXPECT_EQ(static_cast<CKqView*>(pRight), pQuote->GetLinkedViewHost());
    EXPECT_EQ(nullptr, pRight->GetLinkedViewHost()) << "the panel names no panel of its own";

    // The day bars of 600000, the panel with its small trend page.
    StockInfoRecord record;
    record.lValue = 105;
    record.lKindWord = 6;
    record.key = charttest::Key(0x1101, "600000");
    pQuote->ShowRecord(&record);
    pQuote->RelayoutPage(-1);
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(pQuote->GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pRight->GetRightPanelPage());
    ASSERT_NE(nullptr, pManager);
    // Brings up the small trend page, so that the panel has a page with a requester of its own to
    // look for among the requests.
    pManager->ShowSmallFigure(40003);
    CCutRBottom* pPanel = pManager->GetBottomPage();
    ASSERT_NE(nullptr, pPanel);
    ASSERT_NE(nullptr, pPanel->GetTrendPage());

    // Set before the pumping, so that from here on requests go to the capture list instead of
    // being sent.
    g_pfnSendRequest = &CaptureComposite;
    // What the panel asked for while it was shown goes out first: the
    // requests of the reload alone are looked at.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the panel's first requests sent"));
    // Must come after the first batch has gone out and before the reload, or requests of both
    // would be counted together.
    SentComposites().clear();
    pQuote->ReloadData();
    // The result is kept and asserted two lines further down, because a failing ASSERT leaves the
    // test at once and the capture hook would stay set.
    const ::testing::AssertionResult sent =
        testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the reload's cycle sent");
    g_pfnSendRequest = NULL;
    ASSERT_TRUE(sent);
    std::vector<std::string> bars = SentParts(0x0402), days = SentParts(0x0304), quotes = SentParts(0x0201);
    ASSERT_EQ(1u, bars.size());
    EXPECT_EQ(RequesterFieldOf(pPage), RequesterOf(bars[0]));
    ASSERT_EQ(1u, days.size()) << "the small trend page's day goes with the bars";
    EXPECT_EQ(RequesterFieldOf(pPanel->GetTrendPage()), RequesterOf(days[0]));
    // Byte 2 of a part is compared as the mark of its cycle; bars, trend day and quotes of one
    // reload must carry the same value.
    EXPECT_EQ(bars[0][2], days[0][2]) << "in the same cycle: the answers of an older one are not taken";
    std::vector<long> quoteRequesters;
    for (const std::string& quote : quotes)
    {
        EXPECT_EQ(bars[0][2], quote[2]);
        quoteRequesters.push_back(RequesterOf(quote));
    }
    // Looks for the requester in the list instead of counting, as several parts of the panel may
    // ask for quotes in the same cycle.
    EXPECT_NE(quoteRequesters.end(),
              std::find(quoteRequesters.begin(), quoteRequesters.end(), RequesterFieldOf(pPage)))
        << "the page's own quote";
    EXPECT_NE(quoteRequesters.end(), std::find(quoteRequesters.begin(), quoteRequesters.end(),
                                               RequesterFieldOf(pPanel->GetUpperTable())))
        << "the panel's quote table";
}

TEST_F(RightView, TheBrokerPagesMenuSwitchesNumbersAndNames)
{
    static bool s_bMarket = false;
    // The market is added once per process, as the static flag outlives the fixture that is built
    // for each test.
    if (!s_bMarket)
    {
        s_bMarket = true;
        charttest::AddMarket(0x2000, {{1, {"00005"}}});
    }
    // Menu 26011 as the program carries it.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(26011));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    const struct
    {
        UINT nId;
        const char* pszText;
    } aItems[] = {{29988, "中文经纪名"}, {29989, "English Broker Name"}, {29990, "经纪代码"}};
    ASSERT_EQ(3, (int)pPopup->GetMenuItemCount());
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(aItems[i].nId, pPopup->GetMenuItemID(i));
        CString strText;
        pPopup->GetMenuString(i, strText, MF_BYPOSITION);
        EXPECT_EQ(CString(aItems[i].pszText), strText);
    }

    CViewRight* pView = new CViewRight;
    pView->m_record.key = charttest::Key(0x2001, "00005");
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 226, 500), m_pFrame, 1004, NULL));
    pView->SetStockNavigator(m_pFrame);
    pView->OnInitialUpdate();
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pView->GetRightPanelPage());
    ASSERT_NE(nullptr, pManager);
    CCutRBottom* pBottom = pManager->GetBottomPage();
    ASSERT_NE(nullptr, pBottom);
    // Starts the pane on 40014, the page the first step below leaves from.
    pView->OnLinkedViewCommand(40014);
    ASSERT_EQ(40014, pBottom->GetCurrentId());
    // The commands of the menu reach the pane through the view's window.
    const struct
    {
        UINT nCommand;
        int nFrom;
        int nTo;
    } aSteps[] = {{29988, 40014, 40016}, {29990, 40016, 40014}, {29989, 40014, 40016}, {29990, 40015, 40015}};
    // The first three steps follow on from each other: 40014 to 40016, back to 40014, and to 40016
    // again. The last starts from 40015, where the code command 29990 changes nothing.
    for (const auto& s : aSteps)
    {
        SCOPED_TRACE(s.nCommand);
        // Moves just when the pane isn't already there, which happens before the last step: from
        // 40014 to 40015.
        if (pBottom->GetCurrentId() != s.nFrom)
            pView->OnLinkedViewCommand(s.nFrom);
        // SendMessage returns after the command was handled, so the page can be checked straight
        // away.
        pView->SendMessage(WM_COMMAND, MAKEWPARAM(s.nCommand, 0), 0);
        EXPECT_EQ(s.nTo, pBottom->GetCurrentId());
    }
    // The last step left 40015 or its like as the current page, so 40016 is fetched by id: it
    // still exists and keeps the mode of the last name command.
    ASSERT_NE(nullptr, pBottom->GetBrokerPage(40016));
    EXPECT_EQ(2, pBottom->GetBrokerPage(40016)->GetMode());       // English after 29989
}
