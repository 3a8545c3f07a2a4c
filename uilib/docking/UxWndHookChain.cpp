/*
 * Puts one shared window procedure in front of a window's own and runs the window's hooks from it.
 * HookedWndProc records the message in the thread state, looks the chain up by handle and lets
 * Dispatch offer the message to the hooks before the previous procedure. WM_NCDESTROY takes a path
 * of its own that ends with the chain deleting itself.
 */
#include "uilib/docking/UxWndHookChain.h"
#include "uilib/docking/UxWndHook.h"
#include "uilib/UxGlobals.h"
#include "fw/ThreadState.h"

CUxWndHookChain::CUxWndHookChain(HWND hWnd) : m_hWnd(hWnd), m_pfnPrevProc(NULL)
{
    m_pfnPrevProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)HookedWndProc);
    UxGlobals::WndHooks().SetAt(hWnd, this);
}

CUxWndHookChain* CUxWndHookChain::Find(HWND hWnd)
{
    CUxWndHookChain* p = NULL;
    return hWnd != NULL && UxGlobals::WndHooks().Lookup(hWnd, p) ? p : NULL;
}

INT_PTR CUxWndHookChain::IndexOf(const CUxWndHook* pHook) const
{
    for (INT_PTR i = 0; i < m_hooks.GetSize(); i++)
        if (m_hooks[i] == pHook)
            return i;
    return -1;
}

LRESULT CUxWndHookChain::Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCDESTROY)
    {
        // A copy: a hook may detach itself while it hears the news.
        CArray<CUxWndHook*, CUxWndHook*> hooks;
        hooks.Copy(m_hooks);
        // A hook that has left the list may already be deleted, so the copied pointer is only
        // compared until IndexOf confirms it.
        for (INT_PTR i = 0; i < hooks.GetSize(); i++)
            if (IndexOf(hooks[i]) >= 0)
                hooks[i]->OnHookedWindowDestroyed();
        for (INT_PTR i = 0; i < m_hooks.GetSize(); i++)
            if (m_hooks[i]->DeleteWhenUnhooked())
                delete m_hooks[i];
        m_hooks.RemoveAll();
        // Both values are needed after the chain has deleted itself.
        HWND hWnd = m_hWnd;
        WNDPROC pfnPrev = m_pfnPrevProc;
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnPrev);
        UxGlobals::WndHooks().RemoveKey(hWnd);
        delete this;
        return ::CallWindowProcA(pfnPrev, hWnd, nMsg, wParam, lParam);
    }
    for (INT_PTR i = 0; i < m_hooks.GetSize(); i++)
    {
        // The parameters go by address, so what one hook changes is seen by later hooks and by the
        // previous procedure.
        LRESULT lResult = 0;
        if (m_hooks[i]->OnHookedMessage(&lResult, m_hWnd, nMsg, &wParam, &lParam))
            return lResult;
    }
    return ::CallWindowProcA(m_pfnPrevProc, m_hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK CUxWndHookChain::HookedWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Sends can nest: if a WM_PAINT hook sends WM_ERASEBKGND, the inner call overwrites the
    // record, and restoring it lets CallPreviousProc see WM_PAINT again.
    MSG msgSaved = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    if (CUxWndHookChain* pChain = Find(hWnd))
        lResult = pChain->Dispatch(nMsg, wParam, lParam);
    pState->m_lastSentMsg = msgSaved;
    return lResult;
}
