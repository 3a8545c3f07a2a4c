// The local request service behind the local link: answers stored through
// 0x0C11 wrappers come back through 0x0C12 requests, the dispatch filter and
// the composite checks, the K-line and information readers.
#include "datastore/LocalServiceFixture.h"
#include "datastore/BarFile.h"
#include "base/KLineRecord.h"
#include "datastore/AfterHoursData.h"
#include "base/ServerFlags.h"
#include "datastore/HisDataBaseFile.h"
#include "market/MarketTablesLock.h"
#include <thread>

class LocalServiceTest : public LocalServiceFixture
{
};


TEST_F(LocalServiceTest, StoredAnswersComeBackThroughRequests)
{
    const StockKey a = m_keys[0], b = m_keys[1];
    struct Case
    {
        const char* pszName;
        Bytes stored;       // the answer handed to the link (empty: none)
        Bytes request;
        Bytes expected;     // empty: no answer
    };
    std::vector<Case> cases;

    {   // real-time list of two securities
        Bytes stored = Packet(0x0201, StockKey(), 2, 20);
        Append(stored, RealTimeEntry(a, 1));
        Append(stored, RealTimeEntry(b, 2));
        Bytes request = Packet(0x0201, StockKey(), 2, 36);
        Put(request, 20, a);
        Put(request, 28, b);
        Bytes expected(request.begin(), request.begin() + 16);
        Append(expected, Bytes(20 + 296 * 3 - 16, 0));
        memcpy(&expected[16], &stored[16], stored.size() - 16);
        cases.push_back({"real-time", stored, request, expected});
    }
    {   // 25 ticks: the last 18 are kept and served
        Bytes stored = Packet(0x0603, a, 0, 20);
        Put<long>(stored, 16, 25);
        Append(stored, Pattern(25 * 24, 3));
        Bytes request = Packet(0x0603, a, 0, 30);
        Put<WORD>(request, 28, 40);
        Bytes expected(request.begin(), request.begin() + 16);
        Put<long>(expected, 16, 18);
        expected.insert(expected.end(), stored.begin() + 20 + 7 * 24, stored.end());
        cases.push_back({"ticks", stored, request, expected});
    }
    {   // trend of today: entry head, real-time part, 10 items
        Bytes stored = Packet(0x0301, b, 10, 20);
        Append(stored, Pattern(24 + 112 + 80, 5));
        Bytes request = Packet(0x0301, b, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"trend today", stored, request, expected});
    }
    {   // trend variant: the first 80 bytes of the body, 5 items of 16
        Bytes stored = Packet(0x0706, b, 0, 16);
        Append(stored, Pattern(80, 21));
        Put<short>(stored, 96, 5);
        Put<short>(stored, 98, 0);
        Append(stored, Pattern(5 * 16, 23));
        Bytes request = Packet(0x0706, b, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"trend variant", stored, request, expected});
    }
    {   // field 5 of 4 items
        Bytes stored = Packet(0x060B, a, 4, 20);
        Append(stored, Pattern(16, 31));
        Bytes request = Packet(0x060B, a, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"field 5", stored, request, expected});
    }
    {   // dated trend: the 124-byte day head and 6 items of 20, filed by date
        Bytes stored = Packet(0x0304, a, 0, 16);
        Append(stored, Pattern(124, 41));
        Put<long>(stored, 16, 20240110);
        Put<WORD>(stored, 136, 6);
        Append(stored, Pattern(6 * 20, 43));
        Bytes request = Packet(0x0304, a, 0, 32);
        Put<long>(request, 28, 20240110);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"dated trend", stored, request, expected});
        Bytes otherDay = request;
        Put<long>(otherDay, 28, 20240111);
        cases.push_back({"dated trend of another day", Bytes(), otherDay, Bytes()});
    }
    {   // the ticks of the day
        Bytes stored = Packet(0x0601, b, 0, 20);
        Put<long>(stored, 16, 30);
        Append(stored, Pattern(30 * 24, 47));
        Bytes request = Packet(0x0601, b, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"ticks of the day", stored, request, expected});
    }
    {   // the ticks of the day with the entry head and the real-time part
        Bytes stored = Packet(0x0305, m_keys[2], 0, 16);
        Append(stored, Pattern(24 + 112, 51));
        Put<long>(stored, 152, 4);
        Append(stored, Pattern(4 * 24, 53));
        Bytes request = Packet(0x0305, m_keys[2], 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"ticks with quote", stored, request, expected});
    }
    {   // tick items of the day, in a file of their own: the ticks of the
        // day stay as they were
        Bytes stored = Packet(0x0605, b, 0, 20);
        Put<long>(stored, 16, 3);
        Append(stored, Pattern(3 * 16, 61));
        Bytes request = Packet(0x0605, b, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"tick items", stored, request, expected});
        for (size_t i = 0; i < cases.size(); i++)             // the ticks of the day, served again
            if (strcmp(cases[i].pszName, "ticks of the day") == 0)
                cases.push_back({"ticks after tick items", Bytes(), cases[i].request, cases[i].expected});
        cases.push_back({"tick items, count -7", Bytes(), Packet(0x0605, b, -7, 28), Bytes()});
    }
    {   // field report: body ints under the first mask (bit 12 is a slot
        // the report leaves empty), entry-head values under the second
        const DWORD dwMask1 = (1u << 0) | (1u << 3) | (1u << 12) | (1u << 26);
        const DWORD dwMask2 = (1u << 0) | (1u << 5);
        Bytes stored = Packet(0x0202, StockKey(), 0, 28);
        Put<DWORD>(stored, 16, dwMask1);
        Put<DWORD>(stored, 20, dwMask2);
        Put<long>(stored, 24, 3 * 32);
        for (int i = 0; i < 3; i++)
        {
            Bytes entry(32, 0);
            Put<StockKey>(entry, 0, m_keys[i]);
            Put<long>(entry, 8, 100 + i);
            Put<long>(entry, 12, -200 - i);
            Put<long>(entry, 20, 300 + i);
            Put<long>(entry, 24, 0xFFFE - i);       // 16-bit value, widened
            Put<long>(entry, 28, 500 + i);
            Append(stored, entry);
        }
        Bytes request = Packet(0x0202, StockKey(), 0, 30);
        Put<DWORD>(request, 20, dwMask1);
        Put<DWORD>(request, 24, dwMask2);
        Put<WORD>(request, 28, (WORD)(MARKET | 1));
        Bytes expected = stored;
        memcpy(expected.data(), request.data(), 16);
        cases.push_back({"field report", stored, request, expected});
    }
    {   // mass data of the market: the records name their market at byte 4
        Bytes stored = Packet(0x0901, StockKey(), 0, 148);
        for (int i = 16; i < 144; i++)
            stored[i] = (BYTE)i;
        Put<WORD>(stored, 144, 3);
        for (int i = 0; i < 3; i++)
        {
            Bytes record = Pattern(24, 70 + i);
            Put<StockKey>(record, 4, m_keys[i]);
            Append(stored, record);
        }
        Bytes request = Packet(0x0901, StockKey(), 18, 164);
        memcpy(&request[24], &stored[16], 128);
        Put<long>(request, 152, 2);
        Put<WORD>(request, 156, (WORD)(MARKET | 1));
        Put<WORD>(request, 158, (WORD)(MARKET | 2));   // the same market's file: read once
        Bytes expected = stored;
        memcpy(expected.data(), request.data(), 16);
        cases.push_back({"mass data", stored, request, expected});
        Bytes claimsMore = request;
        Put<long>(claimsMore, 152, 5);                  // ids beyond the packet
        cases.push_back({"mass data, ids beyond the packet", Bytes(), claimsMore, Bytes()});
    }
    {   // always answered with the request's head and zeros
        Bytes request = Packet(0x0606, a, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.resize(68, 0);
        cases.push_back({"empty ticks", Bytes(), request, expected});
    }
    {   // the 81 file: 24 bytes and 61 rows of one field, 1000 bytes
        Bytes stored = Packet(0x0205, a, 0, 24);
        Put<WORD>(stored, 16, 1);
        Put<short>(stored, 18, 61);
        Put<WORD>(stored, 22, 81);
        Append(stored, Pattern(61 * 16, 9));
        Bytes request = Packet(0x0205, StockKey(), 0, 28);
        Put<WORD>(request, 20, MARKET);
        Put<short>(request, 22, 1);
        Put<short>(request, 24, 1);
        Put<WORD>(request, 26, 81);
        Bytes expected = stored;
        memcpy(expected.data(), request.data(), 16);
        cases.push_back({"81 file", stored, request, expected});
        // An answer shorter than its rows claim is not filed.
        Bytes shortStored = stored;
        Put<WORD>(shortStored, 22, 83);
        shortStored.resize(shortStored.size() - 16);
        Bytes shortRequest = request;
        Put<WORD>(shortRequest, 26, 83);
        cases.push_back({"81 file of a short answer", shortStored, shortRequest, Bytes()});
        // A market's ranking names the market alone in its head (its
        // securities are in its entries): filed all the same, under the
        // number the ranking page asks it by, where the request for the
        // same market type finds it (the all-A-shares type 0x1301, which no
        // market table has).
        StockKey market = {};
        market.wMarketType = 0x1301;
        Bytes ranking = Packet(0x0205, market, 0, 24);
        Put<WORD>(ranking, 16, 3);
        Put<short>(ranking, 18, 2);
        Put<WORD>(ranking, 22, 5);
        Append(ranking, Pattern(2 * 2 * 16, 13));
        Bytes rankingRequest = request;
        Put<WORD>(rankingRequest, 20, 0x1301);
        Put<WORD>(rankingRequest, 26, 5);
        Bytes rankingExpected = ranking;
        memcpy(rankingExpected.data(), rankingRequest.data(), 16);
        cases.push_back({"81 file of a market's ranking", ranking, rankingRequest, rankingExpected});
    }
    {   // finance records
        Bytes stored = Packet(0x0802, a, 2, 20);
        Append(stored, Pattern(320, 11));
        Bytes request = Packet(0x0802, a, 0, 20);
        Bytes expected(request.begin(), request.begin() + 16);
        expected.insert(expected.end(), stored.begin() + 16, stored.end());
        cases.push_back({"finance", stored, request, expected});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        g_events.clear();
        if (!c.stored.empty())
        {
            EXPECT_EQ(Store(c.stored), 0);  // storing answers nothing
        }
        EXPECT_TRUE(g_events.empty());
        EXPECT_EQ(Serve(c.request), 1);
        std::vector<Bytes> answers = Answers();
        if (c.expected.empty())
        {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].size(), c.expected.size());
        EXPECT_TRUE(answers[0] == c.expected);
    }
}

TEST_F(LocalServiceTest, The81FileOfAnIllegalLengthIsRefused)
{
    const CString strPath = GetStoredAnswerFilePath(MARKET, 82);
    Bytes request = Packet(0x0205, StockKey(), 0, 28);
    Put<WORD>(request, 20, MARKET);
    Put<short>(request, 22, 1);
    Put<short>(request, 24, 1);
    Put<WORD>(request, 26, 82);
    // 8 bytes would leave the answer without its header.
    for (size_t nLength : {1024u, 0u, 8u, 1000u})
    {
        SCOPED_TRACE(nLength);
        g_events.clear();
        testsupport::WriteWholeFile((LPCSTR)strPath, Pattern(nLength, 1).data(), nLength);
        Serve(request);
        EXPECT_EQ(Answers().size(), nLength == 1000u ? 1u : 0u);
    }
}

TEST_F(LocalServiceTest, AShorterTrendLeavesNoStaleItems)
{
    const StockKey a = m_keys[0];
    Bytes longer = Packet(0x0301, a, 240, 156);
    Append(longer, Pattern(240 * 8, 1));
    Store(longer);
    Bytes fields34 = Packet(0x0303, a, 240, 20);
    Append(fields34, Pattern(240 * 8, 50));
    Store(fields34);
    Bytes shorter = Packet(0x0301, a, 10, 156);
    Append(shorter, Pattern(10 * 8, 99));
    Store(shorter);

    Serve(Packet(0x0301, a, 0, 20));
    Serve(Packet(0x0303, a, 0, 20));
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].size(), 156u + 80u);
    EXPECT_EQ(Get<short>(answers[0], 16), 10);
    EXPECT_TRUE(Bytes(answers[0].begin() + 156, answers[0].end()) == Bytes(shorter.begin() + 156, shorter.end()));
    // fields 3 and 4 of the first ten items are those stored before
    ASSERT_EQ(answers[1].size(), 20u + 80u);
    EXPECT_TRUE(Bytes(answers[1].begin() + 20, answers[1].end()) ==
                Bytes(fields34.begin() + 20, fields34.begin() + 100));
}

// An overlay's trend (0x0302) names the page's security in its header and
// carries the overlaid one's points: it is not filed as the page's day, and
// a request for it is served from the overlaid security's day (its payload).
TEST_F(LocalServiceTest, AnOverlayTrendIsTheOverlaidSecuritysDay)
{
    const StockKey page = m_keys[0], overlaid = m_keys[1];
    Bytes pageDay = Packet(0x0301, page, 10, 20);
    Append(pageDay, Pattern(24 + 112 + 80, 11));
    Store(pageDay);
    Bytes overlaidDay = Packet(0x0301, overlaid, 12, 20);
    Append(overlaidDay, Pattern(24 + 112 + 96, 22));
    Store(overlaidDay);
    // The overlaid security's trend as the server answers the page's overlay.
    Bytes overlayAnswer = Packet(0x0302, page, 12, 20);
    Append(overlayAnswer, Pattern(24 + 112 + 96, 33));
    Store(overlayAnswer);

    Serve(Packet(0x0301, page, 0, 20));
    Bytes overlayRequest = Packet(0x0302, page, 1, 28);
    Put(overlayRequest, 20, overlaid);
    Serve(overlayRequest);
    // A request too short to name the overlaid security gets no answer.
    Serve(Packet(0x0302, page, 1, 20));
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(Get<WORD>(answers[0], 0), 0x0301);
    EXPECT_TRUE(Bytes(answers[0].begin() + 16, answers[0].end()) == Bytes(pageDay.begin() + 16, pageDay.end()))
        << "the page's day was replaced by the overlay's answer";
    EXPECT_EQ(Get<WORD>(answers[1], 0), 0x0302);
    EXPECT_EQ(Get<long>(answers[1], 4), 0x12345678);   // the overlay's requester echoed
    EXPECT_TRUE(Bytes(answers[1].begin() + 16, answers[1].end()) ==
                Bytes(overlaidDay.begin() + 16, overlaidDay.end()))
        << "the overlay was served another security's day";
}

TEST_F(LocalServiceTest, RealTimeListSkipsSecuritiesWithoutData)
{
    Bytes stored = Packet(0x0201, StockKey(), 2, 20);
    Append(stored, RealTimeEntry(m_keys[0], 1));
    Append(stored, RealTimeEntry(m_keys[2], 2));
    Store(stored);
    Bytes request = Packet(0x0201, StockKey(), 3, 44);
    Put(request, 20, m_keys[0]);
    Put(request, 28, MakeKey(MARKET | 1, "699999"));   // not in the market
    Put(request, 36, m_keys[2]);
    Serve(request);
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].size(), 20u + 296u * 4u);
    EXPECT_EQ(memcmp(&answers[0][20], &stored[20], 2 * 144), 0);
}

TEST_F(LocalServiceTest, DispatchFilterAndLengthChecks)
{
    CKqDisk* pDisk = m_link.FindDisk(m_lHandle);
    ASSERT_TRUE(pDisk != NULL);
    Bytes trend = Packet(0x0301, m_keys[0], 0, 20);
    Bytes stored = Packet(0x0301, m_keys[0], 3, 156);
    Append(stored, Pattern(24, 1));
    Store(stored);

    // Service option 0: trend requests are not served, 0x0A08 passes and
    // gets nothing, family 5 is served.
    EXPECT_EQ(Serve(trend, 0), 1);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(pDisk->DispatchRequest(Packet(0x0A08, StockKey(), 0, 20).data(), 20, FALSE), 0);
    EXPECT_TRUE(g_events.empty());
    CreateDirectoryA(GetSysPath(SYSPATH_INFODATA) + "UsrDefInfo", NULL);
    const std::string strInfo = std::string(GetSysPath(SYSPATH_INFODATA)) + "UsrDefInfo\\local-test.txt";
    testsupport::WriteWholeFile(strInfo, "local text");
    Bytes info = Packet(0x0504, StockKey(), -400, 420);
    strcpy((char*)&info[228], "some\\folder\\local:test.txt");
    strcpy((char*)&info[164], "title");
    EXPECT_EQ(Serve(info, 0), 1);
    DeleteFileA(strInfo.c_str());
    RemoveDirectoryA(GetSysPath(SYSPATH_INFODATA) + "UsrDefInfo");
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 10u + 422u);
    EXPECT_EQ(Get<long>(answers[0], 416), 10);
    EXPECT_EQ(memcmp(&answers[0][420], "local text", 10), 0);
    EXPECT_STREQ((const char*)&answers[0][160], "title");
    g_events.clear();
    EXPECT_EQ(Serve(trend, 1), 1);
    EXPECT_EQ(Answers().size(), 1u);

    // The index snapshot: its own head, two slots, none filled while the
    // exchange indexes are not in the tables.
    g_events.clear();
    EXPECT_EQ(Serve(Packet(0x0101, StockKey(), 0, 20), 1), 1);
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0] == [] {
        Bytes b(84, 0);
        Put<WORD>(b, 0, 0x0A02);
        Put<short>(b, 16, 2);
        return b;
    }());

    // Length rules: count 2 needs 36 bytes; a negative count 28.
    Bytes two = Packet(0x0201, StockKey(), 2, 35);
    EXPECT_EQ(pDisk->DispatchRequest(two.data(), 35, TRUE), -2);
    Bytes negative = Packet(0x0301, m_keys[0], -8, 27);
    EXPECT_EQ(pDisk->DispatchRequest(negative.data(), 27, TRUE), -2);
    negative.resize(28);
    EXPECT_EQ(pDisk->DispatchRequest(negative.data(), 28, TRUE), 0);
}

TEST_F(LocalServiceTest, CompositesAreServedWholeOrNotAtAll)
{
    Bytes stored = Packet(0x0301, m_keys[0], 3, 156);
    Append(stored, Pattern(24, 1));
    Store(stored);
    const Bytes part = Packet(0x0301, m_keys[0], 0, 20);
    auto composite = [&](short nParts, WORD wClaimed) {
        Bytes c(18, 0);
        Put<WORD>(c, 0, PACKET_COMPOSITE);
        Put<short>(c, 16, nParts);
        for (int i = 0; i < nParts; i++)
            Put<WORD>(c, 18 + 2 * i, i + 1 == nParts ? wClaimed : (WORD)part.size());
        for (int i = 0; i < nParts; i++)
            Append(c, part);
        return c;
    };
    CKqDisk* pDisk = m_link.FindDisk(m_lHandle);
    Bytes good = composite(3, 20);
    EXPECT_EQ(pDisk->ServeRequest(good.data(), (int)good.size(), TRUE), 1);
    EXPECT_EQ(Answers().size(), 3u);

    g_events.clear();
    Bytes over = composite(3, 21);     // claims one byte more than was sent
    EXPECT_EQ(pDisk->ServeRequest(over.data(), (int)over.size(), TRUE), 0);
    EXPECT_TRUE(g_events.empty());
    Bytes hostile = composite(2, 0xFFFF);
    EXPECT_EQ(pDisk->ServeRequest(hostile.data(), (int)hostile.size(), TRUE), 0);
    Bytes table(18, 0);                 // 1000 parts, no length table sent
    Put<WORD>(table, 0, PACKET_COMPOSITE);
    Put<short>(table, 16, 1000);
    EXPECT_EQ(pDisk->ServeRequest(table.data(), (int)table.size(), TRUE), 0);
    Bytes none = composite(0, 0);
    EXPECT_EQ(pDisk->ServeRequest(none.data(), (int)none.size(), TRUE), 1);
    EXPECT_TRUE(g_events.empty());
    // Over the local link a refused composite reports the general error.
    EXPECT_EQ(Serve(over), 0);
    char szError[64];
    m_link.GetLastError(szError, sizeof(szError));
    EXPECT_STREQ(szError, "一般性错误");
}

TEST_F(LocalServiceTest, KLineRequestOverAThousandBars)
{
    std::vector<KLineRecord> bars(1000);
    for (int i = 0; i < 1000; i++)
    {
        bars[i] = KLineRecord();
        bars[i].dwTime = 20000101 + i;
        bars[i].lOpen = i;
        bars[i].lClose = i + 1;
        bars[i].lHigh = i + 2;
        bars[i].lLow = i > 0 ? i - 1 : 0;
        bars[i].dwVolume = 100 + i;
        bars[i].lValue = 7;
    }
    PeriodRequest period = {};
    period.wMultiplier = 1;
    period.wPeriodCode = PERIOD_CODE_DAY;
    period.key = m_keys[1];
    CString strPath;
    GetLocalDataFilePath(strPath, &m_keys[1], PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", &period);
    testsupport::WriteWholeFile((LPCSTR)strPath, bars.data(), bars.size() * sizeof(KLineRecord));

    for (WORD wHeight : {120, 400})
    {
        SCOPED_TRACE(wHeight);
        g_events.clear();
        period.wWanted = wHeight;
        Bytes request = Packet(0x0401, StockKey(), 3, 44);
        Put(request, 20, period);
        Serve(request);
        std::vector<Bytes> answers = Answers();
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_EQ(answers[0].size(), 20u + 32u * 1000u);
        EXPECT_EQ(Get<WORD>(answers[0], 0), 0x0402);
        EXPECT_EQ(Get<long>(answers[0], 16), 1000);
        for (int i : {0, 999})
            EXPECT_EQ(memcmp(&answers[0][20 + 32 * i], &bars[i], 32), 0);
    }
    // Bars already held: only the first page is served locally.
    g_events.clear();
    period.wHeld = 1;
    Bytes request = Packet(0x0402, StockKey(), 3, 44);
    Put(request, 20, period);
    Serve(request);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LocalServiceTest, SavedBarsAreServedAndOnlyKeptPeriodsSaved)
{
    std::vector<KLineRecord> bars(5);
    for (int i = 0; i < 5; i++)
    {
        bars[i] = KLineRecord();
        bars[i].dwTime = 20240101 + i;
        bars[i].lClose = 100 + i;
    }
    PeriodRequest week = {};
    week.wMultiplier = 7;
    week.wPeriodCode = PERIOD_CODE_DAY;
    week.key = m_keys[2];
    const WORD wFlags = g_wServerFlags;
    g_wServerFlags &= ~SERVER_FLAG_PERIOD_MULTIPLES;
    EXPECT_EQ(SaveAfterHoursData(&week, bars.data(), 5), 1);
    CString strPath;
    GetLocalDataFilePath(strPath, &m_keys[2], PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", &week);
    EXPECT_NE(strPath.Find("\\week\\"), -1);
    EXPECT_EQ(strPath.Right(5), ".week");
    EXPECT_EQ(GetFileLength(strPath), 5u * 40u);
    EXPECT_EQ(SaveAfterHoursData(&week, bars.data(), 0), 0);
    EXPECT_EQ(SaveAfterHoursData(NULL, bars.data(), 5), 0);
    PeriodRequest other = week;
    other.wPeriodCode = 0x0020;
    EXPECT_EQ(SaveAfterHoursData(&other, bars.data(), 5), 0);

    g_wServerFlags |= SERVER_FLAG_PERIOD_MULTIPLES;
    PeriodRequest two = week;
    two.wMultiplier = 2;
    EXPECT_EQ(SaveAfterHoursData(&two, bars.data(), 5), 0);
    // A K-line request for a multiplier the local files do not keep.
    two.wWanted = 10;
    Bytes request = Packet(0x0402, StockKey(), 3, 44);
    Put(request, 20, two);
    Serve(request);
    EXPECT_TRUE(g_events.empty());
    // The saved week bars come back.
    week.wWanted = 10;
    Put(request, 20, week);
    Serve(request);
    g_wServerFlags = wFlags;
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(Get<long>(answers[0], 16), 5);
    EXPECT_EQ(memcmp(&answers[0][20 + 32 * 4], &bars[4], 32), 0);
}

TEST_F(LocalServiceTest, TodaysCompanionRecordsAreNotReplacedByFewer)
{
    const StockKey a = m_keys[0];
    auto answer = [&](int nRecords, int nSeed) {
        Bytes b = Packet(0x0602, a, 0, 28);
        Put<WORD>(b, 16, 0);
        Put<WORD>(b, 18, (WORD)nRecords);
        Put<long>(b, 20, 0);                // today
        Put<long>(b, 24, nRecords);
        Append(b, Pattern(96 * nRecords, nSeed));
        return b;
    };
    const Bytes seven = answer(7, 1);
    Store(seven);
    Store(answer(5, 2));
    Bytes request = Packet(0x0602, a, 0, 36);
    Put<WORD>(request, 28, 0);
    Put<WORD>(request, 30, 100);
    Put<long>(request, 32, 20240115);
    Serve(request);
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 28u + 96u * 7u);
    EXPECT_EQ(Get<long>(answers[0], 20), 7);
    EXPECT_EQ(Get<long>(answers[0], 24), 7);
    EXPECT_EQ(memcmp(&answers[0][28], &seven[28], 96 * 7), 0);

    // The ticks of a date: the whole day, or the last ones.
    Bytes ticks = Packet(0x0601, a, 0, 20);
    Put<long>(ticks, 16, 10);
    Append(ticks, Pattern(240, 9));
    Store(ticks);
    for (WORD wStart : {(WORD)0xFFFF, (WORD)0})
    {
        SCOPED_TRACE(wStart);
        g_events.clear();
        Bytes dated = Packet(0x0604, a, 0, 36);
        Put<WORD>(dated, 28, wStart);
        Put<WORD>(dated, 30, 4);
        Serve(dated);
        answers = Answers();
        ASSERT_EQ(answers.size(), 1u);
        const int m = wStart == 0xFFFF ? 10 : 4;
        ASSERT_EQ(Get<long>(answers[0], 16), m);
        EXPECT_EQ(memcmp(&answers[0][20], &ticks[20 + 24 * (10 - m)], 24 * m), 0);
    }
}

TEST_F(LocalServiceTest, HistoryBasesAreMadeAgainForEveryMarket)
{
    const CString strPath = CHisDataBaseFile::GetPathOfMarket(MARKET);
    CloseHisDataBaseFiles();
    ASSERT_TRUE(DeleteFileA(strPath));
    Bytes request = Packet(0x0301, m_keys[0], 0, 20);
    EXPECT_GE(SaveAllMarketStockFiles(), 1);
    EXPECT_TRUE(testsupport::PathExists((LPCSTR)strPath));
    Bytes stored = Packet(0x0301, m_keys[0], 1, 156);
    Append(stored, Pattern(8, 3));
    Store(stored);
    Serve(request);
    EXPECT_EQ(Answers().size(), 1u);
}

namespace {

// Whether another thread could take the market tables' lock when the save
// had listed its tables: a rebuild could then free them under the list.
int g_nListed = 0;
bool g_bTablesFreeAfterListing = false;

void ProbeTablesLockFromAnotherThread()
{
    ++g_nListed;
    std::thread other([] { g_bTablesFreeAfterListing = CMarketTablesLock::CanTakeNow() != FALSE; });
    other.join();
}

} // namespace

TEST_F(LocalServiceTest, SavingEveryMarketKeepsTheTablesLockedFromListingToTheLastSave)
{
    g_nListed = 0;
    g_bTablesFreeAfterListing = false;
    SetTablesListedHook(ProbeTablesLockFromAnotherThread);
    const int nSaved = SaveAllMarketStockFiles();
    SetTablesListedHook(NULL);
    EXPECT_GE(nSaved, 1);
    ASSERT_EQ(g_nListed, 1);
    EXPECT_FALSE(g_bTablesFreeAfterListing) << "another thread could rebuild the listed tables before they were saved";
    // Once the save is done the lock is free again.
    bool bFreeAfter = false;
    std::thread([&] { bFreeAfter = CMarketTablesLock::CanTakeNow() != FALSE; }).join();
    EXPECT_TRUE(bFreeAfter);
}

TEST_F(LocalServiceTest, SortedReportPagesOfAMarket)
{
    Bytes stored = Packet(0x0201, StockKey(), 3, 20);
    const long prices[] = {5, 9, 7};
    for (int i = 0; i < 3; i++)
    {
        Bytes entry = RealTimeEntry(m_keys[i], 10 * i);
        Put<long>(entry, 32, prices[i]);    // body int 0
        Append(stored, entry);
    }
    Store(stored);
    auto request = [](int nFirst, int nPage, bool bDescending) {
        Bytes b = Packet(0x0203, StockKey(), 0, 30);
        Put<WORD>(b, 20, (WORD)(MARKET | 1));
        Put<short>(b, 22, (short)nFirst);
        Put<short>(b, 24, (short)nPage);
        Put<BYTE>(b, 26, bDescending ? 1 : 0);
        Put<short>(b, 28, 10048);
        return b;
    };
    Serve(request(0, 2, true));
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 20u + 296u * 3u);
    EXPECT_EQ(Get<short>(answers[0], 16), 2);
    EXPECT_TRUE(Get<StockKey>(answers[0], 8) == m_keys[0]);
    EXPECT_EQ(memcmp(&answers[0][20], &stored[20 + 144], 144), 0);
    EXPECT_EQ(memcmp(&answers[0][20 + 144], &stored[20 + 288], 144), 0);

    g_events.clear();
    Serve(request(1, 5, false));            // cut to the two after the first
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Get<short>(answers[0], 16), 2);
    EXPECT_TRUE(Get<StockKey>(answers[0], 20) == m_keys[2]);
    EXPECT_TRUE(Get<StockKey>(answers[0], 20 + 144) == m_keys[1]);

    g_events.clear();
    Serve(request(3, 1, true));             // beyond the last stock
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LocalServiceTest, AFolderOfBarFilesAsABarSource)
{
    CKqDisk disk;
    CLocalDataSource* pSource = &disk;
    EXPECT_EQ(pSource->OpenSource("whatever"), 1);
    const std::string strRoot = m_pFolder->Path() + "import\\";
    CreateDirectoryA(strRoot.c_str(), NULL);
    SetBarSourceRoot(strRoot.c_str());
    std::vector<KLineRecord> bars(3);
    for (int i = 0; i < 3; i++)
    {
        bars[i] = KLineRecord();
        bars[i].dwTime = 20240101 + i;
        bars[i].lClose = 10 + i;
    }
    BarSourceRequest request = {};
    request.wKind = PERIOD_CODE_DAY;
    request.key = m_keys[0];
    // Under a root of its own the file has the code alone as its name.
    testsupport::WriteWholeFile(strRoot + "600000", bars.data(), 3 * sizeof(KLineRecord));
    KLineRecordBuffer* pBars = pSource->ReadBars(&request);
    ASSERT_TRUE(pBars != NULL);
    ASSERT_EQ(pBars->GetCount(), 3);
    EXPECT_EQ(memcmp(pBars->GetData(), bars.data(), 3 * sizeof(KLineRecord)), 0);

    // One program-wide buffer, replaced by the next read.
    testsupport::WriteWholeFile(strRoot + "600001", bars.data(), sizeof(KLineRecord));
    request.key = m_keys[1];
    EXPECT_EQ(GetKqDisk()->ReadBars(&request), pBars);
    EXPECT_EQ(pBars->GetCount(), 1);
    for (size_t nLength : {0u, 39u, 41u})
    {
        SCOPED_TRACE(nLength);
        testsupport::WriteWholeFile(strRoot + "600001", bars.data(), nLength);
        EXPECT_TRUE(pSource->ReadBars(&request) == NULL);
    }
    request.key = m_keys[2];                                // no file
    EXPECT_TRUE(pSource->ReadBars(&request) == NULL);
    EXPECT_TRUE(pSource->ReadBars(NULL) == NULL);
    SetBarSourceRoot("");
}
