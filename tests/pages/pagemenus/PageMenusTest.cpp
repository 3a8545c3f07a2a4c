// The page menus' user-block items and the watch-list item.
#include <gtest/gtest.h>
#include "base/blocks/BlockTestSupport.h"
#include "base/BlockDefConversion.h"
#include "pages/PageBlockMenus.h"
#include "support/TestFiles.h"
#include <string>

namespace {

class PageMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        ::CreateDirectoryA(GetBlockFolder(), NULL);
    }
};

TEST_F(PageMenus, TwentyFiveUserBlocksGiveTwentyItemsAndTheCurrentIsChecked)
{
    // The watch list comes first and 24 numbered blocks follow, 25 in all, which is more than the
    // menu takes.
    std::string strDef = "[自定义板块]\r\n自选板块=-\r\n";
    for (int i = 1; i < 25; ++i)
        strDef += "块" + std::to_string(i) + "=\r\n";
    blocktest::WriteBytes(BLOCKDEF_USER_FILE, strDef);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The result counts block items only; the separator at position 0 makes the menu one longer,
    // 21.
    EXPECT_EQ(20, FillUserBlockMenu(&menu, BLOCK_MENU_USER, "块3"));
    ASSERT_EQ(21, menu.GetMenuItemCount());
    EXPECT_EQ(0u, menu.GetMenuItemID(0));   // separator
    EXPECT_EQ(26237u, menu.GetMenuItemID(1));
    EXPECT_EQ(26256u, menu.GetMenuItemID(20));
    // Position 4 is checked because the separator, the watch list, 块1 and 块2 come before 块3.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(i == 4, (menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0) << i;
    CMenu flagged;
    ASSERT_TRUE(flagged.CreatePopupMenu());
    // With 1 as the last argument the same blocks get command numbers from 27476 on.
    FillUserBlockMenu(&flagged, BLOCK_MENU_USER, "", 1);
    EXPECT_EQ(27476u, flagged.GetMenuItemID(1));
    // A chosen item maps back to its block.
    StockInfoRecord record;
    // 26240 is 26237 + 3, the fourth block counting the watch list as the first. 26257, tested
    // below, is one past the twentieth item.
    ASSERT_TRUE(ResolveUserBlockCommand(26240, record));
    EXPECT_EQ(130, record.lValue);
    EXPECT_EQ(0x8300, record.lKindWord);
    EXPECT_STREQ("块3", record.GetName());
    EXPECT_TRUE(ResolveUserBlockCommand(27476, record));
    EXPECT_STREQ("自选板块", record.GetName());
    EXPECT_FALSE(ResolveUserBlockCommand(26257, record));
}

TEST_F(PageMenus, WatchListItemReadsRemoveForAMember)
{
    blocktest::AddMarket(0x1100, {{1, {"600000", "600001"}}});
    // Both codes exist in the market, but only 600000 is in the watch list file.
    blocktest::WriteBytes("自选板块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000")}));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, WATCH_LIST_COMMAND, "加入到自选板块\tIns");
    // Detach hands the submenu's handle to the parent menu, which destroys it; otherwise sub's
    // destructor would destroy it too.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "板块");
    // The non-member is tried first, while the caption is still the original one.
    EXPECT_FALSE(MarkWatchListItem(&menu, blocktest::Key(0x1101, "600001")));
    EXPECT_TRUE(MarkWatchListItem(&menu, blocktest::Key(0x1101, "600000")));
    char sz[64] = "";
    ::GetMenuStringA(::GetSubMenu(menu.m_hMenu, 0), 0, sz, sizeof(sz), MF_BYPOSITION);
    EXPECT_STREQ("从自选板块删除\tIns", sz);
}

}
