// The replay of the K-line figures: from bar 0 at zoom level 6, steps that
// stay in the replay's range, the way back to the zoom the replay began
// with, and the bar nearest to a date.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "market/PimMain.h"
#include <memory>

using namespace klinetest;

namespace {

// Builds a whole page over a test host and then works on its main figure directly. Load has to run
// first in each test: it creates the page, hands it an answer packet with the given bars and looks
// up the figure that the tests keep in m_pMain. From there the order is BeginReplay, then steps or
// date searches, then EndReplay, since steps and searches give nothing before a replay has begun.
class KLineReplay : public testing::Test
{
protected:
    void Load(const std::vector<KLineRecord>& bars)
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    // Declared after the host and the entry, whose addresses it is given, so that it is destroyed
    // before them.
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    // Borrowed from the page, null until Load has run.
    CDrawTechKLine* m_pMain = nullptr;
};

} // namespace

TEST_F(KLineReplay, StepsStayInRangeAndTheEndGivesTheZoomBack)
{
    Load(DayBars(400, 20240305));
    ASSERT_NE(nullptr, m_pMain);
    const int nLevel = m_pMain->GetZoomLevel();
    const float fWidth = m_pMain->GetBarWidth();
    const int nFirst = m_pMain->GetFirstBar();
    // If the first visible bar were already 0, the jump to bar 0 below would prove nothing.
    ASSERT_GT(nFirst, 0);
    EXPECT_EQ(-1, m_pMain->FindNearestBar(20240305)) << "no replay yet";
    EXPECT_EQ(0, m_pMain->StepReplay(10)) << "no replay yet";

    ASSERT_EQ(1, m_pMain->BeginReplay());
    EXPECT_EQ(0, m_pMain->GetFirstBar());
    EXPECT_EQ(6, m_pMain->GetZoomLevel());
    const int nEnd = m_pMain->GetReplayEnd();
    EXPECT_EQ(400, nEnd);
    // The rows build on each other: from 10, a step of -20 would give -10 and stops at 0; 1000
    // stops at 400, and -395 from there gives 5. The result is 1 when the position moved, even by
    // less than asked, and 0 when it already stood at that end.
    const struct
    {
        int nStep;
        int nPosition;
        int nResult;
    } steps[] = {{10, 10, 1}, {-20, 0, 1}, {-1, 0, 0}, {1000, 400, 1}, {10, 400, 0}, {-395, 5, 1}};
    for (const auto& s : steps)
    {
        EXPECT_EQ(s.nResult, m_pMain->StepReplay(s.nStep)) << s.nStep;
        EXPECT_EQ(s.nPosition, m_pMain->GetReplayPosition()) << s.nStep;
        EXPECT_GE(m_pMain->GetFirstBar(), 0);
        EXPECT_LT(m_pMain->GetFirstBar(), 400);
    }
    ASSERT_EQ(1, m_pMain->EndReplay());
    EXPECT_FALSE(m_pMain->IsReplaying());
    EXPECT_EQ(nLevel, m_pMain->GetZoomLevel());
    EXPECT_FLOAT_EQ(fWidth, m_pMain->GetBarWidth());

    // A width of the drag zoom, which no level has, comes back too.
    TechZoomRecord zoom;
    zoom.cCode = TECH_ZOOM_WIDTH;
    zoom.fAmount = 3.7f;
    zoom.fCursor = 399;
    zoom.dwChain = 0;
    ASSERT_EQ(1, m_pMain->OnZoomEvent(zoom));
    ASSERT_EQ(1, m_pMain->BeginReplay());
    EXPECT_EQ(6, m_pMain->GetZoomLevel());
    ASSERT_EQ(1, m_pMain->EndReplay());
    EXPECT_FLOAT_EQ(3.7f, m_pMain->GetBarWidth());
}

TEST_F(KLineReplay, NearestBarTakesTheFirstOfTwoEquallyNear)
{
    // Fifteen bars on every other day: 2024-01-01, -03, ... -29.
    std::vector<KLineRecord> bars = DayBars(15, 20240305);
    // The last date is 20240101 + 2 * 14 = 20240129; many more bars would run past the end of
    // January and give numbers that are no dates.
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i].dwTime = (DWORD)(20240101 + 2 * i);
    Load(bars);
    ASSERT_NE(nullptr, m_pMain);
    ASSERT_EQ(1, m_pMain->BeginReplay());
    const struct
    {
        DWORD dwDate;
        int nBar;
    } cases[] = {
        {20240103, 1},  // its own bar
        {20240102, 0},  // between bars 0 and 1: the first
        {20240104, 1},  // between bars 1 and 2
        {20231201, 0},  // before every bar
        {20240601, 14}, // after every bar
        {20240131, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nBar, m_pMain->FindNearestBar(c.dwDate)) << c.dwDate;
    // Zero is not taken as a very early date, which would give bar 0.
    EXPECT_EQ(-1, m_pMain->FindNearestBar(0)) << "no date";
    CDrawTechKLine* pVol = m_pPage->GetFigureById(TECH_ID_VOL);
    ASSERT_NE(nullptr, pVol);
    pVol->BeginReplay();
    EXPECT_EQ(-1, pVol->FindNearestBar(20240103)) << "an indicator pane shows no bars of its own";
}
