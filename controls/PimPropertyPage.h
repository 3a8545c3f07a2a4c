// CPimPropertyPage: the base of the program's property pages. Over the
// framework's page it skins the page's plain push buttons like those of
// CPimBaseDialog.
#pragma once
#include "fw/PropertyPage.h"
#include "controls/DlgButtonSkinner.h"

class CPimPropertyPage : public CPropertyPage
{
    DECLARE_DYNCREATE(CPimPropertyPage)
public:
    CPimPropertyPage();
    explicit CPimPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPimPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    virtual ~CPimPropertyPage();

    virtual BOOL OnInitDialog();
    CDlgButtonSkinner& GetButtonSkinner() { return m_buttonSkinner; }

    // The size of the page record handed to the common control: the layout
    // that carries an activation context.
    enum { PAGE_RECORD_SIZE = 52 };

    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

protected:
    CDlgButtonSkinner m_buttonSkinner;

    virtual void DoDataExchange(CDataExchange* pDX);
    DECLARE_MESSAGE_MAP()
};
