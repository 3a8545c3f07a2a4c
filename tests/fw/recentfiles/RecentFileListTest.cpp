// CRecentFileList: newest first, a path added again moves to the front,
// display names relative to the current folder and cut to the file name.
#include "fw/RecentFileList.h"
#include <gtest/gtest.h>

TEST(RecentFileList, AddMovesToTheFront)
{
    CRecentFileList list(0xE110, "Recent File List", "File%d", 4);
    EXPECT_EQ(list.GetSize(), 4);
    list.Add("C:\\a\\one.qte");
    list.Add("C:\\a\\two.qte");
    list.Add("C:\\A\\ONE.qte");   // the same file in another case
    EXPECT_STREQ(list[0], "C:\\A\\ONE.qte");
    EXPECT_STREQ(list[1], "C:\\a\\two.qte");
    EXPECT_STREQ(list[2], "");
    for (const char* psz : {"x1", "x2", "x3", "x4"})
        list.Add(psz);
    EXPECT_STREQ(list[0], "x4");
    EXPECT_STREQ(list[3], "x1");
    list.Remove(0);
    EXPECT_STREQ(list[0], "x3");
    EXPECT_STREQ(list[3], "");
    list.Add("");
    EXPECT_STREQ(list[0], "x3");
}

TEST(RecentFileList, DisplayNames)
{
    CRecentFileList list(0xE110, "Recent File List", "File%d", 4, 20);
    list.Add("C:\\work\\pages\\quotes.qte");
    list.Add("D:\\other\\a-rather-long-folder-name\\board.qte");
    list.Add("C:\\work\\页面\\报价.qte");
    CString str;
    const char* pszCur = "C:\\WORK";
    ASSERT_TRUE(list.GetDisplayName(str, 2, pszCur, 7));
    EXPECT_STREQ(str, "pages\\quotes.qte");
    ASSERT_TRUE(list.GetDisplayName(str, 0, pszCur, 7));
    EXPECT_STREQ(str, "页面\\报价.qte");
    // longer than 20 characters: the file name alone
    ASSERT_TRUE(list.GetDisplayName(str, 1, pszCur, 7));
    EXPECT_STREQ(str, "board.qte");
    EXPECT_FALSE(list.GetDisplayName(str, 3, pszCur, 7));
    EXPECT_TRUE(str.IsEmpty());
    EXPECT_FALSE(list.GetDisplayName(str, 9, pszCur, 7));
}
