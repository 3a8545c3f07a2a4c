// One block of the block statistics list: its name, its securities and the
// results the page frame adds while the block is calculated.
#pragma once
#include "base/OwnedPtrArray.h"
#include "fw/afxtempl.h"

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

