// CUserServiceInfo: the state of a fresh object, the queries before and
// after the service tables are loaded, and what Reset keeps.
#include <gtest/gtest.h>
#include "base/UserServiceInfo.h"

// Exercises the permission object directly: each test builds its own object, fills the tables
// through the setters and reads the answers back, so nothing carries over between tests. The
// loaded flag decides how the tables are read. While it is 0, the service and column-service
// queries answer 1 whatever the tables hold; with it set to 1, the stored states count. A fresh
// object is not a zeroed one, since several fields start at 1 or -1, and Reset has to bring those
// values back.
TEST(UserServiceInfo, FreshObject)
{
    CUserServiceInfo info;
    EXPECT_EQ(1, info.MatchesGroup(0));
    EXPECT_EQ(1, info.IsOwnGroup());
    EXPECT_EQ(0, info.IsLoaded());
    EXPECT_EQ(0u, info.GetRightFlags());
    EXPECT_EQ(1, info.m_lValueE);
    EXPECT_EQ(-1, info.m_lValueP);
    EXPECT_EQ(-1, info.m_lValueQ);
    EXPECT_EQ(1, info.m_lValueS);
    EXPECT_EQ(1, info.m_lValueT);
    EXPECT_STREQ("", info.m_szUserName);
}

TEST(UserServiceInfo, ServiceOpenByLoadedFlag)
{
    CUserServiceInfo info;
    info.SetServiceState(7, 0);
    info.SetServiceState(8, 5);
    struct Case
    {
        signed char cLoaded;
        long lId;
        int nOpen;
    };
    const Case aCases[] = {
        {1, 7, 1}, {1, 8, 0}, {1, 9, 1},   // loaded: held 0 open, held 5 closed, unknown open
        {0, 7, 1}, {0, 8, 1}, {0, 9, 1},   // not loaded: every id open
    };
    for (const Case& c : aCases)
    {
        info.SetLoaded(c.cLoaded);
        EXPECT_EQ(c.nOpen, info.IsServiceOpen(c.lId)) << (int)c.cLoaded << " " << c.lId;
    }
    // 0x80 becomes -128 in a signed char, and IsLoaded must hand it back with its sign, not as 128
    // or a plain 1.
    info.SetLoaded((signed char)0x80);
    EXPECT_LT(info.IsLoaded(), 0);
}

TEST(UserServiceInfo, ColumnAndItemStates)
{
    CUserServiceInfo info;
    EXPECT_EQ(1, info.GetColumnServiceState("unknown", "any"));
    EXPECT_EQ(1, info.GetColumnState("unknown"));
    // An item missing from the table counts as closed even before loading.
    EXPECT_EQ(1, info.IsServiceItemClosed("unknown"));
    EXPECT_EQ(1, info.GetColumnServiceState(NULL, NULL));

    info.SetColumnItem("col", 4);
    info.SetServiceItem("open", 3);
    info.SetServiceItem("shut", 0);
    EXPECT_EQ(4, info.GetColumnState("col"));
    EXPECT_EQ(1, info.GetColumnServiceState("col", "open"));   // not loaded
    info.SetLoaded(1);
    // Column (4) and item (3) are both known here, and the item's own state is what comes back.
    EXPECT_EQ(3, info.GetColumnServiceState("col", "open"));
    EXPECT_EQ(0, info.GetColumnServiceState("col", "none"));
    EXPECT_EQ(0, info.IsServiceItemClosed("open"));
    EXPECT_EQ(1, info.IsServiceItemClosed("shut"));
    EXPECT_EQ(1, info.IsServiceItemClosed("none"));
}

TEST(UserServiceInfo, RightsAndKindBits)
{
    CUserServiceInfo info;
    info.m_dwRights = 0xA0000005u;
    info.m_lKindBits = 0x0F;
    EXPECT_EQ(0xA0000000u, info.GetRightFlags());
    // The held rights and this mask share 0xA0000004, but the top four bits are left out of the
    // answer; GetRightFlags reports those.
    EXPECT_EQ(0x4u, info.TestRights(0xF0000004u));
    EXPECT_EQ(0x30000000u, CUserServiceInfo::RightFlagsOf(0x3FFFFFFFu));
    // A plain AND of 0x0F and 0xFF would give 15, so bit 3 is not passed on.
    EXPECT_EQ(7, info.TestKindBits(0xFF));
    info.m_lUserId = 12;
    EXPECT_EQ(1, info.IsUserId(12));
    EXPECT_EQ(0, info.IsOwnGroup());
}

TEST(UserServiceInfo, ResetKeepsOpenStarDateAndMN)
{
    CUserServiceInfo info;
    // Reset must leave these first four fields alone; what is set after them has to return to the
    // fresh state.
    info.m_lOpenStar = 1;
    info.m_lInfoDate = 20240102;
    info.m_lValueM = 3;
    info.m_lValueN = 4;
    info.m_lValueE = 9;
    info.m_lValueP = info.m_lValueQ = 7;
    info.m_lGroupId = 5;
    info.m_strFolder = "abc";
    info.m_strTextU = "u";
    info.SetLoaded(1);
    info.SetServiceItem("item", 1);
    info.SetColumnItem("col", 1);
    info.SetServiceState(1, 1);
    info.m_mapNamedTexts.SetAt("k", "v");
    strcpy(info.m_szUserName, "name");

    info.Reset();

    EXPECT_EQ(1, info.m_lValueE);
    EXPECT_EQ(-1, info.m_lValueP);
    EXPECT_EQ(-1, info.m_lValueQ);
    EXPECT_EQ(1, info.m_lOpenStar);
    EXPECT_EQ(20240102, info.m_lInfoDate);
    EXPECT_EQ(3, info.m_lValueM);
    EXPECT_EQ(4, info.m_lValueN);
    EXPECT_EQ(0, info.m_lGroupId);
    EXPECT_EQ(0, info.IsLoaded());
    EXPECT_STREQ("", info.m_szUserName);
    EXPECT_TRUE(info.m_strFolder.IsEmpty());
    EXPECT_TRUE(info.m_strTextU.IsEmpty());
    EXPECT_TRUE(info.m_mapServiceItems.IsEmpty());
    EXPECT_TRUE(info.m_mapColumnItems.IsEmpty());
    EXPECT_TRUE(info.m_mapServiceStates.IsEmpty());
    EXPECT_TRUE(info.m_mapNamedTexts.IsEmpty());
}
