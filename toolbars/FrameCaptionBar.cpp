// The caption bar of a page frame.
#include "toolbars/FrameCaptionBar.h"
#include "fw/FrameWnd.h"

// Turns left-button input on the bar into actions on its frame. A press is posted to the parent as
// a caption press, and a double click calls g_pfnToggleFrameFill with the parent frame. That
// pointer starts as NULL, so double clicks reach only the base class until another layer sets it.
// Painting, right clicks and timer messages are routed around CDialogBarBase.
BOOL (*g_pfnToggleFrameFill)(CFrameWnd* pFrame) = NULL;

BEGIN_MESSAGE_MAP(CFrameCaptionBar, CDialogBarBase)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_PAINT()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_COMMAND(10070, OnNothing)
END_MESSAGE_MAP()

void CFrameCaptionBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
}

void CFrameCaptionBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The frame follows the mouse as if its caption were pressed.
    CWnd* pParent = GetParent();
    // Posted, not sent, so the frame's move loop starts after this handler has returned.
    if (pParent != NULL)
        pParent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    CDialogBarBase::OnLButtonDown(nFlags, point);
}

void CFrameCaptionBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialogBarBase::OnLButtonUp(nFlags, point);
}

void CFrameCaptionBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && g_pfnToggleFrameFill != NULL)
        g_pfnToggleFrameFill(pFrame);
    CDialogBarBase::OnLButtonDblClk(nFlags, point);
}

void CFrameCaptionBar::OnPaint()
{
    // Empties the update region without drawing; otherwise Windows would keep sending WM_PAINT.
    ValidateRect(NULL);
}

void CFrameCaptionBar::OnRButtonDown(UINT, CPoint)
{
    // Hands the current message to the default window procedure, skipping any handling in
    // CDialogBarBase.
    Default();
}

void CFrameCaptionBar::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CFrameCaptionBar::OnTimer(UINT_PTR nIDEvent)
{
    // Calls CControlBar directly, so CDialogBarBase does not see the timer.
    CControlBar::OnTimer(nIDEvent);
}

int CFrameCaptionBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Only -1 makes window creation fail; every other base result becomes 0.
    return CDialogBarBase::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// Having a handler for command 10070 ends its routing here.
void CFrameCaptionBar::OnNothing()
{
}
