/*
 * Keeps the hint's text readable over a bitmap and its caret hidden, and moves the box between the
 * left and right of the screen on each mouse move it receives, with m_nSideFlag remembering the
 * next side.
 */
#include "features/tools/CaptureHintEdit.h"
#include "features/tools/ToolsRes.h"

BEGIN_MESSAGE_MAP(CCaptureHintEdit, CPimEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// The box starts on the left: the first pass of the mouse sends it right.
CCaptureHintEdit::CCaptureHintEdit() : m_nSideFlag(0)
{
}

HBRUSH CCaptureHintEdit::CtlColor(CDC* pDC, UINT)
{
    // Transparent text and a hollow brush keep the edit control from painting over the picture.
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void CCaptureHintEdit::OnSetFocus(CWnd* pOldWnd)
{
    // The base goes first, because the edit control shows its caret on gaining focus.
    CPimEdit::OnSetFocus(pOldWnd);
    ::HideCaret(m_hWnd);
}

BOOL CCaptureHintEdit::OnEraseBkgnd(CDC* pDC)
{
    // Returns to the first line, undoing any scrolling of the text against the fixed picture.
    LineScroll(-GetFirstVisibleLine());
    CBitmap picture;
    if (picture.LoadBitmap(IDB_CAPTURE_HINT))
    {
        CDC dcMem;
        dcMem.CreateCompatibleDC(pDC);
        CBitmap* pOld = dcMem.SelectObject(&picture);
        BITMAP info = {};
        picture.GetBitmap(&info);
        pDC->BitBlt(0, 0, info.bmWidth, info.bmHeight, &dcMem, 0, 0, SRCCOPY);
        dcMem.SelectObject(pOld);
    }
    return TRUE;
}

void CCaptureHintEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect rect;
    GetWindowRect(&rect);
    // On a screen 1920 wide the right position is 1740.
    const int x = m_nSideFlag ? 10 : ::GetSystemMetrics(SM_CXSCREEN) - 180;
    SetWindowPos(NULL, x, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_nSideFlag = !m_nSideFlag;
    CPimEdit::OnMouseMove(nFlags, point);
}
