// The sort values of the local sorted report by report column.
#pragma once
#include "datastore/ReportValues.h"

// The sort values of a column for records [nFirst, nFirst + nCount), value i
// into pValues[i]: a real-time column gives its body int; the computed
// columns their formulas (a value that cannot be computed takes lInvalid;
// results are clamped to the 32-bit range). 1 when the column is known, else
// 0 (no values written).
int ComputeSortValues(int nColumnId, int nFirst, int nCount, const ReportWorkRecord* pRecords, long* pValues,
                      long lInvalid);
