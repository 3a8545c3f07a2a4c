// BlockStockList: one system block as the hot block report reads it: its
// name (as block.def names it) and its member securities (entries of the
// stock tables, not owned).
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"

class StockEntry;

struct BlockStockList
{
    CString name;
    CArray<StockEntry*, StockEntry*> members;
};
