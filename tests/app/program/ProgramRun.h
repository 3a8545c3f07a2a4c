// Runs copies of Torqu.exe in client folders of their own: a folder under
// the test's folder with the program (and, when asked, the test doubles of
// ResourceDll.dll and RUVazirev.ocx), the running copy's windows found by
// process id, and its end.
#pragma once
#include <windows.h>
#include <cstdio>
#include <initializer_list>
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

// The tip of the day offers itself at every start of a client folder
// without [Tip] StartUp: the tests' copies start without it unless the
// folder's profile has its own entry.
inline void KeepTipQuietAtStart(const std::string& strFolder)
{
    CreateDirectoryA((strFolder + "Setting").c_str(), NULL);
    const std::string strProfile = strFolder + "Setting\\Torquelin.ini";
    if ((int)GetPrivateProfileIntA("Tip", "StartUp", -1, strProfile.c_str()) == -1)
        WritePrivateProfileStringA("Tip", "StartUp", "1", strProfile.c_str());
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

// The program's exit question ("是否退出系统？", caption "提示"), or NULL.
inline HWND FindExitQuestion(DWORD dwProcessId)
{
    for (HWND hBox = GetTopWindow(NULL); hBox != NULL; hBox = GetWindow(hBox, GW_HWNDNEXT))
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hBox, &dwPid);
        char szClass[64] = "";
        GetClassNameA(hBox, szClass, sizeof(szClass));
        if (dwPid != dwProcessId || !IsWindowVisible(hBox) || lstrcmpA(szClass, "#32770") != 0 ||
            WindowText(hBox) != "提示")
            continue;
        for (HWND h : ChildWindows(hBox))
            if (WindowText(h) == "是否退出系统？")
                return hBox;
    }
    return NULL;
}

// After WM_CLOSE to the main window: waits until the program has ended or
// asks its exit question, and answers that with the button (IDYES, IDNO).
// The question's box, or NULL when the program ended without asking.
inline HWND AnswerExitQuestion(HANDLE hProcess, DWORD dwProcessId, int nAnswer)
{
    HWND hBox = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0 || (hBox = FindExitQuestion(dwProcessId)) != NULL;
    }, "the exit question or the program's end"));
    if (hBox != NULL)
        PostMessageA(hBox, WM_COMMAND, nAnswer, 0);
    return hBox;
}

// The program's notice window (caption "信息提示"), or NULL.
inline HWND FindNoticeWindow(DWORD dwProcessId)
{
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(h, &dwPid);
        char szClass[64] = "";
        GetClassNameA(h, szClass, sizeof(szClass));
        if (dwPid == dwProcessId && IsWindowVisible(h) && lstrcmpA(szClass, "#32770") == 0 &&
            WindowText(h) == "信息提示")
            return h;
    }
    return NULL;
}

// The text the notice window shows (its rich edit 1309).
inline std::string NoticeText(HWND hNotice)
{
    char szText[4096] = "";
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(GetDlgItem(hNotice, 1309), WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK,
                        testsupport::WAIT_DEADLINE, &dwResult);
    return szText;
}

// Waits for the notice window to show a text that holds strPart; every
// text it showed meanwhile goes to pSeen. The window, or NULL.
inline HWND WaitForNotice(DWORD dwProcessId, const std::string& strPart, std::vector<std::string>* pSeen = NULL)
{
    HWND hNotice = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        hNotice = FindNoticeWindow(dwProcessId);
        if (hNotice == NULL)
            return false;
        const std::string strText = NoticeText(hNotice);
        if (pSeen != NULL && !strText.empty() && (pSeen->empty() || pSeen->back() != strText))
            pSeen->push_back(strText);
        return strText.find(strPart) != std::string::npos;
    }, "the notice window showing " + strPart));
    return hNotice;
}

// Closes the notice window as its user does and waits until it is gone.
inline void CloseNotice(DWORD dwProcessId, HWND hNotice)
{
    PostMessageA(hNotice, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return FindNoticeWindow(dwProcessId) == NULL; },
                                     "the notice window to close"));
}

// Presses and releases the keys in one call, the releases in the reverse
// order (Alt+S: Alt down, S down, S up, Alt up), for the window in front.
// Its thread takes them one after another from its queue, each with the key
// state as it was when it was typed, however late it comes to them. The
// number of events sent.
inline UINT Keys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD vk : keys)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        inputs.push_back(in);
    }
    for (auto it = keys.end(); it != keys.begin();)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    return SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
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
        KeepTipQuietAtStart(m_strFolder);
        std::string strExe = m_strFolder + "Torqu.exe";
        std::string strCommand = "\"" + strExe + "\"";
        STARTUPINFOA si = { sizeof(si) };
        if (CreateProcessA(strExe.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, m_strFolder.c_str(), &si,
                           &m_process))
            return true;
        // Say why, with what the folder holds, for a failure seen only on a build machine.
        const DWORD dwError = GetLastError();
        fprintf(stderr, "the program did not start: CreateProcess of %s failed with error %lu (file attributes 0x%lx)\n",
                strExe.c_str(), (unsigned long)dwError, (unsigned long)GetFileAttributesA(strExe.c_str()));
        return false;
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
    // Closes the main window as a user does and answers Yes to the exit
    // question; the exit code (WaitExit).
    DWORD Close(HWND hMain)
    {
        PostMessageA(hMain, WM_CLOSE, 0, 0);
        AnswerExitQuestion(m_process.hProcess, Id(), IDYES);
        return WaitExit();
    }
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
