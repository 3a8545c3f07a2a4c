#include "datastore/FuturesCode.h"
#include "datastore/DataTestFolder.h"
#include <gtest/gtest.h>

TEST(FuturesCode, NormaliserTable)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        const char* pszExpected;    // NULL: the rule does not apply
    };
    const Case cases[] = {
        {0x4200, "CU0905", "CU05"},
        {0x4201, "AL0812", "AL12"},
        {0x4500, "IF0905", "IF05"},
        {0x4200, "CU05", "CU05"},
        {0x4300, "WS905", "WS05"},
        {0x4300, "WS805", "WS05A"},
        {0x4300, "SR806", "SR06A"},
        {0x4300, "CF905", "CF05"},
        {0x4100, "A0905", "A05"},
        {0x4100, "A0805", "A05A"},
        {0x4100, "M0905", "M05"},
        {0x4100, "0905", NULL},         // a Dalian code must begin with a letter
        {0x4610, "IF0905", "IF05"},
        {0x4620, "AB1X23", "ABX23"},
        {0x4610, "1", NULL},
        {0x4400, "AU0906", "AU06"},
        {0x4401, "AU0906", NULL},
        {0x4200, "ABCDEF", NULL},       // six letters
        {0x4630, "CU0905", NULL},       // no rule for this market
        {0x1101, "600000", NULL},       // not futures
        {0x4200, "090512", NULL},       // neither of the first two is a letter
    };
    for (const Case& c : cases)
    {
        StockKey in = MakeKey(c.wType, c.pszCode);
        StockKey out = {};
        int nResult = NormalizeFuturesCode(&in, &out);
        if (c.pszExpected == NULL)
        {
            EXPECT_EQ(nResult, 0) << c.pszCode;
            continue;
        }
        ASSERT_EQ(nResult, 1) << c.pszCode;
        EXPECT_TRUE(out == MakeKey(c.wType, c.pszExpected)) << c.pszCode << " gave " << std::string(out.szCode, 6);
    }
    EXPECT_EQ(NormalizeFuturesCode(NULL, NULL), 0);
}
