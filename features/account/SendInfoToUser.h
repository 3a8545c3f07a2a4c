// CSendInfoToUser: the operator's message to one user (template 30880,
// caption "向指定用户发信息"): a message text, valid after OK. To whom it
// goes is the caller's.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"

class CSendInfoToUser : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CSendInfoToUser)
public:
    explicit CSendInfoToUser(CWnd* pParent = NULL);

    const CString& GetText() const { return m_strText; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    DECLARE_MESSAGE_MAP()

private:
    CPimEdit m_edit;
    CString m_strText;
};
