// Real input for the library's window tests: a second thread drives mouse
// and keys with SendInput (the menu hooks see hardware input only), each
// event sent once the test's UI thread has taken the one before (and key
// presses more than 20 ms apart, as a person types), while that
// thread pumps its messages through the framework's pre-translation (so
// frames see their keys). The events go through the UI thread, whose
// windows take them (testsupport::InputThread), and a press or release
// carries the point of the move before it: a late note of an earlier
// pointer place cannot send it elsewhere. The keys and buttons the driver
// sends down are noted as held (testsupport::DriversHold): a driver whose
// wait runs out releases them, and so does the end of the test.
#pragma once
#include "fw/afxwin.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include <gtest/gtest.h>
#include "support/HeldInput.h"
#include "support/InputThread.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <functional>
#include <string>
#include <vector>

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace UxInput {

struct Step
{
    enum Kind { MOVE, LDOWN, LUP, LCLICK, KEY, KEYDOWN, KEYUP, UNTIL, CANCEL, FOREGROUND } kind;
    int x, y;   // MOVE: screen point; KEY*: x the virtual key; FOREGROUND: x the window
    std::function<bool()> until = nullptr;   // UNTIL: what the next step waits for
    const char* what = "";                    // UNTIL: its name, for a wait that runs out
};

inline Step Move(POINT pt) { return {Step::MOVE, pt.x, pt.y}; }
inline Step Move(int x, int y) { return {Step::MOVE, x, y}; }
inline Step LDown() { return {Step::LDOWN, 0, 0}; }
inline Step LUp() { return {Step::LUP, 0, 0}; }
inline Step LClick() { return {Step::LCLICK, 0, 0}; }
inline Step Key(int vk) { return {Step::KEY, vk, 0}; }
inline Step KeyDown(int vk) { return {Step::KEYDOWN, vk, 0}; }
inline Step KeyUp(int vk) { return {Step::KEYUP, vk, 0}; }
// The next step waits until the condition holds, looked at on the UI
// thread between two of its messages.
inline Step Until(std::function<bool()> condition, const char* pszWhat)
{
    return {Step::UNTIL, 0, 0, condition, pszWhat};
}
// The top menu of the tracking shown and taking input (its show animation
// swallows what comes before its end).
inline bool MenuTakesInput()
{
    CUxPopupMenuWnd* pTop = CUxPopupMenuSite::Instance().GetTopMenu();
    return pTop != NULL && pTop->GetSafeHwnd() != NULL && !pTop->IsSwallowingInput();
}
inline Step UntilMenuTakesInput() { return Until(MenuTakesInput, "the menu to take input"); }
// The window in the foreground and active on the UI thread.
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
    testsupport::DriversHold().NoteMouse(dwFlags);
    testsupport::SendInputOnTaker(1, &in);
}

inline void SendKey(int vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = (WORD)vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    testsupport::DriversHold().NoteKey((WORD)vk, bUp);
    testsupport::SendInputOnTaker(1, &in);
}

// The menus pass on a key pressed within 20 ms of the one before (a
// repeat, not a person's key): each press goes more than that after the UI
// thread was seen to take the one before.
const DWORD KEY_GAP_MS = 20;

// When the driver's last key press was seen taken, in this run of input or
// an earlier one (0: none yet).
inline DWORD& LastKeyTaken()
{
    static DWORD dw = 0;
    return dw;
}

// A driver's way of sending, and what it ran into: the first wait of its
// that ran out.
struct DriverRun
{
    std::string strFailure;

    bool Wait(const ::testing::AssertionResult& result)
    {
        if (!result && strFailure.empty())
            strFailure = result.message();
        return (bool)result;
    }
    // Each event goes once the UI thread has taken the one before.
    bool Taken() { return Wait(testsupport::WaitForInputTakenOnTaker("the UI thread to take the input")); }
    // A key press, once the time since the last one has passed; taken.
    bool Press(int vk)
    {
        DWORD& dwKeyTaken = LastKeyTaken();
        if (dwKeyTaken != 0 &&
            !Wait(testsupport::WaitFor([&] { return ::GetTickCount() - dwKeyTaken > KEY_GAP_MS; },
                                       "the time between two key presses")))
            return false;
        SendKey(vk, false);
        const bool bTaken = Taken();
        dwKeyTaken = ::GetTickCount();
        return bTaken;
    }
};

// The steps a driver thread sends, and its run.
struct DriverSteps
{
    const std::vector<Step>* pSteps;
    DriverRun run;
};

inline DWORD WINAPI Driver(LPVOID pv)
{
    DriverRun& run = ((DriverSteps*)pv)->run;
    for (const Step& s : *((DriverSteps*)pv)->pSteps)
    {
        if (!run.Taken())
            break;
        switch (s.kind)
        {
        case Step::MOVE: SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, s.x, s.y); break;
        case Step::LDOWN: SendMouse(MOUSEEVENTF_LEFTDOWN); break;
        case Step::LUP: SendMouse(MOUSEEVENTF_LEFTUP); break;
        case Step::LCLICK:
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            if (run.Taken())
                SendMouse(MOUSEEVENTF_LEFTUP);
            break;
        case Step::KEY:
            if (run.Press(s.x))
                SendKey(s.x, true);
            break;
        case Step::KEYDOWN: run.Press(s.x); break;
        case Step::KEYUP: SendKey(s.x, true); break;
        case Step::UNTIL:
            run.Wait(testsupport::WaitFor([&] { return testsupport::HoldsOnTaker(s.until); }, s.what));
            break;
        case Step::CANCEL:
            if (CUxPopupMenuWnd* pTop = CUxPopupMenuSite::Instance().GetTopMenu())
                ::PostMessage(pTop->GetSafeHwnd(), WM_CANCELMODE, 0, 0);
            break;
        case Step::FOREGROUND:
        {
            const HWND hWnd = (HWND)(INT_PTR)s.x;
            ::SetForegroundWindow(hWnd);
            run.Wait(testsupport::WaitFor([&] {
                return ::GetForegroundWindow() == hWnd &&
                       testsupport::HoldsOnTaker([&] { return ::GetActiveWindow() == hWnd; });
            }, "the window in the foreground"));
            break;
        }
        }
        if (!run.strFailure.empty())
            break;
    }
    // Whatever is held goes up when a wait ran out, so that the UI thread's
    // loops (a drag, a menu) end and the next steps meet nothing held.
    if (!run.strFailure.empty())
        testsupport::DriversHold().ReleaseAll();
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

// Pumps this thread's messages for the time: what a test gives a thing
// that should not happen to show that it does not.
inline void PumpFor(DWORD ms)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        Pump();
        const DWORD dwWaited = ::GetTickCount() - dwStart;
        if (dwWaited >= ms)
            return;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, ms - dwWaited, QS_ALLINPUT);
    }
}

// Runs the steps on a second thread while this thread pumps; once this
// thread has taken the input, pumps on through what it caused.
inline void RunInput(const std::vector<Step>& steps)
{
    const testsupport::InputThread taker;
    LastMovePlace() = POINT{-1, -1};
    DriverSteps driver = {&steps, DriverRun()};
    HANDLE hThread = ::CreateThread(NULL, 0, Driver, (LPVOID)&driver, 0, NULL);
    ASSERT_NE(hThread, (HANDLE)NULL);
    const DWORD dwStart = ::GetTickCount();
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount() - dwStart < 3 * testsupport::WAIT_DEADLINE)
        Pump();
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 0)) << "the input driver did not end";
    ::CloseHandle(hThread);
    EXPECT_TRUE(driver.run.strFailure.empty()) << driver.run.strFailure;
    EXPECT_TRUE(testsupport::WaitFor([] {
        Pump();
        return testsupport::InputTaken();
    }, "the input taken"));
    EXPECT_TRUE(testsupport::PumpThroughQueue(Pump));
}

inline POINT ScreenCentre(CWnd* pWnd, const RECT& rcClient)
{
    CRect rc(rcClient);
    pWnd->ClientToScreen(&rc);
    return rc.CenterPoint();
}

} // namespace UxInput
