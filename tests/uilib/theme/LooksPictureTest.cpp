// Saves the three looks side by side as a PNG for people to look at:
// button states, menu items, separators, grip, captions and caption buttons,
// a tab strip and combo frames.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "support/PngWriter.h"

namespace {

// Width of one look's column in pixels. The rows of buttons and combo frames end 192 pixels in,
// which leaves a margin of 8; a narrower column would run into the next look.
const int COLUMN = 200;

// Paints one look's samples from top to bottom, starting at x0. y is the running top edge, and
// each block adds its own height after painting. The last block, the combo frames, ends at row
// 430.
void PaintLook(CUxPaintManager* p, CDC& dc, int x0)
{
    int y = 4;
    CFont* pOld = dc.SelectObject(&p->GetFont(CUxPaintManager::FONT_NORMAL));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    const char* pszName = p->GetRuntimeClass()->m_lpszClassName;
    dc.TextOut(x0 + 4, y, pszName, lstrlenA(pszName));
    // Put back before the samples are painted, so the look's own font does not stay selected in
    // the shared canvas.
    dc.SelectObject(pOld);
    y += 20;
    // buttons: normal, hot, pressed, hot and pressed, disabled, drop-down
    struct Button
    {
        const char* pszText;
        bool bHot, bPushed, bEnabled, bDropDown, bFlat;
    };
    // The first six are flat, the last two are not, so the raised style is seen both at rest and
    // hot.
    const Button buttons[] = {
        {"报价", false, false, true, false, true},  {"热点", true, false, true, false, true},
        {"按下", false, true, true, false, true},   {"热按", true, true, true, false, true},
        {"禁用", false, false, false, false, true}, {"菜单", true, false, true, true, true},
        {"立体", false, false, true, false, false}, {"立体热", true, false, true, false, false},
    };
    for (int i = 0; i < 8; i++)
    {
        const Button& b = buttons[i];
        // Four buttons to a row, each 44 by 22 with a gap of 4. Button 5, for example, is in
        // column 1 of row 1 and covers x0 + 52 to x0 + 96 and y + 26 to y + 48.
        CRect rc(x0 + 4 + (i % 4) * 48, y + (i / 4) * 26, x0 + 48 + (i % 4) * 48, y + 22 + (i / 4) * 26);
        PaintPushButtonData data(NULL, true, rc, b.pszText, b.bFlat, b.bHot, b.bPushed, false, b.bEnabled, true,
            false, false, b.bDropDown);
        p->PaintPushButton(dc, data);
    }
    y += 56;
    // menu items: normal, selected, checked, radio, disabled, sub-menu, rarely used
    struct Item
    {
        const char* pszText;
        const char* pszAccel;
        bool bSelected, bChecked, bRadio, bEnabled, bPopup, bRare;
        UINT nCmd;
    };
    const Item items[] = {
        {"打开(&O)", "Ctrl+O", false, false, false, true, false, false, 0},
        {"选中项", "", true, false, false, true, false, false, 0},
        {"勾选项", "", false, true, false, true, false, false, 0},
        {"单选项", "", false, false, true, true, false, false, 0},
        {"禁用项", "", false, false, false, false, false, false, 0},
        {"子菜单", "", false, false, false, true, true, false, 0},
        {"关闭", "", false, false, false, true, false, false, SC_CLOSE},
        {"少用项", "", false, false, false, true, false, true, 0},
        {"少用项二", "", false, false, false, true, false, true, 0},
    };
    for (int i = 0; i < 9; i++)
    {
        const Item& it = items[i];
        CRect rc(x0 + 8, y, x0 + COLUMN - 8, y + 20);
        // An item is also told whether its neighbours above and below are rarely used. Item 7 has
        // a rare one only below, item 8 only above; the tests on i keep the first and last item
        // from reading outside the array.
        PaintMenuItemData data(NULL, rc, 24, it.pszText, it.pszAccel, it.nCmd, it.bPopup, it.bRare,
            i > 0 && items[i - 1].bRare, i < 8 && items[i + 1].bRare);
        data.bSelected = it.bSelected;
        data.bChecked = it.bChecked;
        data.bRadio = it.bRadio;
        data.bEnabled = it.bEnabled;
        p->PaintMenuItem(dc, data);
        y += 20;
        // The separator follows the fifth item and takes 8 rows, so the whole menu is 9 * 20 + 8 =
        // 188 high.
        if (i == 4)
        {
            p->PaintMenuSeparator(dc, CRect(x0 + 8, y, x0 + COLUMN - 8, y + 8), 24, false, NULL, 0);
            y += 8;
        }
    }
    y += 6;
    // toolbar separators and grips
    p->PaintSeparator(dc, CRect(x0 + 4, y, x0 + 12, y + 22), true, false, NULL, 0);
    // The flag goes with the shape: true for the tall separator above, false for this wide one.
    p->PaintSeparator(dc, CRect(x0 + 16, y + 7, x0 + 60, y + 15), false, false, NULL, 0);
    PaintGripperData grip;
    grip.rcGripper = CRect(x0 + 64, y, x0 + 80, y + 22);
    grip.bHorz = 1;
    p->PaintGripper(dc, grip);
    // bHorz is left at its default here, unlike in the tall grip before, and the rectangle is
    // wide.
    PaintGripperData grip2;
    grip2.rcGripper = CRect(x0 + 84, y, x0 + 140, y + 14);
    p->PaintGripper(dc, grip2);
    y += 28;
    // captions: active, inactive, floating
    for (int i = 0; i < 3; i++)
    {
        PaintGripperData cap;
        cap.rcGripper = CRect(x0 + 4, y, x0 + COLUMN - 4, y + 18);
        // The text ends 60 pixels before the column's right edge and the first button starts at
        // 56, so a long title cannot run under the buttons.
        cap.rcText = CRect(x0 + 8, y, x0 + COLUMN - 60, y + 18);
        cap.bSideBar = i < 2;
        cap.bFloating = i == 2;
        cap.bActive = i == 0;
        cap.pszText = i == 0 ? "活动标题" : i == 1 ? "非活动标题" : "浮动窗口";
        p->PaintGripper(dc, cap);
        // caption buttons: close (hot on the first), minimise, maximise
        const int glyphs[3] = {1, 6, 8};
        for (int k = 0; k < 3; k++)
        {
            PaintNcButtonData nc;
            // Buttons are 12 by 12 and 16 apart. The third ends 12 pixels before the column's
            // right edge, still inside the caption, which ends at 4.
            nc.rcButton = CRect(x0 + COLUMN - 56 + k * 16, y + 3, x0 + COLUMN - 44 + k * 16, y + 15);
            nc.nGlyph = glyphs[k];
            nc.bEnabled = 1;
            nc.bHot = i == 0 && k == 0;
            // The first caption shows its close button hot and the second shows it pressed, so one
            // picture holds both states beside the normal one.
            nc.bPushed = i == 1 && k == 0;
            nc.bOnCaption = i < 2;
            nc.bCaptionActive = i == 0;
            p->PaintNcButton(dc, nc);
        }
        y += 22;
    }
    y += 6;
    // a tab strip on top of its page (the first tab selected), then combo
    // frames: normal, hot, pressed, disabled
    p->PaintTabClientArea(dc, CRect(x0 + 4, y, x0 + COLUMN - 4, y + 28), 0, CRect(x0 + 4, y + 24, x0 + COLUMN - 4,
        y + 28), 1, false, NULL, 0);
    // Painted after the area behind them. The tabs end at y + 24, exactly where the page's strip
    // of 4 rows begins.
    const char* const tabs[3] = {"行情", "资讯", "板块"};
    for (int i = 0; i < 3; i++)
        p->PaintTabItem(dc, true, true, i == 2, i == 0, true, false, false, false,
            CRect(x0 + 8 + i * 56, y + 4, x0 + 62 + i * 56, y + 24), CSize(0, 0), 0, tabs[i], NULL, NULL, NULL, 0);
    y += 34;
    for (int i = 0; i < 4; i++)
    {
        // The index picks the state: 1 is hot, 2 pressed, 3 disabled, and 0 has none of these.
        PaintComboFrameData combo(NULL, CRect(x0 + 4 + i * 48, y, x0 + 48 + i * 48, y + 22), i == 1, i == 2, i != 3);
        p->PaintComboFrame(dc, combo);
    }
}

} // namespace

// The checks cover only that the file is saved and that each column holds more than 2000 pixels
// unlike its background. They skip the first 20 rows, where the class name starts; whether a look
// is right is for the viewer to judge.
TEST(LooksPicture, TheThreeLooksSideBySide)
{
    CRuntimeClass* const looks[] = {RUNTIME_CLASS(CUxPaintManager), RUNTIME_CLASS(CUxPaintManagerXP),
        RUNTIME_CLASS(CUxPaintManagerOffice2003)};
    // The samples end at row 430 of 500. The rows below stay plain, and the last check relies on
    // that: it reads each column's background colour at row 495.
    UxCanvas24 canvas(3 * COLUMN, 500, RGB(255, 255, 255));
    for (int i = 0; i < 3; i++)
    {
        // Installing a look replaces the one before, so the pointer is fetched anew for each
        // column and used only within its pass.
        CUxPaintManager* p = UxInstallLook(looks[i]);
        // Fills the column first, since everything else is drawn over it. The third look takes
        // 3001 as its ground, the other two 1000.
        canvas.dc().FillSolidRect(i * COLUMN, 0, COLUMN, 500, p->GetColor(i == 2 ? 3001 : 1000));
        PaintLook(p, canvas.dc(), i * COLUMN);
    }
    // The name is appended as it is, so the folder has to come with its closing separator.
    const std::string strPath = UxExeFolder() + "uilib-looks.png";
    ASSERT_TRUE(testsupport::SaveDCAreaAsPng(canvas.dc().GetSafeHdc(), CRect(0, 0, 3 * COLUMN, 500), strPath));
    // every column drew more than its background
    for (int i = 0; i < 3; i++)
        EXPECT_GT(canvas.Count(CRect(i * COLUMN, 20, (i + 1) * COLUMN, 500), canvas.Pixel(i * COLUMN + 1, 495), false),
            2000) << i;
}
