// CTableFinancialBlocks: the grid of the 板块对比 tab: 时间, 名称, 序. A
// mouse double click opens nothing.
#pragma once
#include "info/advanced/InfoModuleBaseTable.h"

class CTableFinancialBlocks : public CInfoModuleBaseTable
{
    DECLARE_DYNCREATE(CTableFinancialBlocks)
public:
    int GetColumnIds(const WORD** ppIds) override;
    int ApplyFormula(void*, int, int) override { return 1; }
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    CStringArray m_blocks;
};
