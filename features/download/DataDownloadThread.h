// CDataDownloadThread: a user-interface thread that hosts one modeless
// window of the data tools (a download dialog, the background link window)
// as its main window, so that long transfers and their link events never
// wait for the main window's message loop. The thread ends with its window.
#pragma once
#include "fw/afxwin.h"
#include "controls/PimBaseDialog.h"

class CDataDownloadThread : public CWinThread
{
    DECLARE_DYNCREATE(CDataDownloadThread)
public:
    CDataDownloadThread();

    // Creates the window it was started for (its CreateModeless) and makes
    // it the thread's main window. FALSE, ending the thread at once, when
    // there is no window or it cannot be created (the object is deleted).
    virtual BOOL InitInstance();

    // The window this thread takes when it starts; set before it runs.
    CPimBaseDialog* m_pStartWindow;

private:
    // The window's self-deleting owner reference: cleared and the object
    // deleted when the window is gone.
    CPimBaseDialog* m_pOwnedWindow;
};

// Starts a CDataDownloadThread (highest priority) for the window, which
// the thread creates and owns. Remembers the calling thread's main window
// the first time. FALSE (with the window deleted) when the thread cannot
// start. Each thread takes only the window it was started for.
BOOL StartDataDownloadThread(CPimBaseDialog* pWindow);

// The application's main window remembered by the first start (NULL
// before): the data tools relay answers to it and hide or show it.
HWND GetDataDownloadMainWindow();
