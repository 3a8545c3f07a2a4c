/*
 * Fits a least-squares line to closing prices between two anchors. TrackHandle lets the base class
 * move the anchors, then Recalculate calls Fit and writes the new heights to both the anchors and
 * m_fitted. Drawing, handles and hit tests read m_fitted, so a study loaded from an archive shows
 * its stored line without a new fit.
 */
#include "chart/linestudies/DrawHGLine.h"
#include "chart/linestudies/DrawTrendLine.h"
#include <string.h>

// Loads no settings, so a derived class can load its own section alone.
CDrawHGLine::CDrawHGLine(const RECT& rect, CKqMinuteFigure* pFigure, int) : CDrawLineObj(rect, pFigure)
{
    memset(&m_fitted, 0, sizeof(m_fitted));
}

CDrawHGLine::CDrawHGLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawHGLine(rect, pFigure, 0)
{
    LoadDefaults("HGLine");
    CopyAnchorsToFitted();
}

void CDrawHGLine::CopyAnchorsToFitted()
{
    m_fitted.x1 = m_anchors.x1;
    m_fitted.y1 = m_anchors.y1;
    m_fitted.x2 = m_anchors.x2;
    m_fitted.y2 = m_anchors.y2;
}

void CDrawHGLine::SerializeLine(CArchive& ar, LineAnchorRecord& line)
{
    if (ar.IsStoring())
        ar << line.x1 << line.y1 << line.x2 << line.y2;
    else
        ar >> line.x1 >> line.y1 >> line.x2 >> line.y2;
}

void CDrawHGLine::SerializeTail(CArchive& ar)
{
    // CDrawLineObj::Serialize calls this after the common fields, so the line follows them in the
    // archive.
    SerializeLine(ar, m_fitted);
}

POINT* CDrawHGLine::GetHandlePoint(POINT* pOut, int nHandle)
{
    pOut->x = pOut->y = -1;
    if (nHandle != 1 && nHandle != 2)
        return pOut;
    const CLineSegment seg = GetSegment(1);
    // When the line is not visible the handles fall back to the corners of the pixel rectangle.
    if (seg.IsEmpty())
        *pOut = AnchorPixel(nHandle);
    else
        *pOut = nHandle == 1 ? POINT{seg.m_x1, seg.m_y1} : POINT{seg.m_x2, seg.m_y2};
    return pOut;
}

int CDrawHGLine::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    // Handles 1 and 2 and the negative whole-move codes pass; 0 and higher codes are refused.
    if (nCode != 1 && nCode != 2 && nCode >= 0)
        return 0;
    CDrawLineObj::TrackHandle(nCode, x, y, pView);
    Recalculate();
    return 1;
}

bool CDrawHGLine::Fit(int* pFirst, int* pCount, double* pA, double* pB)
{
    int nBars = 0, nPeriod = 0;
    const KLineRecord* pBars = m_pFigure != NULL ? m_pFigure->GetStudyBars(&nBars, &nPeriod) : NULL;
    if (pBars == NULL || nBars <= 0)
        return false;
    // The anchor positions serve as bar indexes here, with fractions cut off and a negative start
    // raised to 0.
    int f = (int)m_anchors.x1;
    if (f < 0)
        f = 0;
    const int h = (int)m_anchors.x2;
    if (h < 0 || f >= h)
    {
        // Anchors in the wrong order or on the same bar collapse to one position, and no fit is
        // made.
        m_anchors.x2 = m_anchors.x1;
        return false;
    }
    const int n = h - f + 1;
    double sk = 0, skk = 0, sc = 0, skc = 0;
    for (int k = 0; k < n; k++)
    {
        if (f + k >= nBars)
            break;
        const double c = (double)pBars[f + k].lClose;
        sk += k;
        skk += (double)k * k;
        sc += c;
        skc += k * c;
    }
    // Closes 10, 12, 14 give sk = 3, skk = 5, sc = 36, skc = 40, so D = 3 * 5 - 9 = 6, slope (120
    // - 108) / 6 = 2 and intercept 12 - 2 = 10.
    const double D = n * skk - sk * sk;
    // D is 0 when fewer than two bars were summed; returning here avoids a division by zero.
    if (D == 0.0)
        return false;
    *pB = (n * skc - sk * sc) / D;
    *pA = sc / n - *pB * sk / n;
    *pFirst = f;
    *pCount = n;
    return true;
}

void CDrawHGLine::Recalculate()
{
    int f = 0, n = 0;
    double a = 0, b = 0;
    if (!Fit(&f, &n, &a, &b))
        return;
    m_anchors.y1 = a;
    // The last bar has k = n - 1, as k counts from 0 at the first bar.
    m_anchors.y2 = a + b * (n - 1);
    CopyAnchorsToFitted();
}

CLineSegment CDrawHGLine::LineSegmentOf(const LineAnchorRecord& line, DWORD dwFlags)
{
    const FigureDataPoint p1 = {line.x1, line.y1}, p2 = {line.x2, line.y2};
    return ComputeSegment(p1, p2, dwFlags);
}

CLineSegment CDrawHGLine::GetSegment(int)
{
    // The index is ignored, so a hit on the line is reported for segment 1.
    return LineSegmentOf(m_fitted, 0);
}

void CDrawHGLine::DrawShape(CDC* pDC)
{
    CDrawTrendLine::DrawSegment(pDC, GetSegment(1));
}

int CDrawHGLine::ShowProperties(int, CKqView* pView)
{
    return EditProperties(pView, TRUE);
}
