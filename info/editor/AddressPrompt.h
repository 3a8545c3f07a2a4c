// CAddressPrompt: the editor's small prompt (30889 "地址") for the address
// of a hyperlink or an image: a line saying what is asked and one edit.
#pragma once
#include "controls/PimBaseDialog.h"

class CAddressPrompt : public CPimBaseDialog
{
public:
    enum { IDD = 30889, IDC_ADDRESS = 1000, IDC_QUESTION = 1001 };

    CAddressPrompt(const CString& strQuestion, const CString& strAddress, CWnd* pParent = NULL);

    CString m_strQuestion;
    CString m_strAddress;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
};
