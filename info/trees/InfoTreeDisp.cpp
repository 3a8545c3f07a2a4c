// The information tree browsing page.
#include "info/trees/InfoTreeDisp.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"

IMPLEMENT_DYNCREATE(CInfoTreeDisp, CViewCutPage)

BEGIN_MESSAGE_MAP(CInfoTreeDisp, CViewCutPage)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CInfoTreeDisp::CInfoTreeDisp() : m_pBrowser(NULL)
{
}

CInfoTreeDisp::~CInfoTreeDisp()
{
    // The browser's window is already destroyed in OnDestroy; only the object is left, or null.
    delete m_pBrowser;
}

void CInfoTreeDisp::OnInitialUpdate()
{
    UpdateTabBar();
    // A repeated initial update keeps the existing browser. After a failed creation the pointer is
    // null again, so a later update can retry.
    if (m_pBrowser == NULL)
    {
        m_pBrowser = new CDlgKqInfoDataBrowse(NULL, NULL, NULL, IDD_INFO_BROWSE_PAGE);
        if (!m_pBrowser->CreatePageForm(this))
        {
            delete m_pBrowser;
            m_pBrowser = NULL;
        }
        else
            m_pBrowser->ShowWindow(SW_SHOW);
    }
    Layout();
}

void CInfoTreeDisp::Layout()
{
    // Size messages can arrive before OnInitialUpdate has made the browser, so there may be
    // nothing to place yet.
    if (m_hWnd == NULL || m_pBrowser == NULL || m_pBrowser->GetSafeHwnd() == NULL)
        return;
    CRect rc;
    GetContentRect(rc);
    m_pBrowser->MoveWindow(&rc);
}

void CInfoTreeDisp::LayoutPage(RECT, int)
{
    Layout();
}

void CInfoTreeDisp::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    Layout();
}

void CInfoTreeDisp::OnDestroy()
{
    // The child window goes first, while its parent still exists; the destructor frees the object.
    if (m_pBrowser != NULL && m_pBrowser->GetSafeHwnd() != NULL)
        m_pBrowser->DestroyWindow();
    CViewCutPage::OnDestroy();
}
