/*
 * Scales and draws the price pane of a trend page. OnUpdate borrows the point and average arrays,
 * turns the largest distance from the base price into a deviation and a value step per grid row,
 * and hands the page a ratio that depends on the scale mode. Recalc derives step and ratio again
 * from the stored deviation. Draw picks the half range and keeps it as the drawn bottom and top,
 * which the point conversions read afterwards. The borrowed arrays must stay alive until the next
 * update replaces the pointers.
 */
#include "chart/trend/DrawTStockTrend.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <math.h>

namespace {
// The saved ratio of ToggleAxisMode, one for the program.
double s_dSavedRatio = 0.0;
bool s_bRatioSaved = false;

// Largest |price - base| over points with a price above 0.
long PointDeviation(const TrendPoint* pPoints, int nFrom, int nTo, long lBase)
{
    // The range is half open, so nTo itself is not read. A null array, or a range without a
    // positive price, gives 0.
    long lMax = 0;
    for (int i = nFrom; pPoints != NULL && i < nTo; ++i)
        if (pPoints[i].lPrice > 0)
            lMax = std::max(lMax, labs(pPoints[i].lPrice - lBase));
    return lMax;
}
} // namespace

CDrawTStockTrend::CDrawTStockTrend(const RECT& rect, DWORD dwExtraPainterFlags)
    : CDrawTechKLine(rect, -1, 2), m_lDeviation(0), m_lBasePrice(0), m_lPointCount(0), m_pPoints(NULL),
      m_pAverage(NULL), m_pExactAverage(NULL), m_pAxisRatio(NULL), m_pAxisMode(NULL), m_dValueStep(0.0), m_lDrawnBottom(0), m_lDrawnTop(0)
{
    SetGridMode(2);
    m_pPainter->AddFlags(0x4700 | dwExtraPainterFlags);
    // The share pointers are still null at this point, so the call writes no ratio.
    Recalc();
    SetName("[分时走势]");
}

CDrawTStockTrend::~CDrawTStockTrend()
{
}

CString CDrawTStockTrend::GetName() const
{
    if (m_pParent != NULL && m_pParent->IsStyle(TREND_STYLE_TICK))
        return CString("[TICK图]");
    return CDrawTechKLine::GetName();
}

long CDrawTStockTrend::MinDeviation(long lUnit, int nDecimals, int nRows, long lBase)
{
    if (nDecimals <= 0)
        return 0;
    long lPow = 1;
    // Stopping at 9 keeps lPow within a 32-bit long.
    for (int i = 0; i < nDecimals && i < 9; ++i)
        lPow *= 10;
    // The base is added before the rounding and taken off after it, so the price at the top is
    // what gets rounded: unit 1000, 2 decimals, 4 rows and base 10000 give 1000 / 100 * 2 = 20.
    return (long)(lUnit / (double)lPow * (nRows / 2) + lBase + 0.5) - lBase;
}

void CDrawTStockTrend::NotifyView(CKqView* pView, bool bWhole)
{
    // Normally the painter's drawing rectangle is enough; a changed base price stretches it up to
    // the top edge of the pane. It must be set before the view is told.
    m_rectRepaint = m_pPainter->GetDrawRect();
    if (bWhole)
        m_rectRepaint.top = m_rect.top;
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

void CDrawTStockTrend::OnUpdate(const TrendSeriesUpdate* pUpdate, double* pAxisRatio, CKqView* pView)
{
    if (pUpdate == NULL)
        return;
    m_lPointCount = pUpdate->lCount;
    // An empty update drops the range and both borrowed pointers, and returns without telling the
    // view.
    if (pUpdate->lCount <= 0)
    {
        m_dValueStep = 0.0;
        m_lDeviation = 0;
        m_lBasePrice = 0;
        m_pPoints = NULL;
        m_pAverage = NULL;
        if (pAxisRatio != NULL)
            *pAxisRatio = 0.0;
        return;
    }
    m_pPoints = pUpdate->lArrayCount >= 1 ? (const TrendPoint*)pUpdate->ppArrays[0] : NULL;
    m_pAverage = pUpdate->lArrayCount >= 2 ? (const long*)pUpdate->ppArrays[1] : NULL;
    // A fourth slot says whether the average line takes part in the axis.
    const bool bAverageCounts =
        m_pAverage != NULL && (pUpdate->lArrayCount < 4 || (LONG_PTR)pUpdate->ppArrays[3] != 0);
    // Kept for the comparison at the end, which decides how much is repainted.
    const long lOldBase = m_lBasePrice;
    m_lBasePrice = pUpdate->lBasePrice;
    const int nRows = (int)GetRowCount();
    const long lMinDev = MinDeviation(m_nValueUnit, (int)m_nDecimals, nRows, m_lBasePrice);
    const int nFrom = pUpdate->lFirstIndex < 0 ? 0 : pUpdate->lFirstIndex, nTo = pUpdate->lCount;
    const long lHigh = pUpdate->lHigh, lLow = pUpdate->lLow;
    const long lPoints = PointDeviation(m_pPoints, nFrom, nTo, m_lBasePrice);
    bool bWiden = false;
    // High and low are the same price: the deviation is replaced here rather than widened, so it
    // can also shrink.
    if (lHigh == lLow && lHigh != 0)
    {
        m_lDeviation = lPoints > 0 ? lPoints : 0;
        bWiden = true;
    }
    else if (lHigh != 0 && lLow != 0)
    {
        // With base 1000, low 990 and high 1030, m is 30. The points can raise that, and a larger
        // earlier deviation stays, so the axis does not shrink from one update to the next in this
        // case.
        const long m = std::max(m_lBasePrice - lLow, lHigh - m_lBasePrice);
        const long o = lPoints < m ? m : lPoints;
        if (m_lDeviation < o)
            m_lDeviation = o;
    }
    else
    {
        // A high or low of 0 counts as missing, so the points and the earlier deviation decide.
        m_lDeviation = std::max(m_lDeviation, lPoints);
        bWiden = true;
    }
    // The average line can widen the axis only when high and low gave no spread of their own.
    if (bWiden && bAverageCounts)
    {
        if (m_lDeviation == 0)
            m_lDeviation = std::max(0L, MaxDeviation(m_pAverage, nFrom, nTo, m_lBasePrice, 0));
        else
        {
            long lAvg = 0;
            for (int i = nFrom; i < nTo; ++i)
                if (m_pAverage[i] != TREND_NO_VALUE)
                    lAvg = std::max(lAvg, labs(m_pAverage[i] - m_lBasePrice));
            m_lDeviation = std::max(m_lDeviation, lAvg);
        }
    }
    // The floor keeps a flat day from collapsing the axis when the pane shows decimals; without
    // decimals the floor is 0.
    m_lDeviation = std::max(m_lDeviation, lMinDev);
    // A deviation of 30 over 4 rows gives a step of 15.
    if (nRows != 0)
        m_dValueStep = 2.0 * m_lDeviation / nRows;
    const BYTE cMode = m_pAxisMode != NULL ? *m_pAxisMode : TREND_AXIS_OWN;
    if (pAxisRatio != NULL)
    {
        if (cMode == TREND_AXIS_OWN)
            *pAxisRatio = m_dValueStep;
        else if (cMode == TREND_AXIS_COMMON)
        {
            // The ratio only grows here, so the figure with the widest move sets the common scale.
            // Base 1000, step 15 and 2 half rows reach 1030, which is a ratio of 0.03. A base of 0
            // cannot be divided by and leaves the ratio as it was.
            if (m_lBasePrice != 0)
            {
                const double r =
                    ((long)(HalfRows() * m_dValueStep + m_lBasePrice + 0.5) - m_lBasePrice) / (double)m_lBasePrice;
                *pAxisRatio = std::max(*pAxisRatio, r);
            }
        }
        else
            *pAxisRatio = 0.1;
    }
    NotifyView(pView, lOldBase != m_lBasePrice);
}

void CDrawTStockTrend::Recalc()
{
    // The base class goes first; the row count is read after it, and the step depends on that
    // count.
    CDrawTechKLine::Recalc();
    const int nRows = (int)GetRowCount();
    if (nRows > 0)
        m_dValueStep = 2.0 * m_lDeviation / nRows;
    if (m_pAxisRatio == NULL || m_pAxisMode == NULL)
        return;
    if (*m_pAxisMode == TREND_AXIS_OWN)
        *m_pAxisRatio = m_dValueStep;
    else if (*m_pAxisMode == TREND_AXIS_COMMON)
    {
        // The larger ratio wins, as in OnUpdate, so a ratio reset to 0 by ToggleAxisMode is filled
        // again from this figure's step.
        if (m_lBasePrice != 0)
            *m_pAxisRatio = std::max(*m_pAxisRatio, ((long)(m_dValueStep * HalfRows() + m_lBasePrice + 0.5) -
                                                     m_lBasePrice) / (double)m_lBasePrice);
    }
    else
        *m_pAxisRatio = 0.1;
}

int CDrawTStockTrend::ExchangeScale(TrendScaleRecord* pRecord, int bWrite)
{
    if (pRecord == NULL)
        return 0;
    if (!bWrite)
    {
        pRecord->dStep = m_dValueStep;
        pRecord->lDeviation = m_lDeviation;
        pRecord->lBase = m_lBasePrice;
        return 1;
    }
    // Each field is taken on its own, and the step is not matched to the deviation. A later Recalc
    // with rows works the step out from the deviation and replaces the one taken here.
    if (pRecord->dStep != (double)TREND_NO_VALUE)
        m_dValueStep = pRecord->dStep;
    if (pRecord->lDeviation != TREND_NO_VALUE)
        m_lDeviation = pRecord->lDeviation;
    if (pRecord->lBase != TREND_NO_VALUE)
        m_lBasePrice = pRecord->lBase;
    if (GetView() != NULL)
        GetView()->OnObjectChanged(this);
    return 1;
}

void CDrawTStockTrend::ResetAxisToggle()
{
    s_dSavedRatio = 0.0;
    s_bRatioSaved = false;
}

void CDrawTStockTrend::ToggleAxisMode(double* pAxisRatio, BYTE* pAxisMode, int nRequest)
{
    if (pAxisRatio == NULL || pAxisMode == NULL)
        return;
    // From common mode with ratio 0.03, request 2 saves 0.03 and sets 0.1; the next request 2
    // restores 0.03 and empties the save. With nothing saved, a request made in ten percent mode
    // leads to own mode. The ratio of 0.0 set on other changes lets the next calculation start
    // afresh.
    if (nRequest == TREND_AXIS_TEN_PERCENT && *pAxisMode == TREND_AXIS_COMMON)
    {
        s_dSavedRatio = *pAxisRatio;
        s_bRatioSaved = true;
        *pAxisMode = TREND_AXIS_TEN_PERCENT;
        *pAxisRatio = 0.1;
    }
    else if (nRequest == TREND_AXIS_TEN_PERCENT && s_bRatioSaved)
    {
        *pAxisMode = TREND_AXIS_COMMON;
        *pAxisRatio = s_dSavedRatio;
        s_bRatioSaved = false;
        s_dSavedRatio = 0.0;
    }
    else if (*pAxisMode == TREND_AXIS_TEN_PERCENT)
    {
        *pAxisMode = TREND_AXIS_OWN;
        *pAxisRatio = 0.0;
    }
    else
    {
        *pAxisMode = (BYTE)nRequest;
        *pAxisRatio = nRequest == TREND_AXIS_TEN_PERCENT ? 0.1 : 0.0;
    }
}

long CDrawTStockTrend::SmallestPriceStep() const
{
    long lPow = 1;
    for (int i = 0; i < m_nDecimals && i < 9; ++i)
        lPow *= 10;
    // Unit 1000 with 2 decimals gives 10. Unit 100 with 3 decimals divides to 0 and is raised to
    // 1, so callers can divide by the result.
    const long lStep = m_nValueUnit / lPow;
    return lStep > 1 ? lStep : 1;
}

long CDrawTStockTrend::DrawnHalf(double dHalf, int nRows, bool bWholePrices) const
{
    // The same whole number of price units on both sides: the middle grid
    // line is the base price itself, however coarse the price unit.
    if (!bWholePrices || nRows < 2)
        return (long)dHalf;
    // Each grid row a whole number of the smallest price step shown, so
    // that every label is a price the stock can trade at and its
    // percentage is that price's distance from the base. The rows hold at
    // least the least range (one step a row) and keep a row of room beyond
    // the prices drawn; prices within the least range need no more.
    const long lStep = SmallestPriceStep();
    const int nHalf = nRows / 2;
    const long lLeast = MinDeviation(m_nValueUnit, (int)m_nDecimals, nRows, m_lBasePrice);
    // A deviation that is not above the least range may have been lifted to it by OnUpdate and
    // then says nothing about the real prices, so the arrays are measured instead.
    const long lPrices = m_lDeviation > lLeast ? m_lDeviation : DrawnExtreme();
    // Rounds up to whole price steps per row, so that nRowsFor rows hold lValue: 75 in one row of
    // step 10 needs 8.
    auto stepsFor = [lStep](long lValue, int nRowsFor) {
        const long lPerRow = (long)nRowsFor * lStep;
        return lValue > 0 && lPerRow > 0 ? (lValue + lPerRow - 1) / lPerRow : 0L;
    };
    // The prices must fit in one row less than the half, which leaves the spare row. With step 10,
    // 4 rows, least range 20 and prices 75 away, this is max(1, 1, 8) = 8, and the half range
    // becomes 8 * 10 * 2 = 160.
    const long lSteps =
        std::max(1L, std::max(stepsFor(lLeast, nHalf), stepsFor(lPrices, nHalf > 1 ? nHalf - 1 : nHalf)));
    return lSteps * lStep * nHalf;
}

long CDrawTStockTrend::DrawnExtreme() const
{
    long lExtreme = 0;
    // Scans from the first point, not just the updated part, because the stored deviation cannot
    // be relied on here.
    for (long i = 0; m_pPoints != NULL && i < m_lPointCount; ++i)
        if (m_pPoints[i].lPrice > 0)
            lExtreme = std::max(lExtreme, labs(m_pPoints[i].lPrice - m_lBasePrice));
    for (long i = 0; m_pAverage != NULL && i < m_lPointCount; ++i)
        if (m_pAverage[i] > 0 && m_pAverage[i] != TREND_NO_VALUE)
            lExtreme = std::max(lExtreme, labs(m_pAverage[i] - m_lBasePrice));
    return lExtreme;
}

void CDrawTStockTrend::CentreValueRange()
{
    // The range the pane was drawn with, so that a point reads the price
    // the axis shows beside it; before the first drawing base -/+ rows/2
    // steps.
    if (m_lDrawnTop > m_lDrawnBottom)
    {
        SetValueRange((double)m_lDrawnBottom, (double)m_lDrawnTop);
        return;
    }
    // Adding 0.5 before the cut to long rounds positive prices: base 1000 with a half of 14.6
    // gives 985 and 1015.
    const double dHalf = HalfRows() * m_dValueStep;
    SetValueRange((double)(long)(m_lBasePrice - dHalf + 0.5), (double)(long)(m_lBasePrice + dHalf + 0.5));
}

FigureDataPoint CDrawTStockTrend::PointToValue(int x, int y)
{
    CentreValueRange();
    return PointToDataPoint(x, y);
}

POINT CDrawTStockTrend::ValueToPoint(double dValue, int nIndex)
{
    CentreValueRange();
    FigureDataPoint point = {(double)nIndex, dValue};
    return DataPointToPoint(point);
}

void CDrawTStockTrend::Draw(CDC* pDC, int nA, int nB)
{
    const int nRows = (int)GetRowCount();
    if (pDC == NULL || nRows < 1 || GetDataCount() < 1 || !IsVisible() ||
        (IsStyle(0x4000) && IsStyle(0x800000)))
        return;
    double dStep = m_dValueStep;
    // In the shared modes the step comes from the page's ratio instead of this figure's deviation:
    // base 1000, ratio 0.03 and 2 half rows give 60 / 4 = 15.
    if (m_pAxisMode != NULL && m_pAxisRatio != NULL && *m_pAxisMode != TREND_AXIS_OWN && HalfRows() > 0)
        dStep = 2.0 * m_lBasePrice * *m_pAxisRatio / (2.0 * HalfRows());
    // One step more than the half rows leaves room in the shared modes: 3 * 15 = 45 around the
    // base. In own mode DrawnHalf ignores this value and works from the prices.
    const long lHalf = DrawnHalf((HalfRows() + 1) * dStep, nRows,
                                 m_pAxisMode == NULL || *m_pAxisMode == TREND_AXIS_OWN);
    // Stored before any drawing, so axis, curves and later PointToValue and ValueToPoint calls use
    // one range.
    m_lDrawnBottom = m_lBasePrice - lHalf;
    m_lDrawnTop = m_lBasePrice + lHalf;
    m_pPainter->BeginDraw(pDC);
    m_pPainter->SetAxisRange(m_lDrawnBottom, m_lDrawnTop, dStep, m_lBasePrice, m_nValueUnit, m_nDecimals, 0);
    m_pPainter->DrawGrid();
    m_pPainter->DrawFrameAndAxes(false);
    const int n = TrendDrawCount(*this, m_lPointCount);
    // An empty range, as with a base price of 0 in a shared mode, leaves only grid and frame.
    if (n > 0 && m_pPoints != NULL && m_lDrawnTop > m_lDrawnBottom)
    {
        const int nFirst = GetFirstBar();
        if (m_pAverage != NULL)
        {
            CurveRequest average =
                TrendCurve(*this, m_pAverage + nFirst, n, m_lDrawnBottom, m_lDrawnTop, TREND_COLOR_AVERAGE);
            // Must be shifted by the same first bar as the rounded values, or the two would
            // describe different points.
            if (m_pExactAverage != NULL)
                average.pExactValues = m_pExactAverage + nFirst;
            m_pPainter->DrawCurve(average);
        }
        m_pPainter->DrawMarkedCurve(
            TrendCurve(*this, m_pPoints + nFirst, n, m_lDrawnBottom, m_lDrawnTop, TREND_COLOR_PRICE));
    }
    m_pPainter->EndDraw();
}
