// XP owner-drawn menus: preparing a popup, the toolbar images, mnemonics
// and the painted pixels of an item.
#include "controls/ControlsTest.h"
#include "controls/MenuXP.h"
#include "controls/MenuItemXP.h"
#include "controls/MainToolBar.h"
#include "controls/HlsColor.h"
#include "fw/ToolBarCtrl.h"
#include "fw/ImageList.h"

#include <commctrl.h>

// Prepares popup menus with CMenuXP and checks what comes out: the flags and packed sizes stored
// in the menu, the texts and images kept aside for drawing, and the painted pixels. Prepared items
// no longer carry their own text, so drawing and mnemonics depend on what PrepareMenu has kept by
// command ID or submenu handle; it has to run before any lookup or drawing. No menu is opened
// here: items are drawn one at a time into a memory bitmap. Each test gets a new host window and a
// new, empty popup.
CONTROLS_TEST_APP()

namespace {

// The kept texts are found by these IDs. Several tests use the same ID with another text, so each
// prepares its own menu before looking anything up.
enum
{
    ID_OPEN = 32001,
    ID_SAVE = 32002,
    ID_QUIT = 32003,
    ID_PLAIN = 32004,
    ID_CHECKED = 32005,
};

class MenuXP : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "菜单", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), NULL, 0));
        m_hMenu = ::CreatePopupMenu();
    }
    void TearDown() override
    {
        ::DestroyMenu(m_hMenu);
        m_host.DestroyWindow();
    }
    // Asks by position, because a separator has no useful ID. The structure starts zeroed and no
    // text buffer is given, so only the type flags come back.
    static UINT TypeOf(HMENU hMenu, int nPos)
    {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_TYPE;
        ::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii);
        return mii.fType;
    }
    // The item data is where PrepareMenu stores the packed sizes.
    static DWORD DataOf(HMENU hMenu, int nPos)
    {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_DATA;
        ::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii);
        return (DWORD)mii.dwItemData;
    }
    // Width of a text in the menus' font, and its text height.
    static int Width(const char* psz, int* pHeight = nullptr)
    {
        HDC hDC = ::GetDC(NULL);
        // The expected sizes hold only if the kit measures with this same stock font.
        HGDIOBJ hOld = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
        // The extent counts an ampersand like any other character, so callers pass the text
        // without its mnemonic mark.
        SIZE size = {};
        ::GetTextExtentPoint32A(hDC, psz, (int)strlen(psz), &size);
        TEXTMETRICA tm;
        ::GetTextMetricsA(hDC, &tm);
        if (pHeight != nullptr)
            *pHeight = tm.tmHeight;
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(NULL, hDC);
        return size.cx;
    }

    CWnd m_host;
    HMENU m_hMenu = NULL;
};

// A memory picture of one drawn item.
class ItemPicture
{
public:
    // Draws the item at once; the tests then only read pixels. The default size, 200 x 22, is one
    // ordinary menu row.
    ItemPicture(HMENU hMenu, UINT nID, UINT nState, int cx = 200, int cy = 22)
    {
        HDC hScreen = ::GetDC(NULL);
        m_hDC = ::CreateCompatibleDC(hScreen);
        // Made from the screen DC, since a new memory DC holds a monochrome bitmap and a bitmap
        // made from it would have no colours.
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_MENU;
        dis.itemID = nID;
        dis.itemState = nState;
        // For a menu item this field carries the menu handle, not a window.
        dis.hwndItem = (HWND)hMenu;
        dis.hDC = m_hDC;
        ::SetRect(&dis.rcItem, 0, 0, cx, cy);
        m_bDrawn = CMenuXP::DrawItem(&dis, NULL);
    }
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a DC.
    ~ItemPicture()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    bool m_bDrawn;

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

} // namespace

TEST_F(MenuXP, PropertyAsksForTheLook)
{
    EXPECT_FALSE(CMenuXP::IsXPLookEnabled(&m_host));
    CMenuXP::EnableXPLook(&m_host, true);
    EXPECT_TRUE(CMenuXP::IsXPLookEnabled(&m_host));
    // The setting is an ordinary window property, so its name and value are part of what is
    // tested.
    EXPECT_EQ(::GetPropA(m_host.m_hWnd, "XPWndProp_MenuXP"), (HANDLE)1);
    CMenuXP::EnableXPLook(&m_host, false);
    EXPECT_FALSE(CMenuXP::IsXPLookEnabled(&m_host));
}

TEST_F(MenuXP, PreparedPopupIsOwnerDrawnWithPackedSizes)
{
    ::AppendMenuA(m_hMenu, MF_STRING, ID_OPEN, "打开(&O)\tCtrl+O");
    ::AppendMenuA(m_hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(m_hMenu, MF_STRING, ID_SAVE, "另存为很长的名字(&S)");

    // A window without the property leaves the popup alone.
    CMenuXP::PrepareMenu(&m_host, m_hMenu, CMenuXP::IsXPLookEnabled(&m_host), false);
    EXPECT_EQ(TypeOf(m_hMenu, 0) & MFT_OWNERDRAW, 0u);
    EXPECT_FALSE(CMenuXP::IsOwnerDrawMenu(m_hMenu));

    CMenuXP::EnableXPLook(&m_host, true);
    CMenuXP::PrepareMenu(&m_host, m_hMenu, CMenuXP::IsXPLookEnabled(&m_host), false);
    EXPECT_TRUE(CMenuXP::IsOwnerDrawMenu(m_hMenu));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(TypeOf(m_hMenu, i) & MFT_OWNERDRAW, 0u) << i;
    EXPECT_NE(TypeOf(m_hMenu, 1) & MFT_SEPARATOR, 0u);

    int nTextHeight = 0;
    // Both widths are the largest in the whole popup, so all text items share the same numbers and
    // their accelerator columns line up.
    const int nTextWidth = std::max(Width("打开(O)", &nTextHeight), Width("另存为很长的名字(S)"));
    const int nAccel = Width("Ctrl+O");
    const int nHeight = std::max(nTextHeight + 6, 20);
    // Text width in the high word, accelerator width in bits 8 to 15, height in the low byte.
    // Widths of 120 and 40 with height 20 give 0x00782814. The accelerator width and the height
    // must stay below 256, or they would run into the field above.
    const DWORD dwExpected = ((DWORD)nTextWidth << 16) | ((DWORD)nAccel << 8) | (DWORD)nHeight;
    EXPECT_EQ(DataOf(m_hMenu, 0), dwExpected);
    EXPECT_EQ(DataOf(m_hMenu, 2), dwExpected);
    // A separator stores only its height, with no widths: a text height of 13 gives 6 + 2 = 8.
    EXPECT_EQ(DataOf(m_hMenu, 1), (DWORD)(nTextHeight / 2 + 2));
    // 10 + 6 = 16 is raised to the minimum of 20, while 16 + 6 = 22 stands.
    EXPECT_EQ(CMenuXP::ItemHeight(10), 20);
    EXPECT_EQ(CMenuXP::ItemHeight(16), 22);

    // The texts are kept for drawing; the item's own text is gone.
    CString str;
    ASSERT_TRUE(CMenuXP::LookupCommandText(ID_OPEN, str));
    EXPECT_EQ(std::string(str), "打开(&O)\tCtrl+O");
    CMenuItemXP item(m_hMenu, 0, true);
    CString strText, strAccel;
    // Lengths are in bytes of a double-byte code page: 2 x 2 for the two characters and 4 for
    // "(&O)". The ampersand stays, and the tab belongs to neither part.
    EXPECT_EQ(item.GetItemText(strText), 8);
    EXPECT_EQ(std::string(strText), "打开(&O)");
    EXPECT_EQ(item.GetAccelText(strAccel), 6);
    EXPECT_EQ(std::string(strAccel), "Ctrl+O");

    // Measured by the packed data.
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    // Only the type and the data are filled in, so the size must come from the packed value alone.
    mis.itemData = DataOf(m_hMenu, 0);
    CMenuXP::MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, (UINT)nHeight);
    // 42 pixels are added for everything beside the two texts: widths of 120 and 40 make an item
    // 202 wide.
    EXPECT_EQ(mis.itemWidth, (UINT)(nTextWidth + nAccel + 42));

    // Preparing again only measures again.
    CMenuXP::PrepareMenu(&m_host, m_hMenu, true, false);
    // The items have no text of their own any more, so equal numbers show that the second run
    // measured the kept texts.
    EXPECT_EQ(DataOf(m_hMenu, 0), dwExpected);
}

TEST_F(MenuXP, LongTextsAreCutBetweenCharacters)
{
    // The loop stops at 1 + 2 x 150 = 301 bytes. The single-byte A in front puts the start of each
    // following character at an odd offset.
    std::string strLong = "A";
    while (strLong.size() < 300)
        strLong += "汉";
    ::AppendMenuA(m_hMenu, MF_STRING, ID_PLAIN, strLong.c_str());
    CMenuXP::PrepareMenu(&m_host, m_hMenu, true, false);
    CString str;
    ASSERT_TRUE(CMenuXP::LookupCommandText(ID_PLAIN, str));
    // 1 + 2 x 127 bytes: the next character would not fit in 255.
    EXPECT_EQ(str.GetLength(), 255);
    EXPECT_EQ(std::string(str), strLong.substr(0, 255));
}

TEST_F(MenuXP, CommandsOnTheMainToolBarGetItsImage)
{
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, CRect(0, 0, 200, 30), &m_host, 1));
    // Needed before any button is added, so that the control knows which size of TBBUTTON it is
    // given.
    bar.SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0));
    for (int i = 0; i < 3; ++i)
    {
        HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
        images.Add(hIcon);
    }
    bar.SetImageList(&images);
    // One button with image 2, the last of the three, and one that has no image at all.
    TBBUTTON buttons[2] = {};
    buttons[0].iBitmap = 2;
    buttons[0].idCommand = ID_SAVE;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].iBitmap = I_IMAGENONE;
    buttons[1].idCommand = ID_QUIT;
    buttons[1].fsState = TBSTATE_ENABLED;
    ASSERT_TRUE(bar.AddButtons(2, buttons));
    // PrepareMenu reads this global to find the images, so it is set only around that call.
    MainToolBar = &bar;

    ::AppendMenuA(m_hMenu, MF_STRING, ID_SAVE, "保存");
    ::AppendMenuA(m_hMenu, MF_STRING, ID_QUIT, "退出");
    ::AppendMenuA(m_hMenu, MF_STRING, ID_CHECKED, "其他");
    CMenuXP::PrepareMenu(&m_host, m_hMenu, true, false);
    // Cleared before the lookups: they must work from what PrepareMenu remembered, and no later
    // test may see this bar.
    MainToolBar = NULL;

    HIMAGELIST hList = NULL;
    int nImage = -1;
    ASSERT_TRUE(CMenuXP::LookupCommandImage(ID_SAVE, hList, nImage));
    // The same handle and not a copy of the images, so the list must live as long as the item may
    // be drawn.
    EXPECT_EQ(hList, images.GetSafeHandle());
    EXPECT_EQ(nImage, 2);
    // Two ways to have no image: a button without one, and a command that is on no button.
    EXPECT_FALSE(CMenuXP::LookupCommandImage(ID_QUIT, hList, nImage));
    EXPECT_FALSE(CMenuXP::LookupCommandImage(ID_CHECKED, hList, nImage));
    CMenuItemXP item(m_hMenu, ID_SAVE, false);
    EXPECT_TRUE(item.HasImage());

    // The image is drawn at (3, 3) of an unselected item.
    ItemPicture pic(m_hMenu, ID_SAVE, 0);
    // (11, 11) is the middle of the 16 x 16 image; without an image it would show the plain colour
    // of the left strip.
    EXPECT_NE(pic.At(3 + 8, 3 + 8), HLSTransform(::GetSysColor(COLOR_BTNFACE), 20, 0));
    // The image list is destroyed at the end of the scope, before the bar object, so the bar's
    // window has to be gone by then.
    bar.DestroyWindow();
}

TEST_F(MenuXP, SubmenusKeepTheirTextUntilTheyAreDestroyed)
{
    HMENU hSub = ::CreatePopupMenu();
    ::AppendMenuA(hSub, MF_STRING, ID_PLAIN, "子项");
    ::AppendMenuA(m_hMenu, MF_POPUP, (UINT_PTR)hSub, "子菜单(&M)");
    CMenuXP::PrepareMenu(&m_host, m_hMenu, true, false);
    CString str;
    // A submenu is found by its handle, where a command is found by its ID.
    ASSERT_TRUE(CMenuXP::LookupSubmenuText(hSub, str));
    EXPECT_EQ(std::string(str), "子菜单(&M)");
    ::DeleteMenu(m_hMenu, 0, MF_BYPOSITION);   // destroys hSub
    HMENU hOther = ::CreatePopupMenu();
    ::AppendMenuA(hOther, MF_STRING, ID_PLAIN, "x");
    CMenuXP::PrepareMenu(&m_host, hOther, true, false);
    ::DestroyMenu(hOther);
    // The system may give a destroyed menu's handle to a new menu. The lookup is therefore tried
    // only if the handle is a menu again, and even then the old text must be gone.
    EXPECT_FALSE(::IsMenu(hSub) && CMenuXP::LookupSubmenuText(hSub, str));
}

TEST_F(MenuXP, MnemonicsFindTheFirstItem)
{
    ::AppendMenuA(m_hMenu, MF_STRING, ID_OPEN, "A&&B");
    ::AppendMenuA(m_hMenu, MF_STRING, ID_SAVE, "&apple\tCtrl+A");
    ::AppendMenuA(m_hMenu, MF_STRING, ID_QUIT, "&Apricot");
    ::AppendMenuA(m_hMenu, MF_STRING, ID_PLAIN, "行情(&Q)");
    CMenuXP::PrepareMenu(&m_host, m_hMenu, true, false);

    // The result holds the item's position in the low word and the action in the high word. For
    // 'a', item 0 is passed over and item 1 wins over item 2, which has the same letter; case does
    // not matter.
    EXPECT_EQ(CMenuXP::FindMenuChar(m_hMenu, 'a', MF_POPUP), MAKELRESULT(1, MNC_EXECUTE));
    EXPECT_EQ(CMenuXP::FindMenuChar(m_hMenu, 'A', 0), MAKELRESULT(1, MNC_EXECUTE));
    EXPECT_EQ(CMenuXP::FindMenuChar(m_hMenu, 'q', 0), MAKELRESULT(3, MNC_EXECUTE));
    // a doubled ampersand is no mnemonic
    EXPECT_EQ(CMenuXP::FindMenuChar(m_hMenu, 'B', 0), 0);
    // the system menu is not ours
    EXPECT_EQ(CMenuXP::FindMenuChar(m_hMenu, 'a', MF_POPUP | MF_SYSMENU), 0);
}

TEST_F(MenuXP, DrawnItemsShowTheXPColours)
{
    ::AppendMenuA(m_hMenu, MF_STRING, ID_OPEN, "打开");
    ::AppendMenuA(m_hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(m_hMenu, MF_STRING | MF_CHECKED, ID_CHECKED, "选中");
    ::AppendMenuA(m_hMenu, MF_STRING, ID_QUIT, "");
    CMenuXP::PrepareMenu(&m_host, m_hMenu, true, false);
    // Expected colours are worked out from the system colours with the kit's own transform, so the
    // checks hold under any colour scheme.
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF crHigh = ::GetSysColor(COLOR_HIGHLIGHT);

    {
        ItemPicture pic(m_hMenu, ID_OPEN, 0);
        ASSERT_TRUE(pic.m_bDrawn);
        // The left strip covers x 0 to 21 and the lighter text area starts at 22. Both sides of
        // the edge are sampled at y 1, near the top of the row.
        EXPECT_EQ(pic.At(0, 1), HLSTransform(crFace, 20, 0));
        EXPECT_EQ(pic.At(21, 1), HLSTransform(crFace, 20, 0));
        EXPECT_EQ(pic.At(22, 1), HLSTransform(crFace, 75, 0));
        EXPECT_EQ(pic.At(190, 1), HLSTransform(crFace, 75, 0));
        // the text starts 30 pixels in
        bool bText = false;
        for (int x = 30; x < 60 && !bText; ++x)
            for (int y = 2; y < 20 && !bText; ++y)
                bText = pic.At(x, y) == ::GetSysColor(COLOR_MENUTEXT);
        EXPECT_TRUE(bText);
        // Column 28 lies in the gap before the text, so over the full height it must show no text
        // colour.
        for (int y = 0; y < 22; ++y)
            EXPECT_NE(pic.At(28, y), ::GetSysColor(COLOR_MENUTEXT));
    }
    {
        ItemPicture pic(m_hMenu, ID_OPEN, ODS_SELECTED);
        // The frame runs along the outermost pixels, (0, 0) and (199, 21) in a 200 x 22 picture;
        // the fill lies inside it and covers strip and text area alike.
        EXPECT_EQ(pic.At(0, 0), crHigh);
        EXPECT_EQ(pic.At(199, 21), crHigh);
        EXPECT_EQ(pic.At(10, 2), HLSTransform(crHigh, 70, -57));
        EXPECT_EQ(pic.At(190, 2), HLSTransform(crHigh, 70, -57));
    }
    {
        // hot but inactive: no highlight
        ItemPicture pic(m_hMenu, ID_OPEN, ODS_HOTLIGHT | ODS_INACTIVE);
        EXPECT_EQ(pic.At(10, 2), HLSTransform(crFace, 20, 0));
    }
    {
        // A separator is one line from x 30.
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID;
        // The separator was appended with ID 0. DrawItem is told only an item ID, so it needs one
        // of its own to be found.
        mii.wID = 77;
        ::SetMenuItemInfoA(m_hMenu, 1, TRUE, &mii);
        // Drawn 8 pixels high, so the line is expected at y 4; the pixels just left of it and just
        // above it must still be background.
        ItemPicture pic(m_hMenu, 77, 0, 200, 8);
        EXPECT_EQ(pic.At(30, 4), HLSTransform(crFace, -18, 0));
        EXPECT_EQ(pic.At(198, 4), HLSTransform(crFace, -18, 0));
        EXPECT_EQ(pic.At(29, 4), HLSTransform(crFace, 75, 0));
        EXPECT_EQ(pic.At(30, 3), HLSTransform(crFace, 75, 0));
    }
    {
        // A checked item without an image: a framed box and a mark.
        ItemPicture pic(m_hMenu, ID_CHECKED, 0);
        // (1, 1) and (19, 20) are opposite corners of the box's frame, and (2, 2) is already its
        // fill.
        EXPECT_EQ(pic.At(1, 1), crHigh);
        EXPECT_EQ(pic.At(19, 20), crHigh);
        EXPECT_EQ(pic.At(2, 2), HLSTransform(crHigh, 70, -57));
        // Counts the pixels in the box that are neither fill nor frame. A handful is enough,
        // because the exact shape of the mark is not fixed here.
        int nMark = 0;
        for (int x = 5; x < 20; ++x)
            for (int y = 3; y < 19; ++y)
                if (pic.At(x, y) != HLSTransform(crHigh, 70, -57) && pic.At(x, y) != crHigh)
                    ++nMark;
        EXPECT_GT(nMark, 5);
    }
    {
        // An empty text shows only the background.
        ItemPicture pic(m_hMenu, ID_QUIT, 0);
        // Sampled at y 10, halfway down, where any text would show; the expected colour changes at
        // x 22 as in the first picture.
        for (int x = 0; x < 200; x += 3)
            EXPECT_EQ(pic.At(x, 10), x < 22 ? HLSTransform(crFace, 20, 0) : HLSTransform(crFace, 75, 0)) << x;
    }
    // Not a menu: the caller draws.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    // The false result matters to window procedures, which pass the message on when it is not for
    // a menu.
    EXPECT_FALSE(CMenuXP::DrawItem(&dis, NULL));
}
