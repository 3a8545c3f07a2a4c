// A fresh folder for the local data tests; the after-hours data root lies
// in it. The folder goes with everything in it when the object goes, and so
// do the files of the client's Setting\ folder that a test asked for.
#pragma once
#include "fw/afx.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

class DataTestFolder
{
public:
    DataTestFolder() : m_strPath(testsupport::MakeTempFolder("datastore"))
    {
        AfterHoursDataRoot = (m_strPath + "data\\").c_str();
    }
    ~DataTestFolder()
    {
        testsupport::RemoveFolderTree(m_strPath);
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

    // The whole file as bytes (none when it cannot be read).
    static std::vector<BYTE> ReadBytes(const std::string& strPath)
    {
        const std::string strBytes = testsupport::ReadWholeFile(strPath);
        return std::vector<BYTE>(strBytes.begin(), strBytes.end());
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
        RemoveDirectoryA((strApp + "InfoData\\zozo\\" + INFO_SPECIAL_FOLDER).c_str());
        RemoveDirectoryA((strApp + "InfoData\\zozo").c_str());
        RemoveDirectoryA((strApp + "InfoData").c_str());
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
