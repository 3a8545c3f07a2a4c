// CGridRow: one row of the grid, an array of cell pointers (one per column)
// that deletes its cells when it goes.
#pragma once
#include "fw/afxcoll.h"
#include "grid/GridCell.h"

class CGridRow : public CPtrArray
{
public:
    CGridRow() {}
    virtual ~CGridRow();

    CGridCell* GetCellAt(INT_PTR nCol) const
    {
        return nCol >= 0 && nCol < GetSize() ? (CGridCell*)GetAt(nCol) : NULL;
    }
};
