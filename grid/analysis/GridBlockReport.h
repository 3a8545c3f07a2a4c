// CGridBlockReport: the hot block report ("[热门板块分析报表]"): one row per
// system block of a category with ten figures over the current quotes of
// the block's members. A run refreshes the program-wide blocks on a worker
// thread (built privately, taken over on "Compile Data" 12), shows the rows
// saved within the hour (Setting\BlockReport.dat) or asks the server for
// one snapshot of every member (0x0202), then has the page frame run the
// block calculation and saves its rows.
#pragma once
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/analysis/BlockCategory.h"
#include "grid/analysis/BlockReportCache.h"
#include "calc/BlockUniverse.h"

enum
{
    BLOCK_CMD_RECALCULATE = 29872,
    BLOCK_CMD_HOT_BLOCKS = 29896,
    BLOCK_CMD_CATEGORY = 29921,
    BLOCK_CMD_OPEN_RISER = 29935,
    BLOCK_CMD_OPEN_FALLER = 29936,
    BLOCK_MSG_END_WAIT = 33,
    BLOCK_FIRST_COLUMN = 11364,
    BLOCK_COLUMN_COUNT = 10,
    BLOCK_SNAPSHOT_TIMEOUT_MS = 30000,
    BLOCK_MARKET_INIT_POLL_MS = 100,    // the refresh's look at the markets' initialisation
};

#define BLOCK_ALL_CATEGORY "全部系统板块"

// Whether the client is online (an active page frame and a connected
// link). Tests may replace it.
typedef BOOL (*BlockReportOnlineFn)();
extern BlockReportOnlineFn g_pfnBlockReportOnline;

class CGridBlockReport;
// The category dialog ("板块类型选择"): IDOK with the chosen category's
// name. Installed by the program (the dialog belongs to the blocks
// feature); without one the category stays.
typedef INT_PTR (*BlockCategoryChooserFn)(CGridBlockReport* pReport, CString& strChosen);
extern BlockCategoryChooserFn g_pfnChooseBlockCategory;

class CGridBlockReport : public CGridReportAnalysisBase
{
    DECLARE_DYNCREATE(CGridBlockReport)
public:
    CGridBlockReport();
    ~CGridBlockReport() override;

    // --- overrides ---------------------------------------------------------------
    void SetStocksFromKeys(StockEntry** ppEntries, int nCount) override;
    int InitColumns(LPCSTR lpszColumnSet) override;
    int InitGrid(GridInitInfo* pInfo) override;
    void HandleAnswer(const CommEventRecord* pEvent) override;
    LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam) override;
    void SetupColumns() override;
    CString GetRangeText() override;
    void Recalculate() override;
    void OnCategoryCommand(UINT nId, LPARAM lParam) override;
    void ShowPeriod() override {}
    void ClearResults(BOOL bClearStocks, int nWhich) override;
    void SortRows(long nColumnId) override;
    int CanChangeSettings(UINT nCommand) override;
    void BuildColumnKinds() override;
    int GetColumnKind(long nColumnId) override;
    DWORD GetTitleFlags(LPCSTR lpszTitle) override;
    long GetTitleFormat(LPCSTR lpszTitle) override;

    // --- own ---------------------------------------------------------------------------
    void StartBlockRefresh();
    // The report's refresh worker; builds the blocks and categories
    // privately and hands them over with "Compile Data" 12.
    static DWORD WINAPI BlockRefreshThread(LPVOID pReport);
    int DecideRefresh();
    void SendSnapshotRequest(CArray<StockEntry*, StockEntry*>* pList);
    int OnSnapshotAnswer(const BYTE* pPacket, size_t nLength);
    // The answer into the snapshot map, the quote log written anew.
    int CopyNowData(const BYTE* pPacket, size_t nLength);
    CArray<StockEntry*, StockEntry*>* GetExclusiveStock();
    void ResolveCategory(int nIndex);
    BlockCategory* FindCurrentCategory();
    int SaveAs(LPCSTR lpszPath);
    int OpenFrom(LPCSTR lpszPath);
    void ClearCategories();

    BlockReportCache& GetCache() { return m_cache; }
    const CString& GetCurrentCategory() const { return m_strCategory; }
    void SetCurrentCategory(LPCSTR lpszName) { m_strCategory = lpszName; }
    int GetCategoryCount() const { return (int)m_categories.GetSize(); }
    // Block lists taken over from the refresh worker so far.
    int GetRefreshCount() const { return m_nRefreshes; }
    BOOL IsAwaitingQuotes() const { return m_bAwaitingQuotes != 0; }
    void SetReportParam(long nParam) { m_nReportParam = nParam; }
    static CString QuoteLogPath();
    static CString SavedReportPath();

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    DECLARE_MESSAGE_MAP()

    // The blocks and categories a refresh made, until code 12 takes them.
    void TakeRefreshedBlocks();
    // Code 33 to itself from the refresh worker.
    void EndWait();
    static BOOL IsOnline();
    UINT_PTR TimerId() const { return (UINT_PTR)this; }
    void OpenLeadingStock(LPCSTR lpszTitle);

    CArray<BlockCategory*, BlockCategory*> m_categories;   // owned
    CString m_strCategory;
    long m_bAwaitingQuotes;
    long m_bRequestOpen;
    BlockReportCache m_cache;
    long m_bCachePresent;
    CArray<long, long> m_columnIds;
    // Made by the refresh worker, taken over on the UI thread.
    BlockListArray m_refreshedBlocks;
    CStringArray m_refreshedCategories;
    volatile LONG m_bRefreshReady;
    int m_nRefreshes;
};
