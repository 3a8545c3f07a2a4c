// CInfoAdvanceFrame: the page frame of the advanced information page (page
// type 26045). Three splitters make four panes: the left column (176 pixels)
// holds the trees above the small trends, the right column the quote and
// graph pages above the tables and the information browser. The frame keeps
// the page's security ("UserData" "LastCode"), starts each pane on its last
// tab, lets a pane hide its partner, and routes "Info Module Operate
// Message" to the tabs of its panes.
#pragma once
#include "app/ChildFrame.h"
#include "info/advanced/InfoAdvanceHost.h"

class ST_SplitterWnd;
class CInfoAdvanceViewBase;
class CViewCutPage;
struct StockInfoRecord;
struct DragDataParam;
class StockEntry;
struct CommEventRecord;
class CommThreadData;

enum
{
    PAGE_TYPE_INFO_ADVANCE = 26045,
    INFO_ADVANCE_LEFT_WIDTH = 176,
    INFO_OPERATE_ROUTE = 0,           // wParam: an envelope addressing a tab
    INFO_OPERATE_STOCK_CHANGED = 4,   // wParam: a view changed the security
    INFO_OPERATE_TOGGLE_PARTNER = 5,  // wParam: hide or show a partner pane
    INFO_ADVANCE_STOCK_TIMER = 26045, // looks for the page's security again
    INFO_ADVANCE_STOCK_TIMER_MS = 500,
    INFO_ADVANCE_MARKET_LIST = 0x0101,  // the answer after which the page asks again
    INFO_TABLE_PAGE_CODE = 162,         // the comparison tables' page code
    INFO_TABLE_DRAG_CODE = 4099,        // "Compile Drag Data" code they get on an update
};

class CInfoAdvanceFrame : public CChildFrame, public InfoAdvanceHost
{
    DECLARE_DYNCREATE(CInfoAdvanceFrame)
public:
    CInfoAdvanceFrame();
    virtual ~CInfoAdvanceFrame();

    // The start of the page: each pane on its last tab, the current
    // security to all panes, their data requested. 1.
    virtual int RunViewCommand(const UINT* pCommand, int nReserved1, int nReserved2, void* pArgument);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual StockEntry* GetCurrentStock();
    virtual CWnd* GetPaneActiveView(int nPane);
    virtual void RequestShownView(CWnd* pView);
    // An entry that is no Shanghai/Shenzhen index becomes the page's
    // security and goes to every pane's active view; 1, else 0.
    int ChangeStockAll(StockEntry* pEntry, int nA, int nB, int nC);
    // Every pane view refreshed (its tabs' views with it).
    virtual void RefreshAllPanes();
    // "Compile Update Data": of the panes' shown views with a security
    // record, the graph analysis is refreshed and the comparison tables
    // (page code 162) get "Compile Drag Data" 4099 with b; 0.
    virtual int NotifyPageViews(int a, int b);
    // The active views of all panes ask for their data in one cycle.
    void RequestAllPanes();
    // The page asks its data again: all panes in one cycle.
    virtual void ReloadPageData();
    virtual int ShowWizardChoice(int nCode, DragDataParam* pChoice);
    // Every view's share of an answer, then the index lists this frame
    // asked for (the page's titles, a tree node's list) go to the 资讯索引
    // tab, whose first row is asked for.
    virtual void DistributeAnswer(const CommEventRecord& answer);
    // A run of a packet's answers handed on as the page frame hands it
    // (held for those that take a packet's parts together), each index
    // answer (0x0501, 0x0502) alone through DistributeAnswer: the 资讯索引
    // tab gets it right after its own fan-out, before the parts after it,
    // as when every answer went alone. The market list (0x0101) never
    // reaches a run: the link sink takes it alone, so OnAnswerComplete sees
    // each one in the packet's order.
    virtual void DistributeAnswerRun(const CommEventRecord* pParts, int nParts);
    virtual int RefreshStockViews();
    virtual void OnAnswerComplete(CommThreadData* pEntry, WORD wType);
    // The rows of an index answer for the 资讯索引 tab: 1 when it took them.
    int HandIndexAnswer(const CommEventRecord& answer);

    int FindPaneCode(CWnd* pWnd);
    CInfoAdvanceViewBase* GetPaneView(int nPane);
    CViewCutPage* RunPaneCommand(int nCommand, BOOL bCreate, BOOL bActivate);
    ST_SplitterWnd* GetOuterSplitter() const { return m_pOuter; }
    ST_SplitterWnd* GetLeftSplitter() const { return m_pLeft; }
    ST_SplitterWnd* GetRightSplitter() const { return m_pRight; }
    // Whether the pane's row (or for 30799 the left column) is hidden now.
    BOOL IsPaneHidden(int nPane);

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    // While the page has no security (the market tables do not know it
    // yet) a timer looks again; the first found goes to all panes.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaneCommand(UINT nID);
    afx_msg void OnUpdatePaneCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    BOOL HaveSplitters() const;
    void LayoutPanes();
    LRESULT TogglePartner(CWnd* pSender);
    LRESULT OnStockChanged(HWND hSender, int nKind, StockEntry* pEntry);
    // The requests of the views for a new cycle, then submitted; the views
    // are given the security first when pEntry is set.
    void RequestViews(const CPtrArray& views, StockEntry* pEntry, CWnd* pNoStock, const StockInfoRecord* pRecord,
                      BOOL bWithFrameStocks);
    // The page views shown in the panes now (one per pane, in order 1 2 4 8).
    void GetActivePaneViews(CPtrArray& views, BOOL bVisibleOnly);
    // The index's titles request of the cycle, sent now.
    void RequestIndexTitles(class CViewInfoIndex* pIndex, BYTE cIndex);

    ST_SplitterWnd* m_pOuter;
    ST_SplitterWnd* m_pLeft;
    ST_SplitterWnd* m_pRight;
    // Pane code -> the pane view's window handle: a pane view destroyed
    // before the frame (it deletes itself) is found no more and never touched.
    CMapWordToPtr m_panes;
    StockEntry* m_pCurrentStock;
    BOOL m_bStarted;
    BOOL m_bPanesAsked;     // the panes' first request cycle went out
    BYTE m_cIndexSerial;        // the cycle of the index page's last titles request
};
