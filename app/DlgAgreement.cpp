// The user agreement dialog.
#include "app/DlgAgreement.h"
#include "app/Resource.h"
#include <richedit.h>

CDlgAgreement::CDlgAgreement(CWnd* pParent) : CPimBaseDialog(IDD_AGREEMENT, pParent), m_bViewOnly(0) {}

CDlgAgreement::~CDlgAgreement() {}

// The rich edit library must be loaded before DoModal, since the dialog's text control cannot be
// created until its window class is registered. The static handle makes later calls reuse the one
// load.
INT_PTR CDlgAgreement::Show(LPCSTR lpszTitle, LPCSTR lpszText)
{
    if (lpszTitle != NULL)
        m_strTitle = lpszTitle;
    if (lpszText != NULL)
        m_strText = lpszText;
    // The text control is a RichEdit 2.0 window.
    static HMODULE s_hRichEdit = ::LoadLibraryA("riched20.dll");
    (void)s_hRichEdit;
    return DoModal();
}

void CDlgAgreement::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AGREEMENT_TEXT, m_textCtrl);
    m_textCtrl.SendMessage(EM_SETWORDWRAPMODE, 0x20, 0);
}

BOOL CDlgAgreement::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_textCtrl, which the lines
    // below use.
    CPimBaseDialog::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    m_textCtrl.SetFocus();
    m_textCtrl.SetWindowText(m_strText);
    // Set m_bViewOnly before Show, as it is read only here.
    if (m_bViewOnly)
    {
        CWnd* pAccept = GetDlgItem(IDOK);
        if (pAccept != NULL)
            pAccept->ShowWindow(SW_HIDE);
        CWnd* pClose = GetDlgItem(IDCANCEL);
        if (pClose != NULL)
            pClose->SetWindowText("关闭");
    }
    return FALSE;   // the focus is set
}
