// Small windows of the widget layer: the rich-edit view inside a dialog,
// the skinned rebar and the pane base.
#include "toolbars/PaneBaseDlg.h"
#include "toolbars/RichEditViewExt.h"
#include "toolbars/SkinReBar.h"
#include "controls/DisplayColors.h"
#include <gtest/gtest.h>

namespace {

CWinApp theApp("SmallWindowsTest");

class CCountingPane : public CPaneBaseDlg
{
public:
    int m_nLayouts = 0;
    void RecalcLayout() override { m_nLayouts++; }
};

} // namespace

TEST(SkinReBar, TheEraseFillsBeyondTheEdgesAndTheChildFillsTheBar)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CSkinReBar bar;
    ASSERT_TRUE(bar.Create(pFrame));
    CWnd child;
    ASSERT_TRUE(child.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, 0));
    bar.SetWindowPos(NULL, 0, 0, 200, 40, SWP_NOZORDER);
    CRect rcClient, rcChild;
    bar.GetClientRect(&rcClient);
    child.GetWindowRect(&rcChild);
    bar.ScreenToClient(&rcChild);
    EXPECT_EQ(rcClient, rcChild);
    // A size of 0 × 0 leaves the child where it was.
    bar.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
    child.GetWindowRect(&rcChild);
    bar.ScreenToClient(&rcChild);
    EXPECT_EQ(rcClient, rcChild);
    // The erase into a bitmap larger than the bar: 20 pixels beyond the
    // right and bottom edges take the background colour, no further.
    const int cx = rcClient.Width() + 40, cy = rcClient.Height() + 40;
    HDC hScreen = ::GetDC(NULL);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    const COLORREF crBack = DisplayColorMember(COLOR_MEMBER_BACKGROUND);
    const COLORREF crOther = crBack == RGB(1, 2, 3) ? RGB(3, 2, 1) : RGB(1, 2, 3);
    HBRUSH hOther = ::CreateSolidBrush(crOther);
    const RECT rcAll = {0, 0, cx, cy};
    ::FillRect(hdc, &rcAll, hOther);
    EXPECT_TRUE(bar.SendMessage(WM_ERASEBKGND, (WPARAM)hdc));
    const int w = rcClient.Width(), h = rcClient.Height();
    EXPECT_EQ(crBack, ::GetPixel(hdc, 0, 0));
    EXPECT_EQ(crBack, ::GetPixel(hdc, w + 19, h + 19));
    EXPECT_EQ(crOther, ::GetPixel(hdc, w + 20, 0));
    EXPECT_EQ(crOther, ::GetPixel(hdc, 0, h + 20));
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteObject(hOther);
    ::DeleteDC(hdc);
    pFrame->DestroyWindow();
}

TEST(PaneBaseDlg, ASizedPaneLaysOutAndErasesNothing)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CCountingPane pane;
    ASSERT_TRUE(pane.Create(pFrame));
    EXPECT_EQ(0, pane.GetDlgCtrlID());
    EXPECT_TRUE(pane.GetStyle() & WS_VISIBLE);
    const int nBefore = pane.m_nLayouts;
    pane.SetWindowPos(NULL, 0, 0, 120, 80, SWP_NOZORDER);
    EXPECT_GT(pane.m_nLayouts, nBefore);
    HDC hdc = ::CreateCompatibleDC(NULL);
    EXPECT_TRUE(pane.SendMessage(WM_ERASEBKGND, (WPARAM)hdc));
    ::DeleteDC(hdc);
    pFrame->DestroyWindow();
}

TEST(RichEditViewExt, ItIsAChildControlWithoutAFrame)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(10, 10, 300, 200),
                              pFrame, 0));
    CRichEditViewExt* pView = new CRichEditViewExt;   // deletes itself with its window
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &host, 256));
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CRichEditView)));
    EXPECT_TRUE(RUNTIME_CLASS(CRichEditViewExt)->m_pfnCreateObject != NULL);   // dynamic creation
    // A click's activation is the window procedure's: the frame above the
    // host does not take the view as its active view.
    const LRESULT lResult = pView->SendMessage(WM_MOUSEACTIVATE, (WPARAM)pFrame->GetSafeHwnd(),
                                               MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(MA_ACTIVATE, lResult);
    EXPECT_EQ(nullptr, pFrame->GetActiveView());
    pView->SetWindowText("text");
    char sz[16] = "";
    pView->GetWindowText(sz, sizeof(sz));
    EXPECT_STREQ("text", sz);
    host.DestroyWindow();
    pFrame->DestroyWindow();
}
