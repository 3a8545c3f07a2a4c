// The Office 2003 painters of toolbars, by pixel: the row background and
// the chevron of a docked bar.
#include "ToolbarFixture.h"

TEST_F(ToolbarTest, Office2003RowBackgroundAndDockedChevron)
{
    CUxPaintManager* pLook = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    UxCanvas24 canvas(40, 60);
    pLook->PaintToolbarRowBackground(canvas.dc(), NULL, 0, CRect(0, 0, 40, 60));
    EXPECT_EQ(UxHex(canvas.Pixel(5, 59)), UxHex(pLook->GetColor(3016))) << "bottom row";
    EXPECT_EQ(UxHex(canvas.Pixel(5, 0)), UxHex(pLook->GetColor(3010))) << "top row";

    // A docked bar's chevron without taskband colours: the last two fifths
    // in 3005, the glyphs in 3013.
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    CUxBarButton* pChevron = pBar->GetButton(pBar->GetButtonsCount() - 1);
    UxCanvas24 chevron(13, 25);
    const CRect rc(0, 0, 13, 25);
    pLook->PaintChevronButton(chevron.dc(), rc, true, false, true, false, false, pChevron, 0, true);
    EXPECT_EQ(UxHex(chevron.Pixel(0, 24)), UxHex(pLook->GetColor(3005)));
    EXPECT_GT(chevron.Count(rc, pLook->GetColor(3013)), 0) << "the glyphs";
    EXPECT_GT(chevron.Count(rc, pLook->GetColor(3012)), 0) << "their highlight";
    // A floating bar is filled with the gradient rows; a menu bar is not.
    EXPECT_FALSE(pLook->IsBarGradientFilled(pBar));
}
