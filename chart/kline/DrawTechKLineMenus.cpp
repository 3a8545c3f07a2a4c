// The context menus of CDrawTechKLine and the commands of those menus that
// its analysis object runs.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/FigureMenuRecord.h"
#include "chart/viewhost/KqView.h"

int CDrawTechKLine::OnContextMenu(UINT, int x, int y, CKqView* pViewHost, int nExtra)
{
    if (pViewHost == NULL || m_pObject == NULL)
        return 0;
    UINT nMenu = FIGURE_MENU_INDICATOR;
    if (IsStyle(TECH_FIGURE_STYLE_OVERLAY))
        nMenu = FIGURE_MENU_OVERLAY;
    else if (m_pObject->IsPriceObject())
        nMenu = FIGURE_MENU_PRICE;
    FigureMenuRecord record;
    record.nKind = 2;
    record.x = x;
    record.y = y;
    record.pNotify = pViewHost;
    record.nEvent = nExtra;
    return pViewHost->OnPageCommand((int)nMenu, (LPARAM)&record);
}

int CDrawTechKLine::RunMenuCommand(UINT nId)
{
    return CanRunMenuCommand(nId) ? m_pObject->OnCommand(nId, 0) : 0;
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
    default:
        return FALSE;
    }
}
