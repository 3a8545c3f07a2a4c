// One company of the linked analysis: its A, B and H shares (entries of the
// stock tables, not owned); null where it has no share of that kind.
#pragma once

class StockEntry;

struct UniteStockGroup
{
    enum
    {
        SHARE_A,
        SHARE_B,
        SHARE_H,
        SHARE_KINDS,
    };
    StockEntry* apShares[SHARE_KINDS] = {NULL, NULL, NULL};
};
