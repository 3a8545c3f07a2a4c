// The report tab record.
#include "grid/tablewnd/ReportTabRecord.h"
#include "controls/GbkText.h"
#include <string.h>

ReportTabRecord::ReportTabRecord() : reserved(0), flags(0), owner(NULL), grid(NULL)
{
    memset(name, 0, sizeof(name));
    memset(columnSet, 0, sizeof(columnSet));
}

ReportTabRecord::~ReportTabRecord()
{
    // The array holds untyped pointers, so the cast is needed for each child's destructor to run
    // and free its own children.
    for (INT_PTR i = 0; i < children.GetSize(); i++)
        delete static_cast<ReportTabRecord*>(children[i]);
    children.RemoveAll();
}

void ReportTabRecord::SetName(LPCSTR lpszName)
{
    // Clearing the whole buffer leaves no bytes of a longer earlier name behind; a null name
    // becomes an empty one.
    memset(name, 0, sizeof(name));
    GbkCopy(name, sizeof(name), lpszName != NULL ? lpszName : "");
}

void ReportTabRecord::SetColumnSet(LPCSTR lpszColumnSet)
{
    memset(columnSet, 0, sizeof(columnSet));
    GbkCopy(columnSet, sizeof(columnSet), lpszColumnSet != NULL ? lpszColumnSet : "");
}

void ReportTabRecord::ForgetGrid(const CKqGridTable* pGrid)
{
    if (grid == pGrid)
        grid = NULL;
    // The search goes on after a match, since several records may point to the same grid.
    for (INT_PTR i = 0; i < children.GetSize(); i++)
        static_cast<ReportTabRecord*>(children[i])->ForgetGrid(pGrid);
}
