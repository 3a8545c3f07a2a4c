// The bid and ask detail's answers and pushes: order-book snapshots of the
// 96-byte (0x0602) and the Hong Kong 84-byte layout (0x0607) and the
// real-time push (0x0A01), each handed to the tables of a share and of a
// Hong Kong security.
#include "FuzzMarkets.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"

using namespace fuzz;

namespace {

// One table for each entry of kTypes and kCodes: index 0 is the share, 1 the Hong Kong security.
// BidAskSetUp makes them once for the whole run, so snapshots from one input can still be there
// for the next.
CGridHisBuySellOrder* s_tables[2] = {NULL, NULL};
const WORD kTypes[2] = {0x1101, 0x2101};
const char* const kCodes[2] = {"600001", "00005"};

// Installed as the grid answer filter from set-up to tear-down; it returns 1 whatever it is given.
int AcceptAll(const void*)
{
    return 1;
}

StockKey KeyOf(int n)
{
    return StockKeyOf(kTypes[n], kCodes[n]);
}

void BidAskSetUp()
{
    BuildSecurityMarkets(kTypes, kCodes, 2);
    g_pfnGridAnswerFilter = &AcceptAll;
    for (int n = 0; n < 2; n++)
    {
        s_tables[n] = new CGridHisBuySellOrder;
        ReportDataParam param = {};
        param.lBoxKind = 104;
        param.key = KeyOf(n);
        s_tables[n]->SetReportDataParam(param);
        GridInitInfo info;
        info.strColumnSet = "缺省";
        s_tables[n]->InitGrid(&info);
    }
}

void BidAskTearDown()
{
    // Taken by reference so that the NULL lands in s_tables itself. The tables are deleted before
    // the market tables are freed.
    for (CGridHisBuySellOrder*& pTable : s_tables)
    {
        delete pTable;
        pTable = NULL;
    }
    g_pfnGridAnswerFilter = NULL;
    FreeMarketTables();
}

Bytes Head(WORD wType, int n)
{
    Bytes b = AnswerHead(wType, KeyOf(n));
    return b;
}

void BidAskSeeds(std::vector<Bytes>& seeds)
{
    Bytes share = Head(0x0602, 0);
    Add(share, (long)20240105);
    // The count must match the records that follow. Each is 16 bytes of leading fields and twenty
    // 4-byte values: 16 + 80 = 96.
    Add(share, (long)3);
    for (int i = 0; i < 3; i++)
    {
        Add(share, (short)i);
        Add(share, (short)100);
        Add(share, (DWORD)(1000 * (i + 1)));
        Add(share, (long)(1000 + i));
        Add(share, (long)1000);
        // Even slots fall from 1000 and odd slots hold 100 * k, so the row starts 1000, 100, 998,
        // 300.
        for (int k = 0; k < 20; k++)
            Add(share, (long)(k % 2 == 0 ? 1000 - k : 100 * k));
    }
    seeds.push_back(share);
    Bytes hk = Head(0x0607, 1);
    Add(hk, (long)20240105);
    // Here the count is a short, padded by another. Each record is 24 bytes of fields, 40 of
    // values and 20 zero bytes: 84.
    Add(hk, (short)2);
    Add(hk, (short)0);
    for (int i = 0; i < 2; i++)
    {
        Add(hk, (short)i);
        Add(hk, (short)0);
        Add(hk, (DWORD)(4000 * (i + 1)));
        Add(hk, (long)10500);
        Add(hk, (long)0);
        Add(hk, (long)10450);
        Add(hk, (long)10500);
        for (int k = 0; k < 10; k++)
            Add(hk, (long)(1000 * (k + 1)));
        Add(hk, Bytes(20, 0));
    }
    seeds.push_back(hk);
    Bytes push = Head(0x0A01, 0);
    Add(push, (long)1);
    // One zeroed 144-byte push record; only the key at offset 0 and the values at 12, 44 and 48
    // are filled in.
    Bytes record(144, 0);
    const StockKey key = KeyOf(0);
    memcpy(record.data(), &key, 8);
    const long lCurrent = 300, lPrice = 1003;
    const DWORD dwVolume = 123400;
    memcpy(&record[12], &lCurrent, 4);
    memcpy(&record[44], &lPrice, 4);
    memcpy(&record[48], &dwVolume, 4);
    Add(push, record);
    seeds.push_back(push);
}

void RunBidAsk(const BYTE* pData, size_t nSize)
{
    // A writable copy, because the same bytes are addressed to each table in turn, whichever
    // security the seed was built for.
    Bytes packet(pData, pData + nSize);
    for (CGridHisBuySellOrder* pTable : s_tables)
    {
        AddressAnswerTo(packet, pTable);
        CommEventRecord event = WholeAnswerEvent(packet);
        pTable->HandleAnswer(&event);
        // The list stays bounded: a long run starts again from empty.
        if (pTable->GetSnapshots().size() > 20000)
            pTable->ClearSnapshots();
    }
}

} // namespace

FUZZ_TARGET(bidaskdetail, "answer.bidaskdetail", "answer", BidAskSeeds, RunBidAsk, BidAskSetUp, BidAskTearDown);
