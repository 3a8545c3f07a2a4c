// The crash report: a program that faults on a write to 0x10 leaves
// ERRORLOG.TXT (its lines in order) and CRASH.DMP in its working folder and
// starts Reporter.exe beside it with its file name; without Reporter.exe
// the files are still written and the verdict is 0; a folder where the
// report cannot be made gets nothing. The readers of the Windows version
// and of a module's version resource.
#include <gtest/gtest.h>
#include <windows.h>
#include "base/CrashReport.h"
#include "base/FileVersionInfo.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

namespace {

// Starts from an empty folder beside the test program, so files left by an earlier run cannot
// satisfy a check. The returned path ends in a backslash, and callers append file names to it
// directly.
std::string Folder(const char* pszName, bool bReporter)
{
    std::string strFolder = testsupport::ModuleFolder() + pszName + "\\";
    testsupport::RemoveFolderTree(strFolder);
    CreateDirectoryA(strFolder.c_str(), NULL);
    testsupport::PlaceFile(testsupport::ModuleFolder() + "Faulter.exe", strFolder + "Faulter.exe");
    if (bReporter)
        testsupport::PlaceFile(testsupport::ModuleFolder() + "Reporter.exe", strFolder + "Reporter.exe");
    return strFolder;
}

std::string WindowTextOf(HWND hWnd)
{
    char szText[256] = "";
    GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

// Runs Faulter.exe in the folder; its exit code (100 + the verdict).
DWORD RunFaulter(const std::string& strFolder)
{
    std::string strExe = strFolder + "Faulter.exe";
    // The quotes keep a path with spaces together as one argument. CreateProcessA takes a
    // non-const command line, hence the std::string passed as &strCommand[0].
    std::string strCommand = "\"" + strExe + "\"";
    STARTUPINFOA si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    // The working folder is set to the test folder, and the NULL environment lets the child
    // inherit this process's variables, including TORQU_REPORTER_RECORD. A failed start returns
    // ~0u, which matches neither 100 nor 101.
    if (!CreateProcessA(strExe.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, strFolder.c_str(), &si, &pi))
        return ~0u;
    // A timeout is reported without leaving the function, so the exit code is still read and both
    // handles are closed.
    EXPECT_TRUE(testsupport::WaitForEnd(pi.hProcess, "the faulting program"));
    DWORD dwCode = ~0u;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dwCode;
}

// Closes the reporter's window as its user does and waits until it is gone.
void CloseReporter()
{
    HWND hReporter = NULL;
    // The condition also stores the window it finds in hReporter; after a timeout this is still
    // NULL and there is nothing to close.
    EXPECT_TRUE(testsupport::WaitFor([&] { return (hReporter = FindWindowA("TorquReporter", NULL)) != NULL; },
                                     "the reporter's window"));
    if (hReporter == NULL)
        return;
    EXPECT_EQ(WindowTextOf(hReporter), "错误报告");
    // Posting does not wait for the reporter to handle the command, so the test then polls until
    // the window is gone.
    PostMessageA(hReporter, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return FindWindowA("TorquReporter", NULL) == NULL; },
                                     "the reporter to close"));
}

} // namespace

TEST(CrashReport, AFaultWritesTheReportAndTheDumpAndStartsTheReporter)
{
    std::string strFolder = Folder("crash-reporter", true);
    const std::string strRecord = strFolder + "reporter.txt";
    // Must be set before Faulter.exe starts, because a child gets a copy of the environment at its
    // creation. It is cleared after the run so that later tests do not inherit it.
    SetEnvironmentVariableA("TORQU_REPORTER_RECORD", strRecord.c_str());
    // 101 is 100 plus verdict 1, the value that goes with a started reporter; the tests below
    // expect 100 for verdict 0.
    EXPECT_EQ(RunFaulter(strFolder), 101u);
    SetEnvironmentVariableA("TORQU_REPORTER_RECORD", NULL);

    const std::string strReport = testsupport::ReadWholeFile(strFolder + "ERRORLOG.TXT");
    const char* const apszInOrder[] = {
        "Faulter.exe caused an Access Violation (0xc0000005) \r\nin module Faulter.exe at ",
        "Exception handler called in ExceptionAttacher - AfxWinMain.\r\n",
        "Operating system:  ",
        "Write to location 00000010 caused an access violation.\r\n",
        "\r\nContext:\r\n",
        "\r\nBytes at CS:EIP:\r\n",
        "\r\n\r\nStack:\r\n",
        "Module 1\r\n",
        "\r\n===== [end of ERRORLOG.TXT] =====\r\n",
    };
    // Each search starts where the previous match ended, so a part that stands too early counts as
    // missing. A 10-character part found at 40 moves nAt to 50. After the last part nAt must equal
    // the report's length, which proves that nothing follows the end line.
    size_t nAt = 0;
    for (const char* pszPart : apszInOrder)
    {
        const size_t nFound = strReport.find(pszPart, nAt);
        ASSERT_NE(nFound, std::string::npos) << "missing or out of order: " << pszPart << "\n" << strReport;
        nAt = nFound + strlen(pszPart);
    }
    EXPECT_EQ(nAt, strReport.size()) << "the end line ends the report";
    EXPECT_EQ(strReport.compare(0, strFolder.size(), strFolder), 0) << "the program's full path first";
    // A minidump file begins with the signature MDMP.
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "CRASH.DMP").substr(0, 4), "MDMP");

    // Reporter.exe, started in the crash folder with the program's name.
    std::string strRecorded;
    // The reporter runs on its own after Faulter.exe has ended, so its record may be absent or
    // half written. The wait lasts until a second line end is there: the inner find gives the
    // first one, and + 2 steps over it. With no line end at all, npos + 2 wraps to 1 and the outer
    // find still gives npos.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        strRecorded = testsupport::ReadWholeFile(strRecord);
        return strRecorded.find("\r\n", strRecorded.find("\r\n") + 2) != std::string::npos;
    }, "the reporter's record"));
    EXPECT_NE(strRecorded.find(" \"Faulter.exe\"\r\n"), std::string::npos) << strRecorded;
    // The folder is compared without its trailing backslash, as the reporter records its working
    // folder.
    EXPECT_NE(strRecorded.find(strFolder.substr(0, strFolder.size() - 1) + "\r\n"), std::string::npos) << strRecorded;
    // A reporter left running would keep its executable locked against the next run's folder
    // removal, and a later window search could find it.
    CloseReporter();
}

TEST(CrashReport, WithoutTheReporterTheFilesAreWrittenAndTheVerdictIsZero)
{
    std::string strFolder = Folder("crash-alone", false);
    // 100 plus verdict 0: the missing reporter changes the verdict but not the files.
    EXPECT_EQ(RunFaulter(strFolder), 100u);
    EXPECT_NE(testsupport::ReadWholeFile(strFolder + "ERRORLOG.TXT").find("[end of ERRORLOG.TXT]"), std::string::npos);
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "CRASH.DMP").substr(0, 4), "MDMP");
}

TEST(CrashReport, WhereTheReportCannotBeMadeNothingIsWritten)
{
    // A folder named ERRORLOG.TXT takes the report's place.
    std::string strFolder = Folder("crash-blocked", true);
    // A file cannot be created for writing where a directory has the same name. Reporter.exe is
    // present here, so a missing record is not due to a missing program.
    ASSERT_TRUE(CreateDirectoryA((strFolder + "ERRORLOG.TXT").c_str(), NULL));
    const std::string strRecord = strFolder + "reporter.txt";
    SetEnvironmentVariableA("TORQU_REPORTER_RECORD", strRecord.c_str());
    EXPECT_EQ(RunFaulter(strFolder), 100u);
    SetEnvironmentVariableA("TORQU_REPORTER_RECORD", NULL);
    EXPECT_FALSE(testsupport::PathExists(strFolder + "CRASH.DMP"));
    EXPECT_FALSE(testsupport::PathExists(strRecord));
}

TEST(CrashReport, WindowsVersionNames)
{
    struct Case
    {
        DWORD dwPlatform, dwMajor, dwMinor, dwBuild;
        const char* pszName;
        int nNumber;
    };
    // Rows with the same version but different builds check the build limits, such as 900, 950 and
    // 1000 for 4.0. Windows 9x keeps version bits in the high word of the build number; the
    // 0x10000 + 2222 row has such a bit set and must still read as Windows 98 SE. Unknown versions
    // give number 0.
    const Case cases[] = {
        { 2, 5, 1, 2600, "Windows XP", 104 },
        { 2, 6, 1, 7601, "unknown Windows version", 0 },
        { 2, 5, 0, 2195, "Windows 2000", 103 },
        { 2, 5, 2, 3790, "Windows 2003 Server", 105 },
        { 1, 4, 0, 950, "Windows 95", 1 },
        { 1, 4, 0, 1000, "Windows 95 SP1", 2 },
        { 1, 4, 3, 1111, "Windows 95 OSR2", 3 },
        { 1, 4, 0, 900, "unknown Windows version", 0 },
        { 1, 4, 10, 1998, "Windows 98", 4 },
        { 1, 4, 10, 2000, "Windows 98 SP1", 5 },
        { 1, 4, 10, 0x10000 + 2222, "Windows 98 SE", 6 },
        { 1, 4, 10, 1000, "unknown Windows version", 0 },
        { 1, 4, 90, 3000, "Windows ME", 7 },
        { 3, 4, 0, 1, "Windows CE", 201 },
    };
    for (const Case& c : cases)
    {
        // Starting at -1 shows that the function writes the number even where the expected value
        // is 0.
        int nNumber = -1;
        EXPECT_STREQ(WindowsVersionNameOf(c.dwPlatform, c.dwMajor, c.dwMinor, c.dwBuild, &nNumber), c.pszName)
            << c.dwMajor << "." << c.dwMinor << "." << c.dwBuild;
        EXPECT_EQ(nNumber, c.nNumber) << c.pszName;
    }
    char szName[64], szVersion[64];
    int nNumber = 0;
    // Without a place for the number the call returns 0; with all three outputs it returns 1. The
    // version text depends on the machine, so only its dot is checked.
    EXPECT_EQ(GetWindowsVersionName(szName, sizeof(szName), NULL, szVersion, sizeof(szVersion)), 0);
    EXPECT_EQ(GetWindowsVersionName(szName, sizeof(szName), &nNumber, szVersion, sizeof(szVersion)), 1);
    EXPECT_NE(strchr(szVersion, '.'), (char*)NULL);
}

TEST(CrashReport, ExceptionNames)
{
    // The names carry their article because they go into the report's sentence "caused an Access
    // Violation". An unlisted code gets a text too, not NULL.
    EXPECT_STREQ(GetExceptionName(0xC0000005), "an Access Violation");
    EXPECT_STREQ(GetExceptionName(0xC0000094), "an Integer Divide by Zero");
    EXPECT_STREQ(GetExceptionName(0xE06D7363), "a Microsoft C++ Exception");
    EXPECT_STREQ(GetExceptionName(0x12345678), "an Unknown exception type");
}

TEST(CrashReport, AModuleWithoutVersionResourceReadsAsZeros)
{
    CFileVersionInfo info((testsupport::ModuleFolder() + "Faulter.exe").c_str());
    // The nines, and the "x" in the text buffer below, make sure that the getters overwrite their
    // outputs with zeros and empty text instead of leaving them alone.
    WORD aFile[4] = { 9, 9, 9, 9 }, aProduct[4] = { 9, 9, 9, 9 };
    info.GetFileVersion(aFile);
    info.GetProductVersion(aProduct);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(aFile[i], 0);
        EXPECT_EQ(aProduct[i], 0);
    }
    char szText[64] = "x";
    info.GetCompanyName(szText, sizeof(szText));
    EXPECT_STREQ(szText, "");
    info.GetProductName(szText, sizeof(szText));
    EXPECT_STREQ(szText, "");
    info.GetFileDescription(szText, sizeof(szText));
    EXPECT_STREQ(szText, "");
    EXPECT_EQ(info.GetFileFlags(), 0u);
}
