/*
 * Does plane geometry on an endless line stored as a base point, a slope and a vertical flag. The
 * methods treat vertical and horizontal lines apart, because the general formulas divide by the
 * slope or multiply by it. Results are computed in doubles and cut to whole pixels at the end.
 * IsNear rests on SignedDistance, and ClipToRect on YAtX and XAtY.
 */
#include "chart/linestudies/StraightLine.h"
#include <math.h>

namespace {
int Trunc(double d)
{
    // The cast cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
    return (int)d;
}
} // namespace

CStraightLine::CStraightLine() : m_x0(0), m_y0(0), m_dSlope(0.0), m_nVertical(0)
{
}

CStraightLine::CStraightLine(int xa, int ya, int xb, int yb) : m_x0(xa), m_y0(ya)
{
    if (xa == xb)
    {
        m_dSlope = DBL_MAX;
        m_nVertical = 1;
    }
    else
    {
        m_dSlope = (double)(yb - ya) / (double)(xb - xa);
        m_nVertical = 0;
    }
}

CStraightLine::CStraightLine(int x, int y, double v, BOOL bSlope) : m_x0(x), m_y0(y)
{
    m_dSlope = bSlope ? v : tan(v);
    // A vertical line is asked for with the slope DBL_MAX; the tangent of an angle close to a
    // quarter turn is merely a large number.
    m_nVertical = m_dSlope == DBL_MAX ? 1 : 0;
}

BOOL CStraightLine::YAtX(int x, int* pY) const
{
    if (m_nVertical)
        return FALSE;
    *pY = Trunc((x - m_x0) * m_dSlope + m_y0);
    return TRUE;
}

BOOL CStraightLine::XAtY(int y, int* pX) const
{
    if (m_nVertical)
    {
        *pX = m_x0;
        return TRUE;
    }
    if (m_dSlope == 0.0)
        return FALSE;
    *pX = Trunc((y - m_y0) / m_dSlope + m_x0);
    return TRUE;
}

BOOL CStraightLine::Intersect(const CStraightLine& other, POINT* pOut) const
{
    if (m_nVertical && other.m_nVertical)
        return FALSE;
    if (m_nVertical || other.m_nVertical)
    {
        const CStraightLine& v = m_nVertical ? *this : other;
        const CStraightLine& o = m_nVertical ? other : *this;
        pOut->x = v.m_x0;
        int y = 0;
        // This cannot fail, since two vertical lines have already been turned away.
        o.YAtX(v.m_x0, &y);
        pOut->y = y;
        return TRUE;
    }
    const double a = m_dSlope, b = other.m_dSlope;
    if (a == b)
        return FALSE;
    // Setting both line equations equal gives x. Slope 1 through (0, 0) and slope -1 through (0,
    // 10) give 10 / 2 = 5. The y below uses the uncut x, so a steep slope does not magnify the
    // cut.
    const double x = (a * m_x0 - b * other.m_x0 + (other.m_y0 - m_y0)) / (a - b);
    pOut->x = Trunc(x);
    pOut->y = Trunc(a * (x - m_x0) + m_y0);
    return TRUE;
}

CStraightLine CStraightLine::Perpendicular(const POINT* pThrough) const
{
    const int x = pThrough != NULL ? pThrough->x : m_x0;
    const int y = pThrough != NULL ? pThrough->y : m_y0;
    if (m_nVertical)
        return CStraightLine(x, y, 0.0, TRUE);
    if (m_dSlope == 0.0)
        return CStraightLine(x, y, DBL_MAX, TRUE);
    return CStraightLine(x, y, -1.0 / m_dSlope, TRUE);
}

double CStraightLine::SignedDistance(POINT p) const
{
    if (m_nVertical)
        return (double)(p.x - m_x0);
    if (m_dSlope == 0.0)
        return (double)(p.y - m_y0);
    // The foot of the perpendicular through p.
    const double a = m_dSlope, b = -1.0 / m_dSlope;
    // This is the crossing with the perpendicular through p. For slope 1 through (0, 0) and p (0,
    // 2) the foot is (1, 1), and the result is -1.41 because p lies left of it.
    const double fx = (a * m_x0 - b * p.x + (p.y - m_y0)) / (a - b);
    const double fy = a * (fx - m_x0) + m_y0;
    const double d = sqrt((p.x - fx) * (p.x - fx) + (p.y - fy) * (p.y - fy));
    return p.x < fx ? -d : d;
}

BOOL CStraightLine::IsNear(POINT p) const
{
    return fabs(SignedDistance(p)) < 3.0;
}

POINT CStraightLine::PointAtDistance(double d, const POINT* pFrom) const
{
    POINT start = {m_x0, m_y0};
    // A start point too far from the line is ignored and the base point is used.
    if (pFrom != NULL && IsNear(*pFrom))
        start = *pFrom;
    POINT pt = start;
    if (m_nVertical)
    {
        pt.y = start.y + Trunc(d);
        return pt;
    }
    // This is the horizontal share of d: with slope 0.75 and d 10 it is 8, and y moves by 6.
    // Squaring loses the sign, so it is put back below.
    double e = sqrt(d * d / (m_dSlope * m_dSlope + 1.0));
    if (d < 0)
        e = -e;
    pt.x = start.x + Trunc(e + 0.5);
    pt.y = start.y + Trunc(m_dSlope * e + 0.5);
    return pt;
}

int CStraightLine::ClipToRect(const RECT& rect, POINT* pFirst, POINT* pSecond) const
{
    POINT found[2] = {{0, 0}, {0, 0}};
    int nCount = 0;
    auto add = [&](int x, int y) {
        if (nCount < 2)
            found[nCount] = POINT{x, y};
        // Counting goes on past two, although only the first two points are stored.
        nCount++;
    };
    if (!m_nVertical && m_dSlope == 0.0)
    {
        if (m_y0 >= rect.top && m_y0 <= rect.bottom)
        {
            add(rect.left, m_y0);
            add(rect.right, m_y0);
        }
    }
    else if (m_nVertical)
    {
        if (m_x0 >= rect.left && m_x0 <= rect.right)
        {
            add(m_x0, rect.top);
            add(m_x0, rect.bottom);
        }
    }
    else
    {
        int v = 0;
        // The edges are tried in the order left, top, right, bottom. Slope 1 through (0, 5) in a
        // square from 0 to 10 finds (0, 5) and then (5, 10).
        if (YAtX(rect.left, &v) && v >= rect.top && v <= rect.bottom)
            add(rect.left, v);
        if (XAtY(rect.top, &v) && v >= rect.left && v <= rect.right)
            add(v, rect.top);
        if (YAtX(rect.right, &v) && v >= rect.top && v <= rect.bottom)
            add(rect.right, v);
        // The left end is excluded here, unlike at the top edge, because the left edge test covers
        // that corner.
        if (XAtY(rect.bottom, &v) && v > rect.left && v <= rect.right)
            add(v, rect.bottom);
    }
    // With no crossing both points are (0, 0), so callers have to look at the count.
    if (pFirst != NULL)
        *pFirst = found[0];
    if (pSecond != NULL)
        *pSecond = found[1];
    return nCount;
}
