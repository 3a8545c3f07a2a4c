// The ranking grids of the comprehensive ranking page: the request a grid
// builds, the reading of the ranking answer (counts against the bytes), the
// rows each grid takes from its block, the quick rankings' titles, the
// colours of the ranking column as painted, and the arrow keys between two
// grids, on real windows.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "chart/ChartTestSupport.h"
#include "chart/ranking/RankingTestMarket.h"
#include "chart/ranking/PimGridTableSpe.h"
#include "chart/ranking/RankingTable.h"
#include "fw/WinApp.h"
#include "grid/ColumnRecord.h"
#include "grid/reports/RankingAnswer.h"
#include "tests/support/WindowCapture.h"
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

template <typename T>
void PutAt(std::string& s, size_t nAt, T value)
{
    if (s.size() < nAt + sizeof(T))
        s.resize(nAt + sizeof(T), '\0');
    memcpy(&s[nAt], &value, sizeof(T));
}

// A ranking answer: head, then per mask of wMasks n entries; the entries
// of block b are codes 600000 + b .. with values 100 x (b + 1) + row.
std::string Answer(WORD wMasks, short n, short nInterval, int nEntriesWritten = -1)
{
    std::string s;
    PutAt(s, 0, (WORD)RANKING_PACKET);
    PutAt(s, 16, wMasks);
    PutAt(s, 18, n);
    PutAt(s, 22, nInterval);
    int b = 0;
    for (int bit = 0; bit < RANKING_KINDS; bit++)
    {
        if (!(wMasks & (1 << bit)))
            continue;
        for (int r = 0; r < n; r++)
        {
            std::string e(16, '\0');
            char sz[8];
            snprintf(sz, sizeof(sz), "6000%02d", (b + r) % 16);
            PutAt(e, 0, (WORD)0x1101);
            memcpy(&e[2], sz, 6);
            PutAt(e, 8, (long)(1000 + r));
            PutAt(e, 12, (long)(100 * (b + 1) + r));
            s += e;
        }
        ++b;
    }
    if (nEntriesWritten >= 0)
        s.resize(RANKING_HEAD_SIZE + 16 * nEntriesWritten);
    return s;
}

class RankingGrids : public testing::Test
{
protected:
    void SetUp() override
    {
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        rankingtest::AddMarkets();
        m_pApp.reset(new CWinApp("Torqu"));
        m_host.CreateEx(0, AfxRegisterWndClass(0), "ranking host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900,
                        700, NULL, NULL);
        for (int i = 0; i < RANKING_KINDS; i++)
        {
            CPimGridTableSpe* pGrid = new CPimGridTableSpe;
            const int x = (i % 3) * 300, y = (i / 3) * 230;
            ASSERT_TRUE(pGrid->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(x, y, x + 300, y + 230), &m_host,
                                      100 + i));
            pGrid->SetRankingItem(m_table.GetItem(i));
            GridInitInfo info;
            info.nUnused1 = 1;
            pGrid->InitGrid(&info);
            m_grids.push_back(pGrid);
        }
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        m_pApp.reset();
    }
    int DataRows(int n) { return m_grids[n]->GetRowCount() - m_grids[n]->GetFixedRowCount(); }

    std::unique_ptr<CWinApp> m_pApp;
    CWnd m_host;
    CRankingTable m_table;
    std::vector<CPimGridTableSpe*> m_grids;
};

short ShortAt(const BYTE* p, int nAt)
{
    short n;
    memcpy(&n, p + nAt, 2);
    return n;
}

} // namespace

TEST(RankingAnswer, CountsAreCheckedAgainstTheBytes)
{
    const struct
    {
        const char* pszCase;
        std::string packet;
        BOOL bRead;
    } cases[] = {
        { "two blocks of ten", Answer(0x0003, 10, 0), TRUE },
        { "all nine blocks of three", Answer(0x01FF, 3, 5), TRUE },
        { "one entry short", Answer(0x0003, 10, 0, 19), FALSE },
        { "n of zero", Answer(0x0003, 0, 0), FALSE },
        { "n negative", Answer(0x0003, -4, 0), FALSE },
        { "no mask", Answer(0x0000, 2, 0), FALSE },
        { "an unknown mask bit", Answer(0x0203, 2, 0), FALSE },
        { "head cut short", Answer(0x0001, 1, 0).substr(0, 20), FALSE },
        { "n that only fits when wrapped", Answer(0x01FF, 0x7FFF, 0, 4), FALSE },
    };
    for (const auto& c : cases)
    {
        RankingAnswerView view;
        EXPECT_EQ(c.bRead, ReadRankingAnswer((const BYTE*)c.packet.data(), (long)c.packet.size(), view)) << c.pszCase;
        if (!c.bRead)
            EXPECT_EQ(NULL, view.pBlocks) << c.pszCase;
    }
    // The block of 0x0002 follows the ten rows of 0x0001.
    const std::string two = Answer(0x0003, 10, 0);
    RankingAnswerView view;
    ASSERT_TRUE(ReadRankingAnswer((const BYTE*)two.data(), (long)two.size(), view));
    ASSERT_NE(nullptr, GetRankingBlock(view, 0x0002));
    EXPECT_EQ(200, GetRankingBlock(view, 0x0002)[0].lValue);
    EXPECT_EQ(nullptr, GetRankingBlock(view, 0x0004));
}

TEST_F(RankingGrids, TheRequestAsksAllNineRankingsOfTheMarket)
{
    // A grid without a parent window asks for nine rows.
    CPimGridTableSpe loose;
    loose.SetRankingItem(m_table.GetItem(0));
    const struct
    {
        WORD wType;
        WORD wSent;
    } types[] = { { 0x1101, 0x1101 }, { 0x1141, 0x1301 }, { 0x1140, 0x1301 }, { 0x1201, 0x1201 } };
    for (const auto& t : types)
    {
        short nLength = 0;
        BYTE* p = loose.MakeRankingRequest(7, nLength, t.wType);
        ASSERT_TRUE(p != NULL);
        EXPECT_EQ(RANKING_REQUEST_SIZE, nLength);
        EXPECT_EQ(0x0205, (WORD)ShortAt(p, 0));
        EXPECT_EQ(7, p[2]);
        EXPECT_EQ(t.wSent, (WORD)ShortAt(p, 8)) << std::hex << t.wType;
        EXPECT_EQ(t.wSent, (WORD)ShortAt(p, 20)) << std::hex << t.wType;
        EXPECT_EQ(2, ShortAt(p, 16));
        EXPECT_EQ(9, ShortAt(p, 22));
        EXPECT_EQ(0x01FF, (WORD)ShortAt(p, 24));
        EXPECT_EQ(9, CPimGridTableSpe::GetSharedRowCount());
        delete[] p;
    }
    // Without a ranking item there is no request.
    CPimGridTableSpe bare;
    short nLength = 5;
    EXPECT_EQ(NULL, bare.MakeRankingRequest(1, nLength, 0x1101));
    EXPECT_EQ(0, nLength);
    // A grid in the page's windows asks what fits its height.
    CWnd inner;
    inner.CreateEx(0, AfxRegisterWndClass(0), "inner", WS_CHILD | WS_VISIBLE, 0, 0, 300, 400, m_host.m_hWnd, NULL);
    CPimGridTableSpe* pPlaced = new CPimGridTableSpe;
    ASSERT_TRUE(pPlaced->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 232), &inner, 1));
    pPlaced->SetRankingItem(m_table.GetItem(0));
    BYTE* p = pPlaced->MakeRankingRequest(1, nLength, 0x1101);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ((int)((232 - 0.5) / 21) - 1, ShortAt(p, 22));
    delete[] p;
    m_table.GetItem(0)->pGrid = m_grids[0];
}

TEST_F(RankingGrids, AnAnswerFillsOnlyTheRankingsItHolds)
{
    CPimGridTableSpe::SetSharedRowCount(12);
    const std::string answer = Answer(0x0003, 10, 0);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    for (int i = 0; i < RANKING_KINDS; i++)
        EXPECT_EQ(i == 0 || i == 3 ? 10 : 0, DataRows(i)) << m_table.GetItem(i)->pszTitle;
    // 今日涨幅排名 takes the first block, 今日跌幅排名 the second.
    EXPECT_STREQ("今日涨幅排名", m_table.GetItem(0)->pszTitle);
    EXPECT_STREQ("今日跌幅排名", m_table.GetItem(3)->pszTitle);
    const int nValue = m_grids[0]->GetColumnIndex(RANKING_VALUE_COLUMN);
    const int nName = m_grids[0]->GetColumnIndex(10047);
    ASSERT_GE(nValue, 0);
    EXPECT_STREQ("+1.00%", m_grids[0]->GetItemText(1, nValue).Trim());
    EXPECT_STREQ("+2.00%", m_grids[3]->GetItemText(1, nValue).Trim());
    EXPECT_STREQ("+2.09%", m_grids[3]->GetItemText(10, nValue).Trim());
    EXPECT_STREQ("N600000", m_grids[0]->GetItemText(1, nName).Trim());
    EXPECT_STREQ("N600001", m_grids[3]->GetItemText(1, nName).Trim());
    EXPECT_STREQ("快速涨幅排名", m_table.GetItem(1)->pszTitle);
}

// The signed rankings show their sign; 今日震幅排名's amplitude, never
// below 0, shows none.
TEST_F(RankingGrids, TheAmplitudeCarriesNoPlusSign)
{
    CPimGridTableSpe::SetSharedRowCount(3);
    const std::string answer = Answer(0x0041, 3, 0);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    const int nValue = m_grids[6]->GetColumnIndex(RANKING_VALUE_COLUMN);
    ASSERT_GE(nValue, 0);
    EXPECT_STREQ("今日震幅排名", m_table.GetItem(6)->pszTitle);
    EXPECT_STREQ("+1.00%", m_grids[0]->GetItemText(1, nValue).Trim()) << "a rise keeps its sign";
    EXPECT_STREQ("2.00%", m_grids[6]->GetItemText(1, nValue).Trim());
}

TEST_F(RankingGrids, ABlockLongerThanTheSharedRowCountFillsOnlyThatMany)
{
    CPimGridTableSpe::SetSharedRowCount(5);
    const std::string answer = Answer(0x0101, 10, 0);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    EXPECT_EQ(5, DataRows(0));
    EXPECT_EQ(5, DataRows(8));
    // A refused answer changes nothing.
    const std::string bad = Answer(0x0003, 10, 0, 12);
    EXPECT_FALSE(m_table.DistributeAnswer((const BYTE*)bad.data(), (long)bad.size()));
    EXPECT_EQ(5, DataRows(0));
    EXPECT_EQ(0, DataRows(3));
}

TEST_F(RankingGrids, TheIntervalRetitlesTheQuickRankings)
{
    CPimGridTableSpe::SetSharedRowCount(9);
    const std::string five = Answer(0x000C, 3, 5);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)five.data(), (long)five.size()));
    EXPECT_STREQ("5分钟涨幅排名", m_table.GetItem(1)->pszTitle);
    EXPECT_STREQ("5分钟跌幅排名", m_table.GetItem(4)->pszTitle);
    EXPECT_EQ(3, DataRows(1));
    EXPECT_EQ(3, DataRows(4));
    const std::string plain = Answer(0x0001, 3, 0);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)plain.data(), (long)plain.size()));
    EXPECT_STREQ("快速涨幅排名", m_table.GetItem(1)->pszTitle);
    EXPECT_STREQ("快速跌幅排名", m_table.GetItem(4)->pszTitle);
}

TEST_F(RankingGrids, DownOnTheLastRowEntersTheNextGridAtItsFirstRow)
{
    CPimGridTableSpe::SetSharedRowCount(9);
    const std::string answer = Answer(0x0003, 4, 0);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    CPimGridTableSpe* pUpper = m_grids[0];
    CPimGridTableSpe* pLower = m_grids[3];
    // Down from a row that is not the last moves nothing.
    pUpper->SetFocusCell(2, 1);
    EXPECT_FALSE(CPimGridTableSpe::MoveFocusBetweenGrids(pLower, pUpper, VK_DOWN));
    EXPECT_EQ(2, pUpper->GetFocusCell().row);
    // From the last row: the lower grid's first data row, the upper one cleared.
    pUpper->SetFocusCell(pUpper->GetRowCount() - pUpper->GetFixedRowCount(), 1);
    EXPECT_TRUE(CPimGridTableSpe::MoveFocusBetweenGrids(pLower, pUpper, VK_DOWN));
    EXPECT_EQ(-1, pUpper->GetFocusCell().row);
    EXPECT_EQ(1, pLower->GetFocusCell().row);
    EXPECT_EQ(1, pLower->GetFocusCell().col);
    EXPECT_EQ(pLower->m_hWnd, ::GetFocus());
    // Up from the first data row: the upper grid's last row.
    EXPECT_TRUE(CPimGridTableSpe::MoveFocusBetweenGrids(pUpper, pLower, VK_UP));
    EXPECT_EQ(4, pUpper->GetFocusCell().row);
    EXPECT_EQ(-1, pLower->GetFocusCell().row);
}

namespace {

// A COLORREF as the captured pixels hold it (0x00RRGGBB).
DWORD PixelOf(COLORREF cr)
{
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

// The pixels of one colour inside a cell of a grid as its window shows it.
int CountInCell(CPimGridTableSpe* pGrid, int nRow, int nCol, COLORREF crColor)
{
    RECT rc;
    if (!pGrid->GetCellRect(nRow, nCol, &rc))
        return -1;
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pGrid->m_hWnd, false, cx, cy);
    int n = 0;
    for (int y = rc.top; y <= rc.bottom && y < cy; y++)
        for (int x = rc.left; x <= rc.right && x < cx; x++)
            n += pixels[(size_t)y * cx + x] == PixelOf(crColor);
    return n;
}

} // namespace

// The volume-ratio and amount rankings (indexes 7 and 8) draw the values of
// their ranking column in the colour item after "平盘" without the sign;
// the signed rankings keep the sign and its colour. The other columns are
// drawn as any grid's.
TEST_F(RankingGrids, TheVolumeRatioAndAmountValuesArePaintedInTheColourAfterFlat)
{
    CPimGridTableSpe::SetSharedRowCount(9);
    const std::string answer = Answer(0x0181, 3, 0);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    LineStyleItem* pAfterFlat = GetDisplaySettings()->FindColorItem(12);
    LineStyleItem* pRise = GetDisplaySettings()->FindColorItem(9);
    ASSERT_NE(nullptr, pAfterFlat);
    ASSERT_NE(nullptr, pRise);
    const COLORREF crAfterFlat = pAfterFlat->m_crColor;
    const struct
    {
        int nIndex;
        const char* pszText;    // the ranking value of the first row
        bool bAfterFlat;        // drawn in the colour after 平盘, else in 上涨
    } cases[] = {
        { 0, "+1.00%", false },
        { 7, "+2.00", true },
        { 8, "+3.00", true },
    };
    for (const auto& c : cases)
    {
        CPimGridTableSpe* pGrid = m_grids[c.nIndex];
        ASSERT_EQ(3, DataRows(c.nIndex)) << c.nIndex;
        EXPECT_STREQ(c.pszText, pGrid->GetItemText(1, 2).Trim()) << c.nIndex;
        testsupport::RepaintAndWait(pGrid->m_hWnd);
        const int nAfterFlat = CountInCell(pGrid, 1, 2, crAfterFlat);
        const int nRise = CountInCell(pGrid, 1, 2, pRise->m_crColor);
        if (c.bAfterFlat)
        {
            EXPECT_GT(nAfterFlat, 10) << c.nIndex;
            EXPECT_EQ(0, nRise) << c.nIndex;
        }
        else
        {
            EXPECT_EQ(0, nAfterFlat) << c.nIndex;
            EXPECT_GT(nRise, 10) << c.nIndex;
        }
        // The name keeps its own colour.
        EXPECT_EQ(0, CountInCell(pGrid, 1, 0, crAfterFlat)) << c.nIndex;
    }
    // The colour is read from the settings at each paint: a new scheme shows.
    const COLORREF crOther = RGB(0x20, 0x90, 0xF0);
    pAfterFlat->m_crColor = crOther;
    testsupport::RepaintAndWait(m_grids[8]->m_hWnd);
    EXPECT_GT(CountInCell(m_grids[8], 1, 2, crOther), 10);
    EXPECT_EQ(0, CountInCell(m_grids[8], 1, 2, crAfterFlat));
    pAfterFlat->m_crColor = crAfterFlat;
}

// The heading mask of the ranking column is the grid's own: the amount
// column of any other grid keeps the catalogue's, whatever the rankings set.
TEST_F(RankingGrids, TheRankingColumnMaskIsTheGridsOwn)
{
    ColumnRecord other(RANKING_VALUE_COLUMN);
    const DWORD dwCatalogue = other.GetMask();
    for (int n = 0; n < RANKING_KINDS; n++)
    {
        ColumnRecord* pColumn = m_grids[n]->GetColumnRecord(2);
        ASSERT_NE(nullptr, pColumn);
        EXPECT_EQ(n >= 7 ? RANKING_MASK_PLAIN : RANKING_MASK_SIGNED, pColumn->GetMask()) << n;
        EXPECT_EQ(dwCatalogue, other.GetMask()) << n;
        EXPECT_EQ(dwCatalogue, ColumnRecord(RANKING_VALUE_COLUMN).GetMask()) << n;
    }
}

// A fill puts the focus cell on the first data row of the grid that has the
// keyboard focus and no focus cell; the other grids and a grid that keeps
// its focus cell are left as they are. Where the focus is follows the real
// focus changes.
TEST_F(RankingGrids, AFillGivesTheFocusedGridItsFirstRow)
{
    CPimGridTableSpe::SetSharedRowCount(9);
    const std::string answer = Answer(0x0003, 4, 0);
    CPimGridTableSpe* pFirst = m_grids[0];
    CPimGridTableSpe* pOther = m_grids[3];
    pFirst->SetFocus();
    ASSERT_EQ(pFirst->m_hWnd, ::GetFocus());
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    EXPECT_EQ(1, pFirst->GetFocusCell().row);
    EXPECT_EQ(-1, pOther->GetFocusCell().row);
    // A focus cell of its own stays.
    pFirst->SetFocusCell(3, 1);
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    EXPECT_EQ(3, pFirst->GetFocusCell().row);
    // The focus goes to the other grid: its next fill gives it the row.
    pFirst->SetFocusCell(-1, -1);
    pOther->SetFocus();
    ASSERT_EQ(pOther->m_hWnd, ::GetFocus());
    ASSERT_TRUE(m_table.DistributeAnswer((const BYTE*)answer.data(), (long)answer.size()));
    EXPECT_EQ(1, pOther->GetFocusCell().row);
    EXPECT_EQ(-1, pFirst->GetFocusCell().row);
}
