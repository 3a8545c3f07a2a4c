// The quote board grid's answers: the real-time answer of its rows
// (0x0201), a sorted page (0x0203: the total it claims resizes the list),
// the list answers 0x0207, 0x0606 and 0x0901, the statistics columns
// (0x0509) and the pushes (0x0A01, 0x0AAA), handed to a board of its
// default columns showing three securities of two markets, without a
// window; the board is painted for the inputs chosen to be.
// Every answer is addressed to the board's last request.
#include "FuzzMarkets.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "grid/reports/GridTableReport.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[3] = {0x1101, 0x1201, 0x1100};
const char* const kCodes[3] = {"600001", "000002", "000300"};
CGridTableReport* s_pBoard = NULL;

StockEntry* EntryOf(int n)
{
    const StockKey key = StockKeyOf(kTypes[n], kCodes[n]);
    return FindStockByKey(&key, FALSE);
}

void MakeBoard()
{
    // No window: the fuzzer runs without a display, and the answers reach
    // the rows and cells alone.
    s_pBoard = new CGridTableReport;
    s_pBoard->SetFixedRowCount(1);
    for (WORD wId : CGridTableReport::s_defaultColumns)
        s_pBoard->AddColumn(wId);
    s_pBoard->SetFixedColumnCount(1);
    StockEntry* stocks[3] = {EntryOf(0), EntryOf(1), EntryOf(2)};
    s_pBoard->SetStocksFromKeys(stocks, 3);
    GridPageRange page = {1, 3};
    s_pBoard->ShowPage(&page);
}

void FreeBoard()
{
    if (s_pBoard == NULL)
        return;
    delete s_pBoard;
    s_pBoard = NULL;
}

void BoardSetUp()
{
    GetDisplaySettings()->InitDefaultItems();
    BuildSecurityMarkets(kTypes, kCodes, 3);
    g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
    MakeBoard();
}

void BoardTearDown()
{
    FreeBoard();
    g_pfnGridAnswerFilter = NULL;
    FreeMarketTables();
}

// A real-time record: key, 24 bytes of head, a body of the market's size.
Bytes Record(int n, long lNewest)
{
    Bytes b;
    Add(b, StockKeyOf(kTypes[n], kCodes[n]));
    b.resize(32 + (n == 2 ? 80 : 112), 0);
    const long lOpen = 990, lVolume = 12345;
    memcpy(&b[32], &lOpen, 4);
    memcpy(&b[32 + 12], &lNewest, 4);
    memcpy(&b[32 + 16], &lVolume, 4);
    return b;
}

void BoardSeeds(std::vector<Bytes>& seeds)
{
    const StockKey key = StockKeyOf(kTypes[0], kCodes[0]);
    for (WORD wType : {(WORD)0x0201, (WORD)0x0203, (WORD)0x0A01})
    {
        Bytes b = AnswerHead(wType, key);
        b.resize(16);
        Add(b, (short)3);
        Add(b, (short)(wType == 0x0203 ? 40 : 0));
        if (wType == 0x0A01)
        {
            b.resize(16);
            Add(b, (long)3);
        }
        for (int n = 0; n < 3; n++)
            Add(b, Record(n, 1000 + 25 * n));
        seeds.push_back(b);
    }
    Bytes cut = seeds[0];
    cut.resize(cut.size() - 50);   // the last record cut short
    seeds.push_back(cut);
    for (short nSub : {(short)100, (short)101})
    {
        Bytes stat = AnswerHead(0x0509, key);
        stat.resize(16);
        Add(stat, nSub);
        Add(stat, (short)0);
        Add(stat, (long)2);
        for (int n = 0; n < 2; n++)
        {
            Add(stat, StockKeyOf(kTypes[n], kCodes[n]));
            Bytes values(nSub == 100 ? 12 : 10, (BYTE)(7 * n + 1));
            Add(stat, values);
        }
        seeds.push_back(stat);
    }
    Bytes list = AnswerHead(0x0901, key);
    list.resize(144);
    Add(list, (long)1);
    seeds.push_back(list);
}

void RunBoard(const BYTE* pData, size_t nSize)
{
    Bytes packet(pData, pData + nSize);
    AddressAnswerTo(packet, s_pBoard);
    CommEventRecord event = WholeAnswerEvent(packet);
    s_pBoard->HandleAnswer(&event);
    if (AlsoPainted(pData, nSize))
        s_pBoard->OnDraw(&PaintDC());
    // A sorted page may claim any total: the list starts again from the
    // three securities when it grew.
    if (s_pBoard->GetStockCount() > 3)
    {
        FreeBoard();
        MakeBoard();
    }
}

} // namespace

FUZZ_TARGET(quoteboard, "answer.quoteboard", "answer", BoardSeeds, RunBoard, BoardSetUp, BoardTearDown);
