// Command routing through views, documents, frames and the application;
// menu-item updating; accelerators.
#include "FrameTestApp.h"
#include "fw/CmdUI.h"

namespace {

class CommandRouting : public MdiFixture
{
protected:
    // The popup of the main frame's menu that holds nID, and its index.
    HMENU FindPopup(UINT nID, int* pnIndex)
    {
        HMENU hMenu = ::GetMenu(m_pMainFrame->m_hWnd);
        int nCount = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < nCount; ++i)
        {
            HMENU hPopup = ::GetSubMenu(hMenu, i);
            if (hPopup != NULL && ::GetMenuState(hPopup, nID, MF_BYCOMMAND) != (UINT)-1)
            {
                *pnIndex = i;
                return hPopup;
            }
        }
        return NULL;
    }

    // The state of nID after the main frame has prepared its popup.
    UINT StateAfterInitMenuPopup(UINT nID)
    {
        int nIndex = -1;
        HMENU hPopup = FindPopup(nID, &nIndex);
        if (hPopup == NULL)
            return (UINT)-1;
        m_pMainFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hPopup, MAKELPARAM(nIndex, FALSE));
        return ::GetMenuState(hPopup, nID, MF_BYCOMMAND);
    }
};

TEST_F(CommandRouting, OffersACommandFromTheActiveViewOutwards)
{
    ASSERT_NE(NewTextDoc(), nullptr);

    EXPECT_FALSE(m_pMainFrame->OnCmdMsg(ID_TEST_ROUTE, CN_COMMAND, NULL, NULL));
    // The child frame's own route ends with the application; the main
    // frame and the application again come after it.
    std::vector<std::string> expected = { "view", "doc", "child", "app", "main", "app" };
    EXPECT_EQ(g_log.route, expected);
}

TEST_F(CommandRouting, TheFirstTargetWithAHandlerTakesTheCommand)
{
    ASSERT_NE(NewTextDoc(), nullptr);

    struct Case
    {
        const char* handler;
        std::vector<std::string> route;
    };
    const Case cases[] = {
        { "view", { "view" } },
        { "doc", { "view", "doc" } },
        { "child", { "view", "doc", "child" } },
        { "app", { "view", "doc", "child", "app" } },
        { "main", { "view", "doc", "child", "app", "main" } },
    };
    for (const Case& c : cases)
    {
        g_log.route.clear();
        g_log.handler = c.handler;
        EXPECT_TRUE(m_pMainFrame->OnCmdMsg(ID_TEST_ROUTE, CN_COMMAND, NULL, NULL)) << c.handler;
        EXPECT_EQ(g_log.route, c.route) << c.handler;
    }
}

TEST_F(CommandRouting, MenuCommandsReachTheHandlerThroughTheMainFrame)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);

    m_pMainFrame->SendMessage(WM_COMMAND, ID_TEST_HANDLED);
    EXPECT_EQ(g_log.handledCommands, 1);

    g_log.handler = "main";
    m_pMainFrame->SendMessage(WM_COMMAND, ID_TEST_ROUTE);
    ASSERT_FALSE(g_log.route.empty());
    EXPECT_EQ(g_log.route.back(), "main");
}

TEST_F(CommandRouting, WithoutADocumentTheMainFrameRoutesToItselfAndTheApplication)
{
    EXPECT_FALSE(m_pMainFrame->OnCmdMsg(ID_TEST_ROUTE, CN_COMMAND, NULL, NULL));
    std::vector<std::string> expected = { "main", "app" };
    EXPECT_EQ(g_log.route, expected);
}

TEST_F(CommandRouting, MenuItemsWithoutAHandlerAreDisabled)
{
    ASSERT_NE(NewTextDoc(), nullptr);
    ASSERT_EQ(::GetMenu(m_pMainFrame->m_hWnd), m_pTextTemplate->m_hMenuShared);

    EXPECT_EQ(StateAfterInitMenuPopup(ID_TEST_HANDLED) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(StateAfterInitMenuPopup(ID_TEST_ROUTE) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_NE(StateAfterInitMenuPopup(ID_TEST_NOHANDLER) & MF_GRAYED, 0u);

    // The update handler decides: disabled and checked.
    UINT nState = StateAfterInitMenuPopup(ID_TEST_UPDATE);
    EXPECT_NE(nState & MF_GRAYED, 0u);
    EXPECT_NE(nState & MF_CHECKED, 0u);

    // Without automatic disabling an item without handler is left alone.
    int nIndex;
    HMENU hPopup = FindPopup(ID_TEST_NOHANDLER, &nIndex);
    ::EnableMenuItem(hPopup, ID_TEST_NOHANDLER, MF_BYCOMMAND | MF_ENABLED);
    m_pMainFrame->m_bAutoMenuEnable = FALSE;
    EXPECT_EQ(StateAfterInitMenuPopup(ID_TEST_NOHANDLER) & MF_GRAYED, 0u);
}

TEST_F(CommandRouting, WindowCommandsNeedAnActiveChild)
{
    // The main frame's own menu while no document is open.
    EXPECT_NE(StateAfterInitMenuPopup(ID_WINDOW_CASCADE) & MF_GRAYED, 0u);

    ASSERT_NE(NewTextDoc(), nullptr);
    EXPECT_EQ(StateAfterInitMenuPopup(ID_WINDOW_CASCADE) & MF_GRAYED, 0u);
}

TEST_F(CommandRouting, AcceleratorsOfTheDocumentAndOfTheMainFrame)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CView* pView = FirstView(pDoc);

    // F9 is in the text template's table, F8 in the main frame's.
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = pView->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F9;
    msg.lParam = 0x00430001;
    EXPECT_TRUE(m_pMainFrame->PreTranslateMessage(&msg));
    EXPECT_EQ(g_log.accelCommands, 1);

    g_log.handler = "main";
    msg.wParam = VK_F8;
    msg.lParam = 0x00420001;
    EXPECT_TRUE(m_pMainFrame->PreTranslateMessage(&msg));
    ASSERT_FALSE(g_log.route.empty());
    EXPECT_EQ(g_log.route.back(), "main");

    // Other keys pass.
    msg.wParam = 'A';
    msg.lParam = 0x001E0001;
    EXPECT_FALSE(m_pMainFrame->PreTranslateMessage(&msg));
}

} // namespace
