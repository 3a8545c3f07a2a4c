// The downloaded update: Setup.EXE runs (by its full path, with
// "/<program>.exe") and the program is told to exit only when the file's
// SHA-256 is the declared one; otherwise the prompt window and the run log
// say so and the program keeps running.
#include <gtest/gtest.h>
#include "pages/DownloadedSetup.h"
#include "pages/KqChildFrameNotify.h"
#include "base/FileSha256.h"
#include "base/SysPath.h"
#include "fw/afxres.h"
#include "support/ProcessWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Filled by RecordPrompt through g_pfnShowNoticePrompt. It is cleared before each run, so a size
// of 1 means that this one call prompted exactly once.
std::vector<std::string> g_prompts;
// Counts over the whole test and is not reset: it has to be 0 after the refusals for the later
// wait for exactly 1 to mean one exit command from the accepted run.
int g_nExitCommands = 0;

void RecordPrompt(LPCSTR lpszText)
{
    g_prompts.push_back(lpszText);
}

LRESULT CALLBACK FrameProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // The command id is in the low word of wParam; the high word carries the notification code and
    // is left out of the comparison.
    if (nMessage == WM_COMMAND && LOWORD(wParam) == ID_APP_EXIT)
        ++g_nExitCommands;
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

HWND MakeFrame()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "SetupTestFrame";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, "SetupTestFrame", "frame", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL,
                             wc.hInstance, NULL);
}

// Gives the file's digest as text, or an empty string when hashing reports failure, which a caller
// can tell by the size: 64 or 0.
std::string SetupDigest(const std::string& strPath)
{
    HANDLE hFile = ::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE digest[32];
    const bool bDone = Sha256OfOpenFile(hFile, digest);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    // Two hex digits for each of the 32 bytes, plus the terminating null.
    char szText[65];
    FormatSha256Text(digest, szText);
    return bDone ? szText : "";
}

} // namespace

TEST(FileSha256, DigestsOfKnownContentAndTheirText)
{
    const std::string strFolder = MakeTempFolder("sha");
    struct Case
    {
        std::string strContent;
        const char* pszDigest;
    };
    // EXPECT_STREQ compares letter case too, so these values also fix the text as lower case.
    const Case aCases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        // Longer than one read of the file.
        { std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    for (const Case& c : aCases)
    {
        ASSERT_TRUE(WriteWholeFile(strFolder + "f.bin", c.strContent));
        EXPECT_STREQ(c.pszDigest, SetupDigest(strFolder + "f.bin").c_str());
    }
    RemoveFolderTree(strFolder);
}

TEST(FileSha256, DigestTextIsExactly64HexDigits)
{
    // Upper case on purpose: the parser has to take it although the formatter writes lower case.
    const std::string strGood = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    struct Case
    {
        std::string strText;
        bool bParsed;
    };
    // White space around the digits is accepted, other text is not. The refused lengths are 63 and
    // 65 digits; the "g0" entry has the right length of 64 but a wrong character at index 62.
    const std::vector<Case> cases = {
        { strGood, true },
        { "  " + strGood + "\r\n", true },
        { strGood.substr(0, 63), false },
        { strGood + "0", false },
        { strGood.substr(0, 62) + "g0", false },
        { strGood + " x", false },
        { "", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strText);
        BYTE digest[32];
        EXPECT_EQ(c.bParsed, ParseSha256Text(c.strText.c_str(), digest));
        // The accepted texts start with "BA", hence 0xBA. The array is not initialised here, so
        // the 0 after a refusal must come from the parser, even where the first 62 digits were
        // valid.
        EXPECT_EQ(c.bParsed ? 0xBA : 0, digest[0]);
    }
    BYTE digest[32];
    EXPECT_FALSE(ParseSha256Text(NULL, digest));
}

TEST(DownloadedSetup, RunsOnlyTheDeclaredFileAndThenExits)
{
    const std::string strSetup = std::string(GetAppDir()) + "Setup.EXE";
    ASSERT_TRUE(PathExists(strSetup));
    const std::string strRecord = MakeTempFolder("setup") + "record.txt";
    ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", strRecord.c_str());
    g_pfnShowNoticePrompt = RecordPrompt;
    HWND hFrame = MakeFrame();
    ASSERT_TRUE(hFrame != NULL);
    const std::string strDigest = SetupDigest(strSetup);
    ASSERT_EQ(64u, strDigest.size());
    // One changed digit keeps the text a well-formed digest, so this refusal comes from comparing
    // it with the file and not from parsing. A leading '0' becomes '1' and anything else becomes
    // '0', so the two always differ.
    std::string strOther = strDigest;
    strOther[0] = strOther[0] == '0' ? '1' : '0';

    // Refused: nothing starts, no exit, the prompt and the run log say why.
    ASSERT_TRUE(WaitFor([] { return RunningChildProcesses() == 0; }, "the programs started before to end"));
    const char* apszRefused[] = { strOther.c_str(), "", "not a digest", NULL };
    for (const char* pszDigest : apszRefused)
    {
        SCOPED_TRACE(pszDigest != NULL ? pszDigest : "(null)");
        g_prompts.clear();
        EXPECT_FALSE(RunDownloadedSetup(hFrame, pszDigest));
        ASSERT_EQ(1u, g_prompts.size());
        EXPECT_STREQ(SETUP_REFUSED_TEXT, g_prompts[0].c_str());
    }
    const std::string strLog = ReadWholeFile(std::string(GetSysPath(4)) + "runlog.dat");
    EXPECT_NE(std::string::npos, strLog.find(SETUP_REFUSED_TEXT));
    // A program starts within the call: none runs now; an exit command posted has run.
    EXPECT_EQ(0, RunningChildProcesses());
    // A posted command reaches FrameProc only when this thread dispatches messages; without the
    // pump the count below would be 0 even if an exit had been posted.
    ASSERT_TRUE(PumpThroughQueue());
    EXPECT_EQ(0, g_nExitCommands);
    EXPECT_FALSE(PathExists(strRecord));

    // The declared file: started by its full path with "/<program>.exe",
    // its time set to now, then the exit command.
    SYSTEMTIME old = {};
    // Any year before the current one would do: the check at the end compares years only. The
    // fields left at zero mean midnight.
    old.wYear = 2001;
    old.wMonth = 1;
    old.wDay = 1;
    FILETIME ftOld;
    ASSERT_TRUE(::SystemTimeToFileTime(&old, &ftOld));
    // The right to write attributes is enough for SetFileTime. The content stays as it was, so
    // strDigest still matches the file.
    HANDLE hFile = ::CreateFileA(strSetup.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    ::SetFileTime(hFile, NULL, NULL, &ftOld);
    ::CloseHandle(hFile);
    g_prompts.clear();
    EXPECT_TRUE(RunDownloadedSetup(hFrame, strDigest.c_str()));
    EXPECT_TRUE(PumpUntil([] { return g_nExitCommands == 1; }, "the exit command"));
    EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(strRecord).find("\r\n") != std::string::npos; },
                        "Setup.EXE's record"));
    const std::string strRecorded = ReadWholeFile(strRecord);
    std::string strFolder = std::string(GetAppDir());
    // The record has two lines: the command line with the quoted full path, then the program
    // folder without its closing backslash. For a folder "C:\t\" they are "C:\t\Setup.EXE"
    // /test_pages_launch.exe and C:\t.
    EXPECT_EQ("\"" + strFolder + "Setup.EXE\" /test_pages_launch.exe\r\n" + strFolder.substr(0, strFolder.size() - 1) +
                  "\r\n",
              strRecorded);
    EXPECT_TRUE(g_prompts.empty());
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(::GetFileAttributesExA(strSetup.c_str(), GetFileExInfoStandard, &data));
    SYSTEMTIME written;
    ::FileTimeToSystemTime(&data.ftLastWriteTime, &written);
    // Both times are in UTC, so the local time zone cannot shift the year of one against the
    // other.
    SYSTEMTIME now;
    ::GetSystemTime(&now);
    EXPECT_EQ(now.wYear, written.wYear);

    ::DestroyWindow(hFrame);
    g_pfnShowNoticePrompt = NULL;
    ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", NULL);
    // Cutting after the last backslash turns the record's path back into the temporary folder.
    RemoveFolderTree(strRecord.substr(0, strRecord.rfind('\\') + 1));
}
