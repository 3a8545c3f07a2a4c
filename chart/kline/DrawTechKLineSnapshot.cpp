// A picture of a K-line figure centred on one bar, drawn into a foreign
// rectangle (the page's preview): the figure lays itself out in the
// rectangle at zoom level 8 without margins, draws its bars and lines, and
// marks the bar with a dotted yellow line through its centre (the x of the
// bar's position); then its own layout comes back.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/painter/FigurePainter.h"
#include "fw/afxwin.h"
#include <algorithm>

namespace {

const DWORD STYLE_SNAPSHOT = 0x8000000;
const int SNAPSHOT_ZOOM_LEVEL = 8;
const COLORREF SNAPSHOT_LINE_COLOUR = RGB(255, 255, 0);

} // namespace

void CDrawTechKLine::DrawSnapshot(CDC* pDC, int nBar, const RECT& rect)
{
    m_nSnapshotLineX = -1;
    if (pDC == NULL || m_pPainter == NULL || m_pObject == NULL || IsTimeAxis() || m_nDataCount <= 0)
        return;
    // What the picture changes.
    const DWORD dwStyle = m_dwStyle;
    const RECT margins = m_pPainter->GetMargins();
    const CRect rectOwn = m_rect;
    const float fBarWidth = m_fBarWidth, fBodyWidth = m_fBodyWidth;
    const int nLevel = m_nZoomLevel, nFirst = m_nFirstBar;
    const bool bFreeWidth = m_bFreeWidth;

    m_cInSnapshot = 1;
    m_dwStyle |= STYLE_SNAPSHOT;
    const RECT none = {0, 0, 0, 0};
    m_pPainter->SetMarginRect(none);
    m_rect = rect;
    m_nZoomLevel = SNAPSHOT_ZOOM_LEVEL;
    m_bFreeWidth = false;
    ApplyBodyRule(ZoomWidth(SNAPSHOT_ZOOM_LEVEL, m_bReduced), m_bReduced);
    Recalc();
    // The bar in the middle.
    int nStart = nBar - (m_nVisibleCount - 1) / 2;
    nStart = std::max(0, std::min(nStart, (int)m_nDataCount - 1));
    m_nFirstBar = nStart;
    Recalc();
    m_pPainter->SetSecondAxisRange(m_nFirstBar, -1.0, -1.0, -1.0, -1, -1, -1);
    CalcVisibleRange();
    double dBottom = GetBottomValue(), dTop = GetTopValue();
    if (m_wKindWord & TECH_KIND_FLIPPED)
        std::swap(dBottom, dTop);
    m_valueMin.value = dBottom;
    m_valueMax.value = dTop;
    m_pPainter->SetAxisRange(dBottom, dTop, 0.0, 0.0, IsPriceFigure() && m_nValueUnit > 0 ? m_nValueUnit : 1,
                             m_nDecimals, 1);
    DrawFormula(pDC);
    // The line through the bar's centre.
    const int k = nBar - m_nFirstBar;
    if (k >= 0 && k < m_nVisibleCount && k < (int)m_xArray.size())
    {
        m_nSnapshotLineX = (int)m_xArray[(size_t)k];
        CPen pen(PS_DOT, 1, SNAPSHOT_LINE_COLOUR);
        CPen* pOldPen = pDC->SelectObject(&pen);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        pDC->MoveTo(m_nSnapshotLineX, rect.top);
        pDC->LineTo(m_nSnapshotLineX, rect.bottom);
        pDC->SetBkMode(nOldMode);
        pDC->SelectObject(pOldPen);
    }
    // The figure's own layout again.
    m_pPainter->SetMarginRect(margins);
    m_rect = rectOwn;
    m_nZoomLevel = nLevel;
    m_bFreeWidth = bFreeWidth;
    m_fBarWidth = fBarWidth;
    m_fBodyWidth = fBodyWidth;
    m_nFirstBar = nFirst;
    m_dwStyle = dwStyle;
    m_cInSnapshot = 0;
    Recalc();
    m_nFirstBar = nFirst;
    m_pPainter->SetSecondAxisRange(m_nFirstBar, -1.0, -1.0, -1.0, -1, -1, -1);
    CalcVisibleRange();
    dBottom = GetBottomValue();
    dTop = GetTopValue();
    if (m_wKindWord & TECH_KIND_FLIPPED)
        std::swap(dBottom, dTop);
    m_valueMin.value = dBottom;
    m_valueMax.value = dTop;
}
