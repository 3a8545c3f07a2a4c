// Window classes of the framework: the standard classes registered on
// demand and the generated "Afx:..." classes of AfxRegisterWndClass.
#include "fw/Wnd.h"
#include "fw/ThreadState.h"
#include "fw/Exception.h"
#include "fw/afxres.h"

// Provides window classes by two routes, both using AfxRegisterClass, which treats a name that
// already exists as success. AfxDeferRegisterClass takes a mask of standard classes, drops those
// noted in g_fRegisteredClasses, registers the rest under one lock and records what worked.
// AfxRegisterWndClass builds the name from the attributes instead, so equal requests find the same
// class.
const TCHAR _afxWnd[] = _T("AfxWnd71s");
const TCHAR _afxWndControlBar[] = _T("AfxControlBar71s");
const TCHAR _afxWndMDIFrame[] = _T("AfxMDIFrame71s");
const TCHAR _afxWndFrameOrView[] = _T("AfxFrameOrView71s");
const TCHAR _afxWndOleControl[] = _T("AfxOleControl71s");

namespace {

// Initialising a function-local static runs once even if several threads arrive together, so no
// caller can enter an uninitialised section.
CRITICAL_SECTION* RegisterLock()
{
    static CRITICAL_SECTION cs;
    static bool bInit = [] { ::InitializeCriticalSection(&cs); return true; }();
    (void)bInit;
    return &cs;
}

// Read and written only while RegisterLock() is held.
LONG g_fRegisteredClasses = 0;

// Sets only name and icon, so style and brush must be chosen before the call.
BOOL RegisterWithIcon(WNDCLASS* pWndCls, LPCTSTR lpszClassName, UINT nIDIcon)
{
    pWndCls->lpszClassName = lpszClassName;
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDIcon), RT_GROUP_ICON);
    if ((pWndCls->hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDIcon))) == NULL)
        pWndCls->hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    return AfxRegisterClass(pWndCls);
}

} // namespace

// Looks up by instance and name alone: an existing class counts as success even if its style,
// brush or icon differ.
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
    WNDCLASS wndcls;
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &wndcls))
        return TRUE;   // already registered
    return ::RegisterClass(lpWndClass) != 0;
}

BOOL AFXAPI AfxDeferRegisterClass(LONG fToRegister)
{
    ::EnterCriticalSection(RegisterLock());
    // If AFX_WND_REG | AFX_WNDMDIFRAME_REG is asked for and the first is already recorded, only
    // AFX_WNDMDIFRAME_REG remains and only its block runs.
    fToRegister &= ~g_fRegisteredClasses;
    if (fToRegister == 0)
    {
        ::LeaveCriticalSection(RegisterLock());
        return TRUE;
    }

    LONG fRegisteredClasses = 0;
    WNDCLASS wndcls;
    // One structure serves all the blocks below, so a field set in one carries over into the next
    // unless it is reset.
    memset(&wndcls, 0, sizeof(WNDCLASS));
    wndcls.lpfnWndProc = ::DefWindowProc;
    wndcls.hInstance = AfxGetInstanceHandle();
    wndcls.hCursor = ::LoadCursor(NULL, IDC_ARROW);

    if (fToRegister & AFX_WND_REG)
    {
        // child windows: no brush, no icon, double clicks
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.lpszClassName = _afxWnd;
        if (AfxRegisterClass(&wndcls))
            fRegisteredClasses |= AFX_WND_REG;
    }
    if (fToRegister & AFX_WNDOLECONTROL_REG)
    {
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.lpszClassName = _afxWndOleControl;
        if (AfxRegisterClass(&wndcls))
            fRegisteredClasses |= AFX_WNDOLECONTROL_REG;
    }
    if (fToRegister & AFX_WNDCONTROLBAR_REG)
    {
        wndcls.style = 0;
        wndcls.lpszClassName = _afxWndControlBar;
        // A system colour brush is given as index plus one, since index 0 would read as no brush:
        // COLOR_BTNFACE is 15, so 16 is stored.
        wndcls.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        if (AfxRegisterClass(&wndcls))
            fRegisteredClasses |= AFX_WNDCONTROLBAR_REG;
        wndcls.hbrBackground = NULL;
    }
    if (fToRegister & AFX_WNDMDIFRAME_REG)
    {
        wndcls.style = CS_DBLCLKS;
        wndcls.hbrBackground = NULL;
        if (RegisterWithIcon(&wndcls, _afxWndMDIFrame, AFX_IDI_STD_MDIFRAME))
            fRegisteredClasses |= AFX_WNDMDIFRAME_REG;
    }
    if (fToRegister & AFX_WNDFRAMEORVIEW_REG)
    {
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        if (RegisterWithIcon(&wndcls, _afxWndFrameOrView, AFX_IDI_STD_FRAME))
            fRegisteredClasses |= AFX_WNDFRAMEORVIEW_REG;
        wndcls.hbrBackground = NULL;
    }
    if (fToRegister & AFX_WNDCOMMCTLS_REG)
    {
        INITCOMMONCONTROLSEX init;
        init.dwSize = sizeof(init);
        init.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES |
            ICC_COOL_CLASSES | ICC_INTERNET_CLASSES | ICC_PAGESCROLLER_CLASS;
        if (::InitCommonControlsEx(&init))
            fRegisteredClasses |= AFX_WNDCOMMCTLS_REG;
    }

    // A class that failed keeps its bit clear, so a later call tries it again.
    g_fRegisteredClasses |= fRegisteredClasses;
    ::LeaveCriticalSection(RegisterLock());
    return (fToRegister & ~fRegisteredClasses) == 0;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor,
    HBRUSH hbrBackground, HICON hIcon)
{
    // The result points into this per-thread buffer, and the next call on the same thread
    // overwrites it.
    LPTSTR lpszName = AfxGetThreadState()->m_szTempClassName;
    // Instance 0x400000 and style 3 give "Afx:400000:3"; with cursor 0x10003 and brush 6 the name
    // is "Afx:400000:3:10003:6:0".
    HINSTANCE hInst = AfxGetInstanceHandle();
    // the name records every attribute of the class
    if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
        wsprintf(lpszName, _T("Afx:%x:%x"), (UINT)(UINT_PTR)hInst, nClassStyle);
    else
        wsprintf(lpszName, _T("Afx:%x:%x:%x:%x:%x"), (UINT)(UINT_PTR)hInst, nClassStyle,
            (UINT)(UINT_PTR)hCursor, (UINT)(UINT_PTR)hbrBackground, (UINT)(UINT_PTR)hIcon);

    WNDCLASS wndcls;
    if (::GetClassInfo(hInst, lpszName, &wndcls))
        return lpszName;   // already registered

    // The structure was never zeroed, so each field has to be assigned here.
    wndcls.style = nClassStyle;
    wndcls.lpfnWndProc = ::DefWindowProc;
    wndcls.cbClsExtra = wndcls.cbWndExtra = 0;
    wndcls.hInstance = hInst;
    wndcls.hIcon = hIcon;
    wndcls.hCursor = hCursor;
    wndcls.hbrBackground = hbrBackground;
    wndcls.lpszMenuName = NULL;
    wndcls.lpszClassName = lpszName;
    if (!AfxRegisterClass(&wndcls))
        AfxThrowResourceException();
    return lpszName;
}
