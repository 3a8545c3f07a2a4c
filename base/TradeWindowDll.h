// CTradeWindowDll: the loader of the trading window kqjy.dll, taken from
// the program folder by its full path. Its one entry point CreateJyWindow
// (owner window, 0) answers the trading window; the owner shows and hides
// it.
#pragma once
#include <windows.h>

class CTradeWindowDll
{
public:
    // Loads the DLL at once.
    CTradeWindowDll();
    virtual ~CTradeWindowDll();

    // 1 when loaded (at once when already loaded); 0 when it cannot be.
    int Load();
    BOOL IsLoaded() const { return m_hModule != NULL; }
    // The trading window owned by hOwner, also kept as the trading window;
    // null when the DLL or its entry point is missing.
    HWND CreateTradeWindow(HWND hOwner);
    // Shows the kept window, or hides it when it shows; a window that is
    // gone is made again. FALSE when there is none.
    BOOL ToggleTradeWindow(HWND hOwner);
    HWND GetTradeWindow() const { return m_hTradeWindow; }

private:
    CTradeWindowDll(const CTradeWindowDll&) = delete;
    CTradeWindowDll& operator=(const CTradeWindowDll&) = delete;

    typedef HWND(WINAPI* CreateJyWindowFn)(HWND, int);

    HMODULE m_hModule;
    CreateJyWindowFn m_pfnCreateJyWindow;
    HWND m_hTradeWindow;
};
