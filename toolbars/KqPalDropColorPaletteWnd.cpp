// The colour palette's host window.
#include "toolbars/KqPalDropColorPaletteWnd.h"
#include "toolbars/PaletteSystemColors.h"

// Hosts the palette control in a real window: it passes mouse, key and size messages to the
// control, paints it through an off-screen bitmap and forwards its results to m_pNotify. The
// control has this window as its owner, so its messages are posted here first and WindowProc posts
// them on. The control exists only between a successful Create and the window's destruction, which
// is why the handlers test m_pControl.
CKqPalDropColorPaletteWnd::CKqPalDropColorPaletteWnd() : m_pControl(NULL), m_pNotify(NULL) {}

CKqPalDropColorPaletteWnd::~CKqPalDropColorPaletteWnd()
{
    delete m_pControl;
}

BOOL CKqPalDropColorPaletteWnd::Create(DWORD dwStyle, RECT rect, CWnd* pNotify, UINT nID, COLORREF crColor,
    BOOL bPopup)
{
    // CS_DBLCLKS makes the second press of a double click arrive as WM_LBUTTONDBLCLK, and the NULL
    // brush leaves the background unpainted.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    // The menu argument holds a control ID only for child windows. For other windows it would be
    // taken as a menu handle, so nID is not used.
    const bool bChild = (dwStyle & WS_CHILD) != 0;
    if (!CreateEx(0, lpszClass, "CKqPalDropColorPaletteWnd", dwStyle, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, pNotify != NULL ? pNotify->GetSafeHwnd() : NULL,
            bChild ? (HMENU)(UINT_PTR)nID : NULL, NULL))
        return 0;
    m_pNotify = pNotify;
    delete m_pControl;
    // Made after CreateEx, so messages sent during creation find no control. The first layout
    // therefore uses the client size read here, not WM_SIZE.
    m_pControl = new CKqPalDropColorPaletteControl;
    CRect rcClient;
    GetClientRect(&rcClient);
    m_pControl->Create(this, crColor, &rcClient, bPopup);
    UpdateWindow();
    return 1;
}

void CKqPalDropColorPaletteWnd::ShowLineStyleButton(BOOL bShow, BOOL bRedraw)
{
    if (m_pControl != NULL)
        m_pControl->ShowLineStyleButton(bShow, bRedraw);
}

void CKqPalDropColorPaletteWnd::PostNcDestroy()
{
    // The control goes with the window while this object lives on. Setting NULL keeps the
    // destructor from deleting it twice and lets Create be called again.
    delete m_pControl;
    m_pControl = NULL;
}

void CKqPalDropColorPaletteWnd::Paint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is nothing to draw, because they validate the
    // window and so end the WM_PAINT messages.
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rc;
    GetClientRect(&rc);
    if (m_pControl != NULL && rc.Width() > 0 && rc.Height() > 0)
    {
        CDC* pDC = CDC::FromHandle(hDC);
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
        CBitmap* pOld = mem.SelectObject(&bmp);
        m_pControl->Draw(&mem);
        pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected, and bmp is destroyed before mem.
        mem.SelectObject(pOld);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CKqPalDropColorPaletteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read for every message but meaningful only for mouse ones. The signed casts matter under
    // capture: a pointer 5 pixels left of the window arrives as 0xFFFB and must read as -5.
    const CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message)
    {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased; Paint covers the whole client area, so erasing first
        // would only flicker.
        return 1;
    case WM_GETDLGCODE:
        // Without these flags a dialog would keep the arrow and Tab keys for its own navigation,
        // and OnKeyDown would not get them.
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        // Capture keeps moves and the release coming when the pointer leaves the window.
        SetCapture();
        SetFocus();
        if (m_pControl != NULL)
            m_pControl->TrackMouse(pt);
        return 0;
    case WM_MOUSEMOVE:
        if (::GetCapture() == m_hWnd && m_pControl != NULL)
            m_pControl->TrackMouse(pt);
        return 0;
    case WM_LBUTTONUP:
        // A release counts only while this window still has the capture, so one whose press began
        // elsewhere or whose capture was lost chooses nothing.
        if (::GetCapture() == m_hWnd)
        {
            ::ReleaseCapture();
            if (m_pControl != NULL)
                m_pControl->OnLButtonUp(pt);
        }
        return 0;
    case WM_MBUTTONDOWN:
        SetFocus();
        return 0;
    case WM_KEYDOWN:
        if (m_pControl != NULL)
            m_pControl->OnKeyDown((UINT)wParam);
        return 0;
    case WM_SIZE:
        if (m_pControl != NULL)
        {
            CRect rc;
            GetClientRect(&rc);
            // The rectangle has to be set before Relayout, which computes everything from it.
            m_pControl->SetControlRect(rc);
            m_pControl->Relayout();
            Invalidate(FALSE);
        }
        break;
    case WM_SYSCOLORCHANGE:
        // The system colours are refreshed before the repaint that uses them.
        GetPaletteSystemColors().Refresh();
        Invalidate(FALSE);
        break;
    case KQPAL_COLOR_CHOSEN:
    case KQPAL_CANCELLED:
    case KQPAL_MORE_COLORS:
    case KQPAL_LINE_STYLE:
        // Passed on with the same number and colour, so the notified window handles the KQPAL
        // messages as if the control had posted them to it.
        if (m_pNotify != NULL && m_pNotify->GetSafeHwnd() != NULL)
            m_pNotify->PostMessage(message, wParam, lParam);
        if (m_pControl != NULL && m_pControl->IsPopup())
            ShowWindow(SW_HIDE);
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
