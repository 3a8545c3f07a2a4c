// The trend page's requests as they leave the request road: the composites
// handed to the sender are taken apart and the page's parts checked (type,
// length, key, batch serial, requester) for each sub-indicator and mode,
// and a burst of stock changes within 150 ms sends one batch.
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "support/Waits.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

namespace {
// Trend pages are driven inside a test window while CaptureSender sits in the sender's hook and
// copies each outgoing buffer into s_composites. A test clears that list, makes a page ask, pumps
// messages until no batch is waiting, and only then lets TrendBatches split the buffers into
// parts. The list is shared by the tests and the fixture does not empty it, so a test that reads
// it must clear it first. Two tests skip this road and look straight at the packets
// MakeTrendRequest returns.
std::vector<std::string> s_composites;

int CaptureSender(const void* pPacket, int nLength, int, int)
{
    // Built with an explicit length because packets hold zero bytes, which would cut off a plain C
    // string.
    s_composites.push_back(std::string((const char*)pPacket, nLength));
    return 1;
}

// The trend parts (types 0x03xx and 0x060B) of every composite sent.
struct Batch
{
    std::vector<std::string> parts;
};

// Walks each composite as a head with its part count at 16, a table of 2-byte lengths from 18,
// then the part bodies back to back. With two parts of 28 bytes the bodies start at 22 and 50 and
// the composite ends at 78. Composites without a trend part yield no batch, so a batch found here
// has at least one part.
std::vector<Batch> TrendBatches()
{
    std::vector<Batch> batches;
    for (const std::string& str : s_composites)
    {
        // The size check comes first: the count at 16 can only be read once 18 bytes are there.
        if (str.size() < 18 || *(const WORD*)str.data() != 0x8FFE)
            continue;
        const WORD wCount = *(const WORD*)&str[16];
        size_t nAt = 18 + 2 * (size_t)wCount;
        Batch batch;
        // Because nAt starts just past the length table, nAt <= size also proves that the whole
        // table lies inside the string before any entry is read.
        for (int i = 0; i < wCount && nAt <= str.size(); ++i)
        {
            const short nLength = *(const short*)&str[18 + 2 * i];
            // A length below 2 could not hold the type word, and a negative one would move nAt
            // backwards. Either way the rest of this composite is dropped, while the parts already
            // found are kept.
            if (nLength < 2 || nAt + nLength > str.size())
                break;
            const WORD wType = *(const WORD*)&str[nAt];
            if ((wType & 0xFF00) == 0x0300 || wType == 0x060B)
                batch.parts.push_back(str.substr(nAt, nLength));
            nAt += nLength;
        }
        if (!batch.parts.empty())
            batches.push_back(batch);
    }
    return batches;
}

WORD TypeOf(const std::string& strPart)
{
    return *(const WORD*)strPart.data();
}

std::vector<WORD> TypesOf(const Batch& batch)
{
    std::vector<WORD> types;
    for (const std::string& str : batch.parts)
        types.push_back(TypeOf(str));
    return types;
}

// Requests of one page made and sent; the trend batches that left.
std::vector<Batch> Send(CCutStockTrend& page)
{
    s_composites.clear();
    page.RequestData();
    // The request leaves only after the batch's wait, so messages have to be pumped before the
    // capture is read.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    return TrendBatches();
}

// Puts the capturing hook in place for one test and takes it out again at the end. Tests declare
// the fixture before their pages, so the pages are destroyed first, while the host window still
// exists.
struct RequestFixture
{
    RequestFixture()
    {
        AddMarkets();
        g_pfnSendRequest = CaptureSender;
    }
    ~RequestFixture() { g_pfnSendRequest = NULL; }
    WindowHost host;
};
} // namespace

TEST(TrendRequests, ShareAsksForTheDayWithKeyIndexAndRequester)
{
    RequestFixture f;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(f.host, pStock));
    std::vector<Batch> batches = Send(*page);
    ASSERT_EQ(1u, batches.size());
    ASSERT_EQ(1u, batches[0].parts.size());
    const std::string& str = batches[0].parts[0];
    EXPECT_EQ(0x0301, TypeOf(str));
    ASSERT_EQ(28u, str.size());
    // Called with 0 after the send, AdvanceRequestIndex is expected to give the serial the request
    // just used, which sits in the single byte at 2.
    EXPECT_EQ(AdvanceRequestIndex(0), (BYTE)str[2]);
    EXPECT_EQ(RequesterFieldOf(page.get()), *(const long*)&str[4]);
    EXPECT_EQ(0, memcmp(&str[8], &pStock->m_key, 8));
    // The stock's key appears twice: in the head at 8 as the page's stock, and at 20 as the
    // payload. The short at 16 counts the 8-byte payload units, so one unit gives 20 + 8 = 28
    // bytes.
    EXPECT_EQ(0, memcmp(&str[20], &pStock->m_key, 8));
    EXPECT_EQ(1, *(const short*)&str[16]);
}

TEST(TrendRequests, SubIndicatorsAndModesChooseTheirRequests)
{
    RequestFixture f;
    struct Case
    {
        // Each row gives a stock, a sub-indicator code and a style, then the types expected in
        // ascending order and the length of the part that leads the batch.
        WORD wType;
        LPCSTR lpszCode;
        int nCode;
        DWORD dwStyle;
        std::vector<WORD> types;
        size_t nFirstLength;
    } aCases[] = {
        {0x1101, "600000", 49, 0, {0x0301, 0x0303}, 28},
        {0x1101, "600000", 51, 0, {0x0301, 0x060B}, 28},
        {0x4501, "IF0001", 48, 0, {0x0301, 0x060B}, 28},
        {0x1101, "600000", 48, TREND_STYLE_TICK, {0x0305}, 28},
        {0x1100, "1A0001", 48, TREND_STYLE_HISTORY_DAY, {0x0309}, 36},
        {0x1101, "600000", 49, TREND_STYLE_HISTORY_DAY, {0x0304}, 36},
    };
    for (const Case& c : aCases)
    {
        std::unique_ptr<CCutStockTrend> page(NewPage(f.host, Stock(c.wType, c.lpszCode), c.nCode, c.dwStyle));
        std::vector<Batch> batches = Send(*page);
        // Has to be an ASSERT, since batches[0] is read right after it.
        ASSERT_EQ(1u, batches.size()) << c.lpszCode << " " << c.nCode;
        std::vector<WORD> types = TypesOf(batches[0]);
        // Sorting a copy of the types makes the comparison independent of sending order;
        // batches[0].parts itself keeps that order for the length check below.
        std::sort(types.begin(), types.end());
        EXPECT_EQ(c.types, types) << c.lpszCode << " " << c.nCode << " style " << c.dwStyle;
        EXPECT_EQ(c.nFirstLength, batches[0].parts[0].size());
    }
}

TEST(TrendRequests, ThreeStockChangesWithin150msSendOneBatchForTheLast)
{
    RequestFixture f;
    ASSERT_TRUE(f.host.m_hWnd != NULL);
    std::unique_ptr<CCutStockTrend> page(NewPage(f.host, Stock(0x1101, "600000")));
    s_composites.clear();
    StockEntry* apStocks[] = {Stock(0x1201, "000002"), Stock(0x2101, "00001"), Stock(0x1101, "600000")};
    // The loop pumps no messages, so no page timer can be dispatched between two changes. Each
    // round must leave the timer running.
    for (StockEntry* pStock : apStocks)
    {
        page->SetPageStock(pStock);
        page->ScheduleRequest();
        EXPECT_NE(0u, page->GetRequestTimer());
    }
    // Both conditions are needed. While the page's timer runs no batch need be waiting yet, and
    // once the timer is gone the request may still sit in the batch.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return page->GetRequestTimer() == 0 && !IsRequestBatchWaiting(); },
                                       "the page's request sent"));
    std::vector<Batch> batches = TrendBatches();
    ASSERT_EQ(1u, batches.size());
    ASSERT_EQ(1u, batches[0].parts.size());
    // The key in the head tells which stock was asked for; the third one shows that the two
    // earlier changes left no request of their own.
    EXPECT_EQ(0, memcmp(&batches[0].parts[0][8], &apStocks[2]->m_key, 8));
    EXPECT_EQ(0u, page->GetRequestTimer());
}

TEST(TrendRequests, DestroyedPageKillsItsTimer)
{
    RequestFixture f;
    // Held by a raw pointer because the page has to die in the middle of the test, with its timer
    // still running.
    CCutStockTrend* pPage = NewPage(f.host, Stock(0x1101, "600000"));
    s_composites.clear();
    pPage->ScheduleRequest();
    delete pPage;
    // The page's timer, had it stayed, comes due with one of its period set
    // now, and the batch it started with one of the batch's period after it.
    ASSERT_TRUE(testsupport::PumpPastTimer(TREND_REQUEST_DELAY_MS));
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));
    EXPECT_TRUE(TrendBatches().empty());
}

TEST(TrendRequests, OverlayTrendAsksWithTheOverlayStockAsPayload)
{
    RequestFixture f;
    StockEntry* pStock = Stock(0x1101, "600000");
    StockEntry* pOverlay = Stock(0x1201, "000002");
    // Declared before the page so that it outlives it; the requester field is compared against
    // this object.
    CKqBase figure(NULL);
    // With the overlay's figure: it is the requester, nothing else is added.
    std::unique_ptr<CCutStockTrend> page(NewPage(f.host, pStock, 51));
    CPtrArray packets;
    CDWordArray lengths;
    int nLength = 0;
    // MakeTrendRequest returns an array the caller frees and appends additional requests to
    // packets and lengths. Nothing is sent here, so the test also has to free whatever lands in
    // packets.
    std::unique_ptr<BYTE[]> packet(page->MakeTrendRequest(0x0302, 7, &nLength, &packets, &lengths, pOverlay, &figure));
    ASSERT_EQ(28, nLength);
    EXPECT_EQ(0x0302, *(const WORD*)packet.get());
    EXPECT_EQ(7, packet[2]);
    EXPECT_EQ(RequesterFieldOf(&figure), *(const long*)&packet[4]);
    EXPECT_EQ(0, memcmp(&packet[8], &pStock->m_key, 8));
    // Page and payload differ for an overlay: the head at 8 keeps the page's stock, while the unit
    // at 20 names the overlay's.
    EXPECT_EQ(0, memcmp(&packet[20], &pOverlay->m_key, 8));
    EXPECT_EQ(0, packets.GetSize());
    // Without a figure the page asks, and with 51 its open interest as well.
    packet.reset(page->MakeTrendRequest(0x0302, 7, &nLength, &packets, &lengths, pOverlay, NULL));
    EXPECT_EQ(RequesterFieldOf(page.get()), *(const long*)&packet[4]);
    ASSERT_EQ(1, packets.GetSize());
    EXPECT_EQ(0x060B, *(const WORD*)packets[0]);
    // The added request carries the page's own stock as payload, even though the main packet asks
    // for the overlay.
    EXPECT_EQ(0, memcmp((const BYTE*)packets[0] + 20, &pStock->m_key, 8));
    // CPtrArray holds void pointers, so the cast back to BYTE* is needed for a valid array delete.
    delete[] (BYTE*)packets[0];
}

TEST(TrendRequests, EtfPageAddsItsRangeRequestWithTheRangeRequestsOwnLength)
{
    RequestFixture f;
    std::unique_ptr<CCutStockTrend> page(NewPage(f.host, Stock(0x1101, "600000"), 52));
    CPtrArray packets;
    CDWordArray lengths;
    int nLength = 0;
    // Type 0 leaves the choice to the page, which picks 0x0306 for sub-indicator 52.
    std::unique_ptr<BYTE[]> packet(page->MakeTrendRequest(0, 7, &nLength, &packets, &lengths));
    ASSERT_TRUE(packet != NULL);
    EXPECT_EQ(0x0306, *(const WORD*)packet.get());
    EXPECT_GE(nLength, 36);
    // The range request goes into the batch with the bytes it was made with:
    // three 8-byte units after the head, its five range words from 28.
    ASSERT_EQ(1, packets.GetSize());
    ASSERT_EQ(1, lengths.GetSize());
    const BYTE* pRange = (const BYTE*)packets[0];
    EXPECT_EQ(0x0308, *(const WORD*)pRange);
    // 20 bytes up to the payload plus 3 units of 8 make 44. The recorded length must be this
    // packet's own, not the main packet's nLength.
    EXPECT_EQ(44u, lengths[0]);
    EXPECT_EQ(3, *(const short*)(pRange + 16));
    const WORD awRange[] = {4, 0, 26, 0xFFFF, 0xFFFF};
    // The five words take 10 bytes, 28 to 37, inside the last two units, which end at 44.
    EXPECT_EQ(0, memcmp(pRange + 28, awRange, sizeof(awRange)));
    delete[] (BYTE*)packets[0];
}

// Two pages that ask within the wait of one batch: each page's request goes
// out, and the answer to each counts for its own page although the other
// page asked later; an answer to a page's earlier request does not.
TEST(TrendRequests, APageThatAsksJustBeforeAnotherStillGetsItsRequestAndAnswer)
{
    RequestFixture f;
    std::unique_ptr<CCutStockTrend> first(NewPage(f.host, Stock(0x1101, "600000")));
    std::unique_ptr<CCutStockTrend> second(NewPage(f.host, Stock(0x1201, "000002")));
    s_composites.clear();
    first->RequestData();
    // Read between the first page's two requests, so it holds the serial of the one that is about
    // to be replaced.
    const BYTE cStale = AdvanceRequestIndex(0);
    first->RequestData();
    second->RequestData();
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    // Parts are gathered over all batches, because the test does not depend on both pages sharing
    // one composite.
    std::vector<std::string> parts;
    for (const Batch& batch : TrendBatches())
        parts.insert(parts.end(), batch.parts.begin(), batch.parts.end());
    auto partOf = [&](const CCutStockTrend* pPage) {
        std::vector<std::string> found;
        for (const std::string& str : parts)
            if (*(const long*)&str[4] == RequesterFieldOf(pPage))
                found.push_back(str);
        return found;
    };
    const std::vector<std::string> firstParts = partOf(first.get());
    const std::vector<std::string> secondParts = partOf(second.get());
    ASSERT_EQ(1u, firstParts.size()) << "the first page's later request only";
    ASSERT_EQ(1u, secondParts.size());
    // Each page must have its own serial, otherwise the answers could not be told apart by that
    // byte.
    EXPECT_NE(firstParts[0][2], secondParts[0][2]);
    // Answers carry their request's head.
    std::string answer = firstParts[0];
    EXPECT_EQ(1, IsAnswerOfLastRequest(answer.data()));
    EXPECT_EQ(1, IsAnswerOfLastRequest(secondParts[0].data()));
    // Only the serial byte changes while the requester stays the first page, so the refusal below
    // must come from the outdated serial.
    answer[2] = (char)cStale;
    EXPECT_EQ(0, IsAnswerOfLastRequest(answer.data()));
}

namespace {
// Reads the day offset of a history request: 0 for today, -1 for the day before, and so on. The
// part must have at least 32 bytes.
long OffsetOf(const std::string& strPart)
{
    return *(const long*)&strPart[28];
}
} // namespace

TEST(TrendRequests, OverlaysAskForTheirTrendsAndDeleteAsksForTheDayAlone)
{
    RequestFixture f;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(f.host, pStock, 51));
    CDrawTOverlayTrend* a = page->AddOverlay(Stock(0x1201, "000002"));
    CDrawTOverlayTrend* b = page->AddOverlay(Stock(0x1100, "1A0001"));
    ASSERT_TRUE(a != NULL && b != NULL);
    std::vector<Batch> batches = Send(*page);
    ASSERT_EQ(1u, batches.size());
    std::vector<WORD> types = TypesOf(batches[0]);
    std::sort(types.begin(), types.end());
    // One 0x0301 for the page, one 0x0302 for each of the two overlays, and a single 0x060B from
    // sub-indicator 51. The overlays add no 0x060B of their own.
    EXPECT_EQ((std::vector<WORD>{0x0301, 0x0302, 0x0302, 0x060B}), types);
    for (const std::string& str : batches[0].parts)
    {
        if (TypeOf(str) != 0x0302)
            continue;
        const long lRequester = *(const long*)&str[4];
        // An unknown requester falls through to b here; the next line is what catches it.
        const CDrawTOverlayTrend* pFigure = lRequester == RequesterFieldOf(a) ? a : b;
        EXPECT_TRUE(lRequester == RequesterFieldOf(a) || lRequester == RequesterFieldOf(b));
        EXPECT_EQ(0, memcmp(&str[20], &pFigure->m_pStock->m_key, 8)) << "the overlay's key as payload";
        EXPECT_EQ(0, memcmp(&str[8], &pStock->m_key, 8));
    }
    // Delete removes every overlay and asks once, for the day alone.
    s_composites.clear();
    // The overlays are gone after this key, so a and b must not be used from here on.
    EXPECT_EQ(1, page->OnKeyDown(VK_DELETE, 1, 0, &f.host));
    EXPECT_EQ(0, page->GetOverlayCount());
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the Delete batch to go out"));
    batches = TrendBatches();
    ASSERT_EQ(1u, batches.size());
    types = TypesOf(batches[0]);
    std::sort(types.begin(), types.end());
    EXPECT_EQ((std::vector<WORD>{0x0301, 0x060B}), types);
}

TEST(TrendRequests, MultiDayAsksForTheMissingDaysByOffset)
{
    RequestFixture f;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(f.host, pStock));
    struct Step
    {
        // Command base + n selects n + 1 days, today included: base + 2 means three days, hence
        // offsets -1 and -2.
        DWORD dwCommand;
        std::vector<long> offsets;
    } aSteps[] = {
        {TREND_COMMAND_DAYS_BASE + 1, {-1}},       // "最近2日" from today
        {TREND_COMMAND_DAYS_BASE + 2, {-1, -2}},   // nothing held yet: both
    };
    for (const Step& s : aSteps)
    {
        s_composites.clear();
        page->OnCommand(s.dwCommand, 0);
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the day batch to go out"));
        std::vector<Batch> batches = TrendBatches();
        ASSERT_EQ(1u, batches.size()) << s.dwCommand;
        std::vector<long> offsets;
        for (const std::string& str : batches[0].parts)
        {
            EXPECT_EQ(0x0304, TypeOf(str));
            EXPECT_EQ(40u, str.size());
            offsets.push_back(OffsetOf(str));
        }
        // Compared unsorted, so the nearest day has to be asked for first.
        EXPECT_EQ(s.offsets, offsets) << s.dwCommand;
    }
    // Two days held: "最近5日" asks for the two before them, "最近3日" then
    // drops two and asks for none.
    const int d = page->GetPointsPerDay();
    // Answers are fed from the newest day backwards, each with a full day of d minutes.
    for (long lDate : {20240304L, 20240301L})
        Feed(*page, HistoryAnswer(0x0304, *page, *pStock, lDate, 9000, std::vector<Minute>(d, Minute{9000, 0})));
    ASSERT_EQ(2, page->GetHeldDayCount());
    page->OnCommand(TREND_COMMAND_DAYS_BASE + 4, 0);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the five-day batch to go out"));
    // The command alone leaves the held days as they were; the count grows only when the answers
    // are fed in.
    ASSERT_EQ(2, page->GetHeldDayCount());
    for (long lDate : {20240229L, 20240228L})
        Feed(*page, HistoryAnswer(0x0304, *page, *pStock, lDate, 9000, std::vector<Minute>(d, Minute{9000, 0})));
    // Four held days plus today make the five. Going to three days then keeps two of them.
    ASSERT_EQ(4, page->GetHeldDayCount());
    s_composites.clear();
    page->OnCommand(TREND_COMMAND_DAYS_BASE + 2, 0);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the trimmed batch to go out"));
    EXPECT_EQ(2, page->GetHeldDayCount());
    // Nothing was missing, so any trend part found here is a failure, reported with its type and
    // offset.
    for (const Batch& batch : TrendBatches())
        for (const std::string& str : batch.parts)
            ADD_FAILURE() << "no day asked for: " << std::hex << TypeOf(str) << " " << std::dec << OffsetOf(str);
    // From tick mode "最近3日" asks for today too: offsets 0, -1, -2.
    std::unique_ptr<CCutStockTrend> ticks(NewPage(f.host, pStock, 48, TREND_STYLE_TICK));
    s_composites.clear();
    ticks->OnCommand(TREND_COMMAND_DAYS_BASE + 2, 0);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the tick-to-days batch to go out"));
    std::vector<Batch> batches = TrendBatches();
    ASSERT_EQ(1u, batches.size());
    std::vector<long> offsets;
    for (const std::string& str : batches[0].parts)
        offsets.push_back(OffsetOf(str));
    EXPECT_EQ((std::vector<long>{0, -1, -2}), offsets);
    // Choosing a number of days must also take the page out of tick mode.
    EXPECT_FALSE(ticks->IsStyle(TREND_STYLE_TICK));
}
