// The securities of a report: a market's sub-market (the program's "all"
// groups span both exchanges), every market of a report's market list, or
// the stocks of a named block.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/SubMarketStocks.h"

struct ReportDataParam;

// Appends the report's stock entries (StockEntry*, not owned) to the list;
// the number appended.
int GetReportStocks(const ReportDataParam* pParam, CPtrArray& stocks);
