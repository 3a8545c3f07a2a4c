// The property page base.
#include "controls/PimPropertyPage.h"

IMPLEMENT_DYNCREATE(CPimPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPimPropertyPage, CPropertyPage)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPimPropertyPage::CPimPropertyPage()
{
}

CPimPropertyPage::CPimPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption, PAGE_RECORD_SIZE)
{
}

CPimPropertyPage::CPimPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CPropertyPage(lpszTemplateName, nIDCaption, PAGE_RECORD_SIZE)
{
}

CPimPropertyPage::~CPimPropertyPage()
{
}

void CPimPropertyPage::DoDataExchange(CDataExchange*)
{
}

BOOL CPimPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Follows the base call, so the page's own initialisation is done before its buttons are
    // skinned.
    m_buttonSkinner.Attach(m_hWnd);
    return TRUE;
}

void CPimPropertyPage::OnDestroy()
{
    // Pairs with the Attach in OnInitDialog and comes before the base call, while m_hWnd is still
    // valid.
    m_buttonSkinner.Detach(m_hWnd);
    CWnd::OnDestroy();
}

HBRUSH CPimPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Calls CWnd directly, so any colour handling of CPropertyPage is bypassed.
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}
