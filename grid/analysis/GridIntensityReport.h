// CGridIntensityReport: the strength report ("[强弱分析报表]"). For every
// security of the range, for five day counts (3, 5, 10, 20, 60 unless
// changed): the strength over those days, the change and the turnover of
// the last day and over those days, in percent, computed by the technical
// sort worker. Every value shows with two decimals and a unit.
#pragma once
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/analysis/IntensityColumns.h"
#include "grid/analysis/ReportColumnParams.h"

enum
{
    INTENSITY_CMD_RUN = 29897,
    INTENSITY_CMD_PERIOD = 29920,      // 时间股票设置
    INTENSITY_CMD_DAYS = 29921,        // 设定强度参数
    INTENSITY_DAY_SLOTS = 5,
};

class CGridIntensityReport;
// The interval-days dialog ("参数设置", CTableParamSetting): edits the day
// counts in place; IDOK when they were changed. Tests may replace it;
// without one the counts stay as they are.
typedef INT_PTR (*IntensityDaysEditor)(CGridIntensityReport* pReport, CDWordArray& days);
extern IntensityDaysEditor g_pfnEditIntensityDays;

class CGridIntensityReport : public CGridReportAnalysisBase
{
    DECLARE_DYNCREATE(CGridIntensityReport)
public:
    CGridIntensityReport();
    ~CGridIntensityReport() override;

    // The day of a list position: 1 -> 5, 2 -> 10, 3 -> 20, 4 -> 60, any
    // other 3; -1 refills the list with the five defaults (and gives 3).
    long DefaultDays(int nPosition);
    CDWordArray& GetDays() { return m_days; }

    void OnSortColumn(int nRow, int nCol, int nDirection) override;
    BOOL CanSortColumn(int nRow, int nCol) override;
    LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam) override;
    void SetupColumns() override;
    void Recalculate() override;
    int CanChangeSettings(UINT nCommand) override;
    int GetColumnKind(long) override { return CELL_KIND_INDICATOR; }
    DWORD GetTitleFlags(LPCSTR lpszTitle) override;
    long GetTitleFormat(LPCSTR lpszTitle) override;

    // Sorts the stock list entries nLow..nHigh (-1: the last) by the value
    // text of the column index; 0 for a column beyond the last.
    int SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh);
    // The display text of an entry's cell of a column index; "0" when the
    // entry, its cells or the cell are missing.
    CString GetValueText(int nIndex, int nCol);

protected:
    void FreeParams();

    CDWordArray m_days;
    // The parameters of the column definitions; freed with them.
    CArray<ReportColumnParams*, ReportColumnParams*> m_params;
    DECLARE_MESSAGE_MAP()
};
