// The percentage axis of the K-line page's main pane with an overlaid
// security: the page's bounds are the highest and lowest change of either
// security over the visible bars, each security is scaled from its own
// reference price (the open of its first visible bar) to those bounds, and
// the axis labels count from the main security's reference. On the price
// axis the bounds stay at 50 and -50 and each figure keeps its own range.
#include "KLineTestSupport.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "fw/afxwin.h"
#include <algorithm>
#include <memory>
#include <vector>

using namespace klinetest;

namespace {

// The change of a figure's visible bars from its reference, computed here
// from the bars it was given.
struct Change
{
    double dReference, dTop, dBottom;
};

Change ChangeOf(const KLineRecord* pBars, int nFirst, int nEnd)
{
    Change c = {0.0, 0.0, 0.0};
    bool bAny = false;
    double h = 0.0, l = 0.0;
    for (int i = nFirst; i < nEnd; ++i)
    {
        if (pBars[i].dwTime == 0x7FFFFFFF)
            continue;
        if (!bAny)
            c.dReference = pBars[i].lOpen;
        h = bAny ? std::max(h, (double)pBars[i].lHigh) : pBars[i].lHigh;
        l = bAny ? std::min(l, (double)pBars[i].lLow) : pBars[i].lLow;
        bAny = true;
    }
    c.dTop = (h - c.dReference) * 100.0 / c.dReference;
    c.dBottom = (l - c.dReference) * 100.0 / c.dReference;
    return c;
}

class PercentAxis : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        SetEntry(m_other, 0x1101, "600036");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        Answer(m_entry, DayBars(200, 20240305));
        ASSERT_EQ(0, m_pPage->AddOverlay(&m_other, TECH_ID_KLINE, "KLINE", 1, &m_pOverlay));
        // The overlay trades at another price and lacks the first 30 days.
        Answer(m_other, DayBars(170, 20240305, 31000));
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
        ASSERT_NE(nullptr, m_pMain);
        ASSERT_NE(nullptr, m_pOverlay);
        ASSERT_EQ(200, m_pOverlay->GetDataCount());
    }
    void Answer(const StockEntry& entry, const std::vector<KLineRecord>& bars)
    {
        std::string packet = BarAnswer(entry.m_key, AdvanceRequestIndex(0), RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    }
    Change Expected(CDrawTechKLine* pFigure)
    {
        return ChangeOf(pFigure->m_pBars, pFigure->GetFirstBar(), pFigure->GetVisibleEnd());
    }
    // The axis range the figure gives its painter when it draws.
    AxisRange Drawn(CDrawTechKLine* pFigure)
    {
        HDC hScreen = ::GetDC(NULL);
        CDC dc;
        dc.Attach(::CreateCompatibleDC(hScreen));
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
        ::ReleaseDC(NULL, hScreen);
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
        pFigure->Draw(&dc, 0, 0);
        ::SelectObject(dc.m_hDC, hOld);
        ::DeleteObject(hBitmap);
        return pFigure->GetPainter()->GetAxisRange();
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry, m_other;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    CDrawTechKLine* m_pMain = nullptr;
    CDrawTechKLine* m_pOverlay = nullptr;
};

} // namespace

TEST_F(PercentAxis, EachSecurityIsScaledFromItsOwnReferenceToTheCommonChange)
{
    m_pPage->GetPane(0)->RemovePainterFlags(TECH_PAINTER_ABSOLUTE);
    // Visible from before the overlay's first bar: its reference is the
    // open of its first bar, not of the first visible date.
    for (int i = 0; i < 8 && m_pMain->GetFirstBar() >= 30; ++i)
        m_pPage->SetZoomLevel(-1, 1);
    ASSERT_LT(m_pMain->GetFirstBar(), 30);
    EXPECT_EQ(1, m_pPage->RecalcPercentRange());
    const Change own = Expected(m_pMain), other = Expected(m_pOverlay);
    ASSERT_NE(own.dReference, other.dReference);
    const double dTop = std::max(own.dTop, other.dTop), dBottom = std::min(own.dBottom, other.dBottom);
    EXPECT_DOUBLE_EQ(dTop, m_pPage->GetPercentMax());
    EXPECT_DOUBLE_EQ(dBottom, m_pPage->GetPercentMin());
    EXPECT_GT(m_pPage->GetPercentMax(), m_pPage->GetPercentMin());

    const struct
    {
        const char* pszCase;
        CDrawTechKLine* pFigure;
        Change change;
    } cases[] = {{"the page's security", m_pMain, own}, {"the overlay", m_pOverlay, other}};
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.change.dReference, c.pFigure->GetReferencePrice()) << c.pszCase;
        EXPECT_DOUBLE_EQ(c.change.dReference * (1.0 + 0.01 * dTop), c.pFigure->GetTopValue()) << c.pszCase;
        EXPECT_DOUBLE_EQ(c.change.dReference * (1.0 + 0.01 * dBottom), c.pFigure->GetBottomValue()) << c.pszCase;
    }
    // The labels count from the main security's reference (they read the
    // change, not 0.00%).
    const AxisRange range = Drawn(m_pMain);
    EXPECT_DOUBLE_EQ(own.dReference, range.dReference);
    EXPECT_DOUBLE_EQ(own.dReference * (1.0 + 0.01 * dTop), range.dMax);
    Drawn(m_pOverlay);
    // Drawn, the same change lies at the same height in both.
    ASSERT_EQ(m_pMain->m_rect, m_pOverlay->m_rect);
    for (double dPercent : {dBottom, (dTop + dBottom) / 2, 0.0, dTop})
        EXPECT_EQ(m_pMain->ValueToY(own.dReference * (1.0 + 0.01 * dPercent)),
                  m_pOverlay->ValueToY(other.dReference * (1.0 + 0.01 * dPercent)))
            << dPercent << "%";
}

TEST_F(PercentAxis, OnThePriceAxisTheBoundsStayAndTheFiguresKeepTheirRanges)
{
    m_pPage->GetPane(0)->AddPainterFlags(TECH_PAINTER_ABSOLUTE);
    EXPECT_EQ(0, m_pPage->RecalcPercentRange());
    EXPECT_EQ(50.0, m_pPage->GetPercentMax());
    EXPECT_EQ(-50.0, m_pPage->GetPercentMin());
    double dBottom = 0.0, dTop = 0.0;
    EXPECT_FALSE(m_pMain->GetPercentAxisValue(10.0, dTop));
    ASSERT_TRUE(m_pMain->GetRealRange(dBottom, dTop));
    EXPECT_NE(0.0, m_pMain->GetTopValue());
    EXPECT_EQ(0.0, Drawn(m_pMain).dReference) << "values, no reference";
}
