// Runs tests of this executable again in a fresh client folder: the
// executable is copied into a new folder and started from there, so that
// its client directory (the folder of the running executable) is that
// folder. The tests run there are marked CLIENT_CHILD_ONLY and skip
// themselves in the ordinary run.
#pragma once
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#define CLIENT_CHILD_ENV "TORQU_CLIENT_CHILD"

inline bool IsClientChild()
{
    char sz[8];
    return GetEnvironmentVariableA(CLIENT_CHILD_ENV, sz, sizeof(sz)) > 0;
}

#define CLIENT_CHILD_ONLY() \
    if (!IsClientChild()) GTEST_SKIP() << "runs in a fresh client folder"

class ClientFolder
{
public:
    ClientFolder() : m_strDir(testsupport::MakeTempFolder("client"))
    {
        char szExe[MAX_PATH];
        GetModuleFileNameA(NULL, szExe, MAX_PATH);
        std::string strExe = szExe;
        m_strExe = m_strDir + strExe.substr(strExe.rfind('\\') + 1);
        CopyFileA(szExe, m_strExe.c_str(), FALSE);
    }
    ~ClientFolder() { testsupport::RemoveFolderTree(m_strDir); }

    // The client directory, with its trailing backslash.
    const std::string& Dir() const { return m_strDir; }

    void WriteFile(const std::string& strRelative, const std::string& strBytes) const
    {
        testsupport::WriteWholeFile(m_strDir + strRelative, strBytes);
    }
    bool Exists(const std::string& strRelative) const { return testsupport::PathExists(m_strDir + strRelative); }

    // Runs the tests of the filter in the copy; their exit code (-1 when the
    // copy cannot be started) and, in strOutput, what they printed.
    int Run(const std::string& strFilter, std::string& strOutput) const
    {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        HANDLE hRead = NULL, hWrite = NULL;
        CreatePipe(&hRead, &hWrite, &sa, 0);
        SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si;
        memset(&si, 0, sizeof(si));
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hWrite;
        si.hStdError = hWrite;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::string strCommand = "\"" + m_strExe + "\" --gtest_filter=" + strFilter;
        PROCESS_INFORMATION pi;
        SetEnvironmentVariableA(CLIENT_CHILD_ENV, "1");
        BOOL bStarted = CreateProcessA(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, m_strDir.c_str(), &si, &pi);
        SetEnvironmentVariableA(CLIENT_CHILD_ENV, NULL);
        CloseHandle(hWrite);
        strOutput.clear();
        if (!bStarted)
        {
            CloseHandle(hRead);
            return -1;
        }
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(hRead, buf, sizeof(buf), &n, NULL) && n > 0)
            strOutput.append(buf, n);
        CloseHandle(hRead);
        testsupport::WaitForEnd(pi.hProcess, "the child process");
        DWORD dwExit = 0;
        GetExitCodeProcess(pi.hProcess, &dwExit);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return (int)dwExit;
    }

private:
    std::string m_strDir;
    std::string m_strExe;
};

// Runs the filter in a fresh client folder and fails with the child's output
// when one of its tests fails.
#define EXPECT_CHILD_PASSES(client, filter)                                     \
    do                                                                          \
    {                                                                           \
        std::string strChildOutput;                                             \
        int nChildExit = (client).Run(filter, strChildOutput);                  \
        EXPECT_EQ(0, nChildExit) << strChildOutput;                             \
        EXPECT_EQ(std::string::npos, strChildOutput.find("[  SKIPPED ]"))       \
            << strChildOutput;                                                  \
        EXPECT_NE(std::string::npos, strChildOutput.find("[  PASSED  ]"))       \
            << strChildOutput;                                                  \
    } while (0)
