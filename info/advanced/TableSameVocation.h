// CTableSameVocation: the grid of the 同业对比 tab: 时间, 名称, 代码, 序. Its
// current security is the focused row's, handed to the owner page too.
#pragma once
#include "info/advanced/InfoModuleBaseTable.h"

class CTableSameVocation : public CInfoModuleBaseTable
{
    DECLARE_DYNCREATE(CTableSameVocation)
public:
    int GetColumnIds(const WORD** ppIds) override;
    int ApplyFormula(void*, int, int) override { return 1; }
    StockEntry* GetCurStock() override;
};
