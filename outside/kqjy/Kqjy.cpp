// kqjy.dll: an owned window standing for the trading window.
#include <windows.h>

namespace {

const char WINDOW_CLASS[] = "TorquTradeWindow";
HINSTANCE g_hInstance = NULL;

LRESULT CALLBACK TradeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        ShowWindow(hWnd, SW_HIDE);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        g_hInstance = hInstance;
    return TRUE;
}

// The trading window owned by hOwner, hidden until its caller shows it.
extern "C" HWND WINAPI CreateJyWindow(HWND hOwner, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TradeProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = WINDOW_CLASS;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    return CreateWindowExA(WS_EX_TOOLWINDOW, WINDOW_CLASS, "交易", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100, 320,
                           200, hOwner, NULL, g_hInstance, NULL);
}
