/*
 * Checks the non-client area of docked bars, namely the hover state of the caption buttons and the
 * splitter strips, and the background a dock bar paints. DockAtTop docks and lays out a bar and
 * works out where its Close button is on the screen; the button tests then send hit tests to that
 * point. Hover changes are observed through the button's flags and the message queue, so it
 * matters when the queue is pumped. The background test paints into a bitmap and compares one
 * pixel while a picture file comes and goes.
 */
#include "BarsFixture.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"

namespace {

// A bar docked alone in the top dock bar, laid out, with its Close button.
struct DockedBar
{
    CTestResizableBar* pBar;
    CUxBarNcAreaButton* pClose;
    CPoint ptClose;   // screen centre of the Close button
};

// The layout has to run before the button's rectangle is read. ptClose is a snapshot in screen
// coordinates and goes stale once the bar or frame moves.
DockedBar DockAtTop(BarsTest* pTest, CFrameWnd* pFrame, CTestResizableBar* pBar)
{
    SideBar(pFrame, 59419)->DockControlBar(pBar);
    pFrame->RecalcLayout();
    DockedBar d;
    d.pBar = pBar;
    d.pClose = pBar->GetNcButton(0);
    CRect rcWnd;
    pBar->GetWindowRect(&rcWnd);
    d.ptClose = rcWnd.TopLeft() + d.pClose->m_rc.CenterPoint();
    (void)pTest;
    return d;
}

// Looks without removing, so asking does not change the queue. It finds a posted WM_NCPAINT only;
// one sent directly to the window would not show up here.
bool NcPaintQueued(HWND hWnd)
{
    MSG msg;
    return ::PeekMessage(&msg, hWnd, WM_NCPAINT, WM_NCPAINT, PM_NOREMOVE) != FALSE;
}

} // namespace

TEST_F(BarsTest, LeavingAHotButtonRepaintsItPlain)
{
    CTestResizableBar* pBar = NewBar("悬停", 0x2001);
    ASSERT_TRUE(pBar != NULL);
    DockedBar d = DockAtTop(this, m_pFrame, pBar);
    ASSERT_TRUE(d.pClose->IsButtonVisible());
    EXPECT_EQ(pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(d.ptClose.x, d.ptClose.y)), HTMINBUTTON);
    EXPECT_TRUE(d.pClose->m_nButtonFlags & UXNB_HOVER);
    // Empties the queue of paint messages caused by entering the button, so that the one found at
    // the end comes from leaving it. Pumping after the second hit test would remove the very
    // message being looked for.
    Pump();
    CRect rcWnd;
    pBar->GetWindowRect(&rcWnd);
    CPoint ptAway(rcWnd.left + 5, rcWnd.bottom - 5);
    pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptAway.x, ptAway.y));
    EXPECT_FALSE(d.pClose->m_nButtonFlags & UXNB_HOVER);
    EXPECT_TRUE(NcPaintQueued(pBar->m_hWnd));
}

TEST_F(BarsTest, NoCaptionButtonReactsWhileAPopupMenuIsShown)
{
    CTestResizableBar* pBar = NewBar("菜单中", 0x2002);
    ASSERT_TRUE(pBar != NULL);
    DockedBar d = DockAtTop(this, m_pFrame, pBar);
    CUxPopupMenuWnd* pMenu = new CUxPopupMenuWnd;
    ASSERT_TRUE(pMenu->MakeRootMenu(m_pFrame->m_hWnd));
    ASSERT_TRUE(pMenu->InsertOwnItem(0x2100, -1, "项"));
    // The call returns while the menu is still shown, which lets the test send messages to the bar
    // in that state.
    ASSERT_TRUE(pMenu->TrackPopupMenu(UXTPM_NO_DELIVERY, 100, 100));
    ASSERT_TRUE(IsMenuTracking());
    // The same point yields HTMINBUTTON when no menu is open; HTCLIENT here means the button is
    // passed over.
    EXPECT_EQ(pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(d.ptClose.x, d.ptClose.y)), HTCLIENT);
    pBar->SendMessage(WM_NCLBUTTONUP, HTCLIENT, MAKELPARAM(d.ptClose.x, d.ptClose.y));
    EXPECT_TRUE(pBar->IsWindowVisible());
    CancelMenuTracking();
    Pump();
}

TEST_F(BarsTest, InnerRingRowHasNoOuterSplitters)
{
    CTestResizableBar* a = NewBar("A", 0x2003);
    CTestResizableBar* b = NewBar("B", 0x2004);
    CTestResizableBar* pOuter = NewBar("外", 0x2005);
    ASSERT_TRUE(a != NULL && b != NULL && pOuter != NULL);
    SideBar(m_pFrame, 59419)->DockControlBar(pOuter);
    CUxDockBar* pRing1 = CUxDockBar::FindRingBar(m_pFrame, 1, 59419, TRUE);
    ASSERT_NE(pRing1, nullptr);
    // With a and b in one row, the only splitter expected is the one between them, held by a as
    // its next splitter. The ends of the row have none.
    MakeRow(pRing1, {a, b});
    m_pFrame->RecalcLayout();
    m_pFrame->RecalcLayout();
    EXPECT_TRUE(a->m_rcSplitterPrev.IsRectEmpty());
    EXPECT_FALSE(a->m_rcSplitterNext.IsRectEmpty());
    EXPECT_TRUE(b->m_rcSplitterNext.IsRectEmpty());
    // The outer top ring shows every strip; its top row bar keeps its resizer.
    EXPECT_FALSE(pOuter->m_rcRowResizer.IsRectEmpty());
}

TEST_F(BarsTest, DockBarShowsTheSkinPictureStretched)
{
    CTestResizableBar* pBar = NewBar("皮肤", 0x2006);
    ASSERT_TRUE(pBar != NULL);
    SideBar(m_pFrame, 59419)->DockControlBar(pBar);
    CTestFixedBar* pFixed = Own(new CTestFixedBar);
    ASSERT_TRUE(pFixed->CreateIn(m_pFrame, "F", 0x2007));
    SideBar(m_pFrame, 59419)->DockControlBar(pFixed);
    m_pFrame->RecalcLayout();
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    CRect rc;
    pTop->GetClientRect(&rc);
    ASSERT_FALSE(rc.IsRectEmpty());
    auto paintAt = [&](CPoint pt) {
        CClientDC screen(NULL);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bm;
        // The bitmap is made from the screen DC because one made from the fresh memory DC would be
        // monochrome and lose the colours compared below.
        bm.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
        CBitmap* pOld = dc.SelectObject(&bm);
        pTop->DoPaint(&dc);
        // The pixel must be read while the bitmap is still selected, and the point must lie inside
        // it, or GetPixel returns CLR_INVALID.
        COLORREF cr = dc.GetPixel(pt);
        dc.SelectObject(pOld);
        return cr;
    };
    // A point under no child window: the right end of the first row.
    CPoint pt(rc.right - 3, rc.bottom - 3);
    std::string strFolder = testsupport::ModuleFolder() + "Face\\2\\images\\";
    ::CreateDirectoryA((testsupport::ModuleFolder() + "Face").c_str(), NULL);
    ::CreateDirectoryA((testsupport::ModuleFolder() + "Face\\2").c_str(), NULL);
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    std::string strFile = strFolder + "menu_back.bmp";
    ::DeleteFileA(strFile.c_str());
    // The file is deleted first, so a picture left by an interrupted run cannot pass for the plain
    // background.
    COLORREF crPlain = paintAt(pt);
    ASSERT_TRUE(testsupport::WriteWholeFile(strFile, testsupport::MakeBmpBytes(4, 4, 24, RGB(200, 0, 0))));
    // The picture is only 4 by 4 pixels, so its colour near the far corner shows that it was made
    // to cover the dock bar. It also shows that a file which appears between two paints is picked
    // up.
    EXPECT_EQ(paintAt(pt), RGB(200, 0, 0));
    ::DeleteFileA(strFile.c_str());
    EXPECT_EQ(paintAt(pt), crPlain);
    // A damaged picture is left out: the manager's background stays.
    std::string bytes = testsupport::MakeBmpBytes(4, 4, 24, RGB(200, 0, 0));
    // A bitmap file starts with a 14-byte file header and a 40-byte info header, so 30 bytes end
    // in the middle of the second one.
    bytes.resize(30);
    ASSERT_TRUE(testsupport::WriteWholeFile(strFile, bytes));
    EXPECT_EQ(paintAt(pt), crPlain);
    ::DeleteFileA(strFile.c_str());
}
