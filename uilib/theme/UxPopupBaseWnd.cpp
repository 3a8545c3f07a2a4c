/*
 * Runs a popup window from its first appearance to its steady state: it keeps a copy of the screen
 * underneath, blends or moves the finished picture in over it, and then paints directly.
 * CaptureBackground has to run before the window shows, and StartAnimation then picks the effect
 * and starts a timer. Each tick calls AnimationStep, which advances the percentage and invalidates
 * the window; the resulting WM_PAINT goes to PaintAnimationFrame until the finished bit is set,
 * and to PaintPopup from then on. The animation clock and the default effect are static and shared
 * by all popups.
 */
#include "uilib/theme/UxPopupBaseWnd.h"
#include "fw/PaintDC.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxSoundPlayer.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNCREATE(CUxPopupBaseWnd, CWnd)

clock_t CUxPopupBaseWnd::s_nLastAnimTime = 0;
int CUxPopupBaseWnd::s_nDefaultAnimation = UXANIM_FADE;

namespace {

// A top-down 32-bit DIB section: pixel (x, y) is pPixels[y * cx + x].
HBITMAP MakeTopDownDib(int cx, int cy, DWORD** ppPixels)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // The negative height puts the top row first in memory. At 32 bits a row needs no padding, so
    // the index y * cx + x holds for any width.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP h = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    *ppPixels = h ? (DWORD*)pBits : NULL;
    return h;
}

} // namespace

CUxPopupBaseWnd::CUxPopupBaseWnd()
    : m_rcExclude(0, 0, 0, 0), m_ptTrack(0, 0), m_nPlacement(0), m_lCookie(0), m_pfnCombinedPaint(NULL),
      m_bCookieIsObject(false), m_nSoundAfterAnimation(0), m_nContentWidth(1), m_nContentHeight(1),
      m_nAnimation(s_nDefaultAnimation), m_pBackgroundPixels(NULL), m_pFinalPixels(NULL), m_pFramePixels(NULL),
      m_nAnimPercent(0), m_nAnimPercentOld(0), m_nAnimState(0), m_szScreen(0, 0)
{
}

CUxPopupBaseWnd::~CUxPopupBaseWnd() { ReleaseAnimationBitmaps(); }

void CUxPopupBaseWnd::OnQueryAnimation(int&) {}

// The order matters: the subclass may change the kind first, then the range is checked, then
// random is resolved, and last the colour depth can still cancel the outcome. Kind none sets the
// finished bit, so WM_PAINT calls PaintPopup at once.
void CUxPopupBaseWnd::PrepareAnimation()
{
    m_nAnimPercent = m_nAnimPercentOld = 0;
    OnQueryAnimation(m_nAnimation);
    if (m_nAnimation < UXANIM_UNFOLD || m_nAnimation > UXANIM_HOLES)
        m_nAnimation = UXANIM_NONE;
    if (m_nAnimation == UXANIM_RANDOM)
    {
        // The draw gives 0 to 10. Both 0 and 1 become fade and 4 is fade itself, so fade comes up
        // in 3 of 11 cases and each other effect in 1 of 11.
        const int r = rand() % 11;
        m_nAnimation = r <= 1 ? UXANIM_FADE : r;
    }
    if (CUxPaintManager::GetScreenBitsPerPixel() <= 8 && m_nAnimation != UXANIM_IMMEDIATE
        && m_nAnimation != UXANIM_UNFOLD)
        m_nAnimation = UXANIM_NONE;
    if (m_nAnimation == UXANIM_NONE)
        m_nAnimState |= 1;
    else
        m_nAnimState &= ~1;
}

void CUxPopupBaseWnd::StartAnimation()
{
    PrepareAnimation();
    if (m_nAnimation != UXANIM_NONE && GetSafeHwnd())
    {
        SetTimer(UXTIMER_ANIMATION, 30, NULL);
        s_nLastAnimTime = clock();
    }
}

void CUxPopupBaseWnd::AnimationStep()
{
    // A timer message that was already queued when the timer was killed ends here.
    if (IsAnimationFinished())
        return;
    const clock_t now = clock();
    const long nMs = (long)((now - s_nLastAnimTime) * 1000 / CLOCKS_PER_SEC);
    const int n = (int)((nMs + 15) / 30);
    bool bFinished = false;
    if (m_nAnimation >= UXANIM_SLIDE || m_nAnimation == UXANIM_UNFOLD)
    {
        // The old percentage is kept because some effects need the size of the step. The values
        // run 0, 20, 40, 60, 80, 100, and the sixth step passes 100 and finishes.
        m_nAnimPercentOld = m_nAnimPercent;
        m_nAnimPercent += 20;
        if (m_nAnimPercent > 100 + 20 * n)
            m_nAnimPercent = 101;
        bFinished = m_nAnimPercent > 100;
    }
    else if (m_nAnimation == UXANIM_IMMEDIATE)
        bFinished = true;
    if (bFinished)
    {
        m_nAnimState |= 1;
        if (!IsNoTrackingMode() && m_nSoundAfterAnimation != 0)
        {
            if (CUxSoundPlayer* p = CUxSoundPlayer::Instance())
                p->PlaySound(m_nSoundAfterAnimation);
        }
        // Cleared even when nothing was played, so the sound belongs to one animation only.
        m_nSoundAfterAnimation = 0;
        if (GetSafeHwnd())
            KillTimer(UXTIMER_ANIMATION);
        // A kind set for this run does not carry over; the next run starts from the shared
        // default.
        m_nAnimation = s_nDefaultAnimation;
    }
    if (GetSafeHwnd())
    {
        // The finishing step does not invalidate the window itself. The base OnAnimationFinished
        // only frees the bitmaps, so a further repaint is up to the override.
        if (bFinished)
            OnAnimationFinished();
        else
            ::InvalidateRect(m_hWnd, NULL, FALSE);
        s_nLastAnimTime = now;
    }
    OnAnimationStepDone(bFinished);
}

// The pixel pointers point into the memory of the DIB sections and must be cleared together with
// them. The captured screen is kept, because PaintShadowInto still needs it after the animation.
void CUxPopupBaseWnd::ReleaseAnimationBitmaps()
{
    m_bmpBackground.DeleteObject();
    m_bmpFinal.DeleteObject();
    m_bmpFrame.DeleteObject();
    m_pBackgroundPixels = m_pFinalPixels = m_pFramePixels = NULL;
}

void CUxPopupBaseWnd::OnAnimationFinished() { ReleaseAnimationBitmaps(); }

int CUxPopupBaseWnd::GetShadowSize() const
{
    if (!IsShadowEnabled())
        return 0;
    CUxPaintManager* p = CUxPaintManagerPtr::Instance().GetInstalled();
    return p ? p->GetMenuShadowSize() : 0;
}

void CUxPopupBaseWnd::PaintPopup(CDC&, bool) {}

void CUxPopupBaseWnd::GetItemAreaRect(RECT* pRect) const
{
    if (GetSafeHwnd())
        ::GetClientRect(m_hWnd, pRect);
    else
        ::SetRectEmpty(pRect);
}

// The bitmap's origin is the window's top left corner. As the window has no non-client area,
// client coordinates can later be used in it directly. An empty rectangle just drops the previous
// capture.
void CUxPopupBaseWnd::CaptureBackground(const RECT& rcWindow)
{
    m_bmpScreen.DeleteObject();
    const CRect rc(rcWindow);
    if (rc.IsRectEmpty())
        return;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP h = ::CreateCompatibleBitmap(hScreen, rc.Width(), rc.Height());
    if (h)
    {
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hMem, h);
        ::BitBlt(hMem, 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        // The bitmap is out of the memory DC by now, and the member owns it from here on.
        m_bmpScreen.Attach(h);
        m_szScreen = rc.Size();
    }
    ::ReleaseDC(NULL, hScreen);
}

// Expects rcPopup in client coordinates, with the shadow strips lying to the right of it and below
// it. For a popup of 200 by 100 and a shadow of 4, the right strip is 4 by 104 and the bottom
// strip 204 by 4.
void CUxPopupBaseWnd::PaintShadowInto(CDC& dc, const RECT& rcPopup)
{
    const int s = GetShadowSize();
    if (s <= 0)
        return;
    const CRect rc(rcPopup);
    if (m_bmpScreen.GetSafeHandle())
    {
        // the screen that lay under the strips before the popup showed
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpScreen);
        // The kept screen goes down before the shadow, so a repaint does not lay the shadow over
        // an earlier one.
        dc.BitBlt(rc.right, rc.top, s, rc.Height() + s, &mem, rc.right, rc.top, SRCCOPY);
        dc.BitBlt(rc.left, rc.bottom, rc.Width() + s, s, &mem, rc.left, rc.bottom, SRCCOPY);
        mem.SelectObject(pOld);
    }
    m_shadow.Reset();
    m_shadow.Paint(dc, rc, s, 70, 100, false, true);
}

void CUxPopupBaseWnd::PaintAnimationFrame(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int w = rcClient.Width(), h = rcClient.Height();
    if (w <= 0 || h <= 0)
        return;
    // The three bitmaps are made on the first frame and reused until ReleaseAnimationBitmaps. The
    // final picture is therefore painted once per run, however many frames follow.
    if (m_bmpFinal.GetSafeHandle() == NULL)
    {
        HBITMAP hBack = MakeTopDownDib(w, h, &m_pBackgroundPixels);
        HBITMAP hFinal = MakeTopDownDib(w, h, &m_pFinalPixels);
        HBITMAP hFrame = MakeTopDownDib(w, h, &m_pFramePixels);
        // All three are needed. If one fails, the others are deleted, nothing is drawn, and the
        // next WM_PAINT tries again.
        if (!hBack || !hFinal || !hFrame)
        {
            for (HBITMAP hb : {hBack, hFinal, hFrame})
                if (hb)
                    ::DeleteObject(hb);
            m_pBackgroundPixels = m_pFinalPixels = m_pFramePixels = NULL;
            return;
        }
        m_bmpBackground.Attach(hBack);
        m_bmpFinal.Attach(hFinal);
        m_bmpFrame.Attach(hFrame);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpBackground);
        // Without a captured screen, whatever the target DC shows now serves as the background.
        if (m_bmpScreen.GetSafeHandle())
        {
            CDC src;
            src.CreateCompatibleDC(&dc);
            CBitmap* pOldSrc = src.SelectObject(&m_bmpScreen);
            mem.BitBlt(0, 0, w, h, &src, 0, 0, SRCCOPY);
            src.SelectObject(pOldSrc);
        }
        else
            mem.BitBlt(0, 0, w, h, &dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        // GDI batches its calls, so the flush must come before the pixels are read directly. The
        // final picture starts as the background, so places PaintPopup leaves alone show the
        // screen. The frame starts the same way because the noise effect only adds to it.
        memcpy(m_pFinalPixels, m_pBackgroundPixels, (size_t)w * h * 4);
        memcpy(m_pFramePixels, m_pBackgroundPixels, (size_t)w * h * 4);
        mem.SelectObject(&m_bmpFinal);
        PaintPopup(mem, false);
        mem.SelectObject(pOld);
        ::GdiFlush();
    }

    const int p = m_nAnimPercent > 100 ? 100 : m_nAnimPercent, q = m_nAnimPercentOld;
    const DWORD* fin = m_pFinalPixels;
    const DWORD* bg = m_pBackgroundPixels;
    DWORD* fr = m_pFramePixels;
    const size_t nPixels = (size_t)w * h;
    CRect rcItems;
    GetItemAreaRect(&rcItems);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpFrame);
    bool bDraw = true;
    switch (m_nAnimation)
    {
    case UXANIM_IMMEDIATE:
        memcpy(fr, fin, nPixels * 4);
        break;
    case UXANIM_FADE:
        // Each colour byte is mixed by percentage: at 40 percent, a final value of 200 over a
        // background of 100 gives (40 * 200 + 60 * 100) / 100 = 140. The top byte stays 0.
        for (size_t i = 0; i < nPixels; i++)
        {
            const DWORD f = fin[i], b = bg[i];
            DWORD out = 0;
            for (int sh = 0; sh < 24; sh += 8)
            {
                const DWORD cf = (f >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
                out |= ((p * cf + (100 - p) * cb) / 100) << sh;
            }
            fr[i] = out;
        }
        break;
    case UXANIM_NOISE:
        // Equal percentages mean no step has been made yet, and the modulo below would divide by
        // zero. For a step of 20 the test is 11 < rand() % 20, so about 40 percent of the pixels
        // turn final in each frame and the rest keep what earlier frames gave them.
        if (p == q)
            bDraw = false;
        else
            for (size_t i = 0; i < nPixels; i++)
                if ((p - q) / 2 + 1 < rand() % (p - q))
                    fr[i] = fin[i];
        break;
    case UXANIM_BOXES:
        if (p == q)
            bDraw = false;
        else
            for (int y = 0; y < h; y++)
            {
                // The picture is divided into tiles of 32 pixels that fill from the left and from
                // the bottom. At 20 percent, columns 0 to 6 and rows 26 to 31 of each tile are
                // final.
                const bool bRow = 100 - (y % 32) * 100 / 32 < p;
                for (int x = 0; x < w; x++)
                    fr[y * w + x] = (bRow || (x % 32) * 100 / 32 < p) ? fin[y * w + x] : bg[y * w + x];
            }
        break;
    case UXANIM_CIRCLES:
    case UXANIM_HOLES:
    {
        // The radius is measured from the centre of each 32-pixel tile. At 20 percent the circles
        // have a radius of 3.2 and show the final picture inside; the holes have 12.8 and show it
        // outside, shrinking to nothing at 100.
        const double r = (m_nAnimation == UXANIM_CIRCLES ? p : 100 - p) * 16 * 0.01;
        if (p == q || (m_nAnimation == UXANIM_CIRCLES && r == 0))
        {
            bDraw = false;
            break;
        }
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                const double dx = x % 32 - 16, dy = y % 32 - 16, d = sqrt(dx * dx + dy * dy);
                const bool bFinal = m_nAnimation == UXANIM_CIRCLES ? d < r : d >= r;
                fr[y * w + x] = bFinal ? fin[y * w + x] : bg[y * w + x];
            }
        break;
    }
    default:
    {
        // slides, grow, unroll and unfold work on the item area
        memcpy(fr, bg, nPixels * 4);
        CDC src;
        src.CreateCompatibleDC(&dc);
        CBitmap* pOldSrc = src.SelectObject(&m_bmpFinal);
        const int iw = rcItems.Width(), ih = rcItems.Height();
        switch (m_nAnimation)
        {
        case UXANIM_SLIDE:
        case UXANIM_SLIDE_DOWN:
        {
            // The far part of the picture is copied to the near corner, so it seems to slide in
            // from there. At 60 percent of a 100 by 50 area, dx is 40 and dy is 20, and the 60 by
            // 30 pixels from (40, 20) land at the top left. The downward slide keeps the full
            // width.
            const int dx = m_nAnimation == UXANIM_SLIDE ? (100 - p) * iw / 100 : 0, dy = (100 - p) * ih / 100;
            mem.BitBlt(rcItems.left, rcItems.top, iw - dx, ih - dy, &src, rcItems.left + dx, rcItems.top + dy,
                SRCCOPY);
            break;
        }
        // The whole item area is scaled down and stays anchored at its top left corner.
        case UXANIM_GROW:
            mem.StretchBlt(rcItems.left, rcItems.top, iw * p / 100, ih * p / 100, &src, rcItems.left, rcItems.top,
                iw, ih, SRCCOPY);
            break;
        default:   // unroll, unfold
            mem.StretchBlt(rcItems.left, rcItems.top, iw, ih * p / 100, &src, rcItems.left, rcItems.top, iw, ih,
                SRCCOPY);
            break;
        }
        src.SelectObject(pOldSrc);
        break;
    }
    }
    // When there is nothing new to show, the screen is left as it is. Otherwise pending GDI work
    // on the frame is flushed before the copy.
    if (bDraw)
    {
        ::GdiFlush();
        dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    }
    mem.SelectObject(pOld);
}

// Returns success without a window, so a repeated call does no harm.
BOOL CUxPopupBaseWnd::DestroyWindow()
{
    if (GetSafeHwnd() == NULL)
        return TRUE;
    return CWnd::DestroyWindow();
}

LRESULT CUxPopupBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MOUSEACTIVATE:
    {
        // In this mode the popup goes to the top without activation, and the click is still
        // delivered.
        if (IsNoTrackingMode())
        {
            ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
            return MA_NOACTIVATE;
        }
        POINT pt;
        ::GetCursorPos(&pt);
        // Only a click on a child control may activate the window, so that the control can take
        // the focus. A click elsewhere is discarded along with the activation.
        HWND hUnder = ::WindowFromPoint(pt);
        if (hUnder && hUnder != m_hWnd && ::IsChild(m_hWnd, hUnder)
            && (::GetWindowLong(hUnder, GWL_STYLE) & WS_CHILD))
            return MA_ACTIVATE;
        return MA_NOACTIVATEANDEAT;
    }
    // Reporting the background as erased avoids flicker, but the paint code must then cover the
    // area itself.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_NCPAINT:
        return 0;
    // Returning 0 leaves the proposed rectangle unchanged, which makes the client area the whole
    // window.
    case WM_NCCALCSIZE:
        return 0;
    case WM_PAINT:
    {
        // The paint DC is created before the visibility test because it validates the update
        // region; otherwise WM_PAINT would keep coming for a hidden window.
        CPaintDC dc(this);
        if (!IsWindowVisible())
            return 0;
        CUxPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        if (IsAnimationFinished())
            PaintPopup(dc, true);
        else
            PaintAnimationFrame(dc);
        return 0;
    }
    case WM_SIZE:
    {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        return r;
    }
    case WM_SETCURSOR:
        if (IsContextHelpMode())
        {
            ::SetCursor(::LoadCursor(NULL, IDC_HELP));
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == UXTIMER_ANIMATION)
        {
            AnimationStep();
            return 0;
        }
        if (wParam == UXTIMER_DELAYED_SHOW)
        {
            // The timer repeats by nature, so it is killed first to show the window just once,
            // without activating it.
            KillTimer(UXTIMER_DELAYED_SHOW);
            ::ShowWindow(m_hWnd, SW_SHOWNA);
            ::InvalidateRect(m_hWnd, NULL, FALSE);
            ::UpdateWindow(m_hWnd);
            return 0;
        }
        // Other timers are offered to the subclass first and reach the default handling only if it
        // declines them.
        if (OnPopupTimer(wParam))
            return 0;
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
