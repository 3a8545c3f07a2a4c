// CKqHtmlDlg: the modeless web dialog of the hidden command 29811. Its one
// tab "添加账户" shows the program's own form (HTML resource 10045), with
// which an operator adds a user account on the information server; the
// in-page commands of its pages become requests for the information
// server, and the file answers of the express and download-index requests
// are written to disk.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"

class CKqHtmlView;

enum
{
    IDD_WEB_DIALOG = 10044,
    IDC_WEB_DIALOG_TABS = 10163,
    IDC_WEB_DIALOG_VIEW = 10164,
    WEB_DIALOG_FORM_RESOURCE = 10045,
    WEBTAB_NOT_ADDRESS = 0x40,
    WEBTAB_DOWNLOAD_INDEX = 0x10,
    WEBTAB_RESOURCE = 0x100,
    WEBDLG_STATE_COMPLETE = 1024,
};

// One tab: flags, caption, value (an address, or with 0x140 the number of
// an HTML resource of the program).
struct WebTabItem
{
    short nFlags;
    CString strCaption;
    CString strValue;
};

class CKqHtmlDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CKqHtmlDlg)
public:
    CKqHtmlDlg(CWnd* pParent, CKqHtmlDlg** ppOwner);
    virtual ~CKqHtmlDlg();

    // The open dialog, or null.
    static CKqHtmlDlg* GetOpen();

    CKqHtmlView* EnsureView();
    CKqHtmlView* GetView() const { return m_pView; }
    BOOL OpenTabItem(const WebTabItem& item, LPCSTR lpszExtra);
    // The text after "PimExpressCommand": the express request.
    void OnExpressCommand(LPCSTR lpszText);
    // The text after the last "?" of the submitted form: checked as the
    // form would, then the add-account request.
    void OnAddUserCommand(LPCSTR lpszText);
    // "PIM_DOWNLOADDATA_Other_MSG": lParam a CommEventRecord whose state is
    // 1024 when the answer is complete.
    afx_msg LRESULT OnDownloadData(WPARAM wParam, LPARAM lParam);
    // The tab control's area less its headers, in dialog coordinates.
    CRect GetViewRect();

protected:
    CKqHtmlView* m_pView;
    BYTE m_unused[2];
    CTabCtrl m_tabs;
    CString m_strFormAddress;

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    static CKqHtmlDlg* s_pOpen;
    // The request to the active page frame; false without one.
    BOOL SendRequest(const void* pPacket, int nLength);
};

// The process-wide tab item "添加账户".
const WebTabItem& GetAddAccountTabItem();
// Shows the open dialog with the command, else makes it over the main
// window of this thread.
void ShowKqHtmlDlg(int nCmdShow);
// The page frame's command 29811 and its file answers reach the dialog.
// Called once at start-up.
void InstallWebDialogLinks();
