// ListCellRecord: the colours, image, bold flag and row values of one cell
// of the colour list; ColorListRow holds one per column of its row.
#pragma once
#include "fw/afxwin.h"

#include <vector>

struct ListCellRecord
{
    LONG bEnabled;       // first cell: 0 draws the row in COLOR_GRAYTEXT
    LONG bBold;
    LONG nImage;         // small image at the cell's right end; -1 none
    COLORREF crText;
    COLORREF crBack;
    LONG nUserValue;     // first cell: the owner's value of the row
};

// The cells of one row, as many as the list had columns when the row was
// inserted; every access is bounded by this count.
struct ColorListRow
{
    std::vector<ListCellRecord> cells;
    ListCellRecord* Cell(int nColumn)
    {
        return nColumn >= 0 && nColumn < (int)cells.size() ? &cells[nColumn] : NULL;
    }
};
