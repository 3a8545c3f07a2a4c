// The ini functions of the display settings: a user file read over a default
// file, files never created by reads or writes, section entries with plain
// lines, number lists, renaming an entry everywhere; and the application
// profile by string-resource names.
#include "base/AppProfile.h"
#include "base/PublicData.h"
#include "base/common/ClientFolder.h"
#include "fw/WinApp.h"
#include "support/TestFiles.h"
#include "ProfileTestIds.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the ini functions of CPublicData and the application profile functions against real files
// in a scratch folder. The fixture points the program-wide OptionFilePath at Torquelin.ini in that
// folder, so calls that name no file end up there, and restores the old path afterwards. A test
// writes the ini text it needs, calls the functions, then reads the result back through them or
// from the raw file. Join puts each entry in angle brackets, so one string comparison shows
// number, order and empty entries.
std::string Join(const CStringArray& arr)
{
    std::string str;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        str += std::string("<") + (LPCSTR)arr[i] + ">";
    return str;
}

bool Exists(const CString& strPath)
{
    // A failure to get the attributes counts as absent, and a folder would count as existing.
    return GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
}

// A scratch folder whose Torquelin.ini is the main option file.
class ProfileFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strSavedOption = OptionFilePath;
        // Only the path is set. The file does not exist until a test writes it, and
        // WritesNeverCreateAFile relies on that.
        OptionFilePath = Path("Torquelin.ini");
    }
    void TearDown() override { OptionFilePath = m_strSavedOption; }

    // The name is appended directly, so the folder string has to end in a separator.
    CString Path(const char* pszName) const { return CString(m_scratch.Dir().c_str()) + pszName; }
    CString Write(const char* pszName, const std::string& strText) const
    {
        m_scratch.WriteFile(pszName, strText);
        return Path(pszName);
    }

    ClientFolder m_scratch;
    CString m_strSavedOption;
};

} // namespace

TEST_F(ProfileFiles, AUserFileReadOverADefaultFile)
{
    const CString strUser = Write("user.ini", "[s]\r\nx=1\r\ny=only\r\nz=\r\n");
    const CString strDefault = Write("default.ini", "[s]\r\nx=2\r\nz=3\r\n");
    const CString strMissing = Path("missing.ini");
    // The main option file also holds x, so a wrong fallback to it would show up as "main".
    Write("Torquelin.ini", "[s]\r\nx=main\r\n");

    // An empty value counts as not found: z in the user file alone gives FALSE. An empty path also
    // differs from a missing file: two empty paths lead to the main option file, while a missing
    // file with an empty second path does not.
    struct Case
    {
        const char* pszKey;
        CString strFile, strFile2;
        BOOL bFound;
        const char* pszValue;
    } aCases[] = {
        {"x", strUser, strDefault, TRUE, "2"},     // the second file's value wins
        {"y", strUser, strDefault, TRUE, "only"},  // not in the second file: the first's
        {"z", strUser, strDefault, TRUE, "3"},     // empty in the first: the second alone
        {"x", strMissing, strDefault, TRUE, "2"},  // a missing first file: the second alone
        {"x", "", strDefault, TRUE, "2"},          // an empty first file: the second takes its place
        {"x", "", "", TRUE, "main"},               // both empty: the main option file
        {"x", strMissing, "", FALSE, "untouched"},
        {"w", strUser, strDefault, FALSE, "untouched"},
        {"z", strUser, "", FALSE, "untouched"},
    };
    for (const Case& c : aCases)
    {
        // The start text shows whether a failed read leaves the caller's string alone.
        CString strValue = "untouched";
        EXPECT_EQ(c.bFound, CPublicData::ReadProfileString("s", c.pszKey, strValue, c.strFile, c.strFile2))
            << c.pszKey << " " << (LPCSTR)c.strFile;
        EXPECT_EQ(CString(c.pszValue), strValue) << c.pszKey << " " << (LPCSTR)c.strFile;
    }

    // At most 126 characters of a value are kept.
    Write("long.ini", "[s]\r\nlong=" + std::string(200, 'a') + "\r\n");
    CString strValue;
    EXPECT_TRUE(CPublicData::ReadProfileString("s", "long", strValue, Path("long.ini")));
    EXPECT_EQ(126, strValue.GetLength());
    EXPECT_FALSE(Exists(strMissing));  // a read never creates a file
}

TEST_F(ProfileFiles, WritesNeverCreateAFile)
{
    const CString strMissing = Path("missing.ini");
    const CString strMissing2 = Path("missing2.ini");
    EXPECT_FALSE(CPublicData::WriteProfileString("s", "k", "v", strMissing));
    EXPECT_FALSE(CPublicData::WriteProfileString("s", "k", "v", strMissing, strMissing2));
    EXPECT_FALSE(Exists(strMissing));
    EXPECT_FALSE(Exists(strMissing2));

    // An existing file of zero length is enough for a write; the section is added to it.
    const CString strUser = Write("user.ini", "");
    const CString strDefault = Write("default.ini", "");
    EXPECT_TRUE(CPublicData::WriteProfileString("s", "k", "v", strUser, strDefault));  // both written
    // One existing file of the two makes the write succeed, in either position, and the missing
    // one is still not created.
    EXPECT_TRUE(CPublicData::WriteProfileString("s", "only", "1", strMissing, strDefault));
    EXPECT_TRUE(CPublicData::WriteProfileString("s", "m", "2", strUser, strMissing));
    EXPECT_FALSE(Exists(strMissing));
    CString strValue;
    EXPECT_TRUE(CPublicData::ReadProfileString("s", "k", strValue, strUser));
    EXPECT_EQ(CString("v"), strValue);
    EXPECT_TRUE(CPublicData::ReadProfileString("s", "k", strValue, strDefault));
    EXPECT_TRUE(CPublicData::ReadProfileString("s", "only", strValue, strDefault));
    // The user file was not named in that write, so the key must be in the default file alone.
    EXPECT_FALSE(CPublicData::ReadProfileString("s", "only", strValue, strUser));

    // Without a main option file nothing is written there either.
    EXPECT_FALSE(CPublicData::WriteProfileString("s", "k", "v"));
    EXPECT_FALSE(Exists(OptionFilePath));
}

TEST_F(ProfileFiles, SectionEntriesWithPlainLinesAndASecondFile)
{
    const CString strFirst = Write("first.ini", "[list]\r\n甲\r\n乙\r\n[keys]\r\na=1\r\nb=\r\n[other]\r\nc=2\r\n");
    const CString strSecond = Write("second.ini", "[keys]\r\nd=4\r\n[more]\r\ne=5\r\n");

    CStringArray arr;
    // The result is a flag, not a count: it is 1 here for two entries.
    EXPECT_EQ(1, CPublicData::ReadSectionEntries("list", arr, strFirst));
    EXPECT_EQ("<甲><乙>", Join(arr));

    arr.RemoveAll();
    EXPECT_EQ(1, CPublicData::ReadSectionEntries("keys", arr, strFirst, strSecond));
    // b is listed although its value is empty, and the second file's entries follow those of the
    // first.
    EXPECT_EQ("<a><b><d>", Join(arr));

    // Both forms in one section, in file order; empty lines and comments left out.
    arr.RemoveAll();
    // The section is asked for as "mix", so case does not matter, and the spaces around an entry
    // are cut. The next section header ends the list, which keeps 丁 out.
    const CString strMixed = Write("mixed.ini", "[Mix]\r\n甲\r\n\r\n;注释\r\n乙 = 1\r\n 丙 \r\n[next]\r\n丁\r\n");
    EXPECT_EQ(1, CPublicData::ReadSectionEntries("mix", arr, strMixed));
    EXPECT_EQ("<甲><乙><丙>", Join(arr));

    arr.RemoveAll();
    EXPECT_EQ(1, CPublicData::ReadSectionEntries(NULL, arr, strFirst, strSecond));  // the section names
    // Names are not merged across the two files: keys is in both and appears twice.
    EXPECT_EQ("<list><keys><other><keys><more>", Join(arr));

    arr.RemoveAll();
    arr.Add("kept");  // entries are appended
    EXPECT_EQ(1, CPublicData::ReadSectionEntries("keys", arr, Path("missing.ini"), strSecond));
    EXPECT_EQ("<kept><d>", Join(arr));

    // An empty first file: the second file's entries, but the result is 0.
    arr.RemoveAll();
    EXPECT_EQ(0, CPublicData::ReadSectionEntries("keys", arr, Write("empty.ini", ""), strSecond));
    EXPECT_EQ("<d>", Join(arr));

    arr.RemoveAll();
    EXPECT_EQ(0, CPublicData::ReadSectionEntries("keys", arr, Path("missing.ini")));
    // A section that is absent from a file with content still gives 1, so a caller must look at
    // the array to learn whether anything was found.
    EXPECT_EQ(1, CPublicData::ReadSectionEntries("absent", arr, strFirst));
    EXPECT_EQ(0, arr.GetSize());
}

TEST_F(ProfileFiles, NumberListsSkipEmptyFields)
{
    Write("Torquelin.ini", "[n]\r\nlist=3;10;;7\r\nempty=\r\nvalue=5\r\n");
    CUIntArray arr;
    EXPECT_TRUE(CPublicData::ReadProfileIntList("n", "list", arr));
    // "3;10;;7" has four fields. The empty third one is dropped and not stored as 0, so 7 moves up
    // to index 2.
    ASSERT_EQ(3, arr.GetSize());
    EXPECT_EQ(3u, arr[0]);
    EXPECT_EQ(10u, arr[1]);
    EXPECT_EQ(7u, arr[2]);
    CUIntArray arrEmpty;
    EXPECT_FALSE(CPublicData::ReadProfileIntList("n", "empty", arrEmpty));
    EXPECT_FALSE(CPublicData::ReadProfileIntList("n", "missing", arrEmpty));
    EXPECT_EQ(0, arrEmpty.GetSize());

    CUIntArray arrWrite;
    arrWrite.Add(1);
    arrWrite.Add(22);
    EXPECT_TRUE(CPublicData::WriteProfileIntList("n", "written", arrWrite));
    CString strValue;
    EXPECT_TRUE(CPublicData::ReadProfileString("n", "written", strValue));
    // The writer puts a semicolon after the last number as well; the empty field this leaves is
    // one the reader skips.
    EXPECT_EQ(CString("1;22;"), strValue);

    int nValue = -1;
    EXPECT_TRUE(CPublicData::ReadProfileInt("n", "value", nValue));
    EXPECT_EQ(5, nValue);
    // A missing key in an existing file still succeeds and overwrites the value with 0. Only the
    // missing file below gives FALSE and keeps the old value.
    EXPECT_TRUE(CPublicData::ReadProfileInt("n", "missing", nValue));
    EXPECT_EQ(0, nValue);
    nValue = -1;
    EXPECT_FALSE(CPublicData::ReadProfileInt("n", "value", nValue, Path("missing.ini")));
    EXPECT_EQ(-1, nValue);
}

TEST_F(ProfileFiles, EditingEntries)
{
    const CString strFile = Write("blocks.ini", "[一]\r\n旧\r\n其他\r\n[二]\r\n旧=\r\n[三]\r\n别的=1\r\n");
    // A null section applies the edit to each section of the file that has the entry, whether as a
    // plain line or as a key.
    EXPECT_TRUE(CPublicData::EditProfileEntry("旧", NULL, strFile, PROFILE_EDIT_RENAME, "新"));
    CStringArray arr;
    CPublicData::ReadSectionEntries("一", arr, strFile);
    // The renamed entry does not keep its place: it was first and now follows 其他.
    EXPECT_EQ("<其他><新>", Join(arr));
    arr.RemoveAll();
    CPublicData::ReadSectionEntries("二", arr, strFile);
    EXPECT_EQ("<新>", Join(arr));
    arr.RemoveAll();
    CPublicData::ReadSectionEntries("三", arr, strFile);
    EXPECT_EQ("<别的>", Join(arr));  // no such entry: nothing added

    EXPECT_TRUE(CPublicData::EditProfileEntry("加", "三", strFile, PROFILE_EDIT_ADD, NULL));
    // With a section named, the entry goes from that section alone; 二 keeps its 新, as the listing
    // below shows.
    EXPECT_TRUE(CPublicData::EditProfileEntry("新", "一", strFile, PROFILE_EDIT_DELETE, NULL));
    arr.RemoveAll();
    CPublicData::ReadSectionEntries(NULL, arr, strFile);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        CStringArray arrKeys;
        CPublicData::ReadSectionEntries(arr[i], arrKeys, strFile);
        // Each section name is extended in place with its entries, after it has served as the
        // section to read. One comparison then covers the whole file.
        arr[i] += ":" + CString(Join(arrKeys).c_str());
    }
    EXPECT_EQ("<一:<其他>><二:<新>><三:<别的><加>>", Join(arr));

    EXPECT_TRUE(CPublicData::EditProfileEntry("新", NULL, strFile, PROFILE_EDIT_DELETE_ALL, NULL));
    // Searching the raw text also catches a leftover that ReadSectionEntries would not return.
    EXPECT_EQ(std::string::npos, testsupport::ReadWholeFile((LPCSTR)strFile).find("新"));

    // A null key only creates a missing file.
    const CString strNew = Path("new.ini");
    EXPECT_TRUE(CPublicData::EditProfileEntry(NULL, "s", strNew, PROFILE_EDIT_ADD, NULL));
    EXPECT_TRUE(Exists(strNew));
    EXPECT_EQ("", testsupport::ReadWholeFile((LPCSTR)strNew));
    // A rename without a new name deletes the entry and writes nothing else.
    EXPECT_TRUE(CPublicData::EditProfileEntry("其他", NULL, strFile, PROFILE_EDIT_RENAME, NULL));
    arr.RemoveAll();
    CPublicData::ReadSectionEntries("一", arr, strFile);
    EXPECT_EQ("", Join(arr));

    // An empty file argument falls back to this path, so it must be emptied too to leave no file.
    // TearDown restores it.
    OptionFilePath.Empty();
    EXPECT_FALSE(CPublicData::EditProfileEntry("k", "s", "", PROFILE_EDIT_ADD, NULL));  // no file at all
}

TEST_F(ProfileFiles, ApplicationProfileByResourceNames)
{
    // These calls must come before the application object is made. Without it the result is 0 or
    // an empty string, not the caller's default.
    EXPECT_EQ(0, GetProfileIntById(IDS_TEST_SECTION, IDS_TEST_KEY, 7));  // no application object
    EXPECT_EQ(CString(), GetProfileStringById(IDS_TEST_SECTION, IDS_TEST_KEY, "d"));
    EXPECT_EQ(CString(), GetProfileStringByResId(IDS_TEST_SECTION, "名称", "d"));
    EXPECT_FALSE(WriteProfileIntById(IDS_TEST_SECTION, IDS_TEST_KEY, 1));

    CWinApp app("Torqu");
    // The profile name is a C heap string, so the old one is freed and the new one duplicated.
    // Pointing at the buffer of the temporary CString would leave a dangling pointer after the
    // statement.
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup(Path("Torquelin.ini"));
    // With an application object a key that is not there yields the default 7.
    EXPECT_EQ(7, GetProfileIntById(IDS_TEST_SECTION, IDS_TEST_KEY, 7));
    EXPECT_TRUE(WriteProfileIntById(IDS_TEST_SECTION, IDS_TEST_KEY, 42));
    EXPECT_EQ(42, GetProfileIntById(IDS_TEST_SECTION, IDS_TEST_KEY, 7));
    // 计数 is the text behind IDS_TEST_KEY, so the value written by resource id is found by name.
    EXPECT_EQ(42, GetProfileIntBySectionId(IDS_TEST_SECTION, "计数", 7));
    EXPECT_EQ(CString("d"), GetProfileStringByResId(IDS_TEST_SECTION, "名称", "d"));
    EXPECT_TRUE(WriteProfileStringBySectionId(IDS_TEST_SECTION, "名称", "值"));
    EXPECT_EQ(CString("值"), GetProfileStringByResId(IDS_TEST_SECTION, "名称", "d"));
    EXPECT_TRUE(WriteProfileStringById(IDS_TEST_SECTION, IDS_TEST_KEY, "9"));
    EXPECT_EQ(CString("9"), GetProfileStringById(IDS_TEST_SECTION, IDS_TEST_KEY, "d"));
    EXPECT_TRUE(WriteProfileIntBySectionId(IDS_TEST_SECTION, "其他", 3));

    CString strValue;
    // 测试段 is the text behind IDS_TEST_SECTION. Both sets of functions use Torquelin.ini here, so
    // values written through the profile can be read as plain ini entries.
    EXPECT_TRUE(CPublicData::ReadProfileString("测试段", "名称", strValue));
    EXPECT_EQ(CString("值"), strValue);
    EXPECT_TRUE(CPublicData::ReadProfileString("测试段", "其他", strValue));
    // The number was written by WriteProfileIntBySectionId and is stored as decimal text.
    EXPECT_EQ(CString("3"), strValue);

    // A missing name resource: nothing is read or written.
    EXPECT_EQ(0, GetProfileIntById(IDS_TEST_MISSING, IDS_TEST_KEY, 7));
    // A missing name for the section or the key gives 0, not the default 7, unlike a key that is
    // merely absent from the file.
    EXPECT_EQ(0, GetProfileIntById(IDS_TEST_SECTION, IDS_TEST_MISSING, 7));
    EXPECT_FALSE(WriteProfileStringById(IDS_TEST_SECTION, IDS_TEST_MISSING, "x"));
    EXPECT_EQ(CString(), GetProfileStringById(IDS_TEST_MISSING, IDS_TEST_KEY, "d"));
    EXPECT_EQ(CString(), GetProfileStringByResId(IDS_TEST_MISSING, "名称", "d"));
}
