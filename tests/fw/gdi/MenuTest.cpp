// CMenu: building, changing and querying menus with GBK texts.
#include "fw/afxgdi.h"
#include <gtest/gtest.h>
#include <thread>

namespace {
// The values run on from each start, so ID_SAVE is 101, ID_WEEK 201 and ID_MONTH 202. The period
// ids must stay consecutive, because the radio check below takes them as a range.
enum { ID_OPEN = 100, ID_SAVE, ID_DAY = 200, ID_WEEK, ID_MONTH };

// Gives each test a bar with a file popup of three items and a period popup of three. Only bar
// owns a menu handle; pFile and pPeriod are borrowed wrappers from GetSubMenu, valid until
// AfxDeleteTempMaps runs, and must not be deleted by a test.
class MenuTest : public testing::Test
{
protected:
    CMenu bar;
    CMenu* pFile = NULL;
    CMenu* pPeriod = NULL;

    void SetUp() override
    {
        ASSERT_TRUE(bar.CreateMenu());
        // These wrappers are locals and would destroy their menus at the end of SetUp. Detach
        // empties them as the handles go into the bar, so the popups live on.
        CMenu file, period;
        ASSERT_TRUE(file.CreatePopupMenu());
        ASSERT_TRUE(file.AppendMenu(MF_STRING, ID_OPEN, "打开(&O)"));
        ASSERT_TRUE(file.AppendMenu(MF_SEPARATOR));
        ASSERT_TRUE(file.AppendMenu(MF_STRING | MF_GRAYED, ID_SAVE, "保存(&S)"));
        ASSERT_TRUE(period.CreatePopupMenu());
        period.AppendMenu(MF_STRING, ID_DAY, "日线");
        period.AppendMenu(MF_STRING, ID_WEEK, "周线");
        period.AppendMenu(MF_STRING, ID_MONTH, "月线");
        // The bar owns the popups from now on.
        ASSERT_TRUE(bar.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "文件(&F)"));
        ASSERT_TRUE(bar.AppendMenu(MF_POPUP, (UINT_PTR)period.Detach(), "周期"));
        pFile = bar.GetSubMenu(0);
        pPeriod = bar.GetSubMenu(1);
        ASSERT_NE(pFile, nullptr);
        ASSERT_NE(pPeriod, nullptr);
    }
    // Runs while bar still exists, and drops the wrappers behind pFile and pPeriod without
    // touching the menus.
    void TearDown() override { AfxDeleteTempMaps(); }
};
}

TEST_F(MenuTest, StructureStringsAndIds)
{
    EXPECT_EQ(bar.GetMenuItemCount(), 2u);
    EXPECT_EQ(bar.GetMenuItemID(0), (UINT)-1);   // a popup
    EXPECT_EQ(pFile->GetMenuItemCount(), 3u);
    EXPECT_EQ(pFile->GetMenuItemID(0), (UINT)ID_OPEN);
    EXPECT_EQ(pFile->GetMenuItemID(1), 0u);      // the separator

    CString str;
    // Lengths count GBK bytes, not characters: two Chinese characters at 2 bytes each plus the
    // four of "(&F)" make 8.
    EXPECT_EQ(bar.GetMenuString(0, str, MF_BYPOSITION), 8);
    EXPECT_STREQ(str, "文件(&F)");
    EXPECT_GT(pFile->GetMenuString(ID_SAVE, str, MF_BYCOMMAND), 0);
    EXPECT_STREQ(str, "保存(&S)");
    // str still holds the text of ID_SAVE here, so the check after this one proves that a failed
    // lookup empties it.
    EXPECT_EQ(pFile->GetMenuString(4711, str, MF_BYCOMMAND), 0);
    EXPECT_TRUE(str.IsEmpty());

    char sz[16];
    EXPECT_EQ(pPeriod->GetMenuString(ID_WEEK, sz, sizeof(sz), MF_BYCOMMAND), 4);
    EXPECT_STREQ(sz, "周线");

    // Commands are found in sub-menus from the bar.
    EXPECT_EQ(bar.GetMenuString(ID_MONTH, str, MF_BYCOMMAND), 4);
    EXPECT_STREQ(str, "月线");
}

TEST_F(MenuTest, StatesChecksAndDefaults)
{
    EXPECT_EQ(pFile->GetMenuState(ID_SAVE, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    // The return value is the state before the call, hence MF_GRAYED while the item is being
    // enabled. An unknown id gives (UINT)-1 instead.
    EXPECT_EQ(pFile->EnableMenuItem(ID_SAVE, MF_ENABLED), (UINT)MF_GRAYED);
    EXPECT_EQ(pFile->GetMenuState(ID_SAVE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(pFile->EnableMenuItem(4711, MF_GRAYED), (UINT)-1);

    EXPECT_EQ(pFile->CheckMenuItem(ID_OPEN, MF_CHECKED), (UINT)MF_UNCHECKED);
    // Position 0 is ID_OPEN, so this reads by position the check mark that was set by command.
    EXPECT_EQ(pFile->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, (UINT)MF_CHECKED);
    EXPECT_EQ(pFile->CheckMenuItem(ID_OPEN, MF_UNCHECKED), (UINT)MF_CHECKED);

    // The range is first to last, then the item to check. The second call names the same three
    // items by position 0 to 2 and picks 2, which must move the mark from ID_WEEK to ID_MONTH.
    ASSERT_TRUE(pPeriod->CheckMenuRadioItem(ID_DAY, ID_MONTH, ID_WEEK, MF_BYCOMMAND));
    EXPECT_EQ(pPeriod->GetMenuState(ID_WEEK, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    ASSERT_TRUE(pPeriod->CheckMenuRadioItem(0, 2, 2, MF_BYPOSITION));
    EXPECT_EQ(pPeriod->GetMenuState(ID_WEEK, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // The mask selects which members are filled in; the other members start as zero.
    MENUITEMINFO mii = { sizeof(MENUITEMINFO), MIIM_FTYPE | MIIM_STATE };
    ASSERT_TRUE(pPeriod->GetMenuItemInfo(ID_MONTH, &mii));
    EXPECT_TRUE(mii.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(mii.fState & MFS_CHECKED);

    // Without a default item the answer is (UINT)-1. Once ID_OPEN is set, the same query gives its
    // id, 100, and with TRUE its position, 0.
    EXPECT_EQ(pFile->GetDefaultItem(0), (UINT)-1);
    ASSERT_TRUE(pFile->SetDefaultItem(ID_OPEN));
    EXPECT_EQ(pFile->GetDefaultItem(0), (UINT)ID_OPEN);
    EXPECT_EQ(pFile->GetDefaultItem(0, TRUE), 0u);
}

TEST_F(MenuTest, InsertModifyRemoveAndDelete)
{
    // One item goes through three ids here: inserted in front as 99, modified to 98, then
    // renumbered to 97. Each step looks it up by the id or position the step before left.
    ASSERT_TRUE(pFile->InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, "新建(&N)"));
    EXPECT_EQ(pFile->GetMenuItemID(0), 99u);
    ASSERT_TRUE(pFile->ModifyMenu(99, MF_BYCOMMAND | MF_STRING, 98, "新建窗口"));
    CString str;
    pFile->GetMenuString(98, str, MF_BYCOMMAND);
    EXPECT_STREQ(str, "新建窗口");
    // ModifyMenu replaced the id too, so the old one is no longer found.
    EXPECT_EQ(pFile->GetMenuState(99, MF_BYCOMMAND), (UINT)-1);

    // With MIIM_ID alone only the id is changed; the TRUE below makes the 0 a position.
    MENUITEMINFO mii = { sizeof(MENUITEMINFO), MIIM_ID };
    mii.wID = 97;
    ASSERT_TRUE(pFile->SetMenuItemInfo(0, &mii, TRUE));
    EXPECT_EQ(pFile->GetMenuItemID(0), 97u);

    // A menu item keeps only the bitmap's handle and does not own it. check therefore has to
    // outlive the items that use it, and both are deleted before the test ends.
    CBitmap check;
    ASSERT_TRUE(check.LoadOEMBitmap(32760 /* OBM_CHECK */));
    ASSERT_TRUE(pFile->AppendMenu(MF_STRING, 96, &check));
    EXPECT_EQ(pFile->GetMenuState(96, MF_BYCOMMAND) & MF_BITMAP, (UINT)MF_BITMAP);
    EXPECT_TRUE(pFile->SetMenuItemBitmaps(97, MF_BYCOMMAND, &check, NULL));

    // Three items from SetUp, the one inserted and the bitmap item make 5, so 3 are left after the
    // two deletions.
    UINT nCount = pFile->GetMenuItemCount();
    EXPECT_TRUE(pFile->DeleteMenu(97, MF_BYCOMMAND));
    EXPECT_TRUE(pFile->DeleteMenu(96, MF_BYCOMMAND));
    EXPECT_EQ(pFile->GetMenuItemCount(), nCount - 2);
    EXPECT_FALSE(pFile->DeleteMenu(4711, MF_BYCOMMAND));

    // RemoveMenu takes a popup out without destroying it.
    HMENU hPeriod = pPeriod->m_hMenu;
    // The handle is saved first because the bar no longer leads to the popup after this, and no
    // longer destroys it either. Someone has to take it over, which owner does below.
    ASSERT_TRUE(bar.RemoveMenu(1, MF_BYPOSITION));
    EXPECT_EQ(bar.GetMenuItemCount(), 1u);
    EXPECT_TRUE(::IsMenu(hPeriod));
    CMenu owner;
    ASSERT_TRUE(owner.Attach(hPeriod));
    EXPECT_TRUE(owner.DestroyMenu());
    EXPECT_FALSE(::IsMenu(hPeriod));
    // The first DestroyMenu left owner without a handle, so a second has nothing to destroy and
    // fails.
    EXPECT_FALSE(owner.DestroyMenu());
}

TEST_F(MenuTest, TemporaryAndPermanentWrappers)
{
    // Sub-menus come back as the same temporary until the idle clean-up.
    EXPECT_EQ(bar.GetSubMenu(0), pFile);
    // pFile was made by a lookup, not by creating or attaching a menu, so the permanent map does
    // not know it. bar created its menu and is found by both lookups.
    EXPECT_EQ(CMenu::FromHandlePermanent(pFile->m_hMenu), nullptr);
    EXPECT_EQ(CMenu::FromHandle(bar.m_hMenu), &bar);
    EXPECT_EQ(CMenu::FromHandlePermanent(bar.m_hMenu), &bar);
    EXPECT_EQ(bar.GetSubMenu(5), nullptr);   // no such position

    // The handle is copied now, since pFile itself is gone after the clean-up further down.
    HMENU hFile = pFile->m_hMenu;
    CMenu* pSeenThere = pFile;
    // The map of temporaries belongs to a thread, so another thread does not see this one's
    // wrapper. pSeenThere starts non-null so that a null afterwards can only come from the lookup,
    // and join must come before it is read.
    std::thread t([&] { pSeenThere = AfxMapHMENU().LookupTemporary(hFile); });
    t.join();
    EXPECT_EQ(pSeenThere, nullptr);

    // From here on pFile and pPeriod dangle; only the raw handles may be used.
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsMenu(hFile));   // the temporary did not destroy the menu
    EXPECT_EQ(AfxMapHMENU().LookupTemporary(hFile), nullptr);

    CMenu* volatile pNoMenu = NULL;   // as a caller's pointer that may be NULL
    EXPECT_EQ(pNoMenu->GetSafeHmenu(), nullptr);
    EXPECT_EQ(bar.GetSafeHmenu(), (HMENU)bar);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(4711));

    // The bar destroys its popups with it.
    CMenu* pHeap = new CMenu;
    // Detach leaves bar empty, so its own destructor will not destroy the menu a second time. hBar
    // is read before the delete for the checks that follow.
    ASSERT_TRUE(pHeap->Attach(bar.Detach()));
    HMENU hBar = pHeap->m_hMenu;
    delete pHeap;
    EXPECT_FALSE(::IsMenu(hBar));
    EXPECT_FALSE(::IsMenu(hFile));
}

TEST_F(MenuTest, LoadMenuIndirectFromATemplate)
{
    // A one-item menu template: header, then the item (flags, id, text).
    WORD tmpl[32] = { 0 };
    // Skips the two header words, which stay zero. MF_END marks the item as the last of its menu,
    // and the id follows the flags because the item is no popup.
    WORD* p = tmpl + 2;   // version 0, offset 0
    *p++ = MF_END;
    *p++ = 42;
    // Template text is UTF-16 and ends with a zero word. Header, flags, id and the six words of
    // text take 10 of the 32 words.
    const wchar_t* text = L"Quote";
    while (*text)
        *p++ = (WORD)*text++;
    *p++ = 0;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuIndirect(tmpl));
    EXPECT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_EQ(menu.GetMenuItemID(0), 42u);
    CString str;
    menu.GetMenuString(42, str, MF_BYCOMMAND);
    EXPECT_STREQ(str, "Quote");
}
