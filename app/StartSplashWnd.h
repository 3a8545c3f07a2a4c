// CStartSplashWnd: the start-up splash, Setting\Splash.bmp in a popup of
// its size for 750 ms. Start-up switches it off before the main frame asks
// for it, so this program never shows it.
#pragma once
#include "fw/afxwin.h"

class CStartSplashWnd : public CWnd
{
public:
    CStartSplashWnd();
    virtual ~CStartSplashWnd();

    // The splash window shown now, or null.
    static CStartSplashWnd* GetShown();
    // Would hide the splash on a mouse press or key press; TRUE then (no
    // caller).
    static BOOL PreTranslateAppMessage(MSG* pMsg);

protected:
    friend void ShowSplashScreen(CWnd* pParent);
    BOOL Open(CWnd* pParent);
    HBITMAP m_hBitmap;
    SIZE m_size;

    virtual void PostNcDestroy();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};

// The program-wide switch ShowSplashScreen tests (off until switched on).
void EnableSplashScreen(BOOL bEnable);
// Shows the splash for the parent when switched on and none is shown.
void ShowSplashScreen(CWnd* pParent);
