// The small-figure page: the upper table and the lower list each market
// type gets, the tick request of the list as it leaves the request road, a
// second choice of the same figure, and the trend page of 40003 with its
// request.
#include "chart/ChartTestSupport.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "support/Waits.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawRPriceLadder.h"
#include "chart/side/DrawRStockTable.h"
#include "chart/side/DrawRTitleTable.h"
#include "chart/trend/CutStockTrend.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {
// The figure is chosen before the page has a rectangle, so the tables exist first and SetRect then
// lays them out in 300 x 600. Tests that need the other order build the page themselves. The
// caller owns the page and must keep the host alive longer, which declaring the host first
// ensures.
std::unique_ptr<CCutRBottom> NewBottom(SideHost& host, StockEntry* pStock, int nId)
{
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    pPage->ShowFigure(nId);
    RECT rect = {0, 0, 300, 600};
    pPage->SetRect(&rect, NULL);
    return pPage;
}
} // namespace

// Each case builds a fresh host and page, then checks the kind of the upper table, the column kind
// of the list and the stacking of the rectangles. The two share markets differ only in the list:
// kind 1 for 0x1201, kind 0 for 0x1101.
TEST(SmallFigurePage, TablesByMarketType)
{
    enum Upper
    {
        // No upper table is expected; this is the split case, where the list stands alone.
        NONE,
        STOCK,
        BOND,
        FUND,
        INDEX
    };
    struct Case
    {
        WORD wType;
        const char* pszCode;
        int bSplit;
        int nId;
        Upper upper;
        int nListKind;
    };
    const Case cases[] = {
        {0x1201, "000002", 0, 40001, STOCK, 1}, {0x1101, "600000", 0, 40001, STOCK, 0},
        {0x1100, "1A0001", 0, 40001, INDEX, 0}, {0x1103, "010001", 0, 40001, BOND, 0},
        {0x1104, "500001", 0, 40001, FUND, 0},  {0x1101, "600000", 1, 40010, NONE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCode);
        SideHost host;
        // The split flag has to be set before NewBottom, because ShowFigure picks the tables
        // inside it.
        host.m_bSplit = c.bSplit;
        std::unique_ptr<CCutRBottom> pPage = NewBottom(host, Stock(c.wType, c.pszCode), c.nId);
        CDrawRTable* pUpper = pPage->GetUpperTable();
        switch (c.upper)
        {
        case NONE: EXPECT_EQ(pUpper, nullptr); break;
        case INDEX: EXPECT_NE(dynamic_cast<CDrawRIndexTable*>(pUpper), nullptr); break;
        default:
        {
            CDrawRStockTable* pStock = dynamic_cast<CDrawRStockTable*>(pUpper);
            ASSERT_NE(pStock, nullptr);
            // Kinds are 1 for a share, 2 for a bond and 3 for a fund, so a BOND case must give 2.
            EXPECT_EQ(pStock->GetTableKind(), c.upper == STOCK ? 1 : c.upper == BOND ? 2 : 3);
            // FindRow gives a negative index for a label that is absent. Comparing the result with
            // the expected kind therefore checks both ways: 利息 must be there for a bond and must
            // be missing for a share or a fund. The leading space in " 全价" is part of the label.
            EXPECT_EQ(pStock->FindRow("利息") >= 0, c.upper == BOND);
            EXPECT_EQ(pStock->FindRow(" 全价") >= 0, c.upper == BOND);
            EXPECT_EQ(pStock->FindRow("累计净值") >= 0, c.upper == FUND);
            EXPECT_TRUE(pStock->IsVisible());
        }
        }
        ASSERT_NE(pPage->GetLowerList(), nullptr);
        EXPECT_EQ(pPage->GetLowerList()->GetColumnKind(), c.nListKind);
        EXPECT_TRUE(pPage->GetLowerList()->IsVisible());
        if (c.bSplit)
        {
            EXPECT_EQ(pPage->GetTitleStrip(), nullptr);
            // The list is the one object created, so a hidden title or upper table would fail here
            // too.
            EXPECT_EQ(pPage->GetCreated().GetSize(), 1);
        }
        else
        {
            // This branch may dereference pUpper, since the unsplit cases all expect an upper
            // table.
            ASSERT_NE(pPage->GetTitleStrip(), nullptr);
            EXPECT_TRUE(pPage->GetTitleStrip()->IsVisible());
            // Title, upper table and list stack without overlap.
            EXPECT_LE(pPage->GetTitleStrip()->m_rect.bottom, pUpper->m_rect.top);
            EXPECT_LE(pUpper->m_rect.bottom, pPage->GetLowerList()->m_rect.top);
            // 600 is the bottom of the rectangle NewBottom sets.
            EXPECT_LE(pPage->GetLowerList()->m_rect.bottom, 600);
        }
        pPage->RemoveAll();
    }
}

// The path runs from ShowFigure through the batch timer to the capture hook. The page is built
// without a rectangle at first, so the same test sees the request of a list that is not laid out
// and, after SetRect, of one that is.
TEST(SmallFigurePage, TickRequestLeavesOnceForTheList)
{
    AddMarkets();
    // Requests now end in SentComposites instead of going out. That store is shared between tests,
    // so it is cleared before the page is made.
    g_pfnSendRequest = &CaptureComposite;
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    SentComposites().clear();
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    pPage->ShowFigure(40001);
    // Waiting for an empty batch as well as for the part means that a duplicate still queued would
    // have been sent by now and would show in the count below.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !SentParts(0x0603).empty() && !IsRequestBatchWaiting(); },
                                       "the tick request sent"));
    std::vector<std::string> ticks = SentParts(0x0603);
    ASSERT_EQ(ticks.size(), 1u);
    const std::string& str = ticks[0];
    ASSERT_EQ(str.size(), 36u);
    EXPECT_EQ(*(const short*)&str[16], 2);
    // The field at offset 4 names the object that asked; it must be the list and not the page.
    EXPECT_EQ(*(const long*)&str[4], RequesterFieldOf(pPage->GetLowerList()));
    // The key stands twice, in the header at 8 and in the body at 20.
    EXPECT_EQ(memcmp(&str[8], &pStock->m_key, 8), 0);
    EXPECT_EQ(memcmp(&str[20], &pStock->m_key, 8), 0);
    // The page has no rectangle yet: the list has no rows of its own and
    // asks for 18 ticks (it used to count its rows before its layout and
    // ask for 3).
    EXPECT_EQ(*(const short*)&str[28], 18);
    // Laid out, the list asks for its rows + 2.
    RECT rect = {0, 0, 300, 600};
    pPage->SetRect(&rect, NULL);
    int nLength = 0;
    // MakeTickRequest builds the packet directly, without the timer. The returned array belongs to
    // the caller, hence the delete[] below.
    BYTE* pPacket = pPage->MakeTickRequest(7, &nLength, NULL, NULL);
    ASSERT_NE(pPacket, nullptr);
    EXPECT_EQ(*(const short*)(pPacket + 28), pPage->GetLowerList()->GetRowsPerGroup() + 2);
    // Makes sure the layout really gave the list rows; otherwise the comparison above could hold
    // with a trivial count.
    EXPECT_GT(pPage->GetLowerList()->GetRowsPerGroup(), 1);
    delete[] pPacket;
    // Choosing the same figure again sends nothing.
    SentComposites().clear();
    // ShowFigure returns 0 when the figure is already the one shown.
    EXPECT_EQ(pPage->ShowFigure(40001), 0);
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));   // a request would wait for the batch's timer
    EXPECT_TRUE(SentParts(0x0603).empty());
    pPage->RemoveAll();
}

// In view mode 2 the tick request becomes 0x0604 and is 44 bytes long, 8 more than the 36 of
// 0x0603.
TEST(SmallFigurePage, HistoryModeAsksForTheRecalledDay)
{
    SideHost host;
    // The mode is set before the page is built, so that the page is in history mode from its first
    // figure on.
    host.SetViewMode(2);
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, Stock(0x1101, "600000"), 40001);
    int nLength = 0;
    BYTE* pPacket = pPage->MakeTickRequest(3, &nLength, NULL, NULL);
    ASSERT_NE(pPacket, nullptr);
    EXPECT_EQ(nLength, 44);
    EXPECT_EQ(*(const WORD*)pPacket, 0x0604);
    EXPECT_EQ(*(const short*)(pPacket + 16), 3);
    // The live request carries the number of ticks wanted at this offset; here it is -1, even
    // though the list is laid out and has rows.
    EXPECT_EQ(*(const short*)(pPacket + 28), -1);
    delete[] pPacket;
    pPage->RemoveAll();
}

// Switches one page from the trend figure to the tick list and checks which of the two is visible
// each time.
TEST(SmallFigurePage, TrendFigureUnderTheQuoteTable)
{
    SideHost host;
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, Stock(0x1101, "600000"), 40003);
    CCutStockTrend* pTrend = pPage->GetTrendPage();
    ASSERT_NE(pTrend, nullptr);
    EXPECT_TRUE(pTrend->IsVisible());
    // The list may not have been created yet or may exist hidden; both are accepted.
    EXPECT_FALSE(pPage->GetLowerList() != nullptr && pPage->GetLowerList()->IsVisible());
    EXPECT_GE(pTrend->m_rect.top, pPage->GetUpperTable()->m_rect.bottom);
    // Back to the tick list: the trend page hides.
    pPage->ShowFigure(40001);
    // pTrend is still used after the switch: the page keeps the trend page and only hides it.
    EXPECT_FALSE(pTrend->IsVisible());
    EXPECT_TRUE(pPage->GetLowerList()->IsVisible());
    pPage->RemoveAll();
}

// Checks the same pair of requests twice: first as sent by the timer, then as built by a direct
// call to MakePageRequest.
TEST(SmallFigurePage, TheTrendFigureAsksForItsDayWithTheQuoteTable)
{
    AddMarkets();
    g_pfnSendRequest = &CaptureComposite;
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    SentComposites().clear();
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    pPage->ShowFigure(40003);
    // The requests go out on the page's request timer.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !SentParts(0x0304).empty() && !SentParts(0x0201).empty(); },
                                       "the small trend page's day and the quote table's quote asked for"));
    // The day of the small trend page (a page of one day, the current one:
    // date 0), asked for by that page, and the upper table's quote in the
    // same cycle.
    std::vector<std::string> days = SentParts(0x0304);
    ASSERT_EQ(1u, days.size()) << "the small trend page asks for its day";
    ASSERT_EQ(36u, days[0].size());
    EXPECT_EQ(0, *(const long*)&days[0][28]);
    EXPECT_EQ(*(const long*)&days[0][4], RequesterFieldOf(pPage->GetTrendPage()));
    EXPECT_EQ(memcmp(&days[0][8], &pStock->m_key, 8), 0);
    std::vector<std::string> quotes = SentParts(0x0201);
    ASSERT_EQ(1u, quotes.size());
    EXPECT_EQ(*(const long*)&quotes[0][4], RequesterFieldOf(pPage->GetUpperTable()));
    // Byte 2 holds the cycle number, so equal bytes mean that both requests were made in the same
    // round.
    EXPECT_EQ(days[0][2], quotes[0][2]) << "one cycle";
    // The K-line page beside it asks for the same in its own cycle.
    int nLength = 0;
    CPtrArray packets;
    CDWordArray lengths;
    // The trend page's packet is the return value, while further packets are appended to the two
    // arrays. The 9 passed in must come back in byte 2.
    BYTE* pPacket = pPage->MakePageRequest(9, &nLength, 40000, &packets, &lengths);
    ASSERT_NE(pPacket, nullptr);
    EXPECT_EQ(*(const WORD*)pPacket, 0x0304);
    EXPECT_EQ(pPacket[2], 9);
    ASSERT_EQ(1, packets.GetSize()) << "the quote table's request goes to the list";
    EXPECT_EQ(*(const WORD*)packets[0], 0x0201);
    delete[] pPacket;
    // CPtrArray holds bare pointers and frees none of them, so each packet is deleted here through
    // its real type.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    pPage->RemoveAll();
}

// For this market the tick request brings a second packet, 0x0A06, which is handed back through
// the arrays.
TEST(SmallFigurePage, HongKongTicksRegisterForPushes)
{
    SideHost host;
    // A local entry stands in for a market table. It is declared before the page, so it outlives
    // the page that points to it.
    StockEntry hk;
    hk.MakeBlank();
    hk.m_key = charttest::Key(0x2101, "00001");
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, &hk, 40001);
    CPtrArray packets;
    CDWordArray lengths;
    int nLength = 0;
    BYTE* pPacket = pPage->MakeTickRequest(5, &nLength, &packets, &lengths);
    ASSERT_NE(pPacket, nullptr);
    EXPECT_EQ(nLength, 36);
    delete[] pPacket;
    ASSERT_EQ(packets.GetSize(), 1);
    // 28 bytes are the 20 before the body plus one key of 8, which agrees with the 1 at offset 16.
    ASSERT_EQ(lengths[0], 28u);
    const BYTE* pPush = static_cast<const BYTE*>(packets[0]);
    EXPECT_EQ(*(const WORD*)pPush, 0x0A06);
    EXPECT_EQ(*(const short*)(pPush + 16), 1);
    EXPECT_EQ(memcmp(pPush + 20, &hk.m_key, 8), 0);
    delete[] static_cast<BYTE*>(packets[0]);
    pPage->RemoveAll();
}

// Feeds a quote and ticks into the page, draws its objects into a bitmap and counts pixels of the
// expected colours in each rectangle. It tests that coloured text appears where it should, not the
// exact picture.
TEST(SmallFigurePage, PaintsTitleQuotesAndTicks)
{
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, pStock, 40001);
    // Quotes above the previous close (1000 in the unit of 100) and ticks.
    std::string strBody(112, '\0');
    for (int i = 0; i < 5; i++)
    {
        PutAt(strBody, 24 + 8 * i, (long)(1050 - i));
        PutAt(strBody, 28 + 8 * i, (long)(100 * (i + 1)));
        PutAt(strBody, 64 + 8 * i, (long)(1051 + i));
        PutAt(strBody, 68 + 8 * i, (long)(200 * (i + 1)));
    }
    PutAt(strBody, 0, (long)1010);
    PutAt(strBody, 4, (long)1060);
    PutAt(strBody, 8, (long)990);
    PutAt(strBody, 12, (long)1050);
    PutAt(strBody, 16, (DWORD)1234500);
    const std::string strQuote = RealTimeAnswer(*pStock, strBody);
    CommEventRecord quote = DataEvent(strQuote);
    // The quote goes in through the host, while the ticks below are given straight to the list.
    host.DispatchQuoteData(&quote);
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 30; i++)
    {
        TickRecord tick;
        memset(&tick, 0, sizeof(tick));
        tick.nMinute = (short)(i * 3);
        // Each third tick lies 60 lower, which puts prices on both sides of the previous close of
        // 1000: i = 0 gives 980, i = 1 gives 1043, i = 3 gives 989. Without this the fall colour
        // would not appear in the list.
        tick.lPrice = 1040 + (i % 5) * 3 - (i % 3 == 0 ? 60 : 0);
        tick.dwVolume = 1000 * (i + 1);
        tick.lBid = 1045;
        tick.lAsk = 1046;
        ticks.push_back(tick);
    }
    pPage->GetLowerList()->TakeTicks(ticks.data(), (int)ticks.size());
    // The view draws its registered objects; here the page's, in order.
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 300;
    // A negative height makes the bitmap top-down, so row y starts at pBits[y * 300]. At 32 bits
    // per pixel the rows have no padding.
    info.bmiHeader.biHeight = -600;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    // Starting from black, the counted colours can only come from the drawing.
    memset(pBits, 0, 300 * 600 * 4);
    for (INT_PTR i = 0; i < pPage->GetCreated().GetSize(); i++)
    {
        // The stored void pointer is first turned back into CKqBase, the type the list holds, and
        // only then tested for being drawable. Objects that cannot be drawn are skipped.
        CKqDrawObj* pObject = dynamic_cast<CKqDrawObj*>(static_cast<CKqBase*>(pPage->GetCreated()[i]));
        if (pObject != NULL && pObject->IsVisible())
            pObject->Draw(&dc, 0, 0);
    }
    ::GdiFlush();
    auto count = [&](COLORREF cr, const RECT& r) {
        // COLORREF keeps red in the low byte, a 32-bit DIB pixel keeps it in the third. Pure red,
        // 0x0000FF as COLORREF, is thus searched as 0xFF0000. The top byte of the pixel is masked
        // off.
        const DWORD dwWant = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
        int n = 0;
        // The rectangle is clipped to the bitmap, so one reaching outside it cannot read past the
        // pixels.
        for (int y = std::max(0L, r.top); y < std::min(600L, r.bottom); y++)
            for (int x = std::max(0L, r.left); x < std::min(300L, r.right); x++)
                n += (pBits[y * 300 + x] & 0xFFFFFF) == dwWant ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(*SideColor(38), pPage->GetTitleStrip()->m_rect), 10);       // the code
    EXPECT_GT(count(*SideColor(SIDE_COLOR_RISE), pPage->GetUpperTable()->m_rect), 50);
    // These come from the ticks between 980 and 992.
    EXPECT_GT(count(*SideColor(SIDE_COLOR_FALL), pPage->GetLowerList()->m_rect), 10);
    EXPECT_GT(count(*SideColor(SIDE_COLOR_RISE), pPage->GetLowerList()->m_rect), 10);
    // The picture, for a look: side-panel.png in the test's folder.
    testsupport::SaveDCAreaAsPng(dc.m_hDC, CRect(0, 0, 300, 600), "side-panel.png");
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    pPage->RemoveAll();
}

// Here the page has its rectangle before the first figure, the reverse of NewBottom, so the first
// tick request can already count the rows. The test then moves on to figure 40002 and enlarges the
// ladder.
TEST(SmallFigurePage, LadderAsksForTheDayTicksAndFillsTheArea)
{
    AddMarkets();
    g_pfnSendRequest = &CaptureComposite;
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    SentComposites().clear();
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    RECT rect = {0, 0, 300, 600};
    pPage->SetRect(&rect, NULL);
    pPage->ShowFigure(40001);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !SentParts(0x0603).empty() && !IsRequestBatchWaiting(); },
                                       "the tick request sent"));
    // Laid out before it asks: rows of the list + 2.
    EXPECT_EQ(*(const short*)&SentParts(0x0603)[0][28], pPage->GetLowerList()->GetRowsPerGroup() + 2);
    // Drops the tick request of the first figure, so that what is captured next belongs to the
    // ladder.
    SentComposites().clear();
    pPage->ShowFigure(40002);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !SentParts(0x0601).empty() && !IsRequestBatchWaiting(); },
                                       "the ladder's request sent"));
    CDrawRPriceLadder* pLadder = pPage->GetPriceLadder();
    ASSERT_NE(pLadder, nullptr);
    const std::vector<std::string> asked = SentParts(0x0601);
    ASSERT_EQ(asked.size(), 1u);
    // This request ends after the key at 20; it has no count behind it as 0x0603 has.
    EXPECT_EQ(asked[0].size(), 28u);
    EXPECT_EQ(*(const long*)&asked[0][4], RequesterFieldOf(pLadder));
    EXPECT_TRUE(host.IsRegistered(pLadder));
    EXPECT_TRUE(pLadder->IsVisible());
    EXPECT_TRUE(pLadder->IsStyle(0x2000));
    EXPECT_FALSE(pPage->GetLowerList()->IsVisible());
    EXPECT_GE(pLadder->m_rect.top, pPage->GetUpperTable()->m_rect.bottom);
    // The ladder ends 4 above the page's bottom, at 596.
    EXPECT_EQ(pLadder->m_rect.bottom, 600 - 1 - 3);
    // A double click gives it the area below the title strip.
    pPage->OnMouseButton(0, 150, pLadder->m_rect.top + 20, 0);
    EXPECT_FALSE(pPage->GetUpperTable()->IsVisible());
    EXPECT_EQ(pLadder->m_rect.top, pPage->GetTitleStrip()->m_rect.bottom + 1);
    pPage->RemoveAll();
}
