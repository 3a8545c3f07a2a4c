// Toolbars, status bars, rebars, tabs and headers: buttons, parts, bands
// and items through the wrappers, checked in the controls.
#include "CtlTest.h"

namespace {
// Adds nothing to the base fixture; it names the group, and the tests create their controls under
// the inherited m_parent.
class BarsTest : public CtlTest
{
};

// Command identifiers of the buttons, kept apart from the control identifiers 501 to 508 used for
// the windows.
enum { ID_BUY = 1001, ID_SELL = 1002, ID_CHART = 1003 };
}

TEST_F(BarsTest, ToolBarButtonsStatesAndInfo)
{
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP,
                           Rect(0, 0, 400, 30), &m_parent, 501));
    // The list ends with two nulls: one written out and one the compiler appends to the literal.
    // The result is the index of the first new string, so the buttons below refer to 0 and 1.
    EXPECT_EQ(bar.AddStrings("买入\0卖出\0"), 0);
    bar.SetBitmapSize(CSize(16, 15));
    CImageList images;
    // Three images give the valid indices 0 to 2, which the buttons use as their first field.
    ASSERT_TRUE(images.Create(16, 15, ILC_COLOR24 | ILC_MASK, 3, 0));
    bar.SetImageList(&images);
    EXPECT_EQ(bar.GetImageList()->GetSafeHandle(), images.GetSafeHandle());
    CImageList hot;
    ASSERT_TRUE(hot.Create(16, 15, ILC_COLOR24, 3, 0));
    bar.SetHotImageList(&hot);
    EXPECT_EQ(bar.GetHotImageList()->GetSafeHandle(), hot.GetSafeHandle());
    bar.SetDisabledImageList(&hot);
    EXPECT_EQ(bar.GetDisabledImageList()->GetSafeHandle(), hot.GetSafeHandle());

    TBBUTTON buttons[4] = {};
    buttons[0] = { 0, ID_BUY, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, 0 };
    buttons[1] = { 1, ID_SELL, TBSTATE_ENABLED, TBSTYLE_CHECK, {0}, 0, 1 };
    // A separator has no command but still takes a position, which puts ID_CHART at index 3 rather
    // than 2.
    buttons[2] = { 0, 0, 0, TBSTYLE_SEP, {0}, 0, 0 };
    // A string index of -1 leaves the button without text.
    buttons[3] = { 2, ID_CHART, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, -1 };
    ASSERT_TRUE(bar.AddButtons(4, buttons));
    EXPECT_EQ(bar.GetButtonCount(), 4);
    EXPECT_EQ((int)bar.CommandToIndex(ID_CHART), 3);
    EXPECT_EQ((int)bar.CommandToIndex(4711), -1);

    EXPECT_TRUE(bar.CheckButton(ID_SELL));
    EXPECT_TRUE(bar.IsButtonChecked(ID_SELL));
    EXPECT_TRUE(bar.EnableButton(ID_BUY, FALSE));
    EXPECT_FALSE(bar.IsButtonEnabled(ID_BUY));
    EXPECT_TRUE(bar.PressButton(ID_CHART));
    EXPECT_TRUE(bar.IsButtonPressed(ID_CHART));
    EXPECT_TRUE(bar.HideButton(ID_CHART));
    EXPECT_TRUE(bar.IsButtonHidden(ID_CHART));
    // SetState replaces the whole state, so passing just the enabled bit also clears the pressed
    // and hidden bits set above.
    EXPECT_TRUE(bar.SetState(ID_CHART, TBSTATE_ENABLED));
    EXPECT_EQ(bar.GetState(ID_CHART), TBSTATE_ENABLED);
    EXPECT_FALSE(bar.IsButtonHidden(ID_CHART));

    TBBUTTON got = {};
    // GetButton takes a position, not a command identifier; position 1 is the sell button.
    ASSERT_TRUE(bar.GetButton(1, &got));
    EXPECT_EQ(got.idCommand, ID_SELL);
    EXPECT_EQ(got.iString, 1);

    TBBUTTONINFO info = {};
    // The control uses the size to recognise the structure, so it must be filled in before the
    // call.
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_IMAGE;
    info.pszText = (LPSTR)"平仓";
    info.iImage = 2;
    EXPECT_TRUE(bar.SetButtonInfo(ID_BUY, &info));
    char sz[32] = {};
    // The same structure is reused for reading, so its text pointer must move from the literal to
    // a writable buffer with its size.
    info.pszText = sz;
    info.cchText = sizeof(sz);
    EXPECT_EQ(bar.GetButtonInfo(ID_BUY, &info), 0);   // the index
    EXPECT_EQ(info.iImage, 2);
    EXPECT_STREQ(sz, "平仓");

    TBBUTTON inserted = { 1, 1004, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, -1 };
    // Inserting at 0 pushes ID_BUY to index 1, and deleting index 0 brings it back.
    EXPECT_TRUE(bar.InsertButton(0, &inserted));
    EXPECT_EQ((int)bar.CommandToIndex(ID_BUY), 1);
    EXPECT_TRUE(bar.DeleteButton(0));
    EXPECT_EQ((int)bar.CommandToIndex(ID_BUY), 0);

    CRect rc;
    EXPECT_TRUE(bar.GetItemRect(0, &rc));
    EXPECT_GT(rc.Width(), 0);
    CSize size;
    EXPECT_TRUE(bar.GetMaxSize(&size));
    EXPECT_GT(size.cx, 0);
    bar.AutoSize();
    EXPECT_TRUE(bar.SetButtonSize(CSize(40, 30)));
    EXPECT_EQ(bar.GetButtonSize(), CSize(40, 30));
    bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_TRUE(bar.GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS);

    // Bitmaps of several images each: the index of the first new one.
    CToolBarCtrl bar2;
    ASSERT_TRUE(bar2.Create(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, Rect(0, 0, 400, 30), &m_parent, 508));
    CBitmap bmp, bmp2;
    // At 16 pixels an image, 48 pixels hold three images and 32 pixels hold two.
    ASSERT_TRUE(bmp.CreateBitmap(48, 15, 1, 32, NULL));
    ASSERT_TRUE(bmp2.CreateBitmap(32, 15, 1, 32, NULL));
    EXPECT_EQ(bar2.AddBitmap(3, &bmp), 0);
    // The first bitmap took indices 0 to 2, so the second starts at 3.
    EXPECT_EQ(bar2.AddBitmap(2, &bmp2), 3);
    EXPECT_EQ(bar2.AddBitmap(3, &bmp), 0);   // the same bitmap again
    // The cast makes clear that the CBitmap overload is meant; a null bitmap is reported as -1.
    EXPECT_EQ(bar2.AddBitmap(1, (CBitmap*)NULL), -1);

    // The tooltip control exists because the bar was created with TBSTYLE_TOOLTIPS.
    CToolTipCtrl* pTips = bar.GetToolTips();
    ASSERT_NE(pTips, nullptr);
    EXPECT_TRUE(::IsWindow(pTips->m_hWnd));
    // The row count is a request the control may adjust to its buttons, so the check asks for at
    // least one row.
    bar.SetRows(2, TRUE, &rc);
    EXPECT_GE(bar.GetRows(), 1);
}

TEST_F(BarsTest, StatusBarPartsAndGbkTexts)
{
    CStatusBarCtrl status;
    // The empty rectangle is enough, since a status bar places and sizes itself along its parent's
    // edge.
    ASSERT_TRUE(status.Create(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | SBARS_TOOLTIPS,
                              Rect(0, 0, 0, 0), &m_parent, 502));
    // These are right edges, not widths: part 1 runs from 120 to 300, and -1 stretches the last
    // part to the end of the bar.
    int widths[3] = { 120, 300, -1 };
    ASSERT_TRUE(status.SetParts(3, widths));
    int got[8] = {};
    EXPECT_EQ(status.GetParts(8, got), 3);
    EXPECT_EQ(got[0], 120);
    EXPECT_EQ(got[1], 300);
    // With no room for edges the call still returns the number of parts.
    EXPECT_EQ(status.GetParts(0, NULL), 3);
    EXPECT_FALSE(status.SetParts(0, widths));

    ASSERT_TRUE(status.SetText("就绪", 0, 0));
    ASSERT_TRUE(status.SetText("上证指数 3245.67 涨0.52%", 1, SBT_POPOUT));
    // Starts at a value that is no drawing type, so the check proves that GetText filled it in.
    int nType = -1;
    EXPECT_STREQ(status.GetText(0), "就绪");
    EXPECT_STREQ(status.GetText(1, &nType), "上证指数 3245.67 涨0.52%");
    EXPECT_EQ(nType, SBT_POPOUT);
    // Part 2 has had no text yet and part -1 does not exist; both read as empty.
    EXPECT_TRUE(status.GetText(2).IsEmpty());
    EXPECT_TRUE(status.GetText(-1).IsEmpty());
    // SB_SETTEXT carries the part in one byte, where 300 would wrap to 44, so it has to be
    // refused.
    EXPECT_FALSE(status.SetText("x", 300, 0));

    // A text of double-byte characters only comes back whole.
    CString strWide;
    // Sixty characters of two bytes each make 120 bytes, so a length counted in characters would
    // cut the text in half.
    for (int i = 0; i < 60; ++i)
        strWide += "行";
    ASSERT_TRUE(status.SetText(strWide, 2, 0));
    EXPECT_STREQ(status.GetText(2), strWide);
    char buf[256] = {};
    status.GetText(buf, 0);
    EXPECT_STREQ(buf, "就绪");

    CRect rc;
    ASSERT_TRUE(status.GetRect(1, &rc));
    // Part 1 is about 300 - 120 = 180 wide before borders, so 100 leaves ample margin.
    EXPECT_GT(rc.Width(), 100);
    int nHorz = -1, nVert = -1, nSpacing = -1;
    EXPECT_TRUE(status.GetBorders(nHorz, nVert, nSpacing));
    EXPECT_GE(nHorz, 0);

    // The new minimum takes effect when the bar handles WM_SIZE, so the message below must come
    // before the height is measured.
    status.SetMinHeight(40);
    ::SendMessage(status.m_hWnd, WM_SIZE, 0, 0);
    CRect rcWnd;
    status.GetWindowRect(&rcWnd);
    EXPECT_GE(rcWnd.Height(), 40);

    EXPECT_FALSE(status.IsSimple());
    status.SetSimple(TRUE);
    EXPECT_TRUE(status.IsSimple());
    // Back to the multi-part mode, because the icon and tip calls below address single parts.
    status.SetSimple(FALSE);

    // A shared system icon, which must not be destroyed here.
    HICON hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    EXPECT_TRUE(status.SetIcon(0, hIcon));
    status.SetTipText(1, "行情提示");
    EXPECT_STREQ(status.GetTipText(1), "行情提示");
}

TEST_F(BarsTest, ReBarBandsHoldChildWindows)
{
    CReBarCtrl rebar;
    ASSERT_TRUE(rebar.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | RBS_VARHEIGHT | CCS_NODIVIDER,
                             Rect(0, 0, 600, 60), &m_parent, 503));
    CComboBox combo;
    // The height of a drop-down combo box includes its list, hence 200 although the band asks for
    // 24. The rebar is the parent, as its bands hold child windows.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, Rect(0, 0, 150, 200),
                             &rebar, 504));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(0, 0, 100, 22), &rebar, 505));

    REBARBANDINFO rbbi = {};
    // The mask names the fields that the control reads; one left out here would be ignored even if
    // set.
    rbbi.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_TEXT | RBBIM_ID | RBBIM_SIZE | RBBIM_STYLE;
    rbbi.fStyle = RBBS_CHILDEDGE | RBBS_BREAK;
    rbbi.hwndChild = combo.m_hWnd;
    rbbi.cxMinChild = 100;
    rbbi.cyMinChild = 24;
    rbbi.cx = 250;
    rbbi.lpText = (LPSTR)"品种";
    rbbi.wID = 7;
    // An index of -1 appends the band at the end.
    ASSERT_TRUE(rebar.InsertBand((UINT)-1, &rbbi));
    rbbi.hwndChild = edit.m_hWnd;
    rbbi.lpText = (LPSTR)"代码";
    rbbi.wID = 8;
    // Dropping RBBS_BREAK lets the second band share the first one's row, so the row count stays
    // 1. The sizes carry over from the first band.
    rbbi.fStyle = RBBS_CHILDEDGE;
    ASSERT_TRUE(rebar.InsertBand((UINT)-1, &rbbi));
    EXPECT_EQ(rebar.GetBandCount(), 2u);
    EXPECT_EQ(rebar.IDToIndex(8), 1);
    EXPECT_GE(rebar.GetBarHeight(), 24u);
    EXPECT_EQ(rebar.GetRowCount(), 1u);

    REBARBANDINFO got = {};
    char sz[32] = {};
    got.fMask = RBBIM_TEXT | RBBIM_CHILD | RBBIM_ID;
    got.lpText = sz;
    got.cch = sizeof(sz);
    ASSERT_TRUE(rebar.GetBandInfo(0, &got));
    EXPECT_STREQ(sz, "品种");
    EXPECT_EQ(got.hwndChild, combo.m_hWnd);
    EXPECT_EQ(got.wID, 7u);

    // Narrowing the mask to the text leaves the band's child window and identifier untouched.
    got.fMask = RBBIM_TEXT;
    got.lpText = (LPSTR)"合约";
    EXPECT_TRUE(rebar.SetBandInfo(0, &got));
    // SetBandInfo needed the pointer on a literal; it must go back to the buffer before
    // GetBandInfo writes through it.
    got.lpText = sz;
    got.cch = sizeof(sz);
    ASSERT_TRUE(rebar.GetBandInfo(0, &got));
    EXPECT_STREQ(sz, "合约");

    // Measuring the same band minimized and then maximized compares the two without fixing pixel
    // values that depend on the theme or font.
    rebar.MinimizeBand(0);
    CRect rc0, rc1;
    ASSERT_TRUE(rebar.GetRect(0, &rc0));
    rebar.MaximizeBand(0);
    ASSERT_TRUE(rebar.GetRect(0, &rc1));
    EXPECT_GT(rc1.Width(), rc0.Width());

    EXPECT_TRUE(rebar.ShowBand(1, FALSE));
    EXPECT_TRUE(rebar.DeleteBand(1));
    EXPECT_EQ(rebar.GetBandCount(), 1u);
}

TEST_F(BarsTest, TabsAndHeaderItems)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, Rect(10, 10, 400, 200), &m_parent, 506));
    EXPECT_EQ(tabs.InsertItem(0, "分时"), 0);
    EXPECT_EQ(tabs.InsertItem(1, "日线", 0), 1);
    // This overload also stores 77 as the item's own data, which is read back through lParam
    // below.
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 2, "周线", 0, 77), 2);
    EXPECT_EQ(tabs.GetItemCount(), 3);
    char sz[32] = {};
    TCITEM item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ASSERT_TRUE(tabs.GetItem(2, &item));
    EXPECT_STREQ(sz, "周线");
    EXPECT_EQ(item.lParam, 77);
    // SetCurSel returns the previous selection, and the first tab inserted had become the selected
    // one.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    CRect rcTab;
    ASSERT_TRUE(tabs.GetItemRect(2, &rcTab));
    TCHITTESTINFO hti = {};
    hti.pt = rcTab.CenterPoint();
    EXPECT_EQ(tabs.HitTest(&hti), 2);
    CRect rcPage(0, 0, 400, 200);
    // FALSE turns a window rectangle into the page area inside it, so the top moves down past the
    // row of tabs.
    tabs.AdjustRect(FALSE, &rcPage);
    EXPECT_GT(rcPage.top, 0);
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetItemCount(), 0);

    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_HORZ,
                              Rect(10, 220, 400, 24), &m_parent, 507));
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    hdi.fmt = HDF_LEFT | HDF_STRING;
    const char* titles[] = { "时间", "价格", "成交量" };
    for (int i = 0; i < 3; ++i) {
        hdi.pszText = (LPSTR)titles[i];
        // The widths are 80, 90 and 100, so item 1 starts at 80 and is 90 wide.
        hdi.cxy = 80 + 10 * i;
        EXPECT_EQ(header.InsertItem(i, &hdi), i);
    }
    EXPECT_EQ(header.GetItemCount(), 3);
    CRect rcItem;
    ASSERT_TRUE(header.GetItemRect(1, &rcItem));
    EXPECT_EQ(rcItem.left, 80);
    EXPECT_EQ(rcItem.Width(), 90);
    int order[3] = {};
    ASSERT_TRUE(header.GetOrderArray(order));
    EXPECT_EQ(order[2], 2);
    // Each entry is the item shown at that place from the left: item 2 first, then 0, then 1.
    // OrderToIndex(0) therefore gives 2.
    int newOrder[3] = { 2, 0, 1 };
    EXPECT_TRUE(header.SetOrderArray(3, newOrder));
    EXPECT_EQ(header.OrderToIndex(0), 2);
    EXPECT_TRUE(header.DeleteItem(0));
    EXPECT_EQ(header.GetItemCount(), 2);
}
