// CStraightLine: an infinite line in pixels through a point with a slope
// (DBL_MAX for a vertical line), with the arithmetic the line studies draw
// and hit-test with.
#pragma once
#include "fw/afxwin.h"
#include <float.h>

class CStraightLine
{
public:
    CStraightLine();
    // Through two points; vertical when they share x.
    CStraightLine(int xa, int ya, int xb, int yb);
    CStraightLine(long xa, long ya, long xb, long yb) : CStraightLine((int)xa, (int)ya, (int)xb, (int)yb) {}
    // Through a point: v is the slope when bSlope, else an angle in radians.
    CStraightLine(int x, int y, double v, BOOL bSlope);
    virtual ~CStraightLine() {}

    // y at x, cut toward zero; FALSE for a vertical line.
    BOOL YAtX(int x, int* pY) const;
    // x at y, cut toward zero (x0 for a vertical line); FALSE for a
    // horizontal one.
    BOOL XAtY(int y, int* pX) const;
    // The crossing with another line; FALSE for parallel lines.
    BOOL Intersect(const CStraightLine& other, POINT* pOut) const;
    // The perpendicular through the point (through x0, y0 without one).
    CStraightLine Perpendicular(const POINT* pThrough = NULL) const;
    // The distance of p from the line, negative left of the foot of the
    // perpendicular through p (for a horizontal line p.y - y0, for a
    // vertical one p.x - x0).
    double SignedDistance(POINT p) const;
    // Closer than 3 pixels.
    BOOL IsNear(POINT p) const;
    // The point at distance d along the line from p (when given and near
    // the line) or from (x0, y0).
    POINT PointAtDistance(double d, const POINT* pFrom = NULL) const;
    // The crossings with the border of rect: how many were found (a line
    // through a corner finds more than two); the first two in pFirst and
    // pSecond.
    int ClipToRect(const RECT& rect, POINT* pFirst, POINT* pSecond) const;

    BOOL IsVertical() const { return m_nVertical != 0; }

    int m_x0, m_y0;
    double m_dSlope;
    int m_nVertical;
};
