// CMainFrame: the program's one top-level window, an MDI frame whose MDI
// children are the page frames. Its window class is "CKqMainFrame" (other
// programs find the client by it) and its window text is string 128 for
// good. It owns no page logic: the registered data messages it receives go
// to the active page frame (relays).
#pragma once
#include "fw/afxwin.h"
#include "toolbars/DockBarHost.h"
#include "app/CaptionLinkButtons.h"
#include "app/CommandMenuCache.h"
#include "app/MainFrameToolBar.h"

class CKqChildFrame;

class CMainFrame : public CMDIFrameWnd, public DockBarHost
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    virtual ~CMainFrame();

    // The caption band's link buttons (none unless something adds them).
    CaptionLinkButtons m_captionLinks;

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
    // then the data tip's line count (26175) and delay (26176); a running
    // automatic page turn of the active page restarts with option 26165.
    void RegisterHideHotKey();
    // The quick options taken up again after the settings changed (the
    // hot key, the data tip's settings and the page turn above).
    void ApplyQuickOptions() { RegisterHideHotKey(); }
    // The status bar (dock bar 4099) at the bottom; its status window goes
    // into g_pMainStatusBar.
    void CreateStatusDockBar();
    // The title bar of Setting\TopTitleButton.cfg under the menu bar; only
    // when the file exists (without it the bar would be an empty band).
    void CreateTopTitleBar();
    class CMainFrmTopTitle* m_pTopTitle = nullptr;
    // The active page frame's current page view, or null.
    class CViewCutPage* GetActiveCutPage();
    // Offers keys to the active page frame first; F10 goes to its active
    // view, never to the menu; Ctrl+Alt+Shift+Backspace does nothing.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Sets the client title (string 128) as the window text.
    void ApplyClientTitle();
    // Sends the message unchanged to the active page frame; 0 without one.
    LRESULT RelayToPageFrame(UINT message, WPARAM wParam, LPARAM lParam);

    CString m_strClientTitle;
    WORD m_wFrameModeFlags;

    // ---- routines nothing in this program calls (MainFrameDormant.cpp) ----
    // A non-empty text that differs from the client title becomes the
    // client title, is kept in the profile (CLIENT_TITLE, PREFIX_TITLE) and
    // becomes the window text; FALSE when nothing changed.
    BOOL SetClientTitle(LPCSTR lpszTitle);
    // Stores the frame-mode flags and closes the MDI tab bar when one
    // exists.
    void SetFrameModeFlags(WORD wFlags);
    // The page management bar's check mark is always on.
    static BOOL IsTabBarOn() { return TRUE; }
    // Shows a hidden control bar of that id or hides a shown one, then lets
    // the status bar lay itself out again; 0 when the frame has no such bar.
    BOOL ToggleControlBar(UINT nBarId);
    // A main-menu command and its update handed to the active page frame's
    // main-menu handlers; FALSE without a page frame or when it declined.
    BOOL ForwardMainMenuCommand(UINT nID);
    BOOL ForwardUpdateMainMenuCommand(CCmdUI* pCmdUI);
    // The main menu of the active page's market class (24100's menu of the
    // class), kept in the menu cache and loaded afresh on every call; NULL
    // when the class has no main menu.
    class CPimMenu* GetCachedMarketMenu();
    CommandMenuCache m_menuCache;
    // The quote requests of the pages of every frame of the frame map (the
    // active page view's current security, its view host's request) sent
    // as one batch under a new request index; the number of securities.
    // 0 when a frame shows no page view, and 0 with a run-log report when
    // a mapped window is gone or the walk fails.
    int GetAllCode();
    // The same walk: each page's current security appended to the array;
    // the array's size (0 on the same failures).
    int GetAllCodeArray(CPtrArray& stocks);
    // The first toolbar: no window is made for it.
    CMainFrameToolBar m_firstToolBar;

    // ---- closing (MainFrameClose.cpp) ----
    // With system option 26211 set (a non-zero number), "是否退出系统？"
    // (Yes/No, No the default); any answer but Yes keeps the program. Then
    // ProgramClosingFlag, the UI-state file and the end of the process; the
    // framework's close runs only when the process could not be ended.
    afx_msg void OnClose();
    // TRUE when the program may end (no question asked, or Yes).
    BOOL AskBeforeExit();
    // Closes and deletes the MDI tab bar when one exists.
    void CloseTabBar();
    // Writes the UI-state file (Setting\Torqu.UIstate): the bar layout, then
    // the command profile's state, each through its writer; never fails
    // visibly.
    void SaveBarState();
    // Reads the UI-state file back: the bar layout with the saved placement,
    // then the command profile's state; every failure is swallowed (FALSE).
    // Nothing in this program calls it.
    BOOL LoadBarState();
    // Opens SplitDir\<name> in the active page frame's page template, or
    // brings forward the document opened under that name before. FALSE for
    // a name that is no plain file name (separators, "..", a drive or a
    // device name), a missing file or no active page frame. Nothing in this
    // program calls it.
    BOOL OpenDocumentByName(LPCSTR lpszName);
    CMapStringToPtr m_documentsByName;
    WINDOWPLACEMENT m_savedPlacement = {sizeof(WINDOWPLACEMENT)};
    // ForceExitProcess.
    BOOL ForceExit(DWORD dwProcessId);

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
    // The MDI tab bar's "KQTM_ONCHANGE_ACTIVE_TAB" (a tab chosen, double
    // clicked or closed: its page opened, activated or closed; 1 when a page
    // was activated or closed) and "KQTM_ONRBUP_ACTIVE_TAB" (the page-group
    // popup or a tab's popup; 1 when a command was carried out). Both answer
    // 0 without an attached bar (the program makes none).
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRightButtonUp(WPARAM wParam, LPARAM lParam);
    // Context help (57669) goes to the active page frame as the same command.
    afx_msg void OnContextHelp();

    // Forwarding to the active page frame (nothing without one): the
    // communication settings, disconnecting every link, the page's layout
    // query (the out value cleared first) and the frame's link-sink
    // reconnection (kind, ignored value, disconnect-all flag; the fourth
    // value is not used).
    virtual void OnCommSettings();
    virtual void DisconnectAll();
    virtual int QueryLayout(int a, int b, short* pOut, int c, int d, int e, int f);
    virtual int ForwardToCommSink(int a, int b, int c, int d);

    // ---- the library's bars (MainFrameBars.cpp) ----
    // Registers the frame under the profile "Torquelin", fills it from the
    // frame's menu and makes the menu bar, docked at the top (the native
    // menu goes); FilterMenu.cfg can collapse and hide it. FALSE when the
    // bar cannot be made.
    BOOL CreateMenuBar();
    // The main menu of the active page's market (MainFrameMenus.cpp): 0
    // when there is none. The page's own menu id is not used.
    int BuildMainMenu(int nPageMenuId);
    // A new popup holding copies of the main menu's items (the page menus'
    // "插入内容"), filled and in the states its popups have when opened from
    // the menu bar; the caller owns it. NULL without a main menu.
    HMENU CreateMainMenuPopup();
    // Page toolbars have no window: nothing happens, NULL.
    CWnd* ApplyPageToolBar(UINT nToolBarId, int nUnused);
    // The FilterMenu.cfg filters; 0 when the file does not exist.
    int ApplyMainMenuFilter();
    int ApplyToolBarFilter();
    // Deletes the first item of popup nPopupPos of pMenu (NULL: the menu
    // bar's menu) whose trimmed text is the name (case-insensitive); 1 when
    // one was deleted. Submenus are not searched.
    int RemoveMenuItemByText(LPCSTR lpszName, int nPopupPos, CMenu* pMenu);
    // The popup of the MDI window list: the last one holding an item of
    // 57648-57663.
    static CMenu* GetWindowMenuPopup(CMenu* pMenuBar);
    afx_msg void OnUpdateInfoMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCustomMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateServiceMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStyleMenu(CCmdUI* pCmdUI);
    // A colour scheme (28880-28888) or font scheme (28890-28899) of the
    // 风格 menu: it becomes the current template and is applied at once.
    afx_msg void OnStyleScheme(UINT nID);
    afx_msg void OnUpdateToolsMenu(CCmdUI* pCmdUI);
    // 28902-28912: the tools menu's outside program of that command key.
    afx_msg void OnExternalProgram(UINT nID);
    afx_msg void OnUpdateSchemePlaceholder(CCmdUI* pCmdUI);
    // Registers the frame under the profile "Torquelin" and fills it from
    // the frame's menu, once.
    void RegisterCommandProfile();
    // The hidden toolbar 26151 whose pictures the menus show; it becomes
    // the program's MainToolBar. FALSE when it cannot be made.
    BOOL CreateCommandImageBar();
    // Offers the message to the menu bar's keyboard; TRUE when it took it.
    BOOL TranslateMenuBarMessage(MSG* pMsg);
    // The drawing toolbar "画线工具条" of the active page view: made on first
    // use, then hidden when shown and shown when hidden. 0 when hidden or
    // when it cannot be made.
    int ToggleFloatingToolBar();
    // 29797 toggles the drawing toolbar when nothing on the way handles it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    class CUxMenuControlBar* m_pMenuBar = nullptr;
    class CUxCommandImageBar* m_pCommandImageBar = nullptr;

    // Frame-mode bits that keep the system caption at creation.
    enum { FRAME_MODE_KEEP_CAPTION = 0x2, FRAME_MODE_KEEP_CAPTION2 = 0x8 };
    // Display option that keeps the caption and makes the whole window
    // client area.
    enum { DISPLAY_OPTION_KEEP_CAPTION = 0x100 };
    static bool IsCaptionKept();

protected:
    // Caption mode: the minimum height 0, the caption worn only while
    // maximized; a maximized frame's caption lies above the screen.
    void OnCaptionMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionNcCalcSize(WPARAM wParam, LPARAM lParam);
    // A maximized frame's border, painted on the window DC outside the
    // client: 4-pixel strips of the button face along the left, top and
    // bottom edges and a second set one pixel further in; what lies inside
    // them is erased through WM_ERASEBKGND on that DC.
    void PaintMaximizedBorder();
    // The non-client activation state (forced on while the frame stays
    // active, off while it is disabled) passed to the active page frame and
    // painted, once for each change; the system's own painting never runs.
    // 1.
    LRESULT OnCaptionNcActivate(WPARAM wParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // Destroys the dock bars, releases the keyboard wizard's library, then
    // the base.
    afx_msg void OnDestroy();
    // Id 99998: hides a visible main window, brings a hidden one back.
    afx_msg LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
    // Setting\HELP.CHM.
    afx_msg void OnHelpTopics();
    DECLARE_MESSAGE_MAP()
};

// The two writers of the UI-state file: the frame's bar layout and the
// command profile's state, each into the archive (the library's writers
// unless a caller installs others).
typedef void (*FrameBarStateWriter)(CFrameWnd* pFrame, CArchive& ar);
typedef void (*CommandProfileStateWriter)(CArchive& ar, LPCSTR lpszProfileName);
extern FrameBarStateWriter g_pfnWriteFrameBarState;
extern CommandProfileStateWriter g_pfnWriteCommandProfileState;

// Sends WM_CLOSE to every frame window of the UI thread except the main
// window, pKeep and the history-recall window (without the thread's frame
// list: to the frames of the page-name registry but pKeep); the last page
// frame may close meanwhile. 1.
int CloseOtherPageFrames(CFrameWnd* pKeep);

// The frame-mode flags of the application's main window: stored, or tested
// against a mask (0 without a main window).
void SetMainFrameModeFlags(WORD wFlags);
BOOL TestMainFrameModeFlags(WORD wMask);

// Registers the window class "CKqMainFrame" once per process.
void RegisterMainFrameClass();
#define MAIN_FRAME_CLASS_NAME "CKqMainFrame"
