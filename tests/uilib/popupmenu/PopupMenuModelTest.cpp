// The popup menu model: building from the frame's menu, recent files and
// document windows, texts and mnemonics, sizes, and the displayed items.
#include "PopupMenuFixture.h"
#include "fw/RecentFileList.h"

UX_TEST_APP()

namespace {

HICON SolidIcon(int cx, int cy)
{
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HBITMAP hMask = ::CreateBitmap(cx, cy, 1, 1, NULL);
    ::ReleaseDC(NULL, hScreen);
    ICONINFO info = {TRUE, (DWORD)(cx / 2), (DWORD)(cy / 2), hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

} // namespace

TEST_F(PopupMenuTest, BuildsFromTheFrameMenu)
{
    CUxPopupMenuWnd* p = FileMenu();
    // Open, one separator for two, the sub-menu, Save, Close, the trailing separator
    ASSERT_EQ(p->GetItemCount(), 6);
    EXPECT_EQ(p->GetItemCommandId(0), ID_OPEN);
    EXPECT_STREQ(p->GetItemText(0), "打开(&O)");
    EXPECT_STREQ(p->GetItemAccelText(0), "Ctrl+O");
    EXPECT_EQ(p->GetItem(0)->chMnemonic, 'O');
    EXPECT_TRUE(p->GetItem(1)->IsSeparator());
    EXPECT_TRUE(p->GetItem(2)->IsSubMenu());
    ASSERT_NE(p->GetItemSubMenu(2), nullptr);
    EXPECT_EQ(p->GetItemSubMenu(2)->GetItemCount(), 2);
    EXPECT_EQ(p->GetItemSubMenu(2)->GetParentMenu(), p);
    EXPECT_EQ(p->GetItemCommandId(3), ID_SAVE);   // the removed id is left out
    EXPECT_EQ(p->FindItemByCommand(ID_REMOVED), -1);
    EXPECT_EQ(p->GetItemCommandId(4), 0xF060);
    EXPECT_TRUE(p->GetItem(5)->IsSeparator());
    EXPECT_TRUE(p->IsItemShown(1));
    EXPECT_FALSE(p->IsItemShown(5));   // a trailing separator is never shown
    EXPECT_EQ(p->FindItemByMnemonic('s'), 3);
    EXPECT_EQ(p->FindItemByMnemonic('0'), -1);
    EXPECT_EQ(p->FindItemByText("保存(&s)"), 3);
    // a text whose only ampersand is its last character has no mnemonic
    p->SetItemText(3, "保存&");
    EXPECT_EQ(p->GetItem(3)->chMnemonic, 0);
    HMENU hExported = p->ExportToMenu(true);
    char sz[64] = "";
    ::GetMenuStringA(hExported, 0, sz, sizeof(sz), MF_BYPOSITION);
    EXPECT_STREQ(sz, "打开(&O)\tCtrl+O");
    ::DestroyMenu(hExported);
    delete p;
}

TEST_F(PopupMenuTest, SeparatorsAroundHiddenItems)
{
    CUxPopupMenuWnd* p = OwnItemsMenu(0);
    p->InsertItem(0, -1);          // a leading separator
    p->InsertOwnItem(3000, -1, "一");
    p->InsertItem(0, -1);
    p->InsertItem(ID_SAVE, -1);
    p->InsertItem(0, -1);
    p->InsertOwnItem(3001, -1, "二");
    EXPECT_FALSE(p->IsItemShown(0));
    EXPECT_TRUE(p->IsItemShown(2));
    // Save becomes rarely used: the separators on both sides show once
    CUxCommandItem* pSave = UxCommandManager()->GetCommand("Torquelin", ID_SAVE);
    CUxCommandProfile* pProfile = UxCommandManager()->FindProfile("Torquelin");
    pSave->SetBasic(false);
    pProfile->m_nUsageTotal = 100;
    p->SetItemText(1, "一");   // any change updates the display
    EXPECT_FALSE(p->IsItemShown(3));
    EXPECT_TRUE(p->IsItemShown(2));
    EXPECT_FALSE(p->IsItemShown(4));
    EXPECT_TRUE(p->HasHiddenItems());
    // the expand area adds its height
    const CSize size = p->CalcWindowSize();
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    EXPECT_EQ(size.cy, p->GetContentSize().cy + p->GetShadowSize() + 2 * pm->GetMenuBorderSize()
        + pm->GetMenuCheckExtent());
    pSave->SetBasic(true);
    pProfile->m_nUsageTotal = 0;
    delete p;
}

TEST_F(PopupMenuTest, RecentFilesAreNumbered)
{
    CRecentFileList list(0xE110, "Recent", "File%d", 10);
    for (int i = 10; i >= 1; i--)
    {
        char sz[32];
        wsprintfA(sz, "name%d.qte", i);
        list.Add(sz);
    }
    theApp.m_pRecentFileList = &list;
    CUxPopupMenuWnd* p = FileMenu();
    theApp.m_pRecentFileList = NULL;
    // the list sits where the placeholder was (after the sub-menu), then a separator
    ASSERT_EQ(p->GetItemCount(), 6 + 11);
    EXPECT_EQ(p->GetItemCommandId(3), 0xE110);
    EXPECT_STREQ(p->GetItemText(3), "&1 name1.qte");
    EXPECT_STREQ(p->GetItemText(12), "1&0 name10.qte");
    EXPECT_EQ(p->GetItem(12)->chMnemonic, '0');
    EXPECT_TRUE(p->GetItem(13)->IsSeparator());
    CUxCommandItem* pTenth = UxCommandManager()->GetCommand("Torquelin", 0xE119);
    ASSERT_NE(pTenth, nullptr);
    EXPECT_STREQ(pTenth->m_strToolbarText, "Recent file 10");
    EXPECT_STREQ(pTenth->m_strTooltipText, "Recent file 10 (\"name10.qte\")");
    delete p;
}

TEST_F(PopupMenuTest, ElevenDocumentWindows)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefMDIChildProcA;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "UxTestMdiChild";
    ::RegisterClassA(&wc);
    for (int i = 0; i < 11; i++)
    {
        char sz[32];
        wsprintfA(sz, "文档 %d", i + 1);
        MDICREATESTRUCTA mcs = {"UxTestMdiChild", sz, wc.hInstance, 0, 0, 200, 100, WS_VISIBLE, 0};
        ASSERT_NE(::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs), 0);
    }
    HWND hThird = ::GetDlgItem(m_pFrame->m_hWndMDIClient, 0xFF02);
    ASSERT_NE(hThird, (HWND)NULL);
    ::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)hThird, 0);
    CUxPopupMenuWnd* p = OwnItemsMenu(0);
    ASSERT_TRUE(p->UpdateMdiWindowsMenu(m_pFrame));
    ASSERT_EQ(p->GetItemCount(), 11);
    for (int i = 0; i < 9; i++)
    {
        EXPECT_EQ(p->GetItemCommandId(i), 0xFF00 + i);
        EXPECT_EQ(p->GetItemText(i).Left(3), CString("&") + (char)('1' + i) + " ");
    }
    EXPECT_TRUE(p->GetItem(9)->IsSeparator());
    EXPECT_EQ(p->GetItemCommandId(10), 0xFF09);
    EXPECT_STREQ(p->GetItemText(10), "More Windows");
    // the active window's item carries the radio mark
    for (int i = 0; i < 9; i++)
        EXPECT_EQ((p->GetItem(i)->nKind & UXMK_RADIO) != 0, i == 2) << i;
    delete p;
}

TEST_F(PopupMenuTest, IconColumnsAndHeights)
{
    struct Case
    {
        int nIcon, nColumn, nHeight;
    } cases[] = {{32, 36, 37}, {16, 22, 23}};
    for (const Case& c : cases)
    {
        CUxPopupMenuWnd* p = OwnItemsMenu(0);
        HICON hIcon = SolidIcon(c.nIcon, c.nIcon);
        ASSERT_TRUE(p->InsertOwnItem(3000, -1, "图标", NULL, hIcon));
        ::DestroyIcon(hIcon);
        EXPECT_EQ(p->GetItem(0)->nIconColumn, c.nColumn) << c.nIcon;
        EXPECT_EQ(p->GetItem(0)->cy, c.nHeight) << c.nIcon;
        delete p;
    }
}

TEST_F(PopupMenuTest, InsertingAndDeleting)
{
    CUxPopupMenuWnd* p = OwnItemsMenu(2);
    EXPECT_FALSE(p->InsertItem(ID_REMOVED, -1));   // unknown to the profile
    EXPECT_FALSE(p->InsertItem(ID_SAVE, 5));       // beyond the end
    EXPECT_TRUE(p->InsertItem(ID_SAVE, 1));
    EXPECT_EQ(p->GetItemCommandId(1), ID_SAVE);
    EXPECT_STREQ(p->GetItemText(1), "保存(&S)");
    EXPECT_TRUE(p->InsertItem(-1, -1, "子菜单"));
    CUxPopupMenuWnd* pChild = p->GetItemSubMenu(3);
    ASSERT_NE(pChild, nullptr);
    // a copied sub-menu item never gives its child a second owner
    PopupMenuItem copy = *p->GetItem(3);
    EXPECT_FALSE(p->InsertItemRecord(-1, copy));
    CUxPopupMenuWnd* pOther = OwnItemsMenu(0);
    EXPECT_FALSE(pOther->InsertItemRecord(-1, copy));
    delete pOther;
    EXPECT_TRUE(p->DeleteItem(3));
    EXPECT_FALSE(p->DeleteItem(9));
    EXPECT_EQ(p->GetItemCount(), 3);
    EXPECT_TRUE(p->DeleteItem(-1));
    EXPECT_EQ(p->GetItemCount(), 0);
    EXPECT_TRUE(p->AreAllItemsHidden());
    delete p;
}

// A menu's grey item stays grey in the popup built from it (a popup tracked
// without command updates shows the states its owner gave the menu); the
// others stay enabled.
TEST_F(PopupMenuTest, AGreyItemOfTheMenuStaysGrey)
{
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, ID_OPEN, "打开(&O)");
    ::AppendMenuA(hMenu, MF_STRING | MF_GRAYED, ID_SAVE, "保存(&S)");
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->MakeRootMenu(m_hFrame);
    ASSERT_TRUE(p->UpdateFromMenuHandle(hMenu, true));
    ASSERT_EQ(2, p->GetItemCount());
    EXPECT_TRUE(p->GetItem(0)->IsEnabled());
    EXPECT_FALSE(p->GetItem(1)->IsEnabled());
    ::DestroyMenu(hMenu);
    delete p;
}
