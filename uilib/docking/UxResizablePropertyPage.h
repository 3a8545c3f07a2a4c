// CUxResizablePropertyPage: a property page whose anchored controls follow
// its size, with the look's background; it shows no size grip unless asked.
#pragma once
#include "fw/PropertyPage.h"
#include "uilib/docking/UxAnchorWnd.h"

class CUxResizablePropertyPage : public CUxAnchorWnd<CPropertyPage>
{
    DECLARE_DYNCREATE(CUxResizablePropertyPage)

public:
    CUxResizablePropertyPage();
    explicit CUxResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CUxResizablePropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    virtual ~CUxResizablePropertyPage();

    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnOK();
    virtual void OnCancel();

    // bit 0 the window exists, bit 1 an idle update of child bars runs
    BYTE m_nPageFlags;

    DECLARE_MESSAGE_MAP()
};
