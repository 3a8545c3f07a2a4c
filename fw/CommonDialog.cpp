// CCommonDialog: the shared hook procedure and the modal run of a common
// dialog with its owner disabled.
#include "fw/CommonDialog.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

namespace {
// The object a starting dialog belongs to, taken by its WM_INITDIALOG.
thread_local CCommonDialog* t_pDlgInit = NULL;
// The window property that leads from a hooked window to its object.
const TCHAR kDlgProp[] = _T("FwCommonDialog");
}

CCommonDialog::CCommonDialog(CWnd* pParentWnd)
    : CDialog((UINT)0, pParentWnd), m_hWndDisabled(NULL), m_hWndFocus(NULL)
{
}

CCommonDialog::~CCommonDialog()
{
    if (t_pDlgInit == this)
        t_pDlgInit = NULL;
}

void CCommonDialog::OnOK()
{
    Default();
}

void CCommonDialog::OnCancel()
{
    Default();
}

BOOL CCommonDialog::OnHookMessage(HWND, UINT, WPARAM, LPARAM, UINT_PTR*)
{
    return FALSE;
}

void PASCAL CCommonDialog::ArmHook(CCommonDialog* pDlg)
{
    t_pDlgInit = pDlg;
}

UINT_PTR CALLBACK CCommonDialog::HookProc(HWND hWnd, UINT message, WPARAM wParam,
                                          LPARAM lParam)
{
    if (hWnd == NULL)
        return 0;
    if (message == WM_INITDIALOG) {
        CCommonDialog* pDlg = t_pDlgInit;
        if (pDlg == NULL || pDlg->m_hWnd != NULL)
            return TRUE;   // a dialog opened from within this one: not ours
        t_pDlgInit = NULL;
        ::SetProp(hWnd, kDlgProp, (HANDLE)pDlg);
        if (CWnd::FromHandlePermanent(hWnd) == NULL)
            pDlg->SubclassWindow(hWnd);
        return (UINT_PTR)pDlg->OnInitDialog();
    }
    CCommonDialog* pDlg = (CCommonDialog*)::GetProp(hWnd, kDlgProp);
    if (pDlg == NULL)
        return 0;
    if (message == WM_DESTROY)
        ::RemoveProp(hWnd, kDlgProp);
    UINT_PTR result = 0;
    if (pDlg->OnHookMessage(hWnd, message, wParam, lParam, &result))
        return result;
    return 0;
}

HWND CCommonDialog::BeginCommonModal()
{
    m_hWndFocus = ::GetFocus();
    HWND hWndOwner = PreModal();
    AfxUnhookWindowCreate();   // the hook procedure attaches the dialog instead
    // Disabled here already: the dialog may pump messages before the system
    // disables the owner itself.
    m_hWndDisabled = NULL;
    if (hWndOwner != NULL && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        m_hWndDisabled = hWndOwner;
    }
    ArmHook(this);
    return hWndOwner;
}

void CCommonDialog::EndCommonModal()
{
    if (t_pDlgInit == this)
        t_pDlgInit = NULL;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        UnsubclassWindow();
    if (m_hWndDisabled != NULL) {
        ::EnableWindow(m_hWndDisabled, TRUE);
        m_hWndDisabled = NULL;
    }
    PostModal();
    if (m_hWndFocus != NULL && ::IsWindow(m_hWndFocus))
        ::SetFocus(m_hWndFocus);
    m_hWndFocus = NULL;
}
