// The data maintenance sheet "数据管理" opened by 30026 in a real page frame,
// driven through its real controls: its two pages, the single 退出 button,
// Enter that does not close it, the category check list and 重置, the
// export page's refusals and question, the job records the frame receives,
// the import page's formats; the frame's progress window of the data jobs;
// and an export and an import run through the frame's worker end to end.
#include "controls/ControlsTest.h"
#include "datastore/DataTestFolder.h"
#include "market/MarketTestData.h"
#include "base/DragDataParam.h"
#include "base/KLineRecord.h"
#include "base/StockEntry.h"
#include "calc/CalcFrame.h"
#include "base/RegisteredMessages.h"
#include "calc/WaitDialogRes.h"
#include "calc/WaitProgressDlg.h"
#include "base/DateTimeHelpers.h"
#include "datastore/BarFile.h"
#include "datastore/ProgressRecord.h"
#include "datastore/DataExportRequest.h"
#include "datastore/DataImportRequest.h"
#include "features/datamaint/DataBuildData.h"
#include "features/datamaint/DataMaintRes.h"
#include "features/datamaint/DownloadData.h"
#include "fw/MDIFrameWnd.h"
#include "market/MarketTables.h"
#include "pages/DataImportWorker.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/PageCommandHooks.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

// Each test opens the sheet with RunSheet, whose message does not return until the sheet closes,
// so ModalScript steps prepared beforehand act on the real windows and copy out what the
// assertions need. Whatever the sheet decides reaches JobFrame as a g_nMsgDownloadData message; it
// copies the job records and, unless m_bRunJobs is set, stops them there. Tests that set the flag
// let the base frame run the job and pump messages until IsDataJobRunning is false before looking
// at files. Prompt texts arrive in g_prompts through g_pfnShowNoticePrompt. The market tables are
// built once for the suite, while windows, prompts and the temporary folder are new for each test.
CONTROLS_TEST_APP()

namespace {

// A page frame that keeps copies of the job records it receives and, when
// asked, hands them to its own handler (the data worker).
class JobFrame : public CKqChildFrame
{
public:
    // While false, export and import records are copied and answered with 0, so no job starts.
    // Other messages, progress reports and file lists among them, reach the base frame either way.
    bool m_bRunJobs = false;
    // Runs once when a job first reports a step (on this thread, while the
    // worker waits for the answer).
    std::function<void()> m_onFirstStep;
    // Copies rather than pointers, because lParam points at a record of the sender, which need not
    // outlive the message. Refused jobs are counted too, since the copy is made before the base
    // frame sees the message.
    std::vector<DataExportRequest> m_exports;
    std::vector<DataImportRequest> m_imports;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam 2 carries a progress record and state 5 is a counted step. The null test has to
        // come before the cast record is read.
        if (message == g_nMsgDownloadData && wParam == 2 && lParam != 0 && ((const ProgressRecord*)lParam)->lState == 5 &&
            m_onFirstStep)
        {
            // Swapping empties the member before the call. The step may pump messages in a message
            // box, and a further progress report arriving then must not start it a second time.
            std::function<void()> step;
            step.swap(m_onFirstStep);
            step();
        }
        // wParam 5 brings an export record and 4 an import record. The two types differ, so the
        // cast must follow wParam.
        if (message == g_nMsgDownloadData && lParam != 0 && (wParam == 4 || wParam == 5))
        {
            if (wParam == 5)
                m_exports.push_back(*(const DataExportRequest*)lParam);
            else
                m_imports.push_back(*(const DataImportRequest*)lParam);
            if (!m_bRunJobs)
                return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A global, because the prompt hook is a plain function pointer that carries no context. SetUp
// empties it, so back() in a test is a prompt of that test.
std::vector<std::string> g_prompts;
void RecordPrompt(LPCSTR lpszText)
{
    g_prompts.push_back(lpszText);
}

std::string Text(HWND hWnd)
{
    return ModalScript::WindowText(hWnd);
}

std::string ItemText(HWND hDialog, int nID)
{
    return Text(::GetDlgItem(hDialog, nID));
}

// Sets the picker by message instead of by typing, so the result does not depend on the date
// format of the machine. The time fields stay zero.
void SetDate(HWND hPage, int nID, WORD wYear, WORD wMonth, WORD wDay)
{
    SYSTEMTIME st = {};
    st.wYear = wYear;
    st.wMonth = wMonth;
    st.wDay = wDay;
    ::SendDlgItemMessage(hPage, nID, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

// A real click on a control of a dialog.
void Click(HWND hDialog, int nID)
{
    HWND hControl = ::GetDlgItem(hDialog, nID);
    // The rectangle is read inside the callback, when the position is asked for, and not once in
    // advance. A failed ASSERT leaves only this helper: the calling script step goes on, though
    // the test is marked as failed.
    ASSERT_TRUE(testsupport::ClickWhenReady(
        hControl,
        [hControl](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hControl, &rc);
            pt = testsupport::Centre(rc);
            return true;
        },
        "control " + std::to_string(nID)));
    // The click is taken before the pointer moves on.
    PumpUntil([] { return testsupport::InputTaken(); });
}

// Keys typed for real into the focused window.
void PressKey(WORD wKey)
{
    // Key down and key up go in one SendInput call. The input goes to whichever window has the
    // focus, so callers first click the control that is meant to receive it.
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = wKey;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    PumpUntil([] { return testsupport::InputTaken(); });
}

// The list shows its check state as the item's image, so the image index is the answer: 1 for
// checked, 0 for unchecked, in row order.
std::vector<int> Checks(CListCtrl& list)
{
    std::vector<int> checks;
    for (int i = 0; i < list.GetItemCount(); i++)
    {
        LVITEM item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        list.GetItem(&item);
        checks.push_back(item.iImage);
    }
    return checks;
}

// The control answers NULL once the sheet has been ended, even if its window is still visible. The
// tests use that to tell an open sheet from an ended one.
HWND PageOf(HWND hSheet)
{
    return (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// The frames are created with new and never deleted here: MFC frame windows delete themselves when
// their window is destroyed, and destroying the main frame takes the page frame with it.
class DataMaintTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramMessages();
        std::vector<SubMarketInfo> sh = {markettest::MakeSub("上证A股", 0x1101, 0, 2)};
        // The sub-market code 0x1101 in each stock ties it to the sub-market above. Later tests
        // find the same securities again by this code and the six digits.
        std::vector<MarketStockRecord> shStocks = {markettest::MakeStock("浦发银行", 0x1101, "600000"),
                                                   markettest::MakeStock("邯郸钢铁", 0x1101, "600001")};
        // The two leading blanks are on purpose: the first test expects the list to show this name
        // without them.
        std::vector<SubMarketInfo> sz = {markettest::MakeSub("  深证A股", 0x1201, 0, 1)};
        std::vector<MarketStockRecord> szStocks = {markettest::MakeStock("平安银行", 0x1201, "000001")};
        for (auto* p : {&sh, &sz})
            (void)p;
        std::string a = markettest::MakeMarketBlock("sh", 0x1100, 20240115, 1, sh, shStocks);
        std::string b = markettest::MakeMarketBlock("sz", 0x1200, 20240115, 1, sz, szStocks);
        MarketTable* pTable = NULL;
        // The same pTable goes through both calls, so the second market is added with the first
        // one's result at hand.
        BuildMarketTable(a.data(), (int)a.size(), 2, &pTable, NULL, NULL, FALSE);
        BuildMarketTable(b.data(), (int)b.size(), 1, &pTable, NULL, NULL, FALSE);
    }
    void SetUp() override
    {
        InitDataPaths();
        InstallDataMaintenanceCommand();
        // With this hook the notices end up in g_prompts as text that a test can compare.
        g_pfnShowNoticePrompt = RecordPrompt;
        g_prompts.clear();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pFrame = new JobFrame;
        // The qualified name calls the MDI child's own Create directly, whatever the derived frame
        // classes may declare under that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_strFolder = testsupport::MakeTempFolder("datamaint");
    }
    void TearDown() override
    {
        // A running worker reports to the page frame and waits for its answers, so it has to
        // finish before the windows are destroyed and the folder is removed.
        PumpUntil([] { return !IsDataJobRunning(); });
        // Not the application's main window when it goes: that would end
        // the modal loops of the next test (WM_QUIT).
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        g_pfnShowNoticePrompt = NULL;
        testsupport::RemoveFolderTree(m_strFolder);
    }
    // 30026 through the frame; the script acts on the sheet meanwhile.
    void RunSheet(ModalScript& script)
    {
        // SendMessage returns only after the sheet's modal loop has ended. The script must
        // therefore be complete before this call, and one of its steps must close the sheet, or
        // the test hangs here. Done() then shows that no step was left waiting.
        m_pFrame->SendMessage(WM_COMMAND, COMMAND_DATA_MAINTENANCE, 0);
        EXPECT_TRUE(script.Done());
    }
    static CDataBuildData* BuildPage(HWND hSheet)
    {
        // FromHandlePermanent gives the existing C++ object of the sheet and creates no temporary
        // wrapper, which is what makes the cast valid. The page pointer is good only while the
        // sheet is open.
        return ((CDownloadData*)CWnd::FromHandlePermanent(hSheet))->GetBuildPage();
    }

    CMDIFrameWnd* m_pMain = NULL;
    JobFrame* m_pFrame = NULL;
    std::string m_strFolder;
};

} // namespace

TEST_F(DataMaintTest, TheSheetHasTwoPagesOnly退出AndEnterDoesNotCloseIt)
{
    // Results are collected in locals outside the script, since the sheet and its controls are
    // gone when RunSheet returns.
    std::vector<std::string> tabs, items;
    std::vector<int> checksBefore, checksAfter;
    bool bOkHidden = false, bApplyShown = true, bOtherShown = true, bOpenAfterEnter = false;
    std::string strCancel;
    ModalScript script;
    script.Then("数据管理", [&](HWND hSheet) {
        HWND hTab = (HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0);
        for (int i = 0; i < TabCtrl_GetItemCount(hTab); i++)
        {
            char sz[64] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = sz;
            item.cchTextMax = sizeof(sz);
            ::SendMessageA(hTab, TCM_GETITEMA, i, (LPARAM)&item);
            tabs.push_back(sz);
        }
        bOkHidden = !::IsWindowVisible(::GetDlgItem(hSheet, IDOK));
        HWND hApply = ::GetDlgItem(hSheet, 0x3021);
        // A missing button and a hidden one both count as not shown.
        bApplyShown = hApply != NULL && ::IsWindowVisible(hApply);
        strCancel = ItemText(hSheet, IDCANCEL);
        CDataBuildData* pPage = BuildPage(hSheet);
        for (int i = 0; i < pPage->m_list.GetItemCount(); i++)
            items.push_back((LPCSTR)pPage->m_list.GetItemText(i, 0));
        // Read before the click on 重置 further down, so that the two lists show the state on
        // opening and the state after the reset.
        checksBefore = Checks(pPage->m_list);
        bOtherShown = ::IsWindowVisible(::GetDlgItem(pPage->m_hWnd, IDC_BUILD_TO_OTHER)) != FALSE;
        // Enter in the output edit and in the list: the sheet stays.
        Click(pPage->m_hWnd, IDC_BUILD_OUTPUT);
        // The click just before put the focus into the edit. If Enter were taken as the default
        // button, the sheet would end or a job record would appear; the checks at the end of the
        // test cover both.
        PressKey(VK_RETURN);
        Click(pPage->m_hWnd, IDC_BUILD_RESET);
        PressKey(VK_RETURN);
        // Read after the second Enter, so this also shows that the key did not bring the checks
        // back.
        checksAfter = Checks(pPage->m_list);
        // And in the import page's path edit.
        ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
        Click(PageOf(hSheet), IDC_SETUP_PATH);
        PressKey(VK_RETURN);
        EXPECT_TRUE(PumpThrough());
        // An ended sheet stays on the screen until its loop next looks: it
        // runs on while the control still has a current page.
        bOpenAfterEnter = ::IsWindow(hSheet) && ::IsWindowVisible(hSheet) &&
                          ::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
        Click(hSheet, IDCANCEL);
    });
    RunSheet(script);
    EXPECT_EQ((std::vector<std::string>{"生成数据", "安装数据"}), tabs);
    EXPECT_TRUE(bOkHidden);
    EXPECT_FALSE(bApplyShown);
    EXPECT_EQ("退出", strCancel);
    // Both sub-markets, the name trimmed on the left, checked; 重置 clears them.
    EXPECT_EQ((std::vector<std::string>{"上证A股", "深证A股"}), items);
    EXPECT_EQ((std::vector<int>{1, 1}), checksBefore);
    EXPECT_EQ((std::vector<int>{0, 0}), checksAfter);
    EXPECT_FALSE(bOtherShown) << "输出数据到栎原 changes nothing and is not offered";
    EXPECT_TRUE(bOpenAfterEnter);
    EXPECT_TRUE(m_pFrame->m_exports.empty());
}

// The export page's checks, each on a freshly opened sheet: what the user
// sets, the message (or question) that follows, and whether the page stays.
TEST_F(DataMaintTest, TheExportPageRefusesWhatCannotBeGenerated)
{
    // A file with known content, read again at the end: answering No to the overwrite question
    // must leave it as it was.
    const std::string strExisting = m_strFolder + "old.qel";
    testsupport::WriteWholeFile(strExisting, std::string("keep me"));
    const std::string strNew = m_strFolder + "new.qel";
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // One row per refusal. set changes the page away from a valid state, strMessage is the full
    // text expected, and nAnswer is the button id posted to the box. pszWhat labels failures, and
    // a label beginning with "days" also means that the days edit is expected to be visible.
    struct Case
    {
        const char* pszWhat;
        std::function<void(HWND hPage)> set;
        std::string strPath;
        std::string strMessage;
        int nAnswer;
    } cases[] = {
        {"end date after today", [&](HWND hPage) { SetDate(hPage, IDC_BUILD_END, (WORD)(now.wYear + 1), 1, 1); },
         strNew, " 设置有误，请重新调整！ ", IDOK},
        {"start after end",
         [&](HWND hPage) {
             // Both dates lie in the past, so only their order is wrong and the rule about today
             // cannot be what refuses them.
             SetDate(hPage, IDC_BUILD_START, 2024, 1, 10);
             SetDate(hPage, IDC_BUILD_END, 2024, 1, 2);
         },
         strNew, " 设置有误，请重新调整！ ", IDOK},
        {"nothing checked", [&](HWND hPage) { Click(hPage, IDC_BUILD_RESET); }, strNew, " 设置有误，请重新调整！ ",
         IDOK},
        {"days mode, the start before 1987",
         [&](HWND hPage) {
             // 20000 days are almost 55 years: counted back from January 2024 the start falls in
             // 1969. It stays before 1987 for any today up to autumn 2041.
             Click(hPage, IDC_BUILD_DAYS_MODE);
             ::SetDlgItemTextA(hPage, IDC_BUILD_DAYS, "20000");
         },
         strNew, " 您输入的数值太大,导致了时间越界,请重新调整！ ", IDOK},
        {"existing output file, No", [&](HWND) {}, strExisting,
         "指定文件: " + strExisting + " 已经存在，如果继续，文件将被覆盖，继续吗？", IDNO},
    };
    for (const Case& c : cases)
    {
        std::string strMessage;
        bool bStays = false, bDaysShown = false;
        ModalScript script;
        script.Then("数据管理", [&](HWND hSheet) {
            HWND hPage = PageOf(hSheet);
            ::SetDlgItemTextA(hPage, IDC_BUILD_OUTPUT, c.strPath.c_str());
            c.set(hPage);
            Click(hPage, IDC_BUILD_START_JOB);
        });
        script.Then("提示", [&](HWND hBox) {
            // The text is read before the answer is posted, as the box closes on it. Posting lets
            // this step return first.
            strMessage = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, c.nAnswer, 0);
        });
        // Once the message is answered the sheet is still there.
        script.Then("数据管理", [&](HWND hSheet) {
            // Not ended: an ended sheet shows until its loop next looks.
            bStays = ::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
            // Shows that the page kept its mode through the refusal: the days edit is visible in
            // the days case and hidden in the four others.
            bDaysShown = ::IsWindowVisible(::GetDlgItem(PageOf(hSheet), IDC_BUILD_DAYS)) != FALSE;
            ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        RunSheet(script);
        EXPECT_EQ(c.strMessage, strMessage) << c.pszWhat;
        EXPECT_TRUE(bStays) << c.pszWhat;
        EXPECT_EQ(std::string(c.pszWhat).find("days") == 0, bDaysShown) << c.pszWhat;
    }
    // Covers every case of the loop, the question answered with No included.
    EXPECT_TRUE(m_pFrame->m_exports.empty());
    EXPECT_EQ("keep me", testsupport::ReadWholeFile(strExisting));
}

// A good range sends the export record to the page frame and closes the
// sheet; days mode sends N and the start N days back.
TEST_F(DataMaintTest, AGoodChoiceSendsTheExportRecordAndClosesTheSheet)
{
    ModalScript script;
    script.Then("数据管理", [&](HWND hSheet) {
        HWND hPage = PageOf(hSheet);
        // This choice is what makes lDataKind 1 below; the second half of the test leaves the kind
        // alone and gets 0.
        Click(hPage, IDC_BUILD_KIND_MIN5);
        SetDate(hPage, IDC_BUILD_START, 2024, 1, 3);
        SetDate(hPage, IDC_BUILD_END, 2024, 1, 8);
        ::SetDlgItemTextA(hPage, IDC_BUILD_OUTPUT, (m_strFolder + "a.qel").c_str());
        Click(hPage, IDC_BUILD_START_JOB);
    });
    RunSheet(script);
    ASSERT_EQ(1u, m_pFrame->m_exports.size());
    const DataExportRequest& r = m_pFrame->m_exports[0];
    EXPECT_EQ(DATA_JOB_EXPORT, r.wFlags);
    EXPECT_EQ(20240103, r.lStartDate);
    // This field has two meanings. In range mode it is the end date as a yyyymmdd number, here
    // 20240108; in days mode it is the number of days, 0 in the second record.
    EXPECT_EQ(20240108, r.lEndOrDays);
    EXPECT_EQ(m_strFolder + "a.qel", std::string(r.strOutputPath));
    EXPECT_EQ(0, r.lReserved);
    EXPECT_EQ(1, r.lDataKind);

    ModalScript days;
    days.Then("数据管理", [&](HWND hSheet) {
        HWND hPage = PageOf(hSheet);
        Click(hPage, IDC_BUILD_DAYS_MODE);
        ::SetDlgItemTextA(hPage, IDC_BUILD_DAYS, "0");
        ::SetDlgItemTextA(hPage, IDC_BUILD_OUTPUT, (m_strFolder + "b.qel").c_str());
        Click(hPage, IDC_BUILD_START_JOB);
    });
    RunSheet(days);
    ASSERT_EQ(2u, m_pFrame->m_exports.size());
    EXPECT_EQ(0, m_pFrame->m_exports[1].lEndOrDays);
    // With N = 0 the start is zero days back, which is today itself.
    EXPECT_EQ(GetTodayDate(), m_pFrame->m_exports[1].lStartDate);
    EXPECT_EQ(0, m_pFrame->m_exports[1].lDataKind);
}

TEST_F(DataMaintTest, TheImportPageSendsEachFormatsRecord)
{
    // The format byte is not the combo index: indexes 0 and 1 send 0 and 1, but index 2 sends 3.
    // The flags differ for each format as well.
    struct
    {
        int nFormat;
        const char* pszBrowse;
        WORD wFlags;
        BYTE nFormatByte;
    } cases[] = {
        {0, "查找文件...", 0x0028, 0},
        {1, "查找路径...", 0x0048, 1},
        {2, "查找文件...", 0x8008, 3},
    };
    for (const auto& c : cases)
    {
        std::string strBrowse, strPathAfterChange;
        ModalScript script;
        script.Then("数据管理", [&](HWND hSheet) {
            ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
            // Fetched after the switch to page 1, otherwise it would be the export page. The "left
            // over" path lets the test see that a change of format empties the edit. CB_SETCURSEL
            // raises no CBN_SELCHANGE, so the notification is sent by hand.
            HWND hPage = PageOf(hSheet);
            ::SetDlgItemTextA(hPage, IDC_SETUP_PATH, "left over");
            ::SendDlgItemMessage(hPage, IDC_SETUP_FORMAT, CB_SETCURSEL, c.nFormat, 0);
            ::SendMessage(hPage, WM_COMMAND, MAKEWPARAM(IDC_SETUP_FORMAT, CBN_SELCHANGE),
                          (LPARAM)::GetDlgItem(hPage, IDC_SETUP_FORMAT));
            strBrowse = ItemText(hPage, IDC_SETUP_BROWSE);
            strPathAfterChange = ItemText(hPage, IDC_SETUP_PATH);
            ::SetDlgItemTextA(hPage, IDC_SETUP_PATH, "C:\\source\\x.dat");
            Click(hPage, IDC_SETUP_START_JOB);
        });
        RunSheet(script);
        EXPECT_EQ(c.pszBrowse, strBrowse) << c.nFormat;
        EXPECT_EQ("", strPathAfterChange) << c.nFormat;
        ASSERT_FALSE(m_pFrame->m_imports.empty());
        // The frame's list grows over the loop, so the newest record is the one of this format.
        // The reference is used only until the next sheet adds another.
        const DataImportRequest& r = m_pFrame->m_imports.back();
        EXPECT_EQ(c.wFlags, r.wFlags) << c.nFormat;
        EXPECT_EQ(c.nFormatByte, r.nFormat) << c.nFormat;
        EXPECT_EQ(255, r.nEndMark);
        EXPECT_EQ(0, r.nByte1 | r.nByte2);
        EXPECT_EQ(0, r.lValue1 | r.lValue2);
        EXPECT_EQ("C:\\source\\x.dat", std::string(r.strSource));
    }
    EXPECT_EQ(3u, m_pFrame->m_imports.size());
}

// The progress of a data job in the frame's progress window.
TEST_F(DataMaintTest, TheFrameShowsAJobsProgressAndPrompts)
{
    // One record is reused for all reports, with only its state and counts changed. State 0 opens
    // the window.
    ProgressRecord record = {};
    record.lState = 0;
    const LRESULT lFlag = m_pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    // The answer to a progress report is the continue flag; it is how the worker learns whether to
    // go on.
    EXPECT_EQ((LRESULT)GetDataJobContinueFlag(), lFlag);
    CWaitProgressDlg* pDialog = GetStatisticsProgressWindow();
    ASSERT_NE((CWaitProgressDlg*)NULL, pDialog);
    EXPECT_EQ("准备...", ItemText(pDialog->m_hWnd, IDC_WAIT_STATUS));
    EXPECT_EQ(WAIT_KIND_BUSY_WORK, pDialog->m_nKind);
    EXPECT_TRUE(IsDataProgressShown());
    // The fraction is current over total: 30 of 120 gives 0.25 and 4 of 4 gives 1.0. State 1 has
    // no total, so its bar position is not compared.
    struct
    {
        long lState, lTotal, lCurrent;
        const char* pszText;
        double dFraction;
    } steps[] = {
        {1, 0, 0, "进行中...", 0.0},
        {5, 120, 30, "进行中: 30 / 120", 0.25},
        {4, 4, 4, "进行中: 4 / 4", 1.0},
    };
    for (const auto& s : steps)
    {
        record.lState = s.lState;
        record.lTotal = s.lTotal;
        record.lCurrent = s.lCurrent;
        m_pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
        EXPECT_EQ(s.pszText, ItemText(pDialog->m_hWnd, IDC_WAIT_STATUS)) << s.lState;
        int nMin = 0, nMax = 0;
        pDialog->m_progress.GetRange(nMin, nMax);
        if (s.lState != 1)
            EXPECT_NEAR(s.dFraction, (double)pDialog->m_progress.GetPos() / (nMax - nMin), 0.01) << s.lState;
    }
    // State 2 closes the window, so pDialog must not be used from here on.
    record.lState = 2;
    m_pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    EXPECT_EQ((CWaitProgressDlg*)NULL, GetStatisticsProgressWindow());
    // A step without the window does nothing.
    record.lState = 5;
    m_pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    EXPECT_EQ((CWaitProgressDlg*)NULL, GetStatisticsProgressWindow());
    // wParam 8: the text as it stands goes to the prompt window.
    m_pFrame->SendMessage(g_nMsgDownloadData, 8, (LPARAM) "错误提示...\r\n\r\n文件不存在");
    EXPECT_EQ((std::vector<std::string>{"错误提示...\r\n\r\n文件不存在"}), g_prompts);
}

// Neither of the two named files exists in the new folder, so the job has to get through both
// names and still come to an end.
TEST_F(DataMaintTest, AFileListKeepsItsOwnerWindowAndRunsEachName)
{
    g_prompts.clear();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 1, 1, NULL, NULL));
    DataImportRequest request = {};
    request.hNotifyWnd = owner.m_hWnd;
    request.strSource = (m_strFolder + "a.txt;" + m_strFolder + "b.txt").c_str();
    m_pFrame->SendMessage(g_nMsgDownloadData, 10, (LPARAM)&request);
    // The flags were zero when the record was sent: the frame fills in the caller's own record,
    // and must leave the window handle in it alone.
    EXPECT_EQ(DATA_JOB_FILE_LIST, request.wFlags);
    EXPECT_EQ(owner.m_hWnd, request.hNotifyWnd);
    // The job was given the owner's handle, so the window is kept until the job is over.
    EXPECT_TRUE(PumpUntil([] { return !IsDataJobRunning(); }));
    owner.DestroyWindow();
}

// 生成数据 of the two sub-markets through the frame's worker, then 安装数据 of
// the file into an empty client folder: the same bars come back.
TEST_F(DataMaintTest, AnExportInstalledThroughTheImportPageGivesTheSameBars)
{
    // Held by pointer so that it can be replaced halfway through the test: the first folder holds
    // the source data, the second is the empty client that takes the file in.
    std::unique_ptr<DataTestFolder> pFolder(new DataTestFolder);
    const std::string strRoot = *pFolder / "source";
    ::WritePrivateProfileStringA("数据读取路径", "盘后数据", strRoot.c_str(), GetAppProfilePath());
    std::map<std::string, std::vector<KLineRecord>> sources;
    int nSeed = 0;
    for (const char* pszPath : {"\\shase\\day\\600000.day", "\\shase\\day\\600001.day", "\\sznse\\day\\000001.day"})
    {
        std::vector<KLineRecord> bars;
        // The dates can be counted up as plain numbers because they stay within one month. That
        // gives 11 bars per file.
        for (DWORD dwDay = 20240102; dwDay <= 20240112; dwDay++)
        {
            KLineRecord bar = {};
            bar.dwTime = dwDay;
            // nSeed runs on across the files, so all 33 closes differ: 600000 has 10000 to 10370
            // and 600001 starts at 10407. Bars taken from the wrong day or the wrong security
            // would not compare equal.
            bar.lClose = 10000 + 37 * (nSeed++);
            bar.lOpen = bar.lClose - 20;
            bar.lHigh = bar.lClose + 50;
            bar.lLow = bar.lClose - 60;
            bar.lAmount = bar.lClose * 3;
            bar.dwVolume = (DWORD)bar.lClose * 5;
            bars.push_back(bar);
        }
        const std::string strPath = strRoot + pszPath;
        // The + 1 keeps the trailing backslash, so the path passed is that of the folder and not
        // of the file.
        MakeDir(strPath.substr(0, strPath.rfind('\\') + 1).c_str(), TRUE);
        testsupport::WriteWholeFile(strPath, std::string((const char*)bars.data(), bars.size() * sizeof(KLineRecord)));
        // Keyed by the six digits before ".day", which the comparison at the end uses to look the
        // bars up.
        sources[std::string(pszPath).substr(std::string(pszPath).rfind('\\') + 1, 6)] = bars;
    }
    const std::string strOutput = m_strFolder + "market.qel";
    m_pFrame->m_bRunJobs = true;
    ModalScript exportScript;
    exportScript.Then("数据管理", [&](HWND hSheet) {
        HWND hPage = PageOf(hSheet);
        SetDate(hPage, IDC_BUILD_START, 2024, 1, 3);
        SetDate(hPage, IDC_BUILD_END, 2024, 1, 8);
        ::SetDlgItemTextA(hPage, IDC_BUILD_OUTPUT, strOutput.c_str());
        Click(hPage, IDC_BUILD_START_JOB);
    });
    RunSheet(exportScript);
    // The sheet closes as soon as the record is sent, while the worker may still be writing. The
    // prompt and the file are looked at only after it has stopped.
    ASSERT_TRUE(PumpUntil([] { return !IsDataJobRunning(); }));
    ASSERT_FALSE(g_prompts.empty());
    EXPECT_NE(std::string::npos, g_prompts.back().find("^_^ 数据生成成功,结果文件:" + strOutput + "\r\n\r\n"));
    const std::string file = testsupport::ReadWholeFile(strOutput);
    ASSERT_GE(file.size(), 24u);
    // These are the four bytes of 12344321 (hex BC5C01), lowest byte first.
    EXPECT_EQ(0, memcmp(file.data(), "\x01\x5C\xBC\x00", 4)) << "12344321";
    EXPECT_EQ(0, memcmp(file.data() + file.size() - 8, "\xFF\xFF\xFF\xFF\0\0\0\0", 8));
    // The literal is split before the digits because a hex escape takes in every hex digit that
    // follows it; in one piece, \x11 would swallow "600000".
    EXPECT_EQ(0, memcmp(file.data() + 16, "\xFF\xFF\xFF\xFF\x00\x11" "600000", 12));

    // An empty client folder takes the file in through 安装数据.
    pFolder.reset(new DataTestFolder);
    ::WritePrivateProfileStringA("数据读取路径", "盘后数据", "", GetAppProfilePath());
    ModalScript importScript;
    importScript.Then("数据管理", [&](HWND hSheet) {
        ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
        HWND hPage = PageOf(hSheet);
        ::SetDlgItemTextA(hPage, IDC_SETUP_PATH, strOutput.c_str());
        Click(hPage, IDC_SETUP_START_JOB);
    });
    RunSheet(importScript);
    ASSERT_TRUE(PumpUntil([] { return !IsDataJobRunning(); }));
    for (const auto& s : std::vector<std::pair<WORD, const char*>>{{0x1101, "600000"}, {0x1101, "600001"}, {0x1201, "000001"}})
    {
        StockKey key = MakeKey(s.first, s.second);
        CString strPath;
        GetLocalDataFilePath(strPath, &key, PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", NULL);
        CBarFile bars;
        ASSERT_TRUE(bars.Open(strPath)) << s.second;
        // The export ran from 3 to 8 January, and the sources have a bar for each calendar day, so
        // six of the eleven remain.
        ASSERT_EQ(6, bars.GetCount()) << s.second;
        std::vector<KLineRecord> got(6);
        bars.Read(0, 6, got.data());
        const std::vector<KLineRecord>& source = sources[s.second];
        for (int i = 0; i < 6; i++)
        {
            // Source index 0 is 2 January, before the range. The installed bars 0 to 5 therefore
            // match source bars 1 to 6.
            const KLineRecord& e = source[1 + i];
            EXPECT_EQ(e.dwTime, got[i].dwTime) << s.second;
            EXPECT_EQ(e.lOpen, got[i].lOpen) << s.second;
            EXPECT_EQ(e.lHigh, got[i].lHigh) << s.second;
            EXPECT_EQ(e.lLow, got[i].lLow) << s.second;
            EXPECT_EQ(e.lClose, got[i].lClose) << s.second;
            EXPECT_EQ(e.lAmount, got[i].lAmount) << s.second;
            EXPECT_EQ(e.dwVolume, got[i].dwVolume) << s.second;
        }
    }
}

// A security handed to the page ("Compile Drag Data", as the keyboard wizard
// does) is listed checked; the list's own reports are not. With only that
// security checked the range holds just it.
TEST_F(DataMaintTest, ASecurityHandedToThePageJoinsTheRange)
{
    std::vector<std::string> items;
    std::vector<int> checks;
    ModalScript script;
    script.Then("数据管理", [&](HWND hSheet) {
        CDataBuildData* pPage = BuildPage(hSheet);
        DragDataParam param;
        param.lKind = 0;
        param.key = MakeKey(0x1101, "600001");
        // With the page itself as wParam the message counts as the list's report and must add
        // nothing. The next one, with another sender value, adds the security, so three rows are
        // expected and not four.
        pPage->SendMessage(g_nMsgCompileDragData, (WPARAM)pPage, (LPARAM)&param);   // the list's own report
        pPage->SendMessage(g_nMsgCompileDragData, 0x1000, (LPARAM)&param);
        for (int i = 0; i < pPage->m_list.GetItemCount(); i++)
            items.push_back((LPCSTR)pPage->m_list.GetItemText(i, 0));
        checks = Checks(pPage->m_list);
        // Both sub-markets are unchecked, which leaves only the added security in row 2 for the
        // range.
        pPage->m_list.SetItemChecked(0, FALSE);
        pPage->m_list.SetItemChecked(1, FALSE);
        SetDate(pPage->m_hWnd, IDC_BUILD_START, 2024, 1, 3);
        SetDate(pPage->m_hWnd, IDC_BUILD_END, 2024, 1, 8);
        ::SetDlgItemTextA(pPage->m_hWnd, IDC_BUILD_OUTPUT, (m_strFolder + "one.qel").c_str());
        Click(pPage->m_hWnd, IDC_BUILD_START_JOB);
    });
    RunSheet(script);
    EXPECT_EQ((std::vector<std::string>{"上证A股", "深证A股", "邯郸钢铁"}), items);
    EXPECT_EQ((std::vector<int>{1, 1, 1}), checks);
    ASSERT_EQ(1u, m_pFrame->m_exports.size());
    // The frame stops the record in this test, so no worker has run: the range is already filled
    // by the time the page sends its record.
    const CArray<StockEntry*, StockEntry*>& range = GetCalcLibrary().range;
    ASSERT_EQ(1, range.GetSize());
    EXPECT_EQ("600001", std::string(range[0]->GetCode()));
}

// A second job while one runs asks first; Yes stops the running export,
// which leaves no file and says so.
TEST_F(DataMaintTest, ASecondJobAsksAndYesStopsTheRunningExport)
{
    std::unique_ptr<DataTestFolder> pFolder(new DataTestFolder);
    const std::string strRoot = *pFolder / "source";
    ::WritePrivateProfileStringA("数据读取路径", "盘后数据", strRoot.c_str(), GetAppProfilePath());
    for (const char* pszPath : {"\\shase\\day\\600000.day", "\\shase\\day\\600001.day", "\\sznse\\day\\000001.day"})
    {
        KLineRecord bar = {};
        // A single bar inside the exported range is enough, as the export only has to reach its
        // first counted step.
        bar.dwTime = 20240105;
        bar.lClose = 1000;
        const std::string strPath = strRoot + pszPath;
        MakeDir(strPath.substr(0, strPath.rfind('\\') + 1).c_str(), TRUE);
        testsupport::WriteWholeFile(strPath, std::string((const char*)&bar, sizeof(bar)));
    }
    const std::string strOutput = m_strFolder + "stopped.qel";
    m_pFrame->m_bRunJobs = true;
    std::string strQuestion;
    DataExportRequest second = {};
    second.wFlags = DATA_JOB_EXPORT;
    second.strOutputPath = (m_strFolder + "second.qel").c_str();
    // Set before the sheet opens, because the job starts from there. The locals captured by
    // reference stay alive until the job has ended, which is waited for below.
    m_pFrame->m_onFirstStep = [&] {
        ModalScript script;
        script.Then("提示：", [&](HWND hBox) {
            strQuestion = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDYES, 0);
        });
        // This call stays in the question box until the script answers Yes. Meanwhile the worker
        // is still waiting for the reply to its first step, so the export cannot finish before it
        // is told to stop.
        m_pFrame->SendMessage(g_nMsgDownloadData, 5, (LPARAM)&second);
        EXPECT_TRUE(script.Done());
    };
    ModalScript exportScript;
    exportScript.Then("数据管理", [&](HWND hSheet) {
        HWND hPage = PageOf(hSheet);
        SetDate(hPage, IDC_BUILD_START, 2024, 1, 3);
        SetDate(hPage, IDC_BUILD_END, 2024, 1, 8);
        ::SetDlgItemTextA(hPage, IDC_BUILD_OUTPUT, strOutput.c_str());
        Click(hPage, IDC_BUILD_START_JOB);
    });
    RunSheet(exportScript);
    ASSERT_TRUE(PumpUntil([] { return !IsDataJobRunning(); }));
    EXPECT_EQ("当前正在处理...，是否终止？", strQuestion);
    ASSERT_FALSE(g_prompts.empty());
    // The last prompt names the first job's output file, so it is the running export that reports
    // the stop.
    EXPECT_NE(std::string::npos, g_prompts.back().find("O_O 用户终止生成" + strOutput + "\r\n\r\n"));
    EXPECT_FALSE(testsupport::PathExists(strOutput));
    EXPECT_FALSE(testsupport::PathExists(m_strFolder + "second.qel")) << "the second job did not start";
    // Both records reached the frame, the second being copied before the question came up. Yes
    // only ended the running job and did not start the new one.
    EXPECT_EQ(2u, m_pFrame->m_exports.size());
    ::WritePrivateProfileStringA("数据读取路径", "盘后数据", "", GetAppProfilePath());
}
