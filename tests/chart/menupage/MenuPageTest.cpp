// The main menu page in a real page frame: its title and root level, the
// keys that walk the levels (Escape at the root is left to others, Escape
// from a submenu selects its entry in the parent), 技术分析 > ５分钟 choosing
// a security in the stock dialog and switching the quote page, a click
// between two texts, and the page command texts.
#include <gtest/gtest.h>
#include "chart/menupage/MenuPageTestSupport.h"
#include "chart/ChartTestSupport.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/menupage/PageCommandText.h"
#include "chart/menupage/ViewMenuPage.h"
#include "chart/objects/DrawList.h"
#include "chart/pageview/PageViewRegistration.h"
#include "features/blocks/BlockCommands.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageFrames.h"
#include "pages/BlockDialogHooks.h"
#include <memory>
#include <string>

using menutest::RecordingPage;
using menutest::Switch;

namespace {

const UINT WM_SELECT_STOCK_LIST = WM_USER + 10;   // the stock list's choice, to its dialog
const WPARAM SELECT_STOCK_LIST_STOCKS = 2;

// Only the low word is compared, such as 2 for five-minute bars; the high word is dropped, so no
// test here checks it.
WORD ValueOf(const StockInfoRecord& record)
{
    return LOWORD(record.lKindWord);
}

// Takes exactly six bytes, so the code needs no terminator, then strips the NULs and blanks that
// pad a shorter one.
std::string CodeOf(const StockKey& key)
{
    std::string s(key.szCode, 6);
    while (!s.empty() && (s.back() == '\0' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Each test gets its own application, main frame and menu page, while the recorded switches and
// keys are static and outlive it. The window pointers are plain ones that nothing here deletes;
// TearDown ends the windows by destroying the main frame.
class MenuPage : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        InstallBlockCommands();
        // The list is static, so switches of an earlier test would spoil the counts that tests
        // check.
        RecordingPage::Switches().clear();
        m_pApp.reset(new CWinApp("Torqu"));
        m_pApp->m_pDocManager = new CKqDocManager;
        // The pages the command texts open record their switches.
        for (long nType : { -1L, 28491L, 29856L, 26201L })
        {
            // One template per page type, all with the same view class, so that OpenPages can tell
            // by the template which type a document was opened under.
            CKqMultiDocTemplate* pTemplate = new CKqMultiDocTemplate(
                0, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(CKqChildFrame), RUNTIME_CLASS(RecordingPage));
            m_pApp->m_pDocManager->AddDocTemplate(pTemplate);
            CKqDocManager::RegisterPageTemplate(nType, pTemplate);
            m_templates[nType] = pTemplate;
        }
        m_pMain = new CMDIFrameWnd;
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, hence
        // its checks for a frame that is missing or has no window.
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 960, 700), m_pMain));
        m_pView = new CViewMenuPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 940, 660), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        // Commands sent to the frame are routed through its active view, which the tests of frame
        // commands depend on.
        m_pFrame->SetActiveView(m_pView, FALSE);
        // A document template would send this after creating the frame; here the frame is built by
        // hand, so the test sends it.
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pMain->MDIActivate(m_pFrame);
        FocusMenu();
    }
    void TearDown() override
    {
        // Not as the program's main window: its end would post the quit
        // that ends the next test's modal dialog at once.
        m_pApp->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        MSG msg;
        while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        // The page type map holds template pointers, so it is emptied before the application that
        // holds the templates goes.
        ClearPageTemplateMap();
        m_pApp.reset();
    }
    // Simulated keys go to whichever window has the focus, so the menu page must be in front and
    // focused first. Call it again after a command has opened another page.
    void FocusMenu()
    {
        m_pMain->MDIActivate(m_pFrame);
        menutest::FocusWindow(m_pView->m_hWnd);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == m_pView->m_hWnd; }, "the menu's focus"));
    }
    CDrawList* List() { return m_pView->GetList(); }
    int Current() { return List() != NULL ? List()->GetCurrentIndex() : -2; }
    // Documents open under the page type's template.
    int OpenPages(long nType)
    {
        // GetNextDoc moves the position on and n counts the steps, so a template without documents
        // gives 0. The type must be one SetUp registered, as operator[] would add a null template
        // for another.
        int n = 0;
        for (POSITION pos = m_templates[nType]->GetFirstDocPosition(); pos != NULL; n++)
            m_templates[nType]->GetNextDoc(pos);
        return n;
    }

    std::unique_ptr<CWinApp> m_pApp;
    std::map<long, CKqMultiDocTemplate*> m_templates;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewMenuPage* m_pView = NULL;
};

TEST_F(MenuPage, OpensAtTheRootLevelUnderItsTitle)
{
    EXPECT_STREQ(MENU_PAGE_TITLE, m_pView->GetPageTitle());
    char szCaption[64] = "";
    ::GetWindowTextA(m_pFrame->m_hWnd, szCaption, sizeof(szCaption));
    EXPECT_STREQ("主菜单", szCaption);
    EXPECT_TRUE(m_pView->IsAtRootLevel());
    EXPECT_STREQ("行情分析系统", m_pView->GetLevelTitle());
    CDrawList* pList = List();
    ASSERT_NE(nullptr, pList);
    ASSERT_EQ(8, pList->GetCount());
    EXPECT_STREQ("１．大盘分析", pList->GetItem(0));
    EXPECT_STREQ("８．退出系统", pList->GetItem(7));
    EXPECT_EQ(0, Current());
    // "curcenvcerhf": icon, centred both ways, roomy rows; one column.
    EXPECT_EQ((DWORD)(DRAWLIST_CURRENT_ICON | DRAWLIST_CENTRE | DRAWLIST_VCENTRE | DRAWLIST_ROOMY_ROWS),
              pList->GetStyle() & 0xFF00);
    EXPECT_EQ(1, pList->ColumnsInUse());
    EXPECT_EQ(8, pList->RowsInUse());
    // The list starts below the title line.
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);
    EXPECT_GT(pList->m_rect.top, rcClient.top + 10);
}

struct FlagCase
{
    const char* pszFlags;
    DWORD dwStyle;
};

// The words may run together or be split by commas and blanks. The second case is the first with
// "col" added, and gains just DRAWLIST_COLUMN_MAJOR; text without a known word gives 0.
TEST(MenuPageHeader, FlagWordsSetListStylesWhateverTheirCase)
{
    const FlagCase cases[] = {
        { "curcenvcerhf", DRAWLIST_CURRENT_ICON | DRAWLIST_CENTRE | DRAWLIST_VCENTRE | DRAWLIST_ROOMY_ROWS },
        { "curcenvcecolrhf",
          DRAWLIST_CURRENT_ICON | DRAWLIST_CENTRE | DRAWLIST_VCENTRE | DRAWLIST_COLUMN_MAJOR | DRAWLIST_ROOMY_ROWS },
        { "INV,Mul cdf", DRAWLIST_CHECKERBOARD | DRAWLIST_MULTIPLE | DRAWLIST_FIXED_WIDTH },
        { "", 0 },
        { "nothing", 0 },
    };
    for (const FlagCase& c : cases)
        EXPECT_EQ(c.dwStyle, CViewMenuPage::FlagsToStyle(c.pszFlags)) << c.pszFlags;
}

struct HeaderCase
{
    const char* pszHeader;
    int nColumns, nRows;
    DWORD dwStyle;
    const char* pszTitle;   // what the title becomes from "before"
};

// The header is split at semicolons. A column or row field that is not a number reads as 0. A
// title field that is there but empty, as in "x;y;;", clears the title, while a missing one, as in
// "3;4", leaves it.
TEST(MenuPageHeader, TheHeaderGivesColumnsRowsStyleAndTitle)
{
    const HeaderCase cases[] = {
        { "2;10;curcenvcecolrhf;大盘分析", 2, 10,
          DRAWLIST_CURRENT_ICON | DRAWLIST_CENTRE | DRAWLIST_VCENTRE | DRAWLIST_COLUMN_MAJOR | DRAWLIST_ROOMY_ROWS,
          "大盘分析" },
        { "1;-1;mul", 1, -1, DRAWLIST_MULTIPLE, "   " },     // flags and no title: three blanks
        { "3;4", 3, 4, 0, "before" },                      // no flags: the title stays, no style
        { "", 0, 0, 0, "before" },
        { "x;y;;", 0, 0, 0, "" },
    };
    for (const HeaderCase& c : cases)
    {
        // The start values are ones no case expects, so the checks fail if ReadLevelHeader leaves
        // a number or the style unwritten, even for an empty header.
        int nColumns = -7, nRows = -7;
        DWORD dwStyle = 0xFFFFFFFF;
        CString strTitle = "before";
        CViewMenuPage::ReadLevelHeader(c.pszHeader, nColumns, nRows, dwStyle, strTitle);
        EXPECT_EQ(c.nColumns, nColumns) << c.pszHeader;
        EXPECT_EQ(c.nRows, nRows) << c.pszHeader;
        EXPECT_EQ(c.dwStyle, dwStyle) << c.pszHeader;
        EXPECT_STREQ(c.pszTitle, strTitle) << c.pszHeader;
    }
}

TEST_F(MenuPage, EscapeAtTheRootIsNotHandled)
{
    // A selection other than the initial 0 shows that Escape neither moves nor resets it.
    List()->Select(3, m_pView);
    // 0 means the key was not taken. The direct call checks that answer; the real key after it
    // checks that the normal key path changes nothing either.
    EXPECT_EQ(0, m_pView->HandleFigureKey(VK_ESCAPE, 1, 0));
    menutest::Key(VK_ESCAPE);
    EXPECT_TRUE(m_pView->IsAtRootLevel());
    EXPECT_EQ(3, Current());
    EXPECT_STREQ("行情分析系统", m_pView->GetLevelTitle());
}

TEST_F(MenuPage, EscapeFromASubmenuSelectsItsEntryInTheParent)
{
    for (int i = 0; i < 5; i++)
        menutest::Key(VK_DOWN);
    ASSERT_EQ(5, Current());
    menutest::Key(VK_RETURN);
    // The size is checked first, as the next line reads element 0. The path stores entry numbers
    // from one, so the sixth entry, index 5, appears as 6.
    ASSERT_EQ(1, m_pView->GetLevelPath().GetSize());
    EXPECT_EQ(6u, m_pView->GetLevelPath()[0]);
    EXPECT_STREQ("特别报道", m_pView->GetLevelTitle());
    ASSERT_EQ(7, List()->GetCount());
    EXPECT_STREQ("１．涨跌幅", List()->GetItem(0)) << "the command text is not shown";
    // With the submenu at 1, the 5 expected after Escape can come neither from the submenu's
    // selection nor from a reset to 0.
    menutest::Key(VK_DOWN);
    EXPECT_EQ(1, Current());

    menutest::Key(VK_ESCAPE);
    EXPECT_TRUE(m_pView->IsAtRootLevel());
    EXPECT_EQ(5, Current()) << "６．特别报道 is selected again";
    EXPECT_STREQ("行情分析系统", m_pView->GetLevelTitle());
}

// The enabled state a menu item of the command would get.
class EnableProbe : public CCmdUI
{
public:
    // -1 means Enable was never called.
    int nEnabled = -1;
    void Enable(BOOL bOn) override
    {
        nEnabled = bOn ? 1 : 0;
        // DoUpdate reads this flag afterwards: left unset, it would call Enable again according to
        // whether a command handler exists, and a 0 from the update handler could turn into 1.
        m_bEnableChanged = TRUE;
    }
};

// Sends the command's update through the frame's routing, without a menu. TRUE makes DoUpdate
// disable a command that has no handler, so the result is then 0 and not -1.
int FrameEnables(CKqChildFrame* pFrame, UINT nCommand)
{
    EnableProbe probe;
    probe.m_nID = nCommand;
    probe.DoUpdate(pFrame, TRUE);
    return probe.nEnabled;
}

TEST_F(MenuPage, TheFramesBackCommandFollowsTheLevel)
{
    const UINT COMMAND_BACK = 30009;   // "返回\tEsc"
    EXPECT_EQ(0, FrameEnables(m_pFrame, COMMAND_BACK)) << "nowhere to go back to from the root";
    menutest::Key(VK_DOWN);
    menutest::Key(VK_RETURN);
    ASSERT_FALSE(m_pView->IsAtRootLevel());
    EXPECT_EQ(1, FrameEnables(m_pFrame, COMMAND_BACK));
    // The command takes the page one level up, as Escape does.
    m_pFrame->SendMessage(WM_COMMAND, COMMAND_BACK, 0);
    EXPECT_TRUE(m_pView->IsAtRootLevel());
    EXPECT_EQ(1, Current()) << "２．报价分析 is selected again";
    EXPECT_EQ(0, FrameEnables(m_pFrame, COMMAND_BACK));
}

TEST_F(MenuPage, FiveMinutesOfTechnicalAnalysisAsksForASecurityAndSwitchesTheQuotePage)
{
    for (int i = 0; i < 3; i++)
        menutest::Key(VK_DOWN);
    menutest::Key(VK_RETURN);
    EXPECT_STREQ("技术分析", m_pView->GetLevelTitle());
    ASSERT_EQ(7, List()->GetCount());
    EXPECT_STREQ("１．５分钟", List()->GetItem(0));
    ASSERT_EQ(0, Current());

    StockEntry* pChosen = charttest::Stock(0x1101, "600001");
    ASSERT_NE(nullptr, pChosen);
    // Must exist before the key is pressed: the dialog's modal loop runs inside the Key call
    // below, and its message handling lets the answer's 20 ms timer fire. The action hands over
    // pChosen as the choice from the list.
    menutest::ModalAnswer answer("选择股票", [&](HWND hDialog) {
        ::SendMessageA(hDialog, WM_SELECT_STOCK_LIST, SELECT_STOCK_LIST_STOCKS, (LPARAM)pChosen);
    });
    menutest::Key(VK_RETURN);
    EXPECT_TRUE(answer.Answered()) << "the stock dialog came up";

    ASSERT_EQ(1u, RecordingPage::Switches().size());
    EXPECT_EQ(1, OpenPages(-1)) << "the quote page opened";
    const Switch& one = RecordingPage::Switches()[0];
    // Code 36 with the K-line page's period code of five minutes (2; 1 is
    // one minute).
    EXPECT_EQ(36, one.record.lValue);
    EXPECT_EQ(2, ValueOf(one.record));
    EXPECT_EQ(0x1101, one.record.key.wMarketType);
    EXPECT_EQ("600001", CodeOf(one.record.key));
    // In order: nLookUp, nNotifyMain, nHint and nForceTrend of SwitchPage.
    EXPECT_EQ(1, one.anArgs[0]);
    EXPECT_EQ(1, one.anArgs[1]);
    EXPECT_EQ(0, one.anArgs[2]);
    EXPECT_EQ(0, one.anArgs[3]);
    // The recording page sets these three on the latest recorded switch, so they are true only if
    // layout, reload and title hook were called after SwitchPage.
    EXPECT_TRUE(one.bLaidOut);
    EXPECT_TRUE(one.bReloaded);
    EXPECT_TRUE(one.bTitleHook);
}

TEST_F(MenuPage, TheFramesRankingCommandRunsItsTextThroughTheRangeDialog)
{
    // 27331 综合排名 is "272;74": a range from the dialog (OK on the range it
    // opens with, the first market category: Shanghai, 0x1100), then the
    // multi-window page in its ranking.
    EXPECT_EQ(1, FrameEnables(m_pFrame, 27331));
    // OK is posted, not sent, so the timer callback can return before the dialog handles it and
    // closes.
    menutest::ModalAnswer answer("选择股票", [](HWND hDialog) { ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0); });
    m_pFrame->SendMessage(WM_COMMAND, 27331, 0);
    EXPECT_TRUE(answer.Answered());
    ASSERT_EQ(1u, RecordingPage::Switches().size());
    EXPECT_EQ(1, OpenPages(29856));
    const Switch& one = RecordingPage::Switches()[0];
    EXPECT_EQ(272, one.record.lValue);
    // The text's argument with 0x100 added: 74 is 0x4A, which gives 0x14A.
    EXPECT_EQ(0x14A, ValueOf(one.record));
    EXPECT_EQ(0x1100, one.record.key.wMarketType);
    EXPECT_TRUE(one.bReloaded);
}

TEST_F(MenuPage, FunctionKeysGoToTheQuotePage)
{
    RecordingPage::Keys().clear();
    menutest::Key(VK_F3);
    EXPECT_EQ(1, OpenPages(-1)) << "the quote page opened";
    EXPECT_EQ(std::vector<UINT>{ VK_F3 }, RecordingPage::Keys());
    // The quote page is in front now; the menu page takes F6 as well.
    FocusMenu();
    menutest::Key(VK_F6);
    EXPECT_EQ((std::vector<UINT>{ VK_F3, VK_F6 }), RecordingPage::Keys());
    EXPECT_TRUE(m_pView->IsAtRootLevel());
}

TEST_F(MenuPage, ACancelledStockDialogSwitchesNothing)
{
    menutest::ModalAnswer answer("选择股票", [](HWND hDialog) { ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0); });
    ASSERT_EQ(m_pFrame, GetActiveChildFrame(NULL));
    RunPageCommandText("96;49");
    EXPECT_TRUE(answer.Answered());
    // Cancelling has to stop the command before a quote page is created, so there is neither a
    // record nor an open document.
    EXPECT_TRUE(RecordingPage::Switches().empty());
    EXPECT_EQ(0, OpenPages(-1));
}

TEST_F(MenuPage, AClickBetweenTwoTextsSelectsNothing)
{
    // 大盘分析: two columns, items running down the columns, ten rows.
    menutest::Key(VK_RETURN);
    ASSERT_STREQ("大盘分析", m_pView->GetLevelTitle());
    CDrawList* pList = List();
    ASSERT_EQ(19, pList->GetCount());
    ASSERT_EQ(2, pList->ColumnsInUse());
    RECT rcLeft, rcRight;
    ASSERT_TRUE(pList->TextRect(0, &rcLeft));
    ASSERT_TRUE(pList->TextRect(10, &rcRight)) << "item 10 heads the second column";
    // At least three pixels apart, so the midpoint used for the first click lies outside both
    // texts: for edges 100 and 103 it is 101.
    ASSERT_LT(rcLeft.right + 2, rcRight.left);
    ASSERT_EQ(rcLeft.top, rcRight.top);
    menutest::Key(VK_DOWN);
    ASSERT_EQ(1, Current());

    menutest::Click(m_pView->m_hWnd, CPoint((rcLeft.right + rcRight.left) / 2, (rcLeft.top + rcLeft.bottom) / 2));
    // Hits count from one and 0 is none, so item 10 is reported as 11 further down.
    EXPECT_EQ(0, m_pView->GetLastHit());
    EXPECT_EQ(1, Current()) << "the selection stays";

    menutest::Click(m_pView->m_hWnd, CPoint(rcRight.left + 2, (rcRight.top + rcRight.bottom) / 2));
    EXPECT_EQ(11, m_pView->GetLastHit());
    EXPECT_EQ(10, Current());
}

// Cases with page type 0 leave out the remaining fields, which are then zero and null; the loop
// moves on before it reads them.
struct TextCase
{
    const char* pszText;
    long nPageType;      // the page that switches; 0: none
    long lCode;
    WORD wValue;
    WORD wMarketType;
    const char* pszCode;
    bool bReload;
};

TEST_F(MenuPage, CommandTextsSwitchThePagesOfTheirCodes)
{
    // How the value is formed depends on the code and argument: "80;97" gives 97 itself, "132"
    // alone gives 0x84, which is 132, and "132;5" gives 0x105, which is 0x100 plus 5.
    const TextCase cases[] = {
        { "80", 0 },                     // the information page needs its argument
        { "80;97", 28491, 80, 97, 0, "", false },
        { "114;768", 0 },                // 报价分析's entries: no such code
        { "", 0 },
        { "abc", 0 },
        { "17", -1, 17, 0, 0x1100, "1A0001", true },
        { "16", 0 },                     // an index the market does not list
        { "132", 29856, 132, 0x84, 0x1101, "", true },
        { "132;5", 29856, 132, 0x105, 0x1101, "", true },
    };
    for (const TextCase& c : cases)
    {
        // Nothing here closes the pages of earlier cases, so a case that opens nothing is compared
        // with counts taken beforehand, and one that switches needs at least one page, not exactly
        // one.
        RecordingPage::Switches().clear();
        std::map<long, int> before;
        for (auto& t : m_templates)
            before[t.first] = OpenPages(t.first);
        FocusMenu();
        RunPageCommandText(c.pszText);
        if (c.nPageType == 0)
        {
            EXPECT_TRUE(RecordingPage::Switches().empty()) << c.pszText;
            for (auto& t : m_templates)
                EXPECT_EQ(before[t.first], OpenPages(t.first)) << c.pszText << ": no page opens";
            continue;
        }
        ASSERT_EQ(1u, RecordingPage::Switches().size()) << c.pszText;
        EXPECT_GE(OpenPages(c.nPageType), 1) << c.pszText;
        const Switch& one = RecordingPage::Switches()[0];
        EXPECT_EQ(c.lCode, one.record.lValue) << c.pszText;
        EXPECT_EQ(c.wValue, ValueOf(one.record)) << c.pszText;
        EXPECT_EQ(c.wMarketType, one.record.key.wMarketType) << c.pszText;
        EXPECT_EQ(c.pszCode, CodeOf(one.record.key)) << c.pszText;
        EXPECT_EQ(c.bReload, one.bReloaded) << c.pszText;
        EXPECT_TRUE(one.bLaidOut) << c.pszText;
    }
}

// The variables are reused from call to call, so stale values would show: "80;" must turn the flag
// left TRUE by "36;1" back to FALSE, and "x;5" must set the code from 80 to 0 while still
// succeeding.
TEST(PageCommandTextParse, CodeAndArgument)
{
    int nCode = 0, nArgument = 0;
    BOOL bArgument = FALSE;
    EXPECT_FALSE(ParsePageCommandText("", nCode, nArgument, bArgument));
    EXPECT_FALSE(ParsePageCommandText(NULL, nCode, nArgument, bArgument));
    ASSERT_TRUE(ParsePageCommandText("80", nCode, nArgument, bArgument));
    EXPECT_EQ(80, nCode);
    EXPECT_FALSE(bArgument);
    ASSERT_TRUE(ParsePageCommandText("36;1", nCode, nArgument, bArgument));
    EXPECT_EQ(36, nCode);
    EXPECT_TRUE(bArgument);
    EXPECT_EQ(1, nArgument);
    ASSERT_TRUE(ParsePageCommandText("80;", nCode, nArgument, bArgument));
    EXPECT_FALSE(bArgument) << "an empty argument is none";
    ASSERT_TRUE(ParsePageCommandText("x;5", nCode, nArgument, bArgument));
    EXPECT_EQ(0, nCode) << "no number, no code";
}

} // namespace
