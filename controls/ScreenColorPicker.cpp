// The screen colour picker.
#include "controls/ScreenColorPicker.h"

BEGIN_MESSAGE_MAP(CScreenColorPicker, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CScreenColorPicker::Create(CWnd* pOwner, CScreenColorSink* pSink)
{
    m_pSink = pSink;
    // SM_CXSCREEN and SM_CYSCREEN measure the primary monitor, so the picker covers that one only.
    const CRect rc(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // The class has no background brush, so erasing paints nothing over the picture.
    return CreateEx(0, AfxRegisterWndClass(0, NULL, NULL, NULL), NULL, WS_POPUP | WS_VISIBLE, rc, pOwner, 0);
}

void CScreenColorPicker::Show()
{
    if (m_hWnd == NULL)
        return;
    // Measured again, as the resolution may have changed since Create.
    MoveWindow(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    ShowWindow(SW_SHOW);
    RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    ::SetCursor(::LoadCursor(NULL, IDC_CROSS));
}

void CScreenColorPicker::OnPaint()
{
    // Without validating, Windows would keep sending WM_PAINT.
    ValidateRect(NULL);   // the screen's picture stays visible
}

BOOL CScreenColorPicker::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(NULL, IDC_CROSS));
    // TRUE stops further processing, which could set another cursor.
    return TRUE;
}

void CScreenColorPicker::OnLButtonDown(UINT, CPoint point)
{
    // The sink expects screen coordinates. The window stays open here; closing it after a click is
    // the sink's job.
    ClientToScreen(&point);
    if (m_pSink != NULL)
        m_pSink->OnScreenColorPoint(point);
}

void CScreenColorPicker::OnKeyDown(UINT, UINT, UINT)
{
    // The sink is told while the window still exists.
    if (m_pSink != NULL)
        m_pSink->OnScreenPickCancelled();
    DestroyWindow();
}
