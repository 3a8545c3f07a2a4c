// The status bar (kind 4099): its height from FilterMenu.cfg, the strip
// above the status window, the strip's message page and the program-wide
// variable of the status window.
#include "DockBarsFixture.h"
#include "toolbars/DlgToolBarStatus.h"
#include "base/SysPath.h"

namespace {

std::vector<std::string> s_events;   // "made <url>" and the addresses shown

// The 93 x 17 size matches no rectangle expected below, so a window that the bar's layout failed
// to place would be noticed.
CWnd* MakeChild(CWnd* pParent, UINT nId)
{
    CWnd* pWnd = new CWnd;
    if (!pWnd->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 93, 17), pParent, nId))
    {
        delete pWnd;
        return NULL;
    }
    return pWnd;
}

CWnd* MakeStatusWindow(CDlgToolBarStatus* pBar)
{
    return MakeChild(pBar, STATUSBAR_WINDOW_ID);
}

// The event is noted before the window is made and carries the address, so the tests can check
// both that a strip was asked for and with which page.
CWnd* MakeStrip(CDlgToolBarStatus* pBar, LPCSTR lpszUrl)
{
    s_events.push_back(std::string("made ") + lpszUrl);
    return MakeChild(pBar, STATUSBAR_STRIP_ID);
}

void ShowPage(CWnd*, LPCSTR lpszUrl)
{
    s_events.push_back(lpszUrl);
}

// Replaces the hooks that create the shell's windows and gives each test its own option file.
// MakeBar then runs the same two steps for all of them, so the options must be written before it
// is called.
class StatusBars : public DockBars
{
protected:
    void SetUp() override
    {
        DockBars::SetUp();
        // The whole hook structure is saved, so members that the tests leave alone come back
        // unchanged too.
        m_oldHooks = g_statusBarHooks;
        g_statusBarHooks.pfnCreateStatusWnd = &MakeStatusWindow;
        g_statusBarHooks.pfnCreateInfoStrip = &MakeStrip;
        g_statusBarHooks.pfnShowWebPage = &ShowPage;
        s_events.clear();
    }
    void TearDown() override
    {
        // The bars are destroyed while the test's hooks are still installed; the old hooks return
        // afterwards.
        DockBars::TearDown();
        g_statusBarHooks = m_oldHooks;
        ::DeleteFileA(CDlgToolBarStatus::GetFilterMenuFile());
    }
    // Starts from a deleted file, so no key survives from an earlier case. A NULL value writes no
    // key, which is how the cases express a missing option.
    static void WriteOptions(const char* pszValue, const char* pszMax, const char* pszUrl)
    {
        const CString strFile = CDlgToolBarStatus::GetFilterMenuFile();
        ::DeleteFileA(strFile);
        ::WritePrivateProfileStringA("选项", "是否使用超文本状态条_资讯浏览", pszValue, strFile);
        ::WritePrivateProfileStringA("选项", "是否使用超文本状态条_资讯浏览_MAX", pszMax, strFile);
        ::WritePrivateProfileStringA("选项", "是否使用超文本状态条_资讯浏览_URL", pszUrl, strFile);
    }
    // The bar as the main frame makes it: cache, then Setup.
    CDlgToolBarStatus* MakeBar()
    {
        CDlgToolBarStatus* pBar = DYNAMIC_DOWNCAST(CDlgToolBarStatus, Bar(DOCKBAR_KIND_STATUS));
        if (pBar == nullptr)
            return nullptr;
        // Setup receives the address of the variable, not its value, so that the bar can clear it
        // later when its window goes.
        m_pStatus = pBar->Setup(&m_pStatusVar);
        // The object is really the plain CWnd from MakeStatusWindow. The cast is harmless here
        // because the tests compare the pointer with null and call nothing through it.
        m_pStatusVar = (CMainStatusBar*)m_pStatus;
        m_pFrame->RecalcLayout();
        return pBar;
    }
    CRect ChildRect(CWnd* pChild, CWnd* pBar)
    {
        CRect rc;
        pChild->GetWindowRect(&rc);
        pBar->ScreenToClient(&rc);
        return rc;
    }

    StatusBarHooks m_oldHooks = {};
    CWnd* m_pStatus = nullptr;
    CMainStatusBar* m_pStatusVar = nullptr;
};

} // namespace

// The status window takes 20 pixels and the strip adds the option's value: 20 + 40 = 60. A MAX of
// "0" still makes the strip but starts at 20, whereas a value of "0" makes no strip.
TEST_F(StatusBars, TheStripOptionGivesTheHeightAndSplitsTheBar)
{
    struct Case
    {
        const char* pszValue;
        const char* pszMax;     // NULL: no key
        int nBarHeight;
        bool bStrip;
    };
    const Case cases[] = {
        {"40", NULL, 60, true},
        {"40", "1", 60, true},
        {"40", "0", 20, true},   // folded away at the start
        {"0", "1", 20, false},
        {NULL, NULL, 20, false},
    };
    for (const Case& c : cases)
    {
        // Names the case in failure messages, for example "40/0", with "-" for a missing key.
        SCOPED_TRACE(std::string(c.pszValue ? c.pszValue : "-") + "/" + (c.pszMax ? c.pszMax : "-"));
        WriteOptions(c.pszValue, c.pszMax, "http://127.0.0.1/info");
        // Events of the previous round would otherwise count in this one.
        s_events.clear();
        CDlgToolBarStatus* pBar = MakeBar();
        ASSERT_NE(nullptr, pBar);
        ASSERT_NE(nullptr, m_pStatus);
        EXPECT_EQ(CRect(0, 600 - c.nBarHeight, 800, 600), BarRect(pBar));
        EXPECT_EQ(c.bStrip, pBar->m_pInfoStrip != nullptr);
        if (c.bStrip)
        {
            // One event means the strip was made once and no page was shown separately.
            EXPECT_EQ(std::vector<std::string>{"made http://127.0.0.1/info"}, s_events);
            // The strip above, the status window's 20 pixels below it
            // (placed 3 pixels beyond them at top and bottom).
            pBar->m_sizeDefault.cy = 60;
            // The height was just forced to 60, so the folded case, which starts at 20, goes
            // through the same layout check as the others.
            m_pFrame->RecalcLayout();
            EXPECT_EQ(CRect(0, 0, 800, 40), ChildRect(pBar->m_pInfoStrip, pBar));
            // The window's share is 40 to 60; with 3 pixels more on both sides that gives 37 to
            // 63.
            EXPECT_EQ(CRect(0, 37, 800, 63), ChildRect(m_pStatus, pBar));
            // The argument decides the answer even though a strip exists: 2 returns it, 1 returns
            // null.
            EXPECT_EQ(pBar->m_pInfoStrip, pBar->EnsureInfoStrip(2));
            EXPECT_EQ(nullptr, pBar->EnsureInfoStrip(1));
        }
        else
        {
            EXPECT_TRUE(s_events.empty());
            EXPECT_EQ(nullptr, pBar->EnsureInfoStrip(2));
            // Without a strip the window's share is 0 to 20, hence -3 to 23.
            EXPECT_EQ(CRect(0, -3, 800, 23), ChildRect(m_pStatus, pBar));
        }
        // The bar's window takes the status window and clears the variable.
        const HWND hStatus = m_pStatus->m_hWnd;
        pBar->DestroyWindow();
        EXPECT_EQ(nullptr, m_pStatusVar);
        EXPECT_FALSE(::IsWindow(hStatus));
        // The empty cache entry also lets the next round make a new bar, which reads the next
        // case's options.
        EXPECT_EQ(nullptr, FindDockBar(m_pFrame->GetDockBarMap(), DOCKBAR_KIND_STATUS));
    }
}

// The address holds the placeholder twice, so replacing just the first one would show up as a
// difference.
TEST_F(StatusBars, InfoMessagesFillEveryMessagePlaceOfTheAddress)
{
    WriteOptions("40", "1", "http://127.0.0.1/m?id=%msgid%&back=%msgid%");
    CDlgToolBarStatus* pBar = MakeBar();
    ASSERT_NE(nullptr, pBar);
    // Removes the "made" event from the strip's creation, leaving the shown address alone in the
    // list.
    s_events.clear();
    pBar->ShowInfoMessage(123);
    EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/m?id=123&back=123"}, s_events);

    // Without a strip nothing is shown.
    pBar->DestroyWindow();
    WriteOptions("0", "1", "http://127.0.0.1/m?id=%msgid%");
    // The former bar left the cache with its window, so this is a new one that reads the option
    // "0".
    pBar = MakeBar();
    ASSERT_NE(nullptr, pBar);
    s_events.clear();
    pBar->ShowInfoMessage(5);
    EXPECT_TRUE(s_events.empty());
}

TEST_F(StatusBars, WithoutTheShellsWindowsTheBarHasNoStatusWindow)
{
    g_statusBarHooks = StatusBarHooks{};
    WriteOptions("40", "1", "http://127.0.0.1/");
    CDlgToolBarStatus* pBar = MakeBar();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(nullptr, m_pStatus);
    EXPECT_EQ(nullptr, pBar->m_pInfoStrip);
    // The height follows the option alone: 20 + 40 = 60 pixels are kept although neither child
    // window could be made.
    EXPECT_EQ(CRect(0, 540, 800, 600), BarRect(pBar));
}
