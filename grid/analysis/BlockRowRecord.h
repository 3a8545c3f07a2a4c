// BlockRowRecord: one row of the hot block report's cache: a copy of the
// block's index entry (market 0x1400, with its full name) and the row's
// value cells, which belong to the report.
#pragma once
#include "market/LongNameStockEntry.h"

class ReportRowCells;

struct BlockRowRecord
{
    LongNameStockEntry entry;
    ReportRowCells* pCells;

    BlockRowRecord() : pCells(NULL) {}
};
