// Starting outside programs and DLLs: the DLL branch calls only DLLs of
// the program folder or its ExternDll folder by full path, a running
// program is matched by its whole file name, and it is brought to the
// front (SetForegroundWindow) only through a titled, visible top-level
// window.
#include <gtest/gtest.h>
#include "pages/ExternalPrograms.h"
#include "base/ProgramLauncher.h"
#include "base/ProcessList.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <shellapi.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

std::vector<std::string> g_called;

int RecordDllCall(LPCSTR lpszFullPath, LPCSTR, LPCSTR)
{
    g_called.push_back(lpszFullPath);
    return 7;
}

std::string OwnPath()
{
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    return szExe;
}

} // namespace

TEST(ExternalProgramLaunch, DllsAreCalledByFullPathFromTheProgramFolderOrExternDll)
{
    const std::string strFolder = ModuleFolder();
    ::CreateDirectoryA((strFolder + "ExternDll").c_str(), NULL);
    ASSERT_TRUE(WriteWholeFile(strFolder + "ExternDll\\only.dll", std::string("x")));
    struct Case
    {
        std::string strPath;
        std::string strCalled;   // "" when refused
    };
    const std::vector<Case> cases = {
        { "x.dll", strFolder + "x.dll" },
        { "  x.dll", strFolder + "x.dll" },
        { "only.dll", strFolder + "ExternDll\\only.dll" },
        { "ExternDll\\y.dll", strFolder + "ExternDll\\y.dll" },
        { "ExternDll/sub/y.dll", strFolder + "ExternDll\\sub\\y.dll" },
        { strFolder + "w.DLL", strFolder + "w.DLL" },
        { "ExternDll\\..\\..\\z.dll", "" },
        { "ExternDll\\...\\...\\z.dll", "" },
        { "..\\z.dll", "" },
        { "sub\\v.dll", "" },
        { "C:\\windows\\system32\\z.dll", "" },
        { "\\\\server\\share\\a.dll", "" },
        { "C:a.dll", "" },
    };
    const OutsideDllCallFn pfnProgramCaller = g_pfnCallOutsideDll;
    g_pfnCallOutsideDll = RecordDllCall;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        g_called.clear();
        const int nResult = RunExternalProgram(c.strPath.c_str(), "p", "", "k");
        if (c.strCalled.empty())
        {
            EXPECT_EQ(0, nResult);
            EXPECT_TRUE(g_called.empty());
        }
        else
        {
            EXPECT_EQ(7, nResult);
            ASSERT_EQ(1u, g_called.size());
            EXPECT_STREQ(c.strCalled.c_str(), g_called[0].c_str());
        }
    }
    // Without parameters or kind text nothing is called.
    g_called.clear();
    EXPECT_EQ(0, RunExternalProgram("x.dll", NULL, "", "k"));
    EXPECT_EQ(0, RunExternalProgram("x.dll", "p", "", NULL));
    EXPECT_TRUE(g_called.empty());
    // The program's own caller: a DLL that is not there gives 0.
    g_pfnCallOutsideDll = pfnProgramCaller;
    ASSERT_NE(nullptr, g_pfnCallOutsideDll);
    EXPECT_EQ(0, RunExternalProgram("x.dll", "p", "", "k"));
    EXPECT_EQ(0, RunExternalProgram("only.dll", "p", "", "1")) << "no DLL in the file";
}

TEST(ExternalProgramLaunch, RunningProgramsMatchByWholeFileName)
{
    struct Case
    {
        const char* pszRunning;
        const char* pszProgram;
        BOOL bSame;
    };
    const Case aCases[] = {
        { "C:\\a\\t.exe", "C:\\a\\client.exe", FALSE },
        { "C:\\a\\t.exe", "client.exe", FALSE },
        { "C:\\a\\client.exe", "client.exe", TRUE },
        { "C:\\a\\client.exe", "c:\\A\\CLIENT.EXE", TRUE },
        { "C:\\a\\client.exe", "C:\\a\\b\\..\\client.exe", TRUE },
        { "C:\\b\\client.exe", "C:\\a\\client.exe", FALSE },
        { "C:\\a\\client.exe", "C:\\a\\client.exe.bak", FALSE },
        { "", "client.exe", FALSE },
        { "C:\\a\\client.exe", "", FALSE },
        // A process list that gives bare names: the file name decides.
        { "client.exe", "C:\\a\\client.exe", TRUE },
        { "CLIENT.EXE", "C:\\a\\client.exe", TRUE },
        { "t.exe", "C:\\a\\client.exe", FALSE },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszRunning) + " | " + c.pszProgram);
        EXPECT_EQ(c.bSame, IsSameProgramFile(c.pszRunning, c.pszProgram));
    }
}

TEST(ExternalProgramLaunch, OnlyATitledVisibleTopLevelWindowIsActivated)
{
    const DWORD dwSelf = ::GetCurrentProcessId();
    HWND hHidden = ::CreateWindowExA(0, "STATIC", "hidden", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, NULL, NULL,
                                     NULL, NULL);
    HWND hUntitled = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 100, NULL,
                                       NULL, NULL, NULL);
    ASSERT_TRUE(hHidden != NULL && hUntitled != NULL);
    // Only untitled or hidden windows: not activated, so the caller starts
    // the program again.
    EXPECT_FALSE(CProgramLauncher::ActivateProcessWindow(dwSelf));
    HWND hTitled = ::CreateWindowExA(0, "STATIC", "行情工具", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE, 30,
                                     30, 200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hTitled != NULL);
    ASSERT_TRUE(::IsIconic(hTitled));
    EXPECT_TRUE(CProgramLauncher::ActivateProcessWindow(dwSelf));
    EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(hTitled) && ::GetForegroundWindow() == hTitled; },
                          "the titled window restored and in front"));
    // The running program (this test) is not started again: 33.
    EXPECT_EQ(33, RunExternalProgram(OwnPath().c_str(), "", "", ""));
    ::DestroyWindow(hTitled);
    ::DestroyWindow(hUntitled);
    ::DestroyWindow(hHidden);
}

namespace {

struct WindowSearch
{
    DWORD dwProcessId;
    bool bFound;
};

BOOL CALLBACK FindTitledWindow(HWND hWnd, LPARAM lParam)
{
    WindowSearch* p = (WindowSearch*)lParam;
    DWORD dwOwner = 0;
    ::GetWindowThreadProcessId(hWnd, &dwOwner);
    if (dwOwner == p->dwProcessId && ::IsWindowVisible(hWnd) && ::GetWindowTextLengthA(hWnd) > 0)
        p->bFound = true;
    return !p->bFound;
}

// A visible, titled top-level window of the process: the one that
// CProgramLauncher::ActivateProcessWindow would bring to the front.
bool HasTitledWindow(DWORD dwProcessId)
{
    WindowSearch search = {dwProcessId, false};
    ::EnumWindows(FindTitledWindow, (LPARAM)&search);
    return search.bFound;
}

// The program the system opens the document with: empty when it has none.
std::string ProgramForDocument(const std::string& strDocument)
{
    char szProgram[MAX_PATH] = "";
    if ((INT_PTR)::FindExecutableA(strDocument.c_str(), NULL, szProgram) <= 32)
        return std::string();
    return szProgram;
}

// Ends the process (when it still runs) and waits for its end.
::testing::AssertionResult EndProcess(DWORD dwProcessId)
{
    HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwProcessId);
    if (hProcess == NULL)
        return ::testing::AssertionSuccess();
    ::TerminateProcess(hProcess, 0);
    const ::testing::AssertionResult ended = WaitForEnd(hProcess, "the started program's end");
    ::CloseHandle(hProcess);
    return ended;
}

struct ShellCall
{
    std::string strPath;
    int nResult;
};

DWORD CALLBACK RunOnThread(LPVOID pParameter)
{
    ShellCall* pCall = static_cast<ShellCall*>(pParameter);
    pCall->nResult = RunExternalProgram(pCall->strPath.c_str(), "", NULL, "");
    return 0;
}

BOOL CALLBACK CloseThreadWindow(HWND hWnd, LPARAM)
{
    ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

// A document opens in the program the system gives it, whose process has
// another name than the document: the process started for the path is
// remembered and, while it runs, choosing the document again brings it to
// the front (33) instead of opening a second copy; once it has ended the
// path starts anew.
TEST(ExternalProgramLaunch, AProgramStartedForADocumentIsNotStartedTwice)
{
    const std::string strFolder = MakeTempFolder("started");
    // Settings files open in the system's text editor.
    const std::string strName = "行情笔记.ini";
    const std::string strDocument = strFolder + strName;
    ASSERT_TRUE(WriteWholeFile(strDocument, std::string("[note]\r\n")));
    ASSERT_NE("", ProgramForDocument(strDocument)) << "the system has a program for .ini documents";
    EXPECT_EQ(0u, FindStartedProgram(strDocument.c_str()));
    ASSERT_GT(RunExternalProgram(strDocument.c_str(), "", NULL, ""), 32);
    const DWORD dwStarted = FindStartedProgram(strDocument.c_str());
    ASSERT_NE(0u, dwStarted);
    // The started program ends with the test, whatever its outcome.
    struct Ender
    {
        DWORD dwProcessId;
        ~Ender()
        {
            if (dwProcessId != 0)
            {
                EXPECT_TRUE(EndProcess(dwProcessId));
            }
        }
    } ender = {dwStarted};
    EXPECT_EQ(0u, CProgramLauncher::FindRunningProgram(strDocument.c_str()))
        << "no process carries the document's name";
    ASSERT_TRUE(PumpUntil([&] { return HasTitledWindow(dwStarted); }, "the document's window"));
    EXPECT_EQ(33, RunExternalProgram(strDocument.c_str(), "", NULL, ""));
    // The same path in other letter case (the folder's letters; the name
    // has none).
    std::string strUpper = strFolder;
    for (char& c : strUpper)
        c = (char)toupper((unsigned char)c);
    EXPECT_EQ(dwStarted, FindStartedProgram((strUpper + strName).c_str())) << "the path's case does not matter";
    ender.dwProcessId = 0;
    // Ended is ended at once: the kept handle tells, not the process list
    // (an id found there may by then be another process's).
    ASSERT_TRUE(EndProcess(dwStarted));
    EXPECT_EQ(0u, FindStartedProgram(strDocument.c_str()));
    EXPECT_GT(RunExternalProgram(strDocument.c_str(), "", NULL, ""), 32) << "the path starts anew";
    const DWORD dwAgain = FindStartedProgram(strDocument.c_str());
    EXPECT_NE(0u, dwAgain);
    EXPECT_TRUE(EndProcess(dwAgain));
    RemoveFolderTree(strFolder);
}

// A document the system has no program for: the shell's error value at
// once (31, as ShellExecute gives), no box of the shell's waiting for a
// click in the caller's thread, and nothing remembered for the path.
TEST(ExternalProgramLaunch, ADocumentWithoutAProgramGivesTheShellsErrorWithoutABox)
{
    const std::string strFolder = MakeTempFolder("noprogram");
    const std::string strDocument = strFolder + "行情笔记.torqunone";
    ASSERT_TRUE(WriteWholeFile(strDocument, std::string("note\r\n")));
    ASSERT_EQ("", ProgramForDocument(strDocument)) << "no program for the document's type";
    // On a thread of its own: a box of the shell's would hold the call,
    // and the test closes it to end.
    ShellCall call = {strDocument, -1};
    DWORD dwThread = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, RunOnThread, &call, 0, &dwThread);
    ASSERT_NE((HANDLE)NULL, hThread);
    const ::testing::AssertionResult answered = WaitForEnd(hThread, "the shell's answer without a box");
    if (!answered)
    {
        ::EnumThreadWindows(dwThread, CloseThreadWindow, 0);
        EXPECT_TRUE(WaitForEnd(hThread, "the call's end once its box is closed"));
    }
    ::CloseHandle(hThread);
    ASSERT_TRUE(answered);
    EXPECT_EQ(SE_ERR_NOASSOC, call.nResult);
    EXPECT_EQ(0u, FindStartedProgram(strDocument.c_str()));
    RemoveFolderTree(strFolder);
}
