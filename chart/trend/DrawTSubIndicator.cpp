/*
 * Keeps the value range, cursor and title row for panes that derive from it. A derived OnUpdate
 * stores its point count, passes its values to WidenRange and hands the result to Finish, which
 * sets the step and repaint area and tells the view. A derived Draw opens with BeginPane, draws
 * its curves, calls DrawTitleLine and must close with EndDraw.
 */
#include "chart/trend/DrawTSubIndicator.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

CDrawTSubIndicator::CDrawTSubIndicator(const RECT& rect, LPCSTR lpszName, int nAxisTextPlace)
    : CDrawTechKLine(rect, -1, 2), m_lPointCount(0), m_lTop(0), m_lBottom(0), m_dValueStep(0.0), m_nCursor(-1)
{
    // The title row has its own strip over the pane, as the volume pane's.
    m_pPainter->AddFlags(FP_FINE_DOTS | FP_MARGIN_TOP);
    m_pPainter->SetColorRef(FPC_AXIS_TEXT, CFigurePainter::ColorItem(nAxisTextPlace));
    SetName(lpszName);
}

CDrawTSubIndicator::~CDrawTSubIndicator()
{
}

void CDrawTSubIndicator::Recalc()
{
    CDrawTechKLine::Recalc();
    if (GetRowCount() >= 1 && m_lPointCount >= 1)
        m_dValueStep = (double)(long)(m_lTop - m_lBottom) / GetRowCount();
}

void CDrawTSubIndicator::ClearRange()
{
    // Both ends restart at 0, and WidenRange only moves them outwards, so the range keeps
    // containing 0: values 150 and 230 give 0 to 230.
    m_lTop = m_lBottom = 0;
    m_dValueStep = 0.0;
    m_nCursor = -1;
}

bool CDrawTSubIndicator::WidenRange(const long* pValues, int nFrom, int nTo)
{
    const long lTop = m_lTop, lBottom = m_lBottom;
    for (int i = nFrom < 0 ? 0 : nFrom; pValues != NULL && i < nTo; ++i)
    {
        // The marker for a missing value would otherwise become the top of the axis.
        if (pValues[i] == TREND_NO_VALUE)
            continue;
        if (pValues[i] > m_lTop)
            m_lTop = pValues[i];
        if (pValues[i] < m_lBottom)
            m_lBottom = pValues[i];
    }
    return lTop != m_lTop || lBottom != m_lBottom;
}

void CDrawTSubIndicator::Finish(bool bChanged, CKqView* pView)
{
    // A new range moves the whole scale, so the entire pane is repainted; otherwise the drawing
    // rectangle is enough and the step still holds.
    if (bChanged)
    {
        if (GetRowCount() > 0)
            m_dValueStep = (double)(long)(m_lTop - m_lBottom) / GetRowCount();
        m_rectRepaint = m_rect;
    }
    else
        m_rectRepaint = m_pPainter->GetDrawRect();
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

bool CDrawTSubIndicator::BeginPane(CDC* pDC, long lUnit, long lDecimals)
{
    // On false the painter has not been started, so the caller must not call EndDraw.
    if (pDC == NULL || GetRowCount() < 1 || GetDataCount() < 1 || !IsVisible())
        return false;
    m_pPainter->BeginDraw(pDC);
    m_pPainter->SetAxisRange(m_lBottom, m_lTop, m_dValueStep, 0.0, lUnit, lDecimals, 0);
    m_pPainter->DrawGrid();
    m_pPainter->DrawFrameAndAxes(false);
    return true;
}

void CDrawTSubIndicator::DrawTitleLine()
{
    TitleValueItem aItems[4];
    const int n = GetTitleItems(m_nCursor, aItems, 4);
    if (n <= 0)
        return;
    // One slot more than the items, so a null entry always ends the list.
    TitleValueItem* apItems[5] = {};
    for (int i = 0; i < n; ++i)
        apItems[i] = &aItems[i];
    m_pPainter->DrawTitleItems(apItems);
}

int CDrawTSubIndicator::SetCursor(int nIndex, CKqView*, CDC* pDC)
{
    MoveCursorTo(nIndex, NULL, pDC);
    // Set before DrawTitleLine, which reads it. With no points a negative index gives -1. The
    // cursor moves even when nothing is drawn and 0 is returned.
    m_nCursor = nIndex < 0 ? m_lPointCount - 1 : nIndex;
    if (pDC == NULL || m_rect.bottom - m_rect.top < 1)
        return 0;
    m_pPainter->BeginDraw(pDC);
    DrawTitleLine();
    m_pPainter->EndDraw();
    return 1;
}
