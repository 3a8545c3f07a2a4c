// CFLHomeView: the block hot-spot page (page type 28791, "板块热点追踪").
// Instead of a page file layout it holds a fixed 2 x 2 splitter of four
// block-page views: on the left a report of blocks and below it the
// securities of the block chosen above; on the right the Shanghai
// composite index (1A0001) and the Shenzhen component index (2A01).
// One second after it opens the page asks for its data; one second after
// the first complete answer that followed, the lower-left table is opened
// again for the current block (once).
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CViewBlockPage;

enum
{
    HOME_SPLITTER_ID = 0xE900,
    HOME_BLOCK_KIND = 272,            // report kind of the two block tables
    HOME_BLOCK_FLAGS = 0x140,         // the upper table: the blocks
    HOME_BLOCK_MARKET = 0x120E,       // its market-type word
    HOME_MEMBER_FLAGS = 0x200,        // the lower table: one block's securities
    HOME_SHANGHAI_INDEX_KIND = 18,
    HOME_SHENZHEN_INDEX_KIND = 27,
    HOME_STEP_MS = 1000,
    HOME_VIEW_OPTION_OWN_TABLE = 2,   // while set, the pane shows its table itself
};

// startState of the page.
enum : BYTE
{
    HOME_STATE_NEW = 0,
    HOME_STATE_ASKED = 2,
    HOME_STATE_ANSWERED = 3,
};

#pragma pack(push, 1)
class CFLHomeView : public CViewCutPage
{
    DECLARE_DYNCREATE(CFLHomeView)
public:
    CFLHomeView();
    ~CFLHomeView() override;

    ST_SplitterWnd* GetHomeSplitter() const { return m_pHomeSplitter; }
    // The pane at (row, column) when it is a block-page view, else null.
    CViewBlockPage* GetHomePane(int nRow, int nCol) const;
    BYTE GetStartState() const { return m_cStartState; }
    // The ids of the first (request) and second (refill) timer.
    UINT_PTR GetFirstTimerId() const { return (UINT_PTR)this; }
    UINT_PTR GetSecondTimerId() const { return (UINT_PTR)this + 1; }
    // Whether a timer of the page is waiting (the test of a refill).
    BOOL IsTimerWaiting(UINT_PTR nId) const;

    // "PIM Comm Data": a complete answer goes to every pane; the first one
    // after the requests started makes the refill timer start. -2.
    int DispatchData(WPARAM wParam, LPARAM lParam) override;
    // The four panes, (0,0), (1,0), (0,1), (1,1): the page frame's refresh
    // asks each of them for its data.
    void CollectFramePanes(CPtrArray& panes) override;
    // Security changes of this page are not passed to linked units.
    int BroadcastStockChange(int nCode, StockEntry* pEntry, int bNotify, CPtrArray* pLists = NULL) override;
    // One request batch for the four panes (the tables' requests and the
    // index pages' own).
    void ReloadData() override;
    // The answer check of the page's requests: 0 when the answer is one the
    // page waits for (a complete answer with a packet), else 1.
    static int CheckAnswer(const struct CommEventRecord* pEvent);

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    BOOL CreateHomePanes();
    void DestroyHomeSplitter();
    // Pane (0,0) and (1,0): the pane's table shows the record in itself,
    // without its tab strip.
    void OpenPaneTable(CViewBlockPage* pPane, const StockInfoRecord& record);
    void ShowIndexPane(CViewBlockPage* pPane, int nIndexKind);
    void LayoutHomePanes();

    ST_SplitterWnd* m_pHomeSplitter;
    BYTE m_cStartState;
    BYTE m_cTimers;   // bit 0: first timer waiting, bit 1: second
};
#pragma pack(pop)
