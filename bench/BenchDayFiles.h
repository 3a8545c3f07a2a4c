// Day files of a calculation benchmark in a data folder of its own under
// the temporary folder (the local data root moves there): one file of
// random-walk bars per key, removed with the folders they emptied.
#pragma once
#include "base/KLineRecord.h"
#include "base/StockEntry.h"
#include "datastore/DataPaths.h"
#include "bench/BenchBars.h"
#include <stdio.h>
#include <string>
#include <vector>

class BenchDayFiles
{
public:
    // The data root becomes <temp>\<folder>\data\.
    explicit BenchDayFiles(const char* pszFolder)
    {
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        m_strRoot = std::string(szTemp) + pszFolder + "\\";
        CreateDirectoryA(m_strRoot.c_str(), NULL);
        AfterHoursDataRoot = (m_strRoot + "data\\").c_str();
    }
    BenchDayFiles(const BenchDayFiles&) = delete;
    BenchDayFiles& operator=(const BenchDayFiles&) = delete;

    // The day file of the key with the random walk of security n (the bars
    // are left in bars); false, said on stdout, when it cannot be written.
    bool Write(const StockKey& key, int nSecurity, int nBars, std::vector<KLineRecord>& bars)
    {
        CString strPath;
        WORD wMultiplier = 1;
        GetLocalDataFilePath(strPath, &key, 0x0010, 0, "", &wMultiplier);
        const std::string strFile = (LPCSTR)strPath;
        for (size_t i = 3; i < strFile.size(); i++)
            if (strFile[i] == '\\')
                CreateDirectoryA(strFile.substr(0, i).c_str(), NULL);
        MakeRandomWalk(nSecurity, nBars, bars);
        FILE* pFile = fopen(strFile.c_str(), "wb");
        if (pFile == NULL)
        {
            printf("cannot write %s\n", strFile.c_str());
            return false;
        }
        fwrite(bars.data(), sizeof(KLineRecord), bars.size(), pFile);
        fclose(pFile);
        m_files.push_back(strFile);
        return true;
    }

    const std::vector<std::string>& Files() const { return m_files; }

    // The files, the folders they leave empty and the root.
    void RemoveAll()
    {
        for (const std::string& strFile : m_files)
        {
            DeleteFileA(strFile.c_str());
            std::string strDir = strFile.substr(0, strFile.rfind('\\'));
            while (strDir.size() > m_strRoot.size() - 1 && RemoveDirectoryA(strDir.c_str()))
                strDir = strDir.substr(0, strDir.rfind('\\'));
        }
        m_files.clear();
        RemoveDirectoryA(m_strRoot.c_str());
    }

private:
    std::string m_strRoot;
    std::vector<std::string> m_files;
};
