// CStatic: creation and the owner-draw hook.
#include "fw/Static.h"
#include "fw/OwnerDrawNotify.h"

// Creates a system STATIC window and offers reflected notifications to the draw-item helper before
// CWnd sees them.
IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::~CStatic()
{
    // Destroyed here, while the object is still a CStatic; during the base destructor virtual
    // calls no longer reach this class.
    DestroyWindow();
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn static class overrides this.
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (fwdetail::ReflectDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
