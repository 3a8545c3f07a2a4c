// CLineSegment: a finite piece of a straight line between two pixel points.
// A segment whose four coordinates are all 0 is empty: not drawn, never hit.
#pragma once
#include "chart/linestudies/StraightLine.h"

class CLineSegment
{
public:
    CLineSegment();
    CLineSegment(int x1, int y1, int x2, int y2);
    CLineSegment(long x1, long y1, long x2, long y2) : CLineSegment((int)x1, (int)y1, (int)x2, (int)y2) {}

    BOOL IsEmpty() const { return m_x1 == 0 && m_y1 == 0 && m_x2 == 0 && m_y2 == 0; }
    // Outside both the x and the y range of the ends: no; otherwise the
    // carrying line's IsNear.
    BOOL HitTest(POINT p) const;
    RECT EndPoints() const;

    CStraightLine m_line;
    int m_x1, m_y1, m_x2, m_y2;
};

// The intersection of two rectangles (empty when they do not meet).
RECT IntersectRects(const RECT& a, const RECT& b);
// The image of a trading mark: 91 + kind (0..2), plus 3 with flag 0x100.
int GetTradeMarkImage(int nKind, DWORD dwFlags);
