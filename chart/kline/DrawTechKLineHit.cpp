// Hit tests of CDrawTechKLine: the bar under a point by its body, and the
// painter's hit tests over the visible bars and the formula lines.
#include "chart/kline/DrawTechKLine.h"
#include "formula/FormulaLine.h"
#include <algorithm>

namespace {

// The painter's hit tests read its value axis; the figure's drawing leaves
// it in real values for the labels. The tests run on the range the bars and
// lines are drawn on, and the axis is given back afterwards.
class PainterRangeScope
{
public:
    PainterRangeScope(CFigurePainter* pPainter, double dBottom, double dTop, bool bFlipped)
        : m_pPainter(pPainter), m_saved(pPainter->GetAxisRange())
    {
        if (bFlipped)
            std::swap(dBottom, dTop);
        m_pPainter->SetAxisRange(dBottom, dTop, -1.0, -1.0, -1, -1, -1);
    }
    ~PainterRangeScope()
    {
        m_pPainter->SetAxisRange(m_saved.dMin, m_saved.dMax, -1.0, -1.0, -1, -1, -1);
    }

private:
    CFigurePainter* m_pPainter;
    AxisRange m_saved;
};

} // namespace

int CDrawTechKLine::HitBar(POINT pt, bool bFullHeight) const
{
    if (m_pBars == NULL || m_nDataCount <= 0 || m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top)
        return -1;
    if (m_valueMax.value == m_valueMin.value)
        return -1;
    const int nEnd = GetVisibleEnd();
    if (nEnd <= m_nFirstBar || m_positions.empty())
        return -1;
    const int nBody = (int)m_fBodyWidth;
    for (int i = m_nFirstBar; i < nEnd; ++i)
    {
        const size_t k = (size_t)(i - m_nFirstBar);
        if (k >= m_positions.size())
            break;
        RECT rect;
        rect.left = (long)(m_positions[k].x - nBody / 2);
        rect.right = rect.left + (nBody > 0 ? nBody : 1);
        if (bFullHeight)
        {
            rect.top = m_rect.top;
            rect.bottom = m_rect.bottom;
        }
        else
        {
            const KLineRecord& bar = m_pBars[i];
            const int yOpen = ValueToY((double)bar.lOpen), yClose = ValueToY((double)bar.lClose);
            rect.top = std::min(yOpen, yClose);
            rect.bottom = std::max(yOpen, yClose) + 1;
        }
        if (pt.x >= rect.left && pt.x < rect.right && pt.y >= rect.top && pt.y < rect.bottom)
            return i;
    }
    return -1;
}

int CDrawTechKLine::HitBars(POINT pt, DWORD dwFlags)
{
    if (m_pBars == NULL || m_pPainter == NULL)
        return -1;
    BarColours colours;
    GetBarColours(colours);
    KLineBarRequest request;
    if (FillBarRequest(request, colours) <= 0)
        return -1;
    PainterRangeScope scope(m_pPainter, GetBottomValue(), GetTopValue(), (m_wKindWord & TECH_KIND_FLIPPED) != 0);
    const int nHit = m_pPainter->HitTestBars(request, pt, 0, dwFlags);
    // The painter counts from the first visible bar.
    return nHit < 0 ? -1 : nHit + m_nFirstBar;
}

int CDrawTechKLine::HitLine(FormulaLine* pLine, int nLine, POINT pt, DWORD dwStyle)
{
    if (m_pPainter == NULL || !IsLineDrawable(pLine) || GetVisibleEnd() <= m_nFirstBar)
        return -1;
    BarColours colours;
    GetBarColours(colours);
    LineStyleItem pen;
    FormulaLineRequest request;
    FillLineRequest(request, pLine, nLine, pen, colours);
    request.nStyle |= (long)dwStyle;
    PainterRangeScope scope(m_pPainter, GetBottomValue(), GetTopValue(), (m_wKindWord & TECH_KIND_FLIPPED) != 0);
    return m_pPainter->HitTestFormulaLine(request, pt, 0, dwStyle);
}
