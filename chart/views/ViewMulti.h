// CViewMulti: the multi-window page (page type 29856). In its ranking
// layout (256) the page is a 3 x 3 splitter of ranking grids that one
// ranking answer fills and that refreshes every five seconds while the
// page's frame is active. The ranking table and the refresh timer belong
// to the page: two ranking pages never share them.
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "chart/ranking/RankingTable.h"

enum : DWORD
{
    MULTI_LAYOUT_RANKING = 256,
    MULTI_LAYOUT_SECURITIES = 512,
    MULTI_LAYOUT_TRENDS = 1024,
    MULTI_LAYOUT_PERIODS = 2048,
};

enum
{
    MULTI_RANKING_TIMER = 29856,
    MULTI_RANKING_REFRESH_MS = 5000,
    MULTI_RANKING_COMMAND = 27331,
    MULTI_RANKING_ALL_A = 0x1141,
    MULTI_MARKET_CLOSE_TYPE = 0x1100,
    MULTI_EXRIGHTS_FORWARD = 29925,   // 前复权 (again: off)
    MULTI_EXRIGHTS_BACKWARD = 29926,  // 后复权
    MULTI_EXRIGHTS_OFF = 29928,       // 不复权
};

#pragma pack(push, 1)
class CViewMulti : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewMulti)
public:
    CViewMulti();
    ~CViewMulti() override;

    DWORD GetLayoutWord() const { return m_dwLayout; }
    void SetLayoutWord(DWORD dw) { m_dwLayout = dw; }
    BYTE GetRankingState() const { return m_cState; }
    WORD GetRankingMarketType() const { return m_wRankingType; }
    CRankingTable& GetRankingTable() { return m_table; }
    UINT_PTR GetRankingTimer() const { return m_nTimer; }

    // Builds the ranking layout for the record (3 x 3 ranking grids) and
    // asks for the rankings. FALSE when no pane could be made.
    BOOL ShowRanking(const StockInfoRecord* pRecord);

    // The securities layout (rows x columns of option 26187) over the list:
    // pane k shows entry (start + k) modulo the list's size, the start at
    // the record's security when the list holds it. FALSE without a list.
    BOOL ShowSecurities(const StockInfoRecord* pRecord, StockEntry** ppList, int nCount);
    // The periods layout (2 x 4) of the record's security: the intraday
    // trend, then the K-lines of periods 2, 3 ... FALSE without a window.
    BOOL ShowPeriods(const StockInfoRecord* pRecord);
    int GetStartIndex() const { return m_nStart; }
    int GetFilledPaneCount() const { return (int)m_panes.GetSize(); }
    CViewMulti* GetFilledPane(int n) const
    {
        return n >= 0 && n < m_panes.GetSize() ? (CViewMulti*)m_panes[n] : NULL;
    }
    const StockEntry& GetSavedFirstSecurity() const { return m_savedFirst; }
    // A key of a pane (PageUp, PageDown, End, Home); TRUE when the page
    // took it.
    // In the periods layout PageUp and PageDown show the previous or next
    // security of the stock list in every pane.
    BOOL HandlePaneKey(UINT nKey);
    // The ex-rights commands for every pane of the page: the mode in the
    // display settings, then each pane's chart reloads.
    void ApplyExRights(UINT nCommand);
    // Installs the frame's 多股票组合 road (g_pageCommandHooks).
    static void InstallHooks();

    // Page file: the base's layout, then the layout word and, for the
    // securities layout, the saved first security. Reading rebuilds the
    // panes from the layout word; a word the page cannot show, or a saved
    // security "000000", leaves the page without panes.
    void Serialize(CArchive& ar) override;
    // A pane class named in the page file is read and nothing is made.
    CViewCutPage* CreateViewFromArchive(CArchive& ar, int bNoSwitch) override;

    // CKqView
    int AddPageStyle(DWORD dwBits, int bCurrentOnly) override;
    int HasViewStyle(DWORD dwBits) override { return (m_dwLayout & dwBits) != 0; }
    int HasSpecialOptions() override { return 1; }
    // Kind 272 with 'J' in its kind word: the ranking page of its market.
    int ShowRecordPage(StockInfoRecord* pInfo) override;
    CString GetPageTitle() override;
    void ReloadData() override;
    void LayoutPage(RECT rect, int nValue) override;
    // The ranking answer of the current request (complete, 0x0205, masks
    // present, the serial of the current request or of the page's own latest
    // one) fills the grids.
    int DispatchData(WPARAM wParam, LPARAM lParam) override;
    void FocusContent() override;
    BOOL HasViewFeature(DWORD dwBits) override { return (m_dwLayout & dwBits) != 0; }

protected:
    void OnSplitPanesCreated(UINT nCommand, int nValue, UINT, int nParam) override;
    // TRUE while the page's frame is the active page frame.
    BOOL IsFrameActive();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Any pane or the page: the quote page switches to this view's record.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnExRightsCommandForward();
    afx_msg void OnExRightsCommandBackward();
    afx_msg void OnExRightsCommandOff();
    // The page that holds the panes takes the command.
    void RouteExRights(UINT nCommand);
    DECLARE_MESSAGE_MAP()

private:
    void FillRanking(const StockInfoRecord* pRecord);
    // Pane k shows list entry (start + k) modulo the list's size.
    void ShowPanesFromStart();
    void RebuildFromPageFile();
    // The periods page's neighbour security in every pane; TRUE.
    BOOL TurnPeriodsSecurity(BOOL bForward);
    // The security in every pane of the periods page, kept in its record;
    // null shows nothing new.
    void ShowPeriodsSecurity(StockEntry* pStock);
    // A wizard key in the periods page: the wizard's security in every
    // pane. FALSE for other layouts, a one- or two-character text and F10
    // (the page's own keys).
    BOOL TakeWizardKey(UINT nChar);
    // The quote page with this view's security gets the key.
    void OpenQuotePageWithKey(UINT nKey, UINT nRepCnt, UINT nFlags);
    // The multi-window page whose splitter holds this pane, or null.
    CViewMulti* GetOwnerPage();

    BYTE m_cState;
    DWORD m_dwLayout;
    WORD m_wRankingType;
    int m_nStart;
    BYTE m_bReloadOnSize;
    UINT_PTR m_nTimer;
    CRankingTable m_table;
    CPtrArray m_securities;   // StockEntry*, not owned
    CPtrArray m_panes;        // the filled panes (CViewMulti*), this page's own
    StockEntry m_savedFirst;
};
#pragma pack(pop)
