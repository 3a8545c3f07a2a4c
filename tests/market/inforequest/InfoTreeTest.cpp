// Look-ups in the information tree file and the advanced-file path.
#include <gtest/gtest.h>
#include "base/AdvanceFileCfg.h"
#include "base/InfoTreeLookup.h"
#include "base/common/InfoSettingFiles.h"

namespace {

TEST(InfoTreeLookup, OnlineInformationSections)
{
    InfoSettingFiles files;
    CStringArray arrSections, arrKeys;
    files.Remember(INFO_TREE_FILE);
    DeleteFileA(GetSysPath(SYSPATH_SETTING) + INFO_TREE_FILE);
    arrSections.Add("stale");
    // A missing file still empties the caller's list, so "stale" does not survive.
    EXPECT_EQ(0, ListOnlineInfoSections(arrSections));
    EXPECT_EQ(0, arrSections.GetSize());
    EXPECT_EQ(0, HasOnlineInfoTree());

    files.Write(INFO_TREE_FILE, "[网上个股资料]\r\n[公告]\r\na=1\r\n[资讯网上个股资料二]\r\nk1=v\r\nk2=v\r\n");
    // A section is taken when its name contains 网上个股资料, also behind other characters; 公告 is left
    // out.
    ASSERT_EQ(2, ListOnlineInfoSections(arrSections));
    EXPECT_EQ(CString("网上个股资料"), arrSections[0]);
    EXPECT_EQ(CString("资讯网上个股资料二"), arrSections[1]);
    arrSections.Add("");
    arrSections.Add("公告");
    // The list now has four names, but the empty name and the section without keys add nothing.
    // That leaves k1, k2 and a, in the order of the sections.
    ASSERT_EQ(3, ListInfoTreeKeys(arrSections, arrKeys));
    EXPECT_EQ(CString("k1"), arrKeys[0]);
    EXPECT_EQ(CString("a"), arrKeys[2]);
    EXPECT_EQ(1, HasOnlineInfoTree());

    // Online sections without keys do not make a tree.
    files.Write(INFO_TREE_FILE, "[网上个股资料]\r\n[公告]\r\na=1\r\n");
    EXPECT_EQ(0, HasOnlineInfoTree());
}

TEST(AdvanceFileCfg, PathInTheSettingsFolder)
{
    EXPECT_EQ(GetSysPath(SYSPATH_SETTING) + "AdvanceFile.cfg", GetAdvanceFileCfgPath());
}

} // namespace
