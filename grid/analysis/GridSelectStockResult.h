// CGridSelectStockResult: the result grid of a condition selection. One row
// per selected security with the quote columns of a quote report (kept up
// to date by the grid base's real-time requests) and the condition lines'
// values; the title tells how many were selected and the rate; the
// selected securities can go into a user block at the end of the run.
#pragma once
#include "grid/analysis/GridReportAnalysisBase.h"
#include "base/SelectConditionItem.h"
#include "base/ConditionGroupList.h"

// The selection commands, kept as the report parameter.
enum
{
    SELECT_CMD_CONDITION = 29864,   // 条件选股
    SELECT_CMD_CUSTOM = 29865,      // 定制选股
    SELECT_CMD_INDICATOR = 29866,   // 指标选股
    SELECT_CMD_INTELLIGENT = 29867, // 智能选股
    SELECT_CMD_PLUGIN = 29868,      // 插件选股
};

class CGridSelectStockResult : public CGridReportAnalysisBase
{
public:
    CGridSelectStockResult();
    ~CGridSelectStockResult() override;

    void OnSortColumn(int nRow, int nCol, int nDirection) override;
    void RequestData(int = 0, int = 0, int = 0, int = 0) override;
    int HasColumnSettingsCommand() override { return 1; }
    int InitColumns(LPCSTR lpszColumnSet) override;
    LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam) override;
    void ResetCalcState() override;
    void Recalculate() override;
    void GetReportTitle() override;

    // The title text of the report parameter, count and rate.
    CString FormatTitle() const;
    const CString& GetBlockName() const { return m_strBlockName; }
    void SetReportCommand(long nCommand) { m_nReportParam = nCommand; }

protected:
    // Prepares a run from the selection parameters (null: from the own
    // range); the request's address.
    GridCalcOptions* PrepareRun(const GridCalcOptions* pParams);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()

    CString m_strBlockName;
    SelectConditionItem m_condition;
    ConditionGroupList m_groups;
};
