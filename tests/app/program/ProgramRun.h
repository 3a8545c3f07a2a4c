// Runs copies of Torqu.exe in client folders of their own: a folder under
// the test's folder with the program (and, when asked, the test doubles of
// ResourceDll.dll and RUVazirev.ocx), the running copy's windows found by
// process id, and its end.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>

namespace programrun {

// A fresh client folder "<test folder>\<name>\" with Torqu.exe and
// RuvuRiva.dll; with bDoubles also the two test doubles.
inline std::string MakeClientFolder(const std::string& strName, bool bDoubles = false)
{
    std::string strFolder = testsupport::ModuleFolder() + strName + "\\";
    testsupport::RemoveFolderTree(strFolder);
    CreateDirectoryA(strFolder.c_str(), NULL);
    CreateDirectoryA((strFolder + "Setting").c_str(), NULL);
    std::vector<std::string> files = { "Torqu.exe", "RuvuRiva.dll" };
    if (bDoubles)
    {
        files.push_back("ResourceDll.dll");
        files.push_back("RUVazirev.ocx");
    }
    for (const std::string& strFile : files)
        testsupport::PlaceFile(testsupport::ModuleFolder() + strFile, strFolder + strFile);
    return strFolder;
}

struct WindowSearch
{
    DWORD dwProcessId;
    const char* pszClass;
    HWND hWnd;
    bool bSkipLinkSettings = false;
};

inline BOOL CALLBACK FindWindowOfProcess(HWND hWnd, LPARAM lParam)
{
    WindowSearch* pSearch = (WindowSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && lstrcmpA(szClass, pSearch->pszClass) == 0)
    {
        char szText[64] = "";
        GetWindowTextA(hWnd, szText, sizeof(szText));
        if (pSearch->bSkipLinkSettings && lstrcmpA(szText, "通讯设置") == 0)
            return TRUE;
        pSearch->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindVisibleWindow(DWORD dwProcessId, const char* pszClass, bool bSkipLinkSettings = false)
{
    WindowSearch search = { dwProcessId, pszClass, NULL, bSkipLinkSettings };
    EnumWindows(FindWindowOfProcess, (LPARAM)&search);
    return search.hWnd;
}

// A visible top-level window of the class in the process, waited for; NULL
// (and a failure naming the class) when none came.
inline HWND WaitForWindow(DWORD dwProcessId, const char* pszClass)
{
    HWND hWnd = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] { return (hWnd = FindVisibleWindow(dwProcessId, pszClass)) != NULL; },
                                     std::string("a visible window of class ") + pszClass));
    return hWnd;
}

// A visible dialog of the program itself, waited for. A client folder
// without communication settings gets the link library's settings dialog
// at start; that one is not looked for here.
inline HWND WaitForOwnDialog(DWORD dwProcessId)
{
    HWND hWnd = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] { return (hWnd = FindVisibleWindow(dwProcessId, "#32770", true)) != NULL; },
                                     "a visible dialog of the program"));
    return hWnd;
}

inline std::string WindowText(HWND hWnd)
{
    char szText[512] = "";
    GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

inline std::vector<HWND> ChildWindows(HWND hParent)
{
    std::vector<HWND> children;
    for (HWND h = GetWindow(hParent, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    return children;
}

inline HWND ChildOfClass(HWND hParent, const char* pszClass)
{
    for (HWND h : ChildWindows(hParent))
    {
        char szClass[64] = "";
        GetClassNameA(h, szClass, sizeof(szClass));
        if (lstrcmpiA(szClass, pszClass) == 0)
            return h;
    }
    return NULL;
}

// One running copy of the program.
class Program
{
public:
    explicit Program(const std::string& strFolder) : m_strFolder(strFolder)
    {
        memset(&m_process, 0, sizeof(m_process));
    }
    ~Program() { Kill(); }

    bool Start()
    {
        std::string strExe = m_strFolder + "Torqu.exe";
        std::string strCommand = "\"" + strExe + "\"";
        STARTUPINFOA si = { sizeof(si) };
        return CreateProcessA(strExe.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, m_strFolder.c_str(), &si,
                              &m_process) != FALSE;
    }
    DWORD Id() const { return m_process.dwProcessId; }
    // The main window, waited for.
    HWND MainWindow() { return WaitForWindow(Id(), "CKqMainFrame"); }
    // A dialog of the program, waited for.
    HWND Dialog() { return WaitForOwnDialog(Id()); }
    // The exit code once the process ended, else ~0u (and a failure).
    DWORD WaitExit()
    {
        if (m_process.hProcess == NULL)
            return ~0u;
        const testing::AssertionResult ended = testsupport::WaitForEnd(m_process.hProcess, "the program");
        if (!ended)
        {
            ADD_FAILURE() << ended.message();
            return ~0u;
        }
        DWORD dwCode = ~0u;
        GetExitCodeProcess(m_process.hProcess, &dwCode);
        return dwCode;
    }
    bool Running() { return m_process.hProcess != NULL && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
    void Kill()
    {
        if (m_process.hProcess == NULL)
            return;
        if (Running())
            TerminateProcess(m_process.hProcess, 99);
        testsupport::WaitForEnd(m_process.hProcess, "the program");
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
        memset(&m_process, 0, sizeof(m_process));
    }

private:
    std::string m_strFolder;
    PROCESS_INFORMATION m_process;
};

} // namespace programrun
