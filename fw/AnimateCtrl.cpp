// CAnimateCtrl: creation and opening clips.
#include "fw/AnimateCtrl.h"
#include "fw/CommCtrlInit.h"
#include "fw/ModuleState.h"

// Wraps the system animation control: creation registers its window class first, and clips are
// opened by message, from a file or from a resource.
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

CAnimateCtrl::~CAnimateCtrl()
{
    DestroyWindow();
}

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_ANIMATE_CLASS))
        return FALSE;
    return CWnd::Create(ANIMATE_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CAnimateCtrl::Open(LPCTSTR lpszFileName)
{
    // Stays NULL for a file name; only a resource id needs the module that holds it.
    HINSTANCE hInst = NULL;
    if (IS_INTRESOURCE(lpszFileName))
        hInst = AfxFindResourceHandle(lpszFileName, _T("AVI"));
    return (BOOL)::SendMessage(m_hWnd, ACM_OPEN, (WPARAM)hInst, (LPARAM)lpszFileName);
}

BOOL CAnimateCtrl::Open(UINT nID)
{
    return Open(MAKEINTRESOURCE(nID));
}
