// CMainFrame: the program's one top-level window, an MDI frame whose MDI
// children are the page frames. Its window class is "CKqMainFrame" (other
// programs find the client by it) and its window text is string 128 for
// good. It owns no page logic: the registered data messages it receives go
// to the active page frame (relays).
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    virtual ~CMainFrame();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // The framework's frame creation with the stock markets' main menu
    // (24101) in place of the resource's own.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Only the frame's own WM_SETTEXT (wParam 12) changes the window text.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The active MDI child when it is a live, not pseudo-inactive child;
    // else the frame itself.
    virtual CFrameWnd* GetActiveFrame();

    // The quick-hide hot key (system option 26228, (modifiers << 16) | key
    // with 1 Shift, 2 Ctrl, 4 Alt; Ctrl+F11 without it) under id 99998;
    // then the data tip's line count (26175) and delay (26176).
    void RegisterHideHotKey();
    // Offers keys to the active page frame first; F10 goes to its active
    // view, never to the menu; Ctrl+Alt+Shift+Backspace does nothing.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Sets the client title (string 128) as the window text.
    void ApplyClientTitle();
    // Sends the message unchanged to the active page frame; 0 without one.
    LRESULT RelayToPageFrame(UINT message, WPARAM wParam, LPARAM lParam);

    CString m_strClientTitle;
    WORD m_wFrameModeFlags;

    // Relays and the show-stock message; public for the frame's tests.
    afx_msg LRESULT RelayCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT RelayCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT BroadcastCompileUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT RelayAllMenuMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT RelayWithResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT RelayWithoutResult(WPARAM wParam, LPARAM lParam);
    // wParam: the code's characters as hexadecimal digits (0x600000 is
    // "600000"); the security goes to the active page frame as "Compile
    // Drag Data" 4096. 0.
    afx_msg LRESULT OnShowStockCode(WPARAM wParam, LPARAM lParam);
    // The MDI tab bar's "KQTM_ONCHANGE_ACTIVE_TAB" and
    // "KQTM_ONRBUP_ACTIVE_TAB": the program makes no tab bar, so both answer
    // 0 and touch no page.
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRightButtonUp(WPARAM wParam, LPARAM lParam);
    // Context help (57669) goes to the active page frame as the same command.
    afx_msg void OnContextHelp();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // Id 99998: hides a visible main window, brings a hidden one back.
    afx_msg LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
    // Setting\HELP.CHM.
    afx_msg void OnHelpTopics();
    DECLARE_MESSAGE_MAP()
};

// Registers the window class "CKqMainFrame" once per process.
void RegisterMainFrameClass();
#define MAIN_FRAME_CLASS_NAME "CKqMainFrame"
