// CLinkReceiver: the window a program window's links report their events
// to, on a thread of its own. It inflates a received compressed answer
// there (InflateAhead, within the receiving road's limits) and hands every
// event on to the program's window with the same message, waiting for it
// to be handled: the program's window sees the events as the library sent
// them, in their order, but a compressed answer, however large, is inflated
// before the window is asked, so it never holds up the windows.
#pragma once
#include "fw/afx.h"

class CLinkReceiver
{
public:
    // The receiver of the program's window, made on first use (one per
    // window); the window itself when no receiver can be made.
    static HWND ReceiverFor(HWND hTarget);
    // The program's window a receiver hands on to; any other window is its
    // own target.
    static HWND TargetOf(HWND hWnd);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI ThreadProc(LPVOID pParam);
};
