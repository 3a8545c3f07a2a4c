// Client folders by kind, run in a fresh client folder; the folder and file
// helpers.
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "fw/WinApp.h"
#include <gtest/gtest.h>

namespace {

bool FolderExists(const CString& strPath)
{
    DWORD dw = GetFileAttributesA(strPath);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so it must be ruled out
    // before that bit is tested.
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}

// The brackets keep empty pieces visible: "a" followed by an empty string gives "<a><>".
std::string Join(const CStringArray& arr)
{
    std::string str;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        str += std::string("<") + (LPCSTR)arr[i] + ">";
    return str;
}

} // namespace

// --- In the fresh client folder ---------------------------------------------

TEST(SysPathInClient, ClientDirectoryIsTheExecutablesFolder)
{
    // Needs the fresh folder of a child process, which SysPath.RunInAFreshClientFolder starts with
    // a filter on this test case's name.
    CLIENT_CHILD_ONLY();
    char szExe[MAX_PATH];
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    CString strExe(szExe);
    CString strDir = GetAppDir();
    // The + 1 keeps the backslash. Callers append names straight to the result and rely on it.
    EXPECT_EQ(strExe.Left(strExe.ReverseFind('\\') + 1), strDir);
    EXPECT_EQ('\\', strDir[strDir.GetLength() - 1]);
}

TEST(SysPathInClient, FoldersByKindAreMadeBelowTheClientDirectory)
{
    CLIENT_CHILD_ONLY();
    struct Case
    {
        int nKind;
        WORD wMarket;
        const char* pszFolder;
    };
    // For kinds 0 and 27 the market picks the block folder: 0x1101 gives HQBlock with either kind,
    // while 0x0000 and 0x5000 end at Block. Kinds 9, 29 and -1 share Default, so a negative kind
    // is no error.
    const Case aCases[] = {
        {0, 0x1101, "HQBlock\\"},  {27, 0x2000, "GGBlock\\"}, {0, 0x5000, "Block\\"},
        {0, 0x0000, "Block\\"},    {0, 0x4101, "QHBlock\\"},  {27, 0x8000, "WHBlock\\"},
        {27, 0x1101, "HQBlock\\"}, {9, 0, "Default\\"},       {29, 0, "Default\\"},
        {-1, 0, "Default\\"},      {4, 0, "Setting\\"},       {1, 0x1101, "SaveDrawInfo\\"},
        {10, 0, "InfoData\\"},     {21, 0, "修改数据\\"},     {22, 0, "板块指数\\"},
        {28, 0, "Face\\"},         {15, 0, "html\\"},
    };
    const CString strDir = GetAppDir();
    for (const Case& c : aCases)
    {
        CString strPath = GetSysPath(c.nKind, c.wMarket);
        EXPECT_EQ(strDir + c.pszFolder, strPath) << "kind " << c.nKind << " market " << c.wMarket;
        // Asking for the path is what makes the folder; nothing in this loop creates it.
        EXPECT_TRUE(FolderExists(strPath)) << (LPCSTR)strPath;
    }
}

TEST(SysPathInClient, UserDefineIndexIsAFileInAMadeFolder)
{
    CLIENT_CHILD_ONLY();
    CString strPath = GetSysPath(SYSPATH_USERDEFINEINDEX);
    // Unlike the folder kinds, this one ends in a file name without a backslash, so nothing may be
    // appended to it.
    EXPECT_EQ(GetAppDir() + "UserDefineIndex\\UserDefineIndex.dat", strPath);
    EXPECT_TRUE(FolderExists(GetAppDir() + "UserDefineIndex"));
    // Only the folder is made; the file itself does not exist yet.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath));
}

TEST(SysPathInClient, InformationDataFolderNeedsTheApplication)
{
    CLIENT_CHILD_ONLY();
    // No application object yet: empty, nothing is made or remembered.
    EXPECT_EQ(CString(), GetSysPath(SYSPATH_INFODATA_CURRENT));
    EXPECT_FALSE(FolderExists(GetAppDir() + "InfoData\\ludr"));

    // The application reads its profile, Setting\Torquelin.ini, prepared by
    // the first process with the case named in the profile's [case] value.
    CWinApp app("Torqu");
    // Asking for the Setting kind ends in a backslash, so the file name follows directly.
    CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    // The old name is freed and the new one comes from _strdup, so the member again holds memory
    // that free accepts.
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup(strProfile);
    char szExpected[MAX_PATH] = {0};
    // The parent process wrote the expected folder into the same profile, as the child gets
    // nothing but a test filter from it.
    GetPrivateProfileStringA("case", "expected", "", szExpected, MAX_PATH, strProfile);
    const CString strExpected = GetAppDir() + szExpected;
    EXPECT_EQ(strExpected, GetSysPath(SYSPATH_INFODATA_CURRENT));
    EXPECT_FALSE(FolderExists(strExpected));  // not made

    // Kept for the rest of the run: later changes of the profile are not seen.
    WritePrivateProfileStringA("数据读取路径", "当前缺省资讯数据路径", "Other", strProfile);
    EXPECT_EQ(strExpected, GetSysPath(SYSPATH_INFODATA_CURRENT));
}

TEST(SysPath, RunInAFreshClientFolder)
{
    ClientFolder client;
    // The part behind the minus leaves out the InformationData test, which needs a profile
    // prepared beforehand.
    EXPECT_CHILD_PASSES(client, "SysPathInClient.*-*InformationData*");
    // The chinese folder names are GBK on disk.
    EXPECT_TRUE(client.Exists("修改数据"));
    EXPECT_TRUE(client.Exists("HQBlock"));
}

TEST(SysPath, InformationDataFolderFromTheProfile)
{
    struct Case
    {
        const char* pszProfile;  // the profile's text
        const char* pszExpected; // below the client directory
    };
    // Data1 gives the same folder with and without its closing backslash. An empty value means
    // InfoData itself, whereas a missing key falls back to InfoData\ludr.
    const Case aCases[] = {
        {"[case]\r\nexpected=InfoData\\ludr\\\r\n", ""},  // key missing: the default
        {"[数据读取路径]\r\n当前缺省资讯数据路径=Data1\\\r\n", "InfoData\\Data1\\"},
        {"[数据读取路径]\r\n当前缺省资讯数据路径=Data1\r\n", "InfoData\\Data1\\"},
        {"[数据读取路径]\r\n当前缺省资讯数据路径=\r\n", "InfoData\\"},  // present but empty
    };
    for (const Case& c : aCases)
    {
        // The path is kept for the life of a process, so each row needs a new child, and a new
        // folder for its own profile.
        ClientFolder client;
        // The profile has to be in place before the child starts, so the folder cannot wait for
        // GetSysPath to make it.
        CreateDirectoryA((client.Dir() + "Setting").c_str(), NULL);
        std::string strProfile = c.pszProfile;
        // An empty pszExpected marks the row whose text already carries its [case] section; a
        // second one must not be added there.
        if (*c.pszExpected != '\0')
            strProfile += std::string("[case]\r\nexpected=") + c.pszExpected + "\r\n";
        client.WriteFile("Setting\\Torquelin.ini", strProfile);
        EXPECT_CHILD_PASSES(client, "SysPathInClient.InformationData*");
        // This kind only names its folder, so not even the InfoData level above it may appear.
        EXPECT_FALSE(client.Exists("InfoData"));
    }
}

// --- Helpers ------------------------------------------------------------------

TEST(SysPath, SelfSettingsArchiveNames)
{
    EXPECT_EQ(CString("_selfSetting.zip"), GetSelfSettingsZipName(4));
    EXPECT_EQ(CString("selfBlock.zip"), GetSelfSettingsZipName(27));
    EXPECT_EQ(CString("_selfFace.zip"), GetSelfSettingsZipName(28));
    // Kind 0 has no archive name, although GetSysPath gives it the same folder as kind 27 for
    // market 0x1101.
    EXPECT_EQ(CString(), GetSelfSettingsZipName(0));
    EXPECT_EQ(CString(), GetSelfSettingsZipName(-1));
}

TEST(MakeValidFileName, CutsTheNameAtItsFirstForbiddenCharacter)
{
    struct Case
    {
        const char* pszIn;
        const char* pszOut;
    };
    // Only the part between the last backslash and the extension is cut: "b*c:d|e.txt" becomes
    // "b.txt". A name that starts with a forbidden character shrinks to nothing, and
    // "\"quoted\".ini" leaves just ".ini".
    const Case aCases[] = {
        {"C:\\a\\b?c.txt", "C:\\a\\b.txt"},
        {"C:\\a\\b*c:d|e.txt", "C:\\a\\b.txt"},
        {"C:\\a?b\\c.txt", "C:\\a?b\\c.txt"},  // the folder is not cleaned
        {"x<y>.d?t", "x.d?t"},                 // nor the extension
        {"plain.txt", "plain.txt"},
        {"C:\\dir\\\"quoted\".ini", "C:\\dir\\.ini"},
        {"C:\\股票\\代码?名.dat", "C:\\股票\\代码.dat"},
        {"", ""},
    };
    for (const Case& c : aCases)
    {
        CString str(c.pszIn);
        // The result is true whether or not the name was changed, so it does not tell if something
        // was cut.
        EXPECT_TRUE(MakeValidFileName(str));
        EXPECT_EQ(CString(c.pszOut), str) << c.pszIn;
    }
    // Components longer than the system's path limits are kept whole.
    CString strLong = CString("C:\\") + CString('d', 300) + "\\" + CString('n', 300) + "?x.txt";
    // 300 characters are more than MAX_PATH (260), so path buffers of that fixed size would not
    // hold either component.
    MakeValidFileName(strLong);
    EXPECT_EQ(CString("C:\\") + CString('d', 300) + "\\" + CString('n', 300) + ".txt", strLong);
}

TEST(MakeValidFileTitle, CutsOrRemovesForbiddenCharactersOfATitle)
{
    struct Case
    {
        const char* pszIn;
        // Expected with the flag TRUE: everything from the first forbidden character on is
        // dropped.
        const char* pszCut;
        // Expected with the flag FALSE: only the forbidden characters go and the text behind them
        // moves up.
        const char* pszRemoved;
    };
    // 億 and 乗 end in the bytes of | and \ in GBK: they stay whole.
    const Case aCases[] = {
        {"早报:今日/要闻", "早报", "早报今日要闻"},
        {"[公告] a\\b*c?d\"e<f>g|h", "[公告] a", "[公告] abcdefgh"},
        {"億乗元", "億乗元", "億乗元"},
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    for (const Case& c : aCases)
    {
        // The title is edited in place, so each mode needs its own copy of the input.
        CString strCut(c.pszIn), strRemoved(c.pszIn);
        MakeValidFileTitle(strCut, TRUE);
        MakeValidFileTitle(strRemoved, FALSE);
        EXPECT_EQ(CString(c.pszCut), strCut) << c.pszIn;
        EXPECT_EQ(CString(c.pszRemoved), strRemoved) << c.pszIn;
    }
}

TEST(SplitString, KeepsEmptyPiecesAndTheRest)
{
    struct Case
    {
        const char* pszText;
        const char* pszSeparator;
        int nCount;
        const char* pszJoined;
    };
    // There is one piece more than there are separators: "a,,b," has three commas and gives four
    // pieces, the last one empty. An empty text is one empty piece, never none. A separator counts
    // only as a whole, so the single colon in "a:b::c" stays in its piece.
    const Case aCases[] = {
        {"a,,b,", ",", 4, "<a><><b><>"},
        {"", ",", 1, "<>"},
        {"abc", ",", 1, "<abc>"},
        {"a::b::c", "::", 3, "<a><b><c>"},
        {"a:b::c", "::", 2, "<a:b><c>"},
        {",x", ",", 2, "<><x>"},
    };
    for (const Case& c : aCases)
    {
        CStringArray arr;
        // Would show up in the joined text if the array were not emptied first.
        arr.Add("stale");
        EXPECT_EQ(c.nCount, SplitString(c.pszText, c.pszSeparator, arr)) << c.pszText;
        EXPECT_EQ(std::string(c.pszJoined), Join(arr)) << c.pszText;
    }
}

TEST(FolderHelpers, MakeDirAndDeleteFolderTree)
{
    ClientFolder scratch;  // used as a plain temporary folder here
    CString strRoot = CString(scratch.Dir().c_str()) + "tree";
    // The doubled and the closing backslash must not count as levels: below the root only a, b and
    // c are made.
    CString strDeep = strRoot + "\\a\\b\\\\c\\";
    EXPECT_TRUE(MakeDir(strDeep, TRUE));
    EXPECT_TRUE(FolderExists(strRoot + "\\a\\b\\c"));
    // Without the flag one level is tried and 1 returned all the same.
    EXPECT_TRUE(MakeDir(strRoot + "\\x\\y", FALSE));
    EXPECT_FALSE(FolderExists(strRoot + "\\x\\y"));
    // A level that cannot be made ends a chain.
    scratch.WriteFile("tree\\file", "data");
    EXPECT_FALSE(MakeDir(strRoot + "\\file\\sub", TRUE));

    // Files on two levels and the empty folder d make sure the whole tree is removed, not just its
    // top.
    scratch.WriteFile("tree\\a\\one.txt", "1");
    scratch.WriteFile("tree\\a\\b\\two.txt", "2");
    EXPECT_TRUE(MakeDir(strRoot + "\\d", TRUE));
    // A forward slash at the end is accepted as well.
    EXPECT_TRUE(DeleteFolderTree(strRoot + "/"));
    EXPECT_FALSE(scratch.Exists("tree"));
    EXPECT_TRUE(DeleteFolderTree(strRoot));  // no longer there
    // A folder that is already gone counts as deleted, but an empty path is refused.
    EXPECT_FALSE(DeleteFolderTree(""));
}
