// The context menus of CDrawTechKLine and the commands of those menus that
// its analysis object runs.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/FigureMenuRecord.h"
#include "chart/viewhost/KqView.h"
#include "base/IntervalStatData.h"

// Picks a context menu for the figure and hands it to the view as a FigureMenuRecord;
// RunMenuCommand later carries out a chosen command. CanRunMenuCommand is the single gate:
// RunMenuCommand asks it first, then sends range commands to RunRangeCommand or the view and the
// rest to the analysis object.
int CDrawTechKLine::OnContextMenu(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra)
{
    if (pViewHost == NULL || m_pObject == NULL)
        return 0;
    if (nFlags != RANGE_MENU_CODE)
    {
        // AreaMenu gets a copy, so nExtra reaches the record unchanged.
        int nEvent = nExtra;
        if (AreaMenu(2, x, y, nEvent) != 0)
            return 1;
    }
    UINT nMenu = FIGURE_MENU_INDICATOR;
    if (nFlags == RANGE_MENU_CODE)
    {
        // The menu of the selected range, where the mouse let go.
        nMenu = FIGURE_MENU_RANGE;
        POINT pt;
        HWND hWnd = pViewHost->GetHwnd();
        // Screen coordinates become client, then logical ones. If any call fails, the x and y
        // passed in stay in use.
        if (hWnd != NULL && ::GetCursorPos(&pt) && ::ScreenToClient(hWnd, &pt))
        {
            pViewHost->DeviceToLogicalPoint(&pt);
            x = pt.x;
            y = pt.y;
        }
    }
    else if (IsStyle(TECH_FIGURE_STYLE_OVERLAY))
        nMenu = FIGURE_MENU_OVERLAY;
    else if (m_pObject->IsPriceObject())
        nMenu = FIGURE_MENU_PRICE;
    FigureMenuRecord record;
    record.nKind = 2;
    record.x = x;
    record.y = y;
    record.pNotify = pViewHost;
    record.nEvent = nExtra;
    record.hMenu = NULL;
    // The record lives on this stack frame, so its address is good only until OnPageCommand
    // returns.
    return pViewHost->OnPageCommand((int)nMenu, (LPARAM)&record);
}

int CDrawTechKLine::RunMenuCommand(UINT nId)
{
    // This check also guarantees that m_pObject is not NULL for the OnCommand call at the end.
    if (!CanRunMenuCommand(nId))
        return 0;
    if (nId == COMMAND_RANGE_ZOOM || nId == COMMAND_RANGE_COPY)
        return RunRangeCommand(nId);
    if (nId == COMMAND_RANGE_STATISTICS)
    {
        // The view opens the statistics over the selected bars.
        IntervalStatData range = {};
        long lFirst = 0, lLast = 0;
        CKqView* pView = GetView();
        if (pView == NULL || !GetSelectedBarTimes(lFirst, lLast))
            return 0;
        range.lStartDate = (int32_t)lFirst;
        range.lEndDate = (int32_t)lLast;
        return pView->OnPageCommand((int)nId, (LPARAM)&range);
    }
    return m_pObject->OnCommand(nId, 0);
}

BOOL CDrawTechKLine::CanRunMenuCommand(UINT nId) const
{
    if (m_pObject == NULL)
        return FALSE;
    switch (nId)
    {
    case ANALYSIS_CMD_COPY_DATA:
    case ANALYSIS_CMD_USAGE:
    case ANALYSIS_CMD_EDIT_PARAMS:
    case ANALYSIS_CMD_EDIT_FORMULA:
    case ANALYSIS_CMD_QUICK_FORMULA:
        return m_pObject->CanRunCommand(nId);
    case COMMAND_RANGE_ZOOM:
    case COMMAND_RANGE_COPY:
    case COMMAND_RANGE_STATISTICS:
        // Range commands depend on the selection alone; the analysis object is not asked.
        return HasRangeSelection();
    default:
        return FALSE;
    }
}
