// The MDI tab row on a real MDI frame: attaching, one tab per visible child
// with its title and small icon, tabs following hidden children on the
// timer's tick, a click and a drag over a tab activating its child.
#include "controls/ControlsTest.h"
#include "toolbars/MdiTabClient.h"
#include "toolbars/MdiTabClientEx.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include "fw/afxole.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/TestFiles.h"

#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>

CONTROLS_TEST_APP()

namespace {

// One of the 16 colours, so the image list keeps it as it is.
const COLORREF ICON_COLOUR = RGB(255, 0, 255);

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF cr)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hColour = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    ::ReleaseDC(NULL, hScreen);
    DWORD* pPixels = (DWORD*)pBits;
    for (int i = 0; i < 16 * 16; ++i)
        pPixels[i] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    BYTE maskBits[16 * 2] = {};   // all opaque
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, maskBits);
    ICONINFO ii = {};
    ii.fIcon = TRUE;
    ii.hbmColor = hColour;
    ii.hbmMask = hMask;
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hColour);
    ::DeleteObject(hMask);
    return hIcon;
}

// A child that names itself through the title request.
class CNamedChild : public CMDIChildWnd
{
protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MDITAB_GETTITLE && lParam != 0 && wParam > 0)
        {
            lstrcpynA((LPSTR)lParam, "自报标题", (int)wParam);
            return lstrlenA((LPCSTR)lParam);
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

// Ticks of the tab row's timer, seen as they are taken from the queue.
int g_nTicks = 0;
HWND g_hTabRow = NULL;
LRESULT CALLBACK CountTicks(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = (const MSG*)lParam;
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_TIMER && pMsg->hwnd == g_hTabRow
        && pMsg->wParam == MDITAB_TIMER)
        ++g_nTicks;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

class MdiTabs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxOleInit()); }

    void SetUp() override
    {
        m_hIcon = SolidIcon(ICON_COLOUR);
        m_pFrame = new CMDIFrameWnd;   // a frame deletes itself
        ASSERT_TRUE(m_pFrame->Create(NULL, "标签框架", WS_OVERLAPPEDWINDOW, CRect(30, 30, 730, 480)));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->UpdateWindow();
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        // Children of a class with the solid small icon.
        m_pFirst = MakeChild(new CNamedChild, "第一页", TRUE);
        m_pSecond = MakeChild(new CMDIChildWnd, "第二页", TRUE);
        m_pHidden = MakeChild(new CMDIChildWnd, "隐藏页", FALSE);
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, CountTicks, NULL, ::GetCurrentThreadId());
    }
    void TearDown() override
    {
        ::UnhookWindowsHookEx(m_hook);
        g_hTabRow = NULL;
        m_client.Detach();
        if (::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        ::DestroyIcon(m_hIcon);
    }
    CMDIChildWnd* MakeChild(CMDIChildWnd* pChild, LPCSTR lpszTitle, BOOL bVisible)
    {
        const DWORD dwStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | (bVisible ? WS_VISIBLE : 0);
        CString strClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1), m_hIcon);
        EXPECT_TRUE(pChild->Create(strClass, lpszTitle, dwStyle, CRect(0, 0, 300, 200), m_pFrame));
        return pChild;
    }
    void Attach()
    {
        ASSERT_EQ(1, m_client.Attach(m_pFrame, 0));
        g_hTabRow = m_client.GetTabBar().m_hWnd;
    }
    std::vector<std::string> TabTexts()
    {
        std::vector<std::string> texts;
        CMdiTabBar& bar = m_client.GetTabBar();
        for (int i = 0; i < bar.GetItemCount(); ++i)
        {
            char sz[128] = "";
            TCITEM item = {};
            item.mask = TCIF_TEXT;
            item.pszText = sz;
            item.cchTextMax = sizeof(sz);
            bar.GetItem(i, &item);
            texts.push_back(sz);
        }
        return texts;
    }
    // The tab's rectangle in screen coordinates.
    CRect TabOnScreen(int nTab)
    {
        CRect rc;
        m_client.GetTabBar().GetItemRect(nTab, &rc);
        m_client.GetTabBar().ClientToScreen(&rc);
        return rc;
    }
    HWND Active() { return (HWND)::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0); }

    HICON m_hIcon = NULL;
    HHOOK m_hook = NULL;
    CMDIFrameWnd* m_pFrame = nullptr;
    CMDIChildWnd* m_pFirst = nullptr;
    CMDIChildWnd* m_pSecond = nullptr;
    CMDIChildWnd* m_pHidden = nullptr;
    CMdiTabClientEx m_client;
};

} // namespace

TEST_F(MdiTabs, AttachesOnceToAnMdiFrameOnly)
{
    CFrameWnd* pPlain = new CFrameWnd;
    ASSERT_TRUE(pPlain->Create(NULL, "普通框架", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    CMdiTabClient other;
    EXPECT_EQ(0, other.Attach((CMDIFrameWnd*)pPlain, 0)) << "not an MDI frame";
    pPlain->DestroyWindow();

    Attach();
    EXPECT_EQ(0, m_client.Attach(m_pFrame, 0)) << "attached already";
    EXPECT_EQ(m_pFrame->m_hWndMDIClient, m_client.m_hWnd);
    CMdiTabBar& bar = m_client.GetTabBar();
    ASSERT_TRUE(::IsWindow(bar.m_hWnd));
    EXPECT_EQ(m_pFrame, bar.GetParent());
    EXPECT_EQ(MDITAB_BAR_ID, (UINT)bar.GetDlgCtrlID());
    const DWORD dwStyle = bar.GetStyle();
    EXPECT_EQ((DWORD)(WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_FLATBUTTONS),
              dwStyle & (WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_FLATBUTTONS));

    // The tabs take the top of the frame's client area; the MDI client
    // starts below them (grown by 2 pixels).
    CRect rcBar, rcClient, rcFrameClient;
    bar.GetWindowRect(&rcBar);
    m_pFrame->GetClientRect(&rcFrameClient);
    m_pFrame->ClientToScreen(&rcFrameClient);
    EXPECT_EQ(rcFrameClient, rcBar) << "the tab row over the whole area";
    ::GetWindowRect(m_pFrame->m_hWndMDIClient, &rcClient);
    CRect rcDisplay(0, 0, rcBar.Width(), rcBar.Height());
    bar.AdjustRect(FALSE, &rcDisplay);
    rcDisplay.OffsetRect(rcBar.TopLeft());
    EXPECT_EQ(CRect(rcDisplay.left - 2, rcDisplay.top - 2, rcDisplay.right + 2, rcDisplay.bottom), rcClient);
    EXPECT_GE(rcClient.top, TabOnScreen(0).bottom - 2) << "below the tabs";

    EXPECT_EQ(1, m_client.Detach());
    EXPECT_EQ(0, m_client.Detach()) << "not attached";
    EXPECT_FALSE(::IsWindow(bar.m_hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(m_pFrame->m_hWndMDIClient));
    Attach();
}

TEST_F(MdiTabs, OneTabPerVisibleChildWithItsTitleAndSmallIcon)
{
    Attach();
    CMdiTabBar& bar = m_client.GetTabBar();
    ASSERT_EQ(2, bar.GetItemCount()) << "the hidden child has no tab";
    std::vector<std::string> texts = TabTexts();
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i)
        expected.push_back(bar.GetRecord(i).hChild == m_pFirst->m_hWnd ? "自报标题" : "第二页");
    EXPECT_EQ(expected, texts) << "the title request's answer, else the window text";
    EXPECT_EQ(-1, bar.FindTab(m_pHidden->m_hWnd));
    // Both children share one icon: it is in the image list once, after
    // the picture strip.
    for (int i = 0; i < 2; ++i)
    {
        TCITEM item = {};
        item.mask = TCIF_IMAGE;
        bar.GetItem(i, &item);
        EXPECT_EQ(bar.m_nFirstIconImage, item.iImage) << i;
    }
    EXPECT_EQ(1, (int)bar.m_aIcons.GetSize());
    EXPECT_GT(bar.m_nFirstIconImage, 0) << "the picture strip 28601";

    // The tabs show the icon's colour.
    int nWidth = 0, nHeight = 0;
    testsupport::RepaintAndWait(bar.m_hWnd);
    std::vector<DWORD> pixels = testsupport::CaptureWindow(bar.m_hWnd, false, nWidth, nHeight);
    for (int nTab = 0; nTab < 2; ++nTab)
    {
        CRect rcTab;
        bar.GetItemRect(nTab, &rcTab);
        int nIconPixels = 0;
        for (int y = std::max(0, (int)rcTab.top); y < std::min(nHeight, (int)rcTab.bottom); ++y)
            for (int x = std::max(0, (int)rcTab.left); x < std::min(nWidth, (int)rcTab.right); ++x)
                if (pixels[(size_t)y * nWidth + x] == 0xFF00FF)
                    ++nIconPixels;
        EXPECT_GE(nIconPixels, 16 * 12) << "tab " << nTab << " shows the child's small icon";
    }
    testsupport::SaveWindowPicture(m_pFrame->m_hWnd, testsupport::ModuleFolder() + "mditabs.png");
}

TEST_F(MdiTabs, TabsFollowTheChildrenOnTheTimersTick)
{
    Attach();
    CMdiTabBar& bar = m_client.GetTabBar();
    ASSERT_EQ(2, bar.GetItemCount());

    // A hidden child loses its tab at the next tick.
    g_nTicks = 0;
    m_pSecond->ShowWindow(SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return bar.GetItemCount() == 1; }));
    EXPECT_GE(g_nTicks, 1) << "the tick removed the tab";
    EXPECT_EQ(0, bar.FindTab(m_pFirst->m_hWnd));
    // It stays hidden and without a tab on the following ticks.
    const int nTicks = g_nTicks;
    ASSERT_TRUE(PumpUntil([&] { return g_nTicks >= nTicks + 2; }));
    EXPECT_FALSE(m_pSecond->IsWindowVisible());
    EXPECT_EQ(1, bar.GetItemCount());

    // A title change reaches the tab; a child shown again gets its tab
    // back, at the end, maximised.
    m_pHidden->SetWindowText("改名页");
    m_pHidden->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return bar.GetItemCount() == 2; }));
    EXPECT_EQ(1, bar.FindTab(m_pHidden->m_hWnd));
    EXPECT_EQ("改名页", TabTexts()[1]);
    EXPECT_TRUE(m_pHidden->IsZoomed());
    m_pHidden->SetWindowText("又改名");
    ASSERT_TRUE(PumpUntil([&] { return TabTexts()[1] == "又改名"; }));

    // A destroyed child's tab goes at once.
    m_pHidden->MDIDestroy();
    EXPECT_EQ(1, bar.GetItemCount());
    EXPECT_EQ(1, bar.GetRecordCount());
}

TEST_F(MdiTabs, AClickOnATabActivatesItsChild)
{
    Attach();
    CMdiTabBar& bar = m_client.GetTabBar();
    ASSERT_EQ(2, bar.GetItemCount());
    const int nOther = bar.FindTab(Active()) == 0 ? 1 : 0;
    HWND hWanted = bar.GetRecord(nOther).hChild;
    ASSERT_NE(hWanted, Active());
    ASSERT_TRUE(testsupport::ClickWhenReady(
        bar.m_hWnd, [&](POINT& pt) { pt = testsupport::Centre(TabOnScreen(nOther)); return true; },
        "the tab of the inactive child"));
    ASSERT_TRUE(PumpUntil([&] { return Active() == hWanted; }));
    EXPECT_EQ(nOther, bar.GetCurSel());
    // Activating another child elsewhere moves the selection.
    const int nBack = 1 - nOther;
    m_pFrame->MDIActivate(CWnd::FromHandle(bar.GetRecord(nBack).hChild));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetCurSel() == nBack; }));
}

namespace {

// Keeps the drag going for a few checks, noting a cursor that left the
// point, then drops.
class CHoldingDropSource : public COleDropSource
{
public:
    explicit CHoldingDropSource(POINT pt) : m_pt(pt) {}
    bool m_bDisturbed = false;
    virtual BOOL OnBeginDrag(CWnd*) override
    {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    virtual SCODE QueryContinueDrag(BOOL, DWORD) override
    {
        POINT pt;
        ::GetCursorPos(&pt);
        if (pt.x != m_pt.x || pt.y != m_pt.y)
            m_bDisturbed = true;
        return ++m_nQueries < 6 ? S_OK : DRAGDROP_S_DROP;
    }
    int m_nQueries = 0;
    POINT m_pt;
};

} // namespace

TEST_F(MdiTabs, DraggingOverATabActivatesItsWindowWithoutADrop)
{
    Attach();
    CMdiTabBar& bar = m_client.GetTabBar();
    ASSERT_EQ(2, bar.GetItemCount());
    const int nOther = bar.FindTab(Active()) == 0 ? 1 : 0;
    HWND hWanted = bar.GetRecord(nOther).hChild;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const POINT pt = testsupport::Centre(TabOnScreen(nOther));
            return ::WindowFromPoint(pt) == bar.m_hWnd;
        },
        "the tab row on top at the tab"));
    const POINT pt = testsupport::Centre(TabOnScreen(nOther));
    ::SetCursorPos(pt.x, pt.y);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        POINT ptNow;
        return ::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y;
    }, "the pointer at the tab"));
    COleDataSource source;
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 8);
    memcpy(::GlobalLock(hText), "600000", 7);
    ::GlobalUnlock(hText);
    source.CacheGlobalData(CF_TEXT, hText);
    CHoldingDropSource dropSource(pt);
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, &dropSource);
    EXPECT_FALSE(dropSource.m_bDisturbed) << "the cursor left the tab during the drag";
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, effect);
    EXPECT_EQ(hWanted, Active());
    EXPECT_EQ(2, bar.GetItemCount()) << "nothing dropped";
}

// A double click on the selected tab hides its child when there is another
// one to show: the next child becomes active and the hidden one's tab goes
// at the next tick.
TEST_F(MdiTabs, DoubleClickOnTheSelectedTabHidesItsChild)
{
    Attach();
    CMdiTabBar& bar = m_client.GetTabBar();
    ASSERT_EQ(2, bar.GetItemCount());
    ASSERT_TRUE(PumpUntil([&] { return bar.GetCurSel() >= 0 && bar.GetRecord(bar.GetCurSel()).hChild == Active(); }));
    const int nSelected = bar.GetCurSel();
    HWND hHidden = bar.GetRecord(nSelected).hChild;
    HWND hOther = bar.GetRecord(1 - nSelected).hChild;
    ASSERT_TRUE(testsupport::ClickWhenReady(
        bar.m_hWnd, [&](POINT& pt) { pt = testsupport::Centre(TabOnScreen(nSelected)); return true; },
        "the selected tab", true));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(hHidden) && bar.GetItemCount() == 1; }));
    EXPECT_EQ(hOther, Active());
    EXPECT_EQ(0, bar.FindTab(hOther));
    EXPECT_EQ(-1, bar.FindTab(hHidden));
}
