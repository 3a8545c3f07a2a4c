// The version list: three sections for every stamped .exe and then .dll
// of the folder, the version without the stamp's first three characters,
// and the same file on a second run.
#include <gtest/gtest.h>
#include "pages/VersionList.h"
#include "controls/ModuleVersion.h"
#include "support/TestFiles.h"
#include <string>

using namespace testsupport;

namespace {

// Builds a fake module: filler, the marker, a null, then the name and the version, each ended by a
// null, and filler again. The stamp therefore lies at neither the start nor the end of the file.
std::string Stamped(const std::string& strName, const std::string& strVersion)
{
    std::string s(300, 'M');
    s += ModuleVersionMarker();
    s += '\0';
    // The nulls are added as characters; a "\0" literal would count as an empty string and add
    // nothing.
    s += strName + '\0' + strVersion + '\0';
    return s + std::string(100, 'Z');
}

std::string Value(const std::string& strFile, const char* pszSection, const char* pszKey)
{
    // The default "(none)" tells a missing key from one with an empty value.
    char szValue[256] = "";
    ::GetPrivateProfileStringA(pszSection, pszKey, "(none)", szValue, sizeof(szValue), strFile.c_str());
    return szValue;
}

} // namespace

TEST(VersionList, ThreeSectionsPerStampedModuleTheSameTwice)
{
    const std::string strFolder = MakeTempFolder("versions");
    ASSERT_TRUE(WriteWholeFile(strFolder + "Torqu.exe", Stamped("行情", "V1.2.3.4")));
    ASSERT_TRUE(WriteWholeFile(strFolder + "infoDll.dll", Stamped("资讯", "V2.0.0.9")));
    // This file has the right extension but no stamp, and notes.txt has a stamp but the wrong
    // extension, so each fails just one condition.
    ASSERT_TRUE(WriteWholeFile(strFolder + "plain.dll", std::string(500, 'x')));
    ASSERT_TRUE(WriteWholeFile(strFolder + "notes.txt", Stamped("文本", "V9.9.9.9")));
    const std::string strList = strFolder + "HqVersion.dat";
    // Holds untyped pointers to ModuleVersionEntry records, hence the casts below; FreeVersionList
    // empties it at the end.
    CPtrArray records;
    EXPECT_EQ(2, MakeVersionList(records, FALSE, strFolder.c_str(), strList.c_str()));
    ASSERT_EQ(2, records.GetSize());
    EXPECT_STREQ("Torqu.exe", ((ModuleVersionEntry*)records[0])->strFile);
    EXPECT_STREQ("infoDll.dll", ((ModuleVersionEntry*)records[1])->strFile);
    const std::string strFirst = ReadWholeFile(strList);
    // Position 0: the file has to begin with a semicolon, not merely contain one.
    EXPECT_EQ(0u, strFirst.find(";"));
    struct Case
    {
        const char* pszSection;
        const char* pszKey;
        const char* pszValue;
    };
    const Case aCases[] = {
        { "version", "Torqu.exe", "2.3.4" },
        { "HTTP", "Torqu.exe", "http://127.0.0.1/update/Torqu.exe" },
        { "TCP", "Torqu.exe", "Torqu.exe" },
        { "version", "infoDll.dll", "0.0.9" },
        { "HTTP", "infoDll.dll", "http://127.0.0.1/update/infoDll.dll" },
        { "TCP", "infoDll.dll", "infoDll.dll" },
        { "TCP", "plain.dll", "(none)" },
        { "TCP", "notes.txt", "(none)" },
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.pszValue, Value(strList, c.pszSection, c.pszKey)) << c.pszSection << " " << c.pszKey;
    // A second run writes the same file.
    EXPECT_EQ(2, MakeVersionList(records, FALSE, strFolder.c_str(), strList.c_str()));
    // The whole text is compared, so doubled entries or anything that varies between runs would
    // show. The array still held the first run's records when the second began, yet the count
    // stayed 2.
    EXPECT_EQ(strFirst, ReadWholeFile(strList));
    FreeVersionList(records);
    EXPECT_EQ(0, records.GetSize());
    RemoveFolderTree(strFolder);
}
