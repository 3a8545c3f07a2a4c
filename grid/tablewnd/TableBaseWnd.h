// CTableBaseWnd: the report table window of a report page. It hosts one
// report grid chosen by the report's kind, a tab strip along its bottom
// edge whose tabs stand for reports (ReportTabRecord, read from
// Setting\ReportTab.ini and ReportTabUsr.ini or from the page file), the
// two scroll bars the grid uses instead of its own and a grip that sizes
// the horizontal one. The grid requests and shows the quotes; the window
// picks the grid, keeps the tabs and lays the parts out.
//
// Members by source file: window, layout, painting and messages
// (TableBaseWnd.cpp), reports and the grid factory (TableBaseWndReports.cpp),
// tab sets (TableBaseWndTabs.cpp), page-file form (TableBaseWndArchive.cpp).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "base/StockInfoRecord.h"
#include "controls/NotifyScrollBar.h"
#include "pages/PimCoolTab.h"
#include "grid/tablewnd/ReportTabRecord.h"

class CKqGridTable;
class CKqChildFrame;
class ReportTabHost;
struct ReportDataParam;
struct StockEntry;
struct CommEventRecord;

enum
{
    TABLEWND_HSCROLL_ID = 257,
    TABLEWND_VSCROLL_ID = 258,
    TABLEWND_GRID_ID = 101,
    TABLEWND_GRIP_WIDTH = 5,
    TABLEWND_VSCROLL_WIDTH = 16,
    TABLEWND_HSCROLL_WIDTH = 120,
    TABLEWND_COMPACT_BITS = 0x1000000,
    TABLEWND_TAB_FLAGS = 9,            // strip-item flags of a report tab
    TABLEWND_BUTTON_FLAGS = 0x10000009,
    TABLEWND_SCRATCH_IMAGE = 49,
};

// The report kinds the quote grid serves.
BOOL IsQuoteReportKind(long lKind);
// The twelve market list entries of the overseas index groups (0x5110,
// 0x5210), else cleared; ResetMarketList clears them for other markets.
void ExpandMarketList(StockInfoRecord* pRecord);
void ResetMarketList(StockInfoRecord* pRecord);

// Refreshes the active page frame's title from its page view (installed by
// the program's start-up; null: titles stay).
typedef void (*TableTitleRefreshFn)();
extern TableTitleRefreshFn g_pfnRefreshPageTitle;

class CTableBaseWnd : public CWnd, public CoolTabSetOwner
{
    DECLARE_DYNCREATE(CTableBaseWnd)
public:
    CTableBaseWnd();
    virtual ~CTableBaseWnd();

    // --- Creation ------------------------------------------------------------
    using CWnd::Create;
    // Creates the window (visible child) and its strip and loads the tabs
    // (the page view's stored lines, else the ini files); FALSE on failure.
    virtual BOOL Create(const StockInfoRecord* pRecord, const RECT& rect, CWnd* pParent, UINT nID);
    // Create with the control id 101 and a live parent.
    virtual BOOL CreateTable(const StockInfoRecord* pRecord, const RECT& rect, CWnd* pParentView, UINT nID = 101);

    // --- Owner, page view, frame ------------------------------------------------
    // Tells the grid its owner view; re-parents to the window when it is not
    // the parent yet and returns the previous parent (else null).
    CWnd* SetOwnerView(CWnd* pView);
    CWnd* GetOwnerView() const { return m_pOwnerView; }
    // The parent when it is a page view that hosts report tables.
    ReportTabHost* GetPageView() const;
    CKqChildFrame* GetPageFrame() const;
    int NotifyPageFrame(ReportTabHost* pView, int nValue);
    virtual BOOL IsCompactLayout();

    // --- Reports and the grid ------------------------------------------------------
    // Opens a report; FALSE when no grid serves it (an earlier grid stays).
    virtual int OpenReport(const StockInfoRecord* pRecord, int nValue, int bReload);
    virtual CKqGridTable* CreateGrid(const CString& strMarketName, const StockInfoRecord* pRecord,
                                     ReportTabRecord* pTab, int nUnused, UINT nWindowId, int nUnused2,
                                     const CString& strTitle);
    virtual CString GetReportTitle(CString* pTitle, const StockInfoRecord* pRecord, CString* pMarketName, int nValue);
    virtual void OnReportChanged(const StockInfoRecord* pRecord, int nValue) {}
    virtual BOOL ShowDetail(const StockInfoRecord* pRecord, int a, int b, int c, BOOL bOpen) { return FALSE; }
    CKqGridTable* GetGridTable() const { return m_pGrid; }
    // The grid's report, else the last report opened.
    virtual StockInfoRecord* GetStockInfo();
    StockInfoRecord* GetReportDataParam();
    virtual BOOL HasGrid(CWnd* pWnd = NULL);
    virtual StockEntry* GetCurStock();
    virtual CString GetTitle();
    virtual void UpdateTitle(int a, int b, int c, int d);
    virtual void DoRankingCommand(UINT nCommand);
    // The answer to the grid through its window procedure, as "PIM Comm
    // Data" would reach it; the grid's result (0 without a grid window).
    virtual int ForwardToGrid(WPARAM wParam, LPARAM lParam);
    // A "PIM Comm Data" event of the page view: the grid's answer road
    // (the parts of a packet together: HandTableAnswerParts).
    virtual int OnCommData(WPARAM wParam, LPARAM lParam);
    virtual int ApplyFont(int a, int b);
    virtual BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                              CPtrArray* pPackets, CDWordArray* pLengths);
    int SetRowCells(CPtrArray& stocks, int nMode);
    void DeleteFromCurrentBlock();
    virtual void BeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void Print(CDC* pDC, CPrintInfo* pInfo);
    virtual void EndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual int SaveAsText();
    // The table's export: the grid saves itself to the file, kind a (2 a
    // picture of the grid, any other its cells as tab-separated text); the
    // grid's answer (1 text saved, 0 picture saved, 0 or -1 not saved); 0
    // without a grid.
    virtual int SaveToFile(LPCSTR lpszFile, int a, int b);
    // Deletes the grid unless its window refuses to close; TRUE when gone.
    BOOL DeleteGrid();

    // --- Scroll bars --------------------------------------------------------------
    CNotifyScrollBar* GetScrollBarFor(int nWhich, CWnd* pGridScrollWnd);

    // --- Tabs -----------------------------------------------------------------------
    virtual BOOL LoadTabs(StockInfoRecord* pRecord, int nMode, CString strSetName, CStringArray* pLines,
                          ReportTabHost* pPage);
    ReportTabRecord* ParseTabLine(CString strKey, CString strValue, ReportTabRecord* pParent);
    virtual ReportTabRecord* SelectTabByName(CString strName, const StockInfoRecord* pRecord, int* pnIndex);
    virtual ReportTabRecord* FindOrAddTab(const StockInfoRecord* pRecord, CString strName, int* pnIndex);
    BOOL RemoveTab(int nIndex);
    void RemoveAllTabs(BOOL bDeleteGrid);
    BOOL HasTabNamed(CString strName);
    void RenameTab(const StockInfoRecord* pRecord, int nIndex = -1);
    BOOL GetTabInfo(TCITEMA* pQuery, int n);
    // Whether the table keeps its own definition list (its page view is
    // laid out compactly, option 0x1000000).
    virtual BOOL HasOwnTabSet();
    // Rebuilds the tabs and refills the strip; 0 when the record given is
    // not a quote report (kind 0x82 or 0x110). With definition lines they
    // become the table's own set (kept with its page view; no view keeps
    // a title window, so the first tab is current); without them the set
    // comes from the tab files for the category (empty: the report's own
    // section). Mode 2 also opens the report of the current tab.
    virtual int ReloadTabs(StockInfoRecord* pParam, int nMode, CString strCategory, CStringArray* pDefinitions,
                           CWnd* pTitleWnd);
    // The strip's tab set owner.
    virtual CString GetTabSetKey();
    virtual void GetTabDefinitions(CStringArray& definitions) { definitions.Copy(m_tabLines); }
    virtual BOOL HasTabSetPageView() { return GetPageView() != NULL; }
    virtual int ReloadTabSet(int nMode, const CString& strCategory, CStringArray* pDefinitions)
    {
        return ReloadTabs(GetReportDataParam(), nMode, strCategory, pDefinitions, NULL);
    }
    int GetTabCount() const { return (int)m_tabs.GetSize(); }
    ReportTabRecord* GetTabRecord(int n) const
    {
        return n >= 0 && n < m_tabs.GetSize() ? static_cast<ReportTabRecord*>(m_tabs[n]) : NULL;
    }
    ReportTabRecord* GetCurrentTabRecord() const;
    CPimCoolTab& GetTabBar() { return m_tabBar; }
    const CStringArray& GetTabLines() const { return m_tabLines; }

    // --- HTML report -------------------------------------------------------------------
    // The HTML report needs a web view the program does not have yet: never.
    virtual BOOL UseHtmlReport();

    // --- Layout and page file ------------------------------------------------------------
    void RecalcLayout();
    const RECT& GetSplitterRect() const { return m_rcSplitter; }
    int GetHScrollWidth() const { return m_nHScrollWidth; }
    // The record shown, then the tab list (texts and reports).
    virtual void Serialize(CArchive& ar);
    // The grid part of a page file (version 4 and later).
    virtual void SerializeGrid(CArchive& ar);
    // The text painted while no grid is shown.
    CString GetPlaceholderText() const;

    StockInfoRecord m_record;     // the report last opened
    CWnd* m_pOwnerView;
    int m_nAnswers;               // answers handed to the table

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The strip selects tab n and the window handles it as a click.
    void SelectAndNotify(int nIndex, int nSentIndex);
    void LayoutControls(const RECT& rcClient);
    ReportTabRecord* FindTabOfItem(int nItem) const;
    void ForgetGridEverywhere(const CKqGridTable* pGrid);

public:
    CKqGridTable* m_pGrid;
    CWnd* m_pParentWnd;
    CStringArray m_tabLines;
    CPimCoolTab m_tabBar;
    BYTE m_bShowTabBar;
    CPtrArray m_tabs;             // ReportTabRecord*, owned, in strip order
    CNotifyScrollBar m_hScroll;
    CNotifyScrollBar m_vScroll;
    int m_nTabFlags;
    ReportTabRecord m_scratchTab;
    RECT m_rcSplitter;
    int m_nDragLastX;
    int m_nDragLastY;
    int m_bDragging;
    int m_nHScrollWidth;
};

// The detail table window (TableBaseWndDetail.cpp): one detail table of
// one security at a time, chosen by the report kind (97/99 ticks ...); a
// kind without a table leaves the window without a grid.
class CGridTableDetailBase;
class CTableBaseWndDetail : public CTableBaseWnd
{
    DECLARE_DYNCREATE(CTableBaseWndDetail)
public:
    // The table of a report kind, not yet a window; null for other kinds.
    static CGridTableDetailBase* NewDetailGrid(long lKind, CWnd* pOwner);
    // The display name of a kind's table, empty for other kinds.
    static CString GetDetailName(long lKind);
    CKqGridTable* CreateGrid(const CString& strMarketName, const StockInfoRecord* pRecord, ReportTabRecord* pTab,
                             int nUnused, UINT nWindowId, int nUnused2, const CString& strTitle) override;
    CString GetReportTitle(CString* pTitle, const StockInfoRecord* pRecord, CString* pMarketName, int nValue) override;
    ReportTabRecord* SelectTabByName(CString strName, const StockInfoRecord* pRecord, int* pnIndex) override;

protected:
    // The base's choice of the tab, then the one-entry switch menu of the
    // table's kind; its key goes to the parent (the page's F1/F2).
    afx_msg LRESULT OnDetailTabRButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The analysis report window (TableBaseWndReportAnalysis.cpp): one tab at a
// time, the analysis grid of the report kind (134 indicator ranking, 135
// strength report), and the title strip's commands passed on to the grid.
class CTableBaseWndReportAnalysis : public CTableBaseWnd
{
    DECLARE_DYNCREATE(CTableBaseWndReportAnalysis)
public:
    CTableBaseWndReportAnalysis();
    CKqGridTable* CreateGrid(const CString& strMarketName, const StockInfoRecord* pRecord, ReportTabRecord* pTab,
                             int nUnused, UINT nWindowId, int nUnused2, const CString& strTitle) override;
    CString GetReportTitle(CString* pTitle, const StockInfoRecord* pRecord, CString* pMarketName, int nValue) override;
    ReportTabRecord* SelectTabByName(CString strName, const StockInfoRecord* pRecord, int* pnIndex) override;
    void OnReportChanged(const StockInfoRecord* pRecord, int nValue) override;
    int ApplyFont(int a, int b) override;

protected:
    afx_msg LRESULT OnTitleCommand(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
