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
    // window: the main window), the local link, the local stock lists, then
    // the connection timers. Later calls do nothing. TRUE on the first call.
    BOOL StartConnectionsOnce();

    // --- CPimMain --------------------------------------------------------
    virtual CWnd* GetFrameWnd();
    virtual CWnd* GetActiveView();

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
