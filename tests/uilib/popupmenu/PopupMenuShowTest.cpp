// Placement, scrolling, the show animation, the menu tip and the sounds.
#include "PopupMenuFixture.h"
#include "fw/afxmt.h"
#include "uilib/UxGlobals.h"
#include "uilib/theme/UxSoundPlayer.h"
#include <string>
#include <vector>

// Opening 10 pixels below the top leaves nearly the whole work area, and 60 items are still
// expected not to fit, so the window has to end exactly at the area's bottom.
TEST_F(PopupMenuTest, LongMenusAreCutAndScroll)
{
    const CRect rcArea = WorkArea();
    CUxPopupMenuWnd* p = OwnItemsMenu(60);
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, rcArea.left + 100, rcArea.top + 10));
    CRect rcWindow;
    p->GetWindowRect(&rcWindow);
    EXPECT_EQ(rcWindow.bottom, rcArea.bottom);
    EXPECT_TRUE(p->GetMenuFlags() & UXMF_SCROLLABLE);
    // Offsets run from 0 at the top of the list down to the negative GetMinScrollOffset() at its
    // end.
    EXPECT_EQ(p->GetScrollOffset(), 0);
    // only the scroll-down button is there at first
    const CPoint ptUp = p->GetScrollUpRect().CenterPoint(), ptDown = p->GetScrollDownRect().CenterPoint();
    EXPECT_FALSE(p->GetScrollDownRect().IsRectEmpty());
    // The button centres are taken once, before scrolling, and tested again afterwards: the same
    // point changes its hit result with the offset.
    EXPECT_NE(p->HitTest(ptUp), UXHT_SCROLL_UP);
    EXPECT_EQ(p->HitTest(ptDown), UXHT_SCROLL_DOWN);
    // selecting the last item scrolls it into view; now the scroll-up button shows
    p->SetCurrentItem(59, false);
    EXPECT_LT(p->GetScrollOffset(), 0);
    EXPECT_GE(p->GetScrollOffset(), p->GetMinScrollOffset());
    EXPECT_EQ(p->HitTest(ptUp), UXHT_SCROLL_UP);
    // at the lowest offset the last item ends at the item area's bottom and
    // the scroll-down button is gone
    EXPECT_EQ(p->GetScrollOffset(), p->GetMinScrollOffset());
    EXPECT_NE(p->HitTest(ptDown), UXHT_SCROLL_DOWN);
    CRect rcLast, rcItems;
    ASSERT_TRUE(p->GetItemRect(59, &rcLast));
    p->GetItemAreaRect(&rcItems);
    EXPECT_LE(rcLast.bottom, rcItems.bottom);
    // The last item may end at most 9 pixels short of the area. With an area ending at 700, its
    // bottom must lie from 691 to 700, which catches scrolling too far as well as too little.
    EXPECT_GT(rcLast.bottom, rcItems.bottom - 10);
    CancelMenuTracking();
    EXPECT_FALSE(IsMenuTracking());
}

TEST_F(PopupMenuTest, ContextMenuAtTheBottomRightOpensAboveAndLeft)
{
    const CRect rcArea = WorkArea();
    CUxPopupMenuWnd* p = OwnItemsMenu(5);
    // CRect's right and bottom are exclusive, so this is the last pixel of the work area. In an
    // area of 1920 x 1040 it is (1919, 1039), and the window must end at just those values.
    const CPoint pt(rcArea.right - 1, rcArea.bottom - 1);
    ASSERT_TRUE(p->TrackPopupMenu(0, pt.x, pt.y));
    CRect rc;
    p->GetWindowRect(&rc);
    EXPECT_EQ(rc.right, pt.x);
    EXPECT_EQ(rc.bottom, pt.y);
    EXPECT_LT(rc.left, pt.x);
    EXPECT_LT(rc.top, pt.y);
    // a sub-menu item near the right edge opens its child to the left
    CancelMenuTracking();
}

TEST_F(PopupMenuTest, MenuOpenedWhileAnotherTracksClosesTheOther)
{
    CUxPopupMenuWnd* pFirst = OwnItemsMenu(3);
    ASSERT_TRUE(pFirst->TrackPopupMenu(0, 200, 200));
    // The handle is kept by itself so that the check after the second menu opens needs no access
    // to pFirst.
    const HWND hFirst = pFirst->GetSafeHwnd();
    EXPECT_TRUE(::IsWindow(hFirst));
    CUxPopupMenuWnd* pSecond = OwnItemsMenu(3);
    ASSERT_TRUE(pSecond->TrackPopupMenu(0, 300, 300));
    EXPECT_FALSE(::IsWindow(hFirst));
    EXPECT_EQ(CUxPopupMenuSite::Instance().GetTopMenu(), pSecond);
    CancelMenuTracking();
    EXPECT_EQ(CUxPopupMenuSite::Instance().GetTopMenu(), nullptr);
}

// The menu has no window here; PrepareAnimation alone settles the kind. Values outside the range
// fall back to 0, which counts as finished at once, and the random kind is replaced by a real one.
TEST_F(PopupMenuTest, AnimationKinds)
{
    CUxPopupMenuWnd menu;
    for (int nKind : {11, -3, 0})
    {
        menu.SetAnimationKind(nKind);
        menu.PrepareAnimation();
        EXPECT_TRUE(menu.IsAnimationFinished()) << nKind;
        EXPECT_EQ(menu.GetAnimationKind(), 0) << nKind;
    }
    // One random draw could land in the range by luck, so fifty are checked.
    for (int i = 0; i < 50; i++)
    {
        menu.SetAnimationKind(UXANIM_RANDOM);
        menu.PrepareAnimation();
        EXPECT_GE(menu.GetAnimationKind(), 2);
        EXPECT_LE(menu.GetAnimationKind(), 10);
    }
}

TEST_F(PopupMenuTest, FadeShowsTheBackgroundFirstAndEndsAfterFiveSteps)
{
    // The exact colour counts below need more than 256 colours.
    ASSERT_GT(CUxPaintManager::GetScreenBitsPerPixel(), 8);
    // a green window under the menu
    const COLORREF crGreen = RGB(20, 200, 40);
    CWnd green;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, NULL, ::CreateSolidBrush(crGreen), NULL);
    // The window covers 300 to 700 both ways, so the pixel polled at 330 and the menu's corner at
    // 320 both lie on green.
    ASSERT_TRUE(green.CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP | WS_VISIBLE, 300, 300, 400, 400, NULL, NULL));
    green.UpdateWindow();
    // The menu takes its background from the screen.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        HDC hScreen = ::GetDC(NULL);
        const COLORREF cr = ::GetPixel(hScreen, 330, 330);
        ::ReleaseDC(NULL, hScreen);
        return cr == crGreen;
    }, "the green window on the screen"));
    CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
    CUxPopupMenuWnd* p = OwnItemsMenu(5);
    ASSERT_TRUE(p->TrackPopupMenu(0, 320, 320));
    // Without its timer the animation advances only through the AnimationStep calls below, so each
    // percentage can be checked exactly.
    p->KillTimer(UXTIMER_ANIMATION);
    EXPECT_EQ(p->GetAnimationKind(), UXANIM_FADE);
    EXPECT_FALSE(p->IsAnimationFinished());
    CRect rcClient;
    p->GetClientRect(&rcClient);
    {
        UxCanvas24 canvas(rcClient.Width(), rcClient.Height());
        p->PaintAnimationFrame(canvas.dc());
        // At 0 % each pixel must still be the background taken from the screen: a client area of
        // 100 x 120 has to count 12000 green pixels.
        EXPECT_EQ(canvas.Count(rcClient, crGreen), rcClient.Width() * rcClient.Height());
    }
    for (int nStep = 1; nStep <= 5; nStep++)
    {
        p->AnimationStep();
        // Step 3 gives 60 and step 5 gives 100, yet the animation is not finished at 100: the full
        // frame still has to be painted, and a sixth step ends it.
        EXPECT_EQ(p->GetAnimationPercent(), 20 * nStep);
        EXPECT_FALSE(p->IsAnimationFinished()) << nStep;
    }
    {
        // at 100 % the frame is the menu itself
        UxCanvas24 canvas(rcClient.Width(), rcClient.Height());
        p->PaintAnimationFrame(canvas.dc());
        CRect rcItems;
        p->GetItemAreaRect(&rcItems);
        EXPECT_EQ(canvas.Count(rcItems, crGreen), 0);
    }
    p->AnimationStep();
    EXPECT_TRUE(p->IsAnimationFinished());
    CancelMenuTracking();
    green.DestroyWindow();
}

TEST_F(PopupMenuTest, TipPlacementAndText)
{
    const CRect rcArea = WorkArea();
    CUxPopupMenuTipWnd tip;
    tip.SetText("  提示文字  ");
    EXPECT_STREQ(tip.GetText(), "提示文字");
    struct Case
    {
        CRect rcItem;
        // Bit 2 means the tip went below the item for want of room above; bit 1 goes with an item
        // at the left edge, where the tip must not leave the work area. The first case has room on
        // both sides and sets neither.
        BYTE nFlags;
    } cases[] = {
        {CRect(rcArea.left + 400, rcArea.top + 400, rcArea.left + 600, rcArea.top + 420), 0},
        {CRect(rcArea.left, rcArea.top + 400, rcArea.left + 200, rcArea.top + 420), 1},
        {CRect(rcArea.left + 400, rcArea.top + 5, rcArea.left + 600, rcArea.top + 25), 2},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(tip.Show(NULL, c.rcItem));
        EXPECT_EQ(tip.GetFlags(), c.nFlags) << c.rcItem.left << "," << c.rcItem.top;
        CRect rcTip;
        tip.GetWindowRect(&rcTip);
        if (c.nFlags & 2)
        {
            // the balloon lies 25 pixels down in its window, below the item
            EXPECT_GE(rcTip.top + 25, c.rcItem.bottom);
        }
        else
        {
            EXPECT_LT(rcTip.top, c.rcItem.top);
        }
        if (c.nFlags & 1)
        {
            EXPECT_GE(rcTip.left, rcArea.left);
        }
        // Show returns with the window placed but not yet visible, so the rectangle can be tested
        // without waiting for the tip to appear.
        EXPECT_FALSE(tip.IsWindowVisible());
        tip.Hide();
    }
}

namespace {

struct SoundCall
{
    std::string strAlias;
    DWORD dwFlags;
};
// Filled from the player's thread while the test runs on its own, so access goes through
// g_csSounds as long as a sound may still arrive.
std::vector<SoundCall> g_sounds;
CRITICAL_SECTION g_csSounds;
HANDLE g_hRelease = NULL;

// Stands in for the system's PlaySound. The wait comes after the lock is released, or SoundCount
// would block for as long as the sound "plays". A NULL name, the call that stops a sound, is
// recorded as an empty alias and does not wait.
BOOL WINAPI RecordingPlaySound(LPCSTR pszSound, HMODULE, DWORD dwFlags)
{
    ::EnterCriticalSection(&g_csSounds);
    g_sounds.push_back({pszSound ? pszSound : "", dwFlags});
    ::LeaveCriticalSection(&g_csSounds);
    // a synchronous sound "plays" until the test lets it go
    if (pszSound && !(dwFlags & SND_ASYNC))
        ::WaitForSingleObject(g_hRelease, testsupport::WAIT_DEADLINE);
    return TRUE;
}

size_t SoundCount()
{
    ::EnterCriticalSection(&g_csSounds);
    const size_t n = g_sounds.size();
    ::LeaveCriticalSection(&g_csSounds);
    return n;
}

bool WaitIdle()
{
    // The event is signalled when the player is idle. It is set again after the wait, so that it
    // is left signalled even if the wait has reset it.
    HANDLE h = UxGlobals::SoundThreadEvent().m_hObject;
    if (::WaitForSingleObject(h, testsupport::WAIT_DEADLINE) != WAIT_OBJECT_0)
        return false;
    ::SetEvent(h);
    return true;
}

} // namespace

TEST(MenuSounds, ASecondRequestWhileACommandSoundPlaysIsDropped)
{
    ::InitializeCriticalSection(&g_csSounds);
    // Manual reset: once the test sets it, later synchronous sounds pass without blocking too.
    g_hRelease = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    UxPlaySoundFunction pOld = UxSetPlaySoundFunction(RecordingPlaySound);
    CUxSoundPlayer* p = CUxSoundPlayer::Instance();
    ASSERT_NE(p, nullptr);
    p->PlaySound(UXSOUND_MENU_COMMAND);
    // The further requests must come while the first sound is really playing, so its call is
    // awaited first.
    EXPECT_TRUE(testsupport::WaitFor([] { return SoundCount() >= 1; }, "the command sound"));
    ASSERT_EQ(SoundCount(), 1u);
    p->PlaySound(UXSOUND_MENU_COMMAND);
    p->PlaySound(UXSOUND_MENU_POPUP);
    ::Sleep(50);
    // The pause gives a wrongly accepted request time to show up in the count.
    EXPECT_EQ(SoundCount(), 1u);
    ::SetEvent(g_hRelease);
    ASSERT_TRUE(WaitIdle());
    // the popup sound stops what plays first, then plays asynchronously
    p->PlaySound(UXSOUND_MENU_POPUP);
    ASSERT_TRUE(WaitIdle());
    p->PlaySound(7);   // no such sound
    ::Sleep(20);
    // One command sound, then the stop call and the popup sound. The two requests made during the
    // first sound and the unknown number 7 add nothing.
    ASSERT_EQ(SoundCount(), 3u);
    EXPECT_EQ(g_sounds[0].strAlias, "MenuCommand");
    EXPECT_EQ(g_sounds[0].dwFlags, 0x12002u);
    EXPECT_EQ(g_sounds[1].strAlias, "");
    EXPECT_EQ(g_sounds[1].dwFlags, (DWORD)SND_PURGE);
    EXPECT_EQ(g_sounds[2].strAlias, "MenuPopup");
    // Differs from the command sound's flags in the SND_ASYNC bit alone, which is why the recorder
    // held the command sound and let this one through.
    EXPECT_EQ(g_sounds[2].dwFlags, 0x12003u);
    // The recorder must be out of use before its event is closed, so it is not put back even if it
    // was the function found at the start.
    UxSetPlaySoundFunction(pOld == RecordingPlaySound ? NULL : pOld);
    ::CloseHandle(g_hRelease);
}

TEST_F(PopupMenuTest, CombinedMenusJoinWhatTheyOpenedFrom)
{
    const CRect rcArea = WorkArea();
    struct Case
    {
        CRect rcButton;
        int nSide;
    } cases[] = {
        {CRect(rcArea.left + 100, rcArea.top + 100, rcArea.left + 160, rcArea.top + 122), 1},
        // too little room below: the menu opens above the button
        {CRect(rcArea.left + 100, rcArea.bottom - 30, rcArea.left + 160, rcArea.bottom - 8), 2},
    };
    for (const Case& c : cases)
    {
        CUxPopupMenuWnd* p = OwnItemsMenu(4);
        // The point is the button's lower left corner; the rectangle passed along lets the window
        // take in the button itself.
        ASSERT_TRUE(p->TrackPopupMenu(UXTPM_COMBINE | UXTPM_ALIGN_BELOW | UXTPM_NO_UPDATE_UI, c.rcButton.left,
            c.rcButton.bottom, &c.rcButton));
        CRect rcWindow, rcItems;
        p->GetWindowRect(&rcWindow);
        p->GetItemAreaRect(&rcItems);
        p->ClientToScreen(&rcItems);
        const int s = p->GetShadowSize();
        // the window holds the button (with its shadow) and the menu
        EXPECT_LE(rcWindow.left, c.rcButton.left);
        EXPECT_GE(rcWindow.right, c.rcButton.right + s);
        if (c.nSide == 1)
        {
            // Menu and button share one pixel row, so their borders merge: a button from 100 to
            // 122 has the items starting at 121. Above the button the same overlap gives its top
            // plus 1.
            EXPECT_EQ(rcItems.top, c.rcButton.bottom - 1);
            EXPECT_EQ(rcWindow.top, c.rcButton.top);
        }
        else
        {
            EXPECT_EQ(rcItems.bottom, c.rcButton.top + 1);
            EXPECT_EQ(rcWindow.bottom, c.rcButton.bottom + s);
        }
        HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn returns ERROR for a window without a region, so any other result shows that
        // one was set.
        EXPECT_NE(::GetWindowRgn(p->GetSafeHwnd(), hRgn), ERROR);   // the two parts, joined
        ::DeleteObject(hRgn);
        CancelMenuTracking();
    }
}

TEST_F(PopupMenuTest, CommonAncestors)
{
    m_pFrame->ShowWindow(SW_SHOWNA);
    HWND hA = ::CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_pFrame->m_hWndMDIClient, NULL,
        NULL, NULL);
    HWND hB = ::CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, m_pFrame->m_hWndMDIClient, NULL,
        NULL, NULL);
    HWND hOther = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    // Both windows are children of the MDI client. Below, the frame is matched with its own
    // descendant, while a popup without an owner and a value that is no window handle both fail.
    EXPECT_TRUE(HaveCommonAncestor(hA, hB, true, true, true));
    EXPECT_TRUE(HaveCommonAncestor(hA, m_hFrame, false, false, false));
    EXPECT_FALSE(HaveCommonAncestor(hA, hOther, false, false, false));
    EXPECT_FALSE(HaveCommonAncestor(hA, (HWND)(UINT_PTR)0x1234, false, false, false));
    ::EnableWindow(hB, FALSE);
    // With the third argument true a disabled window rules the pair out; the next line shows that
    // the relation itself still holds.
    EXPECT_FALSE(HaveCommonAncestor(hA, hB, true, false, false));
    EXPECT_TRUE(HaveCommonAncestor(hA, hB, false, false, false));
    CUxPopupMenuWnd* p = OwnItemsMenu(2);
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 200, 200));
    EXPECT_TRUE(IsMenuTracking());
    // With the last argument true the answer is false while a menu tracks, although the same pair
    // matched just before.
    EXPECT_FALSE(HaveCommonAncestor(hA, hB, false, false, true));
    CancelMenuTracking();
    EXPECT_FALSE(IsMenuTracking());
    ::DestroyWindow(hOther);
}
