/*
 * Shows a local page in an HTML view created over the area of a placeholder control, and keeps the
 * start-up choice in the profile when OK is pressed. The view is optional: if its window fails,
 * m_pView stays NULL and the dialog opens without it.
 */
#include "app/DlgLimit.h"
#include "app/DlgLimitRes.h"
#include "base/SysPath.h"
#include "info/webview/KqHtmlManView.h"

IMPLEMENT_DYNAMIC(CDlgLimit, CPimBaseDialog)

CDlgLimit::CDlgLimit(CWnd* pParent) : CPimBaseDialog(IDD_DLG_LIMIT, pParent), m_pView(NULL) {}

BOOL CDlgLimit::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The entry is inverted: 0 or missing ticks the box, 1 clears it.
    const int nStartUp = AfxGetApp() != NULL ? AfxGetApp()->GetProfileInt("CDlgLimit", "StartUp", 0) : 0;
    CheckDlgButton(IDC_LIMIT_STARTUP, nStartUp ? BST_UNCHECKED : BST_CHECKED);

    CRect rc;
    if (CWnd* pPlace = GetDlgItem(IDC_LIMIT_PLACEHOLDER))
    {
        pPlace->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    CKqHtmlManView* pView = (CKqHtmlManView*)RUNTIME_CLASS(CKqHtmlManView)->CreateObject();
    // A view whose window fails deletes itself.
    if (pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rc, this, IDC_LIMIT_VIEW, NULL))
    {
        m_pView = pView;
        m_pView->ShowAddressBar(FALSE);
        // Sent by hand, since no frame or document template creates this view.
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pView->OpenURL(GetSysPath(SYSPATH_SETTING) + "免责条款.htm");
    }
    const CString strTitle = m_pView != NULL ? m_pView->GetPageTitle() : CString();
    SetWindowText(strTitle.IsEmpty() ? CString("免责条款") : strTitle);
    CenterWindow();
    // FALSE keeps the dialog manager from moving the focus away from the view.
    if (m_pView != NULL)
    {
        m_pView->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CDlgLimit::OnOK()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("CDlgLimit", "StartUp", IsDlgButtonChecked(IDC_LIMIT_STARTUP) ? 0 : 1);
    CPimBaseDialog::OnOK();
}
