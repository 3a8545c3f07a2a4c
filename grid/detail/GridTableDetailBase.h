// CGridTableDetailBase: the base of the tables that show the records of one
// security (ticks, price distribution, daily bars, index minutes). The rows
// of a page come from the derived table's own records, rows are paged, not
// scrolled, and a page shows its rows in side-by-side column blocks (the
// left block goes on in the right one). A table opens on the page of its
// newest records; Esc clears a sort, or without one moves to the next page
// window.
#pragma once
#include "grid/KqGridTable.h"

class CKqChildFrame;

enum
{
    DETAIL_STYLE_OPTION = 26190,       // the settings' "明细表报表:" choice
    DETAIL_COLUMN_PAGES = 2,
    DETAIL_FOCUS_STATE = 0x22,          // a focus-row cell: selected and highlighted
    DETAIL_CELL_FLAGS = CELLW_COLUMN_ID | CELLW_REDRAW | CELLW_GROW,
};

// The page types the side-by-side rule knows.
enum : long
{
    PAGE_TYPE_SPLIT_VIEW = 26043,
    PAGE_TYPE_DETAIL_ANY = 29856,
};

class CGridTableDetailBase : public CKqGridTable
{
    DECLARE_DYNCREATE(CGridTableDetailBase)
public:
    explicit CGridTableDetailBase(CWnd* pOwner = NULL);
    ~CGridTableDetailBase() override;

    // --- Grid-base overrides -------------------------------------------------
    // Fills the page's rows from the records (positions first..last, heading
    // rows included): nothing without a range or a stock.
    void ShowPage(GridPageRange* pPage) override;
    // A heading click sorts the records by the column: a direction other
    // than -1 sets the order, -1 toggles it on the sort column or makes
    // another column the sort column, ascending.
    void ClickFixedCell(GridCellPos cell, int nDirection) override;
    long GetGridLineOptionId() override { return DETAIL_STYLE_OPTION; }
    StockEntry* GetCurStock() override { return m_pStock; }
    BOOL HasColumnSets() override { return FALSE; }
    BOOL CanOpenOnDblClk(UINT, CPoint) override { return FALSE; }
    BOOL StartsAtLastPage() override { return TRUE; }
    // Copies the parameter; the first one also fixes the table's stock.
    void SetReportDataParam(const ReportDataParam& param) override;

    // --- Operations of the detail tables ----------------------------------------
    // Fills grid row nRow from the record at nPosition (heading rows
    // counted); 1 when filled, 0 for a position outside the records.
    virtual int FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit, short nDecimals,
                              long lPrevClose);
    // Shows the current page again; derived tables sort their records by
    // the column id first.
    virtual void ShowCurPage(int nColumnId);

    // The number of side-by-side blocks a table keeps in the page frame it
    // sits in (the layout rule of window creation).
    int ChooseColumnPageCount();
    CWnd* GetOwner() const { return m_pOwner; }
    // The previous close every detail table colours and computes against.
    long GetPrevClose() const { return m_pStock != NULL ? m_pStock->m_lRefPrice : 0; }

protected:
    // Esc: a sort is cleared; without one the next page window becomes
    // active and its page reloads. Both are handled here (TRUE).
    BOOL OnEscapeKey() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pOwner;
    StockEntry* m_pStock;    // owned copy of the table's security
};
