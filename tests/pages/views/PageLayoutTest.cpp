// Page views: even splits, multi-chart layouts, unsplitting, security
// changes passed to the linked units, keyboard-wizard results, the relay of
// a view's security change and help tips.
#include "PageViewFixture.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysOptionItem.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/CommRelay.h"
#include "chart/pageview/CutPageBox.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include "grid/tables/TableBaseWnd.h"
#include "controls/KqDataTip.h"
#include "pages/TipPrompt.h"
#include "fw/WinThread.h"
#include <string>
#include <vector>

// The program's own g_pfnViewQuestion, put back after a test replaced it.
static const ViewQuestionFn s_pfnProgramViewQuestion = g_pfnViewQuestion;

using namespace pagetest;

namespace {

// Copies exactly six bytes of the code, so pszCode must hold at least six characters; no
// terminator is copied, which is why the tests compare codes with memcmp over six bytes. The kind
// goes into lValue and the name stays as the constructor left it.
StockInfoRecord RecordOfKind(long nKind, const char* pszCode = "600000")
{
    StockInfoRecord record;
    record.lValue = nKind;
    record.key.wMarketType = 0x1101;
    memcpy(record.key.szCode, pszCode, 6);
    return record;
}

// Follows the same six-byte rule as RecordOfKind. The reference price 1234 is a fixed marker that
// the relay test looks for in the copied stock.
StockEntry EntryOf(const char* pszCode)
{
    StockEntry entry;
    entry.m_key.wMarketType = 0x1101;
    memcpy(entry.m_key.szCode, pszCode, 6);
    StockEntry::CopyTextField(entry.m_szName, sizeof(entry.m_szName), "测试");
    entry.m_lRefPrice = 1234;
    return entry;
}

// A chart page that records the codes reaching it.
class RecordingPage : public CCutBase
{
public:
    // Notes the code and the raw parameter before reading through it. For DRAG_CODE_STOCK the
    // parameter is the StockEntry itself, so it must not be read as a DragDataWrapper; under
    // another code a nonzero parameter is taken as a wrapper and copied by value, so the test can
    // look at it after the call has returned.
    void OnLinkNotify(WPARAM wParam, LPARAM lParam) override
    {
        codes.push_back((UINT)wParam);
        params.push_back(lParam);
        if (lParam != 0 && wParam != DRAG_CODE_STOCK)
            wrapped = *(const DragDataWrapper*)lParam;
    }
    std::vector<UINT> codes;
    std::vector<LPARAM> params;
    DragDataWrapper wrapped = {};
};

} // namespace

TEST_F(PageViews, SplitEvenlyMakesTwoEqualUnits)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    // Set beforehand so the check after the split can show that SplitEvenly clears it. It is no
    // precondition: the rows case below splits without it.
    pView->AddOptions(VIEW_OPTION_EVEN_SPLIT, 0);
    // The second argument chooses the pane that is returned: TRUE gives the second, FALSE the
    // first.
    CViewCutPage* pSecond = pView->SplitEvenly(SPLIT_COLUMNS, TRUE);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(pView->GetSecondPane(), pSecond);
    EXPECT_FALSE(pView->TestOptions(VIEW_OPTION_EVEN_SPLIT));
    CRect rcFirst, rcSecond;
    pView->GetFirstPane()->GetWindowRect(&rcFirst);
    pSecond->GetWindowRect(&rcSecond);
    EXPECT_NEAR(rcFirst.Width(), rcSecond.Width(), 12) << "the split bar comes out of one half";
    EXPECT_EQ(rcFirst.Height(), rcSecond.Height());
    CPtrArray views;
    // A split view lists its panes here and not itself, hence two entries; the unsplit test shows
    // the other case, where the view is its own single entry.
    pView->GetPageViews(views);
    ASSERT_EQ(2, views.GetSize());
    EXPECT_EQ(1, pView->GetFirstPane()->GetUnitNumber());
    EXPECT_EQ(2, pSecond->GetUnitNumber());
    EXPECT_EQ(nullptr, pView->SplitEvenly(SPLIT_ROWS)) << "already split";

    // Rows; the first pane when asked.
    CViewCutPage* pRows = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1);
    CViewCutPage* pFirst = pRows->SplitEvenly(SPLIT_ROWS, FALSE);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pRows->GetFirstPane(), pFirst);
    EXPECT_EQ(2, pRows->GetSplitter()->GetRowCount());

    // A view that shows a table is no empty pane.
    CViewCutPage* pTable = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 2);
    // A record of kind 130 makes ShowTable put up a table, and that table is what makes
    // SplitEvenly return null here and leave the view whole.
    StockInfoRecord board = RecordOfKind(130);
    ASSERT_NE(nullptr, pTable->ShowTable(&board));
    EXPECT_EQ(nullptr, pTable->SplitEvenly(SPLIT_COLUMNS));
    EXPECT_FALSE(pTable->HasSplitPanes());
}

TEST_F(PageViews, MultiChartLayoutsByCommandAndOption)
{
    // Static, so the default items are set up once per process even when the test is repeated, and
    // the result of that first call is kept.
    static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    ASSERT_TRUE(s_bItems);
    SysOptionItem* pOption = GetDisplaySettings()->GetSysOption(OPTION_MULTI_CHART_LAYOUT);
    ASSERT_NE(nullptr, pOption);
    // The option lives in the shared display settings, so its text is kept here and put back after
    // the loop for the tests that follow.
    const CString strKept = pOption->m_strText;
    struct Case
    {
        UINT nCommand;
        const char* pszOption;
        int nRows, nCols;
        DWORD dwStyle;
    };
    // Only 29856 is tried with different option texts. An empty text gives 2 x 2, a lone "3" gives
    // 2 x 3, and "3*4" is read as rows by columns. "1*1" comes out as 1 x 2, so a split still has
    // two panes, and the unreadable "a*b" ends at 2 x 3.
    const Case cases[] = {
        { 26227, "", 3, 3, 256 },     { 27331, "", 3, 3, 256 },   { 29857, "", 2, 4, 2048 },
        { 29856, "", 2, 2, 512 },     { 29856, "3", 2, 3, 512 },  { 29856, "1*1", 1, 2, 512 },
        { 29856, "3*4", 3, 4, 512 },  { 29856, "a*b", 2, 3, 512 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nCommand << " '" << c.pszOption << "'");
        pOption->m_strText = c.pszOption;
        int nRows = 0, nCols = 0;
        DWORD dwStyle = 0;
        ASSERT_TRUE(CViewCutPage::GetSplitPanesLayout(c.nCommand, nRows, nCols, dwStyle));
        EXPECT_EQ(c.nRows, nRows);
        EXPECT_EQ(c.nCols, nCols);
        EXPECT_EQ(c.dwStyle, dwStyle);
    }
    pOption->m_strText = strKept;
    int nRows = 0, nCols = 0;
    DWORD dwStyle = 0;
    EXPECT_FALSE(CViewCutPage::GetSplitPanesLayout(30000, nRows, nCols, dwStyle));

    // A real 2 x 4 layout of page views; another command makes nothing.
    CViewCutPage* pView = MakeView<CViewCutPage>();
    EXPECT_EQ(0, pView->CreateSplitPanes(RUNTIME_CLASS(CViewCutPage), 30000, 0, 0));
    EXPECT_FALSE(pView->HasSplitPanes());
    ASSERT_EQ(1, pView->CreateSplitPanes(RUNTIME_CLASS(CViewCutPage), 29857, 0, 0));
    ASSERT_TRUE(pView->HasSplitPanes());
    EXPECT_EQ(2, pView->GetSplitter()->GetRowCount());
    EXPECT_EQ(4, pView->GetSplitter()->GetColumnCount());
    EXPECT_EQ(3, pView->GetSplitter()->GetSplitterStyle());
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_TRUE(pView->GetSplitter()->GetPane(r, c)->IsKindOf(RUNTIME_CLASS(CViewCutPage)));
}

TEST_F(PageViews, UnsplitLeavesOneView)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    ASSERT_NE(nullptr, pView->SplitEvenly(SPLIT_COLUMNS));
    // The handle is taken while the pane exists. After the unsplit GetFirstPane gives null, but
    // IsWindow can still be asked about the old handle.
    HWND hPane = pView->GetFirstPane()->m_hWnd;
    // Sent and not posted, so the unsplit is complete when the checks below run.
    pView->SendMessage(WM_PAGE_UNSPLIT);
    EXPECT_FALSE(pView->HasSplitPanes());
    EXPECT_EQ(SPLIT_NONE, pView->m_nViewMode);
    EXPECT_EQ(nullptr, pView->GetFirstPane());
    EXPECT_EQ(nullptr, pView->GetSecondPane());
    EXPECT_FALSE(::IsWindow(hPane));
    CPtrArray views;
    pView->GetPageViews(views);
    ASSERT_EQ(1, views.GetSize());
    EXPECT_EQ(pView, views[0]);
    // It can be split again.
    EXPECT_NE(nullptr, pView->SplitEvenly(SPLIT_ROWS));
}

TEST_F(PageViews, StockChangesReachTheLinkedUnits)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    ASSERT_NE(nullptr, pView->SplitEvenly(SPLIT_COLUMNS));
    CViewCutPage* pLeft = pView->GetFirstPane();
    CViewCutPage* pRight = pView->GetSecondPane();
    // Both units start at the default code 600000, so finding 600036 in them later proves that the
    // change arrived.
    pLeft->m_record = RecordOfKind(105);
    pRight->m_record = RecordOfKind(105);
    StockEntry entry = EntryOf("600036");
    CPtrArray lists;
    // The return value counts the units that took the change. The unit it is called on counts too,
    // which makes two here.
    EXPECT_EQ(2, pLeft->BroadcastStockChange('!', &entry, 0, &lists));
    for (CViewCutPage* p : { pLeft, pRight })
        EXPECT_EQ(0, memcmp(p->m_record.key.szCode, "600036", 6));

    // A unit with option 2048 takes no number and no change; ')' changes
    // nothing.
    pRight->AddOptions(VIEW_OPTION_NO_UNIT, 0);
    StockEntry other = EntryOf("000001");
    EXPECT_EQ(1, pLeft->BroadcastStockChange('!', &other, 0, NULL));
    EXPECT_EQ(0, memcmp(pLeft->m_record.key.szCode, "000001", 6));
    EXPECT_EQ(0, memcmp(pRight->m_record.key.szCode, "600036", 6));
    // The entry passed is 600036 while the left unit holds 000001, so a change wrongly taken under
    // ')' would show in the next check.
    EXPECT_EQ(0, pLeft->BroadcastStockChange(')', &entry, 0, NULL));
    EXPECT_EQ(0, memcmp(pLeft->m_record.key.szCode, "000001", 6));
    EXPECT_EQ(0, pLeft->BroadcastStockChange('!', NULL, 0, NULL));
}

// The broker pages' commands chosen on a page reach the right-hand panel
// of every linked unit that has one; other commands and units without a
// panel take nothing.
TEST_F(PageViews, BrokerNameCommandsReachThePanelsOfTheLinkedUnits)
{
    struct RecordingPanel : public CCutBase
    {
        // Reports each command as taken and notes it, so the vector shows exactly which commands
        // were passed on to this panel and in which order.
        int OnCommand(UINT nId, int) override
        {
            commands.push_back(nId);
            return 1;
        }
        std::vector<UINT> commands;
    };
    CViewCutPage* pView = MakeView<CViewCutPage>();
    ASSERT_NE(nullptr, pView->SplitEvenly(SPLIT_COLUMNS));
    CViewCutPage* pLeft = pView->GetFirstPane();
    CViewCutPage* pRight = pView->GetSecondPane();
    RecordingPanel leftPanel, rightPanel;
    // The panels are locals of this test, so each view's pointer has to be cleared again before
    // the test returns.
    pLeft->m_pRightPanelPage = &leftPanel;
    pRight->m_pRightPanelPage = &rightPanel;

    // Only the left unit gets the message, yet both panels must note it: the command handler
    // broadcasts to the linked units and does not stop at its own panel.
    pLeft->SendMessage(WM_COMMAND, MAKEWPARAM(29989, 0), 0);
    EXPECT_EQ(std::vector<UINT>{29989}, leftPanel.commands);
    EXPECT_EQ(std::vector<UINT>{29989}, rightPanel.commands);
    EXPECT_EQ(2, pRight->BroadcastPanelCommand(29990));
    // 29991 and 29987 are the direct neighbours of the three codes this test sees accepted, 29988
    // to 29990. One is tried through the broadcast and the other directly on the unit.
    EXPECT_EQ(0, pLeft->BroadcastPanelCommand(29991));
    EXPECT_EQ(0, pLeft->OnPanelCommand(29987));

    // A unit with option 2048 is no linked unit; a unit without a panel
    // takes nothing. Chosen on a view that is no unit, the command reaches
    // its own panel when no unit took it.
    pRight->AddOptions(VIEW_OPTION_NO_UNIT, 0);
    EXPECT_EQ(1, pLeft->BroadcastPanelCommand(29988));
    // Now no linked unit can take a command: the left one has no panel and the right one is
    // excluded by its option. The message to the right view therefore falls back to that view's
    // own panel.
    pLeft->m_pRightPanelPage = NULL;
    pRight->SendMessage(WM_COMMAND, MAKEWPARAM(29990, 0), 0);
    pLeft->m_pRightPanelPage = &leftPanel;
    // The roles are swapped: the right view is a linked unit again but has no panel, so only the
    // left panel counts and the broadcast gives 1.
    pRight->m_pRightPanelPage = NULL;
    pRight->RemoveOptions(VIEW_OPTION_NO_UNIT, 0);
    EXPECT_EQ(1, pLeft->BroadcastPanelCommand(29988));
    // The left panel saw 29989 by message, 29990 by broadcast and 29988 twice, once for each
    // exclusion of the right unit. The right panel's second 29990 is the fallback delivery.
    EXPECT_EQ((std::vector<UINT>{29989, 29990, 29988, 29988}), leftPanel.commands);
    EXPECT_EQ((std::vector<UINT>{29989, 29990, 29990}), rightPanel.commands);
    pLeft->m_pRightPanelPage = NULL;
}

TEST_F(PageViews, KeyboardWizardResultsReachTheActiveChartPage)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    RecordingPage page;
    pView->m_pCurrentPage = &page;
    StockEntry entry = EntryOf("600000");
    // Not the frame's active view: nothing.
    EXPECT_EQ(0, pView->SendMessage(g_nMsgCompileDragData, DRAG_CODE_WIZARD_STOCK, (LPARAM)&entry));
    EXPECT_TRUE(page.codes.empty());
    // The same message gave 0 just above; being the frame's active view is what lets the view pass
    // wizard results on to its page.
    m_pFrame->SetActiveView(pView, FALSE);
    EXPECT_EQ(1, pView->SendMessage(g_nMsgCompileDragData, DRAG_CODE_WIZARD_STOCK, (LPARAM)&entry));
    EXPECT_EQ(1, pView->SendMessage(g_nMsgCompileDragData, DRAG_CODE_MENU_TEXT, (LPARAM)&entry));
    EXPECT_EQ(0, pView->SendMessage(g_nMsgCompileDragData, DRAG_CODE_IGNORED, (LPARAM)&entry));
    EXPECT_EQ(0, pView->SendMessage(g_nMsgCompileDragData, DRAG_CODE_MENU_TEXT, 0)) << "repaints only";
    // Four messages were sent after activation and two arrived. The wizard code reaches the page
    // as DRAG_CODE_STOCK with the entry pointer unchanged, while the menu text keeps its code but
    // travels inside a wrapper whose pRecord points to the entry.
    ASSERT_EQ(2u, page.codes.size());
    EXPECT_EQ((UINT)DRAG_CODE_STOCK, page.codes[0]);
    EXPECT_EQ((LPARAM)&entry, page.params[0]);
    EXPECT_EQ((UINT)DRAG_CODE_MENU_TEXT, page.codes[1]);
    EXPECT_EQ(14, page.wrapped.wSize);
    EXPECT_EQ((const void*)&entry, page.wrapped.pRecord);
    // The page is a local, so the view must let go of it before the test ends.
    m_pFrame->SetActiveView(NULL, FALSE);
    pView->m_pCurrentPage = NULL;
}

namespace {
// Global because the window procedure is a plain function with no way to reach the test's locals.
std::vector<RelayedStockNotice> g_notices;
std::vector<WPARAM> g_noticeParams;
// Copies the notice during the call, so the test does not rely on the sender's structure
// afterwards. The pStock pointer inside the copy still refers to the sender's stock.
LRESULT CALLBACK RelayWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCommData && lParam != 0)
    {
        g_noticeParams.push_back(wParam);
        g_notices.push_back(*(const RelayedStockNotice*)lParam);
        return 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}
} // namespace

TEST_F(PageViews, RelayOfAViewsStockChange)
{
    // The steps up to the CWinApp below need this: they check what the relay does while there is
    // no main window.
    ASSERT_EQ(nullptr, AfxGetMainWnd()) << "no application object yet";
    CViewCutPage* pView = MakeView<CViewCutPage>();
    pView->m_record = RecordOfKind(105);
    CCommRelay relay;
    StockEntry entry = EntryOf("600036");
    EXPECT_EQ(0, relay.RelayViewRequest(NULL, 13, &entry));
    EXPECT_EQ(0, relay.RelayViewRequest(pView, 13, NULL));
    // No relay window: the view alone takes the change.
    EXPECT_EQ(1, relay.RelayViewRequest(pView, 13, &entry));
    EXPECT_EQ(0, memcmp(pView->m_record.key.szCode, "600036", 6));

    WNDCLASSA wc = {};
    wc.lpfnWndProc = RelayWndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "TorquRelayTest";
    RegisterClassA(&wc);
    HWND hRelay = CreateWindowA("TorquRelayTest", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, hRelay);
    relay.m_hRelayWnd = hRelay;
    // No server kind and no option 4: the view is not asked.
    StockEntry other = EntryOf("000002");
    // With a relay window set, the request must first pass a gate, a server kind or the option.
    // Both are off, so the result is 0 and the view keeps 600036.
    EXPECT_EQ(0, relay.RelayViewRequest(pView, 13, &other));
    EXPECT_EQ(0, memcmp(pView->m_record.key.szCode, "600036", 6));
    EXPECT_TRUE(g_notices.empty());
    // A server kind on, but no main window: the view changes, nothing is sent.
    relay.m_acServerKinds[2] = 1;
    // The 0 does not mean that the view refused: its code becomes 000002. With a relay window set,
    // the result tells whether the notice was sent.
    EXPECT_EQ(0, relay.RelayViewRequest(pView, 34, &other));
    EXPECT_EQ(0, memcmp(pView->m_record.key.szCode, "000002", 6));
    EXPECT_TRUE(g_notices.empty());
    // With a main window the stock is copied and sent.
    CWinApp app("Torqu");
    // AfxGetMainWnd finds the main window through the application object, so from here on the
    // relay has one to name in its notice.
    app.m_pMainWnd = m_pFrame;
    // The server kind is switched off again so that the option alone has to open the gate.
    relay.m_acServerKinds[2] = 0;
    relay.m_dwOptions = RELAY_OPTION_ALWAYS;
    EXPECT_EQ(1, relay.RelayViewRequest(pView, 13, &entry));
    ASSERT_EQ(1u, g_notices.size());
    EXPECT_EQ((WPARAM)g_nMsgCommData, g_noticeParams[0]);
    EXPECT_EQ(m_pFrame->m_hWnd, g_notices[0].hMainWnd);
    EXPECT_EQ(13, g_notices[0].lCommand);
    // The notice points to the relay's shared stock and not to the caller's entry, so the code and
    // price are checked on that shared object.
    EXPECT_EQ(&GetRelayedStock(), g_notices[0].pStock);
    EXPECT_EQ(CString("600036"), GetRelayedStock().GetCode());
    EXPECT_EQ(1234, GetRelayedStock().m_lRefPrice);
    // The frame belongs to the fixture, so the application object gives up its pointer before it
    // is destroyed at the end of the test.
    app.m_pMainWnd = NULL;
    DestroyWindow(hRelay);
}

TEST(TipPrompts, FillTakesTheHelpTextOfTheKey)
{
    TipPrompt prompt;
    EXPECT_EQ(0, prompt.nFlags);
    EXPECT_TRUE(prompt.strKey.IsEmpty() && prompt.strText.IsEmpty());
    EXPECT_EQ(0, prompt.nValue);
    EXPECT_FALSE(prompt.Fill(""));
    // The flags are set even when Fill fails on an empty key, so they do not tell whether there is
    // a text.
    EXPECT_EQ(TIP_PROMPT_FLAGS, prompt.nFlags);
    // Any key gets a text: a key the help file lacks gets the general one.
    EXPECT_TRUE(prompt.Fill("[个股资料]"));
    EXPECT_EQ(CString("[个股资料]"), prompt.strKey);
    EXPECT_FALSE(prompt.strText.IsEmpty());
    CString strExpected;
    // The expected text is asked from the same settings, so the test does not depend on the
    // wording of the help file.
    EXPECT_EQ(GetDisplaySettings()->GetHelpText(strExpected, "[个股资料]"), prompt.strText);
    // Shown in the data tip; an empty key shows nothing.
    TipPrompt shown;
    EXPECT_TRUE(ShowTipPrompt("[个股资料]", CPoint(100, 100), NULL, &shown));
    EXPECT_EQ(prompt.strText, shown.strText);
    EXPECT_FALSE(ShowTipPrompt("", CPoint(100, 100), NULL));
    ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
}

TEST_F(PageViews, CursorDataBoxIsMadeOnFirstUseAndHiddenBySplitting)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    EXPECT_EQ(nullptr, pView->GetCursorBox());
    // The order matters, because the box finds its values by position. The close is at index 4 and
    // its label and value are read from rows 8 and 9, that is 2 * 4 and 2 * 4 + 1. The leading
    // sign is not shown: "+10.60" appears as "10.60".
    CStringArray values;
    values.Add("20080305");
    values.Add("+10.50");
    values.Add("+10.80");
    values.Add("-10.20");
    values.Add("+10.60");
    values.Add(" 1200");
    values.Add(" 12.3万");
    values.Add("+0.10");
    values.Add("1.25%");
    pView->ShowCursorData(&values, NULL, CUTBOX_KLINE);
    CCutPageBox* pBox = pView->GetCursorBox();
    ASSERT_NE(nullptr, pBox);
    CString strName;
    pBox->GetWindowText(strName);
    EXPECT_EQ(CString("CCutPageBox"), strName);
    EXPECT_TRUE(pBox->IsChildBox());
    EXPECT_EQ(pView, pBox->GetParent());
    EXPECT_TRUE(pBox->IsWindowVisible());
    EXPECT_EQ(CString("收盘"), pBox->GetRowText(8));
    EXPECT_EQ(CString("10.60"), pBox->GetRowText(9));
    pView->ShowCursorData(NULL, NULL, 0);   // no values: hidden
    // Hiding keeps the box: the same object is returned, and the next call with values shows it
    // again.
    EXPECT_EQ(pBox, pView->GetCursorBox());
    EXPECT_FALSE(pBox->IsWindowVisible());
    pView->ShowCursorData(&values, NULL, CUTBOX_KLINE);
    EXPECT_TRUE(pBox->IsWindowVisible());
    ASSERT_EQ(1, pView->Split(SPLIT_COLUMNS));
    EXPECT_FALSE(pBox->IsWindowVisible());
    // Taken before the view goes, since pBox may not be used afterwards. The box is a child
    // window, so Windows destroys it together with the view.
    HWND hBox = pBox->m_hWnd;
    pView->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hBox));
}

namespace {
std::vector<std::string> g_questions;
BOOL g_bAnswer = FALSE;
// Answers in place of a message box, which would block the test run. The caption and text are
// joined by "|" so that one string checks both.
BOOL RecordQuestion(LPCSTR lpszText, LPCSTR lpszCaption)
{
    g_questions.push_back(std::string(lpszCaption) + "|" + lpszText);
    return g_bAnswer;
}
// A chart page that notes the calls of its own export.
class ExportNotingPage : public CCutBase
{
public:
    int ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd) override
    {
        m_calls.push_back(std::to_string(nMode) + "|" + lpszPath);
        m_pWnd = pWnd;
        return 1;
    }
    std::vector<std::string> m_calls;
    CWnd* m_pWnd = NULL;
};
} // namespace

TEST_F(PageViews, ExportAsksBeforeWritingAPicture)
{
    CViewCutPage* pView = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST, 200, 100);
    ExportNotingPage page;
    pView->m_pCurrentPage = &page;
    std::string strPath = std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "export.bmp";
    // A file left by an earlier run would bring up the overwrite question first and would also
    // make the "No writes nothing" check fail.
    DeleteFileA(strPath.c_str());
    g_questions.clear();
    g_pfnViewQuestion = RecordQuestion;
    g_bAnswer = FALSE;
    EXPECT_EQ(0, pView->ExportPage(strPath.c_str(), EXPORT_FORMAT_PICTURE));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath.c_str())) << "No writes nothing";
    g_bAnswer = TRUE;
    // The file does not exist yet, so this asks the plain output question again; after the Yes the
    // picture is written.
    EXPECT_EQ(1, pView->ExportPage(strPath.c_str(), EXPORT_FORMAT_PICTURE));
    EXPECT_TRUE(page.m_calls.empty()) << "the picture is the view's";
    // The other formats are the chart page's own export, with the view.
    EXPECT_EQ(1, pView->ExportPage(strPath.c_str(), 1));
    EXPECT_EQ(std::vector<std::string>{"1|" + strPath}, page.m_calls);
    EXPECT_EQ(static_cast<CWnd*>(pView), page.m_pWnd);
    // Put back before the assertion below, because a failed ASSERT leaves the test at once and
    // later tests would keep the recording function.
    g_pfnViewQuestion = s_pfnProgramViewQuestion;
    ASSERT_EQ(3u, g_questions.size());
    EXPECT_EQ("确认提示|确定输出文件到：" + strPath + "吗？", g_questions[0]);
    EXPECT_EQ("确认提示|文件：" + strPath + "已存在，确定要覆盖吗？", g_questions[2]);
    EXPECT_EQ("BM", testsupport::ReadWholeFile(strPath).substr(0, 2));
    pView->m_pCurrentPage = NULL;
}
