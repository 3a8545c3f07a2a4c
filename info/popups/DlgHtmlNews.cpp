// CDlgHtmlNews.
#include "info/popups/DlgHtmlNews.h"
#include "info/webview/KqHtmlManView.h"
#include "base/AppProfile.h"

IMPLEMENT_DYNAMIC(CDlgHtmlNews, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgHtmlNews, CPimBaseDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void ShowLoginNewsPopup()
{
    CDlgHtmlNews* pPopup = new CDlgHtmlNews(NULL);
    // The constructor cannot return a failure, so a missing window handle is the sign that Create
    // did not succeed.
    if (pPopup->GetSafeHwnd() == NULL)
    {
        delete pPopup;
        return;
    }
    pPopup->ShowWindow(SW_SHOW);
}

CDlgHtmlNews::CDlgHtmlNews(CWnd* pParent) : CPimBaseDialog(IDD_LOGIN_NEWS, pParent), m_pWebView(NULL)
{
    ReadAppProfileString(LOGIN_NEWS_SECTION, "标题", "", m_strCaption);
    ReadAppProfileString(LOGIN_NEWS_SECTION, "地址", "", m_strAddress);
    Create(IDD_LOGIN_NEWS, pParent);
}

CDlgHtmlNews::~CDlgHtmlNews()
{
}

BOOL CDlgHtmlNews::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (m_strAddress.IsEmpty())
    {
        // Create is still running inside the constructor here, so destroying the window now would
        // delete the object under its creator. The posted message waits until ShowLoginNewsPopup
        // has finished with the pointer.
        PostMessage(WM_CLOSE);
        return FALSE;
    }
    CKqHtmlManView* pView = (CKqHtmlManView*)RUNTIME_CLASS(CKqHtmlManView)->CreateObject();
    CRect rc;
    GetClientRect(&rc);
    // A view whose window fails deletes itself.
    if (pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rc, this, IDC_LOGIN_NEWS_VIEW, NULL))
    {
        m_pWebView = pView;
        m_pWebView->ShowAddressBar(FALSE);
        // No frame window sends this view its initial update, so the dialog does it, before the
        // first address is opened.
        m_pWebView->SendMessage(WM_INITIALUPDATE);
        m_pWebView->OpenURL(m_strAddress);
    }
    SetFocus();
    return TRUE;
}

void CDlgHtmlNews::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive during Create, before the view exists, and carries 0 by 0 when the window
    // is minimised.
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL && cx > 0 && cy > 0)
        m_pWebView->MoveWindow(0, 0, cx, cy);
}

void CDlgHtmlNews::CloseWindow()
{
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
        m_pWebView->DestroyWindow();
    m_pWebView = NULL;
    // This leads to PostNcDestroy, which deletes the object, so it stays last and no member may be
    // touched after it.
    DestroyWindow();
}

void CDlgHtmlNews::OnOK()
{
    CloseWindow();
}

void CDlgHtmlNews::OnCancel()
{
    CloseWindow();
}

void CDlgHtmlNews::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    delete this;
}
