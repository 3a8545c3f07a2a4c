// The text request packet and the transfer level with its connection icon.
#include <gtest/gtest.h>
#include "market/TextRequest.h"
#include "pages/TrayCommState.h"
#include <string>
#include <vector>

TEST(TextRequest, SizeFollowsTheTextLength)
{
    struct Case
    {
        std::string text;
        int nUnits;
    };
    const Case cases[] = { { "", 2 }, { "1234567", 2 }, { "12345678", 3 }, { "个股资料", 3 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        WORD nSize = 0;
        BYTE* p = BuildTextRequest(c.text.c_str(), 7, nSize, -5);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(20 + 8 * c.nUnits, nSize);
        EXPECT_EQ(0x0506, *(WORD*)p);
        EXPECT_EQ(7, p[2]);
        for (int i = 3; i < 16; i++)
            EXPECT_EQ(0, p[i]) << i;
        EXPECT_EQ(c.nUnits, *(WORD*)(p + 16));
        EXPECT_EQ(0, *(WORD*)(p + 18));
        EXPECT_EQ(-5, *(long*)(p + 20));
        EXPECT_EQ((long)c.text.size(), *(long*)(p + 24));
        EXPECT_EQ(c.text, std::string((const char*)p + 28, c.text.size()));
        for (int i = 28 + (int)c.text.size(); i < nSize; i++)
            EXPECT_EQ(0, p[i]) << i;
        delete[] p;
    }
    // A text beyond a 16-bit packet makes none.
    WORD nSize = 1;
    EXPECT_EQ(nullptr, BuildTextRequest(std::string(70000, 'a').c_str(), 1, nSize, 0));
    EXPECT_EQ(0, nSize);
}

namespace {
std::vector<float> g_levels;
void RecordLevel(float f)
{
    g_levels.push_back(f);
}
} // namespace

TEST(TrayCommState, LevelsAndIcons)
{
    ResetTrayCommState();
    g_levels.clear();
    g_pfnTransferLevelSink = RecordLevel;
    // 0 with the level already 0: only the status bar hears it.
    SetTrayCommState(0);
    EXPECT_EQ(1u, g_levels.size());
    EXPECT_EQ(0, GetTrayIconId());
    // Without a connected link every level is stored and shows no link.
    SetTrayCommState(0.5f);
    EXPECT_FLOAT_EQ(0.5f, GetTrayCommLevel());
    EXPECT_EQ(TRAY_ICON_NO_LINK, GetTrayIconId());
    g_pfnTransferLevelSink = NULL;

    // The busy animation cycles, one phase per call.
    ResetTrayCommState();
    const int aBusy[] = { TRAY_ICON_IDLE, TRAY_ICON_BUSY2, TRAY_ICON_CONNECTED, TRAY_ICON_IDLE };
    for (int nIcon : aBusy)
        EXPECT_EQ(nIcon, ChooseTrayIcon(0.5f, 1, 0));
    EXPECT_EQ(TRAY_ICON_IDLE, ChooseTrayIcon(0, 1, 0));
    EXPECT_EQ(TRAY_ICON_CONNECTED, ChooseTrayIcon(1, 2, 0));
    EXPECT_EQ(TRAY_ICON_PARTIAL, ChooseTrayIcon(-1, 1, 1));
    EXPECT_EQ(TRAY_ICON_OFFLINE_LEVEL, ChooseTrayIcon(-1, 1, 0));
    EXPECT_EQ(TRAY_ICON_NO_LINK, ChooseTrayIcon(1, 0, 3));
    ResetTrayCommState();
}
