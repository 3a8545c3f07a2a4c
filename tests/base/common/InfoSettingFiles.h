// The Setting\ files and the application profile that the information
// tests write: an application object whose profile is a scratch file, and
// files of the client's Setting\ folder that go back to what they were
// (or away) when the object goes, with the InfoData\ folders of the
// providers named.
#pragma once
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "support/TestFiles.h"
#include <map>
#include <string>
#include <vector>

// A stock key of a market type and code.
inline StockKey InfoTestKey(WORD wMarketType, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wMarketType;
    SetStockCode(key, pszCode);
    return key;
}

class InfoSettingFiles
{
public:
    InfoSettingFiles() : m_app("Torqu")
    {
        free((void*)m_app.m_pszProfileName);
        m_app.m_pszProfileName = _strdup(Remember("info_test_profile.ini"));
        SetCurrentInfoProvider("", FALSE);
    }
    ~InfoSettingFiles()
    {
        SetCurrentInfoProvider("", FALSE);
        for (const auto& saved : m_saved)
        {
            if (saved.second.bExisted)
                testsupport::WriteWholeFile(saved.first, saved.second.strBytes);
            else
                DeleteFileA(saved.first.c_str());
        }
        for (const CString& strDir : m_dirs)
            DeleteFolderTree(strDir);
    }

    // The path of a Setting\ file, kept to be restored.
    CString Remember(const char* pszName)
    {
        std::string strPath = std::string(GetSysPath(SYSPATH_SETTING)) + pszName;
        if (m_saved.find(strPath) == m_saved.end())
        {
            Saved saved;
            saved.bExisted = testsupport::ReadFileBytes(strPath, saved.strBytes);
            m_saved[strPath] = saved;
        }
        return strPath.c_str();
    }
    // Writes a Setting\ file (the literal's GBK bytes).
    CString Write(const char* pszName, const std::string& strText)
    {
        CString strPath = Remember(pszName);
        testsupport::WriteWholeFile((LPCSTR)strPath, strText);
        return strPath;
    }
    // The current quote site and the providers of infopath.ini.
    void SetSite(const char* pszSite)
    {
        Write("Communication.ini", std::string("[行情站点信息]\r\nSocket/Http/Https_Cur_Server=") + pszSite + "\r\n");
    }
    // An InfoData\ sub-folder removed at the end.
    CString InfoDir(const char* pszSub)
    {
        CString strDir = GetSysPath(SYSPATH_INFODATA) + pszSub;
        m_dirs.push_back(strDir);
        return strDir + "\\";
    }
    static bool Exists(LPCSTR lpszPath) { return testsupport::PathExists(lpszPath); }

    CWinApp m_app;

private:
    struct Saved
    {
        bool bExisted = false;
        std::string strBytes;
    };
    std::map<std::string, Saved> m_saved;
    std::vector<CString> m_dirs;
};
