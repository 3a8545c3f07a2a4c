// An ini file read in one pass: sections and keys in file order, read as
// the private-profile functions read them.
#include "base/IniSections.h"
#include "base/IniFile.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Strings(const CStringArray& arr)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        out.push_back((LPCSTR)arr[i]);
    return out;
}

} // namespace

TEST(IniSections, ReadsSectionsAndKeysAsTheProfileFunctionsDo)
{
    const std::string strText =
        "k0=before any section\r\n"
        "[ 甲 ]\r\n"
        "a = 1;url \r\n"
        "; a comment\r\n"
        "no equals sign\r\n"
        "b=\"quoted\"\r\n"
        "A=repeated key\r\n"
        "[乙]\n"
        "c=\n"
        "[甲]\r\n"
        "d=4\r\n"
        "[丙]";
    const std::string strFolder = testsupport::MakeTempFolder("inisections");
    const std::string strPath = strFolder + "tree.ini";
    testsupport::WriteWholeFile(strPath, strText);

    CIniSections ini;
    ASSERT_TRUE(ini.Load(strPath.c_str()));
    ASSERT_EQ(3, ini.GetSectionCount());
    EXPECT_STREQ("甲", ini.GetSectionName(0));
    EXPECT_STREQ("乙", ini.GetSectionName(1));
    EXPECT_STREQ("丙", ini.GetSectionName(2));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "d"}), Strings(ini.GetKeys(0)));
    EXPECT_EQ((std::vector<std::string>{"1;url", "quoted", "4"}), Strings(ini.GetValues(0)));
    EXPECT_EQ((std::vector<std::string>{"c"}), Strings(ini.GetKeys(1)));
    EXPECT_EQ((std::vector<std::string>{""}), Strings(ini.GetValues(1)));
    EXPECT_TRUE(ini.GetKeys(2).IsEmpty());
    EXPECT_TRUE(ini.GetKeys(3).IsEmpty());
    EXPECT_EQ(1, ini.FindSection("乙"));

    // The system's reader agrees on the values of the first section.
    CStringArray arrNames;
    ASSERT_TRUE(ReadIniSectionKeys(NULL, arrNames, strPath.c_str()));
    for (const char* pszKey : {"a", "b"})
    {
        CString strValue;
        ReadIniString("甲", pszKey, strValue, strPath.c_str());
        EXPECT_STREQ(strValue, ini.GetValues(0)[pszKey[0] == 'a' ? 0 : 1]) << pszKey;
    }
    testsupport::RemoveFolderTree(strFolder);
}

TEST(IniSections, AMissingOrTooLargeFileGivesNoSections)
{
    const std::string strFolder = testsupport::MakeTempFolder("inisections2");
    const std::string strPath = strFolder + "big.ini";
    testsupport::WriteWholeFile(strPath, "[a]\r\nk=v\r\n" + std::string(200, 'x'));
    CIniSections ini;
    EXPECT_FALSE(ini.Load(strPath.c_str(), 100));
    EXPECT_EQ(0, ini.GetSectionCount());
    EXPECT_TRUE(ini.Load(strPath.c_str()));
    EXPECT_EQ(1, ini.GetSectionCount());
    EXPECT_FALSE(ini.Load((strFolder + "missing.ini").c_str()));
    EXPECT_EQ(0, ini.GetSectionCount());
    EXPECT_FALSE(ini.Load(""));
    testsupport::RemoveFolderTree(strFolder);
}
