// CWnd core: handle maps, the window procedure, creation and subclassing,
// message-map dispatch, reflection and the modal loop.
#include "fw/Wnd.h"
#include "fw/ThreadState.h"
#include "fw/WinThread.h"
#include "fw/WinApp.h"
#include "fw/CmdUI.h"
#include "fw/DataExchange.h"
#include "fw/Exception.h"
#include "fw/DC.h"
#include "fw/Menu.h"
#include "fw/afxres.h"
#include "fw/MessageMapCache.h"
#include "fw/WndWatch.h"

// Ties window handles to CWnd objects and carries messages from the system to their handlers.
// Creation and subclassing attach an object and install AfxWndProc, which looks the object up and
// goes through AfxCallWndProc, WindowProc and OnWndMsg to a message-map entry, or else to the
// replaced procedure. AfxCallWndProc records the current message in m_lastSentMsg, on which
// Default, reflection and OnNTCtlColor depend. OnNcDestroy undoes the attachment and calls
// PostNcDestroy last. The modal loop and UpdateData also work through the shared thread state.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These constants hold special z-order values, not windows. The CWnd(HWND) constructor enters
// nothing in the handle map, and the destructor leaves them alone.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// The seven WM_CTLCOLORxxx entries share OnNTCtlColor, which turns each into the single
// WM_CTLCOLOR that ON_WM_CTLCOLOR handles.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLOREDIT, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORBTN, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORLISTBOX, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORDLG, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORMSGBOX, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORSCROLLBAR, OnNTCtlColor)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_ENTERIDLE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_DELETEITEM()
    ON_WM_CHARTOITEM()
    ON_WM_VKEYTOITEM()
    ON_WM_NCDESTROY()
    ON_WM_PARENTNOTIFY()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DEVMODECHANGE()
    ON_WM_HELPINFO()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(WM_QUERY3DCONTROLS, OnQuery3dControls)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_ACTIVATETOPLEVEL, OnActivateTopLevel)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Handle maps

CHandleMap<CWnd, HWND>& AFXAPI afxMapHWND()
{
    // One map object serves every thread (each sees its own entries).
    static CHandleMap<CWnd, HWND> map;
    return map;
}

// Window objects attached to or detached from windows, and windows gone,
// so far in the process (CWndWatch).
volatile LONG afxWindowChanges = 0;

namespace {
// Windows of several threads can change at once, hence the interlocked step. A window that goes
// may be counted in both AfxWndProc and Detach, so the value shows that something changed, not how
// many windows did.
void NoteWindowChange()
{
    ::InterlockedIncrement(&afxWindowChanges);
}
} // namespace

// The object may be a temporary one that idle processing frees, so the pointer should not be kept
// beyond the current message.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    return afxMapHWND().FromHandle(hWnd);
}

// Gives NULL for a window without an attached object, which callers use to tell the program's own
// windows from foreign ones.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    return afxMapHWND().LookupPermanent(hWnd);
}

void PASCAL CWnd::DeleteTempMap()
{
    afxMapHWND().DeleteTemp();
}

// Fails for a NULL handle, for an object that already has a window and for a window that already
// has a permanent object; in each case nothing is changed.
BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == NULL);
    if (hWndNew == NULL || m_hWnd != NULL)
        return FALSE;
    // a window has at most one permanent object
    if (FromHandlePermanent(hWndNew) != NULL)
        return FALSE;
    m_hWnd = hWndNew;
    afxMapHWND().SetPermanent(hWndNew, this);
    NoteWindowChange();
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL)
    {
        CHandleMap<CWnd, HWND>& map = afxMapHWND();
        // An object can hold a handle without being its permanent object, as after CWnd(HWND).
        // Removing the entry blindly would cut off the object that is really attached.
        if (map.LookupPermanent(hWnd) == this)
            map.RemoveHandle(hWnd);
        m_hWnd = NULL;
        NoteWindowChange();
    }
    return hWnd;
}

// ---------------------------------------------------------------------------
// Construction

CWnd::CWnd()
    : m_hWnd(NULL), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0)
{
}

// Stores the handle without entering it in the map, so messages are not routed to this object and
// its destructor does not destroy the window.
CWnd::CWnd(HWND hWnd)
    : m_hWnd(hWnd), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0)
{
}

CWnd::~CWnd()
{
    if (m_hWnd != NULL && this != &wndTop && this != &wndBottom &&
        this != &wndTopMost && this != &wndNoTopMost)
    {
        // Only the permanent object destroys its window. The derived part is already gone, so
        // messages sent during DestroyWindow reach CWnd's own map and PostNcDestroy, and an
        // override that deletes the object does not run.
        if (FromHandlePermanent(m_hWnd) == this)
        {
            TRACE("Warning: a CWnd object is destroyed before its window\n");
            DestroyWindow();
        }
        else
        {
            // The window lives on; this object merely referred to it.
            m_hWnd = NULL;
        }
    }
}

// ---------------------------------------------------------------------------
// The window procedure

WNDPROC AFXAPI AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg)
{
    // The thread object decides on reporting and on the result. Without one the message just
    // yields 0, and the caller still owns the exception.
    if (CWinThread* pThread = AfxGetThread())
        return pThread->ProcessWndProcException(e, pMsg);
    return 0;
}

namespace {

// Dialogs that do not move in WM_INITDIALOG are centred on their owner.
void PreInitDialog(CWnd* pWnd, LPRECT lpRectOld, DWORD* pdwStyleOld)
{
    ::GetWindowRect(pWnd->m_hWnd, lpRectOld);
    *pdwStyleOld = pWnd->GetStyle();
}

// Centres a dialog only if it was hidden before WM_INITDIALOG and is still hidden, is not a child,
// has not moved and has no enabled owner. Otherwise the position it has is kept.
void PostInitDialog(CWnd* pWnd, const RECT& rectOld, DWORD dwStyleOld)
{
    if (dwStyleOld & WS_VISIBLE)
        return;
    if (pWnd->GetStyle() & (WS_VISIBLE | WS_CHILD))
        return;
    CRect rect;
    pWnd->GetWindowRect(rect);
    // Only the top left corner counts: a dialog that stays at (100,100) but changes its size is
    // still centred, one moved to (120,100) is not.
    if (rectOld.left != rect.left || rectOld.top != rect.top)
        return;
    HWND hOwner = ::GetWindow(pWnd->m_hWnd, GW_OWNER);
    if (hOwner != NULL && ::IsWindowEnabled(hOwner))
        return;
    if (!pWnd->CheckAutoCenter())
        return;
    pWnd->CenterWindow();
}

} // namespace

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // A handler may send further messages and re-enter this function. Each level puts the outer
    // message back, so that Default still sees the right one after a nested send.
    MSG oldState = pThreadState->m_lastSentMsg;   // save for nesting
    pThreadState->m_lastSentMsg.hwnd = hWnd;
    pThreadState->m_lastSentMsg.message = nMsg;
    pThreadState->m_lastSentMsg.wParam = wParam;
    pThreadState->m_lastSentMsg.lParam = lParam;

    LRESULT lResult = 0;
    try
    {
        CRect rectOld;
        DWORD dwStyle = 0;
        if (nMsg == WM_INITDIALOG)
            PreInitDialog(pWnd, &rectOld, &dwStyle);

        lResult = pWnd->WindowProc(nMsg, wParam, lParam);

        // The handler may have destroyed the window and deleted its object, so both are looked up
        // again before pWnd is used.
        if (nMsg == WM_INITDIALOG && ::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == pWnd)
            PostInitDialog(pWnd, rectOld, dwStyle);
    }
    catch (CException* e)
    {
        // Nested calls have restored m_lastSentMsg by now, so it describes the message whose
        // handler threw.
        lResult = AfxProcessWndProcException(e, &pThreadState->m_lastSentMsg);
        e->Delete();
    }
    // Reached after a normal return and after a caught CException alike.
    pThreadState->m_lastSentMsg = oldState;
    return lResult;
}

// Installed by the creation hook and by SubclassWindow. It needs no data in the window itself,
// because the handle map leads to the object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // identifies the window as one of ours
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;

    // A window going is noted even where its object's OnNcDestroy does
    // not detach it.
    if (nMsg == WM_NCDESTROY)
        NoteWindowChange();
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Messages that arrive before an object is attached, or after Detach, get the system's default
    // handling.
    if (pWnd == NULL || pWnd->m_hWnd != hWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Returning 1 for WM_INITDIALOG lets the system set the focus to the default control; 0 for the
// rest leaves them to the dialog's default processing.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
    {
        // normally handled by CDialog's own map; this covers other windows
        // created from templates (dialog bars, form views)
        return 1;
    }
    (void)hWnd;
    return 0;
}

// ---------------------------------------------------------------------------
// Creation hook

namespace {

// Runs inside CreateWindowEx, before the new window gets its first message, so that even
// WM_NCCREATE and WM_CREATE reach the CWnd object.
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    if (code != HCBT_CREATEWND)
        return ::CallNextHookEx(pThreadState->m_hHookOldCbtFilter, code, wParam, lParam);

    CWnd* pWndInit = pThreadState->m_pWndInit;
    if (pWndInit != NULL)
    {
        LPCREATESTRUCT lpcs = ((LPCBT_CREATEWND)lParam)->lpcs;
        // the input-method window the system may create first is not ours
        BOOL bIme = FALSE;
        // A class may be given as an atom instead of a string. Such a value is no pointer and must
        // not be compared as text.
        if (lpcs != NULL && !IS_INTRESOURCE(lpcs->lpszClass) && lpcs->lpszClass != NULL)
            bIme = lstrcmpiA(lpcs->lpszClass, "IME") == 0;
        if (!bIme)
        {
            HWND hWnd = (HWND)wParam;
            // Attaching comes before the procedure is replaced, so that AfxWndProc finds the
            // object from the first message on.
            pWndInit->Attach(hWnd);
            pWndInit->PreSubclassWindow();

            WNDPROC* pOldWndProc = pWndInit->GetSuperWndProcAddr();
            WNDPROC afxWndProc = AfxGetAfxWndProc();
            WNDPROC oldWndProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)afxWndProc);
            // If the class already uses AfxWndProc there is nothing to save. Storing it would make
            // DefWindowProc call AfxWndProc again without end.
            if (oldWndProc != afxWndProc)
                *pOldWndProc = oldWndProc;
            // Later windows created during this creation, such as children made in WM_CREATE, must
            // not be attached to the same object. NULL also tells AfxUnhookWindowCreate that the
            // hook did its work.
            pThreadState->m_pWndInit = NULL;
        }
    }
    return ::CallNextHookEx(pThreadState->m_hHookOldCbtFilter, code, wParam, lParam);
}

} // namespace

// Must be called just before the window is created and be paired with AfxUnhookWindowCreate. The
// object waits in m_pWndInit for the next window of this thread.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    if (pThreadState->m_pWndInit == pWnd)
        return;
    if (pThreadState->m_hHookOldCbtFilter == NULL)
    {
        pThreadState->m_hHookOldCbtFilter = ::SetWindowsHookEx(WH_CBT,
            AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
        if (pThreadState->m_hHookOldCbtFilter == NULL)
            AfxThrowMemoryException();
    }
    pThreadState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    if (pThreadState->m_hHookOldCbtFilter != NULL)
    {
        ::UnhookWindowsHookEx(pThreadState->m_hHookOldCbtFilter);
        pThreadState->m_hHookOldCbtFilter = NULL;
    }
    // An object still waiting means that no window was attached, so creation failed before the
    // hook saw it. The caller then has to do the clean-up that WM_NCDESTROY would have brought.
    if (pThreadState->m_pWndInit != NULL)
    {
        pThreadState->m_pWndInit = NULL;
        return FALSE;   // was not hooked
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Creation and destruction

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
    HMENU nIDorHMenu, LPVOID lpParam)
{
    // The arguments go through this structure so that PreCreateWindow can change them; from then
    // on only cs counts.
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;

    if (!PreCreateWindow(cs))
    {
        // No window exists to send WM_NCDESTROY, so the final call is made here. An override may
        // delete the object, which must not be used afterwards.
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style,
        cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();   // clean up if CreateWindowEx failed too soon
    // The local handle is tested, not m_hWnd: after a failure PostNcDestroy may already have
    // deleted this object.
    if (hWnd == NULL)
        return FALSE;
    ASSERT(hWnd == m_hWnd);
    return TRUE;
}

// CreateWindowEx wants a size, not the right and bottom edges: left 10 and right 110 give a width
// of 100. The child ID travels in the menu parameter, as the system expects for child windows.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
    DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
    const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // child windows only (CreateEx makes pop-ups and top-level windows)
    ASSERT(pParentWnd != NULL);
    ASSERT((dwStyle & WS_POPUP) == 0);
    // WS_CHILD is added whether or not the caller gave it, and pContext reaches the window as its
    // creation parameter.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A window without a class name gets the framework's own class, which has to be registered
    // before CreateWindowEx uses it.
    if (cs.lpszClass == NULL)
    {
        VERIFY(AfxDeferRegisterClass(AFX_WND_REG));
        cs.lpszClass = _afxWnd;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // Looked up beforehand, because the object may no longer exist after the call. A permanent
    // object is detached by its own OnNcDestroy; any other still holds the dead handle and has to
    // drop it here.
    CWnd* pWnd = afxMapHWND().LookupPermanent(m_hWnd);
    HWND hWndOrig = m_hWnd;
    BOOL bResult = ::DestroyWindow(hWndOrig);
    // a permanent object may be deleted by now (PostNcDestroy)
    if (pWnd == NULL)
    {
        if (m_hWnd == hWndOrig)
            Detach();
    }
    return bResult;
}

// The last call an object gets from its window. An override may delete the object, so callers
// touch no member after it.
void CWnd::PostNcDestroy()
{
    // windows created by the program belong to the program
}

// Called with m_hWnd already valid but with the window's old procedure still in place, both on
// creation and on subclassing.
void CWnd::PreSubclassWindow()
{
}

void CWnd::OnNcDestroy()
{
    // the thread's main window going away ends the thread
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
    {
        // Objects are compared, not handles. A worker thread's m_pMainWnd is a wrapper of its own
        // around the application's window, so it does not match here.
        if (pThread->m_pMainWnd == this)
        {
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = NULL;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = NULL;
    }

    if (m_nFlags & (WF_TOOLTIPS | WF_TRACKINGTOOLTIPS))
    {
        _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
        // The active tip is cancelled while m_hWnd is still valid, then this window's tool is
        // taken out of the thread's shared tooltip.
        if (pThreadState->m_pLastToolOwner == this)
            CancelToolTips(FALSE);
        if (pThreadState->m_hWndToolTip != NULL)
        {
            TOOLINFO ti;
            memset(&ti, 0, sizeof(ti));
            ti.cbSize = TTTOOLINFOA_V1_SIZE;
            ti.uFlags = TTF_IDISHWND;
            // The tooltip control recognises a tool by hwnd and uId together, so both must equal
            // the values used when it was added.
            ti.hwnd = m_hWnd;
            ti.uId = (UINT_PTR)m_hWnd;
            ::SendMessage(pThreadState->m_hWndToolTip, TTM_DELTOOL, 0, (LPARAM)&ti);
        }
    }

    // default processing, then put the original procedure back
    WNDPROC pfnWndProc = (WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
    // Default processing must run while m_hWnd and the saved procedure still exist, hence before
    // the procedure is put back and before Detach.
    Default();
    // If the procedure changed meanwhile, someone else has replaced it, and writing the old one
    // would undo that.
    if ((WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == pfnWndProc)
    {
        WNDPROC pfnSuper = *GetSuperWndProcAddr();
        if (pfnSuper != NULL)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
    }
    Detach();
    ASSERT(m_hWnd == NULL);
    // Has to stay the last statement, since an override may delete this object.
    PostNcDestroy();
}

// ---------------------------------------------------------------------------
// Subclassing

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    // The address is returned, not the value, so that the hook and SubclassWindow can store the
    // replaced procedure through it.
    return &m_pfnSuper;
}

// Takes over a window that already exists. Attach comes first, so a window that has a permanent
// object is refused before its procedure is touched.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return FALSE;
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();

    WNDPROC* lplpfn = GetSuperWndProcAddr();
    WNDPROC oldWndProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxGetAfxWndProc());
    // The same guard as in the creation hook: AfxWndProc must not be saved as its own predecessor.
    if (oldWndProc != AfxGetAfxWndProc())
        *lplpfn = oldWndProc;
    return TRUE;
}

// Returns FALSE both when the parent has no window and when it has no control with this ID.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, nID);
    if (hWndControl != NULL)
        return SubclassWindow(hWndControl);
    return FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == NULL)
        return NULL;
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    // With no saved procedure the window keeps AfxWndProc, which gives windows without an object
    // the system's default handling.
    if (*lplpfn != NULL)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*lplpfn);
    *lplpfn = NULL;
    return Detach();
}

// ---------------------------------------------------------------------------
// Default processing

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The replaced procedure, such as that of a standard control, must be called through
    // CallWindowProc. If there is none, the window falls back on the system's default.
    if (m_pfnSuper != NULL)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
    WNDPROC pfnWndProc = *GetSuperWndProcAddr();
    if (pfnWndProc == NULL)
        return ::DefWindowProc(m_hWnd, nMsg, wParam, lParam);
    return ::CallWindowProc(pfnWndProc, m_hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Repeats the message as it was recorded, so changes that a handler made to its own arguments
    // have no effect here. It makes sense only while a message is being handled.
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    return DefWindowProc(pThreadState->m_lastSentMsg.message,
        pThreadState->m_lastSentMsg.wParam, pThreadState->m_lastSentMsg.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that nothing handled the message; only then does default
    // processing supply the result.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// ---------------------------------------------------------------------------
// Message-map dispatch

namespace {

// WM_ACTIVATE of a top-level window tells the top-level parent.
void HandleActivate(CWnd* pWnd, WPARAM nState, CWnd* pWndOther)
{
    // Child windows are passed over; only activation of pop-up and top-level windows is reported.
    if (pWnd->GetStyle() & WS_CHILD)
        return;
    CWnd* pTopLevel = pWnd->GetTopLevelParent();
    if (pTopLevel == NULL)
        return;
    // Activation that moves between two windows with the same top-level parent is not reported,
    // because the group as a whole stays active.
    if (pWndOther == NULL || !::IsWindow(pWndOther->m_hWnd) ||
        pTopLevel != pWndOther->GetTopLevelParent())
    {
        // lParam points at [this window, other window]
        HWND hWnd2[2];
        // The array lives on this stack, so the receiver may read it only while SendMessage is
        // running.
        hWnd2[0] = pWnd->m_hWnd;
        hWnd2[1] = pWndOther->GetSafeHwnd();
        pTopLevel->SendMessage(WM_ACTIVATETOPLEVEL, nState, (LPARAM)&hWnd2[0]);
    }
}

// A click on a disabled window behind a modal one brings the modal one up.
BOOL HandleSetCursor(CWnd* pWnd, UINT nHitTest, UINT nMsg)
{
    // HTERROR is -2. It arrives as the low word 0xFFFE, is sign-extended by the caller's cast to
    // short and becomes 0xFFFFFFFE, equal to (UINT)HTERROR; without that cast the comparison would
    // fail.
    if (nHitTest == (UINT)HTERROR &&
        (nMsg == WM_LBUTTONDOWN || nMsg == WM_MBUTTONDOWN || nMsg == WM_RBUTTONDOWN))
    {
        CWnd* pParent = pWnd->GetTopLevelParent();
        if (pParent != NULL)
        {
            HWND hLast = ::GetLastActivePopup(pParent->m_hWnd);
            // If the last active pop-up is active already there is nothing to bring up, and the
            // cursor message goes its normal way.
            if (hLast != NULL && hLast != ::GetActiveWindow())
            {
                ::SetForegroundWindow(hLast);
                return TRUE;
            }
        }
    }
    return FALSE;
}

inline CPoint PointFromLParam(LPARAM lParam)
{
    // The casts keep the sign: a low word of 0xFFF6 becomes -10, as happens left of or above the
    // origin, instead of 65526.
    return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
}

} // namespace

// Commands and notifications go to their own routing and do not reach the map search here. Other
// messages are looked up in the class's maps. TRUE means handled, with the result in *pResult;
// FALSE sends the message on to default processing.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    union MessageMapFunctions mmf;
    mmf.pfn = 0;
    const AFX_MSGMAP_ENTRY* lpEntry = NULL;

    if (message == WM_COMMAND)
    {
        if (OnCommand(wParam, lParam))
        {
            lResult = 1;
            goto LReturnTrue;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY)
    {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // A notification without a sender window cannot be routed by control ID or reflected, so
        // it is left to default processing.
        if (pNMHDR != NULL && pNMHDR->hwndFrom != NULL && OnNotify(wParam, lParam, &lResult))
            goto LReturnTrue;
        return FALSE;
    }
    // Only tells the top-level parent; the message still goes on to the map search below.
    if (message == WM_ACTIVATE)
        HandleActivate(this, wParam, CWnd::FromHandle((HWND)lParam));
    if (message == WM_SETCURSOR && HandleSetCursor(this, (short)LOWORD(lParam), HIWORD(lParam)))
    {
        lResult = 1;
        goto LReturnTrue;
    }

    // The class's maps are searched once for a message: the process's
    // cache keeps what was found.
    lpEntry = AfxGetMessageMapCache().Find(GetMessageMap(), message);
    if (lpEntry == NULL)
        return FALSE;
    // From 0xC000 up are registered messages, whose nSig is not a signature code as it is for
    // ordinary entries, so they must not enter the switch below.
    if (message < 0xC000)
        goto LDispatch;
    // A registered message's handler takes wParam and lParam.
    mmf.pfn = lpEntry->pfn;
    lResult = (this->*mmf.pfn_lwl)(wParam, lParam);
    goto LReturnTrue;

LDispatch:
    // The union reinterprets the stored pointer as the member type that nSig names. Nothing checks
    // this at run time, so the entry's signature must match its handler.
    mmf.pfn = lpEntry->pfn;
    switch (lpEntry->nSig)
    {
    // An unknown signature cannot be called and is treated as unhandled.
    default:
        return FALSE;
    case AfxSig_bD:
        lResult = (this->*mmf.pfn_bD)(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_bb:
        lResult = (this->*mmf.pfn_bb)((BOOL)wParam);
        break;
    case AfxSig_bWww:
        lResult = (this->*mmf.pfn_bWww)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_hDWw:
    {
        // the simulated WM_CTLCOLOR: lParam is an AFX_CTLCOLOR
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        if (pCtl == NULL)
            return FALSE;
        CWnd* pWnd = CWnd::FromHandlePermanent(pCtl->hWnd);
        // An attached object is preferred, so that the handler sees the control's real class;
        // otherwise FromHandle supplies one.
        if (pWnd == NULL)
            pWnd = CWnd::FromHandle(pCtl->hWnd);
        lResult = (LRESULT)(this->*mmf.pfn_hDWw)(CDC::FromHandle(pCtl->hDC), pWnd, pCtl->nCtlType);
        break;
    }
    case AfxSig_hDw:
    {
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        // No structure means no device context to hand over, so the message counts as unhandled.
        if (pCtl == NULL)
            return FALSE;
        lResult = (LRESULT)(this->*mmf.pfn_hDw)(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
        break;
    }
    case AfxSig_iwWw:
        lResult = (this->*mmf.pfn_iwWw)(LOWORD(wParam), (CListBox*)CWnd::FromHandle((HWND)lParam), HIWORD(wParam));
        break;
    case AfxSig_iww:
        lResult = (this->*mmf.pfn_iww)(LOWORD(wParam), HIWORD(wParam));
        break;
    case AfxSig_iWww:
        lResult = (this->*mmf.pfn_iWww)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_is:
    case AfxSig_il:
        lResult = (this->*mmf.pfn_is)((void*)lParam);
        break;
    case AfxSig_lwl:
        lResult = (this->*mmf.pfn_lwl)(wParam, lParam);
        break;
    case AfxSig_lwwM:
        lResult = (this->*mmf.pfn_lwwM)(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle((HMENU)lParam));
        break;
    // Handlers without a return value leave lResult at 0, and that is the message's result.
    case AfxSig_vv:
        (this->*mmf.pfn_vv)();
        break;
    case AfxSig_vw:
        (this->*mmf.pfn_vw)((UINT)wParam);
        break;
    case AfxSig_vb:
        (this->*mmf.pfn_vb)((BOOL)wParam);
        break;
    case AfxSig_vww:
        (this->*mmf.pfn_vww)(LOWORD(wParam), HIWORD(wParam));
        break;
    // Both values are taken as signed here, so 0xFFF6 arrives as -10. AfxSig_vwii below passes
    // them unsigned, 0 to 65535.
    case AfxSig_vvii:
        (this->*mmf.pfn_vvii)((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_vwww:
        (this->*mmf.pfn_vwww)((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwii:
        (this->*mmf.pfn_vwii)((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwl:
        (this->*mmf.pfn_vwl)((UINT)wParam, lParam);
        break;
    case AfxSig_vbw:
        (this->*mmf.pfn_vbw)((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_vbh:
        (this->*mmf.pfn_vbh)((BOOL)wParam, (DWORD)lParam);
        break;
    // The first argument is TRUE when lParam names this very window, so the handler need not
    // compare handles.
    case AfxSig_vbWW:
        (this->*mmf.pfn_vbWW)(m_hWnd == (HWND)lParam, CWnd::FromHandle((HWND)lParam),
            CWnd::FromHandle((HWND)wParam));
        break;
    case AfxSig_vD:
        (this->*mmf.pfn_vD)(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_vM:
        (this->*mmf.pfn_vM)(CMenu::FromHandle((HMENU)wParam));
        break;
    case AfxSig_vMw:
        (this->*mmf.pfn_vMw)(CMenu::FromHandle((HMENU)wParam), (UINT)lParam);
        break;
    case AfxSig_vMwb:
        (this->*mmf.pfn_vMwb)(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam));
        break;
    case AfxSig_vW:
        (this->*mmf.pfn_vW)(CWnd::FromHandle((HWND)wParam));
        break;
    // Takes the same kind of handler as AfxSig_vW but finds the window in lParam instead of
    // wParam.
    case AfxSig_vW2:
        (this->*mmf.pfn_vW)(CWnd::FromHandle((HWND)lParam));
        break;
    case AfxSig_vWp:
        (this->*mmf.pfn_vWp)(CWnd::FromHandle((HWND)wParam), PointFromLParam(lParam));
        break;
    case AfxSig_vwW:
        (this->*mmf.pfn_vwW)((UINT)wParam, CWnd::FromHandle((HWND)lParam));
        break;
    case AfxSig_vwWb:
        (this->*mmf.pfn_vwWb)(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
    case AfxSig_vwwW:
        (this->*mmf.pfn_vwwW)(LOWORD(wParam), HIWORD(wParam),
            (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        break;
    case AfxSig_vwwh:
        (this->*mmf.pfn_vwwh)(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        break;
    case AfxSig_vs:
        (this->*mmf.pfn_vs)((void*)lParam);
        break;
    case AfxSig_vws:
        (this->*mmf.pfn_vws)((UINT)wParam, (LPCTSTR)lParam);
        break;
    case AfxSig_vOWNER:
        (this->*mmf.pfn_vOWNER)((int)wParam, (void*)lParam);
        // The handler returns nothing, but the sender has to learn that the message was processed.
        lResult = TRUE;
        break;
    case AfxSig_iis:
        lResult = (this->*mmf.pfn_iis)((int)wParam, (void*)lParam);
        break;
    case AfxSig_wp:
        lResult = (this->*mmf.pfn_wp)(PointFromLParam(lParam));
        break;
    case AfxSig_wv:
        lResult = (this->*mmf.pfn_wv)();
        break;
    case AfxSig_hv:
        lResult = (LRESULT)(this->*mmf.pfn_hv)();
        break;
    case AfxSig_bv:
        lResult = (this->*mmf.pfn_bv)();
        break;
    case AfxSig_vPOS:
        (this->*mmf.pfn_vPOS)((WINDOWPOS*)lParam);
        break;
    case AfxSig_vCALC:
        (this->*mmf.pfn_vCALC)((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
        break;
    case AfxSig_vwp:
        (this->*mmf.pfn_vwp)((UINT)wParam, PointFromLParam(lParam));
        break;
    case AfxSig_bwsp:
        // The high word is signed: 0xFF88 reaches the handler as -120.
        lResult = (this->*mmf.pfn_bwsp)(LOWORD(wParam), (short)HIWORD(wParam), PointFromLParam(lParam));
        break;
    case AfxSig_bHELPINFO:
        lResult = (this->*mmf.pfn_bHELPINFO)((HELPINFO*)lParam);
        break;
    case AfxSig_vwSIZING:
        (this->*mmf.pfn_vwSIZING)((UINT)wParam, (LPRECT)lParam);
        // TRUE reports to the system that the sizing message was processed.
        lResult = TRUE;
        break;
    case AfxSig_bWCDS:
        lResult = (this->*mmf.pfn_bWCDS)(CWnd::FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
        break;
    case AfxSig_viSS:
        (this->*mmf.pfn_viSS)((int)wParam, (LPSTYLESTRUCT)lParam);
        break;
    case AfxSig_vH:
        (this->*mmf.pfn_vH)((HANDLE)wParam);
        break;
    }

LReturnTrue:
    // Callers that do not care about the result may pass NULL.
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Commands and notifications

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);

    if (hWndCtrl == NULL)
    {
        // menu or accelerator: zero IDs are not commands
        if (nID == 0)
            return FALSE;
        // a command that became disabled is not routed
        CTestCmdUI state;
        state.m_nID = nID;
        // Runs the same update handlers that grey out menu items, so an accelerator cannot trigger
        // a command whose item is disabled.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // TRUE without routing: the command is swallowed and gets no default processing either.
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 from a menu and 1 from an accelerator; both become CN_COMMAND, so one
        // handler serves both.
        nCode = CN_COMMAND;
    }
    else
    {
        // control notification
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;   // UpdateData in progress
        // The control gets the first chance. Only if it declines does the command go to this
        // window's map under the control's ID.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;   // handled by the control itself
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The ID is taken from the sending window itself, not from wParam.
    UINT nID = (UINT)_AfxGetDlgCtrlID(hWndCtrl);
    int nCode = pNMHDR->code;

    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    // The result pointer goes along, so a control that handles its own notification can also set
    // the reply.
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;

    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // The code goes in the low word and WM_NOTIFY in the high word, which keeps notifications
    // apart from command codes. NM_CLICK, -2, gives 0x004EFFFE, because WM_NOTIFY is 0x004E.
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // The object of the control is needed, because its own class's map is to be searched.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
    if (pWnd == NULL)
        return FALSE;   // only permanent windows take reflected messages
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    // The message comes from the thread state, not from parameters, so this works only while the
    // parent is still handling the message to be reflected.
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    return OnChildNotify(pThreadState->m_lastSentMsg.message,
        pThreadState->m_lastSentMsg.wParam, pThreadState->m_lastSentMsg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(uMsg, wParam, lParam, pResult);
}

// Offers a parent's message to the control that caused it. The qualified CWnd:: calls go past
// overrides of OnWndMsg and OnCmdMsg in derived classes, while the map searched is still that of
// the object's own class.
BOOL CWnd::ReflectChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (uMsg)
    {
    // normal messages (just wParam and lParam)
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        // The added offset gives reflected messages numbers of their own, so a control's map can
        // tell them from messages sent to the control directly.
        return CWnd::OnWndMsg(WM_REFLECT_BASE + uMsg, wParam, lParam, pResult);

    case WM_COMMAND:
    {
        int nCode = HIWORD(wParam);
        // ID 0 is used because the control handles its own notification and does not need to know
        // which ID the parent gave it.
        if (CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL))
        {
            if (pResult != NULL)
                *pResult = 1;
            return TRUE;
        }
        break;
    }

    case WM_NOTIFY:
    {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        int nCode = pNMHDR->code;
        AFX_NOTIFY notify;
        notify.pResult = pResult;
        notify.pNMHDR = pNMHDR;
        return CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }

    default:
        if (uMsg >= WM_CTLCOLORMSGBOX && uMsg <= WM_CTLCOLORSTATIC)
        {
            AFX_CTLCOLOR ctl;
            ctl.hDC = (HDC)wParam;
            ctl.hWnd = (HWND)lParam;
            // The seven messages have consecutive numbers, so the difference is the control type:
            // WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC, 0x138 - 0x132, gives 6.
            ctl.nCtlType = uMsg - WM_CTLCOLORMSGBOX;
            LRESULT lResult = 0;
            BOOL bResult = CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, &lResult);
            // A handler that returns no brush has declined, so the parent goes on to choose the
            // colours.
            if ((HBRUSH)lResult == NULL)
                bResult = FALSE;
            if (bResult && pResult != NULL)
                *pResult = lResult;
            return bResult;
        }
        break;
    }
    return FALSE;   // let the parent handle it
}

LRESULT CWnd::OnNTCtlColor(WPARAM wParam, LPARAM lParam)
{
    // WM_CTLCOLORxxx become the one WM_CTLCOLOR with the control type
    AFX_CTLCOLOR ctl;
    ctl.hDC = (HDC)wParam;
    ctl.hWnd = (HWND)lParam;
    // The handler is not told which message it serves, so the number is read from the thread
    // state: WM_CTLCOLOREDIT, 0x133, gives type 1.
    ctl.nCtlType = AfxGetThreadState()->m_lastSentMsg.message - WM_CTLCOLORMSGBOX;
    // m_lastSentMsg keeps the original WM_CTLCOLORxxx, so Default called from a WM_CTLCOLOR
    // handler passes on the message the system really sent.
    return WindowProc(WM_CTLCOLOR, 0, (LPARAM)&ctl);
}

// ---------------------------------------------------------------------------
// Pre-translation and modal loops

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip only watches the message; FALSE lets it go on to its window.
    if (m_nFlags & (WF_TOOLTIPS | WF_TRACKINGTOOLTIPS))
        FilterToolTipMessage(pMsg);
    return FALSE;
}

// Asks each window from the target upwards, skipping those without a permanent object. hWndStop is
// asked too before the walk ends; if it is not among the parents, the walk goes on to the top.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG lpMsg)
{
    // IsDialogMessage is meant for keyboard and mouse input; anything else is refused here and
    // dispatched normally.
    if ((lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) &&
        (lpMsg->message < WM_MOUSEFIRST || lpMsg->message > WM_MOUSELAST))
        return FALSE;
    return IsDialogMessage(lpMsg);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg)
{
    return ::IsDialogMessage(m_hWnd, lpMsg);
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult)
{
    // The result is stored before the flag is cleared, because RunModalLoop returns it once it
    // sees the flag gone. A second call still changes the result but posts nothing.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);   // wakes the loop
    }
}

// Runs a nested message loop until EndModalLoop clears WF_CONTINUEMODAL. Returns the result given
// there, or -1 on WM_QUIT or an escaping CException.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(!(m_nFlags & WF_MODALLOOP));

    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    // This has to be the buffer that the pump fills, since the loop reads each message from it
    // after AfxPumpMessage.
    MSG* pMsg = AfxGetCurrentMessage();

    try
    {
        for (;;)
        {
            // phase 1: idle work while the queue is empty
            while (bIdle && !::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE))
            {
                // Showing the window only once the queue is empty lets pending set-up messages
                // finish first.
                if (bShowIdle)
                {
                    ShowWindow(SW_SHOWNORMAL);
                    UpdateWindow();
                    bShowIdle = FALSE;
                }
                // The parent hears of it only at count 0, once for each idle period, not on each
                // further round.
                if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                    ::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
                // With MLF_NOKICKIDLE the right side is not evaluated, so idle processing ends
                // after one round. Otherwise it goes on, with rising counts, as long as the window
                // answers nonzero.
                if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                    bIdle = FALSE;
            }

            // phase 2: pump messages while there are any
            do
            {
                if (!AfxPumpMessage())
                {
                    // WM_QUIT was taken from the queue here, but the outer loop must end as well,
                    // so it is posted again with the same exit code.
                    AfxPostQuitMessage((int)pMsg->wParam);
                    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                    return -1;
                }
                // A queue that stays busy might not reach the idle phase, so these messages also
                // bring the window up.
                if (bShowIdle && (pMsg->message == 0x118 || pMsg->message == WM_SYSKEYDOWN))
                {
                    ShowWindow(SW_SHOWNORMAL);
                    UpdateWindow();
                    bShowIdle = FALSE;
                }
                // Tested after each message, so that the loop stops at once and leaves further
                // messages to the outer loop.
                if (!ContinueModal())
                    goto ExitModal;
                if (AfxIsIdleMessage(pMsg))
                {
                    bIdle = TRUE;
                    lIdleCount = 0;
                }
            } while (::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE));
        }
    }
    catch (CException* e)
    {
        e->Delete();
        m_nModalResult = -1;
    }

ExitModal:
    // Clearing both flags allows the same window to run a modal loop again later.
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

void CWnd::BeginModalState()
{
    // disable every top-level window of the thread except this one
    ::EnableWindow(m_hWnd, FALSE);
}

void CWnd::EndModalState()
{
    if (!::IsWindowEnabled(m_hWnd))
        ::EnableWindow(m_hWnd, TRUE);
}

BOOL CWnd::IsFrameWnd() const
{
    return FALSE;
}

// PostInitDialog asks this last; FALSE keeps a dialog where its template put it.
BOOL CWnd::CheckAutoCenter()
{
    return TRUE;
}

// ---------------------------------------------------------------------------
// Dialog data

void CWnd::DoDataExchange(CDataExchange*)
{
}

// Moves data between controls and members in the direction given by bSaveAndValidate. Returns
// FALSE if an exception broke off the exchange; what was moved before that stays changed.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    ASSERT(::IsWindow(m_hWnd));
    CDataExchange dx(this, bSaveAndValidate);

    // control notifications are not dispatched while data moves
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // The old value is kept because data exchange in one window may call UpdateData for another.
    HWND hWndOldLockout = pThreadState->m_hLockoutNotifyWindow;
    // OnCommand and OnNotify compare this with their own window, so only control notifications to
    // this window are swallowed, such as those set off by filling an edit control.
    pThreadState->m_hLockoutNotifyWindow = m_hWnd;

    BOOL bOK = FALSE;
    try
    {
        DoDataExchange(&dx);
        // Reached only when the exchange has gone through without an exception.
        bOK = TRUE;
    }
    catch (CUserException* e)
    {
        // validation failed; the user has been told
        e->Delete();
    }
    catch (CException* e)
    {
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    }
    pThreadState->m_hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}
