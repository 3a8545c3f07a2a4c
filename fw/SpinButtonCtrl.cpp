// CSpinButtonCtrl: creation and the 16-bit range.
#include "fw/SpinButtonCtrl.h"
#include "fw/CommCtrlInit.h"

// Creates the up-down window once its common control class is registered, and unpacks the 16-bit
// range into two ints.
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

CSpinButtonCtrl::~CSpinButtonCtrl()
{
    DestroyWindow();
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_UPDOWN_CLASS))
        return FALSE;
    return CWnd::Create(UPDOWN_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                               CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_UPDOWN_CLASS))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, UPDOWN_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    DWORD dw = GetRange();
    // The cast through short restores the sign: a high word of 0xFFF6 gives -10, where HIWORD
    // alone would give 65526.
    lower = (int)(short)HIWORD(dw);
    upper = (int)(short)LOWORD(dw);
}
