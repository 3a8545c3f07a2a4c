// CProgressCtrl: creation and the range.
#include "fw/ProgressCtrl.h"
#include "fw/CommCtrlInit.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::~CProgressCtrl()
{
    // Done here and not left to the base: once this destructor has ended, virtual calls no longer
    // reach this class.
    DestroyWindow();
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class must be registered before a window of it can be made; on failure no window
    // is tried.
    if (!AfxInitCommonControls(ICC_PROGRESS_CLASS))
        return FALSE;
    return CWnd::Create(PROGRESS_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                             CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_PROGRESS_CLASS))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, PROGRESS_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper)
{
    // The message's return value carries one limit only, so both are fetched through the
    // structure.
    PBRANGE range;
    ::SendMessage(m_hWnd, PBM_GETRANGE, FALSE, (LPARAM)&range);
    nLower = range.iLow;
    nUpper = range.iHigh;
}
