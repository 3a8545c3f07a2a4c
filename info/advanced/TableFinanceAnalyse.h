// CTableFinanceAnalyse: the grid of the 图表分析 tab: 名称, 序. A mouse
// double click opens nothing.
#pragma once
#include "info/advanced/InfoModuleBaseTable.h"

class CTableFinanceAnalyse : public CInfoModuleBaseTable
{
    DECLARE_DYNCREATE(CTableFinanceAnalyse)
public:
    int GetColumnIds(const WORD** ppIds) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};
