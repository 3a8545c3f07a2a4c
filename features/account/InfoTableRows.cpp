/*
 * Empties and sizes the rectangular table of answer cells.
 */
#include "features/account/InfoTableRows.h"

void InfoTableRows::ClearRows()
{
    for (INT_PTR i = 0; i < GetSize(); i++)
        ElementAt(i).RemoveAll();
    RemoveAll();
}

int InfoTableRows::SetTableSize(int nColumns, int nRows)
{
    // Clearing first keeps an earlier answer's texts out of the new cells.
    ClearRows();
    if (nColumns <= 0 || nRows <= 0)
        return 0;
    SetSize(nRows);
    for (int i = 0; i < nRows; i++)
        ElementAt(i).SetSize(nColumns);
    return 1;
}
