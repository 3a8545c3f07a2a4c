// The range of a multi-stock report built from 5,000 securities of two
// sub-markets plus 20 blocks of 300 that overlap them and each other:
// BuildRangeStockList against a hand loop that collects the same entries
// with a linear "already there" search.
#include "calc/CalcFrame.h"
#include "calc/RangeStockList.h"
#include "base/BlockFile.h"
#include "base/KeyedPairs.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/SubMarketStocks.h"
#include "tests/market/MarketTestData.h"
#include "bench/BenchClock.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Block b covers indexes 150 * b to 150 * b + 299, so the last one ends at 3149, below the 5,000
// securities collected. The blocks therefore bring in no security that the two sub-markets lack;
// they add 6,000 duplicates for the builders to drop.
const int PER_MARKET = 2500;
const int BLOCKS = 20;
const int BLOCK_SIZE = 300;
const int ROUNDS = 20;

// Codes run upward from nFirstCode and are padded to six digits: 600000 gives "600000" to
// "602499", 1 gives "000001" to "002500". The two ranges must stay apart so that the markets hold
// different codes.
void BuildMarket(WORD wTable, WORD wType, int nFirstCode)
{
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("A", wType, 0, PER_MARKET)};
    std::vector<MarketStockRecord> stocks;
    for (int i = 0; i < PER_MARKET; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", nFirstCode + i);
        stocks.push_back(markettest::MakeStock(szCode, wType, szCode));
    }
    const std::string strBlock = markettest::MakeMarketBlock("M", wTable, 20240102, 1, subs, stocks);
    // The table pointer is dropped here; main and HandLoop reach the stocks by sub-market id
    // alone.
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), PER_MARKET, &pTable, NULL, NULL, FALSE);
}

// The caller owns the returned entry. An id of -1 makes the text a block name; with another id,
// the low word is the sub-market to read.
TextIdPair* Entry(LPCSTR lpszText, long nId)
{
    TextIdPair* p = new TextIdPair;
    p->strText = lpszText;
    p->nId = nId;
    return p;
}

// The same securities collected by hand: each entry's list, appended when
// not found by a walk over what was collected so far.
INT_PTR HandLoop(const CPtrArray& entries)
{
    CPtrArray range;
    for (INT_PTR n = 0; n < entries.GetSize(); n++)
    {
        const TextIdPair* pEntry = (const TextIdPair*)entries[n];
        CPtrArray stocks;
        if (pEntry->nId == -1)
            GetDisplaySettings()->ReadBlockFile(&stocks, pEntry->strText, false, NULL, NULL, NULL);
        else
            AppendSubMarketStocks((WORD)pEntry->nId, stocks);
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        {
            bool bFound = false;
            // Entries are compared as pointers, so a security counts once only if blocks and
            // sub-markets hand out the same pointer for it. The 5,000 distinct ones alone cost
            // about 12.5 million comparisons.
            for (INT_PTR j = 0; j < range.GetSize() && !bFound; j++)
                bFound = range[j] == stocks[i];
            if (!bFound)
                range.Add(stocks[i]);
        }
    }
    return range.GetSize();
}

} // namespace

int main()
{
    BuildMarket(0x1100, 0x1101, 600000);
    BuildMarket(0x1200, 0x1201, 1);
    CPtrArray entries;
    entries.Add(Entry("A", 0x1101));
    entries.Add(Entry("A", 0x1201));
    CPtrArray all;
    // The markets must be built by now: the blocks take their members from this array, and its
    // size is the divisor in the index below. Block 15 covers 2250 to 2549 and so spans both
    // sub-markets.
    AppendSubMarketStocks(0x1101, all);
    AppendSubMarketStocks(0x1201, all);
    std::vector<std::string> names;
    for (int b = 0; b < BLOCKS; b++)
    {
        // block b holds 300 securities from 150 * b on: neighbours overlap by half
        char szName[32];
        sprintf(szName, "range_bench_%02d", b);
        names.push_back(szName);
        CPtrArray members;
        for (int i = 0; i < BLOCK_SIZE; i++)
            members.Add(all[(150 * b + i) % all.GetSize()]);
        GetDisplaySettings()->ModifyBlock(szName, BLOCK_CREATE, NULL, "", false);
        GetDisplaySettings()->ModifyBlock(szName, BLOCK_ADD_STOCKS, &members, "", false);
        entries.Add(Entry(szName, -1));
    }

    INT_PTR nBuilt = 0, nHand = 0;
    // Both loops get the same entries and keep the count of their last round. The two counts are
    // printed, not compared, so a difference has to be spotted in the output.
    double t0 = BenchMilliseconds();
    for (int r = 0; r < ROUNDS; r++)
        nBuilt = BuildRangeStockList(&entries);
    double t1 = BenchMilliseconds();
    for (int r = 0; r < ROUNDS; r++)
        nHand = HandLoop(entries);
    double t2 = BenchMilliseconds();
    printf("range of 2 sub-markets and %d blocks: %d securities\n", BLOCKS, (int)nBuilt);
    printf("BuildRangeStockList:         %.3f ms per build\n", (t1 - t0) / ROUNDS);
    printf("hand loop (linear search):   %.3f ms per build, %d securities\n", (t2 - t1) / ROUNDS, (int)nHand);

    for (const std::string& name : names)
        GetDisplaySettings()->ModifyBlock(name.c_str(), BLOCK_DELETE, NULL, "", false);
    // CPtrArray holds untyped pointers and does not free them; the cast is needed so that the
    // destructor of strText runs.
    for (INT_PTR i = 0; i < entries.GetSize(); i++)
        delete (TextIdPair*)entries[i];
    GetCalcLibrary().range.RemoveAll();
    return 0;
}
