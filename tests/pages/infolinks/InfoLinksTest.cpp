// The information menu's entries and links in a real page frame: entries
// numbered over the sections of InfoTree.ini (empty values not counted),
// the wizard shortcut to a missing entry, "EXE" and "Extern" programs run
// only from inside the client folder (the Setup.EXE stand-in placed there
// records its start), link targets filled as text, and the codes of the
// "Compile Drag Data" messages the active frame gets.
#include <gtest/gtest.h>
#include "base/common/InfoSettingFiles.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "fw/MDIFrameWnd.h"
#include "market/PacketHead.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "datastore/DataPaths.h"
#include "uilib/docking/UxMenuMessage.h"
#include "base/FileSha256.h"
#include "pages/DownloadedSetup.h"
#include "pages/KqChildFrameNotify.h"
#include <string>
#include <vector>

using namespace testsupport;

namespace {

struct DragSeen
{
    WPARAM nCode;
    long lKind;
    std::string strText;
};

class LinkFrame : public CKqChildFrame
{
public:
    std::vector<DragSeen> m_drags;
    std::vector<WORD> m_sent;
    CWnd* GetActiveView() override { return this; }
    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        if (pPacket != NULL && nLength >= 2)
            m_sent.push_back(*(const WORD*)pPacket);
        return 1;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileDragData && g_nMsgCompileDragData != 0 && lParam != 0)
        {
            const DragDataParam* pParam = (const DragDataParam*)lParam;
            m_drags.push_back({wParam, pParam->lKind, pParam->szText});
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

BOOL StockOfView(CWnd*, CString& strCode)
{
    strCode = "600000";
    return TRUE;
}

DWORD WINAPI AnswerBoxInto(void* pText)
{
    *(std::string*)pText = AnswerOwnMessageBox();
    return 0;
}

class InfoLinks : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramMessages(); }
    void SetUp() override
    {
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new LinkFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        m_files.m_app.m_pMainWnd = m_pMain;
        ASSERT_EQ(m_pFrame, GetActiveChildFrame(NULL));
        m_strClient = GetAppDir();
        m_strRecord = MakeTempFolder("links") + "record.txt";
        ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", m_strRecord.c_str());
        g_pfnGetViewStockCode = StockOfView;
    }
    void TearDown() override
    {
        g_pfnGetViewStockCode = NULL;
        ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", NULL);
        m_files.m_app.m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        RemoveFolderTree(m_strRecord.substr(0, m_strRecord.rfind('\\') + 1));
        for (const char* pszFolder : {"trade", "tools"})
            RemoveFolderTree(m_strClient + pszFolder);
    }
    // The Setup.EXE stand-in as a program of the client folder.
    void PlaceProgram(const char* pszFolder, const char* pszName)
    {
        ::CreateDirectoryA((m_strClient + pszFolder).c_str(), NULL);
        ASSERT_TRUE(PlaceFile(m_strClient + "Setup.exe", m_strClient + pszFolder + "\\" + pszName));
    }
    InfoSettingFiles m_files;
    CMDIFrameWnd* m_pMain = NULL;
    LinkFrame* m_pFrame = NULL;
    std::string m_strClient;
    std::string m_strRecord;
};

} // namespace

TEST_F(InfoLinks, EntriesAreNumberedOverSectionsWithoutEmptyValues)
{
    m_files.Write("InfoTree.ini", "[A]\r\na1=\r\na2=http://127.0.0.1/a2;url\r\n[B]\r\nb1=http://127.0.0.1/b1;url\r\n");
    struct Case
    {
        UINT nId;
        const char* pszText;   // NULL: nothing opens
    };
    const Case aCases[] = {
        { 28514, "http://127.0.0.1/a2" },
        { 28515, "http://127.0.0.1/b1" },
        { 28513, NULL },
        { 28516, NULL },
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
        EXPECT_EQ(4105u, m_pFrame->m_drags[0].nCode);
        EXPECT_EQ(1, m_pFrame->m_drags[0].lKind);
        EXPECT_EQ(c.pszText, m_pFrame->m_drags[0].strText);
    }
}

TEST_F(InfoLinks, AWizardShortcutToAMissingEntrySaysSo)
{
    m_files.Write("InfoTree.ini", "[A]\r\n上证信息=http://127.0.0.1/sh;url\r\n");
    std::string strText;
    HANDLE hThread = ::CreateThread(NULL, 0, AnswerBoxInto, &strText, 0, NULL);
    m_pFrame->RunInfoMenuCommand(-72);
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
    PlaceProgram("trade", "client.exe");
    PlaceProgram("tools", "x.exe");
    struct Case
    {
        const char* pszLink;
        std::string strStarted;   // "" when nothing may start
    };
    const std::vector<Case> cases = {
        { "trade\\client.exe;EXE", m_strClient + "trade\\client.exe" },
        { "..\\..\\x.exe;EXE", "" },
        { "D:\\tools\\x.exe;Extern", m_strClient + "tools\\x.exe" },
        { "trade\\...\\...\\x.exe;EXE", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszLink);
        ::DeleteFileA(m_strRecord.c_str());
        m_pFrame->m_sent.clear();
        m_pFrame->OpenInfoLink(c.pszLink, "A", "a1");
        if (!c.strStarted.empty())
        {
            ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(m_strRecord).find("\r\n") != std::string::npos; },
                                "the program's record"));
            const std::string strRecord = ReadWholeFile(m_strRecord);
            // Started by its full path, quoted.
            EXPECT_EQ(0u, strRecord.find("\"" + c.strStarted + "\"")) << strRecord;
        }
        else
        {
            PumpFor(300);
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
    const std::vector<Case> cases = {
        { "[帮助]\r\n网上帮助=http://127.0.0.1/h1;url\r\n", "帮助二", "http://127.0.0.1/h1" },
        { "[帮助]\r\n帮助二=http://127.0.0.1/h2;url\r\n", "帮助二", "http://127.0.0.1/h2" },
        { "[帮助]\r\n帮助二=http://127.0.0.1/h2;url\r\n", NULL, m_strClient + "Help\\index.htm" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strOpened);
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
        if (message == WM_COMMAND && (LOWORD(wParam) == 30016 || LOWORD(wParam) == 57665))
        {
            m_commands.push_back(LOWORD(wParam));
            return 0;
        }
        return LinkFrame::WindowProc(message, wParam, lParam);
    }
};

#pragma pack(push, 1)
struct ProgressRecord
{
    long lState;
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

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
    EXPECT_EQ(std::vector<UINT>{ 30016 }, pFrame->m_commands);

    // State 9 with another digest: nothing runs, the program stays.
    ProgressRecord record = { 9, 0, 0, "" };
    strcpy(record.szText, std::string(64, '0').c_str());
    pFrame->m_commands.clear();
    pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    PumpFor(300);
    EXPECT_TRUE(pFrame->m_commands.empty());
    EXPECT_FALSE(PathExists(m_strRecord));
    ASSERT_EQ(1u, g_downloadPrompts.size());
    EXPECT_STREQ(SETUP_REFUSED_TEXT, g_downloadPrompts[0].c_str());

    // The declared file: Setup.EXE gets "/<program>.exe" and the exit follows.
    const std::string strSetup = m_strClient + "Setup.EXE";
    HANDLE hFile = ::CreateFileA(strSetup.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE digest[32];
    ASSERT_TRUE(Sha256OfOpenFile(hFile, digest));
    ::CloseHandle(hFile);
    char szDigest[65];
    FormatSha256Text(digest, szDigest);
    strcpy(record.szText, szDigest);
    pFrame->SendMessage(g_nMsgDownloadData, 2, (LPARAM)&record);
    EXPECT_TRUE(PumpUntil([&] { return pFrame->m_commands == std::vector<UINT>{ 57665 }; }, "the exit command"));
    EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(m_strRecord).find("\r\n") != std::string::npos; },
                        "Setup.EXE's record"));
    EXPECT_EQ(0u, ReadWholeFile(m_strRecord).find("\"" + strSetup + "\" /test_pages_infolinks.exe\r\n"));
    g_pfnShowNoticePrompt = NULL;
    pFrame->DestroyWindow();
}
