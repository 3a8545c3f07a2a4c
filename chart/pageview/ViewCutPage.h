// CViewCutPage: the base of every page view. Besides the chart host it
// holds a tree of two-way splits (each half a page view of its own), the
// report table windows of the page, a linked view, the automatic page
// turn, and it reads and writes its node of the page file (.qte).
#pragma once
#include "chart/pageview/KqBaseView.h"

class CTableBaseWnd;
class ST_SplitterWnd;
class CKqSplitViewBase;

enum
{
    SPLIT_NONE = 0,
    SPLIT_ROWS = 1,
    SPLIT_COLUMNS = 2,
    PAGE_SPLIT_DEPTH_LIMIT = 32,     // nested split nodes a page file may hold
    PAGE_TURN_TIMER = 29803,
    OPTION_AUTO_PAGE_TURN = 26165,   // "自动换页(秒)"
    SIDE_PANEL_WIDTH = 180,
    PAGE_TABLE_SLOTS = 5,
    VIEW_OPTION_NO_UNIT = 2048,
    UNIT_NUMBER_NONE = 0xFFFF,
};

#pragma pack(push, 1)
class CViewCutPage : public CKqBaseView
{
    DECLARE_DYNCREATE(CViewCutPage)
public:
    CViewCutPage();
    virtual ~CViewCutPage();

    // --- page file (one node per view) -------------------------------------
    virtual void Serialize(CArchive& ar);
    // The content record: chart page flag and record, box id, and from
    // version 4 the table flag and record.
    virtual void SerializeContent(CArchive& ar);
    // Reading: the splitter and the two panes of a split node. 0 when the
    // view is already split or the kind is 0, else 1.
    int LoadSplitPanes(CArchive& ar, int nKind);
    // Reading: the class name of a pane node and the view it asks for
    // (null for an empty or unknown name, or the view's own class).
    virtual CViewCutPage* CreateViewFromArchive(CArchive& ar, int bNoSwitch);
    // The view whose class and content a single-pane node describes.
    virtual CViewCutPage* GetPaneContentView();
    // Creates a view of the class as a new tab; none in the base.
    virtual CViewCutPage* CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption);

    // --- splits -------------------------------------------------------------
    // Splits off the side panel: kind 1 rows, 2 columns (column 1 180 px).
    // 0 when already split or for any other kind.
    virtual int Split(int nKind);
    // Removes this pane: its sibling takes the parent split's place.
    virtual int ClosePane();
    BOOL HasSplitPanes();
    ST_SplitterWnd* GetSplitter() const { return m_pSplitter; }
    CViewCutPage* GetFirstPane() const { return m_pFirstPane; }
    CViewCutPage* GetSecondPane() const { return m_pSecondPane; }
    // The page view directly below the frame that holds this view.
    CViewCutPage* GetTopPageView();
    // Numbers the panes of the top view's split tree from 1 (depth first)
    // and fills the array with them; a single view is the only entry.
    void RebuildViewList(CPtrArray* pViews = NULL);
    static void CollectPaneViews(CViewCutPage* pTop, CPtrArray& views);

    // --- analysis units -----------------------------------------------------
    virtual CKqSplitViewBase* GetEnclosingUnit();
    virtual WORD GetUnitNumber();
    virtual void SetUnitNumber(WORD wNumber);
    virtual int IsUnitNumber(WORD wNumber) { return GetUnitNumber() == wNumber; }

    // --- links, answers, tables ---------------------------------------------
    static void LinkView(CViewCutPage* pView, CViewCutPage* pOther);
    CViewCutPage* GetLinkedView() const { return m_pLinkedView; }
    CTableBaseWnd* GetTableBaseWnd() const { return m_pTable; }
    CTableBaseWnd* GetTableSlot(int n) const { return n >= 0 && n < PAGE_TABLE_SLOTS ? m_apTables[n] : NULL; }
    // Shows the record's table in its slot (made on first use); null when
    // the table cannot be made.
    CTableBaseWnd* ShowTable(const StockInfoRecord* pRecord);
    // Shows the record: report table kinds in their table, other kinds
    // through the chart host's page switch (flags 1, 1).
    int ShowRecord(const StockInfoRecord* pRecord);
    // The chart host's five table operations: the view's record in its table.
    virtual int ShowReportPage(StockEntry* pEntry);
    virtual int ShowRecordReportPage(StockEntry* pEntry);
    virtual int ShowDetailTablePage(StockEntry* pEntry);
    virtual int ShowRankingTablePage(StockEntry* pEntry);
    virtual int ShowSecondReportPage(StockEntry* pEntry);
    // Shows another security: the record's kind follows the current kind
    // (see ChangeRecordKind), the key is the entry's, the host switches and
    // lays out, reloads when nFlags is not 0 and takes the block list. 0 for
    // a table page or without an entry, else 1.
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    // The kind and flags a record takes for a security of the market type
    // (H = the high half of the flags argument); FALSE when the record is
    // left unchanged.
    static BOOL ChangeRecordKind(StockInfoRecord& record, const StockKey& key, int nHigh);
    // Hands an answer to the page; -2 for answers the page passes on.
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    // Automatic page turn on or off; 0 without a chart page.
    int SetRefreshTimer(int bOn);
    UINT GetRefreshInterval() const { return m_nTimerInterval; }
    int IsChartPageKind();

    // CKqView
    virtual StockInfoRecord* GetStockInfo();
    virtual void ReleasePages();

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);

protected:
    virtual void OnInitialUpdate();
    virtual CString GetEmptyText();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Makes the splitter (kind 1: 2 x 1, kind 2: 1 x 2); null on failure.
    ST_SplitterWnd* MakeSplitter(int nKind);
    void DeleteSplitter();
    // The two panes of the splitter, as views of the class.
    BOOL MakePanes(CRuntimeClass* pClass);
    void ReadNodeBody(CArchive& ar, int nKind);
    void WriteSplitNode(CArchive& ar);
    // Replaces a pane pointer (after a pane closed).
    void ReplacePane(CViewCutPage* pOld, CViewCutPage* pNew);

public:
    DWORD m_adwGeometry[4];          // A, B, C, D of the last split written or read
    long m_nFrameKey;
    CViewCutPage* m_pFirstPane;
    CViewCutPage* m_pSecondPane;
    CViewCutPage* m_pLinkedView;
    CTableBaseWnd* m_pTable;
    ST_SplitterWnd* m_pSplitter;
    void* m_pCursorBox;
    CTableBaseWnd* m_apTables[PAGE_TABLE_SLOTS];
    BYTE m_cAutoTurn;
    long m_nBoxId;
    UINT m_nTimerInterval;
    int m_nTicks;                    // automatic page turns done
};
#pragma pack(pop)

// The security kinds a page shows in a report table, and their slot (-1: none).
int GetTableSlotOfKind(long nKind);
