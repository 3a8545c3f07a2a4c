// The alarm check of real-time answers (0x0201) and pushes (0x0A03): the
// walk over the records within the packet, each record of a watched
// security run through the tests (halt, rise, fall, volume ratio, single
// trade, big amounts, order ratio and difference), hits filed once each.
#include "FuzzMarkets.h"
#include "features/alarm/HQAlarmManager.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[3] = {0x1101, 0x1201, 0x1100};
const char* const kCodes[3] = {"600001", "000002", "000300"};
CHQAlarmManager* s_pManager = NULL;

void CheckSetUp()
{
    BuildSecurityMarkets(kTypes, kCodes, 3);
    s_pManager = new CHQAlarmManager;
    s_pManager->RemoveAllStocks();
    s_pManager->ResetDefaults();
    s_pManager->m_nMask = 0x7FF;   // every test
    for (int n = 0; n < 3; n++)
    {
        const StockKey key = StockKeyOf(kTypes[n], kCodes[n]);
        s_pManager->AddStock(FindStockByKey(&key, FALSE));
    }
}

void CheckTearDown()
{
    s_pManager->RemoveAllHits();
    delete s_pManager;
    s_pManager = NULL;
    FreeMarketTables();
}

// A record: key, 24 bytes of head, a body of the market's size.
Bytes Record(int n, long lOpen, long lNewest, DWORD dwVolume)
{
    Bytes b;
    Add(b, StockKeyOf(kTypes[n], kCodes[n]));
    b.resize(32 + (n == 2 ? 80 : 112), 0);
    const long lHigh = lNewest + 5, lLow = lOpen - 5;
    const float fAmount = 1.0e6f * (float)(n + 1);
    memcpy(&b[32], &lOpen, 4);
    memcpy(&b[36], &lHigh, 4);
    memcpy(&b[40], &lLow, 4);
    memcpy(&b[44], &lNewest, 4);
    memcpy(&b[48], &dwVolume, 4);
    memcpy(&b[52], &fAmount, 4);
    return b;
}

void CheckSeeds(std::vector<Bytes>& seeds)
{
    const StockKey key = StockKeyOf(kTypes[0], kCodes[0]);
    for (WORD wType : {(WORD)0x0201, (WORD)0x0A03})
    {
        Bytes b = AnswerHead(wType, key);
        b.resize(16);
        Add(b, (short)4);
        Add(b, (short)0);
        Add(b, Record(0, 1000, 1100, 500000));   // up 10 %
        Add(b, Record(1, 1000, 900, 10));         // down 10 %
        Add(b, Record(2, 0, 0, 0));               // halted
        Add(b, Record(0, 1000, 1000, 1));
        seeds.push_back(b);
    }
    Bytes cut = seeds[0];
    cut.resize(cut.size() - 60);
    seeds.push_back(cut);
}

void RunCheck(const BYTE* pData, size_t nSize)
{
    if (s_pManager->OnRealtimeData(pData, (int)nSize) < 0)
        return;
    // The hits stay bounded over a long run.
    if (s_pManager->GetHitArray().GetSize() > 2000)
        s_pManager->RemoveAllHits();
}

} // namespace

FUZZ_TARGET(alarmcheck, "answer.alarmcheck", "answer", CheckSeeds, RunCheck, CheckSetUp, CheckTearDown);
