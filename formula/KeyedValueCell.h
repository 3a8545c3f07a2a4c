// An id with a value cell: a value remembered for one id (a bar, a column).
#pragma once
#include "formula/FormulaCell.h"

struct KeyedValueCell
{
    long nId;           // -1: none
    FormulaCell cell;   // -1.0 at construction

    KeyedValueCell() : nId(-1), cell(-1.0) {}
    void SetId(long n) { nId = n; }
    void ClearId() { nId = 0; }
    // The id is not -1, is the record's, and the cell holds a value.
    bool IsValidFor(long n) const { return n != -1 && n == nId && IsFormulaValueValid(cell.value); }
};
