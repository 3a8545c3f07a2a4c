// CSliderCtrl: creation and tooltips.
#include "fw/SliderCtrl.h"
#include "fw/CommCtrlInit.h"
#include "fw/ToolTipCtrl.h"

// Creates the trackbar window through CWnd and passes its tooltip control in and out by window
// handle.
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::~CSliderCtrl()
{
    // Destroys the window while the object is still a CSliderCtrl, before the CWnd destructor
    // runs.
    DestroyWindow();
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The trackbar window class must be registered first, or window creation would fail.
    if (!AfxInitCommonControls(ICC_BAR_CLASSES))
        return FALSE;
    return CWnd::Create(TRACKBAR_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CSliderCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, TRACKBAR_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

CToolTipCtrl* CSliderCtrl::GetToolTips() const
{
    // The control returns a bare handle; FromHandle supplies the CWnd, and the cast only changes
    // the pointer's type.
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TBM_GETTOOLTIPS, 0, 0));
}

void CSliderCtrl::SetToolTips(CToolTipCtrl* pWndTip)
{
    ::SendMessage(m_hWnd, TBM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd(), 0);
}
