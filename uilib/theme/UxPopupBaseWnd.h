// CUxPopupBaseWnd: the common base of the library's top-level popups (popup
// menus, the menu tip). The window never takes activation or focus, paints
// without erasing, has no non-client area, shows itself with a timed
// animation (fade by default) and carries a soft shadow. Subclasses create
// the window; the base keeps the state and handles the messages.
#pragma once
#include "fw/afxwin.h"
#include "uilib/theme/UxPopupShadow.h"
#include <time.h>

class CUxPopupBaseWnd;

// Paints the area the popup was opened from when the popup is drawn
// combined with it.
typedef void (*UxCombinedPaintCallback)(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup, const RECT& rcExclude,
    int nCombineSide);

// Animation kinds.
enum
{
    UXANIM_UNFOLD = -2,     // the rows that were hidden grow in
    UXANIM_IMMEDIATE = -1,  // the final picture at once
    UXANIM_NONE = 0,
    UXANIM_RANDOM = 1,
    UXANIM_SLIDE = 2,
    UXANIM_SLIDE_DOWN = 3,
    UXANIM_FADE = 4,
    UXANIM_GROW = 5,
    UXANIM_UNROLL = 6,
    UXANIM_NOISE = 7,
    UXANIM_BOXES = 8,
    UXANIM_CIRCLES = 9,
    UXANIM_HOLES = 10,
};

// Timers of popups.
enum
{
    UXTIMER_ANIMATION = 666,   // 30 ms
    UXTIMER_SUBMENU = 667,     // 500 ms
    UXTIMER_SCROLL = 668,      // 15 ms
    UXTIMER_DELAYED_SHOW = 669,
    UXTIMER_EXPAND = 670,      // 30 ms
};

class CUxPopupBaseWnd : public CWnd
{
    DECLARE_DYNCREATE(CUxPopupBaseWnd)

public:
    CUxPopupBaseWnd();
    virtual ~CUxPopupBaseWnd();

    virtual LPARAM GetCookieAsObject() const { return m_bCookieIsObject ? m_lCookie : 0; }
    virtual bool IsSubMenuPopup() const { return false; }
    virtual bool IsNoTrackingMode() const { return false; }
    // Validates the kind: outside -2..10 is none, random picks 2..10, and
    // screens of 8 bits or less get none except for -1 and -2.
    virtual void PrepareAnimation();
    virtual void StartAnimation();
    virtual void OnQueryAnimation(int& nKind);
    virtual void OnAnimationFinished();
    virtual bool IsShadowEnabled() const { return true; }
    virtual int GetShadowSize() const;
    virtual void PaintAnimationFrame(CDC& dc);
    virtual void PaintPopup(CDC& dc, bool bOnScreen);
    virtual void GetItemAreaRect(RECT* pRect) const;
    virtual bool IsContextHelpMode() const { return false; }

    virtual BOOL DestroyWindow();

    // One animation step (timer 666); public for the tests' clock.
    void AnimationStep();
    bool IsAnimationFinished() const { return (m_nAnimState & 1) != 0; }
    int GetAnimationKind() const { return m_nAnimation; }
    void SetAnimationKind(int nKind) { m_nAnimation = nKind; }
    int GetAnimationPercent() const { return m_nAnimPercent; }
    // Takes the screen content under the window rectangle (screen
    // coordinates) as the background of the animation and the shadow.
    void CaptureBackground(const RECT& rcWindow);

    static int GetDefaultAnimation() { return s_nDefaultAnimation; }
    static void SetDefaultAnimation(int nKind) { s_nDefaultAnimation = nKind; }

    CRect m_rcExclude;
    CPoint m_ptTrack;
    BYTE m_nPlacement;   // bit 0: exclude rectangle given; bit 1: combined
    LPARAM m_lCookie;
    UxCombinedPaintCallback m_pfnCombinedPaint;
    bool m_bCookieIsObject;
    int m_nSoundAfterAnimation;
    int m_nContentWidth, m_nContentHeight;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy() {}
    // The timers the subclass handles; false passes to the base.
    virtual bool OnPopupTimer(UINT_PTR nTimer) { (void)nTimer; return false; }
    // The point the show animation is running in, for menus only.
    virtual void OnAnimationStepDone(bool bFinished) { (void)bFinished; }
    void ReleaseAnimationBitmaps();
    // Paints the kept screen content of the shadow strips and the shadow.
    void PaintShadowInto(CDC& dc, const RECT& rcPopup);

    int m_nAnimation;
    DWORD* m_pBackgroundPixels;
    DWORD* m_pFinalPixels;
    DWORD* m_pFramePixels;
    int m_nAnimPercent, m_nAnimPercentOld;
    BYTE m_nAnimState;
    CUxPopupShadow m_shadow;
    CUxPopupShadow m_shadowExclude;
    CBitmap m_bmpBackground, m_bmpFinal, m_bmpFrame;
    // The screen under the window before it showed.
    CBitmap m_bmpScreen;
    CSize m_szScreen;

    static clock_t s_nLastAnimTime;
    static int s_nDefaultAnimation;
};
