// CDlgAgreement: the user agreement. At the first start the user accepts
// ("同意") or declines; later the same text can be read in view-only mode,
// with one button "关闭".
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"
#include "fw/afxrich.h"
#include "controls/ChatRichEd.h"

class CDlgAgreement : public CPimBaseDialog
{
public:
    explicit CDlgAgreement(CWnd* pParent = NULL);
    virtual ~CDlgAgreement();

    // Copies the texts (null: unchanged) and runs the dialog modally.
    INT_PTR Show(LPCSTR lpszTitle, LPCSTR lpszText);

    CString m_strTitle;   // the caption when not empty
    CString m_strText;    // the agreement text
    BYTE m_bViewOnly;

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);

    CChatRichEd m_textCtrl;
};
