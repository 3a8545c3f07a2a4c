// CGridTechSortResult: the indicator ranking report ("[指标排列分析报表]").
// For every security of the range: the six bar columns of the base and the
// output lines of the chosen indicators at the end of the period, computed
// by the technical sort worker and ranked by the last column.
#pragma once
#include "grid/analysis/GridReportAnalysisBase.h"

// Context-menu settings commands of the report.
enum
{
    TECHSORT_CMD_ADD_INDICATOR = 29919,    // 添加分析指标
    TECHSORT_CMD_PERIOD = 29920,           // 时间股票设置
    TECHSORT_CMD_CHANGE_INDICATOR = 29921, // 更改分析指标
};

class CGridTechSortResult : public CGridReportAnalysisBase
{
    DECLARE_DYNCREATE(CGridTechSortResult)
public:
    CGridTechSortResult();
    ~CGridTechSortResult() override;

    LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam) override;
    void Recalculate() override;
    void GetReportTitle() override;
    int CanChangeSettings(UINT nCommand) override;

    // The title text: "指标:" and the listed indicators.
    CString FormatTitle() const;

protected:
    // 29870 (change) or 29871 (add) with the chosen formula or null; the
    // request's address, or null after the warning without indicators.
    GridCalcOptions* PrepareRun(WPARAM nCommand, const CExpression* pFormula);

    DECLARE_MESSAGE_MAP()
};
