// CDialog: dialog boxes from templates (resource id or name, or an
// in-memory DLGTEMPLATE). DoModal runs the framework's own modal loop
// (RunModalLoop), so PreTranslateMessage, idle messages (WM_KICKIDLE) and
// the WF_MODALLOOP / WF_CONTINUEMODAL flags work while it runs; Create
// makes a modeless dialog.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Wnd.h"

// Declares a dialog that takes its template from a resource name, a global handle or a pointer in
// memory. The constructors or InitModalIndirect store that choice for a later DoModal, while
// Create and CreateIndirect build the window at once. Either way WM_INITDIALOG leads to
// PreInitDialog and then OnInitDialog, which fills the controls; OnOK reads them back before
// EndDialog.
class CFont;

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    // Modeless
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL,
        void* lpDialogInit = NULL);
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

    // Modal
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL,
        void* lpDialogInit = NULL);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
    // Returns the value given to EndDialog, or -1 when no template is found or a CException ends
    // the dialog.
    virtual INT_PTR DoModal();

    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);

    // Added to HID_BASE_RESOURCE for the help context; 0 means the dialog has none of its own.
    UINT m_nIDHelp;
    // The pointer is stored, not the text, and is read again during initialisation, so a string
    // name must outlive the dialog's use.
    LPCTSTR m_lpszTemplateName;
    HGLOBAL m_hDialogTemplate;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    // When set, OnInitDialog takes the control strings from here instead of from the named
    // resource.
    void* m_lpDialogInit;
    CWnd* m_pParentWnd;
    // Filled by PreModal; PostModal enables this window again and clears the field.
    HWND m_hWndTop;

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL CheckAutoCenter();

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PreInitDialog();

    HWND PreModal();
    void PostModal();

    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg LRESULT HandleSetFont(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
