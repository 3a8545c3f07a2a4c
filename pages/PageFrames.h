// Program-wide state of the page frames: the frame created last, the
// registry of open page frames by page name, the current page frame, the
// switch that lets data requests leave, and the program-wide local link
// handle and closing flag.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;

// The page frame created last; every application page frame sets it when
// it is constructed and clears it when any such frame goes.
extern CKqChildFrame* LastCreatedPageFrame;
// Non-zero once the main frame has begun to close.
extern long ProgramClosingFlag;
// Set while CloseOtherPageFrames closes frames: the last page frame may
// close then.
extern BYTE g_bClosingOtherFrames;
// The history-recall window, kept open by CloseOtherPageFrames (none yet).
extern HWND g_hHistoryRecallWnd;
// The handle of the program-wide local link (0 while not connected).
extern long g_lLocalLinkHandle;

// The current page frame: the active frame of the given frame (null: the
// calling thread's main window when it is a frame) when it is a live page
// frame, else LastCreatedPageFrame; null when the frame has no window.
CKqChildFrame* GetActiveChildFrame(CFrameWnd* pFrame = NULL);

// The page-name registry: one frame per page name (any case). A frame
// registered again leaves its old name; a name another open frame holds
// stays with that frame. The frame registered under the name (null for an
// empty name). The name of a frame goes to the visited pages first.
CKqChildFrame* RegisterPageFrameName(LPCSTR lpszName, CKqChildFrame* pFrame);
void UnregisterPageFrame(CKqChildFrame* pFrame);
// The open page frame registered under the name, or null.
CKqChildFrame* FindPageFrameByName(LPCSTR lpszName);
// The visited pages: the names of the pages shown, oldest first; a name
// is appended unless it is the last one (exact comparison) or the frame is
// null, the oldest going first once the list holds more than 20.
void RememberPageName(CKqChildFrame* pFrame, LPCSTR lpszName);
// The frame's name in the page-name registry remembered (nothing while it
// has none).
void RememberFramePageName(CKqChildFrame* pFrame);
void GetVisitedPageNames(CStringArray& names);
// The number of live page frames.
int CountPageFrames();
// The frames of the page-name registry (each once).
void GetRegisteredPageFrames(CPtrArray& frames);

// While 0 no data request leaves the page frames; the previous value.
int SetRequestSendEnabled(int nEnabled);
int IsRequestSendEnabled();

// The main frame's work area in screen coordinates: the main window's
// rectangle with its left and right edges moved in by the frame width,
// less every visible control bar docked on the main frame (on the side it
// is docked at) and less the status bar (its height and one and a half
// frame heights, from the bottom). FALSE, and the rectangle untouched,
// when the thread's main window is no MDI main frame.
BOOL GetFreeClientRect(RECT* pRect);

// The next page frame of the MDI frame becomes active (WM_MDINEXT to its
// MDI client; bPrevious: the one before), the active one going behind the
// others. Nothing when no other child of the client has the visible style
// (the client passes over hidden and disabled ones): it would only restore
// a maximised active frame. TRUE when another frame was activated.
BOOL ActivateNextPageFrame(CMDIFrameWnd* pMain, BOOL bPrevious = FALSE);

// TRUE when [p, p + nSize) is committed, readable memory of this process.
BOOL IsReadableRecord(const void* p, size_t nSize);
