// The moving cost distribution: the window of bars, the spreading of each
// bar's volume over its rows, the layers by age, the statistics and their
// texts, the settings block in the profile, and the painting over the price
// figure and in a figure of its own.
#include "KLineTestSupport.h"
#include "base/CommEventRecord.h"
#include "chart/objects/ChartMemDC.h"
#include "formula/MemoryHooks.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/painter/CostDistribution.h"
#include "chart/painter/FigurePainter.h"
#include "fw/WinApp.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include <memory>

using namespace klinetest;

namespace {

// The display settings of the painter (no picture list: nothing of this
// test draws pictures).
void InitSettings()
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        GetDisplaySettings()->InitDefaultItems();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        s_bDone = true;
    }
}

// A memory DC over a 32-bit bitmap that starts black, and pixel probes.
class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        InitSettings();
        m_dc.CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateBitmap(cx, cy, 1, 32, NULL);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        Clear();
    }
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    void Clear()
    {
        RECT r = {0, 0, m_cx, m_cy};
        ::FillRect(m_dc.m_hDC, &r, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc.m_hDC, x, y); }
    bool Lit(int x, int y) const { return At(x, y) != RGB(0, 0, 0); }
    int LitInRect(int x1, int y1, int x2, int y2) const
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += Lit(x, y) ? 1 : 0;
        return n;
    }
    // The box of lit pixels inside the rectangle; empty when none.
    RECT LitBox(int x1, int y1, int x2, int y2) const
    {
        RECT box = {x2 + 1, y2 + 1, x1 - 1, y1 - 1};
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (Lit(x, y))
                {
                    box.left = x < box.left ? x : box.left;
                    box.right = x > box.right ? x : box.right;
                    box.top = y < box.top ? y : box.top;
                    box.bottom = y > box.bottom ? y : box.bottom;
                }
        return box;
    }

    CChartMemDC m_dc;

private:
    int m_cx, m_cy;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

const double TOP = 1000.0;   // value range 0..1000 over 100 rows: 10 per row
const int ROWS = 100;

KLineRecord Bar(long lHigh, long lLow, long lClose, DWORD dwVolume, DWORD dwDate = 20240101)
{
    KLineRecord bar;
    memset(&bar, 0, sizeof(bar));
    bar.dwTime = dwDate;
    bar.lOpen = lClose;
    bar.lHigh = lHigh;
    bar.lLow = lLow;
    bar.lClose = lClose;
    bar.dwVolume = dwVolume;
    return bar;
}

double LayerSum(int nLayer)
{
    double d = 0.0;
    for (int r = 0; r < COST_ROWS; ++r)
        d += GetCostDistributionTable()[nLayer][r];
    return d;
}

// Options, settings and the result as each test found them.
class CostDistribution : public testing::Test
{
protected:
    void SetUp() override
    {
        InitSettings();
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        ResetCostDistributionSettings();
        CostDistributionResult& result = GetCostDistributionResult();
        result.lDayCount = COST_DEFAULT_DAYS;
        result.cValid = 0;
        m_painter.SetLayoutRect(RECT{0, 0, 400, ROWS});
        m_painter.SetAxisRange(0.0, TOP, 0.0, 0.0, 1, 2, 1);
    }
    void TearDown() override
    {
        GetDisplaySettings()->SetDisplayOptions(m_dwOptions);
        ResetCostDistributionSettings();
    }
    void Options(DWORD dwBits)
    {
        GetDisplaySettings()->SetDisplayOptions((m_dwOptions & ~(COST_OPTION_MODES | COST_OPTION_ON_MAIN)) | dwBits);
    }
    int Compute(const std::vector<KLineRecord>& bars, double dCapital, int nBar = -1)
    {
        return m_painter.ComputeCostDistribution(bars.data(), (int)bars.size(), dCapital, GetCostDistributionResult(),
                                                 nBar);
    }

    DWORD m_dwOptions = 0;
    CFigurePainter m_painter;
};

} // namespace

TEST_F(CostDistribution, WindowReachesBackUntilTheVolumesHoldTheCapital)
{
    // Even mode places each bar's whole volume, so layer 0 (the total of
    // list A's layers) sums the window's volumes.
    Options(COST_OPTION_LIST_A);
    GetCostDistributionSettings().lMode = COST_MODE_EVEN;
    const std::vector<KLineRecord> bars = {Bar(900, 700, 800, 100), Bar(800, 500, 600, 200), Bar(600, 300, 400, 300)};
    const struct
    {
        double dCapital;
        double dTotal;
        const char* pszWhy;
    } cases[] = {
        {1e12, 600, "never reached: from bar 0"},
        {300, 300, "the last bar alone holds it: one bar"},
        {10, 300, "far below the last bar's volume: one bar"},
        {0, 300, "no capital to fill: one bar"},
        {500, 500, "two bars"},
        {501, 600, "just over two bars: three"},
        {-1, 600, "unknown capital: the 500-bar window"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(1, Compute(bars, c.dCapital)) << c.pszWhy;
        EXPECT_NEAR(c.dTotal, LayerSum(0), 1e-6) << c.pszWhy;
        EXPECT_EQ(1, GetCostDistributionResult().cValid);
        EXPECT_EQ(20240101, GetCostDistributionResult().lDate);
    }
    // Unknown capital with a day count below 1 computes nothing.
    GetCostDistributionResult().lDayCount = 0;
    EXPECT_EQ(0, Compute(bars, -1));
    EXPECT_EQ(0, GetCostDistributionResult().cValid);
    GetCostDistributionResult().lDayCount = COST_DEFAULT_DAYS;
    // A window of 1 day: the last two bars.
    GetCostDistributionResult().lDayCount = 1;
    ASSERT_EQ(1, Compute(bars, -1));
    EXPECT_NEAR(500, LayerSum(0), 1e-6);
    GetCostDistributionResult().lDayCount = COST_DEFAULT_DAYS;
}

TEST_F(CostDistribution, TriangleSpreadsEachBarOverItsRowsInWideArithmetic)
{
    Options(COST_OPTION_LIST_A);
    const struct
    {
        KLineRecord bar;
        double dTotal;
        int nFirstRow, nLastRow;   // rows that receive something
        const char* pszWhy;
    } cases[] = {
        {Bar(555, 551, 553, 1000), 0, -1, -1, "high and low in one row: nothing"},
        // Rows 10..14 (d = 4): 0, V/4 | V/2, V/4, row 14 nothing.
        {Bar(900, 860, 880, 4000000000u), 4000000000.0, 11, 13, "4 x V x (r - t) past 32 bits"},
        {Bar(900, 700, 800, 1000), 1000, 11, 29, "twenty rows"},
        // Above the range: no row of the figure.
        {Bar(5000, 1200, 1500, 1000), 0, -1, -1, "above the figure"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(1, Compute({c.bar}, -1)) << c.pszWhy;
        EXPECT_NEAR(c.dTotal, LayerSum(0), c.dTotal / 1000 + 1e-9) << c.pszWhy;
        const double* pRows = GetCostDistributionTable()[0];
        int nFirst = -1, nLast = -1;
        for (int r = 0; r < COST_ROWS; ++r)
            if (pRows[r] > 0)
            {
                nFirst = nFirst < 0 ? r : nFirst;
                nLast = r;
            }
        EXPECT_EQ(c.nFirstRow, nFirst) << c.pszWhy;
        EXPECT_EQ(c.nLastRow, nLast) << c.pszWhy;
    }
    // The 64-bit triangle: V/4, V/2, V/4 exactly.
    Compute({Bar(900, 860, 880, 4000000000u)}, -1);
    EXPECT_EQ(1000000000.0, GetCostDistributionTable()[0][11]);
    EXPECT_EQ(2000000000.0, GetCostDistributionTable()[0][12]);
    EXPECT_EQ(1000000000.0, GetCostDistributionTable()[0][13]);
}

TEST_F(CostDistribution, EvenModePlacesTheWholeVolumeOnRowsHighToLow)
{
    Options(COST_OPTION_LIST_A);
    GetCostDistributionSettings().lMode = COST_MODE_EVEN;
    const struct
    {
        KLineRecord bar;
        int nFirstRow, nLastRow;
        double dTotal;
    } cases[] = {
        {Bar(555, 551, 553, 1000), 44, 44, 1000},       // one row takes all
        {Bar(900, 700, 800, 999), 10, 30, 999},         // 21 rows of 999 / 21
        // Rows 70..150 of the bar, clipped at the bottom: the 30 visible
        // rows' shares of 81.
        {Bar(300, -500, 100, 1000), 70, 99, 1000 * 30.0 / 81},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(1, Compute({c.bar}, -1));
        const double* pRows = GetCostDistributionTable()[0];
        int nFirst = -1, nLast = -1;
        for (int r = 0; r < COST_ROWS; ++r)
            if (pRows[r] > 0)
            {
                nFirst = nFirst < 0 ? r : nFirst;
                nLast = r;
            }
        EXPECT_EQ(c.nFirstRow, nFirst);
        EXPECT_EQ(c.nLastRow, nLast);
        EXPECT_NEAR(c.dTotal, LayerSum(0), 1e-6);
    }
}

TEST_F(CostDistribution, LayersByAgeLists)
{
    // 16 bars; only the bar of the given age carries volume.
    auto bars = [](int nAge) {
        std::vector<KLineRecord> v(16, Bar(900, 700, 800, 0));
        v[(size_t)(15 - nAge)].dwVolume = 1000;
        return v;
    };
    GetCostDistributionSettings().lMode = COST_MODE_EVEN;
    GetCostDistributionSettings().alListA[0] = 10;
    GetCostDistributionSettings().alListA[1] = 20;
    GetCostDistributionSettings().lCountA = 2;
    GetCostDistributionSettings().alListB[0] = 10;
    GetCostDistributionSettings().alListB[1] = 20;
    GetCostDistributionSettings().lCountB = 2;
    const struct
    {
        DWORD dwMode;
        int nAge;
        int nLayer;   // the layer whose own share the bar lands in
    } cases[] = {
        {COST_OPTION_LIST_A, 15, 1}, {COST_OPTION_LIST_A, 5, 0}, {COST_OPTION_LIST_A, 10, 1},
        {COST_OPTION_LIST_B, 15, 1}, {COST_OPTION_LIST_B, 5, 0},
        // Five bands over a window of 15 bars: 4 - k / 4.
        {COST_OPTION_FIVE_BANDS, 0, 4}, {COST_OPTION_FIVE_BANDS, 15, 1}, {COST_OPTION_FIVE_BANDS, 8, 2},
    };
    for (const auto& c : cases)
    {
        Options(c.dwMode);
        ASSERT_EQ(1, Compute(bars(c.nAge), -1)) << c.dwMode << " age " << c.nAge;
        // The layers are cumulative: list A and the bands sum downwards into
        // layer 0, list B upwards into layer countB.
        for (int j = 0; j < COST_LAYERS; ++j)
        {
            bool bHolds;
            if (c.dwMode == COST_OPTION_LIST_B)
                bHolds = j >= c.nLayer && j <= 2;
            else
                bHolds = j <= c.nLayer;
            EXPECT_NEAR(bHolds ? 1000.0 : 0.0, LayerSum(j), 1e-6)
                << c.dwMode << " age " << c.nAge << " layer " << j;
        }
    }
    // List A's share of the bar's layer, and the profit of a close above all
    // rows.
    Options(COST_OPTION_LIST_A);
    std::vector<KLineRecord> mixed = bars(15);
    mixed[15].dwVolume = 3000;
    mixed[15].lClose = 2000;
    ASSERT_EQ(1, Compute(mixed, -1));
    EXPECT_NEAR(25.0, GetCostDistributionResult().adShareA[1], 1e-9);
    EXPECT_EQ(0.0, GetCostDistributionResult().adShareA[2]);
    EXPECT_EQ(1.0, GetCostDistributionResult().dProfit);
    // A close below all rows: everything trapped.
    mixed[15].lClose = -100;
    ASSERT_EQ(1, Compute(mixed, -1));
    EXPECT_EQ(0.0, GetCostDistributionResult().dProfit);
}

TEST_F(CostDistribution, ModesWithoutLayersAndEmptyLists)
{
    const std::vector<KLineRecord> bars = {Bar(900, 700, 800, 1000)};
    // No mode bit: valid, empty.
    Options(0);
    ASSERT_EQ(1, Compute(bars, -1));
    EXPECT_EQ(1, GetCostDistributionResult().cValid);
    EXPECT_EQ(1.0, GetCostDistributionResult().dMaxRow);
    for (int j = 0; j < COST_LAYERS; ++j)
        EXPECT_EQ(0.0, LayerSum(j));
    // An empty list of the chosen mode: nothing, invalid.
    const struct
    {
        DWORD dwMode;
        long CostDistributionSettings::*pCount;
    } cases[] = {{COST_OPTION_LIST_A, &CostDistributionSettings::lCountA},
                 {COST_OPTION_LIST_B, &CostDistributionSettings::lCountB}};
    for (const auto& c : cases)
    {
        ResetCostDistributionSettings();
        GetCostDistributionSettings().*c.pCount = 0;
        Options(c.dwMode);
        EXPECT_EQ(0, Compute(bars, -1));
        EXPECT_EQ(0, GetCostDistributionResult().cValid);
    }
    // No bars, no rows: nothing.
    Options(COST_OPTION_LIST_A);
    EXPECT_EQ(0, Compute({}, -1));
    CFigurePainter empty;
    EXPECT_EQ(0, empty.ComputeCostDistribution(bars.data(), 1, -1, GetCostDistributionResult(), 0));
}

TEST_F(CostDistribution, TallPanesUseTheTablesThousandRows)
{
    Options(COST_OPTION_LIST_A);
    GetCostDistributionSettings().lMode = COST_MODE_EVEN;
    m_painter.SetLayoutRect(RECT{0, 0, 400, 1500});
    ASSERT_EQ(1500, m_painter.m_nDrawHeight);
    EXPECT_EQ(1000, m_painter.GetCostRowCount());
    // Rows 0..1500 of the bar on the pane's own scale (one share of 1501
    // each): the table keeps rows 0..999 and nothing beyond.
    ASSERT_EQ(1, Compute({Bar(1000, 0, 500, 1501)}, -1));
    EXPECT_NEAR(1.0, GetCostDistributionTable()[0][0], 1e-9);
    EXPECT_NEAR(1.0, GetCostDistributionTable()[0][999], 1e-9);
    EXPECT_NEAR(1000.0, LayerSum(0), 1e-6);
    EXPECT_EQ(0.0, LayerSum(10));
    // The close row keeps the pane's scale too: a close in the middle lies
    // at row 750, inside the table.
    EXPECT_EQ(750, GetCostDistributionResult().lCloseRow);
}

TEST_F(CostDistribution, StatisticsTexts)
{
    CostDistributionResult result = GetCostDistributionResult();
    result.lDate = 20240305;
    const struct
    {
        double dProfit;
        double dCapital100;
        const char* pszProfit;
        const char* pszTrapped;
        const char* pszCapital;
    } cases[] = {
        {1.0, 12345600, "获利盘：100.00%", "套牢盘：0.00%", "流通盘：12.35亿"},
        {0.25, 8000, "获利盘：25.00%", "套牢盘：75.00%", "流通盘：80.00万"},
        {0.0, 10000, "获利盘：0.00%", "套牢盘：100.00%", "流通盘：100.00万"},
        {0.5, -2147483648.0, "获利盘：50.00%", "套牢盘：50.00%", "流通盘：-"},
    };
    for (const auto& c : cases)
    {
        result.dProfit = c.dProfit;
        CString lines[4];
        CFigurePainter::CostStatisticsLines(result, c.dCapital100, lines);
        EXPECT_EQ(CString("成本分布日期：20240305"), lines[0]);
        EXPECT_EQ(CString(c.pszProfit), lines[1]);
        EXPECT_EQ(CString(c.pszTrapped), lines[2]);
        EXPECT_EQ(CString(c.pszCapital), lines[3]);
    }
}

TEST_F(CostDistribution, SettingsBlockRoundTripsThroughTheProfile)
{
    CWinApp app("Torqu");
    const std::string strFolder = testsupport::MakeTempFolder("costdata");
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup((strFolder + "Torquelin.ini").c_str());
    CostDistributionSettings& settings = GetCostDistributionSettings();
    // Defaults.
    EXPECT_EQ(1, settings.lMode);
    EXPECT_EQ(5, settings.alDays[0]);
    EXPECT_EQ(50, settings.alDays[9]);
    EXPECT_EQ(10, settings.alListA[0]);
    EXPECT_EQ(100, settings.alListB[9]);
    EXPECT_EQ(10, settings.lCountA);
    EXPECT_EQ(10, settings.lCountB);
    // Every byte of a changed block goes out and comes back.
    CostDistributionSettings changed = settings;
    changed.lMode = 2;
    for (int j = 0; j < COST_LIST_SIZE; ++j)
    {
        changed.alListA[j] = j < 3 ? 7 * (j + 1) : 0;
        changed.alListB[j] = 1000 + j;
        changed.alDays[j] = -j;
    }
    changed.alSpare[2] = 0x12345678;
    changed.lCountA = 3;
    changed.lCountB = 9;
    settings = changed;
    ASSERT_EQ(1, SaveCostDistributionSettings());
    BYTE* pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("UserData", "MoveCostData", &pData, &nBytes));
    ASSERT_EQ(148u, nBytes);
    EXPECT_EQ(0, memcmp(pData, &changed, 148));
    const long lMode = 2, lCountB = 9;
    EXPECT_EQ(0, memcmp(pData + 0, &lMode, 4));
    EXPECT_EQ(0, memcmp(pData + 144, &lCountB, 4));
    delete[] pData;
    ResetCostDistributionSettings();
    ASSERT_EQ(1, LoadCostDistributionSettings());
    EXPECT_EQ(0, memcmp(&GetCostDistributionSettings(), &changed, 148));
    // A stored value of another length is not taken.
    BYTE acShort[20] = {9};
    ASSERT_TRUE(app.WriteProfileBinary("UserData", "MoveCostData", acShort, sizeof(acShort)));
    ResetCostDistributionSettings();
    EXPECT_EQ(0, LoadCostDistributionSettings());
    EXPECT_EQ(1, GetCostDistributionSettings().lMode);
    testsupport::RemoveFolderTree(strFolder);
}

TEST_F(CostDistribution, PaintedOverTheRightThirdOrAcrossAFigureOfItsOwn)
{
    Canvas canvas(400, 120);
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 40; ++i)
        bars.push_back(Bar(800 - 5 * i, 300 + 3 * i, 500, 1000 + 10 * i, 20240101 + i));
    // The statistics go below the canvas here: the lit box holds the rows.
    const RECT text = {0, 0, 400, 1000};
    const struct
    {
        DWORD dwBits;
        bool bOnMain;
    } cases[] = {{COST_OPTION_LIST_A | COST_OPTION_ON_MAIN, true},
                 {COST_OPTION_LIST_B | COST_OPTION_ON_MAIN, true},
                 {COST_OPTION_LIST_A, false}};
    for (const auto& c : cases)
    {
        Options(c.dwBits);
        canvas.Clear();
        ASSERT_EQ(1, Compute(bars, -1));
        m_painter.BeginDraw(&canvas.m_dc);
        ASSERT_EQ(1, m_painter.DrawCostDistributionRows(GetCostDistributionResult(), text, -2147483648.0));
        m_painter.EndDraw();
        const int nLeft = (int)m_painter.m_nDrawLeft, nRight = (int)m_painter.m_nDrawRight;
        const int nThird = nRight - (int)m_painter.m_nDrawWidth / 3;
        // The longest row reaches a third of the width from the right edge
        // (over the main figure) or the whole width from the left edge.
        const RECT box = canvas.LitBox(nLeft, 0, nRight - 1, ROWS + 9);
        if (c.bOnMain)
        {
            EXPECT_GE(box.left, nThird - 1) << c.dwBits;
            EXPECT_LE(box.left, nThird + 1) << c.dwBits;
            EXPECT_GE(box.top, 0);
        }
        else
        {
            EXPECT_EQ(nLeft, box.left);
            EXPECT_GE(box.right, nRight - 2);
            EXPECT_EQ(9 + 21, box.top) << "rows from 9 below the top; the first bar's top row 20 gets 0";
        }
        // The rows are drawn in the colour steps (or the inverse of the
        // background for the outlines and the total under the close).
        const ColorStep* pSteps = CFigurePainter::GetColorSteps();
        ASSERT_TRUE(pSteps != NULL);
        int nStepPixels = 0;
        for (int y = 0; y < ROWS; ++y)
            for (int x = c.bOnMain ? nThird : nLeft; x < (c.bOnMain ? nRight : nLeft + 60); ++x)
                for (int n = 0; n < COST_LAYERS; ++n)
                    if (canvas.Lit(x, y) && canvas.At(x, y) == pSteps[n].crColor)
                    {
                        ++nStepPixels;
                        break;
                    }
        EXPECT_GT(nStepPixels, 50) << c.dwBits;
    }
    // The statistics at the right of the text rectangle, at its bottom.
    Options(COST_OPTION_LIST_A);
    canvas.Clear();
    m_painter.BeginDraw(&canvas.m_dc);
    m_painter.DrawCostDistributionRows(GetCostDistributionResult(), RECT{0, 0, 400, 120}, 8000);
    m_painter.EndDraw();
    testsupport::SaveDCAreaAsPng(canvas.m_dc.m_hDC, RECT{0, 0, 400, 120}, "cost_rows_and_statistics.png");
    // The column ends 5 pixels in from the right edge: the widest line (the
    // date) ends there, nothing is drawn beyond it.
    EXPECT_GT(canvas.LitInRect(370, 0, 394, 119), 20) << "text lines in the column 5 pixels in from the right";
    EXPECT_EQ(0, canvas.LitInRect(396, 0, 399, 119));
    // Not valid: nothing drawn.
    GetCostDistributionResult().cValid = 0;
    canvas.Clear();
    m_painter.BeginDraw(&canvas.m_dc);
    EXPECT_EQ(0, m_painter.DrawCostDistributionRows(GetCostDistributionResult(), text, 0));
    m_painter.EndDraw();
    EXPECT_EQ(0, canvas.LitInRect(0, 0, 399, 119));
}

namespace {

class CostOnPage : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        ResetCostDistributionSettings();
    }
    void TearDown() override { GetDisplaySettings()->SetDisplayOptions(m_dwOptions); }

    std::unique_ptr<CCutTechAnalysis> Page(int nPeriod, RECT rect = RECT{0, 0, 600, 400})
    {
        SetEntry(m_entry, 0x1101, "600000");
        m_host.SetViewRect(rect);
        return std::unique_ptr<CCutTechAnalysis>(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, nPeriod, 0));
    }
    static void Deliver(CCutTechAnalysis& page, const std::vector<KLineRecord>& bars)
    {
        const std::string packet =
            BarAnswer(page.GetHolder(0)->GetKey(), AdvanceRequestIndex(0), RequesterFieldOf(&page), bars);
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)packet.size();
        std::vector<BYTE> bytes(packet.begin(), packet.end());
        event.pPacket = bytes.data();
        page.OnQuoteData(&event, NULL);
    }

    DWORD m_dwOptions = 0;
    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
};

} // namespace

TEST_F(CostOnPage, DayChartDrawsTheDistributionOverTheRightThirdOfThePricePane)
{
    GetDisplaySettings()->SetDisplayOptions(m_dwOptions | COST_OPTION_SHOW | COST_OPTION_ON_MAIN | COST_OPTION_LIST_A);
    std::unique_ptr<CCutTechAnalysis> pPage = Page(6);
    Deliver(*pPage, DayBars(200, 20240305));
    CDrawTechKLine* pMain = pPage->GetFigureById(TECH_ID_KLINE);
    ASSERT_EQ(200, pMain->GetDataCount());
    Canvas canvas(600, 400);
    PaintPage(*pPage, &canvas.m_dc);
    testsupport::SaveDCAreaAsPng(canvas.m_dc.m_hDC, RECT{0, 0, 600, 400}, "kline_cost_distribution.png");
    ASSERT_EQ(1, GetCostDistributionResult().cValid);
    EXPECT_EQ(20240305, GetCostDistributionResult().lDate) << "the last bar without a cursor";
    // Colour-step pixels in the right third of the price pane, none in the
    // left two thirds that were not there without the distribution.
    CFigurePainter* pPainter = pMain->GetPainter();
    const int nRight = (int)pPainter->m_nDrawRight, nThird = nRight - (int)pPainter->m_nDrawWidth / 3;
    const ColorStep* pSteps = CFigurePainter::GetColorSteps();
    ASSERT_TRUE(pSteps != NULL);
    auto stepPixels = [&](int x1, int x2) {
        int n = 0;
        for (int y = (int)pPainter->m_nDrawTop; y < (int)pPainter->m_nDrawBottom; ++y)
            for (int x = x1; x < x2; ++x)
                for (int k = 1; k <= 9; ++k)
                    if (canvas.At(x, y) == pSteps[k].crColor)
                    {
                        ++n;
                        break;
                    }
        return n;
    };
    EXPECT_GT(stepPixels(nThird, nRight), 200);
    EXPECT_LT(stepPixels((int)pPainter->m_nDrawLeft, nThird - 2), 20);

    // The cursor on a bar: the distribution is of that bar.
    pPage->MoveCursor(120, 100, NULL);
    EXPECT_EQ((long)pPage->GetHolder(0)->GetWorkingBars()[120].dwTime, GetCostDistributionResult().lDate);
}

TEST_F(CostOnPage, CostFigureShowsOnlyItsTextOffDayCharts)
{
    GetDisplaySettings()->SetDisplayOptions((m_dwOptions & ~COST_OPTION_ON_MAIN) | COST_OPTION_LIST_A);
    const struct
    {
        int nPeriod;
        const char* pszText;
    } cases[] = {{7, "移动成本分布\r只能在日线图上显示"}, {8, "移动成本分布\r只能在日线图上显示"}, {6, ""}};
    for (const auto& c : cases)
    {
        std::unique_ptr<CCutTechAnalysis> pPage = Page(c.nPeriod);
        Deliver(*pPage, DayBars(120, 20240305));
        CDrawTechKLine cost(RECT{0, 0, 200, 300}, 0, 4);
        cost.m_wKindWord = TECH_KIND_COST;
        const RECT rect = {0, 0, 200, 300};
        cost.SetRect(&rect, NULL);
        cost.m_pHolder = pPage->GetHolder(0);
        Canvas canvas(200, 300);
        EXPECT_EQ(CString(c.pszText), cost.DrawCostFigure(&canvas.m_dc)) << c.nPeriod;
        if (c.nPeriod == 6)
        {
            EXPECT_GT(canvas.LitInRect(0, 20, 199, 299), 100) << "the rows of the day chart";
        }
    }
}
