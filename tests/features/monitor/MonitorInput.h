// Real input for the server monitor's tests: keys typed, drags made with
// the mouse, a window's pixels, and a top-level parent that records the
// chart windows' point reports.
#pragma once
#include "features/dormant/ServerDataDrawWnd.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include <windows.h>
#include <vector>

namespace monitortest {

inline void SendKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> in;
    for (WORD vk : keys)
    {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = vk;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// A left-button drag between two client points of the window, in small
// steps as a hand makes it.
inline void Drag(HWND hWnd, POINT from, POINT to)
{
    ::ClientToScreen(hWnd, &from);
    ::ClientToScreen(hWnd, &to);
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN) - 1, cyScreen = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    auto move = [&](int x, int y, DWORD dwFlags) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = x * 65535 / cxScreen;
        in.mi.dy = y * 65535 / cyScreen;
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwFlags;
        ::SendInput(1, &in, sizeof(in));
    };
    move(from.x, from.y, 0);
    move(from.x, from.y, MOUSEEVENTF_LEFTDOWN);
    for (int k = 1; k <= 8; k++)
        move(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8, 0);
    move(to.x, to.y, MOUSEEVENTF_LEFTUP);
}

// The colour of one client pixel as the window shows it (0x00RRGGBB).
inline DWORD PixelAt(HWND hWnd, int x, int y)
{
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(hWnd, false, cx, cy);
    if (x < 0 || y < 0 || x >= cx || y >= cy)
        return 0xFFFFFFFF;
    return pixels[(size_t)y * cx + x];
}

// A visible top-level window that keeps each point report's values.
class ReportParent : public CWnd
{
public:
    struct Report
    {
        std::vector<long> values;
        long lTime;
    };
    std::vector<Report> m_reports;
    size_t m_nValues = 7;   // the values a report carries

    BOOL Make(int cx, int cy)
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                        "charts", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(20, 20, 20 + cx, 20 + cy), NULL, 0);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SERVER_DATA_POINT)
        {
            const long* p = (const long*)wParam;
            m_reports.push_back(Report{std::vector<long>(p, p + m_nValues), (long)lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace monitortest
