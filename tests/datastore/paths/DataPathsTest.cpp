#include "datastore/DataPaths.h"
#include "datastore/DataTestFolder.h"
#include "base/IniFile.h"
#include <gtest/gtest.h>

namespace {

struct PathCase
{
    WORD wType;
    const char* pszCode;
    WORD wKind;
    int nMultiplier;        // -1: no period record
    int nMode;
    bool bOwnRoot;          // the caller passes <folder>own\ as its root
    const char* pszExpected;// relative to the data root (or the own root)
};

const PathCase s_cases[] = {
    {0x1101, "600000", 0x0010, -1, 0, false, "国内股票-上证证券\\day\\600000.day"},
    {0x1101, "600000", 0x0010, 2, 0, false, "国内股票-上证证券\\day\\600000.day"},
    {0x1101, "600000", 0x0010, 7, 0, false, "国内股票-上证证券\\week\\600000.week"},
    {0x1101, "600000", 0x0010, 30, 0, false, "国内股票-上证证券\\month\\600000.month"},
    {0x1101, "600000", 0x0010, 90, 0, false, "国内股票-上证证券\\season\\600000.season"},
    {0x1101, "600000", 0x0010, 360, 0, false, "国内股票-上证证券\\year\\600000.year"},
    {0x1101, "600000", 0x0030, -1, 0, false, "国内股票-上证证券\\min\\600000.nmn"},
    {0x1101, "600000", 0x0030, 3, 0, false, "国内股票-上证证券\\min15\\600000.15"},
    {0x1101, "600000", 0x0030, 6, 0, false, "国内股票-上证证券\\min30\\600000.30"},
    {0x1101, "600000", 0x0030, 12, 0, false, "国内股票-上证证券\\min60\\600000.60"},
    {0x1101, "600000", 0x0030, 24, 0, false, "国内股票-上证证券\\min120\\600000.120"},
    {0x1101, "600000", 0x00C0, 3, 0, false, "国内股票-上证证券\\min1\\600000.nmn"},
    {0x1101, "600000", 0x0304, -1, 0, false, "国内股票-上证证券\\tend\\600000.ten"},
    {0x1101, "600000", 0x0305, -1, 0, false, "国内股票-上证证券\\TICK\\600000.tik"},
    {0x1101, "600000", 0x0602, -1, 0, false, "国内股票-上证证券\\tend\\600000.bso"},
    {0x1101, "600000", 0x0802, -1, 0, false, "国内股票-上证证券\\FINANCE\\600000.fin"},
    {0x1101, "600000", 0x0B05, -1, 0, false, "国内股票-上证证券\\BASE\\600000.txt"},
    {0x1101, "600000", 0x0901, -1, 0, false, "国内股票-上证证券\\OTHER\\"},
    {0x1101, "600000", 0x0505, -1, 0, false, "notice.txt"},
    {0x2101, "00005", 0x0B01, -1, 0, false, "shNew.txt"},
    {0x1101, "600000", 0x0999, -1, 0, false, "国内股票-上证证券\\600000"},
    // Shanghai and Shenzhen securities of one code lie apart.
    {0x1100, "000001", 0x0010, -1, 0, false, "国内股票-上证证券\\day\\000001.day"},
    {0x1201, "000001", 0x0010, -1, 0, false, "国内股票-深证证券\\day\\000001.day"},
    // A market without a name: its word in lower-case hexadecimal.
    {0x1A30, "000001", 0x0010, -1, 0, false, "1a30\\day\\000001.day"},
    {0x5F20, "XAU", 0x0010, -1, 0, false, "外盘-金银现货\\day\\XAU.day"},
    // Blank padding of index codes is trimmed; Shenzhen short names in mode 1.
    {0x1200, "2A01  ", 0x0010, -1, 0, false, "国内股票-深证证券\\day\\2A01.day"},
    {0x1201, "000001", 0x0010, -1, 1, false, "国内股票-深证证券\\day\\0001.day"},
    // A caller's root: no sub-folder or bar extension unless mode 2.
    {0x1101, "600000", 0x0010, 30, 0, true, "600000"},
    {0x1101, "600000", 0x0010, 30, 2, true, "month\\600000.month"},
    {0x1101, "600000", 0x00C0, -1, 0, true, "600000.nmn"},
    // Code characters that would leave the folder.
    {0x1101, "..\\..\\", 0x0010, -1, 0, false, "国内股票-上证证券\\day\\.._.._.day"},
    {0x1101, "..", 0x0010, -1, 0, false, "国内股票-上证证券\\day\\__.day"},
    {0x1101, "a/b:c", 0x0010, -1, 0, false, "国内股票-上证证券\\day\\a_b_c.day"},
    // Codes that name a device get a '_' in front.
    {0x5F20, "CON", 0x0010, -1, 0, false, "外盘-金银现货\\day\\_CON.day"},
    {0x5F20, "com1", 0x0802, -1, 0, false, "外盘-金银现货\\FINANCE\\_com1.fin"},
    {0x5F20, "Nul.x", 0x0010, -1, 0, false, "外盘-金银现货\\day\\_Nul.x.day"},
    {0x1201, "00LPT1", 0x0010, -1, 1, false, "国内股票-深证证券\\day\\_LPT1.day"},
    {0x5F20, "COM10", 0x0010, -1, 0, false, "外盘-金银现货\\day\\COM10.day"},
};

} // namespace

TEST(DataPaths, OneTableOfKindsPeriodsAndMarkets)
{
    DataTestFolder folder;
    const std::string strRoot = folder / "data\\";
    const std::string strOwn = folder / "own\\";
    for (const PathCase& c : s_cases)
    {
        StockKey key = MakeKey(c.wType, c.pszCode);
        WORD wMultiplier = (WORD)c.nMultiplier;
        CString strPath;
        CString strResult = GetLocalDataFilePath(strPath, &key, c.wKind, c.nMode, c.bOwnRoot ? strOwn.c_str() : "",
                                                 c.nMultiplier >= 0 ? &wMultiplier : NULL);
        std::string strExpected = (c.bOwnRoot ? strOwn : strRoot) + c.pszExpected;
        EXPECT_EQ(std::string(strPath), strExpected) << "type " << std::hex << c.wType << " kind " << c.wKind;
        EXPECT_EQ(strResult, strPath);
    }
    // The folders of the files were made on the way.
    EXPECT_TRUE(testsupport::IsFolder(strRoot + "国内股票-上证证券\\min15"));
    EXPECT_TRUE(testsupport::IsFolder(strRoot + "1a30\\day"));
    EXPECT_TRUE(testsupport::IsFolder(strOwn + "month"));
    EXPECT_FALSE(testsupport::IsFolder(strOwn + "day"));
}

TEST(DataPaths, MarketFolderNamesFitTheBuffer)
{
    char szName[260];
    EXPECT_STREQ(GetMarketFolderName(0x4612, szName, sizeof(szName)), "期货-大宗钢铁");
    EXPECT_STREQ(GetMarketFolderName(0x8103, szName, sizeof(szName)), "外汇-基本汇率");
    EXPECT_STREQ(GetMarketFolderName(0x0000, szName, sizeof(szName)), "0");
    char szSmall[5];
    EXPECT_STREQ(GetMarketFolderName(0x1A30, szSmall, sizeof(szSmall)), "1a30");
    EXPECT_STREQ(GetMarketFolderName(0x1101, szSmall, sizeof(szSmall)), std::string("国内股票").substr(0, 4).c_str());
}

TEST(DataPaths, RootsFromTheProfile)
{
    DataTestFolder folder;
    const std::string strAppDir = std::string(GetAppDir());
    const std::string strProfile = std::string(GetAppProfilePath());
    const std::string strIntraday = folder / "intraday";
    WriteIniString("数据读取路径", "盘后数据", "", strProfile.c_str());
    WriteIniString("数据读取路径", "盘中数据", strIntraday.c_str(), strProfile.c_str());

    ResetDataPathsForTest();
    InitDataPaths();
    // A value gets its backslash; an empty one means the program's data\.
    EXPECT_EQ(std::string(IntradayDataRoot), strIntraday + "\\");
    EXPECT_EQ(std::string(AfterHoursDataRoot), strAppDir + "data\\");
    EXPECT_TRUE(testsupport::IsFolder(strIntraday));
    EXPECT_TRUE(testsupport::IsFolder(strAppDir + "data\\qsinfo"));
    EXPECT_TRUE(testsupport::IsFolder(strAppDir + "data\\OTHER"));
    EXPECT_TRUE(testsupport::IsFolder(strAppDir + "InfoData\\zozo\\SZNSE\\F10"));
    EXPECT_TRUE(testsupport::IsFolder(strAppDir + "InfoData\\zozo\\SHASE\\INFO2"));
    EXPECT_TRUE(testsupport::IsFolder(strAppDir + "InfoData\\zozo\\" + INFO_SPECIAL_FOLDER));
    // The empty key stays for the user to fill in; the default is not written.
    CStringArray keys;
    ReadIniSectionKeys("数据读取路径", keys, strProfile.c_str());
    bool bKey = false;
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
        bKey |= keys[i] == "盘后数据";
    EXPECT_TRUE(bKey);
    CString strValue = "x";
    ReadIniString("数据读取路径", "盘后数据", strValue, strProfile.c_str());
    EXPECT_TRUE(strValue.IsEmpty());

    // Once per process: a changed profile takes effect at the next start.
    const std::string strMine = folder / "mine\\";
    WriteIniString("数据读取路径", "盘后数据", strMine.c_str(), strProfile.c_str());
    InitDataPaths();
    EXPECT_EQ(std::string(AfterHoursDataRoot), strAppDir + "data\\");
    ResetDataPathsForTest();
    InitDataPaths();
    EXPECT_EQ(std::string(AfterHoursDataRoot), strMine);

    WriteIniString("数据读取路径", "盘后数据", NULL, strProfile.c_str());
    WriteIniString("数据读取路径", "盘中数据", NULL, strProfile.c_str());
    DataTestFolder::RemoveEmptyStartupFolders();
}

TEST(DataPaths, NamedDataFoldersStayUnderTheRoot)
{
    DataTestFolder folder;
    const std::string strRoot = folder / "data\\";
    // A name whose second double-byte character has the trail byte '\'.
    for (const char* pszName : {"import", "深淺", "COMMON", "CONTEXT", "COM"})
    {
        ASSERT_TRUE(CreateNamedDataFolders(pszName)) << pszName;
        for (const char* pszFolder : {"BASE", "DAY", "MIN", "MONTH", "TREND", "TICK", "OTHER", "WEEK", "WEIGHT",
                                      "FINANCE"})
            EXPECT_TRUE(testsupport::IsFolder(strRoot + pszName + "\\" + pszFolder)) << pszFolder;
    }

    // Names that would leave the root, or that Windows would shorten to it.
    for (const char* pszName : {"", "..", ".", ". .", "x.", "x ", "..\\up", "a\\b", "a/b", "C:", "C:up", "a*",
                                "a\x01"})
        EXPECT_FALSE(CreateNamedDataFolders(pszName)) << pszName;
    // Names that open a device instead of a folder.
    for (const char* pszName : {"CON", "con", "COM1", "CONSOLE", "COM10", "lpt3", "NUL.txt", "AUX ", "CONIN$"})
        EXPECT_FALSE(CreateNamedDataFolders(pszName)) << pszName;
    EXPECT_FALSE(CreateNamedDataFolders(NULL));
    EXPECT_FALSE(testsupport::IsFolder(folder / "up"));
    EXPECT_FALSE(testsupport::IsFolder(folder / "data\\BASE"));

    // Without a root nothing is made in the current folder.
    const CString strSaved = AfterHoursDataRoot;
    AfterHoursDataRoot.Empty();
    EXPECT_FALSE(CreateNamedDataFolders("stray"));
    AfterHoursDataRoot = strSaved;
    EXPECT_FALSE(testsupport::IsFolder("stray"));
}
