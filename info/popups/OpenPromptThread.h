// COpenPromptThread: the user-interface thread of the notice window. The
// program shows server notices, login refusals and alarm notices through
// ShowPrompt without blocking the UI thread: the first call starts the
// thread, which creates the notice window (CDlgPrompt), waits a second and
// shows it; later calls replace the text of that window. Once the user has
// closed the window, the thread ends and the next call starts a new one.
//
// The shared state (the pending text, the running thread and its window)
// is guarded by one lock; texts reach the window by a posted message, so
// the caller never waits for the prompt thread.
#pragma once
#include "fw/afxwin.h"

class CDlgPrompt;

class COpenPromptThread : public CWinThread
{
    DECLARE_DYNCREATE(COpenPromptThread)
public:
    COpenPromptThread();
    virtual ~COpenPromptThread();

    // Creates the window with the pending text, waits 1000 ms, takes a text
    // given meanwhile and shows the window as the thread's main window.
    virtual BOOL InitInstance();
    // Leaves the shared state; a text that reached the closing window too
    // late starts a new thread.
    virtual int ExitInstance();

    CDlgPrompt* m_pWindow;   // cleared by the window when it goes

protected:
    // The window's "take the pending text" message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
};

// Shows the text in the notice window (see above); never blocks.
void ShowPrompt(LPCSTR lpszText);
// The notice window's handle while one exists (tests), else NULL.
HWND GetPromptWindow();
