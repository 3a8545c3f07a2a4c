// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#pragma once
#include "fw/afx.h"
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        static LONG s_nCount = 0;
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        char szName[MAX_PATH + 64];
        wsprintfA(szName, "%sfwfiles_%lu_%ld", szTemp, GetCurrentProcessId(),
                  InterlockedIncrement(&s_nCount));
        m_strPath = szName;
        CreateDirectoryA(m_strPath.c_str(), NULL);
    }
    ~TempFolder() { RemoveTree(m_strPath); }

    const std::string& Path() const { return m_strPath; }
    // The path of a name inside the folder.
    std::string operator/(const std::string& strName) const { return m_strPath + "\\" + strName; }

    static void WriteFile(const std::string& strPath, const std::string& strBytes)
    {
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD n = 0;
        if (!strBytes.empty())
            ::WriteFile(h, strBytes.data(), (DWORD)strBytes.size(), &n, NULL);
        CloseHandle(h);
    }
    static std::string ReadFile(const std::string& strPath)
    {
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               NULL, OPEN_EXISTING, 0, NULL);
        std::string strBytes;
        char buf[4096];
        DWORD n;
        while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n != 0)
            strBytes.append(buf, n);
        CloseHandle(h);
        return strBytes;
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
                SetFileAttributesA(strChild.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(strChild);
                else
                    DeleteFileA(strChild.c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(strPath.c_str());
    }

    std::string m_strPath;
};
