// The main data object's stock selections (markets, the built-in all-stock
// selections, blocks), the restricted-market notice request it sends, and
// packed times.
#include "base/PackedTime.h"
#include "base/RestrictedMarkets.h"
#include "base/blocks/BlockTestSupport.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"

using namespace blocktest;

namespace {

// Checks which stocks GetSelectionStocks gathers for a selection record, and what it sends instead
// when the market is restricted. The suite loads two markets once; each test builds a record with
// Selection, passes it to the main object and compares the gathered codes as one string made by
// Codes. SpySubmit is hooked in through g_pfnSubmitRequests and copies outgoing requests to
// s_requests, where the tests read them. The hook, the request list and the restricted markets are
// shared globals, so SetUp resets them before each test. A separate test converts packed times.
struct SubmittedRequest
{
    BYTE cSerial;
    std::string strPacket;
    int nTakeOver;
    INT_PTR nStocks;
};
std::vector<SubmittedRequest> s_requests;

void SpySubmit(BYTE cSerial, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nTakeOver)
{
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        BYTE* pPacket = static_cast<BYTE*>(pPackets->GetAt(i));
        // The length goes to the string constructor because a packet holds zero bytes; a plain C
        // string copy would stop at the first one.
        s_requests.push_back({cSerial, std::string((const char*)pPacket, pLengths->GetAt(i)), nTakeOver,
                              pStocks->GetSize()});
        // The spy takes over the packet buffers, so it frees them with delete[] once their bytes
        // are copied.
        delete[] pPacket;
    }
}

std::string Codes(const CPtrArray& stocks)
{
    std::string str;
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        str += std::string(static_cast<StockEntry*>(stocks[i])->GetCode()) + " ";
    return str;
}

class SelectionStocks : public testing::Test
{
protected:
    // Each pair is a sub-market number and its codes: 600000 is reached as type 0x1101, 300001 as
    // 0x1206.
    static void SetUpTestSuite()
    {
        AddMarket(0x1100, {{0, {"000001"}}, {1, {"600000", "600001"}}, {2, {"900901"}}});
        AddMarket(0x1200, {{0, {"399001"}}, {1, {"000002"}}, {2, {"200002"}}, {3, {}}, {4, {}}, {5, {}},
                           {6, {"300001", "300002"}}});
    }
    void SetUp() override
    {
        s_requests.clear();
        ClearRestrictedMarkets();
        g_pfnSubmitRequests = &SpySubmit;
    }
    void TearDown() override { g_pfnSubmitRequests = NULL; ClearRestrictedMarkets(); }

    // The types fill awValues from the front, so the list must not be longer than that array.
    StockInfoRecord Selection(int nKind, WORD wType, std::vector<WORD> types = {})
    {
        StockInfoRecord record;
        record.lKindWord = nKind;
        record.key.wMarketType = wType;
        for (size_t i = 0; i < types.size(); i++)
            record.awValues[i] = types[i];
        return record;
    }
    CPimMain m_main;
};

TEST_F(SelectionStocks, MarketListsSubMarketsAndKinds)
{
    CPtrArray out;
    // The odd start value proves that the call itself writes the count.
    int nCount = -5;
    StockInfoRecord list = Selection(0x100, 0x1100, {0x1101, 0x1201});
    // With an output array the return value is null even when stocks are found; the result is in
    // the array and the count.
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&list, &nCount, &out, NULL));
    EXPECT_EQ(3, nCount);
    EXPECT_EQ("600000 600001 000002 ", Codes(out));

    // A list whose first entry is 0: the record's own market type.
    out.RemoveAll();
    StockInfoRecord own = Selection(0x100, 0x1102, {0, 0x1201});
    m_main.GetSelectionStocks(&own, &nCount, &out, NULL);
    EXPECT_EQ("900901 ", Codes(out));
    EXPECT_EQ(1, nCount);

    // Without an output array: the first entry when its index is above 0.
    StockInfoRecord sub = Selection(0, 0x1101);
    StockEntry* pFirst = m_main.GetSelectionStocks(&sub, &nCount, NULL, NULL);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(CString("600000"), pFirst->GetCode());
    // The first entry of 0x1100 is 000001 at index 0, so null comes back; 600000 above stands at
    // index 1.
    StockInfoRecord atZero = Selection(0, 0x1100);
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&atZero, &nCount, NULL, NULL));

    StockInfoRecord none = Selection(0x700, 0x1101);
    out.RemoveAll();
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&none, &nCount, &out, NULL));
    EXPECT_EQ(0, nCount);
    StockInfoRecord noName = Selection(0x200, 0);
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&noName, &nCount, &out, NULL));
    EXPECT_EQ(0, nCount);
    EXPECT_EQ(0, out.GetSize());
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(NULL, &nCount, &out, NULL));
    StockInfoRecord unknown = Selection(0, 0x4301);
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&unknown, &nCount, &out, NULL));
    EXPECT_EQ(0, out.GetSize());
    EXPECT_TRUE(s_requests.empty());
}

TEST_F(SelectionStocks, AllASharesGatherShanghaiShenzhenAndSubMarketSix)
{
    CPtrArray out;
    int nCount = 0;
    int nFound = -1;
    StockInfoRecord all = Selection(0x100, 0x1141);
    // 300002 is among the gathered stocks, so an nFound that stays -1 shows that the key is not
    // looked up here.
    all.key = Key(0x1141, "300002");
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&all, &nCount, &out, &nFound));
    EXPECT_EQ("600000 600001 000002 300001 300002 ", Codes(out));
    EXPECT_EQ(5, nCount);
    EXPECT_EQ(-1, nFound);   // the selection's own key names the group, no stock

    StockInfoRecord b = Selection(0x100, 0x1142);
    out.RemoveAll();
    m_main.GetSelectionStocks(&b, &nCount, &out, NULL);
    EXPECT_EQ("900901 200002 ", Codes(out));
    // Unlike a single sub-market, this selection gives no first entry when there is no output
    // array.
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&b, &nCount, NULL, NULL));
    EXPECT_EQ(0, nCount);
}

TEST_F(SelectionStocks, FoundIsTheOneBasedPositionOfTheSelectionsKey)
{
    CPtrArray out;
    int nCount = 0;
    int nFound = -1;
    StockInfoRecord sub = Selection(0, 0x1206);
    sub.key = Key(0x1206, "300002");
    m_main.GetSelectionStocks(&sub, &nCount, &out, &nFound);
    // 300001 stands at position 1 and 300002 at 2; the value is not a zero-based index.
    EXPECT_EQ(2, nFound);
}

TEST_F(SelectionStocks, ARestrictedMarketSendsOneNoticeRequest)
{
    // The number is decimal 1101 yet restricts type 0x1101: its decimal digits are the hexadecimal
    // digits of the market type.
    AddRestrictedMarket(1101);
    EXPECT_TRUE(IsMarketRestricted(0x1101));
    EXPECT_FALSE(IsMarketRestricted(0x1201));
    CPtrArray out;
    int nCount = 7;
    StockInfoRecord sub = Selection(0, 0x1101);
    sub.key = Key(0x1101, "600000");
    EXPECT_EQ(nullptr, m_main.GetSelectionStocks(&sub, &nCount, &out, NULL));
    EXPECT_EQ(0, nCount);
    EXPECT_EQ(0, out.GetSize());
    ASSERT_EQ(1u, s_requests.size());
    // This is a copy, not a reference, because the second request is pushed into s_requests later
    // and may move its elements.
    const SubmittedRequest req = s_requests[0];
    ASSERT_EQ(297u, req.strPacket.size());
    EXPECT_EQ(1, req.nTakeOver);
    EXPECT_EQ(0, req.nStocks);
    const PacketHead* pHead = reinterpret_cast<const PacketHead*>(req.strPacket.data());
    EXPECT_EQ(0x0F01, pHead->wType);
    EXPECT_EQ(req.cSerial, pHead->cRequestIndex);
    EXPECT_EQ(0, pHead->cRouting);
    EXPECT_EQ(0, pHead->lRequester);
    EXPECT_TRUE(pHead->key == sub.key);
    EXPECT_EQ(34, pHead->nCount);
    EXPECT_EQ(0, pHead->nOption);
    long lValue = 0;
    memcpy(&lValue, req.strPacket.data() + 280, 4);
    EXPECT_EQ(8, lValue);
    std::string strPayload = req.strPacket.substr(20);
    // The payload starts at byte 20, so the value 8 at byte 280 is at payload offset 260. Blanking
    // it lets the other bytes be compared with zeros in one step: 297 - 20 = 277.
    strPayload.replace(260, 4, 4, '\0');
    EXPECT_EQ(std::string(277, '\0'), strPayload);

    // Without a key: market type 0x1000 and an empty code; the serial moves on.
    CPimMain::SendRestrictedMarketNotice(NULL, 3);
    ASSERT_EQ(2u, s_requests.size());
    const PacketHead* pSecond = reinterpret_cast<const PacketHead*>(s_requests[1].strPacket.data());
    EXPECT_TRUE(pSecond->key == Key(0x1000, ""));
    // The cast keeps the comparison right when the serial wraps: after 255 comes 0, not 256.
    EXPECT_EQ((BYTE)(req.cSerial + 1), pSecond->cRequestIndex);
}

TEST(PackedTime, ValidAndInvalidPackedTimes)
{
    time_t tNow = time(NULL);
    int nYear = localtime(&tNow)->tm_year + 1900;
    // 20050315 splits into year, month and day. 1503151430 splits into 15, 03, 15, 14, 30, where
    // year 15 means 1990 + 15 = 2005. 3151430 has no year, so the current one is expected.
    struct Case { long lPacked; int nYear, nMonth, nDay, nHour, nMinute; } cases[] = {
        {20050315, 2005, 3, 15, 0, 0},
        {1503151430, 2005, 3, 15, 14, 30},
        {3151430, nYear, 3, 15, 14, 30},
    };
    for (const Case& c : cases)
    {
        time_t t = PackedTimeToTime(c.lPacked);
        // This must stop the test, since localtime may return null for -1 and the checks below
        // read through p.
        ASSERT_NE((time_t)-1, t) << c.lPacked;
        struct tm* p = localtime(&t);
        EXPECT_EQ(c.nYear, p->tm_year + 1900) << c.lPacked;
        EXPECT_EQ(c.nMonth, p->tm_mon + 1) << c.lPacked;
        EXPECT_EQ(c.nDay, p->tm_mday) << c.lPacked;
        EXPECT_EQ(c.nHour, p->tm_hour) << c.lPacked;
        EXPECT_EQ(c.nMinute, p->tm_min) << c.lPacked;
        EXPECT_EQ(0, p->tm_sec) << c.lPacked;
    }
    // In order: month 13, day 0, hour 24, minute 60, zero and a negative number.
    for (long lBad : {20051315L, 20050300L, 1503152430L, 1503151460L, 0L, -20050315L})
        EXPECT_EQ((time_t)-1, PackedTimeToTime(lBad)) << lBad;
}

} // namespace
