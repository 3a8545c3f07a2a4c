// Market tables for the installer and download tests: a market of one
// sub-market with the given securities and trading date.
#pragma once
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace testmarkets {

struct Security
{
    const char* pszCode;
    const char* pszName;
};

// Builds (or rebuilds) the table of wMarketType with sub-market kind
// wKind; prices in units of nPriceUnit.
inline void AddMarket(WORD wMarketType, WORD wKind, long lDate, const std::vector<Security>& securities,
                      short nPriceUnit = 1000)
{
    std::string bytes;
    auto append = [&bytes](const void* p, size_t n) { bytes.append((const char*)p, n); };
    MarketBlockHead head = {};
    strcpy(head.szName, "TEST");
    head.wMarketType = wMarketType;
    head.nSubMarketCount = (short)(wKind + 1);
    head.lDate = lDate;
    append(&head, sizeof(head));
    for (WORD k = 0; k <= wKind; k++)
    {
        SubMarketInfo sub = {};
        strcpy(sub.szName, "K");
        sub.wMarketType = (WORD)(wMarketType | k);
        sub.nStockCount = (short)(k == wKind ? securities.size() : 0);
        sub.nPriceUnit = nPriceUnit;
        sub.nTotalMinutes = 240;
        sub.periods[0] = {570, 690};
        sub.periods[1] = {780, 900};
        append(&sub, sizeof(sub));
    }
    long lCount = (long)securities.size();
    append(&lCount, sizeof(lCount));
    for (const Security& s : securities)
    {
        MarketStockRecord r = {};
        memcpy(r.szName, s.pszName, std::min(strlen(s.pszName), sizeof(r.szName)));
        r.key.wMarketType = (WORD)(wMarketType | wKind);
        SetStockCode(r.key, s.pszCode);
        append(&r, sizeof(r));
    }
    MarketTable* pTable = NULL;
    ASSERT_EQ(BuildMarketTable(bytes.data(), (int)bytes.size(), (int)securities.size(), &pTable, NULL, NULL, TRUE), 1);
}

} // namespace testmarkets
