// CNewTabDlg: asks for one name, the name of a new category of the tab set
// dialog ("输入").
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"

class CNewTabDlg : public CPimBaseDialog
{
public:
    explicit CNewTabDlg(CWnd* pParent = NULL);

    CString m_strName;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    CPimEdit m_nameEdit;
};
