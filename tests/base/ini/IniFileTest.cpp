// Private-profile helpers, ini text in memory and the help texts.
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include "fw/ProfileBatch.h"
#include "base/common/ClientFolder.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

namespace {

// Gives each test an empty folder that is removed with all its files afterwards. The helpers write
// and read raw bytes past the profile functions, so a test can fix the exact text on disk and see
// what was really stored there.
class IniFileTest : public testing::Test
{
protected:
    void SetUp() override { m_strDir = testsupport::MakeTempFolder("baseini").c_str(); }
    void TearDown() override { testsupport::RemoveFolderTree((LPCSTR)m_strDir); }
    CString PathOf(LPCSTR lpszName) const { return m_strDir + lpszName; }
    // Returns the full path so that a call can be passed directly as a file argument.
    CString Write(LPCSTR lpszName, const std::string& strBytes) const
    {
        CString strPath = PathOf(lpszName);
        testsupport::WriteWholeFile((LPCSTR)strPath, strBytes);
        return strPath;
    }
    static std::string Read(const CString& strPath) { return testsupport::ReadWholeFile((LPCSTR)strPath); }
    static bool Exists(const CString& strPath) { return testsupport::PathExists((LPCSTR)strPath); }

    CString m_strDir;
};

// Puts each entry in angle brackets so that an empty entry shows: a list with one empty string
// gives "<>", an empty list gives "".
std::string Join(const CStringArray& arr)
{
    std::string str;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        str += std::string("<") + (LPCSTR)arr[i] + ">";
    return str;
}

} // namespace

// Three outcomes are told apart: a key that is found gives TRUE and its number, a missing key
// gives FALSE and sets the value to 0, and a missing file gives FALSE and leaves the value as it
// was. The value is set to 99 before each of these reads so that an untouched variable can be told
// from one set to 0.
TEST_F(IniFileTest, IntegerReadsTellAMissingFileFromAMissingKey)
{
    CString strIni = Write("a.ini", "[s]\r\nnum=42\r\ntext=abc\r\nmin=-2147483648\r\n");
    int nValue = 99;
    EXPECT_TRUE(ReadIniInt("s", "num", nValue, strIni));
    EXPECT_EQ(42, nValue);
    nValue = 99;
    EXPECT_TRUE(ReadIniInt("s", "text", nValue, strIni));  // not a number: the system gives 0
    EXPECT_EQ(0, nValue);
    nValue = 99;
    EXPECT_FALSE(ReadIniInt("s", "missing", nValue, strIni));
    EXPECT_EQ(0, nValue);
    nValue = 99;
    EXPECT_FALSE(ReadIniInt("s", "min", nValue, strIni));  // the sentinel reads as missing
    EXPECT_EQ(0, nValue);

    CString strMissing = PathOf("none.ini");
    nValue = 99;
    EXPECT_FALSE(ReadIniInt("s", "num", nValue, strMissing));
    EXPECT_EQ(99, nValue);
    EXPECT_FALSE(ReadIniInt("s", "num", nValue, NULL));
    EXPECT_EQ(99, nValue);
    EXPECT_EQ(7, GetIniInt("s", "num", 7, strMissing));
    EXPECT_FALSE(Exists(strMissing));  // a read never creates the file
    // With the file present the stored 42 wins over the default 7; the default is used only for
    // the missing key below.
    EXPECT_EQ(42, GetIniInt("s", "num", 7, strIni));
    EXPECT_EQ(7, GetIniInt("s", "missing", 7, strIni));
}

TEST_F(IniFileTest, StringReadsAndWrites)
{
    CString strIni = PathOf("w.ini");
    CString strValue = "untouched";
    // The file does not exist yet, so the caller's string must stay as it is. Further down, once
    // the file exists, a missing key empties the string instead.
    EXPECT_FALSE(ReadIniString("s", "k", strValue, strIni));
    EXPECT_EQ(CString("untouched"), strValue);
    EXPECT_EQ(CString("dflt"), GetIniString("s", "k", "dflt", strIni));

    EXPECT_FALSE(WriteIniString("s", "k", "v", NULL));
    // An empty path is refused just like NULL.
    EXPECT_FALSE(WriteIniInt("s", "k", 1, ""));
    EXPECT_TRUE(WriteIniString("s", "k", "股票", strIni));  // a write creates the file
    EXPECT_TRUE(WriteIniInt("s", "n", -17, strIni));
    // Long enough to show whether the read grows its buffer or cuts the value at some smaller
    // fixed size.
    CString strLong('x', 1000);
    EXPECT_TRUE(WriteIniString("s", "long", strLong, strIni));
    // A second section, so that something is left to list after "s" has been deleted.
    EXPECT_TRUE(WriteIniString("t", "k", "t", strIni));

    EXPECT_TRUE(ReadIniString("s", "k", strValue, strIni));
    EXPECT_EQ(CString("股票"), strValue);
    EXPECT_EQ(-17, GetIniInt("s", "n", 0, strIni));
    EXPECT_TRUE(ReadIniString("s", "long", strValue, strIni));
    EXPECT_EQ(strLong, strValue);  // read whole
    EXPECT_FALSE(ReadIniString("s", "missing", strValue, strIni));
    EXPECT_EQ(CString(), strValue);
    EXPECT_EQ(CString("dflt"), GetIniString("s", "missing", "dflt", strIni));

    EXPECT_TRUE(WriteIniString("s", "k", NULL, strIni));  // deletes the key
    EXPECT_EQ(CString("gone"), GetIniString("s", "k", "gone", strIni));
    EXPECT_TRUE(WriteIniString("s", NULL, NULL, strIni));  // deletes the section
    CStringArray arr;
    // A NULL section name asks for the names of the sections themselves.
    EXPECT_TRUE(ReadIniSectionKeys(NULL, arr, strIni));
    EXPECT_EQ("<t>", Join(arr));
}

TEST_F(IniFileTest, AWriteTheSystemRefusesIsReported)
{
    // A folder stands where the file should be: the system cannot write.
    CString strFolder = PathOf("dir.ini");
    ASSERT_TRUE(CreateDirectoryA(strFolder, NULL));
    // The string write, the integer write and the section delete must each pass the system's
    // failure on to the caller.
    EXPECT_FALSE(WriteIniString("s", "k", "v", strFolder));
    EXPECT_FALSE(WriteIniInt("s", "n", 1, strFolder));
    EXPECT_FALSE(WriteIniString("s", NULL, NULL, strFolder));
    RemoveDirectoryA(strFolder);
}

TEST_F(IniFileTest, SectionAndKeyLists)
{
    CString strIni = Write("l.ini", "[a]\r\nx=1\r\ny=two\r\nz=\r\n[b]\r\n[c]\r\nq=3\r\n");
    CStringArray arr;
    // A leftover entry shows that the list is emptied before it is filled.
    arr.Add("stale");
    EXPECT_TRUE(ReadIniSectionKeys(NULL, arr, strIni));
    EXPECT_EQ("<a><b><c>", Join(arr));
    EXPECT_TRUE(ReadIniSectionKeys("a", arr, strIni));
    EXPECT_EQ("<x><y><z>", Join(arr));
    EXPECT_TRUE(ReadIniSectionValues("a", arr, strIni));
    // The key without a value still gives an empty entry, so entry i here belongs to key i of the
    // list above.
    EXPECT_EQ("<1><two><>", Join(arr));
    EXPECT_TRUE(ReadIniSectionKeys("b", arr, strIni));  // a section without keys
    EXPECT_EQ("", Join(arr));

    arr.Add("stale");
    // A file without any section gives FALSE, unlike the existing but empty section "b", and the
    // stale entry is still removed.
    EXPECT_FALSE(ReadIniSectionKeys(NULL, arr, Write("empty.ini", "")));
    EXPECT_EQ(0, arr.GetSize());
    EXPECT_FALSE(ReadIniSectionValues("a", arr, PathOf("none.ini")));
    EXPECT_FALSE(Exists(PathOf("none.ini")));
}

TEST(IsHexValueInList, ComparesAs16BitHexNumbers)
{
    CStringArray arr;
    // An empty list holds no value, not even 0.
    EXPECT_FALSE(IsHexValueInList(arr, 0));
    arr.Add("1101");
    // Entries are read as hexadecimal with or without the 0x prefix.
    arr.Add("0x2000");
    arr.Add("14101");  // 0x14101 as 16 bits is 0x4101
    EXPECT_TRUE(IsHexValueInList(arr, 0x1101));
    EXPECT_TRUE(IsHexValueInList(arr, 0x2000));
    EXPECT_TRUE(IsHexValueInList(arr, 0x4101));
    EXPECT_FALSE(IsHexValueInList(arr, 0x1102));
}

// The value and the name list are both optional outputs. With a key given, its value is looked up;
// with only a section, its keys are listed; with neither, the sections are. The key "x" stands in
// both sections with different values, so a lookup that ignored the section would show at once.
TEST(ParseIniText, SectionsKeysAndValues)
{
    const char szText[] = "[g]\r\nx=1\r\n#x=3\r\n y = 2 \r\n[h]\r\nx=2\r\n";
    const int nLength = (int)strlen(szText);
    CString strValue;
    CStringArray arrNames;

    EXPECT_TRUE(ParseIniText("g", "x", &strValue, NULL, szText, nLength));
    EXPECT_EQ(CString("1"), strValue);
    EXPECT_TRUE(ParseIniText("h", "x", &strValue, NULL, szText, nLength));
    EXPECT_EQ(CString("2"), strValue);
    EXPECT_TRUE(ParseIniText("g", "y", &strValue, NULL, szText, nLength));
    // The spaces around the key and the value are not part of either.
    EXPECT_EQ(CString("2"), strValue);
    EXPECT_FALSE(ParseIniText("g", "z", &strValue, NULL, szText, nLength));
    // A failed lookup clears the value left by the call before it.
    EXPECT_EQ(CString(), strValue);
    EXPECT_FALSE(ParseIniText("G", "x", &strValue, NULL, szText, nLength));  // case-sensitive

    EXPECT_TRUE(ParseIniText("g", NULL, NULL, &arrNames, szText, nLength));
    EXPECT_EQ("<x><y>", Join(arrNames));  // the comment line is not a key
    EXPECT_TRUE(ParseIniText(NULL, NULL, NULL, &arrNames, szText, nLength));
    EXPECT_EQ("<g><h>", Join(arrNames));
    // Value and names together: the scan reads the whole section.
    EXPECT_TRUE(ParseIniText("g", "x", &strValue, &arrNames, szText, nLength));
    EXPECT_EQ(CString("1"), strValue);
    EXPECT_EQ("<x><y>", Join(arrNames));

    // Missing text and a length of 0 both give FALSE; with a NULL text the length of 10 must not
    // lead to a read.
    EXPECT_FALSE(ParseIniText("g", "x", &strValue, NULL, NULL, 10));
    EXPECT_FALSE(ParseIniText("g", "x", &strValue, NULL, szText, 0));
}

TEST(ParseIniText, LinesWithoutBreaksCommentsAndBounds)
{
    // LF line ends, a last line without a break, comments, an unclosed name.
    const char szText[] = "[s]\nk1=a\n;k2=b\n,k3=c\n$k4=d\n[u\nk6 =  f";
    CString strValue;
    EXPECT_TRUE(ParseIniText("s", "k1", &strValue, NULL, szText, (int)strlen(szText)));
    EXPECT_EQ(CString("a"), strValue);
    // Each of the three marks, ';', ',' and '$', turns its line into a comment, so none of these
    // keys exists.
    for (const char* pszKey : {"k2", "k3", "k4"})
        EXPECT_FALSE(ParseIniText("s", pszKey, &strValue, NULL, szText, (int)strlen(szText))) << pszKey;
    // One lookup covers three cases: "[u" opens its section without the closing bracket, the
    // spaces around "=" are dropped, and the last line ends with the text instead of a line break.
    EXPECT_TRUE(ParseIniText("u", "k6", &strValue, NULL, szText, (int)strlen(szText)));
    EXPECT_EQ(CString("f"), strValue);
    // CR line ends where the text has no LF.
    const char szCr[] = "[s]\rk=1\rj=2";
    EXPECT_TRUE(ParseIniText("s", "j", &strValue, NULL, szCr, (int)strlen(szCr)));
    EXPECT_EQ(CString("2"), strValue);
    // Only the given length is read, whatever follows.
    EXPECT_FALSE(ParseIniText("s", "k1", &strValue, NULL, szText, 6));
    // Has no terminating zero, so the length alone bounds the scan. The 7 bytes passed below end
    // after the first '9', which gives "9" and not "99".
    const char aUnterminated[8] = {'[', 's', ']', '\n', 'k', '=', '9', '9'};
    EXPECT_TRUE(ParseIniText("s", "k", &strValue, NULL, aUnterminated, 7));
    EXPECT_EQ(CString("9"), strValue);
}

TEST_F(IniFileTest, WhatsThisTexts)
{
    CString strFile = Write("HelpID.cfg", "\r\n[100]\r\n第一条帮助\r\n第二行\r\n[200]\r\nsecond\r\n");
    // The text runs up to the next heading and keeps its line breaks, including the last one.
    EXPECT_EQ(CString("第一条帮助\r\n第二行\r\n"), GetWhatsThisText(strFile, "[100]"));
    EXPECT_EQ(CString("second\r\n"), GetWhatsThisText(strFile, "[200]"));

    // Taken before the unknown heading is asked for, since that request changes the file.
    std::string strBefore = Read(strFile);
    EXPECT_EQ(CString("这是什么?"), GetWhatsThisText(strFile, "[300]"));
    EXPECT_EQ(strBefore + "\r\n[300]\r\n", Read(strFile));  // ready to be filled in by hand
    // The heading now exists with no text under it: the standard answer comes back again, and the
    // file must not gain a second heading.
    EXPECT_EQ(CString("这是什么?"), GetWhatsThisText(strFile, "[300]"));
    EXPECT_EQ(strBefore + "\r\n[300]\r\n", Read(strFile));

    EXPECT_EQ(CString("这是什么?"), GetWhatsThisText(strFile, ""));
    CString strMissing = PathOf("none.cfg");
    EXPECT_EQ(CString("这是什么?"), GetWhatsThisText(strMissing, "[100]"));
    EXPECT_FALSE(Exists(strMissing));
}

// Every reader of a file goes through its one profile object: inside a
// batch the values written wait in that object, and a reader of section
// lines or of a letter-pair block sees them already, while the file still
// holds the old text.
TEST_F(IniFileTest, ReadersSeeTheValuesOfABatchBeforeTheFileIsReplaced)
{
    const CString strIni = Write("batch.ini", "[s]\r\nold=1\r\n");
    const DWORD dwBlock = 0x12345678;
    {
        // Kept in an inner scope because the end of its lifetime is what lets the waiting values
        // reach the file; the last check of the test relies on that.
        CProfileBatch batch;
        ASSERT_TRUE(WriteIniString("s", "new", "2", strIni));
        ASSERT_TRUE(WritePrivateProfileBlock("b", "b", &dwBlock, sizeof(dwBlock), strIni));
        // Reads the bytes from disk, past the profile object, so it still sees the old text.
        EXPECT_EQ("[s]\r\nold=1\r\n", Read(strIni));

        CStringArray arrLines;
        ASSERT_TRUE(ReadIniSectionLines("s", arrLines, strIni));
        EXPECT_EQ("<old=1><new=2>", Join(arrLines));
        // Starts at 0 so that the comparison below proves that the block was really read back.
        DWORD dwRead = 0;
        EXPECT_GT(GetPrivateProfileBlock("b", "b", &dwRead, sizeof(dwRead), strIni), 0);
        EXPECT_EQ(dwBlock, dwRead);
    }
    CStringArray arrLines;
    EXPECT_FALSE(ReadIniSectionLines("none", arrLines, strIni));
    EXPECT_EQ(0, arrLines.GetSize());
    // The batch has ended, so the new key must now be in the file itself.
    EXPECT_NE(std::string::npos, Read(strIni).find("new=2"));
}
