// The page frame's main commands with a cut page as the active view: the
// period commands as F8 with the period index, the ex-rights modes, the
// watch-list toggle, InitDat\ emptied by re-initialisation, commands of no
// entry handed to the page, keys that stand for commands, the next page,
// full screen, the default templates restored, a block choice opening
// the quote board report of the block in the page, the context help and the
// print commands' state.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "support/Waits.h"
#include "support/OwnWindows.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/DragDataParam.h"
#include "fw/StatusBar.h"
#include "fw/ToolBar.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/views/ViewMulti.h"
#include "fw/CmdUI.h"
#include <windowsx.h>
#include "datastore/DataPaths.h"
#include "pages/AccountHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/SyntheticKey.h"
#include "pages/WizardViewHooks.h"
#include "support/TestFiles.h"
#include "market/MarketTables.h"
#include <string>
#include <vector>

namespace {

// One WM_KEYDOWN as it arrived at the page. The synthetic mark is a copy of g_bSyntheticKey taken
// at arrival, because the flag is down again by the time a test looks at the record.
struct KeyPress
{
    UINT nKey;
    LPARAM lParam;
    BOOL bSynthetic;
};

// The active view of these tests. It notes key presses, commands and left button releases and
// returns 0 without passing them on, so CViewCutPage's own handling of them never runs; other
// messages go to the base class.
class RecordingPage : public CViewCutPage
{
public:
    std::vector<KeyPress> m_keys;
    std::vector<UINT> m_commands;
    std::vector<CPoint> m_clicks;
    // What FakeStockRecord answers when the frame asks for the page's record. A market type of 0
    // stands for a page without a security; FakeSetStockInfo overwrites the whole record.
    StockInfoRecord m_stock;
    // Filled by FakeOpenReport through the hook, not by a window message. Entries add up within a
    // test.
    std::vector<StockInfoRecord> m_reports;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
        {
            // The flag has to be read here, while the message is being handled.
            m_keys.push_back({(UINT)wParam, lParam, g_bSyntheticKey});
            return 0;
        }
        if (message == WM_COMMAND)
        {
            // Only the low word of wParam is the command's ID; the high word carries the
            // notification code.
            m_commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_LBUTTONUP)
        {
            // These macros keep the sign, so a release left of or above the page's client area is
            // recorded with negative coordinates; LOWORD and HIWORD would turn them into large
            // positive ones.
            m_clicks.push_back(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return 0;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

// The hooks are plain function pointers with no context argument, so they find the test's page
// through this pointer. SetUp sets it for each test and TearDown clears it.
RecordingPage* s_pPage = NULL;

// Fails, leaving pOut untouched, for another view or while the page's record has market type 0. A
// test therefore gives its page a security just by setting m_stock before the command.
BOOL FakeStockRecord(CWnd* pView, StockInfoRecord* pOut)
{
    if (pView != s_pPage || s_pPage->m_stock.key.wMarketType == 0)
        return FALSE;
    *pOut = s_pPage->m_stock;
    return TRUE;
}

// Keeps a copy of the record, so a test can read it after the caller's record is gone. Another
// view also gets 1, but nothing is noted for it.
int FakeOpenReport(CWnd* pView, const StockInfoRecord* pRecord, int, int)
{
    if (pView == s_pPage)
        s_pPage->m_reports.push_back(*pRecord);
    return 1;
}

// Writes the same record that FakeStockRecord reads, so a security stored by the frame shows both
// in m_stock and in the frame's next question.
void FakeSetStockInfo(CWnd* pView, const StockInfoRecord* pRecord)
{
    if (pView == s_pPage)
        s_pPage->m_stock = *pRecord;
}

// The counter outlives a single test, so a test sets it to 0 before the command it counts.
int s_nBacks = 0;
void CountBack(CWnd* pView)
{
    if (pView == s_pPage)
        s_nBacks++;
}

int s_nAutoTurns = 0;
void CountAutoTurn(CWnd* pView)
{
    if (pView == s_pPage)
        s_nAutoTurns++;
}

// The same answer for whichever view is asked, so the tests' pages differ by their record and not
// by their chart kind.
int ChartKind(CWnd*)
{
    return 4;
}

// Each test gets a main frame, one page frame and a RecordingPage as its active view, with the
// view hooks replaced by the fakes above. The hooks are program-wide, so the former set is saved
// first and put back in TearDown.
class MainCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function's static is initialised once, so the default items are set up by the first
        // test only. Later tests work on the same settings object, which is why those that depend
        // on option bits clear them first.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        m_saved = g_wizardViewHooks;
        g_wizardViewHooks.pfnGetStockRecord = FakeStockRecord;
        g_wizardViewHooks.pfnOpenReport = FakeOpenReport;
        g_wizardViewHooks.pfnChartKind = ChartKind;
        g_wizardViewHooks.pfnSetStockInfo = FakeSetStockInfo;
        g_wizardViewHooks.pfnGoBack = CountBack;
        g_wizardViewHooks.pfnToggleAutoTurn = CountAutoTurn;
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        // The qualified name calls the base class's Create directly, whatever CKqChildFrame itself
        // declares under that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        s_pPage = new RecordingPage;
        ASSERT_TRUE(s_pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(s_pPage, FALSE);
        LastCreatedPageFrame = m_pFrame;
    }
    void TearDown() override
    {
        // The hooks go back before the windows are destroyed, so the fakes are no longer called
        // while the page is being taken down.
        g_wizardViewHooks = m_saved;
        LastCreatedPageFrame = NULL;
        // TearDown also runs after a failed ASSERT in SetUp, when the main window may not exist.
        // Destroying the main window takes the page frame and the page with it.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        s_pPage = NULL;
    }
    // SendMessage returns only after the frame has handled the command, so a test can check the
    // result in its next statement. What the frame posts instead of sending still needs
    // PumpPosted.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }

    WizardViewHooks m_saved;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

TEST_F(MainCommands, PeriodsGoToTheChartPageAsF8WithTheirIndex)
{
    for (UINT nID : {29844u, 29849u, 29850u, 29851u, 29853u})
    {
        s_pPage->m_keys.clear();
        Command(nID);
        ASSERT_EQ(1u, s_pPage->m_keys.size()) << nID;
        EXPECT_EQ((UINT)VK_F8, s_pPage->m_keys[0].nKey);
        // The high word is the command's distance from 29843 and the low word that of the parent
        // message's ID. 29844 gives index 1, so 0x00010000 plus the low word; 29853 gives index
        // 10, so 0x000A0000 plus the low word.
        EXPECT_EQ((LPARAM)(((nID - 29843) << 16) | (g_nMsgParentMsg & 0xFFFF)), s_pPage->m_keys[0].lParam) << nID;
    }
}

TEST_F(MainCommands, TheShellsBarsSeeEveryMainMenuCommand)
{
    // Static because only a lambda without captures converts to the plain function pointer of the
    // hook; it is emptied first since it would keep entries from a repeated run.
    static std::vector<UINT> s_seen;
    s_seen.clear();
    g_pfnMainMenuCommandSeen = [](UINT nID) { s_seen.push_back(nID); };
    Command(29849);
    // This one is handed on to the page rather than done by the frame, yet the hook must see it as
    // well.
    Command(30012);
    g_pfnMainMenuCommandSeen = NULL;
    // Sent after the hook is taken off, so 29850 must be missing from the list.
    Command(29850);
    EXPECT_EQ((std::vector<UINT>{29849u, 30012u}), s_seen);
}

TEST_F(MainCommands, KeysAndCommandsWithoutAnEntryReachThePage)
{
    Command(30012);
    Command(30013);
    // The frame's own: the communication settings re-read, and commands
    // of its tool group and of 30112-30122 whose windows do not exist.
    for (UINT nID : {30022u, 29815u, 29825u, 30115u, 30122u})
        Command(nID);
    // A drawing tool is the page's too; while the tools do nothing it is
    // grey, and the framework does not route a grey command: its dispatch
    // is asked directly.
    Command(30090);
    EXPECT_FALSE(m_pFrame->HasMainCommandAction(30090));
    // Sends the command past the framework's enable check. This direct call, not the Command
    // before it, puts the one 30090 into the page's list.
    EXPECT_TRUE(m_pFrame->OnMainMenuCommand(30090));
    // The whole list is compared, so it also shows that none of the five commands of the frame's
    // own leaked through to the page.
    EXPECT_EQ((std::vector<UINT>{30012, 30013, 30090}), s_pPage->m_commands);
    struct
    {
        UINT nID;
        UINT nKey;
        // Unlike the period commands, these keys carry no parent message ID: lParam is 0, except
        // for the F10 of 30014.
        LPARAM lParam;
    } keys[] = {{29882, VK_DELETE, 0}, {29975, VK_UP, 0},  {29980, VK_NEXT, 0},
                {30014, VK_F10, 0x1000}, {30015, VK_RETURN, 0}};
    for (const auto& k : keys)
    {
        // Emptied for each command, so that the count of one below speaks of this command alone.
        s_pPage->m_keys.clear();
        Command(k.nID);
        ASSERT_EQ(1u, s_pPage->m_keys.size()) << k.nID;
        EXPECT_EQ(k.nKey, s_pPage->m_keys[0].nKey) << k.nID;
        EXPECT_EQ(k.lParam, s_pPage->m_keys[0].lParam) << k.nID;
    }
}

TEST_F(MainCommands, KeysThatStandForCommands)
{
    // F5 to a single-stock page (page code 105) with the command in the
    // high word; other pages do not take it.
    s_pPage->m_stock.key.wMarketType = 0x1101;
    // Only the page code changes between the two halves of this check (105, then 36), so the code
    // alone decides whether the key is sent.
    s_pPage->m_stock.lValue = 105;
    Command(29843);
    ASSERT_EQ(1u, s_pPage->m_keys.size());
    EXPECT_EQ((UINT)VK_F5, s_pPage->m_keys[0].nKey);
    // Here the high word is the command itself and not an index: 29843 is 0x7493, so the value is
    // 0x74930000 plus the low word of the message ID.
    EXPECT_EQ((LPARAM)((29843u << 16) | (g_nMsgParentMsg & 0xFFFF)), s_pPage->m_keys[0].lParam);
    s_pPage->m_stock.lValue = 36;
    s_pPage->m_keys.clear();
    Command(29843);
    EXPECT_TRUE(s_pPage->m_keys.empty()) << "an index page";

    // History recall: Enter marked as synthetic while it is on its way.
    Command(30050);
    ASSERT_EQ(1u, s_pPage->m_keys.size());
    EXPECT_EQ((UINT)VK_RETURN, s_pPage->m_keys[0].nKey);
    // This is the copy made on arrival; the global flag checked next must already be down again.
    EXPECT_TRUE(s_pPage->m_keys[0].bSynthetic);
    EXPECT_FALSE(g_bSyntheticKey) << "only during the call";

    // Tab only for a report view; Esc only for a menu page: 返回 takes
    // another page's view host back one page.
    s_pPage->m_keys.clear();
    s_nBacks = 0;
    Command(29806);
    Command(30009);
    EXPECT_TRUE(s_pPage->m_keys.empty());
    // Two commands were sent but just one step back is counted, and neither of them produced a key
    // on this page.
    EXPECT_EQ(1, s_nBacks);
    // 自动换页 is the page's own switch.
    s_nAutoTurns = 0;
    Command(29803);
    EXPECT_EQ(1, s_nAutoTurns);
}

TEST_F(MainCommands, TheBarCommandsShowAndHideTheMainFramesBars)
{
    // Without the bars nothing happens.
    Command(29796);
    Command(29799);
    CToolBar* pTools = new CToolBar;
    // The bar object deletes itself together with its window, so the test holds a plain pointer
    // and never frees it. The status bar below is set up the same way.
    pTools->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pTools->Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP, 29796));
    CStatusBar* pStatus = new CStatusBar;
    pStatus->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pStatus->Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 4099));
    // Reads the bar's own style bit. IsWindowVisible would also ask the parents, and this fixture
    // creates the main frame without WS_VISIBLE.
    auto shown = [](CWnd* pBar) { return (pBar->GetStyle() & WS_VISIBLE) != 0; };
    Command(29796);
    EXPECT_FALSE(shown(pTools));
    // Each command must touch its own bar only, so the other one is checked too.
    EXPECT_TRUE(shown(pStatus));
    Command(29799);
    EXPECT_FALSE(shown(pStatus));
    Command(29796);
    Command(29799);
    EXPECT_TRUE(shown(pTools));
    EXPECT_TRUE(shown(pStatus));
    // The commands stay with the frame even when the bars do not exist, as in the first two calls.
    EXPECT_TRUE(s_pPage->m_commands.empty());
}

int s_nGradeWizards = 0;
void CountGradeWizard()
{
    s_nGradeWizards++;
}

TEST_F(MainCommands, ConnectingToInformationRunsTheGradeWizardWithoutTheProfileTest)
{
    RunGradeWizardFn saved = g_pfnRunGradeWizard;
    g_pfnRunGradeWizard = &CountGradeWizard;
    const CString strProfile = GetAppProfilePath();
    // The prompt entry is present while the command runs, and the wizard must still run exactly
    // once.
    WritePrivateProfileStringA("GradeAutoUpdatePrompt", "AutoUpdatePrompt", "1", strProfile);
    s_nGradeWizards = 0;
    Command(30034);
    // A NULL value deletes the entry from the profile. This and the hook's return come before the
    // checks, so nothing is left behind for other tests.
    WritePrivateProfileStringA("GradeAutoUpdatePrompt", "AutoUpdatePrompt", NULL, strProfile);
    g_pfnRunGradeWizard = saved;
    EXPECT_EQ(1, s_nGradeWizards);
    EXPECT_TRUE(s_pPage->m_commands.empty());
}

TEST_F(MainCommands, NextPageActivatesTheNextFrame)
{
    CKqChildFrame* pSecond = new CKqChildFrame;
    ASSERT_TRUE(pSecond->CMDIChildWnd::Create(NULL, "second", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              CFrameWnd::rectDefault, m_pMain));
    // Brings the first frame to the front whatever creating the second one did. With only two
    // frames the next page is always the other one, so the result does not hang on the window
    // order.
    m_pFrame->MDIActivate();
    ASSERT_EQ((CWnd*)m_pFrame, m_pMain->MDIGetActive());
    Command(30017);
    EXPECT_EQ((CWnd*)pSecond, m_pMain->MDIGetActive());
}

TEST_F(MainCommands, FullScreenDropsTheCaptionAndBringsItBack)
{
    // Writing a profile string creates a missing file but not a missing folder.
    CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    // The prompt was answered "do not tell again" before.
    WritePrivateProfileStringA("切换到全屏状态", "33554432", "0", GetSysPath(SYSPATH_SETTING) + "again.ini");
    CPublicData* pData = GetDisplaySettings();
    // The settings are shared by all tests; with the bit cleared, the first 29996 is sure to
    // switch full screen on and the second to switch it off.
    pData->ClearOptionBits(0x100, 0);
    Command(29996);
    EXPECT_EQ(0x100u, pData->GetDisplayOptions() & 0x100);
    LONG lStyle = GetWindowLongA(m_pMain->m_hWnd, GWL_STYLE);
    EXPECT_TRUE(lStyle & WS_POPUP);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME (0x00C00000). A thin border alone leaves
    // 0x00800000, which is non-zero but not a caption, so the masked value has to be compared with
    // the whole constant.
    EXPECT_NE(WS_CAPTION, lStyle & WS_CAPTION) << "no caption, a thin border";
    Command(29996);
    EXPECT_EQ(0u, pData->GetDisplayOptions() & 0x100);
    lStyle = GetWindowLongA(m_pMain->m_hWnd, GWL_STYLE);
    EXPECT_EQ(WS_CAPTION, lStyle & WS_CAPTION);
    EXPECT_EQ(0, lStyle & WS_POPUP);
}

// Closes the next message box of this process and keeps its text.
class BoxAnswerer
{
public:
    // The command blocks the test's thread while its box is open, so a second thread has to
    // answer, and it must be started before the command is sent. Members are constructed before
    // this body runs, so the thread finds m_strText ready.
    BoxAnswerer() { m_hThread = CreateThread(NULL, 0, Run, this, 0, NULL); }
    // Run writes into this object, so the object may not go away before the thread has ended.
    ~BoxAnswerer()
    {
        testsupport::WaitForEnd(m_hThread, "the box answerer");
        CloseHandle(m_hThread);
    }
    // Waits for the thread first; only then is the string complete and free of a concurrent write.
    // The destructor may wait again, since an ended thread's handle stays signalled.
    std::string Text()
    {
        testsupport::WaitForEnd(m_hThread, "the box answerer");
        return m_strText;
    }

private:
    // CreateThread takes a plain function, hence static, with the object passed as the parameter.
    static DWORD WINAPI Run(void* pParam)
    {
        BoxAnswerer* pThis = (BoxAnswerer*)pParam;
        pThis->m_strText = testsupport::AnswerOwnMessageBox();
        return 0;
    }
    HANDLE m_hThread;
    std::string m_strText;
};

TEST_F(MainCommands, RestoringTheDefaultsCopiesBothTemplatesBack)
{
    const std::string strSetting = std::string(GetSysPath(SYSPATH_SETTING));
    CreateDirectoryA(strSetting.c_str(), NULL);
    // Both templates start with text that differs from their copies, so the checks at the end can
    // tell a restored file from an untouched one.
    testsupport::WriteWholeFile(strSetting + "ColorTempl.cfg", std::string("changed"));
    testsupport::WriteWholeFile(strSetting + "FontTempl.cfg", std::string("changed"));
    testsupport::WriteWholeFile(strSetting + "ColorTempl.cfg.bak", std::string("colours"));
    // The first run finds only the colour copy; one missing copy is enough for the failure
    // message.
    DeleteFileA((strSetting + "FontTempl.cfg.bak").c_str());
    {
        // The block ends the first answerer before the second one starts, so two threads never
        // wait for a box at once.
        BoxAnswerer box;
        Command(30063);
        EXPECT_EQ("恢复默认设置失败.", box.Text()) << "one copy is missing";
    }
    testsupport::WriteWholeFile(strSetting + "FontTempl.cfg.bak", std::string("fonts"));
    {
        BoxAnswerer box;
        Command(30063);
        EXPECT_EQ("恢复默认设置成功,重新运行软件.", box.Text());
    }
    EXPECT_EQ("colours", testsupport::ReadWholeFile(strSetting + "ColorTempl.cfg"));
    EXPECT_EQ("fonts", testsupport::ReadWholeFile(strSetting + "FontTempl.cfg"));
}

TEST_F(MainCommands, ExRightsForwardTwiceTurnsItOffAndTheCycleStartsForward)
{
    CPublicData* pData = GetDisplaySettings();
    // The two bits hold one mode: 0 is off, 0x40000 forward, 0xC0000 backward. 29929 steps 0,
    // 0x40000, 0xC0000 and back to 0, while 29925 and 29926 ask for forward and backward directly.
    pData->ClearOptionBits(0xC0000, 0);
    Command(29929);
    EXPECT_EQ(0x40000u, pData->GetDisplayOptions() & 0xC0000) << "no mode: 29929 sends 29925";
    Command(29925);
    EXPECT_EQ(0u, pData->GetDisplayOptions() & 0xC0000) << "the second forward switches it off";
    Command(29926);
    EXPECT_EQ(0xC0000u, pData->GetDisplayOptions() & 0xC0000);
    Command(29929);
    EXPECT_EQ(0u, pData->GetDisplayOptions() & 0xC0000) << "backward cycles to off";
    // The mode is off here, so 29925 sets 0x40000 and the following 29929 moves it on to 0xC0000.
    Command(29925);
    Command(29929);
    EXPECT_EQ(0xC0000u, pData->GetDisplayOptions() & 0xC0000) << "forward cycles to backward";
    // Leaves ex-rights off, as the settings object is shared with the tests that follow.
    pData->ClearOptionBits(0xC0000, 0);
}

TEST_F(MainCommands, ReinitialisingEmptiesInitDat)
{
    CString strFolder = GetSysPath(SYSPATH_INITDAT);
    CreateDirectoryA(strFolder, NULL);
    testsupport::WriteWholeFile(std::string(strFolder) + "market.dat", std::string("x"));
    Command(29894);
    EXPECT_FALSE(testsupport::PathExists(std::string(strFolder) + "market.dat"));
    EXPECT_TRUE(testsupport::PathExists(std::string(strFolder))) << "the folder itself stays for the new files";
}

TEST_F(MainCommands, ABlockChoiceOpensTheBlocksQuoteBoardReport)
{
    DragDataParam choice;
    choice.SetText("没有的板块");
    // The page's record still has market type 0, so the report must open without a security on the
    // page.
    EXPECT_EQ(1, m_pFrame->ShowWizardChoice(4101, &choice));
    ASSERT_EQ(1u, s_pPage->m_reports.size());
    // 130 is the page code of a quote board, the same code that the zoom key test uses for a page
    // that takes no zoom.
    EXPECT_EQ(130, s_pPage->m_reports[0].lValue);
    EXPECT_EQ(0x8200, s_pPage->m_reports[0].lKindWord) << "a name the program does not know";
    EXPECT_EQ(CString("没有的板块"), s_pPage->m_reports[0].GetName());
    choice.SetText(SELF_BLOCK_NAME);
    EXPECT_EQ(1, m_pFrame->ShowWizardChoice(4101, &choice));
    // The first report is still in the list; this choice adds the second.
    ASSERT_EQ(2u, s_pPage->m_reports.size());
    EXPECT_EQ(0x8300, s_pPage->m_reports[1].lKindWord) << "the watch list is always a known block";
}

TEST_F(MainCommands, AChosenSecurityGoesToThePageWithEnter)
{
    // The page starts with another security and a page code of its own, so the checks can tell the
    // replaced key from the fields that must survive.
    s_pPage->m_stock.lValue = 105;
    s_pPage->m_stock.key.wMarketType = 0x1101;
    memcpy(s_pPage->m_stock.key.szCode, "990001", 6);
    DragDataParam choice;
    choice.key.wMarketType = 0x1201;
    memcpy(choice.key.szCode, "390002", 6);
    EXPECT_NE(0, m_pFrame->ShowWizardChoice(4096, &choice));
    ASSERT_EQ(1u, s_pPage->m_keys.size());
    EXPECT_EQ((UINT)VK_RETURN, s_pPage->m_keys[0].nKey);
    // The Enter of a chosen security carries 0x1000, while the Enter of command 30015 carries 0.
    EXPECT_EQ(0x1000, s_pPage->m_keys[0].lParam);
    EXPECT_EQ(0x1201, s_pPage->m_stock.key.wMarketType) << "the page's record takes the chosen key";
    EXPECT_EQ(105, s_pPage->m_stock.lValue) << "and keeps the rest";
}

TEST_F(MainCommands, TheWatchListToggleAddsThePagesStockThenRemovesIt)
{
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = 0x1100;
    pTable->m_nSubMarketCount = 1;
    pTable->ResizeStocks(1);
    StockEntry* pEntry = pTable->GetStockAt(0);
    // The entry belongs to the first sub-market of the 0x1100 table, hence the 1 in the low
    // digits.
    pEntry->m_key.wMarketType = 0x1101;
    memcpy(pEntry->m_key.szCode, "990001", 6);
    pTable->AddEntryToIndexes(pEntry, 0);
    ASSERT_EQ(1, AddMarketTable(pTable));
    s_pPage->m_stock.key = pEntry->m_key;
    CPublicData* pData = GetDisplaySettings();
    CreateDirectoryA(GetSysPath(SYSPATH_BLOCK), NULL);
    // Without a block file the watch list is empty, so the first toggle has to add the stock.
    // SELF_BLOCK_NAME is a string literal that joins with ".blk" at compile time.
    DeleteFileA(GetSysPath(SYSPATH_BLOCK) + SELF_BLOCK_NAME ".blk");

    Command(29997);
    // The block is read back with the stock's key: 1 means that it is in the list, 0 after the
    // second toggle that it is not.
    EXPECT_EQ(1, pData->ReadBlockFile(NULL, SELF_BLOCK_NAME, true, &pEntry->m_key, NULL, NULL)) << "added";
    Command(29997);
    EXPECT_EQ(0, pData->ReadBlockFile(NULL, SELF_BLOCK_NAME, true, &pEntry->m_key, NULL, NULL)) << "removed";
    // The table map is program-wide and would otherwise offer this table to later tests.
    RemoveMarketTable(0x1100);
}

} // namespace

namespace {

// The menu's items as "id|text|checked".
std::vector<std::string> MenuItems(CMenu& menu)
{
    std::vector<std::string> items;
    for (int i = 0; i < menu.GetMenuItemCount(); i++)
    {
        // Starts empty so that a separator, which has no text, comes out as "0|".
        char szText[128] = "";
        // Items are addressed by position, because separators have no ID by which they could be
        // told apart.
        menu.GetMenuString((UINT)i, szText, sizeof(szText), MF_BYPOSITION);
        const UINT nState = menu.GetMenuState((UINT)i, MF_BYPOSITION);
        items.push_back(std::to_string(menu.GetMenuItemID(i)) + "|" + szText + ((nState & MF_CHECKED) ? "|checked" : ""));
    }
    return items;
}

// The frame's update of the menu's item at the position, as a popup menu's
// walk asks it.
void UpdateItem(CKqChildFrame* pFrame, CMenu& menu, int nIndex)
{
    // Only the one item is asked, unlike a full menu walk. The position and count let the frame's
    // handler insert or remove items around it, so the menu may have another length after the
    // call.
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = (UINT)nIndex;
    state.m_nIndexMax = (UINT)menu.GetMenuItemCount();
    state.m_nID = menu.GetMenuItemID(nIndex);
    state.DoUpdate(pFrame, FALSE);
}

} // namespace

TEST_F(MainCommands, ThePageWindowListNamesEveryOpenPageAndActivatesTheChosenOne)
{
    CKqChildFrame* pSecond = new CKqChildFrame;
    ASSERT_TRUE(pSecond->CMDIChildWnd::Create(NULL, "600000-分时走势", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              CFrameWnd::rectDefault, m_pMain));
    CPageDefine define;
    define.name = "报价";
    // The frame's page name comes from this definition, while the list of open pages comes from
    // the registry, so both are set up.
    m_pFrame->SetPageDefine(define, FALSE);
    RegisterPageFrameName("报价", m_pFrame);
    RegisterPageFrameName("分时走势", pSecond);
    m_pFrame->MDIActivate();
    ASSERT_EQ((CWnd*)m_pFrame, m_pMain->MDIGetActive());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "层叠(&C)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 29157, "窗口");
    // Position 2 holds the placeholder 29157. The handler replaces it with one item per page, so
    // the two items before it and the two pages make four.
    UpdateItem(m_pFrame, menu, 2);
    const std::vector<std::string> items = MenuItems(menu);
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ(std::to_string(ID_WINDOW_CASCADE) + "|层叠(&C)", items[0]);
    EXPECT_EQ("0|", items[1]);
    // One item per open page, in the registry's order: a title with "-"
    // shows both halves, another the page name; the active page is checked.
    const bool bPageFirst = items[2].find("报价") != std::string::npos;
    // IDs run on from the placeholder: the first page gets 29158, the second 29159. The title
    // "600000-分时走势" is split at the "-" into "[600000]分时走势"; the other page has no such title and
    // shows its name. Either order of the registry is accepted.
    EXPECT_EQ(bPageFirst ? "29158|1、报价|checked" : "29158|1、[600000]分时走势", MenuItems(menu)[2]);
    EXPECT_EQ(bPageFirst ? "29159|2、[600000]分时走势" : "29159|2、报价|checked", MenuItems(menu)[3]);
    // Updated again (the list's first item the anchor): the same list.
    UpdateItem(m_pFrame, menu, 2);
    // The anchor is now the item 29158. The old entries must be replaced: adding to them would
    // give six items instead of four.
    EXPECT_EQ(4, menu.GetMenuItemCount());
    // Choosing the other page's item brings that page to the front.
    Command(bPageFirst ? 29159 : 29158);
    EXPECT_EQ((CWnd*)pSecond, m_pMain->MDIGetActive());
    // The registry outlives the test, and its entries would point to frames that TearDown
    // destroys.
    UnregisterPageFrame(pSecond);
    UnregisterPageFrame(m_pFrame);
}

TEST_F(MainCommands, TheUserPageListShowsThePagesOfTheMainMenuWithTheirHotKeys)
{
    const std::string strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
    const std::string strStore = strDir + "页面设置.cfg";
    ::DeleteFileA(strStore.c_str());
    // A split page stays in the store only with its page file.
    ASSERT_TRUE(testsupport::WriteWholeFile(strDir + "我的页面.qte", std::string("page")));
    // The hidden page has its file too, so only its own menu setting can keep it off the list.
    ASSERT_TRUE(testsupport::WriteWholeFile(strDir + "隐藏页面.qte", std::string("page")));
    ::WritePrivateProfileStringA("我的页面", "页面ID", "26043", strStore.c_str());
    ::WritePrivateProfileStringA("我的页面", "快键", "Ctrl+1", strStore.c_str());
    ::WritePrivateProfileStringA("隐藏页面", "页面ID", "26043", strStore.c_str());
    ::WritePrivateProfileStringA("隐藏页面", "在主菜单里显示", "0", strStore.c_str());
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strStore.c_str());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 40506, "打开/删除(&O)...");
    menu.AppendMenu(MF_STRING, 29115, "用户页面");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 40507, "关闭当前页面\tCtrl+F4");
    // The placeholder 29115 becomes 29116 for the first listed page, with the hot key after the
    // tab. The hidden page neither appears nor takes a number.
    UpdateItem(m_pFrame, menu, 1);
    EXPECT_EQ((std::vector<std::string>{"40506|打开/删除(&O)...", "29116|1、我的页面\tCtrl+1", "0|",
                                        "40507|关闭当前页面\tCtrl+F4"}),
              MenuItems(menu));
    // Without a page of the main menu the list and its separator go.
    ::WritePrivateProfileStringA("我的页面", "在主菜单里显示", "0", strStore.c_str());
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strStore.c_str());
    // Position 1 now holds the listed page 29116 instead of the placeholder, so the update must
    // recognise the list by its first item. Removing that item and the separator leaves two of the
    // four.
    UpdateItem(m_pFrame, menu, 1);
    EXPECT_EQ((std::vector<std::string>{"40506|打开/删除(&O)...", "40507|关闭当前页面\tCtrl+F4"}), MenuItems(menu));
    ::DeleteFileA(strStore.c_str());
    ::DeleteFileA((strDir + "我的页面.qte").c_str());
    ::DeleteFileA((strDir + "隐藏页面.qte").c_str());
}

namespace {

// Whether the frame's update enables the command.
struct EnableProbe : public CCmdUI
{
    // -1 stays when no one called Enable, which keeps "not decided" apart from grey (0) and
    // enabled (1).
    int nEnabled = -1;
    void Enable(BOOL bOn) override
    {
        nEnabled = bOn ? 1 : 0;
        // The override replaces the base class's Enable, so it must also report that the state was
        // decided. Otherwise DoUpdate, told to grey commands without a handler, would go on to
        // decide by itself and overwrite the answer.
        m_bEnableChanged = TRUE;
    }
};

// Asks with no menu behind the state, so the answer comes from the frame's update handling alone.
int Enabled(CKqChildFrame* pFrame, UINT nID)
{
    EnableProbe probe;
    probe.m_nID = nID;
    probe.DoUpdate(pFrame, TRUE);
    return probe.nEnabled;
}

// Lets the frame's posted messages through to the page.
void PumpPosted()
{
    // Empties the thread's whole queue, for every window and including messages posted during the
    // dispatching, and returns once nothing is waiting.
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

} // namespace

TEST_F(MainCommands, TheZoomKeysGoToTheChartPagesOfASecurityOnly)
{
    struct Case
    {
        long lPageCode;   // the page's record: 96 trend, 105 technical analysis, 130 a board
        bool bTakes;
    };
    for (const Case& c : {Case{105, true}, Case{96, true}, Case{130, false}})
    {
        // A fresh record for each case, so nothing from the previous page code remains.
        s_pPage->m_stock = StockInfoRecord();
        s_pPage->m_stock.lValue = c.lPageCode;
        s_pPage->m_stock.key.wMarketType = 0x1101;
        for (UINT nID : {28773u, 28774u})
        {
            s_pPage->m_keys.clear();
            EXPECT_EQ(c.bTakes ? 1 : 0, Enabled(m_pFrame, nID)) << c.lPageCode << " " << nID;
            Command(nID);
            // The key is posted, not sent, so it reaches the page only here. A page that takes no
            // key needs the pumping as well, or its empty list would prove nothing.
            PumpPosted();
            if (!c.bTakes)
            {
                EXPECT_TRUE(s_pPage->m_keys.empty()) << c.lPageCode;
                continue;
            }
            ASSERT_EQ(1u, s_pPage->m_keys.size()) << c.lPageCode << " " << nID;
            EXPECT_EQ(nID == 28773u ? (UINT)VK_DOWN : (UINT)VK_UP, s_pPage->m_keys[0].nKey);
        }
    }
}

TEST_F(MainCommands, OutsideProgramSettingsOpenTheSettingsSheetAtItsPage)
{
    // A copy of the whole hook set, put back at the end because the hooks are shared by the
    // program.
    const FrameWindowHooks saved = g_frameWindowHooks;
    g_frameWindowHooks.pfnShowSystemSettings = NULL;
    EXPECT_EQ(0, Enabled(m_pFrame, 28901)) << "grey without the sheet";
    // Static for the same reason as the command hook's list: the lambda may not capture anything.
    static std::vector<int> s_pages;
    s_pages.clear();
    g_frameWindowHooks.pfnShowSystemSettings = [](CWnd*, int nPage) {
        s_pages.push_back(nPage);
        return (int)IDOK;
    };
    EXPECT_EQ(1, Enabled(m_pFrame, 28901));
    Command(28901);
    EXPECT_EQ(std::vector<int>{10020}, s_pages) << "the page of the outside programs";
    g_frameWindowHooks = saved;
}

// 上下文相关帮助 (57669) switches the what's-this mode on and off; switched
// on with Shift held, the page (it has no report grid) takes a left button
// release where the cursor is, in its own coordinates.
TEST_F(MainCommands, ContextHelpSwitchesTheWhatsThisModeAndShiftExplainsAtOnce)
{
    CPublicData* pData = GetDisplaySettings();
    pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
    // Its menu item carries a check mark while the mode is on.
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_CONTEXT_HELP, "上下文相关帮助\tShift+F1");
    // Runs the frame's update before reading the mark, so every call shows the present mode and
    // not the one at the last update.
    auto checked = [&]() {
        UpdateItem(m_pFrame, menu, 0);
        return (menu.GetMenuState(ID_CONTEXT_HELP, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_FALSE(checked());
    Command(ID_CONTEXT_HELP);
    EXPECT_NE(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
    EXPECT_TRUE(checked());
    EXPECT_TRUE(s_pPage->m_clicks.empty()) << "without Shift";
    Command(ID_CONTEXT_HELP);
    EXPECT_EQ(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
    EXPECT_FALSE(checked());

    BYTE keys[256];
    ::GetKeyboardState(keys);
    const BYTE cShift = keys[VK_SHIFT];
    // The high bit marks the key as down in this thread's keyboard state. The command is sent on
    // the same thread, so GetKeyState sees Shift held there without any real key press.
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    Command(ID_CONTEXT_HELP);
    // The former Shift state is put back before the checks, so a failure leaves no pressed key
    // behind.
    keys[VK_SHIFT] = cShift;
    ::SetKeyboardState(keys);
    // The release comes in addition to the switch: Shift does not keep the mode from going on.
    EXPECT_NE(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
    // The position was read in screen coordinates before the command, while the page records
    // client ones. The comparison holds only if the cursor does not move in between.
    s_pPage->ScreenToClient(&cursor);
    EXPECT_EQ((std::vector<CPoint>{cursor}), s_pPage->m_clicks);
    pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
}

// The print commands follow the page: a page view's print handler enables
// 打印 and 打印预览 (print setup has none here); a multi-chart page prints
// nothing, all grey.
TEST_F(MainCommands, PrintingIsGreyOnAMultiChartPage)
{
    auto enabled = [this](UINT nID) {
        // A new state for each ID, so no answer carries over from the previous command.
        CTestCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(m_pFrame, TRUE);
        return state.m_bEnabled;
    };
    EXPECT_TRUE(enabled(ID_FILE_PRINT));
    EXPECT_TRUE(enabled(ID_FILE_PRINT_PREVIEW));
    EXPECT_FALSE(enabled(ID_FILE_PRINT_SETUP));
    CViewMulti* pMulti = new CViewMulti;
    ASSERT_TRUE(pMulti->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame, 1002, NULL));
    // The first page stays a child of the frame; changing the active view alone must turn the
    // print commands grey.
    m_pFrame->SetActiveView(pMulti, FALSE);
    for (UINT nID : {ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(enabled(nID)) << nID;
    // The recording page becomes active again, so TearDown finds the frame as SetUp left it.
    m_pFrame->SetActiveView(s_pPage, FALSE);
}
