// Futures and foreign exchange in the side panel: the quote table each
// market type gets and its rows, the order-book request and answers, the
// position table's " 增仓", and the currency pair's table.
#include "base/QuoteFormat.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/SideTexts.h"
#include "market/StockOfKey.h"
#include "chart/side/DrawRForexTable.h"
#include "chart/side/DrawRFuturesQuoteTable.h"
#include "chart/side/DrawRFuturesTable.h"
#include "market/StockRules.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {
// Adds the futures and currency markets once per process, since the market list outlives a single
// test. The group number is added to the market: 0x4400 with group 1 is found as 0x4401, 0x4200
// with group 0 as 0x4200. IF0001 of 0x4501 is not among them and comes from AddMarkets.
StockEntry* Futures(WORD wType, LPCSTR lpszCode)
{
    AddMarkets();
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        charttest::AddMarket(0x4400, {{1, {"CU0001"}}});
        charttest::AddMarket(0x4200, {{0, {"WH0001"}}});
        charttest::AddMarket(0x5900, {{0, {"CL0001"}}});
        charttest::AddMarket(0x8100, {{1, {"EURUSD"}}});
    }
    return charttest::Stock(wType, lpszCode);
}

// Here the rectangle is set before the figure is chosen, so the tables are created into a page
// that already has its size.
std::unique_ptr<CCutRBottom> NewBottom(SideHost& host, StockEntry* pStock, int nId)
{
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    RECT rect = {0, 0, 300, 700};
    pPage->SetRect(&rect, NULL);
    pPage->ShowFigure(nId);
    return pPage;
}

// A 96-byte futures body.
std::string FuturesBody(long lNewest, long lSettle, long lInterest, long lBid, long lAsk)
{
    // Bytes that are not written below stay zero, from offset 44 to the end. The casts matter,
    // because PutAt writes a value in the width of its type.
    std::string str(96, '\0');
    PutAt(str, 0, lSettle);
    // High and low are derived as 20 above and below the newest price, so callers need to give
    // only the newest.
    PutAt(str, 4, lNewest + 20);
    PutAt(str, 8, lNewest - 20);
    PutAt(str, 12, lNewest);
    PutAt(str, 16, (DWORD)12000);
    PutAt(str, 20, lInterest);
    PutAt(str, 24, lBid);
    PutAt(str, 28, (long)30);
    PutAt(str, 32, lAsk);
    PutAt(str, 36, (long)40);
    PutAt(str, 40, lSettle);
    return str;
}
} // namespace

// For each market, checks which of the table slots is used, its layout and row count, and which
// price levels have rows.
TEST(FuturesPanel, QuoteTableOfTheMarketType)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        int nTable;     // 0 A, 1 B, 2 C
        int nLayout;
        int nRows;
        int nLevels;
    };
    const Case cases[] = {
        {0x4501, "IF0001", 1, FUTURES_LAYOUT_FIVE, 32, 5},
        {0x4401, "CU0001", 1, FUTURES_LAYOUT_THREE, 24, 3},
        {0x5900, "CL0001", 2, FUTURES_LAYOUT_OVERSEAS, 36, 5},
        {0x4200, "WH0001", 0, FUTURES_LAYOUT_OTHER, 12, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCode);
        StockEntry* pStock = Futures(c.wType, c.pszCode);
        ASSERT_NE(pStock, nullptr);
        SideHost host;
        std::unique_ptr<CCutRBottom> pPage = NewBottom(host, pStock, 40001);
        CDrawRFuturesQuoteTable* pTable = pPage->GetFuturesTable(c.nTable);
        ASSERT_NE(pTable, nullptr);
        // The slot and the upper table must be the same object, not two tables of equal kind.
        EXPECT_EQ(pPage->GetUpperTable(), pTable);
        EXPECT_TRUE(pTable->IsVisible());
        EXPECT_EQ(pTable->GetName(), "[期货-右小图基本信息]");
        EXPECT_EQ(pTable->GetLayout(), c.nLayout);
        EXPECT_EQ(pTable->GetRowCount(), c.nRows);
        static const char* const apszAsk[] = {"卖①", "卖②", "卖③", "卖④", "卖⑤"};
        static const char* const apszBid[] = {"买①", "买②", "买③", "买④", "买⑤"};
        for (int n = 1; n <= 5; n++)
        {
            // The comparison also proves absence: with three levels, 卖③ must be found and 卖④ must
            // not. With 0 levels none may be found.
            EXPECT_EQ(pTable->FindRow(apszAsk[n - 1]) >= 0, n <= c.nLevels) << n;
            EXPECT_EQ(pTable->FindRow(apszBid[n - 1]) >= 0, n <= c.nLevels) << n;
            CString strVolume;
            // The volume of a level has a row name of its own, such as #a3.
            strVolume.Format("#a%d", n);
            EXPECT_EQ(pTable->FindRow(strVolume) >= 0, n <= c.nLevels) << n;
        }
        if (c.nLayout == FUTURES_LAYOUT_OVERSEAS)
        {
            // The five levels at the top: 卖⑤ first, 买⑤ tenth.
            EXPECT_EQ(pTable->FindRow("卖⑤"), 0);
            EXPECT_EQ(pTable->FindRow("买⑤"), 9);
            // The second half of the rows starts at 36 / 2 = 18, so #a5 stands opposite 卖⑤ in row
            // 0.
            EXPECT_EQ(pTable->FindRow("#a5"), 18);
        }
        else
        {
            EXPECT_EQ(pTable->FindRow("涨跌"), 0);
            // Again the first row of the second half: 16 of 32 rows, 12 of 24 or 6 of 12.
            EXPECT_EQ(pTable->FindRow(" 涨幅"), c.nRows / 2);
        }
        // The futures tick list under it.
        ASSERT_NE(pPage->GetLowerList(), nullptr);
        EXPECT_EQ(pPage->GetLowerList()->GetColumnKind(), 2);
        pPage->RemoveAll();
    }
}

// First finds the book request among the page's packets, then feeds the table a row of answers: a
// good book, a cut one, a share's quote under the wrong key and finally its own quote. The order
// counts, since later checks compare with what earlier answers wrote.
TEST(FuturesPanel, OrderBookRequestAndAnswers)
{
    SideHost host;
    StockEntry* pStock = Futures(0x4501, "IF0001");
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, pStock, 40001);
    CPtrArray packets;
    CDWordArray lengths;
    int nLength = 0;
    BYTE* pPacket = pPage->MakePageRequest(5, &nLength, 40000, &packets, &lengths);
    // Only the additional packets are of interest here, but the main one still has to be freed.
    delete[] pPacket;
    bool bBook = false;
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
    {
        const BYTE* p = static_cast<const BYTE*>(packets[i]);
        // The page may add other packets too, so the book request is looked for by its type and
        // not by its position.
        if (*(const WORD*)p == 0x0209)
        {
            bBook = true;
            EXPECT_EQ(lengths[i], 28u);
            EXPECT_EQ(p[2], 5);
            EXPECT_EQ(memcmp(p + 8, &pStock->m_key, 8), 0);
            EXPECT_EQ(memcmp(p + 20, &pStock->m_key, 8), 0);
        }
        delete[] static_cast<BYTE*>(packets[i]);
    }
    EXPECT_TRUE(bBook);
    // A market without a book asks for none.
    SideHost hostA;
    std::unique_ptr<CCutRBottom> pOther = NewBottom(hostA, Futures(0x4200, "WH0001"), 40001);
    // The result is null for a layout without levels, so there is nothing to free.
    EXPECT_EQ(pOther->GetFuturesTable(0)->MakeBookRequest(1, &nLength), nullptr);

    // 0x0209: the entry of the table's security, behind another one; levels 2 up.
    CDrawRFuturesQuoteTable* pTable = pPage->GetFuturesTable(1);
    // An answer is 20 bytes of header with the number of entries at 16, then 88 bytes for each
    // entry: a key of 8, five bids of 8 and five asks of 8.
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0209);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 16, (long)2);
    for (int e = 0; e < 2; e++)
    {
        std::string entry(88, '\0');
        // The first entry belongs to another contract. Its prices differ by one, so a table that
        // took the wrong entry would show 2998 as its second bid and not 2997.
        const StockKey key = e == 0 ? Futures(0x4401, "CU0001")->m_key : pStock->m_key;
        PutAt(entry, 0, key);
        for (int n = 0; n < 5; n++)
        {
            PutAt(entry, 8 + 8 * n, (long)(3000 - 2 * n - e));          // bids
            PutAt(entry, 8 + 8 * n + 4, (long)(100 * (n + 1)));
            PutAt(entry, 8 + 40 + 8 * n, (long)(3001 + 2 * n + e));     // asks
            PutAt(entry, 8 + 44 + 8 * n, (long)(200 * (n + 1)));
        }
        str += entry;
    }
    CommEventRecord event = DataEvent(str);
    pTable->OnQuoteData(&event, &host);
    const long U = GetPriceUnit(&pStock->m_key);
    EXPECT_TRUE(pTable->GetRowText("卖①").IsEmpty());       // level 1 is the quote's
    EXPECT_FALSE(pTable->GetRowText("买②").IsEmpty());
    // 2997 is 3000 - 2 * 1 - 1, the second bid of the second entry. The first character of the
    // formatted text is left out, and the rest is searched for within the row, so other text in
    // the row does not matter.
    EXPECT_NE(pTable->GetRowText("买②").Find(QuoteText(2997, 0, U, GetDisplayDecimals(&pStock->m_key)).Mid(1)), -1)
        << (LPCSTR)pTable->GetRowText("买②");
    // A count past the bytes ends the walk: nothing changes, nothing breaks.
    const CString strBefore = pTable->GetRowText("买③");
    // Keeps the first entry whole and 40 bytes of the second: its key and four of its bids. The
    // key matches the table's security, yet the entry is incomplete and must not be used, whatever
    // the count claims.
    std::string strShort = str.substr(0, 20 + 88 + 40);
    PutAt(strShort, 16, (long)1000000);
    CommEventRecord shortEvent = DataEvent(strShort);
    pTable->OnQuoteData(&shortEvent, &host);
    EXPECT_EQ(pTable->GetRowText("买③"), strBefore);
    // A 0x0201 whose first record is a share's 112-byte body changes nothing.
    const CString strNewest = pTable->GetRowText("最新");
    const std::string strShare = RealTimeAnswer(*Stock(0x1101, "600000"), std::string(112, '\x01'));
    std::string strMine = strShare;
    // Overwrites only the key in the header. The record behind it is still the share's, so the
    // header alone must not be enough for the table to accept the body.
    PutAt(strMine, 8, pStock->m_key);
    CommEventRecord share = DataEvent(strMine);
    pTable->OnQuoteData(&share, &host);
    EXPECT_EQ(pTable->GetRowText("最新"), strNewest);
    // Its own 96-byte body is written.
    const std::string strQuote = RealTimeAnswer(*pStock, FuturesBody(3010, 3000, 5000, 3009, 3011));
        CommEventRecord quote = DataEvent(strQuote);
    pTable->OnQuoteData(&quote, &host);
    EXPECT_FALSE(pTable->GetRowText("最新").IsEmpty());
    EXPECT_FALSE(pTable->GetRowText("卖①").IsEmpty());
    pOther->RemoveAll();
    pPage->RemoveAll();
}

// 增仓 is the change of the open interest since the last answer, so the table has to remember one
// value between answers. The test sends two answers, sets the security again and sends a third.
TEST(FuturesPanel, PositionTableRemembersTheOpenInterest)
{
    SideHost host;
    StockEntry* pStock = Futures(0x4501, "IF0001");
    CDrawRFuturesTable table;
    table.SetView(&host);
    table.BuildFields(&host);
    EXPECT_EQ(table.GetRowCount(), 14);
    table.SetStocks(pStock, 1, &host);
    // The unit is kept at 1 or more, because the expected text divides by it.
    const long H = std::max(1, GetVolumeUnitOfType(pStock->m_key.wMarketType, 0));
    struct Step
    {
        long lInterest;
        bool bNoValue;
    };
    // After SetStocks: the first answer has nothing to compare with.
    const Step steps[] = {{5000, true}, {5300 * 1, false}};
    for (const Step& s : steps)
    {
        const std::string strEvent = RealTimeAnswer(*pStock, FuturesBody(3010, 3000, s.lInterest, 3009, 3011));
        CommEventRecord event = DataEvent(strEvent);
        table.OnQuoteData(&event, &host);
        if (s.bNoValue)
        {
            EXPECT_EQ(table.GetRowText(" 增仓"), GetNoValueText());
        }
        else
        {
            EXPECT_EQ(table.GetRowText(" 增仓"), QuoteText(300 / H, 0, 1, 0));
        }
    }
    // Setting the security again, even the same one, forgets the remembered 5300. Otherwise the
    // next answer, 5600, would show a change of 300 instead of no value.
    table.SetStocks(pStock, 1, &host);
    const std::string strAgain = RealTimeAnswer(*pStock, FuturesBody(3010, 3000, 5600, 3009, 3011));
        CommEventRecord again = DataEvent(strAgain);
    table.OnQuoteData(&again, &host);
    EXPECT_EQ(table.GetRowText(" 增仓"), GetNoValueText());

    // 40028 on a futures page: the table in its own height below the quote.
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, pStock, 40028);
    ASSERT_NE(pPage->GetFuturesTableD(), nullptr);
    EXPECT_TRUE(pPage->GetFuturesTableD()->IsVisible());
    pPage->RemoveAll();
}

// Sends a normal quote and then one whose bid is 0; the second must leave the table as it was.
TEST(ForexPanel, RangeAgainstTheLowAndZeroBid)
{
    SideHost host;
    StockEntry* pStock = Futures(0x8101, "EURUSD");
    ASSERT_NE(pStock, nullptr);
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, pStock, 40001);
    CDrawRForexTable* pTable = dynamic_cast<CDrawRForexTable*>(pPage->GetUpperTable());
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetRowCount(), 10);
    EXPECT_EQ(pPage->GetLowerList()->GetColumnKind(), 4);
    // Packs six prices into a 24-byte body, which relies on long having 4 bytes, as it does on
    // Windows.
    auto Body = [](long lOpen, long lHigh, long lLow, long lNewest, long lBid, long lAsk) {
        std::string str(24, '\0');
        const long al[] = {lOpen, lHigh, lLow, lNewest, lBid, lAsk};
        memcpy(&str[0], al, 24);
        return str;
    };
    const std::string strEvent = RealTimeAnswer(*pStock, Body(1000, 1100, 900, 1050, 1049, 1051));
        CommEventRecord event = DataEvent(strEvent);
    pTable->OnQuoteData(&event, &host);
    const int nRange = pTable->FindRow("震幅");
    ASSERT_GE(nRange, 0);
    // (1100 - 900) / 900, not / the previous close.
    EXPECT_NE(pTable->GetCellText(nRange).Find("22.22"), -1) << (LPCSTR)pTable->GetCellText(nRange);
    const CString strNewest = pTable->GetCellText(pTable->FindRow("现价"));
    EXPECT_FALSE(strNewest.IsEmpty());
    // Had this quote been accepted, the range would be (1200 - 800) / 800 = 50 percent and the
    // newest price 1150. Both cells must keep their earlier text.
    const std::string strZero = RealTimeAnswer(*pStock, Body(1000, 1200, 800, 1150, 0, 1151));
        CommEventRecord zero = DataEvent(strZero);
    pTable->OnQuoteData(&zero, &host);
    EXPECT_EQ(pTable->GetCellText(pTable->FindRow("现价")), strNewest);
    EXPECT_NE(pTable->GetCellText(nRange).Find("22.22"), -1);
    pPage->RemoveAll();
}
