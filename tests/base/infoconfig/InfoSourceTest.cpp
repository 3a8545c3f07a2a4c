// The information settings read from real files: the current provider
// from the profile and infopath.ini, the index and item sources with their
// addresses and local folders, and the local names of items.
#include <gtest/gtest.h>
#include "base/InfoConfig.h"
#include "base/IniFile.h"
#include "base/common/InfoSettingFiles.h"

namespace {

class InfoSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_files.SetSite("站点A");
        m_strPaths = m_files.Write("infopath.ini",
                                   "[P1]\r\n"
                                   "上证F10资讯路径=HTTP://H/$JYS/$Code/%s.htm;http://h/item/%s;HTML\r\n"
                                   "深证F10资讯路径=http://h/%s%n%x/$code;%s%n%x\r\n"
                                   "空白=\r\n"
                                   "[P2]\r\n"
                                   "..=x;y\r\n"
                                   "[..]\r\n"
                                   "上证F10资讯路径=a;b;c\r\n");
        m_strProfile = m_files.Remember("info_test_profile.ini");
        m_files.InfoDir("P1");
        m_files.InfoDir("P2");
    }
    CString Profile(const char* pszSite) { return GetIniString("资讯商配置", pszSite, "", m_strProfile); }

    InfoSettingFiles m_files;
    CString m_strPaths, m_strProfile;
};

TEST_F(InfoSource, CurrentProviderFromTheProfileOfTheSite)
{
    struct { const char* pszStored; const char* pszCurrent; const char* pszStoredAfter; } cases[] = {
        {"P2", "P2", "P2"},
        {"p2", "p2", "p2"},          // found without regard to case, kept as stored
        {"Gone", "P1", "P1"},        // no longer offered: the first provider, stored
        {"", "P1", "P1"},            // none yet: the first provider, stored
    };
    for (const auto& c : cases)
    {
        SetCurrentInfoProvider("", FALSE);
        WriteIniString("资讯商配置", "站点A", c.pszStored[0] ? c.pszStored : NULL, m_strProfile);
        EXPECT_EQ(CString(c.pszCurrent), GetCurrentInfoProvider()) << c.pszStored;
        EXPECT_EQ(CString(c.pszStoredAfter), Profile("站点A")) << c.pszStored;
    }
    // Cached: a changed profile is not read again.
    WriteIniString("资讯商配置", "站点A", "P2", m_strProfile);
    EXPECT_EQ(CString("P1"), GetCurrentInfoProvider());
    // Each site keeps its own provider.
    SetCurrentInfoProvider("", FALSE);
    m_files.SetSite("站点B");
    EXPECT_EQ(CString("P1"), GetCurrentInfoProvider());
    EXPECT_EQ(CString("P1"), Profile("站点B"));
    EXPECT_EQ(CString("P2"), Profile("站点A"));
}

TEST_F(InfoSource, WithoutProvidersThereIsNoCurrentOne)
{
    m_files.Write("infopath.ini", "");
    EXPECT_EQ(CString(), GetCurrentInfoProvider());
    EXPECT_EQ(CString(), Profile("站点A"));
    StockKey sh = InfoTestKey(0x1101, "600000");
    CString strUrl;
    EXPECT_FALSE(ResolveInfoIndexSource(&sh, "%sF10资讯路径", &strUrl, NULL, "", "", INFO_PATH_FILE, NULL));
}

TEST_F(InfoSource, IndexSourceFromThePathFile)
{
    SetCurrentInfoProvider("P1", FALSE);
    StockKey sh = InfoTestKey(0x1101, "600000");
    CString strUrl, strDir, strType;
    ASSERT_TRUE(ResolveInfoIndexSource(&sh, "%sF10资讯路径", &strUrl, &strDir, "", "", INFO_PATH_FILE, &strType));
    EXPECT_EQ(CString("http://h/shase/600000/600000.htm"), strUrl);
    EXPECT_EQ(CString("HTML"), strType);
    EXPECT_EQ(GetSysPath(SYSPATH_INFODATA) + "P1\\上证F10资讯路径\\", strDir);
    EXPECT_TRUE(InfoSettingFiles::Exists(strDir));

    // A server template holding printf directives is filled as text.
    StockKey sz = InfoTestKey(0x1201, "000001");
    ASSERT_TRUE(ResolveInfoIndexSource(&sz, "%sF10资讯路径", &strUrl, NULL, "P1", "", INFO_PATH_FILE, NULL));
    EXPECT_EQ(CString("http://h/000001%n%x/000001"), strUrl);

    // Without a stock the path key must be given; the address keeps its %s.
    EXPECT_FALSE(ResolveInfoIndexSource(NULL, "%sF10资讯路径", &strUrl, NULL, "P1", "", INFO_PATH_FILE, NULL));
    ASSERT_TRUE(ResolveInfoIndexSource(NULL, "", &strUrl, NULL, "P1", "上证F10资讯路径", INFO_PATH_FILE, NULL));
    EXPECT_EQ(CString("http://h/$jys/$code/%s.htm"), strUrl.MakeLower());
    // Only the folder asked for: the file is not needed.
    EXPECT_TRUE(ResolveInfoIndexSource(&sh, "%sF10资讯路径", NULL, &strDir, "P1", "", "", NULL));
}

TEST_F(InfoSource, MissingKeysAreWrittenEmpty)
{
    CString strUrl;
    EXPECT_FALSE(ResolveInfoIndexSource(NULL, "", &strUrl, NULL, "P1", "新键", INFO_PATH_FILE, NULL));
    EXPECT_FALSE(ResolveInfoIndexSource(NULL, "", &strUrl, NULL, "P1", "空白", INFO_PATH_FILE, NULL));
    CStringArray arrKeys;
    ReadIniSectionKeys("P1", arrKeys, m_strPaths);
    bool bListed = false;
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        bListed = bListed || arrKeys[i] == "新键";
    EXPECT_TRUE(bListed);
    EXPECT_FALSE(ResolveInfoIndexSource(NULL, "", &strUrl, NULL, "P1", "上证F10资讯路径", "", NULL));
}

TEST_F(InfoSource, ItemSourcesUseTheRecordsFile)
{
    InfoIndexRecord record = {};
    strcpy(record.szFile, "2024\\0115\\A1.htm");
    StockKey sh = InfoTestKey(0x1101, "600000");
    CString strUrl, strType;
    // A named configuration file: the file-name part of the record's file.
    ASSERT_TRUE(ResolveInfoContentSource(&sh, &record, "%sF10资讯路径", &strUrl, NULL, "P1", "", INFO_PATH_FILE,
                                         &strType));
    EXPECT_EQ(CString("http://h/item/A1.htm"), strUrl);
    EXPECT_EQ(CString("HTML"), strType);
    // The built-in "%s;%s;html": the whole field.
    ASSERT_TRUE(ResolveInfoContentSource(&sh, &record, "%sF10资讯路径", &strUrl, NULL, "P1", "", "", &strType));
    EXPECT_EQ(CString("2024\\0115\\A1.htm"), strUrl);
    EXPECT_EQ(CString("html"), strType);
    // The record's text goes in literally, the template's directives stay.
    strcpy(record.szFile, "%s%n");
    StockKey sz = InfoTestKey(0x1201, "000001");
    ASSERT_TRUE(ResolveInfoContentSource(&sz, &record, "%sF10资讯路径", &strUrl, NULL, "P1", "", INFO_PATH_FILE,
                                         NULL));
    EXPECT_EQ(CString("%s%n%n%x"), strUrl);
    // Without a record no address is made.
    strUrl = "unchanged";
    ASSERT_TRUE(ResolveInfoContentSource(&sh, NULL, "%sF10资讯路径", &strUrl, NULL, "P1", "", "", NULL));
    EXPECT_EQ(CString("unchanged"), strUrl);
}

// Every item and every attachment is asked for by an address of its own:
// an item address without "%s" (a tree entry's type word) is followed by
// the item's file name.
TEST(InfoItemAddress, EachItemIsNamedByItsOwnAddress)
{
    struct { const char* pszAddress; const char* pszFile; const char* pszNamed; } cases[] = {
        {"http://h/item/%s", "A1.htm", "http://h/item/A1.htm"},
        {"%s", "info/11", "info/11"},
        {"list", "11", "list/11"},
        {"list", "12", "list/12"},
        {"/focus/", "1.txt", "/focus/1.txt"},
        {"c:\\focus\\", "1.txt", "c:\\focus\\1.txt"},
        {"焦\\", "9", "焦\\9"},                 // a real separator after a GBK character
        {"\xb1\x5c", "9", "\xb1\x5c/9"},         // 0x5C as a GBK character's second byte
        {"list", "", "list"},                    // nothing to name it by
        {"", "7", "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszNamed), NameInfoItemAddress(c.pszAddress, c.pszFile)) << c.pszAddress << " " << c.pszFile;
}

TEST_F(InfoSource, AListEntrysItemsAndAttachmentsHaveAddressesOfTheirOwn)
{
    m_files.Write("InfoTree.ini", "[模拟资讯-特色]\r\n今日焦点=焦点类;list\r\n");
    InfoIndexRecord record = {};
    CString strUrl;
    struct { const char* pszPath; const char* pszAddress; } cases[] = {
        {"info/1.txt", "list/1.txt"},   // the item's text
        {"info/11", "list/11"},         // its attachment in slot 11
        {"info/12", "list/12"},         // and in slot 12
        {"12345002", "list/12345002"},  // a numbered item's second attachment
    };
    for (const auto& c : cases)
    {
        strcpy(record.szFile, c.pszPath);
        ASSERT_TRUE(ResolveInfoContentSource(NULL, &record, "%s特色资讯路径", &strUrl, NULL, "模拟资讯-特色", "今日焦点",
                                             "InfoTree.ini", NULL));
        EXPECT_EQ(CString(c.pszAddress), strUrl) << c.pszPath;
    }
}

TEST_F(InfoSource, NamesFromOutsideNeverLeaveTheClientFolder)
{
    StockKey sh = InfoTestKey(0x1101, "600000");
    CString strUrl, strDir;
    const CString strOutside = GetSysPath(SYSPATH_INFODATA) + "..\\";
    // A provider or path key that would name a folder outside InfoData\.
    EXPECT_FALSE(ResolveInfoIndexSource(&sh, "%sF10资讯路径", &strUrl, &strDir, "..", "", INFO_PATH_FILE, NULL));
    EXPECT_FALSE(ResolveInfoIndexSource(&sh, "", &strUrl, &strDir, "P2", "..", INFO_PATH_FILE, NULL));
    EXPECT_FALSE(ResolveInfoIndexSource(&sh, "", NULL, &strDir, "P1", "a\\..\\..\\b", "", NULL));
    EXPECT_FALSE(ResolveInfoContentSource(&sh, NULL, "", NULL, &strDir, "C:", "k", "", NULL));
    EXPECT_FALSE(InfoSettingFiles::Exists(strOutside + "上证F10资讯路径"));
    // A configuration file outside Setting\ is never read or written.
    EXPECT_FALSE(ResolveInfoIndexSource(&sh, "%sF10资讯路径", &strUrl, NULL, "P1", "", "..\\Torqu.ini", NULL));
    EXPECT_FALSE(ResolveInfoContentSource(&sh, NULL, "%sF10资讯路径", &strUrl, NULL, "P1", "", "c:\\x.ini", NULL));
    EXPECT_FALSE(InfoSettingFiles::Exists("c:\\x.ini"));
}

TEST(InfoFileNames, LocalNamesOfItems)
{
    struct { const char* pszPath; const char* pszTitle; const char* pszName; } cases[] = {
        {"http://h/news/a1.htm", "标题", "标题_a1.htm"},
        {"2024\\0115\\A1.htm", "", "A1.htm"},
        {"f10.asp?code=600000", " 公告: 年报 ", "公告- 年报_f10.asp-code=600000"},
        {"a/b/", "t", ""},                    // no file name
        {"..", "", ""},                       // never a folder
        {"x/..", "t", "t_.."},                // joined, it is only a name
        {"a|b<c>\"d*\t", "", "a-b-c--d--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszName), BuildInfoFileName(c.pszPath, c.pszTitle)) << c.pszPath;
    // A GBK character whose second byte is '\\' stays whole.
    EXPECT_EQ(CString("淺.htm"), MakeValidInfoFileName("淺.htm"));
    EXPECT_EQ(CString(), MakeValidInfoFileName("."));
    // Long names are cut on whole characters.
    CString strLong;
    for (int i = 0; i < 100; i++)
        strLong += "资";
    CString strName = BuildInfoFileName("a.htm", strLong);
    EXPECT_EQ(64 + 1 + 5, strName.GetLength());
    EXPECT_EQ(4, FitWholeChars("资讯x", 4));
    EXPECT_EQ(2, FitWholeChars("资讯x", 3));
}

} // namespace
