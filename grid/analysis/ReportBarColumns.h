// The bar columns of the analysis reports (开盘价 ... 成交额): compute
// callbacks that read a bar field of the calculated security at the end
// bar of the run's date window.
#pragma once
#include "calc/ReportColumnSet.h"

// The callback of a built-in bar function by name ("OPEN", "CLOSE",
// "LOW", "HIGH", "VOL", "AMOUNT"; case-insensitive); null for any other.
ReportColumnCompute LookupReportBarColumn(LPCSTR lpszName);
