// The report grid on live data: the requests built from the rows on screen
// and the sort column, the answers and pushes that reach the rows, the
// price-change flash, the cell writers, the row fillers and the local sort.
#include "tests/grid/GridTestTable.h"
#include "grid/GridColors.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/ColumnSetFile.h"
#include "grid/KqGridTable.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include "fw/Menu.h"
#include "base/AddressField.h"
#include "base/InfoIndexAnswer.h"
#include "base/CommEventRecord.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/requests/AnswerFilters.h"
#include "datastore/FinanceMap.h"
#include "datastore/KqDisk.h"
#include "market/MarketTestData.h"
#include "market/MarketTexts.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include <memory>
#include <string>
#include <vector>

// Drives a real grid window from both ends: requests leave through a submit hook that copies them
// into g_cycles, and hand-built packets come in through HandleAnswer. ReportFixture builds the
// grid, the packet heads and the records; SortedPageFixture adds a page already requested in
// sorted order, and ColumnSetFixture a grid that takes its columns from stored sets. A test shows
// stocks first, then feeds an answer carrying the current request index, then reads cell texts,
// widths or pixels. Market tables, finance records, catalogue widths and display settings are
// shared by the whole program, so what a test changes there can reach the tests after it.
GRID_TEST_APP()

namespace {

// What the submitter was handed: copies of the packets of each cycle and
// the securities it is to keep pushed.
struct SubmittedCycle
{
    // The request index of the cycle. It is also byte 2 of the packet, and an answer has to carry
    // it back to be taken.
    BYTE cIndex;
    // The values the tests meet are 1 with an unsorted real-time request, 2 with a sorted page
    // request, and 0x402 when an answer only renews the list of pushed securities and no packet
    // goes out.
    int nFlags;
    // Copies, because the buffers themselves are freed by the spy before the test looks at them.
    std::vector<std::string> packets;
    // Pointers to entries owned elsewhere. They are compared by address, so order and identity
    // both count in an EXPECT_EQ of two such lists.
    std::vector<const StockEntry*> stocks;
};
// One element for each call of the hook. SetUp empties it, and a test that checks several steps
// clears it between them so that index 0 is the step in question.
std::vector<SubmittedCycle> g_cycles;

// Stands in for the submitter and takes over its duty towards the packets: it copies a buffer,
// frees it, and leaves NULL and length 0 in the caller's arrays so that the freed memory is not
// reached again. Either pointer array may be NULL and then counts as empty, which is how a cycle
// without packets is recorded.
void SpySubmit(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nFlags)
{
    SubmittedCycle cycle{cIndex, nFlags, {}, {}};
    for (INT_PTR i = 0; pStocks != NULL && i < pStocks->GetSize(); i++)
        cycle.stocks.push_back(static_cast<const StockEntry*>(pStocks->GetAt(i)));
    for (INT_PTR i = 0; pPackets != NULL && i < pPackets->GetSize(); i++)
    {
        BYTE* p = static_cast<BYTE*>(pPackets->GetAt(i));
        // A NULL slot is left out instead of being stored as an empty string, so packets[0] is the
        // first real packet and packets.size() counts real packets.
        if (p == NULL)
            continue;
        // The length has to come from the parallel array: the packets hold zero bytes, so a copy
        // up to the first terminator would cut them short.
        cycle.packets.push_back(std::string((const char*)p, pLengths->GetAt(i)));
        delete[] p;
        pPackets->SetAt(i, NULL);
        pLengths->SetAt(i, 0);
    }
    g_cycles.push_back(cycle);
}

// Reads a packet field by memcpy, which works at any alignment and does not read char data through
// a pointer of another type. Nothing checks the range: nOffset + sizeof(T) must not exceed the
// size of s, which is why tests assert the number of packets, and often the size, first.
template <class T> T At(const std::string& s, size_t nOffset)
{
    T value;
    memcpy(&value, s.data() + nOffset, sizeof(T));
    return value;
}

// Shanghai A shares 600000.. (price unit 1000, 2 decimals), names running
// backwards so that a sort by name reverses them; a Shanghai index; an
// overseas stock; a future; a Hong Kong share.
void AddMarkets()
{
    // Each fixture calls this from SetUp, but the tables outlive a test, so only the first call in
    // the process builds them.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    struct MarketCase
    {
        WORD wType;
        std::vector<std::pair<std::string, std::string>> stocks;   // name, code
        short nUnit;
    };
    std::vector<std::pair<std::string, std::string>> shares;
    // Share 0 is 600000 with the name S999, share 11 is 600011 with S988, and share 129 is 600129
    // with S870. Ascending by code is therefore descending by name, and a name sort cannot pass by
    // leaving the rows alone.
    for (int i = 0; i < 130; i++)
    {
        // Six digits, or a letter and three digits, and the terminator fit in the eight bytes.
        char szCode[8], szName[8];
        sprintf(szCode, "%06d", 600000 + i);
        sprintf(szName, "S%03d", 999 - i);
        shares.push_back({szName, szCode});
    }
    const std::vector<MarketCase> markets = {{0x1100, shares, 1000},
                                     {0x5100, {{"OVS", "OV0001"}}, 1000},
                                     {0x4500, {{"FUT", "IF0001"}}, 1000}};
    for (const MarketCase& market : markets)
    {
        std::vector<SubMarketInfo> infos;
        std::vector<MarketStockRecord> records;
        const WORD wKind = market.wType == 0x1100 ? 1 : 1;
        // The sub-market and its stocks carry the market type plus 1, so the shares of market
        // 0x1100 are looked up as 0x1101, the overseas stock as 0x5101 and the future as 0x4501.
        infos.push_back(markettest::MakeSub("sub", (WORD)(market.wType + wKind), 0, (short)market.stocks.size(),
                                            market.nUnit, 2));
        // The 10000 in the stock record is the price the changes are measured from. At unit 1000
        // it reads 10.00, so a newest price of 10500 shows as +10.50 with a change of +0.50 and
        // +5.00 percent.
        for (const auto& s : market.stocks)
            records.push_back(markettest::MakeStock(s.first.c_str(), (WORD)(market.wType + wKind), s.second.c_str(),
                                                    10000, 0));
        std::string strBlock = markettest::MakeMarketBlock("mkt", market.wType, 20240305, 1, infos, records);
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)records.size(), &pTable, NULL, NULL, TRUE);
    }
}

// Returns the entry that the market table itself holds, not a copy. Callers compare it by address
// with what the grid returns and must not delete it.
StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return FindStockByKey(&key, FALSE);
}

// The index runs from 0 to 129, the shares that AddMarkets makes. With the shares listed in order,
// share i stands in row i + 1, as row 0 is the heading.
StockEntry* Share(int i)
{
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    return Stock(0x1101, szCode);
}

// Row number, name, code, newest price, change, change in percent, total volume and the two
// statistics columns, in that order. Tests find a column by its id and not by its place; those
// that need another one, such as 10170 or 10122, add it themselves.
const std::vector<WORD> kColumns = {10073, 10047, 10058, 10049, 10050, 10057, 10051, 10128, 10130};

// A report grid in a host window, showing stocks on one page of nRows.
struct ReportFixture : public testing::Test
{
    // The order matters: the stocks must exist before a test lists them, the hooks stand before
    // the grid window is created so that a request made on the way reaches the spy, and the host
    // window comes before the grid that is its child.
    void SetUp() override
    {
        AddMarkets();
        g_cycles.clear();
        g_pfnSubmitRequests = &SpySubmit;
        // With this filter the grid drops an answer whose index or requester field is not that of
        // its last request. The tests with a stale and a foreign answer depend on it; pushes carry
        // index 0 and are taken all the same.
        g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
        host.reset(new GridHost(700, 400, true));
        ASSERT_NE(0u, grid.Create(CRect(0, 0, 680, 380), host->Wnd(), 0));
        grid.SetFixedRowCount(1);
        for (WORD wId : kColumns)
            grid.AddColumn(wId);
        grid.SetFixedColumnCount(1);
    }
    void TearDown() override
    {
        // The grid is a member of the fixture and not a heap object, so it must not delete itself
        // when its window is destroyed. The flag has to be cleared before DestroyWindow.
        grid.m_bAutoDelete = 0;
        if (grid.m_hWnd != NULL)
            grid.DestroyWindow();
        // The hooks are program-wide pointers; clearing them keeps a later test from writing into
        // g_cycles without having asked for it.
        g_pfnSubmitRequests = NULL;
        g_pfnGridAnswerFilter = NULL;
    }
    // Stocks 0..nStocks-1 of the shares, page {1, nRows}.
    void ShowShares(int nStocks, int nRows)
    {
        std::vector<StockEntry*> stocks;
        for (int i = 0; i < nStocks; i++)
            stocks.push_back(Share(i));
        grid.SetStocksFromKeys(stocks.data(), (int)stocks.size());
        // Page rows count from 1 because row 0 is the heading, so ShowShares(30, 10) lists 30
        // stocks but gives a grid of 11 rows, with share 0 in row 1.
        GridPageRange page = {1, (short)nRows};
        grid.ShowPage(&page);
    }
    // An answer in an event, handed to the grid.
    void Feed(std::string strPacket, long lTotal = -1)
    {
        // The packet is taken by value because the event holds a writable pointer to it: the grid
        // works on this copy, and the caller can feed its own string again unchanged. The pointer
        // is good only until Feed returns.
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = lTotal >= 0 ? lTotal : (long)strPacket.size();
        // Received equal to total marks the transfer as finished, in line with COMM_DATA_COMPLETE.
        event.lReceived = event.lTotal;
        event.pPacket = (BYTE*)&strPacket[0];
        grid.HandleAnswer(&event);
    }
    // Makes the 20-byte head of an answer: type at 0, request index at 2, requester at 4 and
    // record count at 16. The count is written four bytes wide, so a sorted page answer, which
    // keeps its total at 18, must have that total written after this call.
    std::string Head(WORD wType, long lCount, BYTE cIndex)
    {
        std::string s(20, '\0');
        memcpy(&s[0], &wType, 2);
        s[2] = (char)cIndex;
        // The requester is the grid's own address squeezed into 32 bits. The same value stands at
        // offset 4 of its requests, and an answer with other bytes there is not taken.
        const DWORD dwMe = AddressToField32(&grid);
        memcpy(&s[4], &dwMe, 4);
        memcpy(&s[16], &lCount, 4);
        return s;
    }
    // One real-time record of a Shanghai share (key, head, 112-byte body).
    static std::string Record(const StockEntry* pStock, long lNewest, long lVolume = 0, long lLot = 100)
    {
        // The layout is 8 bytes of key, 24 bytes of head and then the body, whose length depends
        // on the market. In the body the newest price is at 12, the volume at 16 and the lot size
        // at 104; what is not set stays zero.
        std::string s(32 + GetRealTimeBodySize(pStock->m_key.wMarketType), '\0');
        memcpy(&s[0], &pStock->m_key, 8);
        memcpy(&s[32 + 12], &lNewest, 4);
        memcpy(&s[32 + 16], &lVolume, 4);
        // The lot is written only where the body reaches that far: 32 + 104 + 4 bytes are needed,
        // and writing into a shorter body would run past the string.
        if (s.size() >= 32 + 108)
            memcpy(&s[32 + 104], &lLot, 4);
        return s;
    }
    CString Cell(int nRow, WORD wId) { return grid.GetDisplayText(nRow, grid.GetColumnIndex(wId)); }
    // Shares 0..11 of a market report in pages, sorted on the server by the
    // column of the id.
    void SortSharesOnServer(WORD wSortId, BOOL bAscending)
    {
        std::vector<StockEntry*> stocks;
        for (int i = 0; i < 12; i++)
            stocks.push_back(Share(i));
        grid.SetStocksFromKeys(stocks.data(), 12);
        ReportDataParam param;
        memset(&param, 0, sizeof(param));
        param.dwFlags = REPORT_KIND_MARKET;
        param.key.wMarketType = 0x1101;
        grid.SetReportDataParam(param);
        grid.SetRowPaging(TRUE);
        // Thirteen rows are the heading and the twelve shares, so the whole list stands on one
        // page.
        ASSERT_TRUE(grid.BuildPages(13, -1, 0));
        grid.SetSortColumn(grid.GetColumnIndex(wSortId), bAscending);
        ASSERT_TRUE(grid.IsSortedOnServer());
    }

    // Declared before the grid, so it is destroyed after it: the parent window is still there
    // while the grid member goes away.
    std::unique_ptr<GridHost> host;
    CKqGridTable grid;
};

} // namespace

TEST_F(ReportFixture, ANewReportGridHasNoModeNoSortAndTheSharedCursors)
{
    EXPECT_EQ(-1, grid.GetReportMode());
    EXPECT_EQ(-1, grid.GetAutoPageMode());
    EXPECT_EQ(-1, grid.m_nRequestIndex);
    for (int i = 0; i < 3; i++)
        EXPECT_NE(nullptr, CKqGridTable::GetReportCursor(i)) << i;
    // Row 0 of an empty grid and an index far past an empty list both give a null pointer, so
    // callers can ask without checking the range first.
    EXPECT_EQ(nullptr, grid.GetRowStock(0));
    EXPECT_EQ(nullptr, grid.GetStockAt(500));
    // With a count of 0 the array is not read, so its single null pointer never becomes an entry
    // of the list.
    StockEntry* none = NULL;
    grid.SetStocksFromKeys(&none, 0);
    EXPECT_EQ(0, grid.m_stocks.GetSize());
}

TEST_F(ReportFixture, TenVisibleRowsGiveOneRealTimeRequestWithSlotsByRow)
{
    ShowShares(30, 10);
    ASSERT_EQ(11, grid.GetRowCount());
    grid.RequestData();
    ASSERT_EQ(1u, g_cycles.size());
    ASSERT_EQ(1u, g_cycles[0].packets.size());
    const std::string& p = g_cycles[0].packets[0];
    EXPECT_EQ(0x0201, At<WORD>(p, 0));
    EXPECT_EQ(g_cycles[0].cIndex, (BYTE)p[2]);
    EXPECT_EQ(AddressToField32(&grid), At<DWORD>(p, 4));
    // Eleven slots for ten rows: slot r belongs to grid row r, and slot 0, the heading's, stays
    // zero. Row 1 is found at 20 + 8 = 28.
    EXPECT_EQ(11, At<short>(p, 16));
    EXPECT_EQ(6, At<short>(p, 18));
    // 20 bytes of head, 88 for the eleven slots and 8 more behind them, 116 in all. The count at
    // offset 16 does not cover those last eight.
    ASSERT_EQ(20u + 8 * 11 + 8, p.size());
    EXPECT_EQ(std::string(8, '\0'), p.substr(20, 8));
    for (int r = 1; r <= 10; r++)
        EXPECT_EQ(0, memcmp(p.data() + 20 + 8 * r, &Share(r - 1)->m_key, 8)) << r;
    EXPECT_EQ(1, g_cycles[0].nFlags);
}

TEST_F(ReportFixture, SeveralMarketListSendsOnePacketPerServerKindTheOverseasOneEndingWithTheCombinedKey)
{
    // The overseas stock stands between the two shares, so the test also shows that stocks are
    // gathered by server kind and keep their order within it.
    std::vector<StockEntry*> stocks = {Share(0), Stock(0x5101, "OV0001"), Share(1)};
    grid.SetStocksFromKeys(stocks.data(), 3);
    ReportDataParam param;
    memset(&param, 0, sizeof(param));
    param.dwFlags = REPORT_KIND_MULTI_MARKET;
    grid.SetReportDataParam(param);
    GridPageRange page = {1, 3};
    grid.ShowPage(&page);
    grid.RequestData();
    ASSERT_EQ(1u, g_cycles.size());
    ASSERT_EQ(2u, g_cycles[0].packets.size());
    // The last packet built comes first, the others after it.
    const std::string& overseas = g_cycles[0].packets[0];
    const std::string& shanghai = g_cycles[0].packets[1];
    // Here the keys start right at byte 20, without an empty slot for the heading. The count is
    // still one more than the two keys.
    EXPECT_EQ(3, At<short>(shanghai, 16));
    EXPECT_EQ(0, memcmp(shanghai.data() + 20, &Share(0)->m_key, 8));
    EXPECT_EQ(0, memcmp(shanghai.data() + 28, &Share(1)->m_key, 8));
    EXPECT_EQ(3, At<short>(overseas, 16));
    // The stock's own key is at 20 and the combined key at 28: two bytes of market type, 0x5C00,
    // followed by the code at 30.
    ASSERT_EQ(20u + 8 * 4, overseas.size());
    EXPECT_EQ(0x5C00, At<WORD>(overseas, 28));
    EXPECT_EQ(0, memcmp(overseas.data() + 30, "XGX", 3));
    EXPECT_EQ(6, At<short>(overseas, 18));
}

TEST_F(ReportFixture, ServerSortedColumnSendsTheSortedPageRequestAndLocalSortsSendRealTime)
{
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 12; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 12);
    ReportDataParam param;
    memset(&param, 0, sizeof(param));
    param.dwFlags = REPORT_KIND_LIST;
    grid.SetReportDataParam(param);
    grid.AddColumn(10126);
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(13, -1, 0));
    ASSERT_NE(nullptr, grid.GetCurPageRange());
    grid.SetSortColumn(grid.GetColumnIndex(10126), FALSE);
    grid.RequestData();
    ASSERT_EQ(1u, g_cycles.size());
    ASSERT_EQ(1u, g_cycles[0].packets.size());
    const std::string& p = g_cycles[0].packets[0];
    EXPECT_EQ(0x0203, At<WORD>(p, 0));
    // The packet does not repeat the column id 10126 but carries 10059 at this offset, so the id
    // of the shown column and the id of the sort field on the server must not be mixed up.
    EXPECT_EQ(10059, At<long>(p, 28));
    // A market report has its own market type here, as in the turnover test with 0x1101. A list
    // report carries 0x0800 instead.
    EXPECT_EQ(0x0800, At<WORD>(p, 20));
    // The direction byte: 1 for the descending sort chosen above, 0 for an ascending one.
    EXPECT_EQ(1, (BYTE)p[26]);
    // The number of rows on the page, without the heading. The count at offset 16 is this number
    // plus 3, which gives 15.
    EXPECT_EQ(12, At<short>(p, 32));
    EXPECT_EQ(12 + 3, At<short>(p, 16));
    EXPECT_EQ(2, g_cycles[0].nFlags);
    // The list report became a list of several markets.
    EXPECT_EQ((DWORD)REPORT_KIND_MULTI_MARKET, grid.GetReportDataParam().dwFlags & REPORT_KIND_MASK);

    // By name, ascending: the page shows the names in order and the
    // request is the unsorted one.
    g_cycles.clear();
    grid.SetSortColumn(grid.GetColumnIndex(10047), TRUE);
    grid.RequestData();
    ASSERT_EQ(1u, g_cycles.size());
    EXPECT_EQ(0x0201, At<WORD>(g_cycles[0].packets.back(), 0));
    // Starts at row 2 so that row r - 1 is never the heading. The comparison is strict, as no two
    // shares have the same name.
    for (int r = 2; r < grid.GetRowCount(); r++)
        EXPECT_LT(strcmp(Cell(r - 1, 10047), Cell(r, 10047)), 0) << r;
    // Of the shares 0 to 11 the last has the smallest name: 999 - 11 = 988.
    EXPECT_STREQ("S988", Cell(1, 10047));
}

TEST_F(ReportFixture, SortedPageAnswerWithAnotherTotalResizesTheListAndRebuildsThePages)
{
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 12; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 12);
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(13, -1, 0));
    // A step of 1 takes a new index as if a request had just gone out. The answer below carries it
    // and so passes the filter.
    const BYTE cIndex = AdvanceRequestIndex(1);
    std::string s = Head(0x0203, 2, cIndex);
    // The list holds 12 stocks, so a total of 40 tells the grid that the server's list has another
    // length.
    const short nTotal = 40;
    memcpy(&s[18], &nTotal, 2);
    memcpy(&s[16], "\x02\x00", 2);
    s += Record(Share(50), 10500) + Record(Share(51), 9500);
    Feed(s);
    // Forty stocks and the entry at index 0, which belongs to the heading row. The two records
    // fill only the first two places of the new list.
    EXPECT_EQ(41, grid.m_stocks.GetSize());
    EXPECT_EQ(41, grid.GetTotalDataRows());
    EXPECT_EQ(Share(50), grid.GetRowStock(1));
    EXPECT_STREQ("+10.50", Cell(1, 10049));
    // The sign tells on which side of the previous close the price lies, not that the price is
    // negative: 9500 at unit 1000 is 9.50, below 10.00.
    EXPECT_STREQ("-9.50", Cell(2, 10049));
}

// A page the server sorts stays live: its request and each of its answers
// name the securities shown, which the server is to push; a push reaches
// the row of its own security, and the page asks for its order again.
TEST_F(ReportFixture, ASortedPageKeepsItsRowsPushedAndAsksForItsOrderAgainAfterAPush)
{
    ASSERT_NO_FATAL_FAILURE(SortSharesOnServer(10057, FALSE));
    // Gathers the securities from the grid at the moment of the call, so the same lambda gives the
    // page before and after an answer. Rows without a stock are passed over.
    auto shown = [&] {
        std::vector<const StockEntry*> rows;
        for (int r = 1; r < grid.GetRowCount(); r++)
            if (const StockEntry* pStock = grid.GetRowStock(r))
                rows.push_back(pStock);
        return rows;
    };
    auto isPageRequest = [](const SubmittedCycle& cycle) {
        return cycle.packets.size() == 1 && At<WORD>(cycle.packets[0], 0) == 0x0203;
    };

    // The request: the sorted page, with the rows shown until it comes.
    grid.RequestData();
    ASSERT_EQ(1u, g_cycles.size());
    ASSERT_TRUE(isPageRequest(g_cycles[0]));
    EXPECT_EQ(shown(), g_cycles[0].stocks);

    // The answer puts other securities on the page: they are the ones pushed.
    g_cycles.clear();
    // A step of 0 gives the index of the request just sent, so this is an answer to that request
    // and not to a new one.
    const BYTE cIndex = AdvanceRequestIndex(0);
    std::string answer = Head(0x0203, 2, cIndex);
    const short nTotal = 12;
    memcpy(&answer[18], &nTotal, 2);
    memcpy(&answer[16], "\x02\x00", 2);
    answer += Record(Share(7), 10700) + Record(Share(3), 10300);
    Feed(answer);
    ASSERT_EQ(Share(7), grid.GetRowStock(1));
    ASSERT_EQ(Share(3), grid.GetRowStock(2));
    // The answer itself causes one more cycle. It has no packet because nothing needs to be asked;
    // it only hands over the securities now on the page in place of those shown before.
    ASSERT_EQ(1u, g_cycles.size());
    EXPECT_TRUE(g_cycles[0].packets.empty());
    EXPECT_EQ(0x402, g_cycles[0].nFlags);
    EXPECT_EQ(shown(), g_cycles[0].stocks);
    EXPECT_EQ(Share(7), g_cycles[0].stocks.front());

    // A push of the second row's security shows in that row, and the page
    // is asked for again once the pushes are taken.
    g_cycles.clear();
    // A push answers no request and carries index 0. Its record finds its row by the security's
    // key: share 3 stands in row 2 since the answer above.
    Feed(Head(0x0A01, 1, 0) + Record(Share(3), 11100));
    EXPECT_STREQ("+11.10", Cell(2, 10049));
    EXPECT_STREQ("+10.70", Cell(1, 10049));
    EXPECT_TRUE(g_cycles.empty()) << "the order is asked for after the burst, not at each push";
    // The new request comes out of the message loop and not out of Feed, so the queue has to run
    // before it can be seen.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !g_cycles.empty(); }, "the sorted page asked for again"));
    ASSERT_EQ(1u, g_cycles.size());
    EXPECT_TRUE(isPageRequest(g_cycles[0]));
    EXPECT_EQ(shown(), g_cycles[0].stocks);
}

// A page of 12 shares sorted on the server by price, asked for once; its
// answers of two shares come as further pages of that request.
struct SortedPageFixture : public ReportFixture
{
    void SetUp() override
    {
        // The base must come first: it creates the grid and the spy that SortSharesOnServer and
        // RequestData need.
        ReportFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(SortSharesOnServer(10049, TRUE));
        // One request is enough for the tests built on this fixture: AnswerPage always answers
        // with its index, so the answers after the first are taken too.
        grid.RequestData();
    }
    // The page's answer: the two shares at the two prices.
    void AnswerPage(int nFirst, long lFirst, int nSecond, long lSecond)
    {
        std::string answer = Head(0x0203, 2, AdvanceRequestIndex(0));
        // The same total as the list has, so an answer changes which shares stand on the page but
        // not the number of rows, unlike the test that resizes the list.
        const short nTotal = 12;
        memcpy(&answer[18], &nTotal, 2);
        answer += Record(Share(nFirst), lFirst) + Record(Share(nSecond), lSecond);
        Feed(answer);
    }
    std::vector<int> Widths()
    {
        std::vector<int> widths;
        for (int c = 0; c < grid.GetColumnCount(); c++)
            widths.push_back(grid.GetColumnWidth(c));
        return widths;
    }
};

// The columns are fitted to the first page's texts; a page of shorter
// texts (another sort, the page asked again) leaves every column where it
// stood, a longer text only widens columns, and a grid of another width
// is fitted afresh.
TEST_F(SortedPageFixture, APageOfOtherTextsKeepsTheColumnsWhereTheyStood)
{
    const int nPrice = grid.GetColumnIndex(10049);
    // 12345670 at unit 1000 is 12345.67, which makes the price column wider than the 10.20 of the
    // next answer would need.
    AnswerPage(7, 12345670, 3, 10300);
    ASSERT_STREQ("+12345.67", Cell(1, 10049));
    const std::vector<int> fitted = Widths();

    AnswerPage(2, 10200, 3, 10300);
    ASSERT_STREQ("+10.20", Cell(1, 10049));
    EXPECT_EQ(fitted, Widths()) << "a page of shorter prices";

    // 1234567890 at unit 1000 is 1234567.89, two digits longer than the first price, and the raw
    // value still fits a 32-bit long.
    AnswerPage(5, 1234567890, 3, 10300);
    ASSERT_STREQ("+1234567.89", Cell(1, 10049));
    const std::vector<int> widened = Widths();
    EXPECT_GT(widened[nPrice], fitted[nPrice]);
    // Columns left of the price must keep their exact width. From the price column on a column may
    // grow, but none may shrink.
    for (int c = 0; c < grid.GetColumnCount(); c++)
        EXPECT_TRUE(c < nPrice ? widened[c] == fitted[c] : widened[c] >= fitted[c])
            << "column " << c << " from " << fitted[c] << " to " << widened[c];

    // Another width: fitted to the texts again, the price column narrower.
    grid.MoveWindow(0, 0, 600, 380);
    AnswerPage(2, 10200, 3, 10300);
    EXPECT_LT(grid.GetColumnWidth(nPrice), fitted[nPrice]);
}

// The focus row stays the highlighted row when its page is answered again
// with other securities in it.
TEST_F(SortedPageFixture, TheFocusRowKeepsItsHighlightThroughThePagesAnswers)
{
    AnswerPage(7, 10700, 3, 10300);
    grid.SetFocusCell(2, grid.GetColumnIndex(10049));
    // The highlight is given to row 2 and not to a security. After the next answer row 2 holds
    // share 5 instead of share 3 and must still be the highlighted row.
    grid.SetRowsHighlight(NULL, 2, 2, TRUE, 0);
    AnswerPage(2, 10200, 5, 10500);
    ASSERT_EQ(Share(5), grid.GetRowStock(2));
    for (int c = 0; c < grid.GetColumnCount(); c++)
    {
        EXPECT_EQ((DWORD)(GVIS_SELECTED | GVIS_HIGHLIGHT), grid.GetItemState(2, c) & (GVIS_SELECTED | GVIS_HIGHLIGHT))
            << "column " << c;
        EXPECT_EQ(0u, grid.GetItemState(1, c) & (GVIS_SELECTED | GVIS_HIGHLIGHT)) << "column " << c;
    }
    // Exactly one selected cell for each column: the second answer neither lost cells of the row
    // nor left cells of another row in the map.
    EXPECT_EQ(grid.GetColumnCount(), grid.m_selectedCells.GetCount());
}

TEST_F(ReportFixture, AnswerRowsShowPriceAndChangeInTheRiseColour)
{
    ShowShares(10, 10);
    const BYTE cIndex = AdvanceRequestIndex(1);
    std::string s = Head(0x0201, 1, cIndex);
    memcpy(&s[16], "\x01\x00\x00\x00", 4);
    s += Record(Share(3), 10500);
    Feed(s);
    // Share 3 is in row 4. From 10000 to 10500 the change is 500, shown as +0.50, and 500 of 10000
    // is 5.00 percent.
    EXPECT_STREQ("+10.50", Cell(4, 10049));
    EXPECT_STREQ("+5.00", Cell(4, 10057));
    EXPECT_STREQ("+0.50", Cell(4, 10050));
    // Painted without the sign in the rise colour.
    EXPECT_EQ((COLORREF)0x3C3CFF, GridColor(GRIDCOLOR_RISE));
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    GridPicture picture(host->Wnd());
    RECT rc;
    ASSERT_TRUE(grid.GetCellRect(4, grid.GetColumnIndex(10049), &rc));
    // Counts pixels of the exact colour. A handful is asked for instead of a fixed number, as the
    // count depends on the font and its smoothing.
    int nRise = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            nRise += picture.At(x, y) == 0x3C3CFF;
    EXPECT_GT(nRise, 5);
    // An answer for an older request is not taken.
    std::string stale = Head(0x0201, 1, (BYTE)(cIndex - 1));
    stale += Record(Share(3), 11000);
    Feed(stale);
    EXPECT_STREQ("+10.50", Cell(4, 10049));
    // Nor one of another requester.
    std::string other = Head(0x0201, 1, cIndex);
    memset(&other[4], 0x11, 4);
    other += Record(Share(3), 11000);
    Feed(other);
    EXPECT_STREQ("+10.50", Cell(4, 10049));
}

TEST_F(ReportFixture, OverClaimingAnswerAppliesOnlyTheWholeRecordsItHolds)
{
    ShowShares(10, 10);
    const BYTE cIndex = AdvanceRequestIndex(1);
    // The head claims three records but the packet holds two and a half. The number of records to
    // apply has to follow from the bytes present and not from the claim.
    std::string s = Head(0x0201, 3, cIndex);
    s += Record(Share(0), 10100) + Record(Share(1), 10200);
    const std::string third = Record(Share(2), 10300);
    s += third.substr(0, third.size() / 2);
    Feed(s);
    EXPECT_STREQ("+10.10", Cell(1, 10049));
    EXPECT_STREQ("+10.20", Cell(2, 10049));
    // The cut record already contains the key of share 2 and its price, so an empty cell shows
    // that the half record was dropped as a whole.
    EXPECT_STREQ("", Cell(3, 10049));
}

TEST_F(ReportFixture, PushesFlashTheRowByTheDirectionOfThePriceForHalfASecond)
{
    // 110 rows on the page, far more than the window can show, so that the end of the test has a
    // row 105 to push to.
    ShowShares(120, 110);
    std::string first = Head(0x0201, 2, AdvanceRequestIndex(1)) + Record(Share(0), 10000) + Record(Share(1), 10000);
    Feed(first);
    // A price equal to the previous close has a blank where the sign would stand, which keeps the
    // texts the same length.
    ASSERT_STREQ(" 10.00", Cell(1, 10049));
    struct Case
    {
        int nStock;
        long lPrice;
        COLORREF crFlash;
    };
    // Both rows start at 10000: share 0 goes to 10100 and flashes in the rise colour, share 1
    // stays at 10000 and flashes white. Even a push without a price change starts a flash.
    const Case cases[] = {{0, 10100, GridColor(GRIDCOLOR_RISE)}, {1, 10000, RGB(255, 255, 255)}};
    for (const Case& c : cases)
    {
        std::string push = Head(0x0A01, 1, 0) + Record(Share(c.nStock), c.lPrice);
        Feed(push);
        EXPECT_EQ(c.crFlash, grid.GetRowFlashColor(c.nStock + 1)) << c.nStock;
    }
    // Row 1 is still flashing from the rise to 10100 when 9900 comes, so the colour must change to
    // that of the latest move.
    std::string lower = Head(0x0A01, 1, 0) + Record(Share(0), 9900);
    Feed(lower);
    EXPECT_EQ(GridColor(GRIDCOLOR_FALL), grid.GetRowFlashColor(1));
    EXPECT_STREQ("-9.90", Cell(1, 10049));
    // The flashes are ended by the message loop, so the test has to pump messages; merely waiting
    // would leave the colours standing.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return grid.GetRowFlashColor(1) == GRID_NO_COLOR && grid.GetRowFlashColor(2) == GRID_NO_COLOR;
    }, "the flashes to end"));
    EXPECT_EQ(GRID_NO_COLOR, grid.GetRowFlashColor(1));
    EXPECT_EQ(GRID_NO_COLOR, grid.GetRowFlashColor(2));
    // A push after the flashes ended flashes its row anew, and that flash
    // ends too.
    std::string again = Head(0x0A01, 1, 0) + Record(Share(1), 10200);
    Feed(again);
    EXPECT_EQ(GridColor(GRIDCOLOR_RISE), grid.GetRowFlashColor(2));
    EXPECT_EQ(GRID_NO_COLOR, grid.GetRowFlashColor(1));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.GetRowFlashColor(2) == GRID_NO_COLOR; }, "the new flash to end"));
    // Row 105 is updated without a flash.
    std::string pushFar = Head(0x0A01, 1, 0) + Record(Share(104), 10600);
    Feed(pushFar);
    EXPECT_STREQ("+10.60", Cell(105, 10049));
    EXPECT_EQ(GRID_NO_COLOR, grid.GetRowFlashColor(105));
}

// A push redraws only the cells whose text changed: with the changed-price
// highlight off, the window must show what a full repaint draws.
TEST_F(ReportFixture, APushLeavesTheWindowAsAFullRepaintDrawsIt)
{
    ShowShares(30, 12);
    // The starting prices are 10000, 10010, 10020 and 10030, one step apart, so that the table of
    // pushes can keep some rows equal while others move.
    std::string first = Head(0x0201, 4, AdvanceRequestIndex(1));
    for (int i = 0; i < 4; i++)
        first += Record(Share(i), 10000 + i * 10);
    Feed(first);
    ::UpdateWindow(grid.m_hWnd);
    const long kPushes[][4] = {{10100, 10010, 10020, 10030},    // row 1 rises
                               {10200, 10010, 10020, 10030},    // row 1 again: only its changed cells
                               {9900, 10010, 10000, 10040}};    // fall, equal, fall, rise
    for (const auto& prices : kPushes)
    {
        std::string push = Head(0x0A01, 4, 0);
        for (int i = 0; i < 4; i++)
            push += Record(Share(i), prices[i]);
        Feed(push);
        // The window as the push left it, then as a full repaint draws it.
        RECT rc;
        grid.GetClientRect(&rc);
        // The copy has to be taken before the full picture is made, for the repaint would cover up
        // what the push had left in the window.
        HDC hWindow = ::GetDC(grid.m_hWnd);
        HDC hLeft = ::CreateCompatibleDC(hWindow);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hWindow, rc.right, rc.bottom);
        HGDIOBJ hOld = ::SelectObject(hLeft, hBitmap);
        ::BitBlt(hLeft, 0, 0, rc.right, rc.bottom, hWindow, 0, 0, SRCCOPY);
        ::ReleaseDC(grid.m_hWnd, hWindow);
        // The grid stands at the origin of the host, so the same x and y mean the same pixel in
        // both pictures.
        GridPicture full(host->Wnd());
        int nDiffer = 0;
        POINT ptFirst = {-1, -1};
        // The counter is raised only where the pixels differ, and its old value is 0 just once, so
        // ptFirst keeps the topmost difference and the leftmost one in that line.
        for (int y = 0; y < rc.bottom; y++)
            for (int x = 0; x < rc.right; x++)
                if (::GetPixel(hLeft, x, y) != full.At(x, y) && nDiffer++ == 0)
                    ptFirst = {x, y};
        EXPECT_EQ(0, nDiffer) << "first at " << ptFirst.x << "," << ptFirst.y << " after the push of " << prices[0];
        ::SelectObject(hLeft, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hLeft);
    }
}

// The window as the pushes left it, without a repaint.
class WindowNow
{
public:
    // Copies the client area from the window's own device context into a memory bitmap. No paint
    // is asked for, so an area still waiting to be painted appears in its old state, and the later
    // Count calls are not affected by further drawing.
    explicit WindowNow(CWnd* pWnd)
    {
        ::GetClientRect(pWnd->m_hWnd, &m_rc);
        HDC hWindow = ::GetDC(pWnd->m_hWnd);
        m_hDC = ::CreateCompatibleDC(hWindow);
        m_hBitmap = ::CreateCompatibleBitmap(hWindow, m_rc.right, m_rc.bottom);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        ::BitBlt(m_hDC, 0, 0, m_rc.right, m_rc.bottom, hWindow, 0, 0, SRCCOPY);
        ::ReleaseDC(pWnd->m_hWnd, hWindow);
    }
    // The old bitmap goes back into the context first, because GDI does not delete a bitmap that
    // is still selected.
    ~WindowNow()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // Counts the pixels of exactly the colour cr. The rectangle is in client coordinates, with
    // right and bottom not included, as the grid's GetCellRect gives it.
    int Count(const RECT& rc, COLORREF cr) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += ::GetPixel(m_hDC, x, y) == cr;
        return n;
    }

private:
    RECT m_rc;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// With the switch on, a push draws each changed price of a flashing row at
// once in the highlight style (the data-tip box, the text in the colour of
// the move); other changed cells are drawn as usual; after half a second
// the row is back in its normal colours.
TEST_F(ReportFixture, APushDrawsTheChangedPricesOfAFlashingRowInTheHighlightStyle)
{
    grid.AddColumn(10052);
    grid.RebuildColumnIndex();
    ShowShares(3, 3);
    Feed(Head(0x0201, 2, AdvanceRequestIndex(1)) + Record(Share(0), 10000) + Record(Share(1), 10000));
    ::UpdateWindow(grid.m_hWnd);
    // A colour that no other part of the grid is expected to use, so that one pixel of it is proof
    // of the highlight style.
    const COLORREF kBox = RGB(0, 0, 200);
    LineStyleItem* pBack = GetDisplaySettings()->GetDataTipBackItem();
    ASSERT_NE(nullptr, pBack);
    // The display settings belong to the whole program. The colour is kept here and put back at
    // the end of the test.
    const COLORREF crKeep = pBack->m_crColor;
    pBack->m_crColor = kBox;
    GetDisplaySettings()->SetOptionBits(PRICE_FLASH_SWITCH, 0);
    // Share 0 rises with a new total; share 1 keeps its price with a new 现手.
    std::string push = Head(0x0A01, 2, 0) + Record(Share(0), 10100, 5000);
    std::string equal = Record(Share(1), 10000);
    const long lCurrent = 300;
    // Counted from the start of the record: 8 bytes of key and then 4 into the head. This is the
    // current volume, which is not part of the body.
    memcpy(&equal[8 + 4], &lCurrent, 4);
    // Both records travel in one packet, matching the count of 2 in the head.
    Feed(push + equal);
    auto CellRect = [&](int nRow, WORD wId) {
        RECT rc = {0, 0, 0, 0};
        grid.GetCellRect(nRow, grid.GetColumnIndex(wId), &rc);
        return rc;
    };
    {
        // No message is pumped between the push and this copy, so the box must have been drawn by
        // HandleAnswer itself.
        WindowNow now(&grid);
        EXPECT_GT(now.Count(CellRect(1, 10049), kBox), 0) << "现价 in the box";
        EXPECT_GT(now.Count(CellRect(1, 10049), GridColor(GRIDCOLOR_RISE)), 0) << "in the rise colour";
        EXPECT_GT(now.Count(CellRect(1, 10050), kBox), 0) << "涨跌 too";
        EXPECT_EQ(0, now.Count(CellRect(1, 10051), kBox)) << "总手 changed but is no price";
        EXPECT_GT(now.Count(CellRect(2, 10052), kBox), 0) << "现手 of an equal price";
        EXPECT_GT(now.Count(CellRect(2, 10052), RGB(255, 255, 255)), 0) << "in white";
        EXPECT_EQ(0, now.Count(CellRect(2, 10049), kBox)) << "an unchanged price is not redrawn";
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return grid.GetRowFlashColor(1) == GRID_NO_COLOR && grid.GetRowFlashColor(2) == GRID_NO_COLOR;
    }, "the flashes to end"));
    {
        WindowNow now(&grid);
        RECT rc;
        grid.GetClientRect(&rc);
        EXPECT_EQ(0, now.Count(rc, kBox)) << "the rows are back in their normal colours";
    }
    // With the switch off nothing is drawn in the style.
    GetDisplaySettings()->ClearOptionBits(PRICE_FLASH_SWITCH, 0);
    Feed(Head(0x0A01, 1, 0) + Record(Share(0), 10200, 6000));
    {
        WindowNow now(&grid);
        EXPECT_EQ(0, now.Count(CellRect(1, 10049), kBox));
    }
    pBack->m_crColor = crKeep;
}

// A push whose price no longer fits widens its column and the grid is
// repainted whole: that repaint draws the changed prices of the flashing
// rows in the highlight style, as a push that widens nothing does at once;
// the paints after it draw them plain.
TEST_F(ReportFixture, APushThatWidensAColumnStillDrawsItsChangedPricesInTheHighlightStyle)
{
    ShowShares(3, 3);
    Feed(Head(0x0201, 2, AdvanceRequestIndex(1)) + Record(Share(0), 10000) + Record(Share(1), 10000));
    ::UpdateWindow(grid.m_hWnd);
    // The switch on, the style's box in a colour of its own while the test runs.
    struct FlashBox
    {
        // Switches the style on for the life of the object. The destructor undoes it even when an
        // ASSERT leaves the test early, so the next test does not start with the box colour or the
        // switch.
        FlashBox() : pBack(GetDisplaySettings()->GetDataTipBackItem()), crKeep(pBack->m_crColor)
        {
            pBack->m_crColor = RGB(0, 0, 200);
            GetDisplaySettings()->SetOptionBits(PRICE_FLASH_SWITCH, 0);
        }
        ~FlashBox()
        {
            GetDisplaySettings()->ClearOptionBits(PRICE_FLASH_SWITCH, 0);
            pBack->m_crColor = crKeep;
        }
        // Declared before crKeep on purpose: members are initialised in the order of declaration,
        // and crKeep reads its value through this pointer.
        LineStyleItem* pBack;
        COLORREF crKeep;
    } flash;
    const COLORREF kBox = flash.pBack->m_crColor;
    const int nPrice = grid.GetColumnIndex(10049);
    const int nWidth = grid.GetColumnWidth(nPrice);
    Feed(Head(0x0A01, 1, 0) + Record(Share(0), 1234567890));
    ASSERT_GT(grid.GetColumnWidth(nPrice), nWidth) << "the price widened its column";
    ::UpdateWindow(grid.m_hWnd);
    // The rectangle is read after the push, since the wider column has moved the cell's right
    // edge.
    RECT rc = {0, 0, 0, 0};
    ASSERT_TRUE(grid.GetCellRect(1, nPrice, &rc));
    {
        WindowNow now(&grid);
        EXPECT_GT(now.Count(rc, kBox), 0) << "现价 in the box";
        EXPECT_GT(now.Count(rc, GridColor(GRIDCOLOR_RISE)), 0) << "in the rise colour";
        RECT rcOther = {0, 0, 0, 0};
        ASSERT_TRUE(grid.GetCellRect(2, nPrice, &rcOther));
        EXPECT_EQ(0, now.Count(rcOther, kBox)) << "the other row's price did not change";
    }
    ::RedrawWindow(grid.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    {
        // The row may still be flashing at this point; what has passed is the one repaint that
        // owed the highlight.
        WindowNow now(&grid);
        EXPECT_EQ(0, now.Count(rc, kBox)) << "a later paint draws the price plain";
    }
}

// A market with fixed report texts (Setting\NegativeIndex.ini): a stock's
// text for a column is shown instead of its value, without a sign.
TEST_F(ReportFixture, AFixedTextOfTheMarketReplacesTheValueOfItsColumn)
{
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    ::CreateDirectoryA(strSetting, NULL);
    // Opens the file in binary mode so that the line ends are written just as given. The ASSERT
    // leaves only the lambda and not the test.
    auto Write = [&](LPCSTR lpszName, const std::string& text) {
        FILE* f = fopen(strSetting + lpszName, "wb");
        ASSERT_NE(nullptr, f);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    };
    // The first file only names the market, 1100, with no value. The texts of its stocks are in
    // the file named after the market.
    Write("NegativeIndex.ini", "[SHOWVALUE]\r\n1100=\r\n");
    // A stock's entry lists column id and text in pairs, parted by the byte 2. The literal is
    // split after \x02 because a hex escape takes in all the hex digits that follow, and the 10047
    // would become part of it.
    Write("1100.ini", std::string("[INFO]\r\n600000=10049=停牌\x02") + "10047=特别名称\r\n");
    // Loading comes before ShowShares because the fixed name is expected as soon as the page is
    // shown, before any answer.
    LoadMarketTextList();
    ShowShares(3, 3);
    EXPECT_STREQ("特别名称", Cell(1, 10047));
    EXPECT_STREQ("S998", Cell(2, 10047));
    Feed(Head(0x0201, 2, AdvanceRequestIndex(1)) + Record(Share(0), 10500) + Record(Share(1), 10500));
    EXPECT_STREQ("停牌", Cell(1, 10049));
    EXPECT_STREQ("+0.50", Cell(1, 10050)) << "the other columns keep their values";
    EXPECT_STREQ("+10.50", Cell(2, 10049)) << "a stock without texts";
    // The loaded texts and the two files would otherwise replace names and prices in the tests
    // that run later.
    FreeMarketTexts();
    ::DeleteFileA(strSetting + "NegativeIndex.ini");
    ::DeleteFileA(strSetting + "1100.ini");
}

TEST_F(ReportFixture, TheSameNumberWrittenTwiceTouchesTheCellOnce)
{
    ShowShares(3, 3);
    const int nCol = grid.GetColumnIndex(10049);
    const int nBefore = grid.m_nCellsTouched;
    EXPECT_EQ(1, grid.SetCellNumber(1, nCol, 10500, 10000, 1000, 2, CELLW_COLUMN_INDEX));
    // The second write succeeds as well, but finds the same number in the cell, so the touch
    // counter goes up by one and not by two.
    EXPECT_EQ(1, grid.SetCellNumber(1, nCol, 10500, 10000, 1000, 2, CELLW_COLUMN_INDEX));
    EXPECT_EQ(nBefore + 1, grid.m_nCellsTouched);
    // A column the grid does not show.
    EXPECT_EQ(0, grid.SetCellNumber(1, 10055, 1, 0, 1, 0, CELLW_COLUMN_ID));
    // The two writers report a column that is not shown in different ways: SetCellNumber gives 0,
    // SetCellText gives -1.
    EXPECT_EQ(-1, grid.SetCellText(1, 10055, "x", CELLW_COLUMN_ID));
}

TEST_F(ReportFixture, StatisticsAnswerWritesEachFieldIntoTheColumnOfItsSign)
{
    ShowShares(3, 3);
    // A known text in the neighbouring column, to show that a negative value goes to 10130 and
    // leaves 10128 as it was.
    grid.SetCellText(1, 10128, "7", CELLW_COLUMN_ID);
    std::string s = Head(0x0509, 0, AdvanceRequestIndex(1));
    const short nSubType = 101;
    // The subtype takes the place where other answers have their count. This answer keeps its
    // record count in four extra bytes at 20, so the records start at 24.
    memcpy(&s[16], &nSubType, 2);
    s += std::string(4, '\0');
    const long lCount = 1;
    memcpy(&s[20], &lCount, 4);
    // A record of 18 bytes: the 8-byte key and then the values, of which only the first is set.
    std::string record(18, '\0');
    memcpy(&record[0], &Share(0)->m_key, 8);
    const short nValue = -3;
    memcpy(&record[8], &nValue, 2);
    s += record;
    Feed(s);
    EXPECT_STREQ("-3", Cell(1, 10130));
    EXPECT_STREQ("7", Cell(1, 10128));
    // A record count beyond the bytes reads nothing past them.
    memcpy(&s[20], "\xFF\xFF\x00\x00", 4);
    Feed(s);
    EXPECT_STREQ("-3", Cell(1, 10130));
}

TEST_F(ReportFixture, FillersByMarketClass)
{
    ShowShares(3, 3);
    grid.AddColumn(10170);
    StockEntry* pShare = Share(0);
    std::string rec = Record(pShare, 10500, 123400, 0);
    // The body of a record starts at 32 and its head at 8, right behind the key. The filler is
    // called directly, so no request or answer is needed; 10000 is the previous close.
    grid.FillRow(1, pShare, 1000, 2, 10000, (const BYTE*)rec.data() + 32, (const BYTE*)rec.data() + 8, 0, 24);
    EXPECT_STREQ("+1234", Cell(1, 10051));   // lot 0 counts as 100
    EXPECT_STREQ("", Cell(1, 10170));       // a share leaves the futures column alone

    // Futures with no previous close: 涨跌 and 涨幅% are 0.
    StockEntry* pFuture = Stock(0x4501, "IF0001");
    std::string fut(32 + GetRealTimeBodySize(0x4501), '\0');
    const long lNewest = 3500;
    memcpy(&fut[32 + 12], &lNewest, 4);
    // A previous close of 0 would be the divisor of the percentage. The filler has to give 0 for
    // both change columns and still show the newest price, 3500 as 3.50.
    grid.FillRow(2, pFuture, 1000, 2, 0, (const BYTE*)fut.data() + 32, (const BYTE*)fut.data() + 8, 0, 24);
    char szZero[64];
    FormatQuoteValue(0, 0, 1000, 2, szZero, 0);
    EXPECT_STREQ(szZero, Cell(2, 10050));
    FormatQuoteValue(0, 0, 1, 2, szZero, 0);
    EXPECT_STREQ(szZero, Cell(2, 10057));
    EXPECT_STREQ("+3.50", Cell(2, 10170));

    char szTime[16];
    // The arguments after the buffer are the minute of trading, the length of the morning session,
    // and the starts of afternoon and morning in minutes of the day. Minute 0 is 570, which is
    // 09:30.
    CKqGridTable::FormatMinuteTime(szTime, 0, 120, 780, 570);
    EXPECT_STREQ("09:30", szTime);
    // Minute 120 still belongs to the morning: 570 + 120 = 690, which is 11:30.
    CKqGridTable::FormatMinuteTime(szTime, 120, 120, 780, 570);
    EXPECT_STREQ("11:30", szTime);
    // The first minute past the morning counts on from the afternoon's start: 780 + (121 - 120) =
    // 781, which is 13:01.
    CKqGridTable::FormatMinuteTime(szTime, 121, 120, 780, 570);
    EXPECT_STREQ("13:01", szTime);
}

TEST_F(ReportFixture, FinanceValuesKeepTheirSignInTheLevelColourAndSortLocally)
{
    FinanceMap parsed(17);
    const float values[][2] = {{-3.5f, 0}, {2.25f, 0}, {-7.0f, 0}};
    for (int i = 0; i < 3; i++)
    {
        float record[39] = {};
        record[11] = values[i][0];   // element 12: column 11172
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        // Finance records are stored under the market 0x1100, though the shares themselves have
        // the type 0x1101.
        ASSERT_TRUE(parsed.Add(0x1100, szCode, record));
    }
    ASSERT_EQ(3, InstallFinanceTable(parsed));
    grid.InsertGridColumn(11172, 1, FALSE);
    ShowShares(4, 4);
    EXPECT_STREQ("-3.500", Cell(1, 11172));
    EXPECT_STREQ("2.250", Cell(2, 11172));
    EXPECT_STREQ("0.000", Cell(4, 11172));   // no finance record
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    {
        GridPicture picture(host->Wnd());
        RECT rc;
        ASSERT_TRUE(grid.GetCellRect(1, grid.GetColumnIndex(11172), &rc));
        // The text of row 1 is -3.500, so a colour chosen by sign would draw it in the fall
        // colour. Both colours are counted to show that it is not.
        int nLevel = 0, nFall = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
            {
                nLevel += picture.At(x, y) == GridColor(GRIDCOLOR_FLAT);
                nFall += picture.At(x, y) == GridColor(GRIDCOLOR_FALL);
            }
        EXPECT_GT(nLevel, 5);
        EXPECT_EQ(0, nFall);
    }
    // A local sort by the finance column, then the other direction from
    // the cached values.
    grid.SortStockRows(11172, 1, 4, TRUE);
    // Ascending, the order is -7.0 for share 2, -3.5 for share 0, 0 for share 3, which has no
    // record, and 2.25 for share 1.
    EXPECT_EQ(Share(2), grid.GetStockAt(1));
    EXPECT_EQ(Share(0), grid.GetStockAt(2));
    EXPECT_EQ(Share(1), grid.GetStockAt(4));
    EXPECT_DOUBLE_EQ(-7.0, grid.GetSortValue(Share(2)));
    // The finance table is dropped before the second sort on purpose: read afresh, the values
    // would be gone, so the reversed order can only come from those cached by the first sort.
    FreeFinanceData(TRUE);
    grid.SortStockRows(11172, 1, 4, FALSE);
    EXPECT_EQ(Share(1), grid.GetStockAt(1));
    EXPECT_EQ(Share(2), grid.GetStockAt(4));
    // Unsorting shows the page in code order and leaves no sort.
    grid.SetRowPaging(TRUE);
    // Five rows: the heading and the four shares.
    ASSERT_TRUE(grid.BuildPages(5, -1, 0));
    grid.SetSortColumn(grid.GetColumnIndex(11172), FALSE);
    grid.ClearSort();
    EXPECT_EQ(-1, grid.m_sortCache.columnId);
    EXPECT_EQ(-1, grid.GetSortColumn());
    EXPECT_EQ(Share(0), grid.GetStockAt(1));
    EXPECT_EQ(Share(3), grid.GetStockAt(4));
    EXPECT_STREQ("600000", Cell(1, 10058));
}

namespace {

// The test grid: its column set's stored columns are its columns.
class CSetGrid : public CKqGridTable
{
public:
    // Adds the columns of the stored set before the base class does its part, so the base finds
    // them present. AddColumn refuses an id that is already shown, so a repeated call does not
    // double a column.
    int InitColumns(LPCSTR lpszColumnSet) override
    {
        CWordArray ids;
        ReadColumnSet(lpszColumnSet, ids);
        for (INT_PTR i = 0; i < ids.GetSize(); i++)
            AddColumn(ids[i]);
        m_strLastSetName = lpszColumnSet;
        return CKqGridTable::InitColumns(lpszColumnSet);
    }
};

// Stores a set as one section of the profile file, with the position from 0 as key and the column
// id as value. Keys beyond the new length would remain from an earlier, longer set; SetUp deletes
// the file before it writes.
void WriteColumnSet(LPCSTR lpszName, const std::vector<int>& ids)
{
    const CString strPath = GetColumnSetFilePath();
    for (size_t i = 0; i < ids.size(); i++)
    {
        char szKey[16], szValue[16];
        sprintf(szKey, "%d", (int)i);
        sprintf(szValue, "%d", ids[i]);
        ::WritePrivateProfileStringA(lpszName, szKey, szValue, strPath);
    }
}

// Reads the test profile. A key that does not exist gives an empty text, which is how the tests
// see that nothing was remembered.
CString ProfileValue(LPCSTR lpszSection, LPCSTR lpszKey)
{
    char szValue[128] = "";
    ::GetPrivateProfileStringA(lpszSection, lpszKey, "", szValue, sizeof(szValue), GridTestProfilePath());
    return szValue;
}

struct ColumnSetFixture : public testing::Test
{
    // The set file is deleted first, so that sets written by another test, such as the sixteen of
    // the menu test, do not show up here. The grid gets no columns yet; a test applies a set or
    // adds its own.
    void SetUp() override
    {
        AddMarkets();
        ::DeleteFileA(GetColumnSetFilePath());
        // The six sets have the same four columns. A test can therefore tell from a column count
        // of 4 that a set was applied, but has to look at the name to know which.
        for (LPCSTR lpszName : {"股票", "港股", "基金", "债券", "期货", "外汇"})
            WriteColumnSet(lpszName, {10073, 10047, 10049, 10057});
        host.reset(new GridHost(600, 800, true));
        ASSERT_NE(0u, grid.Create(CRect(0, 0, 580, 780), host->Wnd(), 0));
        grid.SetFixedRowCount(1);
    }
    void TearDown() override
    {
        grid.m_bAutoDelete = 0;
        if (grid.m_hWnd != NULL)
            grid.DestroyWindow();
    }
    // Describes the report by market type and kind. The rest of the structure is zero, so two
    // calls differ only in what is passed in.
    void SetMarket(WORD wType, DWORD dwFlags = REPORT_KIND_MARKET)
    {
        ReportDataParam param;
        memset(&param, 0, sizeof(param));
        param.lBoxKind = REPORT_BOX_KIND;
        param.dwFlags = dwFlags;
        param.key.wMarketType = wType;
        grid.SetReportDataParam(param);
    }
    std::unique_ptr<GridHost> host;
    CSetGrid grid;
};

} // namespace

TEST_F(ColumnSetFixture, WithoutAProfileEntryTheMarketChoosesTheSet)
{
    EXPECT_STREQ("", grid.GetColumnSetName());   // no tab name
    grid.SetTabName("行情");
    struct Case
    {
        WORD wType;
        DWORD dwFlags;
        const char* pszSet;
    };
    // The sub-market decides before the market: 0x1104 and 0x1108 give the funds and 0x1103 the
    // bonds, while 0x1101 of the same market gives the shares. The entry 0x2100 as a list shows
    // that the market counts only for a market report.
    const Case cases[] = {{0x2100, REPORT_KIND_MARKET, "港股"}, {0x1104, REPORT_KIND_MARKET, "基金"},
                          {0x1108, REPORT_KIND_MARKET, "基金"}, {0x1103, REPORT_KIND_MARKET, "债券"},
                          {0x4500, REPORT_KIND_MARKET, "期货"}, {0x5200, REPORT_KIND_MARKET, "期货"},
                          {0x5100, REPORT_KIND_MARKET, "股票"}, {0x8100, REPORT_KIND_MARKET, "外汇"},
                          {0x2100, REPORT_KIND_LIST, "股票"}, {0x1101, REPORT_KIND_MARKET, "股票"}};
    for (const Case& c : cases)
    {
        SetMarket(c.wType, c.dwFlags);
        EXPECT_STREQ(c.pszSet, grid.GetColumnSetName()) << std::hex << c.wType;
    }
    // "缺省" in the profile counts as nothing remembered.
    AfxGetApp()->WriteProfileString("报表TAB对应的抬头", "行情", "缺省");
    // The market is set again after the profile was written, and the answer is still the set
    // chosen by the market.
    SetMarket(0x2100);
    EXPECT_STREQ("港股", grid.GetColumnSetName());
}

TEST_F(ColumnSetFixture, ChoosingASetRemembersItForTheTabUnlessTheGridFeedsAPageView)
{
    SetMarket(0x2100);
    grid.SetTabName("香港");
    ASSERT_EQ(1, grid.SetColumnSet("期货"));
    EXPECT_STREQ("期货", ProfileValue("报表TAB对应的抬头", "香港"));
    // The choice is kept twice, once by tab name alone and once in a section for the market:
    // 0x2100 is filed under 2000.
    EXPECT_STREQ("期货", ProfileValue("2000-报表标签设置", "香港"));
    EXPECT_EQ(4, grid.GetColumnCount());
    EXPECT_EQ(2, grid.GetFixedColumnCount());
    EXPECT_EQ(1, grid.GetColumnIndex(10047));
    // A grid whose stocks go to a page view keeps no choice.
    CSetGrid linked;
    linked.SetReportDataParam(grid.GetReportDataParam());
    linked.SetTabName("联动");
    // The pointer to a linked view is what marks the grid as feeding a page view. With it set, the
    // chosen set is not written to the profile.
    linked.m_pLinkedView = host->Wnd();
    linked.SetColumnSet("基金");
    EXPECT_STREQ("", ProfileValue("报表TAB对应的抬头", "联动"));
    EXPECT_STREQ("", ProfileValue("2000-报表标签设置", "联动"));
    linked.m_pLinkedView = NULL;
    // A default set without stored rows is not applied.
    EXPECT_EQ(0, grid.SetColumnSet("缺省股票"));
    // The four columns of the set applied before are still there: a refused set must not leave the
    // grid without columns.
    EXPECT_EQ(4, grid.GetColumnCount());
}

TEST_F(ColumnSetFixture, KeyColumnsKeepTheirOrderAsFixedColumns)
{
    // The ids are added in mixed order. After the rebuild 10073, 10058 and 10047 stand in front in
    // that fixed order, although 10047 was added before 10058, and the three become the fixed
    // columns.
    grid.AddColumn(10049);
    grid.AddColumn(10073);
    grid.AddColumn(10047);
    grid.AddColumn(10058);
    grid.RebuildColumnIndex();
    EXPECT_EQ(0, grid.GetColumnIndex(10073));
    EXPECT_EQ(1, grid.GetColumnIndex(10058));
    EXPECT_EQ(2, grid.GetColumnIndex(10047));
    EXPECT_EQ(3, grid.GetColumnIndex(10049));
    EXPECT_EQ(3, grid.GetFixedColumnCount());
    EXPECT_EQ(-1, grid.AddColumn(10047));   // shown already
    EXPECT_EQ(-1, grid.AddColumn(1));       // not in the catalogue
}

TEST_F(ColumnSetFixture, ALongListShowsThirtyRowsThenAllAfterTheRowCountTimer)
{
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 45; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 45);
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS | GRIDINIT_ROWS;
    info.strColumnSet = "股票";
    grid.InitGrid(&info);
    // The info structure also carries results back: the number of columns the set gave.
    EXPECT_EQ(4, info.nColumns);
    // The first showing stops at 30 rows and the heading. The rest comes with a timer, so the 46
    // rows can be seen only after the message loop has run.
    EXPECT_EQ(31, grid.GetRowCount());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.GetRowCount() == 46; }, "the rows of all 45 securities"));
    EXPECT_STREQ(Share(44)->GetName(), grid.GetDisplayText(45, grid.GetColumnIndex(10047)));
}

TEST_F(ColumnSetFixture, TheTabSetMenuHoldsTwentySetsAtMost)
{
    // Sixteen more sets and the six of SetUp make 22, two more than the menu takes.
    for (int i = 0; i < 16; i++)
    {
        char szName[16];
        sprintf(szName, "组%02d", i);
        WriteColumnSet(szName, {10047, 10049, 10050, 10057});
    }
    // Sets only the name, without applying the set, which is enough for the check mark in the
    // menu.
    grid.SetColumnSetName("港股");
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_EQ(20, grid.AppendTabMenu(&menu));
    EXPECT_EQ(20u, menu.GetMenuItemCount());
    char szText[128] = "";
    ::GetMenuStringA(menu.GetSafeHmenu(), 27448 + 1, szText, sizeof(szText), MF_BYCOMMAND);
    // Item ids count up from 27448 in the order of the sets, so + 1 is the second one. Its text is
    // the set's name and the headings of the first three of its four columns, with dots for the
    // rest.
    EXPECT_STREQ("港股:序,名称,现价...", szText);
    MENUITEMINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    ::GetMenuItemInfoA(menu.GetSafeHmenu(), 27448 + 1, FALSE, &info);
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    // Choosing item 3 applies the set 债券.
    grid.SendMessage(WM_COMMAND, 27448 + 3, 0);
    EXPECT_STREQ("债券", grid.m_strColumnSetName);
    EXPECT_EQ(4, grid.GetColumnCount());
}

TEST_F(ReportFixture, BarCellsScaleBetweenTheColumnBoundsAndDrawNothingWithoutAScale)
{
    const int nCol = grid.InsertGridColumn(11068, 1, FALSE);
    ASSERT_GE(nCol, 0);
    ColumnRecord* pRecord = grid.GetColumnRecord(nCol);
    ASSERT_NE(nullptr, pRecord);
    ASSERT_TRUE(*pRecord->mask & COLMASK_HBAR);
    ShowShares(3, 3);
    // Counts the bar's pixels in the cell of a row. The queue is pumped first so that a text just
    // set has been drawn.
    auto RisePixels = [&](int nRow) {
        EXPECT_TRUE(testsupport::PumpThroughQueue());
        GridPicture picture(host->Wnd());
        RECT rc;
        grid.GetCellRect(nRow, nCol, &rc);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
            {
                // The bar's gradient runs from dark blue to the rise colour.
                const COLORREF cr = picture.At(x, y);
                n += GetRValue(cr) > 0x40 && GetGValue(cr) < 0x80 && GetBValue(cr) < 0xA0;
            }
        return n;
    };
    // The count without a bar serves as the base line, so that pixels belonging to the cell's
    // background or border do not disturb the comparison.
    const int nEmpty = RisePixels(1);   // no bar: the bounds are equal
    // The column's bounds become 3 and 1, so the three bars must differ in length although the
    // texts differ by one digit.
    grid.SetItemText(1, nCol, "+3");
    grid.SetItemText(2, nCol, "+2");
    grid.SetItemText(3, nCol, "+1");
    EXPECT_GT(RisePixels(1), RisePixels(2));
    EXPECT_GT(RisePixels(2), nEmpty);
    // Every value the same: maximum = minimum, no bar and no failure.
    for (int r = 1; r <= 3; r++)
        grid.SetItemText(r, nCol, "+1");
    EXPECT_EQ(nEmpty, RisePixels(1));
    // A value above the maximum draws nothing.
    CDC* pDC = grid.GetGridDC();
    // The drawing method is called directly with bounds of 5 and 1, since texts set in the grid
    // would move the maximum along with them.
    ASSERT_NE(nullptr, pDC);
    GridItemInfo item;
    item.row = 1;
    item.col = nCol;
    item.text = "+9";
    RECT rc = {0, 0, 60, 20};
    // A value that cannot be drawn is no failure: the method still returns a true value.
    EXPECT_TRUE(grid.DrawCellBar(pDC, 1, nCol, rc, item, 5.0f, 1.0f));
    grid.ReleaseDC(pDC);
}

TEST_F(ReportFixture, TurnoverSortOfAMarketReportCarriesTheFloatsAfterItsPayload)
{
    FinanceMap parsed(17);
    float record[39] = {};
    // 12.5 hundreds are 1250 shares, the number expected in the packet at offset 40.
    record[8] = 12.5f;   // element 9: column 11157, tradable shares / 100
    ASSERT_TRUE(parsed.Add(0x1100, "600001", record));
    ASSERT_EQ(1, InstallFinanceTable(parsed));
    std::vector<StockEntry*> stocks = {Share(0), Share(1), Share(2)};
    grid.SetStocksFromKeys(stocks.data(), 3);
    ReportDataParam param;
    memset(&param, 0, sizeof(param));
    param.dwFlags = REPORT_KIND_MARKET;
    param.key.wMarketType = 0x1101;
    grid.SetReportDataParam(param);
    grid.AddColumn(10122);
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(4, -1, 0));
    grid.SetSortColumn(grid.GetColumnIndex(10122), TRUE);
    short nLength = 0;
    CPtrArray packets;
    CDWordArray lengths;
    // Called directly instead of through RequestData, so no cycle is recorded. The returned packet
    // belongs to the caller, who copies and deletes it.
    BYTE* p = grid.MakeRequest(NULL, 9, nLength, -1, NULL, &packets, &lengths);
    ASSERT_NE(nullptr, p);
    const std::string s((const char*)p, nLength);
    delete[] p;
    EXPECT_EQ(0x0203, At<WORD>(s, 0));
    EXPECT_EQ(0x1101, At<WORD>(s, 20));
    EXPECT_EQ(0, (BYTE)s[26]);
    EXPECT_EQ(3, At<short>(s, 32));
    // G = 3 + (3 x 4 + 4) / 8 = 5; the floats from +36.
    EXPECT_EQ(5, At<short>(s, 16));
    // The count of 5 stands for units of eight bytes behind the 20-byte head, 60 bytes in all. The
    // floats lie at 36, 40 and 44.
    ASSERT_EQ(20u + 8 * 5, s.size());
    // The floats follow the rows of the page. Shares 0 and 2 have no finance record and send 0, so
    // that share 1 keeps its place.
    EXPECT_FLOAT_EQ(0.0f, At<float>(s, 36));
    EXPECT_FLOAT_EQ(1250.0f, At<float>(s, 40));
    EXPECT_FLOAT_EQ(0.0f, At<float>(s, 44));
    FreeFinanceData(TRUE);
}

// A share's row shows 换手率 (volume over the tradable shares) and 市盈率
// (newest over the earnings per share) from its finance record; a share
// without one shows neither.
TEST_F(ReportFixture, AShareRowShowsTurnoverAndPriceEarningsFromItsFinanceRecord)
{
    FinanceMap parsed(17);
    float record[39] = {};
    record[8] = 5000.0f;   // element 9: column 11157, tradable shares / 100
    record[34] = 0.5f;     // element 35: column 11195, earnings per share
    ASSERT_TRUE(parsed.Add(0x1100, "600000", record));
    ASSERT_EQ(1, InstallFinanceTable(parsed));
    ShowShares(3, 3);
    grid.AddColumn(10122);
    grid.AddColumn(10124);
    struct Case
    {
        int nRow;
        long lTurnover, lRatio;
    };
    // 123400 / (500000 x 0.0001) = 2468; 10500 / (0.5 x 1000) x 1000 = 21000.
    const Case cases[] = {{1, 2468, 21000}, {2, 0, 0}};
    for (const Case& c : cases)
    {
        StockEntry* pShare = Share(c.nRow - 1);
        std::string rec = Record(pShare, 10500, 123400, 0);
        grid.FillRow(c.nRow, pShare, 1000, 2, 10000, (const BYTE*)rec.data() + 32, (const BYTE*)rec.data() + 8, 0, 24);
        char szTurnover[64], szRatio[64];
        FormatQuoteValue(c.lTurnover, 0, 10000, 2, szTurnover, 0);
        // A price of 10.50 over earnings of 0.50 is 21, held as 21000 at unit 1000. The expected
        // text comes from the formatter itself, so the test checks the number and not the way it
        // is written.
        FormatQuoteValue(c.lRatio, 0, 1000, 2, szRatio, 0);
        EXPECT_STREQ(szTurnover, Cell(c.nRow, 10122)) << pShare->GetCode();
        EXPECT_STREQ(szRatio, Cell(c.nRow, 10124)) << pShare->GetCode();
    }
    FreeFinanceData(TRUE);
}

TEST_F(ReportFixture, ForexHongKongAndIndexFillers)
{
    // A second grid with other columns, above all 10170 without 10049, since the index filler
    // chooses its target by whether 10049 is shown.
    CKqGridTable other;
    ASSERT_NE(0u, other.Create(CRect(0, 0, 600, 300), host->Wnd(), 0));
    other.SetFixedRowCount(1);
    for (WORD wId : {10047, 10077, 10170, 10102, 10104, 10106, 10108, 10110})
        other.AddColumn(wId);
    other.RebuildColumnIndex();
    other.SetRowCount(4);
    auto Text = [&](int nRow, WORD wId) { return CString(other.GetDisplayText(nRow, other.GetColumnIndex(wId))); };

    // Forex 0.0123 at unit 10000: unit / newest = 81, so 3 decimals.
    StockEntry forex;
    forex.m_key.wMarketType = 0x8101;
    SetStockCode(forex.m_key, "EURXXX");
    std::string fx(32 + GetRealTimeBodySize(0x8101), '\0');
    const long lRate = 123;
    memcpy(&fx[32 + 12], &lRate, 4);
    // 10000 / 123 = 81.3008, which three decimals round to 81.301.
    other.FillRow(1, &forex, 10000, 4, 120, (const BYTE*)fx.data() + 32, (const BYTE*)fx.data() + 8, 0, 24);
    EXPECT_STREQ("+81.301", Text(1, 10077));

    // Hong Kong: five bid levels stepping down from 10.00 by the spread.
    StockEntry hk;
    hk.m_key.wMarketType = 0x2101;
    SetStockCode(hk.m_key, "00005");
    std::string h(32 + GetRealTimeBodySize(0x2101), '\0');
    // The spread between ask and bid is 50, or 0.05, and each lower bid level is one spread below
    // the one before: 10.00, 9.95 and so on to 9.80.
    const long lNewest = 10000, lBid = 10000, lAsk = 10050, lLot = 400;
    memcpy(&h[32 + 12], &lNewest, 4);
    memcpy(&h[32 + 24], &lBid, 4);
    memcpy(&h[32 + 28], &lAsk, 4);
    memcpy(&h[32 + 104], &lLot, 4);
    other.FillRow(2, &hk, 1000, 2, 9000, (const BYTE*)h.data() + 32, (const BYTE*)h.data() + 8, 0, 24);
    const char* kLevels[] = {"+10.00", "+9.95", "+9.90", "+9.85", "+9.80"};
    // The ids of the five levels lie two apart, from 10102 to 10110. The plus sign comes from the
    // previous close of 9000, below the lowest level.
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(kLevels[i], Text(2, (WORD)(10102 + 2 * i))) << i;

    // An index in a grid with 10170 and without 10049: newest in 10170.
    StockEntry index;
    index.m_key.wMarketType = 0x1100;
    SetStockCode(index.m_key, "1A0001");
    std::string x(32 + GetRealTimeBodySize(0x1100), '\0');
    const long lIndex = 3012340;
    memcpy(&x[32 + 12], &lIndex, 4);
    other.FillRow(3, &index, 1000, 2, 3000000, (const BYTE*)x.data() + 32, (const BYTE*)x.data() + 8, 0, 24);
    EXPECT_STREQ("+3012.34", Text(3, 10170));
    // With 10049 shown too, only 10049 is written.
    grid.AddColumn(10170);
    ShowShares(1, 1);
    grid.FillRow(1, &index, 1000, 2, 3000000, (const BYTE*)x.data() + 32, (const BYTE*)x.data() + 8, 0, 24);
    EXPECT_STREQ("+3012.34", Cell(1, 10049));
    EXPECT_STREQ("", Cell(1, 10170));
    // This grid is a local object that the fixture's TearDown does not know, so the test clears
    // the flag and destroys the window itself.
    other.m_bAutoDelete = 0;
    other.DestroyWindow();
}

TEST_F(ReportFixture, StockCollectionsFollowTheListTheScreenAndTheRowPrices)
{
    grid.AddColumn(10059);
    ShowShares(12, 10);
    CPtrArray inOrder;
    // The order collection takes the whole list of twelve, though the page shows ten.
    EXPECT_EQ(12, grid.CollectStocksInOrder(inOrder));
    EXPECT_EQ(Share(0), inOrder[0]);
    EXPECT_EQ(Share(11), inOrder[11]);
    // Sorted by a quote column, the rows of the page are the order.
    grid.SetSortColumn(grid.GetColumnIndex(10049), FALSE);
    CPtrArray page;
    EXPECT_EQ(10, grid.SetRowCells(page, ROWCELLS_IN_ORDER));
    // A column of -1 takes the sort away, so that the collection by visible rows below starts from
    // the plain list.
    grid.SetSortColumn(-1, TRUE);

    CPtrArray visible;
    EXPECT_EQ(10, grid.SetRowCells(visible, ROWCELLS_VISIBLE));
    int nFirst = -1, nEnd = -1, nCount = -1;
    grid.GetCollectedRange(nFirst, nEnd, nCount);
    EXPECT_EQ(0, nFirst);
    EXPECT_EQ(10, nEnd);
    // The range ends at 10 while the count is 11, as the count includes the heading row.
    EXPECT_EQ(11, nCount);
    grid.ResetState();
    grid.GetCollectedRange(nFirst, nEnd, nCount);
    EXPECT_EQ(0, nEnd + nCount);
    EXPECT_EQ(-1, grid.GetReportMode());

    // A price column reads its own cell, any other column 现价.
    grid.SetCellText(1, 10049, "10.50", CELLW_COLUMN_ID);
    GridRowPrice price;
    // The code column holds no price, so the price is taken from column 10049 of the same row.
    ASSERT_TRUE(grid.GetRowPrice(1, grid.GetColumnIndex(10058), &price));
    EXPECT_DOUBLE_EQ(10.5, price.dPrice);
    EXPECT_TRUE(price.stock.m_key == Share(0)->m_key);
    grid.SetCellText(1, 10059, "9.80", CELLW_COLUMN_ID);
    ASSERT_TRUE(grid.GetRowPrice(1, grid.GetColumnIndex(10059), &price));
    EXPECT_DOUBLE_EQ(9.8, price.dPrice);
    // Row 0 is the heading and has no security, so no price is given.
    EXPECT_FALSE(grid.GetRowPrice(0, 0, &price));

    // Records copied in are the list; the report's own code is not compared.
    StockEntry entries[3];
    for (int i = 0; i < 3; i++)
        entries[i].CopyFrom(Share(20 + i));
    grid.SetStocksFromEntries(entries, 3);
    EXPECT_EQ(3, grid.GetStockCount());
    // The list refers to the array's own elements and does not copy them, so the array has to stay
    // valid while the grid uses the list. Index 3 is the third entry because index 0 belongs to
    // the heading.
    EXPECT_EQ(&entries[2], grid.GetStockAt(3));
    ReportDataParam param = grid.GetReportDataParam();
    SetStockCode(param.key, "000999");
    EXPECT_TRUE(grid.IsSameReport(param));
    // Flips one bit of the report kind, which the comparison has to notice, while the changed code
    // above was to be ignored.
    param.dwFlags ^= REPORT_KIND_BLOCK;
    EXPECT_FALSE(grid.IsSameReport(param));
}

TEST_F(ReportFixture, InitGridWritesTheFixedColumnsOrClearsThem)
{
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 5; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 5);
    grid.SetFixedColumnCount(3);
    // The grid is cut down to its heading so that the six rows afterwards must have been made by
    // InitGrid from the five stocks.
    grid.SetRowCount(1);
    GridInitInfo info;
    info.dwFlags = GRIDINIT_FIXED_CELLS;
    grid.InitGrid(&info);
    ASSERT_EQ(6, grid.GetRowCount());
    EXPECT_STREQ(Share(4)->GetName(), Cell(5, 10047));
    EXPECT_STREQ("600004", Cell(5, 10058));
    EXPECT_STREQ("5", Cell(5, 10073));

    info.dwFlags = 0x80000;
    // Now the rows follow this number and not the list: 3 and the heading make 4, though five
    // stocks are still listed.
    info.nRows = 3;
    grid.InitGrid(&info);
    ASSERT_EQ(4, grid.GetRowCount());
    for (WORD wId : {(WORD)10073, (WORD)10047, (WORD)10058})
        EXPECT_STREQ(GetNoValueText(), Cell(3, wId)) << wId;
}

// A paged report whose list becomes empty keeps only its heading: the rows
// of the list shown before do not stay behind as rows.
TEST_F(ReportFixture, AnEmptiedPagedListLeavesOnlyTheHeading)
{
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 3; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 3);
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(4, -1, 0));
    ASSERT_EQ(4, grid.GetRowCount());

    // The list is emptied while the grid still has its four rows; InitGrid has to take them away.
    grid.ResetStockList();
    GridInitInfo info;
    info.dwFlags = GRIDINIT_ROWS;
    grid.InitGrid(&info);
    EXPECT_EQ(grid.GetFixedRowCount(), grid.GetRowCount());
    EXPECT_EQ(nullptr, grid.GetRowStock(1));
}

TEST_F(ReportFixture, MenuCommandsSortAndAlignTheColumnUnderTheRightClick)
{
    // A list report on pages: the server ranks the page.
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 12; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 12);
    ReportDataParam param;
    memset(&param, 0, sizeof(param));
    param.dwFlags = REPORT_KIND_LIST;
    grid.SetReportDataParam(param);
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(13, -1, 0));
    const int nCol = grid.GetColumnIndex(10049);
    // Stands in for the right click, which would have noted the column. The menu commands below
    // carry no column of their own.
    grid.m_nMenuColumn = (short)nCol;
    // Command 27434 sorts descending and 27433 ascending. The sort also sends a request at once,
    // as the server ranks this page.
    grid.OnGridCommand(27434);
    EXPECT_EQ(nCol, grid.GetSortColumn());
    EXPECT_FALSE(grid.IsSortAscending());
    EXPECT_FALSE(g_cycles.empty());
    grid.OnGridCommand(27433);
    EXPECT_TRUE(grid.IsSortAscending());

    // A pointer to the live format of the cell, so the loop sees each command's effect without
    // fetching it again.
    DWORD* pFormat = grid.GetCellFormat(1, nCol);
    ASSERT_NE(nullptr, pFormat);
    const struct
    {
        UINT nId;
        DWORD dwAlign;
    } aligns[] = {{27441, DT_CENTER}, {27440, DT_RIGHT}, {27439, 0}};
    for (const auto& a : aligns)
    {
        grid.OnGridCommand(a.nId);
        EXPECT_EQ(a.dwAlign, *pFormat & (DT_CENTER | DT_RIGHT)) << a.nId;
    }
    *pFormat |= DT_RIGHT;

    // A shown catalogue column's record is made anew in its place.
    EXPECT_EQ(grid.GetColumnCount(), grid.RenewColumn(0, 10049));
    EXPECT_EQ(nCol, grid.GetColumnIndex(10049));
    EXPECT_EQ(10049, grid.GetColumnRecord(nCol)->m_wColumnId);
    EXPECT_EQ(nCol, grid.GetColumnIndexOf(grid.GetColumnRecord(nCol)));
    EXPECT_EQ(-1, grid.GetColumnIndexOf(NULL));
    // Renewing replaces only a column that is shown. 10126 is in no column here, so nothing is
    // added and the result is -1.
    EXPECT_EQ(-1, grid.RenewColumn(0, 10126));
}

TEST_F(ReportFixture, ExportWritesOneLinePerStockAndAnEmptyListAnEmptyFile)
{
    char szDir[MAX_PATH];
    ::GetTempPathA(sizeof(szDir), szDir);
    const CString strPath = CString(szDir) + "report-export.txt";
    auto ReadBack = [&]() {
        std::string s;
        if (FILE* f = fopen(strPath, "rb"))
        {
            char b[256];
            size_t n;
            while ((n = fread(b, 1, sizeof(b), f)) > 0)
                s.append(b, n);
            fclose(f);
        }
        return s;
    };
    grid.ResetStockList();
    EXPECT_EQ(0, grid.WriteStockList(strPath));
    EXPECT_EQ("", ReadBack());

    StockEntry forex;
    forex.m_key.wMarketType = 0x8100;
    SetStockCode(forex.m_key, "USDJPY");
    StockEntry::CopyTextField(forex.m_szName, 16, "美元日元");
    grid.AddStock(Share(0));
    grid.AddStock(&forex);
    EXPECT_EQ(2, grid.WriteStockList(strPath));
    const CString strName = Share(0)->GetName();
    // The market type is written as a signed 16-bit number: 0x1101 gives 4353, and 0x8100 gives
    // 33024 - 65536 = -32512. The second name is spelled out in its GBK bytes.
    EXPECT_EQ("4353 600000 " + std::string(strName) + "\r\n-32512 USDJPY \xC3\xC0\xD4\xAA\xC8\xD5\xD4\xAA\r\n", ReadBack());
    // The file cannot be opened, and this must be told apart from the 0 of an empty list.
    EXPECT_EQ(-1, grid.WriteStockList("Z:\\no\\such\\folder\\x.txt"));
    ::DeleteFileA(strPath);
}

TEST_F(ColumnSetFixture, TheTabNamesGoIntoThePageFileAndLoadingAppliesTheSet)
{
    SetMarket(0x2100);
    grid.SetTabName("港");
    ASSERT_EQ(1, grid.SetColumnSet("外汇"));
    CMemFile file;
    {
        // The archive lives in a block of its own because its destructor flushes the rest into the
        // memory file. The file may be rewound and read only after that.
        CArchive ar(&file, CArchive::store);
        grid.SerializeTab(ar);
    }
    file.SeekToBegin();
    CSetGrid loaded;
    ASSERT_NE(0u, loaded.Create(CRect(0, 0, 300, 300), host->Wnd(), 1));
    loaded.SetFixedRowCount(1);
    {
        CArchive ar(&file, CArchive::load);
        loaded.SerializeTab(ar);
    }
    EXPECT_STREQ("港", loaded.GetTabName());
    EXPECT_STREQ("外汇", loaded.m_strColumnSetName);
    EXPECT_EQ(4, loaded.GetColumnCount());
    // Of the set's four columns, 10073 and 10047 identify the row; they are also the ones that
    // become fixed.
    EXPECT_EQ(2, loaded.CountIdentityColumns());
    CWordArray ids;
    ids.Add(10049);
    // A set holding just a price column still counts 1, though 10049 was not among the two counted
    // in the loaded grid.
    EXPECT_EQ(1, CKqGridTable::CountIdentityColumnsOfSet(ids));
    CDWordArray indexes, none;
    EXPECT_EQ(1, loaded.FindColumnsOfId(10049, indexes));
    EXPECT_EQ((DWORD)loaded.GetColumnIndex(10049), indexes[0]);
    EXPECT_EQ(0, loaded.FindColumnsOfId(10126, none));
    loaded.m_bAutoDelete = 0;
    loaded.DestroyWindow();

    // ClearSort without a sort column does nothing; with one the grid ends
    // unsorted, the report mode cleared.
    grid.ClearSort();
    EXPECT_EQ(-1, grid.GetSortColumn());
    // A list report on pages, so the server can rank its first column.
    std::vector<StockEntry*> stocks;
    for (int i = 0; i < 12; i++)
        stocks.push_back(Share(i));
    grid.SetStocksFromKeys(stocks.data(), 12);
    SetMarket(0x1101, REPORT_KIND_LIST);
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(13, -1, 0));
    grid.ResetColumns(3);
    EXPECT_EQ(3, grid.GetReportMode());
    // The first column behind the fixed ones has the index of the fixed column count, and that is
    // the one the grid now sorts by.
    EXPECT_EQ(grid.GetFixedColumnCount(), grid.GetSortColumn());
    grid.ClearSort();
    EXPECT_EQ(-1, grid.GetSortColumn());
    EXPECT_EQ(-1, grid.GetReportMode());
}

TEST_F(ReportFixture, OnlyTheDrawnTextOfAPriceCellIsHit)
{
    ShowShares(3, 3);
    const int nCol = grid.GetColumnIndex(10049);
    grid.SetCellText(1, nCol, "10.50", CELLW_COLUMN_INDEX);
    RECT rc;
    ASSERT_TRUE(grid.GetCellRect(1, nCol, &rc));
    const int y = (rc.top + rc.bottom) / 2;
    GridCellPos cell = {-1, -1};
    // The price is drawn at the right of its cell, so a point three pixels from the right edge
    // lies on the text, while one near the left edge lies on empty ground.
    EXPECT_TRUE(grid.HitTestPriceText(CPoint(rc.right - 3, y), &cell));
    EXPECT_EQ(1, cell.row);
    EXPECT_EQ(nCol, cell.col);
    EXPECT_FALSE(grid.HitTestPriceText(CPoint(rc.left + 2, y), &cell));
    ASSERT_TRUE(grid.GetCellRect(1, grid.GetColumnIndex(10057), &rc));
    // The same place in the percentage column is no hit, as only a price column counts.
    EXPECT_FALSE(grid.HitTestPriceText(CPoint(rc.right - 3, y), &cell));
    grid.SetCellText(1, nCol, GetNoValueText(), CELLW_COLUMN_INDEX);
    ASSERT_TRUE(grid.GetCellRect(1, nCol, &rc));
    // The placeholder text for a missing value is drawn too, but it is no price and must not be
    // hit.
    EXPECT_FALSE(grid.HitTestPriceText(CPoint(rc.right - 3, y), &cell));
}

TEST_F(ReportFixture, ColumnIndexEntriesAreAddedOnlyForAbsentIdsAndRemovedOnce)
{
    const int nName = grid.GetColumnIndex(10047);
    ASSERT_GE(nName, 0);
    EXPECT_FALSE(grid.SetColumnIndex(10047, 7));     // present: kept
    EXPECT_EQ(nName, grid.GetColumnIndex(10047));
    // An id is entered although no such column exists. The index is a plain map that does not
    // check the grid, so it can hold entries the rebuild later drops.
    EXPECT_TRUE(grid.SetColumnIndex(10126, 3));
    EXPECT_EQ(3, grid.GetColumnIndex(10126));
    EXPECT_TRUE(grid.RemoveColumnIndex(10126));
    EXPECT_FALSE(grid.RemoveColumnIndex(10126));
    EXPECT_EQ(-1, grid.GetColumnIndex(10126));
    grid.RebuildColumnIndex();
    EXPECT_EQ(nName, grid.GetColumnIndex(10047));
}

TEST_F(ReportFixture, TheColumnIndexHasSixBucketsPerFiveColumnsAndAGridWithoutColumnsKeepsIt)
{
    CKqGridTable bare;
    EXPECT_TRUE(bare.SetColumnIndex(10126, 3));
    const UINT nBuckets = bare.m_columnIndex.GetHashTableSize();
    // Without columns the rebuild leaves early: the entry made by hand and the size of the hash
    // table both stay.
    EXPECT_EQ(0, bare.RebuildColumnIndex());
    EXPECT_EQ(3, bare.GetColumnIndex(10126));
    EXPECT_EQ(nBuckets, bare.m_columnIndex.GetHashTableSize());
    const WORD awIds[] = {10047, 10048, 10052, 10053, 10054, 10055, 10056, 10057, 10058, 10059};
    for (WORD wId : awIds)
        bare.AddColumn(wId);
    EXPECT_EQ(10, bare.RebuildColumnIndex());
    // Ten columns give 10 x 6 / 5 = 12 buckets.
    EXPECT_EQ(12u, bare.m_columnIndex.GetHashTableSize());
    // With columns present the rebuild starts from an empty index, so the entry made by hand is
    // gone.
    EXPECT_EQ(-1, bare.GetColumnIndex(10126));
    EXPECT_EQ(9, bare.GetColumnIndex(10059));
}

TEST_F(ReportFixture, FittingSizesOnlyTheWrittenColumnsFromTheirTexts)
{
    ShowShares(3, 3);
    std::vector<int> saved;
    // The catalogue widths are shared by the whole program and are put back at the end of the
    // test.
    for (int c = 0; c < grid.GetColumnCount(); c++)
        saved.push_back(GetColumnCatalogueWidth(grid.GetColumnRecord(c)));
    const int nCode = grid.GetColumnIndex(10058), nPrice = grid.GetColumnIndex(10049);
    const int nOther = grid.GetColumnIndex(10057);
    const int nOtherWidth = grid.GetColumnWidth(nOther);
    // Showing the page grew every column; here only two have texts written.
    for (int c = 0; c < grid.GetColumnCount(); c++)
        grid.GetColumnRecord(c)->m_nCharWidth = 0;
    // Four characters would be too few for the code column, which ends at 9: a short text does not
    // bring a column below its least width.
    grid.GetColumnRecord(nCode)->m_nCharWidth = 4;
    grid.GetColumnRecord(nPrice)->m_nCharWidth = 12;
    grid.FitColumnWidths();
    EXPECT_EQ(9, GetColumnCatalogueWidth(grid.GetColumnRecord(nCode)));
    const int nChars = GetColumnCatalogueWidth(grid.GetColumnRecord(nPrice));
    EXPECT_GE(nChars, 12);
    // Fitting uses up the measured width, so the next fit again sizes only the columns written
    // since.
    EXPECT_EQ(0, grid.GetColumnRecord(nPrice)->m_nCharWidth);
    EXPECT_EQ(nChars * grid.GetCharWidth(nPrice) + 1, grid.GetColumnWidth(nPrice));
    EXPECT_EQ(nOtherWidth, grid.GetColumnWidth(nOther));
    for (int c = 0; c < grid.GetColumnCount(); c++)
        SetColumnCatalogueWidth(grid.GetColumnRecord(c), saved[c]);
}

TEST_F(ReportFixture, SelectedRowsAreCollectedOnceAndTheMarkerColumnIsRefilled)
{
    grid.AddColumn(10075);
    ShowShares(6, 6);
    const int nMark = grid.GetColumnIndex(10075);
    // Row 4 is named twice and each row has two selected cells. The map's key is the row in the
    // high word and the column in the low one, so the repeat overwrites its entries and four cells
    // remain.
    for (int r : {4, 2, 4})
        for (int c : {1, 2})
            grid.m_selectedCells.SetAt(((DWORD)r << 16) | (DWORD)c, GridCellPos{r, c});
    CPtrArray kept;
    // The rows come once each and in rising order, whatever the order of the map. This mode leaves
    // the selection in place, and the next call, with mode 3, clears it.
    EXPECT_EQ(2, grid.SetRowCells(kept, ROWCELLS_SELECTED_KEEP));
    EXPECT_EQ(Share(1), kept[0]);
    EXPECT_EQ(Share(3), kept[1]);
    CPtrArray taken;
    EXPECT_EQ(2, grid.SetRowCells(taken, 3));
    EXPECT_EQ(0, grid.m_selectedCells.GetCount());

    grid.SetItemText(3, nMark, "x");
    grid.SetFocusCell(2, nMark);
    GridPageRange page = {1, 6};
    grid.RefreshMarkerColumn(&page);
    EXPECT_EQ(7, grid.GetRowCount());
    EXPECT_STREQ(" ", grid.GetDisplayText(3, nMark));
    // Refilling the column must not take the focus from its cell.
    EXPECT_TRUE(grid.GetItemState(2, nMark) & GVIS_FOCUSED);
}

TEST_F(ReportFixture, TheMarkColumnStarsTheSecuritiesOfTheReportInformationIndex)
{
    grid.AddColumn(10075);
    ShowShares(6, 6);
    const int nMark = grid.GetColumnIndex(10075);
    // One code on a line. The last belongs to no share shown, so it must not mark a row.
    const char szIndex[] = "600001\r\n600003\r\n000001\r\n";
    StoreReportInfoIndex((const BYTE*)szIndex, (long)strlen(szIndex), GetReportInfoCodes());
    GridPageRange page = {1, 6};
    grid.RefreshMarkerColumn(&page);
    // Row r shows share r - 1 (code 600000 + r - 1).
    const char* expected[] = {" ", "*", " ", "*", " ", " "};
    for (int r = 1; r <= 6; r++)
        EXPECT_STREQ(expected[r - 1], grid.GetDisplayText(r, nMark)) << "row " << r;
    // A new index replaces the old one.
    StoreReportInfoIndex((const BYTE*)"600005", 6, GetReportInfoCodes());
    grid.RefreshMarkerColumn(&page);
    for (int r = 1; r <= 6; r++)
        EXPECT_STREQ(r == 6 ? "*" : " ", grid.GetDisplayText(r, nMark)) << "row " << r;
    // The codes are kept for the whole program and would mark rows in later tests.
    GetReportInfoCodes().RemoveAll();
}

namespace {

// A Shenzhen share whose GBK name is wider than the name column's default.
const char kLongName[] = "模拟长名称股份A";

StockEntry* LongNameStock()
{
    // A flag of its own, as this market is added only when a test asks for the long name and not
    // by AddMarkets.
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        std::vector<SubMarketInfo> infos = {markettest::MakeSub("sz", 0x1201, 0, 1, 1000, 2)};
        std::vector<MarketStockRecord> records = {markettest::MakeStock(kLongName, 0x1201, "000001", 10000, 0)};
        std::string strBlock = markettest::MakeMarketBlock("sz", 0x1200, 20240305, 1, infos, records);
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), 1, &pTable, NULL, NULL, TRUE);
    }
    return Stock(0x1201, "000001");
}

// The catalogue widths are program-wide: each test puts back what it changed.
struct CatalogueWidths
{
    // Notes the widths by column position, so the grid should keep its columns in place while the
    // object lives. As a local of the test it is destroyed before TearDown, while the column
    // records still exist.
    explicit CatalogueWidths(CKqGridTable& grid) : m_grid(grid)
    {
        for (int c = 0; c < grid.GetColumnCount(); c++)
            m_widths.push_back(GetColumnCatalogueWidth(grid.GetColumnRecord(c)));
    }
    ~CatalogueWidths()
    {
        for (int c = 0; c < (int)m_widths.size() && c < m_grid.GetColumnCount(); c++)
            SetColumnCatalogueWidth(m_grid.GetColumnRecord(c), m_widths[c]);
    }
    CKqGridTable& m_grid;
    std::vector<int> m_widths;
};

// The columns of the leftmost and rightmost pixels of a cell's box that
// differ from the cell's background; {-1, -1} when none does.
std::pair<int, int> InkColumns(const GridPicture& picture, const RECT& rc)
{
    // The pixel just inside the corner is taken as background, past the border line and before any
    // text.
    const COLORREF crBack = picture.At(rc.left + 1, rc.top + 1);
    int nLeft = -1, nRight = -1;
    for (int x = rc.left; x <= rc.right; x++)
        for (int y = rc.top + 1; y < rc.bottom; y++)
            if (picture.At(x, y) != crBack)
            {
                if (nLeft < 0)
                    nLeft = x;
                nRight = x;
                // One inked pixel is enough for this x, so the rest of the column is skipped.
                break;
            }
    return {nLeft, nRight};
}

} // namespace

TEST_F(ReportFixture, WrittenTextsGrowTheirColumnsFromTheHeadingAndTheSortColumnKeepsRoom)
{
    ShowShares(3, 3);
    const int nPrice = grid.GetColumnIndex(10049), nAmount = grid.GetColumnIndex(10051);
    ColumnRecord* pPrice = grid.GetColumnRecord(nPrice);
    ColumnRecord* pAmount = grid.GetColumnRecord(nAmount);
    // The heading's length is the least a column is measured with; the + 1 in the checks is a
    // spare character.
    const int nTitle = pPrice->GetTitle().GetLength();
    pPrice->m_nCharWidth = 0;
    pAmount->m_nCharWidth = 0;
    // Without the grow flag a text only sets the heading's width.
    grid.SetCellText(1, nPrice, "123456789012", CELLW_COLUMN_INDEX);
    EXPECT_EQ(nTitle + 1, pPrice->m_nCharWidth);
    grid.SetCellText(2, nPrice, "x<sub>万</sub>", CELLW_COLUMN_INDEX | CELLW_GROW);
    // Without the marks the text is an x and one character of two GBK bytes, 3 in all, and the
    // spare one makes 4.
    EXPECT_EQ(std::max(nTitle + 1, 4), pPrice->m_nCharWidth) << "the sub marks take no room";
    grid.SetCellNumber(3, nPrice, 123456789, 0, 1000, 2, CELLW_COLUMN_INDEX | CELLW_GROW);
    const int nWide = (int)strlen(grid.GetDisplayText(3, nPrice)) + 1;
    EXPECT_EQ(nWide, pPrice->m_nCharWidth);
    // Only wider texts grow; the sort column's heading keeps two more.
    grid.SetCellNumber(3, nPrice, 1, 0, 1000, 2, CELLW_COLUMN_INDEX | CELLW_GROW);
    EXPECT_EQ(nWide, pPrice->m_nCharWidth);
    grid.SetSortColumn(nAmount, TRUE);
    grid.SetCellText(1, nAmount, "1", CELLW_COLUMN_INDEX | CELLW_GROW);
    // The heading, one spare character and two more because this is the sort column. The text of
    // one digit is too short to matter.
    EXPECT_EQ(pAmount->GetTitle().GetLength() + 1 + 2, pAmount->m_nCharWidth);
    grid.SetSortColumn(-1, TRUE);
    pPrice->m_nCharWidth = 0;
    pAmount->m_nCharWidth = 0;
}

TEST_F(ReportFixture, ALongNameIsDrawnWholeAfterTheAnswerAndPushesNeverNarrowAColumn)
{
    StockEntry* pLong = LongNameStock();
    ASSERT_NE(nullptr, pLong);
    ASSERT_STREQ(kLongName, pLong->GetName());
    CatalogueWidths saved(grid);
    const int nName = grid.GetColumnIndex(10047);
    // Four characters hold two Chinese ones, far too few for the name, so the test begins with a
    // column that cuts it off.
    SetColumnCatalogueWidth(grid.GetColumnRecord(nName), 4);
    grid.SetColumnWidthFromRecord(nName);
    std::vector<StockEntry*> stocks = {pLong, Share(0), Share(1)};
    grid.SetStocksFromKeys(stocks.data(), (int)stocks.size());
    GridPageRange page = {1, 3};
    grid.ShowPage(&page);
    ASSERT_STREQ(kLongName, Cell(1, 10047));
    const SIZE text = GridTextSize(grid.GetCellFont(1, nName), kLongName);
    ASSERT_LT(grid.GetColumnWidth(nName), text.cx) << "the name is wider than its column";
    {
        // Too narrow, the name still shows its start: it begins at the box's
        // left edge and is cut at its end.
        GridPicture picture(host->Wnd());
        RECT rc;
        ASSERT_TRUE(grid.GetCellRect(1, nName, &rc));
        const std::pair<int, int> ink = InkColumns(picture, rc);
        ASSERT_GE(ink.first, 0);
        EXPECT_LE(ink.first, rc.left + 3) << "the text starts at the left edge";
        EXPECT_GE(ink.second, rc.right - 5) << "the end is what the box cuts off";
    }

    // The answer fits the columns to their texts: the name is drawn whole.
    std::string answer = Head(0x0201, 3, AdvanceRequestIndex(1));
    for (StockEntry* p : stocks)
        answer += Record(p, 10000, 1000);
    Feed(answer);
    // The name's characters (bytes) are enough room even without spare.
    EXPECT_GE(((int)strlen(kLongName) + 1) * grid.GetCharWidth(nName), text.cx);
    // The two pixels beyond the measured text are the room that the next check looks for on both
    // sides of the name.
    ASSERT_GE(grid.GetColumnWidth(nName), text.cx + 2);
    {
        GridPicture picture(host->Wnd());
        RECT rc;
        ASSERT_TRUE(grid.GetCellRect(1, nName, &rc));
        const std::pair<int, int> ink = InkColumns(picture, rc);
        ASSERT_GE(ink.first, 0);
        EXPECT_GT(ink.first, rc.left + 1) << "room is left before the name";
        EXPECT_LT(ink.second, rc.right - 1) << "and after it";
        EXPECT_GE(ink.second - ink.first + 1, text.cx - 4) << "the whole name is inked";
    }

    // Pushes keep every column at least as wide; a pushed text that no
    // longer fits widens its column.
    std::vector<int> before;
    for (int c = 0; c < grid.GetColumnCount(); c++)
        before.push_back(grid.GetColumnWidth(c));
    // The first two pushes bring texts that are no longer than before and must not narrow a
    // column; the third brings a volume that has to widen one.
    const long kPushes[][2] = {{10100, 1000}, {9000, 5}, {10200, 2000000000}};
    for (const auto& push : kPushes)
    {
        Feed(Head(0x0A01, 1, 0) + Record(Share(0), push[0], push[1]));
        for (int c = 0; c < grid.GetColumnCount(); c++)
            EXPECT_GE(grid.GetColumnWidth(c), before[c]) << "column " << c << " after " << push[0];
    }
    const int nVolume = grid.GetColumnIndex(10051);
    const CString strVolume = Cell(2, 10051);
    // 2000000000 over the lot of 100 is 20000000, eight digits even without a sign.
    ASSERT_GE(strVolume.GetLength(), 8);
    EXPECT_GE(grid.GetColumnWidth(nVolume), GridTextSize(grid.GetCellFont(2, nVolume), strVolume).cx)
        << (LPCSTR)strVolume;
}

// A column widens for a text it cannot hold, as measured in its font: a
// name whose characters (bytes) count one more than the column's room, but
// which the column holds, leaves every column where it stands when a push
// comes; narrower than the name, its column widens to it.
TEST_F(ReportFixture, APushLeavesAColumnThatHoldsItsTextsAsMeasured)
{
    StockEntry* pLong = LongNameStock();
    ASSERT_NE(nullptr, pLong);
    CatalogueWidths saved(grid);
    const int nName = grid.GetColumnIndex(10047);
    const int nBytes = (int)strlen(kLongName);
    // As many characters as the name has bytes, without the spare one. A rule that counts
    // characters would widen the column here; one that measures the text leaves it.
    SetColumnCatalogueWidth(grid.GetColumnRecord(nName), nBytes);
    grid.SetColumnWidthFromRecord(nName);
    std::vector<StockEntry*> stocks = {pLong, Share(0), Share(1)};
    grid.SetStocksFromKeys(stocks.data(), (int)stocks.size());
    GridPageRange page = {1, 3};
    grid.ShowPage(&page);
    const SIZE text = GridTextSize(grid.GetCellFont(1, nName), kLongName);
    ASSERT_LE(text.cx + 3, grid.GetColumnWidth(nName)) << "the column holds the name";
    auto Widths = [&] {
        std::vector<int> widths;
        for (int c = 0; c < grid.GetColumnCount(); c++)
            widths.push_back(grid.GetColumnWidth(c));
        return widths;
    };
    const std::vector<int> before = Widths();
    Feed(Head(0x0A01, 1, 0) + Record(Share(0), 10100, 1000));
    EXPECT_EQ(before, Widths());

    // Half the bytes, rounded down, is narrower than the name. The push below is for another row,
    // yet the name's column must widen too.
    SetColumnCatalogueWidth(grid.GetColumnRecord(nName), nBytes / 2);
    grid.SetColumnWidthFromRecord(nName);
    ASSERT_GT(text.cx + 3, grid.GetColumnWidth(nName));
    Feed(Head(0x0A01, 1, 0) + Record(Share(0), 10200, 2000));
    EXPECT_GE(grid.GetColumnWidth(nName), text.cx + 3) << "the name widened its column";
}

TEST_F(ReportFixture, AHeadingClickSortsTheRowsByTheTextsOfItsColumn)
{
    CatalogueWidths saved(grid);
    ShowShares(4, 4);
    std::string answer = Head(0x0201, 4, AdvanceRequestIndex(1));
    const long kPrices[] = {10300, 9000, 12000, 10000};
    for (int i = 0; i < 4; i++)
        answer += Record(Share(i), kPrices[i]);
    Feed(answer);
    const int nPrice = grid.GetColumnIndex(10049);
    RECT rc;
    ASSERT_TRUE(grid.GetCellRect(0, nPrice, &rc));
    // The middle of the heading cell, away from its edges.
    const LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    auto Prices = [&]() {
        std::vector<std::string> texts;
        for (int r = 1; r <= 4; r++)
            texts.push_back((LPCSTR)Cell(r, 10049));
        return texts;
    };
    // SendMessage calls the window procedure directly, so the sort is finished when the button-up
    // returns and nothing has to be pumped.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    grid.SendMessage(WM_LBUTTONUP, 0, lPoint);
    EXPECT_EQ(nPrice, grid.GetSortColumn());
    // Sorted by value: 9.00, 10.00, 10.30, 12.00. The sign or blank in front only shows the side
    // of the previous close.
    EXPECT_EQ((std::vector<std::string>{"-9.00", " 10.00", "+10.30", "+12.00"}), Prices());
    EXPECT_STREQ("1", Cell(1, 10073)) << "the row numbers follow";
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    grid.SendMessage(WM_LBUTTONUP, 0, lPoint);
    EXPECT_EQ((std::vector<std::string>{"+12.00", "+10.30", " 10.00", "-9.00"}), Prices());
    // The row-number column does not sort.
    ASSERT_TRUE(grid.GetCellRect(0, grid.GetColumnIndex(10073), &rc));
    const LPARAM lNumber = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lNumber);
    grid.SendMessage(WM_LBUTTONUP, 0, lNumber);
    // The sort column is still the price, so the click on the row numbers was ignored and did not
    // clear the sort either.
    EXPECT_EQ(nPrice, grid.GetSortColumn());
    // A click on a data row makes it the focus row; the sort stays.
    ASSERT_TRUE(grid.GetCellRect(3, nPrice, &rc));
    const LPARAM lData = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lData);
    grid.SendMessage(WM_LBUTTONUP, 0, lData);
    EXPECT_EQ(3, grid.GetFocusCell().row);
    EXPECT_TRUE(grid.GetItemState(3, nPrice) & GVIS_HIGHLIGHT);
    EXPECT_EQ((std::vector<std::string>{"+12.00", "+10.30", " 10.00", "-9.00"}), Prices());
}

TEST(RealTimeRequest, HoldsTheKeysItsLengthCanTellAndNoMore)
{
    // 20 + 8 x 4,093 = 32,764 fits the int16 length; one key more does not.
    std::vector<StockEntry> entries(4094);
    for (size_t i = 0; i < entries.size(); i++)
    {
        entries[i].m_key.wMarketType = 0x1101;
        // Five digits and the terminator written by sprintf just fill the six bytes of the code in
        // the 8-byte key.
        sprintf(entries[i].m_key.szCode, "%05d", (int)i % 100000);
    }
    CPtrArray stocks;
    // Leaves out the last entry, so the first call gets 4093 keys and the second, after the Add
    // below, 4094.
    for (size_t i = 0; i + 1 < entries.size(); i++)
        stocks.Add(&entries[i]);
    short nLength = 0;
    BYTE* pPacket = CKqGridTable::MakeRealTimeRequest(stocks, 7, nLength, 0x55, NULL);
    ASSERT_NE((BYTE*)NULL, pPacket);
    EXPECT_EQ(20 + 8 * 4093, nLength);
    EXPECT_EQ(4093, ((PacketHead*)pPacket)->nCount);
    // The last key is in slot 4092, so the keys start right behind the head with no empty slot for
    // a heading.
    EXPECT_EQ(0, memcmp(pPacket + 20 + 8 * 4092, &entries[4092].m_key, 8));
    delete[] pPacket;
    stocks.Add(&entries.back());
    pPacket = CKqGridTable::MakeRealTimeRequest(stocks, 7, nLength, 0x55, NULL);
    // 20 + 8 x 4094 = 32772 is more than 32767. The request is refused as a whole, with length 0,
    // and is not cut down to what would fit.
    EXPECT_EQ((BYTE*)NULL, pPacket);
    EXPECT_EQ(0, nLength);
    delete[] pPacket;
}
