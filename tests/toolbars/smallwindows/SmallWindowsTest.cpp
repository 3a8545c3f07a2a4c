// Small windows of the widget layer: the rich-edit view inside a dialog,
// the skinned rebar and the pane base.
#include "toolbars/PaneBaseDlg.h"
#include "toolbars/RichEditViewExt.h"
#include "toolbars/RightTabWnd.h"
#include "toolbars/SkinReBar.h"
#include "controls/DisplayColors.h"
#include <gtest/gtest.h>
#include <vector>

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

namespace {

class CRecordingTabs : public CRightTabWnd
{
public:
    std::vector<std::pair<int, BOOL>> m_clicks;
    int m_nMenus = 0;
    void OnTabClick(int nID, BOOL bInMenuZone) override { m_clicks.push_back({nID, bInMenuZone}); }

protected:
    afx_msg void OnRButtonDown(UINT, CPoint) { m_nMenus++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingTabs, CRightTabWnd)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

// The parent hears the tab changes.
class CTabParent : public CWnd
{
public:
    std::vector<WPARAM> m_changes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GetActiveTabChangeMessage())
        {
            m_changes.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(RightTabWnd, PressesOnTheTabs)
{
    CTabParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200),
                                NULL, 0));
    CRecordingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 150), &parent, 1));
    tabs.m_nImageWidth = 16;
    tabs.AddTab("明细", 40001, 0);
    tabs.AddTab("分价图", 40002, 1);
    tabs.AddTab("走势图", 40003, 2);
    EXPECT_EQ(0, tabs.GetCurSel());
    auto press = [&](int nTab, int dx) {
        const CRect rc = tabs.GetTabRect(nTab);
        tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + dx, rc.top + rc.Height() / 2));
    };
    // The current tab, outside its menu zone: nothing.
    press(0, 2);
    EXPECT_EQ(0, tabs.GetCurSel());
    EXPECT_TRUE(parent.m_changes.empty());
    EXPECT_TRUE(tabs.m_clicks.empty());
    // Another tab: selected, the parent told its id.
    press(2, 2);
    EXPECT_EQ(2, tabs.GetCurSel());
    EXPECT_EQ((std::vector<WPARAM>{40003}), parent.m_changes);
    ASSERT_EQ(1u, tabs.m_clicks.size());
    EXPECT_EQ(40003, tabs.m_clicks[0].first);
    EXPECT_FALSE(tabs.m_clicks[0].second);
    // The menu zone of another tab (from the image's width on, half as
    // wide): the figure menu, no change of selection.
    press(1, 16 + 2);
    EXPECT_EQ(2, tabs.GetCurSel());
    EXPECT_EQ(1, tabs.m_nMenus);
    EXPECT_EQ(1u, parent.m_changes.size());
    ASSERT_EQ(2u, tabs.m_clicks.size());
    EXPECT_TRUE(tabs.m_clicks[1].second);
    parent.DestroyWindow();
}
