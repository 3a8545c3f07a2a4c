// An ini file read in one pass: sections and keys in file order, read as
// the private-profile functions read them.
#include "base/IniSections.h"
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "base/PublicData.h"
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

// A section's name runs to the last ']' of its line, and a byte of that
// value inside a double-byte character (荾 is C7 5D) ends no name: the
// one-pass reader, the reader of ini text and the profile's entry reader
// name the sections of such lines as the system's profile functions do.
TEST(IniSections, SectionNamesEndAtTheLastBracketOfTheirLineAsTheSystemReadsThem)
{
    const char* const apszHeaders[] = {
        "[a]b]",           // a ']' inside the name
        "[a] b ] ;x",      // text after the last ']' is no part of it
        "[\xc7]]",         // 荾 then the closing ']'
        "[a]\xc7]x",       // the last ']' byte is 荾's second byte
        "[ \xc7] ]",
    };
    const std::string strFolder = testsupport::MakeTempFolder("inisections3");
    for (const char* pszHeader : apszHeaders)
    {
        SCOPED_TRACE(pszHeader);
        const std::string strText = std::string(pszHeader) + "\r\nk=1\r\n";
        const std::string strPath = strFolder + "names.ini";
        testsupport::WriteWholeFile(strPath, strText);
        char szNames[256] = {0};
        ASSERT_GT(::GetPrivateProfileSectionNamesA(szNames, sizeof(szNames), strPath.c_str()), 0u);
        const std::string strSystem = szNames;

        CIniSections ini;
        ASSERT_TRUE(ini.Load(strPath.c_str()));
        ASSERT_EQ(1, ini.GetSectionCount());
        EXPECT_EQ(strSystem, (LPCSTR)ini.GetSectionName(0));

        std::vector<IniSectionValues> sections;
        ReadIniTextSections(strText.data(), strText.size(), sections);
        ASSERT_EQ(1u, sections.size());
        EXPECT_EQ(strSystem, sections[0].section);

        // The profile's entries of the section: read as text (its one line
        // is a plain line, which the key list leaves out).
        const std::string strPlain = std::string(pszHeader) + "\r\nplain line\r\n";
        testsupport::WriteWholeFile(strPath, strPlain);
        CStringArray arrEntries;
        CPublicData::ReadSectionEntries(strSystem.c_str(), arrEntries, strPath.c_str());
        EXPECT_EQ((std::vector<std::string>{"plain line"}), Strings(arrEntries));
    }
    testsupport::RemoveFolderTree(strFolder);
}
