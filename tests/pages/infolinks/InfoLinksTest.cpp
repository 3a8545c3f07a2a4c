// The information menu's entries and links in a real page frame: entries
// numbered over the sections of InfoTree.ini (empty values not counted),
// the wizard shortcut to a missing entry, "EXE" and "Extern" programs run
// only from inside the client folder (the Setup.EXE stand-in placed there
// records its start), link targets filled as text, and the codes of the
// "Compile Drag Data" messages the active frame gets; the help topics
// question, request and wait.
#include <gtest/gtest.h>
#include "base/common/InfoSettingFiles.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "fw/MDIFrameWnd.h"
#include "market/PacketHead.h"
#include "pages/KqChildFrame.h"
#include "pages/WizardViewHooks.h"
#include "chart/pageview/ViewCutPage.h"
#include "market/InfoRequests.h"
#include "pages/PageFrames.h"
#include "support/OwnWindows.h"
#include "support/ProcessWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "datastore/DataPaths.h"
#include "uilib/docking/UxMenuMessage.h"
#include "base/FileSha256.h"
#include "base/AddressField.h"
#include "pages/DownloadedSetup.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/InfoCommandHooks.h"
#include "base/ZizeDavDll.h"
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "formula/ExpValue.h"
#include <memory>
#include "support/RealClick.h"
#include "support/ModalScript.h"
#include "calc/WaitProgressDlg.h"
#include "fw/CmdUI.h"
#include "support/DrawnItemUpdate.h"
#include "market/CommDataManager.h"
#include "base/CommEventRecord.h"
#include "market/ServerKind.h"
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Holds one "Compile Drag Data" message as plain values. The text is copied while the message is
// handled, so the expectations that run after the call do not depend on how long the sender keeps
// its record.
struct DragSeen
{
    // The message's wParam. It tells what lParam points to, so WindowProc looks at it before
    // reading anything through the pointer.
    WPARAM nCode;
    // Taken from the DragDataParam; stays 0 for a formula (4099), whose object is not read as a
    // DragDataParam.
    long lKind;
    std::string strText;
};

// A real page frame with its exits turned into records. It names itself as the active view and as
// the security's page frame, so what is meant for either comes back to this window and is kept by
// WindowProc, and packets end in SendPacket. All other behaviour is CKqChildFrame's own.
class LinkFrame : public CKqChildFrame
{
public:
    std::vector<DragSeen> m_drags;
    std::vector<WORD> m_sent;
    std::vector<std::string> m_packets;
    CWnd* GetActiveView() override { return this; }
    // The page that shows a security's web pages: this frame.
    CKqChildFrame* FindStockInfoPageFrame() override { return this; }
    // Keeps a packet instead of sending it and reports 1, so a test needs no server. A null packet
    // or one shorter than two bytes has no type to read; it is answered with 1 as well but leaves
    // no record.
    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        if (pPacket != NULL && nLength >= 2)
        {
            // The packet's type is its first WORD in memory order, so the bytes 02 05 are recorded
            // as 0x0502. The two vectors grow together: m_packets[i] is the whole packet of the
            // type m_sent[i].
            m_sent.push_back(*(const WORD*)pPacket);
            m_packets.push_back(std::string((const char*)pPacket, (size_t)nLength));
        }
        return 1;
    }

protected:
    // Catches the drag messages before the frame handles them and passes the rest on, so
    // WM_COMMAND and the menu messages run the real code. The test for a message number other than
    // 0 matters because 0 is WM_NULL: before registration a WM_NULL would otherwise match.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A formula for the chart page (4099) travels as the formula itself.
        if (message == g_nMsgCompileDragData && g_nMsgCompileDragData != 0 && lParam != 0 && wParam == 4099)
        {
            // This branch has to come before the general one: here lParam is a CExpression, and
            // reading it as a DragDataParam would take its bytes for a kind and a text.
            m_drags.push_back({wParam, 0, (LPCSTR)((const CExpression*)lParam)->GetName()});
            return 0;
        }
        if (message == g_nMsgCompileDragData && g_nMsgCompileDragData != 0 && lParam != 0)
        {
            const DragDataParam* pParam = (const DragDataParam*)lParam;
            m_drags.push_back({wParam, pParam->lKind, pParam->szText});
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// The security the active cut page shows, for the wizard's number 15.
StockKey g_pageStock = {};

// Serves as g_wizardViewHooks.pfnGetStockRecord. The record is reset first, so it carries nothing
// but the key a test has put into g_pageStock; the window asked about makes no difference.
BOOL RecordOfPage(CWnd*, StockInfoRecord* pOut)
{
    *pOut = StockInfoRecord();
    pOut->key = g_pageStock;
    return TRUE;
}

// A cut page the frame can make its active page view.
class PlainCutPage : public CViewCutPage
{
};

// Serves as g_pfnGetViewStockCode and gives the same code for any view. This is where the 600000
// in the expected link targets comes from; setting the hook to NULL makes the page one without a
// security.
BOOL StockOfView(CWnd*, CString& strCode)
{
    strCode = "600000";
    return TRUE;
}

// Thread entry that answers a message box and stores the box's text. It needs its own thread
// because the test's thread is held inside the box until somebody answers. The string belongs to
// the test, which must wait for the thread's end before reading it or letting it go.
DWORD WINAPI AnswerBoxInto(void* pText)
{
    *(std::string*)pText = AnswerOwnMessageBox();
    return 0;
}

// Builds a main window with one active LinkFrame for each test. A test writes its setting files
// through m_files, sends a command or calls a link method, then looks at what m_pFrame recorded.
// Hooks, environment variable and program folders are process-wide or on disk, so TearDown takes
// them back.
class InfoLinks : public testing::Test
{
protected:
    // Runs once, before the first test of the suite. The drag messages are matched by their
    // registered number, and LinkFrame records none of them while that number is 0.
    static void SetUpTestSuite() { RegisterProgramMessages(); }
    void SetUp() override
    {
        // Both frames are made with new and the fixture deletes neither of them; TearDown destroys
        // the main window and leaves the rest to the frames.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new LinkFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // The check that follows asks for the active child frame without naming a window, so the
        // application has to know the test's main window first.
        m_files.m_app.m_pMainWnd = m_pMain;
        ASSERT_EQ(m_pFrame, GetActiveChildFrame(NULL));
        m_strClient = GetAppDir();
        // The path reaches the started programs through the environment, which a child process
        // inherits as it stands at its start. The variable therefore has to be set before any test
        // runs a link.
        m_strRecord = MakeTempFolder("links") + "record.txt";
        ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", m_strRecord.c_str());
        g_pfnGetViewStockCode = StockOfView;
    }
    // Also runs when an assertion in SetUp failed and left it early, which is why the main window
    // is tested for both the pointer and its handle before it is destroyed.
    void TearDown() override
    {
        g_pfnGetViewStockCode = NULL;
        ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", NULL);
        // The application lets go of the window before the window is destroyed, so it is not left
        // pointing at a frame that has ended.
        m_files.m_app.m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // Cutting the path after its last backslash drops "record.txt" and leaves the temporary
        // folder.
        RemoveFolderTree(m_strRecord.substr(0, m_strRecord.rfind('\\') + 1));
        for (const char* pszFolder : {"trade", "tools"})
            RemoveFolderTree(m_strClient + pszFolder);
    }
    // The Setup.EXE stand-in as a program of the client folder.
    void PlaceProgram(const char* pszFolder, const char* pszName)
    {
        ::CreateDirectoryA((m_strClient + pszFolder).c_str(), NULL);
        // A failed ASSERT leaves this helper alone, not the test that called it; the test then
        // goes on and fails where it waits for the program.
        ASSERT_TRUE(PlaceFile(m_strClient + "Setup.exe", m_strClient + pszFolder + "\\" + pszName));
    }
    // Writes the .ini files the tests need and owns the application object whose main window SetUp
    // sets.
    InfoSettingFiles m_files;
    CMDIFrameWnd* m_pMain = NULL;
    LinkFrame* m_pFrame = NULL;
    // Ends with a backslash: folder and file names are appended to it directly, as in m_strClient
    // + "Setup.exe".
    std::string m_strClient;
    // The file a placed program writes when it starts. A test takes a missing file as "did not
    // run" and a line ended by "\r\n" as "record complete".
    std::string m_strRecord;
};

} // namespace

TEST_F(InfoLinks, EntriesAreNumberedOverSectionsWithoutEmptyValues)
{
    // Entry n has the command 28513 + n. The empty a1 takes no number, so a2 is entry 1 (28514),
    // and b1 goes on counting across the section border as entry 2 (28515).
    m_files.Write("InfoTree.ini", "[A]\r\na1=\r\na2=http://127.0.0.1/a2;url\r\n[B]\r\nb1=http://127.0.0.1/b1;url\r\n");
    struct Case
    {
        UINT nId;
        const char* pszText;   // NULL: nothing opens
    };
    // The two commands without a text lie directly below and above the numbers in use: 28513 would
    // be entry 0 and 28516 entry 3.
    const Case aCases[] = {
        { 28514, "http://127.0.0.1/a2" },
        { 28515, "http://127.0.0.1/b1" },
        { 28513, NULL },
        { 28516, NULL },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        // The frame keeps adding to its record, so it is emptied before each command; the size of
        // 1 below then counts this command's messages alone.
        m_pFrame->m_drags.clear();
        m_pFrame->SendMessage(WM_COMMAND, c.nId, 0);
        if (c.pszText == NULL)
        {
            EXPECT_TRUE(m_pFrame->m_drags.empty());
            continue;
        }
        ASSERT_EQ(1u, m_pFrame->m_drags.size());
        EXPECT_EQ(4105u, m_pFrame->m_drags[0].nCode);
        EXPECT_EQ(1, m_pFrame->m_drags[0].lKind);
        EXPECT_EQ(c.pszText, m_pFrame->m_drags[0].strText);
    }
}

// A long information menu: entries past the 59th skip the commands of the
// custom menu's placeholder and of the profile's link sections (28573-
// 28586), so e61, e62 (once 28575), e75 and e76 open their own links and
// 外部超连接设置's first key opens its own.
TEST_F(InfoLinks, ALongMenusEntriesKeepClearOfTheLinkSections)
{
    std::string strTree = "[A]\r\n";
    // Eighty entries reach well past the gap in the numbers, so both sides of it and the end of
    // the list can be checked.
    for (int n = 1; n <= 80; n++)
        strTree += "e" + std::to_string(n) + "=http://127.0.0.1/e" + std::to_string(n) + ";url\r\n";
    m_files.Write("InfoTree.ini", strTree.c_str());
    const CString strProfile = GetAppProfilePath();
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
    ::WritePrivateProfileStringA("外部超连接设置", "行情网站", "http://127.0.0.1/outside;url", strProfile);
    struct Case
    {
        UINT nId;
        const char* pszText;   // NULL: nothing opens
    };
    // Up to e59 the number is 28513 + n, so e59 is 28572. From e60 on the 14 numbers 28573 to
    // 28586 are added: e60 is 28513 + 60 + 14 = 28587 and e80 is 28607, which leaves 28608 without
    // an entry. 28575 falls into the gap and belongs to the profile section's first key; there is
    // no second key for 28576.
    const Case aCases[] = {
        { 28514, "http://127.0.0.1/e1" },
        { 28572, "http://127.0.0.1/e59" },
        { 28587, "http://127.0.0.1/e60" },
        { 28588, "http://127.0.0.1/e61" },
        { 28589, "http://127.0.0.1/e62" },
        { 28602, "http://127.0.0.1/e75" },
        { 28603, "http://127.0.0.1/e76" },
        { 28607, "http://127.0.0.1/e80" },
        { 28608, NULL },
        { 28575, "http://127.0.0.1/outside" },
        { 28576, NULL },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        m_pFrame->m_drags.clear();
        m_pFrame->SendMessage(WM_COMMAND, c.nId, 0);
        if (c.pszText == NULL)
        {
            EXPECT_TRUE(m_pFrame->m_drags.empty());
            continue;
        }
        ASSERT_EQ(1u, m_pFrame->m_drags.size());
        EXPECT_EQ(c.pszText, m_pFrame->m_drags[0].strText);
    }
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
}

TEST_F(InfoLinks, AWizardShortcutToAMissingEntrySaysSo)
{
    // Of the two exchange entries this file has the first alone, so -71 finds its link and -72,
    // which looks for 深证信息, finds none.
    m_files.Write("InfoTree.ini", "[A]\r\n上证信息=http://127.0.0.1/sh;url\r\n");
    std::string strText;
    // The answering thread starts before the command, because RunInfoMenuCommand does not return
    // while its message box is open.
    HANDLE hThread = ::CreateThread(NULL, 0, AnswerBoxInto, &strText, 0, NULL);
    m_pFrame->RunInfoMenuCommand(-72);
    // The thread writes strText, so its end has to be awaited before the text is compared.
    EXPECT_TRUE(WaitForEnd(hThread, "the box answerer"));
    ::CloseHandle(hThread);
    EXPECT_EQ("无此信息!", strText);
    EXPECT_TRUE(m_pFrame->m_drags.empty());
    // The entry that exists opens.
    m_pFrame->RunInfoMenuCommand(-71);
    ASSERT_EQ(1u, m_pFrame->m_drags.size());
    EXPECT_EQ("http://127.0.0.1/sh", m_pFrame->m_drags[0].strText);
}

TEST_F(InfoLinks, ProgramsOfLinksRunOnlyFromInsideTheClientFolder)
{
    m_files.Write("InfoTree.ini", "[A]\r\na1=trade\\client.exe;EXE\r\n");
    // Both programs really exist inside the client folder, so a link that starts nothing is
    // refused for its path and not for want of a tools or trade folder.
    PlaceProgram("trade", "client.exe");
    PlaceProgram("tools", "x.exe");
    struct Case
    {
        const char* pszLink;
        std::string strStarted;   // "" when nothing may start
    };
    // A relative path is taken from the client folder. For "D:\tools\x.exe" the folder replaces
    // the drive, so the program expected is the client's own tools\x.exe. Paths with parts made of
    // dots start nothing, whether there are two dots or three.
    const std::vector<Case> cases = {
        { "trade\\client.exe;EXE", m_strClient + "trade\\client.exe" },
        { "..\\..\\x.exe;EXE", "" },
        { "D:\\tools\\x.exe;Extern", m_strClient + "tools\\x.exe" },
        { "trade\\...\\...\\x.exe;EXE", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszLink);
        // The program an earlier case started has ended, its record closed.
        ASSERT_TRUE(WaitFor([] { return RunningChildProcesses() == 0; }, "the programs started before to end"));
        ::DeleteFileA(m_strRecord.c_str());
        // A refused program does not hold back the entry's request: the same single packet is
        // expected at the end of all four cases.
        m_pFrame->m_sent.clear();
        m_pFrame->OpenInfoLink(c.pszLink, "A", "a1");
        if (!c.strStarted.empty())
        {
            // The file can exist before the program has finished writing it, so the wait is for
            // the line's end and not for the file.
            ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(m_strRecord).find("\r\n") != std::string::npos; },
                                "the program's record"));
            const std::string strRecord = ReadWholeFile(m_strRecord);
            // Started by its full path, quoted.
            EXPECT_EQ(0u, strRecord.find("\"" + c.strStarted + "\"")) << strRecord;
        }
        else
        {
            // A program starts within the call: none runs now, nor ran and left its record.
            EXPECT_EQ(0, RunningChildProcesses());
            // The record was deleted at the start of the case, so a file found here could only
            // come from a program started by this link.
            EXPECT_FALSE(PathExists(m_strRecord));
        }
        // Then the entry's request goes to the information server.
        EXPECT_EQ(std::vector<WORD>{ 0x0502 }, m_pFrame->m_sent);
    }
}

TEST_F(InfoLinks, TargetsAreFilledAsTextAndTheTypeChoosesTheCode)
{
    struct Case
    {
        const char* pszLink;
        WPARAM nCode;
        long lKind;
        const char* pszText;
    };
    // The part after the semicolon chooses the kind and is cut off the target. "%s" becomes the
    // page's code, but "%n" stays as written, which shows that the target is not run through a
    // printf-like function. "%%user" and "%%Password" become empty here. Upper and lower case do
    // not matter in the type, and of these types urlnotBar alone is sent with 4115.
    const Case aCases[] = {
        { "http://127.0.0.1/f10?code=%s;url", 4105, 1, "http://127.0.0.1/f10?code=600000" },
        { "%s%n;url", 4105, 1, "600000%n" },
        { "http://127.0.0.1/?u=%%user&p=%%Password;urlnotBar", 4115, 5, "http://127.0.0.1/?u=&p=" },
        { "http://127.0.0.1/x;urlie", 4105, 2, "http://127.0.0.1/x" },
        { "notice.txt;txt", 4105, 3, "notice.txt" },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszLink);
        m_pFrame->m_drags.clear();
        m_pFrame->OpenInfoLink(c.pszLink, "A", "a1");
        ASSERT_EQ(1u, m_pFrame->m_drags.size());
        EXPECT_EQ(c.nCode, m_pFrame->m_drags[0].nCode);
        EXPECT_EQ(c.lKind, m_pFrame->m_drags[0].lKind);
        EXPECT_EQ(c.pszText, m_pFrame->m_drags[0].strText);
    }
}

TEST_F(InfoLinks, PageMenuItemsOpenThePageTheirTextNames)
{
    struct Case
    {
        UINT nId;
        const char* pszText;
        bool bOpens;
    };
    // 41237 and 41437 are the first and last numbers that open a page; their neighbours 41236 and
    // 41438 open nothing even with a valid text. 41240 lies inside the range but has no text to
    // name a page.
    const Case aCases[] = {
        { 41237, "报价", true },
        { 41437, "分时", true },
        { 41236, "报价", false },
        { 41438, "报价", false },
        { 41240, "", false },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        m_pFrame->m_drags.clear();
        // The record comes from the menu library and its address travels as lParam. A record built
        // by the test itself is ignored, as the end of this test shows.
        UxMenuMessageRecord* pRecord = UxNextMenuMessageRecord(c.nId, c.pszText);
        m_pFrame->SendMessage(g_nMsgAllMenuMsg, c.nId, (LPARAM)pRecord);
        if (!c.bOpens)
        {
            EXPECT_TRUE(m_pFrame->m_drags.empty());
            continue;
        }
        ASSERT_EQ(1u, m_pFrame->m_drags.size());
        EXPECT_EQ(0x1005u, m_pFrame->m_drags[0].nCode);
        EXPECT_EQ(c.pszText, m_pFrame->m_drags[0].strText);
    }
    // A record that is not the menu library's is never read.
    UxMenuMessageRecord foreign = { 41237, "报价" };
    // Number and text are those of the first case, which did open a page, so the record's origin
    // is the one thing that makes the difference.
    m_pFrame->SendMessage(g_nMsgAllMenuMsg, 41237, (LPARAM)&foreign);
    EXPECT_TRUE(m_pFrame->m_drags.empty());
    // Accepted without action.
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgDownloadDataOther, 1, 2));
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgStatusBarSendParent, 1, 2));
}

TEST_F(InfoLinks, OnlineHelpFollowsTheProfilesNameThenTheClientsOwnPage)
{
    struct Case
    {
        const char* pszTree;
        const char* pszProfileName;   // [system] 网上帮助, NULL for none
        std::string strOpened;
    };
    // In the first case the tree has no entry by the profile's name 帮助二, so the one called 网上帮助 is
    // used. In the second the profile's name is found. In the third the profile names nothing and
    // the tree has no 网上帮助, so the client's own page opens although a 帮助二 entry exists.
    const std::vector<Case> cases = {
        { "[帮助]\r\n网上帮助=http://127.0.0.1/h1;url\r\n", "帮助二", "http://127.0.0.1/h1" },
        { "[帮助]\r\n帮助二=http://127.0.0.1/h2;url\r\n", "帮助二", "http://127.0.0.1/h2" },
        { "[帮助]\r\n帮助二=http://127.0.0.1/h2;url\r\n", NULL, m_strClient + "Help\\index.htm" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strOpened);
        // Both sources are written anew for each case. A NULL value deletes the profile key, so
        // the third case does not see the name the second one left.
        m_files.Write("InfoTree.ini", c.pszTree);
        ::WritePrivateProfileStringA("system", "网上帮助", c.pszProfileName, GetAppProfilePath());
        m_pFrame->m_drags.clear();
        m_pFrame->SendMessage(WM_COMMAND, 30449, 0);
        ASSERT_EQ(1u, m_pFrame->m_drags.size());
        EXPECT_EQ(4105u, m_pFrame->m_drags[0].nCode);
        EXPECT_EQ(c.strOpened, m_pFrame->m_drags[0].strText);
    }
    ::WritePrivateProfileStringA("system", "网上帮助", NULL, GetAppProfilePath());
}

// 网上帮助 in a menu reads as the profile names it: two blanks before a
// Chinese name, three before another; without a name it keeps its text.
TEST_F(InfoLinks, TheOnlineHelpEntryReadsAsTheProfileNamesIt)
{
    const struct
    {
        const char* pszName;
        const char* pszText;
    } cases[] = {{"在线帮助", "  在线帮助"}, {"Help", "   Help"}, {NULL, "网上帮助"}};
    for (const auto& c : cases)
    {
        ::WritePrivateProfileStringA("system", "网上帮助", c.pszName, GetAppProfilePath());
        // A fresh menu for each name, because the update changes the item's text and the last case
        // needs to start from the original one.
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 30449, "网上帮助");
        // The update is filled in by hand with what it needs for a popup of one item: the menu,
        // the item's place in it and its command number.
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndexMax = 1;
        state.m_nIndex = 0;
        state.m_nID = 30449;
        state.DoUpdate(m_pFrame, TRUE);
        char szText[64] = "";
        menu.GetMenuString(0, szText, sizeof(szText), MF_BYPOSITION);
        EXPECT_STREQ(c.pszText, szText);
    }
    ::WritePrivateProfileStringA("system", "网上帮助", NULL, GetAppProfilePath());
}

// 外部超连接设置 in a menu gives its place to one item per key of its
// profile section, at the end of the popup, numbered from 28575, at each
// opening, four at most (28579 and on are other commands); an entry of
// another menu that has the number (a long information menu's 61st) keeps
// its place.
TEST_F(InfoLinks, TheOutsideLinkEntryBecomesTheKeysOfItsSection)
{
    const CString strProfile = GetAppProfilePath();
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
    for (const char* pszKey : {"行情网站", "论坛", "资讯站"})
        ::WritePrivateProfileStringA("外部超连接设置", pszKey, "http://127.0.0.1/x;urlie", strProfile);
    // Plays the opening of a popup: the frame is asked to update one item after another. It is run
    // again on the same menu to stand for a later opening, with the items as the last one left
    // them.
    auto walk = [this](CMenu& menu) {
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndexMax = (UINT)menu.GetMenuItemCount();
        // The position and the count live in the update object and are read afresh on each round,
        // so a handler that removes or adds items can move both and the walk stays in step with
        // the menu.
        for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
        {
            // The number is asked from the menu at the current position, because items may have
            // moved since the walk began.
            state.m_nID = menu.GetMenuItemID(state.m_nIndex);
            state.m_pSubMenu = NULL;
            state.DoUpdate(m_pFrame, TRUE);
        }
    };
    // Writes the items as "text:number", in menu order, so that one comparison covers wording,
    // numbering and place.
    auto texts = [](CMenu& menu) {
        std::vector<std::string> items;
        for (int i = 0; i < (int)menu.GetMenuItemCount(); i++)
        {
            char sz[64] = "";
            menu.GetMenuString((UINT)i, sz, sizeof(sz), MF_BYPOSITION);
            items.push_back(std::string(sz) + ":" + std::to_string(menu.GetMenuItemID(i)));
        }
        return items;
    };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 28574, "外部超连接设置");
    // An item behind the placeholder shows where the keys go: they are expected after this one, at
    // the popup's end, and not where the placeholder stood.
    menu.AppendMenu(MF_STRING, 28585, "外部程序设置");
    walk(menu);
    EXPECT_EQ((std::vector<std::string>{"外部程序设置:28585", "行情网站:28575", "论坛:28576", "资讯站:28577"}),
              texts(menu));
    // Each later opening lists the section as it stands then.
    ::WritePrivateProfileStringA("外部超连接设置", "论坛", NULL, strProfile);
    ::WritePrivateProfileStringA("外部超连接设置", "新闻", "http://127.0.0.1/y;urlie", strProfile);
    // The second opening has to drop the items of the first. 论坛 is gone, so 资讯站 moves up from
    // 28577 to 28576 and the new 新闻 takes 28577: numbers follow the section's order and do not
    // stay with a key.
    walk(menu);
    EXPECT_EQ((std::vector<std::string>{"外部程序设置:28585", "行情网站:28575", "资讯站:28576", "新闻:28577"}),
              texts(menu));
    // Emptied, the section leaves the placeholder grey; a link added then
    // shows at the next opening.
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
    walk(menu);
    EXPECT_EQ((std::vector<std::string>{"外部程序设置:28585", "外部超连接设置:28574"}), texts(menu));
    // Position 1 is the placeholder, put back at the popup's end with its own number 28574.
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
    ::WritePrivateProfileStringA("外部超连接设置", "论坛", "http://127.0.0.1/x;urlie", strProfile);
    walk(menu);
    EXPECT_EQ((std::vector<std::string>{"外部程序设置:28585", "论坛:28575"}), texts(menu));
    EXPECT_FALSE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
    // Past four keys the numbers are 单独菜单项连接's and 外部委托设置's.
    for (const char* pszKey : {"二", "三", "四", "五"})
        ::WritePrivateProfileStringA("外部超连接设置", pszKey, "http://127.0.0.1/z;urlie", strProfile);
    // The section now holds five keys: 论坛 and the four just added. The first four take 28575 to
    // 28578, and 五 gets no item.
    walk(menu);
    EXPECT_EQ((std::vector<std::string>{"外部程序设置:28585", "论坛:28575", "二:28576", "三:28577", "四:28578"}),
              texts(menu));
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
    ::WritePrivateProfileStringA("外部超连接设置", "论坛", "http://127.0.0.1/x;urlie", strProfile);
    walk(menu);
    EXPECT_EQ((std::vector<std::string>{"外部程序设置:28585", "论坛:28575"}), texts(menu));
    // 外部委托设置 the same, from 28581.
    ::WritePrivateProfileStringA("外部委托设置", NULL, NULL, strProfile);
    CMenu trading;
    ASSERT_TRUE(trading.CreatePopupMenu());
    trading.AppendMenu(MF_STRING, 28580, "外部委托设置");
    // The section is empty, so the placeholder stays, and in this menu it is the sole item.
    walk(trading);
    EXPECT_EQ((std::vector<std::string>{"外部委托设置:28580"}), texts(trading));
    ::WritePrivateProfileStringA("外部委托设置", "模拟委托", "about:blank;url", strProfile);
    walk(trading);
    EXPECT_EQ((std::vector<std::string>{"模拟委托:28581"}), texts(trading));
    ::WritePrivateProfileStringA("外部委托设置", "模拟委托二", "about:blank;url", strProfile);
    walk(trading);
    EXPECT_EQ((std::vector<std::string>{"模拟委托:28581", "模拟委托二:28582"}), texts(trading));
    // The drawn copy of a menu (no menu behind the update) greys the
    // placeholder of an empty section as well.
    DrawnItemUpdate withLinks(28580);
    // The section still holds the two trading links written above, so the placeholder counts as
    // usable in a drawn menu.
    withLinks.DoUpdate(m_pFrame, TRUE);
    EXPECT_TRUE(withLinks.bOn);
    ::WritePrivateProfileStringA("外部委托设置", NULL, NULL, strProfile);
    DrawnItemUpdate empty(28580);
    empty.DoUpdate(m_pFrame, TRUE);
    EXPECT_FALSE(empty.bOn);
    CMenu custom;
    ASSERT_TRUE(custom.CreatePopupMenu());
    custom.AppendMenu(MF_STRING, 28574, "第六十一项资讯");
    // The section 外部超连接设置 has a key at this moment, so links would be there to insert. The item
    // keeps its text because number 28574 alone does not make it the placeholder; its wording
    // counts too.
    walk(custom);
    EXPECT_EQ((std::vector<std::string>{"第六十一项资讯:28574"}), texts(custom));
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
}

namespace {

// The frame's answer road, reachable from the test.
class AnswerFrame : public LinkFrame
{
public:
    using CKqChildFrame::OnLinkAnswer;
};

// A 0x0505 file answer of the name.
std::string FileAnswer(const char* pszName)
{
    // 420 zero bytes with the type at the start and the file name at offset 224. The zeros that
    // follow the name end it as a string.
    std::string answer(420, '\0');
    const WORD wType = 0x0505;
    memcpy(&answer[0], &wType, 2);
    memcpy(&answer[224], pszName, strlen(pszName));
    return answer;
}

} // namespace

// 帮助主题 without Setting\help.chm: the question; No does nothing, Yes
// without a connected link says so; with the quote link connected the file
// is asked for and a wait window shows until the answer of help.chm comes
// (another file's answer leaves it open).
TEST_F(InfoLinks, MissingHelpIsAskedForAndWaitedFor)
{
    ::DeleteFileA((m_strClient + "Setting\\help.chm").c_str());
    // The steps are laid down before the command is sent, because SendMessage does not come back
    // until the boxes have been answered.
    ModalScript script;
    std::string strQuestion, strWarning;
    script.Then("提示", [&](HWND hBox) {
        strQuestion = ModalScript::MessageBoxText(hBox);
        ::SendMessageA(hBox, WM_COMMAND, IDNO, 0);
    });
    m_pFrame->SendMessage(WM_COMMAND, 30448, 0);
    EXPECT_EQ("帮助文件不存在，是否下载？", strQuestion);
    script.Then("提示", [](HWND hBox) { ::SendMessageA(hBox, WM_COMMAND, IDYES, 0); });
    // Both boxes have the caption 提示, so they are told apart by their order: this step is for the
    // second one, the warning after Yes.
    script.Then("提示", [&](HWND hBox) {
        strWarning = ModalScript::MessageBoxText(hBox);
        ::SendMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    m_pFrame->SendMessage(WM_COMMAND, 30448, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！", strWarning);
    // Neither No nor Yes without a connection may have sent a packet.
    EXPECT_TRUE(m_pFrame->m_sent.empty());

    // A second frame is needed because OnLinkAnswer can be called from here through AnswerFrame
    // alone.
    AnswerFrame* pFrame = new AnswerFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "help", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, m_pMain));
    CCommDataManager* pManager = GetCommDataManager();
    pManager->AddEntry(1, m_pMain->m_hWnd, 0x0102, 0, NULL);
    SetLinkConnected(1, 1);
    script.Then("提示", [](HWND hBox) { ::SendMessageA(hBox, WM_COMMAND, IDYES, 0); });
    pFrame->SendMessage(WM_COMMAND, 30448, 0);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ((std::vector<WORD>{0x0505}), pFrame->m_sent);
    CWaitProgressDlg* pWait = GetHelpWaitWindow();
    ASSERT_NE(nullptr, pWait);
    EXPECT_TRUE(pWait->IsWindowVisible());
    CString strStatus;
    pWait->m_status.GetWindowText(strStatus);
    EXPECT_EQ(CString("正在下载帮助，正常情况下请别退出..."), strStatus);

    // The order matters: the right answer closes the window, so the other file's answer has to
    // come first to show that it leaves the window open. The upper-case HELP.CHM shows that the
    // name is compared without regard to case.
    for (const char* pszName : {"notice.txt", "HELP.CHM"})
    {
        const std::string bytes = FileAnswer(pszName);
        CommEventRecord answer = {};
        answer.lSize = sizeof(answer);
        // The record points into the local string, which lives until the end of this round, longer
        // than the call that reads it.
        answer.pPacket = (BYTE*)bytes.data();
        // Equal counts mean that the whole answer has arrived.
        answer.lReceived = answer.lTotal = (long)bytes.size();
        pFrame->OnLinkAnswer(NULL, answer);
        // Two truth values are compared: for notice.txt the left side is true and a window must
        // exist, for HELP.CHM it is false and the window must be gone.
        EXPECT_EQ(strcmp(pszName, "notice.txt") == 0, GetHelpWaitWindow() != NULL) << pszName;
    }
    // The link's state and the manager's entries outlive the test, and the entry holds the main
    // window's handle, so both are taken back before TearDown destroys that window.
    SetLinkConnected(1, 0);
    pManager->RemoveAllEntries();
}

namespace {

// Records the commands a download message makes the frame send or post,
// without running them (57665 would end the program).
class DownloadFrame : public LinkFrame
{
public:
    std::vector<UINT> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The two commands are kept whether they are sent or posted, since both ways end here.
        // Other messages go on to LinkFrame, which still records drag messages.
        if (message == WM_COMMAND && (LOWORD(wParam) == 30016 || LOWORD(wParam) == 57665))
        {
            m_commands.push_back(LOWORD(wParam));
            return 0;
        }
        return LinkFrame::WindowProc(message, wParam, lParam);
    }
};

#pragma pack(push, 1)
// The record whose address the download message carries in lParam. Packing fixes its layout: three
// longs of 4 bytes, then the text from offset 12, 268 bytes in all.
struct ProgressRecord
{
    long lState;
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

// The hook is a plain function without a place for a context pointer, so what it is told has to go
// into a variable the test can reach.
std::vector<std::string> g_downloadPrompts;
void RecordDownloadPrompt(LPCSTR lpszText)
{
    g_downloadPrompts.push_back(lpszText);
}

} // namespace

TEST_F(InfoLinks, DownloadMessagesRunTheDeclaredSetupAndTheUpdateCheck)
{
    DownloadFrame* pFrame = new DownloadFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "download", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, m_pMain));
    g_pfnShowNoticePrompt = RecordDownloadPrompt;
    // wParam 9: the update check; 6 and 7: nothing.
    pFrame->SendMessage(g_nMsgDownloadData, 9, 0);
    pFrame->SendMessage(g_nMsgDownloadData, 6, 0);
    pFrame->SendMessage(g_nMsgDownloadData, 7, 0);
    // One command in all: the update check from 9, with nothing added by 6 and 7.
    EXPECT_EQ(std::vector<UINT>{ 30016 }, pFrame->m_commands);

    // State 9 with another digest: nothing runs, the program stays.
    ProgressRecord record = { 9, 0, 0, "" };
    // A SHA-256 written in hexadecimal has 64 characters, two for each of its 32 bytes. The text
    // thus has the form of a digest, and with its end it takes 65 of the field's 256 bytes.
    strcpy(record.szText, std::string(64, '0').c_str());
    pFrame->m_commands.clear();
    ASSERT_TRUE(WaitFor([] { return RunningChildProcesses() == 0; }, "the programs started before to end"));
    pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    // A program starts within the message: none runs now; what the message posted has run.
    EXPECT_EQ(0, RunningChildProcesses());
    // The exit command would be posted and not sent, so the queue has to be worked through before
    // an empty m_commands proves anything.
    ASSERT_TRUE(PumpThroughQueue());
    EXPECT_TRUE(pFrame->m_commands.empty());
    EXPECT_FALSE(PathExists(m_strRecord));
    ASSERT_EQ(1u, g_downloadPrompts.size());
    EXPECT_STREQ(SETUP_REFUSED_TEXT, g_downloadPrompts[0].c_str());

    // The declared file: Setup.EXE gets "/<program>.exe" and the exit follows.
    const std::string strSetup = m_strClient + "Setup.EXE";
    // The digest is computed from the file as it is now, so the test does not break when that
    // program is built anew. The handle is closed again before the message starts the program.
    HANDLE hFile = ::CreateFileA(strSetup.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE digest[32];
    ASSERT_TRUE(Sha256OfOpenFile(hFile, digest));
    ::CloseHandle(hFile);
    // 64 characters and the terminating zero.
    char szDigest[65];
    FormatSha256Text(digest, szDigest);
    strcpy(record.szText, szDigest);
    pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    // The command arrives through the queue, so the test pumps messages until it is there. Asking
    // for the exact list also rules out a second command.
    EXPECT_TRUE(PumpUntil([&] { return pFrame->m_commands == std::vector<UINT>{ 57665 }; }, "the exit command"));
    EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(m_strRecord).find("\r\n") != std::string::npos; },
                        "Setup.EXE's record"));
    // The record begins with the quoted full path, followed by a slash and the file name of the
    // running program, which here is the test itself.
    EXPECT_EQ(0u, ReadWholeFile(m_strRecord).find("\"" + strSetup + "\" /test_pages_infolinks.exe\r\n"));
    g_pfnShowNoticePrompt = NULL;
    pFrame->DestroyWindow();
}

namespace {

// The pages for which the technical analysis hook was called. The hook has no context pointer, so
// the list is a global that the test clears before use.
std::vector<CWnd*> g_techViews;
void RecordTechAnalysis(CWnd* pView)
{
    g_techViews.push_back(pView);
}

// Reads the whole log. The trading test takes its size before a link as a mark and searches from
// there.
std::string RunLogText()
{
    return ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
}

} // namespace

TEST_F(InfoLinks, ServiceLinksOpenEveryTypeWith4105AndAskTheServerOtherwise)
{
    m_files.Write("ServiceTree.ini", "[S]\r\ns1=entry;other\r\n");
    struct Case
    {
        const char* pszLink;
        long lKind;              // 0: no "Compile Drag Data"
        const char* pszText;
        bool bRequest;           // the entry's 0x0502 request
    };
    // A trading link is passed on as kind 4 with its first field as text. Without a semicolon a
    // link does nothing at all, and a type that is not known turns into a request to the server
    // for the entry.
    const Case aCases[] = {
        { "http://127.0.0.1/?u=%%user&p=%%Password;urlnotBar", 5, "http://127.0.0.1/?u=&p=", false },
        { "http://127.0.0.1/f10?code=%s;url", 1, "http://127.0.0.1/f10?code=600000", false },
        { "http://127.0.0.1/x;urlie", 2, "http://127.0.0.1/x", false },
        { "notice.txt;txt", 3, "notice.txt", false },
        { "交易;xiadan;trade\\client.exe", 4, "交易", false },
        { "no separator", 0, "", false },
        { "entry;other", 0, "", true },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszLink);
        m_pFrame->m_drags.clear();
        m_pFrame->m_sent.clear();
        m_pFrame->OpenServiceLink(c.pszLink, "S", "s1");
        if (c.lKind == 0)
            EXPECT_TRUE(m_pFrame->m_drags.empty());
        else
        {
            ASSERT_EQ(1u, m_pFrame->m_drags.size());
            EXPECT_EQ(4105u, m_pFrame->m_drags[0].nCode) << "4105 for every type of a service link";
            EXPECT_EQ(c.lKind, m_pFrame->m_drags[0].lKind);
            EXPECT_EQ(c.pszText, m_pFrame->m_drags[0].strText);
        }
        EXPECT_EQ(c.bRequest ? std::vector<WORD>{ 0x0502 } : std::vector<WORD>{}, m_pFrame->m_sent);
    }
    // The same urlnotBar link as an information link: 4115.
    m_pFrame->m_drags.clear();
    // The link of the first case goes down the other road, which shows that the code depends on
    // the kind of menu while kind and text are made alike.
    m_pFrame->OpenInfoLink(aCases[0].pszLink, "A", "a1");
    ASSERT_EQ(1u, m_pFrame->m_drags.size());
    EXPECT_EQ(4115u, m_pFrame->m_drags[0].nCode);
}

TEST_F(InfoLinks, AnExpressServiceLinkAddsItsFormulaOnAPageShowingASecurity)
{
    // The program's formulas of the names the library knows.
    std::vector<std::unique_ptr<CExpValue>> formulas;
    for (const char* pszName : {"MACD", "KDJ"})
    {
        // The formula is handed to a CExpValue, and the table gets a bare pointer to that value.
        // The vector of unique_ptr stays the owner, so the values must live as long as the table
        // lists them.
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        formulas.emplace_back(new CExpValue);
        formulas.back()->SetValuePtr(pFormula);
        CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(pszName, FORMULA_KIND_TECH), formulas.back().get());
    }
    // Declared after formulas and so destroyed before it: the table is emptied while its values
    // still exist. Being a destructor, this also happens when an ASSERT leaves the test early.
    struct TableEmptied
    {
        ~TableEmptied() { CPublicData::GetFormulaTable()->RemoveAll(); }
    } emptied;
    CreateZizeDavDll();
    g_infoCommandHooks.pfnOpenTechAnalysis = RecordTechAnalysis;
    g_techViews.clear();
    struct Case
    {
        const char* pszLink;
        const char* pszFormula;   // 4099 with the program's formula of this name, or none
    };
    // "kdj" finds KDJ, so the name's case does not matter. An unknown name and a third field other
    // than Tech both add no formula, yet they still switch the page, as the count of four below
    // shows.
    const Case aCases[] = {
        { "MACD;express;Tech", "MACD" },
        { "kdj;express;Tech", "KDJ" },
        { "NOSUCH;express;Tech", NULL },
        { "MACD;express;Other", NULL },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszLink);
        m_pFrame->m_drags.clear();
        m_pFrame->OpenServiceLink(c.pszLink, "S", "s1");
        if (c.pszFormula != NULL)
        {
            ASSERT_EQ(1u, m_pFrame->m_drags.size());
            EXPECT_EQ(4099u, m_pFrame->m_drags[0].nCode);
            EXPECT_EQ(c.pszFormula, m_pFrame->m_drags[0].strText);
        }
        else
            EXPECT_TRUE(m_pFrame->m_drags.empty());
    }
    // Every link switched the page to technical analysis first.
    EXPECT_EQ(4u, g_techViews.size());
    // A page without a security: nothing at all.
    g_pfnGetViewStockCode = NULL;
    m_pFrame->m_drags.clear();
    m_pFrame->OpenServiceLink("MACD;express;Tech", "S", "s1");
    EXPECT_TRUE(m_pFrame->m_drags.empty());
    EXPECT_EQ(4u, g_techViews.size());
    // The hook is global and would go on recording views in later tests.
    g_infoCommandHooks.pfnOpenTechAnalysis = NULL;
    ReleaseZizeDavDll();
}

TEST_F(InfoLinks, ServiceMenuEntriesComeFromServiceTreeIni)
{
    // 空 has no value and is skipped, so 行情 is entry 0 and 公告 entry 1, with the command 41122 + 1 =
    // 41123.
    m_files.Write("ServiceTree.ini", "[服务]\r\n空=\r\n行情=http://127.0.0.1/s0;url\r\n"
                                     "公告=http://127.0.0.1/s1;urlnotBar\r\n");
    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    menu.AppendMenu(MF_STRING, 41122, "服务");
    menu.AppendMenu(MF_STRING, 41123, "公告");
    ::SetMenu(m_pMain->m_hWnd, menu.GetSafeHmenu());
    // 41122 is the menu's placeholder; 41122 + n is entry n (empty values not counted).
    m_pFrame->SendMessage(WM_COMMAND, 41122, 0);
    EXPECT_TRUE(m_pFrame->m_drags.empty());
    m_pFrame->SendMessage(WM_COMMAND, 41123, 0);
    ASSERT_EQ(1u, m_pFrame->m_drags.size());
    EXPECT_EQ(4105u, m_pFrame->m_drags[0].nCode);
    EXPECT_EQ(5, m_pFrame->m_drags[0].lKind);
    EXPECT_EQ("http://127.0.0.1/s1", m_pFrame->m_drags[0].strText);
    std::string strText;
    // 41130 would be entry 8 of a list that ends at 1. The command opens a message box and waits
    // in it, so the answering thread has to be started first.
    HANDLE hThread = ::CreateThread(NULL, 0, AnswerBoxInto, &strText, 0, NULL);
    m_pFrame->SendMessage(WM_COMMAND, 41130, 0);
    EXPECT_TRUE(WaitForEnd(hThread, "the box answerer"));
    ::CloseHandle(hThread);
    EXPECT_EQ("无此信息!", strText);
    // Still the one message from 公告: the missing entry added none.
    EXPECT_EQ(1u, m_pFrame->m_drags.size());
    ::SetMenu(m_pMain->m_hWnd, NULL);
}

TEST_F(InfoLinks, TradingLinksRunOnlyFromInsideTheClientFolder)
{
    PlaceProgram("trade", "client.exe");
    struct Case
    {
        const char* pszLink;
        std::string strStarted;   // "" when nothing may start
        const char* pszLogged;    // the refusal in the run log, or null
    };
    // The first field must be 交易 and the third names the program. A leading backslash is read as
    // the client folder's root. A path outside the folder is refused and logged, while a link
    // without a program or with another first field does nothing and is not expected to log
    // anything.
    const std::vector<Case> cases = {
        { "交易;xiadan;trade\\client.exe;-x;kind;;7", m_strClient + "trade\\client.exe", NULL },
        { "交易;xiadan;\\trade\\client.exe", m_strClient + "trade\\client.exe", NULL },
        { "交易;xiadan;C:\\windows\\notepad.exe", "", "交易链接的程序不在客户端目录内,不予运行:C:\\windows\\notepad.exe" },
        { "交易;xiadan;..\\..\\x.exe", "", "交易链接的程序不在客户端目录内" },
        { "交易;xiadan", "", NULL },
        { "无;xiadan;trade\\client.exe", "", NULL },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszLink);
        ::DeleteFileA(m_strRecord.c_str());
        // The log grows over all cases and earlier runs, so its size is noted in order to look at
        // the new part alone.
        const size_t nLogBefore = RunLogText().size();
        m_pFrame->m_drags.clear();
        m_pFrame->OpenInfoLink(c.pszLink, "A", "a1");
        // An information link starts the trading program itself and sends no drag message, unlike
        // a service link of the same text.
        EXPECT_TRUE(m_pFrame->m_drags.empty());
        if (!c.strStarted.empty())
        {
            ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(m_strRecord).find("\r\n") != std::string::npos; },
                                "the trading program's record"));
            EXPECT_EQ(0u, ReadWholeFile(m_strRecord).find("\"" + c.strStarted + "\""));
        }
        if (c.pszLogged != NULL)
        {
            // The search begins one character before the old end. The test for 0 keeps the
            // unsigned size from wrapping round to a huge start position.
            EXPECT_NE(std::string::npos, RunLogText().find(c.pszLogged, nLogBefore > 0 ? nLogBefore - 1 : 0));
        }
    }
}

namespace {

// Shared by the test's thread and the clicker without a lock. The test fills in nItem and pIdle
// before it starts the thread and reads the results after the thread has ended.
struct PopupClick
{
    std::vector<std::string> texts;   // the pop-up's items, "-" for a separator
    int nItem;                        // the item clicked
    const MenuIdleWatch* pIdle;       // the test's thread's menu loops going idle
    bool bClicked = false;
    std::string strFailure;
};

// Waits for the frame's pop-up menu, reads its items and clicks one of
// them with the real mouse.
DWORD WINAPI ClickPopupItem(void* pParam)
{
    PopupClick* pClick = (PopupClick*)pParam;
    HWND hMenuWnd = NULL;
    const ::testing::AssertionResult shown = WaitFor([&] {
        // Each attempt starts from the first top-level window again, because a handle left from
        // the attempt before may belong to a menu that has closed.
        hMenuWnd = NULL;
        while ((hMenuWnd = FindWindowExA(NULL, hMenuWnd, "#32768", NULL)) != NULL)
        {
            DWORD dwPid = 0;
            GetWindowThreadProcessId(hMenuWnd, &dwPid);
            // All programs' menus have the window class #32768, so the process number is compared
            // to avoid clicking in a menu of another program.
            if (dwPid == GetCurrentProcessId() && IsWindowVisible(hMenuWnd))
                return true;
        }
        return false;
    }, "the 网上F10 pop-up");
    if (!shown)
    {
        pClick->strFailure = shown.message();
        return 0;
    }
    HMENU hMenu = (HMENU)SendMessageA(hMenuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0);
    for (int i = 0; i < GetMenuItemCount(hMenu); i++)
    {
        char szText[128] = "";
        GetMenuStringA(hMenu, (UINT)i, szText, sizeof(szText), MF_BYPOSITION);
        // A separator has no text of its own; "-" marks it so that the list keeps the menu's
        // positions.
        pClick->texts.push_back(GetMenuState(hMenu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR ? "-" : szText);
    }
    ::testing::AssertionResult result = ClickMenuItemWhenReady(hMenuWnd, hMenu, (UINT)pClick->nItem, *pClick->pIdle,
                                                               "the pop-up's item");
    pClick->bClicked = result;
    // The test's thread is inside the menu's loop until the menu closes: a
    // click not sent, or one the menu did not take, would leave it there for
    // good. The menu is closed with Esc then, and the test fails naming why.
    if (!result)
    {
        pClick->strFailure = result.message();
        PostMessageA(hMenuWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        return 0;
    }
    const ::testing::AssertionResult closed = WaitFor([&] { return !IsWindowVisible(hMenuWnd); },
                                                      "the pop-up to close after the click");
    if (!closed)
    {
        PostMessageA(hMenuWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        pClick->bClicked = false;
        pClick->strFailure += closed.message();
    }
    return 0;
}

} // namespace

TEST_F(InfoLinks, TheF10PopupOpensTheEntryChosenWithTheMouse)
{
    // Of the four values in the first F10 section the empty one is left out and "-" becomes a
    // separator; the second F10 section follows directly. That gives 公司概况, separator, 财务数据, 新闻.
    // The entry in [A] is no part of the pop-up.
    m_files.Write("InfoTree.ini", "[A]\r\na=http://127.0.0.1/a;url\r\n[网上个股资料]\r\n"
                                  "公司概况=http://127.0.0.1/f10?code=%s;url\r\n菜单分割条=-\r\n空项=\r\n"
                                  "财务数据=http://127.0.0.1/fin?code=%s;urlnotBar\r\n[更多网上个股资料]\r\n"
                                  "新闻=http://127.0.0.1/news?c=%s;url\r\n");
    // The click is made with the real mouse, so the window has to be visible and in front.
    m_pMain->ShowWindow(SW_SHOW);
    m_pMain->SetForegroundWindow();
    CRect rc;
    m_pFrame->GetWindowRect(&rc);
    SetCursorPos(rc.left + 60, rc.top + 60);
    MenuIdleWatch idle;
    PopupClick click;
    // Positions count the separator: 0 is 公司概况, 1 the separator and 2 财务数据.
    click.nItem = 2;
    click.pIdle = &idle;
    HANDLE hThread = ::CreateThread(NULL, 0, ClickPopupItem, &click, 0, NULL);
    // Posted and not sent, so the test's thread reaches the pump below, and the menu's loop then
    // runs from within it.
    m_pFrame->PostMessage(WM_COMMAND, 28696, 0);
    EXPECT_TRUE(PumpUntil([&] { return !m_pFrame->m_drags.empty(); }, "the chosen entry"));
    // The thread uses click and idle, both local to this test, so it has to end before they are
    // read or go out of scope.
    EXPECT_TRUE(WaitForEnd(hThread, "the clicker"));
    ::CloseHandle(hThread);
    EXPECT_TRUE(click.bClicked) << click.strFailure;
    EXPECT_EQ((std::vector<std::string>{ "公司概况", "-", "财务数据", "新闻" }), click.texts);
    ASSERT_EQ(1u, m_pFrame->m_drags.size());
    EXPECT_EQ(4115u, m_pFrame->m_drags[0].nCode);
    EXPECT_EQ(5, m_pFrame->m_drags[0].lKind);
    EXPECT_EQ("http://127.0.0.1/fin?code=600000", m_pFrame->m_drags[0].strText);
}

// 网上F10 is enabled while the 网上个股资料 sections give its pop-up an
// entry: without one the pop-up would show nothing.
TEST_F(InfoLinks, TheF10EntryIsGreyWhileItsPopupHasNoEntry)
{
    const struct
    {
        const char* pszInfoTree;
        bool bEnabled;
    } cases[] = {
        {"[A]\r\na=http://127.0.0.1/a;url\r\n", false},
        {"[网上个股资料]\r\n菜单分割条=-\r\n空项=\r\n", false},
        {"[A]\r\n[更多网上个股资料]\r\n新闻=http://127.0.0.1/news?c=%s;url\r\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszInfoTree);
        m_files.Write("InfoTree.ini", c.pszInfoTree);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 28696, "网上F10");
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndexMax = 1;
        state.m_nIndex = 0;
        state.m_nID = 28696;
        state.DoUpdate(m_pFrame, TRUE);
        // MF_GRAYED set means disabled, so the flag is compared with 0 to get the enabled state.
        EXPECT_EQ(c.bEnabled, (menu.GetMenuState(28696, MF_BYCOMMAND) & MF_GRAYED) == 0);
    }
}

TEST_F(InfoLinks, WizardNumbersOfTheInformationMenusAndOfTheExchangeInformationRunOnThePage)
{
    m_files.Write("InfoTree.ini", "[交易所]\r\n上证信息=http://127.0.0.1/sh;url\r\n深证信息=http://127.0.0.1/sz;url\r\n"
                                  "[资讯]\r\n券商信息1=http://127.0.0.1/q1;url\r\n券商信息2=http://127.0.0.1/q2;url\r\n"
                                  "财经信息=http://127.0.0.1/cj;url\r\n紧急公告=http://127.0.0.1/jj;url\r\n");
    PlainCutPage* pPage = new PlainCutPage;
    ASSERT_TRUE(pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), m_pFrame, 1001, NULL));
    m_pFrame->SetActiveView(pPage, FALSE);
    // The hook may already have a value, so the old one is kept and put back at the end.
    BOOL (*pfnOld)(CWnd*, StockInfoRecord*) = g_wizardViewHooks.pfnGetStockRecord;
    g_wizardViewHooks.pfnGetStockRecord = RecordOfPage;

    // 71 to 76: the information menu's entries of those names.
    const char* const targets[] = {"sh", "sz", "q1", "q2", "cj", "jj"};
    // The choice arrives as text, for example "73"; v - 71 = 2 then picks "q1" from targets, the
    // link of 券商信息1.
    for (int v = 71; v <= 76; v++)
    {
        SCOPED_TRACE(v);
        m_pFrame->m_drags.clear();
        m_pFrame->m_sent.clear();
        DragDataParam choice;
        choice.SetText(std::to_string(v).c_str());
        EXPECT_EQ(1, m_pFrame->ShowWizardChoice(4096, &choice));
        ASSERT_EQ(1u, m_pFrame->m_drags.size());
        EXPECT_EQ(4105u, m_pFrame->m_drags[0].nCode);
        EXPECT_EQ(std::string("http://127.0.0.1/") + targets[v - 71], m_pFrame->m_drags[0].strText);
        EXPECT_TRUE(m_pFrame->m_sent.empty());
    }

    // 15: the exchange's information entry of the page's security, asked of
    // the information server with the security's key.
    struct Case
    {
        WORD wMarket;
        const char* pszCode;
        const char* pszEntry;
    };
    const Case cases[] = {{0x1101, "600000", "上证信息"}, {0x1201, "000001", "深证信息"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszEntry);
        // The key is cleared first because the copy below writes six digits and no terminating
        // zero.
        memset(&g_pageStock, 0, sizeof(g_pageStock));
        g_pageStock.wMarketType = c.wMarket;
        memcpy(g_pageStock.szCode, c.pszCode, 6);
        m_pFrame->m_drags.clear();
        m_pFrame->m_sent.clear();
        m_pFrame->m_packets.clear();
        DragDataParam choice;
        choice.SetText("15");
        EXPECT_EQ(1, m_pFrame->ShowWizardChoice(4096, &choice));
        EXPECT_TRUE(m_pFrame->m_drags.empty());
        ASSERT_EQ(std::vector<WORD>{0x0502}, m_pFrame->m_sent);
        // Index 0 exists: the assertion above found one packet type, and SendPacket stores a
        // packet with each type.
        const std::string& packet = m_pFrame->m_packets[0];
        ASSERT_EQ((size_t)INFO_REQUEST_LENGTH, packet.size());
        // The head is copied out of the byte string and not read through a cast pointer, so its
        // alignment does not matter. The length was asserted before, which also covers the substr
        // below.
        PacketHead head;
        memcpy(&head, packet.data(), sizeof(head));
        EXPECT_EQ(c.wMarket, head.key.wMarketType);
        EXPECT_EQ(c.pszCode, std::string(head.key.szCode, 6));
        // The request carries the frame's address in a 32-bit field, naming the frame as the
        // requester.
        EXPECT_EQ((long)AddressToField32(m_pFrame), head.lRequester);
        // The source is a field of 128 bytes. The entry's name is searched for anywhere in it, so
        // what stands before or after the name does not affect the test.
        const std::string strSource = packet.substr(INFO_REQUEST_SOURCE, 128);
        EXPECT_NE(std::string::npos, strSource.find(c.pszEntry)) << strSource.c_str();
    }
    g_wizardViewHooks.pfnGetStockRecord = pfnOld;
}
