// Input that a helper thread of a test sends for the windows of the test's
// own thread. Under Wine a pointer event moves the display's pointer, and
// the display notes each new place to the thread of the window under it,
// which takes the note as a move of its own when it next reads the
// display's events. That thread passes over the notes older than the last
// move of the display's pointer that it made itself, but not those of a
// move another thread made: after a move sent from a helper thread, the
// note of an earlier place can come after it and put the pointer back
// there, and a press then lands at the earlier place. Sent on the thread
// whose windows take them, the events leave no such note behind them.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace testsupport {

// While one stands, the input of SendInputOnTaker goes through the thread
// that made it (the test's thread, which takes messages while its helper
// thread sends). One made while another stands stands in its place until
// it goes.
class InputThread
{
public:
    InputThread();
    ~InputThread();
    InputThread(const InputThread&) = delete;
    InputThread& operator=(const InputThread&) = delete;

private:
    HWND m_hWnd;
    HWND m_hBefore;
};

// Sends the events as SendInput does: on the thread of the InputThread that
// stands, or on this thread when none stands or this is that thread. The
// number of events sent (0 when that thread did not take the call within
// the wait deadline).
UINT SendInputOnTaker(UINT nInputs, INPUT* pInputs);

// Runs the function on the thread of the InputThread that stands (here when
// none stands or this is that thread), and returns when it has run.
void RunOnTaker(const std::function<void()>& fn);

// Whether the condition holds, looked at on the thread of the InputThread
// that stands (here when none stands or this is that thread): for what that
// thread's windows show, read between two of its messages. False when that
// thread did not take the look within the wait deadline.
bool HoldsOnTaker(const std::function<bool()>& condition);

// Waits until the thread of the InputThread that stands has taken from its
// queue all the input sent for its windows, looked at on that thread. A
// helper thread that sends one event after another waits so before each:
// the event before has then been taken, passed through the thread's hooks
// and handled up to the thread's next look for messages (a menu or drag
// loop it started is running), and the next event lands on what it left.
::testing::AssertionResult WaitForInputTakenOnTaker(const std::string& strWhat);

} // namespace testsupport
