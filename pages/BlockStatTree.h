// The block list of the block statistics window (the formula DLL's): the
// root "所有板块" holding the securities of every block file, then one entry
// per block of the block definition files with its securities. The window
// puts its columns (one condition per column) into the tree before it
// starts a block; the page frame adds each security's results to the block
// under statistics.
#pragma once
#include "base/OwnedPtrArray.h"
#include "fw/afxtempl.h"

class SelectConditionItem;
class StockEntry;

typedef CArray<double, double> BlockStatSeries;

struct BlockStatEntry
{
    CString name;
    CArray<StockEntry*, StockEntry*> stocks;   // not owned (the stock tables')
    OwnedPtrArray<BlockStatSeries> series;     // per result: the condition values
    BlockStatSeries values;                    // per result: the capital

    BlockStatEntry() {}

private:
    BlockStatEntry(const BlockStatEntry&) = delete;
    BlockStatEntry& operator=(const BlockStatEntry&) = delete;
};

struct BlockStatTree
{
    OwnedPtrArray<BlockStatEntry> entries;               // 0: the root
    CArray<SelectConditionItem*, SelectConditionItem*> columns;   // the window's, not owned

    BlockStatTree() {}

private:
    BlockStatTree(const BlockStatTree&) = delete;
    BlockStatTree& operator=(const BlockStatTree&) = delete;
};
