// The trend page and the mouse: the axis labels follow the mouse over the
// panes, the cursor follows when it is on, every move over a marked minute
// arms the hover tip of its information items (shown once the mouse rests
// 400 ms, hidden 3 s later; a move elsewhere in the rest leaves it hidden)
// and a click opens the minute's first item.
#include "chart/trend/CutStockTrend.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/painter/FigurePainter.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {
const char INFO_TIP_TITLE[] = "个股信息地雷";
enum
{
    LABEL_HEIGHT = 16,     // the requested height of an axis label
    TIME_LABEL_HALF = 40,  // half the requested width of the time label
};
const DWORD PAGE_STYLE_HISTORY = 0x84000;   // recalled or history-day pages
} // namespace

namespace {
// The drawing area of a figure (its painter's, else its rectangle).
RECT DrawAreaOf(CKqBase* pFigure)
{
    RECT rect = {0, 0, 0, 0};
    if (pFigure == NULL)
        return rect;
    CKqMinuteFigure* pMinute = dynamic_cast<CKqMinuteFigure*>(pFigure);
    if (pMinute != NULL && pMinute->GetPainter() != NULL)
        return pMinute->GetPainter()->GetDrawRect();
    return pFigure->m_rect;
}
} // namespace

int CCutStockTrend::OnMouseMove(int nA, int x, int y, int nB)
{
    if (m_pView == NULL || m_pTrendFigure == NULL || m_pStock == NULL)
        return 0;
    const POINT point = {x, y};
    const RECT top = DrawAreaOf(m_pTopFigure != NULL ? m_pTopFigure : m_pTrendFigure);
    const RECT bottom = DrawAreaOf(m_pBottomFigure != NULL ? m_pBottomFigure : m_pTrendFigure);
    const RECT area = {top.left, top.top, top.right, bottom.bottom};
    if (!::PtInRect(&area, point))
    {
        // Outside the panes: no cursor, the whole day again.
        HideCursorLabels();
        DropInfoTip();
        if (m_nCursorIndex >= 0 && m_lCursorMode != 0)
            MoveCursor(-1, -1);
        m_nCursorY = -1;
        m_nViewWindow = -1;
        ResetView(m_pView);
        return CCutBase::OnMouseMove(nA, x, y, nB);
    }
    const int nIndex = TrackMouse(point, m_pView, m_lCursorMode != 0 ? 1 : 0);
    PlaceCursorLabels(x, y, nIndex);
    ArmInfoTip(point);
    return 1;
}

int CCutStockTrend::TrackDrag(int nFlags, int x, int y, int nB)
{
    if (CCutBase::TrackDrag(nFlags, x, y, nB) != 0)
        return 1;
    const POINT point = {x, y};
    return ShowInfoMine(point);
}

int CCutStockTrend::TrackMouse(POINT point, CKqView* pView, int bMove)
{
    CKqBase* pFigure = NULL;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_figures[i]);
        if (pChild != NULL && pChild->IsVisible() && ::PtInRect(&pChild->m_rect, point) &&
            dynamic_cast<CKqMinuteFigure*>(pChild) != NULL)
        {
            pFigure = pChild;
            break;
        }
    }
    if (pFigure == NULL)
        pFigure = m_pTrendFigure;
    CKqMinuteFigure* pMinute = dynamic_cast<CKqMinuteFigure*>(pFigure);
    if (pMinute == NULL)
        return -1;
    const int nIndex = pMinute == m_pTrendFigure ? (int)m_pTrendFigure->PointToValue(point.x, point.y).x
                                                : (int)pMinute->PointToDataPoint(point.x, point.y).x;
    if (nIndex < 0 || nIndex >= m_nPointCapacity)
        return -1;
    if (bMove && (pView == NULL || pView->GetViewMode() == 0) && !IsStyle(PAGE_STYLE_HISTORY))
    {
        MoveCursor(std::min(nIndex, std::max(0, m_nPointCount - 1)), point.y);
    }
    return nIndex;
}

void CCutStockTrend::ResetView(CKqView*)
{
    if (m_nViewWindow == 0)
        return;
    m_nViewWindow = 0;
    // Every figure from point 0; the view repaints only when one moved.
    bool bMoved = false;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL || pFigure->GetFirstBar() <= 0)
            continue;
        pFigure->SetFirstBar(NULL, 0);
        bMoved = true;
    }
    if (bMoved)
        RedrawView();
}

void CCutStockTrend::PlaceCursorLabels(int x, int y, int nIndex)
{
    if (m_pView == NULL)
        return;
    if (m_pAuxFirst == NULL || m_pAuxSecond == NULL)
    {
        m_cAuxFlag = 1;
        CreateAuxFigures(m_pView);
    }
    CDrawCursorLabel* pValue = dynamic_cast<CDrawCursorLabel*>(m_pAuxFirst);
    CDrawCursorLabel* pTime = dynamic_cast<CDrawCursorLabel*>(m_pAuxSecond);
    if (pValue == NULL || pTime == NULL)
        return;
    // The price at the row, over the price pane; the time of the point.
    const RECT price = DrawAreaOf(m_pTrendFigure);
    const RECT bottom = DrawAreaOf(m_pBottomFigure != NULL ? m_pBottomFigure : m_pTrendFigure);
    CString strValue;
    if (y >= price.top && y < price.bottom)
    {
        // The plain price (its own reference: no rise or fall mark).
        const double dValue = m_pTrendFigure->PointToValue(x, y).y;
        const long lValue = (long)(dValue + (dValue >= 0 ? 0.5 : -0.5));
        FormatIntValue(lValue, lValue, (int)m_fPriceUnit, m_nDisplayDecimals, strValue, 0);
    }
    CString strTime, strScratch;
    if (nIndex >= 0 && nIndex < m_nPointCapacity)
        FormatTimeLabel(strTime, nIndex, strScratch, 1);
    const RECT valueRect = {m_rectClient.left, y - LABEL_HEIGHT / 2, price.left, y + LABEL_HEIGHT / 2};
    pValue->SetText(strValue);
    pValue->SetRect(&valueRect, m_pView);
    pValue->Show(strValue.IsEmpty() ? 0 : 1, m_pView);
    const RECT timeRect = {x - TIME_LABEL_HALF, bottom.bottom, x + TIME_LABEL_HALF, bottom.bottom + LABEL_HEIGHT};
    pTime->SetText(strTime);
    pTime->SetRect(&timeRect, m_pView);
    pTime->Show(strTime.IsEmpty() ? 0 : 1, m_pView);
}

void CCutStockTrend::HideCursorLabels()
{
    CKqDrawObj* apLabels[] = {m_pAuxFirst, m_pAuxSecond};
    for (CKqDrawObj* pLabel : apLabels)
        if (pLabel != NULL && pLabel->IsVisible())
        {
            pLabel->Show(0, m_pView);
            pLabel->SetRect(NULL, NULL);
        }
}

void CCutStockTrend::ArmInfoTip(POINT point)
{
    const bool bOff = IsStyle(PAGE_STYLE_HISTORY) || m_pView->GetViewMode() != 0;
    TrendInfoMine::ArmTip(m_pInfoTip, m_pView, INFO_TIP_TITLE, bOff ? CString() : GetInfoMineText(point), point,
                          m_rectClient);
}

void CCutStockTrend::DropInfoTip()
{
    TrendInfoMine::DropTip(m_pInfoTip, m_pView);
}
