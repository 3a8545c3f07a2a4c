// CDataToSrv: the distribution tool (template 30861 "需分发数据的服务器列表").
// The operator lists target servers, each with a numeric send password,
// connects them, and while the download dialog that opened the tool runs a
// download, every answer it receives is copied to each connected target as
// 0x0406. Reached only through the download dialog's command 10070, whose
// button stays hidden. Loading targets from a settings file (10386) and
// the site test are not offered.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "controls/PimBaseDialog.h"
#include "features/download/DistributionTarget.h"
#include "market/LoginRecord.h"

#include <memory>
#include <vector>

enum
{
    IDD_DATA_DISTRIBUTION = 30861,
    IDC_DISTRIBUTION_LIST = 10381,
    IDC_DISTRIBUTION_LOG = 1011,
    IDC_DISTRIBUTION_ADD = 10378,
    IDC_DISTRIBUTION_DELETE = 10379,
    IDC_DISTRIBUTION_DELETE_ALL = 10380,
    IDC_DISTRIBUTION_PASSWORD = 10383,
    IDC_DISTRIBUTION_CONNECT = 10384,
    IDC_DISTRIBUTION_DISCONNECT = 10385,
    IDC_DISTRIBUTION_CONNECT_ALL = 10377,
    IDC_DISTRIBUTION_DISCONNECT_ALL = 10382,
    IDC_DISTRIBUTION_SAVE = 10387,
    // Columns of the list.
    DISTRIBUTION_COLUMN_PASSWORD = 0,
    DISTRIBUTION_COLUMN_ADDRESS = 1,
    DISTRIBUTION_COLUMN_PORT = 2,
    DISTRIBUTION_COLUMN_STATE = 3,
};

class CDataToSrv : public CPimBaseDialog
{
public:
    // pSource: the download dialog's link (the source of the data); the
    // tool keeps a copy. ppOwner is cleared when the window goes.
    CDataToSrv(CWnd* pParent, const LoginRecord* pSource, CDataToSrv** ppOwner);
    virtual ~CDataToSrv();

    // Creates the window and shows it.
    BOOL CreateAndShow();
    virtual BOOL OnInitDialog();

    // Copies an answer of the download to every connected target, in list
    // order; an unconnected one shows "没有连接！".
    void CopyAnswer(const BYTE* pAnswer, int nLength, WORD wValue);

    // Asks for a send password ("输入%s:%d密码"); FALSE when cancelled.
    // Tests replace it.
    typedef BOOL (*AskPasswordFn)(CWnd* pParent, LPCSTR lpszCaption, long& lPassword);
    static AskPasswordFn s_pfnAskPassword;

    int GetTargetCount() const { return (int)m_targets.size(); }

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();

    afx_msg LRESULT OnCommEvent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnChangePassword();
    afx_msg void OnConnect();
    afx_msg void OnDisconnect();
    afx_msg void OnConnectAll();
    afx_msg void OnDisconnectAll();
    afx_msg void OnSave();
    DECLARE_MESSAGE_MAP()

private:
    int SelectedIndex() const;
    void SetState(int nIndex, LPCSTR lpszText);
    void Log(LPCSTR lpszText);

    CListCtrl m_list;
    LoginRecord m_source;
    CDataToSrv** m_ppOwner;
    int m_nServerKind;
    std::vector<std::unique_ptr<CDistributionTarget>> m_targets;
};
