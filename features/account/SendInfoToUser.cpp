/*
 * Asks for one message text: OnOK copies the edit control into m_strText while the control still
 * exists, and GetText gives it to the caller afterwards.
 */
#include "features/account/SendInfoToUser.h"
#include "features/account/OperatorRes.h"

IMPLEMENT_DYNAMIC(CSendInfoToUser, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CSendInfoToUser, CPimBaseDialog)
END_MESSAGE_MAP()

CSendInfoToUser::CSendInfoToUser(CWnd* pParent) : CPimBaseDialog(IDD_SEND_INFO_TO_USER, pParent)
{
}

void CSendInfoToUser::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEND_INFO_TEXT, m_edit);
    DDX_Text(pDX, IDC_SEND_INFO_TEXT, m_strText);
}

BOOL CSendInfoToUser::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

void CSendInfoToUser::OnOK()
{
    UpdateData(TRUE);
    CPimBaseDialog::OnOK();
}

void CSendInfoToUser::OnCancel()
{
    // There is no UpdateData here, so this method leaves m_strText as it was.
    CPimBaseDialog::OnCancel();
}
