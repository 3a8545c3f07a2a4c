// CDlgChangePassword: the password change dialog (template 10192, caption
// "修改密码"): user name, old password, new password and its confirmation.
// On OK the passwords are sealed into the request fields (PasswordChange.h)
// and the typed texts are wiped; nothing is sent by the dialog itself.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/account/PasswordChange.h"

// Checks the typed texts in the dialog's order: 0 when they pass, else the
// id of the edit to select and the message in strMessage.
UINT CheckPasswordChangeInput(const CString& strUser, const CString& strNew, const CString& strConfirm,
                              CString& strMessage);

class CDlgChangePassword : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgChangePassword)
public:
    explicit CDlgChangePassword(CWnd* pParent = NULL);
    virtual ~CDlgChangePassword();

    // The user name shown when the dialog opens (at most 64 bytes kept).
    void SetUserName(LPCSTR lpszUser);
    // The request fields after OK: the user name and the sealed passwords.
    const PasswordChangeFields& GetFields() const { return m_fields; }
    // The new password after OK, handed over once (the dialog's copy is
    // wiped); the program keeps it until the server's answer.
    void TakeNewPassword(CString& strNew);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();

private:
    // Shows the message ("提示", warning) and selects the edit's text.
    void Refuse(UINT nId, const CString& strMessage);

    PasswordChangeFields m_fields;
    CString m_strNewPassword;
};
