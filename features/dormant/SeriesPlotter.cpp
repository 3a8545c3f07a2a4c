/*
 * Draws integer series into a fixed plot rectangle by turning values into pixel rows and merging
 * neighbouring points that share a pixel column. Lines and bars both scale through ValueToY, so
 * they line up on the same chart. Points are merged only while they follow each other, so the x
 * positions should come in order.
 */
#include "features/dormant/SeriesPlotter.h"
#include <vector>

void SeriesPlotter::DrawGrid(CDC* pDC, COLORREF crGrid) const
{
    CPen pen(PS_DOT, 1, crGrid);
    CPen* pOld = pDC->SelectObject(&pen);
    const int nWidth = m_rc.right - m_rc.left;
    const int nHeight = m_rc.bottom - m_rc.top;
    for (int i = 1; i < 6; i++)
    {
        // Multiplying before dividing keeps the rounding from adding up: for a width of 100 the
        // fifth line is at 500 / 6 = 83, not at 5 * 16 = 80.
        const int x = m_rc.left + nWidth * i / 6;
        pDC->MoveTo(x, m_rc.top);
        pDC->LineTo(x, m_rc.bottom);
    }
    for (int j = 1; j < 4; j++)
    {
        const int y = m_rc.top + nHeight * j / 4;
        pDC->MoveTo(m_rc.left, y);
        pDC->LineTo(m_rc.right, y);
    }
    // The old pen goes back first, because the local pen is destroyed on return and must not still
    // be selected then.
    pDC->SelectObject(pOld);
}

// Rows grow downward, so lBottom maps to the last row, bottom - 1, and lTop to the first. In a
// rectangle from 0 to 101 with values from 0 to 100, the value 25 gives 100 - 25 * 100 / 100 = 75.
// Values outside the range are held at the edge, and an empty range gives the last row.
int SeriesPlotter::ValueToY(long lValue, long lBottom, long lTop) const
{
    const double dSpan = (double)lTop - (double)lBottom;
    const int nHeight = m_rc.bottom - m_rc.top - 1;
    if (dSpan <= 0)
        return m_rc.bottom - 1;
    double dY = (m_rc.bottom - 1) - ((double)lValue - lBottom) * nHeight / dSpan;
    if (dY < m_rc.top)
        dY = m_rc.top;
    if (dY > m_rc.bottom - 1)
        dY = m_rc.bottom - 1;
    return (int)dY;
}

// Points that fall on one pixel column are drawn as the one vertical stroke
// their connected line would make there: from the first through the lowest
// and highest to the last value. The pixels are those of the full line; a
// day of samples in a screen's width costs a few thousand segments.
void SeriesPlotter::DrawLine(CDC* pDC, const long* pValues, const float* pX, int nCount, long lBottom, long lTop,
                             COLORREF crColor) const
{
    if (nCount <= 0 || lTop <= lBottom)
        return;
    std::vector<POINT> points;
    points.reserve((size_t)(m_rc.right - m_rc.left) * 4 + 8);
    int i = 0;
    while (i < nCount)
    {
        const int x = (int)pX[i];
        const int yFirst = ValueToY(pValues[i], lBottom, lTop);
        int yMin = yFirst, yMax = yFirst, yLast = yFirst;
        int j = i + 1;
        for (; j < nCount && (int)pX[j] == x; j++)
        {
            yLast = ValueToY(pValues[j], lBottom, lTop);
            if (yLast < yMin)
                yMin = yLast;
            if (yLast > yMax)
                yMax = yLast;
        }
        points.push_back(POINT{x, yFirst});
        // Rows 50, 70, 20, 40 in one column become the points 50, 20, 70, 40. A column whose
        // values share one row needs just its first point.
        if (yMin != yFirst || yMax != yFirst || yLast != yFirst)
        {
            points.push_back(POINT{x, yMin});
            points.push_back(POINT{x, yMax});
            points.push_back(POINT{x, yLast});
        }
        i = j;
    }
    // Polyline needs at least two points, so a lone one gets a neighbour one pixel to the right.
    if (points.size() == 1)
        points.push_back(POINT{points[0].x + 1, points[0].y});
    CPen pen(PS_SOLID, 1, crColor);
    CPen* pOld = pDC->SelectObject(&pen);
    ::Polyline(pDC->m_hDC, points.data(), (int)points.size());
    pDC->SelectObject(pOld);
}

// One bar per pixel column: the highest of the points on it.
void SeriesPlotter::DrawBars(CDC* pDC, const long* pValues, const float* pX, int nCount, long lBottom, long lTop,
                             COLORREF crColor) const
{
    if (nCount <= 0 || lTop <= lBottom)
        return;
    CPen pen(PS_SOLID, 1, crColor);
    CPen* pOld = pDC->SelectObject(&pen);
    const int yBase = ValueToY(lBottom, lBottom, lTop);
    int i = 0;
    while (i < nCount)
    {
        const int x = (int)pX[i];
        int yTop = ValueToY(pValues[i], lBottom, lTop);
        int j = i + 1;
        for (; j < nCount && (int)pX[j] == x; j++)
        {
            const int y = ValueToY(pValues[j], lBottom, lTop);
            // The smaller y is the higher point on the screen.
            if (y < yTop)
                yTop = y;
        }
        pDC->MoveTo(x, yBase);
        // LineTo leaves out its end pixel, so aiming one row higher includes yTop and gives a
        // value at the bottom a bar of one pixel.
        pDC->LineTo(x, yTop - 1);
        i = j;
    }
    pDC->SelectObject(pOld);
}

void SeriesPlotter::DrawMessage(CDC* pDC, const RECT& rcClient, LPCSTR lpszText, CFont* pFont)
{
    pDC->FillSolidRect(&rcClient, RGB(220, 240, 220));
    CFont* pOld = pDC->SelectObject(pFont);
    pDC->SetTextColor(RGB(150, 85, 215));
    pDC->SetBkMode(TRANSPARENT);
    RECT rc = rcClient;
    pDC->DrawText(lpszText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOld);
}

void SeriesPlotter::DrawRightAligned(CDC* pDC, int xRight, int yTop, const CString& strText, COLORREF crColor)
{
    pDC->SetTextColor(crColor);
    // The width is measured in the font now selected, so the caller selects the label font first.
    const CSize size = pDC->GetTextExtent(strText);
    pDC->TextOut(xRight - size.cx, yTop, strText);
}
