// The tip of the day at the program's start: offered once the main window
// is shown, unless [Tip] StartUp=1 says not at start; 每日提示 (30020)
// shows it either way.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "ProgramRun.h"
#include "support/RealClick.h"

using namespace programrun;

namespace {

// Travels by address through the LPARAM of EnumWindows: the process id goes in as the filter, the
// matching windows come back in found.
struct TipSearch
{
    DWORD dwProcessId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTips(HWND hWnd, LPARAM lParam)
{
    TipSearch* pSearch = (TipSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770",
    // so the short buffer gives no false match.
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && lstrcmpA(szClass, "#32770") == 0 &&
        WindowText(hWnd) == "每日提示")
        pSearch->found.push_back(hWnd);
    // TRUE keeps the enumeration going after a match, so a second tip would be counted too.
    return TRUE;
}

// Takes one snapshot without waiting, and an empty result is normal while the program is still
// starting; callers that expect a tip poll it through WaitFor.
std::vector<HWND> TipWindows(DWORD dwProcessId)
{
    TipSearch search = { dwProcessId, {} };
    EnumWindows(CollectTips, (LPARAM)&search);
    return search.found;
}

// A client folder with the test server, its profile's [Tip] StartUp as
// given.
std::string TipFolder(const char* pszName, const char* pszStartUp, linktest::QuoteServer& server)
{
    std::string strFolder = MakeClientFolder(pszName);
    // The profile and the tips are written before the caller starts the program, so its start
    // finds them in place.
    WritePrivateProfileStringA("Tip", "StartUp", pszStartUp, (strFolder + "Setting\\Torquelin.ini").c_str());
    testsupport::WriteWholeFile(strFolder + "Setting\\tips.txt", "first tip\r\nsecond tip\r\n");
    std::string strError;
    // EXPECT, since gtest's ASSERT macros return without a value and this function returns a
    // string: a failed server start is recorded and the test runs on.
    EXPECT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    return strFolder;
}

::testing::AssertionResult CloseTip(HWND hTip)
{
    HWND hClose = GetDlgItem(hTip, IDOK);
    if (hClose == NULL)
        return ::testing::AssertionFailure() << "no 关闭 button";
    ::testing::AssertionResult clicked = testsupport::ClickWhenReady(hClose, [hClose](POINT& pt) {
        RECT rc;
        GetWindowRect(hClose, &rc);
        pt = testsupport::Centre(rc);
        return true;
    }, "关闭 of the tip");
    if (!clicked)
        return clicked;
    // Waits until the window is destroyed, not just hidden, so a later TipWindows cannot find this
    // one again.
    return testsupport::WaitFor([hTip] { return !IsWindow(hTip); }, "the tip closed");
}

} // namespace

TEST(TipAtStartRun, ANewFolderIsOfferedTheTipOnceTheMainWindowShows)
{
    // Declared before the program, so it is destroyed after it.
    linktest::QuoteServer server;
    std::string strFolder = TipFolder("tip-start", "0", server);
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    std::vector<HWND> tips;
    // The predicate assigns tips on each poll, so the list that ended the wait is the one checked
    // below.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(tips = TipWindows(program.Id())).empty(); }, "the tip at start"));
    ASSERT_EQ(1u, tips.size());
    EXPECT_EQ(hMain, GetWindow(tips[0], GW_OWNER)) << "over the main window";
    EXPECT_TRUE(IsWindowVisible(hMain));
    EXPECT_FALSE(IsWindowEnabled(hMain)) << "the tip is modal";
    ASSERT_TRUE(CloseTip(tips[0]));
    // The main window was disabled under the tip; it must take input again before it is asked to
    // close.
    EXPECT_TRUE(testsupport::WaitFor([&] { return IsWindowEnabled(hMain) != FALSE; }, "the main window enabled"));
    EXPECT_EQ(0u, program.Close(hMain));
}

TEST(TipAtStartRun, StartUpOneShowsNothingAtStartWhileTheCommandStillShowsIt)
{
    linktest::QuoteServer server;
    std::string strFolder = TipFolder("tip-quiet", "1", server);
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    // 每日提示: posted to the main window, it runs in the same loop that a
    // tip at start would have run in: only its own tip shows.
    PostMessageA(hMain, WM_COMMAND, 30020, 0);
    std::vector<HWND> tips;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(tips = TipWindows(program.Id())).empty(); }, "the tip of 30020"));
    EXPECT_EQ(1u, tips.size()) << "no tip from the start";
    ASSERT_TRUE(CloseTip(tips[0]));
    EXPECT_TRUE(TipWindows(program.Id()).empty());
    // The default 9 tells a missing key from a stored one: 1 means that showing and closing the
    // tip left the setting alone.
    EXPECT_EQ(1u, GetPrivateProfileIntA("Tip", "StartUp", 9, (strFolder + "Setting\\Torquelin.ini").c_str()));
    EXPECT_EQ(0u, program.Close(hMain));
}
