// CPimBaseDialog: the base of the program's dialogs. Over CDialog it adds an
// animated first show in its own copy of the modal loop; a nested modal
// loop for dialogs created modeless and shown with ShowDialog; modeless
// self-deleting use through an owner's pointer variable; the caption help
// button, whose text comes from Setting\HelpID.cfg under the dialog key;
// the answer to "Open DataTip" with that key; F1 suppression and an
// optional accelerator table; and the skinning of plain push buttons.
//
// The dialog key is "%s-%i" of the executable's file name (its short 8.3
// form) and the dialog's help id (the template id of dialogs built from an
// id). DialogTip.cfg and HelpID.cfg are keyed by it.
#pragma once
#include "fw/afxwin.h"
#include "controls/DlgButtonSkinner.h"

// m_nShowMode values.
enum
{
    PIMDLG_SHOW_ANIMATED = 0,
    PIMDLG_SHOW_CLOSED = 1,    // a close command was given through ShowDialog
    PIMDLG_SHOW_PLAIN = 2,
};

// ShowDialog commands beyond the SW_ ones.
enum
{
    PIMDLG_CMD_CLOSE = 18,     // cancel the nested loop (or the dialog)
};

class CPimBaseDialog : public CDialog
{
    DECLARE_DYNAMIC(CPimBaseDialog)
public:
    CPimBaseDialog();
    CPimBaseDialog(LPCTSTR lpszTemplateName, CWnd* pParent);
    explicit CPimBaseDialog(UINT nIDTemplate, CWnd* pParent = NULL);
    virtual ~CPimBaseDialog();

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL,
                                void* lpDialogInit = NULL);
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();

    // New virtual operations, in this order.
    // Creates the dialog from its template and shows it; 0 here.
    virtual int CreateModeless();
    virtual BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    virtual void OnHelp();
    virtual UINT OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnPostNcDestroyHook();
    virtual void OnCancelHook();
    virtual int ShowDialog(int nCmdShow);
    virtual void ExitModalLoop();

    // The animated show; 0 for a handle that is not a window.
    BOOL ShowWindow(int nCmdShow);
    // The modal loop with the animated first show (MLF_ flags).
    int RunModalLoop(DWORD dwFlags = 0);

    // Modeless self-deleting use: the owner keeps the dialog in *ppOwnerRef;
    // the dialog clears that variable and deletes itself when its window
    // is gone.
    template <class T>
    void SetOwnerRef(T** ppOwnerRef) { m_ppOwnerRef = (void**)ppOwnerRef; }
    void** GetOwnerRef() const { return m_ppOwnerRef; }
    BYTE GetShowMode() const { return m_nShowMode; }
    CDlgButtonSkinner& GetButtonSkinner() { return m_buttonSkinner; }
    // This dialog's key.
    CString GetDialogKey() const;

    // The executable's file name used in dialog keys.
    static CString GetExeFileName();

    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

protected:
    HACCEL m_hAccel;
    BYTE m_nShowMode;
    void** m_ppOwnerRef;
    CDlgButtonSkinner m_buttonSkinner;

    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();

    void FirstShow();
    BOOL IsModelessSelfDeleting() const { return m_ppOwnerRef != NULL && *m_ppOwnerRef != NULL; }

    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnPaint();
    afx_msg LRESULT OnOpenDataTip(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// DDX_Control of the program: subclasses the dialog's control nIDC into
// rControl once (a CPimShadeButton through SubclassButton); a control that
// cannot be subclassed throws the framework's not-supported exception.
void AFXAPI DDX_ControlEx(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The full path of Setting\HelpID.cfg.
CString GetHelpIdFilePath();
// The context-help click strip of a caption: the window's full height from
// 74 to 58 pixels left of its right edge.
BOOL IsInCaptionHelpStrip(const RECT& rcWindow, POINT ptScreen);
