// Runs tests of this executable again in a fresh client folder: the
// executable is copied into a new folder and started from there, so that
// its client directory (the folder of the running executable) is that
// folder. The tests run there are marked CLIENT_CHILD_ONLY and skip
// themselves in the ordinary run.
#pragma once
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
    ClientFolder()
    {
        static LONG s_nCount = 0;
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        char szName[MAX_PATH + 64];
        wsprintfA(szName, "%sclient_%lu_%ld\\", szTemp, GetCurrentProcessId(), InterlockedIncrement(&s_nCount));
        m_strDir = szName;
        CreateDirectoryA(m_strDir.c_str(), NULL);
        char szExe[MAX_PATH];
        GetModuleFileNameA(NULL, szExe, MAX_PATH);
        std::string strExe = szExe;
        m_strExe = m_strDir + strExe.substr(strExe.rfind('\\') + 1);
        CopyFileA(szExe, m_strExe.c_str(), FALSE);
    }
    ~ClientFolder() { RemoveTree(m_strDir.substr(0, m_strDir.size() - 1)); }

    // The client directory, with its trailing backslash.
    const std::string& Dir() const { return m_strDir; }

    void WriteFile(const std::string& strRelative, const std::string& strBytes) const
    {
        HANDLE h = CreateFileA((m_strDir + strRelative).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD n = 0;
        if (!strBytes.empty())
            ::WriteFile(h, strBytes.data(), (DWORD)strBytes.size(), &n, NULL);
        CloseHandle(h);
    }
    bool Exists(const std::string& strRelative) const
    {
        return GetFileAttributesA((m_strDir + strRelative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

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
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD dwExit = 0;
        GetExitCodeProcess(pi.hProcess, &dwExit);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return (int)dwExit;
    }

private:
    static void RemoveTree(const std::string& strPath)
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((strPath + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                std::string strName = fd.cFileName;
                if (strName == "." || strName == "..")
                    continue;
                std::string strChild = strPath + "\\" + strName;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(strChild);
                else
                    DeleteFileA(strChild.c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(strPath.c_str());
    }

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
