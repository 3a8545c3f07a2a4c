// CLinkReceiver: the window a program window's links report their events
// to, on a thread of its own. It inflates a received compressed answer
// there (InflateAhead, within the receiving road's limits) and hands every
// event on to the program's window from a second thread of its own, in
// the order the events came: a compressed answer, however large, is
// inflated before the window is asked, so it never holds up the windows.
// An event is handed on while its sender waits, except the plain quote
// pushes: those are taken at once and wait, merged (CPushCoalescer), until
// the window is free, so a flood of pushes reaches the window as a few
// packets of the latest quotes and every trade, not as thousands of
// messages. Any other event goes to the window after the pushes that came
// before it. What waits is bounded: past the bound a push's sender waits
// for the window as any other sender does.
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
    static DWORD WINAPI DeliveryProc(LPVOID pParam);
};
