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

    // CKqView
    int HasViewStyle(DWORD dwBits) override { return (m_dwLayout & dwBits) != 0; }
    int HasSpecialOptions() override { return 1; }
    // Kind 272 with 'J' in its kind word: the ranking page of its market.
    int ShowRecordPage(StockInfoRecord* pInfo) override;
    CString GetPageTitle() override;
    void ReloadData() override;
    void LayoutPage(RECT rect, int nValue) override;
    // The ranking answer of the current request (complete, 0x0205, the
    // request's serial, masks present) fills the grids.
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
    DECLARE_MESSAGE_MAP()

private:
    void FillRanking(const StockInfoRecord* pRecord);

    BYTE m_cState;
    DWORD m_dwLayout;
    WORD m_wRankingType;
    int m_nStart;
    BYTE m_bReloadOnSize;
    UINT_PTR m_nTimer;
    CRankingTable m_table;
};
#pragma pack(pop)
