// The title strip's hover mode over a real split view: the pointer in the
// view's top 4 pixels shows the caption at the view's top right, the hide
// and zoom boxes of its top band, the double click, the buttons and the
// toolbar's popups, the band's pictures, and the mouse hook going with the
// last hover title. Real mouse input under the display; pixels read back.
#include "controls/ControlsTest.h"
#include "toolbars/SuperTitle.h"
#include "toolbars/PaneTitleBand.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "controls/KitPageLink.h"
#include "base/PublicData.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/ThemedPopupMenu.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"
#include "support/BmpBytes.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/TestFiles.h"

#include <string>
#include <vector>

CONTROLS_TEST_APP()

namespace {

const UINT HOVER_BAR = 31020;
// Three clearly different colours, one for each picture file, so a single pixel tells which
// picture was painted.
const COLORREF BAND = RGB(0, 0, 128);
const COLORREF ZOOM_NORMAL = RGB(0, 160, 0);
const COLORREF ZOOM_MAX = RGB(200, 0, 0);

// A split pane: zooms itself in its splitter on 29987, as a page unit does.
class CPaneView : public CView
{
    // The splitter creates its panes from the runtime class, which needs this macro and its
    // IMPLEMENT counterpart.
    DECLARE_DYNCREATE(CPaneView)
public:
    // Counts the zoom commands that arrived, so a test can wait for the second and need not guess
    // from the layout.
    int m_nZooms = 0;
    virtual void OnDraw(CDC* pDC)
    {
        CRect rc;
        GetClientRect(rc);
        // White matches none of the picture colours, so the view cannot be mistaken for the title
        // in a pixel check.
        pDC->FillSolidRect(rc, RGB(255, 255, 255));
    }
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
    {
        if (LOWORD(wParam) == SUPERTITLE_ZOOM_COMMAND)
        {
            ++m_nZooms;
            // A view whose parent is not such a splitter still counts the command but zooms
            // nothing.
            if (ST_SplitterWnd* pSplitter = DYNAMIC_DOWNCAST(ST_SplitterWnd, GetParent()))
                pSplitter->ToggleMaximize(this);
            return TRUE;
        }
        return CView::OnCommand(wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// The page layer as the hover mode sees it.
class HoverLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = nullptr;
    std::vector<CWnd*> activated;
    std::vector<std::pair<CWnd*, CPoint>> paneMenus;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    // The pane class itself is the criterion, so both panes qualify and the frame and the splitter
    // do not.
    bool IsSplitViewPage(CWnd* pWnd) override { return dynamic_cast<CPaneView*>(pWnd) != nullptr; }
    void ActivatePane(CFrameWnd*, CWnd* pPane) override { activated.push_back(pPane); }
    void ShowSplitViewMenu(CWnd* pView, UINT, CPoint pt) override { paneMenus.push_back({pView, pt}); }
};

// The themed popups that opened: owner, texts, point, flags.
struct Popup
{
    HWND hOwner;
    std::vector<std::string> items;
    CPoint pt;
    DWORD dwFlags;
};
std::vector<Popup> g_popups;
// Menu items with id 0 are separators and become "-". The buffer is cleared for each item, so an
// item without text cannot inherit the previous one's.
std::vector<std::string> MenuTexts(HMENU hMenu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        char sz[128] = "";
        ::GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        texts.push_back(::GetMenuItemID(hMenu, i) == 0 ? "-" : sz);
    }
    return texts;
}

// Takes the place of showing the menu, so no modal menu loop starts and the test goes on at once.
// The texts are copied now because the menu handle need not outlive the call. Returning 0 means
// that no command was chosen.
UINT RecordPopup(CWnd* pOwner, HMENU hMenu, int x, int y, DWORD dwFlags)
{
    g_popups.push_back({pOwner->m_hWnd, MenuTexts(hMenu), CPoint(x, y), dwFlags});
    return 0;
}

// Absolute mouse input runs from 0 to 65535 over the screen, so pixels are scaled. On a screen
// 1024 wide, x = 512 becomes 512 * 65535 / 1023 = 32799. The division truncates.
void MoveMouseTo(CPoint pt)
{
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN) - 1, cyScreen = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)(pt.x * 65535LL / cxScreen);
    in.mi.dy = (LONG)(pt.y * 65535LL / cyScreen);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof(INPUT));
}

CRect WindowRect(CWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc;
}

// A child's rectangle in the title's client coordinates.
CRect ChildRect(CSuperTitle* pTitle, CWnd* pChild)
{
    CRect rc = WindowRect(pChild);
    pTitle->ScreenToClient(&rc);
    return rc;
}

// A real frame with a splitter and two panes, each with its own hover title. The left title is the
// one under test; the right one shows that a neighbour stays hidden. Two pictures of the zoom box
// and one of the band are written for every test.
class HoverTitle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The display settings are shared by the whole process, so the default items are made only
        // if another suite has not done so.
        if (GetDisplaySettings()->FindFontItem(2004) == NULL)
            GetDisplaySettings()->InitDefaultItems();
        CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    }
    void SetUp() override
    {
        // The band's height of 22 is also the title's height, so one picture covers it from top to
        // bottom.
        m_band.Write(testsupport::MakeBmpBytes(40, 22, 24, BAND));
        m_normal.Write(testsupport::MakeBmpBytes(12, 12, 24, ZOOM_NORMAL));
        m_max.Write(testsupport::MakeBmpBytes(12, 12, 24, ZOOM_MAX));
        // Drops pictures loaded earlier, so that the files just written are the ones read.
        ResetPaneTitleBandPictures();
        // Must be set before the titles are made: without this bit a hover title is built from the
        // owner's template and has no toolbar.
        GetDisplaySettings()->SetOptionBits(SUPERTITLE_HOVER_OPTION, 0);
        g_popups.clear();
        SetKitPageLink(&m_link);
        // From here on popups end up in g_popups and do not open on the screen.
        SetThemedMenuHook(&RecordPopup);

        m_pFrame = new CFrameWnd;   // a frame deletes itself
        ASSERT_TRUE(m_pFrame->Create(NULL, "拆分页面", WS_OVERLAPPEDWINDOW, CRect(60, 60, 860, 460)));
        // Registers the frame with the command manager; TearDown detaches it again before the
        // window goes.
        UxCommandManager()->AddProfile("Torquelin", m_pFrame->m_hWnd);
        m_link.pFrame = m_pFrame;
        m_pSplitter = new ST_SplitterWnd(77, TRUE);
        ASSERT_TRUE(m_pSplitter->CreateSplitter(m_pFrame, RUNTIME_CLASS(CPaneView), RUNTIME_CLASS(CPaneView), NULL,
                                                TRUE, AFX_IDW_PANE_FIRST));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        // Makes the left column 390 wide. The new width takes effect with the RecalcLayout that
        // follows.
        m_pSplitter->SetColumnInfo(0, 390, 0);
        m_pSplitter->RecalcLayout();
        m_pFrame->UpdateWindow();
        m_pLeft = (CPaneView*)m_pSplitter->GetPane(0, 0);
        m_pRight = (CPaneView*)m_pSplitter->GetPane(0, 1);
        ASSERT_NE(nullptr, m_pLeft);
        ASSERT_NE(nullptr, m_pRight);
        // The titles come after the panes because each is tied to the view it is given, and
        // FindHoverTitle later looks it up by that view's window.
        m_pTitle = new CSuperTitle(m_pLeft, IDD_SUPER_TITLE, SUPERTITLE_HOVER);
        m_pOther = new CSuperTitle(m_pRight, IDD_SUPER_TITLE, SUPERTITLE_HOVER);
        ASSERT_NE(nullptr, m_pTitle->m_hWnd);
        m_pTitle->SetToolbarResource(HOVER_BAR);
        ::SetForegroundWindow(m_pFrame->m_hWnd);
    }
    void TearDown() override
    {
        // Parks the pointer in the screen's corner, so that the next test's move into the top band
        // is a real move.
        MoveMouseTo(CPoint(5, 5));
        // The titles are deleted before the frame, whose destruction takes the views they belong
        // to.
        delete m_pTitle;
        delete m_pOther;
        if (::IsWindow(m_pFrame->m_hWnd))
        {
            UxCommandManager()->DetachWindow(m_pFrame->m_hWnd);
            m_pFrame->DestroyWindow();
        }
        // The splitter's window goes with the frame, but the object was made with new here and has
        // to be deleted separately.
        delete m_pSplitter;
        SetThemedMenuHook(NULL);
        SetKitPageLink(NULL);
        GetDisplaySettings()->ClearOptionBits(SUPERTITLE_HOVER_OPTION, 0);
        ResetPaneTitleBandPictures();
    }
    // The highest point of the left view's top band where the view is the
    // window under the pointer (Wine gives the view's first rows to no
    // window), or none.
    bool TouchPoint(CPoint& pt)
    {
        const CRect rcView = WindowRect(m_pLeft);
        for (int dy = 0; dy < 4; ++dy)
        {
            pt = CPoint(rcView.left + 40, rcView.top + dy);
            // Asks the system which window owns the point, because a move to a row that belongs to
            // another window could not show the title.
            if (::WindowFromPoint(pt) == m_pLeft->m_hWnd)
                return true;
        }
        return false;
    }
    // The pointer into the left view's top band, until its title shows.
    ::testing::AssertionResult Touch()
    {
        CPoint pt;
        if (!TouchPoint(pt))
            return ::testing::AssertionFailure() << "no point of the view's top 4 pixels is the view's";
        MoveMouseTo(pt);
        // The title appears as a result of mouse messages, so the test must keep taking messages
        // while it waits.
        return PumpUntil([&] { return m_pTitle->IsWindowVisible() != FALSE; })
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the title did not show";
    }
    ::testing::AssertionResult ClickTitle(CPoint ptClient, bool bDouble = false)
    {
        // The point is converted to screen coordinates inside the callback, when the click is
        // about to happen, so it fits the title's position at that moment.
        return testsupport::ClickWhenReady(
            m_pTitle->m_hWnd,
            [&](POINT& pt) {
                pt = ptClient;
                ::ClientToScreen(m_pTitle->m_hWnd, &pt);
                return true;
            },
            "the hover title", bDouble);
    }
    // The colour at the middle of the zoom box, as the screen shows it.
    COLORREF ZoomBoxColour()
    {
        CRect rc;
        m_pTitle->GetClientRect(&rc);
        // The pixel is read from the screen, so the title must have finished painting first.
        // Otherwise the colour could be that of the previous state.
        testsupport::RepaintAndWait(m_pTitle->m_hWnd);
        return ClientPixel(m_pTitle->m_hWnd, rc.right - 16, 11);
    }

    SettingFile m_band{"title_Chart.bmp"}, m_normal{"title_Chart_Normal.bmp"}, m_max{"title_Chart_Max.bmp"};
    HoverLink m_link;
    CFrameWnd* m_pFrame = nullptr;
    ST_SplitterWnd* m_pSplitter = nullptr;
    CPaneView* m_pLeft = nullptr;
    CPaneView* m_pRight = nullptr;
    CSuperTitle* m_pTitle = nullptr;
    CSuperTitle* m_pOther = nullptr;
};

} // namespace

// Checks the hidden title first, then its place, the layout of its children and its pictures, and
// last the two ways it stays or becomes hidden.
TEST_F(HoverTitle, TheTopOfAViewShowsTheTitleAtItsTopRight)
{
    EXPECT_FALSE(m_pTitle->IsWindowVisible()) << "hidden when made";
    EXPECT_EQ(m_pTitle, CSuperTitle::FindHoverTitle(m_pLeft->m_hWnd));
    EXPECT_EQ(m_pOther, CSuperTitle::FindHoverTitle(m_pRight->m_hWnd));
    // Template 30855: the toolbar is control 1032.
    ASSERT_NE(nullptr, m_pTitle->GetToolBar().m_hWnd);
    EXPECT_EQ(m_pTitle->GetDlgItem(IDC_TITLE_TOOLBAR)->m_hWnd, m_pTitle->GetToolBar().m_hWnd);
    const int cxToolbar = m_pTitle->GetHoverToolbarWidth();
    EXPECT_GT(cxToolbar, 2 * 16) << "two buttons";

    ASSERT_TRUE(Touch());
    const CRect rcView = WindowRect(m_pLeft);
    const CRect rcTitle = WindowRect(m_pTitle);
    // The width is the toolbar's plus 167: the leftmost button begins 165 pixels from the right
    // edge, and 2 more separate it from the toolbar.
    EXPECT_EQ(CRect(rcView.right - (cxToolbar + 167), rcView.top, rcView.right, rcView.top + 22), rcTitle);
    EXPECT_EQ(m_pTitle, CSuperTitle::GetCurrentHoverTitle());
    EXPECT_FALSE(m_pOther->IsWindowVisible());

    // The buttons from the right: 1203 from right - 77 to right - 35, 1202
    // and 1201 44 pixels further left each; 1 pixel in at top and bottom.
    const int W = rcTitle.Width();
    struct
    {
        UINT nID;
        int nLeft, nRight;
    } buttons[] = { { IDC_TITLE_WINDOW_BUTTON, W - 77, W - 35 }, { IDC_TITLE_CHART_BUTTON, W - 121, W - 79 },
                    { IDC_TITLE_MENU_BUTTON, W - 165, W - 123 } };
    for (const auto& b : buttons)
    {
        CWnd* pButton = m_pTitle->GetHoverButton(b.nID);
        ASSERT_NE(nullptr, pButton) << b.nID;
        EXPECT_EQ(CRect(b.nLeft, 1, b.nRight, 21), ChildRect(m_pTitle, pButton)) << b.nID;
        EXPECT_TRUE(pButton->IsWindowVisible()) << b.nID;
    }
    const CRect rcToolbar = ChildRect(m_pTitle, &m_pTitle->GetToolBar());
    EXPECT_EQ(W - 167, rcToolbar.right) << "2 pixels left of 1201";
    // With W equal to the toolbar's width plus 167, the left edge works out as 0.
    EXPECT_EQ(std::max(0, W - 167 - cxToolbar), rcToolbar.left);
    // Both buttons have their place in it and show their pictures (red,
    // blue).
    CSuperTitleToolBar& bar = m_pTitle->GetToolBar();
    testsupport::RepaintAndWait(bar.m_hWnd);
    // Captured pixels are 0xRRGGBB, so 0xDC0000 is red. A COLORREF, as used for the band, has red
    // in the lowest byte instead.
    const struct
    {
        UINT nCommand;
        DWORD dwColour;
    } pictures[] = { { 33147u, 0xDC0000 }, { 33138u, 0x0000DC } };
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(bar.m_hWnd, false, nWidth, nHeight);
    for (const auto& picture : pictures)
    {
        CRect rcButton;
        bar.GetButton(bar.CommandToIndex(picture.nCommand))->GetRect(&rcButton);
        EXPECT_LE(rcButton.right, rcToolbar.Width()) << picture.nCommand;
        EXPECT_GT(rcButton.Width(), 0) << picture.nCommand;
        int nSeen = 0;
        // The button's rectangle is cut to the captured area, so a button reaching beyond the
        // toolbar cannot index outside the pixel array.
        for (int y = std::max(0, (int)rcButton.top); y < std::min(nHeight, (int)rcButton.bottom); ++y)
            for (int x = std::max(0, (int)rcButton.left); x < std::min(nWidth, (int)rcButton.right); ++x)
                nSeen += pixels[(size_t)y * nWidth + x] == picture.dwColour;
        // At least 182 pixels must have the picture's colour, so a picture that is mostly cut off
        // or covered fails.
        EXPECT_GE(nSeen, 14 * 13) << "the picture of " << picture.nCommand;
    }
    // The band's picture where no child covers it; no zoom picture yet.
    EXPECT_EQ(BAND, ZoomBoxColour());
    testsupport::SaveWindowPicture(m_pFrame->m_hWnd, testsupport::ModuleFolder() + "hovertitle.png");

    // The pointer leaves the title and the top band: the title hides.
    MoveMouseTo(testsupport::Centre(rcView));
    ASSERT_TRUE(PumpUntil([&] { return !m_pTitle->IsWindowVisible(); }));
    // Not while another frame is the active page frame.
    m_link.pFrame = nullptr;
    CPoint ptTouch;
    // Uses TouchPoint and not Touch, since Touch waits for the title to show and here it must not.
    ASSERT_TRUE(TouchPoint(ptTouch));
    MoveMouseTo(ptTouch);
    // the title's mouse hook sees the move as this thread takes it
    ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
    // A check that something did not happen is worth little before the move has been processed, so
    // the queue is emptied first.
    ASSERT_TRUE(PumpThrough());
    EXPECT_FALSE(m_pTitle->IsWindowVisible());
}

// The band's two boxes are 16 pixels wide each, counted from the right edge: right - 8 falls into
// the hide box and right - 24 into the zoom box. The height of 9 lies within the band that holds
// them.
TEST_F(HoverTitle, TheBoxesOfTheTopBandHideAndZoom)
{
    ASSERT_TRUE(Touch());
    CRect rc;
    m_pTitle->GetClientRect(&rc);
    // The rightmost 16 pixels hide the title.
    ASSERT_TRUE(ClickTitle(CPoint(rc.right - 8, 9)));
    ASSERT_TRUE(PumpUntil([&] { return !m_pTitle->IsWindowVisible(); }));
    // The two boxes touch, so this makes sure that the hide click did not reach the zoom box.
    EXPECT_EQ(0, m_pLeft->m_nZooms);

    // The 16 pixels left of them zoom the pane: the other pane goes, the
    // box shows the maximised picture.
    ASSERT_TRUE(Touch());
    ASSERT_TRUE(ClickTitle(CPoint(rc.right - 24, 9)));
    ASSERT_TRUE(PumpUntil([&] { return m_pLeft->m_nZooms == 1; }));
    EXPECT_FALSE(m_pTitle->IsWindowVisible()) << "hidden with option 0x40000000";
    // Pane 1 is the right column; zooming the left pane hides it.
    EXPECT_TRUE(m_pSplitter->IsPaneHidden(1));
    // Masking both zoom bits and comparing with one proves that the other is off as well.
    EXPECT_EQ(SUPERTITLE_ZOOM_MAX, m_pTitle->GetTitleStyle() & (SUPERTITLE_ZOOM_MAX | SUPERTITLE_ZOOM_NORMAL));
    EXPECT_EQ(m_pTitle, CSuperTitle::GetCurrentHoverTitle()) << "current again";
    // The zoom hid the title and widened the pane. Touch reads the pane's rectangle anew, so it
    // finds the top band at its present place.
    ASSERT_TRUE(Touch());
    EXPECT_EQ(ZOOM_MAX, ZoomBoxColour());
    testsupport::SaveWindowPicture(m_pFrame->m_hWnd, testsupport::ModuleFolder() + "hovertitle-zoomed.png");

    // Again: both panes, the normal picture.
    ASSERT_TRUE(ClickTitle(CPoint(rc.right - 24, 9)));
    // The counter is cumulative, so the second zoom is awaited as 2.
    ASSERT_TRUE(PumpUntil([&] { return m_pLeft->m_nZooms == 2; }));
    EXPECT_FALSE(m_pSplitter->IsPaneHidden(1));
    EXPECT_EQ(SUPERTITLE_ZOOM_NORMAL, m_pTitle->GetTitleStyle() & (SUPERTITLE_ZOOM_MAX | SUPERTITLE_ZOOM_NORMAL));
    ASSERT_TRUE(Touch());
    EXPECT_EQ(ZOOM_NORMAL, ZoomBoxColour());
}

// A double click on the title outside the boxes does the same zoom as the box, once per double
// click: the count goes to 1 and then to 2, and the style bits follow the pane.
TEST_F(HoverTitle, ADoubleClickZoomsFromThePaneState)
{
    ASSERT_TRUE(Touch());
    CRect rc;
    m_pTitle->GetClientRect(&rc);
    // Below the top band, so no box takes the clicks.
    ASSERT_TRUE(ClickTitle(CPoint(rc.right - 20, 20), true));
    ASSERT_TRUE(PumpUntil([&] { return m_pLeft->m_nZooms == 1; }));
    EXPECT_TRUE(m_pSplitter->IsPaneHidden(1));
    EXPECT_EQ(SUPERTITLE_ZOOM_MAX, m_pTitle->GetTitleStyle() & (SUPERTITLE_ZOOM_MAX | SUPERTITLE_ZOOM_NORMAL));
    EXPECT_TRUE(m_pTitle->IsWindowVisible()) << "a double click leaves the title shown";
    EXPECT_EQ(ZOOM_MAX, ZoomBoxColour());
    // No new Touch is needed because the title stayed visible after the first zoom.
    ASSERT_TRUE(ClickTitle(CPoint(rc.right - 20, 20), true));
    ASSERT_TRUE(PumpUntil([&] { return m_pLeft->m_nZooms == 2; }));
    EXPECT_EQ(SUPERTITLE_ZOOM_NORMAL, m_pTitle->GetTitleStyle() & (SUPERTITLE_ZOOM_MAX | SUPERTITLE_ZOOM_NORMAL));
}

// Goes from the real click on the toolbar to the popup, and also checks the side effects: the
// owner's pane becomes active and the title hides.
TEST_F(HoverTitle, PriceAdjustmentOpensAtItsButton)
{
    ASSERT_TRUE(Touch());
    CSuperTitleToolBar& bar = m_pTitle->GetToolBar();
    const int nIndex = bar.CommandToIndex(33147);
    ASSERT_GE(nIndex, 0);
    CRect rcButton;
    bar.GetButton(nIndex)->GetRect(&rcButton);
    // Converted to screen coordinates before the click, because the popup's point is given in
    // screen coordinates and the title is hidden by the time it is compared.
    bar.ClientToScreen(&rcButton);
    ASSERT_TRUE(testsupport::ClickWhenReady(
        bar.m_hWnd, [&](POINT& pt) { pt = testsupport::Centre(rcButton); return true; }, "the price button"));
    // The click is real input and is handled later, so the popup is awaited. The count afterwards
    // catches one that opened twice.
    ASSERT_TRUE(PumpUntil([&] { return !g_popups.empty(); }));
    ASSERT_EQ(1u, g_popups.size());
    EXPECT_EQ((std::vector<std::string>{"前复权", "后复权", "高级复权", "-", "不复权"}), g_popups[0].items);
    EXPECT_EQ(CPoint(rcButton.left, rcButton.bottom), g_popups[0].pt) << "at the button's bottom-left corner";
    EXPECT_EQ(m_pFrame->m_hWnd, g_popups[0].hOwner) << "for the active page frame";
    EXPECT_EQ((DWORD)THEMED_MENU_DELIVER, g_popups[0].dwFlags);
    EXPECT_EQ((std::vector<CWnd*>{m_pLeft}), m_link.activated) << "the owner's pane became the active pane";
    EXPECT_FALSE(m_pTitle->IsWindowVisible());
}

// The toolbar's commands and their popups; a command whose button the
// toolbar does not have opens its popup at the cursor.
TEST_F(HoverTitle, ToolbarCommandsOpenTheirPopups)
{
    // A lambda can become a plain function pointer only if it captures nothing, so its results go
    // to static variables.
    static CPoint s_ptRanking;
    static HWND s_hRankingOwner;
    g_pfnPopupRankingMenu = [](int x, int y, CWnd* pOwner) -> BOOL {
        s_ptRanking = CPoint(x, y);
        s_hRankingOwner = pOwner->m_hWnd;
        return TRUE;
    };
    struct Case
    {
        UINT nCommand;
        std::vector<std::string> items;   // empty: the ranking menu
    } cases[] = {
        { 33138, {"设置常用指标..."} },
        { 33139, {"分时走势", "量比指标", "买卖力道", "总持指标"} },
        { 33145, {"分时走势\tF5", "-", "TICK图(&0)"} },
        { 33146, {"设置..."} },
        { 33147, {"前复权", "后复权", "高级复权", "-", "不复权"} },
        { 33154, {"无"} },
        { 33155, {} },
    };
    CSuperTitleToolBar& bar = m_pTitle->GetToolBar();
    for (const Case& c : cases)
    {
        g_popups.clear();
        s_hRankingOwner = NULL;
        // Read anew for each command, as this is the expected place when the toolbar has no button
        // for it.
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        CPoint ptExpected = ptCursor;
        const int nIndex = bar.CommandToIndex(c.nCommand);
        if (nIndex >= 0)
        {
            CRect rc;
            bar.GetButton(nIndex)->GetRect(&rc);
            ptExpected = CPoint(rc.left, rc.bottom);
            bar.ClientToScreen(&ptExpected);
        }
        // Sent, not posted, so the popup is already recorded when the call returns.
        m_pTitle->SendMessage(WM_COMMAND, c.nCommand, 0);
        if (c.items.empty())
        {
            EXPECT_EQ(m_pFrame->m_hWnd, s_hRankingOwner) << c.nCommand;
            EXPECT_EQ(ptExpected, s_ptRanking) << c.nCommand;
            EXPECT_TRUE(g_popups.empty());
            continue;
        }
        ASSERT_EQ(1u, g_popups.size()) << c.nCommand;
        // Only the leading items are compared, since a popup may have more than the case lists.
        // The minimum keeps the range inside a shorter popup, which then fails the comparison by
        // its length.
        std::vector<std::string> first(g_popups[0].items.begin(),
                                       g_popups[0].items.begin() + std::min(g_popups[0].items.size(), c.items.size()));
        EXPECT_EQ(c.items, first) << c.nCommand;
        EXPECT_EQ(ptExpected, g_popups[0].pt) << c.nCommand;
        EXPECT_EQ(m_pFrame->m_hWnd, g_popups[0].hOwner) << c.nCommand;
    }
    // Without an active page frame no popup opens.
    m_link.pFrame = nullptr;
    g_popups.clear();
    m_pTitle->SendMessage(WM_COMMAND, 33147, 0);
    EXPECT_TRUE(g_popups.empty());
    // Puts the global pointer back, so later tests do not call this test's function.
    g_pfnPopupRankingMenu = NULL;
}

// The three buttons share one rule for the place, the button's bottom-left corner, but lead to two
// recorders: the pane's own menu goes through the page link, the others through the popup hook.
TEST_F(HoverTitle, TheButtonsOpenTheirMenusBelowThem)
{
    struct Case
    {
        UINT nID;
        bool bPaneMenu;                  // the pane's own context menu
        std::vector<std::string> items;  // else the popup's first items
    } cases[] = {
        { IDC_TITLE_MENU_BUTTON, true, {} },
        { IDC_TITLE_CHART_BUTTON, false, {"左插入"} },    // no main menu yet: the pane operations
        { IDC_TITLE_WINDOW_BUTTON, false, {"左插入"} },
    };
    for (const Case& c : cases)
    {
        g_popups.clear();
        // Both records are emptied each round, because the wait below ends as soon as either of
        // them has an entry.
        m_link.paneMenus.clear();
        // Shows the title afresh each round, as the button can be clicked only while its title is
        // visible.
        ASSERT_TRUE(Touch()) << c.nID;
        CWnd* pButton = m_pTitle->GetHoverButton(c.nID);
        ASSERT_NE(nullptr, pButton);
        // Taken while the title is up, so the expected corner is known even if the title hides
        // after the click.
        const CRect rcButton = WindowRect(pButton);
        ASSERT_TRUE(testsupport::ClickWhenReady(
            pButton->m_hWnd, [&](POINT& pt) { pt = CPoint(rcButton.left + 8, rcButton.top + rcButton.Height() / 2); return true; },
            "a hover button"));
        // Waits for either kind of menu, so that a wrong kind is reported by the checks below at
        // once and not as a timeout.
        ASSERT_TRUE(PumpUntil([&] { return !g_popups.empty() || !m_link.paneMenus.empty(); })) << c.nID;
        const CPoint ptCorner(rcButton.left, rcButton.bottom);
        if (c.bPaneMenu)
        {
            ASSERT_EQ(1u, m_link.paneMenus.size());
            EXPECT_EQ(m_pLeft, m_link.paneMenus[0].first);
            EXPECT_EQ(ptCorner, m_link.paneMenus[0].second);
        }
        else
        {
            ASSERT_EQ(1u, g_popups.size()) << c.nID;
            ASSERT_FALSE(g_popups[0].items.empty());
            EXPECT_EQ(c.items[0], g_popups[0].items[0]) << c.nID;
            EXPECT_EQ(ptCorner, g_popups[0].pt) << c.nID;
        }
    }
}

// Without the option bit the title is made from the owner's template, with
// no toolbar; a strip of style 1 never hooks the mouse; the hook goes with
// the last hover title.
TEST(HoverTitleHook, GoesWithTheLastHoverTitle)
{
    GetDisplaySettings()->ClearOptionBits(SUPERTITLE_HOVER_OPTION, 0);
    // A hook left by an earlier title would make the later checks meaningless, so the test stops
    // here if there is one.
    ASSERT_FALSE(CSuperTitle::IsHoverHookInstalled());
    CWnd owner1, owner2;
    ASSERT_TRUE(owner1.CreateEx(0, AfxRegisterWndClass(0), "甲", WS_POPUP, CRect(0, 0, 300, 100), NULL, 0));
    ASSERT_TRUE(owner2.CreateEx(0, AfxRegisterWndClass(0), "乙", WS_POPUP, CRect(0, 0, 300, 100), NULL, 0));
    {
        // Lives in its own block, so this title is gone before the first hover title is made.
        CSuperTitle plain(&owner1, IDD_SUPER_TITLE, 1);
        EXPECT_FALSE(CSuperTitle::IsHoverHookInstalled()) << "style 1";
        EXPECT_EQ(nullptr, CSuperTitle::FindHoverTitle(owner1.m_hWnd));
    }
    CSuperTitle* pFirst = new CSuperTitle(&owner1, IDD_SUPER_TITLE, SUPERTITLE_HOVER);
    EXPECT_TRUE(CSuperTitle::IsHoverHookInstalled());
    EXPECT_NE(nullptr, pFirst->GetDlgItem(IDC_TITLE_TEXT_FRAME)) << "the owner's template";
    EXPECT_EQ(nullptr, pFirst->GetToolBar().m_hWnd);
    EXPECT_FALSE(pFirst->IsWindowVisible());
    // Two hover titles with different owners exist now, so the hook must outlast the deletion of
    // the first and go with the second.
    CSuperTitle* pSecond = new CSuperTitle(&owner2, IDD_SUPER_TITLE, SUPERTITLE_HOVER);
    EXPECT_EQ(pSecond, CSuperTitle::FindHoverTitle(owner2.m_hWnd));
    delete pFirst;
    EXPECT_TRUE(CSuperTitle::IsHoverHookInstalled()) << "one hover title left";
    // The lookup for the first owner must fail although its window still exists: the title's
    // deletion has to remove the entry.
    EXPECT_EQ(nullptr, CSuperTitle::FindHoverTitle(owner1.m_hWnd));
    delete pSecond;
    EXPECT_FALSE(CSuperTitle::IsHoverHookInstalled()) << "gone with the last one";
    EXPECT_EQ(nullptr, CSuperTitle::FindHoverTitle(owner2.m_hWnd));
    // The owners are destroyed after their titles, which refer to them.
    owner1.DestroyWindow();
    owner2.DestroyWindow();
}
