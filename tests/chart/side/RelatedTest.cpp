// An index's list of related securities (the request for their records and
// the rows they write), the share list of futures ticks and the ticks of a
// recalled day.
#include "chart/side/DrawRFuturesQuoteTable.h"
#include "chart/side/DrawRShareList.h"
#include "chart/side/SideHistory.h"
#include "base/QuoteFormat.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {
// A real-time record of the stock: 32-byte header and a body with the
// newest price at 12.
std::string Record(const StockEntry& stock, long lNewest, int nBody)
{
    std::string str(32 + nBody, '\0');
    PutAt(str, 0, stock.m_key);
    PutAt(str, 32 + 12, lNewest);
    return str;
}

std::string Answer(WORD wType, const StockEntry& key, short nCount, const std::string& strRecords)
{
    std::string str(20, '\0');
    PutAt(str, 0, wType);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, key.m_key);
    PutAt(str, 16, nCount);
    return str + strRecords;
}

// The list in the view with the columns of a kind, showing a security.
void ShowIn(CDrawRDetailList& list, SideHost& host, StockEntry* pStock, int nKind)
{
    list.SetView(&host);
    list.BuildColumns(&host, nKind);
    list.SetStocks(pStock, 1, &host);
}

void Feed(CDrawRTable& table, SideHost& host, const std::string& strPacket)
{
    CommEventRecord event = DataEvent(strPacket);
    table.OnQuoteData(&event, &host);
}
} // namespace

TEST(RelatedList, RequestAsksForTheListedSecuritiesAfterTheFirst)
{
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    StockEntry* pShare = Stock(0x1101, "600000");
    StockEntry* pBond = Stock(0x1103, "010001");
    ASSERT_TRUE(pIndex != NULL && pShare != NULL && pBond != NULL);
    SideHost host;
    RelatedMain main;
    host.SetStockNavigator(&main);
    CDrawRDetailList list;
    ShowIn(list, host, pIndex, 5);
    int nLength = -1;
    // An empty list sends nothing.
    EXPECT_EQ(nullptr, list.MakeRelatedRequest(7, 3, &nLength, NULL));
    EXPECT_EQ(0, nLength);
    EXPECT_EQ(0x100, main.m_nKindWord);
    // The first entry is the index itself; null entries are skipped, and the
    // length counts the keys written.
    main.m_related = {pIndex, pShare, NULL, pBond};
    CPtrArray asked;
    BYTE* pPacket = list.MakeRelatedRequest(7, 3, &nLength, &asked);
    ASSERT_NE(nullptr, pPacket);
    EXPECT_EQ(20 + 2 * 8, nLength);
    const PacketHead* pHead = reinterpret_cast<const PacketHead*>(pPacket);
    EXPECT_EQ(0x0201, pHead->wType);
    EXPECT_EQ(7, pHead->cRequestIndex);
    EXPECT_EQ(2, pHead->nCount);
    EXPECT_TRUE(pHead->key == pIndex->m_key);
    EXPECT_TRUE(*(const StockKey*)(pPacket + 20) == pShare->m_key);
    EXPECT_TRUE(*(const StockKey*)(pPacket + 28) == pBond->m_key);
    EXPECT_EQ(2, asked.GetSize());
    delete[] pPacket;
    // More than 20: only the first 20 after the first entry.
    main.m_related.assign(30, pShare);
    pPacket = list.MakeRelatedRequest(7, 40, &nLength, NULL);
    EXPECT_EQ(20 + 20 * 8, nLength);
    delete[] pPacket;
    // Not an index: nothing.
    CDrawRDetailList shares;
    ShowIn(shares, host, pShare, 0);
    EXPECT_EQ(nullptr, shares.MakeRelatedRequest(7, 3, &nLength, NULL));
}

TEST(RelatedList, RowsFromAnswersAndPushes)
{
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    StockEntry* pShare = Stock(0x1101, "600000");
    ASSERT_TRUE(pIndex != NULL && pShare != NULL);
    SideHost host;
    CDrawRDetailList list;
    ShowIn(list, host, pIndex, 5);
    // Row writer: the same name overwrites its row, a new one appends.
    EXPECT_EQ(0, list.UpdateRelatedRow((const BYTE*)Record(*pShare, 1100, 112).data(), 112, -1, pShare));
    EXPECT_EQ(1, list.UpdateRelatedRow((const BYTE*)Record(*pIndex, 900, 80).data(), 80, -1, pIndex));
    EXPECT_EQ(0, list.UpdateRelatedRow((const BYTE*)Record(*pShare, 1000, 112).data(), 112, -1, pShare));
    EXPECT_EQ(2, list.GetRowCount());
    EXPECT_STREQ(pShare->GetName(), list.GetCellText(0));
    EXPECT_EQ(GetNoValueText(), list.GetCellText(2));      // no change
    EXPECT_STREQ(pIndex->GetName(), list.GetCellText(3));
    EXPECT_EQ('-', list.GetCellText(5)[0]);

    // 0x0201: the rows start again with the indexes that have a price; a
    // share's record is passed over.
    const std::string strRecords = Record(*pShare, 1200, 112) + Record(*pIndex, 1100, 80);
    Feed(list, host, Answer(0x0201, *pIndex, 2, strRecords));
    EXPECT_EQ(1, list.GetRowCount());
    EXPECT_STREQ(pIndex->GetName(), list.GetCellText(0));
    EXPECT_EQ('+', list.GetCellText(2)[0]);
    // An answer that writes no row keeps the rows; a count past the packet
    // ends the walk.
    Feed(list, host, Answer(0x0201, *pIndex, 5, Record(*pIndex, 0, 80)));
    EXPECT_EQ(1, list.GetRowCount());
    // A push of the index's market group updates its row.
    Feed(list, host, Answer(0x0A01, *pIndex, 1, Record(*pIndex, 1050, 80)));
    EXPECT_EQ(1, list.GetRowCount());
    EXPECT_STREQ("+10.50", list.GetCellText(1));
}

// A related list as narrow as the side panel: the long name of an index
// keeps the room its price and change leave it, so the price starts right
// of the name's last character (each value column as wide as its widest
// text, the name column the rest).
TEST(RelatedList, NamesKeepTheRoomThePricesAndChangesLeave)
{
    AddMarkets();
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    ASSERT_NE(nullptr, pIndex);
    SideHost host;
    CDrawRDetailList list;
    ShowIn(list, host, pIndex, 5);
    RECT rect = {0, 0, 230, 300};
    list.SetRect(&rect, NULL);
    StockEntry wide(*pIndex);
    memset(wide.m_szName, 0, sizeof(wide.m_szName));
    memcpy(wide.m_szName, "模拟综合指数", strlen("模拟综合指数"));
    wide.m_lRefPrice = 319830;
    ASSERT_EQ(0, list.UpdateRelatedRow((const BYTE*)Record(wide, 319824, 80).data(), 80, -1, &wide));
    ASSERT_EQ(1, list.FitColumnsToTexts(6));
    EXPECT_EQ(0, list.FitColumnsToTexts(6)) << "the same texts change nothing";
    EXPECT_LE(list.m_rect.Width(), 230) << "the list keeps its width";
    // The name in the table's font, from its cell's left edge.
    CClientDC dc(NULL);
    CFont* pFont = GetDisplaySettings()->FindFontItem(2003)->GetFont();
    CFont* pOld = dc.SelectObject(pFont);
    const int nName = dc.GetTextExtent(list.GetCellText(0)).cx;
    RECT name, price;
    ASSERT_TRUE(list.GetCellRect(0, 0, &name));
    ASSERT_TRUE(list.GetCellRect(1, 0, &price));
    list.GetTextRect(&price, 1, &dc);
    dc.SelectObject(pOld);
    EXPECT_LE(name.left + nName, price.left) << "the price begins after the name";
    RECT change;
    ASSERT_TRUE(list.GetCellRect(2, 0, &change));
    EXPECT_LE(change.right, list.m_rect.right) << "the change stays inside the list";
}

TEST(ShareList, SharesLayOutColumnsAndComparisonColours)
{
    AddMarkets();
    SideHost host;
    CDrawRShareList list;
    list.SetView(&host);
    const float weights[] = {70, 60, 50, 50, 40};
    EXPECT_EQ(1, list.SetColumnShares(&host, 2, weights, 5));
    ASSERT_EQ(5u, list.GetColumnShares().size());
    EXPECT_FLOAT_EQ(70.0f / 270.0f, list.GetColumnShares()[0]);
    RECT rect = {10, 0, 280, 200};
    list.SetRect(&rect, NULL);
    int nLeft = 0, nRight = 0;
    ASSERT_TRUE(list.GetShareExtent(1, &nLeft, &nRight));
    const int W = list.m_rect.Width();
    EXPECT_NEAR(list.m_rect.left + W * (70.0 / 270.0), nLeft, 1);
    EXPECT_NEAR(nLeft + W * (60.0 / 270.0), nRight, 1);
    EXPECT_FALSE(list.GetShareExtent(5, &nLeft, &nRight));
    // Without weights there are no shares.
    list.SetColumnShares(&host, 3, NULL, 0);
    EXPECT_TRUE(list.GetColumnShares().empty());
}

TEST(TickList, RecalledDayTicksOnlyInHistoryMode)
{
    StockEntry* pShare = Stock(0x1101, "600000");
    ASSERT_NE(pShare, nullptr);
    SideHost host;
    CDrawRDetailList list;
    ShowIn(list, host, pShare, 0);
    std::string strTicks;
    for (int i = 0; i < 3; i++)
    {
        TickRecord tick;
        memset(&tick, 0, sizeof(tick));
        tick.nMinute = (short)i;
        tick.lPrice = 1000 + 10 * i;
        tick.dwVolume = (DWORD)(100 * (i + 1) * 100);
        strTicks.append((const char*)&tick, sizeof(tick));
    }
    std::string strPacket(20, '\0');
    PutAt(strPacket, 0, (WORD)0x0604);
    strPacket[2] = (char)AdvanceRequestIndex(0);
    PutAt(strPacket, 8, pShare->m_key);
    PutAt(strPacket, 16, (long)3);
    strPacket += strTicks;
    // A live list does not take a recalled day.
    Feed(list, host, strPacket);
    EXPECT_EQ(0, list.GetRowCount());
    list.AddStyle(RTABLE_NO_MOUSE);
    HistoryReferencePrice() = 1000;
    Feed(list, host, strPacket);
    // The first tick sets the last volume, so the rows start with the second.
    EXPECT_EQ(2, list.GetRowCount());
    EXPECT_EQ('+', list.GetCellText(1)[0]);
    // Live ticks are not taken while recalling.
    std::string strLive = strPacket;
    PutAt(strLive, 0, (WORD)0x0603);
    Feed(list, host, strLive);
    EXPECT_EQ(2, list.GetRowCount());
    HistoryReferencePrice() = 0;
}

TEST(SmallFigurePage, FuturesShowTheShareTickList)
{
    StockEntry* pFuture = Stock(0x4501, "IF0001");
    ASSERT_NE(pFuture, nullptr);
    SideHost host;
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pFuture, &host));
    pPage->ShowFigure(40001);
    RECT rect = {0, 0, 300, 600};
    pPage->SetRect(&rect, NULL);
    EXPECT_EQ((CDrawRTable*)pPage->GetFuturesTable(1), pPage->GetUpperTable());     // futures table B above the list
    CDrawRShareList* pList = dynamic_cast<CDrawRShareList*>(pPage->GetLowerList());
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(2, pList->GetColumnKind());
    EXPECT_EQ(5u, pList->GetColumnShares().size());
    EXPECT_TRUE(pList->IsVisible());
    pPage->RemoveAll();
}

namespace {
class ShareProbe : public CDrawRShareList
{
public:
    using CDrawRShareList::CellValueColor;
};
} // namespace

TEST(ShareList, ValueColourComparesWithTheRowBefore)
{
    AddMarkets();
    ShareProbe list;
    list.SetColumnShares(NULL, 0, NULL, 0);      // time, price, volume
    list.SetRowCount(3);
    list.AddRows(3);
    const char* const texts[] = {"09:30:00", "+10.00", " 5", "09:30:03", "+9.00", " 7", "09:30:06", "+9.00", " 0"};
    for (int i = 0; i < 9; i++)
        list.SetCellText(i % 3, i / 3, texts[i]);
    COLORREF cr = 0;
    EXPECT_FALSE(list.CellValueColor(1, &cr));             // first row: nothing before
    ASSERT_TRUE(list.CellValueColor(4, &cr));              // 9.00 after 10.00: lower
    EXPECT_EQ(RGB(0, 255, 0), cr);
    ASSERT_TRUE(list.CellValueColor(5, &cr));              // volume 5 before price 9: higher
    EXPECT_EQ(RGB(255, 0, 0), cr);
    ASSERT_TRUE(list.CellValueColor(7, &cr));              // 9.00 after 9.00: equal
    EXPECT_EQ(RGB(255, 255, 255), cr);
    list.SetCellText(1, 1, "");                            // no previous value
    EXPECT_FALSE(list.CellValueColor(7, &cr));
}
