// Hong Kong quote and static tables of the side panel: the tables each
// small-figure id makes and asks for, the text quote's values and variants,
// the static answer (0x0609) into the static and extended tables, the
// headline table above, and the answers every table leaves alone.
#include "base/MarketHelpers.h"
#include "base/QuoteFormat.h"
#include "base/SysPath.h"
#include "chart/side/DrawRHKExtData.h"
#include "chart/side/DrawRHKStaticData.h"
#include "chart/side/DrawRHKStockTable.h"
#include "chart/side/DrawRHKTextQuote.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/HKQuoteRecord.h"
#include "chart/side/SideTexts.h"
#include "market/HKStaticData.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "support/TestFiles.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {
// Packs Hong Kong quotes and static data into raw packets by hand, feeds them straight into the
// side tables and compares the resulting cell texts. The structs hold the values, the builder
// functions below them put each value at its byte offset, and Feed passes the packet to a table as
// a data event. Tables must have their fields built and a stock set before a packet counts, since
// answers are matched by stock key and request index. Tests that go through a whole page read its
// request batch instead. The static file, the page style and the recorded trading unit are shared
// by the whole process, so the first two are set by guard objects that undo them.
const char kStockCode[] = "00005";
const char kWarrantCode[] = "18001";

StockEntry* HKSecurity(bool bWarrant = false)
{
    // The two codes stand for the two variants under test: an ordinary share, and a warrant, which
    // is the one security with a record in the static file below.
    return sidetest::HongKongStock(bWarrant ? kWarrantCode : kStockCode);
}

// Setting\hkstatic.dat with the warrant's record: lot 1000 at 124, strike
// 12.5 at 128, implied volatility 35.5 (x 1000) at 132.
class HKStaticFile
{
public:
    HKStaticFile()
    {
        // Static data already loaded is released before the file is written, so that the next
        // lookup has to go to this file and not to an older copy.
        FreeHKStaticData();
        std::string rec(200, '\0');
        const long lLot = 1000;
        const float fStrike = 12.5f, fVolatility = 35500.0f;
        memcpy(&rec[124], &lLot, 4);
        memcpy(&rec[128], &fStrike, 4);
        memcpy(&rec[132], &fVolatility, 4);
        HKStaticIndexEntry e = {};
        e.key = HKSecurity(true)->m_key;
        // The record starts right after the 16-byte header and one 16-byte index entry (8-byte
        // key, offset, length), hence 16 + 16 = 32. A second entry would move every record and
        // need new offsets.
        e.lOffset = 32;
        e.lLength = (long)rec.size();
        // The closing 1 goes with the single index entry that follows; adding entries means
        // raising it too.
        const long header[4] = {HKSTATIC_MAGIC, 0, 0, 1};
        m_strPath = std::string(GetSysPath(SYSPATH_SETTING)) + "hkstatic.dat";
        testsupport::WriteWholeFile(m_strPath, std::string((const char*)header, 16) +
                                                   std::string((const char*)&e, sizeof(e)) + rec);
    }
    ~HKStaticFile()
    {
        // Released again on the way out, so that later tests don't go on with values from a file
        // that is gone.
        FreeHKStaticData();
        DeleteFileA(m_strPath.c_str());
    }
    std::string m_strPath;
};

// Prices are whole numbers in the market's price unit, not currency amounts. Several expected
// texts are worked out from these defaults, such as 1234567 shares / 321 trades = 3846, so
// changing a default here means changing literals in the tests.
struct HKQuote
{
    long lOpen = 1010, lHigh = 1030, lLow = 990, lNominal = 1020;
    DWORD dwVolume = 1234567;
    float fTurnover = 1260000.0f;
    long lBid = 1015, lAsk = 1025, lYield = 350;
    long lEquilibrium = 1012, lEquilibriumVolume = 4500, lLot = 500;
    WORD wMinutes = 60;
    long lCurrent = 800, lSellSpread = 1035, lBuySpread = 1005, lTrades = 321, lEarnings = 1575;
};

// Head (record offset 8 onward, 24 bytes) and 108-byte body.
std::string Head(const HKQuote& q)
{
    std::string str(24, '\0');
    // The minutes are a 16-bit value and the next field starts at 4, so bytes 2 and 3 stay zero.
    PutAt(str, 0, q.wMinutes);
    PutAt(str, 4, q.lCurrent);
    PutAt(str, 8, q.lSellSpread);
    PutAt(str, 12, q.lBuySpread);
    PutAt(str, 16, q.lTrades);
    PutAt(str, 20, q.lEarnings);
    return str;
}

// Bytes 36 to 95 stay zero: no test gives them a value. The last field, the lot at 104, ends
// exactly at the 108 bytes of the body.
std::string Body(const HKQuote& q)
{
    std::string str(108, '\0');
    const long al[] = {q.lOpen, q.lHigh, q.lLow, q.lNominal};
    memcpy(&str[0], al, 16);
    PutAt(str, 16, q.dwVolume);
    PutAt(str, 20, q.fTurnover);
    PutAt(str, 24, q.lBid);
    PutAt(str, 28, q.lAsk);
    PutAt(str, 32, q.lYield);
    PutAt(str, 96, q.lEquilibrium);
    PutAt(str, 100, q.lEquilibriumVolume);
    PutAt(str, 104, q.lLot);
    return str;
}

// A real-time answer of the current request: count 1, the record.
std::string RealTime(const StockEntry& stock, const HKQuote& q, WORD wType = 0x0201)
{
    std::string str(20, '\0');
    PutAt(str, 0, wType);
    // Byte 2 carries the request index the tables compare with the current one. An answer with
    // another index is ignored, which is what the older-request case further down relies on.
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    PutAt(str, 16, (long)1);
    // The key appears twice, at 8 for the packet and at 20 for the record. The whole answer is 20
    // + 8 + 24 + 108 = 160 bytes, with the head at 28 and the body at 52.
    return str + std::string((const char*)&stock.m_key, 8) + Head(q) + Body(q);
}

// The values divide evenly so that averages are easy to check: 600000 / 120 minutes = 5000, 600000
// / 300 trades = 2000, 612000 / 300 trades = 2040.
struct StaticAnswer
{
    long lMinutes = 120, lVolume = 600000, lPrevClose = 1000, lTrades = 300;
    float fTurnover = 612000.0f;
    long lEarnings = 12345, lYield = 4200, lDiscount = 980;
    long alPrices[7] = {1001, 1002, 1003, 1100, 900, 1300, 800};
    long lVolatility = 23456;
};

std::string Static(const StockEntry& stock, const StaticAnswer& a)
{
    // Unlike the real-time answer there is no record count and no second key: the values follow
    // the 16-byte start directly. Seven prices from 48 end at 76, where the volatility fills the
    // last four bytes.
    std::string str(80, '\0');
    PutAt(str, 0, (WORD)0x0609);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    PutAt(str, 16, a.lMinutes);
    PutAt(str, 20, a.lVolume);
    PutAt(str, 24, a.fTurnover);
    PutAt(str, 28, a.lPrevClose);
    PutAt(str, 32, a.lTrades);
    PutAt(str, 36, a.lEarnings);
    PutAt(str, 40, a.lYield);
    PutAt(str, 44, a.lDiscount);
    for (int i = 0; i < 7; i++)
        PutAt(str, 48 + 4 * i, a.alPrices[i]);
    PutAt(str, 76, a.lVolatility);
    return str;
}

// Calls the table's handler directly, so the result can be read as soon as this returns, without a
// message loop or a request having been sent.
void Feed(CKqBase& table, SideHost& host, const std::string& strPacket)
{
    CommEventRecord event = DataEvent(strPacket);
    table.OnQuoteData(&event, &host);
}

// The text after the colour character.
CString Shown(const CString& str)
{
    // Cell texts start with a colour character, '+' or '-' against a reference and a blank for
    // plain text. An empty cell has none, so it is handed back as it is.
    return str.IsEmpty() ? str : str.Mid(1);
}

// The caller owns the page, but the page keeps using the host, so the host must be declared first
// and outlive it.
std::unique_ptr<CCutRBottom> NewBottom(SideHost& host, StockEntry* pStock, int nId)
{
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    // The page gets its area before the figure is shown, so that the figures have a real rectangle
    // to be laid out in.
    RECT rect = {0, 0, 300, 700};
    pPage->SetRect(&rect, NULL);
    pPage->ShowFigure(nId);
    return pPage;
}

// The packets of a page's request batch for what it shows (freed).
std::vector<std::string> PageRequests(CCutRBottom& page)
{
    CPtrArray packets;
    CDWordArray lengths;
    int nLength = 0;
    // The first packet comes back as the return value and any further ones through the two arrays,
    // whose entries belong together by index. The 7 is the request index that must turn up in the
    // packets.
    BYTE* pFirst = page.MakePageRequest(7, &nLength, 40000, &packets, &lengths);
    std::vector<std::string> out;
    if (pFirst != NULL)
        out.push_back(std::string((const char*)pFirst, nLength));
    delete[] pFirst;
    // Each packet is an array the caller owns; its bytes are copied into a string before it is
    // deleted.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
    {
        out.push_back(std::string((const char*)packets[i], lengths[i]));
        delete[] static_cast<BYTE*>(packets[i]);
    }
    return out;
}

// Size and type must both match, because one type can occur in different lengths. The size test
// comes first, so a packet too short to hold a type word isn't read when a real size is asked for.
int CountOfType(const std::vector<std::string>& packets, WORD wType, size_t nSize)
{
    int n = 0;
    for (const std::string& s : packets)
        if (s.size() == nSize && *(const WORD*)s.data() == wType)
            n++;
    return n;
}

// Changes the style in the shared display settings for the life of the object. As the destructor
// restores it, a failed ASSERT that leaves the test early doesn't pass the style on to the next
// test.
class PageStyle
{
public:
    explicit PageStyle(long lStyle) : m_lOld(GetDisplaySettings()->GetPageStyle().m_nStyleId)
    {
        GetDisplaySettings()->GetPageStyle().m_nStyleId = lStyle;
    }
    ~PageStyle() { GetDisplaySettings()->GetPageStyle().m_nStyleId = m_lOld; }
    long m_lOld;
};
} // namespace

TEST(HKTables, EachIdMakesItsTableAndAsksForWhatItShows)
{
    struct Case
    {
        int nId;
        bool bWarrant;
        int nRows;
        int nStaticRequests;    // 28-byte 0x0609 in the batch
    };
    // The ids come in two runs of three, for shares and for warrants, each in the order text quote
    // (18 rows), static (10) and extended table (21). The text quote lives on the real-time record
    // alone and so expects no static request.
    const Case cases[] = {
        {40012, false, 18, 0}, {40019, false, 10, 1}, {40020, false, 21, 1},
        {40021, true, 18, 0},  {40022, true, 10, 1},  {40023, true, 21, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nId);
        SideHost host;
        StockEntry* pStock = HKSecurity(c.bWarrant);
        ASSERT_NE(pStock, nullptr);
        std::unique_ptr<CCutRBottom> pPage = NewBottom(host, pStock, c.nId);
        // The headline table above, the id's table below it.
        ASSERT_NE(pPage->GetHKQuoteTable(), nullptr);
        EXPECT_EQ(pPage->GetUpperTable(), (CDrawRTable*)pPage->GetHKQuoteTable());
        EXPECT_TRUE(pPage->GetHKQuoteTable()->IsVisible());
        CDrawRTable* pFigure = pPage->GetHKFigure(c.nId);
        ASSERT_NE(pFigure, nullptr);
        EXPECT_TRUE(pFigure->IsVisible());
        EXPECT_EQ(pFigure->GetRowCount(), c.nRows);
        // The figure must start exactly where the headline table ends, without gap or overlap.
        EXPECT_EQ(pFigure->m_rect.top, pPage->GetHKQuoteTable()->m_rect.bottom);
        EXPECT_TRUE(host.IsRegistered(pFigure));
        const std::vector<std::string> packets = PageRequests(*pPage);
        EXPECT_EQ(CountOfType(packets, 0x0609, 28), c.nStaticRequests);
        for (const std::string& s : packets)
            if (*(const WORD*)s.data() == 0x0609)
            {
                EXPECT_EQ((BYTE)s[2], 7);
                // Offset 4 names the table that asked. It must be the figure itself and not the
                // page, or the answer would be addressed to the wrong receiver.
                EXPECT_EQ(*(const long*)(s.data() + 4), RequesterFieldOf(pFigure));
                EXPECT_EQ(memcmp(s.data() + 8, &pStock->m_key, 8), 0);
                // A 16-bit count at 16, then the keys from 20 on: one stock makes 20 + 8 = 28
                // bytes, the size counted above.
                EXPECT_EQ(*(const short*)(s.data() + 16), 1);
                EXPECT_EQ(memcmp(s.data() + 20, &pStock->m_key, 8), 0);
            }
        // The quote table's own record is asked for too.
        EXPECT_EQ(CountOfType(packets, 0x0201, 28), 1);
        pPage->RemoveAll();
    }
}

TEST(HKTables, RelatedPageAsksForNothing)
{
    SideHost host;
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, HKSecurity(), 40018);
    // Just the two 28-byte request types named here are checked; other requests in the batch, such
    // as the headline table's quote, don't matter to this test.
    EXPECT_EQ(CountOfType(PageRequests(*pPage), 0x0609, 28), 0);
    EXPECT_EQ(CountOfType(PageRequests(*pPage), 0x0A05, 28), 0);
    pPage->RemoveAll();
}

TEST(HKTables, UpperTableIsTheTextQuoteOnSmallViewsOfSmallPageStyles)
{
    struct Case
    {
        long lPageStyle;
        DWORD dwViewStyle;
        bool bWarrant;
        int nUpper;     // 0 the headline table, 1 the stock text quote, 2 the warrant's
    };
    // Both conditions are needed: page style 0x04 or 0x80, and bit 0x2 in the view style. The
    // first two rows lack one each, and the last lacks the view bit with a warrant.
    const Case cases[] = {
        {0x00, 0x2, false, 0}, {0x04, 0x0, false, 0}, {0x04, 0x2, false, 1},
        {0x80, 0x2, true, 2},  {0x80, 0x0, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lPageStyle << "/" << c.dwViewStyle << "/" << c.bWarrant);
        PageStyle style(c.lPageStyle);
        SideHost host;
        // Set before the page is made, since the page picks its upper table from the styles it
        // finds when it shows its figure.
        host.m_dwViewStyle = c.dwViewStyle;
        std::unique_ptr<CCutRBottom> pPage = NewBottom(host, HKSecurity(c.bWarrant), 40001);
        CDrawRTable* pUpper = pPage->GetUpperTable();
        ASSERT_NE(pUpper, nullptr);
        // The cast yields NULL for the headline table, so a non-null result proves the type and
        // gives access to the variant.
        CDrawRHKTextQuote* pText = dynamic_cast<CDrawRHKTextQuote*>(pUpper);
        if (c.nUpper == 0)
            EXPECT_EQ(pUpper, (CDrawRTable*)pPage->GetHKQuoteTable());
        else
        {
            ASSERT_NE(pText, nullptr);
            EXPECT_EQ(pText->GetVariant(), c.nUpper == 1 ? HK_VARIANT_STOCK : HK_VARIANT_WARRANT);
        }
        // The tick list below either way.
        ASSERT_NE(pPage->GetLowerList(), nullptr);
        EXPECT_EQ(pPage->GetLowerList()->GetColumnKind(), 0);
        pPage->RemoveAll();
    }
}

TEST(HKTables, TextQuoteValues)
{
    // The file has a record for the warrant alone, with a lot of 1000, so the 500 expected for
    // this share can't come from it.
    HKStaticFile file;
    SideHost host;
    StockEntry* pStock = HKSecurity();
    CDrawRHKTextQuote table(HK_VARIANT_STOCK);
    table.SetView(&host);
    table.BuildFields(&host);
    table.SetStocks(pStock, 1, &host);
    EXPECT_EQ(table.GetName(), "[港股-文本报价]");
    HKQuote q;
    Feed(table, host, RealTime(*pStock, q));
    const StockKey& key = pStock->m_key;
    // P is the raw reference price, U the number of raw units in one currency unit and D the
    // decimals shown; the expected texts are built from these, so the test doesn't depend on one
    // market's scale.
    const long P = pStock->m_lRefPrice, U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    // P is the divisor of the percentage in item 6, so a stock without a reference price stops the
    // test here.
    ASSERT_GT(P, 0);
    struct Row
    {
        int nItem;
        CString strExpected;
    };
    // Prices are coloured against P, while changes and plain figures are compared with 0. Large
    // numbers are shortened: 1234567 becomes 1.23M and 4500 becomes 4.50K. The earnings value is
    // scaled by 100, so 1575 stands for 15.75.
    const Row rows[] = {
        {0, QuoteText(q.lOpen, P, U, D)},
        {3, QuoteText(P, P, U, D)},
        {4, QuoteText(q.lNominal, P, U, D)},
        {5, QuoteText(q.lNominal - P, 0, U, D)},
        {6, QuoteTextDouble((q.lNominal - P) * 100.0 / P, 0, 1, 2, QUOTE_PERCENT)},
        {7, " 1.23M"},
        {8, " 1.26M"},
        {9, " 321"},
        {10, " 500"},
        {11, QuoteText(q.lEquilibrium, P, U, D)},
        {12, " 4.50K"},
        {13, QuoteText(q.lEarnings, 0, 100, 2)},
        {14, QuoteText(q.lYield, 0, U, D, 3)},
        {16, QuoteText(q.lBuySpread, P, U, D)},
        {17, QuoteText(q.lSellSpread, P, U, D)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(table.GetCellText(r.nItem), r.strExpected) << r.nItem;
    // 加权均价: turnover over volume, coloured against the previous close.
    const CString strAverage = table.GetCellText(15);
    // The expected text is made with reference 0 and so may have another colour; the colour
    // character is left out here and checked on its own next.
    EXPECT_EQ(Shown(strAverage), Shown(QuoteTextDouble(1260000.0 / 1234567.0, 0, 1, D, 3)));
    // The average is a currency amount of about 1.0206, so it is multiplied by U before it is
    // compared with the raw price P.
    EXPECT_EQ(strAverage[0], (1260000.0 / 1234567.0) * U > P ? '+' : '-');
    // The trading unit is recorded.
    EXPECT_EQ(GetHKLotSize(&key), 500);
    // A nominal price of 0: 涨跌 0, 幅度 without a value.
    q.lNominal = 0;
    Feed(table, host, RealTime(*pStock, q));
    EXPECT_EQ(Shown(table.GetCellText(5)), "0");
    EXPECT_EQ(table.GetCellText(6), GetNoValueText());
    // A new stock shows the unit it knows at once.
    table.SetStocks(pStock, 1, &host);
    // No answer has been fed since the stock was set again, so the 500 must come from the unit
    // recorded by the earlier one.
    EXPECT_EQ(table.GetCellText(10), " 500");
}

TEST(HKTables, StockAndWarrantVariantsDifferInTheirOwnRows)
{
    HKStaticFile file;
    PageStyle style(0x04);
    SideHost host;
    CDrawRHKTextQuote stock(HK_VARIANT_STOCK), warrant(HK_VARIANT_WARRANT);
    CDrawRHKExtData stockExt, warrantExt;
    stock.BuildFields(&host);
    warrant.BuildFields(&host);
    // The second argument selects the variant: 1 builds the rows for a share, 0 those for a
    // warrant.
    stockExt.BuildFields(&host, 1);
    warrantExt.BuildFields(&host, 0);
    EXPECT_EQ(stock.GetRowCount(), 18);
    EXPECT_EQ(warrant.GetRowCount(), 18);
    EXPECT_EQ(stockExt.GetRowCount(), 21);
    EXPECT_EQ(warrantExt.GetRowCount(), 21);
    // The row definitions are kept as untyped pointers, so the label is reached through a cast to
    // the cell type.
    auto Label = [](CDrawRTable& t, int n) { return CString(static_cast<RTableCell*>(t.m_rowDefs[n])->szText); };
    for (int i = 0; i < 18; i++)
    {
        // The variants share a layout and may differ in rows 13 and 14 alone; a label changed in
        // one variant by mistake shows up in the other branch.
        if (i == 13 || i == 14)
            EXPECT_NE(Label(stock, i), Label(warrant, i)) << i;
        else
            EXPECT_EQ(Label(stock, i), Label(warrant, i)) << i;
    }
    EXPECT_EQ(Label(stock, 13), "市盈率");
    EXPECT_EQ(Label(warrant, 13), " 溢价 %");
    EXPECT_EQ(Label(warrant, 14), "认股价");
    for (int i = 0; i < 21; i++)
    {
        if (i >= 5 && i <= 7)
            EXPECT_NE(Label(stockExt, i), Label(warrantExt, i)) << i;
        else
            EXPECT_EQ(Label(stockExt, i), Label(warrantExt, i)) << i;
    }
    EXPECT_EQ(Label(warrantExt, 5), "引申波幅(%)");
    // The warrant's premium and strike; its implied volatility from the
    // static file.
    StockEntry* pWarrant = HKSecurity(true);
    warrant.SetView(&host);
    warrant.SetStocks(pWarrant, 1, &host);
    HKQuote q;
    Feed(warrant, host, RealTime(*pWarrant, q));
    const long P = pWarrant->m_lRefPrice, U = GetPriceUnit(&pWarrant->m_key);
    const int D = GetDisplayDecimals(&pWarrant->m_key);
    // The same packet field has two uses: a share shows it in item 14 as a figure compared with 0,
    // a warrant in item 13 coloured against the reference price.
    EXPECT_EQ(warrant.GetCellText(13), QuoteText(q.lYield, P, U, D));
    // The strike is already a currency amount in the static file, so the unit is 1 and not U.
    EXPECT_EQ(warrant.GetCellText(14), QuoteTextDouble(12.5, 0, 1, D, 3));
    warrantExt.SetView(&host);
    warrantExt.SetStocks(pWarrant, 1, &host);
    Feed(warrantExt, host, Static(*pWarrant, StaticAnswer()));
    // 35500 / 1000 from the file. The answer's own value for this row is 12345, which a share
    // would show as 12.345, so the check tells the two sources apart.
    EXPECT_EQ(Shown(warrantExt.GetCellText(5)), "35.500");
}

TEST(HKTables, ExtendedTableInTwoGroupsHasElevenRowsEach)
{
    struct Case
    {
        long lPageStyle;
        int nGroups;
        int nRowsPerGroup;
    };
    // Bit 0x04 is enough for two groups. The 21 items then split into 11 and 10, with the odd one
    // in the first group; without the bit they form one column of 21.
    const Case cases[] = {{0x84, 2, 11}, {0x04, 2, 11}, {0x00, 1, 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lPageStyle);
        PageStyle style(c.lPageStyle);
        SideHost host;
        CDrawRHKExtData table;
        table.SetView(&host);
        table.BuildFields(&host, 1);
        EXPECT_EQ(table.m_nGroups, c.nGroups);
        EXPECT_EQ(table.GetRowsPerGroup(), c.nRowsPerGroup);
        // Item 10 closes the first group, item 11 opens the second.
        RECT rect = {0, 0, 300, 600};
        table.SetRect(&rect, NULL);
        RECT first, ten, eleven;
        ASSERT_TRUE(table.GetCellRect(0, 0, &first));
        ASSERT_TRUE(table.GetCellRect(0, 10, &ten));
        ASSERT_TRUE(table.GetCellRect(0, 11, &eleven));
        if (c.nGroups == 2)
        {
            EXPECT_EQ(ten.left, first.left);
            EXPECT_GT(ten.top, first.top);
            EXPECT_EQ(eleven.top, first.top);
            EXPECT_GT(eleven.left, first.left);
        }
        else
        {
            EXPECT_EQ(eleven.left, first.left);
            EXPECT_GT(eleven.top, ten.top);
        }
    }
}

TEST(HKTables, StaticAnswerFillsTheStaticAndExtendedTables)
{
    SideHost host;
    StockEntry* pStock = HKSecurity();
    const StockKey& key = pStock->m_key;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    CDrawRHKStaticData table(1);
    table.SetView(&host);
    table.BuildFields(&host);
    table.SetStocks(pStock, 1, &host);
    EXPECT_EQ(table.GetName(), "[港股-静态数据页]");
    HKQuote q;
    // The live record goes in before the static answer because the table mixes both: items 0, 4
    // and 9 come from the quote, the others checked below from the answer.
    Feed(table, host, RealTime(*pStock, q));
    StaticAnswer a;
    // Chosen to differ from the default of 1000. Item 5 shows the effect: its price of 1002 lies
    // above 1000 but below 1050, so its colour is right only with this reference.
    a.lPrevClose = 1050;        // the answer's own reference
    Feed(table, host, Static(*pStock, a));
    struct Row
    {
        int nItem;
        CString strExpected;
    };
    // Item 0 is the day's range over its low, (1030 - 990) * 100 / 990 = 4.040. Item 9 is the
    // turnover per trade, 1260000 / 321 = 3925.
    const Row rows[] = {
        {0, QuoteTextDouble(40 * 100.0 / 990, 0, 1, 3)},
        {1, QuoteText(a.lVolatility, 0, 1000, 3)},
        {2, QuoteText(a.alPrices[3], 1050, U, D)},
        {3, QuoteText(a.alPrices[4], 1050, U, D)},
        {4, " 3846"},     // 1234567 shares in 321 trades
        {5, QuoteText(a.alPrices[1], 1050, U, D)},
        {8, QuoteText(a.alPrices[6], 1050, U, D)},
        {9, " 3925"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(table.GetCellText(r.nItem), r.strExpected) << r.nItem;
    EXPECT_EQ(table.GetCellText(2)[0], '+');
    EXPECT_EQ(table.GetCellText(3)[0], '-');
    // A low of 0 and no trades: no values, no fault.
    q.lLow = 0;
    // Low and trade count are both divisors, so zeros have to lead to the no-value text.
    q.lTrades = 0;
    Feed(table, host, RealTime(*pStock, q));
    EXPECT_EQ(table.GetCellText(0), GetNoValueText());
    EXPECT_EQ(table.GetCellText(4), GetNoValueText());

    CDrawRHKExtData ext;
    ext.SetView(&host);
    ext.BuildFields(&host, 1);
    ext.SetStocks(pStock, 1, &host);
    // A fresh quote, since q has lost its trade count by now; here the low alone is 0.
    HKQuote q2;
    q2.lLow = 0;
    Feed(ext, host, RealTime(*pStock, q2));
    EXPECT_EQ(ext.GetCellText(3), GetNoValueText());
    EXPECT_EQ(ext.GetCellText(0), " 500");
    CString strSteps;
    // 1015 and 1025 are the default bid and ask of HKQuote, turned into currency for the step
    // lookup. They must follow if those defaults change.
    strSteps.Format(" %.3f/%.3f", GetHKPriceStep(1015.0f / U, key.wMarketType), GetHKPriceStep(1025.0f / U, key.wMarketType));
    EXPECT_EQ(ext.GetCellText(2), strSteps);
    EXPECT_EQ(ext.GetCellText(10), " 20576");            // 1234567 shares in 60 minutes
    Feed(ext, host, Static(*pStock, a));
    // The static answer replaces what it covers: item 10 goes from the live 20576 to 600000 / 120
    // = 5000, and item 3 from the no-value text to empty. The lot in item 0 isn't in the answer
    // and stays.
    const Row extRows[] = {
        {0, " 500"},
        {1, " HKD()"},
        {3, ""},
        {4, QuoteText(a.lVolatility, 0, 1000, 3)},
        {5, QuoteText(a.lEarnings, 0, 1000, 3)},
        {6, QuoteText(a.lYield, 0, 1000, 3)},
        {7, QuoteText(a.lDiscount, 0, 1000, 3)},
        {9, " 300"},
        {10, " 5000"},
        {12, " 2000"},
        {13, " 2040"},
        {14, QuoteText(a.alPrices[0], 1050, U, D)},
        {20, QuoteText(a.alPrices[6], 1050, U, D)},
    };
    for (const Row& r : extRows)
        EXPECT_EQ(ext.GetCellText(r.nItem), r.strExpected) << r.nItem;
}

TEST(HKTables, HeadlineTableValues)
{
    SideHost host;
    StockEntry* pStock = HKSecurity();
    CDrawRHKStockTable table;
    table.SetView(&host);
    table.BuildFields(&host);
    table.SetStocks(pStock, 1, &host);
    EXPECT_EQ(table.GetRowCount(), 10);
    // Ten items at five per group make two groups side by side.
    EXPECT_EQ(table.GetRowsPerGroup(), 5);
    HKQuote q;
    Feed(table, host, RealTime(*pStock, q));
    const long P = pStock->m_lRefPrice, U = GetPriceUnit(&pStock->m_key);
    const int D = GetDisplayDecimals(&pStock->m_key);
    EXPECT_EQ(table.GetCellText(0), QuoteText(q.lNominal, P, U, D));
    // This table counts in units of 10000, so 1234567 reads 123.46, where the text quote shortens
    // the same volume to 1.23M.
    EXPECT_EQ(table.GetCellText(3), " 123.46万");
    EXPECT_EQ(table.GetCellText(4), " 800");
    EXPECT_EQ(table.GetCellText(7), QuoteText(q.lHigh, P, U, D));
    q.lNominal = 0;
    Feed(table, host, RealTime(*pStock, q));
    EXPECT_EQ(Shown(table.GetCellText(1)), "0");
    EXPECT_EQ(table.GetCellText(2), GetNoValueText());
}

TEST(HKTables, AnswersTheTablesLeaveAlone)
{
    SideHost host;
    StockEntry* pStock = HKSecurity();
    CDrawRHKTextQuote text(HK_VARIANT_STOCK);
    CDrawRHKStaticData stat(1);
    CDrawRHKExtData ext;
    CDrawRHKStockTable headline;
    text.BuildFields(&host);
    stat.BuildFields(&host);
    ext.BuildFields(&host, 1);
    headline.BuildFields(&host);
    // Every packet goes to all four tables, so each kind of table has to turn away answers meant
    // for another kind as well as damaged ones.
    CDrawRTable* apTables[] = {&text, &stat, &ext, &headline};
    for (CDrawRTable* pTable : apTables)
    {
        pTable->SetView(&host);
        pTable->SetStocks(pStock, 1, &host);
    }
    HKQuote q;
    // A first record whose body is a share's (the key of a Shanghai share).
    std::string strShare = RealTime(*pStock, q);
    // Offset 20 is the key inside the record. The packet's own key at 8 still matches the table's
    // stock, so the record's key is what has to be checked.
    PutAt(strShare, 20, Stock(0x1101, "600000")->m_key);
    // A record cut short.
    const std::string strShort = RealTime(*pStock, q).substr(0, 20 + 32 + 60);
    // Another stock's answer.
    const std::string strOther = RealTime(*HKSecurity(true), q);
    // An answer of an older request.
    std::string strOld = RealTime(*pStock, q);
    strOld[2] = (char)(AdvanceRequestIndex(0) + 1);
    // A static answer cut short.
    const std::string strStaticShort = Static(*pStock, StaticAnswer()).substr(0, 60);
    const std::string aBad[] = {strShare, strShort, strOther, strOld, strStaticShort};
    for (const std::string& s : aBad)
        for (CDrawRTable* pTable : apTables)
        {
            Feed(*pTable, host, s);
            // Item 10 is excused because the text quote shows the trading unit there as soon as it
            // knows it, and an earlier test in the same process may have recorded one.
            for (int i = 0; i < pTable->GetCellCount(); i++)
                EXPECT_TRUE(pTable->GetCellText(i).IsEmpty() || i == 10) << i << " " << (LPCSTR)pTable->GetCellText(i);
        }
    // History mode takes nothing, not even its own record.
    for (CDrawRTable* pTable : apTables)
    {
        // This style is what puts a table into history mode; it is taken off again below so that
        // the last loop finds the tables live.
        pTable->AddStyle(RTABLE_NO_MOUSE);
        Feed(*pTable, host, RealTime(*pStock, q));
        Feed(*pTable, host, RealTime(*pStock, q, 0x0A01));
        Feed(*pTable, host, Static(*pStock, StaticAnswer()));
        for (int i = 0; i < pTable->GetCellCount(); i++)
            EXPECT_TRUE(pTable->GetCellText(i).IsEmpty() || i == 10) << i;
        pTable->RemoveStyle(RTABLE_NO_MOUSE);
    }
    // Live, the same record is taken, also as a push.
    for (CDrawRTable* pTable : apTables)
    {
        // Also shows that the empty cells above were due to the refused packets and not to tables
        // that were set up wrongly.
        Feed(*pTable, host, RealTime(*pStock, q, 0x0A01));
        EXPECT_FALSE(pTable->GetCellText(0).IsEmpty());
    }
}
