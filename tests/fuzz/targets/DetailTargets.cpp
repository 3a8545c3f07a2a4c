// The tick table's answers and pushes: the day's ticks (0x0601), the Hong
// Kong tick push (0x0A06) and the real-time push (0x0A01), each handed to
// tick tables of a share, a futures contract and a Hong Kong security. The
// answer's requester and request index are set to the table's, so that the
// answer reaches the parser whatever the fuzzer made of them.
#include "FuzzMarkets.h"
#include "grid/detail/GridTrendDetail.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"

using namespace fuzz;

namespace {

CGridTrendDetail* s_tables[3] = {NULL, NULL, NULL};
const WORD kTypes[3] = {0x1101, 0x4101, 0x2101};
const char* const kCodes[3] = {"600001", "IF0001", "00005"};

int AcceptAll(const void*)
{
    return 1;
}

StockKey KeyOf(int n)
{
    return StockKeyOf(kTypes[n], kCodes[n]);
}

void DetailSetUp()
{
    BuildSecurityMarkets(kTypes, kCodes, 3);
    g_pfnGridAnswerFilter = &AcceptAll;
    for (int n = 0; n < 3; n++)
    {
        s_tables[n] = new CGridTrendDetail;
        ReportDataParam param = {};
        param.lBoxKind = 97;
        param.key = KeyOf(n);
        s_tables[n]->SetReportDataParam(param);
        GridInitInfo info;
        info.strColumnSet = "缺省";
        s_tables[n]->InitGrid(&info);
    }
}

void DetailTearDown()
{
    for (CGridTrendDetail*& pTable : s_tables)
    {
        delete pTable;
        pTable = NULL;
    }
    g_pfnGridAnswerFilter = NULL;
    FreeMarketTables();
}

Bytes Head(WORD wType, int n, long lCount)
{
    Bytes b = AnswerHead(wType, KeyOf(n));
    Add(b, lCount);
    return b;
}

Bytes Ticks(int nCount, bool bKinds)
{
    Bytes b;
    DWORD dwVolume = 0;
    for (int i = 0; i < nCount; i++)
    {
        dwVolume += 100 * (1 + i % 3);
        Add(b, (short)(i / 3));
        Add(b, (BYTE)(i & 1));
        Add(b, (BYTE)(i * 7 % 60));
        Add(b, (long)(1000 + i % 5 - 2));
        Add(b, dwVolume);
        Add(b, (long)999);
        Add(b, (long)1001);
        Add(b, (long)(bKinds ? (i % 4 ? 'A' : 'P') : 20000 + i));
    }
    return b;
}

void DetailSeeds(std::vector<Bytes>& seeds)
{
    for (int n = 0; n < 3; n++)
    {
        Bytes answer = Head(0x0601, n, 6);
        Add(answer, Ticks(6, n == 2));
        seeds.push_back(answer);
    }
    Bytes push = Head(0x0A06, 2, 2);
    Add(push, KeyOf(0));
    Add(push, (long)1);
    Add(push, Ticks(1, false));
    Add(push, KeyOf(2));
    Add(push, (long)3);
    Add(push, Ticks(3, true));
    seeds.push_back(push);
    for (int n = 0; n < 2; n++)
    {
        Bytes realtime = Head(0x0A01, n, 1);
        Bytes record(32 + (n == 0 ? 112 : 96), 0);
        const StockKey key = KeyOf(n);
        memcpy(record.data(), &key, 8);
        const short nMinute = 30, nStamp = 0x0305;
        const long lPrice = 1003;
        const DWORD dwVolume = 123400;
        memcpy(&record[8], &nMinute, 2);
        memcpy(&record[10], &nStamp, 2);
        memcpy(&record[44], &lPrice, 4);
        memcpy(&record[48], &dwVolume, 4);
        Add(realtime, record);
        seeds.push_back(realtime);
    }
}

void RunDetail(const BYTE* pData, size_t nSize)
{
    Bytes packet(pData, pData + nSize);
    for (CGridTrendDetail* pTable : s_tables)
    {
        AddressAnswerTo(packet, pTable);
        CommEventRecord event = WholeAnswerEvent(packet);
        pTable->HandleAnswer(&event);
        // The list stays bounded: a long run starts again from empty.
        if (pTable->GetTicks().size() > 20000)
            pTable->ClearRecords();
    }
}

} // namespace

FUZZ_TARGET(ticktable, "answer.ticktable", "answer", DetailSeeds, RunDetail, DetailSetUp, DetailTearDown);
