// The K-line page's cross-hair: shown and hidden with the program-wide chart
// option 0x200, moved bar by bar, drawn in XOR over the panes.
#include "chart/kline/CutTechAnalysis.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/viewhost/KqView.h"

namespace {

const DWORD CHART_OPTION_CROSS_HAIR = 0x200;
const int COLOR_PLACE_CURSOR_LINE = 40;   // "移动光标线"

} // namespace

void CCutTechAnalysis::ToggleCrossHair()
{
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOptions = pData != NULL ? pData->GetDisplayOptions() : 0;
    if ((dwOptions & CHART_OPTION_CROSS_HAIR) != 0)
    {
        MoveCursor(-1, -1, NULL);
        m_nCrossActive = -1;
        if (pData != NULL)
            pData->SetDisplayOptions(dwOptions & ~CHART_OPTION_CROSS_HAIR);
    }
    else
    {
        m_nCrossActive = 1;
        if (pData != NULL)
            pData->SetDisplayOptions(dwOptions | CHART_OPTION_CROSS_HAIR);
        // The cursor starts on the last bar until the mouse moves it.
        CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
        m_nCursorBar = -1;
        if (pMain != NULL && pMain->GetDataCount() > 0)
            MoveCursor(pMain->GetDataCount() - 1, -1, NULL);
    }
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

void CCutTechAnalysis::MoveCursor(int nBar, int y, CDC* pDC)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain != NULL && nBar >= pMain->GetDataCount())
        nBar = pMain->GetDataCount() - 1;
    // The height stays between the top pane's title and the time axis.
    if (y >= 0 && m_pTopFigure != NULL && m_pBottomFigure != NULL)
    {
        const int nTop = m_rect.top + m_pTopFigure->GetPainter()->GetMargins().top + 1;
        const int nBottom = m_rect.bottom - m_pBottomFigure->GetPainter()->GetMargins().bottom;
        y = y < nTop ? nTop : (y > nBottom ? nBottom : y);
    }
    // The same place again changes nothing (a hidden cross-hair still puts
    // the figures' cursors back on the last bar).
    if (nBar >= 0 && nBar == m_nCursorBar && y == m_nCrossY)
        return;
    if (pDC != NULL)
        DrawCrossLines(pDC);   // erases the old lines
    const int nFirstBefore = pMain != NULL ? pMain->GetFirstBar() : 0;
    m_nCursorBar = nBar;
    m_nCrossY = nBar < 0 ? -1 : y;
    // The figures follow the bar; without one (the cross-hair hidden) their
    // cursors go back to the last bar, which each keeps in view.
    if (nBar >= 0)
        MoveFigureCursors(nBar);
    else if (m_pCurHolder != NULL && m_pCurHolder->GetWorkingCount() > 0)
        MoveFigureCursors(m_pCurHolder->GetWorkingCount() - 1);
    // A cursor past either end scrolled the bars: the panes follow.
    if (pMain != NULL && pMain->GetFirstBar() != nFirstBefore)
        SyncFirstBars();
    if (nBar >= 0 && m_nCrossActive > 0)
        UpdateCursorInfo();
    else if (nBar < 0)
        ShowDataWindow(NULL, 0);
    UpdateCostDistribution(NULL, -1);
    if (pDC != NULL)
        DrawCrossLines(pDC);
}

void CCutTechAnalysis::DrawCrossLines(CDC* pDC, RECT* pVertical, RECT* pHorizontal)
{
    if (pVertical != NULL)
        ::SetRectEmpty(pVertical);
    if (pHorizontal != NULL)
        ::SetRectEmpty(pHorizontal);
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (m_nCrossActive <= 0 || m_nCursorBar < 0 || pMain == NULL || m_pTopFigure == NULL ||
        m_pBottomFigure == NULL)
        return;
    const int x = (int)pMain->GetBarX(m_nCursorBar - pMain->GetFirstBar());
    if (x < 0)
        return;
    const RECT& top = m_pTopFigure->GetPainter()->GetMargins();
    const RECT& bottom = m_pBottomFigure->GetPainter()->GetMargins();
    const RECT vertical = {x, m_rect.top + top.top + 1, x + 1, m_rect.bottom - bottom.bottom};
    RECT horizontal = {0, 0, 0, 0};
    if (m_nCrossY >= 0 && m_cDisplayMode != 1 && m_cDisplayMode != 2)
        horizontal = RECT{m_rect.left + top.left + 1, m_nCrossY, m_rect.right - bottom.right, m_nCrossY + 1};
    if (pVertical != NULL)
        *pVertical = vertical;
    if (pHorizontal != NULL)
        *pHorizontal = horizontal;
    if (pDC == NULL || pDC->m_hDC == NULL)
        return;
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(COLOR_PLACE_CURSOR_LINE) : NULL;
    const COLORREF crLine = pItem != NULL ? pItem->GetColor() : RGB(128, 128, 128);
    const int nStyle = pItem != NULL && pItem->m_nPenStyle >= 0 && pItem->m_nPenStyle <= PS_DOT ? (int)pItem->m_nPenStyle
                                                                                               : PS_SOLID;
    HPEN hPen = ::CreatePen(nStyle, 1, crLine);
    HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, hPen);
    const int nOldRop = ::SetROP2(pDC->m_hDC, R2_XORPEN);
    ::MoveToEx(pDC->m_hDC, vertical.left, vertical.top, NULL);
    ::LineTo(pDC->m_hDC, vertical.left, vertical.bottom);
    if (!::IsRectEmpty(&horizontal))
    {
        ::MoveToEx(pDC->m_hDC, horizontal.left, horizontal.top, NULL);
        ::LineTo(pDC->m_hDC, horizontal.right, horizontal.top);
    }
    ::SetROP2(pDC->m_hDC, nOldRop);
    ::SelectObject(pDC->m_hDC, hOldPen);
    ::DeleteObject(hPen);
}
