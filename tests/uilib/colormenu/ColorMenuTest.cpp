// The colour popup menu under real input: its size, the arrow keys, the
// preview and final messages, the custom button and a release that chooses
// nothing. The menus are shown by the library's tracking; mouse and keys
// come from SendInput on a second thread.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "base/RegisteredMessages.h"
#include "fw/FrameWnd.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPopupColorMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "support/WindowCapture.h"
#include <string>
#include <vector>

// Shows CUxPopupColorMenuWnd over a frame window and checks what it tells that window while mouse
// and keys act on it. Track makes a popup, sets its buttons, colours and cookie, shows it and
// waits until it is at rest; RunInput then plays the input, and CColorTarget keeps the colour
// messages in the order they arrive. The tests read that list, the popup's hot index and whether
// tracking still goes on. Track empties the list once the menu is up, so message counts start at
// zero for each menu.
UX_TEST_APP()

namespace {

using namespace UxInput;

// Where the pictures a test takes go: beside the test program.
std::string PicturePath(const char* pszName)
{
    char sz[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string str(sz);
    // The cut comes after the last backslash: in "d\t.exe" it is at index 1, so two characters are
    // kept. Without a backslash npos + 1 wraps to 0 and the bare name is left.
    return str.substr(0, str.find_last_of('\\') + 1) + pszName;
}

struct ColorRecord
{
    UINT nMsg;
    // In the preview and final messages this holds the COLORREF, in the custom colour message 0;
    // lParam brings back the popup's cookie.
    WPARAM wParam;
    LPARAM lParam;
};

// The window the colour messages go to; it records them.
class CColorTarget : public CFrameWnd
{
public:
    std::vector<ColorRecord> m_records;
    // Returns copies in order of arrival, so a result stays as it is when m_records is cleared
    // later.
    std::vector<ColorRecord> Of(UINT nMsg) const
    {
        std::vector<ColorRecord> r;
        for (const ColorRecord& c : m_records)
            if (c.nMsg == nMsg)
                r.push_back(c);
        return r;
    }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A message number that is still 0 would match WM_NULL, so 0 is ruled out first.
        if (message != 0
            && (message == g_nMsgUxColorMenuNotifyColorChanged || message == g_nMsgUxColorMenuNotifyColorChangedFinally
                || message == g_nMsgUxColorMenuNotifyCustColor))
        {
            m_records.push_back({message, wParam, lParam});
            // The colour messages end here and do not reach the frame's own handling.
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class ColorMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        m_pTarget = new CColorTarget;
        ASSERT_TRUE(m_pTarget->Create(NULL, "颜色", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 500)));
        m_pTarget->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pTarget->GetSafeHwnd());
        ::SetFocus(m_pTarget->GetSafeHwnd());
        Pump();
        // Parks the cursor inside the frame but off the popup, which covers at most 169 by 173
        // pixels from (100, 100). A cursor resting on a cell could make it hot before the test
        // begins.
        RunInput({Move(580, 480)});
    }
    void TearDown() override
    {
        // Tracking ends before the window that receives its messages is destroyed.
        CancelMenuTracking();
        if (m_pTarget && ::IsWindow(m_pTarget->GetSafeHwnd()))
            m_pTarget->DestroyWindow();
        // The animation setting is static and outlives the test, so it is set to the fade here for
        // whatever runs next.
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        Pump();
    }
    // A colour menu for the target, shown with its top left at (100, 100)
    // and taking input.
    CUxPopupColorMenuWnd* Track(BYTE nButtons = UXCLR_BTN_DEFAULT | UXCLR_BTN_CUSTOM,
        COLORREF clrInitial = (COLORREF)-1)
    {
        // No test uses the returned pointer once its menu has closed, and a new test should keep
        // to that.
        CUxPopupColorMenuWnd* p = new CUxPopupColorMenuWnd;
        p->MakeRootMenu(m_pTarget->GetSafeHwnd());
        p->m_nButtonFlags = nButtons;
        // An arbitrary value that the tests look for in lParam, to see that the popup passes it
        // through.
        p->m_lParamCookie = 77;
        p->m_clrDefault = RGB(1, 2, 3);
        // (COLORREF)-1 stands for no initial colour; GetInitialIndex is then -1.
        p->m_clrInitial = clrInitial;
        // Returns with the menu still open, so the test can go on to send input. The fields above
        // are set first because the size of the popup depends on them.
        EXPECT_TRUE(p->TrackPopupMenu(0, 100, 100));
        EXPECT_TRUE(testsupport::PumpUntil([p] {
            return p->IsAnimationFinished() && CUxPopupMenuSite::Instance().GetAnimatedPopup() == NULL;
        }, "the colour menu shown"));
        // Drops whatever was posted while the menu appeared.
        m_pTarget->m_records.clear();
        return p;
    }
    POINT CellCentre(CUxPopupColorMenuWnd* p, int nCell) { return ScreenCentre(p, p->GetCellRect(nCell)); }

    CColorTarget* m_pTarget = NULL;
};

} // namespace

TEST_F(ColorMenuTest, WindowSizeFollowsTheButtonsShown)
{
    // The heights come to 173, 141, 141 and 109. The part with the cells takes 100, or 110
    // together with the default button's spacing; the custom button adds a gap of 10 and its own
    // 22. The middle two are equal by different sums.
    struct Case
    {
        BYTE nButtons;
        int cx, cy;
    } cases[] = {
        // borders 2, shadows 5, each button 22 high
        {UXCLR_BTN_DEFAULT | UXCLR_BTN_CUSTOM, 169, 5 + 4 + 110 + 22 + 10 + 22},
        {UXCLR_BTN_DEFAULT, 169, 5 + 4 + 110 + 22},
        {UXCLR_BTN_CUSTOM, 169, 5 + 4 + 100 + 10 + 22},
        {0, 169, 5 + 4 + 100},
    };
    // The 4 in the heights is this border taken twice, so another border size would make the table
    // meaningless.
    ASSERT_EQ(CUxPaintManagerPtr::Instance()->GetMenuBorderSize(), 2);
    for (const Case& c : cases)
    {
        CUxPopupColorMenuWnd* p = Track(c.nButtons);
        CRect rc;
        p->GetWindowRect(&rc);
        // The cast makes the flags print as a number; a BYTE would print as a character.
        EXPECT_EQ(rc.Width(), c.cx) << "buttons " << (int)c.nButtons;
        EXPECT_EQ(rc.Height(), c.cy) << "buttons " << (int)c.nButtons;
        if (c.nButtons & UXCLR_BTN_DEFAULT)
        {
            EXPECT_EQ(p->GetDefaultButtonRect().Height(), 22);
        }
        if (c.nButtons & UXCLR_BTN_CUSTOM)
        {
            EXPECT_EQ(p->GetCustomButtonRect().Height(), 22);
            // the last cell lies above the custom button
            EXPECT_LT(p->GetCellRect(39).bottom, p->GetCustomButtonRect().top);
        }
        // Closes this menu before the next turn of the loop opens another.
        CancelMenuTracking();
        Pump();
    }
}

TEST_F(ColorMenuTest, ArrowKeysWrapWithinRowAndColumn)
{
    // The cells form 5 rows of 8, numbered from 0 to 39. In the second case Right goes from no
    // cell to 0, Left wraps to 7 and Right wraps back to 0. In the last, Right gives 0, Up 32,
    // three times Right 35, and Down wraps to 3.
    struct Case
    {
        std::vector<int> keys;
        int nHot;
    } cases[] = {
        {{VK_DOWN}, 0},                                   // from no hot cell to cell 0
        {{VK_RIGHT, VK_LEFT, VK_RIGHT}, 0},               // Right from cell 7 goes to cell 0
        {{VK_RIGHT, VK_UP}, 32},                          // Up from cell 0 goes to cell 32
        {{VK_RIGHT, VK_UP, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN}, 3},   // Down from 35 to 3
    };
    for (const Case& c : cases)
    {
        CUxPopupColorMenuWnd* p = Track();
        std::vector<Step> steps;
        for (int vk : c.keys)
            steps.push_back(Key(vk));
        RunInput(steps);
        EXPECT_EQ(p->GetHotIndex(), c.nHot);
        const std::vector<ColorRecord> previews = m_pTarget->Of(g_nMsgUxColorMenuNotifyColorChanged);
        // Each key moves the hot cell and so posts one preview. The check stops the test on a
        // mismatch, as back() needs at least one record.
        ASSERT_EQ(previews.size(), c.keys.size());
        EXPECT_EQ((COLORREF)previews.back().wParam, CUxPopupColorMenuWnd::GetCellColor(c.nHot));
        EXPECT_EQ(previews.back().lParam, 77);
        // Enter chooses the hot cell
        RunInput({Key(VK_RETURN)});
        EXPECT_FALSE(IsMenuTracking());
        const std::vector<ColorRecord> finals = m_pTarget->Of(g_nMsgUxColorMenuNotifyColorChangedFinally);
        // Exactly one final message may come; it must exist before finals[0] is read.
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ((COLORREF)finals[0].wParam, CUxPopupColorMenuWnd::GetCellColor(c.nHot));
    }
}

TEST_F(ColorMenuTest, HoveringTheCustomButtonPostsNothingAndClickingItAsksForACustomColour)
{
    CUxPopupColorMenuWnd* p = Track();
    RunInput({Move(ScreenCentre(p, p->GetCustomButtonRect()))});
    EXPECT_EQ(p->GetHotIndex(), UXCLR_HT_CUSTOM);
    // The custom button stands for no particular colour, so hovering has nothing to preview.
    EXPECT_TRUE(m_pTarget->m_records.empty());
    RunInput({LClick()});
    EXPECT_FALSE(IsMenuTracking());
    // The request for a custom colour is the sole message: no final colour goes with it.
    ASSERT_EQ(m_pTarget->m_records.size(), 1u);
    EXPECT_EQ(m_pTarget->m_records[0].nMsg, g_nMsgUxColorMenuNotifyCustColor);
    EXPECT_EQ(m_pTarget->m_records[0].wParam, 0u);
    EXPECT_EQ(m_pTarget->m_records[0].lParam, 77);
}

TEST_F(ColorMenuTest, DefaultButtonAndCellsPreviewThenChoose)
{
    CUxPopupColorMenuWnd* p = Track();
    // One movement over two targets: the default button previews m_clrDefault, cell 16 previews
    // red, and the click then chooses red without a second preview. That makes three messages.
    RunInput({Move(ScreenCentre(p, p->GetDefaultButtonRect())), Move(CellCentre(p, 16)), LClick()});
    EXPECT_FALSE(IsMenuTracking());
    const std::vector<ColorRecord>& r = m_pTarget->m_records;
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].nMsg, g_nMsgUxColorMenuNotifyColorChanged);
    EXPECT_EQ((COLORREF)r[0].wParam, RGB(1, 2, 3));   // the default colour
    EXPECT_EQ(r[1].nMsg, g_nMsgUxColorMenuNotifyColorChanged);
    EXPECT_EQ((COLORREF)r[1].wParam, RGB(255, 0, 0));
    EXPECT_EQ(r[2].nMsg, g_nMsgUxColorMenuNotifyColorChangedFinally);
    EXPECT_EQ((COLORREF)r[2].wParam, RGB(255, 0, 0));
}

TEST_F(ColorMenuTest, InitialColourMarksItsCellOnlyWhenInThePalette)
{
    // Red is cell 16 and white the last cell, 39. RGB(1, 2, 3) is also the default button's
    // colour, yet it has no cell and so gives -1.
    struct Case
    {
        COLORREF clr;
        int nIndex;
    } cases[] = {{RGB(255, 0, 0), 16}, {RGB(255, 255, 255), 39}, {RGB(1, 2, 3), -1}, {(COLORREF)-1, -1}};
    for (const Case& c : cases)
    {
        CUxPopupColorMenuWnd* p = Track(UXCLR_BTN_DEFAULT | UXCLR_BTN_CUSTOM, c.clr);
        EXPECT_EQ(p->GetInitialIndex(), c.nIndex);
        if (c.nIndex == 16)
            testsupport::SaveWindowPicture(p->GetSafeHwnd(), PicturePath("color-popup.png"));
        // each cell shows its colour inside its frame, read from what the
        // popup painted (the screen's copy of a window may lag behind it)
        p->UpdateWindow();
        // Cell 26 is yellow and is not the initial cell in any of the cases, so it should look the
        // same each time. The point 8 pixels in from its corner lies within the frame.
        const CRect rc = p->GetCellRect(26);
        HDC hDC = ::GetDC(p->GetSafeHwnd());
        EXPECT_EQ(::GetPixel(hDC, rc.left + 8, rc.top + 8), RGB(255, 255, 0));
        ::ReleaseDC(p->GetSafeHwnd(), hDC);
        CancelMenuTracking();
        Pump();
    }
}

TEST_F(ColorMenuTest, ReleaseOutsideEveryCellAndButtonClosesWithoutAMessage)
{
    CUxPopupColorMenuWnd* p = Track();
    // the gap between cells 0 and 1, reached over cell 0
    const CRect rc0 = p->GetCellRect(0);
    // Two pixels past the right edge of cell 0, in client coordinates until ClientToScreen
    // converts them for the mouse.
    POINT ptGap = {rc0.right + 2, rc0.top + 8};
    p->ClientToScreen(&ptGap);
    RunInput({Move(CellCentre(p, 0)), Move(ptGap)});
    // Passing over cell 0 may post previews; they are dropped so that the check below sees the
    // click alone.
    m_pTarget->m_records.clear();
    // LClick carries no position: it presses and releases where the last Move left the cursor.
    RunInput({LClick()});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_TRUE(m_pTarget->m_records.empty());
}

TEST_F(ColorMenuTest, PressOnACellDragOffThePopupAndReleaseChoosesNothing)
{
    CUxPopupColorMenuWnd* p = Track();
    CRect rcWindow;
    p->GetWindowRect(&rcWindow);
    RunInput({Move(CellCentre(p, 0)), LDown()});
    EXPECT_EQ(p->GetHotIndex(), 0);
    m_pTarget->m_records.clear();
    // Releases 40 pixels beyond the lower right corner, with the button held down on the way.
    RunInput({Move(rcWindow.right + 40, rcWindow.bottom + 40), LUp()});
    EXPECT_FALSE(IsMenuTracking());
    // The two messages that would mean a choice are checked separately, so a preview posted during
    // the drag does not fail the test.
    EXPECT_TRUE(m_pTarget->Of(g_nMsgUxColorMenuNotifyColorChangedFinally).empty());
    EXPECT_TRUE(m_pTarget->Of(g_nMsgUxColorMenuNotifyCustColor).empty());
}
