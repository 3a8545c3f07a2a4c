// Pieces of the shell that the program does not use: the splash window
// behind its switch, the client background window's frame, the UI-state
// file read back, and the connection error record.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "app/MainBackWnd.h"
#include "app/StartSplashWnd.h"
#include "app/CommErrorRecord.h"
#include "app/CommMainMsg.h"
#include "app/DlgLimit.h"
#include "app/DlgTipPopup.h"
#include "app/ActivePageKeys.h"
#include "app/EmbeddedClient.h"
#include "chart/pageview/KqBaseView.h"
#include "pages/KqChildFrame.h"
#include "app/StartThread.h"
#include "html/HtmlWnd.h"
#include "app/DlgTipPopupRes.h"
#include "app/DlgLimitRes.h"
#include "support/ModalScript.h"
#include <vector>
#include "base/CommEventRecord.h"
#include "pages/KqControlApp.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>

namespace {

// The tests in this suite share one main frame, opened once and destroyed after the last of them.
// What a test changes in it or in the application object is still there for the next one, so the
// splash switch, the UI-state path and the opened pages are put back inside the tests.
class DormantShell : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        // SW_SHOWNA makes the frame visible without activating it; a test that needs it active
        // says so itself.
        s_pMain->ShowWindow(SW_SHOWNA);
    }
    static void TearDownTestSuite()
    {
        // The page frames live inside the main frame, so they are taken down while it still
        // exists.
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    static CMainFrame* s_pMain;
};
CMainFrame* DormantShell::s_pMain = NULL;

// Enumeration callback: lParam is the address of the caller's int, raised by one for a window that
// is both visible and of WS_POPUP style.
BOOL CALLBACK CountVisiblePopup(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd) && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_POPUP) != 0)
        ++*(int*)lParam;
    // TRUE keeps the enumeration going; FALSE would stop it at the first window.
    return TRUE;
}

// Counts the calling thread's windows only, so windows of other threads or programs cannot disturb
// a comparison of the count before and after a step.
int CountThreadPopups()
{
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountVisiblePopup, (LPARAM)&n);
    return n;
}

} // namespace

TEST_F(DormantShell, TheSplashShowsNothingWhileSwitchedOffAndGoesByItselfWhenOn)
{
    const std::string strSplash = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "Splash.bmp";
    // Width and height differ, so the size check below would notice the two being swapped.
    ASSERT_TRUE(testsupport::WriteWholeFile(strSplash, testsupport::MakeBmpBytes(40, 30, 24, RGB(10, 20, 30))));
    // The count is compared with this starting value rather than with zero, because popups may
    // already be there.
    const int nBefore = CountThreadPopups();
    EnableSplashScreen(FALSE);
    ShowSplashScreen(s_pMain);
    EXPECT_EQ(CStartSplashWnd::GetShown(), (CStartSplashWnd*)NULL);
    EXPECT_EQ(nBefore, CountThreadPopups()) << "no window is made";

    EnableSplashScreen(TRUE);
    ShowSplashScreen(s_pMain);
    CStartSplashWnd* pSplash = CStartSplashWnd::GetShown();
    ASSERT_NE(pSplash, (CStartSplashWnd*)NULL);
    CRect rc;
    pSplash->GetWindowRect(&rc);
    EXPECT_EQ(CSize(40, 30), rc.Size()) << "the picture's size";
    ShowSplashScreen(s_pMain);
    EXPECT_EQ(pSplash, CStartSplashWnd::GetShown()) << "one splash at a time";
    // The test does not close the splash. It only pumps messages, and the window has to end
    // through its own handling of them.
    EXPECT_TRUE(testsupport::PumpUntil([] { return CStartSplashWnd::GetShown() == NULL; }, "the splash gone"));
    // The switch outlives the test, so it goes back to off before the picture is deleted.
    EnableSplashScreen(FALSE);
    ::DeleteFileA(strSplash.c_str());
}

// The MDI client is given to a local window object, made to paint its non-client area, and then
// read back pixel by pixel.
TEST_F(DormantShell, TheBackgroundWindowDrawsATwoPixelFrame)
{
    CMainBackWnd back;
    ASSERT_TRUE(AttachMainBackWnd(s_pMain, &back));
    const HWND hClient = s_pMain->m_hWndMDIClient;
    ::SendMessageA(hClient, WM_NCPAINT, 1, 0);
    CRect rc;
    ::GetWindowRect(hClient, &rc);
    // The window DC covers the frame as well as the client area and counts from the window's top
    // left corner, so valid x run from 0 to w - 1. A client DC could not reach the border.
    HDC hDC = ::GetWindowDC(hClient);
    const int w = rc.Width(), h = rc.Height();
    // The two outermost pixels of each side, taken at the middle of that side: x = 0 and 1 on the
    // left, w - 1 and w - 2 on the right. The corners are not sampled.
    for (POINT pt : {POINT{0, h / 2}, POINT{1, h / 2}, POINT{w - 1, h / 2}, POINT{w - 2, h / 2}, POINT{w / 2, 0},
                     POINT{w / 2, 1}, POINT{w / 2, h - 1}, POINT{w / 2, h - 2}})
        EXPECT_EQ(RGB(136, 164, 190), ::GetPixel(hDC, pt.x, pt.y)) << pt.x << "," << pt.y;
    ::ReleaseDC(hClient, hDC);
    // The object lets go of the MDI client before it leaves scope. A CWnd destroyed while still
    // attached destroys its window too, and the shared main frame would lose its client area.
    back.UnsubclassWindow();
}

TEST_F(DormantShell, TheUiStateFileIsReadBackAsItWasWritten)
{
    CKqControlApp* pApp = DYNAMIC_DOWNCAST(CKqControlApp, AfxGetApp());
    ASSERT_NE(pApp, (CKqControlApp*)NULL);
    // The application's own path is kept and put back at the end; in between, saving and loading
    // go to a file in the test's folder.
    const CString strSaved = pApp->m_strUiStateFile;
    const std::string strPath = testsupport::ModuleFolder() + "dormant-uistate.bin";
    pApp->m_strUiStateFile = strPath.c_str();
    s_pMain->SaveBarState();
    ASSERT_GT(testsupport::ReadWholeFile(strPath).size(), 8u);
    // Everything but the length is zeroed, so a matching rectangle after loading can only have
    // come from the file.
    s_pMain->m_savedPlacement = WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT)};
    EXPECT_TRUE(s_pMain->LoadBarState());
    WINDOWPLACEMENT now = {sizeof(now)};
    s_pMain->GetWindowPlacement(&now);
    // 44 is the size of WINDOWPLACEMENT: three 4-byte values (12), two points (16) and one
    // rectangle (16).
    EXPECT_EQ(44u, s_pMain->m_savedPlacement.length);
    EXPECT_TRUE(::EqualRect(&now.rcNormalPosition, &s_pMain->m_savedPlacement.rcNormalPosition));

    // A damaged or missing file is read without harm.
    testsupport::WriteWholeFile(strPath, std::string("\x05\x00\x00", 3));
    // The three-byte file was written with an explicit length, since a plain C string would have
    // ended at its first zero byte.
    EXPECT_FALSE(s_pMain->LoadBarState());
    ::DeleteFileA(strPath.c_str());
    EXPECT_FALSE(s_pMain->LoadBarState());
    pApp->m_strUiStateFile = strSaved;
}

TEST(CommErrorRecord, EachRecordAppendsTheMarkTheEventTheLengthAndTheData)
{
    const std::string strPath = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "CommError.dat";
    ::DeleteFileA(strPath.c_str());
    CommEventRecord event = {};
    // The structure carries its own size in its first field, which appears as 36 in the expected
    // bytes below.
    event.lSize = sizeof(event);
    event.lLink = 7;
    event.lEvent = COMM_EVENT_DATA;
    event.lLinkId = 258;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = 3;
    event.lReceived = 3;
    ASSERT_TRUE(WriteCommErrorRecord(&event, "abc", 3));
    // No data with length 0 is a valid record: the mark, the event and a length of zero.
    ASSERT_TRUE(WriteCommErrorRecord(&event, NULL, 0));
    // The refused calls must also leave the file alone; the comparison of the whole file at the
    // end would show any byte they added.
    EXPECT_FALSE(WriteCommErrorRecord(NULL, "abc", 3));
    EXPECT_FALSE(WriteCommErrorRecord(&event, "abc", -1));

    const std::string strMark = "\r\nAAAAAAAAAAAAAAAAAAA\r\n";
    // Builds the expected bytes of one record by hand: the mark, the raw event, a 4-byte length,
    // then the data. For "abc" that is the mark followed by 36 + 4 + 3 bytes.
    auto record = [&](const std::string& strData) {
        std::string s = strMark;
        // Nine 4-byte values in the order they lie in memory, 36 bytes together. The sixth and the
        // ninth belong to fields the test left at zero.
        const long fields[9] = {36, 7, COMM_EVENT_DATA, 258, COMM_DATA_COMPLETE, 0, 3, 3, 0};
        s.append((const char*)fields, sizeof(fields));
        const long lLength = (long)strData.size();
        s.append((const char*)&lLength, 4);
        return s + strData;
    };
    EXPECT_EQ(record("abc") + record(""), testsupport::ReadWholeFile(strPath));
    ::DeleteFileA(strPath.c_str());
}

TEST(CommMainMsg, TheTrayMenuListsItsCommandsAndTheStatusWithoutALinkSaysSo)
{
    CMenu menu;
    CCommMainMsg::BuildTrayMenu(menu);
    std::vector<std::string> items;
    for (int i = 0; i < (int)menu.GetMenuItemCount(); i++)
    {
        char sz[128] = "";
        ::GetMenuStringA(menu.m_hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        const UINT nID = ::GetMenuItemID(menu.m_hMenu, i);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu. So "-"
        // stands for a separator, a bare text for a submenu, and text=number for a command.
        items.push_back(nID == 0 ? "-" : std::string(sz) + (nID == (UINT)-1 ? "" : "=" + std::to_string(nID)));
    }
    EXPECT_EQ((std::vector<std::string>{"连接状态", "-", "连接所有...=1001", "断开所有=1002", "-", "通讯设置...=1003",
                                        "通讯状态...=1004", "手工初始化数据=1005", "-", "系统设置...=30000"}),
              items);
    EXPECT_EQ(1001u, ::GetMenuDefaultItem(menu.m_hMenu, FALSE, 0));
    menu.DestroyMenu();

    CCommMainMsg frame;
    ModalScript script;
    std::string strText;
    // The answer is set up before the command runs, because the message box is modal and the call
    // returns only after it is closed. The text is read first, while the box still exists.
    script.Then("提示", [&](HWND hBox) {
        strText = ModalScript::MessageBoxText(hBox);
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(frame.RunTrayCommand(TRAY_CMD_COMM_STATUS));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("与服务器的连接已断开", strText);
    // 1006 is one past the last of the connection commands listed above, 1001 to 1005.
    EXPECT_FALSE(frame.RunTrayCommand(1006));
}

TEST(CommMainMsg, AReceivedFileKeepsAPlainNameAndNoMoreThanTheReceivedBytes)
{
    const std::string strFolder = (LPCSTR)GetReceivedFilesFolder();
    const std::string strData = "0123456789";
    char field[RECEIVED_FILE_NAME_SIZE] = "data.txt";
    // The arguments are the name field, the data, the number of bytes to save and the number
    // received: 4 of 10 here, so the file holds "0123".
    EXPECT_TRUE(SaveReceivedCommFile(field, (const BYTE*)strData.data(), 4, (long)strData.size()));
    EXPECT_EQ("0123", testsupport::ReadWholeFile(strFolder + "data.txt"));
    EXPECT_FALSE(SaveReceivedCommFile(field, (const BYTE*)strData.data(), 11, (long)strData.size()))
        << "more than was received";
    EXPECT_FALSE(SaveReceivedCommFile(field, (const BYTE*)strData.data(), 0, 10));
    // Folder parts, a drive prefix, device names with and without an extension, a trailing dot, a
    // wildcard, an empty name and a double dot are all refused.
    for (const char* pszName : {"..\\x.txt", "a/b.txt", "a\\b.txt", "C:x.txt", "NUL", "com1.txt", "x.", "a*b", "", "a..b"})
    {
        // strcpy writes only up to the terminator, so the field is cleared first to leave nothing
        // of the previous, longer name behind it.
        memset(field, 0, sizeof(field));
        strcpy(field, pszName);
        EXPECT_FALSE(SaveReceivedCommFile(field, (const BYTE*)strData.data(), 4, 10)) << pszName;
    }
    memset(field, 'a', sizeof(field));   // no end inside the field
    EXPECT_FALSE(SaveReceivedCommFile(field, (const BYTE*)strData.data(), 4, 10));
    ::DeleteFileA((strFolder + "data.txt").c_str());
}

// The check box shows the opposite of the stored value. With 0 stored it starts checked, is
// unchecked by the script, and OK stores 1; with 1 stored it starts unchecked, is checked, and OK
// stores 0.
TEST_F(DormantShell, TheDisclaimerBoxStartsAsTheNegationOfStartUpAndOkWritesItBack)
{
    const std::string strPage = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "免责条款.htm";
    testsupport::WriteWholeFile(strPage, std::string("<html><body>disclaimer</body></html>"));
    CWinApp* pApp = AfxGetApp();
    for (int nStartUp : {0, 1})
    {
        SCOPED_TRACE(nStartUp);
        pApp->WriteProfileInt("CDlgLimit", "StartUp", nStartUp);
        CDlgLimit dialog(s_pMain);
        ModalScript script;
        // 99 is no check state, so the comparison below fails if the script never reached the
        // dialog.
        UINT nState = 99;
        script.Then("免责条款", [&](HWND hDlg) {
            nState = ::IsDlgButtonChecked(hDlg, IDC_LIMIT_STARTUP);
            ::CheckDlgButton(hDlg, IDC_LIMIT_STARTUP, nState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(nStartUp ? (UINT)BST_UNCHECKED : (UINT)BST_CHECKED, nState);
        // the box was turned over: OK stores the other value
        EXPECT_EQ(nStartUp ? 0 : 1, (int)pApp->GetProfileInt("CDlgLimit", "StartUp", -1));
    }
    ::DeleteFileA(strPage.c_str());
}

TEST_F(DormantShell, OpeningADocumentByNameRefusesPathCharacters)
{
    const std::string strDir = (LPCSTR)GetSysPath(SYSPATH_SPLITDIR);
    ::CreateDirectoryA(strDir.c_str(), NULL);
    testsupport::WriteWholeFile(strDir + "x.qte", std::string("x"));
    for (const char* pszName : {"..\\x.qte", "..", "a/x.qte", "C:x.qte", "NUL", "sub\\x.qte", "", "missing.qte"})
        EXPECT_FALSE(s_pMain->OpenDocumentByName(pszName)) << pszName;
    EXPECT_FALSE(s_pMain->OpenDocumentByName("x.qte")) << "no active page frame";
    // A null name is a valid argument and answers FALSE like the refused ones.
    EXPECT_FALSE(s_pMain->OpenDocumentByName(NULL));
}

// ShowTip answers whether the prompt is the one it showed before: FALSE for the first call, TRUE
// when the same prompt comes again with its other text, and FALSE for hiding, which needs no
// prompt.
TEST_F(DormantShell, TheTipPopupShowsTheTextOfItsKindWithoutTakingTheActivation)
{
    CDlgTipPopup popup(s_pMain);
    ASSERT_TRUE(popup.Create(IDD_TIP_POPUP, s_pMain));
    // The main frame is made active first, so that the later comparison proves the popup did not
    // take the activation.
    s_pMain->SetActiveWindow();
    const HWND hActive = ::GetActiveWindow();
    auto text = [&] {
        char sz[128] = "";
        ::GetDlgItemTextA(popup.m_hWnd, IDC_TIP_POPUP_TEXT, sz, sizeof(sz));
        return std::string(sz);
    };
    TipPrompt prompt;
    prompt.strKey = "[个股资料]";
    prompt.strPopupText = "弹出";
    prompt.strExtraText = "附加";
    EXPECT_FALSE(popup.ShowTip(TIP_POPUP_SHOW_POPUP_TEXT, &prompt)) << "a new prompt";
    EXPECT_TRUE(popup.IsWindowVisible());
    EXPECT_EQ("弹出", text());
    EXPECT_EQ(hActive, ::GetActiveWindow());
    EXPECT_TRUE(popup.ShowTip(TIP_POPUP_SHOW_EXTRA_TEXT, &prompt)) << "the same prompt";
    EXPECT_EQ("附加", text());
    EXPECT_FALSE(popup.ShowTip(TIP_POPUP_HIDE, NULL));
    EXPECT_FALSE(popup.IsWindowVisible());
    popup.MoveWindow(0, 0, 200, 40);
    CRect rc;
    popup.GetDlgItem(IDC_TIP_POPUP_TEXT)->GetWindowRect(&rc);
    // The border is taken off on both sides: with a border of one pixel, a 200 by 40 popup leaves
    // a text of 198 by 38.
    EXPECT_EQ(CSize(200 - 2 * ::GetSystemMetrics(SM_CXBORDER), 40 - 2 * ::GetSystemMetrics(SM_CYBORDER)), rc.Size())
        << "the text fills the client area";
    popup.DestroyWindow();
}

namespace {
// A view inside the page, such as a browser tab of an information page.
class InnerPane : public CView
{
public:
    // CView::OnDraw is pure virtual, so even a view that draws nothing has to define it.
    void OnDraw(CDC*) override {}
};
} // namespace

// Two notions of the active view are compared: the frame's own active view, which may be a view
// nested in the page, and the page view that GetActivePageView finds. A key is passed on only when
// the two differ.
TEST_F(DormantShell, AKeyPressedInTheTipPopupGoesToThePageView)
{
    CKqChildFrame* pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pPage);
    CKqBaseView* pView = DYNAMIC_DOWNCAST(CKqBaseView, pPage->GetActivePageView());
    ASSERT_NE(nullptr, pView);
    CDlgTipPopup popup(s_pMain);
    ASSERT_TRUE(popup.Create(IDD_TIP_POPUP, s_pMain));
    popup.ShowWindow(SW_SHOWNA);

    // While the page view is the active view, the key stays with the popup.
    popup.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(pView, pPage->CFrameWnd::GetActiveView());
    // 0 means the key was not passed on, because the page view is already the active view.
    EXPECT_EQ(0, SendKeyToActivePageView(VK_DOWN, 1));

    // With a view inside the page active, the page view becomes the active
    // view and takes the focus.
    InnerPane* pInner = new InnerPane;
    ASSERT_TRUE(pInner->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), pView, 4321));
    pPage->SetActiveView(pInner);
    // The nested view is active now, yet the page view must still be found; the key below depends
    // on it.
    ASSERT_EQ(pView, pPage->GetActivePageView());
    // The focus starts in the popup, so finding it in the page view afterwards shows that the key
    // moved it.
    popup.SetFocus();
    popup.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(pView, pPage->CFrameWnd::GetActiveView()) << "the page view active";
    EXPECT_EQ(pView->m_hWnd, ::GetFocus());
    // A CView deletes itself when its window is destroyed, so pInner must not be used or deleted
    // after this.
    pInner->DestroyWindow();
    popup.DestroyWindow();
    // The page is closed so that the other tests on this main frame do not find an active page.
    DestroyAllPageFrames(s_pMain);
}

TEST(StartThread, TheMenuPageIsLoadedIntoAHiddenView)
{
    const std::string strFolder = (LPCSTR)GetSysPath(SYSPATH_SELFMENU);
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    testsupport::WriteWholeFile(strFolder + "mainmenu.htm",
                                std::string("<html><head><title>主菜单</title></head><body>menu</body></html>"));
    CStartThread* pThread = new CStartThread;
    // InitInstance is called directly, so the view is created on the test's own thread and its
    // loading proceeds while the test pumps messages.
    EXPECT_TRUE(pThread->InitInstance());
    CHtmlWnd* pView = pThread->GetView();
    ASSERT_NE(pView, (CHtmlWnd*)NULL);
    EXPECT_FALSE(pView->IsWindowVisible());
    // The page loads asynchronously. Its title appearing as the location name is the sign that the
    // document has been read, so the address is checked only after that.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pView->GetLocationName() == CString("主菜单"); },
                                       "the menu page read"));
    EXPECT_NE(-1, pView->GetLocationURL().Find("mainmenu.htm")) << (LPCSTR)pView->GetLocationURL();
    pThread->EndAndDelete();
    ::DeleteFileA((strFolder + "mainmenu.htm").c_str());
}

TEST(EmbeddingEntry, TheMainWindowBecomesAMenulessMaximisedChildOfTheHost)
{
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    CKqControlApp* pApp = GetVelmoranApp();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 500, 400), NULL, 0));
    // A name is stored beforehand so that its removal by the embedding can be seen.
    pApp->WriteProfileString("System", "LastOpenDoc", "旧页面.qte");
    const INT_PTR nTemplates = pApp->m_pDocManager->m_templateList.GetCount();

    EXPECT_EQ((HWND)NULL, EmbedClientInHost(NULL));
    const HWND hMain = EmbedClientInHost(host.m_hWnd);
    EXPECT_EQ(pMain->m_hWnd, hMain);
    EXPECT_EQ(host.m_hWnd, ::GetParent(hMain));
    EXPECT_EQ((HMENU)NULL, ::GetMenu(hMain));
    const DWORD dwStyle = (DWORD)::GetWindowLongA(hMain, GWL_STYLE);
    // The two clipping styles are masked out, so the check holds whether or not they are set.
    EXPECT_EQ((DWORD)(WS_CHILD | WS_VISIBLE | WS_MAXIMIZE), dwStyle & ~(DWORD)(WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    EXPECT_EQ(hMain, g_hEmbeddedMainWnd);
    EXPECT_EQ(host.m_hWnd, g_hEmbeddingHost);
    EXPECT_FALSE(pApp->m_bRetryLastOpenDoc);
    EXPECT_EQ(CString(), pApp->GetProfileString("System", "LastOpenDoc", ""));
    // The embedding appends exactly one document template, which is why the tail of the list is
    // the one examined and later removed.
    ASSERT_EQ(nTemplates + 1, pApp->m_pDocManager->m_templateList.GetCount());
    CDocTemplate* pTemplate = (CDocTemplate*)pApp->m_pDocManager->m_templateList.GetTail();
    EXPECT_TRUE(pTemplate->IsKindOf(RUNTIME_CLASS(CSingleDocTemplate)));
    EXPECT_EQ(10111u, pTemplate->m_nIDResource);

    // Back to a window of its own.
    pApp->m_pDocManager->m_templateList.RemoveTail();
    // The template was taken off the list first, so the document manager is not left holding a
    // deleted object.
    delete pTemplate;
    pApp->m_bRetryLastOpenDoc = TRUE;
    g_hEmbeddedMainWnd = g_hEmbeddingHost = NULL;
    ::SetParent(hMain, NULL);
    ::SetWindowLongA(hMain, GWL_STYLE, WS_OVERLAPPEDWINDOW);
    DestroyAllPageFrames(pMain);
    // No longer the application's main window: its end posts no quit.
    pApp->m_pMainWnd = NULL;
    pMain->DestroyWindow();
    // The main window was detached from the host above and is already destroyed here; a host
    // destroyed while still its parent would have taken it along.
    host.DestroyWindow();
}
