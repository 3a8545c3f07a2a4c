// CDataToSrv: the distribution tool (template 30861 "需分发数据的服务器列表").
// The operator lists target servers, each with a numeric send password,
// connects them, and while the download dialog that opened the tool runs a
// download, every answer it receives is copied to each connected target as
// 0x0406. Reached only through the download dialog's command 10070, whose
// button stays hidden.
// The second form (template 30876, "站点测试") tests the listed sites: it
// logs in to all of them with the site-test account asking for their load
// figures, and settles on the least loaded one as the main server kind's
// current server. Nothing in the program opens that form.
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
    IDD_SITE_TEST = 30876,
    IDC_DISTRIBUTION_LOAD = 10386,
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
    // Site test: the whole test, and the wait after a measured server.
    SITE_TEST_TIMER_WHOLE = 0,
    SITE_TEST_TIMER_SETTLE = 1,
    SITE_TEST_WHOLE_MS = 10000,
    // Posted to the window that asked for a site test when it ends: wParam
    // the list index of the server chosen (-1: none measured).
    WM_SITE_TEST_DONE = WM_APP + 0x0C03,
};

struct CommEventRecord;

class CDataToSrv : public CPimBaseDialog
{
public:
    // pSource: the download dialog's link (the source of the data); the
    // tool keeps a copy. ppOwner is cleared when the window goes. nTemplate:
    // IDD_DATA_DISTRIBUTION or IDD_SITE_TEST.
    CDataToSrv(CWnd* pParent, const LoginRecord* pSource, CDataToSrv** ppOwner,
               UINT nTemplate = IDD_DATA_DISTRIBUTION);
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

    // Asks for a settings file for 10386 (Communication.ini by default);
    // FALSE when cancelled. Tests replace it.
    typedef BOOL (*ChooseSettingsFileFn)(CWnd* pParent, CString& strPath);
    static ChooseSettingsFileFn s_pfnChooseSettingsFile;

    int GetTargetCount() const { return (int)m_targets.size(); }
    BOOL IsSiteTestForm() const { return m_nTemplate == IDD_SITE_TEST; }

    // Starts a site test of the listed targets (site-test form only); hAsker
    // is told with WM_SITE_TEST_DONE when it ends. FALSE when nothing is
    // listed or another test runs in the program.
    BOOL StartSiteTest(HWND hAsker, UINT nBudgetMs = SITE_TEST_WHOLE_MS);
    // Lists the sites of the settings file as 加载配置 does; a non-empty
    // user id (with its password) replaces the site test's account. The
    // number of sites listed.
    int LoadSites(LPCSTR lpszPath, LPCSTR lpszUserId, LPCSTR lpszPassword);
    UINT GetSiteTestBudget() const { return m_nBudgetMs; }
    BOOL IsSiteTestRunning() const { return m_bTesting; }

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
    afx_msg void OnLoadSettings();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedIndex() const;
    void SetState(int nIndex, LPCSTR lpszText);
    void Log(LPCSTR lpszText);
    // Lists a new target unless it is the source or listed already; FALSE
    // when refused or cancelled.
    BOOL AddTarget(const LoginRecord& login, const CString& strServerName);
    void ClearTargets();
    // Connects one target: the distribution's way, or with the site test's
    // account in the test form.
    void ConnectTarget(CDistributionTarget& target);
    // Drops every target's links, or, while a link connects, as soon as
    // it is through.
    void DropAllLinks();
    void OnLinkEvent(int nIndex, const CommEventRecord* pEvent);
    void OnTargetData(const CommEventRecord* pEvent);
    void OnMeasured(int nIndex);
    void CountAnswered(int nIndex);
    void EndSiteTest();

    UINT m_nTemplate;
    CListCtrl m_list;
    LoginRecord m_source;
    CDataToSrv** m_ppOwner;
    int m_nServerKind;
    std::vector<std::unique_ptr<CDistributionTarget>> m_targets;
    // The account of "加载配置" and the site test (never shown or logged).
    CString m_strSettingsPath;
    CString m_strUserId;
    CString m_strPassword;
    // Site test state.
    BOOL m_bTesting;
    UINT m_nBudgetMs;
    HWND m_hAsker;
    int m_nAnswered;
    int m_nChosen;
    // Timer ids while armed, -1 when not.
    INT_PTR m_nWholeTimer;
    INT_PTR m_nSettleTimer;
    // While a link connects (its wait dispatches messages) the list keeps
    // its targets.
    int m_nConnecting;
    BOOL m_bDropAfterConnect;
};
