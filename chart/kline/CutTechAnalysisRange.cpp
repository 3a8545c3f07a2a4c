// The K-line page's range drags: a press on a pane (or on the date strip)
// hands the mouse to the figure's range tracking, which selects bars,
// scrolls them or widens them as the mouse moves.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"

namespace {

const DWORD PAGE_STYLE_PAN = 0x8000;
const BYTE RANGE_CODE_PANE = 1;

// Not on the value axis or the period box, which keep their own presses.
bool IsRangePoint(CDrawTechKLine* pFigure, int x, int y)
{
    int nEvent = 255;
    return pFigure != NULL && pFigure->IsVisible() && pFigure->AreaMenu(0, x, y, nEvent) == 0;
}

} // namespace

bool CCutTechAnalysis::IsInDateStrip(int x, int y) const
{
    if (m_pBottomFigure == NULL || m_pBottomFigure->GetPainter() == NULL)
        return false;
    const RECT strip = m_pBottomFigure->GetPainter()->GetMarginStrip(FP_MARGIN_BOTTOM);
    const POINT pt = {x, y};
    return ::PtInRect(&strip, pt) != FALSE;
}

int CCutTechAnalysis::TrackRightRange(CDrawTechKLine* pFigure, int x, int y)
{
    if (!IsRangePoint(pFigure, x, y))
        return 0;
    const bool bStrip = IsInDateStrip(x, y);
    if (bStrip && pFigure != m_pBottomFigure)
        pFigure = m_pBottomFigure;
    BYTE cCode = bStrip ? TRACK_CODE_DATE_RIGHT : RANGE_CODE_PANE;
    if (pFigure->TrackRange(2, x, y, &cCode) != 0 || bStrip)
        return 1;
    // Nothing selected on a pane: the release the drag took opens the
    // figure's menu.
    HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (hWnd != NULL)
    {
        POINT device = {x, y};
        m_pView->LogicalToDevicePoint(&device);
        ::SendMessage(hWnd, WM_RBUTTONUP, 0, MAKELPARAM(device.x, device.y));
    }
    return 1;
}

int CCutTechAnalysis::TrackLeftRange(CDrawTechKLine* pFigure, int x, int y)
{
    if (!IsRangePoint(pFigure, x, y))
        return 0;
    BYTE cCode = RANGE_CODE_PANE;
    if (IsInDateStrip(x, y))
    {
        pFigure = m_pBottomFigure;
        cCode = TRACK_CODE_DATE_LEFT;
    }
    else if (m_pView == NULL || !m_pView->IsPageStyle(PAGE_STYLE_PAN))
        return 0;
    pFigure->TrackRange(1, x, y, &cCode);
    return 1;
}
