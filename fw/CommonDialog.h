// CCommonDialog: the base of the wrappers of the system's common dialogs.
// The system runs each dialog; a hook procedure ties the dialog window to
// the object when it opens (subclassed, so message maps, FromHandle and
// m_hWnd work while it is up; OnInitDialog is called then) and passes the
// dialog's notifications to the object.
#pragma once
#include "fw/Dialog.h"
#include <commdlg.h>

class CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);
    virtual ~CCommonDialog();

protected:
    // OK and Cancel are left to the system's dialog procedure.
    virtual void OnOK();
    virtual void OnCancel();

    // The hook procedure of every common dialog structure (lpfnHook).
    static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Messages the hook sees after WM_INITDIALOG: TRUE and *pResult when
    // the class handled one.
    virtual BOOL OnHookMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR* pResult);

    // Around the system call of DoModal: the owner window for the dialog
    // (disabled until EndCommonModal), with the hook armed for this object.
    HWND BeginCommonModal();
    void EndCommonModal();
    // The next WM_INITDIALOG the hook sees on this thread belongs to pDlg.
    static void PASCAL ArmHook(CCommonDialog* pDlg);

private:
    HWND m_hWndDisabled;    // the owner we disabled, enabled again at the end
    HWND m_hWndFocus;       // focus to restore at the end
};
