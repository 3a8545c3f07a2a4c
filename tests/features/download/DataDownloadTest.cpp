// The data download dialog against the test quote server, driven through
// its real controls in its own thread: the opening (title, market tree,
// kinds), the refusals of a start, the request the server logs, the bars
// written to the local day files, the end answer and the closing with
// "完成后自动关闭本窗口。", and a refused or missing server.
#include "controls/ControlsTest.h"
#include "market/LinkTestSupport.h"
#include "datastore/DataTestFolder.h"
#include "features/download/DataDownload.h"
#include "features/download/DataDownloadThread.h"
#include "features/download/DataToSrv.h"
#include "features/download/UpdatePanHouData.h"
#include "features/download/UpdatePanHouDataRes.h"
#include "datastore/DataPaths.h"
#include "datastore/DownloadAnswer.h"
#include "features/blocks/BlocksTestSupport.h"
#include "base/DragDataParam.h"
#include "base/ZizeDavDll.h"
#include "base/SysPath.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "base/RegisteredMessages.h"
#include "fw/RichEditCtrl.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace linktest;

namespace {

// The window may belong to another thread. Within one process GetWindowTextA then sends
// WM_GETTEXT, so the call returns once that thread has handled the message. Text beyond 511 bytes
// is cut, and an empty window gives "".
std::string TextOf(HWND hWnd)
{
    char sz[512] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// The texts of a tree's items, children after their parent (">" deeper).
std::string TreeTexts(HWND hTree, HTREEITEM hItem, int nDepth = 0)
{
    // Walks the siblings from hItem on and puts each item's children right after it, one level
    // deeper. A root with two children therefore reads "root;>a;>b;", so one string comparison
    // checks names, order and nesting together. A NULL item gives "", which ends the recursion at
    // the leaves.
    std::string s;
    for (; hItem != NULL; hItem = TreeView_GetNextSibling(hTree, hItem))
    {
        char sz[128] = "";
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        // The tree copies the text into this local buffer. That works from another thread because
        // the sender waits for the answer and both threads share one address space.
        item.pszText = sz;
        item.cchTextMax = sizeof(sz);
        ::SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)&item);
        s += std::string(nDepth, '>') + sz + ";";
        s += TreeTexts(hTree, TreeView_GetChild(hTree, hItem), nDepth + 1);
    }
    return s;
}

// The texts status line 1 of the dialogs was given, in order (a hook on
// the dialog's thread).
std::vector<std::string> s_lineTexts;
// Guards s_lineTexts, which the hook fills on the dialog's thread and the test reads on its own.
// The stop test initialises it just before it sets the hook, and neither LineHook nor LineShown
// may run earlier.
CRITICAL_SECTION s_lineLock;
HHOOK s_hLineHook = NULL;

// A WH_CALLWNDPROC hook sees a sent message before the window procedure does. It therefore records
// a status text even when the next one replaces it before the test could read the control.
LRESULT CALLBACK LineHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    // lParam is read as a CWPSTRUCT once nCode is HC_ACTION. The control id is what picks out the
    // status line, so the text of any window with that id on the hooked thread is recorded.
    if (nCode == HC_ACTION && p->message == WM_SETTEXT && ::GetDlgCtrlID(p->hwnd) == IDC_DOWNLOAD_STATUS1)
    {
        ::EnterCriticalSection(&s_lineLock);
        // WM_SETTEXT may carry a null pointer to clear a window, and that is stored as an empty
        // string.
        s_lineTexts.push_back(p->lParam != 0 ? (const char*)p->lParam : "");
        ::LeaveCriticalSection(&s_lineLock);
    }
    // Passed on whether or not the message was recorded, so that other hooks in the chain still
    // get their call.
    return ::CallNextHookEx(s_hLineHook, nCode, wParam, lParam);
}

bool LineShown(const std::string& strText)
{
    ::EnterCriticalSection(&s_lineLock);
    // Looks for the whole text, not a part of it, among all the texts recorded so far, under the
    // same lock the hook takes.
    bool bShown = false;
    for (const std::string& s : s_lineTexts)
        bShown = bShown || s == strText;
    ::LeaveCriticalSection(&s_lineLock);
    return bShown;
}

// Another visible dialog of a thread than the given one.
struct DialogSearch
{
    HWND hDialog;
    HWND hPrompt;
};
// EnumThreadWindows callback. "#32770" is the system's window class for dialogs, so other
// top-level windows of the thread are passed over.
BOOL CALLBACK FindOtherDialog(HWND h, LPARAM lParam)
{
    DialogSearch* p = (DialogSearch*)lParam;
    char szClass[32] = "";
    ::GetClassNameA(h, szClass, sizeof(szClass));
    if (h != p->hDialog && ::IsWindowVisible(h) && strcmp(szClass, "#32770") == 0)
        p->hPrompt = h;
    // TRUE keeps the enumeration going, so with several matches the last one enumerated stays in
    // hPrompt. With none, hPrompt keeps the value the caller gave it.
    return TRUE;
}

// A visible message box (its static 0xFFFF) of a thread.
struct BoxSearch
{
    // A window to leave out of the search, such as the dialog that owns the box. NULL leaves none
    // out.
    HWND hNot;
    HWND hBox;
};
BOOL CALLBACK FindMessageBox(HWND h, LPARAM lParam)
{
    BoxSearch* p = (BoxSearch*)lParam;
    // A message box is known by its text control 0xFFFF and not by its class, since ordinary
    // dialogs share the class "#32770".
    if (h != p->hNot && ::IsWindowVisible(h) && ::GetDlgItem(h, 0xFFFF) != NULL)
        p->hBox = h;
    return TRUE;
}

// The texts of a window's children, each followed by '|'.
BOOL CALLBACK CollectChildTexts(HWND h, LPARAM lParam)
{
    char sz[256] = "";
    ::GetWindowTextA(h, sz, sizeof(sz));
    *(std::string*)lParam += std::string(sz) + "|";
    return TRUE;
}

// Asks the main window with a 100 ms limit until told to stop.
struct MainWindowProbe
{
    // The helper thread raises the two counters with interlocked calls, and the test sets bStop to
    // end the loop. The test reads the counters after the thread has ended, so the figures are
    // final by then.
    HWND hMain;
    volatile LONG bStop;
    volatile LONG nAsked;
    volatile LONG nLate;
};
// Sends WM_NULL, which asks nothing of the window but still needs its thread to take messages. One
// question follows another after 5 ms until bStop is set.
DWORD WINAPI AskMainWindow(LPVOID pParam)
{
    MainWindowProbe* p = (MainWindowProbe*)pParam;
    while (!p->bStop)
    {
        DWORD_PTR dwResult = 0;
        // Zero means the limit of 100 ms ran out or the call failed, and both count as late.
        // nAsked rises in either case, so it is the total and nLate is a part of it.
        if (!::SendMessageTimeoutA(p->hMain, WM_NULL, 0, 0, SMTO_NORMAL, 100, &dwResult))
            InterlockedIncrement(&p->nLate);
        InterlockedIncrement(&p->nAsked);
        ::Sleep(5);
    }
    return 0;
}

SYSTEMTIME Day(WORD wYear, WORD wMonth, WORD wDay)
{
    // The fields not given, the weekday and the time of day, stay zero.
    SYSTEMTIME time = {};
    time.wYear = wYear;
    time.wMonth = wMonth;
    time.wDay = wDay;
    return time;
}

class DataDownloadDialog : public ::testing::Test
{
protected:
    // Starts one quote server for the whole suite. A failed start is kept with its reason instead
    // of being asserted here, so that SetUp can fail each test with that text.
    static void SetUpTestSuite()
    {
        // The notice window's text box.
        AfxInitRichEdit2();
        s_pServer = new QuoteServer;
        std::string strError;
        // The server is given a fixed day, so that the run does not depend on the day it takes
        // place.
        s_bStarted = s_pServer->Start(strError, "--date 20080520");
        s_strError = strError;
        if (s_bStarted)
            s_pServer->Command("USER tester secret");
    }
    static void TearDownTestSuite()
    {
        // Runs after the last test of the suite, so the server outlives every dialog that the
        // fixture closes in TearDown.
        delete s_pServer;
        s_pServer = NULL;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << s_strError;
        m_pData.reset(new DataTestFolder);
        m_pSettings.reset(new LinkSettings);
        // Each test gets a site name of its own: "dd1", "dd2" and so on. The server's log is
        // shared by the suite, and filtering it by this name keeps counts such as "the second
        // login" free of lines from earlier tests.
        m_strSite = "dd" + std::to_string(++s_nSite);
        m_nPort = s_pServer->OpenSite(m_strSite);
        m_pSettings->AddServer("行情D", m_nPort, "tester", "secret");
        // Makes the fixture's server the current one, which is the one the dialog connects to when
        // it opens.
        m_pSettings->SetSite("行情D", FALSE);
        // The server outlives the test, and the merge test leaves another mode set in it, so the
        // mode is put back here before each test.
        s_pServer->Command("DOWNLOADMODE auto");
    }
    void TearDown() override
    {
        // The handle is NULL when the test never opened a dialog, and the window is already gone
        // when it closed itself. In both cases there is nothing to close.
        if (m_hDialog != NULL && ::IsWindow(m_hDialog))
        {
            ::PostMessageA(m_hDialog, WM_CLOSE, 0, 0);
            // The close is posted to another thread, so the window has to be waited for. The
            // settings and the data folder are taken down after that, in the reverse order of
            // their making.
            EXPECT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(m_hDialog); }, "the dialog closed"));
        }
        m_pSettings.reset();
        m_pData.reset();
    }

    // Opens the dialog in its thread and waits for it to show.
    void Open()
    {
        // The fixture holds this pointer but does not delete the object. Everything the test does
        // with the window goes through messages, because the window belongs to the dialog's own
        // thread.
        m_pDialog = new CDataDownload(NULL);
        ASSERT_TRUE(StartDataDownloadThread(m_pDialog));
        // StartDataDownloadThread returns before the window need exist, so both the handle and the
        // visibility are polled. The handles are fetched after this, since the controls come with
        // the window.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return m_pDialog->GetSafeHwnd() != NULL && ::IsWindowVisible(m_pDialog->GetSafeHwnd()); },
            "the dialog shown"));
        m_hDialog = m_pDialog->GetSafeHwnd();
        m_hTree = ::GetDlgItem(m_hDialog, IDC_DOWNLOAD_TREE);
    }
    // Opens it and waits for the market list.
    void OpenWithMarkets()
    {
        Open();
        // Three items are the root and its two markets. The tree fills once the server's answer to
        // the list request has arrived, so a dialog that is shown may still have an empty tree.
        ASSERT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCount(m_hTree) == 3; }, "the market tree"));
    }
    HWND Item(int nId) { return ::GetDlgItem(m_hDialog, nId); }
    std::string Status(int nLine) { return TextOf(Item(nLine == 1 ? IDC_DOWNLOAD_STATUS1 : IDC_DOWNLOAD_STATUS2)); }
    // SendMessage returns when the dialog's thread has finished handling the click, so a test may
    // read the status line or the button text on the next line. A click that opens a message box
    // must be posted instead, or this call would wait until somebody answers the box.
    void Press(int nId) { ::SendMessageA(Item(nId), BM_CLICK, 0, 0); }
    void SetDates(const SYSTEMTIME& from, const SYSTEMTIME& to)
    {
        // Local copies, because the message takes a pointer that is not const. The calls are sent
        // and not posted, so the copies live until the control has read them.
        SYSTEMTIME a = from, b = to;
        ::SendMessageA(Item(IDC_DOWNLOAD_FROM), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&a);
        ::SendMessageA(Item(IDC_DOWNLOAD_TO), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&b);
    }
    // Counts among the root's children: 0 and 1 are the two markets of the list, and 2 is the
    // first stock added after them. An index beyond the end gives NULL.
    HTREEITEM Market(int nIndex)
    {
        HTREEITEM hItem = TreeView_GetChild(m_hTree, TreeView_GetRoot(m_hTree));
        for (int i = 0; i < nIndex && hItem != NULL; i++)
            hItem = TreeView_GetNextSibling(m_hTree, hItem);
        return hItem;
    }
    // A real click on the item's check box.
    void CheckByClick(HTREEITEM hItem)
    {
        // The state before the click is kept and a change from it is waited for later, so the
        // helper serves for checking as well as for unchecking.
        const UINT nBefore = TreeView_GetCheckState(m_hTree, hItem);
        RECT rc = {};
        // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it is
        // about to fill. memcpy puts it there whatever the size of a handle is.
        memcpy(&rc, &hItem, sizeof(hItem));
        // TRUE asks for the rectangle of the text alone. Its left edge is then the border beside
        // the check box, which is why the click point is found by going left from it.
        ASSERT_TRUE(::SendMessageA(m_hTree, TVM_GETITEMRECT, TRUE, (LPARAM)&rc));
        // Clicks alternate between two points of the box further apart than
        // the double-click rectangle: two clicks in a row stay two clicks.
        static int s_nClicks = 0;
        // The first click lands 4 pixels left of the text and the next one 5 plus the double-click
        // width. With a width of 4 that is 9 pixels, so the two points lie 5 apart. The counter is
        // static and goes on from one test to the next.
        const int dx = (s_nClicks++ % 2) == 0 ? 4 : 5 + ::GetSystemMetrics(SM_CXDOUBLECLK);
        POINT pt = {rc.left - dx, (rc.top + rc.bottom) / 2};
        TVHITTESTINFO hit = {};
        hit.pt = pt;
        // Makes sure that the computed point belongs to this item and lies on its state icon,
        // before the mouse is used. A changed layout then fails here and not in the wait for the
        // check mark.
        ASSERT_EQ((HTREEITEM)::SendMessageA(m_hTree, TVM_HITTEST, 0, (LPARAM)&hit), hItem);
        ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
        ::ClientToScreen(m_hTree, &pt);
        ASSERT_TRUE(testsupport::ClickWhenReady(m_hTree, [&](POINT& ptClick) {
            ptClick = pt;
            return true;
        }, "the box"));
        // A real click goes through the input queue and is handled later by the dialog's thread,
        // so the new check state has to be polled.
        ASSERT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCheckState(m_hTree, hItem) != nBefore; },
                                         "the box checked"));
    }
    // The "download" log notes of this site, newest last.
    std::vector<std::string> Downloads()
    {
        // The request for the market list is logged under the same event, so a dialog that has
        // opened normally already accounts for one note. The first data request is the second,
        // notes[1].
        std::vector<std::string> notes;
        for (const QuoteServer::LogLine& line : s_pServer->Log())
            if (line.strSite == m_strSite && line.strEvent == "download")
                notes.push_back(line.strNote);
        return notes;
    }

    static QuoteServer* s_pServer;
    static bool s_bStarted;
    static std::string s_strError;
    // Rises once per test and is never set back, which keeps the site names unique within the run.
    static int s_nSite;
    std::unique_ptr<DataTestFolder> m_pData;
    std::unique_ptr<LinkSettings> m_pSettings;
    std::string m_strSite;
    int m_nPort = 0;
    CDataDownload* m_pDialog = NULL;
    HWND m_hDialog = NULL;
    HWND m_hTree = NULL;
};

QuoteServer* DataDownloadDialog::s_pServer = NULL;
bool DataDownloadDialog::s_bStarted = false;
std::string DataDownloadDialog::s_strError;
int DataDownloadDialog::s_nSite = 0;

} // namespace

TEST_F(DataDownloadDialog, OpensWithItsTitleTheMarketTreeAndDayBarsChosen)
{
    OpenWithMarkets();
    EXPECT_EQ(TextOf(m_hDialog), "从 127.0.0.1:" + std::to_string(m_nPort) + " 下载");
    // The '>' shows that both markets hang one level below the root and are not siblings of it.
    EXPECT_EQ(TreeTexts(m_hTree, TreeView_GetRoot(m_hTree)), "所有品种;>模拟上海;>模拟深圳;");
    EXPECT_NE(::GetWindowThreadProcessId(m_hDialog, NULL), ::GetCurrentThreadId()) << "a thread of its own";
    HWND hKind = Item(IDC_DOWNLOAD_KIND);
    // The chosen entry is read from the list by its index, so this checks the default selection
    // and not just that the entry exists.
    char sz[64] = "";
    ::SendMessageA(hKind, CB_GETLBTEXT, ::SendMessageA(hKind, CB_GETCURSEL, 0, 0), (LPARAM)sz);
    EXPECT_STREQ(sz, "日线");
    EXPECT_EQ(::SendMessageA(hKind, CB_GETCOUNT, 0, 0), 3);
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_DOWNLOAD_DATA_PATH)));
    EXPECT_EQ(TextOf(Item(IDC_DOWNLOAD_START)), "&B开始");
    EXPECT_NE(::GetWindowLongA(Item(10363), GWL_STYLE) & ES_PASSWORD, 0) << "the password is masked";
    // This request goes out on opening, without any press on the start button. The other tests
    // count on it when they expect one note before a start and two after it.
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"128 0 0 0 0 0 -"})) << "the market list request";
}

TEST_F(DataDownloadDialog, AStartIsRefusedUntilThereIsSomethingToDownload)
{
    // Connected, but the market list held back: no list yet.
    s_pServer->Command("HOLD 0403");
    Open();
    // The server logs the request although it holds the answer back. Once the note is there, the
    // link is up and the list is still missing, which is the state the first refusal needs.
    ASSERT_TRUE(s_pServer->Wait("download", 1, testsupport::WAIT_DEADLINE, m_strSite) == 1);
    Press(IDC_DOWNLOAD_START);
    EXPECT_EQ(Status(1), "没有选中要下载的项,同时确认是否连接到服务器!");
    s_pServer->Command("HOLD off");
    ASSERT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCount(m_hTree) == 3; }, "the market tree"));

    // The list is there, nothing checked.
    Press(IDC_DOWNLOAD_START);
    EXPECT_EQ(Status(1), "没有选中要下载的项!");
    // The one note is the list request from the opening. A refused start must not add another.
    EXPECT_EQ(Downloads().size(), 1u) << "nothing sent";

    // End before start.
    CheckByClick(Market(0));
    // From 20 March to 5 March: the start lies after the end. A market was checked just before, so
    // the refusal for an empty choice cannot come first.
    SetDates(Day(2008, 3, 20), Day(2008, 3, 5));
    std::string strBox;
    // The box is the dialog thread's: its text is read from the window.
    ::PostMessageA(Item(IDC_DOWNLOAD_START), BM_CLICK, 0, 0);
    HWND hBox = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // FindWindowA searches the whole desktop and may return the download dialog itself or
            // a dialog of another program. The box is accepted when it is another window than the
            // dialog but belongs to the same thread.
            hBox = ::FindWindowA("#32770", NULL);
            return hBox != NULL && hBox != m_hDialog && ::GetWindowThreadProcessId(hBox, NULL) ==
                                                             ::GetWindowThreadProcessId(m_hDialog, NULL);
        },
        "the message box"));
    // The text is read before the box is answered, because the window is gone afterwards.
    strBox = ModalScript::MessageBoxText(hBox);
    ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(strBox, "起始终止日期不对");
    EXPECT_EQ(Downloads().size(), 1u) << "nothing sent";

    // The link down (通讯设置 drops it and waits for 重新连接).
    ASSERT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(hBox); }, "the box closed"));
    Press(IDC_DOWNLOAD_COMM_SETTINGS);
    // The server's log line proves that the link is down before the start button is pressed again.
    ASSERT_TRUE(s_pServer->Wait("closed", 1, testsupport::WAIT_DEADLINE, m_strSite) == 1);
    // The dates are put in order again, so that the refusal that follows is about the missing link
    // and not about the dates.
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    Press(IDC_DOWNLOAD_START);
    EXPECT_EQ(Status(1), "没有连接服务器，请重新连接!");
}

TEST_F(DataDownloadDialog, DayBarsOfACheckedMarketAreRequestedAndWritten)
{
    OpenWithMarkets();
    CheckByClick(Market(0));
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    Press(IDC_DOWNLOAD_START);
    // Press returns after the start handler has run, so the button already shows its other
    // meaning. The same button stops a running download.
    EXPECT_EQ(TextOf(Item(IDC_DOWNLOAD_START)), "&S终止");
    EXPECT_FALSE(::IsWindowEnabled(m_hTree)) << "locked while it runs";
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == "顺利完成"; }, "the end answer"));
    EXPECT_EQ(TextOf(Item(IDC_DOWNLOAD_START)), "&B开始");
    EXPECT_TRUE(::IsWindowEnabled(m_hTree));
    const std::vector<std::string> notes = Downloads();
    ASSERT_EQ(notes.size(), 2u);
    // The dates stand as plain year, month and day. The 0 after them is the password of an empty
    // box, and the market 1100 ends in a dot with no code after it, which is how a whole market is
    // asked for.
    EXPECT_EQ(notes[1], "1 16 20080305 20080320 0 3 1100.");

    // Each security's day file holds the model's bars of the range.
    StockKey key = {};
    // The file is that of one security, whose type is 0x1101, while the request named the market
    // 1100. The download of a market has to reach the files of its securities.
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "990001", 6);
    CString strPath;
    GetLocalDataFilePath(strPath, &key, 16, DATA_PATH_SUBFOLDERS, "", NULL);
    const std::vector<BYTE> file = DataTestFolder::ReadBytes(std::string(strPath));
    ASSERT_FALSE(file.empty()) << strPath;
    // A remainder would mean a record cut in two, and the loop below steps through the file by
    // whole records.
    EXPECT_EQ(file.size() % KLINE_RECORD_SIZE, 0u);
    std::vector<long> dates;
    for (size_t i = 0; i < file.size(); i += KLINE_RECORD_SIZE)
    {
        long lDate;
        // The day is the first four bytes of a record, which is the size of a long on Windows.
        memcpy(&lDate, &file[i], 4);
        dates.push_back(lDate);
    }
    EXPECT_EQ(dates.front(), 20080305);
    EXPECT_EQ(dates.back(), 20080320);
    // 5 March 2008 was a Wednesday. The range holds 5 to 7, 10 to 14 and 17 to 20 March, which is
    // 3 + 5 + 4 = 12 weekdays.
    EXPECT_EQ(dates.size(), 12u) << "the weekdays of the range";
}

TEST_F(DataDownloadDialog, WholeHistoryAndTheClosingCheckBox)
{
    OpenWithMarkets();
    // A single security through the tree: the second market's item.
    CheckByClick(Market(1));
    Press(IDC_DOWNLOAD_ALL_HISTORY);
    // With the whole history chosen the dates have no meaning, so both date boxes are locked.
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_DOWNLOAD_FROM)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_DOWNLOAD_TO)));
    Press(IDC_DOWNLOAD_AUTO_CLOSE);
    Press(IDC_DOWNLOAD_START);
    // The check box was set before the start, so the window goes away by itself after the end
    // answer. TearDown then finds no window and sends no close.
    EXPECT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(m_hDialog); }, "the dialog closed at the end"));
    const std::vector<std::string> notes = Downloads();
    ASSERT_EQ(notes.size(), 2u);
    // Both dates are sent as -1 for the whole history. The item behind this is the second market,
    // 1200, asked for as a whole, as the bare dot at the end shows.
    EXPECT_EQ(notes[1], "1 16 -1 -1 0 3 1200.");
}

TEST_F(DataDownloadDialog, ARefusedOrMissingServerIsSaid)
{
    // The 0 and the reason belong to the refusal. The dialog must show the reason behind its own
    // fixed words, so the expected text is put together from both.
    s_pServer->Command("REFUSE " + m_strSite + " 0 " + "账号停用");
    Open();
    EXPECT_TRUE(testsupport::WaitFor([&] { return Status(1) == std::string("服务器无权访问，原因：") + "账号停用"; },
                                     "the refusal"));
    s_pServer->Command("ACCEPT " + m_strSite);
    ::PostMessageA(m_hDialog, WM_CLOSE, 0, 0);
    // The next Open replaces m_hDialog, and TearDown closes just the window that member names. The
    // first dialog therefore has to be gone before the second is opened.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(m_hDialog); }, "closed"));

    // The site is closed at the server but stays in the settings, so the second dialog tries an
    // address where nobody answers.
    s_pServer->Command("CLOSE " + m_strSite);
    Open();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return Status(1) == "不能够连接到服务器,请确认地址、端口是否正确！"; }, "no server"));
}

TEST_F(DataDownloadDialog, TheRequestCarriesKindDatesAndPassword)
{
    OpenWithMarkets();
    CheckByClick(Market(1));
    // One dialog runs all the rows in turn, so each row also shows that the choices of the row
    // before leave no trace in its request. The third row's password 4321 must be back to 0 in the
    // fourth.
    const struct
    {
        const char* pszName;
        const char* pszKind;
        // Minute kinds send stamps of year less 1990, month, day, hour and minute. 5 March 2008
        // gives 18 03 05 00 00, so 1803050000. The end is hour 24 of the last day, 1803062400 for
        // 6 March, so that the whole last day is covered.
        SYSTEMTIME from, to;
        bool bAll;
        const char* pszPassword;
        // The last day of 2011 gives 2112312400, which still fits a signed 32-bit number, whose
        // largest value is 2147483647. The first day of 2012 would start at 2201010000 and would
        // not fit.
        std::string strNote;
    } cases[] = {
        {"day bars", "日线", Day(2008, 3, 5), Day(2008, 3, 20), false, "", "1 16 20080305 20080320 0 3 1200."},
        {"1-minute bars: whole days", "1分钟数据", Day(2008, 3, 5), Day(2008, 3, 6), false, "",
         "1 192 1803050000 1803062400 0 3 1200."},
        {"5-minute bars with a password", "5分钟数据", Day(2008, 5, 19), Day(2008, 5, 19), false, "4321",
         "1 48 1805190000 1805192400 4321 3 1200."},
        {"1-minute bars: the last day the stamps express", "1分钟数据", Day(2011, 12, 30), Day(2011, 12, 31), false, "",
         "1 192 2112300000 2112312400 0 3 1200."},
        {"the whole history", "日线", Day(2008, 3, 5), Day(2008, 3, 20), true, "", "1 16 -1 -1 0 3 1200."},
    };
    HWND hKind = Item(IDC_DOWNLOAD_KIND);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The entry is found by its full text, so its place in the list does not matter.
        // CB_SETCURSEL tells the parent nothing, which is why the CBN_SELCHANGE command is sent by
        // hand below; without it the dialog would not learn of the new kind.
        const int nIndex = (int)::SendMessageA(hKind, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)c.pszKind);
        ASSERT_GE(nIndex, 0);
        ::SendMessageA(hKind, CB_SETCURSEL, nIndex, 0);
        ::SendMessageA(m_hDialog, WM_COMMAND, MAKEWPARAM(IDC_DOWNLOAD_KIND, CBN_SELCHANGE), (LPARAM)hKind);
        // The dates are set after the kind, because changing the kind also changes the range the
        // date boxes accept.
        SetDates(c.from, c.to);
        // A click toggles the box, so it is pressed just when its state differs from what the row
        // wants.
        if ((::SendMessageA(Item(IDC_DOWNLOAD_ALL_HISTORY), BM_GETCHECK, 0, 0) == BST_CHECKED) != c.bAll)
            Press(IDC_DOWNLOAD_ALL_HISTORY);
        EXPECT_EQ(::IsWindowEnabled(Item(IDC_DOWNLOAD_FROM)) != 0, !c.bAll);
        ::SetWindowTextA(Item(IDC_DOWNLOAD_PASSWORD), c.pszPassword);
        ::SetDlgItemTextA(m_hDialog, IDC_DOWNLOAD_STATUS1, "");
        const size_t nBefore = Downloads().size();
        Press(IDC_DOWNLOAD_START);
        // The status line was emptied before the start. Otherwise the success text of the row
        // before would satisfy this wait at once.
        ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == "顺利完成"; }, "the end answer"));
        const std::vector<std::string> notes = Downloads();
        // Exactly one more note: a start sends one request and does not ask for the market list
        // again.
        ASSERT_EQ(notes.size(), nBefore + 1);
        EXPECT_EQ(notes.back(), c.strNote);
    }
}

TEST_F(DataDownloadDialog, MinutePeriodsOfferOnlyTheDaysTheirStampsExpress)
{
    OpenWithMarkets();
    CheckByClick(Market(1));
    HWND hKind = Item(IDC_DOWNLOAD_KIND);
    // Sets the selection and then sends the notification that the message alone does not cause, as
    // a user's choice would.
    auto ChooseKind = [&](const char* pszKind) {
        ::SendMessageA(hKind, CB_SETCURSEL, ::SendMessageA(hKind, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszKind), 0);
        ::SendMessageA(m_hDialog, WM_COMMAND, MAKEWPARAM(IDC_DOWNLOAD_KIND, CBN_SELCHANGE), (LPARAM)hKind);
    };
    // Days of 2012 chosen with day bars, then a minute kind.
    SetDates(Day(2012, 1, 2), Day(2012, 1, 3));
    // The order of the rows matters. Day bars come last, so their note also proves that the days
    // of 2012 have survived both minute kinds and were not pulled back into the minute range.
    const struct
    {
        const char* pszKind;
        // The flags DTM_GETRANGE returns: both limits set for the minute kinds and none for day
        // bars, where the range must be lifted again.
        DWORD dwRange;
        std::string strStatus;
        // An empty note means that the start must be refused without a request. 2 January 2012
        // would need the stamp 2201020000, which is more than a signed 32-bit number holds.
        std::string strNote;
    } cases[] = {
        {"1分钟数据", GDTR_MIN | GDTR_MAX, "分钟数据的日期只能在1990-01-01至2011-12-31之间", ""},
        {"5分钟数据", GDTR_MIN | GDTR_MAX, "分钟数据的日期只能在1990-01-01至2011-12-31之间", ""},
        {"日线", 0, "顺利完成", "1 16 20120102 20120103 0 3 1200."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszKind);
        ChooseKind(c.pszKind);
        for (int nId : {IDC_DOWNLOAD_FROM, IDC_DOWNLOAD_TO})
        {
            SYSTEMTIME range[2] = {};
            EXPECT_EQ((DWORD)::SendMessageA(Item(nId), DTM_GETRANGE, 0, (LPARAM)range), c.dwRange);
            if (c.dwRange != 0)
            {
                // The two limits are folded into one number each, so 1 January 1990 becomes
                // 19900101 and a single comparison covers year, month and day.
                EXPECT_EQ(range[0].wYear * 10000 + range[0].wMonth * 100 + range[0].wDay, 19900101);
                EXPECT_EQ(range[1].wYear * 10000 + range[1].wMonth * 100 + range[1].wDay, 20111231);
            }
        }
        ::SetDlgItemTextA(m_hDialog, IDC_DOWNLOAD_STATUS1, "");
        const size_t nBefore = Downloads().size();
        Press(IDC_DOWNLOAD_START);
        ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == c.strStatus; }, "the status line"));
        const std::vector<std::string> notes = Downloads();
        if (c.strNote.empty())
        {
            // The refusal has to come before anything is sent, so the count stays where it was.
            EXPECT_EQ(notes.size(), nBefore) << "nothing sent";
        }
        else
        {
            EXPECT_EQ(notes.back(), c.strNote);
        }
    }
}

TEST_F(DataDownloadDialog, MergedBarsFilesAndNotices)
{
    // A stored day file of 990001: two days before the range, one inside
    // it, one after it (tag 7 in each record's second field).
    StockKey key = {};
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "990001", 6);
    CString strPath;
    GetLocalDataFilePath(strPath, &key, 16, DATA_PATH_SUBFOLDERS, "", NULL);
    std::string strStored;
    // 3 and 4 March lie before the requested range, 10 March inside it and 25 March after it. The
    // file is written before the dialog opens, so the merge finds it in place.
    for (long lDate : {20080303L, 20080304L, 20080310L, 20080325L})
    {
        BYTE record[KLINE_RECORD_SIZE] = {};
        // The tag marks the records stored here, so that they can be told from the server's after
        // the merge.
        const long lTag = 7;
        memcpy(record, &lDate, 4);
        memcpy(record + 4, &lTag, 4);
        strStored.append((const char*)record, sizeof(record));
    }
    ASSERT_TRUE(testsupport::WriteWholeFile(std::string(strPath), strStored));
    // Merge mode stays set in the shared server after this test; the next SetUp switches it back.
    s_pServer->Command("DOWNLOADMODE merge");
    s_pServer->Command("DOWNLOADNOTICE " + std::string("b2e2cad4cda8d6aa"));   // 测试通知
    const std::string strPlain = "plain.dat";
    // The server's commands are split at blanks, so names and contents travel as hex digits. The
    // loop takes unsigned bytes: a signed byte above 0x7f would be widened and print as more than
    // two digits.
    auto hex = [](const std::string& s) {
        std::string out;
        char sz[3];
        for (unsigned char c : s)
        {
            snprintf(sz, sizeof(sz), "%02x", c);
            out += sz;
        }
        return out;
    };
    // One name climbs out of the folder, one names a drive and one is plain. All three are sent
    // with the same contents, so the name alone decides what is written.
    for (const char* pszName : {"..\\x.dat", "C:\\x", "plain.dat"})
        s_pServer->Command("DOWNLOADFILE " + hex(pszName) + " " + hex("file bytes"));

    OpenWithMarkets();
    CheckByClick(Market(0));
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    Press(IDC_DOWNLOAD_START);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == "顺利完成"; }, "the end answer"));

    // Merged: the stored days outside the range stay, the range is the answer's.
    const std::vector<BYTE> file = DataTestFolder::ReadBytes(std::string(strPath));
    ASSERT_EQ(file.size() % KLINE_RECORD_SIZE, 0u);
    std::vector<std::pair<long, long>> records;
    for (size_t i = 0; i < file.size(); i += KLINE_RECORD_SIZE)
    {
        long lDate, lTag;
        memcpy(&lDate, &file[i], 4);
        memcpy(&lTag, &file[i + 4], 4);
        // Any other value is folded to 0, so the check does not depend on what the server puts
        // into this field.
        records.push_back({lDate, lTag == 7 ? 7 : 0});
    }
    // Two stored days before the range, 12 weekdays of the answer and one stored day after it. The
    // stored 10 March is not an extra record, since the answer's bar for that day takes its place.
    ASSERT_EQ(records.size(), 2u + 12u + 1u);
    EXPECT_EQ(records[0], std::make_pair(20080303L, 7L));
    EXPECT_EQ(records[1], std::make_pair(20080304L, 7L));
    EXPECT_EQ(records[2], std::make_pair(20080305L, 0L));
    // Index 13 is the last bar of the answer: 2 + 12 - 1. The stored 25 March follows it at 14, so
    // the file is still in order of days.
    EXPECT_EQ(records[13], std::make_pair(20080320L, 0L));
    EXPECT_EQ(records[14], std::make_pair(20080325L, 7L));

    // Whole files: only the plain name is written, in the download folder.
    const std::string strFolder(m_pDialog->GetDownloadFolder());
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + strPlain), "file bytes");
    EXPECT_FALSE(testsupport::PathExists(strFolder + "..\\x.dat"));
    EXPECT_FALSE(testsupport::PathExists("C:\\x"));
    ::DeleteFileA((strFolder + strPlain).c_str());

    // The notice is shown in a notice window of the dialog's thread.
    DialogSearch found = {m_hDialog, NULL};
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            ::EnumThreadWindows(::GetWindowThreadProcessId(m_hDialog, NULL), FindOtherDialog, (LPARAM)&found);
            return found.hPrompt != NULL;
        },
        "the notice window"));
    HWND hPrompt = found.hPrompt;
    std::string strShown;
    ::EnumChildWindows(hPrompt, CollectChildTexts, (LPARAM)&strShown);
    // The texts of all child windows are joined, so the check does not depend on which control
    // shows the notice.
    EXPECT_NE(strShown.find("测试通知"), std::string::npos) << strShown;
    ::PostMessageA(hPrompt, WM_CLOSE, 0, 0);
}

TEST_F(DataDownloadDialog, AStockChosenTwiceIsListedOnce)
{
    // The block markets are added before the dialog opens, so that the code chosen below can be
    // found in them.
    blockstest::AddBlockMarkets();
    OpenWithMarkets();
    DragDataParam param;
    param.lKind = 0;
    param.key.wMarketType = 0x1101;
    memcpy(param.key.szCode, "600000", 6);
    // The keyboard wizard's choice, twice; a message of the dialog itself is no choice.
    EXPECT_EQ(::SendMessageA(m_hDialog, g_nMsgCompileDragData, 4096, (LPARAM)&param), 1);
    EXPECT_EQ(::SendMessageA(m_hDialog, g_nMsgCompileDragData, 4096, (LPARAM)&param), 0);
    EXPECT_EQ(::SendMessageA(m_hDialog, g_nMsgCompileDragData, (WPARAM)m_hDialog, (LPARAM)&param), 0);
    EXPECT_EQ(TreeTexts(m_hTree, TreeView_GetRoot(m_hTree)), "所有品种;>模拟上海;>模拟深圳;>600000;");
    // The stock stands after the two markets, so it has index 2 under the root.
    HTREEITEM hStock = Market(2);
    EXPECT_TRUE(TreeView_GetCheckState(m_hTree, hStock)) << "added checked";
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    Press(IDC_DOWNLOAD_START);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == "顺利完成"; }, "the end answer"));
    // No market was checked, so the request names the stock alone. Its type and code stand where a
    // market request ends in a bare dot.
    EXPECT_EQ(Downloads().back(), "1 16 20080305 20080320 0 3 1101.600000");
}

TEST_F(DataDownloadDialog, AddAStockOpensTheKeyboardWizardWhoseChoiceJoinsTheTree)
{
    blockstest::AddBlockMarkets();
    // The keyboard wizard library (its stand-in) beside the test, with a
    // choice scripted for its next opening.
    ASSERT_NE(CreateZizeDavDll(), nullptr);
    HMODULE hWizard = ::LoadLibraryA("ZizeDav.dll");
    typedef void(WINAPI * ScriptFn)(int, const char*, WORD, const char*);
    ScriptFn pfnScript = hWizard != NULL ? (ScriptFn)(void*)::GetProcAddress(hWizard, "ZizeDavScriptChoice") : NULL;
    ASSERT_TRUE(pfnScript != NULL);
    OpenWithMarkets();
    // The same stock is chosen twice. Both rounds expect four items: the root, two markets and the
    // one stock.
    for (int i = 0; i < 2; i++)
    {
        pfnScript(4096, "", 0x1101, "600001");
        Press(IDC_DOWNLOAD_ADD_STOCK);
        ASSERT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCount(m_hTree) == 4; }, "the chosen stock"));
    }
    EXPECT_EQ(TreeTexts(m_hTree, TreeView_GetRoot(m_hTree)), "所有品种;>模拟上海;>模拟深圳;>600001;") << "listed once";
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    Press(IDC_DOWNLOAD_START);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == "顺利完成"; }, "the end answer"));
    EXPECT_EQ(Downloads().back(), "1 16 20080305 20080320 0 3 1101.600001");
    ::FreeLibrary(hWizard);
}

TEST_F(DataDownloadDialog, CommSettingsDropTheLinkAndTheNextConnectionTakesTheNewServer)
{
    OpenWithMarkets();
    EXPECT_EQ(s_pServer->CountLog("login-ok", m_strSite), 1);
    // Another server becomes the current one in the settings.
    const std::string strOther = m_strSite + "o";
    const int nOtherPort = s_pServer->OpenSite(strOther);
    m_pSettings->AddServer("行情O", nOtherPort, "tester", "secret");
    // Changing the current server does not touch the running link. The dialog is still connected
    // to the first site at this point.
    m_pSettings->SetSite("行情O", FALSE);
    // 通讯设置: the link goes and no other comes until 重新连接.
    Press(IDC_DOWNLOAD_COMM_SETTINGS);
    EXPECT_TRUE(s_pServer->Wait("closed", 1, testsupport::WAIT_DEADLINE, m_strSite) == 1);
    // The old link is seen closed by now and the new site has not been greeted, so the dialog has
    // not reconnected by itself.
    EXPECT_EQ(s_pServer->CountLog("hello", strOther), 0);
    Press(IDC_DOWNLOAD_START);
    EXPECT_EQ(Status(1), "没有连接服务器，请重新连接!");
    // 重新连接: the login record read again names the new server.
    Press(IDC_DOWNLOAD_RECONNECT);
    EXPECT_TRUE(s_pServer->Wait("login-ok", 1, testsupport::WAIT_DEADLINE, strOther) == 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCount(m_hTree) == 3; }, "the market tree of the new server"));
    EXPECT_EQ(TextOf(m_hDialog), "从 127.0.0.1:" + std::to_string(nOtherPort) + " 下载");
    // Still the one login from the opening.
    EXPECT_EQ(s_pServer->CountLog("login-ok", m_strSite), 1) << "the old server is not asked again";
}

TEST_F(DataDownloadDialog, TheMainWindowAnswersDuringADownload)
{
    // The main window of this thread; a helper thread asks it with a 100 ms
    // limit all through a download of a whole market's history.
    CWnd main;
    // The window belongs to the test's thread and stands for the program's main window. It answers
    // the helper when this thread takes messages, so the thread must not block without doing so.
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "主窗口", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    OpenWithMarkets();
    CheckByClick(Market(0));
    Press(IDC_DOWNLOAD_ALL_HISTORY);
    // In order: the window to ask, the stop flag, the questions asked and the late answers.
    MainWindowProbe probe = {main.GetSafeHwnd(), 0, 0, 0};
    HANDLE hThread = ::CreateThread(NULL, 0, AskMainWindow, &probe, 0, NULL);
    ASSERT_NE(hThread, (HANDLE)NULL);
    Press(IDC_DOWNLOAD_START);
    // Pumps this thread's messages while it waits, so that the probe's questions are answered.
    // During the Press above they are answered too, because a thread waiting in SendMessage still
    // handles messages sent to it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Status(1) == "顺利完成"; }, "the end answer"));
    InterlockedExchange(&probe.bStop, 1);
    // The helper may be in the middle of a question when it is told to stop. A plain wait on the
    // thread would leave that question unanswered until its limit and count it as late.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; },
                                       "the probe ended"));
    ::CloseHandle(hThread);
    // Guards the check below: with no questions asked, zero late answers would prove nothing.
    EXPECT_GT(probe.nAsked, 10) << "asked all through the download";
    EXPECT_EQ(probe.nLate, 0) << "every answer within 100 ms";
    main.DestroyWindow();
}

TEST_F(DataDownloadDialog, StopAndReconnectOpenTheLinkAgain)
{
    OpenWithMarkets();
    CheckByClick(Market(0));
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    // The answers held back: the download keeps running until it is stopped.
    s_pServer->Command("HOLD 0403");
    Press(IDC_DOWNLOAD_START);
    // The first note is the market list from the opening, the second the data request. Its answer
    // is held back, so the download is certain to be still running when it is stopped.
    ASSERT_TRUE(s_pServer->Wait("download", 2, testsupport::WAIT_DEADLINE, m_strSite) == 2);
    EXPECT_EQ(TextOf(Item(IDC_DOWNLOAD_START)), "&S终止");
    ::InitializeCriticalSection(&s_lineLock);
    // The hook is limited to the dialog's thread. It needs no module handle, since the procedure
    // lies in this process and so does the thread.
    s_hLineHook = ::SetWindowsHookExA(WH_CALLWNDPROC, LineHook, NULL, ::GetWindowThreadProcessId(m_hDialog, NULL));
    // The press is sent, so all that the stop handler does has passed through the hook by the time
    // the call returns and the hook is removed.
    Press(IDC_DOWNLOAD_START);
    ::UnhookWindowsHookEx(s_hLineHook);
    // The recorded texts are searched and not the control, because the stop opens a new link at
    // once and the status line may already show something newer.
    EXPECT_TRUE(LineShown("用户终止"));
    EXPECT_EQ(TextOf(Item(IDC_DOWNLOAD_START)), "&B开始");
    EXPECT_TRUE(::IsWindowEnabled(m_hTree));
    // The old link goes, a new one logs in and asks for the list again.
    EXPECT_TRUE(s_pServer->Wait("closed", 1, testsupport::WAIT_DEADLINE, m_strSite) == 1);
    EXPECT_TRUE(s_pServer->Wait("login-ok", 2, testsupport::WAIT_DEADLINE, m_strSite) == 2);
    // The third note is the new link asking for the market list. The held answers are released
    // after it, so the tree can fill again.
    EXPECT_TRUE(s_pServer->Wait("download", 3, testsupport::WAIT_DEADLINE, m_strSite) == 3);
    s_pServer->Command("HOLD off");
    EXPECT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCount(m_hTree) == 3; }, "the market tree again"));

    // 重新连接: the tree goes and comes again with the next link.
    Press(IDC_DOWNLOAD_RECONNECT);
    EXPECT_TRUE(s_pServer->Wait("login-ok", 3, testsupport::WAIT_DEADLINE, m_strSite) == 3);
    // Each new link asks for the list once more, so the third login comes with the fourth note.
    EXPECT_TRUE(s_pServer->Wait("download", 4, testsupport::WAIT_DEADLINE, m_strSite) == 4);
    EXPECT_TRUE(testsupport::WaitFor([&] { return TreeView_GetCount(m_hTree) == 3; }, "the market tree again"));
    EXPECT_EQ(TextOf(m_hDialog), "从 127.0.0.1:" + std::to_string(m_nPort) + " 下载");
}

TEST_F(DataDownloadDialog, TwoDialogsStartedTogetherEachTakeTheirOwnWindow)
{
    CDataDownload* pFirst = new CDataDownload(NULL);
    CDataDownload* pSecond = new CDataDownload(NULL);
    // Both threads are started without waiting for the first window, so that the two creations can
    // overlap. Each object must still end up with its own window on its own thread.
    ASSERT_TRUE(StartDataDownloadThread(pFirst));
    ASSERT_TRUE(StartDataDownloadThread(pSecond));
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return pFirst->GetSafeHwnd() != NULL && pSecond->GetSafeHwnd() != NULL; }, "both dialogs"));
    HWND hFirst = pFirst->GetSafeHwnd(), hSecond = pSecond->GetSafeHwnd();
    EXPECT_NE(hFirst, hSecond);
    EXPECT_NE(::GetWindowThreadProcessId(hFirst, NULL), ::GetWindowThreadProcessId(hSecond, NULL));
    EXPECT_TRUE(s_pServer->Wait("login-ok", 2, testsupport::WAIT_DEADLINE, m_strSite) == 2) << "a link each";

    // "全部完成主程序关闭。" is remembered for the next dialog; it closes nothing.
    ::SendMessageA(::GetDlgItem(hFirst, IDC_DOWNLOAD_CLOSE_PROGRAM), BM_CLICK, 0, 0);
    // The flag is read through the class and not through a dialog, so it is shared by all of them.
    // The third dialog, opened below, must show it checked.
    EXPECT_TRUE(CDataDownload::GetCloseProgramFlag());
    // Open overwrites this with the third dialog's window, which TearDown closes. The first two
    // are closed by the loop at the end.
    m_hDialog = hFirst;
    Open();
    EXPECT_EQ(::SendMessageA(Item(IDC_DOWNLOAD_CLOSE_PROGRAM), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Switches the shared flag off again, so that later tests start without it.
    Press(IDC_DOWNLOAD_CLOSE_PROGRAM);
    EXPECT_FALSE(CDataDownload::GetCloseProgramFlag());
    for (HWND h : {hFirst, hSecond})
    {
        ::PostMessageA(h, WM_CLOSE, 0, 0);
        EXPECT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(h); }, "closed"));
    }
}

namespace {

long s_lNextPassword = 0;

// Takes the place of the password question, so no window opens. TRUE stands for an answered
// question and the value comes from s_lNextPassword, which a test sets before each press that
// asks.
BOOL AnswerPassword(CWnd*, LPCSTR, long& lPassword)
{
    lPassword = s_lNextPassword;
    return TRUE;
}

// Column 0 holds the send password, 1 the address, 2 the port and 3 the state. A cell without text
// gives "".
std::string ListText(HWND hList, int nItem, int nColumn)
{
    char sz[128] = "";
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ::SendMessageA(hList, LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
    return sz;
}

// The visible message box of the thread: its text, answered with OK.
std::string TakeMessageBox(DWORD dwThread, HWND hNot)
{
    BoxSearch found = {hNot, NULL};
    testsupport::WaitFor(
        [&] {
            ::EnumThreadWindows(dwThread, FindMessageBox, (LPARAM)&found);
            return found.hBox != NULL;
        },
        "the message box");
    if (found.hBox == NULL)
        return "";
    const std::string strText = ModalScript::MessageBoxText(found.hBox);
    ::PostMessageA(found.hBox, WM_COMMAND, IDOK, 0);
    // Waits for the box to go, so that the next message to its owner does not arrive while the box
    // is still open.
    testsupport::WaitFor([&] { return !::IsWindow(found.hBox); }, "the box closed");
    return strText;
}

} // namespace

TEST_F(DataDownloadDialog, TheDistributionToolCopiesEachAnswerToItsConnectedTargets)
{
    OpenWithMarkets();
    // The market is checked before the tool's window stands over the tree.
    CheckByClick(Market(1));
    // The password question is a static function pointer that all tools share. It is kept here and
    // put back at the end.
    CDataToSrv::AskPasswordFn pfnSaved = CDataToSrv::s_pfnAskPassword;
    CDataToSrv::s_pfnAskPassword = &AnswerPassword;
    // The hidden button's command opens the tool in the dialog's thread.
    ::SendMessageA(m_hDialog, WM_COMMAND, MAKEWPARAM(IDC_DOWNLOAD_DATA_PATH, BN_CLICKED), (LPARAM)Item(IDC_DOWNLOAD_DATA_PATH));
    // The command was sent and not posted, so the tool's window already exists when it is looked
    // up by its title.
    HWND hTool = ::FindWindowA(NULL, "需分发数据的服务器列表");
    ASSERT_NE(hTool, (HWND)NULL);
    EXPECT_EQ(::GetWindowThreadProcessId(hTool, NULL), ::GetWindowThreadProcessId(m_hDialog, NULL));
    HWND hList = ::GetDlgItem(hTool, IDC_DISTRIBUTION_LIST);
    const DWORD dwThread = ::GetWindowThreadProcessId(hTool, NULL);

    // The settings still name the source: refused.
    ::PostMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_ADD), BM_CLICK, 0, 0);
    EXPECT_EQ(TakeMessageBox(dwThread, hTool), "使用了和源相同地址,请重新设置...");
    EXPECT_EQ(ListView_GetItemCount(hList), 0);

    // Two other servers: one to connect, one left unconnected.
    const std::string strTarget = m_strSite + "t", strIdle = m_strSite + "i";
    const int nTargetPort = s_pServer->OpenSite(strTarget), nIdlePort = s_pServer->OpenSite(strIdle);
    m_pSettings->AddServer("行情T", nTargetPort, "tester", "secret");
    m_pSettings->SetSite("行情T", FALSE);
    // The add button takes the server that is current in the settings and the password this value
    // supplies. The settings and the password are therefore changed before each of the two
    // presses.
    s_lNextPassword = 4321;
    ::SendMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_ADD), BM_CLICK, 0, 0);
    m_pSettings->AddServer("行情I", nIdlePort, "tester", "secret");
    m_pSettings->SetSite("行情I", FALSE);
    s_lNextPassword = 99;
    ::SendMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_ADD), BM_CLICK, 0, 0);
    ASSERT_EQ(ListView_GetItemCount(hList), 2);
    EXPECT_EQ(ListText(hList, 0, 0), "4321");
    EXPECT_EQ(ListText(hList, 0, 1), "127.0.0.1");
    EXPECT_EQ(ListText(hList, 0, 2), std::to_string(nTargetPort));
    EXPECT_EQ(ListText(hList, 0, 3), "没有连接");
    // The same server again is not listed twice.
    ::SendMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_ADD), BM_CLICK, 0, 0);
    EXPECT_EQ(ListView_GetItemCount(hList), 2);

    // The first connects.
    LVITEMA select = {};
    // Only the bits named in stateMask are changed, so the row is selected and its other states
    // stay as they are. The connect button works on the selected row.
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    ::SendMessageA(hList, LVM_SETITEMSTATE, 0, (LPARAM)&select);
    ::SendMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_CONNECT), BM_CLICK, 0, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return ListText(hList, 0, 3) == "连接成功!"; }, "the target connected"));

    // A download: every answer reaches the connected target as 0x0406.
    SetDates(Day(2008, 3, 5), Day(2008, 3, 20));
    // Answers logged before this point, such as the market list, came before the download and must
    // not be counted.
    const size_t nLogBefore = s_pServer->Log().size();
    Press(IDC_DOWNLOAD_START);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status(1) == "顺利完成"; }, "the end answer"));
    std::vector<int> answers, copies;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // Each poll reads the log from nLogBefore again, so the lists are emptied first.
            // Otherwise the same lines would be added once per poll.
            answers.clear();
            copies.clear();
            const std::vector<QuoteServer::LogLine> log = s_pServer->Log();
            for (size_t i = nLogBefore; i < log.size(); i++)
            {
                // A copy carries 28 bytes more than the answer it was made from, so an answer of
                // 100 bytes is expected as a copy of 128. Adding them here lets the two lists be
                // compared directly.
                if (log[i].strSite == m_strSite && log[i].strEvent == "answer" && log[i].nType == 0x0403)
                    answers.push_back(log[i].nLength + 28);
                if (log[i].strSite == strTarget && log[i].strEvent == "copy")
                {
                    copies.push_back(log[i].nLength);
                    EXPECT_EQ(log[i].lRequester, 4321) << "the send password at 4";
                }
            }
            // At least one answer is required, because two empty lists would be equal as well. The
            // comparison after the wait checks the lengths and their order.
            return !answers.empty() && copies.size() == answers.size();
        },
        "a copy of each answer"));
    EXPECT_EQ(copies, answers) << "in order, each 28 bytes longer";
    EXPECT_EQ(s_pServer->CountLog("copy", strIdle), 0);
    // The text now ends in an exclamation mark, unlike the one after adding: the download has
    // tried this row and found it without a link.
    EXPECT_EQ(ListText(hList, 1, 3), "没有连接！");
    CDataToSrv::s_pfnAskPassword = pfnSaved;
}

// ------------------------------------------------------------ site test

namespace {

std::string s_strChosenFile;

BOOL ChooseFile(CWnd*, CString& strPath)
{
    strPath = s_strChosenFile.c_str();
    return TRUE;
}

// The window that asks for a site test: it keeps what it was told.
volatile LONG s_lTold = 0;
// Starts at -2, which no result uses in these tests. -1 is told when no site was chosen, and 0 or
// more is the row of the chosen site.
volatile LONG s_lChosen = -2;

LRESULT CALLBACK AskerProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_SITE_TEST_DONE)
    {
        // The index is stored before the counter rises. A reader that sees the counter above zero
        // therefore finds the index already in place.
        InterlockedExchange(&s_lChosen, (LONG)(INT_PTR)wParam);
        InterlockedIncrement(&s_lTold);
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

class SiteTestForm
{
public:
    // Builds the tool on the test's own thread, unlike the download dialog. Its sockets and timers
    // work through this thread's messages, so the waits on it use PumpUntil and not WaitFor.
    SiteTestForm()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AskerProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        // A second form registers the same name again. That call fails, and CreateWindowExA simply
        // uses the class that is already there.
        wc.lpszClassName = "SiteTestAsker";
        ::RegisterClassA(&wc);
        m_hAsker = ::CreateWindowExA(0, "SiteTestAsker", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        m_asker.Attach(m_hAsker);
        m_pTool = new CDataToSrv(&m_asker, NULL, NULL, IDD_SITE_TEST);
        m_bCreated = m_pTool->CreateAndShow() != FALSE;
        m_hTool = m_bCreated ? m_pTool->GetSafeHwnd() : NULL;
        m_hList = ::GetDlgItem(m_hTool, IDC_DISTRIBUTION_LIST);
        // Both values are set back for each new form, so a form must be built before a test is
        // started and not while one is running.
        InterlockedExchange(&s_lTold, 0);
        InterlockedExchange(&s_lChosen, -2);
    }
    // The tool's window goes first, while the window it reports to still exists. The asker is then
    // detached, so that m_asker no longer refers to the handle when it is destroyed.
    ~SiteTestForm()
    {
        if (m_hTool != NULL && ::IsWindow(m_hTool))
            ::DestroyWindow(m_hTool);
        m_asker.Detach();
        ::DestroyWindow(m_hAsker);
    }
    void Press(int nId) { ::SendMessageA(::GetDlgItem(m_hTool, nId), BM_CLICK, 0, 0); }
    // Pumps this thread's messages until the asker is told; the index told.
    long WaitUntilTold()
    {
        // The message arrives on this thread, so it is the pumping that lets AskerProc run.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return s_lTold > 0; }, "the asker told"));
        return s_lChosen;
    }
    // The texts of the dialog's windows.
    std::string Texts()
    {
        // Gathers the title, the controls and the four columns of each row. The list's cells are
        // added on their own, since they are not child windows and EnumChildWindows does not reach
        // them.
        std::string s = TextOf(m_hTool) + "|";
        ::EnumChildWindows(m_hTool, CollectChildTexts, (LPARAM)&s);
        for (int i = 0; i < ListView_GetItemCount(m_hList); i++)
            for (int k = 0; k < 4; k++)
                s += ListText(m_hList, i, k) + "|";
        return s;
    }

    CWnd m_asker;
    HWND m_hAsker = NULL;
    CDataToSrv* m_pTool = NULL;
    bool m_bCreated = false;
    HWND m_hTool = NULL;
    HWND m_hList = NULL;
};

std::string CurrentQuoteServer()
{
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    CCommSiteConfig config;
    config.LoadSiteInfo(&site);
    // The name is read from the first server kind's field. strnlen keeps the read inside the field
    // even when the name fills it without a closing zero.
    return std::string(site.szCurrentServer[0], strnlen(site.szCurrentServer[0], sizeof(site.szCurrentServer[0])));
}

} // namespace

TEST_F(DataDownloadDialog, TheSiteTestLoadsTheSitesAndSettlesOnTheLeastLoaded)
{
    // The site test's account, from the client folder's settings.
    const std::string strAccount = m_pData->SettingFile("SiteTest.ini");
    ASSERT_TRUE(::WritePrivateProfileStringA("SiteTest", "UserId", "sitetester", strAccount.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringA("SiteTest", "Password", "s1tepass", strAccount.c_str()));
    // The server must know the account that the settings file names, as the logins of the site
    // test depend on it.
    s_pServer->Command("USER sitetester s1tepass");
    // A quiet site and a busy one; their records name a user the server does
    // not know: only the site test's account logs in.
    const std::string strQuiet = m_strSite + "q", strBusy = m_strSite + "b";
    const int nQuietPort = s_pServer->OpenSite(strQuiet), nBusyPort = s_pServer->OpenSite(strBusy);
    // The six figures return in the same order in the list: 100 0 5 0 10 20 is shown as "Cur:100
    // Max:0 Delay:5 Err:0 CPU:10 MEM:20".
    s_pServer->Command("SITELOAD " + strQuiet + " 100 0 5 0 10 20");
    s_pServer->Command("SITELOAD " + strBusy + " 7000 5000 9 2 80 70");
    m_pSettings->AddServer("行情Q", nQuietPort, "nobody", "x");
    m_pSettings->AddServer("行情B", nBusyPort, "nobody", "x");
    // Loading begins at the current server. The list holds the fixture's server, then the quiet
    // and the busy one, so starting at the quiet one gives quiet, busy, fixture and then the quiet
    // one again, which ends it.
    m_pSettings->SetSite("行情Q", FALSE);

    SiteTestForm form;
    ASSERT_TRUE(form.m_bCreated);
    EXPECT_EQ(TextOf(form.m_hTool), "站点测试");
    EXPECT_EQ(TextOf(::GetDlgItem(form.m_hTool, IDC_DISTRIBUTION_CONNECT)), "开始测试");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(form.m_hTool, IDC_DISTRIBUTION_LOAD)));
    EXPECT_EQ(ListView_GetColumnWidth(form.m_hList, DISTRIBUTION_COLUMN_PASSWORD), 0);
    EXPECT_EQ(ListView_GetColumnWidth(form.m_hList, DISTRIBUTION_COLUMN_STATE), 200);

    // 加载配置: the current server, then the ones after it in the list, until
    // a listed one comes up again (the fixture's own server is the third).
    s_strChosenFile = m_pSettings->m_strCommIni;
    CDataToSrv::ChooseSettingsFileFn pfnSaved = CDataToSrv::s_pfnChooseSettingsFile;
    CDataToSrv::s_pfnChooseSettingsFile = &ChooseFile;
    form.Press(IDC_DISTRIBUTION_LOAD);
    form.Press(IDC_DISTRIBUTION_LOAD);   // the list is cleared first
    CDataToSrv::s_pfnChooseSettingsFile = pfnSaved;
    // Three rows after two loads: the second press must replace the rows and not add to them.
    ASSERT_EQ(ListView_GetItemCount(form.m_hList), 3);
    EXPECT_EQ(ListText(form.m_hList, 0, 2), std::to_string(nQuietPort));
    EXPECT_EQ(ListText(form.m_hList, 1, 2), std::to_string(nBusyPort));
    EXPECT_EQ(ListText(form.m_hList, 2, 2), std::to_string(m_nPort));
    EXPECT_EQ(ListText(form.m_hList, 0, 0), "0");
    EXPECT_EQ(ListText(form.m_hList, 0, 3), "没有连接");

    // The quiet site scores under 50: measured, it ends the test at once and
    // becomes the main server kind's current server.
    m_pSettings->SetSite("行情D", FALSE);
    form.Press(IDC_DISTRIBUTION_CONNECT);
    EXPECT_TRUE(form.m_pTool->IsSiteTestRunning());
    // Row 0 is the quiet site, the first one loaded.
    EXPECT_EQ(form.WaitUntilTold(), 0);
    EXPECT_FALSE(form.m_pTool->IsSiteTestRunning());
    EXPECT_EQ(ListText(form.m_hList, 0, 3), "Cur:100 Max:0 Delay:5 Err:0 CPU:10 MEM:20");
    EXPECT_EQ(CurrentQuoteServer(), "行情Q");
    EXPECT_GE(s_pServer->CountLog("login-load", strQuiet), 1) << "the account of the setting logged in";
    // The records name a user the server does not know. No such login in the log means that the
    // record's user was not tried.
    EXPECT_EQ(s_pServer->CountLog("login-unknown-user", strQuiet), 0);
    // Its links are dropped.
    EXPECT_TRUE(s_pServer->Wait("closed", 1, testsupport::WAIT_DEADLINE, strQuiet) == 1);

    // The account is never shown, logged or written elsewhere.
    for (const std::string& strText :
         {form.Texts(), testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat"),
          testsupport::ReadWholeFile(m_pSettings->m_strCommIni),
          testsupport::ReadWholeFile(GetDefaultCommIniPath(m_pSettings->m_strCommIni.c_str()).GetString())})
    {
        // Both halves of the account are looked for in the visible texts, the run log and the two
        // settings files.
        EXPECT_EQ(strText.find("s1tepass"), std::string::npos);
        EXPECT_EQ(strText.find("sitetester"), std::string::npos);
    }
}

TEST_F(DataDownloadDialog, ALaterQuietSiteTakesTheBusyOnesPlaceAndProcessFiguresAreKept)
{
    const std::string strAccount = m_pData->SettingFile("SiteTest.ini");
    ASSERT_TRUE(::WritePrivateProfileStringA("SiteTest", "UserId", "sitetester", strAccount.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringA("SiteTest", "Password", "s1tepass", strAccount.c_str()));
    s_pServer->Command("USER sitetester s1tepass");
    // A busy site (score 100: a wait of 2 s) that answers at once, a quiet
    // one that answers a second later and names its process with a
    // path, and one that never answers.
    const std::string strBusy = m_strSite + "b", strQuiet = m_strSite + "q", strSilent = m_strSite + "n";
    const int nBusyPort = s_pServer->OpenSite(strBusy), nQuietPort = s_pServer->OpenSite(strQuiet);
    const int nSilentPort = s_pServer->OpenSite(strSilent);
    s_pServer->Command("SITELOAD " + strBusy + " 7000 5000 1 0 90 90");
    s_pServer->Command("SITELOAD " + strQuiet + " 10 0 1 0 5 5");
    s_pServer->Command("SITEPROCESS " + strQuiet + " 2e2e5c78 7 7373");   // "..\x", 7, "ss"
    // The delay of one second is shorter than the busy site's wait of two, so the quiet answer
    // falls inside that wait.
    s_pServer->Command("LOGINDELAY " + strQuiet + " 1000");
    s_pServer->Command("MODE " + strSilent + " silent");
    m_pSettings->AddServer("行情B", nBusyPort, "nobody", "x");
    m_pSettings->AddServer("行情Q", nQuietPort, "nobody", "x");
    m_pSettings->AddServer("行情N", nSilentPort, "nobody", "x");
    m_pSettings->SetSite("行情B", FALSE);
    const std::string strSettings = GetSysPath(SYSPATH_SETTING).GetString();
    // The expected file name is made of the site's name and port, followed by the process name the
    // server gives.
    const std::string strFigures = m_pData->SettingFile(strBusy + std::to_string(nBusyPort) + ".quoteserver.srvProcessinfo");
    m_pData->SettingFile("..\\x7.ss.srvProcessinfo");

    SiteTestForm form;
    ASSERT_TRUE(form.m_bCreated);
    s_strChosenFile = m_pSettings->m_strCommIni;
    CDataToSrv::ChooseSettingsFileFn pfnSaved = CDataToSrv::s_pfnChooseSettingsFile;
    CDataToSrv::s_pfnChooseSettingsFile = &ChooseFile;
    form.Press(IDC_DISTRIBUTION_LOAD);
    CDataToSrv::s_pfnChooseSettingsFile = pfnSaved;
    ASSERT_EQ(ListView_GetItemCount(form.m_hList), 4);   // B, Q, N and the fixture's own

    // Connected outside a test, the sites send their process figures: the
    // busy one's go to the settings folder; the quiet one's names hold a
    // path: refused with a run-log line.
    const size_t nLogBefore = testsupport::ReadWholeFile(strSettings + "runlog.dat").size();
    form.Press(IDC_DISTRIBUTION_CONNECT_ALL);
    // The file is read again on each poll until it holds the whole line. The six SITELOAD figures
    // of the busy site appear in it in the order they were set.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return testsupport::ReadWholeFile(strFigures) == "Cur:7000 Max:5000 Delay:1 Err:0 CPU:90 MEM:90\r\n"; },
        "the busy site's process figures"));
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            return testsupport::ReadWholeFile(strSettings + "runlog.dat").find("站点测试: 拒绝非普通文件名 \"..\\x\" 7 \"ss\"",
                                                                               nLogBefore) != std::string::npos;
        },
        "the refusal in the run log"));
    // The log line alone would not show that nothing was written, so the place the joined name
    // points to is checked too.
    EXPECT_EQ(::GetFileAttributesA((strSettings + "..\\x7.ss.srvProcessinfo").c_str()), INVALID_FILE_ATTRIBUTES);
    // The links made for the process figures are dropped, so that the site test begins with its
    // own.
    form.Press(IDC_DISTRIBUTION_DISCONNECT_ALL);

    // Only one test runs in the program at a time.
    SiteTestForm other;
    ASSERT_TRUE(other.m_bCreated);
    other.Press(IDC_DISTRIBUTION_ADD);
    ASSERT_EQ(ListView_GetItemCount(other.m_hList), 1);
    m_pSettings->SetSite("行情D", FALSE);
    // Started directly and not through the button, so that the return value can be seen. The two
    // calls after it must fail, one from another tool and one from the same.
    ASSERT_TRUE(form.m_pTool->StartSiteTest(form.m_hAsker));
    EXPECT_FALSE(other.m_pTool->StartSiteTest(other.m_hAsker));
    EXPECT_FALSE(form.m_pTool->StartSiteTest(form.m_hAsker));

    // The busy site is measured first and waited for; the quiet one comes
    // within the wait, takes its place and ends the test at once.
    EXPECT_EQ(form.WaitUntilTold(), 1);
    EXPECT_EQ(CurrentQuoteServer(), "行情Q");
    EXPECT_EQ(ListText(form.m_hList, 0, 3), "Cur:7000 Max:5000 Delay:1 Err:0 CPU:90 MEM:90");
    EXPECT_EQ(ListText(form.m_hList, 1, 3), "Cur:10 Max:0 Delay:1 Err:0 CPU:5 MEM:5");

    // The next test may run.
    EXPECT_TRUE(other.m_pTool->StartSiteTest(other.m_hAsker));
}

TEST_F(DataDownloadDialog, TheSiteTestEndsWhenAllHaveAnsweredOrAWaitRunsOut)
{
    const std::string strAccount = m_pData->SettingFile("SiteTest.ini");
    ASSERT_TRUE(::WritePrivateProfileStringA("SiteTest", "UserId", "sitetester", strAccount.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringA("SiteTest", "Password", "s1tepass", strAccount.c_str()));
    s_pServer->Command("USER sitetester s1tepass");
    const std::string strRefusing = m_strSite + "r", strSilent = m_strSite + "n", strBusy = m_strSite + "b";
    const int nRefusingPort = s_pServer->OpenSite(strRefusing), nSilentPort = s_pServer->OpenSite(strSilent);
    const int nBusyPort = s_pServer->OpenSite(strBusy);
    s_pServer->Command("REFUSE " + strRefusing + " 0 停用");
    s_pServer->Command("MODE " + strSilent + " silent");
    s_pServer->Command("SITELOAD " + strBusy + " 3000 0 2 0 40 40");
    m_pSettings->AddServer("行情R", nRefusingPort, "nobody", "x");
    m_pSettings->AddServer("行情N", nSilentPort, "nobody", "x");
    m_pSettings->AddServer("行情B", nBusyPort, "nobody", "x");
    const struct
    {
        const char* pszName;
        std::vector<const char*> servers;
        // The row the asker is told, or -1 when no site could be measured. With -1 the current
        // server has to stay the one set before the test.
        long lChosen;
        const char* pszCurrent;
        // The expected state text of row 0, or NULL for a row whose text is not checked.
        const char* pszFirstRow;
    } cases[] = {
        {"a refusing site has answered at once", {"行情R"}, -1, "行情D", "服务器无权访问：停用"},
        {"a busy site is waited for, then the wait ends the test", {"行情B", "行情N"}, 0, "行情B",
         "Cur:3000 Max:0 Delay:2 Err:0 CPU:40 MEM:40"},
        {"a silent site: the whole test's limit of ten seconds ends it", {"行情N"}, -1, "行情D", NULL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SiteTestForm form;
        ASSERT_TRUE(form.m_bCreated);
        // With an empty list a test must not start. The same form is used afterwards, so the
        // refusal must not leave it marked as running.
        EXPECT_FALSE(form.m_pTool->StartSiteTest(form.m_hAsker)) << "nothing listed";
        for (const char* pszServer : c.servers)
        {
            // The add button takes the server that is current in the settings, so each server is
            // made current before its press. The rows then follow the order of the table.
            m_pSettings->SetSite(pszServer, FALSE);
            form.Press(IDC_DISTRIBUTION_ADD);
        }
        ASSERT_EQ(ListView_GetItemCount(form.m_hList), (int)c.servers.size());
        // A known server is made current again, so the check at the end can tell a changed setting
        // from an unchanged one.
        m_pSettings->SetSite("行情D", FALSE);
        form.Press(IDC_DISTRIBUTION_CONNECT);
        EXPECT_EQ(form.WaitUntilTold(), c.lChosen);
        if (c.pszFirstRow != NULL)
        {
            EXPECT_EQ(ListText(form.m_hList, 0, 3), c.pszFirstRow);
        }
        EXPECT_EQ(CurrentQuoteServer(), c.pszCurrent);
    }
}

TEST_F(DataDownloadDialog, LoadingSettingsListsTheServersToDistributeToButTheSource)
{
    // The settings' current server is the fixture's own, the source of the
    // data; two more follow it.
    const std::string strFirst = m_strSite + "1", strSecond = m_strSite + "2";
    const int nFirstPort = s_pServer->OpenSite(strFirst), nSecondPort = s_pServer->OpenSite(strSecond);
    m_pSettings->AddServer("行情1", nFirstPort, "tester", "secret");
    m_pSettings->AddServer("行情2", nSecondPort, "tester", "secret");
    LoginRecord source;
    memset(&source, 0, sizeof(source));
    source.wPort = (WORD)m_nPort;
    strcpy(source.szAddress, "127.0.0.1");
    CDataToSrv* pTool = new CDataToSrv(NULL, &source, NULL);
    ASSERT_TRUE(pTool->CreateAndShow());
    const HWND hTool = pTool->GetSafeHwnd(), hList = ::GetDlgItem(hTool, IDC_DISTRIBUTION_LIST);
    EXPECT_EQ(TextOf(hTool), "需分发数据的服务器列表");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hTool, IDC_DISTRIBUTION_LOAD)));

    CDataToSrv::AskPasswordFn pfnSavedPassword = CDataToSrv::s_pfnAskPassword;
    CDataToSrv::ChooseSettingsFileFn pfnSavedFile = CDataToSrv::s_pfnChooseSettingsFile;
    CDataToSrv::s_pfnAskPassword = &AnswerPassword;
    CDataToSrv::s_pfnChooseSettingsFile = &ChooseFile;
    s_lNextPassword = 55;
    s_strChosenFile = m_pSettings->m_strCommIni;
    ::SendMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_LOAD), BM_CLICK, 0, 0);
    // The two pointers are put back right after the load, as the steps that follow ask for neither
    // a password nor a file.
    CDataToSrv::s_pfnAskPassword = pfnSavedPassword;
    CDataToSrv::s_pfnChooseSettingsFile = pfnSavedFile;
    // The settings hold three servers and the source is one of them. One password question's
    // answer, 55, is enough for the load.
    ASSERT_EQ(ListView_GetItemCount(hList), 2) << "the source is passed over";
    EXPECT_EQ(ListText(hList, 0, 0), "55");
    EXPECT_EQ(ListText(hList, 0, 2), std::to_string(nFirstPort));
    EXPECT_EQ(ListText(hList, 1, 2), std::to_string(nSecondPort));

    // Each logs in with the account its record names.
    ::SendMessageA(::GetDlgItem(hTool, IDC_DISTRIBUTION_CONNECT_ALL), BM_CLICK, 0, 0);
    // The tool lives on this thread, so its connections get on when the thread's messages are
    // pumped.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return ListText(hList, 0, 3) == "连接成功!" && ListText(hList, 1, 3) == "连接成功!"; }, "both connected"));
    EXPECT_EQ(s_pServer->CountLog("login-ok", strFirst), 1);
    EXPECT_EQ(s_pServer->CountLog("login-ok", strSecond), 1);
    ::DestroyWindow(hTool);
}

TEST(SiteTestAccount, TheShippedSettingHoldsTheAccountServersKnow)
{
    char szData[1024] = "";
    ASSERT_GT(::GetEnvironmentVariableA("TORQU_TEST_DATA", szData, sizeof(szData)), 0u);
    // The variable gives the test data folder as a path without a drive. The path climbs three
    // folders from there to the setting that ships with the program.
    const std::string strFile = "Z:" + std::string(szData) + "/../../../app/res/SiteTest.ini";
    // A missing file or key leaves these empty, since the default given is "". The comparisons
    // then fail instead of passing unnoticed.
    char szUser[64] = "", szPassword[64] = "";
    ::GetPrivateProfileStringA("SiteTest", "UserId", "", szUser, sizeof(szUser), strFile.c_str());
    ::GetPrivateProfileStringA("SiteTest", "Password", "", szPassword, sizeof(szPassword), strFile.c_str());
    EXPECT_STREQ(szUser, "46257570");
    EXPECT_STREQ(szPassword, "472963");
}

namespace {

// 601888 of a market whose price unit is 1000, made once.
void AddThousandthMarket()
{
    // Two tests call this in one process and the tables outlive a test, so the flag keeps the
    // second call from adding the same table again.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    blockstest::AddTable("ut", 0x1300, {markettest::MakeSub("千分A股", 0x1301, 0, 1, 1000)},
                         {markettest::MakeStock("千分股份", 0x1301, "601888")});
}

// The thread's visible message box answered with the command; its text.
std::string AnswerMessageBox(DWORD dwThread, HWND hNot, int nCommand)
{
    BoxSearch found = {hNot, NULL};
    testsupport::WaitFor(
        [&] {
            // Emptied on each poll, so that a window found earlier is not taken for the box of
            // this round.
            found.hBox = NULL;
            ::EnumThreadWindows(dwThread, FindMessageBox, (LPARAM)&found);
            return found.hBox != NULL;
        },
        "the message box");
    if (found.hBox == NULL)
        return "";
    const std::string strText = ModalScript::MessageBoxText(found.hBox);
    // IDNO is not sent as a command. Pressing Enter leaves the choice to the box, so the refusal
    // works only if No really is the default button.
    if (nCommand == IDNO)
    {
        // Enter takes the default button.
        ::PostMessageA(found.hBox, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageA(found.hBox, WM_KEYUP, VK_RETURN, 0);
    }
    else
        ::PostMessageA(found.hBox, WM_COMMAND, nCommand, 0);
    testsupport::WaitFor([&] { return !::IsWindow(found.hBox); }, "the box closed");
    return strText;
}

} // namespace

TEST_F(DataDownloadDialog, TheDayRecordEditorSendsOneCorrectedDayAfterYes)
{
    blockstest::AddBlockMarkets();
    AddThousandthMarket();
    ASSERT_NE(CreateZizeDavDll(), nullptr);
    HMODULE hWizard = ::LoadLibraryA("ZizeDav.dll");
    typedef void(WINAPI * ScriptFn)(int, const char*, WORD, const char*);
    ScriptFn pfnScript = hWizard != NULL ? (ScriptFn)(void*)::GetProcAddress(hWizard, "ZizeDavScriptChoice") : NULL;
    ASSERT_TRUE(pfnScript != NULL);
    OpenWithMarkets();
    const DWORD dwThread = ::GetWindowThreadProcessId(m_hDialog, NULL);
    // Kind 109 (period flag 192): the editor, one at a time.
    ::SendMessageA(m_hDialog, WM_COMMAND, 109, 0);
    // The command was sent, so the editor has been made by the time the pointer is read. A second
    // command 109 must give back the same object and not another editor.
    CUpdatePanHouData* pEditor = m_pDialog->GetRecordEditor();
    ASSERT_TRUE(pEditor != NULL);
    HWND hEditor = pEditor->GetSafeHwnd();
    ASSERT_TRUE(::IsWindowVisible(hEditor));
    EXPECT_EQ("修改服务器数据", TextOf(hEditor));
    ::SendMessageA(m_hDialog, WM_COMMAND, 109, 0);
    EXPECT_EQ(pEditor, m_pDialog->GetRecordEditor());
    HWND hCode = ::GetDlgItem(hEditor, IDC_UPH_CODE);

    // No security yet: 修改到服务器 only puts the focus into the code box.
    ::SendMessageA(::GetDlgItem(hEditor, IDC_UPH_SEND), BM_CLICK, 0, 0);
    // GetFocus tells nothing about another thread's windows, so the focus is read from that
    // thread's GUI state. cbSize has to be filled in, or the call fails.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        GUITHREADINFO info = {sizeof(info)};
        return ::GetGUIThreadInfo(dwThread, &info) && info.hwndFocus == hCode;
    }, "the focus in the code box"));

    // The keyboard wizard's choice ("Compile Drag Data", the key at byte
    // 260) becomes the security; a key no table holds leaves it as it is.
    DragDataParam choice;
    choice.lKind = 0;
    choice.key.wMarketType = 0x1301;
    memcpy(choice.key.szCode, "609999", 6);
    // The code is in no table. The message is still answered, with 1, but the box stays empty. An
    // accepted choice is answered with the editor's own handle.
    EXPECT_EQ(1, ::SendMessageA(hEditor, g_nMsgCompileDragData, 4096, (LPARAM)&choice));
    EXPECT_EQ("", TextOf(hCode));
    memcpy(choice.key.szCode, "601888", 6);
    EXPECT_EQ((LRESULT)hEditor, ::SendMessageA(hEditor, g_nMsgCompileDragData, 4096, (LPARAM)&choice));
    EXPECT_EQ("601888-千分股份", TextOf(hCode));
    (void)pfnScript;

    struct Field
    {
        int nId;
        const char* pszText;
    } const kFields[] = {{IDC_UPH_DATE, "20060412"}, {IDC_UPH_OPEN, "12.34"},  {IDC_UPH_HIGH, "12.50"},
                         {IDC_UPH_LOW, "12.00"},     {IDC_UPH_CLOSE, "12.40"}, {IDC_UPH_VOLUME, "1000"},
                         {IDC_UPH_AMOUNT, "1234567"}};
    // The texts are set from this thread by messages. The same table is used later to check that
    // the clear button has emptied every one of these boxes.
    for (const Field& f : kFields)
        ::SendMessageA(::GetDlgItem(hEditor, f.nId), WM_SETTEXT, 0, (LPARAM)f.pszText);
    // Enter neither sends nor closes.
    HWND hDate = ::GetDlgItem(hEditor, IDC_UPH_DATE);
    ::PostMessageA(hDate, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageA(hDate, WM_KEYUP, VK_RETURN, 0);

    // Reads the uploads of this test's site from the log. The count shows how many records were
    // really sent, whichever way the question was answered.
    auto uploads = [&] {
        std::vector<std::string> notes;
        for (const QuoteServer::LogLine& line : s_pServer->Log())
            if (line.strSite == m_strSite && line.strEvent == "dayupload")
                notes.push_back(line.strNote);
        return notes;
    };
    // The question, default No: Enter on it sends nothing; Yes sends.
    ::PostMessageA(::GetDlgItem(hEditor, IDC_UPH_SEND), BM_CLICK, 0, 0);
    // The click is posted because the question holds the dialog's thread until it is answered.
    // NULL leaves no window out of the search, as the box is known by its text control.
    EXPECT_EQ("您执行了修改服务器数据的操作，确认是否继续?", AnswerMessageBox(dwThread, NULL, IDNO));
    ::PostMessageA(::GetDlgItem(hEditor, IDC_UPH_SEND), BM_CLICK, 0, 0);
    AnswerMessageBox(dwThread, NULL, IDYES);
    ASSERT_TRUE(testsupport::WaitFor([&] { return uploads().size() == 1; }, "the upload in the server's log"));
    // The market's price unit is 1000, so 12.34 is sent as 12340. The amount 1234567 becomes 1234,
    // with the rest dropped, and it stands before the volume 1000, the other way round than in the
    // editor's table.
    EXPECT_EQ("192 1301.601888 20060412,12340,12500,12000,12400,1234,1000", uploads()[0])
        << "prices times 1000, amount / 1000, volume, 12 zero bytes, one upload after No and Yes";
    EXPECT_TRUE(::IsWindow(hEditor)) << "Enter did not close it, nor did sending";

    // 8.19 is 8190 units, not 8189.
    ::SendMessageA(::GetDlgItem(hEditor, IDC_UPH_OPEN), WM_SETTEXT, 0, (LPARAM) "8.19");
    ::PostMessageA(::GetDlgItem(hEditor, IDC_UPH_SEND), BM_CLICK, 0, 0);
    AnswerMessageBox(dwThread, NULL, IDYES);
    // 8.19 has no exact binary form, so its product with 1000 can fall just below 8190. Cutting
    // off the fraction would then send 8189, one unit too low.
    ASSERT_TRUE(testsupport::WaitFor([&] { return uploads().size() == 2; }, "the second upload"));
    EXPECT_EQ("192 1301.601888 20060412,8190,12500,12000,12400,1234,1000", uploads()[1]);

    // 清空数据 empties the day and keeps the security.
    ::SendMessageA(::GetDlgItem(hEditor, IDC_UPH_CLEAR), BM_CLICK, 0, 0);
    for (const Field& f : kFields)
        EXPECT_EQ("", TextOf(::GetDlgItem(hEditor, f.nId))) << f.pszText;
    EXPECT_EQ("601888-千分股份", TextOf(hCode));
    // 退出 destroys it and the dialog's variable is cleared.
    ::PostMessageA(hEditor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(hEditor); }, "the editor closed"));
    // The pointer has to be cleared with the window, or the next command would be given an editor
    // that no longer exists.
    EXPECT_EQ(NULL, m_pDialog->GetRecordEditor());
    ::FreeLibrary(hWizard);
}

TEST_F(DataDownloadDialog, ALetterInTheEditorsCodeBoxOpensTheKeyboardWizardABlankDoesNot)
{
    blockstest::AddBlockMarkets();
    AddThousandthMarket();
    ASSERT_NE(CreateZizeDavDll(), nullptr);
    HMODULE hWizard = ::LoadLibraryA("ZizeDav.dll");
    typedef void(WINAPI * ScriptFn)(int, const char*, WORD, const char*);
    ScriptFn pfnScript = hWizard != NULL ? (ScriptFn)(void*)::GetProcAddress(hWizard, "ZizeDavScriptChoice") : NULL;
    ASSERT_TRUE(pfnScript != NULL);
    OpenWithMarkets();
    const DWORD dwThread = ::GetWindowThreadProcessId(m_hDialog, NULL);
    ::SendMessageA(m_hDialog, WM_COMMAND, 110, 0);
    // Command 110 opens the same kind of editor as 109 does in the test above.
    ASSERT_TRUE(m_pDialog->GetRecordEditor() != NULL);
    HWND hEditor = m_pDialog->GetRecordEditor()->GetSafeHwnd();
    HWND hCode = ::GetDlgItem(hEditor, IDC_UPH_CODE);
    ::SendMessageA(::GetDlgItem(hEditor, IDC_UPH_SEND), BM_CLICK, 0, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        GUITHREADINFO info = {sizeof(info)};
        return ::GetGUIThreadInfo(dwThread, &info) && info.hwndFocus == hCode;
    }, "the focus in the code box"));
    // The choice is scripted before any key is sent, so it is ready when the letter opens the
    // wizard.
    pfnScript(4096, "", 0x1301, "601888");
    // A blank is typed into the box; the letter after it opens the wizard,
    // whose (scripted) choice becomes the security.
    ::PostMessageA(hCode, WM_CHAR, ' ', 0);
    // Waiting for the blank keeps the two keys apart. The box then shows that the blank was
    // entered as text and that no choice was made for it.
    ASSERT_TRUE(testsupport::WaitFor([&] { return TextOf(hCode) == " "; }, "the blank typed")) << TextOf(hCode);
    ::PostMessageA(hCode, WM_CHAR, 'a', 0);
    // The security's code and name replace the whole content of the box, so neither the blank nor
    // the letter is left in it.
    ASSERT_TRUE(testsupport::WaitFor([&] { return TextOf(hCode) == "601888-千分股份"; }, "the wizard's choice"))
        << TextOf(hCode);
    ::PostMessageA(hEditor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !::IsWindow(hEditor); }, "the editor closed"));
    ::FreeLibrary(hWizard);
}
