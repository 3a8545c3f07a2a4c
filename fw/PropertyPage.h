// CPropertyPage: one page (tab) of a property sheet, made from a child
// dialog template. The sheet creates its window when it is first shown;
// the page exchanges its data (DoDataExchange) when it is shown again and
// when it is left or the sheet is accepted, and answers the sheet's
// notifications through its overridables.
#pragma once
#include "fw/Dialog.h"
#include "fw/String.h"
#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    virtual ~CPropertyPage();

    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    PROPSHEETPAGE m_psp;   // the page for the common control

    // The sheet's Cancel becomes Close (changes cannot be undone).
    void CancelToClose();
    // Enables Apply while any page is modified.
    void SetModified(BOOL bChanged = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
    CPropertySheet* GetParentSheet();

    // Overridables (the sheet's notifications)
    virtual BOOL OnApply();         // PSN_APPLY: OnOK
    virtual void OnReset();         // PSN_RESET: OnCancel
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL OnSetActive();     // data into the controls, but the first time
    virtual BOOL OnKillActive();    // data out of the controls (FALSE keeps the page)
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();   // 0 the previous page, -1 stay, or a template id
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    virtual BOOL PreTranslateMessage(MSG* pMsg);

    CString m_strCaption;
    BOOL m_bFirstSetActive;

protected:
    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL IsButtonEnabled(int iButton);
    afx_msg LRESULT HandlePageInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CPropertySheet;
};

// The dialog procedure and creation callback of framework pages.
INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK AfxPropPageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGE pPropPage);
