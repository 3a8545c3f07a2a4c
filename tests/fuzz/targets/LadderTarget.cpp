// The price ladder's answers and pushes: the day's ticks (0x0601), a
// recalled day's (0x0604), the tick push (0x0A06, blocks of several
// securities) and the real-time push (0x0A01), each handed to the ladders
// of a share and of a Hong Kong security, live and recalled, and painted.
// The answer's request index is set to the current one, so that the answer
// reaches the parser whatever the fuzzer made of it.
#include "FuzzMarkets.h"
#include "base/PublicData.h"
#include "chart/side/DrawRPriceLadder.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[2] = {0x1101, 0x2101};
const char* const kCodes[2] = {"600001", "00005"};
CKqView* s_pView = NULL;
CPimMain* s_pMain = NULL;
CDrawRPriceLadder* s_ladders[4] = {NULL, NULL, NULL, NULL};

StockKey KeyOf(int n)
{
    return StockKeyOf(kTypes[n], kCodes[n]);
}

void LadderSetUp()
{
    GetDisplaySettings()->InitDefaultItems();
    InstallChartHooks();
    BuildSecurityMarkets(kTypes, kCodes, 2);
    s_pMain = new CPimMain;
    s_pView = new CKqView;
    s_pView->SetStockNavigator(s_pMain);
    for (int i = 0; i < 4; i++)
    {
        const StockKey key = KeyOf(i % 2);
        s_ladders[i] = new CDrawRPriceLadder;
        s_ladders[i]->SetView(s_pView);
        s_ladders[i]->SetLadderStock(FindStockByKey(&key, FALSE));
        if (i >= 2)
            s_ladders[i]->AddStyle(0x800000);
        const RECT rect = {0, 0, 300, 400};
        s_ladders[i]->SetRect(&rect, NULL);
        s_ladders[i]->Show(1, NULL);
    }
}

void LadderTearDown()
{
    for (CDrawRPriceLadder*& pLadder : s_ladders)
    {
        delete pLadder;
        pLadder = NULL;
    }
    delete s_pView;
    s_pView = NULL;
    delete s_pMain;
    s_pMain = NULL;
    FreeMarketTables();
}

Bytes Head(WORD wType, int n, long lCount)
{
    Bytes b = AnswerHead(wType, KeyOf(n));
    Add(b, lCount);
    return b;
}

Bytes Ticks(int nCount)
{
    Bytes b;
    DWORD dwVolume = 0;
    for (int i = 0; i < nCount; i++)
    {
        dwVolume += 1 + 100 * (i % 3);
        Add(b, (short)(i / 3));
        Add(b, (BYTE)0);
        Add(b, (BYTE)(i * 7 % 60));
        Add(b, (long)(1000 + i % 5 - 2));
        Add(b, dwVolume);
        Add(b, (long)999);
        Add(b, (long)1001);
        Add(b, (long)i);
    }
    return b;
}

void LadderSeeds(std::vector<Bytes>& seeds)
{
    for (int n = 0; n < 2; n++)
    {
        Bytes answer = Head(0x0601, n, 7);
        Add(answer, Ticks(7));
        seeds.push_back(answer);
    }
    Bytes history = Head(0x0604, 0, 3);
    Add(history, Ticks(3));
    seeds.push_back(history);
    Bytes push = Head(0x0A06, 0, 2);
    Add(push, KeyOf(1));
    Add(push, (long)2);
    Add(push, Ticks(2));
    Add(push, KeyOf(0));
    Add(push, (long)3);
    Add(push, Ticks(3));
    seeds.push_back(push);
    Bytes realtime = Head(0x0A01, 0, 1);
    Bytes record(32 + 112, 0);
    const StockKey key = KeyOf(0);
    memcpy(record.data(), &key, 8);
    const long lPrice = 1003, lBid = 1002, lAsk = 1004;
    const DWORD dwVolume = 123400;
    memcpy(&record[44], &lPrice, 4);
    memcpy(&record[48], &dwVolume, 4);
    memcpy(&record[56], &lBid, 4);
    memcpy(&record[96], &lAsk, 4);
    Add(realtime, record);
    seeds.push_back(realtime);
}

void RunLadder(const BYTE* pData, size_t nSize)
{
    Bytes packet(pData, pData + nSize);
    if (packet.size() >= 3)
        packet[2] = AdvanceRequestIndex(0);
    CommEventRecord event = WholeAnswerEvent(packet);
    // Every ladder takes the answer; they are painted for the inputs chosen
    // to be (AlsoPainted).
    const bool bPaint = AlsoPainted(pData, nSize);
    for (CDrawRPriceLadder* pLadder : s_ladders)
    {
        pLadder->OnQuoteData(&event, s_pView);
        if (bPaint)
            pLadder->Draw(&PaintDC(), 0, 0);
        pLadder->OnKeyDown(VK_UP, 1, 0, s_pView);
        pLadder->HitTestHandle(150, 200, s_pView, 1, 0);
        if (bPaint)
            pLadder->Draw(&PaintDC(), 0, 0);
        // The levels stay bounded: a long run starts again from empty.
        if (pLadder->GetLevelCount() > 20000)
            pLadder->ClearLevels();
    }
}

} // namespace

FUZZ_TARGET(ladder, "answer.ladder", "answer", LadderSeeds, RunLadder, LadderSetUp, LadderTearDown);
