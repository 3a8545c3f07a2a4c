// CDlgLimit: the disclaimer dialog (免责条款): Setting\免责条款.htm in a web
// view and the box 程序启动时显示, kept as the profile's [CDlgLimit] StartUp
// (1 when the box is clear). Nothing in this program opens it.
#pragma once
#include "controls/PimBaseDialog.h"

class CKqHtmlManView;

class CDlgLimit : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgLimit)
public:
    explicit CDlgLimit(CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

protected:
    CKqHtmlManView* m_pView;
    virtual void OnOK();
};
