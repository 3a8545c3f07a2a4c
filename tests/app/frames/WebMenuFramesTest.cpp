// 主菜单 (page type 30121) as the web page view: with no home page in the
// profile it opens SelfMenu\webmenu.htm; the page's program links open the
// quote board with the link's market and block, its in-page commands reach
// the page frame, arrow keys move between its links and typing goes to the
// keyboard wizard; the shell's link codes open pages after the stock
// dialog's OK. Clicks and keys are real.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/ViewCutPage.h"
#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "info/trees/InfoPageRegistration.h"
#include "info/webview/KqBrowseWnd.h"
#include "info/webview/KqHtmlView.h"
#include "pages/BlockDialogHooks.h"
#include "app/ChildFrame.h"
#include "controls/KqSplitterWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>
#include <vector>

namespace {

// Drives the web menu inside a live main frame and checks which page, command or frame its links
// and keys lead to. SetUp writes MENU_PAGE as webmenu.htm; OpenMenu shows it in a page frame and
// subclasses that frame, so that RecordingFrameProc can gather commands in s_commands and
// characters in s_typed. Loaded, Click and Key run Pump, since the windows belong to this thread
// and get their input only while it dispatches. A test that opens several menus puts the old
// window procedure back before it destroys each frame.
std::vector<UINT> s_commands;
std::string s_typed;
// The procedure RecordingFrameProc replaced, NULL while no frame is subclassed. With one slot,
// only one frame can be recorded at a time.
WNDPROC s_pfnFrameProc = NULL;

// Records the connect command and every character and swallows them, so the frame neither acts on
// the command nor opens its keyboard wizard, which could take the next key. Other messages go on
// to the old procedure.
LRESULT CALLBACK RecordingFrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND && LOWORD(wParam) == HTMLVIEW_CONNECT_INFO_COMMAND)
    {
        s_commands.push_back(LOWORD(wParam));
        return 0;
    }
    if (nMsg == WM_CHAR)
    {
        s_typed += (char)wParam;
        return 0;
    }
    return ::CallWindowProcA(s_pfnFrameProc, hWnd, nMsg, wParam, lParam);
}

// Tests name these links by position, counted from 0: block link, market alone, in-page command,
// three "&"-parts, two parts. A link put in between shifts the numbers used below.
const char MENU_PAGE[] =
    "<html><head><title>主菜单</title></head><body>"
    "<p><a href=\"?go&report&1101&自选板块\">自选板块</a></p>"
    "<p><a href=\"?go&report&1101\">沪深A股</a></p>"
    "<p><a href=\"/net?PimHttpConnectCommand=&x\">连接到资讯</a></p>"
    "<p><a href=\"other.htm?a=1&b=2&c=3\">three parts</a></p>"
    "<p><a href=\"other.htm?a=1&b=2\">two parts</a></p>"
    "</body></html>";

class WebMenuFrames : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterChartPageViews();
        RegisterInfoPageViews();
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, nullptr);
        s_pMain->ShowWindow(SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    // The null key removes the whole home page section, so a home page written by an earlier test
    // is gone and the menu falls back to webmenu.htm.
    void SetUp() override
    {
        DestroyAllPageFrames(s_pMain);
        m_strMenu = GetSysPath(SYSPATH_SELFMENU) + "webmenu.htm";
        MakeDir(GetSysPath(SYSPATH_SELFMENU), TRUE);
        ASSERT_TRUE(testsupport::WriteWholeFile((LPCSTR)m_strMenu, std::string(MENU_PAGE)));
        testsupport::WriteWholeFile((LPCSTR)(GetSysPath(SYSPATH_SELFMENU) + "other.htm"),
                                    std::string("<title>other</title><p>other</p>"));
        ::WritePrivateProfileStringA(HTMLVIEW_HOME_SECTION, NULL, NULL, OptionFilePath);
        s_commands.clear();
        s_typed.clear();
    }
    void TearDown() override
    {
        // Goes by the stored handle, as the frame object may already be gone with its window. The
        // old procedure returns before the frames are destroyed.
        if (m_pMenuFrame != NULL && ::IsWindow(m_hMenuFrame) && s_pfnFrameProc != NULL)
            ::SetWindowLongPtrA(m_hMenuFrame, GWLP_WNDPROC, (LONG_PTR)s_pfnFrameProc);
        s_pfnFrameProc = NULL;
        // Set by the link code test; cleared here so that it also goes when that test stops early.
        g_pfnPickStockRecord = NULL;
        DestroyAllPageFrames(s_pMain);
    }

    // Dispatches as the program's loop does (keys pass PreTranslateMessage).
    ::testing::AssertionResult Pump(const std::function<bool()>& condition, const std::string& strWhat)
    {
        const DWORD dwStart = ::GetTickCount();
        // Each round empties the queue, tests the condition again for a change that no message
        // brought, then sleeps until new input or for 20 ms at most.
        for (;;)
        {
            MSG msg;
            while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                if (!GetVelmoranApp()->PreTranslateMessage(&msg))
                {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
                // Tested after each message, so a state that the next message would end is still
                // seen.
                if (condition())
                    return ::testing::AssertionSuccess();
            }
            if (condition())
                return ::testing::AssertionSuccess();
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 it is 32.
            if (::GetTickCount() - dwStart > testsupport::WAIT_DEADLINE)
                return ::testing::AssertionFailure() << "waited for " << strWhat;
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
    }

    // 主菜单 in a page frame of its own; its frame records what it is sent.
    CKqHtmlView* OpenMenu()
    {
        m_pMenuFrame = CreatePageFrame(30121, 1, NULL, NULL, NULL);
        if (m_pMenuFrame == NULL)
            return NULL;
        m_hMenuFrame = m_pMenuFrame->m_hWnd;
        // The downcast gives NULL for a missing view as well as for one of another class; then the
        // frame's first pane is tried.
        CKqHtmlView* pView = DYNAMIC_DOWNCAST(CKqHtmlView, m_pMenuFrame->GetActivePageView());
        if (pView == NULL)
            pView = DYNAMIC_DOWNCAST(CKqHtmlView, m_pMenuFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
        // Subclassed only now, so messages from the frame's creation are not recorded. This
        // happens even when no view was found; TearDown undoes it.
        s_pfnFrameProc = (WNDPROC)::SetWindowLongPtrA(m_hMenuFrame, GWLP_WNDPROC, (LONG_PTR)&RecordingFrameProc);
        return pView;
    }
    ::testing::AssertionResult Loaded(CKqHtmlView* pView, const CString& strPart)
    {
        // Upper case on both sides makes the match ignore case. The address is needed because an
        // earlier page is not busy either, and the document because Link reads it without a check.
        return Pump([&] {
            CString strShown = pView->GetLocationURL();
            strShown.MakeUpper();
            CString strWanted = strPart;
            strWanted.MakeUpper();
            return !pView->GetBusy() && pView->GetBrowser().HasPage() && strShown.Find(strWanted) >= 0 &&
                   pView->GetBrowser().GetDocument() != NULL;
        }, "the page " + std::string(strPart));
    }
    // Counts only "a" nodes, since n++ runs after the name has matched. ForEach visits the rest
    // too, but n equals nIndex just once. Gives null when there are too few links.
    CHtmlNode* Link(CKqHtmlView* pView, int nIndex)
    {
        CHtmlNode* found = nullptr;
        int n = 0;
        pView->GetBrowser().GetDocument()->Body()->ForEach([&](CHtmlNode* p) {
            if (p->Is(L"a") && n++ == nIndex)
                found = p;
        });
        return found;
    }
    void Click(CKqHtmlView* pView, CHtmlNode* pNode)
    {
        ASSERT_NE(pNode, nullptr);
        CHtmlWnd& wnd = pView->GetBrowser();
        // BoundsOf is in page coordinates, so the scroll position is taken off: a link from 500 to
        // 520 in a page scrolled by 300 is clicked at 210 in the window.
        RECT rc = wnd.GetLayout()->BoundsOf(pNode);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 - wnd.GetScrollY()};
        ::ClientToScreen(wnd.m_hWnd, &pt);
        ::SetForegroundWindow(s_pMain->m_hWnd);
        ::SetCursorPos(pt.x, pt.y);
        INPUT in[2] = {};
        in[0].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1] = in[0];
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, in, sizeof(INPUT));
        // SendInput only queues the press and release; the view handles them while Pump runs.
        ASSERT_TRUE(Pump(testsupport::InputTaken, "the click taken"));
    }
    // The key goes to whichever window has the focus, so the page must be focused first.
    void Key(WORD vk)
    {
        INPUT in[2] = {};
        in[0].type = INPUT_KEYBOARD;
        in[0].ki.wVk = vk;
        in[1] = in[0];
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
        ASSERT_TRUE(Pump(testsupport::InputTaken, "the key taken"));
    }

    static CMainFrame* s_pMain;
    CKqChildFrame* m_pMenuFrame = NULL;
    HWND m_hMenuFrame = NULL;
    CString m_strMenu;
};

CMainFrame* WebMenuFrames::s_pMain = NULL;

} // namespace

TEST_F(WebMenuFrames, TheMenuPageOpensWebmenuOrTheProfilesHomePage)
{
    struct Case
    {
        const char* pszHome;   // "首页超文本"; null: none
        const char* pszShown;
    } cases[] = {
        {NULL, "SelfMenu\\webmenu.htm"},
        {"", "SelfMenu\\webmenu.htm"},
        {"other", "SelfMenu\\other.htm"},
    };
    // The order matters: the case without a home page writes nothing, so it must run before a case
    // that leaves a value in the profile.
    for (const Case& c : cases)
    {
        if (c.pszHome != NULL)
        {
            CString strHome = c.pszHome[0] != '\0' ? GetSysPath(SYSPATH_SELFMENU) + c.pszHome + ".htm" : CString();
            ::WritePrivateProfileStringA(HTMLVIEW_HOME_SECTION, HTMLVIEW_HOME_SECTION, strHome, OptionFilePath);
        }
        CKqHtmlView* pView = OpenMenu();
        ASSERT_NE(pView, nullptr);
        ASSERT_TRUE(Loaded(pView, c.pszShown));
        EXPECT_TRUE(pView->IsHomeLoaded());
        // The page window sits in its holder under the view, control 0xE900.
        CWnd* pBrowser = pView->GetBrowserHost()->GetDlgItem(0xE900);
        ASSERT_NE(pBrowser, nullptr);
        EXPECT_EQ(pBrowser->m_hWnd, pView->GetBrowser().m_hWnd);
        ::SetWindowLongPtrA(m_hMenuFrame, GWLP_WNDPROC, (LONG_PTR)s_pfnFrameProc);
        // Cleared only after the frame has its own procedure back; otherwise its closing messages
        // would be passed on to a null one.
        s_pfnFrameProc = NULL;
        DestroyAllPageFrames(s_pMain);
        m_pMenuFrame = NULL;
    }
}

TEST_F(WebMenuFrames, ReportLinksOpenTheQuoteBoardOnTheirMarketAndBlock)
{
    // The link's "1101" is read as hexadecimal, giving 0x1101. With a block name the kind is
    // 0x8300, without one 0x8100 and the name stays empty.
    struct Case
    {
        int nLink;
        long lKind;
        const char* pszName;
    } cases[] = {
        {0, 0x8300, "自选板块"},
        {1, 0x8100, ""},
    };
    for (const Case& c : cases)
    {
        CKqHtmlView* pView = OpenMenu();
        ASSERT_NE(pView, nullptr);
        ASSERT_TRUE(Loaded(pView, "webmenu.htm"));
        Click(pView, Link(pView, c.nLink));
        CKqChildFrame* pBoard = GetActiveChildFrame();
        ASSERT_NE(pBoard, m_pMenuFrame);
        // A null board passes the ASSERT_NE above, so it is caught here and fails as a null page.
        CViewCutPage* pPage = pBoard != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pBoard->GetActivePageView()) : NULL;
        ASSERT_NE(pPage, nullptr);
        EXPECT_TRUE(pPage->IsKindOf(RUNTIME_CLASS(CViewCutPage)));
        // The downcast also accepts derived classes, so the name settles which one was opened.
        EXPECT_STREQ(pPage->GetRuntimeClass()->m_lpszClassName, "CViewReport");
        const StockInfoRecord& record = pView->GetLinkRecord();
        EXPECT_EQ(record.lValue, 130);
        EXPECT_EQ(record.lKindWord, c.lKind);
        EXPECT_EQ(record.key.wMarketType, 0x1101);
        EXPECT_STREQ(record.GetName(), c.pszName);
        EXPECT_EQ(pPage->GetTopPageView()->m_record.key.wMarketType, 0x1101);
        // The menu page stays where it was: the link was no navigation.
        EXPECT_GE(CString(pView->GetLocationURL()).Find("webmenu.htm"), 0);
        ::SetWindowLongPtrA(m_hMenuFrame, GWLP_WNDPROC, (LONG_PTR)s_pfnFrameProc);
        s_pfnFrameProc = NULL;
        DestroyAllPageFrames(s_pMain);
        m_pMenuFrame = NULL;
    }
}

TEST_F(WebMenuFrames, InPageCommandsAndOtherLinksOfThreeParts)
{
    CKqHtmlView* pView = OpenMenu();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(Loaded(pView, "webmenu.htm"));
    // "PimHttpConnectCommand": 连接到资讯... (30034) to the page frame.
    Click(pView, Link(pView, 2));
    EXPECT_EQ(s_commands, std::vector<UINT>{HTMLVIEW_CONNECT_INFO_COMMAND});
    EXPECT_GE(CString(pView->GetLocationURL()).Find("webmenu.htm"), 0);
    // An address of three "&"-parts of another kind is swallowed.
    Click(pView, Link(pView, 3));
    EXPECT_FALSE(pView->GetBusy());
    EXPECT_GE(CString(pView->GetLocationURL()).Find("webmenu.htm"), 0);
    // With two parts it loads.
    Click(pView, Link(pView, 4));
    // The click only starts the load, so this waits for it. The query stays out of the match,
    // which looks for a part of the address.
    ASSERT_TRUE(Loaded(pView, "other.htm"));
}

TEST_F(WebMenuFrames, ArrowKeysMoveBetweenLinksAndTypingGoesToTheKeyboardWizard)
{
    CKqHtmlView* pView = OpenMenu();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(Loaded(pView, "webmenu.htm"));
    pView->FocusBrowser();
    ASSERT_TRUE(Pump([&] { return ::GetFocus() == pView->GetBrowser().m_hWnd; }, "the page focused"));
    // No link has the focus yet, so the first Down takes link 0. Down and Right go forward, Up and
    // Left back: 0, 1, 2, 1, 0.
    Key(VK_DOWN);
    EXPECT_EQ(pView->GetBrowser().GetFocusNode(), Link(pView, 0));
    Key(VK_RIGHT);
    EXPECT_EQ(pView->GetBrowser().GetFocusNode(), Link(pView, 1));
    Key(VK_DOWN);
    EXPECT_EQ(pView->GetBrowser().GetFocusNode(), Link(pView, 2));
    Key(VK_UP);
    EXPECT_EQ(pView->GetBrowser().GetFocusNode(), Link(pView, 1));
    Key(VK_LEFT);
    EXPECT_EQ(pView->GetBrowser().GetFocusNode(), Link(pView, 0));
    EXPECT_EQ(s_typed, "");
    // A digit and a letter go to the page frame, which opens its keyboard
    // wizard with them.
    Key('6');
    Key('A');
    // The key code 'A' without Shift gives a small letter.
    EXPECT_EQ(s_typed, "6a");
}

TEST_F(WebMenuFrames, LinkCodesOpenTheirPagesAfterTheStockDialogsOk)
{
    CKqHtmlView* pView = OpenMenu();
    ASSERT_NE(pView, nullptr);
    // Static because the hook is a plain function pointer, and a lambda with captures does not
    // convert to one.
    static std::vector<WORD> s_modes;
    static int s_nAnswer;
    s_modes.clear();
    // Answers in place of the stock dialog: notes the mode, fills in six characters of code
    // without a terminator and returns the button of the current case.
    g_pfnPickStockRecord = [](CKqChildFrame*, StockInfoRecord* pRecord, WORD wMode) {
        s_modes.push_back(wMode);
        memcpy(pRecord->key.szCode, "600000", 6);
        return s_nAnswer;
    };
    struct Case
    {
        const char* pszCode;
        int nAnswer;
        BOOL bOpened;
        const char* pszClass;   // the page opened
        long lKind;
    } cases[] = {
        {"272;74", IDOK, TRUE, "CViewMulti", 0x100 | 74},
        {"272;74", IDCANCEL, FALSE, NULL, 0},
        {"272", IDOK, TRUE, "CViewReport", 0x140},
        {"130", IDOK, TRUE, "CViewReport", 0x8100},
        {"999", IDOK, FALSE, NULL, 0},
    };
    for (const Case& c : cases)
    {
        s_nAnswer = c.nAnswer;
        ::SetActiveWindow(s_pMain->m_hWnd);
        // An earlier case may have left its opened page active, so the menu's frame is brought
        // back before the next code.
        s_pMain->MDIActivate(m_pMenuFrame);
        EXPECT_EQ(pView->OpenLinkCode(c.pszCode), c.bOpened) << c.pszCode;
        if (!c.bOpened)
            continue;
        CKqChildFrame* pPage = GetActiveChildFrame();
        ASSERT_NE(pPage, nullptr);
        ASSERT_NE(pPage->GetActivePageView(), nullptr);
        EXPECT_STREQ(pPage->GetActivePageView()->GetRuntimeClass()->m_lpszClassName, c.pszClass) << c.pszCode;
        EXPECT_EQ(pView->GetLinkRecord().lKindWord, c.lKind) << c.pszCode;
        EXPECT_EQ(pView->GetLinkRecord().key.wMarketType, 0x1101);
    }
    // One of the five cases never asks for a stock.
    EXPECT_EQ(s_modes.size(), 4u);
}

// The data-search page (26041): its two web panes, index above and content
// below, each open the home page and show it.
TEST_F(WebMenuFrames, TheSearchPageShowsTheHomePageInBothPanes)
{
    // This frame is not subclassed and m_pMenuFrame stays NULL, so TearDown has no procedure to
    // restore.
    CKqChildFrame* pFrame = CreatePageFrame(26041, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, nullptr);
    CKqSplitterWnd* pSplitter = ((CChildFrame*)pFrame)->m_pSearchSplitter;
    ASSERT_NE(pSplitter, nullptr);
    const char* names[] = {"CViewSearchIndex", "CViewSearchContent"};
    CRect rcPanes[2];
    for (int nRow = 0; nRow < 2; ++nRow)
    {
        // Row 0 is the index and row 1 the content, in the order of names.
        CKqHtmlView* pView = DYNAMIC_DOWNCAST(CKqHtmlView, pSplitter->GetPane(nRow, 0));
        ASSERT_NE(pView, nullptr) << nRow;
        EXPECT_STREQ(names[nRow], pView->GetRuntimeClass()->m_lpszClassName);
        ASSERT_TRUE(Loaded(pView, "webmenu.htm")) << names[nRow];
        EXPECT_TRUE(pView->IsHomeLoaded()) << names[nRow];
        EXPECT_TRUE(pView->IsWindowVisible()) << names[nRow];
        // The page is laid out in the pane: its first link has a place.
        CHtmlNode* pLink = Link(pView, 0);
        ASSERT_NE(pLink, nullptr) << names[nRow];
        const RECT rcLink = pView->GetBrowser().GetLayout()->BoundsOf(pLink);
        EXPECT_GT(rcLink.right - rcLink.left, 0) << names[nRow];
        pView->GetWindowRect(&rcPanes[nRow]);
        EXPECT_GT(rcPanes[nRow].Height(), 0) << names[nRow];
    }
    // The index above the content.
    EXPECT_LE(rcPanes[0].bottom, rcPanes[1].top);
}
