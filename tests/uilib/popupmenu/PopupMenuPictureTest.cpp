// The picture of an open Office 2003 menu tree, saved as uilib-menu.png in
// the test's folder: icons, a check mark and a radio dot, an open sub-menu,
// the expanded rarely used item, the shadows.
#include "PopupMenuFixture.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"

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
    p->InsertOwnItem(3100, 5, "显示工具栏(&T)", NULL, NULL, 1);
    p->InsertOwnItem(3101, 6, "大字体(&L)", NULL, NULL, 3);
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 40, 40));
    for (int i = 0; i < 20; i++)
    {
        Pump();
        ::Sleep(10);
    }
    ASSERT_TRUE(p->HasHiddenItems());
    p->Expand();
    for (int i = 0; i < 30; i++)
    {
        Pump();
        ::Sleep(10);
    }
    EXPECT_TRUE(p->IsItemShown(3));
    p->SetCurrentItem(2, true);
    for (int i = 0; i < 30; i++)
    {
        Pump();
        ::Sleep(10);
    }
    CUxPopupMenuWnd* pSub = p->GetItemSubMenu(2);
    ASSERT_NE(pSub->GetSafeHwnd(), (HWND)NULL);
    CRect rcMenu, rcSub, rcAll;
    p->GetWindowRect(&rcMenu);
    pSub->GetWindowRect(&rcSub);
    rcAll.UnionRect(&rcMenu, &rcSub);
    rcAll.InflateRect(10, 10);
    HDC hScreen = ::GetDC(NULL);
    const std::string strPath = testsupport::ModuleFolder() + "uilib-menu.png";
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(hScreen, rcAll, strPath));
    // the shadow below the sub-menu: darker than the frame beside it
    EXPECT_FALSE(p->HasHiddenItems());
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
