/*
 * Tests points against a bounded piece of a line, and holds two small helpers for rectangles and
 * image numbers.
 */
#include "chart/linestudies/LineSegment.h"

CLineSegment::CLineSegment() : m_x1(0), m_y1(0), m_x2(0), m_y2(0)
{
}

CLineSegment::CLineSegment(int x1, int y1, int x2, int y2)
    : m_line(x1, y1, x2, y2), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
{
}

BOOL CLineSegment::HitTest(POINT p) const
{
    if (IsEmpty())
        return FALSE;
    const int xl = m_x1 < m_x2 ? m_x1 : m_x2, xh = m_x1 < m_x2 ? m_x2 : m_x1;
    const int yl = m_y1 < m_y2 ? m_y1 : m_y2, yh = m_y1 < m_y2 ? m_y2 : m_y1;
    // One range may be missed: a horizontal segment at y 50 still takes a hit at y 52, two pixels
    // off.
    const bool bOutX = p.x < xl || p.x > xh, bOutY = p.y < yl || p.y > yh;
    if (bOutX && bOutY)
        return FALSE;
    return m_line.IsNear(p);
}

RECT CLineSegment::EndPoints() const
{
    RECT r = {m_x1, m_y1, m_x2, m_y2};
    return r;
}

RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r;
    if (!::IntersectRect(&r, &a, &b))
        ::SetRectEmpty(&r);
    return r;
}

int GetTradeMarkImage(int nKind, DWORD dwFlags)
{
    // Unknown kinds get image 91; kind 2 with the flag gives 96.
    if (nKind < 0 || nKind > 2)
        return 91;
    return 91 + nKind + ((dwFlags & 0x100) ? 3 : 0);
}
