// The bitmap button: images, tool tip, borders by style and state.
#include "KitTestParent.h"
#include "controls/PimButton.h"
#include "controls/ControlsRes.h"
#include "base/ControlGdiData.h"

// Tests the button by its effect on the screen: a fixture puts a 40 by 30 button on a visible
// parent, the tests send it mouse messages, and pixels of its client area are compared with the
// shared control colours. Hover and press are states kept in the button, so the mouse messages
// within a test build on each other. Other tests read back the image, tool tip and computed size.
CONTROLS_TEST_APP()

namespace {

class BitmapButtonTest : public testing::Test
{
protected:
    CKitParent m_parent;
    CPimButton m_button;

    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_parent.CreateParent());
        // The client area spans x 0 to 39 and y 0 to 29; the pixel positions in the tests depend
        // on this size.
        ASSERT_TRUE(m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &m_parent, 100));
    }
    void TearDown() override
    {
        m_button.DestroyWindow();
        m_parent.DestroyWindow();
        EXPECT_TRUE(PumpThrough());
    }
};

} // namespace

TEST_F(BitmapButtonTest, MissingFirstBitmapHidesTheButton)
{
    ASSERT_TRUE(m_button.IsWindowVisible());
    m_button.SetBitmaps(IDB_TIP_CLOSE, 0);
    EXPECT_EQ(m_button.GetImageSize(), CSize(14, 14));
    EXPECT_TRUE(m_button.IsWindowVisible());
    // No bitmap has this id. The button hides and also gives up the image it had, so GetBitmap
    // returns NULL.
    m_button.SetBitmaps(4321, 0);
    EXPECT_FALSE(m_button.IsWindowVisible());
    EXPECT_EQ(m_button.GetBitmap(), (HBITMAP)NULL);
}

TEST_F(BitmapButtonTest, NullTooltipTextKeepsTheTool)
{
    m_button.SetTooltipText("关闭提示");
    CToolTipCtrl& tip = m_button.GetToolTip();
    ASSERT_NE(tip.m_hWnd, (HWND)NULL);
    EXPECT_EQ(tip.GetToolCount(), 1);
    m_button.SetTooltipText("另一个");
    CString str;
    tip.GetText(str, &m_button, 1);
    EXPECT_STREQ((LPCSTR)str, "另一个");
    // NULL neither clears the text nor removes the tool; the last text stays.
    m_button.SetTooltipText(NULL);
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.GetText(str, &m_button, 1);
    EXPECT_STREQ((LPCSTR)str, "另一个");
}

TEST_F(BitmapButtonTest, FlatStyleBordersFollowTheMouse)
{
    const ControlGdiData* pGdi = GetControlGdiData();
    m_button.SetBitmaps(IDB_TIP_CLOSE, 0);
    m_button.SetBorderStyle(PIMBUTTON_BORDER_FLAT);
    // at rest: no border; the image is centred in the face (black at its (3,3))
    EXPECT_EQ(ClientPixel(m_button, 0, 0), pGdi->m_crBtnFace);
    // The 14 by 14 image is centred at x (40 - 14) / 2 = 13 and y (30 - 14) / 2 = 8.
    EXPECT_EQ(ClientPixel(m_button, 13 + 3, 8 + 3), RGB(0, 0, 0));

    // hovered: a single-line raised border
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
    EXPECT_TRUE(m_button.IsHover());
    EXPECT_EQ(ClientPixel(m_button, 0, 0), pGdi->m_crBtnHighlight);
    EXPECT_EQ(ClientPixel(m_button, 39, 29), pGdi->m_cr3DDkShadow);
    // One pixel in from the corner is already face colour, which proves that the border is a
    // single line.
    EXPECT_EQ(ClientPixel(m_button, 1, 1), pGdi->m_crBtnFace);

    // pressed: sunken single line, the content two pixels right and down
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15));
    EXPECT_TRUE(m_button.IsPressed());
    EXPECT_EQ(ClientPixel(m_button, 0, 0), pGdi->m_cr3DDkShadow);
    EXPECT_EQ(ClientPixel(m_button, 1, 1), pGdi->m_crBtnFace);
    // The image origin moves from (13, 8) to (15, 10) while the button is down.
    EXPECT_EQ(ClientPixel(m_button, 15 + 3, 10 + 3), RGB(0, 0, 0));
    m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 15));
    EXPECT_FALSE(m_button.IsPressed());
    // If the button kept the capture after the release, it would go on receiving mouse messages
    // meant for other windows.
    EXPECT_NE(::GetCapture(), m_button.m_hWnd);
}

TEST_F(BitmapButtonTest, NormalStyleHasTwoRaisedLines)
{
    const ControlGdiData* pGdi = GetControlGdiData();
    m_button.SetBitmaps(IDB_TIP_CLOSE, 0);
    EXPECT_EQ(ClientPixel(m_button, 0, 0), pGdi->m_crBtnHighlight);
    EXPECT_EQ(ClientPixel(m_button, 1, 1), pGdi->m_cr3DLight);
    // The border's inner line at the lower right; the outer one lies at (39, 29).
    EXPECT_EQ(ClientPixel(m_button, 38, 28), pGdi->m_crBtnShadow);
    // a mouse move without the button down changes nothing for style 0
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
    EXPECT_FALSE(m_button.IsHover());
}

TEST_F(BitmapButtonTest, SizeToContentAddsMarginsToImageAndCaption)
{
    m_button.SetBitmaps(IDB_TIP_CLOSE, 0);
    m_button.SetWindowText("");
    CSize size = m_button.SizeToContent(TRUE);
    // Without a caption the width is the image and 10 pixels of margin, 24 in all.
    EXPECT_EQ(size.cx, 14 + 10);
    m_button.SetWindowText("确定");
    HDC hDC = ::GetDC(NULL);
    // The text must be measured in the button's font or the widths would not agree. The length 4
    // passed below counts bytes, two for each character.
    HGDIOBJ hOld = ::SelectObject(hDC, GetControlGdiData()->m_fontNormal.m_hObject);
    SIZE sizeText;
    ::GetTextExtentPoint32A(hDC, "确定", 4, &sizeText);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    size = m_button.SizeToContent(FALSE);
    EXPECT_EQ(size.cx, 14 + sizeText.cx + 20);
    // The taller of image and text decides: a text 12 high gives 14 + 10 = 24, one 16 high gives
    // 26.
    EXPECT_EQ(size.cy, std::max(14, (int)sizeText.cy) + 10);
    CRect rc;
    m_button.GetWindowRect(&rc);
    // SizeToContent resizes the window as well as returning the size.
    EXPECT_EQ(rc.Size(), size);
}
