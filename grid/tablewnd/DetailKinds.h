// The kinds of the detail tables (0x61 ticks, 0x62 price distribution,
// 0x63 one-minute ticks, 0x65 daily bars, 0x66 / 0x67 an index's one- and
// five-minute tables, 0x68 the bid and ask detail): the kind F1 and F2
// lead to, the kind's title and the one entry of the detail switch menu.
#pragma once
#include "fw/afx.h"

struct StockInfoRecord;

enum : long
{
    DETAIL_KIND_TICKS = 0x61,
    DETAIL_KIND_SPREAD = 0x62,
    DETAIL_KIND_MINUTE_TICKS = 0x63,
    DETAIL_KIND_NONE = 0x64,
    DETAIL_KIND_DAYS = 0x65,
    DETAIL_KIND_INDEX_MINUTES = 0x66,
    DETAIL_KIND_INDEX_FIVE_MINUTES = 0x67,
    DETAIL_KIND_BID_ASK = 0x68,
    DETAIL_KIND_KEEP = 0x90,
};

// The detail codes of the keyboard and the unit menu.
enum
{
    DETAIL_CODE_TICKS = 112,    // 成交明细
    DETAIL_CODE_SPREAD = 113,   // 分价表
};

// Fills the record's kind for the detail table of a code (112 成交明细,
// 113 分价表); FALSE for a null record or another code.
BOOL SetDetailTableParams(StockInfoRecord* pRecord, int nCode);

// F1 / F2 (or, for any other key, the kind normalised for the security)
// change the record's kind: FALSE for a null record and kind 0x90.
BOOL NextDetailKind(StockInfoRecord* pRecord, UINT nKey);
// The title of a kind for a market type ("成交明细" ...; empty for 0x64).
CString DetailKindTitle(long lKind, WORD wMarketType);
// The switch menu's entry of the current kind: its text and the key it
// sends; FALSE when the kind offers none (0x64, 0x68 ...).
BOOL DetailSwitchEntry(long lKind, WORD wMarketType, CString& strText, UINT& nKey);
