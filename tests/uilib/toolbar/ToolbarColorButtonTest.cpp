// The colour-picking toolbar button by real input: its colour travels in
// the colour message, never in WM_COMMAND; its icon shows the colour.
#include "ToolbarFixture.h"
#include "uilib/docking/UxBarColorButton.h"
#include "uilib/theme/UxPopupColorMenuWnd.h"

using namespace UxInput;

namespace {

class ToolbarColorButtonTest : public ToolbarTest
{
protected:
    // A docked bar whose button 2 is replaced by a colour button.
    CUxToolControlBar* BarWithColorButton(bool bSeparated)
    {
        // The colour button takes over the command ID of button 2, read before that button leaves
        // the bar. It starts with RGB(0, 128, 0) as selected colour, RGB(9, 9, 9) as default
        // colour and 55 as the cookie that comes back in the messages.
        CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
        CUxBarButton* pOld = pBar->GetButton(2);
        const UINT nCmdID = pOld->GetCmdID(false);
        pBar->RemoveButton(2, false);
        CUxBarColorButton* pButton = new CUxBarColorButton(pBar, nCmdID, 0, RGB(0, 128, 0), RGB(9, 9, 9), 55);
        pButton->SetSeparatedDropDown(bSeparated);
        EXPECT_TRUE(pBar->InsertSpecButton(2, pButton, true));
        // The new button has its place only after a layout; the points and rectangles the tests
        // ask for depend on it.
        m_pFrame->RecalcLayout();
        Pump();
        pBar->Invalidate();
        pBar->UpdateWindow();
        return pBar;
    }
    static POINT ArrowPoint(CUxToolControlBar* pBar, int n)
    {
        CRect rc;
        pBar->GetButton(n)->CalcDropDownRect(&rc);
        pBar->ClientToScreen(&rc);
        return rc.CenterPoint();
    }
    // Five pixels in from the left edge keeps clear of the arrow part when the button is
    // separated; without separation the same point opens the menu.
    static POINT MainPartPoint(CUxToolControlBar* pBar, int n)
    {
        CRect rc;
        pBar->GetButtonRect(n, &rc);
        pBar->ClientToScreen(&rc);
        return CPoint(rc.left + 5, (rc.top + rc.bottom) / 2);
    }
    // Counts both messages a plain button sends for a click, so zero means the colour button sent
    // neither.
    size_t Commands() const
    {
        size_t n = 0;
        for (const TbRecord& r : m_pFrame->m_records)
            if (r.nMsg == WM_COMMAND || r.nMsg == g_nMsgAllMenuMsg)
                n++;
        return n;
    }
};

} // namespace

// In separated mode a click beside the arrow opens no menu: it sends the current colour once, as
// the final message, with the cookie in lParam.
TEST_F(ToolbarColorButtonTest, MainPartDeliversTheSelectedColourAndNoCommand)
{
    CUxToolControlBar* pBar = BarWithColorButton(true);
    RunInput({Move(MainPartPoint(pBar, 2)), LClick()});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(Commands(), 0u);
    ASSERT_EQ(m_pFrame->m_colors.size(), 1u);
    EXPECT_EQ(m_pFrame->m_colors[0].nMsg, g_nMsgUxColorMenuNotifyColorChangedFinally);
    EXPECT_EQ(m_pFrame->m_colors[0].clr, RGB(0, 128, 0));
    EXPECT_EQ(m_pFrame->m_colors[0].lParam, 55);
}

TEST_F(ToolbarColorButtonTest, TheColourMenuChoosesACellWithTheButtonsCookie)
{
    // Without separation the whole button opens the menu, with it only the arrow does, so the
    // click point follows the mode.
    for (bool bSeparated : {false, true})
    {
        CUxToolControlBar* pBar = BarWithColorButton(bSeparated);
        // Both passes share one frame, so the colours of the first are dropped before the second.
        m_pFrame->m_colors.clear();
        RunInput({Move(bSeparated ? ArrowPoint(pBar, 2) : MainPartPoint(pBar, 2)), LClick(), UntilMenuTakesInput()});
        ASSERT_TRUE(IsMenuTracking()) << "separated " << bSeparated;
        CUxPopupColorMenuWnd* pMenu = DYNAMIC_DOWNCAST(CUxPopupColorMenuWnd, CUxPopupMenuSite::Instance().GetTopMenu());
        ASSERT_NE(pMenu, (CUxPopupColorMenuWnd*)NULL);
        EXPECT_EQ(pMenu->GetInitialIndex(), -1);   // RGB(0, 128, 0) is not among the 40
        EXPECT_EQ(pMenu->GetNotifyWindow(), m_hFrame);
        // Cell 13 is the blue one, as the colour checked below shows.
        RunInput({Move(ScreenCentre(pMenu, pMenu->GetCellRect(13))), LClick()});
        EXPECT_FALSE(IsMenuTracking());
        EXPECT_EQ(Commands(), 0u);
        // Other colour messages may come before the final one, so only the last is compared;
        // back() needs a vector that isn't empty.
        ASSERT_FALSE(m_pFrame->m_colors.empty());
        EXPECT_EQ(m_pFrame->m_colors.back().nMsg, g_nMsgUxColorMenuNotifyColorChangedFinally);
        EXPECT_EQ(m_pFrame->m_colors.back().clr, RGB(0, 0, 255));
        EXPECT_EQ(m_pFrame->m_colors.back().lParam, 55);
        // Ends any tracking left on the bar, so the next pass starts with an idle toolbar.
        CUxToolControlBar::CancelAllTracking();
        Pump();
    }
}

TEST_F(ToolbarColorButtonTest, TheIconShowsTheSelectedColour)
{
    CUxToolControlBar* pBar = BarWithColorButton(false);
    CUxBarColorButton* pButton = (CUxBarColorButton*)pBar->GetButton(2);
    // Repaints the bar, then counts the pixels of button 2 that match the colour exactly; blended
    // shades don't count.
    auto CountColour = [&](COLORREF clr) {
        pBar->Invalidate();
        pBar->UpdateWindow();
        CRect rc;
        pBar->GetButtonRect(2, &rc);
        CClientDC dc(pBar);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                if (dc.GetPixel(x, y) == clr)
                    n++;
        return n;
    };
    // The full square has 256 pixels; asking for 100 leaves room for a frame or other drawing over
    // it.
    EXPECT_GE(CountColour(RGB(0, 128, 0)), 100);   // a filled 16 x 16 square
    pButton->SetColor(RGB(200, 0, 200));
    // No pixel of the old colour may stay, which shows that the icon is drawn from the current
    // colour on each paint.
    EXPECT_EQ(CountColour(RGB(0, 128, 0)), 0);
    EXPECT_GE(CountColour(RGB(200, 0, 200)), 100);
    // GetColor(false) gives the default colour, which SetColor leaves as it was.
    EXPECT_EQ(pButton->GetColor(false), RGB(9, 9, 9));
}

TEST_F(ToolbarColorButtonTest, AHiddenColourButtonPutsItsColourMenuIntoTheChevronMenu)
{
    CUxToolControlBar* pBar = BarWithColorButton(false);
    CUxBarColorButton* pButton = (CUxBarColorButton*)pBar->GetButton(2);
    // Only the caption of the custom entry is set; the one of the default entry stays empty for
    // the check below.
    pButton->SetBtnTextColorCustom("自定义...");
    CUxPopupMenuWnd popup;
    popup.MakeRootMenu(m_hFrame);
    // The menu is filled but never shown, so the child can be examined directly. It must carry the
    // button's cookie, both colours and the caption.
    EXPECT_EQ(pButton->PutToPopupMenu(&popup), 1);
    ASSERT_EQ(popup.GetItemCount(), 1);
    CUxPopupColorMenuWnd* pChild = DYNAMIC_DOWNCAST(CUxPopupColorMenuWnd, popup.GetItemSubMenu(0));
    ASSERT_NE(pChild, (CUxPopupColorMenuWnd*)NULL);
    EXPECT_EQ(pChild->m_lParamCookie, 55);
    EXPECT_EQ(pChild->m_clrInitial, RGB(0, 128, 0));
    EXPECT_EQ(pChild->m_clrDefault, RGB(9, 9, 9));
    EXPECT_STREQ(pChild->m_sBtnTextColorCustom, "自定义...");
    EXPECT_STREQ(pChild->m_sBtnTextColorDefault, "Default Color") << "an empty caption keeps the popup's own";
    // a disabled one is an ordinary item
    pButton->ModifyStyle(TBBS_DISABLED);
    // A fresh menu, so that the count of 1 belongs to the disabled button alone.
    CUxPopupMenuWnd popup2;
    popup2.MakeRootMenu(m_hFrame);
    EXPECT_EQ(pButton->PutToPopupMenu(&popup2), 1);
    ASSERT_EQ(popup2.GetItemCount(), 1);
    EXPECT_EQ(popup2.GetItemSubMenu(0), (CUxPopupMenuWnd*)NULL);
}
