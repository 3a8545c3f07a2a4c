/*
 * Frees the row's cells, which must therefore come from new.
 */
#include "grid/GridRow.h"

CGridRow::~CGridRow()
{
    for (INT_PTR i = 0; i < GetSize(); i++)
        delete (CGridCell*)GetAt(i);
    RemoveAll();
}
