// CGridTableReport: the quote board grid of the report table window. One
// row per security of a market, block or list, with its quotes; a title per
// market; code prefixes filtered out by Setting\FilterMenu.cfg [DelCode];
// the 19 default columns or a named set of Setting\TableColGroup.cfg;
// column titles by market or block from Setting\TableColMap.cfg; sorting on
// the server; a ranking column chosen from the ranking menu or cycled with
// '*' and '/'; a changed cell painted at once on its own background.
#pragma once
#include "grid/KqGridTable.h"

struct RankingMenuItem;

class CGridTableReport : public CKqGridTable
{
    DECLARE_DYNCREATE(CGridTableReport)
public:
    CGridTableReport();
    ~CGridTableReport() override;

    enum
    {
        DELCODE_ENTRIES = 10,
        DEFAULT_COLUMN_COUNT = 19,
        BUILTIN_RANKING_COUNT = 6,
        COLUMN_SETTINGS_KEY = 26188,
    };
    // 雷 代码 名称 (chart link) 开盘 现价 涨跌 总手 现手 最高 最低 买入 卖出
    // 涨幅% 金额 换手率 振幅 昨收 量比.
    static const WORD s_defaultColumns[DEFAULT_COLUMN_COUNT];
    // The ranking columns the keys '*' and '/' cycle through in a ranking
    // report (kind 272): 涨幅% 振幅 总手 量比 金额 委比.
    static const WORD s_rankingColumns[BUILTIN_RANKING_COUNT];

    // --- Report --------------------------------------------------------------
    // Loads a report: 3 when it is shown already (rows kept), 1 without an
    // active page frame (the parameter kept), else the base's result.
    int OnSettingsChanged(const ReportDataParam* pParam) override;
    // Ranking reports (272) open ranked by 涨幅% descending; others unsorted.
    void ResetState() override;
    CString GetTableTitle() override;
    // The rows again from the stock list.
    virtual void ResetRows();
    // Applies the DelCode filter (and the 0x4501 addition) to the stock
    // list; the number of entries removed.
    int FilterStockList(WORD wMarketType);

    // --- Columns ---------------------------------------------------------------
    int InitColumns(LPCSTR lpszColumnSet) override;
    // After a column move: a stored named set follows the new order.
    void OnColumnMoved() override;
    virtual void SaveColumnSet();
    virtual void ApplyColumnTitles(const ReportDataParam* pParam);
    void SetColumnTitleIfAbsent(WORD wId, LPCSTR lpszTitle);
    // The title shown for a column id instead of the catalogue's, or empty.
    CString GetColumnTitleOverride(WORD wId) const;

    // --- Sorting and ranking -------------------------------------------------------
    // A header click (nOrder -1) or an explicit order (0 descending, 1
    // ascending) on a column.
    virtual void OnSortColumn(int nCol, int nOrder);
    // A heading click ranks by the column: OnSortColumn, which asks the
    // server for the sorted page (or sorts name, code and finance columns
    // locally on the request road).
    void ClickFixedCell(GridCellPos cell, int nDirection) override;
    virtual BOOL VetoSort(int nCol) { return FALSE; }
    virtual void RequestVisibleData();
    void RequestData(int a = 0, int b = 0, int c = 0, int d = 0) override;
    // Ranks by the [排名菜单项目] entry that carries the command.
    virtual void ApplyRankingItem(int nCommand);
    void OnTableCommand(UINT nCommand) override;
    // The column id of the user ranking entry before (0) or after (1) the
    // one of the report mode, wrapping; -1 when none has the report mode.
    int NextRankingItem(int nDirection);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    // --- Painting ---------------------------------------------------------------
    BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark, int nLimit = 0) override;
    // Paints a changed cell's new text at once, right-aligned on the style's
    // background; nothing for an unchanged text or without a style. 1.
    int FlashChangedCell(int nRow, int nCol, LPCSTR lpszText, const GridHighlightStyle* pStyle);
    // The writers' change marker (flag 0x40): FlashChangedCell.
    void MarkChangedCell(int nRow, int nCol, LPCSTR lpszText, const GridHighlightStyle* pStyle) override;

    // A right click on a heading (without a title row, with column sets):
    // menu 26016's 字段分组选择 with the stored column sets appended.
    void ShowColumnMenu(LPCSTR lpszHeading, int x, int y) override;
    // The tab's set; when none is kept for it, the market's default set
    // (0), "缺省" for a grid without a tab.
    int LoadTabColumns(CString& strName) override;
    // Rows from the stock list after a reload.
    void ReloadRows() override { ResetRows(); }

    long m_alDelCodeTypes[DELCODE_ENTRIES];
    CStringArray m_aDelCodePrefixes[DELCODE_ENTRIES];
    CString m_strSetInUse;      // the column set the grid shows
    int m_nResetMode;           // the ranking the last reset chose, until the columns take it

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    // Ranks by a column id: the sort column becomes the first one after the
    // fixed columns, the columns are rebuilt and the sorted page requested.
    void RankByColumn(int nColumnId);
};
