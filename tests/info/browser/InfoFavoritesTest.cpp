// The favourites files: 520-byte records of an item, its security and its
// source text; one record per item identity; damaged files load nothing.
#include <gtest/gtest.h>
#include "base/InfoFavorites.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include <string>

namespace {

// Zeroing the whole record first gives every byte not set here a known value, which the later
// memcmp against a loaded record relies on. It also ends the title, as strlen leaves out the
// terminator, so pszTitle must be shorter than szTitle.
InfoIndexRecord Record(const char* pszTitle, long lDate, long lTime)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    memcpy(record.szTitle, pszTitle, strlen(pszTitle));
    // The two numbers go in by byte offset, four bytes each: lDate fills bytes 3 to 6 and lTime
    // bytes 7 to 10. memcpy is used because neither offset is aligned for a long.
    memcpy((BYTE*)&record + 3, &lDate, 4);
    memcpy((BYTE*)&record + 7, &lTime, 4);
    return record;
}

// Deletes whatever an earlier run left under this name, so each test starts without the file. The
// folder comes back with its trailing backslash, so the name can be appended directly.
std::string FavoritesFile(const char* pszName)
{
    const std::string strPath = std::string(GetInfoFavoritesDir("")) + pszName;
    ::DeleteFileA(strPath.c_str());
    return strPath;
}

} // namespace

TEST(InfoFavorites, TheFolderIsUnderInfoDataAndStaysThere)
{
    const std::string strBase = std::string(GetSysPath(SYSPATH_INFODATA));
    EXPECT_EQ(strBase + "Favorites\\", (LPCSTR)GetInfoFavoritesDir(""));
    // A named subfolder replaces "Favorites" rather than going below it, and the forward slash
    // comes back as a backslash.
    EXPECT_EQ(strBase + "Search\\Old\\", (LPCSTR)GetInfoFavoritesDir("Search/Old"));
    // Asking for the path also creates the folder, nested levels included.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((strBase + "Search\\Old").c_str()));
    // The last path goes down one level and up two, so it ends above the base although it starts
    // inside it. Each of the four falls back to the default folder.
    for (const char* pszOutside : {"..\\x", "C:\\x", "\\x", "a\\..\\..\\b"})
        EXPECT_EQ(strBase + "Favorites\\", (LPCSTR)GetInfoFavoritesDir(pszOutside)) << pszOutside;
}

TEST(InfoFavorites, TheSameItemIsKeptOnce)
{
    const std::string strPath = FavoritesFile("最近收藏.fav");
    const InfoIndexRecord item = Record("Market Notes", 20070315, 93000);
    const StockKey key = {0x1101, {'6', '0', '0', '0', '0', '0'}};
    EXPECT_EQ(1, AddInfoToFavorites(&item, &key, "%s特色资讯路径", "模拟资讯-特色", "今日焦点", "InfoTree.ini",
                                    strPath.c_str()));
    // The cases share one file and run in order, so whatever one adds is there for the next. With
    // the first item the sum is 1 + 0 + 0 + 1 + 1 + 1 = 4 records.
    const struct
    {
        const char* pszWhat;
        InfoIndexRecord record;
        int nAdded;
    } cases[] = {
        {"the same item", Record("Market Notes", 20070315, 93000), 0},
        {"its title in other letter case", Record("MARKET notes", 20070315, 93000), 0},
        {"another date", Record("Market Notes", 20070316, 93000), 1},
        {"another field at 7", Record("Market Notes", 20070315, 93001), 1},
        {"another title", Record("Market Notes 2", 20070315, 93000), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nAdded, AddInfoToFavorites(&c.record, NULL, "%s特色资讯路径", "a", "b", "c", strPath.c_str()))
            << c.pszWhat;
    const std::string strFile = testsupport::ReadWholeFile(strPath);
    ASSERT_EQ(4u * INFO_FAVORITE_RECORD_SIZE, strFile.size());
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strPath.c_str());
    ASSERT_NE((InfoFavoriteRecord*)NULL, pRecords);
    ASSERT_EQ(4, nCount);
    EXPECT_EQ(0, memcmp(&pRecords[0].record, &item, sizeof(item)));
    EXPECT_EQ(0x1101, pRecords[0].key.wMarketType);
    // The four source texts are joined with semicolons, and "%s" is stored as plain text, not
    // expanded as a format.
    EXPECT_STREQ("%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini", pRecords[0].szSource);
    // Record 1 comes from the "another date" case, which passed no key, so its market type reads
    // as zero.
    EXPECT_EQ(0, pRecords[1].key.wMarketType);
    // The loaded array belongs to the caller and needs delete[].
    delete[] pRecords;
    EXPECT_TRUE(IsInfoInFavorites(&item, strPath.c_str()));
    EXPECT_EQ(0, AddInfoToFavorites(NULL, NULL, "", "", "", "", strPath.c_str()));
    EXPECT_EQ(0, AddInfoToFavorites(&item, NULL, "", "", "", "", ""));
    ::DeleteFileA(strPath.c_str());
}

TEST(InfoFavorites, AnEmptyFileIsDeletedAndADamagedOneLoadsNothing)
{
    const std::string strPath = FavoritesFile("坏文件.fav");
    testsupport::WriteWholeFile(strPath, "");
    // Starts at a nonzero value to show that a load returning NULL still resets the count.
    int nCount = 5;
    EXPECT_EQ((InfoFavoriteRecord*)NULL, LoadInfoFavorites(nCount, strPath.c_str()));
    EXPECT_EQ(0, nCount);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));

    // One byte short of a record, one byte over, and one short of two (2 * 520 - 1 = 1039). The
    // last two hold a complete first record, yet not even that is loaded.
    for (size_t nLength : {(size_t)519, (size_t)521, (size_t)1039})
    {
        testsupport::WriteWholeFile(strPath, std::string(nLength, 'x'));
        EXPECT_EQ((InfoFavoriteRecord*)NULL, LoadInfoFavorites(nCount, strPath.c_str())) << nLength;
        // Unlike the empty file, a damaged one stays on disk at its full length.
        EXPECT_EQ(nLength, testsupport::ReadWholeFile(strPath).size()) << nLength;
        // A damaged file takes no new item either way it is read.
        const InfoIndexRecord item = Record("t", 1, 2);
        EXPECT_FALSE(IsInfoInFavorites(&item, strPath.c_str()));
    }
    EXPECT_EQ((InfoFavoriteRecord*)NULL, LoadInfoFavorites(nCount, ""));
    EXPECT_EQ((InfoFavoriteRecord*)NULL, LoadInfoFavorites(nCount, (strPath + ".none").c_str()));
    ::DeleteFileA(strPath.c_str());
}

TEST(InfoFavorites, ClearingCutsOrDeletesAndAFailedDeleteIsLogged)
{
    const std::string strPath = FavoritesFile("清空.fav");
    const InfoIndexRecord item = Record("t", 1, 2);
    ASSERT_EQ(1, AddInfoToFavorites(&item, NULL, "", "", "", "", strPath.c_str()));
    // FALSE cuts the file to zero length and keeps it; TRUE deletes it.
    EXPECT_EQ(1, ClearInfoFavorites(strPath.c_str(), FALSE));
    EXPECT_EQ(0u, testsupport::ReadWholeFile(strPath).size());
    EXPECT_EQ(0, ClearInfoFavorites((strPath + ".none").c_str(), FALSE));
    EXPECT_EQ(0, ClearInfoFavorites("", TRUE));

    // Held open without sharing deletion, the file cannot go: logged, 1.
    HANDLE hHeld = ::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    // The result is 1 here as well as after a real delete, so only the file's presence and the log
    // tell the two apart.
    EXPECT_EQ(1, ClearInfoFavorites(strPath.c_str(), TRUE));
    ::CloseHandle(hHeld);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));
    const std::string strLog = testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
    // On failure this prints the last 400 bytes of the log. The size check keeps the unsigned
    // subtraction from wrapping when the log is shorter.
    EXPECT_NE(std::string::npos, strLog.find(strPath + "Cann't Remove!")) << strLog.substr(strLog.size() > 400 ? strLog.size() - 400 : 0);
    EXPECT_NE(std::string::npos, strLog.find("VaVirer"));
    // With the handle closed, the same call now removes the file.
    EXPECT_EQ(1, ClearInfoFavorites(strPath.c_str(), TRUE));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));
}
