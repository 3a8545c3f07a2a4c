// CUxWndHook: a hook object that watches the messages of a window the
// library does not own. The library subclasses the window once at the first
// attachment and keeps a chain of hook objects for it (CUxWndHookChain, in
// the process-wide registry UxGlobals::WndHooks()); every message goes to
// the chain in order and then to the window's previous procedure unless a
// hook consumed it. WM_NCDESTROY restores the procedure and drops the chain.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"

class CUxWndHook
{
public:
    explicit CUxWndHook(BOOL bDetailedDispatch = FALSE) : m_bDetailedDispatch((BYTE)(bDetailedDispatch ? 1 : 0)) {}
    // Does not detach the object from its windows.
    virtual ~CUxWndHook() {}

    // TRUE: the object is deleted once detached from a window.
    virtual BOOL DeleteWhenUnhooked() { return FALSE; }
    // The previous procedure of the window whose message is being dispatched.
    virtual LRESULT CallPreviousProc(WPARAM wParam, LPARAM lParam);
    virtual LRESULT CallPreviousProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultProcessing();
    // TRUE consumes the message (*pResult is its result).
    virtual BOOL OnHookedMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM* pwParam, LPARAM* plParam);
    virtual BOOL OnHookedCommand(LRESULT*, HWND, WORD, WORD, LPARAM) { return FALSE; }
    virtual BOOL OnHookedNotify(LRESULT*, HWND, WPARAM, LPARAM) { return FALSE; }
    virtual BOOL OnHookedPaint(LRESULT*, HWND, WPARAM) { return FALSE; }
    virtual BOOL OnHookedEraseBackground(LRESULT*, HWND, WPARAM) { return FALSE; }
    virtual BOOL OnHookedPrint(LRESULT*, HWND, WPARAM) { return FALSE; }
    virtual BOOL OnHookedNcPaint(LRESULT*, HWND, WPARAM) { return FALSE; }
    virtual void OnHookedWindowDestroyed() {}
    virtual void OnHookAttached(HWND) {}
    virtual void OnHookDetached(HWND) {}
    // Attaches (first with bAddToHead) or detaches the object. FALSE only
    // for a NULL handle, or when attaching, a handle that is not a window.
    virtual BOOL HookWindow(HWND hWnd, BOOL bRemove = FALSE, BOOL bAddToHead = FALSE);
    virtual void RehookAllWindows();

    BOOL IsHooking(HWND hWnd) const;
    void GetHookedWindows(CList<HWND, HWND>& list) const;

    BYTE m_bDetailedDispatch;
};
