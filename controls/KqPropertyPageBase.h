// CKqPropertyPageBase: the base of the settings pages. It keeps the page
// frame that owns the page (or none); its data exchange is empty, and the
// settings sheet calls its OnOK and OnCancel when the sheet is confirmed or
// cancelled.
#pragma once
#include "controls/PimPropertyPage.h"

class CKqPropertyPageBase : public CPimPropertyPage
{
    DECLARE_DYNAMIC(CKqPropertyPageBase)
public:
    CKqPropertyPageBase();
    CKqPropertyPageBase(UINT nIDTemplate, UINT nIDCaption);
    CKqPropertyPageBase(LPCTSTR lpszTemplateName, UINT nIDCaption);
    CKqPropertyPageBase(UINT nIDTemplate, CWnd* pOwner);
    virtual ~CKqPropertyPageBase();

    // The page frame the page was built for, or null.
    CWnd* GetOwnerFrame() const { return m_pOwnerFrame; }

protected:
    CWnd* m_pOwnerFrame;

    virtual void DoDataExchange(CDataExchange* pDX);
    DECLARE_MESSAGE_MAP()
};
