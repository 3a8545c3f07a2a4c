// The movement of a range drag on a K-line figure (drag scrolling along the
// time axis, the drag zoom that widens or narrows the bars) and the commands
// of the range menu.
#include "chart/kline/DrawTechKLine.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/viewhost/KqView.h"

namespace {

const int PAGE_MESSAGE_DRAG_ZOOM = 1024;
const int PAGE_MESSAGE_RANGE_ZOOM = 1025;
const DWORD CHART_OPTION_RIGHT_ALIGNED = 0x20;   // the bars are laid out from the right edge

} // namespace

int CDrawTechKLine::OnTrackRange(int nMode, int x1, int y1, int x2, int y2, int nCode)
{
    POINT a = {x1, y1}, b = {x2, y2};
    CKqView* pView = GetView();
    if (pView != NULL)
    {
        pView->DeviceToLogicalPoint(&a);
        pView->DeviceToLogicalPoint(&b);
    }
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
    // Narrowing the bars brings in more of them at the end the layout grows
    // to: nothing is left to bring in once the visible range reaches the
    // end of the data (the start with right-aligned bars).
    if ((nCode == TRACK_CODE_MOVE || nCode == TRACK_CODE_FIRST_MOVE || nCode == TRACK_CODE_DATE_RIGHT) &&
        b.x < a.x && ReachesGrowingEnd())
        return 0;
    switch (nCode)
    {
    case TRACK_CODE_DATE_LEFT:
        return DragScroll(a, b);
    case 0:
        return nMode != 2 ? DragScroll(a, b) : 0;
    case TRACK_CODE_FIRST_MOVE:
    {
        if (pPage == NULL)
            return 0;
        TechZoomRecord reset = TechZoomRecord();
        reset.cCode = TECH_ZOOM_RESET_STACK;
        return pPage->OnPageKey(PAGE_MESSAGE_DRAG_ZOOM, (LPARAM)&reset);
    }
    case TRACK_CODE_MOVE:
    case TRACK_CODE_DATE_RIGHT:
    {
        // Dragged to the right the bars widen.
        const float fDistance = (float)(b.x - a.x);
        if (pPage == NULL || fDistance == 0.0f || m_fBarWidth <= 0.0f)
            return 0;
        m_savedView.cCode = TECH_ZOOM_DRAG_SAVED;
        m_savedView.fAmount = m_fBarWidth;
        m_savedView.fCursor = (float)GetVisibleEnd();
        m_savedView.dwChain = 0;
        m_selection.cCode = TECH_ZOOM_DRAG;
        m_selection.fAmount = fDistance;
        m_selection.fCursor = (float)GetVisibleEnd();
        m_selection.dwChain = AddressToField32(&m_savedView);
        return pPage->OnPageKey(PAGE_MESSAGE_DRAG_ZOOM, (LPARAM)&m_selection);
    }
    default:
        return 0;
    }
}

bool CDrawTechKLine::ReachesGrowingEnd() const
{
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL && (pData->GetDisplayOptions() & CHART_OPTION_RIGHT_ALIGNED) != 0)
        return m_nFirstBar <= 0;
    return GetVisibleEnd() >= m_nDataCount;
}

int CDrawTechKLine::RunRangeCommand(UINT nId)
{
    if (!HasRangeSelection() || m_pObject == NULL)
        return 0;
    if (nId == COMMAND_RANGE_ZOOM)
    {
        CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
        return pPage != NULL ? pPage->OnPageKey(PAGE_MESSAGE_RANGE_ZOOM, (LPARAM)&m_selection) : 0;
    }
    if (nId != COMMAND_RANGE_COPY || m_pBars == NULL)
        return 0;
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    return m_pObject->CopyRangeToClipboard(m_pBars, GetVisibleEnd(), m_selection.fCursor, m_selection.fAmount,
                                           pHolder != NULL ? &pHolder->GetKey() : NULL);
}
