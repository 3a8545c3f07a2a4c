// TimedMessageBox: the system message box that closes itself after a time
// limit, a line under its text counting the remaining seconds down.
#pragma once
#include "fw/afx.h"

// Shows MessageBox(owner, text, caption, type) (owner 0: the application's
// main window) and posts WM_COMMAND nCommand to it once nLimitMs have
// passed, which closes it with that result. With a countdown format (a
// printf format taking one int, e.g. "\n等待时间: %i 秒") the box shows the
// text followed by the formatted whole seconds left, renewed every second.
// *pAnswered (when given): TRUE when the user closed the box, FALSE when the
// time did. Boxes shown at the same time count down independently.
int TimedMessageBox(UINT nType, LPCTSTR lpszText, LPCTSTR lpszCaption, int nLimitMs, UINT nCommand,
                    LPCTSTR lpszCountdownFormat, HWND hOwner, BOOL* pAnswered);

// The clock the boxes count by, in milliseconds (GetTickCount when none is
// set or after SetTimedMessageBoxClock(NULL)). A box reads it when it shows
// and at each once-a-second tick that finds the box.
typedef DWORD (*TimedMessageBoxClock)();
void SetTimedMessageBoxClock(TimedMessageBoxClock pfnClock);
