// The Hong Kong tables of the side panel: their quote answers and pushes
// (0x0201, 0x0A01, 0x0301, 0x0305), the static answer (0x0609), the broker
// queues (0x0A05, records of 20 + 8 n bytes) and the related securities of
// a hkstatic.dat record, each handed to the tables, painted and clicked.
// The answer's request index is set to the current one, so that the answer
// reaches the parser whatever the fuzzer made of it.
#include "FuzzMarkets.h"
#include "base/PublicData.h"
#include "chart/side/DrawRHKBidAsk.h"
#include "chart/side/DrawRHKBrokerQueue.h"
#include "chart/side/DrawRHKExtData.h"
#include "chart/side/DrawRHKRelated.h"
#include "chart/side/DrawRHKStaticData.h"
#include "chart/side/DrawRHKStockTable.h"
#include "chart/side/DrawRHKTextQuote.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <algorithm>

using namespace fuzz;

namespace {

// The two arrays run in parallel. Index 0 is the security that Ready gives to every table, and
// index 1 is a second one that the seeds mix in beside it.
const WORD kTypes[2] = {0x2001, 0x2003};
const char* const kCodes[2] = {"00005", "18001"};
CKqView* s_pView = NULL;
CPimMain* s_pMain = NULL;
std::vector<CDrawRTable*> s_tables;
std::vector<CDrawRHKBrokerQueue*> s_queues;
CDrawRHKRelated* s_pRelated = NULL;

StockKey KeyOf(int n)
{
    return StockKeyOf(kTypes[n], kCodes[n]);
}

// Finds the entry in the market tables, so it has to run after BuildSecurityMarkets. HKTearDown
// frees those tables last, once the side tables given this entry are gone.
StockEntry* StockOf(int n)
{
    const StockKey key = KeyOf(n);
    return FindStockByKey(&key, FALSE);
}

// Gives a table its view, security 0, a rectangle of 300 by 400 and visibility. The callers run
// BuildFields first. The concrete type is returned, so the result goes into s_tables or s_queues
// without a cast.
template <class Table>
Table* Ready(Table* pTable)
{
    pTable->SetView(s_pView);
    pTable->SetStocks(StockOf(0), 1, s_pView);
    const RECT rect = {0, 0, 300, 400};
    pTable->SetRect(&rect, NULL);
    pTable->Show(1, NULL);
    return pTable;
}

// The order matters: the markets must exist before Ready looks up a security, and the view before
// any BuildFields call, which takes it.
void HKSetUp()
{
    GetDisplaySettings()->InitDefaultItems();
    InstallChartHooks();
    BuildSecurityMarkets(kTypes, kCodes, 2);
    s_pMain = new CPimMain;
    s_pView = new CKqView;
    s_pView->SetStockNavigator(s_pMain);
    for (int nVariant = 0; nVariant < 2; nVariant++)
    {
        CDrawRHKTextQuote* pText = new CDrawRHKTextQuote(nVariant);
        pText->BuildFields(s_pView);
        s_tables.push_back(Ready(pText));
        CDrawRHKStaticData* pStatic = new CDrawRHKStaticData(nVariant);
        pStatic->BuildFields(s_pView);
        s_tables.push_back(Ready(pStatic));
        // Here the variant goes to BuildFields, where the two tables above take it in the
        // constructor.
        CDrawRHKExtData* pExt = new CDrawRHKExtData;
        pExt->BuildFields(s_pView, nVariant);
        s_tables.push_back(Ready(pExt));
    }
    CDrawRHKStockTable* pHeadline = new CDrawRHKStockTable;
    pHeadline->BuildFields(s_pView);
    s_tables.push_back(Ready(pHeadline));
    CDrawRHKBidAsk* pBook = new CDrawRHKBidAsk;
    pBook->BuildFields(s_pView);
    s_tables.push_back(Ready(pBook));
    // Covers the six pairs of i % 2 and i / 2: the constructor gets 0 or 1, BuildFields gets 0, 1
    // or 2. For i = 3 they are 1 and 1.
    for (int i = 0; i < 6; i++)
    {
        CDrawRHKBrokerQueue* pQueue = new CDrawRHKBrokerQueue(i % 2);
        pQueue->BuildFields(s_pView, i / 2);
        s_queues.push_back(Ready(pQueue));
    }
    s_pRelated = new CDrawRHKRelated;
    s_pRelated->BuildFields(s_pView, 3);
    Ready(s_pRelated);
}

void HKTearDown()
{
    // The tables go before the view they were given, and the view before the navigator it was
    // given.
    for (CDrawRTable* p : s_tables)
        delete p;
    s_tables.clear();
    for (CDrawRHKBrokerQueue* p : s_queues)
        delete p;
    s_queues.clear();
    delete s_pRelated;
    s_pRelated = NULL;
    delete s_pView;
    s_pView = NULL;
    delete s_pMain;
    s_pMain = NULL;
    FreeMarketTables();
}

// A 32-byte head and a 108-byte Hong Kong body.
Bytes QuoteRecord(int n, long lPrice)
{
    // Offsets within the record: key at 0, minutes at 8, eight longs at 32 to 63, ten volumes at
    // 68 to 107, ten order counts at 108 to 127, and the lot in the last four bytes, 136 to 139.
    // Bytes not written stay zero.
    Bytes record(32 + 108, 0);
    const StockKey key = KeyOf(n);
    memcpy(record.data(), &key, 8);
    const WORD wMinutes = 61;
    memcpy(&record[8], &wMinutes, 2);
    // A price of 1000 gives 995, 1010, 990, 1000, 123456, 0, 999 and 1001.
    const long al[] = {lPrice - 5, lPrice + 10, lPrice - 10, lPrice, 123456, 0, lPrice - 1, lPrice + 1};
    memcpy(&record[32], al, sizeof(al));
    const float fTurnover = 1.5e7f;
    // Body offset 20 is the sixth long, left 0 above, so the float takes its place and no other
    // value is lost.
    memcpy(&record[32 + 20], &fTurnover, 4);
    for (int i = 0; i < 10; i++)
    {
        const long lVolume = 1000 * (i + 1);
        const WORD wOrders = (WORD)(3 + i);
        memcpy(&record[32 + 36 + 4 * i], &lVolume, 4);
        memcpy(&record[32 + 76 + 2 * i], &wOrders, 2);
    }
    const long lLot = 500;
    memcpy(&record[32 + 104], &lLot, 4);
    return record;
}

void QuoteSeeds(std::vector<Bytes>& seeds)
{
    Bytes realtime = AnswerHead(0x0201, KeyOf(0));
    // The record count at byte 16 is written as a long here, but as a short in the 0x0A01 push
    // below.
    PutAt(realtime, 16, (long)1);
    Add(realtime, QuoteRecord(0, 1000));
    seeds.push_back(realtime);
    Bytes push = AnswerHead(0x0A01, KeyOf(0));
    PutAt(push, 16, (short)2);
    // The record of the other security comes first, so a table showing security 0 has to get past
    // it to reach its own.
    Add(push, QuoteRecord(1, 50));
    Add(push, QuoteRecord(0, 1003));
    seeds.push_back(push);
    Bytes trend = AnswerHead(0x0301, KeyOf(0));
    Bytes record = QuoteRecord(0, 1001);
    // This answer carries the record without its leading 8-byte key, which leaves 132 of the 140
    // bytes.
    trend.insert(trend.end(), record.begin() + 8, record.end());
    seeds.push_back(trend);
    Bytes stat = AnswerHead(0x0609, KeyOf(0));
    stat.resize(80, 0);
    // Sixteen longs of 4 bytes fill bytes 16 to 79, exactly up to the size set above. A value
    // added here needs a larger resize.
    const long al[] = {120, 600000, 0, 1000, 300, 12345, 4200, 980, 1001, 1002, 1003, 1100, 900, 1300, 800, 23456};
    memcpy(&stat[16], al, sizeof(al));
    seeds.push_back(stat);
}

void RunQuote(const BYTE* pData, size_t nSize)
{
    Bytes packet(pData, pData + nSize);
    // An input of fewer than three bytes has no index byte to set and is handed on as it is.
    if (packet.size() >= 3)
        packet[2] = AdvanceRequestIndex(0);
    CommEventRecord event = WholeAnswerEvent(packet);
    // Every table takes the answer; they are painted for the inputs chosen
    // to be (AlsoPainted).
    const bool bPaint = AlsoPainted(pData, nSize);
    for (CDrawRTable* pTable : s_tables)
    {
        pTable->OnQuoteData(&event, s_pView);
        if (bPaint)
            pTable->Draw(&PaintDC(), 0, 0);
    }
}

// Builds the key, three longs and 8 bytes for each entry: a 4-byte broker number, the signed level
// and the side. The side alternates, 0 for even entries and 1 for odd ones.
Bytes QueueRecord(int n, int nEntries, int nLevels)
{
    Bytes record;
    Add(record, KeyOf(n));
    Add(record, (long)999);
    Add(record, (long)1001);
    Add(record, (long)nEntries);
    for (int i = 0; i < nEntries; i++)
    {
        char number[4];
        // Every fifth entry has a number of four zero bytes. The others hold four digits with no
        // terminator, so a reader must not treat the field as a C string.
        memcpy(number, i % 5 == 4 ? "\0\0\0\0" : "1001", 4);
        record.insert(record.end(), number, number + 4);
        const short nSide = (short)(i % 2);
        Add(record, nSide);
        // Spreads the entries evenly over the levels, counted from 1. With 12 entries and 3
        // levels, entries 0 to 3 get level 1, 4 to 7 level 2 and 8 to 11 level 3. Odd entries
        // store the level negated, so entry 5 stores -2.
        const short nLevel = (short)(1 + i * nLevels / std::max(1, nEntries));
        Add(record, (short)(nSide ? -nLevel : nLevel));
    }
    return record;
}

void QueueSeeds(std::vector<Bytes>& seeds)
{
    Bytes one = AnswerHead(0x0A05, KeyOf(0));
    PutAt(one, 16, (long)1);
    Add(one, QueueRecord(0, 12, 3));
    seeds.push_back(one);
    Bytes two = AnswerHead(0x0A05, KeyOf(0));
    PutAt(two, 16, (long)2);
    Add(two, QueueRecord(1, 5, 1));
    Add(two, QueueRecord(0, 80, 4));
    seeds.push_back(two);
    Bytes over = AnswerHead(0x0A05, KeyOf(0));
    PutAt(over, 16, (long)1);
    // One entry more than the 80 of the seed before, which makes a record of 20 + 8 * 81 = 668
    // bytes.
    Add(over, QueueRecord(0, 81, 2));
    seeds.push_back(over);
}

void RunQueue(const BYTE* pData, size_t nSize)
{
    Bytes packet(pData, pData + nSize);
    if (packet.size() >= 3)
        packet[2] = AdvanceRequestIndex(0);
    CommEventRecord event = WholeAnswerEvent(packet);
    const bool bPaint = AlsoPainted(pData, nSize);
    for (CDrawRHKBrokerQueue* pQueue : s_queues)
    {
        pQueue->OnQuoteData(&event, s_pView);
        if (bPaint)
            pQueue->Draw(&PaintDC(), 0, 0);
        // The arrows and a cell, without a tip window: only the text is read.
        CString strText = pQueue->GetCellText(5);
        CDrawRHKBrokerQueue::TipText(CDrawRHKBrokerQueue::BrokerOfText(strText));
        // The queues are made once for the whole run and not per input, so calls that change the
        // page act on objects the next input will use too.
        pQueue->ShowPage(pQueue->GetPageCount() - 1);
        pQueue->ShowPage(-1);
    }
}

void RelatedSeeds(std::vector<Bytes>& seeds)
{
    // The name starts at 80 and its terminator comes from the zero fill. The three shorts at 144
    // add up to 4, the number of 8-byte keys appended after byte 152, for 184 bytes in all.
    Bytes record(152, 0);
    memcpy(&record[80], "Simulated Holdings", 18);
    const short an[3] = {1, 2, 1};
    memcpy(&record[144], an, 6);
    for (int i = 0; i < 4; i++)
        Add(record, KeyOf(i % 2));
    seeds.push_back(record);
    Bytes cut = record;
    // Leaves 18 bytes of keys, two whole ones and 2 bytes of the third, while the counts still
    // announce four.
    cut.resize(170);
    seeds.push_back(cut);
}

// The bitmap the related securities are drawn into, made once: a device
// context and a bitmap cost Wine more than the record itself.
HDC g_hRelatedDC = NULL;
HBITMAP g_hRelatedBitmap = NULL;
// The bitmap the context held at first. It must be selected back before the teardown, because GDI
// does not delete a bitmap that is still selected into a context.
HGDIOBJ g_hRelatedOld = NULL;

void RelatedSetUp()
{
    HKSetUp();
    g_hRelatedDC = ::CreateCompatibleDC(NULL);
    // A new memory context holds a monochrome bitmap, so the compatible one is monochrome too. Its
    // size matches the rectangle set in Ready.
    g_hRelatedBitmap = ::CreateCompatibleBitmap(g_hRelatedDC, 300, 400);
    g_hRelatedOld = ::SelectObject(g_hRelatedDC, g_hRelatedBitmap);
}

void RelatedTearDown()
{
    ::SelectObject(g_hRelatedDC, g_hRelatedOld);
    ::DeleteObject(g_hRelatedBitmap);
    ::DeleteDC(g_hRelatedDC);
    g_hRelatedDC = NULL;
    g_hRelatedBitmap = NULL;
    HKTearDown();
}

void RunRelated(const BYTE* pData, size_t nSize)
{
    // An empty input is passed as a null pointer with length 0.
    s_pRelated->SetRelated(nSize > 0 ? pData : NULL, (int)nSize);
    CDC dc;
    dc.Attach(g_hRelatedDC);
    s_pRelated->Draw(&dc, 0, 0);
    s_pRelated->ShowPage(s_pRelated->GetPageCount() - 1);
    // Detaching keeps the shared context alive for the next input; a CDC that still held it would
    // delete it on leaving the function.
    dc.Detach();
}

} // namespace

// All three targets build the full set of tables through HKSetUp, though each run function feeds
// only its own.
FUZZ_TARGET(hkquote, "answer.hkquote", "answer", QuoteSeeds, RunQuote, HKSetUp, HKTearDown);
FUZZ_TARGET(brokerqueue, "answer.brokerqueue", "answer", QueueSeeds, RunQueue, HKSetUp, HKTearDown);
FUZZ_TARGET(hkrelated, "file.hkrelated", "file", RelatedSeeds, RunRelated, RelatedSetUp, RelatedTearDown);
