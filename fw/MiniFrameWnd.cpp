// CMiniFrameWnd.
#include "fw/MiniFrameWnd.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

// WM_FLOATSTATUS flags
#ifndef FS_SHOW
#define FS_SHOW       0x01
#define FS_HIDE       0x02
#define FS_ACTIVATE   0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE     0x10
#define FS_DISABLE    0x20
#define FS_SYNCACTIVE 0x40
#endif

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCHITTEST()
    ON_WM_SYSCOMMAND()
    ON_WM_NCACTIVATE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd()
{
}

CMiniFrameWnd::~CMiniFrameWnd()
{
}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                           const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The qualified name bypasses virtual dispatch: an override of CreateEx in a derived class is
    // not called from here.
    return CMiniFrameWnd::CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName,
                             DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strCaption = lpWindowName;
    m_strTitle = lpWindowName;
    if (lpClassName == NULL)
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    // The last argument is a child window's ID but a menu handle for any other window; the default
    // of 0 gives no menu. The MFS_ flags travel in dwStyle and are translated in PreCreateWindow.
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top,
                          pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID);
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.style & (MFS_4THICKFRAME | MFS_THICKFRAME))
        cs.style |= WS_THICKFRAME;
    // The small caption of a tool window.
    if (cs.style & WS_CAPTION)
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
    VERIFY(CFrameWnd::PreCreateWindow(cs));
    // This has to follow the base call, which can add the client edge itself. CalcBorders removes
    // the same style, so the two must stay in step.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

// Grows the rectangle in place, applying the same style changes as PreCreateWindow so that the
// result fits the real window. For example, WS_CAPTION with MFS_4THICKFRAME is measured as a
// captioned WS_THICKFRAME tool window. The MFS_ bits are masked out because they mean something
// only to this class.
void CMiniFrameWnd::CalcBorders(LPRECT lpClientRect, DWORD dwStyle, DWORD dwExStyle)
{
    if (dwStyle & (MFS_4THICKFRAME | MFS_THICKFRAME))
        dwStyle |= WS_THICKFRAME;
    if (dwStyle & WS_CAPTION)
        dwExStyle |= WS_EX_TOOLWINDOW;
    ::AdjustWindowRectEx(lpClientRect, dwStyle & ~(MFS_SYNCACTIVE | MFS_4THICKFRAME |
        MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU), FALSE, dwExStyle & ~WS_EX_CLIENTEDGE);
}

UINT CMiniFrameWnd::OnNcHitTest(CPoint point)
{
    UINT nHit = CFrameWnd::OnNcHitTest(point);
    DWORD dwStyle = GetStyle();

    // MFS_MOVEFRAME is tested first and wins when both flags are set, as they are for a floating
    // bar without CBRS_SIZE_DYNAMIC.
    if (dwStyle & MFS_MOVEFRAME)
    {
        // Every sizing edge moves the window instead.
        if (nHit >= HTSIZEFIRST && nHit <= HTSIZELAST)
            return HTCAPTION;
    }
    else if (dwStyle & MFS_4THICKFRAME)
    {
        // Corners size along one edge only.
        switch (nHit)
        {
        // A hit on HTTOPLEFT or HTTOPRIGHT comes back as HTTOP, so a drag from a corner changes
        // the height alone.
        case HTTOPLEFT:
        case HTTOPRIGHT:
            return HTTOP;
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            return HTBOTTOM;
        default:
            break;
        }
    }
    // Reported as caption, a press on the system menu's spot does not open the menu.
    if ((dwStyle & MFS_BLOCKSYSMENU) && nHit == HTSYSMENU)
        return HTCAPTION;
    return nHit;
}

void CMiniFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    DWORD dwStyle = GetStyle();
    // The system uses the low four bits of nID itself, so they are masked off before comparing:
    // 0xF002, sizing by the right edge, becomes 0xF000, which is SC_SIZE.
    if ((dwStyle & MFS_BLOCKSYSMENU) && (nID & 0xFFF0) == SC_KEYMENU)
        return;
    if ((dwStyle & MFS_MOVEFRAME) && (nID & 0xFFF0) == SC_SIZE)
        return;
    CFrameWnd::OnSysCommand(nID, lParam);
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // A synchronised palette looks active while its owner is active.
    if ((GetStyle() & MFS_SYNCACTIVE) && !bActive)
    {
        HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
        HWND hWndActive = ::GetActiveWindow();
        // The second test covers a sibling: while another window of the same owner is active, this
        // one keeps its active look too.
        if (hWndOwner != NULL && (hWndActive == hWndOwner || ::GetWindow(hWndActive, GW_OWNER) == hWndOwner))
            bActive = TRUE;
    }
    if (m_nFlags & WF_STAYACTIVE)
        bActive = TRUE;
    // Goes straight to the default procedure with the adjusted value, bypassing the CFrameWnd
    // handler.
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, 0L);
}

// FS_SYNCACTIVE is a query: it is answered at once and other flags sent with it are ignored.
// Otherwise several requests may be combined, and within a pair FS_ACTIVATE, FS_SHOW and FS_ENABLE
// win over their opposites.
LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // The owner tells its palettes to look active or not.
    if (wParam & FS_SYNCACTIVE)
        return (GetStyle() & MFS_SYNCACTIVE) != 0;
    if (GetStyle() & MFS_SYNCACTIVE)
    {
        if (wParam & FS_ACTIVATE)
        {
            // The flag is set before the message is sent because OnNcActivate reads it during the
            // call.
            m_nFlags |= WF_STAYACTIVE;
            SendMessage(WM_NCACTIVATE, TRUE);
        }
        else if (wParam & FS_DEACTIVATE)
        {
            // Cleared first, or OnNcActivate would turn the FALSE back into TRUE. The caption may
            // still be drawn active if the owner or a sibling is active.
            m_nFlags &= ~WF_STAYACTIVE;
            SendMessage(WM_NCACTIVATE, FALSE);
        }
    }
    if (wParam & (FS_SHOW | FS_HIDE))
        SetWindowPos(NULL, 0, 0, 0, 0, ((wParam & FS_SHOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (wParam & (FS_ENABLE | FS_DISABLE))
        EnableWindow((wParam & FS_ENABLE) != 0);
    return 0;
}

void CMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* pMMI)
{
    // The base call comes first so that its minimum width cannot replace the one set below. Only
    // the width changes: an SM_CXMIN of 136 would allow 68.
    CFrameWnd::OnGetMinMaxInfo(pMMI);
    // A caption-only window may be small.
    pMMI->ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMIN) / 2;
}
