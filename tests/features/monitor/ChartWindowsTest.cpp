// The server monitor's two chart windows, made for real under the display
// and driven with the mouse and keyboard: series of different sizes on one
// axis through integer multipliers, the zoom's steps and limits, a click's
// point report (every page's values and the interval), drags, the arrow
// keys' cross-hair and its pixels, and windows too narrow for a plot.
#include "controls/ControlsTest.h"
#include "MonitorInput.h"
#include "features/dormant/MultiDrawLineWnd.h"
#include "features/dormant/ServerDataDrawWnd.h"
#include "features/dormant/ServerMonitorView.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>


using namespace monitortest;

namespace {

const DWORD CHART_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

std::vector<long> Times(int n, long lStart = 1700000000, long lStep = 30)
{
    std::vector<long> times((size_t)n);
    for (int i = 0; i < n; i++)
        times[(size_t)i] = lStart + lStep * i;
    return times;
}

std::vector<ServerStatusRecord> Samples(int n)
{
    std::vector<ServerStatusRecord> records((size_t)n);
    for (int i = 0; i < n; i++)
    {
        ServerStatusRecord& r = records[(size_t)i];
        r = ServerStatusRecord{};
        r.lTime = 1700000000 + 30 * i;
        r.lCpu = 10 + i % 50;
        r.lConnections = 100 + i;
        r.lTotalMemory = 2048;
        r.lUsedMemory = 500 + i;
        r.lReceived = 1000 * (i + 1);
        r.lSent = 3000 * (i + 1);
    }
    return records;
}

class ChartWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.reset(new ReportParent);
        ASSERT_TRUE(m_parent->Make(520, 340));
    }
    void TearDown() override
    {
        if (m_parent->m_hWnd != NULL)
            m_parent->DestroyWindow();
    }
    // The client point of a plot x (from the plot's left) in the middle
    // of the plot's height.
    static POINT PlotPoint(const RECT& rcPlot, int x) { return POINT{rcPlot.left + x, (rcPlot.top + rcPlot.bottom) / 2}; }
    ::testing::AssertionResult Click(CWnd& chart, POINT pt)
    {
        m_parent->SetForegroundWindow();
        const size_t nBefore = m_parent->m_reports.size();
        ::testing::AssertionResult clicked = testsupport::ClickWhenReady(
            chart.m_hWnd, [&](POINT& at) { at = pt; ::ClientToScreen(chart.m_hWnd, &at); return true; }, "the chart");
        if (!clicked)
            return clicked;
        if (!::PumpUntil([&] { return m_parent->m_reports.size() > nBefore || ::GetCapture() == chart.m_hWnd; }))
            return ::testing::AssertionFailure() << "the click reached the chart";
        // The button comes up again.
        ::PumpUntil([&] { return ::GetCapture() != chart.m_hWnd && testsupport::InputTaken(); });
        return ::testing::AssertionSuccess();
    }
    // A drag that begins on a point: done once the point was reported at
    // the button's press and the button's release let the mouse go.
    ::testing::AssertionResult DragOver(CWnd& chart, POINT from, POINT to)
    {
        m_parent->SetForegroundWindow();
        const size_t nBefore = m_parent->m_reports.size();
        Drag(chart.m_hWnd, from, to);
        if (!::PumpUntil([&] {
                return m_parent->m_reports.size() > nBefore && ::GetCapture() != chart.m_hWnd &&
                       testsupport::InputTaken();
            }))
            return ::testing::AssertionFailure() << "the drag reached the chart";
        return ::testing::AssertionSuccess();
    }
    std::unique_ptr<ReportParent> m_parent;
};

// --- the time-series drawing window ----------------------------------------

TEST_F(ChartWindows, DrawingWindowScalesTheSmallerSeriesByAnIntegerMultiplier)
{
    CServerDataDrawWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    const std::vector<long> times = Times(4);
    std::vector<ChartSeries> series = {ChartSeries(1, RGB(1, 1, 1), {100, 1000, 500, 0}),
                                       ChartSeries(1, RGB(2, 2, 2), {30, 10, 0, 5}),
                                       ChartSeries(1, RGB(3, 3, 3), {0, -4, -1, 0})};
    chart.AddPage(4, times.data(), series, ServerDataPage::LABEL_INTEGERS);
    chart.SelectPage(0, CServerDataDrawWnd::STYLE_LINES);
    const ServerDataPage* pPage = chart.GetPage(0);
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(1, pPage->GetSeries(0).lMultiplier);
    EXPECT_EQ(33, pPage->GetSeries(1).lMultiplier) << "970 / 30 + 1";
    EXPECT_EQ(1, pPage->GetSeries(2).lMultiplier) << "nothing above 0";
    EXPECT_EQ(990, pPage->GetSeries(1).values[0]);
    EXPECT_EQ(1000, pPage->GetMaximum());
    EXPECT_EQ(-4, pPage->GetMinimum());
    // The second series' labels are its own values again: its top row.
    long lTop = -1;
    for (const ServerDataValueLabel& label : chart.GetValueLabels())
        if (label.nSeries == 1 && label.nRow == 4)
            lTop = label.lValue;
    EXPECT_EQ(1000 / 33, lTop);
}

TEST_F(ChartWindows, DrawingWindowZoomsInPowersOfTwoAndNotInMessageMode)
{
    CServerDataDrawWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    for (int i = 0; i < 3; i++)
        chart.Zoom(FALSE);
    EXPECT_EQ(8, chart.GetZoom());
    for (int i = 0; i < 4; i++)
        chart.Zoom(TRUE);
    EXPECT_EQ(1, chart.GetZoom());
    chart.ShowMessage(1, "wait");
    chart.Zoom(FALSE);
    EXPECT_EQ(1, chart.GetZoom()) << "message mode";
}

TEST_F(ChartWindows, DrawingWindowReportsEveryPagesValuesAndTheIntervalOfAClickedPoint)
{
    CServerDataDrawWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    const std::vector<ServerStatusRecord> records = Samples(41);
    std::vector<long> times;
    std::vector<std::vector<ChartSeries>> pages;
    BuildServerMonitorPages(records, times, pages);
    for (size_t i = 0; i < pages.size(); i++)
        chart.AddPage((int)times.size(), times.data(), pages[i], i == 3 ? 0 : 1);
    chart.RecomputeLabels();
    chart.SelectPage(3, CServerDataDrawWnd::STYLE_LINES);
    const RECT rcPlot = chart.GetPlotRect();
    ASSERT_EQ(400, rcPlot.right - rcPlot.left);
    // Step (400 - 1) / 40 = 9.975: x 100 from the plot's left is point 10.
    ASSERT_TRUE(Click(chart, PlotPoint(rcPlot, 100)));
    ASSERT_EQ(1u, m_parent->m_reports.size());
    const ServerStatusRecord& r = records[10];
    EXPECT_EQ((std::vector<long>{r.lCpu, r.lConnections, r.lTotalMemory, r.lUsedMemory, r.lReceived, r.lSent, 30}),
              m_parent->m_reports[0].values);
    EXPECT_EQ(r.lTime, m_parent->m_reports[0].lTime);
    EXPECT_TRUE(chart.IsCrossShown());
    EXPECT_EQ(::GetFocus(), chart.m_hWnd) << "the chart takes the focus";

    // The cross-hair is a white line at the click.
    testsupport::RepaintAndWait(chart.m_hWnd);
    EXPECT_EQ(0xFFFFFFu, PixelAt(chart.m_hWnd, rcPlot.left + 100, (rcPlot.top + rcPlot.bottom) / 2 + 7));

    // The right arrow moves it one step ((400 x 1) / 41 = 9 pixels) and
    // reports the next point.
    SendKeys({VK_RIGHT});
    ASSERT_TRUE(::PumpUntil([&] { return m_parent->m_reports.size() >= 2; }));
    EXPECT_EQ(rcPlot.left + 109, chart.GetCrossX());
    EXPECT_EQ(records[11].lCpu, m_parent->m_reports[1].values[0]);
}

TEST_F(ChartWindows, DrawingWindowScrollsByDragAndAtTheEdgeWithTheArrowKeys)
{
    CServerDataDrawWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    const std::vector<long> times = Times(200);
    std::vector<long> values(200);
    for (int i = 0; i < 200; i++)
        values[(size_t)i] = i;
    chart.AddPage(200, times.data(), {ChartSeries(1, RGB(100, 200, 250), values)}, 1);
    chart.SelectPage(0, CServerDataDrawWnd::STYLE_BARS);
    const RECT rcPlot = chart.GetPlotRect();
    m_parent->m_nValues = 2;

    // At zoom 1 a drag changes nothing: there is nothing to scroll.
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 300), PlotPoint(rcPlot, 100)));
    EXPECT_EQ(0, chart.GetScroll());

    chart.Zoom(FALSE);   // zoom 2: 400 more pixels to scroll
    // Each press lies away from the one before: a second press at the
    // same place would be a double click.
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 310), PlotPoint(rcPlot, 150)));
    EXPECT_EQ(160, chart.GetScroll());
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 350), PlotPoint(rcPlot, 20)));
    EXPECT_EQ(400, chart.GetScroll()) << "at most (zoom - 1) x plot width";

    // Back to the start, then the cross-hair at the right edge scrolls.
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 10), PlotPoint(rcPlot, 395)));
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 20), PlotPoint(rcPlot, 395)));
    ASSERT_EQ(0, chart.GetScroll());
    ASSERT_TRUE(Click(chart, PlotPoint(rcPlot, 396)));
    ASSERT_TRUE(chart.IsCrossShown());
    const size_t nBefore = m_parent->m_reports.size();
    SendKeys({VK_RIGHT});
    ASSERT_TRUE(::PumpUntil([&] { return m_parent->m_reports.size() > nBefore; }));
    EXPECT_EQ(rcPlot.right - 2, chart.GetCrossX());
    EXPECT_GT(chart.GetScroll(), 0) << "the chart moved instead of the cross-hair";
}

TEST_F(ChartWindows, DrawingWindowTooNarrowForAPlotDrawsAndComputesNothing)
{
    CServerDataDrawWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 40, 250), m_parent.get(), 5485, CHART_STYLE));
    const std::vector<long> times = Times(50);
    chart.AddPage(50, times.data(), {ChartSeries(1, RGB(100, 200, 250), std::vector<long>(50, 7))}, 1);
    chart.SelectPage(0, 1);
    chart.RecomputeLabels();
    chart.Zoom(FALSE);
    EXPECT_TRUE(chart.GetPage(0)->GetPositions().empty());
    EXPECT_TRUE(chart.GetTimeLabels().empty());
    testsupport::RepaintAndWait(chart.m_hWnd);
    chart.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 50));
    chart.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 50));
    EXPECT_TRUE(m_parent->m_reports.empty());
}

// --- the multi-series chart window ----------------------------------------

TEST_F(ChartWindows, MultiSeriesWindowRescalesTheVisibleRangeWhenScrolled)
{
    CMultiDrawLineWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    ASSERT_EQ(400, chart.GetPlotWidth());
    // 1000 points of one pixel each: the first 400 hold series A's 1000
    // and B's 30, the last 400 A's 10 and B's 500.
    const int N = 1000;
    std::vector<long> a((size_t)N), b((size_t)N);
    for (int i = 0; i < N; i++)
    {
        a[(size_t)i] = i < 500 ? (i == 5 ? 1000 : 100) : 10;
        b[(size_t)i] = i < 500 ? (i == 7 ? 30 : 3) : (i == 900 ? 500 : 50);
    }
    const std::vector<long> times = Times(N);
    chart.SetFitMode(FALSE);
    chart.SetTimes(N, times.data(), 5);
    chart.AddPage({ChartSeries(1, RGB(225, 150, 100), a), ChartSeries(1, RGB(100, 200, 250), b)}, 0, 2);
    chart.SetCurrentPage(0);
    // SetTimes made the visible range before the page existed: one drag
    // of a pixel makes it again.
    const RECT rcPlot = chart.GetPlotRect();
    m_parent->m_nValues = 3;
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 200), PlotPoint(rcPlot, 199)));
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 190), PlotPoint(rcPlot, 191)));
    ASSERT_EQ(0, chart.GetScroll());
    const LineChartPage* pPage = chart.GetPage(0);
    EXPECT_EQ(1, pPage->GetSeries(0).lMultiplier);
    EXPECT_EQ(33, pPage->GetSeries(1).lMultiplier) << "1000 / 30";

    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 390), PlotPoint(rcPlot, 10)));
    ASSERT_TRUE(DragOver(chart, PlotPoint(rcPlot, 380), PlotPoint(rcPlot, 10)));
    EXPECT_EQ(600, chart.GetScroll()) << "at most T - plot width";
    EXPECT_EQ(50, pPage->GetSeries(0).lMultiplier) << "500 / 10: the first series is the scaled one now";
    EXPECT_EQ(1, pPage->GetSeries(1).lMultiplier);
    // A report gives each series' own value.
    ASSERT_FALSE(m_parent->m_reports.empty());
    const std::vector<long>& last = m_parent->m_reports.back().values;
    EXPECT_EQ(10, last[0]);
    EXPECT_EQ(30, last[2]) << "the interval";
}

TEST_F(ChartWindows, MultiSeriesWindowZoomStopsAtAQuarterOfThePoints)
{
    CMultiDrawLineWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    const std::vector<long> times = Times(100);
    chart.SetTimes(100, times.data(), 5);
    chart.AddPage({ChartSeries(1, RGB(100, 200, 250), std::vector<long>(100, 5))}, 0, 7);
    const int expected[] = {2, 4, 8, 16, 32, 32};
    for (int z : expected)
    {
        chart.Zoom(FALSE);
        EXPECT_EQ(z, chart.GetZoom());
    }
    for (int i = 0; i < 7; i++)
        chart.Zoom(TRUE);
    EXPECT_EQ(1, chart.GetZoom());

    CMultiDrawLineWnd few;
    ASSERT_TRUE(few.Create(CRect(10, 260, 450, 300), m_parent.get(), 5486, CHART_STYLE));
    const std::vector<long> three = Times(3);
    few.SetTimes(3, three.data(), 5);
    few.Zoom(FALSE);
    EXPECT_EQ(1, few.GetZoom()) << "fewer than 4 points";
}

TEST_F(ChartWindows, MultiSeriesWindowReportsIntervalZeroAtTheFirstPointAndStopsAtTheLast)
{
    CMultiDrawLineWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 450, 250), m_parent.get(), 5485, CHART_STYLE));
    const std::vector<long> times = Times(20, 1700000000, 60);
    chart.SetTimes(20, times.data(), 5);
    std::vector<long> v(20);
    for (int i = 0; i < 20; i++)
        v[(size_t)i] = 100 + i;
    chart.AddPage({ChartSeries(1, RGB(100, 200, 250), v)}, 1, 1);
    chart.SetCurrentPage(0);
    m_parent->m_nValues = 2;
    const RECT rcPlot = chart.GetPlotRect();
    ASSERT_TRUE(Click(chart, PlotPoint(rcPlot, 1)));
    ASSERT_EQ(1u, m_parent->m_reports.size());
    EXPECT_EQ((std::vector<long>{100, 0}), m_parent->m_reports[0].values);

    ASSERT_TRUE(Click(chart, PlotPoint(rcPlot, 399)));
    EXPECT_EQ(19, chart.GetChosenIndex());
    EXPECT_EQ((std::vector<long>{119, 60}), m_parent->m_reports.back().values);
    // The right arrow at the last point changes nothing; Enter is kept
    // from the parent.
    const size_t nReports = m_parent->m_reports.size();
    SendKeys({VK_RIGHT, VK_RETURN});
    ASSERT_TRUE(::PumpUntil([] { return testsupport::InputTaken(); }));
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(nReports, m_parent->m_reports.size());
    EXPECT_EQ(19, chart.GetChosenIndex());

    // The cross-hair is white at the chosen point; the strip left of the
    // plot is black.
    testsupport::RepaintAndWait(chart.m_hWnd);
    EXPECT_EQ(0xFFFFFFu, PixelAt(chart.m_hWnd, rcPlot.left + chart.GetCrossX(), rcPlot.top + 5));
    EXPECT_EQ(0x000000u, PixelAt(chart.m_hWnd, 2, 3));
}

TEST_F(ChartWindows, MultiSeriesWindowTooNarrowForAPlotDrawsAndComputesNothing)
{
    CMultiDrawLineWnd chart;
    ASSERT_TRUE(chart.Create(CRect(10, 10, 45, 250), m_parent.get(), 5485, CHART_STYLE));
    EXPECT_LT(chart.GetPlotWidth(), 1);
    const std::vector<long> times = Times(30);
    chart.SetTimes(30, times.data(), 5);
    chart.AddPage({ChartSeries(1, RGB(100, 200, 250), std::vector<long>(30, 9))}, 0, 0);
    chart.SetCurrentPage(0);
    chart.Zoom(FALSE);
    chart.SetFitMode(FALSE);
    chart.SetFitMode(TRUE);
    EXPECT_EQ(0.0, chart.GetTotalWidth());
    testsupport::RepaintAndWait(chart.m_hWnd);
    chart.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 50));
    chart.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 50));
    EXPECT_TRUE(m_parent->m_reports.empty());
}

} // namespace
