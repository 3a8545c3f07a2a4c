// The update check against the test server's update descriptions: the
// question for a newer version and the hand-over to AutoUpdate.exe (the
// stand-in beside the test records how it was started), the silent first
// check with ConfigUpdate.exe, the user's check that always answers, the
// checks that show nothing, and checks asked for while one runs. Also the
// comparison of version texts.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "features/tools/UpdateProgramThread.h"
#include "features/tools/UpdateVersionText.h"
#include "fw/WinApp.h"
#include "pages/UpdateCheckState.h"
#include "support/OwnWindows.h"
#include "support/ProcessWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(UpdateVersionText, DottedFieldsCompareAsNumbersAndALongerTextWithTheSameStartIsNewer)
{
    struct Case
    {
        const char* pszLocal;
        const char* pszServer;
        bool bNewer;
    } cases[] = {
        {"7.07.11.57", "7.07.11.58", true},
        {"7.07.11.57", "7.07.11.100", true},
        {"7.07.11.100", "7.07.11.57", false},
        {"7.07.11.57", "7.07.11.57", false},
        {"7.07.11.57", "7.07.11.56", false},
        {"7.07.11.57", "7.7.11.57", false},
        {"7.07.11.57", "7.08", true},
        {"7.07.11.57", "7.07.11.57.1", true},
        {"7.07.11.57", "7.07.11.57a", true},
        {"7.07.11.57.1", "7.07.11.57", false},
        {"7.07.11.57", "7.07.11.57.", true},
        {"7.07.11.57", "8", true},
        {"7.07.11.57", "", false},
        {"", "1", true},
        {"", "", false},
        {"7.07.beta", "7.07.gamma", true},
        {"7.07.11.57", "7.07.11.99999999999999999999", true},
        {"7.07.11.057", "7.07.11.57", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszLocal) + " / " + c.pszServer);
        EXPECT_EQ(c.bNewer, IsNewerVersionText(c.pszLocal, c.pszServer));
    }
}

// The application's main window: the commands posted to it.
class MainWnd : public CWnd
{
public:
    std::vector<WPARAM> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
        {
            m_commands.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

bool FileExists(LPCSTR lpszPath)
{
    return ::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES;
}

// Whether a stand-in of that file name that this process started runs (an
// unreadable list of processes is taken as running, so nothing passes
// unseen).
bool StandInRunning(const char* pszFile)
{
    return testsupport::RunningChildProcesses(pszFile) != 0;
}

std::vector<std::string> RecordLines(const std::string& strPath)
{
    std::vector<std::string> lines;
    const std::string strText = testsupport::ReadWholeFile(strPath);
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        size_t nEnd = strText.find("\r\n", nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        lines.push_back(strText.substr(nAt, nEnd - nAt));
        nAt = nEnd + 2;
    }
    return lines;
}

class UpdateCheck : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (AfxGetApp() == NULL)
            s_pApp.reset(new CWinApp("UpdateCheckTest"));
        GetDisplaySettings()->InitDefaultItems();
        s_pServer.reset(new linktest::QuoteServer);
        std::string strError;
        ASSERT_TRUE(s_pServer->Start(strError, "--web-port 0")) << strError;
        s_strBase = "http://127.0.0.1:" + s_pServer->Command("WEBPORT").substr(3);
        ::SetEnvironmentVariableA("TORQU_AUTOUPDATE_RECORD", AutoUpdateRecord().c_str());
        ::SetEnvironmentVariableA("TORQU_CONFIGUPDATE_RECORD", ConfigUpdateRecord().c_str());
    }
    static void TearDownTestSuite()
    {
        s_pServer.reset();
        ::SetEnvironmentVariableA("TORQU_AUTOUPDATE_RECORD", NULL);
        ::SetEnvironmentVariableA("TORQU_CONFIGUPDATE_RECORD", NULL);
    }
    void SetUp() override
    {
        // A stand-in that an earlier test started has ended: one running
        // now is this test's.
        ASSERT_TRUE(testsupport::WaitFor(
            [] { return !StandInRunning("AutoUpdate.exe") && !StandInRunning("ConfigUpdate.exe"); },
            "the stand-ins started earlier to end"));
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
        AfxGetApp()->m_pMainWnd = &m_main;
        ForgetUpdateCheckDone();
        ::DeleteFileA(AutoUpdateRecord().c_str());
        ::DeleteFileA(ConfigUpdateRecord().c_str());
        ::DeleteFileA(ConfigPath().c_str());
        SysOptionItem* pAsk = GetDisplaySettings()->GetSysOption(26211);
        ASSERT_NE((SysOptionItem*)NULL, pAsk);
        pAsk->m_strText = "1";
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsUpdateCheckRunning(); }, "the checks to end"));
        AfxGetApp()->m_pMainWnd = NULL;
        m_main.DestroyWindow();
        ::DeleteFileA((std::string(GetSysPath(SYSPATH_SETTING)) + "FilterMenu.cfg").c_str());
    }

    static std::string AutoUpdateRecord() { return testsupport::ModuleFolder() + "autoupdate-record.txt"; }
    static std::string ConfigUpdateRecord() { return testsupport::ModuleFolder() + "configupdate-record.txt"; }
    static std::string ConfigPath() { return std::string(GetSysPath(SYSPATH_SETTING)) + "UpdateConfig.ini"; }

    // VerURL at the server's description of that kind ("" for an empty value).
    static void PointAt(const std::string& strKind)
    {
        const std::string strUrl =
            strKind.empty() ? "" : s_strBase + "/version/" + strKind + "/UpdateConfig.txt?ver=#LocVersion#";
        ::WritePrivateProfileStringA("VersionInfo", "VerURL", strUrl.c_str(),
                                     (std::string(GetSysPath(SYSPATH_SETTING)) + "FilterMenu.cfg").c_str());
    }

    // Starts a check (the user's: as the commands do) and waits until it
    // shows a message box, answered with the button, or ends without one.
    // The box's text, or "" when none came.
    static std::string Check(bool bUsers, int nButton = IDOK)
    {
        if (bUsers)
            MarkUpdateCheckDone();
        StartUpdateCheck();
        return AnswerBoxOrEnd(nButton);
    }
    static std::string AnswerBoxOrEnd(int nButton)
    {
        HWND hBox = NULL;
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] {
                hBox = testsupport::FindOwnVisibleWindow("#32770", NULL);
                return hBox != NULL || !IsUpdateCheckRunning();
            },
            "a message box or the end of the check"));
        if (hBox == NULL)
            return std::string();
        char szText[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
        ::PostMessageA(hBox, WM_COMMAND, nButton, 0);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(hBox); }, "the message box to close"));
        return szText;
    }
    // Waits until the checks have ended and what they posted has been
    // handled. A check starts its stand-in and posts its exit command before
    // it ends: what has not come about by then never does.
    static void WaitForTheChecksToEnd()
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsUpdateCheckRunning(); }, "the checks to end"));
        EXPECT_TRUE(testsupport::PumpThroughQueue());
    }
    // Whether the stand-in was started: it runs, or it has written its
    // record and ended (looked at in this order, so one that ends between
    // the two looks has written its record before).
    static bool Started(const char* pszFile, const std::string& strRecord)
    {
        return StandInRunning(pszFile) || FileExists(strRecord.c_str());
    }
    static std::vector<std::string> RequestNotes()
    {
        std::vector<std::string> notes;
        for (const linktest::QuoteServer::LogLine& line : s_pServer->Log())
            if (line.strEvent == "httpversion")
                notes.push_back(line.strNote);
        return notes;
    }
    static std::string ProgramFolder()
    {
        std::string strFolder = testsupport::ModuleFolder();
        return strFolder.substr(0, strFolder.size() - 1);
    }
    static std::string OptionAskBeforeExit()
    {
        return (LPCSTR)GetDisplaySettings()->GetSysOption(26211)->m_strText;
    }

    MainWnd m_main;
    static std::unique_ptr<CWinApp> s_pApp;
    static std::unique_ptr<linktest::QuoteServer> s_pServer;
    static std::string s_strBase;
};
std::unique_ptr<CWinApp> UpdateCheck::s_pApp;
std::unique_ptr<linktest::QuoteServer> UpdateCheck::s_pServer;
std::string UpdateCheck::s_strBase;

TEST_F(UpdateCheck, ANewerVersionAcceptedStartsTheUpdaterAndClosesTheProgramWithoutTheQuestion)
{
    for (const char* pszKind : { "newer", "newer100" })
    {
        SCOPED_TRACE(pszKind);
        ::DeleteFileA(AutoUpdateRecord().c_str());
        m_main.m_commands.clear();
        GetDisplaySettings()->GetSysOption(26211)->m_strText = "1";
        PointAt(pszKind);
        const size_t nRequests = RequestNotes().size();
        EXPECT_EQ("发现新的客户端版本，是否立即更新？", Check(false, IDOK));
        ASSERT_TRUE(testsupport::WaitFor([&] { return RecordLines(AutoUpdateRecord()).size() >= 2; },
                                         "AutoUpdate.exe's record"));
        const std::vector<std::string> lines = RecordLines(AutoUpdateRecord());
        EXPECT_EQ("\"" + testsupport::ModuleFolder() + "AutoUpdate.exe\" /test_features_update.exe/7.07.11.57",
                  lines[0]);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_main.m_commands.empty(); }, "the exit command"));
        EXPECT_EQ(std::vector<WPARAM>{ ID_APP_EXIT }, m_main.m_commands);
        EXPECT_EQ("0", OptionAskBeforeExit());
        // The client's version went into the query.
        const std::vector<std::string> notes = RequestNotes();
        ASSERT_EQ(nRequests + 1, notes.size());
        EXPECT_EQ("/version/" + std::string(pszKind) + "/UpdateConfig.txt?ver=7.07.11.57", notes.back());
        // Accepting leaves the run's check open.
        EXPECT_FALSE(IsUpdateCheckDone());
    }
}

TEST_F(UpdateCheck, CancelStartsNothingAndTheNextCheckAsksAgain)
{
    PointAt("newer");
    EXPECT_EQ("发现新的客户端版本，是否立即更新？", Check(false, IDCANCEL));
    EXPECT_FALSE(IsUpdateCheckDone());
    EXPECT_EQ("发现新的客户端版本，是否立即更新？", Check(false, IDCANCEL));
    EXPECT_EQ("发现新的客户端版本，是否立即更新？", Check(true, IDCANCEL));
    WaitForTheChecksToEnd();
    EXPECT_TRUE(m_main.m_commands.empty());
    EXPECT_EQ("1", OptionAskBeforeExit());
    EXPECT_FALSE(Started("AutoUpdate.exe", AutoUpdateRecord()));
}

TEST_F(UpdateCheck, TheFirstCheckFindingNothingNewerIsSilentAndStartsTheConfigurationUpdater)
{
    PointAt("equal-files");
    EXPECT_EQ("", Check(false));
    EXPECT_TRUE(IsUpdateCheckDone());
    ASSERT_TRUE(testsupport::WaitFor([&] { return RecordLines(ConfigUpdateRecord()).size() >= 2; },
                                     "ConfigUpdate.exe's record"));
    EXPECT_EQ((std::vector<std::string>{ "\"" + testsupport::ModuleFolder() + "ConfigUpdate.exe\"", ProgramFolder() }),
              RecordLines(ConfigUpdateRecord()));
    EXPECT_EQ("[UPDATE]\r\nVersion=7.07.11.57\r\n[FileConfig]\r\nSetting\\FilterMenu.cfg=1\r\n",
              testsupport::ReadWholeFile(ConfigPath()));
    // A later check of the run answers and starts no configuration updater
    // (the one started above has ended first).
    ASSERT_TRUE(testsupport::WaitFor([] { return !StandInRunning("ConfigUpdate.exe"); },
                                     "the configuration updater to end"));
    ::DeleteFileA(ConfigUpdateRecord().c_str());
    EXPECT_EQ("当前版本是最新版本！", Check(false));
    EXPECT_EQ("当前版本是最新版本！", Check(true));
    WaitForTheChecksToEnd();
    EXPECT_FALSE(Started("ConfigUpdate.exe", ConfigUpdateRecord()));
    EXPECT_FALSE(Started("AutoUpdate.exe", AutoUpdateRecord()));
}

TEST_F(UpdateCheck, TheUsersCheckAlwaysAnswersAndNeverStartsTheConfigurationUpdater)
{
    for (const char* pszKind : { "equal-files", "older", "equal" })
    {
        SCOPED_TRACE(pszKind);
        PointAt(pszKind);
        EXPECT_EQ("当前版本是最新版本！", Check(true));
    }
    // Without [FileConfig] the first automatic check starts nothing either.
    ForgetUpdateCheckDone();
    PointAt("older");
    EXPECT_EQ("", Check(false));
    EXPECT_TRUE(IsUpdateCheckDone());
    WaitForTheChecksToEnd();
    EXPECT_FALSE(Started("ConfigUpdate.exe", ConfigUpdateRecord()));
}

TEST_F(UpdateCheck, AnEmptyAddressOrAFailedDownloadShowsNothing)
{
    const size_t nRequests = RequestNotes().size();
    for (bool bUsers : { false, true })
    {
        SCOPED_TRACE(bUsers);
        ForgetUpdateCheckDone();
        const size_t nBefore = RequestNotes().size();
        PointAt("");
        EXPECT_EQ("", Check(bUsers));
        EXPECT_EQ(nBefore, RequestNotes().size());
        // No address at all: the check is off until the settings name one.
        ::WritePrivateProfileStringA("VersionInfo", "VerURL", NULL,
                                     (std::string(GetSysPath(SYSPATH_SETTING)) + "FilterMenu.cfg").c_str());
        EXPECT_EQ("", Check(bUsers));
        EXPECT_EQ(nBefore, RequestNotes().size());
        PointAt("missing");
        EXPECT_EQ("", Check(bUsers));
        // The error page is never taken for a description.
        EXPECT_FALSE(FileExists(ConfigPath().c_str()));
        EXPECT_EQ(bUsers, IsUpdateCheckDone() != FALSE);
    }
    EXPECT_EQ(nRequests + 2, RequestNotes().size());
    EXPECT_TRUE(m_main.m_commands.empty());
}

TEST_F(UpdateCheck, ACheckAskedForDuringACheckRunsAfterItAndTheFileStaysWhole)
{
    PointAt("equal");
    const size_t nRequests = RequestNotes().size();
    // The automatic check and, while it runs, two more requests: one waits,
    // the other joins it.
    StartUpdateCheck();
    MarkUpdateCheckDone();
    StartUpdateCheck();
    StartUpdateCheck();
    std::vector<std::string> texts;
    for (;;)
    {
        const std::string strText = AnswerBoxOrEnd(IDOK);
        if (strText.empty())
            break;
        texts.push_back(strText);
    }
    EXPECT_FALSE(IsUpdateCheckRunning());
    // The first ran before the user's request or after it: one or two
    // answers, never three downloads at once.
    const size_t nDownloads = RequestNotes().size() - nRequests;
    EXPECT_TRUE(nDownloads == 1 || nDownloads == 2) << nDownloads;
    EXPECT_GE(texts.size(), 1u);
    EXPECT_LE(texts.size(), nDownloads);
    for (const std::string& strText : texts)
        EXPECT_EQ("当前版本是最新版本！", strText);
    EXPECT_EQ("[UPDATE]\r\nVersion=7.07.11.57\r\n", testsupport::ReadWholeFile(ConfigPath()));
    EXPECT_FALSE(FileExists((ConfigPath() + ".part").c_str()));
}

} // namespace
