// The ETF line set of the trend page: the style table, adding lines by an
// identifier list, the identifiers a request lists, the selected lines, the
// buffers it owns and releases, and the page that keeps it.
#include "chart/trend/EtfLineSet.h"
#include "chart/trend/EtfLineStyles.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

namespace {
// Running totals for CountRelease, kept at file level because the routine is given no argument of
// the caller's. They carry over between tests, so a test that reads them sets them to 0 first.
int s_nReleased = 0;
long s_lReleasedBytes = 0;

// Owns the buffer it is handed, so it has to free it as well as count it.
void CountRelease(BYTE* pData, long lSize)
{
    s_nReleased++;
    s_lReleasedBytes += lSize;
    delete[] pData;
}

// The pArgument given to ForEachLine must be a std::vector<WORD>*; ids are noted in the order of
// the calls.
void CountLine(WORD wId, EtfLineRecord* pRecord, void* pArgument)
{
    std::vector<WORD>* pSeen = static_cast<std::vector<WORD>*>(pArgument);
    pSeen->push_back(wId);
    EXPECT_EQ(pRecord->pStyle, GetEtfLineStyle(wId));
}
} // namespace

TEST(EtfLineSet, StyleTableHoldsTwentyNineLines)
{
    struct Case
    {
        int nId;
        const char* pszName;
        COLORREF cr;
    };
    const Case cases[] = {
        {0, "成交价", RGB(255, 255, 255)}, {2, "ETF买1", RGB(255, 0, 255)},  {12, "股份买1", RGB(0, 0, 255)},
        {22, "ETF卖自动", RGB(0, 128, 0)}, {26, "IOPV", RGB(0, 200, 208)}, {28, "成本线2", RGB(110, 110, 110)},
    };
    for (const Case& c : cases)
    {
        LineStyleItem* pStyle = GetEtfLineStyle(c.nId);
        ASSERT_NE(pStyle, nullptr) << c.nId;
        EXPECT_EQ(pStyle->GetColor(), c.cr) << c.nId;
        EXPECT_EQ(pStyle->m_strName, c.pszName) << c.nId;
        EXPECT_EQ(pStyle->m_nKind, 0);
        EXPECT_EQ(pStyle->m_nPenStyle, PS_SOLID);
        EXPECT_EQ(pStyle->m_nPenWidth, 1);
    }
    // The ids run from 0 to 28, so 29 is the first one past the end.
    EXPECT_EQ(GetEtfLineStyle(29), nullptr);
    EXPECT_EQ(GetEtfLineStyle(-1), nullptr);
    // Built once: the same entries every time.
    EXPECT_EQ(GetEtfLineStyle(26), GetEtfLineStyle(26));
}

TEST(EtfLineSet, AddingListsAndSelecting)
{
    CEtfLineSet set;
    // The list ends at -1, so 7 is not read, and the second 2 adds nothing: two lines.
    const short anIds[] = {2, 3, 2, -1, 7};
    set.AddLines(anIds);
    EXPECT_EQ(set.GetCount(), 2);
    static const short s_anMore[] = {0, 1, 26, 3, -1};
    set.AddLines(s_anMore);
    EXPECT_EQ(set.GetCount(), 5);
    WORD awIds[8];
    ASSERT_EQ(set.GetLineIds(awIds, 8), 3);
    EXPECT_EQ(awIds[0], 2);
    EXPECT_EQ(awIds[1], 3);
    EXPECT_EQ(awIds[2], 26);
    // The size of the caller's array caps the result, though three ids would qualify.
    EXPECT_EQ(set.GetLineIds(awIds, 2), 2);
    LineStyleItem* pStyle = NULL;
    EXPECT_EQ(set.Lookup(26, &pStyle), nullptr);        // no data yet
    EXPECT_EQ(pStyle, GetEtfLineStyle(26));
    const WORD awSelected[4] = {3, 26, 0, 0};
    set.SetSelected(awSelected);
    WORD awBack[4];
    set.GetSelected(awBack);
    EXPECT_EQ(memcmp(awBack, awSelected, sizeof(awBack)), 0);
    EXPECT_TRUE(set.IsSelected(26));
    EXPECT_FALSE(set.IsSelected(2));
    std::vector<WORD> seen;
    EXPECT_EQ(set.ForEachLine(CountLine, &seen), 1);
    const std::vector<WORD> expected = {2, 3, 0, 1, 26};
    EXPECT_EQ(seen, expected);
}

TEST(EtfLineSet, BuffersAreClearedAndReleased)
{
    s_nReleased = 0;
    s_lReleasedBytes = 0;
    {
        CEtfLineSet set;
        set.SetReleaseRoutine(CountRelease);
        const short anIds[] = {2, 3, 26, -1};
        set.AddLines(anIds);
        BYTE* p = set.SetData(2, 16);
        ASSERT_NE(p, nullptr);
        // A pattern other than 0, so that the check after ClearData proves the bytes were cleared
        // while the buffer stayed.
        memset(p, 0x5A, 16);
        ASSERT_NE(set.SetData(3, 8), nullptr);
        EXPECT_EQ(set.SetData(9, 8), nullptr);          // not in the set
        EXPECT_EQ(set.SetData(3, 0), nullptr);
        set.ClearData();
        EXPECT_EQ(set.Lookup(2)[15], 0);
        // A new buffer releases the old one.
        ASSERT_NE(set.SetData(3, 32), nullptr);
        EXPECT_EQ(s_nReleased, 1);
    }
    EXPECT_EQ(s_nReleased, 3);
    EXPECT_EQ(s_lReleasedBytes, 8 + 16 + 32);
}

TEST(EtfLineSet, TrendPageReleasesEveryBufferWithItself)
{
    AddMarkets();
    charttest::TestHost host;
    std::unique_ptr<CCutStockTrend> page(NewPage(host, Stock(0x1101, "600000")));
    // This refers to a member of the page and is invalid after page.reset(), so the final checks
    // read only the counters.
    CEtfLineSet& lines = page->EtfLines();
    // The price and IOPV lines are there from the start.
    EXPECT_TRUE(lines.HasLine(0));
    EXPECT_TRUE(lines.HasLine(26));
    s_nReleased = 0;
    s_lReleasedBytes = 0;
    lines.SetReleaseRoutine(CountRelease);
    lines.AddLine(5);
    lines.SetData(0, 40);
    lines.SetData(26, 40);
    lines.SetData(5, 20);
    page.reset();
    EXPECT_EQ(s_nReleased, 3);
    EXPECT_EQ(s_lReleasedBytes, 100);
}
