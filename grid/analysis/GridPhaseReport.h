// CGridPhaseReport: the interval report ("[区间分析报表]"). For every
// security of the range: the open, close, low, high, volume and amount of a
// date interval with its change, turnover, amplitude, share of the market,
// strength and volume-ratio range and its first and last dates, computed by
// the technical sort worker, ranked by the column of a ranking kind: change
// (29913), turnover (29914), volume-ratio range (29915), amplitude (29916)
// or the first listed line of a user formula (29917). The ranking column
// stands first after the fixed columns.
#pragma once
#include "grid/analysis/GridReportAnalysisBase.h"
#include "grid/analysis/ReportColumnParams.h"

struct PhaseSortParam;

enum
{
    PHASE_KIND_CHANGE = 29913,
    PHASE_KIND_TURNOVER = 29914,
    PHASE_KIND_VOLUME_RATIO = 29915,
    PHASE_KIND_AMPLITUDE = 29916,
    PHASE_KIND_FORMULA = 29917,
    PHASE_CMD_PERIOD = 29920,      // 时间股票设置
    PHASE_MSG_RERANK = -2,         // lParam of a kind: re-rank without a run
};

class CGridPhaseReport : public CGridReportAnalysisBase
{
    DECLARE_DYNCREATE(CGridPhaseReport)
public:
    CGridPhaseReport();
    ~CGridPhaseReport() override;

    LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam) override;
    void SetupColumns() override;
    void Recalculate() override;
    void SortRows(long nColumnId) override;
    // After a run: ArrangeColumns.
    void SortByLastColumn(int nUnused) override;
    int CanChangeSettings(UINT nCommand) override;
    void BuildColumnKinds() override;
    DWORD GetTitleFlags(LPCSTR lpszTitle) override;
    long GetTitleFormat(LPCSTR lpszTitle) override;

    // The column id the report parameter (the kind) ranks by; -1 for none.
    long GetRankColumn();
    // The ranking column first after the fixed columns, then the other
    // interval columns (a user formula's lines come first); rows sorted by
    // the ranking column. Without one the base's last-column order.
    void ArrangeColumns();
    // The dialog's interval, kind, range, ex-rights switch and formula; then
    // a new run. 1.
    int ApplyPhaseParams(const PhaseSortParam* pParam);
    static BOOL IsRankingKind(WPARAM nKind) { return nKind >= PHASE_KIND_CHANGE && nKind <= PHASE_KIND_FORMULA; }

protected:
    void FreeParams();
    // The columns before the first calculated one (序, 雷, 代码, 名称).
    int GetLeadingColumnCount();
    void SortRowsByText(long nColumnId);

    // The parameter lists of the column definitions; freed with them.
    CArray<ReportColumnParams*, ReportColumnParams*> m_params;
    DECLARE_MESSAGE_MAP()
};
