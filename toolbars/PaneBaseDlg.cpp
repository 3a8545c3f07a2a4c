/*
 * Implements a bare child window whose WM_SIZE handler lets the default procedure run before it
 * calls RecalcLayout.
 */
#include "toolbars/PaneBaseDlg.h"

IMPLEMENT_DYNAMIC(CPaneBaseDlg, CWnd)

BEGIN_MESSAGE_MAP(CPaneBaseDlg, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CPaneBaseDlg::Create(CWnd* pParent)
{
    const CString strClass = AfxRegisterWndClass(0, NULL, NULL, NULL);
    return CreateEx(0, strClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                    pParent != NULL ? pParent->GetSafeHwnd() : NULL, (HMENU)0);
}

int CPaneBaseDlg::OnCreate(LPCREATESTRUCT)
{
    // Only -1 from the default procedure stops the creation; other answers become 0.
    return (int)Default() == -1 ? -1 : 0;
}

void CPaneBaseDlg::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

BOOL CPaneBaseDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
