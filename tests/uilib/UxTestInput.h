// Real input for the library's window tests: a second thread drives mouse
// and keys with SendInput (the menu hooks see hardware input only), keys
// more than 20 ms apart, while the test's UI thread pumps its messages
// through the framework's pre-translation (so frames see their keys). The
// events go through the UI thread, whose windows take them
// (testsupport::InputThread), and a press or release carries the point of
// the move before it: a late note of an earlier pointer place cannot send
// it elsewhere.
#pragma once
#include "fw/afxwin.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <gtest/gtest.h>
#include "support/InputThread.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <vector>

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace UxInput {

struct Step
{
    enum Kind { MOVE, LDOWN, LUP, LCLICK, KEY, KEYDOWN, KEYUP, WAIT, CANCEL, FOREGROUND } kind;
    int x, y;   // MOVE: screen point; KEY*: x the virtual key; WAIT: x ms; FOREGROUND: x the window
};

inline Step Move(POINT pt) { return {Step::MOVE, pt.x, pt.y}; }
inline Step Move(int x, int y) { return {Step::MOVE, x, y}; }
inline Step LDown() { return {Step::LDOWN, 0, 0}; }
inline Step LUp() { return {Step::LUP, 0, 0}; }
inline Step LClick() { return {Step::LCLICK, 0, 0}; }
inline Step Key(int vk) { return {Step::KEY, vk, 0}; }
inline Step KeyDown(int vk) { return {Step::KEYDOWN, vk, 0}; }
inline Step KeyUp(int vk) { return {Step::KEYUP, vk, 0}; }
inline Step Wait(int ms) { return {Step::WAIT, ms, 0}; }
inline Step Foreground(HWND h) { return {Step::FOREGROUND, (int)(INT_PTR)h, 0}; }

// Where the driver's last move put the pointer ({-1, -1}: none yet).
inline POINT& LastMovePlace()
{
    static POINT pt = {-1, -1};
    return pt;
}

// A pointer event; a button event carries the place of the last move, when
// the driver made one.
inline void SendMouse(DWORD dwFlags, int x = 0, int y = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE)
    {
        const POINT pt = {x, y};
        in = testsupport::AbsoluteMouseInput(pt, dwFlags);
        LastMovePlace() = pt;
    }
    else if (LastMovePlace().x >= 0)
        in = testsupport::AbsoluteMouseInput(LastMovePlace(), dwFlags);
    testsupport::SendInputOnTaker(1, &in);
}

inline void SendKey(int vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = (WORD)vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    testsupport::SendInputOnTaker(1, &in);
}

inline DWORD WINAPI Driver(LPVOID pv)
{
    const std::vector<Step>& steps = *(const std::vector<Step>*)pv;
    for (const Step& s : steps)
    {
        switch (s.kind)
        {
        case Step::MOVE: SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, s.x, s.y); break;
        case Step::LDOWN: SendMouse(MOUSEEVENTF_LEFTDOWN); break;
        case Step::LUP: SendMouse(MOUSEEVENTF_LEFTUP); break;
        case Step::LCLICK:
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            ::Sleep(40);
            SendMouse(MOUSEEVENTF_LEFTUP);
            break;
        case Step::KEY:
            SendKey(s.x, false);
            ::Sleep(40);
            SendKey(s.x, true);
            break;
        case Step::KEYDOWN: SendKey(s.x, false); break;
        case Step::KEYUP: SendKey(s.x, true); break;
        case Step::WAIT: ::Sleep(s.x); break;
        case Step::CANCEL:
            if (CUxPopupMenuWnd* pTop = CUxPopupMenuSite::Instance().GetTopMenu())
                ::PostMessage(pTop->GetSafeHwnd(), WM_CANCELMODE, 0, 0);
            break;
        case Step::FOREGROUND: ::SetForegroundWindow((HWND)(INT_PTR)s.x); break;
        }
        ::Sleep(60);
    }
    return 0;
}

inline void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (!AfxPreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

inline void PumpFor(DWORD ms)
{
    const DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < ms)
    {
        Pump();
        ::Sleep(10);
    }
}

// Runs the steps on a second thread while this thread pumps; once this
// thread has taken the input, pumps a little longer for what the last step
// caused.
inline void RunInput(const std::vector<Step>& steps)
{
    const testsupport::InputThread taker;
    LastMovePlace() = POINT{-1, -1};
    HANDLE hThread = ::CreateThread(NULL, 0, Driver, (LPVOID)&steps, 0, NULL);
    ASSERT_NE(hThread, (HANDLE)NULL);
    const DWORD dwStart = ::GetTickCount();
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount() - dwStart < testsupport::WAIT_DEADLINE)
        Pump();
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 0)) << "the input driver did not end";
    ::CloseHandle(hThread);
    EXPECT_TRUE(testsupport::WaitFor([] {
        Pump();
        return testsupport::InputTaken();
    }, "the input taken"));
    PumpFor(200);
}

inline POINT ScreenCentre(CWnd* pWnd, const RECT& rcClient)
{
    CRect rc(rcClient);
    pWnd->ClientToScreen(&rc);
    return rc.CenterPoint();
}

} // namespace UxInput
