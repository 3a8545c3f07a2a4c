// The MDI tab bar's update lock: a count of the locks alive, and nothing at
// all while the program has no tab bar.
#include <gtest/gtest.h>
#include "pages/TabBarUpdateLock.h"
#include "pages/TabManagerWnd.h"
#include "base/SysPath.h"

TEST(TabBarUpdateLock, TheBarStaysBusyUntilTheOutermostLockGoes)
{
    {
        // No bar: nothing to set, nothing to crash on.
        ASSERT_EQ(CTabManagerWnd::GetTabBar(), nullptr);
        TabBarUpdateLock lock;
    }
    CTabManagerWnd bar;
    CTabManagerWnd::SetTabBar(&bar);
    {
        TabBarUpdateLock outer;
        EXPECT_EQ(bar.m_bBusy, 1);
        {
            TabBarUpdateLock inner;
            EXPECT_EQ(bar.m_bBusy, 2);
        }
        // The inner lock's end leaves the outer one in force.
        EXPECT_EQ(bar.m_bBusy, 1);
    }
    EXPECT_EQ(bar.m_bBusy, 0);
    CTabManagerWnd::SetTabBar(NULL);
}

TEST(TabBarUpdateLock, WorkspaceStoreLivesInTheSettingFolder)
{
    EXPECT_EQ(GetWindowTabIniPath(), GetSysPath(SYSPATH_SETTING) + "WindowTab.ini");
}
