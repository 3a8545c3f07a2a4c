/*
 * Collects a user name and the old and new passwords, checks them and seals them into the request
 * fields. SetUserName may be called before the dialog opens; OnOK runs CheckPasswordChangeInput,
 * then SealPasswordChange, and closes the dialog only when both succeed. Afterwards the caller
 * reads GetFields and fetches the clear new password once through TakeNewPassword.
 */
#include "features/account/DlgChangePassword.h"
#include "features/account/AccountRes.h"

IMPLEMENT_DYNAMIC(CDlgChangePassword, CPimBaseDialog)

UINT CheckPasswordChangeInput(const CString& strUser, const CString& strNew, const CString& strConfirm,
                              CString& strMessage)
{
    strMessage.Empty();
    if (strUser.IsEmpty() || strUser.GetLength() > PASSWORD_FIELD_SIZE)
    {
        strMessage = "用户名不能为空或者长度超过最大长度!";
        return IDC_PASSWORD_USER;
    }
    // Lengths are counted in bytes, so a Chinese character uses up more than one. The old password
    // is not checked in this function.
    if (strNew.IsEmpty() || strNew.GetLength() > PASSWORD_NEW_MAX)
    {
        strMessage = "密码不能为空或者长度超过最大长度!";
        return IDC_PASSWORD_NEW;
    }
    // Equal lengths are required first, so that memcmp stays within both texts.
    if (strConfirm.GetLength() != strNew.GetLength() ||
        memcmp((LPCSTR)strConfirm, (LPCSTR)strNew, (size_t)strNew.GetLength()) != 0)
    {
        strMessage = "您输入的新密码不匹配,请重新输入!";
        return IDC_PASSWORD_NEW;
    }
    return 0;
}

CDlgChangePassword::CDlgChangePassword(CWnd* pParent) : CPimBaseDialog(IDD_CHANGE_PASSWORD, pParent)
{
    memset(&m_fields, 0, sizeof(m_fields));
}

CDlgChangePassword::~CDlgChangePassword()
{
    // Covers a cancelled dialog and a new password that was not fetched.
    WipeBytes(&m_fields, sizeof(m_fields));
    WipeText(m_strNewPassword);
}

void CDlgChangePassword::TakeNewPassword(CString& strNew)
{
    // After the handover the member is wiped, so a second call does not give the password again.
    WipeText(strNew);
    strNew = m_strNewPassword;
    WipeText(m_strNewPassword);
}

void CDlgChangePassword::SetUserName(LPCSTR lpszUser)
{
    memset(m_fields.szUser, 0, sizeof(m_fields.szUser));
    // A name as long as the field fills it without a closing NUL; readers must bound the length,
    // as OnInitDialog does with strnlen.
    if (lpszUser != NULL)
        memcpy(m_fields.szUser, lpszUser, strnlen(lpszUser, sizeof(m_fields.szUser)));
}

void CDlgChangePassword::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
}

BOOL CDlgChangePassword::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_PASSWORD_USER, CString(m_fields.szUser, (int)strnlen(m_fields.szUser, sizeof(m_fields.szUser))));
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD_OLD));
    // FALSE keeps the focus set on the old password; TRUE would let Windows move it to the first
    // control.
    return FALSE;
}

void CDlgChangePassword::Refuse(UINT nId, const CString& strMessage)
{
    MessageBox(strMessage, "提示", MB_OK | MB_ICONWARNING);
    CWnd* pEdit = GetDlgItem(nId);
    if (pEdit != NULL)
    {
        pEdit->SendMessage(EM_SETSEL, 0, -1);
        pEdit->SendMessage(EM_SCROLLCARET, 0, 0);
        pEdit->SetFocus();
    }
}

void CDlgChangePassword::OnOK()
{
    CString strUser, strOld, strNew, strConfirm;
    GetDlgItemText(IDC_PASSWORD_USER, strUser);
    GetDlgItemText(IDC_PASSWORD_OLD, strOld);
    GetDlgItemText(IDC_PASSWORD_NEW, strNew);
    GetDlgItemText(IDC_PASSWORD_CONFIRM, strConfirm);
    CString strMessage;
    const UINT nRefused = CheckPasswordChangeInput(strUser, strNew, strConfirm, strMessage);
    // An acceptable user name is kept even when the passwords are refused.
    if (nRefused != IDC_PASSWORD_USER)
        SetUserName(strUser);
    bool bSealed = false;
    if (nRefused == 0)
        bSealed = SealPasswordChange(m_fields, strOld, strOld.GetLength(), strNew, strNew.GetLength());
    if (bSealed)
        m_strNewPassword = strNew;
    // Wiped before any message box, which would otherwise keep the clear texts in memory for as
    // long as it stays open.
    WipeText(strOld);
    WipeText(strNew);
    WipeText(strConfirm);
    if (nRefused != 0)
    {
        Refuse(nRefused, strMessage);
        return;
    }
    if (!bSealed)
    {
        MessageBox("无法加密密码,密码未修改!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // The typed passwords leave the edits once sealed.
    for (UINT nId : {IDC_PASSWORD_OLD, IDC_PASSWORD_NEW, IDC_PASSWORD_CONFIRM})
        SetDlgItemText(nId, "");
    EndDialog(IDOK);
}
