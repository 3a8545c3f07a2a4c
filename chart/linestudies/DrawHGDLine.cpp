/*
 * Widens a fitted regression line into a band. A drag moves the anchors through the base class,
 * then Recalculate fits the closes again, measures the extremes and stores three parallel lines.
 * GetSegment serves drawing and hit tests from those stored lines, not from the anchors.
 */
#include "chart/linestudies/DrawHGDLine.h"
#include "chart/linestudies/DrawTrendLine.h"
#include <string.h>

CDrawHGDLine::CDrawHGDLine(const RECT& rect, CKqMinuteFigure* pFigure, int) : CDrawHGLine(rect, pFigure)
{
    m_dMaxAbove = m_dMaxBelow = 0.0;
    memset(&m_upper, 0, sizeof(m_upper));
    memset(&m_lower, 0, sizeof(m_lower));
}

CDrawHGDLine::CDrawHGDLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawHGDLine(rect, pFigure, 0)
{
    LoadDefaults("HGDLine");
}

void CDrawHGDLine::SerializeTail(CArchive& ar)
{
    // The fitted line comes first, then the two distances, then the upper and lower lines; loading
    // needs the same order.
    CDrawHGLine::SerializeTail(ar);
    if (ar.IsStoring())
        ar << m_dMaxAbove << m_dMaxBelow;
    else
        ar >> m_dMaxAbove >> m_dMaxBelow;
    SerializeLine(ar, m_upper);
    SerializeLine(ar, m_lower);
}

int CDrawHGDLine::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    if (nCode != 1 && nCode != 2 && nCode >= 0)
        return 0;
    CDrawLineObj::TrackHandle(nCode, x, y, pView);
    Recalculate();
    return 1;
}

void CDrawHGDLine::Recalculate()
{
    int f = 0, n = 0;
    double a = 0, b = 0;
    // Without a fit the previous band stays as it was.
    if (!Fit(&f, &n, &a, &b))
        return;
    int nBars = 0, nPeriod = 0;
    const KLineRecord* pBars = m_pFigure->GetStudyBars(&nBars, &nPeriod);
    const double y2 = a + b * (n - 1);
    m_fitted.x1 = m_anchors.x1;
    m_fitted.y1 = a;
    m_fitted.x2 = m_anchors.x2;
    m_fitted.y2 = y2;
    // Starting at 0 keeps the upper line from falling below the fit and the lower one from rising
    // above it.
    m_dMaxAbove = m_dMaxBelow = 0.0;
    for (int k = 0; k < n && f + k < nBars; k++)
    {
        const double L = a + b * k;
        const double dAbove = pBars[f + k].lHigh - L, dBelow = L - pBars[f + k].lLow;
        if (dAbove > m_dMaxAbove)
            m_dMaxAbove = dAbove;
        if (dBelow > m_dMaxBelow)
            m_dMaxBelow = dBelow;
    }
    m_upper = m_fitted;
    m_upper.y1 = a + m_dMaxAbove;
    m_upper.y2 = y2 + m_dMaxAbove;
    m_lower = m_fitted;
    m_lower.y1 = a - m_dMaxBelow;
    m_lower.y2 = y2 - m_dMaxBelow;
    m_anchors.y1 = a + m_dMaxAbove;
    m_anchors.y2 = y2 - m_dMaxBelow;
}

CLineSegment CDrawHGDLine::GetSegment(int i)
{
    switch (i)
    {
    case 1: return LineSegmentOf(m_fitted, 0);
    case 2: return LineSegmentOf(m_upper, OuterFlags());
    case 3: return LineSegmentOf(m_lower, OuterFlags());
    default: return CLineSegment();
    }
}

void CDrawHGDLine::DrawShape(CDC* pDC)
{
    for (int i = 1; i <= 3; i++)
    {
        const CLineSegment seg = GetSegment(i);
        if (seg.IsEmpty())
            break;
        CDrawTrendLine::DrawSegment(pDC, seg);
    }
}
