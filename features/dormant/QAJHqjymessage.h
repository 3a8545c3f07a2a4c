// QAJHqjymessage: the container login window between the quote client and
// the business container (RirIzerer.dll). Mostly hidden, it keeps a
// connection manager of its own, logs in to the quote server on the
// container's request (account login, code 36; server-list refresh login,
// code 48), checks the login against the information service's
// authentication answer (type 3332), keeps the server lists of the
// container, Communication.ini and the user's cache in step, and relays the
// container's requests to the grade wizard, the information-column dialog
// and the research reports. Nothing in the program opens it: an owner
// constructs it and calls Create. User-interface thread only.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcoll.h"
#include "market/CommDataManager.h"
#include "market/LoginRecord.h"
#include "market/UserServiceCodec.h"

struct CommEventRecord;
class CDataToSrv;
class CZiXunUserGrade;

// The program-wide login state (g_nContainerLoginMode lives with the grade
// wizard that reads it): the last refresh login came without a password;
// an account login waits for its verification.
extern int g_nLoginWithoutPassword;
extern int g_nLoginVerifyPending;

class QAJHqjymessage : public CPimBaseDialog
{
    DECLARE_DYNAMIC(QAJHqjymessage)
public:
    enum
    {
        WM_LOGIN_WINDOW_COMMAND = WM_USER + 100,
        CMD_SHOW_TEXT = 0,
        CMD_RESULT = 1,
        CMD_GRADE_WIZARD = 2,
        CMD_GRADE_PROMPT = 4,
        CMD_ASK_INDEX = 5,
        // Container codes.
        CODE_REQUEST_LIST = 24,
        CODE_SERVER_LIST = 32,
        CODE_SEND_LIST = 33,
        CODE_CREATE_LINKS = 34,
        CODE_ACCOUNT_LOGIN = 36,
        CODE_RESULT = 37,
        CODE_STOCKS_ADD = 39,
        CODE_STOCKS_REMOVE = 40,
        CODE_41 = 41,
        CODE_REFRESH_LOGIN = 48,
        CODE_RESTORED_LIST = 49,
        CODE_INFO_COLUMNS = 50,
        CODE_DISCONNECT = 53,
        CODE_INDEX = 54,
        CODE_STOCKS_B = 56,
        // Payload of codes 36 and 48.
        LOGIN_DEPART_WIDTH = 10,
        LOGIN_USER_WIDTH = 20,
        LOGIN_PASSWORD_WIDTH = 20,
        LOGIN_PAYLOAD_END = 58,
        // Packets.
        PACKET_AUTH_ANSWER = 3332,
        PACKET_COMPRESSED = 0x8001,
        QUOTE_LINK_OPTIONS = 0x0800,
        SITE_TEST_BUDGET_MS = 10000,
        // The largest unpacked answer taken (as the answer dispatch caps it).
        MAX_UNPACKED_ANSWER = 16 * 1024 * 1024,
    };

    explicit QAJHqjymessage(CWnd* pParent = NULL);
    virtual ~QAJHqjymessage();

    // Creates the (hidden) window from its template.
    BOOL Create(CWnd* pParent = NULL);

    // Text boxes of window command 0 and the reminder question; tests
    // replace them. The question answers IDYES or IDNO.
    typedef void (*ShowTextFn)(CWnd* pOwner, const CString& strText);
    typedef int (*AskQuestionFn)(const CString& strText);
    static ShowTextFn s_pfnShowText;
    static AskQuestionFn s_pfnAskQuestion;

    virtual void SendServerList(int nCode);
    virtual void RestoreServerList(int nCode);
    virtual void RequestServerList();
    virtual void RequestStockListA();
    virtual void RequestStockListB();
    virtual BOOL UpdateServerList(const ServiceAnswerMap& map, const BYTE* pPacket, int nLength);
    virtual int OnServiceAnswer(const BYTE* pBody, int nLength);

    void AddListener(CWnd* pWnd);
    void RemoveListener(CWnd* pWnd);
    void BroadcastCommData(WPARAM wParam, LPARAM lParam);

    // Code 37 to the container now, or posted as window command 1.
    void SendResult(int nValue);
    void PostResult(int nValue);
    void ShowLoginFields(int nMode);

    // The authentication answer (type 3332) and its table.
    void OnAuthAnswer(const CommEventRecord* pEvent);
    void ApplyAuthAnswer(const ServiceAnswerMap& map);

    // State the tests and owners read.
    int IsAccountLoginActive() const { return m_nAccountLogin; }
    int IsRefreshLoginActive() const { return m_nRefreshLogin; }
    int IsChecksumRequested() const { return m_nChecksumRequested; }
    const CString& GetUserId() const { return m_strUserId; }
    const CString& GetDepartment() const { return m_strDepartment; }
    CCommDataManager& GetCommManager() { return m_comm; }
    CDataToSrv* GetSiteTest() const { return m_pSiteTest; }
    BOOL HasPassword() const { return !m_strPassword.IsEmpty(); }

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();

    afx_msg LRESULT OnContainerMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHqjyData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLoginWindowCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSiteTestDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCancelButton();
    afx_msg void OnConfirmButton();
    DECLARE_MESSAGE_MAP()

private:
    void OnLogin(const BYTE* pRecord, int nLength, int nMode);
    void CreateLinks(int nMode);
    int EndSiteTest();
    void ConnectAfterSiteTest(int nMode, BOOL bFromSiteTest);
    void OnStockList(int nCode, const BYTE* pRecord, int nLength);
    void SendIndexQuestion();
    void SendIndexRequest(double dIndex);
    void SendShort(int nCode, int nValue);
    void PostText(const CString& strText);
    // The checksum request of a refresh login; TRUE when built and sent.
    BOOL SendChecksumRequest(CCommConnection* pLink);
    BOOL ChecksumDue() const;
    void OnLinkFailed(const CommEventRecord* pEvent, CommThreadData* pEntry, const CString& strServer);
    void OnLinkConnected(const CommEventRecord* pEvent, CommThreadData* pEntry, CCommConnection* pLink);
    void OnLinkData(WPARAM wParam, CommEventRecord* pEvent, CCommConnection* pLink);
    void OnServerListAnswer(const CommEventRecord* pEvent);
    void WipeSecrets();

    int m_nRefreshLogin;
    int m_nAccountLogin;
    int m_nResearchPending;
    int m_nResearchKind;
    int m_nResearchShow;
    int m_nVerificationRows;
    int m_nChecksumRequested;
    CString m_strUserId;
    CString m_strPassword;       // never logged, shown or stored in clear
    CString m_strDepartment;
    CZiXunUserGrade* m_pGradeWizard;
    CCommDataManager m_comm;
    LoginRecord m_login;
    CPtrArray m_listeners;
    CDataToSrv* m_pSiteTest;
    int m_nSiteTestMode;
};
