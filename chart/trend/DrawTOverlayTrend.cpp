/*
 * Draws a further price series over a price pane, so it sets an axis but paints no grid or frame.
 * Draw derives the axis ends from the overlay's base price and the axis mode and ratio, which it
 * reads through pointers on each paint. A static selection links HitLegend and Draw: a click
 * stores the index, and Draw widens the pen of the overlay with that index.
 */
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

// One value serves all overlays, so selecting one deselects the others; -1 matches no index from 0
// up.
short CDrawTOverlayTrend::s_nSelectedOverlay = -1;

CDrawTOverlayTrend::CDrawTOverlayTrend(const RECT& rect, DWORD dwExtraPainterFlags)
    : CDrawTStockTrend(rect, dwExtraPainterFlags), m_lOverlayPointCount(0), m_pOverlayPoints(NULL),
      m_plOverlayVolumes(NULL), m_plOverlayAverages(NULL), m_lLastCumVolume(0), m_dCumAmount(0.0),
      m_pColorItem(NULL), m_lOverlayIndex(0), m_bPageMultiDay(false)
{
    m_alSpare[0] = m_alSpare[1] = 0;
}

CDrawTOverlayTrend::~CDrawTOverlayTrend()
{
    ReleaseBuffers();
}

void CDrawTOverlayTrend::ReleaseBuffers()
{
    FreeTrendBuffer(m_pOverlayPoints);
    FreeTrendBuffer(m_plOverlayVolumes);
    FreeTrendBuffer(m_plOverlayAverages);
    // The pointers end as NULL, so a second call, such as the one in the destructor, finds no
    // stale buffer.
    m_pOverlayPoints = NULL;
    m_plOverlayVolumes = NULL;
    m_plOverlayAverages = NULL;
}

void CDrawTOverlayTrend::Move(const RECT* pRect)
{
    CKqDrawObj::SetRect(pRect, NULL);
}

int CDrawTOverlayTrend::HitLegend(DWORD dwPackedRect, int x, int y)
{
    const RECT inner = m_pPainter->GetTitleRect();
    const int nLeft = (int)LOWORD(dwPackedRect), nWidth = (int)HIWORD(dwPackedRect);
    // A packed value of 0x00500064 means left 100 and width 80. PtInRect leaves out the right and
    // bottom edges, so x from 100 to 179 hits.
    const RECT hit = {nLeft, inner.top, nLeft + nWidth, inner.top + 20};
    const POINT pt = {x, y};
    if (!::PtInRect(&hit, pt))
        return 0;
    SetSelected((int)m_lOverlayIndex);
    if (GetView() != NULL)
        GetView()->OnObjectChanged(this);
    return 1;
}

void CDrawTOverlayTrend::Draw(CDC* pDC, int, int)
{
    const int nRows = (int)GetRowCount();
    if (pDC == NULL || nRows < 1 || GetDataCount() < 1)
        return;
    const int nHalf = nRows / 2;
    // On a shared axis each half covers the ratio of the overlay's own base: base 2000, ratio 0.05
    // and 4 rows give a step of 50 and an axis from 1900 to 2100. In the multi-day branch the
    // value behind m_pAxisRatio is the step itself.
    double dStep = m_dValueStep;
    if (m_pAxisMode != NULL && m_pAxisRatio != NULL && *m_pAxisMode != TREND_AXIS_OWN && nHalf > 0)
        dStep = 2.0 * m_lBasePrice * *m_pAxisRatio / (2.0 * nHalf);
    else if (m_pAxisRatio != NULL && m_bPageMultiDay)
        dStep = *m_pAxisRatio;
    m_lDrawnBottom = (long)(m_lBasePrice - nHalf * dStep + 0.5);
    m_lDrawnTop = (long)(m_lBasePrice + nHalf * dStep + 0.5);
    m_pPainter->BeginDraw(pDC);
    m_pPainter->SetAxisRange(m_lDrawnBottom, m_lDrawnTop, dStep, m_lBasePrice, m_nValueUnit, m_nDecimals, 0);
    const int n = TrendDrawCount(*this, m_lOverlayPointCount);
    if (n > 0 && m_pOverlayPoints != NULL && m_lDrawnTop > m_lDrawnBottom)
    {
        // The highlighted overlay is drawn twice as wide.
        LineStyleItem pen;
        // A local copy is widened, so the colour item itself stays unchanged; the copy has to live
        // until DrawMarkedCurve returns. Widths 0 and 1 both become 2.
        pen.CopyFrom(m_pColorItem);
        if (IsSelected())
            pen.m_nPenWidth = pen.m_nPenWidth < 2 ? 2 : pen.m_nPenWidth * 2;
        CurveRequest request = TrendCurve(*this, m_pOverlayPoints + GetFirstBar(), n, m_lDrawnBottom, m_lDrawnTop,
                                          TREND_COLOR_PRICE);
        request.pPen = &pen;
        m_pPainter->DrawMarkedCurve(request);
    }
    m_pPainter->EndDraw();
}
