// The side-panel table base and the quote tables: hit testing of value
// texts, the colour a sign character paints in, and the value texts that a
// real-time answer writes.
#include "chart/side/DrawRAverageTable.h"
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRIndexTable.h"
#include "chart/side/DrawRStockTable.h"
#include "chart/side/SideTexts.h"
#include "base/FontStyleItem.h"
#include "base/QuoteFormat.h"
#include "market/PimMain.h"
#include "market/TradingTime.h"
#include "datastore/FinanceMap.h"
#include "chart/side/SideHistory.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/chart/side/DibCanvas.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {
// A one-column table of value cells: rows of 20 pixels in one group.
std::unique_ptr<CDrawRTable> ValueTable(const std::vector<const char*>& texts, WORD wFlags)
{
    std::unique_ptr<CDrawRTable> pTable(new CDrawRTable);
    RTableCell column = MakeRTableCell("00000000", RCELL_VALUE | RCELL_FILLER | wFlags);
    RTableCell row = MakeRTableCell("", 0);
    row.lSize = 30;
    pTable->InitTable(RTABLE_FIXED_ROWS, 1, (int)texts.size(), 1, GetDisplaySettings()->FindFontItem(2003), 5, 1, 1,
                      NULL, NULL, &column, 1, &row, 1, NULL);
    RECT rect = {0, 0, 200, 30 * (int)texts.size()};
    pTable->SetRect(&rect, NULL);
    pTable->SetRowCount((int)texts.size());
    for (size_t i = 0; i < texts.size(); i++)
        pTable->SetCellText(0, (int)i, texts[i]);
    return pTable;
}

RECT TextRectOf(CDrawRTable& table, int nIndex, CDC& dc)
{
    RECT rect;
    table.GetCellRect(0, nIndex, &rect);
    CFont* pFont = GetDisplaySettings()->FindFontItem(2003)->GetFont();
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)*pFont);
    table.GetTextRect(&rect, nIndex, &dc);
    ::SelectObject(dc.m_hDC, hOld);
    return rect;
}
// Builds a quote table for the host and gives it the stock.
template <class Table>
void Ready(Table& table, SideHost& host, StockEntry* pStock)
{
    table.SetView(&host);
    table.BuildFields(&host);
    table.SetStocks(pStock, 1, &host);
}
} // namespace

TEST(RightTable, HitTestFindsTheValueText)
{
    AddMarkets();
    std::unique_ptr<CDrawRTable> pTable = ValueTable({"+1.00", "+2.00", "+3.00", "+4.00"}, 0);
    DibCanvas canvas(200, 120);
    const RECT text = TextRectOf(*pTable, 2, canvas.m_dc);
    CString strHit;
    EXPECT_EQ(pTable->HitTestCell((text.left + text.right) / 2, (text.top + text.bottom) / 2, NULL, &strHit), 3);
    EXPECT_EQ(strHit, "+3.00");
    // Left of the right-aligned text, and between two rows' texts.
    EXPECT_EQ(pTable->HitTestCell(2, (text.top + text.bottom) / 2, NULL), -1);
    EXPECT_EQ(pTable->HitTestCell(text.left + 2, 60, NULL), -1);
    // Without data rows nothing is hit.
    pTable->SetRowCount(0);
    EXPECT_EQ(pTable->HitTestCell((text.left + text.right) / 2, (text.top + text.bottom) / 2, NULL), -1);
}

TEST(RightTable, SignCharacterPicksTheColour)
{
    AddMarkets();
    RTableCell plain = MakeRTableCell("", RCELL_VALUE);
    RTableCell keep = MakeRTableCell("", RCELL_VALUE | RCELL_KEEP_MINUS);
    EXPECT_EQ(CDrawRTable::DisplayText("+10.50", plain), "10.50");
    EXPECT_EQ(CDrawRTable::DisplayText("-0.20", keep), "-0.20");
    EXPECT_EQ(CDrawRTable::DisplayText("+0.20", keep), "0.20");
    const COLORREF crRise = *SideColor(SIDE_COLOR_RISE);
    const COLORREF crFall = *SideColor(SIDE_COLOR_FALL);
    EXPECT_EQ(CDrawRTable::ValueColor("+10.50", plain), crRise);
    EXPECT_EQ(CDrawRTable::ValueColor("-0.20", keep), crFall);
    // Painted: the rise colour in the first cell, the fall colour in the
    // second, whose minus stays.
    std::unique_ptr<CDrawRTable> pTable = ValueTable({"+10.50", "-0.20"}, RCELL_KEEP_MINUS);
    DibCanvas canvas(200, 60);
    pTable->Draw(&canvas.m_dc, 0, 0);
    const RECT first = {0, 0, 200, 30};
    const RECT second = {0, 30, 200, 60};
    EXPECT_GT(canvas.Count(crRise, first), 10);
    EXPECT_EQ(canvas.Count(crFall, first), 0);
    EXPECT_GT(canvas.Count(crFall, second), 10);
    // The kept minus makes the second text wider than "0.20" alone.
    const RECT text = TextRectOf(*pTable, 1, canvas.m_dc);
    CFont* pFont = GetDisplaySettings()->FindFontItem(2003)->GetFont();
    HGDIOBJ hOld = ::SelectObject(canvas.m_dc.m_hDC, (HFONT)*pFont);
    SIZE size;
    ::GetTextExtentPoint32A(canvas.m_dc.m_hDC, "-0.20", 5, &size);
    ::SelectObject(canvas.m_dc.m_hDC, hOld);
    EXPECT_EQ(text.right - text.left, size.cx);
}

TEST(QuoteTables, StockTableValuesFromRealTimeAnswer)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    SideHost host;
    CDrawRStockTable table(STOCK_TABLE_SHARE);
    Ready(table, host, pStock);
    struct Case
    {
        DWORD dwHands;
        const char* pszShown;
    };
    const Case cases[] = {{10000, "10000"}, {10001, "1.00万"}, {100000001, "1.00亿"}};
    for (const Case& c : cases)
    {
        std::string strBody(112, '\0');
        PutAt(strBody, 12, (long)10500);
        PutAt(strBody, 16, c.dwHands);
        PutAt(strBody, 104, (short)1);          // one share per hand
        PutAt(strBody, 28, (long)300);          // bid and ask totals equal
        PutAt(strBody, 68, (long)300);
        const std::string strPacket = RealTimeAnswer(*pStock, strBody);
        CommEventRecord event = DataEvent(strPacket);
        table.OnQuoteData(&event, &host);
        const CString strHands = table.GetCellText(table.FindRow("总手"));
        EXPECT_EQ(strHands.Mid(1), c.pszShown);
        EXPECT_EQ(table.GetCellText(table.FindRow("委比")), GetNoValueText());
    }
    // An answer cut inside its record changes nothing.
    table.SetStocks(pStock, 1, &host);
    std::string strShort = RealTimeAnswer(*pStock, std::string(112, '\1'));
    strShort.resize(strShort.size() - 10);
    CommEventRecord event = DataEvent(strShort);
    table.OnQuoteData(&event, &host);
    EXPECT_TRUE(table.GetCellText(table.FindRow("总手")).IsEmpty());
}

TEST(QuoteTables, IndexTableHandsAndCounts)
{
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    ASSERT_NE(pIndex, nullptr);
    SideHost host;
    CDrawRIndexTable table;
    Ready(table, host, pIndex);
    std::string strBody(80, '\0');
    PutAt(strBody, 12, (long)3000000);
    PutAt(strBody, 16, (long)10001);
    PutAt(strBody, 24, (short)10);   // rising
    PutAt(strBody, 26, (short)15);   // falling
    PutAt(strBody, 58, (short)20);   // all: fewer than rising + falling
    PutAt(strBody, 32, (long)500);
    PutAt(strBody, 36, (long)500);
    const std::string strPacket = RealTimeAnswer(*pIndex, strBody);
    CommEventRecord event = DataEvent(strPacket);
    table.OnQuoteData(&event, &host);
    EXPECT_EQ(table.GetCellText(3).Mid(1), "1万");
    EXPECT_EQ(table.GetCellText(5), GetNoValueText());
    EXPECT_EQ(table.GetCellText(20), " -- ");
    EXPECT_EQ(table.GetCellText(19), " 10");
    EXPECT_EQ(CountText(0), " -- ");
}

// A fall too small to show a hundredth still reads as a fall: the minus
// stays in the painted text, in the fall colour; a rise shows no plus.
TEST(QuoteTables, IndexChangeKeepsItsMinus)
{
    AddMarkets();
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    ASSERT_NE(pIndex, nullptr);
    const long lRefBefore = pIndex->m_lRefPrice;
    pIndex->m_lRefPrice = 3000000;
    SideHost host;
    CDrawRIndexTable table;
    Ready(table, host, pIndex);
    const RTableCell& format = *(const RTableCell*)table.m_rowDefs[2];
    struct Case
    {
        long lNewest;
        const char* pszShown;
        int nColor;
    };
    const Case cases[] = {{2999610, "-0.01%", SIDE_COLOR_FALL}, {2970000, "-1.00%", SIDE_COLOR_FALL},
                          {3000390, "0.01%", SIDE_COLOR_RISE}};
    for (const Case& c : cases)
    {
        std::string strBody(80, '\0');
        PutAt(strBody, 12, c.lNewest);
        const std::string strPacket = RealTimeAnswer(*pIndex, strBody);
        CommEventRecord event = DataEvent(strPacket);
        table.OnQuoteData(&event, &host);
        const CString strText = table.GetCellText(2);
        EXPECT_EQ(CDrawRTable::DisplayText(strText, format), c.pszShown) << c.lNewest;
        EXPECT_EQ(CDrawRTable::ValueColor(strText, format), *SideColor(c.nColor)) << c.lNewest;
    }
    pIndex->m_lRefPrice = lRefBefore;
}

TEST(QuoteTables, AveragesComeOnlyFromTheirAnswer)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    SideHost host;
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    pPage->ShowFigure(40024);
    RECT rect = {0, 0, 300, 600};
    pPage->SetRect(&rect, NULL);
    CDrawRAverageTable* pTable = pPage->GetAverageTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(pTable->IsVisible());
    EXPECT_GE(pTable->m_rect.top, pPage->GetUpperTable()->m_rect.bottom);
    int nLength = 0;
    BYTE* pPacket = pPage->MakePageRequest(9, &nLength, 40000, NULL, NULL);
    ASSERT_NE(pPacket, nullptr);
    EXPECT_EQ(*(const WORD*)pPacket, 0x060A);
    EXPECT_EQ(nLength, 28);
    delete[] pPacket;
    // A real-time record changes nothing; the averages answer fills the rows.
    std::string strBody(112, '\1');
    const std::string strQuote = RealTimeAnswer(*pStock, strBody);
    CommEventRecord quote = DataEvent(strQuote);
    host.DispatchQuoteData(&quote);
    EXPECT_TRUE(pTable->GetCellText(0).IsEmpty());
    std::string str(80, '\0');
    PutAt(str, 0, (WORD)0x060A);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, pStock->m_key);
    PutAt(str, 20, pStock->m_key);
    PutAt(str, 28, (long)1000);
    for (int i = 0; i < 7; i++)
        PutAt(str, 52 + 4 * i, (long)(990 + 5 * i));
    CommEventRecord averages = DataEvent(str);
    host.DispatchQuoteData(&averages);
    EXPECT_EQ(pTable->GetCellText(0), "-9.90");
    EXPECT_EQ(pTable->GetCellText(6), "+10.20");
    pPage->RemoveAll();
}

namespace {
// The main data object of a view: keeps the click records it is handed.
class ClickMain : public CPimMain
{
public:
    virtual int RunPageCommand(UINT nCommand, WPARAM, LPARAM lParam)
    {
        m_commands.push_back(nCommand);
        if (nCommand == RTABLE_CLICK_COMMAND)
            m_records.push_back(*(const RTableClickRecord*)lParam);
        return 1;
    }
    std::vector<UINT> m_commands;
    std::vector<RTableClickRecord> m_records;
};

POINT CentreOf(const RECT& r)
{
    POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return pt;
}
} // namespace

TEST(RightTable, HoverFollowsTheValueTexts)
{
    AddMarkets();
    SideHost host;
    std::unique_ptr<CDrawRTable> pTable = ValueTable({"+1.00", "+2.00", "+3.00", "+4.00", "+5.00"}, 0);
    DibCanvas canvas(200, 150);
    const POINT onFifth = CentreOf(TextRectOf(*pTable, 4, canvas.m_dc));
    // Without a view nothing hovers.
    EXPECT_EQ(0, pTable->OnMouseMove(0, onFifth.x, onFifth.y, 0));
    pTable->SetView(&host);
    EXPECT_EQ(1, pTable->OnMouseMove(0, onFifth.x, onFifth.y, 0));
    EXPECT_EQ(4, pTable->GetHoverCell());
    // The blue box behind the hovered text.
    pTable->Draw(&canvas.m_dc, 0, 0);
    RECT fifth, first;
    pTable->GetCellRect(0, 4, &fifth);
    pTable->GetCellRect(0, 0, &first);
    EXPECT_GT(canvas.Count(RGB(0, 0, 255), fifth), 0);
    EXPECT_EQ(0, canvas.Count(RGB(0, 0, 255), first));
    // Off the texts the hover goes.
    EXPECT_EQ(0, pTable->OnMouseMove(0, 2, onFifth.y, 0));
    EXPECT_EQ(-1, pTable->GetHoverCell());
    // A table that ignores the mouse never hovers.
    pTable->AddStyle(RTABLE_NO_MOUSE);
    EXPECT_EQ(0, pTable->OnMouseMove(0, onFifth.x, onFifth.y, 0));
    EXPECT_EQ(-1, pTable->GetHoverCell());
}

TEST(RightTable, ClickSendsTheCellValueToTheMainDataObject)
{
    AddMarkets();
    SideHost host;
    ClickMain main;
    std::unique_ptr<CDrawRTable> pTable = ValueTable({"+10.50", "-0.20", " 1.00万"}, 0);
    pTable->SetView(&host);
    StockEntry* pStock = Stock(0x1101, "600000");
    pTable->SetStocks(pStock, 1, NULL);
    pTable->SetCellText(0, 0, "+10.50");
    pTable->SetCellText(0, 1, "-0.20");
    pTable->SetCellText(0, 2, " 1.00万");
    DibCanvas canvas(200, 100);
    const POINT onFirst = CentreOf(TextRectOf(*pTable, 0, canvas.m_dc));
    const POINT onSecond = CentreOf(TextRectOf(*pTable, 1, canvas.m_dc));
    const POINT onThird = CentreOf(TextRectOf(*pTable, 2, canvas.m_dc));
    // No main data object: ignored.
    host.SetStockNavigator(NULL);
    EXPECT_EQ(0, pTable->OnMouseButton(1, onFirst.x, onFirst.y, 0));
    host.SetStockNavigator(&main);
    EXPECT_EQ(1, pTable->OnMouseButton(1, onFirst.x, onFirst.y, 0));
    EXPECT_EQ(0, pTable->OnMouseButton(1, 2, onFirst.y, 0));       // between texts
    ASSERT_EQ(1u, main.m_records.size());
    EXPECT_EQ(5, main.m_records[0].cKind);
    EXPECT_TRUE(main.m_records[0].stock.key == pStock->m_key);
    EXPECT_FLOAT_EQ(10.5f, main.m_records[0].fValue);
    EXPECT_EQ(0, main.m_records[0].lReserved);
    // Kinds 2 to 5 take the point kept by the right button, not the given one.
    EXPECT_EQ(0, pTable->AddMenuItems(2, onSecond.y));
    EXPECT_EQ(1, pTable->AddMenuItems(onSecond.x, onSecond.y));
    EXPECT_EQ(1, pTable->OnMouseButton(2, 0, 0, 0));
    ASSERT_EQ(2u, main.m_records.size());
    EXPECT_EQ(0, main.m_records[1].cKind);
    EXPECT_FLOAT_EQ(0.2f, main.m_records[1].fValue);
    // The right button's point leaves the keyboard position alone.
    EXPECT_EQ(0, pTable->m_nSelColumn);
    EXPECT_EQ(0, pTable->m_nSelRow);
    EXPECT_EQ(1, pTable->AddMenuItems(onThird.x, onThird.y));
    EXPECT_EQ(1, pTable->OnMouseButton(4, 0, 0, 0));
    EXPECT_EQ(4, main.m_records[2].cKind);
    EXPECT_FLOAT_EQ(10000.0f, main.m_records[2].fValue);
    // Mouse ignored: no record.
    pTable->AddStyle(RTABLE_NO_MOUSE);
    EXPECT_EQ(0, pTable->OnMouseButton(1, onFirst.x, onFirst.y, 0));
    EXPECT_EQ(3u, main.m_records.size());
    host.SetStockNavigator(NULL);
}

TEST(RightTable, ArrowKeysMoveTheKeyboardPosition)
{
    AddMarkets();
    // Two groups of three rows, five data rows; all rows fit.
    std::unique_ptr<CDrawRTable> pTable(new CDrawRTable);
    RTableCell column = MakeRTableCell("00000000", RCELL_VALUE | RCELL_FILLER);
    RTableCell row = MakeRTableCell("", 0);
    row.lSize = 20;
    pTable->InitTable(RTABLE_FIXED_ROWS, 1, 3, 2, GetDisplaySettings()->FindFontItem(2003), 5, 1, 1, NULL, NULL,
                      &column, 1, &row, 1, NULL);
    RECT rect = {0, 0, 200, 60};
    pTable->SetRect(&rect, NULL);
    pTable->SetRowCount(5);
    for (int i = 0; i < 5; i++)
        pTable->SetCellText(0, i, "+1.00");
    struct Step
    {
        UINT nKey;
        int nResult, nRow;
    } steps[] = {
        {VK_UP, 0, 0},       // not above row 0
        {VK_LEFT, 0, 0},     // no group to the left
        {VK_RIGHT, 1, 3},    // one group right
        {VK_RIGHT, 1, 0},    // past the row count: wraps
        {VK_RIGHT, 1, 3},
        {VK_LEFT, 1, 0},
        {VK_DOWN, 0, 0},     // every row is shown: Down is refused
        {VK_HOME, 0, 0},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.nResult, pTable->OnKeyDown(s.nKey, 1, 0, NULL)) << "key " << s.nKey;
        EXPECT_EQ(s.nRow, pTable->m_nSelRow) << "key " << s.nKey;
    }
    // A one-group table taller than its rectangle moves down and back up.
    std::unique_ptr<CDrawRTable> pLong = ValueTable({"+1", "+2", "+3", "+4"}, 0);
    pLong->SetRowCount(6);
    pLong->AddRows(2);
    EXPECT_EQ(1, pLong->OnKeyDown(VK_DOWN, 1, 0, NULL));
    EXPECT_EQ(1, pLong->m_nSelRow);
    EXPECT_EQ(1, pLong->OnKeyDown(VK_UP, 1, 0, NULL));
    EXPECT_EQ(0, pLong->m_nSelRow);
    // Without texts no key is taken.
    CDrawRTable empty;
    EXPECT_EQ(0, empty.OnKeyDown(VK_DOWN, 1, 0, NULL));
}

namespace {
// An answer of the table's stock: the 20-byte head with type, serial and
// key, then the bytes given.
std::string StockAnswer(WORD wType, const StockEntry& stock, const std::string& strRest)
{
    std::string str(20, '\0');
    PutAt(str, 0, wType);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    return str + strRest;
}

std::string ShareBody(long lNewest, DWORD dwVolume)
{
    std::string strBody(112, '\0');
    PutAt(strBody, 12, lNewest);
    PutAt(strBody, 16, dwVolume);
    PutAt(strBody, 104, (short)1);          // one share per hand
    return strBody;
}

void Feed(CDrawRTable& table, SideHost& host, const std::string& strPacket)
{
    CommEventRecord event = DataEvent(strPacket);
    table.OnQuoteData(&event, &host);
}
} // namespace

TEST(QuoteTables, TurnoverAndVolumeRatio)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    SideHost host;
    CDrawRStockTable table(STOCK_TABLE_SHARE);
    Ready(table, host, pStock);
    // Without finance data and without a five-day average: no values.
    Feed(table, host, RealTimeAnswer(*pStock, ShareBody(1000, 100000)));
    EXPECT_EQ(table.GetCellText(table.FindRow("换手")), GetNoValueText());
    EXPECT_EQ(table.GetCellText(table.FindRow(" 量比")), GetNoValueText());

    // Tradable shares 5000 (element 9 × 100): 100000 / 5000 = 20 -> 0.20%.
    FinanceMap parsed(17);
    float record[39] = {};
    record[8] = 50.0f;
    ASSERT_TRUE(parsed.Add(0x1100, "600000", record));
    ASSERT_EQ(1, InstallFinanceTable(parsed));
    const long lOldAverage = pStock->m_lAvgVolume5;
    pStock->m_lAvgVolume5 = 50;
    table.SetStocks(pStock, 1, &host);
    std::string strBody = ShareBody(1000, 100000);
    std::string strPacket = RealTimeAnswer(*pStock, strBody);
    PutAt(strPacket, 20 + 8, (WORD)9);      // nine minutes of the day gone
    Feed(table, host, strPacket);
    EXPECT_EQ(table.GetCellText(table.FindRow("换手")).Mid(1), "0.20%");
    // r = 100000 × M / (10 × 50) = 200 M, shown as r / 100.
    const int M = GetTrendPointCount(0x1101);
    ASSERT_GT(M, 0);
    CString strRatio;
    strRatio.Format("%.2f", 2.0 * M);
    EXPECT_EQ(table.GetCellText(table.FindRow(" 量比")).Mid(1), strRatio);
    // Above 10000 tradable shares: T' = T × H × 0.0001; a tiny turnover
    // shows the no-value text.
    EXPECT_EQ(CDrawRStockTable::TurnoverText(pStock->m_key, 100000, 1).Mid(1), "0.20%");
    EXPECT_EQ(CDrawRStockTable::TurnoverText(pStock->m_key, 10, 1), GetNoValueText());
    pStock->m_lAvgVolume5 = lOldAverage;
    FinanceMap none(17);
    InstallFinanceTable(none);
}

TEST(QuoteTables, StockTableTakesTrendAndHistoryAnswers)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    SideHost host;
    CDrawRStockTable table(STOCK_TABLE_SHARE);
    Ready(table, host, pStock);
    const int nNewest = table.FindRow("成交");
    // 0x0301: extra at 20, body at 44; 0x0305: extra at 16, body at 40.
    Feed(table, host, StockAnswer(0x0301, *pStock, std::string(24, '\0') + ShareBody(1234, 10)));
    EXPECT_EQ(table.GetCellText(nNewest).Mid(1), "12.34");
    Feed(table, host, StockAnswer(0x0305, *pStock, std::string(20, '\0') + ShareBody(1250, 10)));
    EXPECT_EQ(table.GetCellText(nNewest).Mid(1), "12.50");
    // A cut answer changes nothing.
    Feed(table, host, StockAnswer(0x0305, *pStock, std::string(20, '\0') + ShareBody(1300, 10).substr(0, 50)));
    EXPECT_EQ(table.GetCellText(nNewest).Mid(1), "12.50");

    // 0x0304: the day at 16, previous close at 20, body at 24, minutes at 136.
    auto history = [&](long lDay, long lPrevClose, long lNewest) {
        std::string str = StockAnswer(0x0304, *pStock, std::string());
        str.resize(16);
        std::string strTail(122, '\0');
        PutAt(strTail, 0, lDay);
        PutAt(strTail, 4, lPrevClose);
        memcpy(&strTail[8], ShareBody(lNewest, 10).data(), 112);
        return str + strTail;
    };
    HistoryReferencePrice() = 0;
    Feed(table, host, history(20200101, 1000, 1100));     // another day than the market's
    EXPECT_EQ(table.GetCellText(nNewest).Mid(1), "12.50");
    Feed(table, host, history(20240305, 1000, 1100));     // the market's trading day
    EXPECT_EQ(table.GetCellText(nNewest), "+11.00");
    EXPECT_EQ(table.GetCellText(table.FindRow("涨跌")), "+1.00");
    EXPECT_EQ(1000, HistoryReferencePrice());
    // A table of a recalled day takes any day, but no real-time answers.
    table.AddStyle(RTABLE_NO_MOUSE);
    Feed(table, host, history(20200101, 900, 950));
    EXPECT_EQ(table.GetCellText(nNewest), "+9.50");
    EXPECT_EQ(900, HistoryReferencePrice());
    Feed(table, host, RealTimeAnswer(*pStock, ShareBody(2000, 10)));
    Feed(table, host, StockAnswer(0x0301, *pStock, std::string(24, '\0') + ShareBody(2000, 10)));
    EXPECT_EQ(table.GetCellText(nNewest), "+9.50");
    HistoryReferencePrice() = 0;
}

TEST(QuoteTables, IndexTableTakesIndexAnswersAndHistoryOnlyWhenRecalling)
{
    StockEntry* pIndex = Stock(0x1100, "1A0001");
    ASSERT_NE(pIndex, nullptr);
    SideHost host;
    CDrawRIndexTable table;
    Ready(table, host, pIndex);
    std::string strBody(80, '\0');
    PutAt(strBody, 16, (long)5000);
    // 0x0703: the body right after the 16-byte head.
    std::string str0703 = StockAnswer(0x0703, *pIndex, std::string());
    str0703.resize(16);
    Feed(table, host, str0703 + strBody);
    EXPECT_EQ(table.GetCellText(3).Mid(1), "5000");
    // A history answer is not taken by a live table.
    std::string strHistory = StockAnswer(0x0309, *pIndex, std::string());
    strHistory.resize(16);
    std::string strTail(8, '\0');
    PutAt(strTail, 0, (long)20240305);
    PutAt(strBody, 16, (long)7000);
    Feed(table, host, strHistory + strTail + strBody);
    EXPECT_EQ(table.GetCellText(3).Mid(1), "5000");
    table.AddStyle(RTABLE_NO_MOUSE);
    Feed(table, host, strHistory + strTail + strBody);
    EXPECT_EQ(table.GetCellText(3).Mid(1), "7000");
    // ... and then the index answers are not.
    PutAt(strBody, 16, (long)9000);
    Feed(table, host, str0703 + strBody);
    EXPECT_EQ(table.GetCellText(3).Mid(1), "7000");
}

namespace {
WNDPROC s_pfnStatic = NULL;
std::vector<WPARAM> s_keys;
LRESULT CALLBACK KeyProbe(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_KEYDOWN)
        s_keys.push_back(wParam);
    return ::CallWindowProcA(s_pfnStatic, hWnd, nMsg, wParam, lParam);
}
} // namespace

TEST(RightTable, DoubleClickSendsEnterToTheView)
{
    AddMarkets();
    SideHost host;
    s_pfnStatic = (WNDPROC)::SetWindowLongPtrA(host.m_hWnd, GWLP_WNDPROC, (LONG_PTR)KeyProbe);
    s_keys.clear();
    std::unique_ptr<CDrawRTable> pTable = ValueTable({"+1.00"}, 0);
    pTable->SetView(&host);
    pTable->OnHandleDoubleClick(0, NULL);
    ASSERT_EQ(1u, s_keys.size());
    EXPECT_EQ((WPARAM)VK_RETURN, s_keys[0]);
    // A tick list takes no double click.
    CDrawRDetailList list;
    list.SetView(&host);
    list.OnHandleDoubleClick(0, &host);
    EXPECT_EQ(1u, s_keys.size());
    ::SetWindowLongPtrA(host.m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnStatic);
}
