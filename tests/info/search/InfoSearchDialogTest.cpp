// The local information search dialog: the checks before a search, a word
// search through the configured folders to its result (the file, the tree
// nodes, the browser), a search that finds nothing, repeating a search,
// the stop question and closing while the worker runs.
#include "features/blocks/BlocksTestSupport.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/search/DlgInfoSearch.h"
#include "info/search/FavoritesFileShow.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/NewsTreeLinks.h"
#include "base/InfoConfig.h"
#include "base/InfoFavorites.h"
#include "base/InfoSearch.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "pages/InfoCommandHooks.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "support/TestFiles.h"
#include <algorithm>
#include <string>
#include <vector>

// Drives the search dialog as a user would and checks what a search leaves behind: a result file,
// tree nodes, a browser window and the list of earlier searches. The fixture builds a small
// configured folder of index files and a main window with a page frame that records the envelopes
// sent to it. A test writes index files, opens a dialog, clicks and then pumps messages, because
// the worker thread sends its progress to the dialog. The global g_InfoSearchState links them all:
// the tests wait for it to return to idle before they look at results or take windows down.
CONTROLS_TEST_APP()

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace {

// Holds copies, not pointers, because the envelope and its node operation are looked at only while
// the message is handled and the checks come later.
struct EnvelopeSeen
{
    HWND hSender;
    int nPane, nTab, nFlags;
    WPARAM wParam;
    std::string strParent, strName, strSecond;
    int nKind, bSelect, nOperation;
};

// Records the routed envelopes and answers them itself with 0, so they don't reach the base frame.
// Every other message goes on as usual.
class EnvelopeFrame : public blockstest::RecordingFrame
{
public:
    std::vector<EnvelopeSeen> m_envelopes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message number is a variable: were it still 0, WM_NULL would match it, hence the
        // first test.
        if (message != 0 && message == g_nMsgInfoModuleOperate && wParam == INFO_ENVELOPE_ROUTE && lParam != 0)
        {
            const InfoPageEnvelope* p = (const InfoPageEnvelope*)lParam;
            EnvelopeSeen seen = {p->hSender, p->nPane, p->nTabCommand, p->nFlags, p->wParam};
            // The cast relies on the envelope carrying a node operation; the test checks the
            // recorded wParam to confirm that.
            const InfoNodeOperation* pOperation = (const InfoNodeOperation*)p->lParam;
            seen.strParent = pOperation->strParent;
            seen.strName = pOperation->strName;
            seen.strSecond = pOperation->strSecond;
            seen.nKind = pOperation->nKind;
            seen.bSelect = pOperation->bSelect;
            seen.nOperation = pOperation->nOperation;
            m_envelopes.push_back(seen);
            return 0;
        }
        return blockstest::RecordingFrame::WindowProc(message, wParam, lParam);
    }
};

// A main frame that can also hold dock bars, so that a test can create the real information tree
// bar on it.
class HostMainFrame : public CMDIFrameWnd, public DockBarHost
{
};

// Date and second number are copied by byte offset, as 3 and 7 are not aligned for a long. The
// title gets its ending zero from the cleared record, so it must be shorter than the field.
InfoIndexRecord Record(const char* pszTitle, long lDate, long lSecond = 0)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    memcpy(record.szTitle, pszTitle, strlen(pszTitle));
    memcpy((BYTE*)&record + 3, &lDate, 4);
    memcpy((BYTE*)&record + 7, &lSecond, 4);
    return record;
}

// An index file here is just the records one after another, with no header.
void WriteIndex(const std::string& strPath, const std::vector<InfoIndexRecord>& records)
{
    testsupport::WriteWholeFile(strPath, records.data(), records.size() * sizeof(InfoIndexRecord));
}

// A file that can't be loaded gives an empty list. The titles are sorted because their order in
// the file depends on the order in which the folder was read. The loaded array belongs to the
// caller and is freed here.
std::vector<std::string> Titles(const std::string& strPath)
{
    std::vector<std::string> titles;
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strPath.c_str());
    for (int i = 0; pRecords != NULL && i < nCount; ++i)
        titles.push_back(pRecords[i].record.szTitle);
    delete[] pRecords;
    std::sort(titles.begin(), titles.end());
    return titles;
}

std::string Text(HWND hWnd)
{
    return ModalScript::WindowText(hWnd);
}

class InfoSearchDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
        // The state is shared by the whole process. If a search of an earlier test were still
        // running its worker would disturb this one, so the test doesn't start.
        ASSERT_EQ(INFO_SEARCH_IDLE, g_InfoSearchState);
        m_strInfoData = GetSysPath(SYSPATH_INFODATA);
        m_strFolder = m_strInfoData + "模拟资讯\\今日焦点\\";
        // Old index files and old results both have to go: a repeated search adds to an existing
        // result file, which would spoil the counts.
        testsupport::RemoveFolderTree(m_strInfoData + "模拟资讯");
        testsupport::RemoveFolderTree(std::string(GetInfoSearchDir()));
        MakeDir(m_strFolder.c_str(), TRUE);
        MakeDir(GetInfoSearchDir(), TRUE);
        // The key ".." would name InfoData\ itself: its file is never read.
        m_paths.Write("[模拟资讯]\r\n今日焦点=a.idx;list\r\n..=x.idx;list\r\n空值=\r\n");
        // Its title holds both words that the tests look for, so reading this file would show up
        // as an extra hit.
        WriteIndex(m_strInfoData + "outside.idx", {Record("a b outside", 20070301)});
        // Neither frame is deleted by the fixture: MFC frame windows delete themselves when they
        // are destroyed.
        m_pMain = new HostMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new EnvelopeFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // Waits for the worker before any window goes, since it still sends messages to the
        // dialog.
        EXPECT_TRUE(PumpUntil([] { return g_InfoSearchState == INFO_SEARCH_IDLE; }));
        // The browser stands on its own, so it is closed here and not left to the main window's
        // end.
        CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
        if (pBrowser != NULL && pBrowser->GetSafeHwnd() != NULL)
            pBrowser->DestroyWindow();
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
        {
            // The bars are destroyed while their host and its map still exist.
            DestroyDockBars(m_pMain->GetDockBarMap(), TRUE);
            m_pMain->DestroyWindow();
        }
        AfxGetApp()->m_pMainWnd = NULL;
        // The main window's end posted the thread's quit: the next test's
        // modal loops must not see it.
        MSG msg;
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        ::DeleteFileA((m_strInfoData + "outside.idx").c_str());
    }
    // A dialog opened as the page frame's command opens it.
    CDlgInfoSearch* Open()
    {
        CDlgInfoSearch* p = CDlgInfoSearch::Open(m_pFrame);
        EXPECT_NE((CDlgInfoSearch*)NULL, p);
        return p;
    }
    // SendMessage returns only after the dialog has handled the click. If the click opens a
    // message box, the call lasts until that box is answered.
    static void Click(CDlgInfoSearch* p, int nID)
    {
        p->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(p->m_hWnd, nID));
    }
    static std::string ItemText(CDlgInfoSearch* p, int nID)
    {
        return Text(::GetDlgItem(p->m_hWnd, nID));
    }
    // Starts the search with the keyword text and waits for its end: the
    // dialog gone (a result) or the status line saying so (none).
    static bool SearchWords(CDlgInfoSearch* p, const char* pszText)
    {
        // The handle is taken before the click, because a search with a result destroys the
        // dialog; after that p must not be used.
        const HWND hDialog = p->m_hWnd;
        ::SetDlgItemTextA(hDialog, IDC_INFO_SEARCH_WORDS, pszText);
        Click(p, IDOK);
        // Idle alone isn't enough, as the window or its status line may still be waiting for its
        // last update.
        return PumpUntil([&] {
            return g_InfoSearchState == INFO_SEARCH_IDLE &&
                   (!::IsWindow(hDialog) || Text(::GetDlgItem(hDialog, IDC_INFO_SEARCH_STATUS)) == "没有找到任何数据!");
        });
    }
    std::string ResultPath(const char* pszName) const { return std::string(GetInfoSearchDir()) + pszName + ".fav"; }

    SettingFile m_paths{"infopath.ini"};
    SettingFile m_tree{"InfoTree.ini"};
    std::string m_strInfoData;
    std::string m_strFolder;
    HostMainFrame* m_pMain = NULL;
    EnvelopeFrame* m_pFrame = NULL;
};

// Returns TRUE to see every window of the thread. Counting only visible ones with the right
// caption leaves out the frames and any hidden helper windows.
BOOL CALLBACK CollectSearchDialog(HWND hWnd, LPARAM lParam)
{
    if (ModalScript::WindowText(hWnd) == "资讯检索" && ::IsWindowVisible(hWnd))
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

TEST_F(InfoSearchDialog, OpensInKeywordModeWithTheDateRangeOfThreeDays)
{
    CDlgInfoSearch* p = Open();
    ASSERT_NE((CDlgInfoSearch*)NULL, p);
    EXPECT_EQ("资讯检索", Text(p->m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(p->m_hWnd));
    EXPECT_EQ(IDC_INFO_SEARCH_BY_WORDS, p->GetMode());
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(p->m_hWnd, IDC_INFO_SEARCH_BY_WORDS));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_FIRST_DATE)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_WORDS)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_BY_PUBLISHER)));
    EXPECT_EQ("开始检索", ItemText(p, IDOK));
    // The date button enables the pickers and takes the keyword box off.
    Click(p, IDC_INFO_SEARCH_BY_DATE);
    EXPECT_EQ(IDC_INFO_SEARCH_BY_DATE, p->GetMode());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_FIRST_DATE)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_WORDS)));
    SYSTEMTIME first = {}, last = {};
    DateTime_GetSystemtime(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_FIRST_DATE), &first);
    DateTime_GetSystemtime(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_LAST_DATE), &last);
    // Both dates are set to noon, so whatever time of day the pickers carry, the difference is
    // whole days: 3 * 86400 seconds.
    const CTime tFirst(first.wYear, first.wMonth, first.wDay, 12, 0, 0);
    const CTime tLast(last.wYear, last.wMonth, last.wDay, 12, 0, 0);
    EXPECT_EQ(3, (int)((tLast.GetTime() - tFirst.GetTime()) / 86400));
    p->DestroyWindow();
}

TEST_F(InfoSearchDialog, AMissingKeywordOrABadRangeSaysSoAndStartsNothing)
{
    CDlgInfoSearch* p = Open();
    ASSERT_NE((CDlgInfoSearch*)NULL, p);
    std::string strBox;
    {
        // The script must exist before the click, which doesn't return while the box is open.
        ModalScript script;
        script.Then(AfxGetAppName(), [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        Click(p, IDOK);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("请输入关键字!", strBox);
    // The focus may be on the keyword box itself or on the edit field inside it. If the focused
    // window's parent is the dialog it is the box; otherwise its parent must be the box.
    EXPECT_EQ(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_WORDS), ::GetParent(::GetFocus()) == p->m_hWnd
                                                                  ? ::GetFocus()
                                                                  : ::GetParent(::GetFocus()));
    // The last date before the first.
    Click(p, IDC_INFO_SEARCH_BY_DATE);
    SYSTEMTIME st = {};
    st.wYear = 2007, st.wMonth = 3, st.wDay = 15;
    DateTime_SetSystemtime(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_FIRST_DATE), GDT_VALID, &st);
    // One day earlier than the 15th set as first date, the smallest range that runs backwards.
    st.wDay = 14;
    DateTime_SetSystemtime(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_LAST_DATE), GDT_VALID, &st);
    {
        ModalScript script;
        script.Then(AfxGetAppName(), [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        Click(p, IDOK);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("日期输入不合法!", strBox);
    EXPECT_EQ(INFO_SEARCH_IDLE, g_InfoSearchState);
    EXPECT_EQ("开始检索", ItemText(p, IDOK));
    p->DestroyWindow();
}

TEST_F(InfoSearchDialog, AWordSearchOpensItsResultAndAddsItsNodes)
{
    // Of these titles "a and b" and "b, then a" hold both words, in either order; "only a" lacks
    // one, and the third file isn't an index file. That leaves two hits.
    WriteIndex(m_strFolder + "one.idx", {Record("a and b", 20070301), Record("only a", 20070302)});
    WriteIndex(m_strFolder + "two.idx", {Record("b, then a", 20070303, 5)});
    WriteIndex(m_strFolder + "skip.txt", {Record("a b in another kind", 20070304)});
    InstallNewsTreeLinks();
    CDlgToolBarInfoTree* pBar = DYNAMIC_DOWNCAST(
        CDlgToolBarInfoTree, GetOrCreateDockBar(m_pMain->GetDockBarMap(), m_pMain, NULL, DOCKBAR_KIND_INFO_TREE));
    ASSERT_NE((CDlgToolBarInfoTree*)NULL, pBar);
    CNewsTreeCtrl* pTree = DYNAMIC_DOWNCAST(CNewsTreeCtrl, pBar->GetInfoTree());
    ASSERT_NE((CNewsTreeCtrl*)NULL, pTree);
    // The branch as the tree files give it.
    HTREEITEM hBranch = pTree->FindItemByText("我的检索", NULL);
    if (hBranch == NULL)
        hBranch = pTree->InsertItem("我的检索");

    CDlgInfoSearch* p = Open();
    ASSERT_NE((CDlgInfoSearch*)NULL, p);
    const HWND hDialog = p->m_hWnd;
    // The blanks around the words don't become part of the name: the file, the caption and the
    // node all read "a+b".
    ASSERT_TRUE(SearchWords(p, " a + b "));
    // A result closes the dialog.
    EXPECT_FALSE(::IsWindow(hDialog));
    const std::string strResult = ResultPath("a+b");
    EXPECT_EQ((std::vector<std::string>{"a and b", "b, then a"}), Titles(strResult));
    // The browser shows it under its caption.
    CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
    ASSERT_NE((CDlgKqInfoDataBrowse*)NULL, pBrowser);
    EXPECT_EQ("资讯检索结果 - a+b", Text(pBrowser->m_hWnd));
    EXPECT_EQ(2, pBrowser->GetTitleList().GetItemCount());
    // The bar's tree and each tree tab of the page get the node.
    HTREEITEM hNode = pTree->FindItemByText("a+b", NULL);
    ASSERT_NE((HTREEITEM)NULL, hNode);
    EXPECT_EQ(hBranch, pTree->GetParentItem(hNode));
    ASSERT_EQ(3u, m_pFrame->m_envelopes.size());
    for (size_t i = 0; i < 3; ++i)
    {
        const EnvelopeSeen& e = m_pFrame->m_envelopes[i];
        // The dialog is already gone, so its handle is only compared as a value.
        EXPECT_EQ(hDialog, e.hSender);
        EXPECT_EQ(1, e.nPane);
        // The three tree tabs have consecutive command numbers, so the loop index gives the
        // expected tab and also fixes the order of sending.
        EXPECT_EQ(INFO_TAB_SECRET_TREE + (int)i, e.nTab);
        EXPECT_EQ(INFO_ENVELOPE_NO_CREATE, e.nFlags);
        EXPECT_EQ((WPARAM)INFO_NODE_OPERATION_MESSAGE, e.wParam);
        EXPECT_EQ("我的检索", e.strParent);
        EXPECT_EQ("a+b", e.strName);
        EXPECT_EQ(strResult, e.strSecond);
        EXPECT_EQ(5, e.nKind);
        EXPECT_EQ(1, e.bSelect);
        EXPECT_EQ(INFO_NODE_ADD, e.nOperation);
    }

    // The next dialog offers the search by its name; the same search
    // again appends only what is new and shows all of it.
    WriteIndex(m_strFolder + "three.idx", {Record("new a b", 20070305), Record("A AND B", 20070301)});
    p = Open();
    ASSERT_NE((CDlgInfoSearch*)NULL, p);
    const HWND hBox = ::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_WORDS);
    // The -1 makes the search cover the list from its first entry; the match is for the whole
    // text, not a beginning.
    EXPECT_NE(CB_ERR, ::SendMessageA(hBox, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"a+b"));
    ASSERT_TRUE(SearchWords(p, "a+b"));
    EXPECT_EQ((std::vector<std::string>{"a and b", "b, then a", "new a b"}), Titles(strResult));
    // The browser shows the kept hits too, two old and one new, not just those of this run.
    EXPECT_EQ(3, CDlgKqInfoDataBrowse::GetFreeStanding()->GetTitleList().GetItemCount());
}

TEST_F(InfoSearchDialog, NothingFoundKeepsTheDialogAndNamesNoFile)
{
    WriteIndex(m_strFolder + "one.idx", {Record("a and b", 20070301)});
    // "zzz" matches no title. "a?b" contains a character that Windows doesn't allow in a file
    // name. Both must end with the same message and no result file.
    for (const char* pszText : {"zzz", "a?b"})
    {
        CDlgInfoSearch* p = Open();
        ASSERT_NE((CDlgInfoSearch*)NULL, p);
        ASSERT_TRUE(SearchWords(p, pszText)) << pszText;
        EXPECT_TRUE(::IsWindow(p->m_hWnd));
        EXPECT_EQ("没有找到任何数据!", ItemText(p, IDC_INFO_SEARCH_STATUS));
        EXPECT_EQ("开始检索", ItemText(p, IDOK));
        EXPECT_FALSE(testsupport::PathExists(ResultPath(pszText))) << pszText;
        EXPECT_EQ((CDlgKqInfoDataBrowse*)NULL, CDlgKqInfoDataBrowse::GetFreeStanding());
        p->DestroyWindow();
    }
    // A date search writes its own name, never listed in the boxes.
    CDlgInfoSearch* p = Open();
    Click(p, IDC_INFO_SEARCH_BY_DATE);
    SYSTEMTIME st = {};
    st.wYear = 2007, st.wMonth = 3, st.wDay = 1;
    DateTime_SetSystemtime(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_FIRST_DATE), GDT_VALID, &st);
    // The same day in both boxes is a valid range, as both ends count: the record of 20070301 is
    // found.
    DateTime_SetSystemtime(::GetDlgItem(p->m_hWnd, IDC_INFO_SEARCH_LAST_DATE), GDT_VALID, &st);
    const HWND hDialog = p->m_hWnd;
    Click(p, IDOK);
    // This time there is a result, so the end shows in the vanished dialog and not in a status
    // text.
    ASSERT_TRUE(PumpUntil([&] { return g_InfoSearchState == INFO_SEARCH_IDLE && !::IsWindow(hDialog); }));
    EXPECT_EQ((std::vector<std::string>{"a and b"}), Titles(ResultPath("时间查找：从20070301到20070301")));
    p = Open();
    // Neither the failed word searches nor the date search may be offered again, so the list is
    // empty.
    EXPECT_EQ(0, (int)::SendDlgItemMessageA(p->m_hWnd, IDC_INFO_SEARCH_WORDS, CB_GETCOUNT, 0, 0));
    p->DestroyWindow();
}

TEST_F(InfoSearchDialog, TheStopQuestionAnsweredNoKeepsTheSearch)
{
    CDlgInfoSearch* p = Open();
    ASSERT_NE((CDlgInfoSearch*)NULL, p);
    // As while a search runs.
    ::SetDlgItemTextA(p->m_hWnd, IDOK, "停止检索");
    // Set by hand, with no worker behind it, so the click reaches the question without any timing.
    g_InfoSearchState = INFO_SEARCH_RUNNING;
    // No comes first because it leaves the state running for the second round; Yes changes it.
    for (int nAnswer : {IDNO, IDYES})
    {
        ModalScript script;
        std::string strBox;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, nAnswer, 0);
        });
        Click(p, IDOK);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ("是否停止检索?", strBox);
        EXPECT_EQ(nAnswer == IDNO ? INFO_SEARCH_RUNNING : INFO_SEARCH_STOP, g_InfoSearchState);
        EXPECT_EQ(nAnswer == IDNO ? "停止检索" : "开始检索", ItemText(p, IDOK));
    }
    // No worker exists to set the state back, and TearDown would wait for idle in vain.
    g_InfoSearchState = INFO_SEARCH_IDLE;
    p->DestroyWindow();
}

TEST_F(InfoSearchDialog, ClosingDuringASearchStopsAtTheNextLookAndShowsTheHits)
{
    // One hit per file, so the number of hits tells how many files had been searched when the
    // worker stopped.
    const int FILES = 12;
    for (int i = 0; i < FILES; ++i)
        WriteIndex(m_strFolder + "f" + std::to_string(i) + ".idx",
                   {Record(("a b " + std::to_string(i)).c_str(), 20070301 + i)});
    CDlgInfoSearch* p = Open();
    ASSERT_NE((CDlgInfoSearch*)NULL, p);
    const HWND hDialog = p->m_hWnd;
    ::SetDlgItemTextA(hDialog, IDC_INFO_SEARCH_WORDS, "a+b");
    Click(p, IDOK);
    EXPECT_EQ("停止检索", ItemText(p, IDOK));
    // The worker waits on each file's status text: taking those one at a
    // time until the first hit is written leaves it waiting on the next.
    const std::string strResult = ResultPath("a+b");
    // Peeking with PM_QS_SENDMESSAGE lets only messages sent from other threads through, so posted
    // ones stay queued. A full message pump could let the worker finish all twelve files before
    // the close.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            MSG msg;
            ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            return testsupport::PathExists(strResult);
        },
        "the first hit"));
    // The close box.
    p->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // Closing only sets the state. The window stays until the worker has looked at the state and
    // ended.
    EXPECT_EQ(INFO_SEARCH_STOP_CLOSE, g_InfoSearchState);
    EXPECT_TRUE(::IsWindow(hDialog));
    ASSERT_TRUE(PumpUntil([&] { return g_InfoSearchState == INFO_SEARCH_IDLE && !::IsWindow(hDialog); }));
    const size_t nHits = Titles(strResult).size();
    EXPECT_GE(nHits, 1u);
    // Fewer hits than files proves that the worker broke off early, and at least one that its hits
    // were kept.
    EXPECT_LT(nHits, (size_t)FILES);
    CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
    ASSERT_NE((CDlgKqInfoDataBrowse*)NULL, pBrowser);
    EXPECT_EQ((int)nHits, pBrowser->GetTitleList().GetItemCount());
}

TEST_F(InfoSearchDialog, TheSearchCommandOpensANewDialogEachTime)
{
    // Fills the hook through which the page frame's command opens the dialog; the test calls that
    // hook and not the dialog class.
    InstallInfoSearchLinks();
    ASSERT_NE(nullptr, g_infoCommandHooks.pfnOpenInfoSearch);
    g_infoCommandHooks.pfnOpenInfoSearch(m_pFrame);
    g_infoCommandHooks.pfnOpenInfoSearch(m_pFrame);
    int nDialogs = 0;
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectSearchDialog, (LPARAM)&found);
    nDialogs = (int)found.size();
    EXPECT_EQ(2, nDialogs);
    // Both dialogs were opened without a pointer coming back, so they are closed through the
    // handles found.
    for (HWND h : found)
        ::DestroyWindow(h);
}
