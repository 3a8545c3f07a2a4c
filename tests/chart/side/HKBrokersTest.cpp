// Hong Kong queues and broker pages of the side panel: the queue cell texts
// and the ratio bar of the order book, the broker list of a 0x0A05 record
// (level headers and colours, pages, names, damaged records), the switches
// between numbers and names, the broker tip and the posted broker number.
#include "base/HKDetailBlock.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/DragDataParam.h"
#include "base/SysPath.h"
#include "chart/side/DrawRHKBidAsk.h"
#include "chart/side/DrawRHKBrokerQueue.h"
#include "chart/side/DrawRHKRelated.h"
#include "market/HKStaticData.h"
#include "base/QuoteFormat.h"
#include "controls/KqDataTip.h"
#include "fw/WinApp.h"
#include "market/BrokerTable.h"
#include "support/TestFiles.h"
#include "tests/chart/side/DibCanvas.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <climits>
#include <memory>

using namespace sidetest;

namespace {



// Setting\broker.ini: 甲证券/Alpha 1000-1003, 乙证券/Beta 2000 and 2100.
class BrokerFile
{
public:
    // The broker table is dropped before the file is written, so that names looked up afterwards
    // come from these two brokers and not from a table loaded earlier. Beta's codes are separate
    // values in one CO1 line, while Alpha's are the range CS0 to CE0.
    BrokerFile()
    {
        FreeBrokerTable(TRUE);
        m_strPath = std::string(GetSysPath(SYSPATH_SETTING)) + "broker.ini";
        testsupport::WriteWholeFile(m_strPath, "[BROKER]\r\nNUM=2\r\n[DETAIL]\r\n"
                                               "NC0=甲证券\r\nNE0=Alpha\r\nCS0=1000\r\nCE0=1003\r\n"
                                               "NC1=乙证券\r\nNE1=Beta\r\nCO1=2000,2100\r\n");
    }
    // The table is dropped here as well as the file deleted; otherwise the two brokers would stay
    // in memory for the tests that follow.
    ~BrokerFile()
    {
        FreeBrokerTable(TRUE);
        DeleteFileA(m_strPath.c_str());
    }
    std::string m_strPath;
};

// Sets the page style for one scope and puts the former one back in the destructor. The setting is
// shared by the whole program, so a test that changed it directly would alter the row count of
// later tests. Nested objects undo themselves in reverse order.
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

// One line of a broker queue as the tests write it. The number is only pointed to, so the text
// must outlive the entry: it is either a literal or a slot of the static buffer in Brokers.
struct Entry
{
    const char* pszNumber;  // "" an empty entry
    // 1 is the buying side and 0 the selling side. The level's sign goes with it: -1, -2 for
    // buyers and 1, 2 for sellers.
    short nSide;
    short nLevel;
};

// A queue record: key, best bid and ask, the count and the entries.
std::string Record(const StockKey& key, const std::vector<Entry>& entries, long lCount = LONG_MIN)
{
    // The fixed part takes 20 bytes: key at 0, bid at 8, ask at 12 and count at 16. The entries
    // follow directly behind it.
    std::string str(20, '\0');
    PutAt(str, 0, key);
    PutAt(str, 8, (long)1015);
    PutAt(str, 12, (long)1025);
    // LONG_MIN stands for "use the real number of entries". It cannot be 0 or -1, because a test
    // must be able to write a false count, negative ones such as -3 included.
    PutAt(str, 16, lCount != LONG_MIN ? lCount : (long)entries.size());
    for (const Entry& e : entries)
    {
        BrokerQueueEntry w;
        memset(&w, 0, sizeof(w));
        // At most four characters are copied and no terminator is added. An empty number copies
        // nothing and leaves the zeros of the memset.
        memcpy(w.number, e.pszNumber, strnlen(e.pszNumber, 4));
        w.nSide = e.nSide;
        w.nLevel = e.nLevel;
        str.append((const char*)&w, sizeof(w));
    }
    return str;
}

// Wraps the records in a 20-byte answer header: type 0x0A05 at 0, request index at 2, the stock
// asked for at 8 and the number of records at 16. The key here and the keys inside the records are
// independent, which lets a test answer for one stock with records of another.
std::string QueueAnswer(const StockKey& key, const std::vector<std::string>& records)
{
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0A05);
    // The request index has to match for the queue to accept the answer. DamagedAndForeignRecords
    // adds 1 to this byte and expects the list to stay as it was.
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, key);
    PutAt(str, 16, (long)records.size());
    for (const std::string& r : records)
        str += r;
    return str;
}

// Hands the packet straight to the table as a data event, without any connection. The event is a
// local, so it exists only during the call.
void Feed(CKqBase& table, SideHost& host, const std::string& strPacket)
{
    CommEventRecord event = DataEvent(strPacket);
    table.OnQuoteData(&event, &host);
}

// Builds a queue of one side that is ready for Feed. It is not shown yet: tests that click on it
// call Show(1, NULL) themselves. The queue is given the address of the host, so the host is
// declared first in each test and destroyed last.
std::unique_ptr<CDrawRHKBrokerQueue> NewQueue(SideHost& host, int nSide, int nMode)
{
    StockEntry* pStock = HongKongStock();     // the display settings first
    std::unique_ptr<CDrawRHKBrokerQueue> p(new CDrawRHKBrokerQueue(nSide));
    p->SetView(&host);
    p->BuildFields(&host, nMode);
    p->SetStocks(pStock, 1, &host);
    RECT rect = {0, 0, 280, 400};
    p->SetRect(&rect, NULL);
    return p;
}

// The entries of the store, page by page.
std::vector<CString> Listed(const CDrawRHKBrokerQueue& q)
{
    std::vector<CString> out;
    // Goes over the slots of whole pages and leaves out the empty ones. With 41 entries at 40 a
    // page there are 80 slots, of which 39 are skipped.
    for (int k = 0; k < q.GetPageCount() * q.GetEntriesPerPage(); k++)
        if (!q.GetEntry(k).IsEmpty())
            out.push_back(q.GetEntry(k));
    return out;
}

// Makes n sellers or buyers numbered 5000, 5001 and so on. A new level begins at each index in
// levelStarts: for 38 entries and {0, 12, 25}, entries 0-11 are level 1, 12-24 level 2 and 25-37
// level 3. The list should contain 0, or the first entries get level 0.
std::vector<Entry> Brokers(int n, short nSide, const std::vector<int>& levelStarts)
{
    std::vector<Entry> out;
    // The entries point into this buffer, so it must outlive the call. Slot i gets the same text
    // in every call, so a later call does not change the entries of an earlier one. n may not
    // exceed 100.
    static char s_numbers[100][5];
    int nLevel = 0;
    for (int i = 0; i < n; i++)
    {
        for (int s : levelStarts)
            if (s == i)
                nLevel++;
        sprintf(s_numbers[i], "%04d", 5000 + i);
        out.push_back({s_numbers[i], nSide, (short)(nSide == BROKER_SIDE_BUY ? -nLevel : nLevel)});
    }
    return out;
}

// A 300 x 700 bottom page for the default Hong Kong stock, opened on the figure nId. The page is
// given the address of the host, which must therefore outlive it.
std::unique_ptr<CCutRBottom> NewBottom(SideHost& host, int nId)
{
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(HongKongStock(), &host));
    RECT rect = {0, 0, 300, 700};
    pPage->SetRect(&rect, NULL);
    pPage->ShowFigure(nId);
    return pPage;
}
} // namespace

TEST(HKQueues, QueueCellText)
{
    struct Case
    {
        long lVolume, lOrders;
        const char* pszExpected;
    };
    // Volumes from 1000 on are written with K or M and two decimals, so 12500 gives 12.50K. Order
    // counts have at least two digits and are cut, not rounded: 1500 orders give 01K. If the
    // volume is zero or negative, or there are no orders, the cell stays empty.
    const Case cases[] = {
        {999, 12, " 999 (012)"},         {12500, 1500, " 12.50K (01K)"}, {2500000, 1200000, " 2.50M (01M)"},
        {0, 12, ""},                     {999, 0, ""},                   {-5, 3, ""},
        {1000, 999, " 1.00K (999)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrawRHKBidAsk::QueueCellText(c.lVolume, c.lOrders), c.pszExpected) << c.lVolume << "/" << c.lOrders;
}

TEST(HKQueues, BookFillsFromTheBodyAndSplitsTheBarByVolume)
{
    SideHost host;
    StockEntry* pStock = HongKongStock();
    CDrawRHKBidAsk table;
    table.SetView(&host);
    table.BuildFields(&host);
    table.SetStocks(pStock, 1, &host);
    EXPECT_EQ(table.GetName(), "[港股-买卖盘报价]");
    EXPECT_EQ(table.GetCellText(1), "买入价");
    RECT rect = {0, 0, 280, 300};
    table.SetRect(&rect, NULL);
    table.Show(1, NULL);
    // Only the fields the test needs are filled: bid and ask price at 24 and 28, level-1 volumes
    // at 36 and 56, and order counts at 86 and 76. The order differs between the two groups: the
    // bid volume lies before the ask volume, but the bid order count lies behind the ask order
    // count.
    std::string body(108, '\0');
    PutAt(body, 24, (long)1015);
    PutAt(body, 28, (long)1025);
    struct Case
    {
        long lBid, lAsk;        // level-1 volumes; the others 0
        double dRatio;
    };
    // The ratio is bid / (bid + ask): 300 / 400 gives 0.75 and 0 / 500 gives 0. With no volume on
    // either side there is nothing to divide by, and the bar is split in the middle.
    const Case cases[] = {{0, 0, 0.5}, {300, 100, 0.75}, {0, 500, 0.0}};
    const COLORREF crBuy = *SideColor(116), crSell = *SideColor(117);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dRatio);
        PutAt(body, 36, c.lBid);
        PutAt(body, 56, c.lAsk);
        PutAt(body, 86, (WORD)12);
        PutAt(body, 76, (WORD)3);
        table.FillQueue((const BYTE*)body.data());
        EXPECT_DOUBLE_EQ(table.GetRatio(), c.dRatio);
        // Where the volume is 0 the expected text is empty although the order count is 12, as in
        // the first and the last case.
        EXPECT_EQ(table.GetCellText(4), CDrawRHKBidAsk::QueueCellText(c.lBid, 12));
        EXPECT_EQ(table.GetCellText(13), CDrawRHKBidAsk::QueueCellText(c.lAsk, 3));
        // The bar in the ratio row: the buying colour up to width x ratio.
        DibCanvas canvas(300, 300);
        table.Draw(&canvas.m_dc, 0, 0);
        RECT row;
        ASSERT_TRUE(table.GetCellRect(0, 10, &row));
        const int y = (row.top + row.bottom) / 2;
        // A strip one pixel high through the middle of the row, so that the number of pixels of a
        // colour is the width of its part.
        const RECT line = {0, y, 280, y + 1};
        const int nBuy = canvas.Count(crBuy, line), nSell = canvas.Count(crSell, line);
        // For 0.75 the buying part is 210 pixels and the selling part 70; two pixels of difference
        // are allowed.
        EXPECT_NEAR(nBuy, 280 * c.dRatio, 2);
        EXPECT_NEAR(nSell, 280 * (1 - c.dRatio), 2);
    }
    EXPECT_EQ(table.GetBidText()[0], '+');
    // While the detail block is set the book stays as it is.
    HKDetailBlock() = 1;
    // The last case left a bid volume of 0, so cell 4 is empty. The 777 must not appear while the
    // block is set, and the same body must be taken once it is 0 again. The flag is global, so it
    // has to be back at 0 when the test ends.
    PutAt(body, 36, (long)777);
    table.FillQueue((const BYTE*)body.data());
    EXPECT_EQ(table.GetCellText(4), "");
    HKDetailBlock() = 0;
    table.FillQueue((const BYTE*)body.data());
    EXPECT_EQ(table.GetCellText(4), " 777 (012)");
}

TEST(HKQueues, SellingSideLevelsGetColouredHeaders)
{
    BrokerFile file;
    SideHost host;
    std::unique_ptr<CDrawRHKBrokerQueue> q = NewQueue(host, BROKER_SIDE_SELL, BROKER_MODE_NUMBERS);
    EXPECT_EQ(q->GetName(), "[港股-经纪龙虎榜]");
    const StockKey& key = HongKongStock()->m_key;
    // Buying entries in between are not this side's; an empty entry is not
    // listed but keeps its level.
    Feed(*q, host, QueueAnswer(key, {Record(key, {{"1001", 0, 1}, {"2000", 1, -1}, {"2100", 0, 1}, {"", 0, 1},
                                                  {"1002", 0, 2}})}));
    // The first character of an entry is its colour code: "`" for level 1 and "^" for level 2, on
    // the header as well as on its brokers. The buying entry between 1001 and 2100 does not start
    // level 1 again, so "+1s" appears once.
    const std::vector<CString> expected = {"`  +1s", "` 1001", "` 2100", "^  +2s", "^ 1002"};
    EXPECT_EQ(Listed(*q), expected);
    EXPECT_EQ(q->GetPageCount(), 1);
    // The buying side of the same record.
    std::unique_ptr<CDrawRHKBrokerQueue> b = NewQueue(host, BROKER_SIDE_BUY, BROKER_MODE_NUMBERS);
    Feed(*b, host, QueueAnswer(key, {Record(key, {{"1001", 0, 1}, {"2000", 1, -1}})}));
    // Buyers get the minus sign in the header, but level 1 has the same colour code as on the
    // selling side.
    const std::vector<CString> buying = {"`  -1s", "` 2000"};
    EXPECT_EQ(Listed(*b), buying);
    // The painter's colours of the three codes.
    RTableCell format = MakeRTableCell("", RCELL_VALUE);
    // The painter reads the colour from the first character alone: "`" takes setting 124, "^"
    // takes 125 and "~" takes 123.
    EXPECT_EQ(CDrawRTable::ValueColor("` 1001", format), *SideColor(124));
    EXPECT_EQ(CDrawRTable::ValueColor("^ 1002", format), *SideColor(125));
    // The first colour's default is the background's black: its texts paint
    // in the fixed-text colour, until the setting differs from the
    // background.
    ASSERT_EQ(*SideColor(123), *SideColor(SIDE_COLOR_BACK));
    EXPECT_EQ(CDrawRTable::ValueColor("~ 1003", format), *SideColor(SIDE_COLOR_FIXED));
    // SideColor points into the shared settings, so the old value is kept and written back after
    // the check; later tests would otherwise paint with the changed colour.
    const COLORREF crSaved = *SideColor(123);
    *SideColor(123) = RGB(200, 200, 0);
    EXPECT_EQ(CDrawRTable::ValueColor("~ 1003", format), RGB(200, 200, 0));
    *SideColor(123) = crSaved;
}

// Follows a list that is just too long for one page: ten rows in four columns hold 40 entries, and
// the level headers take up places too.
TEST(HKQueues, ThirtyEightBrokersInThreeLevelsNeedTwoPages)
{
    PageStyle style(0x84);      // ten rows a page
    SideHost host;
    std::unique_ptr<CDrawRHKBrokerQueue> q = NewQueue(host, BROKER_SIDE_SELL, BROKER_MODE_NUMBERS);
    EXPECT_EQ(q->GetRowsPerPage(), 10);
    EXPECT_EQ(q->GetColumnCount(), 4);
    const StockKey& key = HongKongStock()->m_key;
    Feed(*q, host, QueueAnswer(key, {Record(key, Brokers(38, BROKER_SIDE_SELL, {0, 12, 25}))}));
    // 38 brokers and three level headers make 41 entries, one more than the first page holds.
    EXPECT_EQ((int)Listed(*q).size(), 41);
    EXPECT_EQ(q->GetPageCount(), 2);
    EXPECT_EQ(q->GetCurrentPage(), 0);
    // Column by column: entry 10 heads the second column, entry 40 the
    // second page.
    EXPECT_EQ(q->GetCellText(1 * 4 + 1), q->GetEntry(10));
    EXPECT_EQ(q->GetEntry(0), "`  +1s");
    q->ShowPage(1);
    EXPECT_EQ(q->GetCellText(1 * 4 + 0), q->GetEntry(40));
    // Seven rows on the other page styles.
    PageStyle other(0);
    std::unique_ptr<CDrawRHKBrokerQueue> seven = NewQueue(host, BROKER_SIDE_SELL, BROKER_MODE_NUMBERS);
    EXPECT_EQ(seven->GetRowsPerPage(), 7);
}

TEST(HKQueues, NamesModesAndBrokersMissingFromTheList)
{
    BrokerFile file;
    SideHost host;
    const StockKey& key = HongKongStock()->m_key;
    // 9999 is not in broker.ini. It has to stay in the list under its number in the two name
    // modes, since a dropped entry would hide a broker from the queue.
    const std::string answer =
        QueueAnswer(key, {Record(key, {{"1001", 1, -1}, {"9999", 1, -1}, {"2100", 1, -2}})});
    struct Case
    {
        int nMode;
        std::vector<CString> expected;
    };
    const Case cases[] = {
        {BROKER_MODE_NUMBERS, {"`  -1s", "` 1001", "` 9999", "^  -2s", "^ 2100"}},
        {BROKER_MODE_CHINESE, {"`  -1s", "` 甲证券", "` 9999", "^  -2s", "^ 乙证券"}},
        {BROKER_MODE_ENGLISH, {"`  -1s", "` Alpha", "` 9999", "^  -2s", "^ Beta"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nMode);
        std::unique_ptr<CDrawRHKBrokerQueue> q = NewQueue(host, BROKER_SIDE_BUY, c.nMode);
        // Names need more width than four digits, so the name modes have two columns instead of
        // four. Cell indexes computed for one mode do not fit the other.
        EXPECT_EQ(q->GetColumnCount(), c.nMode == BROKER_MODE_NUMBERS ? 4 : 2);
        Feed(*q, host, answer);
        EXPECT_EQ(Listed(*q), c.expected);
    }
}

TEST(HKQueues, DamagedAndForeignRecords)
{
    SideHost host;
    std::unique_ptr<CDrawRHKBrokerQueue> q = NewQueue(host, BROKER_SIDE_SELL, BROKER_MODE_NUMBERS);
    const StockKey& key = HongKongStock()->m_key;
    const StockKey other = charttest::Stock(0x2003, "18001")->m_key;
    const std::string good = QueueAnswer(key, {Record(key, {{"1001", 0, 1}})});
    struct Case
    {
        const char* pszName;
        std::string strPacket;
        // True where the stock's own record is complete but its entry count is unusable, which
        // clears the list. Where the answer does not apply or cannot be read, the former list
        // stays.
        bool bEmptied;      // else unchanged
    };
    // The record of the other stock is whole; the stock's own record announces five entries, but
    // its bytes end 8 short. None of the entries that did arrive may be taken.
    std::string cut = QueueAnswer(key, {Record(other, Brokers(3, 0, {0})), Record(key, Brokers(5, 0, {0}))});
    cut.resize(cut.size() - 8);     // the last record runs past the bytes
    std::string older = good;
    // The index no longer equals the one a valid answer carries. The rest of the packet is the
    // good one, so only this byte can be the reason for ignoring it.
    older[2] = (char)(AdvanceRequestIndex(0) + 1);
    const Case cases[] = {
        {"0 entries", QueueAnswer(key, {Record(key, {})}), true},
        {"81 entries", QueueAnswer(key, {Record(other, Brokers(2, 0, {0})), Record(key, Brokers(81, 0, {0}))}), true},
        {"count past the bytes", cut, false},
        {"another stock only", QueueAnswer(key, {Record(other, Brokers(4, 0, {0}))}), false},
        {"an older request", older, false},
        {"no records", QueueAnswer(key, {}), false},
        {"a negative entry count", QueueAnswer(key, {Record(key, {}, -3)}), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case starts from a filled list: one header and broker 1001, two entries. Without it
        // "unchanged" could not be told from "emptied". It also shows that a list emptied by the
        // case before can be filled again.
        Feed(*q, host, good);
        ASSERT_EQ(Listed(*q).size(), 2u);
        Feed(*q, host, c.strPacket);
        EXPECT_EQ(Listed(*q).size(), c.bEmptied ? 0u : 2u);
        EXPECT_EQ(q->HasQueue(), !c.bEmptied);
    }
    // Its own record behind another stock's is found.
    Feed(*q, host, QueueAnswer(key, {Record(other, Brokers(4, 0, {0})), Record(key, Brokers(3, 0, {0}))}));
    // Three brokers and their header make four entries. The queue must step over the four entries
    // of the first record to find its own.
    EXPECT_EQ(Listed(*q).size(), 4u);
}

// Takes one bottom page through the numbers page 40014, the names page 40016 and back, and checks
// that the queue moves along without a new answer. The commands are 29988 for Chinese names, 29989
// for English names and 29990 for numbers.
TEST(HKQueues, NumbersAndNamesPagesSwitchWithTheirQueue)
{
    BrokerFile file;
    SideHost host;
    std::unique_ptr<CCutRBottom> pPage = NewBottom(host, 40014);
    CDrawRHKBrokerQueue* pCodes = pPage->GetBrokerPage(40014);
    ASSERT_NE(pCodes, nullptr);
    EXPECT_TRUE(pCodes->IsVisible());
    EXPECT_EQ(pCodes->GetSide(), BROKER_SIDE_BUY);
    // Its own height below the quote table.
    EXPECT_EQ(pCodes->m_rect.top, pPage->GetUpperTable()->m_rect.bottom);
    // 买 asks for the queue with a 28-byte 0x0A05.
    CPtrArray packets;
    CDWordArray lengths;
    int nLength = 0;
    // The request holds the type at 0, the first argument (9) at byte 2, the field that identifies
    // the requesting table at 4 and the stock key in its last 8 bytes. The caller owns the
    // returned buffer and the ones collected in packets, and frees them with delete[].
    BYTE* pPacket = pPage->MakePageRequest(9, &nLength, 40000, &packets, &lengths);
    ASSERT_NE(pPacket, nullptr);
    EXPECT_EQ(nLength, 28);
    EXPECT_EQ(*(WORD*)pPacket, 0x0A05);
    EXPECT_EQ(pPacket[2], 9);
    EXPECT_EQ(*(long*)(pPacket + 4), RequesterFieldOf(pCodes));
    EXPECT_EQ(memcmp(pPacket + 20, &HongKongStock()->m_key, 8), 0);
    delete[] pPacket;
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    const StockKey& key = HongKongStock()->m_key;
    Feed(*pCodes, host, QueueAnswer(key, {Record(key, {{"1001", 1, -1}, {"2000", 1, -1}})}));
    // 中文经纪名 on 40014: 40016 with the copied queue at once.
    EXPECT_EQ(pPage->OnCommand(29988, 0), 0);
    EXPECT_EQ(pPage->GetCurrentId(), 40016);
    CDrawRHKBrokerQueue* pNames = pPage->GetBrokerPage(40016);
    ASSERT_NE(pNames, nullptr);
    EXPECT_TRUE(pNames->IsVisible());
    EXPECT_FALSE(pCodes->IsVisible());
    // The names page has two columns, so cells are row * 2 + column: the level header is in row 1
    // and the first broker in row 2. Nothing was fed to this table, so the texts can only come
    // from the queue of the numbers page.
    EXPECT_EQ(pNames->GetCellText(1 * 2 + 0), "`  -1s");
    EXPECT_EQ(pNames->GetCellText(2 * 2 + 0), "` 甲证券");
    // English names on the names page: the mode only.
    pPage->OnCommand(29989, 0);
    EXPECT_EQ(pPage->GetCurrentId(), 40016);
    EXPECT_EQ(pNames->GetCellText(2 * 2 + 0), "` Alpha");
    // 经纪代码 back to the numbers.
    pPage->OnCommand(29990, 0);
    EXPECT_EQ(pPage->GetCurrentId(), 40014);
    // Back on four columns, the first broker is at 2 * 4 + 0.
    EXPECT_EQ(pCodes->GetCellText(2 * 4 + 0), "` 1001");
    // 29990 on 40015 does nothing.
    pPage->ShowFigure(40015);
    // The host records the commands it is given. An unchanged count shows that 29990 did not cause
    // one, besides the page staying on 40015.
    const size_t nCommands = host.m_commands.size();
    pPage->OnCommand(29990, 0);
    EXPECT_EQ(pPage->GetCurrentId(), 40015);
    EXPECT_EQ(host.m_commands.size(), nCommands);
    EXPECT_EQ(pPage->GetBrokerPage(40015)->GetSide(), BROKER_SIDE_SELL);
    pPage->RemoveAll();
}

TEST(HKQueues, BrokerClicksShowTheTipAndArrowsTurnPages)
{
    BrokerFile file;
    PageStyle style(0x84);
    SideHost host;
    std::unique_ptr<CDrawRHKBrokerQueue> q = NewQueue(host, BROKER_SIDE_SELL, BROKER_MODE_NUMBERS);
    q->Show(1, NULL);
    const StockKey& key = HongKongStock()->m_key;
    std::vector<Entry> entries = Brokers(38, BROKER_SIDE_SELL, {0, 12, 25});
    // Broker 5000 is not in broker.ini, so the first entry gets a number that is. The second
    // entry, 5001, remains as the unknown broker of the cases below.
    entries[0].pszNumber = "1002";      // a known broker first
    Feed(*q, host, QueueAnswer(key, {Record(key, entries)}));
    CDC dc;
    // Text can only be measured with a device context, so the screen's is borrowed. It must be
    // detached before ReleaseDC, because a CDC still holding the handle would delete it in its
    // destructor.
    dc.Attach(::GetDC(NULL));
    // Gives the middle of the text in a cell, not the middle of the cell. The index is split into
    // column (index % 4) and row (index / 4). The font has to be selected before GetTextRect,
    // since the extent of the text depends on it.
    auto CellPoint = [&](int nIndex) {
        RECT rect;
        q->GetCellRect(nIndex % 4, nIndex / 4, &rect);
        CFont* pFont = GetDisplaySettings()->FindFontItem(2026)->GetFont();
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)*pFont);
        q->GetTextRect(&rect, nIndex, &dc);
        ::SelectObject(dc.m_hDC, hOld);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    struct Case
    {
        int nCell;          // index of the visible cell
        bool bTaken;
        const char* pszText;
    };
    // The tip lists the whole code range of the broker, 1000 to 1003, although only 1002 was
    // clicked. For an unknown broker both names read 无 and the code list is empty, but the click
    // still counts as taken.
    const Case cases[] = {
        {1 * 4 + 0, false, NULL},                                                   // the level header
        {2 * 4 + 0, true, "经纪名：甲证券\r\nName:Alpha\r\n代码：1000 1001 1002 1003 "},
        {3 * 4 + 0, true, "经纪名：无\r\nName:无\r\n代码："},                           // 5001: unknown
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCell);
        // Clears the tip first, so that the check after the click cannot find one from an earlier
        // case.
        ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
        EXPECT_EQ(q->OnLButtonDown(0, CellPoint(c.nCell)), c.bTaken ? 1 : 0);
        CKqDataTip* pTip = CKqDataTip::GetCurrentTip();
        if (c.bTaken)
        {
            ASSERT_NE(pTip, nullptr);
            EXPECT_EQ(pTip->GetTitle(), "经纪信息");
            EXPECT_EQ(pTip->GetText(), c.pszText);
            // The tip lasts only as long as the button is held: the release is taken too, and no
            // current tip is left.
            EXPECT_EQ(q->OnLButtonUp(0, CellPoint(c.nCell)), 1);
            EXPECT_EQ(CKqDataTip::GetCurrentTip(), nullptr);
        }
        else
            EXPECT_EQ(pTip, nullptr);
    }
    ::ReleaseDC(NULL, dc.Detach());
    // "<<<" on page 0 and ">>>" on the last page do nothing; the others turn.
    RECT title;
    ASSERT_TRUE(q->GetTitleRect(&title));
    // The arrows sit at the two ends of the title, so the points lie 4 pixels inside its left and
    // right edge.
    const POINT left = {title.left + 4, (title.top + title.bottom) / 2};
    const POINT right = {title.right - 4, (title.top + title.bottom) / 2};
    q->OnLButtonDown(0, left);
    EXPECT_EQ(q->GetCurrentPage(), 0);
    q->OnLButtonDown(0, right);
    EXPECT_EQ(q->GetCurrentPage(), 1);
    q->OnLButtonDown(0, right);
    EXPECT_EQ(q->GetCurrentPage(), 1);
    q->OnLButtonDown(0, left);
    EXPECT_EQ(q->GetCurrentPage(), 0);
}

TEST(HKQueues, DoubleClickPostsABlockOfItsOwn)
{
    BrokerFile file;
    // The message number is obtained at run time. It must be registered before the clicks post it
    // and before PeekMessage filters by it.
    RegisterProgramMessages();
    CWinApp app("Torqu");
    // No delete follows DestroyWindow at the end: a CFrameWnd on the heap deletes itself when its
    // window is destroyed.
    CFrameWnd* pMain = new CFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = pMain;
    SideHost host;
    std::unique_ptr<CDrawRHKBrokerQueue> q = NewQueue(host, BROKER_SIDE_SELL, BROKER_MODE_NUMBERS);
    q->Show(1, NULL);
    const StockKey& key = HongKongStock()->m_key;
    Feed(*q, host, QueueAnswer(key, {Record(key, {{"1001", 0, 1}, {"2100", 0, 1}, {"7777", 0, 1}})}));
    CDC dc;
    dc.Attach(::GetDC(NULL));
    auto CellPoint = [&](int nIndex) {
        RECT rect;
        q->GetCellRect(nIndex % 4, nIndex / 4, &rect);
        CFont* pFont = GetDisplaySettings()->FindFontItem(2026)->GetFont();
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)*pFont);
        q->GetTextRect(&rect, nIndex, &dc);
        ::SelectObject(dc.m_hDC, hOld);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    // Row 1 is the level header and rows 2 to 4 are the brokers 1001, 2100 and 7777. The points
    // are computed while the device context is still held.
    const POINT first = CellPoint(2 * 4), second = CellPoint(3 * 4), unknown = CellPoint(4 * 4),
                header = CellPoint(1 * 4);
    ::ReleaseDC(NULL, dc.Detach());
    EXPECT_EQ(q->OnMouseButton(0, first.x, first.y, 0), 1);
    EXPECT_EQ(q->OnMouseButton(0, second.x, second.y, 0), 1);
    // 7777 is not in broker.ini. Unlike a single click, which shows a tip for an unknown broker,
    // this one is not taken and posts nothing.
    EXPECT_EQ(q->OnMouseButton(0, unknown.x, unknown.y, 0), 0);
    EXPECT_EQ(q->OnMouseButton(0, header.x, header.y, 0), 0);
    std::vector<std::string> texts;
    std::vector<DragDataParam*> blocks;
    MSG msg;
    // The messages are read only after both clicks. If the two posts shared one block, both texts
    // would read "2100" here.
    while (::PeekMessageA(&msg, pMain->m_hWnd, g_nMsgCompileDragData, g_nMsgCompileDragData, PM_REMOVE))
    {
        EXPECT_EQ(msg.wParam, (WPARAM)4109);
        DragDataParam* pBlock = (DragDataParam*)msg.lParam;
        blocks.push_back(pBlock);
        texts.push_back(pBlock->szText);
    }
    // Two posts, two blocks: the second click did not change the first.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "1001");
    EXPECT_EQ(texts[1], "2100");
    EXPECT_NE(blocks[0], blocks[1]);
    // The receiver of the message owns the block. These were taken out of the queue with
    // PM_REMOVE, so no window will free them and the test has to.
    for (DragDataParam* p : blocks)
    {
        EXPECT_EQ(p->lKind, (long)DRAG_KIND_POSTED);
        delete p;
    }
    // The application must let go of the window before it is destroyed, or it would keep a pointer
    // to a deleted frame.
    app.m_pMainWnd = NULL;
    pMain->DestroyWindow();
}

namespace {
// A Setting\hkstatic.dat record of 00005: its full name at 80, the counts of
// related stocks, calls and puts at 144..148 and their keys from 152; the
// record is cut to nLength bytes when given.
std::string RelatedRecord(int nStocks, int nCalls, int nPuts, int nLength = -1, int nCountCalls = -1)
{
    std::string rec(HK_RELATED_KEYS_AT + 8 * (nStocks + nCalls + nPuts), '\0');
    strcpy(&rec[HK_RELATED_NAME_AT], "Simulated Holdings Limited");
    // nCountCalls changes only the number written, not the keys that follow. With 2 calls and
    // nCountCalls 30 the record promises 30 keys but holds 2.
    const short an[3] = {(short)nStocks, (short)(nCountCalls >= 0 ? nCountCalls : nCalls), (short)nPuts};
    memcpy(&rec[HK_RELATED_COUNTS_AT], an, 6);
    int nAt = HK_RELATED_KEYS_AT;
    // Only two codes are available, so nStocks may be at most 2.
    const char* const apszStocks[] = {"00006", "00011"};
    for (int i = 0; i < nStocks; i++, nAt += 8)
        PutAt(rec, nAt, HongKongStock(apszStocks[i])->m_key);
    // Calls and puts share one numbering: with one call and one put, the call is 18001 and the put
    // 18002.
    for (int i = 0; i < nCalls + nPuts; i++, nAt += 8)
    {
        char szCode[8];
        sprintf(szCode, "180%02d", i + 1);
        PutAt(rec, nAt, HongKongStock(szCode)->m_key);
    }
    if (nLength >= 0)
        rec.resize(nLength);
    return rec;
}

// Setting\hkstatic.dat holding one record for 00005.
class RelatedFile
{
public:
    // Frees the data already loaded before writing the file, so that the next lookup reads this
    // record.
    explicit RelatedFile(const std::string& rec)
    {
        FreeHKStaticData();
        HKStaticIndexEntry e = {};
        e.key = HongKongStock()->m_key;
        // The record begins behind the 16 bytes of the header and the 16 bytes of the one index
        // entry. A second entry would move it to 48.
        e.lOffset = 32;
        e.lLength = (long)rec.size();
        const long header[4] = {HKSTATIC_MAGIC, 0, 0, 1};
        m_strPath = std::string(GetSysPath(SYSPATH_SETTING)) + "hkstatic.dat";
        testsupport::WriteWholeFile(m_strPath, std::string((const char*)header, 16) +
                                                   std::string((const char*)&e, sizeof(e)) + rec);
    }
    // Frees the loaded data as well, so that the record does not survive its file into the next
    // test.
    ~RelatedFile()
    {
        FreeHKStaticData();
        DeleteFileA(m_strPath.c_str());
    }
    std::string m_strPath;
};

// A related-stocks table of 280 x 200 that is already shown. The callers arrange hkstatic.dat, or
// free its data, before they call this, because the list is filled from it.
std::unique_ptr<CDrawRHKRelated> NewRelated(SideHost& host, StockEntry* pStock)
{
    std::unique_ptr<CDrawRHKRelated> p(new CDrawRHKRelated);
    p->SetView(&host);
    p->BuildFields(&host, 3);
    p->SetStocks(pStock, 1, &host);
    RECT rect = {0, 0, 280, 200};
    p->SetRect(&rect, NULL);
    p->Show(1, NULL);
    return p;
}
} // namespace

TEST(HKRelated, ListsTheGroupsUnderTheirHeaders)
{
    struct Case
    {
        int nStocks, nCalls, nPuts;
        std::vector<CString> expected;      // the first entries
        int nPositions;
        int nPages;
    };
    // Each group that has members takes one more place for its header: 1 stock and 10 calls give 2
    // + 11 = 13 places, one more than a page of 12. A group without members has no header. The
    // codes at the front are "~" for stocks, "`" for calls and "^" for puts.
    const Case cases[] = {
        {1, 10, 0, {"~ 股票", "~ 00006", "` 认购证", "` 18001"}, 13, 2},
        {1, 0, 2, {"~ 股票", "~ 00006", "^ 认沽证", "^ 18001", "^ 18002"}, 5, 1},
        {0, 1, 1, {"` 认购证", "` 18001", "^ 认沽证", "^ 18002"}, 4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPositions);
        RelatedFile file(RelatedRecord(c.nStocks, c.nCalls, c.nPuts));
        SideHost host;
        std::unique_ptr<CDrawRHKRelated> p = NewRelated(host, HongKongStock());
        EXPECT_EQ(p->GetName(), "[港股-相关股票页]");
        EXPECT_EQ(p->GetTitle(), "相关证券");
        EXPECT_EQ(p->GetFullName(), "Simulated Holdings Limited");
        EXPECT_EQ(p->GetRowCount(), 6);
        // Twelve entries are four columns of three rows; the remaining rows of the six are not
        // used for entries.
        EXPECT_EQ(p->GetEntriesPerPage(), 12);
        std::vector<CString> listed;
        for (int k = 0; k < p->GetPageCount() * 12; k++)
            if (!p->GetEntry(k).IsEmpty())
                listed.push_back(p->GetEntry(k));
        EXPECT_EQ((int)listed.size(), c.nPositions);
        EXPECT_EQ(p->GetPageCount(), c.nPages);
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(p->GetEntry((int)i), c.expected[i]) << i;
    }
}

TEST(HKRelated, DamagedOrMissingRecordsShowAnEmptyList)
{
    struct Case
    {
        const char* pszName;
        std::string strRecord;      // "" no record at all
        bool bName;
    };
    // The name is expected as long as the record reaches past the counts. A count or a cut that
    // leaves keys missing empties the whole list, even the groups whose keys are complete. 12
    // bytes behind the start of the keys is one and a half of the five keys. 100 bytes end inside
    // the name itself, and then no part of it is shown.
    const Case cases[] = {
        {"calls counted past the bytes", RelatedRecord(1, 2, 0, -1, 30), true},
        {"record cut inside the keys", RelatedRecord(1, 4, 0, HK_RELATED_KEYS_AT + 12), true},
        {"record cut before the counts", RelatedRecord(1, 0, 0, 100), false},
        {"no record", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Holds the file for one case only, and only if the case has a record. It is declared
        // before the table, so the table is destroyed first.
        std::unique_ptr<RelatedFile> pFile;
        if (!c.strRecord.empty())
            pFile.reset(new RelatedFile(c.strRecord));
        else
            FreeHKStaticData();
        SideHost host;
        std::unique_ptr<CDrawRHKRelated> p = NewRelated(host, HongKongStock());
        // At least one page is checked, even if an empty list reports no pages.
        for (int k = 0; k < std::max(1, p->GetPageCount()) * 12; k++)
            EXPECT_TRUE(p->GetEntry(k).IsEmpty()) << k;
        for (int i = 0; i < p->GetCellCount(); i++)
            EXPECT_TRUE(p->GetCellText(i).IsEmpty()) << i;
        EXPECT_EQ(p->GetFullName().IsEmpty(), !c.bName);
    }
}

TEST(HKRelated, ClickOnACodeOpensItAndHeadersDoNothing)
{
    // 13 entries on two pages, so that the same table also serves for the arrows at the end.
    RelatedFile file(RelatedRecord(1, 10, 0));
    RegisterProgramMessages();
    CWinApp app("Torqu");
    CFrameWnd* pMain = new CFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = pMain;
    SideHost host;
    std::unique_ptr<CDrawRHKRelated> p = NewRelated(host, HongKongStock());
    CDC dc;
    dc.Attach(::GetDC(NULL));
    // Works like the one for the broker queue, but measures with font 2003, where the queue uses
    // 2026. With another font the point could miss the text.
    auto CellPoint = [&](int nIndex) {
        RECT rect;
        p->GetCellRect(nIndex % 4, nIndex / 4, &rect);
        CFont* pFont = GetDisplaySettings()->FindFontItem(2003)->GetFont();
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)*pFont);
        p->GetTextRect(&rect, nIndex, &dc);
        ::SelectObject(dc.m_hDC, hOld);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    // Column 0: 股票, 00006, 认购证; column 1: 18001 ...
    const POINT header = CellPoint(1 * 4 + 0), stock = CellPoint(2 * 4 + 0), call = CellPoint(1 * 4 + 1);
    ::ReleaseDC(NULL, dc.Detach());
    EXPECT_EQ(p->OnLButtonDown(0, header), 0);
    EXPECT_EQ(p->OnLButtonDown(0, stock), 1);
    EXPECT_EQ(p->OnLButtonDown(0, call), 1);
    std::vector<std::string> codes;
    MSG msg;
    // NULL as the window takes the message from any window of this thread. Each block is deleted
    // once its code has been read, as it belongs to the receiver.
    while (::PeekMessageA(&msg, NULL, g_nMsgCompileDragData, g_nMsgCompileDragData, PM_REMOVE))
    {
        EXPECT_EQ(msg.wParam, (WPARAM)4096);
        DragDataParam* pBlock = (DragDataParam*)msg.lParam;
        codes.push_back((LPCSTR)GetCodeOrEmpty(&pBlock->key));
        delete pBlock;
    }
    const std::vector<std::string> expected = {"00006", "18001"};
    EXPECT_EQ(codes, expected);
    // ">>>" on the last page does nothing; "<<<" on the first neither.
    RECT title;
    ASSERT_TRUE(p->GetTitleRect(&title));
    const POINT left = {title.left + 4, (title.top + title.bottom) / 2};
    const POINT right = {title.right - 4, (title.top + title.bottom) / 2};
    p->OnLButtonDown(0, left);
    EXPECT_EQ(p->GetCurrentPage(), 0);
    p->OnLButtonDown(0, right);
    EXPECT_EQ(p->GetCurrentPage(), 1);
    // The second page holds only entry 12, the last call, which stands in the first cell below the
    // title.
    EXPECT_EQ(p->GetCellText(1 * 4 + 0), p->GetEntry(12));
    p->OnLButtonDown(0, right);
    EXPECT_EQ(p->GetCurrentPage(), 1);
    app.m_pMainWnd = NULL;
    pMain->DestroyWindow();
}

TEST(HKRelated, PageOfTheIdInItsOwnHeight)
{
    RelatedFile file(RelatedRecord(1, 2, 0));
    SideHost host;
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(HongKongStock(), &host));
    RECT rect = {0, 0, 300, 700};
    pPage->SetRect(&rect, NULL);
    pPage->ShowFigure(40018);
    CDrawRHKRelated* pRelated = pPage->GetHKRelated();
    ASSERT_NE(pRelated, nullptr);
    EXPECT_TRUE(pRelated->IsVisible());
    EXPECT_EQ(pRelated->m_rect.top, pPage->GetUpperTable()->m_rect.bottom);
    // The page is 700 high, so a bottom above 600 shows that the table keeps its own height and
    // does not fill the rest.
    EXPECT_LT(pRelated->m_rect.bottom, 600);
    EXPECT_EQ(pRelated->GetEntry(0), "~ 股票");
    // Another stock without a record: empty.
    pPage->SetStock(HongKongStock("00011"));
    EXPECT_TRUE(pRelated->GetEntry(0).IsEmpty());
    EXPECT_TRUE(pRelated->GetFullName().IsEmpty());
    pPage->RemoveAll();
}
