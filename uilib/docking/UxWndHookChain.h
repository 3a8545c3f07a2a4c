// CUxWndHookChain: the hook objects of one subclassed window in call order,
// with the window's previous procedure; owned by the registry
// UxGlobals::WndHooks() from the first attachment to WM_NCDESTROY.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"

class CUxWndHook;

class CUxWndHookChain
{
public:
    // Subclasses the window and enters the chain in the registry.
    explicit CUxWndHookChain(HWND hWnd);

    static CUxWndHookChain* Find(HWND hWnd);
    // The library's window procedure of every hooked window.
    static LRESULT CALLBACK HookedWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    INT_PTR IndexOf(const CUxWndHook* pHook) const;

    CArray<CUxWndHook*, CUxWndHook*> m_hooks;
    HWND m_hWnd;
    WNDPROC m_pfnPrevProc;

private:
    LRESULT Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam);
    CUxWndHookChain(const CUxWndHookChain&) = delete;
    CUxWndHookChain& operator=(const CUxWndHookChain&) = delete;
};
