// The securities of a report: a market's sub-market (the program's "all"
// groups span both exchanges), every market of a report's market list, or
// the stocks of a named block.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

struct ReportDataParam;

// Appends the report's stock entries (StockEntry*, not owned) to the list;
// the number appended.
int GetReportStocks(const ReportDataParam* pParam, CPtrArray& stocks);
// Appends the entries of one market type's sub-market; the number appended.
int AppendSubMarketStocks(unsigned short wMarketType, CPtrArray& stocks);
