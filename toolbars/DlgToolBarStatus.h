// CDlgToolBarStatus: the main frame's status bar at the bottom (kinds 4099
// and 4100). It hosts the main status window and, when FilterMenu.cfg
// [选项] 是否使用超文本状态条_资讯浏览 is above 0, a hypertext information
// strip above it; that value is the strip's height in pixels. Both windows
// belong to the application shell above; the shell installs their makers.
#pragma once
#include "toolbars/DlgToolBarBase.h"

class CDlgToolBarStatus;
class CMainStatusBar;

// What the bar asks of the shell's windows. While pfnCreateStatusWnd is
// null the bar has no status window; while pfnCreateInfoStrip is null it
// has no strip.
struct StatusBarHooks
{
    // Makes the status window as a visible child of the bar (control id
    // 1001, rectangle (0, 0, 93, 17)); NULL when it cannot be made.
    CWnd* (*pfnCreateStatusWnd)(CDlgToolBarStatus* pBar);
    // Makes the strip as a dialog bar of the bar showing the address; NULL
    // when it cannot be made.
    CWnd* (*pfnCreateInfoStrip)(CDlgToolBarStatus* pBar, LPCSTR lpszUrl);
    // The strip shows the address.
    void (*pfnShowWebPage)(CWnd* pStrip, LPCSTR lpszUrl);
};
extern StatusBarHooks g_statusBarHooks;

enum
{
    STATUSBAR_WINDOW_HEIGHT = 20,   // the status window's share of the bar
    STATUSBAR_WINDOW_ID = 1001,
    STATUSBAR_STRIP_ID = 30884,     // template and control id of the strip
    STATUSBAR_STRIP_KIND = 2,       // the one kind EnsureInfoStrip makes
};

// The cache's maker of kinds 4099 and 4100.
CControlBar* MakeStatusDockBar(CFrameWnd* pFrame, CWnd* pView, UINT nKind);

class CDlgToolBarStatus : public CDlgToolBarBase
{
    DECLARE_DYNAMIC(CDlgToolBarStatus)
public:
    CDlgToolBarStatus();
    virtual ~CDlgToolBarStatus();

    // Once, by the main frame after the cache made the bar: the strip when
    // configured, then the status window; the caller stores the result in
    // the variable whose address it passes (cleared when the bar goes).
    // NULL when no status window could be made.
    CWnd* Setup(CMainStatusBar** ppStatusVar);
    // The strip (only nKind 2): the existing one, else a new one when the
    // option is on; NULL when it is off or the strip cannot be made.
    CWnd* EnsureInfoStrip(int nKind);
    // The strip shows its address with every "%msgid%" replaced by the
    // number; nothing without a strip.
    void ShowInfoMessage(int nMsgId);

    // The strip's height from FilterMenu.cfg (0: no strip).
    static int GetInfoStripOption();
    // The strip's address from FilterMenu.cfg.
    static CString GetInfoStripUrl();
    static CString GetFilterMenuFile();

    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual void OnBarDestroy();
    virtual void RecalcLayout();
    virtual BOOL OffersSideLeftRight();

    CWnd* m_pStatusWnd;               // the status window, owned
    CMainStatusBar** m_ppStatusVar;   // the program-wide variable that holds it
    CWnd* m_pInfoStrip;               // the strip, owned; NULL when not configured

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
