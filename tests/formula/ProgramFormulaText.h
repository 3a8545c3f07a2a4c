// The program's own formula list (app/res/Formulas.txt, UTF-8) as the
// tests read it: the source tree comes in TORQU_TEST_DATA (the test's
// folder, a Unix path that Wine reaches through drive Z:).
#pragma once
#include "support/TestFiles.h"
#include <windows.h>
#include <string>

namespace formulatest {

// The source tree's file at the relative path, as a Windows path; "" when
// TORQU_TEST_DATA is not set.
inline std::string SourceTreePath(const std::string& strRelative)
{
    char szData[1024] = {};
    const DWORD n = GetEnvironmentVariableA("TORQU_TEST_DATA", szData, sizeof(szData));
    if (n == 0 || n >= sizeof(szData))
        return "";
    std::string strPath = szData;
    if (!strPath.empty() && strPath[0] == '/')
        strPath = "Z:" + strPath;
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    if (strPath.back() != '\\')
        strPath += '\\';
    // tests\<area>\<group>\ -> the root of the tree.
    return strPath + "..\\..\\..\\" + strRelative;
}

// The UTF-8 bytes of the program's formula list ("" when not found).
inline std::string ProgramFormulaText()
{
    const std::string strPath = SourceTreePath("app\\res\\Formulas.txt");
    return strPath.empty() ? std::string() : testsupport::ReadWholeFile(strPath);
}

} // namespace formulatest
