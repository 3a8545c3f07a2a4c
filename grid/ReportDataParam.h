// ReportDataParam: what a report grid shows (the page parameter record used
// as a report description), copied by value between views, containers and
// grids.
#pragma once
#include "base/StockKey.h"

// Kind of report in bits 8-11 of the flags.
enum : DWORD
{
    REPORT_KIND_MASK = 0xF00,
    REPORT_KIND_MARKET = 0x100,
    REPORT_KIND_LIST = 0x200,
    REPORT_KIND_MULTI_MARKET = 0x300,
    REPORT_KIND_BLOCK = 0x400,
    REPORT_BOX_KIND = 272,
};

#pragma pack(push, 1)
struct ReportDataParam
{
    long lBoxKind;        // 272 for a report box
    DWORD dwFlags;        // REPORT_KIND_* in bits 8-11
    StockKey key;         // the report's market-type word and own stock
    char szName[32];      // block name or code, not always terminated
    short values[12];     // page parameter values, unused by the grid
};
#pragma pack(pop)
static_assert(sizeof(ReportDataParam) == 72, "page parameter record");
