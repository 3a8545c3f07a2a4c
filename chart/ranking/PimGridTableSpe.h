// CPimGridTableSpe: one small ranking of the comprehensive ranking page
// (name, price and the ranking value), as many rows as fit its window,
// filled from its block of the page's ranking answer. The page owns the
// ranking items and binds one grid to each.
#pragma once
#include "grid/KqGridTable.h"
#include "grid/reports/RankingAnswer.h"

class CPimGridTableSpe;

// One ranking of the page: its title, index 0..8, single mask and grid.
struct RankingItem
{
    const char* pszTitle;
    int nIndex;
    WORD wMask;
    CPimGridTableSpe* pGrid;
};

enum
{
    RANKING_ROW_HEIGHT = 21,
    RANKING_VALUE_COLUMN = 10067,     // 金额
    RANKING_DEFAULT_ROWS = 9,
    RANKING_GRID_LINE_STYLE = 0x80001,
    RANKING_CONTEXT_MENU = 26030,     // 返回, 分时走势, 技术分析, 个股资料, 所属板块, 加入到板块
    RANKING_COLUMN_INDEX = 2,         // the ranking value's column
};

// The heading mask of the ranking column: value kind, the item bits and
// the sign handling (kept for the signed rankings, stripped for the volume
// ratio and the amount).
enum : DWORD
{
    RANKING_MASK_SIGNED = 0x20875,
    RANKING_MASK_PLAIN = 0x20175,
};

class CPimGridTableSpe : public CKqGridTable
{
    DECLARE_DYNCREATE(CPimGridTableSpe)
public:
    CPimGridTableSpe();
    ~CPimGridTableSpe() override;

    // Made by the splitter like a view: the grid's own window.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;

    // Links grid and item both ways.
    void SetRankingItem(RankingItem* pItem);
    RankingItem* GetRankingItem() const { return m_pRankingItem; }
    // The 36-byte request of all nine rankings for a market type (a type
    // with bit 0x40 goes out as 0x1301), heap block of the caller; null
    // without a ranking item.
    BYTE* MakeRankingRequest(BYTE cIndex, short& nLength, WORD wMarketType);
    // The rows from one block (24-byte head whose count field holds the
    // block's single mask and whose option field holds n, then n entries);
    // nothing without a ranking item or for another mask. lBytes bounds
    // what is read.
    void FillFromAnswer(const BYTE* pBlock, long lBytes, int nIndex);
    int InitColumns(LPCSTR lpszColumnSet) override;
    void ResetRows();
    // The stock of every data row in row order; the count.
    int CollectRowStocks(CPtrArray& stocks);

    // The rows the last request asked for, shared by every ranking grid.
    static short GetSharedRowCount() { return s_nSharedRows; }
    static void SetSharedRowCount(short n) { s_nSharedRows = n; }

    // Arrow keys between the grids of the page: the left grid's focus is
    // cleared and, for a non-zero key, the entered grid selects its last
    // row (Up), its first data row (Down) or the left grid's row. TRUE when
    // the focus moved.
    static BOOL MoveFocusBetweenGrids(CPimGridTableSpe* pEntered, CKqGridTable* pLeft, UINT nKey);

    DWORD GetGridLineStyle(void* pOptionOwner = NULL) override;
    BOOL ShowVertScrollBar() override { return FALSE; }
    BOOL ShowHorzScrollBar() override { return FALSE; }
    int GetDefaultRowHeight(int nRow) override;
    void HandleAnswer(const CommEventRecord*) override {}
    // Column 2 (the ranking value) gets its heading mask by the ranking,
    // and for the volume ratio and the amount (indexes 7 and 8) the colour
    // item after "平盘" as its text colour.
    ColumnRecord* GetColumnRecord(int nCol) override;
    // The ranking column's data cells of indexes 7 and 8 take the column's
    // heading item as template: they are drawn in its text colour.
    GridItemInfo* GetCellTemplateItem(int nRow, int nCol) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The page's menu (26030) with the blocks under "加入到板块", at the
    // cursor; the active page frame takes the choice.
    void ShowContextMenu(int x, int y, GridCellPos cell) override;
    // The right button on a data row shows the ranking's own menu (the
    // heading keeps the grid's column handling).
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // F5 comes as a double click whose flags are the key (116); the grid
    // base opens the current row's security for a key given as flags 13
    // with the key at x.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

protected:
    // Whether the grid has the keyboard focus is kept from the focus
    // messages: a fill asks it for every grid, and asking the window
    // system is a round trip each time.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    void OnDraw(CDC* pDC) override;
    BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark, int nLimit = 0) override;

private:
    // Indexes 7 and 8: the volume ratio and the amount, without sign.
    BOOL IsPlainRanking() const;
    // The text of a ranking value by the item's index.
    CString FormatRankingValue(long lValue, const StockEntry* pStock) const;

    RankingItem* m_pRankingItem;
    int m_nRankingColumnId;
    int m_nReserved;
    BOOL m_bFocused;
    static short s_nSharedRows;
};
