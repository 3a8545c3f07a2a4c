// CDialogBarBase.
#include "controls/DialogBarBase.h"

// Gives derived dialog bars a common set of message handlers to call as their base. Each handler
// either forwards to CControlBar, bypassing CDialogBar, or lets Default process the current
// message; OnNcPaint alone does nothing.
IMPLEMENT_DYNAMIC(CDialogBarBase, CDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarBase, CDialogBar)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDialogBarBase::CDialogBarBase()
{
}

// Runs after the window is gone. With m_bAutoDelete set the bar must come from new, and no member
// may be touched after the delete.
void CDialogBarBase::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

int CDialogBarBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CControlBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

HBRUSH CDialogBarBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CControlBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialogBarBase::OnDestroy()
{
    CControlBar::OnDestroy();
}

void CDialogBarBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    CControlBar::OnLButtonDown(nFlags, point);
}

void CDialogBarBase::OnNcPaint()
{
    // No border and no gripper: the non-client area stays unpainted.
}

void CDialogBarBase::OnSize(UINT, int, int)
{
    Default();
}

void CDialogBarBase::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CDialogBarBase::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CDialogBarBase::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CControlBar::OnLButtonDblClk(nFlags, point);
}
