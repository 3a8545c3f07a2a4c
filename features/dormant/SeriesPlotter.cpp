#include "features/dormant/SeriesPlotter.h"

void SeriesPlotter::DrawGrid(CDC* pDC, COLORREF crGrid) const
{
    CPen pen(PS_DOT, 1, crGrid);
    CPen* pOld = pDC->SelectObject(&pen);
    const int nWidth = m_rc.right - m_rc.left;
    const int nHeight = m_rc.bottom - m_rc.top;
    for (int i = 1; i < 6; i++)
    {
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
    pDC->SelectObject(pOld);
}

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

void SeriesPlotter::DrawLine(CDC* pDC, const long* pValues, const float* pX, int nCount, long lBottom, long lTop,
                             COLORREF crColor) const
{
    if (nCount <= 0 || lTop <= lBottom)
        return;
    CPen pen(PS_SOLID, 1, crColor);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo((int)pX[0], ValueToY(pValues[0], lBottom, lTop));
    if (nCount == 1)
        pDC->LineTo((int)pX[0] + 1, ValueToY(pValues[0], lBottom, lTop));
    for (int i = 1; i < nCount; i++)
        pDC->LineTo((int)pX[i], ValueToY(pValues[i], lBottom, lTop));
    pDC->SelectObject(pOld);
}

void SeriesPlotter::DrawBars(CDC* pDC, const long* pValues, const float* pX, int nCount, long lBottom, long lTop,
                             COLORREF crColor) const
{
    if (nCount <= 0 || lTop <= lBottom)
        return;
    CPen pen(PS_SOLID, 1, crColor);
    CPen* pOld = pDC->SelectObject(&pen);
    const int yBase = ValueToY(lBottom, lBottom, lTop);
    for (int i = 0; i < nCount; i++)
    {
        const int x = (int)pX[i];
        pDC->MoveTo(x, yBase);
        pDC->LineTo(x, ValueToY(pValues[i], lBottom, lTop) - 1);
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
    const CSize size = pDC->GetTextExtent(strText);
    pDC->TextOut(xRight - size.cx, yTop, strText);
}
