// Main frame routines the program does not call: the client title setter,
// the frame-mode flags (which close the MDI tab bar), the control-bar
// toggle, and the process-wide integer handed out by address.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "pages/TabManagerWnd.h"
#include "pages/PimCoolTab.h"
#include "pages/StaticIntPtr.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageDefine.h"
#include "controls/PimMenu.h"
#include "app/FrameWindowMap.h"
#include "app/ManagerMenu.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "chart/pageview/ViewCutPage.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "support/TestFiles.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <vector>
#include "fw/afxext.h"
#include <string>

namespace {

// The suite shares one main frame, so a test that changes its flags, active view, page frames or
// tab bar has to put them back before it ends, or the tests after it start from a different state.
class DormantMainFrame : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        // Shown without activation, so the keyboard focus stays where it was.
        s_pMain->ShowWindow(SW_SHOWNA);
    }
    static void TearDownTestSuite()
    {
        // The tab bar and the page frames are taken down first, while the main frame they are
        // handed is still a live window.
        s_pMain->CloseTabBar();
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    static CMainFrame* s_pMain;
};
CMainFrame* DormantMainFrame::s_pMain = NULL;

// Records what an update handler does to its item.
class RecordingCmdUI : public CCmdUI
{
public:
    // -1 is a value the tests take for "not called": a handler that sets the check mark leaves 0
    // or 1 here.
    int nCheck = -1;
    int nEnabled = -1;
    // Neither override calls CCmdUI, so an update handler can run without a real menu or control
    // behind the object.
    void SetCheck(int n) override { nCheck = n; }
    void Enable(BOOL bOn) override { nEnabled = bOn; }
};

// Reads at most 255 characters; the zeroed buffer makes a failed read an empty string.
std::string WindowText(HWND hWnd)
{
    char sz[256] = {0};
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

} // namespace

TEST_F(DormantMainFrame, TheClientTitleChangesOnlyForANewNonEmptyTextAndIsKept)
{
    CWinApp* pApp = AfxGetApp();
    // A copy, not a reference: the member changes below, and the last check compares the restored
    // window text with this value.
    const CString strOld = s_pMain->m_strClientTitle;
    EXPECT_FALSE(s_pMain->SetClientTitle(""));
    EXPECT_FALSE(s_pMain->SetClientTitle(NULL));
    EXPECT_FALSE(s_pMain->SetClientTitle(strOld)) << "the same text changes nothing";
    // The refused calls must not write the profile either. The check reads the default back, so it
    // needs the entry to be absent or empty when the test starts.
    EXPECT_EQ(std::string(""), std::string((LPCSTR)pApp->GetProfileString("CLIENT_TITLE", "PREFIX_TITLE", "")));

    // An accepted title has to arrive in three places: the member, the window text and the profile
    // entry.
    EXPECT_TRUE(s_pMain->SetClientTitle("测试行情"));
    EXPECT_EQ(std::string("测试行情"), std::string((LPCSTR)s_pMain->m_strClientTitle));
    EXPECT_EQ(std::string("测试行情"), WindowText(s_pMain->m_hWnd));
    EXPECT_EQ(std::string("测试行情"), std::string((LPCSTR)pApp->GetProfileString("CLIENT_TITLE", "PREFIX_TITLE", "")));

    // A foreign WM_SETTEXT still leaves the title alone.
    ::SendMessageA(s_pMain->m_hWnd, WM_SETTEXT, 0, (LPARAM) "别的标题");
    EXPECT_EQ(std::string("测试行情"), WindowText(s_pMain->m_hWnd));

    // Writing NULL deletes the profile entry. With no stored prefix, ApplyClientTitle puts the
    // earlier title back on the window, which also tidies up for the tests that follow.
    pApp->WriteProfileString("CLIENT_TITLE", "PREFIX_TITLE", NULL);
    s_pMain->ApplyClientTitle();
    EXPECT_EQ(std::string((LPCSTR)strOld), WindowText(s_pMain->m_hWnd));
}

TEST_F(DormantMainFrame, SettingTheFrameModeFlagsStoresThemAndClosesTheTabBar)
{
    const WORD wOld = s_pMain->m_wFrameModeFlags;
    // Builds and registers a tab bar by hand, so that SetFrameModeFlags has one to close. The
    // strip must exist before AttachToFrame, and SetTabBar makes the bar the one GetTabBar
    // returns.
    CTabManagerWnd* pBar = new CTabManagerWnd;
    pBar->m_pTabStrip = CPimCoolTab::CreateTabBar(s_pMain, COOLTAB_DEFAULT_STYLE);
    ASSERT_NE(pBar->m_pTabStrip, (CPimCoolTab*)NULL);
    ASSERT_TRUE(pBar->AttachToFrame(s_pMain, FALSE));
    CTabManagerWnd::SetTabBar(pBar);

    s_pMain->SetFrameModeFlags(0x10);
    EXPECT_EQ(0x10, s_pMain->m_wFrameModeFlags);
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL) << "the bar is closed and let go";
    EXPECT_TRUE(::IsWindow(s_pMain->m_hWndMDIClient)) << "the MDI client it watched lives on";
    s_pMain->SetFrameModeFlags(0x10);   // without a bar: only the flags
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL);

    // 0x0A is binary 1010. 0x02 is one of its bits; 0x09 (1001) shares only 0x08 with it and still
    // passes, so one common bit is enough; 0x05 (0101) shares none and fails.
    SetMainFrameModeFlags(0x0A);
    EXPECT_EQ(0x0A, s_pMain->m_wFrameModeFlags);
    EXPECT_TRUE(TestMainFrameModeFlags(0x02));
    EXPECT_TRUE(TestMainFrameModeFlags(0x09));
    EXPECT_FALSE(TestMainFrameModeFlags(0x05));

    CWinApp* pApp = AfxGetApp();
    // The two free functions reach the frame through the application's main window. With that
    // pointer cleared the test answers FALSE even for 0xFFFF, and the setter drops its value. The
    // pointer is put back before the frame's flags are read.
    pApp->m_pMainWnd = NULL;
    EXPECT_FALSE(TestMainFrameModeFlags(0xFFFF)) << "no main window";
    SetMainFrameModeFlags(0x01);
    pApp->m_pMainWnd = s_pMain;
    EXPECT_EQ(0x0A, s_pMain->m_wFrameModeFlags) << "nothing stored without a main window";

    // Written straight to the member, because SetFrameModeFlags would also act on the tab bar.
    s_pMain->m_wFrameModeFlags = wOld;
    // Still TRUE although no tab bar is registered at this point, so the answer does not depend on
    // a bar being there.
    EXPECT_TRUE(CMainFrame::IsTabBarOn());
}

TEST_F(DormantMainFrame, ToggleControlBarInvertsTheBarsVisibility)
{
    EXPECT_FALSE(s_pMain->ToggleControlBar(0));
    EXPECT_FALSE(s_pMain->ToggleControlBar(0x7FF0)) << "no bar of that id";

    // Looks for a bar that can be toggled by its id: it needs a window, a non-zero id, and must be
    // the very bar GetControlBar returns for that id. Without the last condition a shared id could
    // toggle one bar while the test watches another.
    CControlBar* pBar = NULL;
    POSITION pos = s_pMain->m_listControlBars.GetHeadPosition();
    while (pos != NULL && pBar == NULL)
    {
        CControlBar* p = (CControlBar*)s_pMain->m_listControlBars.GetNext(pos);
        if (p->m_hWnd != NULL && p->GetDlgCtrlID() != 0 && s_pMain->GetControlBar(p->GetDlgCtrlID()) == p)
            pBar = p;
    }
    ASSERT_NE(pBar, (CControlBar*)NULL) << "the frame has bars";
    const UINT nId = pBar->GetDlgCtrlID();
    // Takes the bar's own WS_VISIBLE bit; IsWindowVisible would also depend on the parent windows.
    // The comparison with 0 makes it exactly TRUE or FALSE, so that !bShown can be compared below.
    const BOOL bShown = (pBar->GetStyle() & WS_VISIBLE) != 0;
    EXPECT_TRUE(s_pMain->ToggleControlBar(nId));
    EXPECT_EQ(!bShown, (pBar->GetStyle() & WS_VISIBLE) != 0);
    // The second toggle checks the way back and leaves the shared frame's bar as it was found.
    EXPECT_TRUE(s_pMain->ToggleControlBar(nId));
    EXPECT_EQ(bShown, (pBar->GetStyle() & WS_VISIBLE) != 0);
}

TEST_F(DormantMainFrame, TheMainMenuForwardersReachTheActivePageFrame)
{
    // Page frames left by an earlier test would give the forwarders a target, so the "no page
    // frame" case starts by removing them.
    DestroyAllPageFrames(s_pMain);
    RecordingCmdUI ui;
    ui.m_nID = 29802;
    EXPECT_FALSE(s_pMain->ForwardUpdateMainMenuCommand(&ui)) << "no page frame";
    // Still -1: a refused forward must not touch the item.
    EXPECT_EQ(-1, ui.nCheck);
    EXPECT_FALSE(s_pMain->ForwardMainMenuCommand(29802));
    EXPECT_FALSE(s_pMain->ForwardUpdateMainMenuCommand(NULL));

    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    EXPECT_TRUE(s_pMain->ForwardUpdateMainMenuCommand(&ui));
    EXPECT_EQ(1, ui.nCheck) << "the page management bar's check mark is always on";
    DestroyAllPageFrames(s_pMain);
}

TEST_F(DormantMainFrame, TheMarketMenuIsCachedOncePerClassAndLoadedAfresh)
{
    DestroyAllPageFrames(s_pMain);
    EXPECT_EQ((CPimMenu*)NULL, s_pMain->GetCachedMarketMenu()) << "no page frame, no market";
    // A lookup without a market adds no entry. The cache belongs to the shared frame, so the count
    // of 0 also relies on no earlier test having filled it.
    EXPECT_EQ(0, s_pMain->m_menuCache.GetCount());

    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    CPimMenu* pFirst = s_pMain->GetCachedMarketMenu();
    ASSERT_NE(pFirst, (CPimMenu*)NULL);
    ASSERT_NE((HMENU)NULL, pFirst->GetSafeHmenu());
    // Loads the same resource separately and compares item counts; the copy is destroyed at once
    // because only its count is needed.
    CMenu stock;
    ASSERT_TRUE(stock.LoadMenu(24101));
    EXPECT_EQ(stock.GetMenuItemCount(), pFirst->GetMenuItemCount()) << "the stock markets' main menu";
    stock.DestroyMenu();
    // 4096 is the class key under which the quote board's menu is stored.
    EXPECT_EQ(pFirst, s_pMain->m_menuCache.Find(4096));

    // The object must be the same one, but its handle is only checked for being non-null, since
    // the menu may be loaded again into that object.
    CPimMenu* pAgain = s_pMain->GetCachedMarketMenu();
    EXPECT_EQ(pFirst, pAgain) << "one object per class";
    EXPECT_NE((HMENU)NULL, pAgain->GetSafeHmenu());
    EXPECT_EQ(1, s_pMain->m_menuCache.GetCount());
    DestroyAllPageFrames(s_pMain);
}

TEST(CommandMenuCache, AMenuThatDoesNotLoadIsNoMenu)
{
    CommandMenuCache cache;
    EXPECT_EQ((CPimMenu*)NULL, cache.Load(8192, 0x7FF1));
    // The failed load returned NULL, yet the class keeps its entry, so the count is 1. The next
    // Load for 8192 with a valid menu id succeeds all the same.
    EXPECT_EQ(1, cache.GetCount());
    CPimMenu* pMenu = cache.Load(8192, 24101);
    ASSERT_NE((CPimMenu*)NULL, pMenu);
    EXPECT_EQ(pMenu, cache.Find(8192));
    // Entries are kept per class: filling 8192 makes nothing available under 4096.
    EXPECT_EQ((CPimMenu*)NULL, cache.Find(4096));
}

// The returned address is the same for each call, so a caller must use the value before the next
// call. Here p1 reads 7 first and -3 after the second call.
TEST(StaticIntPtr, EachCallOverwritesTheOneInteger)
{
    INT32* p1 = StaticIntPtr(7);
    ASSERT_NE(p1, (INT32*)NULL);
    EXPECT_EQ(7, *p1);
    INT32* p2 = StaticIntPtr(-3);
    EXPECT_EQ(p1, p2) << "one integer for the process";
    EXPECT_EQ(-3, *p1);
}

TEST(FrameWindowMap, ClosingAllMappedFramesHidesClosesAndEmptiesTheMap)
{
    // The map is process-wide. A test that adds frames has to remove them again, or this check and
    // the counts below fail.
    EXPECT_TRUE(FrameWindowMap::IsEmpty()) << "nothing in the program fills it";
    EXPECT_EQ(0, CloseAllMappedFrames());

    HWND hWnds[2] = {NULL, NULL};
    for (HWND& hWnd : hWnds)
    {
        CFrameWnd* pFrame = new CFrameWnd;   // deletes itself when destroyed
        ASSERT_TRUE(pFrame->Create(NULL, "映射窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 120)));
        hWnd = pFrame->m_hWnd;
        FrameWindowMap::Add(hWnd, pFrame);
    }
    CFrameWnd* pGone = new CFrameWnd;
    ASSERT_TRUE(pGone->Create(NULL, "已关", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    const HWND hGone = pGone->m_hWnd;
    FrameWindowMap::Add(hGone, pGone);
    // The frame object deletes itself here while its map entry stays, so pGone must not be used
    // from now on; only the saved handle is.
    pGone->DestroyWindow();
    // Two live frames and the destroyed one: destroying a window does not take its entry out of
    // the map.
    EXPECT_EQ(3, FrameWindowMap::GetCount());

    // Of the three entries two still have a window, and only those are counted as closed.
    EXPECT_EQ(2, CloseAllMappedFrames()) << "a window that is gone is only taken out";
    for (HWND hWnd : hWnds)
        EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(FrameWindowMap::IsEmpty());
    // FALSE because CloseAllMappedFrames has already dropped the dead entry along with the others.
    EXPECT_FALSE(FrameWindowMap::Remove(hGone));
}

TEST(ManagerMenu, IsMadeByItsClassNameAndLoadsMenusAsTheProgramsMenuClass)
{
    // MFC looks the name up among its registered runtime classes, so this works only while the
    // class is declared for dynamic creation under exactly this name.
    CObject* pObject = CRuntimeClass::CreateObject("CManagerMenu");
    ASSERT_NE(pObject, (CObject*)NULL) << "made by name";
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CPimMenu)));
    CManagerMenu* pMenu = DYNAMIC_DOWNCAST(CManagerMenu, pObject);
    ASSERT_NE(pMenu, (CManagerMenu*)NULL);

    EXPECT_TRUE(pMenu->LoadMenu(24101));
    CMenu stock;
    ASSERT_TRUE(stock.LoadMenu(24101));
    EXPECT_EQ(stock.GetMenuItemCount(), pMenu->GetMenuItemCount()) << "the same menu as the resource";
    stock.DestroyMenu();
    // Releases the menu so that the next loads start from an empty object.
    pMenu->DestroyMenu();

    EXPECT_FALSE(pMenu->LoadMenu(0x7FF1)) << "no such menu";
    EXPECT_FALSE(pMenu->LoadMenu("NOSUCHMENU"));
    // MAKEINTRESOURCE turns the number into a string pointer, so this goes through the overload
    // taking a name, not the one taking an id.
    EXPECT_TRUE(pMenu->LoadMenu(MAKEINTRESOURCE(24101))) << "by resource name";
    EXPECT_NE((HMENU)NULL, pMenu->GetSafeHmenu());
    delete pMenu;
}

namespace {

// A page frame's own toolbar that records the commands it is sent.
class RecordingPageToolBar : public CToolBar
{
public:
    // Holds the whole wParam: the command id in the low word and the notification code in the high
    // word. A comparison with a plain id therefore also requires a notification code of 0.
    CDWordArray commands;
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The command ends here. CToolBar would pass it on to the bar's owner, and the frame could
        // then act on it.
        if (message == WM_COMMAND)
        {
            commands.Add((DWORD)wParam);
            return 0;
        }
        return CToolBar::WindowProc(message, wParam, lParam);
    }
};

// Two commands, of which the test presses the second, so sending the first button's command by
// mistake would be noticed.
const UINT FIRST_BAR_COMMANDS[] = {0x7E10, 0x7E11};

} // namespace

TEST_F(DormantMainFrame, TheFirstToolBarHandsItsButtonToThePageToolBarOfAFrameWithoutAPageView)
{
    EXPECT_EQ((HWND)NULL, s_pMain->m_firstToolBar.m_hWnd) << "the program makes no window for it";
    CSize size(0, 0);
    s_pMain->m_firstToolBar.GetButtonDefaultSize(&size);
    EXPECT_EQ(CUxToolControlBar::g_sizeDefButton, size);
    EXPECT_FALSE(s_pMain->m_firstToolBar.IsLargeIcons());

    DestroyAllPageFrames(s_pMain);
    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    // Kept as a C++ object after its window is destroyed, so its record stays readable; the test
    // deletes it at the end.
    RecordingPageToolBar* pPageBar = new RecordingPageToolBar;
    ASSERT_TRUE(pPageBar->Create(pBoard, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8A0));

    // A window for the bar, as a host that shows it would make: a frame of
    // its own, clear of the main frame's bars and pages.
    CFrameWnd* pHost = new CFrameWnd;   // deletes itself when destroyed
    ASSERT_TRUE(pHost->Create(NULL, "工具条", WS_POPUP | WS_BORDER | WS_VISIBLE, CRect(300, 300, 520, 360)));
    CMainFrameToolBar* pBar = new CMainFrameToolBar;
    // The bar deletes itself with its window, which goes when pHost is destroyed; the test must
    // not delete it.
    pBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pBar->Create(NULL, pHost, 0xE8A1, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_FIXED));
    // Only the host's list of control bars loses the bar; the window stays the host's child.
    pHost->RemoveControlBar(pBar);
    ASSERT_TRUE(pBar->SetButtons(FIRST_BAR_COMMANDS, 2));
    // The bar gets its size first and the button positions are computed after it; only then does
    // GetButtonRect give a rectangle to click on.
    pBar->SetWindowPos(NULL, 0, 0, 200, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->RecalcButtonPositions();
    CRect rcSecond;
    pBar->GetButtonRect(1, &rcSecond);
    ASSERT_FALSE(rcSecond.IsRectEmpty());
    const LPARAM lPoint = MAKELPARAM(rcSecond.CenterPoint().x, rcSecond.CenterPoint().y);

    // The board shows its page view: the bar's own handling, nothing sent.
    ASSERT_NE((CView*)NULL, pBoard->GetActiveCutPage());
    // With a page view active there is no page toolbar to serve, so a press and release on the
    // button leaves the page's bar without a command.
    EXPECT_EQ((CToolBar*)NULL, CMainFrameToolBar::GetPageToolBarToServe());
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    pBar->SendMessage(WM_LBUTTONUP, 0, lPoint);
    EXPECT_EQ(0, pPageBar->commands.GetSize());

    // Without a page view the pressed button's command goes to the page's bar.
    CView* pView = (CView*)pBoard->GetActiveView();
    pBoard->SetActiveView(NULL, FALSE);
    EXPECT_EQ((CToolBar*)pPageBar, CMainFrameToolBar::GetPageToolBarToServe());
    const HWND hBar = pBar->m_hWnd;
    // The rectangle is in the bar's client coordinates, so the callback converts its centre to
    // screen coordinates and reports a failed conversion as not ready.
    ASSERT_TRUE(testsupport::ClickWhenReady(hBar, [hBar, rcSecond](POINT& pt) {
        pt = testsupport::Centre(rcSecond);
        return ::ClientToScreen(hBar, &pt) != FALSE;
    }, "the first toolbar's second button"));
    // The command may arrive only while messages are being handled, so the test pumps until it is
    // there and then checks that there is exactly one.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pPageBar->commands.GetSize() > 0; },
                                       "the page toolbar to get the button's command"));
    ASSERT_EQ(1, pPageBar->commands.GetSize());
    EXPECT_EQ(FIRST_BAR_COMMANDS[1], pPageBar->commands[0]);
    // A press beside every button is the bar's own.
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(195, 25));
    pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(195, 25));
    EXPECT_EQ(1, pPageBar->commands.GetSize());

    // A page frame without a bar of its own: nothing to serve.
    pPageBar->DestroyWindow();
    EXPECT_EQ((CToolBar*)NULL, CMainFrameToolBar::GetPageToolBarToServe());
    pBoard->SetActiveView(pView, FALSE);
    pHost->DestroyWindow();
    delete pPageBar;
    DestroyAllPageFrames(s_pMain);
}

TEST_F(DormantMainFrame, EachToolBarStripGetsItsHotTwin)
{
    CToolBar bar;
    ASSERT_TRUE(bar.Create(s_pMain, WS_CHILD | CBRS_TOP, 0xE8A2));
    // Takes the local bar out of the shared frame's list, so that no pointer to this stack object
    // stays there after the test.
    s_pMain->RemoveControlBar(&bar);
    // The same two lists are passed in each round, so the function has to cope with lists that
    // already hold the strip before.
    CImageList images, hot;
    const struct { UINT nStrip; COLORREF crHotPixel; } cases[] = {
        {24211, RGB(0, 96, 192)}, {24212, RGB(192, 64, 0)}, {24213, RGB(0, 144, 64)}, {24215, RGB(160, 0, 160)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStrip);
        ASSERT_TRUE(LoadToolBarImageLists(&bar, c.nStrip, images, hot));
        EXPECT_EQ(6, images.GetImageCount());
        EXPECT_EQ(6, hot.GetImageCount());
        CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
        // The wrappers returned by the control are not the test's own objects, so the underlying
        // image list handles are compared.
        EXPECT_EQ(images.m_hImageList, ctrl.GetImageList()->GetSafeHandle());
        EXPECT_EQ(hot.m_hImageList, ctrl.GetHotImageList()->GetSafeHandle());
        // The hot picture is the coloured twin of the grey one: its middle.
        CClientDC screen(NULL);
        CDC dc;
        // Draws the first picture on a white 16 by 16 bitmap and reads two pixels: (8, 8) for the
        // picture's colour and (0, 0) for a transparent corner, where the white must show through.
        // The exact colour match needs a screen with 8 bits per channel.
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 16, 16);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
        hot.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL);
        EXPECT_EQ(c.crHotPixel, dc.GetPixel(8, 8));
        EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(0, 0)) << "magenta is transparent";
        dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
        images.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL);
        const COLORREF crGrey = dc.GetPixel(8, 8);
        // Equal red, green and blue parts mean grey, whatever its brightness.
        EXPECT_TRUE(GetRValue(crGrey) == GetGValue(crGrey) && GetGValue(crGrey) == GetBValue(crGrey));
        // The bitmap must be out of the device context before it is destroyed, as GDI does not
        // delete a selected bitmap.
        dc.SelectObject(pOld);
    }
    // Each of the three refused calls below must leave the lists of the last successful round in
    // place.
    const HIMAGELIST hKept = images.m_hImageList;
    EXPECT_FALSE(LoadToolBarImageLists(&bar, 24214, images, hot)) << "no strip of that id";
    EXPECT_FALSE(LoadToolBarImageLists(&bar, 24206, images, hot)) << "a hot strip is no strip of its own";
    EXPECT_FALSE(LoadToolBarImageLists(NULL, 24211, images, hot));
    EXPECT_EQ(hKept, images.m_hImageList) << "left as it was";
    bar.DestroyWindow();
}

namespace {

// What the request submitter was handed: the index, each packet's bytes and
// the securities.
struct SubmittedBatch
{
    int nCalls = 0;
    BYTE cIndex = 0;
    std::vector<std::string> packets;
    std::vector<StockEntry*> stocks;
};
// The submitter is a plain function pointer without a context argument, so what it receives goes
// into a global. CaptureBatch appends, so a test assigns a fresh SubmittedBatch before counting
// again.
SubmittedBatch g_batch;

// Stands in for the real submitter and sends nothing. Packet bytes are copied by their length,
// since they can contain zeros and the arrays belong to the caller; securities are kept as
// pointers. pStocks may be NULL, while pLengths needs an entry for each packet.
void CaptureBatch(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int)
{
    g_batch.nCalls++;
    g_batch.cIndex = cIndex;
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
        g_batch.packets.push_back(std::string((const char*)pPackets->GetAt(i), pLengths->GetAt(i)));
    for (INT_PTR i = 0; pStocks != NULL && i < pStocks->GetSize(); i++)
        g_batch.stocks.push_back((StockEntry*)pStocks->GetAt(i));
}

std::string RunLogText()
{
    return testsupport::ReadWholeFile((LPCSTR)(GetSysPath(SYSPATH_SETTING) + "runlog.dat"));
}

} // namespace

TEST_F(DormantMainFrame, GetAllCodeSendsTheRequestsOfEveryMappedPageInOneBatch)
{
    DestroyAllPageFrames(s_pMain);
    FreeMarketTables();
    using namespace markettest;
    // Builds a market block with one sub-market, 0x1101, and one security in it, so the request
    // expected below can only name that security.
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("A股", 0x1101, 0, 1) },
                                           { MakeStock("模拟股份", 0x1101, "600000") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    StockKey key;
    // Clears the whole key first: the six digits are copied without a terminator, and the key's
    // bytes are compared with the packet later.
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "600000", 6);
    StockEntry* pEntry = FindStockByKey(&key, FALSE);
    ASSERT_NE(pEntry, (StockEntry*)NULL);

    // The submitter is process-wide and is put back at the end of the test.
    const SubmitRequestsFn pfnOld = g_pfnSubmitRequests;
    g_pfnSubmitRequests = &CaptureBatch;
    g_batch = SubmittedBatch();
    CPtrArray stocks;
    EXPECT_EQ(0, s_pMain->GetAllCode()) << "an empty map";
    EXPECT_EQ(0, s_pMain->GetAllCodeArray(stocks));
    EXPECT_EQ(0, g_batch.nCalls);

    CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_TECHNICAL, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage());
    ASSERT_NE(pPage, (CViewCutPage*)NULL);
    CKqView* pHost = static_cast<CKqView*>(pPage);
    // A new page need not stand on the test's security; if it does not, both its stock record and
    // its table entry are set.
    if (pHost->GetCurrentStock() != pEntry)
    {
        StockInfoRecord record;
        memset(&record, 0, sizeof(record));
        record.key = key;
        pHost->SetStockInfo(&record);
        pHost->SetStockEntry(pEntry);
    }
    ASSERT_EQ(pEntry, pHost->GetCurrentStock());
    // The page has to be entered by hand, because GetAllCode goes by this map and not by the list
    // of open page frames.
    FrameWindowMap::Add(pFrame->m_hWnd, pFrame);

    // The first page frame installs the chart's submitter: the spy goes in after.
    g_pfnSubmitRequests = &CaptureBatch;
    EXPECT_EQ(1, s_pMain->GetAllCode());
    ASSERT_EQ(1, g_batch.nCalls);
    // Calling AdvanceRequestIndex with 0 after the batch is expected to give the index that batch
    // carried.
    EXPECT_EQ(AdvanceRequestIndex(0), g_batch.cIndex) << "a new request index";
    ASSERT_EQ(1u, g_batch.packets.size());
    const std::string& packet = g_batch.packets[0];
    // 28 bytes are a 20-byte head followed by the 8-byte security key, which is why the key is
    // compared at offset 20.
    ASSERT_EQ(28u, packet.size()) << "one security's real-time request";
    const PacketHead* pHead = (const PacketHead*)packet.data();
    EXPECT_EQ(0x0201, pHead->wType);
    EXPECT_EQ(g_batch.cIndex, pHead->cRequestIndex);
    // The requester field holds the page's address reduced to 32 bits, made with the same helper
    // here so that both sides agree.
    EXPECT_EQ((long)AddressToField32(pPage), pHead->lRequester) << "the page asks";
    EXPECT_EQ(0, memcmp(packet.data() + 20, &key, 8));
    ASSERT_EQ(1u, g_batch.stocks.size());
    EXPECT_EQ(pEntry, g_batch.stocks[0]);

    EXPECT_EQ(1, s_pMain->GetAllCodeArray(stocks));
    ASSERT_EQ(1, stocks.GetSize());
    EXPECT_EQ((void*)pEntry, stocks[0]);
    stocks.RemoveAll();

    // A mapped frame without a page view: nothing is sent.
    CView* pView = (CView*)pFrame->GetActiveView();
    pFrame->SetActiveView(NULL, FALSE);
    // Emptied so that nCalls shows only what happens without a page view.
    g_batch = SubmittedBatch();
    EXPECT_EQ(0, s_pMain->GetAllCode());
    EXPECT_EQ(0, s_pMain->GetAllCodeArray(stocks));
    EXPECT_EQ(0, g_batch.nCalls);
    pFrame->SetActiveView(pView, FALSE);

    // A mapped window that is gone is told in the run log.
    CFrameWnd* pGone = new CFrameWnd;
    ASSERT_TRUE(pGone->Create(NULL, "已关", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    const HWND hGone = pGone->m_hWnd;
    FrameWindowMap::Add(hGone, pGone);
    pGone->DestroyWindow();
    // The valid page is mapped again with its view, and yet the result is 0: one entry whose
    // window is gone stops the whole batch, not just its own request.
    EXPECT_EQ(0, s_pMain->GetAllCode());
    EXPECT_EQ(0, s_pMain->GetAllCodeArray(stocks));
    EXPECT_EQ(0, g_batch.nCalls);
    EXPECT_NE(std::string::npos, RunLogText().find("描述：CMainFrame::GetAllCode-获得窗口句柄错误"));
    // Destroying a window leaves its entry in place, so both are removed by hand; the
    // FrameWindowMap test needs an empty map.
    FrameWindowMap::Remove(hGone);
    FrameWindowMap::Remove(pFrame->m_hWnd);

    g_pfnSubmitRequests = pfnOld;
    // The page still refers to the security's entry, so the page frames go before the market
    // tables are freed.
    DestroyAllPageFrames(s_pMain);
    FreeMarketTables();
}

TEST_F(DormantMainFrame, PageManagementBarCommandTurnsTheStylesTabSwitchAndClosesTheTabBar)
{
    DestroyAllPageFrames(s_pMain);
    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    CTabManagerWnd* pBar = new CTabManagerWnd;
    pBar->m_pTabStrip = CPimCoolTab::CreateTabBar(s_pMain, COOLTAB_DEFAULT_STYLE);
    ASSERT_NE(pBar->m_pTabStrip, (CPimCoolTab*)NULL);
    ASSERT_TRUE(pBar->AttachToFrame(s_pMain, FALSE));
    CTabManagerWnd::SetTabBar(pBar);

    PageStyleInfo& style = GetDisplaySettings()->GetPageStyle();
    // 3 is binary 11. The first command flips bit 0 and gives 2 (10), the second flips it back to
    // 3, and bit 1 survives both times.
    style.m_nShowWindowTab = 3;
    // Sent to the page frame, not the main frame: the switch changes and the main frame's tab bar
    // closes from a command the page receives.
    pBoard->SendMessage(WM_COMMAND, 29802, 0);
    EXPECT_EQ(2, style.m_nShowWindowTab) << "bit 0 turns, bit 1 stays";
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL) << "the main frame closed its bar";
    EXPECT_TRUE(::IsWindow(s_pMain->m_hWndMDIClient));
    EXPECT_TRUE(::IsWindow(pBoard->m_hWnd));

    pBoard->SendMessage(WM_COMMAND, 29802, 0);   // without a bar: only the switch
    EXPECT_EQ(3, style.m_nShowWindowTab);
    EXPECT_EQ(CTabManagerWnd::GetTabBar(), (CTabManagerWnd*)NULL);

    RecordingCmdUI ui;
    ui.m_nID = 29802;
    EXPECT_TRUE(s_pMain->ForwardUpdateMainMenuCommand(&ui));
    EXPECT_EQ(1, ui.nCheck) << "the check mark stays on";
    // Only a disabled entry fails here; -1, meaning that Enable was not called, passes as well.
    EXPECT_NE(0, ui.nEnabled) << "the entry does something";
    // The display settings are shared and outlive this test, so the switch is set back to a fixed
    // value.
    style.m_nShowWindowTab = 1;
    DestroyAllPageFrames(s_pMain);
}
