// The market-index pages' answers and pushes: the index day (0x0703), the
// leading day (0x0702), the breadth days (0x0704-0x0706) and the realtime
// records (0x0A01), each handed to an index trend page of a plain view and
// of a leading view, to the three breadth pages, to the classified-index
// page (addressed to its first figure and index) and to the
// Shanghai-Shenzhen page (its Shanghai figure), which are then painted
// (every seed and saved input, one other input in PAINT_SHARE).
// Every answer is addressed to the page, whatever the fuzzer made of the
// head.
#include "FuzzMarkets.h"
#include "base/InfoConfig.h"
#include "base/PublicData.h"
#include "chart/trend/CutMajorIndexADLBBI.h"
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/trend/CutMulIndex.h"
#include "chart/trend/CutSHSZIndex.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "market/MarketTestData.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[2] = {0x1100, 0x1201};   // one market each
const char* const kCodes[2] = {"1A0001", "000002"};
CPimMain* s_pMain = NULL;
CKqView* s_apViews[2] = {NULL, NULL};                 // view kinds 17 and 18
CCutMajorIndexTrend* s_apPages[2] = {NULL, NULL};
CCutMajorIndexADLBBI* s_apBreadth[3] = {NULL, NULL, NULL};   // ADL, long/short, buy/sell
CCutMulIndex* s_pClassified = NULL;
CCutSHSZIndex* s_pBoth = NULL;

// Shanghai's index list with two classified indexes after three broad
// ones; Shenzhen's index 2A01 beside the share.
void BuildIndexLists()
{
    using namespace markettest;
    const char* apszCodes[5] = {"1A0001", "1B0001", "1B0002", "1C0001", "1C0002"};
    std::vector<MarketStockRecord> stocks;
    for (const char* pszCode : apszCodes)
        stocks.push_back(MakeStock("n", 0x1100, pszCode, 3000000));
    std::string strBlock = MakeMarketBlock("mkt", 0x1100, 20240105, 1, {MakeSub("sub", 0x1100, 0, 5, 100, 2)}, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), 5, &pTable, NULL, NULL, FALSE);
    strBlock = MakeMarketBlock("mkt", 0x1200, 20240105, 1,
                               {MakeSub("sub", 0x1200, 0, 1, 100, 2), MakeSub("sub", 0x1201, 1, 1, 100, 2)},
                               {MakeStock("n", 0x1200, "2A01", 9000000), MakeStock("n", 0x1201, kCodes[1], 1000)});
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), 2, &pTable, NULL, NULL, FALSE);
}

StockEntry* IndexEntry()
{
    const StockKey key = StockKeyOf(kTypes[0], kCodes[0]);
    return FindStockByKey(&key, FALSE);
}

void IndexSetUp()
{
    GetDisplaySettings()->InitDefaultItems();
    InstallChartHooks();
    BuildSecurityMarkets(kTypes, kCodes, 2);
    BuildIndexLists();
    s_pMain = new CPimMain;
    const RECT rect = {0, 0, 400, 300};
    for (int i = 0; i < 2; i++)
    {
        s_apViews[i] = new CKqView;
        s_apViews[i]->SetStockNavigator(s_pMain);
        s_apViews[i]->GetStockInfo()->lValue = i == 0 ? 17 : 18;
        s_apPages[i] = new CCutMajorIndexTrend(s_apViews[i], IndexEntry());
        s_apPages[i]->SetRect(&rect, NULL);
        // A page without its day would take nothing: the target would test nothing.
        if (s_apPages[i]->GetPointCapacity() <= 0)
            ::abort();
    }
    for (int i = 0; i < 3; i++)
    {
        s_apBreadth[i] = new CCutMajorIndexADLBBI(s_apViews[0], IndexEntry(), 21 + i);
        s_apBreadth[i]->SetRect(&rect, NULL);
    }
    s_pClassified = new CCutMulIndex(s_apViews[0], IndexEntry());
    s_pClassified->SetRect(&rect, NULL);
    s_pBoth = new CCutSHSZIndex(s_apViews[0], IndexEntry());
    s_pBoth->SetRect(&rect, NULL);
    // Pages without their indexes would take nothing.
    if (s_pClassified->GetSlotEntry(0).IsBlank() || !s_pBoth->IsListReady())
        ::abort();
}

void IndexTearDown()
{
    CKqBase::Destroy(s_pClassified);
    s_pClassified = NULL;
    CKqBase::Destroy(s_pBoth);
    s_pBoth = NULL;
    for (CCutMajorIndexADLBBI*& pPage : s_apBreadth)
    {
        CKqBase::Destroy(pPage);
        pPage = NULL;
    }
    for (int i = 0; i < 2; i++)
    {
        CKqBase::Destroy(s_apPages[i]);
        s_apPages[i] = NULL;
        delete s_apViews[i];
        s_apViews[i] = NULL;
    }
    delete s_pMain;
    s_pMain = NULL;
    FreeMarketTables();
}

void IndexSeeds(std::vector<Bytes>& seeds)
{
    const StockKey key = StockKeyOf(kTypes[0], kCodes[0]);
    for (WORD wType : {(WORD)0x0704, (WORD)0x0706})
    {
        Bytes day = AnswerHead(wType, key);
        day.resize(100, 0);
        day[96] = 4;
        for (int i = 0; i < 4; i++)
        {
            Add(day, (long)(3000000 + 700 * i));
            Add(day, (DWORD)(100 * (i + 1)));
            Add(day, (long)(i == 2 ? 0 : 5 * i - 3));
            if (wType == 0x0706)
                Add(day, (long)(40 - i));
        }
        seeds.push_back(day);
    }
    for (WORD wType : {(WORD)0x0703, (WORD)0x0702, (WORD)0x0705})
    {
        Bytes day = AnswerHead(wType, key);
        day.resize(100, 0);
        day[96] = 5;
        for (int i = 0; i < 5; i++)
        {
            Add(day, (long)(3000000 + 1000 * (i % 3) - (i == 0 ? 3000000 : 0)));
            Add(day, (DWORD)(100 * (i + 1) - (i == 3 ? 250 : 0)));
            if (wType == 0x0702 || wType == 0x0705)
            {
                Add(day, (short)(i == 2 ? 0 : 120 - 40 * i));
                Add(day, (short)(5 + i));
                Add(day, (short)(9 - i));
                Add(day, (short)0);
            }
        }
        seeds.push_back(day);
    }
    Bytes realtime = AnswerHead(0x0A01, key);
    realtime.resize(20, 0);   // the count at 16, the records from 20
    realtime[16] = 2;
    for (int n : {1, 0})
    {
        Bytes record(32 + 80, 0);
        const long lAdl = 44;
        memcpy(&record[92], &lAdl, 4);
        const StockKey own = StockKeyOf(kTypes[n], kCodes[n]);
        memcpy(record.data(), &own, 8);
        const WORD wMinute = 9;
        const long lPrice = 3004000;
        const DWORD dwVolume = 9000;
        const short anCounts[3] = {80, 7, 2};
        memcpy(&record[8], &wMinute, 2);
        memcpy(&record[44], &lPrice, 4);
        memcpy(&record[48], &dwVolume, 4);
        memcpy(&record[74], anCounts, 6);
        Add(realtime, record);
    }
    seeds.push_back(realtime);
    // The classified index's day and a push of it and of Shenzhen's index.
    const StockKey classified = StockKeyOf(0x1100, "1C0001");
    Bytes day = AnswerHead(0x0703, classified);
    day.resize(100, 0);
    day[96] = 3;
    for (int i = 0; i < 3; i++)
    {
        Add(day, (long)(i == 1 ? 0 : 3001000 + 500 * i));
        Add(day, (DWORD)(50 * (i + 1)));
    }
    seeds.push_back(day);
    Bytes both = AnswerHead(0x0A01, classified);
    both.resize(20, 0);   // the count at 16, the records from 20
    both[16] = 2;
    for (const StockKey& own : {classified, StockKeyOf(0x1200, "2A01")})
    {
        Bytes record(32 + 80, 0);
        memcpy(record.data(), &own, 8);
        const WORD wMinute = 4;
        const long lPrice = 3003000;
        const DWORD dwVolume = 700;
        memcpy(&record[8], &wMinute, 2);
        memcpy(&record[44], &lPrice, 4);
        memcpy(&record[48], &dwVolume, 4);
        Add(both, record);
    }
    seeds.push_back(both);
    // The index's intraday information index: two items, at 10:00 and 11:05.
    Bytes info = AnswerHead(0x0502, key);
    info.resize(420, 0);
    const char szSource[] = "%s分时资讯路径;P1;1A0001;infopath.ini";
    memcpy(&info[32], szSource, sizeof(szSource));
    const long lBytes = 2 * (long)sizeof(InfoIndexRecord);
    memcpy(&info[416], &lBytes, 4);
    for (long lTime : {100000L, 110500L})
    {
        InfoIndexRecord item = {};
        item.lDate = 20240105;
        item.lSecondId = lTime;
        memcpy(item.szTitle, "item", 4);
        Add(info, item);
    }
    seeds.push_back(info);
}

// The page's figures, then the page itself.
template <class Page> void PaintPage(Page* pPage, CDC* pDC)
{
    for (int f = 0; f < pPage->GetFigureCount(); f++)
        static_cast<CKqDrawObj*>(pPage->GetFigure(f))->Draw(pDC, 0, 0);
    pPage->Draw(pDC, 0, 0);
}

// Hands the packet to a page of several indexes, addressed to one figure
// and (unless it is a push) to that figure's index.
template <class Page>
void FeedIndexFigure(Page* pPage, const CKqBase* pFigure, const StockKey& key, const BYTE* pData, size_t nSize,
                     CKqView* pView, CDC* pDC)
{
    Bytes packet(pData, pData + nSize);
    AddressAnswerTo(packet, pFigure);
    if (packet.size() >= 16 && !(packet[0] == 0x01 && packet[1] == 0x0A))
        memcpy(&packet[8], &key, 8);
    CommEventRecord event = WholeAnswerEvent(packet);
    pPage->OnQuoteData(&event, pView);
    if (pDC != NULL)
        PaintPage(pPage, pDC);
}

void RunIndex(const BYTE* pData, size_t nSize)
{
    // Every page takes the answer; the pages are painted for the inputs
    // chosen to be (AlsoPainted).
    CDC* pDC = AlsoPainted(pData, nSize) ? &PaintDC() : NULL;
    for (int i = 0; i < 2; i++)
    {
        Bytes packet(pData, pData + nSize);
        AddressAnswerTo(packet, s_apPages[i]);
        CommEventRecord event = WholeAnswerEvent(packet);
        s_apPages[i]->OnQuoteData(&event, s_apViews[i]);
        if (pDC != NULL)
            PaintPage(s_apPages[i], pDC);
    }
    for (CCutMajorIndexADLBBI* pPage : s_apBreadth)
    {
        Bytes packet(pData, pData + nSize);
        AddressAnswerTo(packet, pPage);
        CommEventRecord event = WholeAnswerEvent(packet);
        pPage->OnQuoteData(&event, s_apViews[0]);
        if (pDC != NULL)
            PaintPage(pPage, pDC);
    }
    FeedIndexFigure(s_pClassified, s_pClassified->GetSlotFigure(0), s_pClassified->GetSlotEntry(0).m_key, pData, nSize,
                    s_apViews[0], pDC);
    FeedIndexFigure(s_pBoth, s_pBoth->GetTrendFigure(0), s_pBoth->GetIndexEntry(0).m_key, pData, nSize, s_apViews[0],
                    pDC);
}

} // namespace

FUZZ_TARGET(indextrendpage, "answer.indextrendpage", "answer", IndexSeeds, RunIndex, IndexSetUp, IndexTearDown);
