// The hidden command-image toolbar answers the toolbar control's picture
// queries: the image list of its resource, and per command (or index) the
// picture index among the non-separators; -1 for a command it lacks.
#include "ToolbarFixture.h"
#include <commctrl.h>
#include "uilib/docking/UxCommandImageBar.h"

TEST_F(ToolbarTest, CommandImageBarAnswersPictureQueries)
{
    CUxCommandImageBar* pBar = DockedBar<CUxCommandImageBar>(IDR_TOOLBAR1);
    HIMAGELIST hList = (HIMAGELIST)pBar->SendMessage(TB_GETIMAGELIST);
    ASSERT_NE(hList, (HIMAGELIST)NULL);
    EXPECT_EQ(ImageList_GetImageCount(hList), 5);

    // ID_TOOL_A, 0, ID_TOOL_B, ID_TOOL_C, 0, ID_TOOL_D, ID_TOOL_E
    struct Case { UINT nID; LRESULT nIndex; int nImage; } cases[] = {
        {ID_TOOL_A, 0, 0}, {ID_TOOL_B, 2, 1}, {ID_TOOL_C, 3, 2}, {ID_TOOL_D, 5, 3}, {ID_TOOL_E, 6, 4},
    };
    for (const Case& c : cases)
    {
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
        EXPECT_EQ(pBar->SendMessage(TB_GETBUTTONINFOA, c.nID, (LPARAM)&info), c.nIndex) << c.nID;
        EXPECT_EQ(info.iImage, c.nImage) << c.nID;
        EXPECT_EQ((UINT)info.idCommand, c.nID);
    }
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
    EXPECT_EQ(pBar->SendMessage(TB_GETBUTTONINFOA, 4242, (LPARAM)&info), -1) << "no such command";
    info.dwMask = TBIF_IMAGE | TBIF_BYINDEX;
    EXPECT_EQ(pBar->SendMessage(TB_GETBUTTONINFOA, 1, (LPARAM)&info), 1);
    EXPECT_EQ(info.iImage, -1) << "a separator has no picture";
    info.cbSize = 4;
    EXPECT_EQ(pBar->SendMessage(TB_GETBUTTONINFOA, ID_TOOL_A, (LPARAM)&info), -1) << "a short record";
    EXPECT_EQ(pBar->SendMessage(TB_GETBUTTONINFOA, ID_TOOL_A, 0), -1);
}
