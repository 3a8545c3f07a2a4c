// The K-line page's answers: bar answers (0x0402, 0x0400, 0x0409) read by
// ParseKLineAnswer and merged into the page's bars, the held-bar counts
// (0x020C, 0x0206), the real-time values (0x0201), the formula data
// (0x0509) and the real-time push (0x0A01), each handed to a day page and
// a minute page, which are then recalculated and painted. Every answer is
// addressed to the page; its security is the page's own for most inputs
// and the fuzzer's for the others.
#include "FuzzMarkets.h"
#include "base/PublicData.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineAnswer.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[2] = {0x1101, 0x1201};
const char* const kCodes[2] = {"600001", "000002"};
const int kPeriods[2] = {6, 1};   // day, one minute
CKqView* s_pView = NULL;
CCutTechAnalysis* s_pages[2] = {NULL, NULL};

StockEntry* EntryOf(int n)
{
    const StockKey key = StockKeyOf(kTypes[n], kCodes[n]);
    return FindStockByKey(&key, FALSE);
}

void MakePages()
{
    const RECT rect = {0, 0, 400, 300};
    for (int i = 0; i < 2; i++)
        s_pages[i] = new CCutTechAnalysis(&rect, s_pView, EntryOf(0), 3, kPeriods[i], 0);
}

void FreePages()
{
    for (CCutTechAnalysis*& pPage : s_pages)
    {
        CKqBase::Destroy(pPage);
        pPage = NULL;
    }
}

void KLineSetUp()
{
    s_pView = MakePageView(kTypes, kCodes, 2);
    MakePages();
}

void KLineTearDown()
{
    FreePages();
    FreePageView();
    s_pView = NULL;
}

Bytes Bars(WORD wType, const StockKey& key, int nCount, DWORD dwFirst)
{
    Bytes b = AnswerHead(wType, key);
    b.resize(16);
    Add(b, (long)nCount);
    if (wType == 0x0409)
        Add(b, (long)(nCount + 100));
    for (int i = 0; i < nCount; i++)
    {
        const long lClose = 1000 + (i % 5) * 7;
        Add(b, (DWORD)(dwFirst + (DWORD)i));
        Add(b, (long)(lClose - 3));
        Add(b, (long)(lClose + 9));
        Add(b, (long)(lClose - 11));
        Add(b, lClose);
        Add(b, (long)(5000 + i));
        Add(b, (DWORD)(100 * (i + 1)));
        Add(b, (long)0);
    }
    return b;
}

void KLineSeeds(std::vector<Bytes>& seeds)
{
    const StockKey key = StockKeyOf(kTypes[0], kCodes[0]);
    seeds.push_back(Bars(0x0402, key, 6, 20240101));   // a Monday to a Saturday: the last goes
    seeds.push_back(Bars(0x0409, key, 3, 20240102));
    seeds.push_back(Bars(0x0400, key, 4, 3401050930u));  // minute bars
    Bytes over = Bars(0x0402, key, 2, 20240102);
    over[16] = 9;   // claims more bars than it holds: dropped whole
    seeds.push_back(over);
    for (WORD wType : {(WORD)0x020C, (WORD)0x0206})
    {
        Bytes count = AnswerHead(wType, key);
        count.resize(16);
        Add(count, (long)250);
        seeds.push_back(count);
    }
    Bytes realtime = AnswerHead(0x0201, key);
    realtime.resize(16);
    Add(realtime, (long)1);
    Bytes record(32 + 112, 0);
    memcpy(record.data(), &key, 8);
    const long lPrice = 1004;
    memcpy(&record[32 + 12], &lPrice, 4);
    Add(realtime, record);
    seeds.push_back(realtime);
    Bytes push = realtime;
    push[0] = 0x01;
    push[1] = 0x0A;
    seeds.push_back(push);
    Bytes formula = AnswerHead(0x0509, key);
    formula.resize(16);
    Add(formula, (WORD)3);
    Add(formula, (WORD)0);
    Add(formula, (long)16);
    for (int i = 0; i < 4; i++)
        Add(formula, (float)(1.5f * i));
    seeds.push_back(formula);
}

void RunKLine(const BYTE* pData, size_t nSize)
{
    const bool bPaint = AlsoPainted(pData, nSize);
    const StockKey own = StockKeyOf(kTypes[0], kCodes[0]);
    for (CCutTechAnalysis* pPage : s_pages)
    {
        Bytes packet(pData, pData + nSize);
        AddressAnswerTo(packet, pPage);
        // Most answers are of the page's own security.
        if (packet.size() >= 16 && (packet[3] & 3) != 0)
            memcpy(&packet[8], &own, sizeof(own));
        CommEventRecord event = WholeAnswerEvent(packet);
        pPage->OnQuoteData(&event, s_pView);
        if (bPaint)
            pPage->Draw(&PaintDC(), 0, 0);
    }
    // The pages stay about as long as a user's (every answer recalculates
    // the page's formulas over all its bars): a long run starts again from
    // fresh pages.
    for (CCutTechAnalysis* pPage : s_pages)
        if (pPage->GetHolderCount() > 0 && pPage->GetHolder(0)->Saved().size() > 3000)
        {
            FreePages();
            MakePages();
            break;
        }
}

} // namespace

FUZZ_TARGET(klinepage, "answer.klinepage", "answer", KLineSeeds, RunKLine, KLineSetUp, KLineTearDown);
