// Tab controls: the virtual handlers, the background colour and the
// owner-drawn trapezoid tabs; the menu and tray wrappers.
#include "controls/ControlsTest.h"
#include "controls/PimDrawTabCtrl.h"
#include "controls/PimMenu.h"
#include "controls/PimSystemTray.h"

// Tests drawing by reading single pixels back and comparing them with colours that each stand for
// one part of a tab. A derived strip supplies those colours through the virtual getters and
// records the order in which tabs are drawn. Because reading a pixel is what makes the strip draw,
// the record is cleared before a pixel is read and examined afterwards. The menu and the tray
// wrapper are tested through their return values and stored data, without the fixture.
CONTROLS_TEST_APP()

namespace {

// The four areas have different colours, so one pixel tells which of them painted it last.
const COLORREF kCtrlBk = RGB(255, 255, 255);
const COLORREF kTabBk = RGB(200, 200, 200);
const COLORREF kSelBk = RGB(255, 255, 0);
const COLORREF kBorder = RGB(255, 0, 0);
const COLORREF kText = RGB(0, 0, 0);

// A sheet-tab strip with its own colours.
class CSheetTabs : public CPimDrawTabCtrl
{
public:
    COLORREF m_crCtrl = kCtrlBk, m_crTab = kTabBk, m_crSel = kSelBk, m_crText = kText;
    std::vector<int> m_drawOrder;
    std::string m_strLastText;
    COLORREF* GetTabTextColor() override { return &m_crText; }
    COLORREF* GetTabBkColor() override { return &m_crTab; }
    COLORREF* GetCtrlBkColor() override { return &m_crCtrl; }
    COLORREF* GetSelTextColor() override { return &m_crText; }
    COLORREF* GetSelBkColor() override { return &m_crSel; }
    void CreateBorderPen(CPen* pPen) override { pPen->CreatePen(PS_SOLID, 1, kBorder); }
    void DrawTab(CDC* pDC, TCITEM* pItem, RECT* pRect) override
    {
        // iImage carries the tab number given in AddTab, so the record lists tabs and not
        // positions in the drawing sequence.
        m_drawOrder.push_back(pItem->iImage);
        m_strLastText = pItem->pszText != NULL ? pItem->pszText : "";
        CPimDrawTabCtrl::DrawTab(pDC, pItem, pRect);
    }
};

// A plain tab control that counts its clicks through the virtual slot.
class CCountingTabs : public CPimTabCtrl
{
public:
    // The count goes up only if the mouse message reaches the override, which then passes it on to
    // the base class.
    int m_nClicks = 0;
    void OnLButtonDown(UINT nFlags, CPoint pt) override
    {
        ++m_nClicks;
        CPimTabCtrl::OnLButtonDown(nFlags, pt);
    }
};

class TabCtrls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // WS_CLIPCHILDREN keeps the host's white background from being painted over the strips
        // whose pixels are read.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)), "标签",
                                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 400, 100), NULL, 0));
    }
    void TearDown() override { m_host.DestroyWindow(); }
    void AddTab(CTabCtrl& tabs, int n, const char* psz, bool bSelected)
    {
        TCITEMA item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = (LPSTR)psz;
        item.iImage = n;   // the test's tab number: no image list answers it
        tabs.SendMessage(TCM_INSERTITEMA, n, (LPARAM)&item);
        // Selection is marked by this item state, not by TCM_SETCURSEL; the drawing order in the
        // tests depends on it.
        if (bSelected)
            tabs.SetItemState(n, TCIS_BUTTONPRESSED, TCIS_BUTTONPRESSED);
    }
    CWnd m_host;
};

} // namespace

TEST_F(TabCtrls, EmptyStripDrawsBackgroundAndTopLine)
{
    CSheetTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &m_host, 1));
    // The style was not passed to Create, so the strip has to add it itself.
    EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
    // The border line runs along row 0 across the full strip; below it there is only the control's
    // background.
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, 150, 0), kBorder);
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, 150, 15), kCtrlBk);
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, 5, 15), kCtrlBk);
    EXPECT_TRUE(tabs.m_drawOrder.empty());
}

TEST_F(TabCtrls, SelectedTabIsDrawnLastWithoutTheLineAboveIt)
{
    CSheetTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &m_host, 1));
    AddTab(tabs, 0, "上证", false);
    AddTab(tabs, 1, "深证", true);
    AddTab(tabs, 2, "创业", false);
    // Drops whatever was drawn while the tabs were added, so that only the next painting is
    // recorded.
    tabs.m_drawOrder.clear();
    CRect rc0, rc1;
    tabs.GetItemRect(0, &rc0);
    tabs.GetItemRect(1, &rc1);

    const COLORREF crTop1 = ClientPixel(tabs.m_hWnd, rc1.CenterPoint().x, 0);
    // The unselected tabs come in index order and the selected one last, so that it lies over its
    // neighbours: with tab 1 selected, 0, 2, 1.
    ASSERT_EQ(tabs.m_drawOrder, (std::vector<int>{0, 2, 1}));
    // On row 0 the selected tab shows its own fill where the border line would be, while tab 0
    // below keeps the line.
    EXPECT_EQ(crTop1, kSelBk);
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, rc0.left + 10, 0), kBorder);
    // inside the trapezoids
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, rc1.left + 3, 4), kSelBk);
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, rc0.left + 3, 4), kTabBk);
    // tab 0 not selected: a short line down the left edge
    EXPECT_EQ(ClientPixel(tabs.m_hWnd, 0, 2), kBorder);
}

TEST_F(TabCtrls, PlainTabCtrlErasesInTheTabBackground)
{
    CCountingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 60), &m_host, 2));
    HDC hDC = ::GetDC(tabs.m_hWnd);
    // The message is sent with the test's own device context, so the result can be read back from
    // that context at once.
    tabs.SendMessage(WM_ERASEBKGND, (WPARAM)hDC, 0);
    // The background colour is black until it is set.
    EXPECT_EQ(::GetPixel(hDC, 150, 40), RGB(0, 0, 0));
    // The global colour is read again at each erase; no window has to be told of the change. It is
    // set back to 0 below for the other tests.
    g_crPimTabBackground = RGB(0, 128, 0);
    tabs.SendMessage(WM_ERASEBKGND, (WPARAM)hDC, 0);
    EXPECT_EQ(::GetPixel(hDC, 150, 40), RGB(0, 128, 0));
    g_crPimTabBackground = 0;
    ::ReleaseDC(tabs.m_hWnd, hDC);

    ClickAt(tabs.m_hWnd, 5, 5);
    EXPECT_EQ(tabs.m_nClicks, 1);
    EXPECT_EQ(tabs.GetTabsOffset(), CPoint(0, 0));
}

TEST_F(TabCtrls, LongCaptionsAreCutBetweenCharacters)
{
    CSheetTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &m_host, 1));
    std::string strLong = "A";
    // The loop ends at 201 bytes: 1 for the letter and 100 characters of 2. The single byte in
    // front shifts the pairs, so a cut at 127 falls exactly between two characters, 1 + 63 * 2.
    while (strLong.size() < 200)
        strLong += "汉";
    AddTab(tabs, 0, strLong.c_str(), false);
    // The caption drawn is cut to 127 bytes between characters: "A" and
    // 63 characters of two bytes.
    tabs.m_drawOrder.clear();
    // The pixel's value does not matter; reading it makes the strip draw its one tab.
    ClientPixel(tabs.m_hWnd, 1, 1);
    EXPECT_EQ(tabs.m_drawOrder.size(), 1u);
    EXPECT_EQ(tabs.m_strLastText, strLong.substr(0, 127));
}

TEST_F(TabCtrls, ScrollButtonsMoveInOnResize)
{
    // The same tabs in a plain and in an owner-drawn strip, both resized.
    CPimTabCtrl plain;
    CSheetTabs tabs;
    // The plain strip gets the owner-draw style explicitly, so both strips lay out their tabs
    // alike and only the button handling differs.
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | TCS_SINGLELINE | TCS_OWNERDRAWFIXED, CRect(0, 40, 120, 70),
                             &m_host, 2));
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_SINGLELINE, CRect(0, 0, 120, 30), &m_host, 1));
    // Eight long captions do not fit into 120 pixels, so a single-line tab control needs its
    // scroll buttons.
    for (int i = 0; i < 8; ++i)
    {
        AddTab(plain, i, "很长的标签名字", false);
        AddTab(tabs, i, "很长的标签名字", false);
    }
    // One pixel more in width is enough to cause a resize, which is when the buttons are moved.
    plain.MoveWindow(0, 40, 121, 30);
    tabs.MoveWindow(0, 0, 121, 30);
    HWND hPlain = ::FindWindowExA(plain.m_hWnd, NULL, "msctls_updown32", NULL);
    HWND hDrawn = ::FindWindowExA(tabs.m_hWnd, NULL, "msctls_updown32", NULL);
    if (hPlain == NULL || hDrawn == NULL)
        GTEST_SKIP() << "no scroll buttons in this tab control";
    CRect rcPlain, rcDrawn;
    ::GetWindowRect(hPlain, &rcPlain);
    // Each rectangle is taken relative to its own strip, which cancels the 40 pixels between the
    // two.
    plain.ScreenToClient(&rcPlain);
    ::GetWindowRect(hDrawn, &rcDrawn);
    tabs.ScreenToClient(&rcDrawn);
    // shrunk by 16 x 4 and moved right by 8 (no tab offset)
    EXPECT_EQ(rcDrawn.Width(), rcPlain.Width() - 16);
    EXPECT_EQ(rcDrawn.Height(), rcPlain.Height() - 4);
    // Left moves by 16 and the width shrinks by 16, so the right edges stay level. Top moves by 2
    // and the height shrinks by 4, leaving 2 pixels free above and below.
    EXPECT_EQ(rcDrawn.left, rcPlain.left + 16);
    EXPECT_EQ(rcDrawn.top, rcPlain.top + 2);
}

TEST(PimMenu, AppendWithIdMinusOneAddsIdZero)
{
    CPimMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, (UINT)-1, "无命令", 3));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 100, "命令"));
    // Goes in front of the others, so the positions checked next are the inserted item, the item
    // without a command and then command 100.
    EXPECT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, (UINT)-1, "前"));
    EXPECT_EQ(menu.GetMenuItemID(0), 0u);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
    EXPECT_EQ(menu.GetMenuItemID(2), 100u);
    // The item is found by its command, not by its position, and is read back the same way.
    EXPECT_TRUE(menu.ModifyMenuText("新命令", 100));
    CString str;
    menu.GetMenuString(100, str, MF_BYCOMMAND);
    EXPECT_EQ(std::string(str), "新命令");
    EXPECT_FALSE(menu.LoadToolbar(26151));
    EXPECT_TRUE(menu.SetItemStrings(100, "a", "b", "c"));
    EXPECT_TRUE(RUNTIME_CLASS(CPimMenu)->IsDerivedFrom(RUNTIME_CLASS(CMenu)));
}

TEST(PimSystemTray, OtherIconIdsAreIgnoredAndTipsCut)
{
    CPimSystemTray tray;
    std::string strTip;
    // Each round adds 4 bytes, so the tip ends at 140 bytes, too long for the 127 that fit.
    while (strTip.size() < 140)
        strTip += "提示";
    tray.Create(strTip.c_str(), ::LoadIcon(NULL, IDI_APPLICATION), 7);
    ASSERT_NE(tray.m_hWnd, (HWND)NULL);
    // 63 characters of two bytes: the 64th would pass 127 bytes.
    EXPECT_EQ(strlen(tray.m_nid.szTip), 126u);
    EXPECT_EQ(tray.m_nid.uCallbackMessage, (UINT)(WM_USER + 289));
    EXPECT_EQ(tray.m_nid.hWnd, tray.m_hWnd);
    // The icon was created with id 7, so a notification for id 8 gives 0, both by direct call and
    // through the window message, whose wParam holds the id.
    EXPECT_EQ(tray.OnTrayNotification(8, WM_MOUSEMOVE), 0);
    EXPECT_EQ(tray.SendMessage(WM_USER + 289, 8, WM_LBUTTONDOWN), 0);
    // Both variables start with values other than the expected ones, so the call has to write
    // them.
    UINT nItem = 1;
    BOOL bByPos = FALSE;
    tray.GetMenuDefaultItem(nItem, bByPos);
    EXPECT_EQ(nItem, 0u);
    EXPECT_TRUE(bByPos);
    // unchanged: true at once
    EXPECT_TRUE(tray.SetMenuDefaultItem(0, TRUE));
    // Whether a tray exists depends on the machine, so the refusals are checked only where the
    // icon is not enabled.
    if (!tray.IsEnabled())
    {
        // no tray under Xvfb: changes are refused
        EXPECT_FALSE(tray.SetIcon(::LoadIcon(NULL, IDI_APPLICATION)));
        EXPECT_EQ(tray.GetIcon(), (HICON)NULL);
        EXPECT_TRUE(tray.GetTooltipText().IsEmpty());
    }
    tray.RemoveIcon();
}
