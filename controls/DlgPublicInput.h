// CDlgPublicInput: asks for one line of text (a name, a number or a
// password) under a caller-given caption and prompt ("输入", template
// 10096); refuses empty text, non-digits when digits are required, and
// names that already exist.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcoll.h"

class CDlgPublicInput : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgPublicInput)
public:
    explicit CDlgPublicInput(CWnd* pParent = NULL);

    // Null texts keep the previous values; pNames (may be null) stays the
    // caller's. Runs the dialog modally; the text is then in GetText().
    int InputText(LPCTSTR lpszCaption, LPCTSTR lpszPrompt, LPCTSTR lpszInitial, CStringArray* pNames,
                  DWORD dwEditStyle);
    const CString& GetText() const { return m_strText; }

    virtual BOOL OnInitDialog();

protected:
    CString m_strCaption;
    CString m_strPrompt;
    DWORD m_dwEditStyle;
    CString m_strText;
    CStringArray* m_pNames;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    void Refuse(LPCTSTR lpszMessage, BOOL bSelectText);

    DECLARE_MESSAGE_MAP()
};
