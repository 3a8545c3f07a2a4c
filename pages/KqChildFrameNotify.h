// The page frame's notification services ("Compile Data" codes other than
// the price-alarm switches): the progress windows of picking and block
// statistics, the alarm engine's hits, and the data services of the
// formula DLL and the grids. The windows live across page frames.
#pragma once
#include "fw/afxwin.h"

class CWaitProgressDlg;

// The progress record of a running calculation (code 17).
struct FrameCalcProgress
{
    long lDone;
    long lTotal;
};

// The picking progress window while it exists, else null; shown (made when
// missing) with a text and its stop mode.
CWaitProgressDlg* GetPickingProgressWindow();
CWaitProgressDlg* ShowPickingProgressWindow(CWnd* pParent, LPCSTR lpszText, int nMode);
// The block statistics' progress window while it exists, else null.
CWaitProgressDlg* GetStatisticsProgressWindow();
// The same window (shared with the data jobs' progress) made when missing
// or dead, with its stop mode; null without its template.
CWaitProgressDlg* EnsureStatisticsProgressWindow(CWnd* pParent, int nMode);
void CloseStatisticsProgressWindow();
// A data job's progress window was opened ("PIM_DOWNLOADDATA_MSG" state 0).
BOOL IsDataProgressShown();
// The block statistics window (code 22) while it exists, else null.
CWnd* GetStatisticsWindow();
// The block list of the running statistics (codes 10 to 12), or null.
struct BlockStatTree* GetBlockStatTree();
// Whether the alarm sound plays; the alarm engine window (code 28).
BOOL IsFrameAlarmSoundOn();
CWnd* GetAlarmEngineWindow();

// The alarm sound player: a path starts a looping sound, null stops it.
// Tests may replace it.
typedef void (*FrameAlarmSoundFn)(LPCSTR lpszPath);
extern FrameAlarmSoundFn g_pfnFrameAlarmSound;
// The program's notice window (its own thread; never blocks the caller):
// server notices, login refusals and alarm notices of the page frames go
// there. Installed by the program; without it the texts are dropped.
typedef void (*NoticePromptFn)(LPCSTR lpszText);
extern NoticePromptFn g_pfnShowNoticePrompt;
