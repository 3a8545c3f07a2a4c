// The stock trend page's answers and pushes: the day (0x0301), an overlay's
// day (0x0302, addressed to each overlay figure), the days of multi-day
// mode (0x0304/0x0309 merged into a page of three days), ticks (0x0305)
// and the pushes (0x0A06, 0x0A01, which also move the overlays), each
// handed to a page with two overlays, a page of three days and a tick
// page, which are then painted. Every answer is addressed to the page (or
// figure) that takes it, whatever the fuzzer made of the head.
#include "FuzzMarkets.h"
#include "base/PublicData.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[3] = {0x1101, 0x1201, 0x2101};
const char* const kCodes[3] = {"600001", "000002", "00005"};
CKqView* s_pView = NULL;
CCutStockTrend* s_pages[3] = {NULL, NULL, NULL};   // overlays, days, ticks

StockEntry* EntryOf(int n)
{
    const StockKey key = StockKeyOf(kTypes[n], kCodes[n]);
    return FindStockByKey(&key, FALSE);
}

void MakePages()
{
    const DWORD adwStyles[3] = {0, 0, TREND_STYLE_TICK};
    const RECT rect = {0, 0, 400, 300};
    for (int i = 0; i < 3; i++)
    {
        s_pages[i] = new CCutStockTrend(s_pView, EntryOf(0), adwStyles[i]);
        s_pages[i]->SetRect(&rect, NULL);
    }
    s_pages[0]->AddOverlay(EntryOf(1));
    s_pages[0]->AddOverlay(EntryOf(2));
    s_pages[1]->OnCommand(TREND_COMMAND_DAYS_BASE + 2, 0);
}

void FreePages()
{
    for (CCutStockTrend*& pPage : s_pages)
    {
        CKqBase::Destroy(pPage);
        pPage = NULL;
    }
}

void TrendSetUp()
{
    s_pView = MakePageView(kTypes, kCodes, 3);
    MakePages();
}

void TrendTearDown()
{
    FreePages();
    FreePageView();
    s_pView = NULL;
}

Bytes Minutes(int nCount, long lFirst)
{
    Bytes b;
    for (int i = 0; i < nCount; i++)
    {
        Add(b, (long)(lFirst + i % 7 - 3));
        Add(b, (DWORD)(100 * (i + 1)));
    }
    return b;
}

void TrendSeeds(std::vector<Bytes>& seeds)
{
    const StockKey key = StockKeyOf(kTypes[0], kCodes[0]);
    for (WORD wType : {(WORD)0x0301, (WORD)0x0302})
    {
        Bytes day = AnswerHead(wType, key);
        day.resize(156, 0);
        day[16] = 5;
        Add(day, Minutes(5, 1000));
        seeds.push_back(day);
    }
    for (long lDate : {20240104L, 0L})
    {
        Bytes past = AnswerHead(0x0304, key);
        past.resize(16);
        Add(past, lDate);
        Add(past, (long)1000);
        past.resize(136, 0);
        Add(past, (short)4);
        Add(past, (short)0);
        for (int i = 0; i < 4; i++)
        {
            Add(past, (long)(990 + i));
            Add(past, (DWORD)(50 * (i + 1)));
            Bytes rest(12, 0);
            Add(past, rest);
        }
        seeds.push_back(past);
    }
    Bytes ticks = AnswerHead(0x0305, key);
    ticks.resize(152, 0);
    Add(ticks, (long)3);
    for (int i = 0; i < 3; i++)
    {
        Add(ticks, (long)i);
        Add(ticks, (long)(1000 + i));
        Add(ticks, (DWORD)(10 * (i + 1)));
        Bytes rest(12, 0);
        Add(ticks, rest);
    }
    seeds.push_back(ticks);
    Bytes realtime = AnswerHead(0x0A01, key);
    realtime.resize(20, 0);   // the count at 16, the records from 20
    realtime[16] = 2;
    for (int n : {0, 1})
    {
        Bytes record(32 + 112, 0);
        const StockKey other = StockKeyOf(kTypes[n], kCodes[n]);
        memcpy(record.data(), &other, 8);
        const WORD wMinute = 7;
        const long lPrice = 1004;
        const DWORD dwVolume = 9000;
        memcpy(&record[8], &wMinute, 2);
        memcpy(&record[44], &lPrice, 4);
        memcpy(&record[48], &dwVolume, 4);
        Add(realtime, record);
    }
    seeds.push_back(realtime);
    // The intraday information index: items at 10:00 and 11:05 of the
    // market's day and one undated.
    Bytes index = AnswerHead(0x0502, key);
    index.resize(420, 0);
    const char szSource[] = "%s分时资讯路径;P1;600000;infopath.ini";
    memcpy(&index[32], szSource, sizeof(szSource));
    const long alDates[] = {20240105, 20240105, 0}, alTimes[] = {100000, 110500, 0};
    const long lLength = 3 * 256;
    memcpy(&index[416], &lLength, 4);
    for (int i = 0; i < 3; i++)
    {
        Bytes record(256, 0);
        memcpy(&record[3], &alDates[i], 4);
        memcpy(&record[7], &alTimes[i], 4);
        record[11] = 'a' + i;
        Add(index, record);
    }
    seeds.push_back(index);
}

void RunTrend(const BYTE* pData, size_t nSize)
{
    // Every page takes the answer; the pages are painted for the inputs
    // chosen to be (AlsoPainted).
    const bool bPaint = AlsoPainted(pData, nSize);
    for (CCutStockTrend* pPage : s_pages)
    {
        // To the page, and to each of its overlays.
        std::vector<const void*> requesters = {pPage};
        for (int i = 0; i < pPage->GetOverlayCount(); i++)
            requesters.push_back(pPage->GetOverlay(i));
        for (const void* pRequester : requesters)
        {
            Bytes packet(pData, pData + nSize);
            AddressAnswerTo(packet, pRequester);
            CommEventRecord event = WholeAnswerEvent(packet);
            pPage->OnQuoteData(&event, s_pView);
        }
        if (bPaint)
            pPage->DrawFigures(&PaintDC());
    }
    // The pages stay bounded: a long run starts again from fresh pages.
    for (CCutStockTrend* pPage : s_pages)
        if (pPage->GetPointCapacity() > 20000)
        {
            FreePages();
            MakePages();
            break;
        }
}

} // namespace

FUZZ_TARGET(trendpage, "answer.trendpage", "answer", TrendSeeds, RunTrend, TrendSetUp, TrendTearDown);
