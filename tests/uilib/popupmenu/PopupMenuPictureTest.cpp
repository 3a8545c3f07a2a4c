// The picture of an open Office 2003 menu tree, saved as uilib-menu.png in
// the test's folder: icons, a check mark and a radio dot, an open sub-menu,
// the expanded rarely used item, the shadows.
#include "PopupMenuFixture.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"

// Save is made rarely used so that the menu opens without it; the menu is then expanded, its
// sub-menu opened, and the screen saved once both windows have settled. The icons and usage
// settings belong to the shared command manager, which is why the end of the test sets them back.
TEST_F(PopupMenuTest, PictureOfAnOpenMenuTree)
{
    m_pFrame->MoveWindow(0, 0, 640, 480);
    m_pFrame->ShowWindow(SW_SHOW);
    m_pFrame->UpdateWindow();
    Pump();
    CUxCommandManager* pManager = UxCommandManager();
    HFONT hFont = (HFONT)CUxPaintManagerPtr::Instance()->GetFont(CUxPaintManager::FONT_BOLD).GetSafeHandle();
    pManager->SetCommandIcon("Torquelin", ID_OPEN, MakeLetterColorIcon(RGB(0, 120, 215), hFont, 'O'), false);
    pManager->SetCommandIcon("Torquelin", ID_SUB_A, MakeColorSquareIcon(RGB(230, 120, 0)), false);
    CUxCommandItem* pSave = pManager->GetCommand("Torquelin", ID_SAVE);
    CUxCommandProfile* pProfile = pManager->FindProfile("Torquelin");
    pSave->SetBasic(false);
    pProfile->m_nUsageTotal = 100;

    CUxPopupMenuWnd* p = FileMenu();
    // The frame's menu gives six items with the trailing separator at 5. Inserting at 5 and then
    // at 6 puts both items before it, and the sub-menu at 2 and Save at 3 keep their indexes.
    p->InsertOwnItem(3100, 5, "显示工具栏(&T)", NULL, NULL, 1);
    p->InsertOwnItem(3101, 6, "大字体(&L)", NULL, NULL, 3);
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 40, 40));
    // A popup object exists before its window does, so the handle is tested first. The site is
    // asked too, because another popup still animating would spoil the picture.
    auto shown = [](CUxPopupMenuWnd* pMenu) {
        return pMenu->GetSafeHwnd() != NULL && pMenu->IsAnimationFinished() &&
               CUxPopupMenuSite::Instance().GetAnimatedPopup() == NULL;
    };
    EXPECT_TRUE(testsupport::PumpUntil([&] { return shown(p); }, "the menu shown"));
    ASSERT_TRUE(p->HasHiddenItems());
    p->Expand();
    // The menu was already shown before Expand, so shown(p) alone could pass too early; item 3 has
    // to appear as well.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return p->IsItemShown(3) && shown(p); }, "the menu expanded"));
    EXPECT_TRUE(p->IsItemShown(3));
    p->SetCurrentItem(2, true);
    CUxPopupMenuWnd* pSub = p->GetItemSubMenu(2);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return shown(pSub); }, "the sub-menu shown"));
    ASSERT_NE(pSub->GetSafeHwnd(), (HWND)NULL);
    CRect rcMenu, rcSub, rcAll;
    p->GetWindowRect(&rcMenu);
    pSub->GetWindowRect(&rcSub);
    rcAll.UnionRect(&rcMenu, &rcSub);
    rcAll.InflateRect(10, 10);
    // What the screen shows once both menus have painted there.
    EXPECT_TRUE(testsupport::WaitForSteadyPicture({p->m_hWnd, pSub->m_hWnd}, [&] {
        int cx = 0, cy = 0;
        // The pixels of both menus are joined into one vector, so a change in either one counts as
        // not yet steady.
        std::vector<DWORD> menu = testsupport::CaptureWindow(p->m_hWnd, true, cx, cy);
        std::vector<DWORD> sub = testsupport::CaptureWindow(pSub->m_hWnd, true, cx, cy);
        menu.insert(menu.end(), sub.begin(), sub.end());
        return menu;
    }, 200, "the menus on the screen"));
    HDC hScreen = ::GetDC(NULL);
    const std::string strPath = testsupport::ModuleFolder() + "uilib-menu.png";
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(hScreen, rcAll, strPath));
    // the shadow below the sub-menu: darker than the frame beside it
    EXPECT_FALSE(p->HasHiddenItems());
    // Both sample points lie 20 pixels above the menu's bottom edge, 3 pixels inside and 3 pixels
    // outside its right edge. The assertion makes sure the sub-menu ends higher up and covers
    // neither of them.
    const int y = rcMenu.bottom - 20;
    ASSERT_GT(y, rcSub.bottom);
    const COLORREF crShadow = ::GetPixel(hScreen, rcMenu.right - 3, y);
    const COLORREF crBeside = ::GetPixel(hScreen, rcMenu.right + 3, y);
    ::ReleaseDC(NULL, hScreen);
    EXPECT_LT(GetRValue(crShadow) + GetGValue(crShadow) + GetBValue(crShadow),
        GetRValue(crBeside) + GetGValue(crBeside) + GetBValue(crBeside));
    CancelMenuTracking();
    pSave->SetBasic(true);
    pProfile->m_nUsageTotal = 0;
    pManager->SetCommandIcon("Torquelin", ID_OPEN, NULL, false);
    pManager->SetCommandIcon("Torquelin", ID_SUB_A, NULL, false);
}
