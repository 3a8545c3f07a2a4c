// Zoom events of CDrawTechKLine: a bar width or a bar count set by the page
// (a range zoom and its way back), and the drag zoom along the time axis.
#include "chart/kline/DrawTechKLine.h"
#include "base/AddressField.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/viewhost/KqView.h"
#include <math.h>

namespace {

const float MAX_BAR_WIDTH = 80.0f;
const float MAX_REDUCED_BAR_WIDTH = 180.0f;

} // namespace

void CDrawTechKLine::ApplyDragBodyRule(float fWidth)
{
    m_fBarWidth = fWidth;
    float fBody = fWidth - 1;
    if (fBody > 3)
        fBody = floorf((fWidth - 1) * 0.75f);
    if (fBody >= fWidth)
        fBody = fWidth - 1;
    m_fBodyWidth = fBody > 0 ? fBody : 0.0f;
    m_bFreeWidth = true;
}

int CDrawTechKLine::OnZoomEvent(const TechZoomRecord& event)
{
    if (IsTimeAxis() || event.fAmount == 0.0f)
        return 0;
    switch (event.cCode)
    {
    case TECH_ZOOM_BARS:
    case TECH_ZOOM_WIDTH:
    {
        const float fWidth =
            event.cCode == TECH_ZOOM_BARS ? (float)(m_rect.right - m_rect.left - 2) / event.fAmount : event.fAmount;
        if (!(fWidth > 0.0f))
            return 0;
        ApplyDragBodyRule(fWidth);
        m_nCursorBar = (int)event.fCursor;
        if (m_nCursorBar >= m_nDataCount)
            m_nCursorBar = m_nDataCount - 1;
        break;
    }
    case TECH_ZOOM_DRAG:
    case TECH_ZOOM_DRAG_SAVED:
        return DragZoom(event);
    default:
        break;
    }
    Recalc();
    // The cursor bar (a selection's last bar) ends the view when it would
    // fall before the first visible bar.
    if (m_nCursorBar >= 0 && m_nCursorBar < m_nFirstBar && m_nVisibleCount > 0)
        SetFirstBar(NULL, m_nCursorBar - m_nVisibleCount + 1 > 0 ? m_nCursorBar - m_nVisibleCount + 1 : 0);
    m_rectRepaint = m_rect;
    if (m_pParent != NULL)
        m_pParent->OnChildChanged(this);
    return 1;
}

int CDrawTechKLine::DragZoom(const TechZoomRecord& event)
{
    const int a = abs(GetVisibleEnd() - m_nFirstBar);
    if (a == 0)
        return 0;
    const float fWidth = m_fBarWidth + event.fAmount / (float)a;
    if (fWidth == m_fBarWidth || fWidth <= 0.0f || fWidth > (m_bReduced ? MAX_REDUCED_BAR_WIDTH : MAX_BAR_WIDTH))
        return 0;
    ApplyDragBodyRule(fWidth);
    Recalc();
    m_rectRepaint = m_rect;
    if (m_pParent != NULL)
        m_pParent->OnChildChanged(this);
    return 1;
}

TechZoomRecord CDrawTechKLine::SaveViewState() const
{
    TechZoomRecord state;
    state.cCode = TECH_ZOOM_WIDTH;
    state.fAmount = m_fBarWidth;
    state.fCursor = (float)m_nCursorBar;
    state.dwChain = 0;
    return state;
}

int CDrawTechKLine::OnRangeSelected(int x1, int y1, int x2, int y2, int nCode)
{
    m_rectRepaint = m_rect;
    // At the widest bars there is nothing more to zoom into.
    if (m_fBarWidth >= (m_bReduced ? MAX_REDUCED_BAR_WIDTH : MAX_BAR_WIDTH))
    {
        if (m_pParent != NULL)
            m_pParent->OnChildChanged(this);
        return 0;
    }
    const POINT a = {x1, y1}, b = {x2, y2};
    int nFirst = PointToBar(a, 1);
    int nLast = PointToBar(b, 1);
    if (nLast < 0)
        nLast = GetVisibleEnd() - 1;
    if (nFirst < 0)
        nFirst = m_nFirstBar;
    if (nFirst > nLast)
    {
        const int t = nFirst;
        nFirst = nLast;
        nLast = t;
    }
    const int nSpan = nLast - nFirst + 1;
    if (nSpan <= 1)
    {
        // A single bar only repaints.
        if (m_pParent != NULL)
            m_pParent->OnChildChanged(this);
        return 0;
    }
    m_savedView = SaveViewState();
    m_selection.cCode = TECH_ZOOM_BARS;
    m_selection.fAmount = (float)nSpan;
    m_selection.fCursor = (float)nLast;
    m_selection.dwChain = AddressToField32(&m_savedView);
    CKqView* pView = GetView();
    if (nCode == TRACK_CODE_SELECT || nCode == TRACK_CODE_ZOOM_SELECT)
    {
        // The right-button drag: the range menu (放大, 阶段统计, 区间数据复制).
        HWND hWnd = pView != NULL ? pView->GetHwnd() : NULL;
        if (hWnd != NULL)
            ::SendMessage(hWnd, WM_RBUTTONUP, RANGE_MENU_CODE, 0);
        return 1;
    }
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
    if (pPage != NULL)
        pPage->OnPageKey(1025, (LPARAM)&m_selection);
    return 1;
}
