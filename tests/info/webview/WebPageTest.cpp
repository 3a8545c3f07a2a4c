// The web browser page: opening addresses (the shown one again, none at
// all), new tabs with and without "ActiveNewWnd", the last tab closed, the
// address bar driven by keys and its button, back and forward, texts
// fetched for "KQINFOKQURL" into Setting\OutTxt\ and the page file.
#include "WebViewFixture.h"
#include "pages/CoolTabItem.h"
#include "pages/ThemedPopupMenu.h"
#include "support/ArchiveRoundTrip.h"
#include "support/SilentServer.h"
#include <algorithm>

namespace {

class WebPage : public WebViewFixture
{
protected:
    void SetStartPage(const std::string& url)
    {
        HKEY hKey = NULL;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main", 0, NULL, 0,
                                    KEY_ALL_ACCESS, NULL, &hKey, NULL),
                  ERROR_SUCCESS);
        ::RegSetValueExA(hKey, "Start Page", 0, REG_SZ, (const BYTE*)url.c_str(), (DWORD)url.size() + 1);
        ::RegCloseKey(hKey);
    }
};

} // namespace

TEST_F(WebPage, TheShownAddressIsNotLoadedAgainAndNoAddressWithoutAPageGoesHome)
{
    server.AddPage("/home.htm", "200 OK", "text/html", "<title>home</title><p>home</p>");
    server.AddPage("/a.htm", "200 OK", "text/html", "<title>a</title><p>a</p>");
    SetStartPage(server.Url("/home.htm"));
    MakeView();
    // No tab, no page: the empty address goes to the start page.
    m_pView->OpenURL("");
    ASSERT_EQ(m_pView->GetViewCount(), 1);
    RecordingIEView* pTab = m_pView->Active();
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + server.Url("/home.htm")) > 0; }, "the start page"));
    EXPECT_STREQ(m_pView->GetTabBar()->GetTabItem(0)->m_strText, "home");

    ASSERT_TRUE(Load(server.Url("/a.htm")));
    pTab->events.clear();
    // The shown address in another case, and no address (the shown one):
    // no navigation starts.
    for (const std::string& url : {server.Url("/A.HTM"), std::string()})
    {
        m_pView->OpenURL(url.c_str());
        EXPECT_FALSE(pTab->GetBusy()) << url;
        EXPECT_TRUE(pTab->events.empty()) << url;
    }
    EXPECT_STREQ(m_pView->GetAddressText(), server.Url("/a.htm").c_str());
}

TEST_F(WebPage, NewTabsFollowActiveNewWndAndTheLastTabClosedLeavesABlankTab)
{
    struct Case
    {
        const char* pszOption;   // "ActiveNewWnd" of "PimViewTab"; null: none written
        WPARAM wParam;
        int nCurrent;            // the tab current after the new one came
    } cases[] = {
        {"0", 0, 0},
        {"0", 1, 1},
        {"1", 0, 1},
        {NULL, 0, 1},
    };
    server.AddPage("/a.htm", "200 OK", "text/html", "<title>a</title><p>a</p>");
    for (const Case& c : cases)
    {
        ::DeleteFileA(m_strProfile);
        if (c.pszOption != NULL)
            WriteProfile("PimViewTab", "ActiveNewWnd", c.pszOption);
        MakeView();
        ASSERT_TRUE(Load(server.Url("/a.htm")));
        RecordingIEView* pFirst = m_pView->Active();
        const HWND hNew = (HWND)m_pView->SendMessage(IEVIEW_WM_NEW_TAB, c.wParam, 0);
        ASSERT_EQ(m_pView->GetViewCount(), 2);
        EXPECT_EQ(hNew, m_pView->Tab(1)->m_hWnd);
        EXPECT_STREQ(m_pView->GetTabBar()->GetTabItem(1)->m_strText, HTMLMAN_WAIT_CAPTION);
        EXPECT_EQ(m_pView->GetTabBar()->GetCurSel(), c.nCurrent) << (c.pszOption ? c.pszOption : "none") << c.wParam;
        EXPECT_EQ(m_pView->Active(), c.nCurrent == 0 ? pFirst : m_pView->Tab(1));
        TearDown();
        m_pMain = NULL;
    }

    // Closing the only tab leaves one tab showing about:blank.
    MakeView();
    ASSERT_TRUE(Load(server.Url("/a.htm")));
    EXPECT_EQ(m_pView->CloseActiveTab(), 0);
    ASSERT_EQ(m_pView->GetViewCount(), 1);
    RecordingIEView* pBlank = m_pView->Active();
    ASSERT_NE(pBlank, nullptr);

    EXPECT_EQ(pBlank->Count("Document " + server.Url("/a.htm")), 0);   // a new tab
    ASSERT_TRUE(Pump([&] { return pBlank->Count("Document about:blank") > 0; }, "about:blank"));
    EXPECT_EQ(std::string(pBlank->GetLocationURL()), "about:blank");
}

TEST_F(WebPage, TheAddressBarOpensWhatIsTypedBackAndForwardFollow)
{
    server.AddPage("/one.htm", "200 OK", "text/html", "<title>one</title><p>one</p>");
    server.AddPage("/two.htm", "200 OK", "text/html", "<title>two</title><p>two</p>");
    MakeView();
    ASSERT_TRUE(Load(server.Url("/one.htm")));
    RecordingIEView* pTab = m_pView->Active();
    CWnd* pBox = m_pView->GetAddressBar().GetDlgItem(HTMLMAN_ADDRESS_BOX);
    ASSERT_NE(pBox, nullptr);
    CRect rcBox;
    pBox->GetClientRect(&rcBox);
    // The bar stands above the tab.
    CRect rcBar, rcTab;
    m_pView->GetAddressBar().GetWindowRect(&rcBar);
    pTab->GetWindowRect(&rcTab);
    EXPECT_EQ(rcBar.Height(), HTMLMAN_ADDRESS_BAR_HEIGHT);
    EXPECT_LE(rcBar.bottom, rcTab.top);
    // The address box is the bar's own (CAddressBar): 10 pixels right of
    // "转到", as high as it, to one pixel before the bar's right edge.
    CWnd* pGoButton = m_pView->GetAddressBar().GetDlgItem(HTMLMAN_GO_BUTTON);
    ASSERT_NE(pGoButton, nullptr);
    EXPECT_EQ(pBox, (CWnd*)&m_pView->GetAddressBar().GetCombo());
    CRect rcGoBar, rcBoxBar, rcBarClient;
    pGoButton->GetWindowRect(&rcGoBar);
    pBox->GetWindowRect(&rcBoxBar);
    m_pView->GetAddressBar().ScreenToClient(&rcGoBar);
    m_pView->GetAddressBar().ScreenToClient(&rcBoxBar);
    m_pView->GetAddressBar().GetClientRect(&rcBarClient);
    EXPECT_EQ(rcBoxBar.left, rcGoBar.right + 10);
    EXPECT_EQ(rcBoxBar.top, rcGoBar.top);
    EXPECT_EQ(rcBoxBar.right, rcBarClient.right - 1);

    // A click in the box, the address typed, Enter.
    ClickAt(pBox->m_hWnd, POINT{rcBox.Width() / 2, rcBox.Height() / 2});
    const std::string two = server.Url("/two.htm");
    CEdit* pEdit = ((CComboBoxEx*)pBox)->GetEditCtrl();
    ASSERT_NE(pEdit, nullptr);
    ASSERT_TRUE(Pump([&] { return ::GetFocus() == pEdit->m_hWnd; }, "the address box focused"));
    pEdit->SetSel(0, -1);
    for (char ch : two)
    {
        const SHORT vk = ::VkKeyScanA(ch);
        Key(LOBYTE(vk), false, (HIBYTE(vk) & 1) != 0);
    }
    Key(VK_RETURN);
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + two) > 0; }, "the typed address"));
    EXPECT_EQ(m_pFrame->typed, "");
    EXPECT_TRUE(pTab->CanGoBack());

    // Back (16130) and forward (16131) through the page's commands; their
    // states follow.
    m_pView->SendMessage(WM_COMMAND, IEVIEW_CMD_BACK, 0);
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + server.Url("/one.htm")) > 1; }, "back"));
    EXPECT_FALSE(pTab->CanGoBack());
    EXPECT_TRUE(pTab->CanGoForward());
    EXPECT_STREQ(m_pView->GetAddressText(), server.Url("/one.htm").c_str());
    m_pView->SendMessage(WM_COMMAND, IEVIEW_CMD_FORWARD, 0);
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + two) > 1; }, "forward"));

    // The button "转到" opens the box's text.
    pEdit->SetWindowText(server.Url("/one.htm").c_str());
    CWnd* pGo = m_pView->GetAddressBar().GetDlgItem(HTMLMAN_GO_BUTTON);
    ASSERT_NE(pGo, nullptr);
    CRect rcGo;
    pGo->GetClientRect(&rcGo);
    ClickAt(pGo->m_hWnd, POINT{rcGo.Width() / 2, rcGo.Height() / 2});
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + server.Url("/one.htm")) > 2; }, "the button's address"));
}

TEST_F(WebPage, ClickAddressesWithKqInfoKqUrlFetchTheirTextIntoOutTxt)
{
    const std::string text = "资讯正文 line one\r\nline two\r\n";
    server.AddPage("/news.txt", "200 OK", "text/plain", text);
    server.AddPage("/gone.txt", "404 Not Found", "text/plain", "missing");
    server.AddPageClaiming("/huge.txt", "short", "9000000");
    server.AddPageClaiming("/short.txt", "short", "100");
    MakeView();
    const std::string folder = (LPCSTR)(GetSysPath(SYSPATH_SETTING) + "OutTxt\\");
    testsupport::RemoveFolderTree(folder);
    struct Case
    {
        std::string url;
        const char* pszFile;   // the file in OutTxt\ that must hold the text; null: none written
        LRESULT nAnswer;
    } cases[] = {
        {server.Url("/news.txt") + "?KQINFOKQURL&news1", "news1.txt", 1},
        {server.Url("/news.txt") + "?kqinfokqurl", NULL, 0},                  // one part: nothing fetched
        {server.Url("/news.txt") + "?KQINFOKQURL&..\\..\\evil", NULL, 0},     // no file name
        {server.Url("/news.txt") + "?KQINFOKQURL&a:b", NULL, 0},
        {server.Url("/gone.txt") + "?KQINFOKQURL&gone", NULL, 0},
        {server.Url("/huge.txt") + "?KQINFOKQURL&huge", NULL, 0},             // beyond 8 MB
        {server.Url("/short.txt") + "?KQINFOKQURL&short", NULL, 0},           // shorter than it says
        {"KQINFOKQURL&x", NULL, 1},                                           // the marker at the start: no fetch
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_pView->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)c.url.c_str()), c.nAnswer) << c.url;
        if (c.pszFile == NULL)
            continue;
        const std::string path = folder + c.pszFile;
        EXPECT_EQ(testsupport::ReadWholeFile(path), text);
        RecordingIEView* pTab = m_pView->Active();
        ASSERT_NE(pTab, nullptr);
        ASSERT_TRUE(Pump([&] { return pTab->Count("Document ") > 0 && !pTab->GetBusy(); }, "the text shown"));
        CString strShown = pTab->GetLocationURL();
        strShown.MakeUpper();
        EXPECT_GE(strShown.Find("OUTTXT"), 0) << (LPCSTR)strShown;
    }
    for (const char* pszName : {"gone.txt", "huge.txt", "short.txt", "evil.txt"})
        EXPECT_FALSE(testsupport::PathExists(folder + pszName)) << pszName;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((folder + "*.part").c_str(), &found);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE);
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
    // The tab's own message number closes the active tab.
    m_pView->SendMessage(IEVIEW_WM_NEW_TAB, 1, 0);
    ASSERT_EQ(m_pView->GetViewCount(), 2);
    EXPECT_EQ(m_pView->SendMessage(g_nMsgHtmlClickUrl, g_nMsgHtmlClickUrl, 0), 0);
    EXPECT_EQ(m_pView->GetViewCount(), 1);
}

TEST_F(WebPage, ThePageFileKeepsTheAddressAndBothAssociationStrings)
{
    server.AddPage("/600000.htm", "200 OK", "text/html", "<title>f10</title><p>f10</p>");
    MakeView();
    // An information record: address, association name, template.
    char record[640] = {};
    const std::string url = server.Url("/600000.htm");
    strcpy(record, url.c_str());
    strcpy(record + 256, "  个股资料 ");
    strcpy(record + 384, (server.Url("/%s.htm") + "  ").c_str());
    m_pView->SetInfoItem(record);
    EXPECT_STREQ(m_pView->GetLinkName(), "个股资料");
    EXPECT_STREQ(m_pView->GetLinkTemplate(), server.Url("/%s.htm").c_str());
    RecordingIEView* pTab = m_pView->Active();
    ASSERT_NE(pTab, nullptr);
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + url) > 0; }, "the record's address"));

    RecordingHtmlManView* pSecond = new RecordingHtmlManView;
    ASSERT_TRUE(pSecond->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame, 2, NULL));
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { m_pView->SerializeContent(ar); },
                                  [&](CArchive& ar) { pSecond->SerializeContent(ar); });
    EXPECT_STREQ(pSecond->GetLinkName(), "个股资料");
    EXPECT_STREQ(pSecond->GetLinkTemplate(), server.Url("/%s.htm").c_str());
    RecordingIEView* pLoaded = pSecond->Active();
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_TRUE(Pump([&] { return pLoaded->Count("Document " + url) > 0; }, "the saved address"));
}

namespace {

// The menus the page shows, held back: what the hook saw and its answer.
struct MenuSeen
{
    std::vector<std::string> items;   // "text|id|flags" of the first level, "> text" for a popup's entries
    UINT nAnswer = 0;
    std::string answerText;           // when set, the id of the entry with this text is chosen
};
MenuSeen s_menu;

void ReadMenu(HMENU hMenu, const std::string& prefix)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        char text[128] = "";
        ::GetMenuStringA(hMenu, i, text, sizeof(text), MF_BYPOSITION);
        const UINT nState = ::GetMenuState(hMenu, i, MF_BYPOSITION);
        const UINT nId = ::GetMenuItemID(hMenu, i);
        if (nState & MF_SEPARATOR)
        {
            s_menu.items.push_back(prefix + "-");
            continue;
        }
        std::string flags = std::string(nState & MF_GRAYED ? "g" : "") + (nState & MF_CHECKED ? "c" : "");
        s_menu.items.push_back(prefix + text + "|" + (nId == (UINT)-1 ? std::string("popup") : std::to_string(nId)) +
                               "|" + flags);
        if (!s_menu.answerText.empty() && s_menu.answerText == text)
            s_menu.nAnswer = nId;
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            ReadMenu(hSub, prefix + "> ");
    }
}

UINT HoldMenu(CWnd*, HMENU hMenu, int, int, DWORD)
{
    s_menu.items.clear();
    ReadMenu(hMenu, "");
    return s_menu.nAnswer;
}

bool Has(const std::string& item)
{
    return std::find(s_menu.items.begin(), s_menu.items.end(), item) != s_menu.items.end();
}

} // namespace

TEST_F(WebPage, TheTabMenuFollowsTheBrowserAndRunsItsChoice)
{
    server.AddPage("/one.htm", "200 OK", "text/html", "<title>one</title><p>one</p>");
    server.AddPage("/two.htm", "200 OK", "text/html", "<title>two</title><p>two</p>");
    MakeView();
    ASSERT_TRUE(Load(server.Url("/one.htm")));
    RecordingIEView* pTab = m_pView->Active();
    ThemedMenuHook pfnOld = SetThemedMenuHook(&HoldMenu);
    CoolTabNotify notify = {0, m_pView->GetTabBar()};
    s_menu = MenuSeen();
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    // One page, one tab: back greyed, the middle text size checked, no 关闭.
    EXPECT_TRUE(Has("后退(&B)|1|g"));
    EXPECT_TRUE(Has("前进(&F)|2|g"));
    EXPECT_TRUE(Has("> 中(&M)|13|c"));
    EXPECT_TRUE(Has("> 最大(&G)|11|"));
    EXPECT_TRUE(Has("总是激活最后一个窗口(&W)|16|c"));
    EXPECT_FALSE(Has("关闭(&C)|10|"));

    // 较大: the text size 3, checked the next time.
    s_menu.nAnswer = 12;
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    EXPECT_EQ(pTab->GetTextSize(), 3);
    s_menu.nAnswer = 0;
    ASSERT_TRUE(Load(server.Url("/two.htm")));
    m_pView->SendMessage(IEVIEW_WM_NEW_TAB, 0, 0);
    m_pView->SelectTab(0);
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    EXPECT_TRUE(Has("> 较大(&L)|12|c"));
    EXPECT_TRUE(Has("后退(&B)|1|"));
    EXPECT_TRUE(Has("关闭(&C)|10|"));
    // Back runs in the browser; "ActiveNewWnd" is switched off and written.
    s_menu.nAnswer = 1;
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + server.Url("/one.htm")) > 1; }, "back"));
    s_menu.nAnswer = 16;
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    EXPECT_EQ(::GetPrivateProfileIntA("PimViewTab", "ActiveNewWnd", -1, m_strProfile), 0);
    // 关闭 closes the active tab.
    s_menu.nAnswer = 10;
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    EXPECT_EQ(m_pView->GetViewCount(), 1);
    SetThemedMenuHook(pfnOld);
}

// 停止 of the tab menu ends the load of a page whose server never answers:
// the browser is no longer busy and lets the connection go at once.
TEST_F(WebPage, StopOfTheTabMenuEndsASlowLoad)
{
    server.AddPage("/one.htm", "200 OK", "text/html", "<title>one</title><p>one</p>");
    MakeView();
    ASSERT_TRUE(Load(server.Url("/one.htm")));
    testsupport::SilentServer slow;
    ASSERT_TRUE(slow.Listening());
    RecordingIEView* pTab = m_pView->Active();
    pTab->Navigate(slow.Url("/slow").c_str());
    EXPECT_TRUE(Pump([&] { return slow.Asked(); }, "the slow page asked for"));
    EXPECT_TRUE(pTab->GetBusy());

    ThemedMenuHook pfnOld = SetThemedMenuHook(&HoldMenu);
    CoolTabNotify notify = {0, m_pView->GetTabBar()};
    s_menu = MenuSeen();
    s_menu.answerText = "停止(&P)";
    m_pView->SendMessage(g_nMsgTabRButtonUp, 0, (LPARAM)&notify);
    SetThemedMenuHook(pfnOld);
    EXPECT_TRUE(Has("停止(&P)|3|"));
    EXPECT_FALSE(pTab->GetBusy());
    EXPECT_TRUE(Pump([&] { return slow.Closed(); }, "the stopped load's connection closed"));
}

TEST_F(WebPage, FavouritesAreAddedAsShortcutsAndListedSortedInTheirMenu)
{
    server.AddPage("/fav.htm", "200 OK", "text/html", "<title>收藏的页</title><p>fav</p>");
    server.AddPage("/b.htm", "200 OK", "text/html", "<title>b</title><p>b</p>");
    const std::string folder = testsupport::MakeTempFolder("webfav");
    HKEY hKey = NULL;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                                0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL),
              ERROR_SUCCESS);
    ::RegSetValueExA(hKey, "Favorites", 0, REG_EXPAND_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
    ::RegCloseKey(hKey);
    auto shortcut = [&](const std::string& path, const std::string& url) {
        ::WritePrivateProfileStringA("InternetShortcut", "URL", url.c_str(), (folder + path).c_str());
    };
    shortcut("b.url", server.Url("/b.htm"));
    shortcut("A.url", "http://a.example/");
    ::CreateDirectoryA((folder + "sub").c_str(), NULL);
    ::CreateDirectoryA((folder + "empty").c_str(), NULL);
    shortcut("sub\\c.url", "http://c.example/");
    testsupport::WriteWholeFile(folder + "note.txt", std::string("not a shortcut"));

    MakeView();
    ASSERT_TRUE(Load(server.Url("/fav.htm")));
    // Added: a shortcut named after the title, holding the address.
    ASSERT_TRUE(m_pView->AddToFavorites());
    EXPECT_EQ(std::string(ReadInternetShortcutUrl((folder + "收藏的页.url").c_str())), server.Url("/fav.htm"));

    ThemedMenuHook pfnOld = SetThemedMenuHook(&HoldMenu);
    s_menu = MenuSeen();
    s_menu.answerText = "b";
    ASSERT_TRUE(m_pView->ShowFavoritesMenu(CPoint(100, 100)));
    SetThemedMenuHook(pfnOld);
    // Sorted by name whatever the case, then the sub-folders that hold entries.
    const std::vector<std::string> expected = {"A|1|", "b|2|", "收藏的页|3|", "sub|popup|", "> c|4|"};
    EXPECT_EQ(s_menu.items, expected);
    RecordingIEView* pTab = m_pView->Active();
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + server.Url("/b.htm")) > 0; }, "the chosen favourite"));
    // Organising goes to the system's dialog; Wine's answers that it did
    // nothing, and the view goes on.
    EXPECT_EQ(m_pView->OrganizeFavorites(), 0);
    EXPECT_TRUE(::IsWindow(m_pView->m_hWnd));
    testsupport::RemoveFolderTree(folder);
}
