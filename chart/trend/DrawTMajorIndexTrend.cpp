/*
 * Keeps a price axis symmetric about the base price and draws borrowed series on it. OnUpdate
 * measures the largest distance from the base, rounds it with HalfRangeOf and derives the value
 * step; Recalc derives the step again, and Draw builds the axis ends from base and step. Updates
 * with points only widen the range; an empty one sets the distance back to 0. The arrays must stay
 * valid between updates, since Draw reads them through the stored pointers.
 */
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {
// Largest |value - base| over the points from nFrom with a price above 0.
long PointDistance(const TrendPoint* pPoints, int nFrom, int nTo, long lBase)
{
    // A point with price 0 is skipped, as it would count as a distance as large as the base
    // itself. NULL points give 0.
    long lMax = 0;
    for (int i = nFrom; pPoints != NULL && i < nTo; ++i)
        if (pPoints[i].lPrice > 0)
            lMax = std::max(lMax, labs(pPoints[i].lPrice - lBase));
    return lMax;
}
} // namespace

CDrawTMajorIndexTrend::CDrawTMajorIndexTrend(const RECT& rect, DWORD dwExtraPainterFlags)
    : CDrawTechKLine(rect, -1, 2), m_lDeviation(0), m_dHalfRange(0.0), m_lBasePrice(0), m_lPointCount(0),
      m_pPoints(NULL), m_plLeading(NULL), m_plDifferences(NULL), m_dValueStep(0.0)
{
    SetGridMode(2);
    m_pPainter->AddFlags(0x4700 | dwExtraPainterFlags);
    Recalc();
    SetName("[大盘-分时走势]");
}

CDrawTMajorIndexTrend::~CDrawTMajorIndexTrend()
{
}

double CDrawTMajorIndexTrend::HalfRangeOf(long lDeviation, long lBase)
{
    if (lBase == 0)
        return (double)lDeviation;
    // In 64 bits: an index of a few million points times 10000 leaves 32.
    const long long llPerTenThousand = (long long)lDeviation * 10000 / lBase;
    // Base 3000 and distance 45 give 150, no multiple of 100, so llPercent is 1 + 1 = 2 and the
    // half range 60; distance 60 gives 200 and is returned as it is. The division cuts off, so
    // 3001 of 300000 gives 100 and also counts as whole.
    if (llPerTenThousand % 100 == 0)
        return (double)lDeviation;
    const long long llPercent = 1 + (long long)lDeviation * 100 / lBase;
    return (double)lBase * (double)llPercent * 0.01;
}

void CDrawTMajorIndexTrend::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
{
    if (pUpdate == NULL)
        return;
    m_lPointCount = pUpdate->lCount;
    if (pUpdate->lCount <= 0)
    {
        m_lDeviation = 0;
        m_dValueStep = 0.0;
        m_pPoints = NULL;
        m_plLeading = NULL;
        m_plDifferences = NULL;
        return;
    }
    m_pPoints = pUpdate->lArrayCount >= 1 ? (const TrendPoint*)pUpdate->ppArrays[0] : NULL;
    m_plLeading = pUpdate->lArrayCount >= 2 ? (const long*)pUpdate->ppArrays[1] : NULL;
    m_plDifferences = pUpdate->lArrayCount >= 3 ? (const long*)pUpdate->ppArrays[2] : NULL;
    const long lOldDeviation = m_lDeviation, lOldBase = m_lBasePrice;
    m_lBasePrice = pUpdate->lBasePrice;
    const int nFrom = pUpdate->lFirstIndex < 0 ? 0 : (int)pUpdate->lFirstIndex, nTo = (int)pUpdate->lCount;
    // Updates widen by the largest distance both ways, as the full load
    // does: an index that falls further than before stays in its pane.
    m_lDeviation = std::max(m_lDeviation, PointDistance(m_pPoints, nFrom, nTo, m_lBasePrice));
    if (m_plLeading != NULL)
    {
        long lLead = 0;
        for (int i = nFrom; i < nTo; ++i)
            if (m_plLeading[i] != 0 && m_plLeading[i] != TREND_NO_VALUE)
                lLead = std::max(lLead, labs(m_plLeading[i] - m_lBasePrice));
        m_lDeviation = std::max(m_lDeviation, lLead);
    }
    const bool bChanged = m_lDeviation != lOldDeviation || m_lBasePrice != lOldBase;
    if (bChanged)
    {
        m_dHalfRange = HalfRangeOf(m_lDeviation, m_lBasePrice);
        // The rounded range becomes the new threshold: once 45 has been raised to 60, distances up
        // to 60 from the same base leave axis and step alone.
        m_lDeviation = (long)m_dHalfRange;
        const int nRows = (int)GetRowCount();
        if (nRows > 0)
            m_dValueStep = 2.0 * m_dHalfRange / nRows;
    }
    m_rectRepaint = m_pPainter->GetDrawRect();
    if (bChanged)
    {
        // A new scale moves everything, so the whole pane is repainted, and from y = 0 to include
        // the strip above it.
        m_rectRepaint = m_rect;
        m_rectRepaint.top = 0;
    }
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

void CDrawTMajorIndexTrend::Recalc()
{
    CDrawTechKLine::Recalc();
    const int nRows = (int)GetRowCount();
    // The half range stays; only its division follows the row count: 60 over 6 rows gives a step
    // of 20.
    if (GetDataCount() != 0 && nRows > 0)
        m_dValueStep = 2.0 * m_dHalfRange / nRows;
}

void CDrawTMajorIndexTrend::Draw(CDC* pDC, int nA, int nB)
{
    const int nRows = (int)GetRowCount();
    if (pDC == NULL || nRows < 1 || GetDataCount() < 1 || !IsVisible())
        return;
    const int nHalf = nRows / 2;
    // With base 3000, step 20 and 6 rows the axis runs from 2940 to 3060. Adding 0.5 before the
    // cast rounds to the nearest whole number for values of 0 and above.
    const long lBottom = (long)(m_lBasePrice - nHalf * m_dValueStep + 0.5);
    const long lTop = (long)(m_lBasePrice + nHalf * m_dValueStep + 0.5);
    m_pPainter->BeginDraw(pDC);
    m_pPainter->SetAxisRange(lBottom, lTop, m_dValueStep, m_lBasePrice, m_nValueUnit, m_nDecimals, 0);
    m_pPainter->DrawGrid();
    m_pPainter->DrawFrameAndAxes(false);
    const int n = TrendDrawCount(*this, m_lPointCount);
    if (n > 0 && m_pPoints != NULL && lTop > lBottom)
    {
        const int nFirst = GetFirstBar();
        if (m_plDifferences != NULL)
        {
            // The bars use a fixed range of 200, independent of the price axis, and come first so
            // that both lines are drawn over them.
            CurveRequest bars = TrendCurve(*this, m_plDifferences + nFirst, n, 0, 200, TREND_COLOR_RISE);
            bars.lMax = 200;
            bars.pDownPen = CFigurePainter::ColorItem(TREND_COLOR_FALL);
            m_pPainter->DrawCentredBars(bars);
        }
        m_pPainter->DrawMarkedCurve(TrendCurve(*this, m_pPoints + nFirst, n, lBottom, lTop, TREND_COLOR_PRICE));
        if (m_plLeading != NULL)
            m_pPainter->DrawCurve(TrendCurve(*this, m_plLeading + nFirst, n, lBottom, lTop, TREND_COLOR_AVERAGE));
    }
    m_pPainter->EndDraw();
}
