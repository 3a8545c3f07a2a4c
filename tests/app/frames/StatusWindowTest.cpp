// The status window: ticker texts from index-strip answers, what it draws
// (tickers, breadth bars, clock), the index-strip file, and the status bar
// the main frame makes at start-up.
#include <gtest/gtest.h>
#include "info/webview/HtmlInfoDlg.h"
#include "info/webview/KqHtmlView.h"
#include "base/IndexStripSettings.h"
#include "base/RunLog.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "controls/AnimatedPicture.h"
#include "app/MainFrmTopTitle.h"
#include "PageFrameCleanup.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/DragDataParam.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "pages/WatchedStockRequests.h"
#include "support/GifBuilder.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "html/HtmlWnd.h"
#include "support/WindowCapture.h"
#include "toolbars/DlgToolBarStatus.h"
#include "toolbars/DockBarCache.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The key is zeroed before the code is copied because a code shorter than six characters must
// leave zero bytes behind it: "2A01" fills four bytes of szCode and the last two stay 0. A longer
// code is cut at six. A six-character code gets no terminating zero from here, so the callers that
// look at szCode compare it by length.
StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    memcpy(key.szCode, lpszCode, std::min<size_t>(6, strlen(lpszCode)));
    return key;
}

// A market of one sub-market (its own type) with the codes, previous
// close 1000 each, in price units of nUnit.
void AddMarket(WORD wType, const std::vector<std::string>& codes, short nUnit)
{
    // The one sub-market starts at stock 0 and spans all the codes. nUnit is what a price is
    // divided by for display: with 100 a previous close of 1000 reads 10.00, with 10000 it reads
    // 0.1000.
    std::vector<SubMarketInfo> subs = {markettest::MakeSub("sub", wType, 0, (short)codes.size(), nUnit)};
    std::vector<MarketStockRecord> stocks;
    // The name is "N" plus the code, which is where expected texts such as " N1A0001" come from. A
    // text built from the code instead of the name would miss the N and fail the comparison.
    for (const std::string& code : codes)
        stocks.push_back(markettest::MakeStock(("N" + code).c_str(), wType, code.c_str(), 1000));
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240305, 1, subs, stocks);
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), NULL, NULL, NULL, FALSE);
}

// The market tables outlive a single test, and both the fixture and the plain TESTs call this, so
// the static flag lets the first caller build them and makes later calls return at once. A test
// that needs other stocks must not change these three markets, as the tests after it rely on them.
void AddMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    AddMarket(0x1100, {"1A0001", "1A0002"}, 100);
    AddMarket(0x1200, {"2A01"}, 100);
    AddMarket(0x8100, {"USDCNY"}, 10000);
}

// What one record of an answer carries, in the order Answer writes it. The six shorts are the
// breadth figures: the rising, falling and total counts set the lengths of a breadth bar's
// colours, while nA, nB and nC feed the trend state.
struct Record
{
    StockKey key;
    long lPrice;
    float fTurnover;
    short nRising, nFalling, nA, nB, nC, nTotal;
};

// A 0x0A02 answer of the records.
std::string Answer(const std::vector<Record>& records)
{
    // A 20-byte header comes first, with the type at offset 0 and the record count at 16, then 32
    // bytes for each record. Two records therefore make 20 + 2 * 32 = 84 bytes. Tests that cut an
    // answer short depend on these sizes.
    std::string str(20, '\0');
    const WORD wType = 0x0A02;
    const short nCount = (short)records.size();
    memcpy(&str[0], &wType, 2);
    memcpy(&str[16], &nCount, 2);
    for (const Record& r : records)
    {
        // Starting from 32 zero bytes keeps the gap at offsets 12 to 15, between the price and the
        // turnover, at zero. The fields go in by memcpy at fixed offsets, so the layout doesn't
        // depend on how the compiler pads Record.
        std::string rec(32, '\0');
        memcpy(&rec[0], &r.key, 8);
        memcpy(&rec[8], &r.lPrice, 4);
        memcpy(&rec[16], &r.fTurnover, 4);
        memcpy(&rec[20], &r.nRising, 2);
        memcpy(&rec[22], &r.nFalling, 2);
        memcpy(&rec[24], &r.nA, 2);
        memcpy(&rec[26], &r.nB, 2);
        memcpy(&rec[28], &r.nC, 2);
        memcpy(&rec[30], &r.nTotal, 2);
        str += rec;
    }
    return str;
}

// The cells of all tickers lie in one array, five to a ticker, so ticker 1 starts at index 5.
// Without an array the result is an empty list, which fails a comparison with five texts instead
// of reading through a null pointer.
std::vector<std::string> CellTexts(int nTicker)
{
    std::vector<std::string> texts;
    TickerCell* pCells = CMainStatusBar::GetTickerCells();
    for (int i = 0; pCells != NULL && i < 5; i++)
        texts.push_back((LPCSTR)pCells[nTicker * 5 + i].text);
    return texts;
}

// A status window in a borderless 800-pixel window, as the status bar holds it.
class StatusWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tables have to be there before the window looks up its indexes, and both files have
        // to be gone before Create, or settings left by an earlier test would decide what the
        // strip shows.
        AddMarkets();
        ::DeleteFileA(IndexStripSettings::GetFilePath());
        ::DeleteFileA(CDlgToolBarStatus::GetFilterMenuFile());
        m_pHost = new CWnd;
        ASSERT_TRUE(m_pHost->CreateEx(0, AfxRegisterWndClass(0), "状态", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 800, 26), NULL, 0));
        m_pStatus = new CMainStatusBar(STATUS_MODE_FULL);
        ASSERT_TRUE(m_pStatus->Create(m_pHost, CRect(0, 0, 800, 26), STATUSBAR_WINDOW_ID));
        ASSERT_NE(nullptr, g_pIndexStripSettings);
        // This call is made for its side effect: an empty strip takes the main indexes when its
        // stocks are asked for. The reset after it then builds the cells from row 0, so a test
        // starts with named placeholders. The array itself is dropped.
        CPtrArray stocks;
        m_pStatus->GetIndexStripStocks(stocks);
        m_pStatus->ResetTickerCells(0);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a failed ASSERT in SetUp, so either pointer may still be
        // null. The status window goes before its host, because destroying the host first would
        // take the child window along with it. A test may have destroyed the window already, but
        // the C++ object still has to be deleted here.
        if (m_pStatus != nullptr)
        {
            m_pStatus->DestroyWindow();
            delete m_pStatus;
        }
        if (m_pHost != nullptr)
        {
            m_pHost->DestroyWindow();
            delete m_pHost;
        }
        ::DeleteFileA(IndexStripSettings::GetFilePath());
    }
    std::vector<DWORD> Pixels()
    {
        // RDW_UPDATENOW paints before the call returns, so the capture shows the current state
        // without a message loop. The painting can also move the layout rectangles, so tests read
        // m_rcIndex and the like after calling this.
        m_pStatus->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        // A change of the tickers' end lays out again: paint once more.
        m_pStatus->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        // The capture sets m_nWidth and m_nHeight, which Count uses to find a pixel's place in the
        // list. Pixels must therefore run before Count; until then both are 0 and Count finds
        // nothing.
        return testsupport::CaptureWindow(m_pStatus->m_hWnd, false, m_nWidth, m_nHeight);
    }
    // Counts exact matches only; a blended edge pixel of a text doesn't count. The rectangle is
    // cut to the captured picture, so one that reaches past the window is allowed, and its right
    // and bottom edges are exclusive as usual for a RECT.
    int Count(const std::vector<DWORD>& pixels, const CRect& rc, DWORD dwColor)
    {
        int n = 0;
        for (int y = std::max(0L, rc.top); y < std::min((long)m_nHeight, rc.bottom); y++)
            for (int x = std::max(0L, rc.left); x < std::min((long)m_nWidth, rc.right); x++)
                if (pixels[(size_t)y * m_nWidth + x] == dwColor)
                    n++;
        return n;
    }

    CWnd* m_pHost = nullptr;
    CMainStatusBar* m_pStatus = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
};

// These are captured pixels with red in the high byte, 0xRRGGBB. A COLORREF has red in the low
// byte, so RGB(255, 0, 0) is 0x0000FF and can't be compared with PIXEL_RED.
const DWORD PIXEL_RED = 0xFF0000, PIXEL_FALL = 0x008000, PIXEL_GREY = 0x818181, PIXEL_WHITE = 0xFFFFFF,
            PIXEL_BAR_GREEN = 0x00FF00;

} // namespace

// Works on the strip as SetUp left it. Asking for the stocks a second time must give the same
// three again, and the list keeps duplicates: 2A01 stands in it twice because two tickers use it.
TEST_F(StatusWindow, AFreshStripAsksForTheMainIndexesAndShowsPlaceholders)
{
    CPtrArray stocks;
    EXPECT_EQ(3, m_pStatus->GetIndexStripStocks(stocks));   // 1B0007 is not in the tables
    ASSERT_EQ(3, stocks.GetSize());
    EXPECT_EQ("1A0001", std::string(((StockEntry*)stocks[0])->GetCode()));
    EXPECT_EQ("2A01", std::string(((StockEntry*)stocks[1])->GetCode()));
    EXPECT_EQ("2A01", std::string(((StockEntry*)stocks[2])->GetCode()));
    EXPECT_TRUE(g_pIndexStripSettings->IsTickerShown(0));
    EXPECT_FALSE(g_pIndexStripSettings->IsTickerShown(1));
    EXPECT_EQ((std::vector<std::string>{" N1A0001", "     —", "    —", "   —%", "    —"}), CellTexts(0));

    // Until an answer arrives both breadth bars are all green.
    std::vector<DWORD> pixels = Pixels();
    ASSERT_GT(m_nWidth, 0);
    // The breadth area ends 4 pixels left of the icon and is STATUS_BREADTH_WIDTH wide; 7 rows are
    // enough to take in the bars, which are 5 high. Bars of 54 and 56 pixels give (54 + 56) * 5 =
    // 550 green pixels.
    const CRect rcBars(m_pStatus->m_rcIcon.left - 4 - STATUS_BREADTH_WIDTH, m_pStatus->m_rcBreadth.top,
                       m_pStatus->m_rcIcon.left - 4, m_pStatus->m_rcBreadth.top + 7);
    EXPECT_EQ(0, Count(pixels, rcBars, PIXEL_RED));
    EXPECT_EQ((54 + 56) * 5, Count(pixels, rcBars, PIXEL_BAR_GREEN));
}

TEST_F(StatusWindow, TheStripIsOnDiskAsSoonAsItTakesTheMainIndexes)
{
    // SetUp's first look at the strip gave it the main indexes: they are in
    // the file while the window lives (the program ends without tearing it
    // down).
    const CString strPath = IndexStripSettings::GetFilePath();
    const std::string strBytes = testsupport::ReadWholeFile((LPCSTR)strPath);
    ASSERT_FALSE(strBytes.empty());
    EXPECT_NE(strBytes.find("1A0001"), std::string::npos);
    EXPECT_NE(strBytes.find("2A01"), std::string::npos);
    // A separate settings object reads the file, so the check doesn't rest on what the window
    // holds in memory. The second argument of LoadSave picks the direction: TRUE loads, FALSE
    // saves.
    IndexStripSettings stored;
    ASSERT_TRUE(stored.LoadSave(strPath, TRUE));
    EXPECT_EQ("1A0001", std::string(stored.GetEntry(0, 0)->stock.GetCode()));
    // The window's end writes nothing.
    g_pIndexStripSettings->rotateMs = 1234;
    // The interval changed just before is the probe: had the destruction saved the settings, 1234
    // would be in the file and its bytes would differ from those read at the start.
    m_pStatus->DestroyWindow();
    EXPECT_EQ(testsupport::ReadWholeFile((LPCSTR)strPath), strBytes);
}

// The connection icon has a picture for every state of the links in the
// program's picture strip: all, busy, none and some connected each draw
// something, and no two alike.
TEST(ConnectionIcon, EveryStateOfTheLinksHasAPicture)
{
    CPictureList pictures;
    ASSERT_TRUE(pictures.Create(28601, 16, 0, RGB(0, 128, 128))) << "the picture strip 28601";
    struct State
    {
        const char* pszName;
        int nImage;
    };
    // The numbers are positions in the picture strip. Each picture is drawn on white and kept in
    // drawn in this same order, so drawn[i] belongs to states[i] and a failure can name both.
    const State states[] = {{"all", 71}, {"busy", 72}, {"none", 73}, {"some", 104}};
    std::vector<std::vector<COLORREF>> drawn;
    for (const State& state : states)
    {
        HDC hScreen = ::GetDC(NULL);
        HDC hDC = ::CreateCompatibleDC(hScreen);
        // The bitmap is made compatible with the screen and not with the new memory DC, since a
        // fresh memory DC holds a monochrome bitmap and would give a one-colour picture in which
        // the states could look alike.
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 18);
        ::ReleaseDC(NULL, hScreen);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        RECT rc = {0, 0, 16, 18};
        HBRUSH hWhite = ::CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(hDC, &rc, hWhite);
        ::DeleteObject(hWhite);
        ::ImageList_Draw(pictures.m_hImageList, state.nImage, hDC, 0, 0, ILD_TRANSPARENT);
        std::vector<COLORREF> pixels;
        int nDrawn = 0;
        for (int y = 0; y < 18; y++)
            for (int x = 0; x < 16; x++)
            {
                const COLORREF cr = ::GetPixel(hDC, x, y);
                pixels.push_back(cr);
                // A pixel that isn't white counts as drawn. Of the 16 * 18 = 288 pixels more than
                // 40 must be, so an index past the end of the strip, or a blank picture, fails
                // here.
                nDrawn += cr != RGB(255, 255, 255) ? 1 : 0;
            }
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
        EXPECT_GT(nDrawn, 40) << "the picture of links " << state.pszName << " (image " << state.nImage << ")";
        // Compares with the pictures drawn before this one: 0, 1, 2 and then 3 of them, so the
        // four states give six comparisons and each pair is looked at once.
        for (size_t i = 0; i < drawn.size(); i++)
            EXPECT_NE(drawn[i], pixels) << state.pszName << " looks like " << states[i].pszName;
        drawn.push_back(pixels);
    }
}

// Follows answers from bytes to cell texts to painted pixels, rising first and then falling. The
// second half builds on the values the first left in the window, so the order of the steps
// matters.
TEST_F(StatusWindow, AnswersBecomeTickerTextsAndColours)
{
    const StockKey sh = Key(0x1100, "1A0001"), sz = Key(0x1200, "2A01");
    // 1A0001 has a previous close of 1000 and a unit of 100, so 1100 reads 11.00, up 1.00 or
    // 10.00%. The turnover is divided by a million to give the 亿 figure: 123456789 becomes 123.46,
    // and 1000000 below becomes 1.00.
    std::string strAnswer = Answer({{sh, 1100, 123456789.0f, 300, 100, 5, 4, 3, 500},
                                    {sz, 900, 5000.0f, 10, 20, 1, 2, 3, 40}});
    m_pStatus->TakeIndexStripAnswer((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    EXPECT_EQ((std::vector<std::string>{" N1A0001", "+11.00 ", "+1.00", "+10.00%", " 123.46亿"}), CellTexts(0));
    EXPECT_EQ(1, CMainStatusBar::GetTickerCells()[CELL_CHANGE].bTriangle);

    // A rising index: red texts, no fall colour in the index area.
    std::vector<DWORD> pixels = Pixels();
    // Taken after Pixels because painting may lay the window out again. 2A01 falls to 900 in the
    // same answer, so finding no fall colour here also needs its tickers to be hidden, as ticker 1
    // is by default.
    CRect rcIndex = m_pStatus->m_rcIndex;
    EXPECT_GT(Count(pixels, rcIndex, PIXEL_RED), 0);
    EXPECT_EQ(0, Count(pixels, rcIndex, PIXEL_FALL));
    EXPECT_GT(CMainStatusBar::s_xTickerEnd[3], rcIndex.left);

    // Breadth of Shanghai: 54 pixels, 300 of 500 rising, 100 falling.
    const int x = m_pStatus->m_rcIcon.left - 4 - STATUS_BREADTH_WIDTH + 4;
    const int y = m_pStatus->m_rcBreadth.top + 3;
    const CRect rcRow(x, y, x + 54, y + 1);
    EXPECT_EQ(32, Count(pixels, rcRow, PIXEL_RED));
    EXPECT_EQ(10, Count(pixels, rcRow, PIXEL_WHITE));
    EXPECT_EQ(12, Count(pixels, rcRow, PIXEL_BAR_GREEN));

    // A falling index: green texts without sign, no red.
    strAnswer = Answer({{sh, 950, 1000000.0f, 300, 100, 5, 4, 3, 500}});
    m_pStatus->TakeIndexStripAnswer((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    EXPECT_EQ((std::vector<std::string>{" N1A0001", "-9.50 ", "-0.50", "-5.00%", " 1.00亿"}), CellTexts(0));
    pixels = Pixels();
    rcIndex = m_pStatus->m_rcIndex;
    EXPECT_GT(Count(pixels, rcIndex, PIXEL_FALL), 0);
    EXPECT_EQ(0, Count(pixels, rcIndex, PIXEL_RED));

    // A short answer: only the records that arrived whole count.
    strAnswer = Answer({{sh, 1000, 0.0f, 0, 0, 0, 0, 0, 0}});
    // The header still announces one record, but only 31 of its 32 bytes are passed, so the count
    // in the header must not be trusted over the length. Taking the record would turn the price
    // into "=10.00 ". The two calls below go further, with less than a header and with no data at
    // all; they pass by not reading past the end.
    m_pStatus->TakeIndexStripAnswer((const BYTE*)strAnswer.data(), (long)strAnswer.size() - 1);
    EXPECT_EQ("-9.50 ", CellTexts(0)[1]);
    m_pStatus->TakeIndexStripAnswer((const BYTE*)strAnswer.data(), 10);
    m_pStatus->TakeIndexStripAnswer(NULL, 0);
}

TEST_F(StatusWindow, TickerTextsByMarket)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        long lPrice;
        long lPrevious;
        float fTurnover;
        std::vector<std::string> texts;   // name, price, change, percent, turnover
    };
    // The last two columns of the table are easiest to read with the numbers: for USDCNY 71234 /
    // 10000 is shown with four decimals as 7.1234, while 1234500 / 10000 = 123.45 gets two. The
    // change keeps two in both, so 0.1234 becomes 0.12. A price of 0 means no quote yet and is
    // marked "=" instead of being shown as a fall of 100%. Market 0x8100 has a blank turnover.
    const Case cases[] = {
        {0x1100, "1A0001", 1000, 1000, 0.0f, {" N1A0001", "=10.00 ", "=0.00", "=", " 0.00亿"}},
        {0x8100, "USDCNY", 71234, 70000, 0.0f, {" NUSDCNY", "+7.1234 ", "+0.12", "+1.76%", " "}},
        {0x8100, "USDCNY", 1234500, 1200000, 0.0f, {" NUSDCNY", "+123.45 ", "+3.45", "+2.88%", " "}},
        {0x1100, "1A0001", 0, 1000, 0.0f, {" N1A0001", "=0.00 ", "=0.00", "=", " 0.00亿"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCode + std::to_string(c.lPrice));
        StockKey key = Key(c.wType, c.pszCode);
        // The previous close is changed on a copy of the table's entry, so the shared tables keep
        // 1000 for the other tests.
        StockEntry stock;
        stock.CopyFrom(FindStockByKey(&key, FALSE));
        stock.m_lRefPrice = c.lPrevious;
        // FormatTicker takes the part of a record behind its 8-byte key, which is 32 - 8 = 24
        // bytes. The price at record offset 8 is therefore at 0 here, and the turnover at 16 is at
        // 8.
        std::string strValues(24, '\0');
        memcpy(&strValues[0], &c.lPrice, 4);
        memcpy(&strValues[8], &c.fTurnover, 4);
        TickerCell cells[5];
        CMainStatusBar::FormatTicker(stock, (const BYTE*)strValues.data(), cells);
        for (int i = 0; i < 5; i++)
            if (i == CELL_PERCENT)
                EXPECT_EQ(c.texts[i][0], cells[i].text[0]);   // only the marker is fixed
            else
                EXPECT_EQ(c.texts[i], std::string(cells[i].text)) << i;
    }
}

// Checks the state rule by itself, then the trail that UpdateMarketBreadth keeps from it.
// m_breadth[0] belongs to 0x1100 and m_breadth[1] to 0x1200.
TEST_F(StatusWindow, TrendStatesAndTheirTrail)
{
    struct Case
    {
        short a, b, c, oldB, oldC;
        int nState;
    };
    // When a is at least b, the state comes from b against its old value: 1 for higher, 2 for
    // lower, 3 for equal. When a is below b, c decides against its old value: 4 for lower, 5 for
    // higher, 6 for equal. The third case has a equal to b, which puts the border in the first
    // group.
    const Case cases[] = {
        {5, 4, 0, 3, 0, 1}, {5, 4, 0, 6, 0, 2}, {4, 4, 0, 4, 0, 3},
        {1, 4, 2, 0, 3, 4}, {1, 4, 4, 0, 3, 5}, {1, 4, 3, 0, 3, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nState, CMainStatusBar::TrendState(c.a, c.b, c.c, c.oldB, c.oldC));

    // The trail starts at state 3; an answer with new values shifts it left.
    const StockKey sh = Key(0x1100, "1A0001"), sz = Key(0x1200, "2A01");
    std::string strAnswer = Answer({{sh, 1000, 0.0f, 1, 1, 5, 4, 3, 3}, {sz, 1000, 0.0f, 1, 1, 1, 4, 2, 3}});
    m_pStatus->UpdateMarketBreadth((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    EXPECT_EQ((std::vector<BYTE>{3, 3, 3, 3, 3, 3, 3, 1}),
              std::vector<BYTE>(m_pStatus->m_breadth[0].trail, m_pStatus->m_breadth[0].trail + 8));
    // Shenzhen has 1 below 4, so its c decides: 2 against the starting 0 is higher, hence 5.
    // Shanghai has 5 above 4 and its b went from 0 to 4, hence the 1 at the end of its trail.
    EXPECT_EQ(5, m_pStatus->m_breadth[1].trail[7]);
    // The same values again change nothing; an answer without Shenzhen neither.
    m_pStatus->UpdateMarketBreadth((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    // A second shift would have moved the 1 from the last place to place 6, so the 3 still there
    // shows that equal values add no step.
    EXPECT_EQ(3, m_pStatus->m_breadth[0].trail[6]);
    strAnswer = Answer({{sh, 1000, 0.0f, 1, 1, 9, 9, 9, 3}});
    m_pStatus->UpdateMarketBreadth((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    // The Shanghai record carried 9 for nA, yet 5 stays: an answer with only one of the two
    // markets is dropped whole, which keeps both bars at the same moment.
    EXPECT_EQ(5, m_pStatus->m_breadth[0].nA);
}

TEST_F(StatusWindow, TheClockShowsTheTimeOverTheTransferProgress)
{
    m_pStatus->TickClock();
    const std::string strClock = (LPCSTR)m_pStatus->m_strClock;
    ASSERT_EQ(8u, strClock.size());
    EXPECT_EQ(':', strClock[2]);
    EXPECT_EQ(':', strClock[5]);
    std::vector<DWORD> pixels = Pixels();
    const CRect rcClock = m_pStatus->m_rcClock;
    ASSERT_FALSE(rcClock.IsRectEmpty());
    // No transfer: all grey behind the black text.
    EXPECT_EQ(0, Count(pixels, rcClock, PIXEL_WHITE));
    EXPECT_GT(Count(pixels, rcClock, PIXEL_GREY), rcClock.Width() * rcClock.Height() / 2);
    EXPECT_GT(Count(pixels, rcClock, 0x000000), 0);
    // Half received: the right half is white.
    m_pStatus->SetTransferProgress(0.5f);
    pixels = Pixels();
    CRect rcRight = rcClock;
    // The column where white meets grey is left out on both sides, so the rounding of half the
    // width can't decide the test.
    rcRight.left = rcClock.left + rcClock.Width() / 2 + 1;
    CRect rcLeft = rcClock;
    rcLeft.right = rcClock.left + rcClock.Width() / 2 - 1;
    EXPECT_GT(Count(pixels, rcRight, PIXEL_WHITE), 0);
    EXPECT_EQ(0, Count(pixels, rcRight, PIXEL_GREY));
    EXPECT_EQ(0, Count(pixels, rcLeft, PIXEL_WHITE));
}

// A fresh client folder: the strip is still empty when the window first
// paints (its cells name no stock), and takes the main indexes only when
// the first requests are built. Their answer shows at once, not after the
// rotation comes back to the row.
TEST_F(StatusWindow, AStripFilledAfterItsFirstPaintShowsTheFirstAnswer)
{
    // Puts the strip back to the state of a fresh folder, which SetUp had already left behind by
    // asking for the stocks. The reset after it makes the cells forget the names as well; blanking
    // the entries alone would leave the old texts in place.
    for (int t = 0; t < INDEX_STRIP_TICKERS; t++)
        g_pIndexStripSettings->GetEntry(t, 0)->stock.MakeBlank();
    m_pStatus->ResetTickerCells(0);
    ASSERT_EQ(" ", CellTexts(0)[0]);
    CPtrArray stocks;
    // No ResetTickerCells follows this call on purpose: the request itself must rename the cells.
    // An answer is matched to the cells by stock, so cells that still named none would ignore the
    // first one.
    ASSERT_EQ(3, m_pStatus->GetIndexStripStocks(stocks));
    EXPECT_EQ((std::vector<std::string>{" N1A0001", "     —", "    —", "   —%", "    —"}), CellTexts(0));
    const StockKey sh = Key(0x1100, "1A0001"), sz = Key(0x1200, "2A01");
    const std::string strAnswer = Answer({{sh, 1100, 123456789.0f, 300, 100, 5, 4, 3, 500},
                                          {sz, 900, 5000.0f, 10, 20, 1, 2, 3, 40}});
    m_pStatus->TakeIndexStripAnswer((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    EXPECT_EQ((std::vector<std::string>{" N1A0001", "+11.00 ", "+1.00", "+10.00%", " 123.46亿"}), CellTexts(0));
    // Count takes the rectangle by reference and reads it inside its body, after Pixels has
    // painted, so it sees the layout of that painting.
    EXPECT_GT(Count(Pixels(), m_pStatus->m_rcIndex, PIXEL_RED), 0);
}

// A ticker has rows 0 to 5 and RotateRow shows the next one. The answer is given once at the
// start, so the prices seen after each turn come from what the window kept for the rows that
// weren't showing.
TEST_F(StatusWindow, RotationShowsTheRowsEntriesInTurn)
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    const StockKey sh = Key(0x1100, "1A0001"), second = Key(0x1100, "1A0002");
    // Row 1 of ticker 1 holds a second index; row 2 is empty.
    pSettings->GetEntry(0, 1)->stock.CopyFrom(FindStockByKey(&second, FALSE));
    std::string strAnswer = Answer({{sh, 1100, 0.0f, 0, 0, 0, 0, 0, 0}, {second, 800, 0.0f, 0, 0, 0, 0, 0, 0}});
    m_pStatus->TakeIndexStripAnswer((const BYTE*)strAnswer.data(), (long)strAnswer.size());
    // Row 0 shows; the record of row 1 is only kept.
    EXPECT_EQ(" N1A0001", CellTexts(0)[0]);
    EXPECT_EQ("+11.00 ", CellTexts(0)[1]);
    m_pStatus->RotateRow();
    EXPECT_EQ(1, pSettings->currentRow);
    EXPECT_EQ(" N1A0002", CellTexts(0)[0]);
    EXPECT_EQ("-8.00 ", CellTexts(0)[1]);
    m_pStatus->RotateRow();   // an empty row leaves the ticker
    EXPECT_EQ(" N1A0002", CellTexts(0)[0]);
    // Row 5 is the last, so the next turn wraps to 0 and the kept 11.00 shows again. A row of -1
    // means that the rotation hasn't begun: the next turn leads to row 0, not to 1.
    pSettings->currentRow = 5;
    m_pStatus->RotateRow();
    EXPECT_EQ(0, pSettings->currentRow);
    EXPECT_EQ(" N1A0001", CellTexts(0)[0]);
    EXPECT_EQ("+11.00 ", CellTexts(0)[1]);
    pSettings->currentRow = -1;
    m_pStatus->RotateRow();
    EXPECT_EQ(0, pSettings->currentRow);
}

namespace {

// Answers the index strip dialog once it shows: the interval typed, OK.
const char* s_pszInterval = "";
// The timer keeps firing every 30 ms until the caller stops it, also while the dialog is closing.
// This flag lets just one tick type and confirm, and afterwards tells the test that the dialog did
// appear.
bool s_bAnswered = false;

// The message that opens the dialog doesn't return until the dialog ends, so the test can't answer
// it in line. The dialog's own message loop dispatches the thread timer to this function. Ticks
// before the window is visible do nothing and leave the work to a later one. OK is posted, not
// sent, so that this callback has returned before the dialog closes.
void CALLBACK AnswerIndexStripDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hDlg = ::FindWindowA(NULL, "指数条设置");
    if (hDlg == NULL || !::IsWindowVisible(hDlg) || s_bAnswered)
        return;
    s_bAnswered = true;
    ::SetDlgItemTextA(hDlg, 10036, s_pszInterval);
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
}

} // namespace

// A right click on the strip opens "指数条设置" with the interval in
// seconds; after OK the rotation starts again from row 0 with the new
// interval (0: row 0 stays) and the file holds it.
TEST_F(StatusWindow, RightClickOnTheStripOpensItsSettingsAndOkRestartsTheRotation)
{
    // Called for the painting alone: m_rcIndex is laid out there, and the click needs its centre.
    Pixels();
    const CPoint pt = m_pStatus->m_rcIndex.CenterPoint();
    ASSERT_FALSE(m_pStatus->m_rcIndex.IsRectEmpty());
    struct Case
    {
        // "3" gives 3000 ms and row -1, so that the first turn of the timer shows row 0. "0" turns
        // the rotation off and goes to row 0 directly, as no turn would come to do it.
        const char* pszInterval;
        int nMs, nRow;
    } cases[] = {{"3", 3000, -1}, {"0", 0, 0}};
    for (const Case& c : cases)
    {
        s_pszInterval = c.pszInterval;
        s_bAnswered = false;
        // Row 2 is neither of the expected rows, so both cases have to change it.
        g_pIndexStripSettings->currentRow = 2;
        // The timer must be running before the click is sent, since SendMessage comes back only
        // once the dialog has closed.
        const UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, AnswerIndexStripDialog);
        m_pStatus->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        ::KillTimer(NULL, nTimer);
        EXPECT_TRUE(s_bAnswered) << c.pszInterval;
        EXPECT_EQ(c.nMs, g_pIndexStripSettings->rotateMs) << c.pszInterval;
        EXPECT_EQ(c.nRow, g_pIndexStripSettings->currentRow) << c.pszInterval;
        IndexStripSettings stored;
        EXPECT_TRUE(stored.LoadSave(IndexStripSettings::GetFilePath(), TRUE));
        EXPECT_EQ(c.nMs, stored.rotateMs) << c.pszInterval;
    }
}

TEST(IndexStripFile, EntriesAndIntervalSurviveAndADamagedFileGoes)
{
    AddMarkets();
    const CString strFile = IndexStripSettings::GetFilePath();
    const StockKey sh = Key(0x1100, "1A0001"), sz = Key(0x1200, "2A01");
    IndexStripSettings settings;
    settings.GetEntry(0, 0)->stock.CopyFrom(FindStockByKey(&sh, FALSE));
    // The last row of the last ticker, together with entry (0, 0) the two corners of the table: an
    // entry stored at the wrong place would show up at one of them.
    settings.GetEntry(3, 5)->stock.CopyFrom(FindStockByKey(&sz, FALSE));
    settings.rotateMs = 500;
    settings.showIndex[1] = 1;
    settings.showIndex[2] = 0;
    settings.showIndex[3] = 1;
    ASSERT_TRUE(settings.LoadSave(strFile, FALSE));

    IndexStripSettings loaded;
    ASSERT_TRUE(loaded.LoadSave(strFile, TRUE));
    EXPECT_EQ(500, loaded.rotateMs);
    EXPECT_EQ("1A0001", std::string(loaded.GetEntry(0, 0)->stock.GetCode()));
    EXPECT_EQ("N2A01", std::string(loaded.GetEntry(3, 5)->stock.GetName()));
    EXPECT_TRUE(loaded.GetEntry(1, 0)->IsEmpty());
    // Ticker 3 hidden hides ticker 4 whatever its flag.
    EXPECT_TRUE(loaded.IsTickerShown(1));
    EXPECT_FALSE(loaded.IsTickerShown(2));
    EXPECT_FALSE(loaded.IsTickerShown(3));

    // A window made now turns 500 ms into 2000.
    {
        // LoadSave itself returned the 500 unchanged; it is the window that raises a too short
        // interval when it is made. The settings object belongs to that window, so the global
        // pointer is null once the window is gone.
        CMainStatusBar* pStatus = new CMainStatusBar(STATUS_MODE_FULL);
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 400, 26), NULL, 0));
        ASSERT_TRUE(pStatus->Create(&host, CRect(0, 0, 400, 26), STATUSBAR_WINDOW_ID));
        EXPECT_EQ(2000, g_pIndexStripSettings->rotateMs);
        // Its window's end writes the settings back.
        pStatus->DestroyWindow();
        delete pStatus;
        EXPECT_EQ(nullptr, g_pIndexStripSettings);
        host.DestroyWindow();
        IndexStripSettings again;
        again.LoadSave(strFile, TRUE);
        // The file held 500 before the window was made, so the 2000 found here was saved during
        // the window's life.
        EXPECT_EQ(2000, again.rotateMs);
    }

    // The header's words are not read: other values than 0 and 1 load.
    {
        std::string strBytes = testsupport::ReadWholeFile((LPCSTR)strFile);
        ASSERT_GT(strBytes.size(), 16u);
        // The length is passed explicitly because the bytes contain zeros, at which a plain string
        // constructor would stop. The same holds for the damaged files below.
        EXPECT_EQ(std::string("\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 16), strBytes.substr(0, 16));
        strBytes[4] = 7;
        strBytes[8] = 3;
        testsupport::WriteWholeFile((LPCSTR)strFile, strBytes);
        IndexStripSettings marked;
        EXPECT_TRUE(marked.LoadSave(strFile, TRUE));
        EXPECT_EQ("1A0001", std::string(marked.GetEntry(0, 0)->stock.GetCode()));
    }

    // Damaged files (a cut entry, a cut header) are set aside as ".bad".
    const std::vector<std::string> damaged = {std::string("\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\x88\x13\0\0\1\x11\6" "1A", 25),
                                              std::string("\0\0\0\0\7\0\0\0", 8)};
    // The first file has its 16-byte header but breaks off inside an entry; the second ends after
    // 8 bytes, halfway through the header. Both are written directly, past LoadSave, which
    // wouldn't produce them.
    for (const std::string& bytes : damaged)
    {
        FILE* f = fopen(strFile, "wb");
        ASSERT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        IndexStripSettings broken;
        // A value that is neither the default nor in the file, so the check for the default
        // interval below shows that a failed load resets the settings and doesn't just leave them.
        broken.rotateMs = 1234;
        // (The second report repeats the first line: the run log counts it.)
        static std::string s_strLog;
        // The sink is a plain function pointer, so it can't be a lambda with captures. A static
        // function of a local struct serves, and it can reach s_strLog only because that is static
        // too. The text is not cleared between the two files, so the second search may find the
        // line of the first.
        struct Sink
        {
            static void Take(const CString& strLine) { s_strLog += (LPCSTR)strLine; }
        };
        RunLogSinkFn pfnBefore = SetRunLogSink(&Sink::Take);
        EXPECT_FALSE(broken.LoadSave(strFile, TRUE));
        SetRunLogSink(pfnBefore);
        // The run log says what was set aside and what the strip does instead.
        EXPECT_NE(s_strLog.find(std::string("文件已损坏: ") + (LPCSTR)strFile + ",已改名为 " + (LPCSTR)strFile +
                                ".bad;指数条改用缺省设置"),
                  std::string::npos)
            << s_strLog;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strFile));
        // The bytes survive under the new name for a later look. On the second round a ".bad" from
        // the first already exists, and the comparison shows that it was replaced.
        EXPECT_EQ(bytes, testsupport::ReadWholeFile(std::string((LPCSTR)strFile) + ".bad"));
        EXPECT_EQ(INDEX_STRIP_DEFAULT_ROTATE_MS, broken.rotateMs);
        EXPECT_TRUE(broken.GetEntry(0, 0)->IsEmpty());
    }
    ::DeleteFileA(CString(strFile) + ".bad");
    // Back to the default show flags.
    IndexStripSettings defaults;
    // The show flags are kept apart from the strip file, so deleting that file doesn't undo the
    // flags saved above. Later tests expect only the default tickers to show.
    defaults.WriteShowFlags();
}

namespace {

struct SentDrag
{
    HWND hWnd;
    WPARAM wCode;
    StockKey key;
};
std::vector<SentDrag> s_drags;
HHOOK s_hHook = NULL;

// A WH_CALLWNDPROC hook sees sent messages before the window does, and doesn't see posted ones.
// The key is copied at once because the sender's data need only live until the send returns.
LRESULT CALLBACK RecordDrag(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && p->message == g_nMsgCompileDragData && p->lParam != 0)
        s_drags.push_back({p->hwnd, p->wParam, ((const DragDataParam*)p->lParam)->key});
    return CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

// Gives a window's place in the client area of another, so bars can be compared with the client
// rectangle of the frame. The parent must be the window whose coordinates the expected values use,
// not simply the nearest one.
CRect RectIn(CWnd* pWnd, CWnd* pParent)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace

// The file and the show flags are one change: a save whose file cannot take
// its place (a folder holds the name) leaves the old flags as well, and
// nothing of it behind.
TEST(IndexStripFile, ASaveWhoseFileCannotBePlacedKeepsTheOldShowFlags)
{
    IndexStripSettings defaults;
    defaults.WriteShowFlags();
    const std::string strFolder = testsupport::MakeTempFolder("stripsave");
    const std::string strFile = strFolder + "UserDefineIndex.dat";
    // A folder under the file's own name makes the last step of the save, putting the finished
    // file in its place, fail, while the steps before it can still work. That is the moment at
    // which flags and file could come apart.
    ASSERT_TRUE(::CreateDirectoryA(strFile.c_str(), NULL));
    IndexStripSettings settings;
    // Sets all flags, so flags 1 and 3, which are 0 by default, would read back as 1 if the failed
    // save had stored them.
    for (BYTE& b : settings.showIndex)
        b = 1;
    EXPECT_FALSE(settings.LoadSave(strFile.c_str(), FALSE));
    IndexStripSettings read;
    read.ReadShowFlags();
    EXPECT_EQ(0, read.showIndex[1]);
    EXPECT_EQ(0, read.showIndex[3]);
    for (const char* pszEnd : {".new", ".flags.tmp", ".journal", ".journal.new"})
        EXPECT_FALSE(testsupport::PathExists(strFile + pszEnd)) << pszEnd;
    testsupport::RemoveFolderTree(strFolder);
    defaults.WriteShowFlags();   // whatever the save did
}

// Runs a whole main frame three times, as the height of the bar is settled when it is made. The
// first case goes on to the tickers and the dialog, the other two to the info strip.
TEST(MainStatusBar, TheMainFrameMakesTheStatusBarAtTheBottom)
{
    struct Case
    {
        const char* pszStrip;   // FilterMenu.cfg values; NULL: no file
        const char* pszMax;
        int nHeight;
    };
    // The status window takes 20 pixels, and a strip of 40 makes 60 when it is unfolded. With "0"
    // the strip is still created, but folded, so the bar is 20 high just as without a file.
    const Case cases[] = {{NULL, NULL, 20}, {"40", "1", 60}, {"40", "0", 20}};
    CVelmoranApp* pApp = GetVelmoranApp();
    CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    // MFC releases m_pszProfileName with free, so the new name has to come from _strdup; a pointer
    // into strProfile would be freed wrongly and would dangle after the test.
    free((void*)pApp->m_pszProfileName);
    pApp->m_pszProfileName = _strdup(strProfile);
    OptionFilePath = strProfile;
    const CString strFilter = CDlgToolBarStatus::GetFilterMenuFile();
    ::DeleteFileA(IndexStripSettings::GetFilePath());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszStrip != NULL ? std::string(c.pszStrip) + "/" + c.pszMax : std::string("no file"));
        ::DeleteFileA(strFilter);
        if (c.pszStrip != NULL)
        {
            ::WritePrivateProfileStringA("选项", "是否使用超文本状态条_资讯浏览", c.pszStrip, strFilter);
            ::WritePrivateProfileStringA("选项", "是否使用超文本状态条_资讯浏览_MAX", c.pszMax, strFilter);
            ::WritePrivateProfileStringA("选项", "是否使用超文本状态条_资讯浏览_URL", "http://127.0.0.1/%msgid%",
                                         strFilter);
        }
        // Made with new and not deleted below, because an MFC frame window deletes itself when its
        // window is destroyed.
        CMainFrame* pMain = new CMainFrame;
        ASSERT_TRUE(pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        pApp->m_pMainWnd = pMain;
        pApp->RegisterPageTemplates();
        pMain->ShowWindow(SW_SHOW);
        pMain->RecalcLayout();

        CDlgToolBarStatus* pBar =
            DYNAMIC_DOWNCAST(CDlgToolBarStatus, FindDockBar(pMain->GetDockBarMap(), DOCKBAR_KIND_STATUS));
        ASSERT_NE(nullptr, pBar);
        ASSERT_NE(nullptr, g_pMainStatusBar);
        EXPECT_EQ(pBar, g_pMainStatusBar->GetParent());
        EXPECT_EQ(STATUSBAR_WINDOW_ID, g_pMainStatusBar->GetDlgCtrlID());
        CRect rcClient;
        pMain->GetClientRect(&rcClient);
        CRect rcBar = RectIn(pBar, pMain);
        EXPECT_EQ(rcClient.bottom, rcBar.bottom);
        EXPECT_EQ(c.nHeight, rcBar.Height());
        EXPECT_EQ(rcClient.Width(), rcBar.Width());
        EXPECT_EQ(c.pszStrip != NULL, pBar->m_pInfoStrip != nullptr);
        // The status bar's menu offers no left or right side.
        CMenu menu;
        menu.CreatePopupMenu();
        pBar->BuildBarMenu(&menu);
        for (int i = 0; i < (int)menu.GetMenuItemCount(); i++)
        {
            CString str;
            menu.GetMenuString(i, str, MF_BYPOSITION);
            EXPECT_NE("位于左边", std::string(str));
            EXPECT_NE("位于右边", std::string(str));
        }
        menu.DestroyMenu();

        if (c.pszStrip == NULL)
        {
            // A double click on a ticker opens the index page with its index.
            AddMarkets();
            ASSERT_NE(nullptr, CreatePageFrame(26201, 1, NULL, NULL, NULL));
            CPtrArray stocks;
            // The frame's strip may have been set up before the tables held any stock. Asking for
            // the stocks fills it, and the reset and the two paintings then bring names and ticker
            // ends up to date for the click.
            g_pMainStatusBar->GetIndexStripStocks(stocks);
            g_pIndexStripSettings->currentRow = 0;
            g_pMainStatusBar->ResetTickerCells(0);
            g_pMainStatusBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            g_pMainStatusBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            const CRect rcIndex = g_pMainStatusBar->m_rcIndex;
            // The click goes 4 pixels into the index area; this makes sure that the point lies
            // within ticker 0.
            ASSERT_GT(CMainStatusBar::s_xTickerEnd[0], rcIndex.left + 4);
            // Without a link the icon box shows the picture of no link, a red cross.
            {
                int cx = 0, cy = 0;
                const std::vector<DWORD> pixels = testsupport::CaptureWindow(g_pMainStatusBar->m_hWnd, false, cx, cy);
                const CRect rcIcon = g_pMainStatusBar->m_rcIcon;
                int nRed = 0;
                std::set<DWORD> colours;
                for (int y = std::max(0L, rcIcon.top); y < std::min((long)cy, rcIcon.bottom); y++)
                    for (int x = std::max(0L, rcIcon.left); x < std::min((long)cx, rcIcon.right); x++)
                    {
                        colours.insert(pixels[(size_t)y * cx + x]);
                        const DWORD dw = pixels[(size_t)y * cx + x];
                        // Takes any strong red, not one exact value, so the shades of the picture
                        // count as well. The list of colours serves only the failure message.
                        nRed += ((dw >> 16) & 0xFF) > 180 && ((dw >> 8) & 0xFF) < 80 && (dw & 0xFF) < 80 ? 1 : 0;
                    }
                std::ostringstream seen;
                for (DWORD dw : colours)
                    seen << std::hex << dw << " ";
                EXPECT_GT(nRed, 10) << "the red cross of no link in the icon box " << rcIcon.left << ","
                                    << rcIcon.top << "-" << rcIcon.right << "," << rcIcon.bottom << " of " << cx
                                    << "x" << cy << "; colours there: " << seen.str();
            }
            s_drags.clear();
            // The hook covers this thread and just the one click. SendMessage returns after the
            // page has been opened, so the drag message is recorded before the hook is removed.
            s_hHook = SetWindowsHookExA(WH_CALLWNDPROC, RecordDrag, NULL, GetCurrentThreadId());
            g_pMainStatusBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON,
                                          MAKELPARAM(rcIndex.left + 4, rcIndex.CenterPoint().y));
            UnhookWindowsHookEx(s_hHook);
            ASSERT_EQ(1u, s_drags.size());
            EXPECT_EQ(4096u, s_drags[0].wCode);
            EXPECT_EQ(0, memcmp("1A0001", s_drags[0].key.szCode, 6));
            // FromHandlePermanent gives only objects that exist already. FromHandle could make up
            // a temporary CWnd, and the downcast would then fail for a reason that has nothing to
            // do with the page.
            CKqChildFrame* pIndexFrame = DYNAMIC_DOWNCAST(CKqChildFrame, CWnd::FromHandlePermanent(s_drags[0].hWnd));
            ASSERT_NE(nullptr, pIndexFrame);
            EXPECT_EQ(-1, pIndexFrame->GetPageType());
            // Command 29992 of a page frame opens "指数条设置" as the right
            // click does: preset from the strip, then saved and re-armed.
            g_pIndexStripSettings->LoadSave(IndexStripSettings::GetFilePath(), FALSE);
            s_pszInterval = "7";
            s_bAnswered = false;
            const UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, AnswerIndexStripDialog);
            pIndexFrame->SendMessage(WM_COMMAND, 29992, 0);
            ::KillTimer(NULL, nTimer);
            EXPECT_TRUE(s_bAnswered);
            EXPECT_EQ(7000, g_pIndexStripSettings->rotateMs);
            EXPECT_EQ(1, g_pIndexStripSettings->showIndex[0]);
            IndexStripSettings stored;
            EXPECT_TRUE(stored.LoadSave(IndexStripSettings::GetFilePath(), TRUE));
            EXPECT_EQ(7000, stored.rotateMs);
            EXPECT_EQ("1A0001", std::string(stored.GetEntry(0, 0)->stock.GetCode()));
        }
        if (pBar->m_pInfoStrip != nullptr)
        {
            // The toggle button folds the strip away and brings it back.
            ASSERT_NE(nullptr, CreatePageFrame(26201, 1, NULL, NULL, NULL));
            ASSERT_FALSE(g_pMainStatusBar->m_rcButton.IsRectEmpty());
            const CPoint pt = g_pMainStatusBar->m_rcButton.CenterPoint();
            // Two clicks: from 60 the bar goes to 20 and back, from 20 to 60 and back, so both
            // directions are tried and the case ends as it began. The state is also written to the
            // file at each click; the default of -1 makes a missing value fail in either
            // direction.
            for (int nHeight : {c.nHeight == 60 ? 20 : 60, c.nHeight})
            {
                g_pMainStatusBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
                rcBar = RectIn(pBar, pMain);
                EXPECT_EQ(nHeight, rcBar.Height());
                EXPECT_EQ(rcClient.bottom, rcBar.bottom);
                EXPECT_EQ(nHeight == 60 ? 1 : 0,
                          ::GetPrivateProfileIntA("选项", "是否使用超文本状态条_资讯浏览_MAX", -1, strFilter));
            }
            // Enlarged: the strip's 40 pixels above the status window's 20.
            pBar->m_sizeDefault.cy = 60;
            pMain->RecalcLayout();
            EXPECT_EQ(CRect(0, 0, rcClient.Width(), 40), RectIn(pBar->m_pInfoStrip, pBar));
            // The status window is 26 high but its share of the bar is the 20 pixels from 40 to
            // 60, so it is centred there and reaches 3 pixels past it on both sides: 37 to 63.
            EXPECT_EQ(CRect(0, 37, rcClient.Width(), 63), RectIn(g_pMainStatusBar, pBar));
            pBar->ShowInfoMessage(123);
            CMainFrmTopTitle* pStrip = DYNAMIC_DOWNCAST(CMainFrmTopTitle, pBar->m_pInfoStrip);
            ASSERT_NE(nullptr, pStrip);
            EXPECT_EQ("http://127.0.0.1/123", std::string(pStrip->GetShownUrl()));
            // The strip's page window goes to that address (nothing answers there:
            // it shows the error page of the address).
            ASSERT_NE(nullptr, pStrip->GetWebPanel());
            CKqHtmlView* pPanel = pStrip->GetWebPanel()->GetView();
            ASSERT_NE(nullptr, pPanel);
            // The page loads asynchronously and needs messages to get on, so the test pumps them
            // while it waits. Both conditions are needed: the panel isn't busy before the
            // navigation starts either.
            EXPECT_TRUE(testsupport::PumpUntil(
                [&] { return !pPanel->GetBusy() && std::string(pPanel->GetLocationURL()) == "http://127.0.0.1/123"; },
                "the strip's page window at the message's address"));
            // The login answer's page reaches the strip too.
            ASSERT_NE(nullptr, g_pfnShowInfoStatusPage);
            g_pfnShowInfoStatusPage("http://127.0.0.1/login");
            EXPECT_EQ("http://127.0.0.1/login", std::string(pStrip->GetShownUrl()));
        }
        // The index-strip requests and answers reach the window.
        EXPECT_NE(nullptr, g_pfnIndexStripStocks);
        EXPECT_NE(nullptr, g_pfnIndexStripAnswer);

        // The pages go while the main frame still exists, as they are its children and may use it
        // on their way out.
        DestroyAllPageFrames(pMain);
        // No longer the application's main window: its end posts no quit.
        pApp->m_pMainWnd = NULL;
        pMain->DestroyWindow();
        EXPECT_EQ(nullptr, g_pMainStatusBar);
    }
    ::DeleteFileA(strFilter);
}

// Setting\home.gif plays at the bar's left end while the bar lives; without
// the file there is no picture.
TEST(StatusBarPicture, HomeGifPlaysAtTheLeftEnd)
{
    AddMarkets();
    const std::string strGif = std::string(GetSysPath(SYSPATH_SETTING)) + "home.gif";
    const std::vector<giftest::Rgb> palette = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}};
    // Three full frames in palette colours 0, 1 and 2, that is red, blue and green. A single pixel
    // is then enough to tell which frame is showing.
    giftest::GifBuilder gif(24, 16, palette, 3);
    gif.Add(0, 0, 24, 16, 0, 5);
    gif.Add(0, 0, 24, 16, 1, 5);
    gif.Add(0, 0, 24, 16, 2, 5);
    CWnd host;
    // Topmost, because the pixels are read from the window on the screen, where another window
    // lying over it would hide them.
    ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "状态", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 26),
                              NULL, 0));
    for (bool bFile : {true, false})
    {
        SCOPED_TRACE(bFile);
        if (bFile)
            ASSERT_TRUE(testsupport::WriteWholeFile(strGif, gif.Bytes()));
        else
            ::DeleteFileA(strGif.c_str());
        // The bar is a local object here, so its window has to be destroyed before the end of the
        // round in both branches, the early continue included.
        CMainStatusBar status(STATUS_MODE_FULL);
        ASSERT_TRUE(status.Create(&host, CRect(0, 0, 800, 26), STATUSBAR_WINDOW_ID));
        CWnd* pChild = status.GetDlgItem(0xFFFF);
        if (!bFile)
        {
            EXPECT_EQ(pChild, nullptr);
            EXPECT_EQ(status.m_pHomePicture, nullptr);
            status.DestroyWindow();
            continue;
        }
        ASSERT_NE(status.m_pHomePicture, nullptr);
        EXPECT_EQ(pChild, status.m_pHomePicture);
        EXPECT_EQ(status.m_pHomePicture->GetFrameCount(), 3);
        CRect rc;
        pChild->GetWindowRect(&rc);
        status.ScreenToClient(&rc);
        // 24 by 16 pixels at (2, 5): the picture is centred in the 26-pixel bar, (26 - 16) / 2 =
        // 5.
        EXPECT_EQ(rc, CRect(2, 5, 26, 21));   // at its place, the picture's size
        // The three colours take turns in the window.
        std::set<COLORREF> seen;
        // Each try adds the colour of one pixel inside the picture to the set, and the wait ends
        // when all three have been seen. The order of the frames isn't checked.
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] {
                HDC hDC = ::GetDC(pChild->m_hWnd);
                seen.insert(::GetPixel(hDC, 10, 8));
                ::ReleaseDC(pChild->m_hWnd, hDC);
                return seen.count(RGB(255, 0, 0)) && seen.count(RGB(0, 0, 255)) && seen.count(RGB(0, 255, 0));
            },
            "the three frames of home.gif"));
        EXPECT_TRUE(status.m_pHomePicture->IsPlaying());
        status.DestroyWindow();
        EXPECT_EQ(status.m_pHomePicture, nullptr);   // stopped and gone with the bar
    }
    ::DeleteFileA(strGif.c_str());
    host.DestroyWindow();
    ::DeleteFileA(IndexStripSettings::GetFilePath());
}
