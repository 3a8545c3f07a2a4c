// CGridReportAnalysisBase: the report grid of the multi-stock analysis
// reports (selection result, indicator ranking, strength, interval, hot
// blocks). Over the report grid base it keeps a range list and the request
// block of the calculation library, the report's column definitions and
// added indicators, and one map of value cells per calculated security,
// which it shows page by page and sorts by itself. The calculation worker,
// the page frame and the range dialog reach it with "Compile Data"; the
// title strip of the page offers it the strip's buttons (WM_USER+10).
//
// Members by source file: the object, columns, titles and ranges
// (GridReportAnalysisBase.cpp), the "Compile Data" road and result rows
// (GridReportAnalysisCalc.cpp), pages and sorting
// (GridReportAnalysisSort.cpp).
#pragma once
#include "grid/KqGridTable.h"
#include "grid/analysis/ReportRowCells.h"
#include "calc/CalcRecords.h"
#include "calc/ReportColumnSet.h"
#include "base/KeyedPairs.h"

class SelectConditionItem;
class CExpression;
class CSuperTitle;
struct StockInfoRecord;

// "Compile Data" codes of the reports.
enum
{
    REPORT_MSG_SET_RANGE = 1,
    REPORT_MSG_ADD_TO_BLOCK = 2,
    REPORT_MSG_GET_RANGE = 3,
    REPORT_MSG_RECALCULATE = 12,
    REPORT_MSG_STOP_RUN = 72,       // to the page frame: may the run stop?
    REPORT_CMD_SELECT_CONDITION = 29864,
    REPORT_CMD_CHANGE_INDICATOR = 29870,
    REPORT_CMD_ADD_INDICATOR = 29871,
};

// Range entry ids besides market-type words.
enum
{
    RANGE_ID_BLOCK = -1,
    RANGE_ID_STOCK = -2,
};

// Catalogue columns the reports use.
enum : WORD
{
    REPORT_COL_NUMBER = 10073,   // 序
    REPORT_COL_MARKER = 10075,   // 雷
    REPORT_COL_CODE = 10058,     // 代码
    REPORT_COL_NAME = 10047,     // 名称
};

// Title strip fields of the analysis page.
enum : UINT
{
    REPORT_TITLE_RANGE = 10221,
    REPORT_TITLE_PERIOD = 10223,
    REPORT_TITLE_TEXT = 10225,
};

class CGridReportAnalysisBase : public CKqGridTable
{
    DECLARE_DYNCREATE(CGridReportAnalysisBase)
public:
    CGridReportAnalysisBase();
    ~CGridReportAnalysisBase() override;

    // --- overrides of the grid base --------------------------------------------
    BOOL DestroyWindow() override;
    void ShowPage(GridPageRange* pPage) override;
    void ClearSort() override {}
    CString GetTableTitle() override { return CString(); }
    void RequestData(int = 0, int = 0, int = 0, int = 0) override;
    int InitColumns(LPCSTR lpszColumnSet) override;
    void SetReportDataParam(const ReportDataParam& param) override;
    // wId 0: the result rows as count, kind -1; a column maps to nothing.
    BOOL MapColumnField(ReportDataParam& param, WORD wId, int& nCount, short& nKind) override;
    // The key of the grid's saved column settings.
    virtual long GetColumnSettingsKey() { return 26189; }
    // 0: the page view leaves "设置显示字段..." out of its context menu.
    virtual int HasColumnSettingsCommand() { return 0; }
    // A click in the header: sorts by the report's own values (序 and 雷
    // never); nDirection 1 ascending, 0 descending, -1 toggles.
    virtual void OnSortColumn(int nRow, int nCol, int nDirection);

    // --- own operations ------------------------------------------------------------
    virtual LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam);
    virtual void ResetCalcState() { m_bCalculating = 0; }
    virtual void SetupColumns();
    virtual void AddResultRow(CalcValueBlock* pBlock);
    virtual void ApplyColumnSet(ColumnNotice* pNotice);
    virtual CString GetRangeText();
    virtual void Recalculate();
    virtual int IsAnalysisReport() { return 1; }
    virtual void OnSelectRange(UINT nId, LPARAM lParam);
    virtual void OnSelectPeriod(UINT nId, LPARAM lParam);
    virtual void OnIndicatorCommand(UINT nId, LPARAM lParam);
    virtual void OnBenchmarkCommand(UINT, LPARAM) {}
    virtual void OnChooseFormula(UINT nId, LPARAM lParam);
    virtual void OnCategoryCommand(UINT, LPARAM) {}
    virtual int OnReportCommand(UINT nId, LPARAM lParam);
    virtual void SetTitleText(UINT nControlId, LPCSTR lpszText);
    virtual void ShowRange(CPtrArray* pRange, BOOL bAppend);
    virtual void ShowPeriod();
    virtual void GetReportTitle();
    virtual void ClearResults(BOOL bClearStocks, int nWhich);
    virtual void FillRowCells(StockEntry* pStock, int nRow);
    virtual void SortRows(long nColumnId);
    virtual long double GetCellValue(ReportRowCells* pCells, long nColumnId);
    virtual CString GetCellText(ReportRowCells* pCells, long nColumnId);
    virtual void SortByLastColumn(int nUnused);
    // -1 after the warning while a calculation runs, else 1.
    virtual int CanChangeSettings(UINT nCommand);
    virtual long FindColumnByTitle(LPCSTR lpszTitle);
    virtual int GetColumnKind(long nColumnId);
    virtual void BuildColumnKinds();
    virtual DWORD GetTitleFlags(LPCSTR lpszTitle);
    virtual long GetTitleFormat(LPCSTR lpszTitle);

    // --- non-virtual ------------------------------------------------------------------
    // The display flags a report column takes from the catalogue column wId:
    // its cell flags, which take the sign handling of dwTitleFlags when they
    // have none of their own (the cells of 涨幅% have none: the board keeps
    // their sign through its heading); the default cell flags with
    // dwTitleFlags when the catalogue has no such column.
    static DWORD CatalogueColumnFlags(WORD wId, DWORD dwTitleFlags);
    ReportRowCells* GetOrAddRowValues(StockEntry* pStock);
    ReportRowCells* FindRowValues(StockEntry* pStock) const;
    int GetResultCount() const { return (int)m_rowValues.GetCount(); }
    // A formula whose name is listed already (any case) is not added again.
    void AddIndicator(const CExpression* pFormula);
    int HasIndicator(LPCSTR lpszName) const;
    void ClearIndicators();
    int GetIndicatorCount() const { return (int)m_indicators.GetSize(); }
    SelectConditionItem* GetIndicator(int n) const { return m_indicators[n]; }
    // Begin date, end date (-1: the previous weekday of the Shanghai
    // table's trading date), then market-type words for the range; ended
    // by the invalid marker (as an int).
    void SetCalcDates(int nFirst, ...);
    // The formula manager's window for a command (selection windows,
    // indicator chooser); nothing for other commands.
    void OpenFormulaChooser(UINT nCommand);
    // Appends a range entry (a copy of the name).
    void AddRangeEntry(LPCSTR lpszName, long nId);
    void ClearRange();
    CPtrArray& GetRange() { return m_range; }
    GridCalcOptions& GetCalcOptions() { return m_options; }
    BOOL IsCalculating() const { return m_bCalculating != 0; }
    void SetCalculating(BOOL bOn) { m_bCalculating = bOn ? 1 : 0; }
    long GetReportParam() const { return m_nReportParam; }
    CArray<ReportColumnDef*, ReportColumnDef*>& GetColumnDefs() { return m_columnDefs; }
    // The title strip of the active page view, null when none.
    static CSuperTitle* FindActiveTitleStrip();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    // A click in the heading row sorts by its column.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnTitleCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Code 0 with the report's own address: a market, block or stock
    // chosen for the range.
    int SetRangeFromRecord(const StockInfoRecord* pRecord);
    void ShowCalcProgress(const CalcResultRecord* pRecord);
    void FreeColumnDefs();

public:
    CPtrArray m_range;                                   // TextIdPair*, owned
    GridCalcOptions m_options;
    CArray<ReportColumnDef*, ReportColumnDef*> m_columnDefs;   // owned
    ReportColumnList m_columnRef;
    CMap<StockEntry*, StockEntry*, ReportRowCells*, ReportRowCells*> m_rowValues;
    long m_nReportParam;
    CMap<long, long, long, long> m_columnKinds;
    CArray<SelectConditionItem*, SelectConditionItem*> m_indicators;   // owned
    long m_bCalculating;
};
