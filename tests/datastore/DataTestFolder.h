// A fresh folder for the local data tests; the after-hours data root lies
// in it. The folder goes with everything in it when the object goes, and so
// do the files of the client's Setting\ folder that a test asked for.
#pragma once
#include "fw/afx.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include <string>
#include <vector>

class DataTestFolder
{
public:
    DataTestFolder()
    {
        static LONG s_nCount = 0;
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        char szName[MAX_PATH + 64];
        wsprintfA(szName, "%sdatastore_%lu_%ld\\", szTemp, GetCurrentProcessId(), InterlockedIncrement(&s_nCount));
        m_strPath = szName;
        CreateDirectoryA(m_strPath.c_str(), NULL);
        AfterHoursDataRoot = (m_strPath + "data\\").c_str();
    }
    ~DataTestFolder()
    {
        RemoveTree(m_strPath.substr(0, m_strPath.size() - 1));
        for (const std::string& strFile : m_settingFiles)
            DeleteFileA(strFile.c_str());
    }

    // A file of the client's Setting\ folder, deleted when the object goes.
    std::string SettingFile(const std::string& strName)
    {
        std::string strPath = std::string(GetSysPath(SYSPATH_SETTING)) + strName;
        m_settingFiles.push_back(strPath);
        return strPath;
    }

    // The folder, with its trailing backslash.
    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& strName) const { return m_strPath + strName; }

    static void WriteBytes(const std::string& strPath, const void* pData, size_t nSize)
    {
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD n = 0;
        if (nSize > 0)
            ::WriteFile(h, pData, (DWORD)nSize, &n, NULL);
        CloseHandle(h);
    }
    static void WriteText(const std::string& strPath, const std::string& strBytes)
    {
        WriteBytes(strPath, strBytes.data(), strBytes.size());
    }
    static std::vector<BYTE> ReadBytes(const std::string& strPath)
    {
        std::vector<BYTE> bytes;
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        BYTE buf[65536];
        DWORD n;
        while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n != 0)
            bytes.insert(bytes.end(), buf, buf + n);
        CloseHandle(h);
        return bytes;
    }
    static bool Exists(const std::string& strPath)
    {
        return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    static bool IsFolder(const std::string& strPath)
    {
        DWORD dw = GetFileAttributesA(strPath.c_str());
        return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
    }

    // Removes the start-up folders that InitDataPaths made below the
    // program's folder, as far as they are empty.
    static void RemoveEmptyStartupFolders()
    {
        const std::string strApp = std::string(GetAppDir());
        const char* const folders[] = {"data\\qsinfo", "data\\OTHER", "data", "ZEVI\\dat", "ZEVI"};
        for (const char* pszFolder : folders)
            RemoveDirectoryA((strApp + pszFolder).c_str());
        for (const char* pszExchange : {"SHASE", "SZNSE"})
        {
            for (const char* pszKind : {"INFO2", "INFO1", "F10"})
                RemoveDirectoryA((strApp + "InfoData\\zozo\\" + pszExchange + "\\" + pszKind).c_str());
            RemoveDirectoryA((strApp + "InfoData\\zozo\\" + pszExchange).c_str());
        }
        RemoveDirectoryA((strApp + "InfoData\\zozo\\spec").c_str());
        RemoveDirectoryA((strApp + "InfoData\\zozo").c_str());
        RemoveDirectoryA((strApp + "InfoData").c_str());
    }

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

private:
    std::string m_strPath;
    std::vector<std::string> m_settingFiles;
};

inline StockKey MakeKey(WORD wType, const char* pszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}
