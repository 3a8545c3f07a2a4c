// The price distribution in the detail window: its request, the rows a
// tick answer and the pushes make, the answers it refuses, the two bar
// columns' width and the colours of their bars on screen.
#include "DetailMiscSupport.h"
#include "grid/detail/GridSpread.h"
#include "grid/GridColors.h"
#include "base/QuoteFormat.h"
#include <math.h>

GRID_TEST_APP()

using namespace detailmisc;

namespace {

// dwVolume is the running total of the day up to this tick, not the tick's own trade; the trade is
// the difference from the preceding tick's total.
struct Tick
{
    short nMinute;
    long lPrice;
    DWORD dwVolume;
    long lBid;
    long lAsk;
};

std::string TickAnswer(const std::string& request, const std::vector<Tick>& ticks, long lCount = -1)
{
    std::string s = AnswerHead(request, 0x0601);
    // A caller can claim more records than follow. A record takes 24 bytes: the minute, two single
    // bytes and five 4-byte values.
    Put(s, lCount >= 0 ? lCount : (long)ticks.size());
    for (const Tick& t : ticks)
    {
        Put(s, t.nMinute);
        Put(s, (BYTE)0);
        Put(s, (BYTE)0);
        Put(s, t.lPrice);
        Put(s, t.dwVolume);
        Put(s, t.lBid);
        Put(s, t.lAsk);
        Put(s, (long)0);
    }
    return s;
}

// A 0x0A01 push with one share record: newest price, cumulative volume,
// bid and ask.
std::string SharePush(const std::string& key, long lPrice, DWORD dwVolume, long lBid, long lAsk)
{
    std::string s(16, '\0');
    PutAt(s, 0, (WORD)0x0A01);
    Put(s, (long)1);
    // The share record is 8 + 24 + 112 = 144 bytes long. Bid and ask are not neighbours in it:
    // they stand at 56 and 96 from the start of the key.
    std::string record = key + std::string(24 + 112, '\0');
    PutAt(record, 44, lPrice);
    PutAt(record, 48, dwVolume);
    PutAt(record, 56, lBid);
    PutAt(record, 96, lAsk);
    return s + record;
}

class Spread : public DetailFixture
{
protected:
    CGridSpread* OpenShare(const RECT& rect = CRect(0, 0, 800, 500))
    {
        m_pGrid = Open<CGridSpread>(98, 0x1101, "600001", 0, rect);
        return m_pGrid;
    }
    void Answer(const std::string& bytes)
    {
        CommEventRecord event = EventOf(bytes);
        m_pGrid->HandleAnswer(&event);
    }
    std::string LastTickRequest()
    {
        std::vector<SeenRequest> seen = RequestsOf(0x0601);
        return seen.empty() ? std::string(28, '\0') : seen.back().bytes;
    }
    std::vector<std::string> Column(WORD wId)
    {
        std::vector<std::string> out;
        // Row 0 is the heading. The row count covers the page shown, so a column longer than a
        // page comes back in part.
        for (int r = 1; r < m_pGrid->GetRowCount(); r++)
            out.push_back(Shown(m_pGrid, r, wId));
        return out;
    }
    CGridSpread* m_pGrid = NULL;
};

} // namespace

TEST_F(Spread, AShareSendsOneTickRequest)
{
    ASSERT_NE(nullptr, OpenShare());
    std::vector<SeenRequest> seen = RequestsOf(0x0601);
    ASSERT_EQ(1u, seen.size());
    const std::string& r = seen[0].bytes;
    EXPECT_EQ(28u, r.size());
    EXPECT_EQ(AddressToField32(m_pGrid), ReadAt<DWORD>(r, 4));
    EXPECT_EQ(KeyBytes(0x1101, "600001"), r.substr(8, 8));
    EXPECT_EQ(1, ReadAt<short>(r, 16));
    EXPECT_EQ(KeyBytes(0x1101, "600001"), r.substr(20, 8));
    EXPECT_TRUE(RequestsOf(0x0A06).empty());
    EXPECT_EQ(CString("[F2分价报表]"), m_pGrid->GetName());
}

TEST_F(Spread, AHongKongSecurityAddsItsTickPush)
{
    CGridSpread* pGrid = Open<CGridSpread>(98, 0x2101, "00001");
    ASSERT_NE(nullptr, pGrid);
    std::vector<SeenRequest> ticks = RequestsOf(0x0601);
    std::vector<SeenRequest> push = RequestsOf(0x0A06);
    ASSERT_EQ(1u, ticks.size());
    ASSERT_EQ(1u, push.size());
    EXPECT_EQ(28u, push[0].bytes.size());
    EXPECT_EQ(ticks[0].cIndex, push[0].cIndex);
    // Byte 2 holds the request index, which an answer must repeat to be accepted; the two requests
    // go out under one index.
    EXPECT_EQ(ticks[0].bytes.substr(2, 1), push[0].bytes.substr(2, 1));
    EXPECT_EQ(KeyBytes(0x2101, "00001"), push[0].bytes.substr(20, 8));
}

TEST_F(Spread, TicksGiveOneRowPerPriceHighestFirst)
{
    ASSERT_NE(nullptr, OpenShare());
    // Totals of 100, 300 and 600 mean trades of 100 at 10.02, 200 at 10.00 and 300 at 10.01. The
    // first tick has nothing before it, so its whole total counts.
    Answer(TickAnswer(LastTickRequest(), {{1, 1002, 100, 1001, 1002}, {2, 1000, 300, 1000, 1001},
                                          {3, 1001, 600, 1000, 1001}}));
    EXPECT_EQ((std::vector<std::string>{"10.02", "10.01", "10.00"}), Column(SPREAD_COL_PRICE));
    // volumes in lots of 100 shares; shares of the day's 600
    EXPECT_EQ((std::vector<std::string>{"1", "3", "2"}), Column(SPREAD_COL_VOLUME));
    EXPECT_EQ((std::vector<std::string>{"16.67", "50.00", "33.33"}), Column(SPREAD_COL_SHARE));
    // Shown leaves the sign off, while Raw keeps the leading character that marks a price above
    // the previous close: 10.02 has a plus and 10.00 a blank.
    EXPECT_EQ('+', Raw(m_pGrid, 1, SPREAD_COL_PRICE)[0]);
    EXPECT_EQ(' ', Raw(m_pGrid, 3, SPREAD_COL_PRICE)[0]);
}

TEST_F(Spread, PushesGrowRowsAndARecordWithoutGrowthAtANewPriceMakesNone)
{
    ASSERT_NE(nullptr, OpenShare());
    Answer(TickAnswer(LastTickRequest(), {{1, 1002, 100, 1001, 1002}, {2, 1000, 300, 1000, 1001}}));
    ASSERT_EQ(3, m_pGrid->GetRowCount());
    const std::string key = KeyBytes(0x1101, "600001");
    // The total stands at 300 already, so this push brings no trade at 10.05 and must not open a
    // row for it. The next one raises the total to 500: 200 shares at the ask, shown as 2 outer
    // lots.
    Answer(SharePush(key, 1005, 300, 1004, 1005));
    EXPECT_EQ(2, m_pGrid->GetRows().GetCount());
    EXPECT_EQ(3, m_pGrid->GetRowCount());
    Answer(SharePush(key, 1005, 500, 1004, 1005));
    EXPECT_EQ((std::vector<std::string>{"10.05", "10.02", "10.00"}), Column(SPREAD_COL_PRICE));
    EXPECT_EQ("2", Shown(m_pGrid, 1, SPREAD_COL_OUTER));
    Answer(SharePush(key, 1000, 700, 1000, 1001));
    EXPECT_EQ("4", Shown(m_pGrid, 3, SPREAD_COL_VOLUME));
    // another security's push changes nothing
    Answer(SharePush(KeyBytes(0x1100, "990000"), 1003, 900, 1002, 1003));
    EXPECT_EQ(3, m_pGrid->GetRows().GetCount());
}

TEST_F(Spread, AfterAUserSortAPushFindsItsPriceRow)
{
    ASSERT_NE(nullptr, OpenShare());
    Answer(TickAnswer(LastTickRequest(), {{1, 1002, 100, 1001, 1002}, {2, 1000, 400, 1000, 1001},
                                          {3, 1001, 1000, 1000, 1001}}));
    const int nCol = m_pGrid->GetColumnIndex(SPREAD_COL_VOLUME);
    // A click on the heading sorts by volume, smallest first: 100, 300 and 600 shares put 10.01
    // last. The rows are then no longer in price order, so a search that relies on falling prices
    // could miss 10.01 and add it twice.
    m_pGrid->ClickFixedCell(GridCellPos{0, nCol}, -1);
    EXPECT_EQ((std::vector<std::string>{"10.02", "10.00", "10.01"}), Column(SPREAD_COL_PRICE));
    Answer(SharePush(KeyBytes(0x1101, "600001"), 1001, 1500, 1000, 1001));
    EXPECT_EQ(3, m_pGrid->GetRows().GetCount()) << "no second row for 10.01";
    // 1,500 - 1,000 adds 500 shares to the 600 held at 10.01, which makes 11 lots.
    EXPECT_EQ("11", Shown(m_pGrid, 3, SPREAD_COL_VOLUME));
}

TEST_F(Spread, AnswersThatDoNotBelongChangeNothing)
{
    ASSERT_NE(nullptr, OpenShare());
    const std::string request = LastTickRequest();
    Answer(TickAnswer(request, {{1, 1002, 100, 1001, 1002}, {2, 1000, 300, 1000, 1001}}));
    ASSERT_EQ(2, m_pGrid->GetRows().GetCount());
    const std::vector<Tick> three = {{1, 1003, 100, 1001, 1003}, {2, 1004, 300, 1003, 1004}, {3, 1005, 400, 1004, 1005}};

    // a count past the answer's bytes
    Answer(TickAnswer(request, three, 4));
    EXPECT_EQ(2, m_pGrid->GetRows().GetCount());
    // another requester
    std::string other = TickAnswer(request, three);
    PutAt(other, 4, (DWORD)0x1234);
    Answer(other);
    EXPECT_EQ(2, m_pGrid->GetRows().GetCount());
    // an older request index: the table asks again, the first answer is late
    m_pGrid->RequestData();
    const std::string newer = LastTickRequest();
    // The indexes must differ, or the late answer below could not be told from the current one.
    // The same three ticks are refused under the old index and taken under the new.
    ASSERT_NE(request[2], newer[2]);
    Answer(TickAnswer(request, three));
    EXPECT_EQ(2, m_pGrid->GetRows().GetCount());
    EXPECT_EQ((std::vector<std::string>{"10.02", "10.00"}), Column(SPREAD_COL_PRICE));
    Answer(TickAnswer(newer, three));
    EXPECT_EQ(3, m_pGrid->GetRows().GetCount());
}

TEST_F(Spread, ForeignExchangeStaysEmpty)
{
    CGridSpread* pGrid = Open<CGridSpread>(98, 0x8101, "EURUSD");
    ASSERT_NE(nullptr, pGrid);
    // Answer works on m_pGrid, so a grid opened without OpenShare has to be stored there first.
    m_pGrid = pGrid;
    std::vector<SeenRequest> seen = RequestsOf(0x0601);
    ASSERT_FALSE(seen.empty());
    // These ticks have prices but no volume. For a share such ticks do make rows, as
    // AShareColumnWithoutVolumeShowsTheNoValueText checks; here the heading row is all that
    // remains.
    Answer(TickAnswer(seen.back().bytes, {{1, 10950, 0, 10949, 10951}, {2, 10951, 0, 10950, 10952}}));
    EXPECT_EQ(0, pGrid->GetRows().GetCount());
    EXPECT_EQ(1, pGrid->GetRowCount());
}

TEST_F(Spread, TheBarColumnsFillTheWidthTheOthersLeave)
{
    for (int nWidth : {500, 800, 1100})
    {
        ASSERT_NE(nullptr, OpenShare(CRect(0, 0, nWidth, 400)));
        Answer(TickAnswer(LastTickRequest(), {{1, 1002, 100000, 1001, 1002}, {2, 1000, 300000, 1000, 1001}}));
        CRect rcGrid;
        m_pGrid->GetGridRect(&rcGrid);
        int nSum = 0;
        for (int c = 0; c < m_pGrid->GetColumnCount(); c++)
            nSum += m_pGrid->GetColumnWidth(c);
        // The columns together are 2 pixels narrower than the grid's rectangle. The two bar
        // columns share what the others leave, and an odd remainder makes them differ by one
        // pixel.
        EXPECT_EQ(rcGrid.Width() - 2, nSum) << nWidth;
        const int nOuter = m_pGrid->GetColumnWidth(m_pGrid->GetColumnIndex(SPREAD_COL_OUTER));
        const int nInner = m_pGrid->GetColumnWidth(m_pGrid->GetColumnIndex(SPREAD_COL_INNER));
        EXPECT_LE(abs(nOuter - nInner), 1) << nWidth;
        // a resize fits them again
        m_pTable->MoveWindow(0, 0, nWidth - 100, 400);
        m_pGrid->GetGridRect(&rcGrid);
        nSum = 0;
        for (int c = 0; c < m_pGrid->GetColumnCount(); c++)
            nSum += m_pGrid->GetColumnWidth(c);
        EXPECT_EQ(rcGrid.Width() - 2, nSum) << nWidth << " resized";
        // The window is taken down inside the loop so that the next width opens a fresh one; the
        // cleared pointer keeps later code from using the deleted table.
        m_pTable->DestroyWindow();
        delete m_pTable;
        m_pTable = NULL;
    }
}

namespace {

DWORD ScreenColor(COLORREF cr)
{
    // A COLORREF has red in its lowest byte, while the picture's pixels have it in the third:
    // RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

// Points outside the picture are skipped; without the test against nWidth, an x past the right
// edge would count a pixel of the next line. The match is exact, so blended edge pixels of text do
// not count.
int CountColor(const std::vector<DWORD>& pixels, int nWidth, const RECT& rect, DWORD dwColor)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            if (x >= 0 && y >= 0 && x < nWidth && (size_t)(y * nWidth + x) < pixels.size() &&
                pixels[(size_t)(y * nWidth + x)] == dwColor)
                n++;
    return n;
}

} // namespace

TEST_F(Spread, OuterBarsPaintInTheRiseColourInnerBarsInTheFallColour)
{
    ASSERT_NE(nullptr, OpenShare(CRect(0, 0, 700, 300)));
    // 10.02: 1,000 lots at the ask; 10.00: 500 lots at the bid
    Answer(TickAnswer(LastTickRequest(), {{1, 1002, 100000, 1001, 1002}, {2, 1000, 150000, 1000, 1001}}));
    // No cell is focused in the picture, so a focus mark cannot cover pixels that are counted.
    m_pGrid->SetFocusCell(-1, -1);
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels = Picture(m_pGrid, nWidth, nHeight);
    ASSERT_FALSE(pixels.empty());
    const DWORD dwRise = ScreenColor(GridColor(GRIDCOLOR_RISE));
    const DWORD dwFall = ScreenColor(GridColor(GRIDCOLOR_FALL));
    const int nOuter = m_pGrid->GetColumnIndex(SPREAD_COL_OUTER);
    const int nInner = m_pGrid->GetColumnIndex(SPREAD_COL_INNER);
    CRect rcOuter1, rcInner1, rcOuter2, rcInner2;
    ASSERT_TRUE(m_pGrid->GetCellRect(1, nOuter, &rcOuter1));
    ASSERT_TRUE(m_pGrid->GetCellRect(1, nInner, &rcInner1));
    ASSERT_TRUE(m_pGrid->GetCellRect(2, nOuter, &rcOuter2));
    ASSERT_TRUE(m_pGrid->GetCellRect(2, nInner, &rcInner2));
    // The bars, clear of the numbers: the outer bar ends at the cell's right
    // edge, the inner bar starts at its left edge.
    const int nBarHeight = rcOuter1.Height() - 6;
    // In a cell 200 pixels wide this takes 134 pixels ending 3 before the right edge, so it starts
    // at 63. The next line keeps it from starting before 30 percent of the width, here 60, to stay
    // clear of the number.
    CRect rcOuterBar(rcOuter1.right - 3 - (int)(0.7 * rcOuter1.Width() - 6), rcOuter1.top + 3, rcOuter1.right - 3,
                     rcOuter1.bottom - 3);
    rcOuterBar.left = std::max<LONG>(rcOuterBar.left, rcOuter1.left + rcOuter1.Width() * 30 / 100);
    EXPECT_GE(CountColor(pixels, nWidth, rcOuterBar, dwRise), rcOuterBar.Width() * nBarHeight * 9 / 10)
        << "the full outer bar of 10.02";
    EXPECT_EQ(0, CountColor(pixels, nWidth, rcOuterBar, dwFall));
    // 10.00 has 500 lots against the 1,000 of the longest bar, so half the length is tested: 0.7 *
    // 200 / 2 = 70 pixels in a cell 200 wide.
    CRect rcInnerBar(rcInner2.left + 3, rcInner2.top + 3, rcInner2.left + 3 + (int)(0.7 * rcInner2.Width() / 2),
                     rcInner2.bottom - 3);
    EXPECT_GE(CountColor(pixels, nWidth, rcInnerBar, dwFall), rcInnerBar.Width() * nBarHeight * 9 / 10)
        << "the inner bar of 10.00 at half the scale";
    EXPECT_EQ(0, CountColor(pixels, nWidth, rcInnerBar, dwRise));
    // no outer bar for 10.00, no inner bar for 10.02 (a zero volume has a one-pixel bar at most)
    EXPECT_LE(CountColor(pixels, nWidth, rcOuter2, dwRise), nBarHeight + rcOuter2.Height())
        << "the outer column of 10.00 holds its number 0 and no bar";
    // Starting 5 pixels in leaves out the one-pixel bar that a zero volume may have.
    CRect rcInnerOfFirst(rcInner1.left + 5, rcInner1.top + 3, rcInner1.left + rcInner1.Width() / 2,
                         rcInner1.bottom - 3);
    EXPECT_EQ(0, CountColor(pixels, nWidth, rcInnerOfFirst, dwFall));
}

TEST_F(Spread, ADayOfTicksOnScreen)
{
    ASSERT_NE(nullptr, OpenShare(CRect(0, 0, 640, 480)));
    // a day of ticks wandering over 25 prices around the previous close,
    // trading at the ask on the way up and at the bid on the way down
    std::vector<Tick> ticks;
    DWORD dwVolume = 0;
    long lPrice = 1000;
    for (int i = 0; i < 400; i++)
    {
        // The sine gives -10 to 10 and the last terms -2 to 2, so prices stay within 988 to 1012.
        // The first tick is 998, below the starting 1000, and so trades at the bid.
        const long lNext = 1000 + (long)(10.0 * sin(i / 25.0)) + (i * 7 % 5) - 2;
        const long lStep = lNext - lPrice;
        lPrice = lNext;
        dwVolume += 100 * (1 + i * 13 % 11);
        const bool bUp = lStep >= 0;
        // The price equals either the bid or the ask and never lies between or outside them, which
        // is what lets the sum of inner and outer volume below meet the total exactly. The minutes
        // run from 0 to 239.
        ticks.push_back({(short)(i * 240 / 400), lPrice, dwVolume, bUp ? lPrice - 1 : lPrice, bUp ? lPrice : lPrice + 1});
    }
    Answer(TickAnswer(LastTickRequest(), ticks));
    const CSpreadRows& rows = m_pGrid->GetRows();
    ASSERT_GT(rows.GetCount(), 10);
    for (int i = 1; i < rows.GetCount(); i++)
        EXPECT_GT(rows.GetRow(i - 1)->lPrice, rows.GetRow(i)->lPrice) << i;
    LONGLONG llSplit = 0, llVolume = 0;
    for (int i = 0; i < rows.GetCount(); i++)
    {
        llSplit += rows.GetRow(i)->lInner + rows.GetRow(i)->lOuter;
        llVolume += rows.GetRow(i)->lVolume;
    }
    EXPECT_EQ((LONGLONG)dwVolume, llVolume) << "every share traded counts at its price";
    EXPECT_EQ(llVolume, llSplit) << "and on one side";
    // the table opens on its last page; Home shows the highest prices
    m_pGrid->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(0, m_pGrid->GetCurrentPage());
    // Adding 0.5 before the cast rounds to the nearest price: a text such as 10.12 times 100 may
    // come out just under 1012 in floating point.
    EXPECT_EQ(rows.GetRow(0)->lPrice, (long)(atof(Shown(m_pGrid, 1, SPREAD_COL_PRICE).c_str()) * 100 + 0.5));
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels = Picture(m_pGrid, nWidth, nHeight);
    const DWORD dwRise = ScreenColor(GridColor(GRIDCOLOR_RISE));
    const DWORD dwFall = ScreenColor(GridColor(GRIDCOLOR_FALL));
    EXPECT_GT(CountColor(pixels, nWidth, CRect(0, 0, nWidth, nHeight), dwRise), 0);
    EXPECT_GT(CountColor(pixels, nWidth, CRect(0, 0, nWidth, nHeight), dwFall), 0);
}

TEST_F(Spread, AShareColumnWithoutVolumeShowsTheNoValueText)
{
    ASSERT_NE(nullptr, OpenShare());
    // ticks at the close with no volume: rows at their prices, no shares
    Answer(TickAnswer(LastTickRequest(), {{240, 1000, 0, 999, 1000}, {240, 1001, 0, 1000, 1001}}));
    ASSERT_EQ(2, m_pGrid->GetRows().GetCount());
    // The day's volume is 0, so a percentage would divide by zero; the column shows the no-value
    // text in its place.
    EXPECT_EQ((LPCSTR)GetNoValueText(), Raw(m_pGrid, 1, SPREAD_COL_SHARE));
    EXPECT_EQ((LPCSTR)GetNoValueText(), Raw(m_pGrid, 2, SPREAD_COL_SHARE));
}
