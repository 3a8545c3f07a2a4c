// CZiXunUserGrade: the information-grade application wizard (template 10271,
// "用户等级申请向导"). The user reads the grade offer, chooses the way
// (daily average assets or membership), the grade and, as a member, the
// payment period, accepts the grade's agreement and applies (function
// 20030). The grades with their fees and commissions come from the grade
// list answer (20012); the highest grade open to the user from the answer
// to the index request (20111). While it lives the wizard is the business
// container's listener and may ask the container for the user's index
// value (code 54). Run modally on the stack: construct, RunModal, destroy.
// User-interface thread only.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"
#include "fw/afxtempl.h"
#include "features/account/InfoListReaders.h"
#include "features/account/InfoTableRows.h"

class CCommDataManager;
class CDataBuffer;
class RankListRequest;
class RankByIndexRequest;
class RankApplyRequest;

// The program-wide login state of the container login window: -2 until an
// account login (then 1); 0 after a server-list refresh login.
extern int g_nContainerLoginMode;
// The connection manager given to the last RunModal (null from the menu
// command and the page frame); never cleared.
extern CCommDataManager* g_pWizardCommManager;
// The user's department number during a wizard run (the grade number is
// g_nWizardRankNo of the list readers).
extern int g_nWizardDepartNo;

// The agreement dialog (the application's own) with its caption and text:
// IDOK when the user agreed. Null: nothing is agreed.
typedef INT_PTR (*RunWizardAgreementFn)(CWnd* pParent, LPCSTR lpszCaption, LPCSTR lpszText);
extern RunWizardAgreementFn g_pfnRunWizardAgreement;

// The wizard from the menu command and the page frame's prompt (start
// mode 0, no connection manager): g_pfnRunGradeWizard of the frame.
void RunGradeWizardFromFrame();

class CZiXunUserGrade : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CZiXunUserGrade)
public:
    enum
    {
        WM_WIZARD_NOTIFY = WM_USER + 1000,
        ANSWER_TIMER_MS = 30000,
        SEND_PAUSE_MS = 40,
        BIZ_TEXT_HEAD = 30,
        BIZ_TEXT_TYPE = 3082,
        BIZ_TEXT_FUNCTION = 1974,
        CODE_INDEX = 54,
    };
    enum
    {
        STEP_WAITING = -1,
        STEP_OFFER = 0,
        STEP_WAY = 1,
        STEP_CONFIRM = 2,
    };
    enum
    {
        WAY_ASSETS = 1,
        WAY_MEMBER = 2,
    };

    explicit CZiXunUserGrade(CWnd* pParent = NULL);
    virtual ~CZiXunUserGrade();

    // Stores the manager and the start mode (1 from the container login
    // window), then runs the dialog.
    virtual INT_PTR RunModal(CCommDataManager* pManager, int nStartMode);

    int ShowStep();
    void HidePageControls();
    // Fills a notification record (owner the wizard, caption
    // "资讯等级申请协议", information icon) and sends or posts
    // WM_WIZARD_NOTIFY with the kind; each post carries its own record.
    LRESULT PostNotify(const CString& strText, int bSendNow, int nKind);
    void SendWizardRequest(const CDataBuffer& inner, long lCaller);
    // A frame on the manager's main-kind connection, else through the
    // active page frame; then the 40 ms pause.
    void SendFrame(const BYTE* pFrame, int nLength);
    void SendIndexRequest(double dIndex);
    // Timer 0 with the given time, timer 1 with 30 s; a running timer is
    // restarted only with bRestart 1. The id, 0 when left alone, -1 for
    // another timer number.
    int StartAnswerTimer(int nTimer, int bRestart, UINT nElapse);
    // -1 when it ran, 0 when not, -2 for another timer number.
    int StopAnswerTimer(int nTimer);
    // Mode 0 sets, 1 appends, 2 appends on a new line.
    void SetDlgItemTextEx(int nId, const CString& strText, int nMode);
    static void CenterWindowOnScreen(CWnd* pWnd);
    // The container text frame (30-byte head, then the text): its size.
    static int BuildBizTextPacket(const CString& strText, CDataBuffer& buffer, long lCaller);
    void SendBizText(const CString& strText, long lCaller);
    void SendApplyRankText();
    static CString FormatGetRankInfo(int nDepartNo);
    static CString AppendDepartNo(const CString& strText, int nDepartNo);

    // 1 for a body that begins with "2003", is at least 8 bytes long and
    // whose length past those 8 differs from the 32-bit value at 4; else 0.
    static int IsWrongLengthAnswer(const BYTE* pBody, int nBody);
    // Takes the table answers addressed to the wizard: the grade list
    // (20012), the index grade (20111) and the application's answer
    // (20030). pBody is the answer's 19-byte header and its text.
    void TakeServiceAnswer(const BYTE* pBody, int nBody);
    // The grade list answer into the lists, maps and fee table.
    void FillFromRankList(const RankListRequest& answer);

    // The state the tests and the caller read.
    int GetStep() const { return m_nStep; }
    int GetStartMode() const { return m_nStartMode; }
    int GetResultValue() const { return m_nResultValue; }
    int IsIndexRequested() const { return m_bIndexRequested; }
    const CString& GetChosenGrade() const { return m_strChosenGrade; }
    const InfoTableRows& GetFeeTable() const { return m_feeTable; }

protected:
    // One notification: the address travels as lParam of WM_WIZARD_NOTIFY.
    struct NotifyRecord
    {
        HWND hOwner;
        CString strText;
        CString strCaption;
        int nFlags;
    };

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnExit();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void RequestRankList();
    afx_msg void OnUpdateInfo();
    afx_msg void OnAutoPromptClicked();
    afx_msg void OnApplyWayChange();
    afx_msg void OnGradeChange();
    afx_msg void OnFeeListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCommissionListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnServiceListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnContainerMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWizardNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    int ShowConfirmation();
    void RunIndexHandshake();
    // "2003" answers: a length that differs from the one stated closes the wizard.
    void CheckServiceAnswer(const BYTE* pBody, int nBody);
    void TakeIndexAnswer(const RankByIndexRequest& answer);
    void SelectOpenGrade(int bExact);
    void FillLists();
    CString WayText() const;
    CString GradeText() const;
    void ShowControl(int nId, int bShow);
    void EnableControl(int nId, int bEnable);
    NotifyRecord* TakeRecord(LPARAM lParam);
    long CallerValue() const;

    int m_nStartMode;
    int m_nResultValue;
    CString m_strUserNo;
    CString m_strDepartText;
    RankListRequest* m_pRankList;
    RankApplyRequest* m_pApply;
    CString m_strCaption;
    InfoTableRows m_feeTable;          // row 0 headings; grade name, one fee a period
    IdNameItemMap m_grades;            // grade number -> name, agreement text
    IdNameItemMap m_gradeDescriptions; // display order -> name, what the grade may read
    CString m_strChosenGrade;
    CMapStringToString m_gradeColumns; // grade name -> the columns it may read
    int m_nStep;
    int m_nWay;
    int m_nGradePos;
    int m_nPeriod;
    CPtrList m_records;                // notification records not yet taken
    int m_nTimer0;
    int m_nTimer1;
    int m_bIndexRequested;
    CWnd* m_pPrevListener;
    HWND m_hPrevListener;
    HWND m_hPrevContainer;             // the program's container before this run
    HWND m_hOwnContainer;              // the container made for this run
    CListCtrl m_feeList;
};
