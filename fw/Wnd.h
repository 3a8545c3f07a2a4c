// CWnd: a C++ object attached to a Win32 window. Messages reach the object
// through AfxWndProc and its message maps; the wrappers below cover the
// window functions of the Win32 API.
//
// Handle maps (per thread): a window created or subclassed by the program
// is "permanent" (FromHandlePermanent finds it) until WM_NCDESTROY detaches
// it; FromHandle gives any other window a temporary CWnd, deleted at idle
// time (CWinThread::OnIdle).
#pragma once
#include "fw/FwDefs.h"
#include "fw/ModuleState.h"
#include "fw/CmdTarget.h"
#include "fw/HandleMap.h"
#include "fw/String.h"
#include "fw/Point.h"
#include "fw/Size.h"
#include "fw/Rect.h"
#include <commctrl.h>
#include <shellapi.h>
#include <vector>

// a function-like macro of winuser.h that would hide the member function
#ifdef GetNextWindow
#undef GetNextWindow
#endif

// Forward declarations are enough here because the class body handles these types just through
// pointers. Members that must look inside them, such as SetFont, GetDC or ReleaseDC, are therefore
// declared without an inline body.
class CDC;
class CFont;
class CMenu;
class CRgn;
class CException;
class CScrollBar;
class CListBox;
class CFrameWnd;
class CDataExchange;
struct CCreateContext;

// CWnd::m_nFlags
#define WF_TOOLTIPS         0x0001  // window is enabled for tool tips
// The general bits and the frame window bits further down share one word, m_nFlags. The frame bits
// 0x0020, 0x0040, 0x0080 and 0x0200 fill the gaps of the general set, so the lowest bit free in
// both lists is 0x1000.
#define WF_TEMPHIDE         0x0002  // window is temporarily hidden
#define WF_STAYDISABLED     0x0004  // window should stay disabled
#define WF_MODALLOOP        0x0008  // currently in a modal loop
// Kept apart from WF_MODALLOOP, so that a loop can be told to stop while it is still unwinding.
#define WF_CONTINUEMODAL    0x0010  // the modal loop should go on
#define WF_OLECTLCONTAINER  0x0100  // a descendant is an OLE control
#define WF_TRACKINGTOOLTIPS 0x0400  // window is enabled for tracking tool tips
#define WF_NOWIN32ISDIALOGMSG 0x0800
// (frame windows)
#define WF_STAYACTIVE       0x0020  // look active even though not active
#define WF_NOPOPMSG         0x0040  // ignore WM_POPMESSAGESTRING calls
#define WF_MODALDISABLE     0x0080  // window is disabled
#define WF_KEEPMINIACTIVE   0x0200  // stay active even though deactivated

// RunModalLoop flags
#define MLF_NOIDLEMSG       0x0001  // don't send WM_ENTERIDLE messages
// The MLF values are single bits and can be combined: MLF_NOIDLEMSG | MLF_NOKICKIDLE is 0x0003 and
// turns off both idle messages.
#define MLF_NOKICKIDLE      0x0002  // don't send WM_KICKIDLE messages
#define MLF_SHOWONIDLE      0x0004  // show the window when the queue goes idle

// RepositionBars
#define reposDefault        0
// The values 0 to 2 are alternatives, not bits to be combined with one another.
#define reposQuery          1
#define reposExtra          2
// Lies clear of the values 0 to 2, so it can be added to one of them: reposQuery |
// reposNoPosLeftOver is 0x8001.
#define reposNoPosLeftOver  0x8000

// Framework window classes (AfxDeferRegisterClass)
#define AFX_WND_REG                 0x00001
// One bit per class, so a single AfxDeferRegisterClass call can ask for several: AFX_WND_REG |
// AFX_WNDFRAMEORVIEW_REG is 0x00009.
#define AFX_WNDCONTROLBAR_REG       0x00002
#define AFX_WNDMDIFRAME_REG         0x00004
#define AFX_WNDFRAMEORVIEW_REG      0x00008
#define AFX_WNDCOMMCTLS_REG         0x00010
#define AFX_WNDOLECONTROL_REG       0x00020

// Declared without a size, so sizeof does not work on these names in files that see just this
// header; use the string length instead.
extern const TCHAR _afxWnd[];            // "AfxWnd71s"
extern const TCHAR _afxWndControlBar[];  // "AfxControlBar71s"
extern const TCHAR _afxWndMDIFrame[];    // "AfxMDIFrame71s"
extern const TCHAR _afxWndFrameOrView[]; // "AfxFrameOrView71s"
extern const TCHAR _afxWndOleControl[];  // "AfxOleControl71s"

// Window and object have separate lifetimes, joined by m_hWnd. Most wrappers pass m_hWnd on
// unchecked, so a window must be attached first. Wrappers that return a CWnd* go through
// FromHandle and may hand out a temporary object: use it at once, and keep the HWND if the window
// is needed later.
class CWnd : public CCmdTarget
{
    // Creation through the run-time class builds the object without arguments, so the default
    // constructor below has to stay.
    DECLARE_DYNCREATE(CWnd)
public:
    // NULL while no window is attached. Some Win32 functions give a NULL handle a meaning of its
    // own instead of failing; see PostMessage and Invalidate.
    HWND m_hWnd;

    // Special insert-after windows of SetWindowPos.
    static const CWnd wndTop;
    // These objects stand for the special handles of SetWindowPos, not for real windows. Pass
    // their address as pWndInsertAfter and call no other window function on them.
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    CWnd();
    // Because of explicit, wnd == hWnd has a single reading: wnd converts through operator HWND
    // and two handles are compared. An implicit conversion from HWND to CWnd would make that
    // expression ambiguous.
    explicit CWnd(HWND hWnd);   // only sets m_hWnd (no map entry)
    // By the time this body runs the derived parts are gone, so virtual calls reach CWnd's
    // versions. A derived class that must see the last messages of its window has to destroy the
    // window before this point.
    virtual ~CWnd();

    // ---- attaching and handle maps
    HWND GetSafeHwnd() const;
    // Lets a CWnd be passed straight to a Win32 function that expects an HWND.
    operator HWND() const { return GetSafeHwnd(); }
    // Compares handles, not objects: a temporary and a permanent CWnd for one window are equal,
    // and so are two objects that have no window.
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }
    // Read from the window at each call, nothing is cached. The result 0 is ambiguous, since
    // GetWindowLong returns it on failure and WS_OVERLAPPED is 0 as well.
    DWORD GetStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // For a bare handle, without a CWnd object. Unlike in the member form, nFlags has no default
    // here.
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    CWnd* GetOwner() const;
    // Stores the handle rather than the pointer, so pOwnerWnd may be a temporary object. NULL
    // clears the owner. The owner that Windows itself keeps for the window is not changed.
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd != NULL ? pOwnerWnd->m_hWnd : NULL; }

    static CWnd* PASCAL FromHandle(HWND hWnd);
    // Use this one to ask whether a window belongs to the program, as FromHandle may create an
    // object just to answer. The maps being per thread, an object of another thread is not found
    // here; pass an HWND between threads, not a CWnd*.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // Subclassing: AfxWndProc takes over; the old procedure is kept in
    // m_pfnSuper and called by DefWindowProc.
    BOOL SubclassWindow(HWND hWnd);
    // The control is looked up by its ID, so pParent must already have its window and its
    // controls.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Dialog data (DoDataExchange)
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // ---- creation
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
        const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    // nIDorHMenu has two meanings, as in CreateWindowEx: for a child window it is the control ID
    // cast to HMENU, for other windows the menu handle. A child with ID 100 gets (HMENU)100.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
        DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
        HMENU nIDorHMenu, LPVOID lpParam = NULL);
    // A derived class that declares one CreateEx hides the other overload by name, unless it
    // brings it back with a using declaration.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
        DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    // An override sees calls made through the object, but not a window that goes away with its
    // parent or through ::DestroyWindow. Cleanup that must happen in those cases too belongs in
    // OnDestroy or OnNcDestroy.
    virtual BOOL DestroyWindow();

    // The default window class names cs.lpszClass when it is NULL.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
    // CalcWindowRect can use adjustBorder above this line because default arguments are compiled
    // once the class is complete.
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };

    // ---- window tree
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous ID. From then on GetDlgItem finds the window under the new ID.
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLong(m_hWnd, GWL_ID, nID); }
    // For a popup window ::GetParent returns the owner, so the result need not be a window that
    // contains this one.
    CWnd* GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
    // A null pWndNewParent becomes a NULL handle, which makes the desktop the parent. Windows
    // leaves WS_CHILD and WS_POPUP as they are, so the caller has to adjust the style when a
    // window changes between child and top-level.
    CWnd* SetParent(CWnd* pWndNewParent)
        { return CWnd::FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
    // Takes screen coordinates and passes over hidden and disabled windows, while
    // ChildWindowFromPoint takes client coordinates and does find them.
    static CWnd* PASCAL WindowFromPoint(POINT point) { return CWnd::FromHandle(::WindowFromPoint(point)); }
    CWnd* GetParentOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    static CWnd* PASCAL GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
        BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE)
        { SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm); }
    static void PASCAL SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam,
        LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm);
    CWnd* GetWindow(UINT nCmd) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nFlag)); }
    CWnd* GetTopWindow() const { return CWnd::FromHandle(::GetTopWindow(m_hWnd)); }
    // Yields this window itself when it owns no popup or was itself the last one active.
    CWnd* GetLastActivePopup() const { return CWnd::FromHandle(::GetLastActivePopup(m_hWnd)); }
    // Also true for indirect children at any depth; a window is not its own child.
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
    // Returns this window itself when the point is inside it but on no child, and no window when
    // the point is outside. Just the direct children are searched.
    CWnd* ChildWindowFromPoint(POINT point) const
        { return CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
    // The CWP_SKIP* bits in nFlags leave out invisible, disabled or transparent children.
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const
        { return CWnd::FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags)); }
    // Searches top-level windows. A NULL argument matches any class or any title, whereas an empty
    // title is compared as text.
    static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
        { return CWnd::FromHandle(::FindWindow(lpszClassName, lpszWindowName)); }
    // To list several matches, pass the window just found as hwndChildAfter. A NULL hwndparent
    // searches the children of the desktop.
    static CWnd* PASCAL FindWindowEx(HWND hwndParent, HWND hwndChildAfter, LPCTSTR lpszClass, LPCTSTR lpszWindow)
        { return CWnd::FromHandle(::FindWindowEx(hwndParent, hwndChildAfter, lpszClass, lpszWindow)); }
    static CWnd* PASCAL GetDesktopWindow() { return CWnd::FromHandle(::GetDesktopWindow()); }
    static CWnd* PASCAL GetForegroundWindow() { return CWnd::FromHandle(::GetForegroundWindow()); }
    // Active window, focus and capture belong to the message queue of the calling thread, so these
    // calls find nothing when the window is another thread's. GetForegroundWindow looks across the
    // whole system.
    static CWnd* PASCAL GetActiveWindow() { return CWnd::FromHandle(::GetActiveWindow()); }
    static CWnd* PASCAL GetFocus() { return CWnd::FromHandle(::GetFocus()); }
    static CWnd* PASCAL GetCapture() { return CWnd::FromHandle(::GetCapture()); }
    static CWnd* PASCAL GetOpenClipboardWindow() { return CWnd::FromHandle(::GetOpenClipboardWindow()); }
    static CWnd* PASCAL GetClipboardOwner() { return CWnd::FromHandle(::GetClipboardOwner()); }
    // The owner a modal window of pParent gets; with pWndTop, the top-level
    // window that has to be disabled too (disabled here, returned there).
    static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);
    // The handle-only form. A window returned through pWndTop was disabled, so the caller must
    // enable it again, and do so before the modal window is destroyed; otherwise Windows may
    // activate another application.
    static HWND PASCAL GetSafeOwner_(HWND hWnd, HWND* pWndTop);

    // ---- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::SendMessage(m_hWnd, message, wParam, lParam); }
    // Returns before the message is handled, so anything lParam points to must still exist later.
    // With a NULL m_hWnd the message goes to the queue of the calling thread.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::PostMessage(m_hWnd, message, wParam, lParam); }
    // Waits for the result, like SendMessage, when the window belongs to the calling thread; for
    // another thread's window it returns at once.
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
        { return ::SendNotifyMessage(m_hWnd, message, wParam, lParam); }
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
    // The message the window procedure of this thread is processing.
    static const MSG* PASCAL GetCurrentMessage();

    // ---- text and font
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
    // nMaxCount includes the terminating null: with 4, the text "Hello" arrives as "Hel" and 3 is
    // returned.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
        { return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount); }
    void GetWindowText(CString& rString) const;
    // Does not count the terminating null, so a buffer needs one character more. The value can be
    // larger than the real length, but not smaller.
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    // The control uses the font without taking ownership, so the font must outlive its use by the
    // window.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // ---- menus
    CMenu* GetMenu() const;
    // Windows does not destroy the menu that is replaced, but it does destroy the menu still
    // assigned when the window goes.
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    // TRUE puts the standard system menu back and yields no menu to work on; FALSE gives the copy
    // that may be changed.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    BOOL HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite);

    // ---- size and position
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
        { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
    // Turns edges into a size: (10, 20, 110, 70) moves the window to 10, 20 with width 100 and
    // height 50. lpRect is read without a test and must not be NULL.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
        { ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, bRepaint); }
    // After success the system owns hRgn: the caller must neither delete nor use it again. Its
    // coordinates count from the upper left corner of the window, not of the client area.
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
    // Copies into hRgn, which must already be a valid region and stays the caller's.
    int GetWindowRgn(HRGN hRgn) const { return ::GetWindowRgn(m_hWnd, hRgn); }
    // A null pWndInsertAfter becomes a NULL handle, which equals HWND_TOP. To leave the z-order
    // alone, pass SWP_NOZORDER rather than NULL.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
        { return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags); }
    UINT ArrangeIconicWindows() { return ::ArrangeIconicWindows(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    // Left and top come back as 0, so right and bottom are the width and height. GetWindowRect, by
    // contrast, gives screen coordinates.
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    // The API checks length to tell which structure it was given, so it is filled in here and
    // callers need not do it.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
        { lpwndpl->length = sizeof(WINDOWPLACEMENT); return ::GetWindowPlacement(m_hWnd, lpwndpl); }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
        { ((WINDOWPLACEMENT*)lpwndpl)->length = sizeof(WINDOWPLACEMENT); return ::SetWindowPlacement(m_hWnd, lpwndpl); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    // A null pwndTo becomes a NULL handle, which stands for the screen: the points are then
    // converted to screen coordinates.
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
        { ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount); }
    // A RECT is laid out as two POINTs, (left, top) and (right, bottom); hence the cast and the
    // count 2.
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
        { ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), (LPPOINT)lpRect, 2); }
    void CenterWindow(CWnd* pAlternateOwner = NULL);

    // ---- painting
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    // Must follow each BeginPaint, with the same structure.
    void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
    CDC* GetDC();
    CDC* GetWindowDC();
    // For contexts from GetDC, GetWindowDC or GetDCEx, released on the thread that got them. A
    // context from BeginPaint ends with EndPaint instead.
    int ReleaseDC(CDC* pDC);
    CDC* GetDCEx(CRgn* prgnClip, DWORD flags);
    void Print(CDC* pDC, DWORD dwFlags) const;
    void PrintClient(CDC* pDC, DWORD dwFlags) const;
    // Sends WM_PAINT straight to the window procedure, without the queue, and does nothing when
    // the update region is empty.
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // After drawing is switched on again, call Invalidate as well, or the changes made meanwhile
    // may not show.
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    // Ask before BeginPaint, which empties the update region.
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    // Marks the whole client area; painting follows later with WM_PAINT. A window must be
    // attached, because a NULL handle makes ::InvalidateRect repaint the windows of the whole
    // desktop.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void ValidateRgn(CRgn* pRgn);
    // Returns whether the window was visible before, not whether the call worked.
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    // Also needs visible parents: a child with WS_VISIBLE in a hidden parent gives FALSE. A window
    // merely covered by others still counts as visible.
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void ShowOwnedPopups(BOOL bShow = TRUE) { ::ShowOwnedPopups(m_hWnd, bShow); }
    // The defaults invalidate the whole client area, erase it and paint before returning.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
        UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // The system allows one locked window at a time, so keep the lock short and end it with
    // UnlockWindowUpdate.
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
    void UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH)
        { return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags); }
    BOOL AnimateWindow(DWORD dwTime, DWORD dwFlags) { return ::AnimateWindow(m_hWnd, dwTime, dwFlags); }
    BOOL FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
    BOOL FlashWindowEx(DWORD dwFlags, UINT uCount, DWORD dwTimeout);

    // ---- timers
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
        void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL)
        { return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
    // WM_TIMER messages already in the queue are not removed, so OnTimer may still run once after
    // this.
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    // ---- state
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // Returns nonzero when the window was disabled before; it does not report success. A caller
    // can use this to restore the earlier state.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    CWnd* SetActiveWindow() { return CWnd::FromHandle(::SetActiveWindow(m_hWnd)); }
    CWnd* SetCapture() { return CWnd::FromHandle(::SetCapture(m_hWnd)); }
    CWnd* SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
    // Windows can refuse this when the program is not entitled to take the foreground, so the
    // result matters.
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    BOOL IsTopParentActive() const;
    void ActivateTopParent();
    CWnd* EnsureTopLevelParent() const;
    BOOL DragDetect(POINT pt) const { return ::DragDetect(m_hWnd, pt); }
    LPUNKNOWN GetControlUnknown() { return NULL; }   // no OLE control sites
    // The leading :: matters here as in the other wrappers of the same name: without it the
    // function would call itself without end.
    static void PASCAL ReleaseCapture() { ::ReleaseCapture(); }

    // ---- dialog boxes and controls
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    // Clears the buttons from the first to the last ID and then checks the chosen one, so the IDs
    // of a group must form one run with no other controls in between.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
        { ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton); }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    int DlgDirList(LPTSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT nFileType)
        { return ::DlgDirList(m_hWnd, lpPathSpec, nIDListBox, nIDStaticPath, nFileType); }
    int DlgDirListComboBox(LPTSTR lpPathSpec, int nIDComboBox, int nIDStaticPath, UINT nFileType)
        { return ::DlgDirListComboBox(m_hWnd, lpPathSpec, nIDComboBox, nIDStaticPath, nFileType); }
    // The API is told that the buffer holds _MAX_PATH characters, so lpString must really have
    // that room.
    BOOL DlgDirSelect(LPTSTR lpString, int nIDListBox) { return ::DlgDirSelectEx(m_hWnd, lpString, _MAX_PATH, nIDListBox); }
    BOOL DlgDirSelectComboBox(LPTSTR lpString, int nIDComboBox) { return ::DlgDirSelectComboBoxEx(m_hWnd, lpString, _MAX_PATH, nIDComboBox); }
    // The value travels as UINT even when signed: "-5" comes back as 4294967291 and has to be cast
    // to int. Since 0 also means failure, pass lpTrans to tell the two apart.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const
        { return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned); }
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
        { return ::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount); }
    int GetDlgItemText(int nID, CString& rString) const;
    CWnd* GetDlgItem(int nID) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID)); }
    // Gives the bare handle and so avoids the temporary CWnd that the other form may create.
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const
        { return CWnd::FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious)); }
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const
        { return CWnd::FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious)); }
    // Nonzero does not always mean checked: a three-state button can return BST_INDETERMINATE, so
    // compare with BST_CHECKED.
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
        { return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam); }
    // With bSigned TRUE, nValue is shown as an int: 4294967295 appears as -1.
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }

    // ---- scrolling
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
        { ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos); }
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL)
        { ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect); }
    // Returns the previous position. Just the scroll box moves; the contents need ScrollWindow or
    // a repaint.
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
        { ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw); }
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip,
        CRgn* prgnUpdate, LPRECT lpRectUpdate, UINT flags);
    // With a page size the scroll box stops before the maximum, at nMax - (nPage - 1): for the
    // range 0 to 99 and a page of 10 that is 90.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    // Gives positions in 32 bits, while WM_HSCROLL and WM_VSCROLL carry 16. For ranges above
    // 65535, read the position here inside the handler.
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int GetScrollLimit(int nBar);

    // ---- bars, drag and drop, help, tool tips
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver,
        UINT nFlag = reposDefault, LPRECT lpRectParam = NULL,
        LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);
    // While accepted, files dropped on the window arrive as WM_DROPFILES, handled by OnDropFiles.
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F);
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    BOOL EnableTrackingToolTips(BOOL bEnable = TRUE);
    static void PASCAL CancelToolTips(BOOL bKeys = FALSE);
    void FilterToolTipMessage(MSG* pMsg);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    // ---- misc
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
        { return (HICON)::SendMessage(m_hWnd, WM_SETICON, bBigIcon, (LPARAM)hIcon); }
    HICON GetIcon(BOOL bBigIcon) const
        { return (HICON)::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0); }
    BOOL ShowCaret() { return ::ShowCaret(m_hWnd); }
    // Hiding adds up: after two calls, ShowCaret must be called twice before the caret appears.
    BOOL HideCaret() { return ::HideCaret(m_hWnd); }
    // Replaces any caret the thread already had. The new one is invisible until ShowCaret. The
    // bitmap argument 0 means solid, and 1 in CreateGrayCaret means gray.
    void CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)0, nWidth, nHeight); }
    void CreateGrayCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)1, nWidth, nHeight); }
    static CPoint PASCAL GetCaretPos() { CPoint pt; ::GetCaretPos(&pt); return pt; }
    static void PASCAL SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
    // The clipboard stays blocked for other windows until ::CloseClipboard, so close it after each
    // successful open.
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    // hWndNext is the handle that SetClipboardViewer returned. It must be kept, both to pass
    // clipboard messages along the chain and to leave the chain here.
    BOOL ChangeClipboardChain(HWND hWndNext) { return ::ChangeClipboardChain(m_hWnd, hWndNext); }
    HWND SetClipboardViewer() { return ::SetClipboardViewer(m_hWnd); }
    int GetClassName(LPTSTR lpszClassName, int nMaxCount) const
        { return ::GetClassName(m_hWnd, lpszClassName, nMaxCount); }
    DWORD GetWindowContextHelpId() const { return ::GetWindowContextHelpId(m_hWnd); }
    BOOL SetWindowContextHelpId(DWORD dwContextHelpId) { return ::SetWindowContextHelpId(m_hWnd, dwContextHelpId); }
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);
    BOOL IsWindowUnicode() const { return ::IsWindowUnicode(m_hWnd); }
    // The caller must set cbSize beforehand, here and for GetTitleBarInfo; GetWindowPlacement
    // above fills in its length itself.
    BOOL GetWindowInfo(PWINDOWINFO pwi) const { return ::GetWindowInfo(m_hWnd, pwi); }
    BOOL GetTitleBarInfo(PTITLEBARINFO pti) const { return ::GetTitleBarInfo(m_hWnd, pti); }
    // Needs the WS_EX_LAYERED style, which ModifyStyleEx can add first.
    BOOL SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags);

    // ---- command UI and modal loops
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);
    // Blocks until the loop is ended and then gives the value passed to EndModalLoop, which
    // m_nModalResult carries across.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual void BeginModalState();
    virtual void EndModalState();
    virtual BOOL IsFrameWnd() const;

    // ---- message processing
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    BOOL PreTranslateInput(LPMSG lpMsg);
    BOOL IsDialogMessage(LPMSG lpMsg);
    // Works on messages taken from the queue before they are dispatched. Messages sent with
    // SendMessage do not come this way, so filters in PreTranslateMessage miss them.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the message was handled and its result travel separately, because 0 is a valid
    // result. TRUE means handled, with the result in *pResult.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Inside the class this name hides the Win32 function; write ::DefWindowProc to reach that
    // one.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual WNDPROC* GetSuperWndProcAddr();
    // Takes no arguments because it reuses the message in progress. A handler that changes its own
    // parameters and then calls the default therefore does not pass the changes on.
    LRESULT Default();
    // Sends the parent's current message to the child control (reflection).
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);

    // A window subclassed after its creation gets no WM_CREATE, so OnCreate does not run for it.
    // Setup needed in both cases belongs in an override of this.
    virtual void PreSubclassWindow();
    // The place for "delete this" in classes whose objects live on the heap. After that, nothing
    // may touch the object.
    virtual void PostNcDestroy();
    virtual BOOL CheckAutoCenter();

    // Dialog templates (CDialog and dialog bars)
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);
    BOOL ExecuteDlgInit(LPVOID lpResource);
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);

    // One function serves both directions, with pDX telling which. Call UpdateData, which provides
    // pDX, rather than calling this directly.
    virtual void DoDataExchange(CDataExchange* pDX);

    // Window-message handlers (the map entries of CWnd and the defaults
    // that derived classes call). Each default runs the window's original
    // procedure with the current message.
protected:
    // The low word of wParam is the ID and the high word the notification code. lParam is the
    // control's handle, or 0 for a menu item or accelerator.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Runs in the control, not in the parent, so a control class can deal with its own
    // notifications. TRUE means handled, with the result in *pResult.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Return 0 to go on; -1 destroys the window and makes the creation fail.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // FALSE stops the creation, and CreateWindowEx returns NULL.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    // The child windows still exist at this point; by OnNcDestroy they are gone.
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnMoving(UINT fwSide, LPRECT pRect);
    // cx and cy are the size of the client area, and both can be 0, for example when the window is
    // minimized. Check before dividing by them.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    // A handler that paints with BeginPaint should not call this default too, as the update region
    // is already empty by then.
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg BOOL OnQueryOpen();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnIconEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    // The system does not free the returned brush, so it must stay valid while the control uses
    // it; do not create a new one at each call.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnWinIniChange(LPCTSTR lpszSection);
    afx_msg void OnDevModeChange(LPTSTR lpDeviceName);
    afx_msg void OnFontChange();
    afx_msg void OnTimeChange();
    afx_msg void OnCancelMode();
    // TRUE ends the processing, so a handler that sets its own cursor returns it; otherwise the
    // default may set another cursor.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnChildActivate();
    // Can arrive before WM_CREATE, so an override must not depend on what OnCreate sets up.
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // Return -2 when the key was fully dealt with, -1 for the default action, or the index of an
    // item on which to do the default action.
    afx_msg int OnCharToItem(UINT nChar, CListBox* pListBox, UINT nIndex);
    afx_msg int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnCompacting(UINT nCpuTime);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg UINT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg UINT OnGetDlgCode();
    // The point is in screen coordinates in these non-client messages, but in client coordinates
    // in OnMouseMove and the button messages below.
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Windows uses the low four bits of nID itself, so mask them before comparing: 0xF012 & 0xFFF0
    // gives 0xF010, which is SC_MOVE.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // nPos has a meaning just for SB_THUMBPOSITION and SB_THUMBTRACK.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnUnInitMenuPopup(CMenu* pPopupMenu, UINT nFlags);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    // The result packs two words, the action above and the item index below: MNC_EXECUTE (2) for
    // item 3 is 0x00020003.
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // zDelta counts in units of 120 per notch, but fine wheels send less, so add up the
    // remainders. Unlike in the other mouse messages, pt is in screen coordinates.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // Hover and leave messages arrive after a TrackMouseEvent request, which is used up when the
    // message comes and must then be renewed.
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // Needs a window class with CS_DBLCLKS. The first click still arrives as down and up, so its
    // action must go well with the double click that follows.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnPaletteIsChanging(CWnd* pRealizeWnd);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    // The default procedure produces WM_SIZE and WM_MOVE from this message; without the base call,
    // OnSize and OnMove do not run.
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnHelpInfo(HELPINFO* lpHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    // The data is valid just during the call and must not be changed; copy what is needed later.
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnEnterSizeMove();
    afx_msg void OnExitSizeMove();

    afx_msg LRESULT OnNTCtlColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuery3dControls(WPARAM wParam, LPARAM lParam);

public:
    HWND m_hWndOwner;     // owner of a child window (SetOwner), else NULL
    UINT m_nFlags;        // WF_* state bits
    // May be a special handle rather than a plain address when ANSI and Unicode code meet, so it
    // must be called through CallWindowProc.
    WNDPROC m_pfnSuper;   // the window procedure that AfxWndProc replaced
    int m_nModalResult;   // RunModalLoop's result, set by EndModalLoop

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    friend LRESULT AFXAPI AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend class CWinThread;
};

// Names the member that holds the handle for the map template, and so has to follow the class;
// renaming m_hWnd means changing this line too.
AFX_DECLARE_HANDLE_MAP_TRAITS(CWnd, HWND, m_hWnd)

// The thread's map of window handles to CWnd objects.
CHandleMap<CWnd, HWND>& AFXAPI afxMapHWND();

// The window procedure of every framework window.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// The dialog procedure of framework dialogs (WM_INITDIALOG goes to OnInitDialog).
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The creation hook: the next window created on this thread is attached
// to pWnd and subclassed before it receives WM_NCCREATE.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Call it after the creation attempt even when that failed: a hook left in place would attach the
// next window of the thread to the wrong object.
BOOL AFXAPI AfxUnhookWindowCreate();   // FALSE when no window was hooked

// Window classes: names "Afx:%x:%x[:%x:%x:%x]" generated per set of
// attributes; the returned name lives in a per-thread buffer.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0,
    HBRUSH hbrBackground = 0, HICON hIcon = 0);
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);
BOOL AFXAPI AfxDeferRegisterClass(LONG fToRegister);
#define AfxEndDeferRegisterClass AfxDeferRegisterClass

// Sets the text only when it differs (less flicker).
void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);
// The control ID of a child window, 0 for top-level windows.
int AFXAPI _AfxGetDlgCtrlID(HWND hWnd);
BOOL AFXAPI AfxIsDescendant(HWND hWndParent, HWND hWndChild);
// The top-level windows of the desktop in one snapshot, top of the z-order first.
// (A GW_HWNDNEXT walk stops short when another process's window goes mid-walk.)
std::vector<HWND> AFXAPI _AfxTopLevelWindows();
// The class-name test used for control kinds ("Edit", "Button", ...).
BOOL AFXAPI _AfxCompareClassName(HWND hWnd, LPCTSTR lpszClassName);
HWND AFXAPI AfxGetParentOwner(HWND hWnd);
BOOL AFXAPI AfxHelpEnabled();

// Results of the window procedure when a handler throws.
LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg);

// The null-pointer-safe handle (MFC code calls this through NULL pointers).
inline HWND CWnd::GetSafeHwnd() const
{
    // In C++ the compiler may assume that this is not null and drop a direct test of it, so the
    // test is made on a copy.
    const CWnd* p = this;
    // Emits no instruction, but "+r" tells the compiler that p may have changed in its register.
    // It can then no longer conclude that p equals this, and the null test below survives
    // optimization.
    __asm__("" : "+r"(p));
    // The wrappers rely on this NULL for optional windows, for instance SetParent, SetWindowPos
    // and MapWindowPoints.
    return p == NULL ? NULL : p->m_hWnd;
}
