// InfoTableRows: the rows of an information-service answer table.
#pragma once
#include "fw/afxtempl.h"
#include "features/account/InfoTableRow.h"

class InfoTableRows : public CArray<InfoTableRow, InfoTableRow&>
{
public:
    // Empties each row, then the array.
    void ClearRows();
    // Clears; 0 when either count is not positive, else that many rows of
    // that many empty texts, and 1.
    int SetTableSize(int nColumns, int nRows);
};
