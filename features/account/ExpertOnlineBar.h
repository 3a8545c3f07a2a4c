// CExpertOnlineBar: the one-line bar "专家在线" from which a user logged in
// to the information service asks the service's experts about a security
// (code box, question box, 发送), and which polls the published answer list
// every five minutes. The question goes as an HTTP POST on a thread of its
// own; the list comes with a GET on another. Answers to the user's pending
// questions pop up in the floating window; every answer goes into the
// question store and the user's into the information favourites. Nothing in
// the program makes the bar: an owner that docks it decides where.
#pragma once
#include "fw/afxext.h"
#include "features/account/ExpertEdit.h"
#include "features/account/ExpertSendButton.h"
#include "features/account/ExpertQaItem.h"

class CKqFloatWnd;
class StockEntry;

enum
{
    EXPERT_CODE_BOX = 4097,
    EXPERT_QUESTION_BOX = 4098,
    EXPERT_SEND_BUTTON = 4099,
    EXPERT_POLL_TIMER = 1,
};

class CExpertOnlineBar : public CStatusBar
{
public:
    CExpertOnlineBar();
    virtual ~CExpertOnlineBar();

    virtual int SetStock(StockEntry* pEntry);
    // Sends the question in the boxes (Enter in the question box).
    void SendQuestion();
    // The answer list's text: the user's answered questions shown, every
    // line stored, the expert page told.
    void ProcessQuestionList(const char* pText, int nLength);
    // Stops a running list thread and starts another.
    void StartListThread();
    void StopListThread(BOOL bKeepFlagRaised = FALSE);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

    CExpertEdit m_codeBox;
    CExpertEdit m_questionBox;
    CExpertSendButton m_sendButton;
    CKqFloatWnd* m_pFloatWnd;
    DWORD m_nLastListSize;
    int m_nTimerId;
    // The site the questions and the list go to ("http://server[:port]");
    // the information site's address when empty.
    CString m_strSiteUrl;
    static ExpertQaItem* s_pPendingItem;

protected:
    CWnd* m_paneControls[3];
    COLORREF m_crEditBack;
    COLORREF m_crEditText;
    CBrush m_brushEdit;
    CString m_strUserName;
    CString m_strSpecialName;
    CString m_strLastCode;
    CString m_strLastQuestion;
    int m_nPollInterval;
    COLORREF m_crPaneFrame;
    HANDLE m_hListThread;
    DWORD m_nListThreadId;
    int m_nShowFlag;

    // The login user id of the information link; FALSE without a link
    // holding a handle.
    virtual BOOL GetInfoLinkUser(CString& strUser);
    // The login user id of the quote link, whose answers go to the
    // favourites; FALSE without a quote link.
    virtual BOOL GetQuoteLinkUser(CString& strUser);
    // The expert page and, for the favourites, the tree panes told through
    // the active page frame.
    virtual void NotifyPages(long lDate, const void* pFavouriteRecord);
    CString SiteUrl() const;
    void Warn(LPCSTR lpszText);
    void LayoutControls();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnListPage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendResult(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
