// CButton: creation and the owner-draw hook.
#include "fw/Button.h"
#include "fw/OwnerDrawNotify.h"

// Creates the standard BUTTON window and routes reflected draw requests to DrawItem.
IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::~CButton()
{
    // Destroyed here, while the CButton part of the object still exists to receive the window's
    // last messages.
    DestroyWindow();
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn button class overrides this.
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Messages not taken as draw requests go on to CWnd.
    if (fwdetail::ReflectDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
