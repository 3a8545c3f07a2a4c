// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#pragma once
#include "fw/afx.h"
#include "support/TestFiles.h"
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        m_strPath = testsupport::MakeTempFolder("fwfiles");
        m_strPath.pop_back();
    }
    ~TempFolder() { testsupport::RemoveFolderTree(m_strPath); }

    // The folder, without a trailing backslash.
    const std::string& Path() const { return m_strPath; }
    // The path of a name inside the folder.
    std::string operator/(const std::string& strName) const { return m_strPath + "\\" + strName; }

    static void WriteFile(const std::string& strPath, const std::string& strBytes)
    {
        testsupport::WriteWholeFile(strPath, strBytes);
    }
    static std::string ReadFile(const std::string& strPath) { return testsupport::ReadWholeFile(strPath); }

private:
    std::string m_strPath;
};
