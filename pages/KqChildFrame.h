// CKqChildFrame: the page frame, an MDI child that hosts one page. It is
// also the page's main data object (CPimMain) and the receiver of the link
// events of the program's connections (CFrameLinkSink). So far: the page
// definition copy and the page-name registry, the active page view, view
// commands, the close rule, the relay handlers of the main frame's
// registered messages, and the one-time start of the program's links.
#pragma once
#include "fw/afxwin.h"
#include "market/FrameLinkSink.h"
#include "market/PimMain.h"
#include "pages/PageDefine.h"

class CDocument;
class CWaitProgressDlg;

// The program's connection progress window while it exists, else null.
CWaitProgressDlg* GetConnectProgressWindow();


class CKqChildFrame : public CMDIChildWnd, public CPimMain, public CFrameLinkSink
{
    DECLARE_DYNCREATE(CKqChildFrame)
public:
    CKqChildFrame();
    virtual ~CKqChildFrame();

    // --- page definition -------------------------------------------------
    // Name from the frame's page type (a system page), the type, then the
    // stored definition of that name, into define.
    void GetPageDefine(CPageDefine& define);
    // Copies the definition into the frame and registers its name; with
    // bTitle the frame's title (not its window text) becomes the page name.
    void SetPageDefine(const CPageDefine& define, BOOL bTitle);
    const CPageDefine& GetPageDefineRef() const { return m_pageDefine; }
    long GetPageType() const { return m_nPageType; }

    // --- views and commands ----------------------------------------------
    // Makes the view the frame's current pane (remembered, active, focused).
    void ActivatePageView(CView* pView);
    // Runs a view command: the command the pointer names (null: nothing)
    // with the argument as its data, sent as WM_COMMAND to the active view
    // and then offered to the frame's command routing. 1 when taken.
    virtual int RunViewCommand(const UINT* pCommand, int nReserved1, int nReserved2, void* pArgument);
    // True while the program closes or when more than one page frame is open.
    BOOL CanClose();
    // Called before a document close destroys the frame; 0 here.
    virtual int PrepareClose();
    // The main frame's page menu and toolbar for this page; nothing here.
    virtual void UpdateMainFrameBars();
    // The frame's document (the first view's), cached.
    virtual CDocument* GetActiveDocument();

    // --- program start ---------------------------------------------------
    // On the first call in the program: the six connection entries (notify
    // window: the main window), InitProgramDataOnce, then the connection
    // timers. Later calls do nothing. TRUE on the first call.
    BOOL StartConnectionsOnce();
    // The program's one-time data initialisation, run by the first
    // StartConnectionsOnce before the connection timers start: the formula
    // data sources' main window, the local link and the local stock lists.
    // The program's page frame adds the objects of the libraries above.
    virtual void InitProgramDataOnce();

    // --- CPimMain --------------------------------------------------------
    virtual CWnd* GetFrameWnd();
    virtual CWnd* GetActiveView();
    // Requests of the chart and page code leave through the link road
    // (SendLinkRequest); 1 when handed on from the UI thread.
    virtual int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind);

    // --- answers ----------------------------------------------------------
    // The fan-out of one answer: the frame's views, then every registered
    // listener, with "PIM Comm Data".
    virtual void DistributeAnswer(const CommEventRecord& answer);
    // Short server notices: 0x0104 shows its text in the prompt; 0x010E
    // (a link to be moved to another server) is posted to the frame as
    // sub-command 105 of "PIM_GET_PIMMAIN"; others are ignored.
    virtual void OnServerNotice(const BYTE* pNotice, const CommEventRecord& answer);
    // Storage of a received answer through the local link (pushed files
    // and data answers); the local link's result, 0 when nothing stored.
    virtual int OnPushedFile(const BYTE* pAnswer, int nSize, long lValue);
    // TRUE when the answer came on the program's local link.
    static BOOL IsLocalLinkAnswer(const CommEventRecord& answer);
    // Sub-command 105: a server-switch record that OnServerNotice posted
    // (any other pointer is not touched: FALSE). Moves the link to the
    // server of its kind in Communication.ini with that address and port;
    // an address the site does not list is logged and ignored. The record
    // is freed.
    BOOL SwitchServerOfNotice(LPARAM lParam);

    // --- login ------------------------------------------------------------
    // Sub-command 112: the result of a login job this frame handed to the
    // login-answer worker (any other pointer: FALSE, nothing touched). Shows
    // "<server>:连接成功" for the link, posts sub-command 103 with the link
    // id in the high word and the status flags in the low word, frees the job.
    BOOL ApplyLoginResult(LPARAM lParam);
    // Sub-command 103: the start-up requests of the link in the high word.
    void OnAfterLogin(LPARAM lFlags);
    // Sends the start-up batch of a link (258 quotes, 264 futures, 267
    // information, 265 foreign exchange, 263 Hong Kong, 266 overseas) when
    // that link is connected; the number of packets handed on.
    int RequestInitData(int nShowProgress, int nInitKind);
    // The batch: the link's 28-byte start packet (0x0103, not for 267) and
    // its market list request (0x0101), each with the server kind stamped;
    // packets from new[]. Returns the number in the array.
    int BuildStartupRequests(int nIndex, int nInitKind, CPtrArray& packets, CDWordArray& lengths);

    // Relay handlers: the main frame sends its registered messages here.
    // Public so that the main frame's tests can reach them.
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetPimMain(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPassToActiveView(WPARAM wParam, LPARAM lParam);

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Complete answers go to every view of the frame with "PIM Comm Data".
    virtual void OnLinkAnswer(CommThreadData* pEntry, const CommEventRecord& answer);
    // An accepted login with a settings text goes to the login-answer worker.
    virtual void OnLoginAccepted(CommThreadData* pEntry, const BYTE* pAnswer, int nLength);
    // The connection progress window: made by the first connecting link,
    // given status texts, failures ("登陆失败,服务器...") and, while it
    // exists, the login's success ("<server>:连接成功").
    virtual void ShowWaitPrompt(CommThreadData* pEntry, LPCSTR lpszText);
    virtual void ShowWaitStatus(CommThreadData* pEntry, LPCSTR lpszText);
    virtual void ShowLoginFailure(CommThreadData* pEntry, LPCSTR lpszMessage);
    virtual void ShowConnectResult(LPCSTR lpszText);
    // After each complete answer: "<server>:初始化传输完成", and the window
    // closes when no link waits to connect (not for index-strip answers,
    // not while it is kept open or waits for quotes).
    virtual void OnAnswerComplete(CommThreadData* pEntry, WORD wType);

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

public:
    long m_nPageType;          // the page type the frame shows
    long m_nSwitch;            // cleared by home and information-tree pages
    long m_nDefaultToolbarId;
    CPageDefine m_pageDefine;  // the frame's copy of its page definition
    CDocument* m_pPageDocument;
    CWnd* m_pRightDockBar;
    CView* m_pCreatedView;
    CView* m_pRememberedPane;
};


// The number of live page frames.
int CountPageFrames();
