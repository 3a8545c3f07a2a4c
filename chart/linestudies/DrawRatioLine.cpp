/*
 * Keeps the ratio slots that the derived tools draw from. A slot that is not positive stays in
 * place but counts as empty, so slot numbers remain stable for handles and segments.
 */
#include "chart/linestudies/DrawRatioLine.h"
#include <string.h>

CDrawRatioLine::CDrawRatioLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawLineObj(rect, pFigure)
{
    memset(m_adRatios, 0, sizeof(m_adRatios));
}

void CDrawRatioLine::InitRatios(const double* pDefaults, int nCount, LPCSTR lpszSection)
{
    memset(m_adRatios, 0, sizeof(m_adRatios));
    for (int i = 0; i < nCount && i < LINE_RATIO_SLOTS; i++)
        m_adRatios[i] = pDefaults[i];
    // Read last, so that values from the section can replace the built-in defaults.
    ReadPercent(lpszSection, m_adRatios, LINE_RATIO_SLOTS);
}

int CDrawRatioLine::PositiveCount() const
{
    int n = 0;
    for (double d : m_adRatios)
        if (d > 0)
            n++;
    return n;
}

double CDrawRatioLine::PositiveEntry(int i) const
{
    // An index outside the list also gives 0, so callers can test an entry without checking its
    // range first.
    return i >= 0 && i < LINE_RATIO_SLOTS && m_adRatios[i] > 0 ? m_adRatios[i] : 0.0;
}

void CDrawRatioLine::SerializeTail(CArchive& ar)
{
    // All twelve slots are stored, empty ones too, which fixes this part of the record at 96
    // bytes.
    for (double& d : m_adRatios)
    {
        if (ar.IsStoring())
            ar << d;
        else
            ar >> d;
    }
}

void CDrawRatioLine::DrawLabel(CDC* pDC, LPCSTR lpszText, const RECT& rect)
{
    const COLORREF crOld = ::SetTextColor(pDC->m_hDC, m_pen.lopnColor);
    const int nOldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    RECT r = rect;
    ::DrawTextA(pDC->m_hDC, lpszText, -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    ::SetBkMode(pDC->m_hDC, nOldMode);
    ::SetTextColor(pDC->m_hDC, crOld);
}
