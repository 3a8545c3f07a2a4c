// CPimEdit: the base of the program's edit controls. By itself a plain edit
// control; derived controls extend its message map (the coloured edit
// answers the reflected colour message to colour itself).
#pragma once
#include "fw/afxwin.h"

class CPimEdit : public CEdit
{
    DECLARE_DYNAMIC(CPimEdit)
public:
    CPimEdit();
    virtual ~CPimEdit();

    virtual void PreSubclassWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    COLORREF* m_pTextColor;   // not used by this class
    COLORREF* m_pBackColor;   // not used by this class

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
