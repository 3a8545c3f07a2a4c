/*
 * Attaches hook objects to the chains of windows, takes them off again and gives a hook its way
 * back to the code it intercepted. HookWindow finds or creates the window's chain and edits its
 * list; messages then arrive from the chain at OnHookedMessage, which may split a few of them into
 * separate virtuals. CallPreviousProc takes the window from the thread's last sent message, so it
 * depends on being called while a hooked message is dispatched.
 */
#include "uilib/docking/UxWndHook.h"
#include "uilib/docking/UxWndHookChain.h"
#include "uilib/UxGlobals.h"
#include "fw/ThreadState.h"

LRESULT CUxWndHook::CallPreviousProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = AfxGetThreadState()->m_lastSentMsg.hwnd;
    CUxWndHookChain* pChain = CUxWndHookChain::Find(hWnd);
    if (pChain == NULL || pChain->m_pfnPrevProc == NULL)
        return 0;
    return ::CallWindowProcA(pChain->m_pfnPrevProc, hWnd, nMsg, wParam, lParam);
}

LRESULT CUxWndHook::CallPreviousProc(WPARAM wParam, LPARAM lParam)
{
    return CallPreviousProc(AfxGetThreadState()->m_lastSentMsg.message, wParam, lParam);
}

LRESULT CUxWndHook::DefaultProcessing()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    // These are the parameters as they first arrived: changes that hooks made through pwParam or
    // plParam are not in the saved message.
    return CallPreviousProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CUxWndHook::OnHookedMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM* pwParam, LPARAM* plParam)
{
    if (!m_bDetailedDispatch)
        return FALSE;
    switch (nMsg)
    {
    case WM_COMMAND:
        // For example, wParam 0x00010064 arrives as notification code 1 and command ID 100.
        return OnHookedCommand(pResult, hWnd, HIWORD(*pwParam), LOWORD(*pwParam), *plParam);
    case WM_NOTIFY:
        return OnHookedNotify(pResult, hWnd, *pwParam, *plParam);
    case WM_PAINT:
        return OnHookedPaint(pResult, hWnd, *pwParam);
    case WM_ERASEBKGND:
        return OnHookedEraseBackground(pResult, hWnd, *pwParam);
    case WM_PRINT:
        return OnHookedPrint(pResult, hWnd, *pwParam);
    case WM_NCPAINT:
        return OnHookedNcPaint(pResult, hWnd, *pwParam);
    }
    return FALSE;
}

BOOL CUxWndHook::HookWindow(HWND hWnd, BOOL bRemove, BOOL bAddToHead)
{
    if (hWnd == NULL)
        return FALSE;
    CUxWndHookChain* pChain = CUxWndHookChain::Find(hWnd);
    if (bRemove)
    {
        INT_PTR n = pChain != NULL ? pChain->IndexOf(this) : -1;
        if (n >= 0)
        {
            // The hook hears of the detachment while it is still in the list. Deleting it comes
            // last, since no member may be touched afterwards.
            OnHookDetached(hWnd);
            pChain->m_hooks.RemoveAt(n);
            if (DeleteWhenUnhooked())
                delete this;
        }
        return TRUE;
    }
    if (!::IsWindow(hWnd))
        return FALSE;
    if (pChain == NULL)
        pChain = new CUxWndHookChain(hWnd);
    // A second attachment keeps the hook's place, even with bAddToHead, and OnHookAttached is not
    // called again.
    if (pChain->IndexOf(this) >= 0)
        return TRUE;
    if (bAddToHead)
        pChain->m_hooks.InsertAt(0, this);
    else
        pChain->m_hooks.Add(this);
    OnHookAttached(hWnd);
    return TRUE;
}

void CUxWndHook::RehookAllWindows()
{
    CList<HWND, HWND> list;
    // The handles are gathered first, so HookWindow runs after the walk over the registry map has
    // ended.
    GetHookedWindows(list);
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        HookWindow(list.GetNext(pos), FALSE, FALSE);
}

BOOL CUxWndHook::IsHooking(HWND hWnd) const
{
    CUxWndHookChain* pChain = CUxWndHookChain::Find(hWnd);
    return pChain != NULL && pChain->IndexOf(this) >= 0;
}

void CUxWndHook::GetHookedWindows(CList<HWND, HWND>& list) const
{
    CMap<HWND, HWND, CUxWndHookChain*, CUxWndHookChain*>& map = UxGlobals::WndHooks();
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        HWND hWnd = NULL;
        CUxWndHookChain* pChain = NULL;
        map.GetNextAssoc(pos, hWnd, pChain);
        if (pChain != NULL && pChain->IndexOf(this) >= 0)
            list.AddTail(hWnd);
    }
}
