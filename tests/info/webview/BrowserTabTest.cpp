// The browser tab of the web browser page, driven by real clicks and keys:
// the address filter of the profile, the addresses the program's pages talk
// through, the default page for an unreachable server, tab captions, new
// windows as tabs and typing outside the page's text fields.
#include "WebViewFixture.h"
#include <algorithm>
#include "info/webview/KqIERelationStrSetDlg.h"
#include "support/ModalScript.h"
#include "support/RealClick.h"
#include "uilib/theme/ThemedPopupMenu.h"

IMPLEMENT_DYNCREATE(RecordingIEView, CKqIEView)

CWinApp theApp("WebViewTest");

namespace {

class BrowserTab : public WebViewFixture
{
};

} // namespace

TEST_F(BrowserTab, AddressesTheFilterListsWithNonZeroAreNeverShown)
{
    server.AddPage("/target.htm", "200 OK", "text/html", "<title>target</title><p>target</p>");
    const std::string target = server.Url("/target.htm");
    // The same page under the server's name instead of its number.
    const std::string named = "http://localhost:" + std::to_string(server.Port()) + "/target.htm";
    struct Case
    {
        std::string href;       // the link of the page
        const char* pszValue;   // the filter's value for the target address
        bool bShown;
    } cases[] = {
        {target, "1", false},
        {target, "7", false},
        {target, "0", true},
        {named, "1", true},   // the same address written differently
    };
    ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strProfile);
    MakeView();
    int nCase = 0;
    for (const Case& c : cases)
    {
        WriteProfile(IEVIEW_FILTER_SECTION, target, c.pszValue);
        const std::string page = LinkPage("/filter" + std::to_string(nCase++) + ".htm", c.href);
        ASSERT_TRUE(Load(page));
        RecordingIEView* pTab = m_pView->Active();
        pTab->events.clear();
        const std::string& href = c.href;
        Click(pTab, FindNode(pTab, L"a", 0));
        if (c.bShown)
        {
            ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + href) > 0; }, "the document of " + href));
            EXPECT_EQ(std::string(pTab->GetLocationURL()), href);
        }
        else
        {
            // The click went through the filter at once: no load started.
            EXPECT_EQ(pTab->Count("Cancelled " + href), 1) << c.pszValue;
            EXPECT_FALSE(pTab->GetBusy());
            EXPECT_EQ(std::string(pTab->GetLocationURL()), page);
        }
    }
}

TEST_F(BrowserTab, ProgramAddressesCloseTheTabDownloadOrLoadNormally)
{
    MakeView();
    // "closewindow" in lower case closes the tab it is clicked in.
    const std::string first = LinkPage("/first.htm", "/x/closewindow.htm");
    ASSERT_TRUE(Load(first));
    m_pView->SendMessage(IEVIEW_WM_NEW_TAB, 1, 0);
    ASSERT_EQ(m_pView->GetViewCount(), 2);
    const std::string second = LinkPage("/second.htm", "/y/closewindow");
    ASSERT_TRUE(Load(second));
    RecordingIEView* pSecond = m_pView->Active();
    RecordingIEView* pFirst = m_pView->Tab(0);
    Click(pSecond, FindNode(pSecond, L"a", 0));
    ASSERT_TRUE(Pump([&] { return m_pView->GetViewCount() == 1; }, "the tab closed"));
    EXPECT_EQ(m_pView->Active(), pFirst);

    // KQINFOKQURL: with "&" the download window opens named after the
    // second-to-last part; without "&" nothing opens, the address is still
    // cancelled. KQINFOATTATCH outside an information browser loads.
    server.AddPage("/KQINFOATTATCH.htm", "200 OK", "text/html", "<title>attachment</title><p>attachment</p>");
    struct Case
    {
        const char* pszHref;
        bool bDialog;
        bool bLoads;
    } cases[] = {
        {"/get?KQINFOKQURL&report.txt&1", true, false},
        {"/get?kqinfokqurl", false, false},
        {"/KQINFOATTATCH.htm", false, true},
    };
    int nCase = 0;
    for (const Case& c : cases)
    {
        const std::string page = LinkPage("/program" + std::to_string(nCase++) + ".htm", c.pszHref);
        ASSERT_TRUE(Load(page));
        const std::string href = server.Url(c.pszHref);
        Click(pFirst, FindNode(pFirst, L"a", 0));
        if (c.bLoads)
        {
            ASSERT_TRUE(Pump([&] { return pFirst->Count("Document " + href) > 0; }, "the document of " + href));
            EXPECT_EQ(std::string(pFirst->GetLocationURL()), href);
            EXPECT_EQ(CKqIEView::GetDownloadDialog(), nullptr);
            continue;
        }
        EXPECT_EQ(pFirst->Count("Cancelled " + href), 1) << c.pszHref;
        EXPECT_FALSE(pFirst->GetBusy());
        EXPECT_EQ(std::string(pFirst->GetLocationURL()), page);
        CDlgDownloadAttachFile* pDialog = CKqIEView::GetDownloadDialog();
        EXPECT_EQ(pDialog != NULL, c.bDialog) << c.pszHref;
        if (pDialog != NULL)
        {
            EXPECT_TRUE(pDialog->IsWindowVisible());
            CString strCaption;
            pDialog->GetWindowText(strCaption);
            EXPECT_STREQ(strCaption, IEVIEW_DOWNLOAD_CAPTION);
            pDialog->DestroyWindow();
            EXPECT_EQ(CKqIEView::GetDownloadDialog(), nullptr);
        }
    }
}

TEST_F(BrowserTab, UnreachableServersShowTheDefaultPageOtherErrorsKeepTheirPage)
{
    const std::string strDefault = (LPCSTR)(GetSysPath(SYSPATH_SETTING) + "default.htm");
    ASSERT_TRUE(testsupport::WriteWholeFile(strDefault, std::string("<html><head><title>default</title></head>"
                                                                    "<body><p>the default page</p></body></html>")));
    server.AddPage("/gone", "404 Not Found", "text/html", "<title>gone</title><p>missing</p>");
    MakeView();
    ASSERT_TRUE(Load(server.Url("/gone")));
    RecordingIEView* pTab = m_pView->Active();
    EXPECT_EQ(pTab->Count("Error 194 kept"), 1);
    EXPECT_EQ(std::string(pTab->GetLocationURL()), server.Url("/gone"));
    EXPECT_STREQ(pTab->GetTitle(), "gone");

    // No such server (0x800C0005): the default page, and the address box
    // keeps the address asked for.
    const std::string nowhere = "http://no-such-host.invalid/page.htm";
    m_pView->OpenURLInActiveTab(nowhere.c_str());
    ASSERT_TRUE(Pump([&] { return pTab->Count("Error 800C0005 cancelled " + nowhere) > 0; }, "the error"));
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document ") > 1 && !pTab->GetBusy(); }, "the default page"));
    CString strShown = pTab->GetLocationURL();
    strShown.MakeUpper();
    EXPECT_GE(strShown.Find("DEFAULT.HTM"), 0) << (LPCSTR)strShown;
    EXPECT_STREQ(pTab->GetTitle(), "default");
    EXPECT_STREQ(m_pView->GetAddressText(), nowhere.c_str());
    ::DeleteFileA(strDefault.c_str());
}

TEST_F(BrowserTab, TitlesNameTheTabsAndANewWindowBecomesATab)
{
    MakeView();
    struct Case
    {
        const char* pszTitle;
        const char* pszCaption;
    } cases[] = {
        {"12345678901234567890", "12345678901234567890"},
        {"123456789012345678901", "12345678901234567890..."},
        {"资讯资讯资讯资讯资讯资讯资讯资讯资讯资讯资讯", "资讯资讯资讯资讯资讯资讯资讯资讯资讯资讯..."},
    };
    int nCase = 0;
    for (const Case& c : cases)
    {
        const std::string path = "/title" + std::to_string(nCase++) + ".htm";
        server.AddPage(path, "200 OK", "text/html; charset=gbk",
                       std::string("<title>") + c.pszTitle + "</title><p>x</p>");
        ASSERT_TRUE(Load(server.Url(path.c_str())));
        EXPECT_STREQ(m_pView->GetTabBar()->GetTabItem(0)->m_strText, c.pszCaption);
        EXPECT_STREQ(m_pView->GetPageTitle(), c.pszTitle);
    }

    // A link with a target of its own opens in a new tab "请稍候……" that
    // becomes current (ActiveNewWnd is on by default), then takes its title.
    server.AddPage("/opened.htm", "200 OK", "text/html", "<title>opened</title><p>opened</p>");
    const std::string page = LinkPage("/opener.htm", "/opened.htm", "_blank");
    ASSERT_TRUE(Load(page));
    RecordingIEView* pOpener = m_pView->Active();
    Click(pOpener, FindNode(pOpener, L"a", 0));
    ASSERT_TRUE(Pump([&] { return m_pView->GetViewCount() == 2; }, "the new tab"));
    EXPECT_EQ(pOpener->newTabCaption, std::string(HTMLMAN_WAIT_CAPTION));
    RecordingIEView* pNew = m_pView->Tab(1);
    ASSERT_TRUE(Pump([&] { return pNew->Count("Document " + server.Url("/opened.htm")) > 0; }, "the new tab's page"));
    EXPECT_EQ(m_pView->Active(), pNew);
    EXPECT_STREQ(m_pView->GetTabBar()->GetTabItem(1)->m_strText, "opened");
    EXPECT_EQ(std::string(pOpener->GetLocationURL()), page);
    EXPECT_TRUE(m_pView->GetTabBar()->IsWindowVisible());
}

TEST_F(BrowserTab, TypingInATextFieldStaysThereElsewhereItGoesToTheKeyboardWizard)
{
    MakeView();
    server.AddPage("/form.htm", "200 OK", "text/html",
                   "<title>form</title><p>search</p><form action=\"/s\"><input name=q size=10></form>"
                   "<p>text</p><p>more text</p>");
    ASSERT_TRUE(Load(server.Url("/form.htm")));
    RecordingIEView* pTab = m_pView->Active();
    CHtmlNode* pInput = FindNode(pTab, L"input", 0);
    Click(pTab, pInput);
    ASSERT_TRUE(Pump([&] { return pTab->GetBrowser().IsTextFieldFocused(); }, "the field focused"));
    Key('5');
    EXPECT_EQ(pInput->m_strValue, L"5");
    EXPECT_EQ(m_pFrame->typed, "");

    // A click on the page's text leaves the field: the digit reaches the
    // page frame, which opens its keyboard wizard with it.
    Click(pTab, FindNode(pTab, L"p", 2));
    ASSERT_TRUE(Pump([&] { return !pTab->GetBrowser().IsTextFieldFocused(); }, "the field left"));
    Key('6');
    EXPECT_EQ(m_pFrame->typed, "6");
    EXPECT_EQ(pInput->m_strValue, L"5");
}

TEST_F(BrowserTab, CtrlNDuplicatesTheTabAndCtrlShiftXClosesIt)
{
    MakeView();
    server.AddPage("/dup.htm", "200 OK", "text/html", "<title>dup</title><p>dup</p>");
    ASSERT_TRUE(Load(server.Url("/dup.htm")));
    RecordingIEView* pTab = m_pView->Active();
    Click(pTab, FindNode(pTab, L"p", 0));
    Key('N', true);
    ASSERT_TRUE(Pump([&] { return m_pView->GetViewCount() == 2; }, "the second tab"));
    RecordingIEView* pCopy = m_pView->Tab(1);
    ASSERT_TRUE(Pump([&] { return pCopy->Count("Document " + server.Url("/dup.htm")) > 0; }, "the copy's page"));
    EXPECT_EQ(m_pView->Active(), pCopy);
    Click(pCopy, FindNode(pCopy, L"p", 0));
    Key('X', true, true);
    ASSERT_TRUE(Pump([&] { return m_pView->GetViewCount() == 1; }, "the tab closed"));
    EXPECT_EQ(m_pView->Active(), pTab);
    EXPECT_EQ(m_pFrame->typed, "");
}

namespace {

// A visible pop-up menu window (class #32768) of this process.
HWND VisibleMenu()
{
    for (HWND h = ::FindWindowExA(NULL, NULL, "#32768", NULL); h != NULL; h = ::FindWindowExA(NULL, h, "#32768", NULL))
    {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId(h, &dwPid);
        if (dwPid == ::GetCurrentProcessId() && ::IsWindowVisible(h))
            return h;
    }
    return NULL;
}

// Inside the menu's own loop (a timer of this thread): the entries of the
// shown menu ("text|id|g" for a greyed one), then a real key press of the
// entry's letter.
std::vector<std::string> s_entries;
WORD s_wMenuKey = 0;
bool s_bMenuSeen = false;
void CALLBACK ReadMenuAndPress(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hMenuWnd = VisibleMenu();
    if (hMenuWnd == NULL)
        return;
    ::KillTimer(NULL, nTimer);
    s_bMenuSeen = true;
    HMENU hMenu = (HMENU)::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0);
    for (int i = 0; hMenu != NULL && i < ::GetMenuItemCount(hMenu); ++i)
    {
        char text[64] = "";
        ::GetMenuStringA(hMenu, i, text, sizeof(text), MF_BYPOSITION);
        const UINT nState = ::GetMenuState(hMenu, i, MF_BYPOSITION);
        if (nState & MF_SEPARATOR)
            continue;
        s_entries.push_back(std::string(text) + "|" + std::to_string(::GetMenuItemID(hMenu, i)) + "|" +
                            ((nState & MF_GRAYED) ? "g" : ""));
    }
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = s_wMenuKey;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

bool HasEntry(const std::string& entry)
{
    return std::find(s_entries.begin(), s_entries.end(), entry) != s_entries.end();
}

std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(NULL))
        return text;
    if (HANDLE h = ::GetClipboardData(CF_TEXT))
    {
        if (const char* p = (const char*)::GlobalLock(h))
            text = p;
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

} // namespace

TEST_F(BrowserTab, ARightClickOnThePageShowsTheBrowsersMenuAndRunsItsChoice)
{
    MakeView();
    server.AddPage("/menu.htm", "200 OK", "text/html",
                   "<title>menu</title><p>some page text</p><p><a href=\"/other.htm\">other page</a></p>");
    server.AddPage("/other.htm", "200 OK", "text/html", "<title>other</title><p>other</p>");
    const std::string first = server.Url("/menu.htm");
    ASSERT_TRUE(Load(first));
    RecordingIEView* pTab = m_pView->Active();
    // A tab of a page frame leaves the menu to its page window.
    POINT ptAsked = {0, 0};
    EXPECT_EQ(pTab->OnShowContextMenu(CHtmlWnd::CONTEXT_PAGE, &ptAsked, NULL, NULL), S_FALSE);
    if (::OpenClipboard(NULL))
    {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    // A real right click on the node's middle; the menu read and its entry
    // chosen by its letter from inside the menu's loop.
    auto rightClick = [&](CHtmlNode* pNode, WORD wKey) {
        s_entries.clear();
        s_bMenuSeen = false;
        s_wMenuKey = wKey;
        ::SetTimer(NULL, 0, 20, ReadMenuAndPress);
        CHtmlWnd& wnd = pTab->GetBrowser();
        RECT rc = wnd.GetLayout()->BoundsOf(pNode);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 - wnd.GetScrollY()};
        ::ClientToScreen(wnd.m_hWnd, &pt);
        ::SetForegroundWindow(m_pMain->m_hWnd);
        ::SetCursorPos(pt.x, pt.y);
        INPUT in[2] = {};
        in[0].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        in[1] = in[0];
        in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        ::SendInput(2, in, sizeof(INPUT));
        return Pump([&] { return s_bMenuSeen && VisibleMenu() == NULL && testsupport::InputTaken(); },
                    "the menu shown and closed");
    };
    // On the text: back and forward greyed (one page), copy greyed until
    // everything is selected, no link entry.
    ASSERT_TRUE(rightClick(FindNode(pTab, L"p", 0), 'A'));
    EXPECT_TRUE(HasEntry("后退(&B)|1|g"));
    EXPECT_TRUE(HasEntry("前进(&O)|2|g"));
    EXPECT_TRUE(HasEntry("全选(&A)|4|"));
    EXPECT_TRUE(HasEntry("复制(&C)|5|g"));
    EXPECT_TRUE(HasEntry("刷新(&R)|6|"));
    EXPECT_FALSE(HasEntry("打开链接(&L)|3|"));
    // Everything selected: copy puts the page's text on the clipboard.
    ASSERT_TRUE(rightClick(FindNode(pTab, L"p", 0), 'C'));
    EXPECT_TRUE(HasEntry("复制(&C)|5|"));
    EXPECT_NE(ClipboardText().find("some page text"), std::string::npos) << ClipboardText();
    // On the link: it opens; then back returns.
    ASSERT_TRUE(rightClick(FindNode(pTab, L"a", 0), 'L'));
    EXPECT_TRUE(HasEntry("打开链接(&L)|3|"));
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + server.Url("/other.htm")) > 0; }, "the link's page"));
    ASSERT_TRUE(rightClick(FindNode(pTab, L"p", 0), 'B'));
    EXPECT_TRUE(HasEntry("后退(&B)|1|"));
    ASSERT_TRUE(Pump([&] { return pTab->Count("Document " + first) > 1; }, "back"));
    EXPECT_EQ(m_pFrame->typed, "");
}

namespace {

// The program's menu as it is tracked: its entries read ("-" for a
// separator), the association entry chosen.
UINT ChooseAssociationEntry(CWnd*, HMENU hMenu, int, int, DWORD)
{
    s_bMenuSeen = true;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        char text[64] = "";
        ::GetMenuStringA(hMenu, i, text, sizeof(text), MF_BYPOSITION);
        const UINT nState = ::GetMenuState(hMenu, i, MF_BYPOSITION);
        s_entries.push_back((nState & MF_SEPARATOR) ? std::string("-")
                                                    : std::string(text) + "|" + std::to_string(::GetMenuItemID(hMenu, i)));
    }
    return HTMLMAN_MENU_EDIT_LINKS;
}

} // namespace

TEST_F(BrowserTab, ARightClickOnTheEmptyPageOffersTheAssociationDialogAndKeepsItsChoice)
{
    MakeView();
    m_pView->SetLinks("新浪", "http://127.0.0.1/old/%s");
    std::string strNameShown, strStringShown;
    ModalScript script;
    script.Then("设置", [&](HWND hDialog) {
        strNameShown = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_IE_RELATION_NAME));
        strStringShown = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_IE_RELATION_STRING));
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_STRING, "http://127.0.0.1/new/%s");
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    s_entries.clear();
    s_bMenuSeen = false;
    const ThemedMenuHook pfnOld = SetThemedMenuHook(&ChooseAssociationEntry);
    // A real right click on the page below its address bar (no tab yet).
    ASSERT_TRUE(testsupport::ClickWhenReady(
        m_pView->m_hWnd,
        [&](POINT& pt) {
            CRect rc;
            m_pView->GetClientRect(&rc);
            pt.x = rc.CenterPoint().x;
            pt.y = (rc.top + HTMLMAN_ADDRESS_BAR_HEIGHT + rc.bottom) / 2;
            m_pView->ClientToScreen(&pt);
            return true;
        },
        "the empty page", false, true));
    const bool bAnswered = Pump([&] { return s_bMenuSeen && script.Done(); }, "the menu chosen and the dialog answered");
    SetThemedMenuHook(pfnOld);
    ASSERT_TRUE(bAnswered);
    // The page menu of a frame without units: back, the page's entries,
    // then the association entry last.
    EXPECT_EQ(std::vector<std::string>({"返回\tEsc|30009", "-", "标签顶部显示|40520", "关闭当前页面|40508", "-",
                                        "设置关联字串...|100"}),
              s_entries);
    // The dialog showed the page's association; OK gave the view the new one,
    // and the complete pair went to the profile.
    EXPECT_EQ("新浪", strNameShown);
    EXPECT_EQ("http://127.0.0.1/old/%s", strStringShown);
    EXPECT_EQ("新浪", std::string(m_pView->GetLinkName()));
    EXPECT_EQ("http://127.0.0.1/new/%s", std::string(m_pView->GetLinkTemplate()));
    EXPECT_EQ("http://127.0.0.1/new/%s", std::string(AfxGetApp()->GetProfileString(IE_RELATION_SECTION, "新浪")));
    EXPECT_EQ("http://127.0.0.1/new/%s", std::string(m_pView->GetAddressText()));
}

TEST_F(BrowserTab, InAPlainPageFrameTheViewsMenuOffersOnlyBack)
{
    MakeView();
    CPageDefine define = m_pFrame->GetPageDefineRef();
    define.pageType = 26013;
    m_pFrame->SetPageDefine(define, FALSE);
    s_entries.clear();
    s_bMenuSeen = false;
    const ThemedMenuHook pfnOld = SetThemedMenuHook(&ChooseAssociationEntry);
    m_pView->SendMessage(WM_COMMAND, HTMLMAN_CMD_CONTEXT_MENU, 0);
    SetThemedMenuHook(pfnOld);
    EXPECT_TRUE(s_bMenuSeen);
    EXPECT_EQ(std::vector<std::string>({"返回\tEsc|30009"}), s_entries);
    // The entry it does not hold was not run: no dialog, the association kept.
    EXPECT_TRUE(m_pView->GetLinkName().IsEmpty());
}
