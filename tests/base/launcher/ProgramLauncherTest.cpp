// The program launcher: commands of the form [cd <folder> ;] <program>
// [words], command lines quoted around blanks, and a real start of the
// Setup.EXE stand-in from a folder with a blank in its name.
#include <gtest/gtest.h>
#include "base/ProgramLauncher.h"
#include "base/TradeWindowDll.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <objbase.h>
#include <shlobj.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Overrides the virtual ReportError, so that a failed Launch ends up in m_errors, where a test can
// count and compare it.
class RecordingLauncher : public CProgramLauncher
{
public:
    std::vector<std::string> m_errors;
    void ReportError(DWORD dwError, LPCSTR lpszPath) override
    {
        CString strText;
        // Only whether a system text was found is recorded, not its wording, which depends on the
        // language of Windows.
        m_errors.push_back(std::string(lpszPath) + "|" + (FormatSystemError(dwError, strText) ? "text" : "none"));
    }
};

} // namespace

TEST(ProgramLauncher, CommandsWithAnOptionalFolderPrefix)
{
    struct Case
    {
        const char* pszText;
        // 1 for a command that names a program, 0 for one that is refused. The three texts are
        // compared only for 1, so those in the 0 rows are not checked.
        int nResult;
        const char* pszProgram;
        const char* pszArguments;
        const char* pszFolder;
    };
    // "cd" counts only as the first word and needs both a folder and a ";" after it, so "run.exe
    // cd D:\Tools ;" is refused. Blanks and tabs between words shrink to one blank: "-a\t-b  c "
    // becomes "-a -b c". Quotes group words and are then dropped, and an unclosed quote runs to
    // the end of the text.
    const Case aCases[] = {
        { "cd D:\\Tools ; run.exe -x", 1, "run.exe", "-x", "D:\\Tools" },
        { "run.exe cd D:\\Tools ;", 0, "", "", "" },
        { "run.exe", 1, "run.exe", "", "" },
        { "\trun.exe   -a\t-b  c ", 1, "run.exe", "-a -b c", "" },
        { "CD \"C:\\Program Files\\T\";\"C:\\Program Files\\T\\t.exe\" \"a b\"", 1, "C:\\Program Files\\T\\t.exe",
          "a b", "C:\\Program Files\\T" },
        { "cd D:\\Tools;run.exe", 1, "run.exe", "", "D:\\Tools" },
        // Other ";" are passed over.
        { "; run.exe ; -x", 1, "run.exe", "-x", "" },
        { "cd D:\\Tools run.exe", 0, "", "", "" },
        { "cd ; run.exe", 0, "", "", "" },
        { "cd D:\\Tools ;", 0, "", "", "D:\\Tools" },
        { "", 0, "", "", "" },
        { "\"unclosed run.exe", 1, "unclosed run.exe", "", "" },
        { "工具.exe 参数", 1, "工具.exe", "参数", "" },
    };
    CProgramLauncher launcher;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        CString strProgram, strArguments, strFolder;
        EXPECT_EQ(c.nResult, launcher.ParseCommand(c.pszText, strProgram, strArguments, strFolder));
        if (c.nResult == 1)
        {
            EXPECT_STREQ(c.pszProgram, strProgram);
            EXPECT_STREQ(c.pszArguments, strArguments);
            EXPECT_STREQ(c.pszFolder, strFolder);
        }
    }
    CString strProgram, strArguments, strFolder;
    EXPECT_EQ(0, launcher.ParseCommand(NULL, strProgram, strArguments, strFolder));
}

TEST(ProgramLauncher, CommandLinesAreQuotedAroundBlanks)
{
    // Only a program path with a blank or a tab is quoted, since Windows would otherwise have to
    // guess where the program's name ends. Without arguments no trailing blank is added.
    EXPECT_STREQ("C:\\T\\t.exe", CProgramLauncher::BuildCommandLine("C:\\T\\t.exe", ""));
    EXPECT_STREQ("C:\\T\\t.exe -x", CProgramLauncher::BuildCommandLine("C:\\T\\t.exe", "-x"));
    EXPECT_STREQ("\"C:\\A B\\t.exe\" -x", CProgramLauncher::BuildCommandLine("C:\\A B\\t.exe", "-x"));
    EXPECT_STREQ("\"C:\\A\tB\\t.exe\"", CProgramLauncher::BuildCommandLine("C:\\A\tB\\t.exe", ""));
}

TEST(ProgramLauncher, StartsAProgramQuotedAndWaitsForItsExitCode)
{
    // The blank in the folder's name forces the quoted form of the command line through a real
    // start.
    const std::string strFolder = MakeTempFolder("launch") + "with blank\\";
    ASSERT_TRUE(::CreateDirectoryA(strFolder.c_str(), NULL));
    ASSERT_TRUE(PlaceFile(ModuleFolder() + "Setup.exe", strFolder + "Setup.exe"));
    // The path reaches the started program through the environment. A child gets its copy when it
    // starts, so the variable must be set before Launch.
    const std::string strRecord = strFolder + "record.txt";
    ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", strRecord.c_str());
    RecordingLauncher launcher;
    // TRUE waits for the program to end and returns its exit code, here 0. Without the wait the
    // record might not be written yet when it is read below.
    EXPECT_EQ(0, launcher.Launch((strFolder + "Setup.exe").c_str(), "-x", strFolder.c_str(), TRUE));
    // The record's first line is the command line as the program received it, the second its
    // working folder. The substr takes off the trailing backslash, which the recorded folder does
    // not have.
    EXPECT_EQ("\"" + strFolder + "Setup.exe\" -x\r\n" + strFolder.substr(0, strFolder.size() - 1) + "\r\n",
              ReadWholeFile(strRecord));
    EXPECT_TRUE(launcher.m_errors.empty());
    // A missing program: the path and the system's text, -1.
    EXPECT_EQ(-1, launcher.Launch((strFolder + "missing.exe").c_str(), "", "", FALSE));
    ASSERT_EQ(1u, launcher.m_errors.size());
    EXPECT_EQ(strFolder + "missing.exe|text", launcher.m_errors[0]);
    ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", NULL);
    // Cuts the subfolder's name off again, so that the temporary folder above it is removed with
    // everything in it.
    RemoveFolderTree(strFolder.substr(0, strFolder.size() - strlen("with blank\\")));
}

namespace {

// A shell link at the path that points at the target.
bool MakeShortcut(const std::string& strLink, const std::string& strTarget)
{
    // S_OK and S_FALSE both count as success and each needs its own CoUninitialize. A failure, as
    // when the thread already uses COM in another mode, must not be balanced, hence the test of
    // hrInit at the end.
    const HRESULT hrInit = ::CoInitialize(NULL);
    bool bMade = false;
    IShellLinkA* pLink = NULL;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink)))
    {
        IPersistFile* pFile = NULL;
        // The target is set before the link is saved. IPersistFile is a second interface of the
        // same object, with a reference of its own to release.
        if (SUCCEEDED(pLink->SetPath(strTarget.c_str())) &&
            SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile)))
        {
            // Save takes only wide characters, so the path is converted from the ANSI code page;
            // the length -1 converts the terminating zero too.
            WCHAR wszLink[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, strLink.c_str(), -1, wszLink, MAX_PATH);
            bMade = SUCCEEDED(pFile->Save(wszLink, TRUE));
            pFile->Release();
        }
        // Released before CoUninitialize, after which the object may no longer be called.
        pLink->Release();
    }
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return bMade;
}

} // namespace

// A shortcut stands for its target: resolved, it names the program; a
// running program is found by its path or its shortcut, one that is not
// running is not.
TEST(ProgramLauncher, ShortcutsResolveAndRunningProgramsAreFoundByPathOrShortcut)
{
    const std::string strFolder = MakeTempFolder("shortcut");
    // A copy in a new folder has a path that no process was started from, which makes it the
    // program that is not running.
    const std::string strIdle = strFolder + "Setup.exe";
    ASSERT_TRUE(PlaceFile(ModuleFolder() + "Setup.exe", strIdle));
    // The test's own executable is the one program certain to be running, and its process id is
    // known.
    char szSelf[MAX_PATH] = "";
    ASSERT_NE(0u, ::GetModuleFileNameA(NULL, szSelf, MAX_PATH));
    const std::string strSelfLink = strFolder + "self.lnk";
    ASSERT_TRUE(MakeShortcut(strSelfLink, szSelf));

    CString strTarget;
    EXPECT_EQ(1, CProgramLauncher::ResolveShortcut(strSelfLink.c_str(), strTarget));
    EXPECT_EQ(0, lstrcmpiA(szSelf, strTarget));
    // Emptied so that the check after the two failing calls shows they put nothing into it.
    strTarget.Empty();
    EXPECT_EQ(0, CProgramLauncher::ResolveShortcut(strIdle.c_str(), strTarget)) << "no shell link";
    EXPECT_EQ(0, CProgramLauncher::ResolveShortcut((strFolder + "missing.lnk").c_str(), strTarget));
    EXPECT_TRUE(strTarget.IsEmpty());

    const DWORD dwSelf = ::GetCurrentProcessId();
    EXPECT_EQ(dwSelf, CProgramLauncher::FindRunningProgram(szSelf));
    EXPECT_EQ(dwSelf, CProgramLauncher::FindRunningProgram(strSelfLink.c_str()));
    EXPECT_EQ(0u, CProgramLauncher::FindRunningProgram(strIdle.c_str())) << "not running";
    // Blank or null paths find nothing; 0 stands for no process.
    EXPECT_EQ(0u, CProgramLauncher::FindRunningProgram("  "));
    EXPECT_EQ(0u, CProgramLauncher::FindRunningProgram(NULL));
    RemoveFolderTree(strFolder);
}

TEST(ProgramLauncher, OnlyATitledVisibleTopLevelWindowIsActivated)
{
    const DWORD dwSelf = ::GetCurrentProcessId();
    // Each of these two windows misses one condition: the first has a title but is hidden, the
    // second is visible but has no title. With only these, nothing is activated and the result is
    // 0.
    HWND hHidden = ::CreateWindowExA(0, "STATIC", "hidden", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, NULL, NULL,
                                     NULL, NULL);
    HWND hUntitled = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 100, NULL,
                                       NULL, NULL, NULL);
    ASSERT_TRUE(hHidden != NULL && hUntitled != NULL);
    EXPECT_EQ(0, CProgramLauncher::ActivateProcessWindow(dwSelf));
    HWND hTitled = ::CreateWindowExA(0, "STATIC", "交易", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 200, 100, NULL,
                                     NULL, NULL, NULL);
    ASSERT_TRUE(hTitled != NULL);
    // SetForegroundWindow brings it to the front.
    EXPECT_EQ(1, CProgramLauncher::ActivateProcessWindow(dwSelf));
    // The window belongs to this thread, so its messages have to be pumped while waiting for it to
    // come to the front.
    EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == hTitled; }, "the titled window in front"));
    ::DestroyWindow(hTitled);
    ::DestroyWindow(hUntitled);
    ::DestroyWindow(hHidden);
}

// The trading window library, loaded directly (no command opens it yet):
// the stand-in's window is owned by the given window, shows and hides in
// turn, and is made again once it is gone.
TEST(TradeWindowDll, GivesAnOwnedWindowThatShowsAndHides)
{
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL, NULL,
                                    NULL);
    ASSERT_TRUE(hOwner != NULL);
    {
        // In a block of its own, so that the library object is gone before the owner window is
        // destroyed.
        CTradeWindowDll trade;
        ASSERT_TRUE(trade.IsLoaded());
        HWND hTrade = trade.CreateTradeWindow(hOwner);
        ASSERT_TRUE(hTrade != NULL);
        // GW_OWNER gives the owner of a top-level window, which is not a parent: the trading
        // window is no child clipped to the owner's area.
        EXPECT_EQ(hOwner, ::GetWindow(hTrade, GW_OWNER));
        char szTitle[32] = "";
        ::GetWindowTextA(hTrade, szTitle, sizeof(szTitle));
        EXPECT_STREQ("交易", szTitle);
        // Made hidden, so the first toggle shows it and the second hides it.
        EXPECT_FALSE(::IsWindowVisible(hTrade));
        EXPECT_TRUE(trade.ToggleTradeWindow(hOwner));
        EXPECT_TRUE(::IsWindowVisible(hTrade));
        EXPECT_TRUE(trade.ToggleTradeWindow(hOwner));
        EXPECT_FALSE(::IsWindowVisible(hTrade));
        ::DestroyWindow(hTrade);
        // The handle from before is dead now, so this one call has to make a new window and show
        // it, rather than toggle the old one.
        EXPECT_TRUE(trade.ToggleTradeWindow(hOwner));
        EXPECT_NE(hTrade, trade.GetTradeWindow());
        EXPECT_TRUE(::IsWindowVisible(trade.GetTradeWindow()));
    }
    ::DestroyWindow(hOwner);
}
