// The page frame's small rules: market menus by class, information-link
// keywords, the Shanghai/Shenzhen stock test and the styles of commands.
#include <gtest/gtest.h>
#include "pages/FrameUtilities.h"

TEST(FrameUtilities, MarketMenusFollowTheClassAndOtherMenusStayAsTheyAre)
{
    struct Case
    {
        int nBase, nClass, nMenu;
    } cases[] = {
        { 24300, -32768, 24305 }, { 24300, 12288, -1 }, { 24300, 32768, -1 }, { 24300, 4096, 24301 },
        { 24100, 8192, 24102 },   { 24610, 16384, 24613 }, { 24410, 20480, 24413 }, { 24300, 0, -1 },
        { 30000, 4096, 30000 },   { 30000, -1, 30000 },    { 24301, 4096, 24301 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nMenu, GetMarketMenuId(c.nBase, c.nClass)) << c.nBase << " " << c.nClass;
    // Without a page frame the class of the active page is unknown.
    EXPECT_EQ(-1, GetMarketMenuId(24300, -1));
    EXPECT_EQ(0, ResolveMarketClass(-1));
    EXPECT_EQ(8192, ResolveMarketClass(8192));
}

TEST(FrameUtilities, KeywordsStocksAndStyles)
{
    EXPECT_EQ(1, GetInfoLinkType("URL"));
    EXPECT_EQ(2, GetInfoLinkType("urlie"));
    EXPECT_EQ(5, GetInfoLinkType("UrlNotBar"));
    EXPECT_EQ(0, GetInfoLinkType("urls"));
    EXPECT_TRUE(IsShanghaiShenzhenStock(0x1100));
    EXPECT_TRUE(IsShanghaiShenzhenStock(0x120E));
    EXPECT_FALSE(IsShanghaiShenzhenStock(0x1000));
    EXPECT_FALSE(IsShanghaiShenzhenStock(0x1101));
    EXPECT_FALSE(IsShanghaiShenzhenStock(0x2100));
    EXPECT_EQ(137, GetStyleIdOfCommand(29866));
    EXPECT_EQ(144, GetStyleIdOfCommand(29896));
    EXPECT_EQ(136, GetStyleIdOfCommand(29916));
    EXPECT_EQ(-1, GetStyleIdOfCommand(29869));
}
