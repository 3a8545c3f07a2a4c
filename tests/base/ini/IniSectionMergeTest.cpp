// The one-pass ini writer: values merged into the file's text, keys and
// sections removed, every other line kept as it was, the file replaced in
// one step (no temporary file left, nothing written when nothing changes).
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

namespace {

class IniSectionMergeTest : public testing::Test
{
protected:
    void SetUp() override { m_strDir = testsupport::MakeTempFolder("inimerge"); }
    void TearDown() override { testsupport::RemoveFolderTree(m_strDir); }
    std::string PathOf(const char* pszName) const { return m_strDir + pszName; }
    // The files of the folder other than strKeep.
    int OtherFiles(const std::string& strKeep) const
    {
        int n = 0;
        WIN32_FIND_DATAA data;
        HANDLE hFind = FindFirstFileA((m_strDir + "*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return 0;
        do
        {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strKeep != data.cFileName)
                n++;
        } while (FindNextFileA(hFind, &data));
        FindClose(hFind);
        return n;
    }

    std::string m_strDir;
};

IniSectionValues Values(const char* pszSection, std::vector<std::pair<std::string, std::string>> entries,
                        std::vector<std::string> removed = {}, bool bRemove = false)
{
    IniSectionValues values;
    values.section = pszSection;
    values.entries = entries;
    values.removedKeys = removed;
    values.bRemove = bRemove;
    return values;
}

} // namespace

TEST_F(IniSectionMergeTest, ChangesOnlyWhatItIsGivenAndKeepsEveryOtherLine)
{
    const std::string strBefore = "; made by hand\r\ntop=1\r\n[甲页]\r\n快键=81\r\n描述 = 旧\r\n\r\n[Other]\r\n"
                                  "; a note\r\nx=1\r\nY=2\r\n\r\n[last]\r\nz=3\r\n";
    const struct
    {
        const char* pszName;
        std::vector<IniSectionValues> updates;
        std::string strAfter;
    } cases[] = {
        {"a value replaced (key and section without case), one appended before the blank line",
         {Values("other", {{"y", "20"}, {"new", "n"}})},
         "; made by hand\r\ntop=1\r\n[甲页]\r\n快键=81\r\n描述 = 旧\r\n\r\n[Other]\r\n; a note\r\nx=1\r\ny=20\r\nnew=n\r\n"
         "\r\n[last]\r\nz=3\r\n"},
        {"a section appended at the end",
         {Values("乙页", {{"页面ID", "26043"}})},
         strBefore + "[乙页]\r\n页面ID=26043\r\n"},
        {"a key removed, a comment kept",
         {Values("Other", {}, {"X"})},
         "; made by hand\r\ntop=1\r\n[甲页]\r\n快键=81\r\n描述 = 旧\r\n\r\n[Other]\r\n; a note\r\nY=2\r\n\r\n[last]\r\n"
         "z=3\r\n"},
        {"a section removed with its lines",
         {Values("甲页", {}, {}, true)},
         "; made by hand\r\ntop=1\r\n[Other]\r\n; a note\r\nx=1\r\nY=2\r\n\r\n[last]\r\nz=3\r\n"},
        {"several sections in one pass",
         {Values("甲页", {{"描述", "新"}}), Values("last", {}, {}, true), Values("丙", {{"a", "b"}})},
         "; made by hand\r\ntop=1\r\n[甲页]\r\n快键=81\r\n描述=新\r\n\r\n[Other]\r\n; a note\r\nx=1\r\nY=2\r\n\r\n"
         "[丙]\r\na=b\r\n"},
    };
    const std::string strFile = PathOf("页面设置.cfg");
    for (const auto& c : cases)
    {
        ASSERT_TRUE(testsupport::WriteWholeFile(strFile, strBefore));
        EXPECT_TRUE(MergeIniSections(strFile.c_str(), c.updates)) << c.pszName;
        EXPECT_EQ(c.strAfter, testsupport::ReadWholeFile(strFile)) << c.pszName;
        EXPECT_EQ(0, OtherFiles("页面设置.cfg")) << c.pszName << ": a temporary file was left";
    }
    // The profile functions read the new file at once.
    char szValue[32] = {};
    GetPrivateProfileStringA("丙", "a", "", szValue, sizeof(szValue), strFile.c_str());
    EXPECT_STREQ("b", szValue);
}

TEST_F(IniSectionMergeTest, NamesOfDoubleByteCharactersAreNotFoldedByTheirTrailBytes)
{
    // 0x81 0x41 and 0x81 0x61 are two different characters: their second
    // bytes are the codes of 'A' and 'a'.
    const std::string strUpper("\x81\x41", 2), strLower("\x81\x61", 2);
    const std::string strFile = PathOf("names.ini");
    ASSERT_TRUE(testsupport::WriteWholeFile(strFile, "[" + strUpper + "]\r\nk=1\r\n"));
    ASSERT_TRUE(MergeIniSections(strFile.c_str(), {Values(strLower.c_str(), {{"k", "2"}})}));
    EXPECT_EQ("[" + strUpper + "]\r\nk=1\r\n[" + strLower + "]\r\nk=2\r\n", testsupport::ReadWholeFile(strFile));
}

TEST_F(IniSectionMergeTest, ASectionWithoutANameIsTheLinesBeforeTheFirstSection)
{
    // As the profile functions keep it: the keys of section "" come first.
    const std::string strFile = PathOf("top.ini");
    ASSERT_TRUE(WriteIniString("", "user", "trader", strFile.c_str()));
    ASSERT_TRUE(WriteIniString("s", "k", "1", strFile.c_str()));
    ASSERT_TRUE(WriteIniString("", "save", "1", strFile.c_str()));
    EXPECT_EQ("user=trader\r\nsave=1\r\n[s]\r\nk=1\r\n", testsupport::ReadWholeFile(strFile));
    char szValue[32] = {};
    GetPrivateProfileStringA("", "user", "", szValue, sizeof(szValue), strFile.c_str());
    EXPECT_STREQ("trader", szValue);
}

TEST_F(IniSectionMergeTest, NothingToChangeWritesNothing)
{
    const std::string strMissing = PathOf("missing.ini");
    // Removing from a file that is not there makes none.
    EXPECT_TRUE(WriteIniString("s", "k", NULL, strMissing.c_str()));
    EXPECT_TRUE(WriteIniString("s", NULL, NULL, strMissing.c_str()));
    EXPECT_FALSE(testsupport::PathExists(strMissing));
    // A value written again as it stands leaves the file untouched.
    const std::string strFile = PathOf("same.ini");
    ASSERT_TRUE(testsupport::WriteWholeFile(strFile, "[s]\r\nk = v\r\nn=1\r\n"));
    EXPECT_TRUE(WriteIniInt("s", "n", 1, strFile.c_str()));
    EXPECT_EQ("[s]\r\nk = v\r\nn=1\r\n", testsupport::ReadWholeFile(strFile));
}

// Sections removed by a picker that sees each section, repeated names too,
// with its lines as they stand: one replacement, every other line kept.
TEST_F(IniSectionMergeTest, SectionsPickedLeaveInOneReplacement)
{
    const std::string strFile = PathOf("pick.ini");
    ASSERT_TRUE(testsupport::WriteWholeFile(strFile, ";head\r\n[a]\r\nk=1\r\n[b]\r\n; note\r\nk = 2\r\n"
                                                     "[ A ]\r\nk=3\r\n\r\n[c]\r\n"));
    std::vector<std::string> seen;
    const int nRemoved = RemoveIniSections(strFile.c_str(), [&](const std::string& strName,
                                                                const std::vector<std::string>& lines) {
        std::string strSeen = strName + ":";
        for (const std::string& line : lines)
            strSeen += line + "|";
        seen.push_back(strSeen);
        return strName != "b";
    });
    EXPECT_EQ(nRemoved, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:k=1|", "b:; note|k = 2|", "A:k=3||", "c:"}));
    EXPECT_EQ(testsupport::ReadWholeFile(strFile), ";head\r\n[b]\r\n; note\r\nk = 2\r\n");
    EXPECT_EQ(0, OtherFiles("pick.ini"));
    // Nothing picked, or no file: nothing written, none made.
    EXPECT_EQ(RemoveIniSections(strFile.c_str(), [](const std::string&, const std::vector<std::string>&) {
                  return false;
              }),
              0);
    EXPECT_EQ(testsupport::ReadWholeFile(strFile), ";head\r\n[b]\r\n; note\r\nk = 2\r\n");
    const std::string strMissing = PathOf("missing.ini");
    EXPECT_EQ(RemoveIniSections(strMissing.c_str(), [](const std::string&, const std::vector<std::string>&) {
                  return true;
              }),
              0);
    EXPECT_FALSE(testsupport::PathExists(strMissing));
}

TEST_F(IniSectionMergeTest, AReadOnlyFileStaysAsItWas)
{
    const std::string strFile = PathOf("locked.ini");
    ASSERT_TRUE(testsupport::WriteWholeFile(strFile, "[s]\r\nk=1\r\n"));
    ASSERT_TRUE(SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteIniString("s", "k", "2", strFile.c_str()));
    EXPECT_EQ("[s]\r\nk=1\r\n", testsupport::ReadWholeFile(strFile));
    EXPECT_EQ(0, OtherFiles("locked.ini"));
    SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_NORMAL);
}

namespace {

// What the profile functions read of the file: "[section]key=value;" for
// every key with a value.
std::string ProfileReading(const std::string& strFile)
{
    std::string strOut;
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, strFile.c_str());
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        strOut += "[" + std::string((LPCSTR)arrSections[i]) + "]";
        CStringArray arrKeys;
        ReadIniSectionKeys(arrSections[i], arrKeys, strFile.c_str());
        for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
        {
            const CString strValue = ReadIniValue(arrSections[i], arrKeys[k], "", strFile.c_str());
            if (!strValue.IsEmpty())
                strOut += std::string((LPCSTR)arrKeys[k]) + "=" + (LPCSTR)strValue + ";";
        }
    }
    return strOut;
}

std::string TextReading(const std::string& strText)
{
    std::vector<IniSectionValues> sections;
    ReadIniTextSections(strText.data(), strText.size(), sections);
    std::string strOut;
    for (const IniSectionValues& section : sections)
    {
        strOut += "[" + section.section + "]";
        for (const auto& entry : section.entries)
            if (!entry.second.empty())
                strOut += entry.first + "=" + entry.second + ";";
    }
    return strOut;
}

} // namespace

// Ini text held in memory reads as the profile functions read the same
// text from a file.
TEST_F(IniSectionMergeTest, TextInMemoryReadsAsTheProfileFunctionsReadTheFile)
{
    const char* const apszTexts[] = {
        "[A]\r\nk1=v1\r\nk2=v2\r\n[B]\r\nx=1\r\n",
        "  [ A ]  \r\n  k1  =  v 1  \r\n\tk2\t=\tv2\t\r\n",
        "[A]\nk=\"quoted\"\nq=\"\nh=a\"b\"\n",
        "[A]\r\n;c=1\r\nnoequal\r\nk=v\r\nempty=\r\n[B]\r\n",
        "before=1\r\n[A]\r\nk=v",
        "[首页超文本]\r\n首页超文本=http://home\r\n[资讯路径-P1]\r\n上证F10资讯路径=a;b\r\n",
        "[A]\r\nk=v=w\r\n[B\r\nx=1\r\n[C]]\r\ny=2\r\n",
    };
    for (const char* pszText : apszTexts)
    {
        const std::string strFile = PathOf("read.ini");
        ASSERT_TRUE(testsupport::WriteWholeFile(strFile, pszText));
        ::WritePrivateProfileStringA(NULL, NULL, NULL, strFile.c_str());
        EXPECT_EQ(ProfileReading(strFile), TextReading(pszText)) << pszText;
        ::DeleteFileA(strFile.c_str());
    }
    // A key without a name hides no key after it; a key named again is
    // taken once, with its first value; a section named again adds its
    // keys to the first of that name.
    EXPECT_EQ("[A]k=v;", TextReading("[A]\r\n=nokey\r\nk=v\r\n"));
    EXPECT_EQ("[A]k=first;", TextReading("[A]\r\nk=first\r\nK=second\r\nk=third\r\n"));
    EXPECT_EQ("[A]k=1;m=3;[B]x=2;", TextReading("[A]\r\nk=1\r\n[B]\r\nx=2\r\n[a]\r\nk=9\r\nm=3\r\n"));
    EXPECT_EQ("", TextReading(""));
}
