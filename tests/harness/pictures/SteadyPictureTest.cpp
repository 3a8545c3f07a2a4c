// The wait for a steady picture (tests/support/WindowCapture.h): a picture
// is steady once the window's thread has painted what it owes, however long
// its thread was kept from painting, and a picture that changes within the
// quiet time is waited past.
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <vector>

using namespace testsupport;

namespace {

const char PAINTED_CLASS[] = "SteadyPictureWindow";
const COLORREF GREY = RGB(128, 128, 128);
const COLORREF RED = RGB(255, 0, 0);

// The colour the window paints, and the window's thread's own count of the
// messages sent to it that it has answered.
std::atomic<COLORREF> g_crPaint(GREY);
std::atomic<int> g_nAnswered(0);

// A flash: three colours, each for three ticks of the window's timer.
void CALLBACK FlashTick(HWND hWnd, UINT, UINT_PTR nId, DWORD)
{
    static const COLORREF colours[] = {RED, RGB(0, 0, 255), RGB(0, 160, 0)};
    static int nTick = 0;
    g_crPaint = colours[nTick / 3];
    InvalidateRect(hWnd, NULL, FALSE);
    if (++nTick == 9)
    {
        KillTimer(hWnd, nId);
        nTick = 0;
    }
}

LRESULT CALLBACK PaintedProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_NULL:
        g_nAnswered++;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_APP + 1:
        SetTimer(hWnd, 1, 30, FlashTick);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        HBRUSH hBrush = CreateSolidBrush(g_crPaint);
        RECT rc;
        GetClientRect(hWnd, &rc);
        FillRect(hDC, &rc, hBrush);
        DeleteObject(hBrush);
        EndPaint(hWnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

// A window of a thread of its own, which paints it in the colour of the
// moment. Asked to, the thread is kept busy: it answers the messages sent
// to it and takes nothing else (no paint) until it has answered a number
// of them after the ask, or is let go.
class PaintingThread
{
public:
    PaintingThread()
    {
        m_hReady = CreateEventA(NULL, TRUE, FALSE, NULL);
        m_hLetGo = CreateEventA(NULL, TRUE, FALSE, NULL);
        m_hThread = CreateThread(NULL, 0, Run, this, 0, &m_dwThread);
        WaitForSingleObject(m_hReady, WAIT_DEADLINE);
    }
    ~PaintingThread()
    {
        SetEvent(m_hLetGo);
        PostThreadMessageA(m_dwThread, WM_QUIT, 0, 0);
        WaitForSingleObject(m_hThread, WAIT_DEADLINE);
        CloseHandle(m_hThread);
        CloseHandle(m_hLetGo);
        CloseHandle(m_hReady);
    }
    HWND Window() const { return m_hWnd; }
    // The thread is busy from its next message on, until it has answered
    // nAnswers messages sent to it.
    void KeepBusy(int nAnswers)
    {
        m_nBusyFor = nAnswers;
        PostMessageA(m_hWnd, WM_APP, 0, 0);
    }
    bool Busy() const { return m_bBusy; }
    void LetGo() { SetEvent(m_hLetGo); }

private:
    static DWORD WINAPI Run(LPVOID pv)
    {
        PaintingThread& t = *(PaintingThread*)pv;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PaintedProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = PAINTED_CLASS;
        RegisterClassA(&wc);
        t.m_hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, PAINTED_CLASS, "", WS_POPUP | WS_VISIBLE, 60,
                                   60, 120, 90, NULL, NULL, wc.hInstance, NULL);
        SetEvent(t.m_hReady);
        MSG msg;
        while (GetMessageA(&msg, NULL, 0, 0) > 0)
        {
            if (msg.message == WM_APP)
            {
                const int nUntil = g_nAnswered + t.m_nBusyFor;
                t.m_bBusy = true;
                // Sent messages are answered inside the wait; posted ones
                // and paints wait.
                while (g_nAnswered < nUntil &&
                       MsgWaitForMultipleObjects(1, &t.m_hLetGo, FALSE, WAIT_DEADLINE, QS_SENDMESSAGE) ==
                           WAIT_OBJECT_0 + 1)
                    PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                t.m_bBusy = false;
                continue;
            }
            DispatchMessageA(&msg);
        }
        DestroyWindow(t.m_hWnd);
        return 0;
    }

    HANDLE m_hReady = NULL, m_hLetGo = NULL, m_hThread = NULL;
    DWORD m_dwThread = 0;
    HWND m_hWnd = NULL;
    std::atomic<int> m_nBusyFor{0};
    std::atomic<bool> m_bBusy{false};
};

std::vector<DWORD> PictureOf(HWND hWnd)
{
    int cx = 0, cy = 0;
    return CaptureWindow(hWnd, true, cx, cy);
}

// The share of the picture's pixels in the colour (0x00RRGGBB).
double Share(const std::vector<DWORD>& picture, COLORREF cr)
{
    const DWORD dw = (DWORD)GetRValue(cr) << 16 | (DWORD)GetGValue(cr) << 8 | GetBValue(cr);
    size_t n = 0;
    for (DWORD p : picture)
        n += p == dw;
    return picture.empty() ? 0 : (double)n / picture.size();
}

} // namespace

// The window's thread is kept from painting for longer than the quiet time
// after its window was invalidated: the picture from before stays on the
// screen meanwhile, and is not steady until the thread has painted.
TEST(SteadyPicture, AWindowWhoseThreadOwesAPaintIsNotSteadyUntilItPaints)
{
    g_crPaint = GREY;
    PaintingThread painter;
    const HWND hWnd = painter.Window();
    ASSERT_NE(hWnd, (HWND)NULL);
    std::vector<DWORD> picture;
    ASSERT_TRUE(WaitForSteadyPicture(hWnd, [&] { return PictureOf(hWnd); }, 50, "the grey window", &picture));
    EXPECT_GT(Share(picture, GREY), 0.9);

    // Busy until it has answered three messages sent to it: a wait that only
    // counts the time sees the grey picture stay for far longer than 50 ms.
    painter.KeepBusy(3);
    ASSERT_TRUE(WaitFor([&] { return painter.Busy(); }, "the painting thread busy"));
    g_crPaint = RED;
    InvalidateRect(hWnd, NULL, FALSE);
    const ::testing::AssertionResult steady =
        WaitForSteadyPicture(hWnd, [&] { return PictureOf(hWnd); }, 50, "the red window", &picture);
    painter.LetGo();
    ASSERT_TRUE(steady);
    EXPECT_GT(Share(picture, RED), 0.9) << "the picture steady only once the thread painted";
}

// A window that changes again within the quiet time (a flash: three colours
// a few of its thread's timer ticks apart) is steady only in its last colour.
TEST(SteadyPicture, AFlashWithinTheQuietTimeIsWaitedPast)
{
    g_crPaint = GREY;
    PaintingThread painter;
    const HWND hWnd = painter.Window();
    ASSERT_NE(hWnd, (HWND)NULL);
    std::vector<DWORD> picture;
    ASSERT_TRUE(WaitForSteadyPicture(hWnd, [&] { return PictureOf(hWnd); }, 50, "the grey window", &picture));

    // The flash runs on the window's thread's timer.
    PostMessageA(hWnd, WM_APP + 1, 0, 0);
    ASSERT_TRUE(WaitForSteadyPicture(hWnd, [&] { return PictureOf(hWnd); }, 400, "the flash over", &picture));
    EXPECT_GT(Share(picture, RGB(0, 160, 0)), 0.9) << "steady in the flash's last colour";
}
