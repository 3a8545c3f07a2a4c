// CKqControlApp: the application base of the page framework: the profile
// (Setting\Torquelin.ini, never the registry), the resource library, the
// display settings and the ex-rights mode, the guarded message loop, and
// page opening by type (CreatePageFrame).
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;

class CKqControlApp : public CWinApp
{
    DECLARE_DYNAMIC(CKqControlApp)
public:
    CKqControlApp();
    virtual ~CKqControlApp();

    // The configuration part of the start-up; TRUE.
    virtual BOOL InitInstance();
    // The framework's loop; an exception that escapes a handler ends it with
    // one run-log line (none while the program closes); 0.
    virtual int Run();
    // A released F12 is swallowed.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
    // The framework's exit (the ex-rights mode is on disk already).
    virtual int ExitInstance();
    virtual BOOL PumpMessage();
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    // The framework's steps; a new-file command line runs the new-page
    // command (once more without a main window, [System] LastOpenDoc
    // deleted first).
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Runs the program's main window inside a host window: the profile's
    // settings with four recent files, a single-document template (resource
    // 10111) of the page document, the page frame and the view class, a new
    // document with [System] LastOpenDoc cleared; then the main window,
    // repainted, becomes a child of the host without a menu (style WS_CHILD,
    // shown maximised) and is remembered (g_hEmbeddedMainWnd), and the
    // shell command's retry is switched off. The main window's handle; null
    // without a host or a main window.
    HWND RunInHostWindow(HWND hHost, CRuntimeClass* pViewClass);

    // Reads [system] 除权设置 into the display settings' switch word and the
    // ex-rights flags of the program's main data source (InstallMainDataSource):
    // -1 forward, 1 backward, else none.
    static void ApplyExRightsMode(int nMode);
    // The mode the current flags stand for (-1, 1 or 0).
    static int GetExRightsMode();
    // Sets the main data source's ex-rights flags for the mode (-1 forward,
    // 1 backward, else none) and stores the mode.
    static void SetExRightsFlags(int nMode);
    // Writes GetExRightsMode to [system] 除权设置 when the profile holds
    // another value: the program ends without ExitInstance, so the mode is
    // stored when it changes.
    static void StoreExRightsMode();

    CString m_strUiStateFile;    // Setting\Torqu.UIstate
    CString m_strUiProfileName;  // "Torquelin"
    CString m_strReserved;
    // A new-file command line that made no main window tries once more with
    // [System] LastOpenDoc deleted, while this is on (the default).
    BOOL m_bRetryLastOpenDoc;

protected:
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bHandlerException;    // an exception left a handler during this message
};

// The host window and the main window of the embedding entry (null while
// the program runs on its own).
extern HWND g_hEmbeddingHost;
extern HWND g_hEmbeddedMainWnd;

// Opens or activates the page frame of a page type through the document
// manager (see OpenPageByType); the frame when its window lives, else null
// (also when no document manager exists or anything throws).
CKqChildFrame* CreatePageFrame(long nPageType, int bOpen, void* pArgument, const UINT* pCommand, void* pUnused);

// Loads ResourceDll.dll from the program folder (by full path only) and
// calls its PimLoad with the program folder and 0. TRUE when called.
BOOL CallResourceLibrary();
