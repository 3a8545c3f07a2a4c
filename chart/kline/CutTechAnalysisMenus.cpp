// The K-line page's right button, the context menus of its figures and the
// commands of those menus.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/viewhost/KqView.h"
#include "chart/dataedit/DlgKLineMaintain.h"
#include "chart/kline/KLineDataHolder.h"
#include "pages/ViewCommandParam.h"
#include "base/RunLog.h"
#include "fw/WinApp.h"
#include <vector>

namespace {

// Turns a right press on the page into a menu and the chosen menu item into an action. The press
// stores the id of the figure under it in m_lCurrentFigure, and the context menu, the enabling of
// items and the figure's own commands all look the figure up again through that id. The commands
// for the chart type and the shown bars go to the main figure whichever figure was pressed. Each
// command is offered in turn to the page's groups of commands, and what none of them takes ends at
// the current figure.
enum
{
    COMMAND_DELETE = 28722,        // 删除 (指标), 删除叠加
    COMMAND_CHART_FIRST = 28724,   // Ｋ线图 ... 压缩线
    COMMAND_CHART_LAST = 28728,
    COMMAND_BARS_SHOWN = 28730,    // 删除 of the price figure: the bars hidden or shown
    COMMAND_CHART_XO = 28731,      // 圈叉线
    COMMAND_BACK = 30009,          // 返回 / 取消放大
    COMMAND_DATA_EDIT = 28729,     // 修改数据
    MENU_STOCK = 24400,            // by market: 24401-24405
    MENU_UNIT = 24410,             // in a unit's view: 24411-24415
    MENU_PERIOD = 26033,           // the date strip's: none of the view's
    MENU_FORMULA_DATA = 26034,     // display mode 1
    MENU_SINGLE_STOCK = 31900,
};

// The ids have a gap: 28724 to 28728 and 28731 pass, while 28729 (data edit) and 28730 (bars
// shown) between them must not.
bool IsChartTypeCommand(UINT nId)
{
    return (nId >= COMMAND_CHART_FIRST && nId <= COMMAND_CHART_LAST) || nId == COMMAND_CHART_XO;
}

} // namespace

// Gives NULL when no figure was pressed, when the stored id finds none, or when the figure is
// hidden, so a command can't act on a figure the user doesn't see.
CDrawTechKLine* CCutTechAnalysis::GetCurrentFigure() const
{
    CDrawTechKLine* pFigure = m_lCurrentFigure != 0 ? GetFigureById(m_lCurrentFigure) : NULL;
    return pFigure != NULL && pFigure->IsVisible() ? pFigure : NULL;
}

int CCutTechAnalysis::OnRightButtonDown(UINT, int x, int y, CKqView* pViewHost, int)
{
    const POINT point = {x, y};
    CKqBase* pFigure = FindFigureAt(point);
    // A press beside every figure stores 0, which drops the earlier choice.
    m_lCurrentFigure = pFigure != NULL ? pFigure->GetId() : 0;
    // A press from the view starts the figure's range drag.
    if (pViewHost != NULL && pViewHost == m_pView && m_cDisplayMode != 1)
        return TrackRightRange(dynamic_cast<CDrawTechKLine*>(pFigure), x, y);
    return 0;
}

// The order of the tests decides: display mode 1 has one menu everywhere, and the date strip comes
// before the figures. Without a view the answer is MENU_STOCK, or MENU_PERIOD on the strip.
int CCutTechAnalysis::GetPopupMenuId(int x, int y)
{
    if (m_cDisplayMode == 1)
        return MENU_FORMULA_DATA;
    if (IsInDateStrip(x, y))
        return MENU_PERIOD;
    const POINT point = {x, y};
    if (m_pView != NULL && FindFigureAt(point) != NULL && m_pView->IsSingleStockView() == 1)
        return m_pView->HasOption(VIEW_OPTION_EMBEDDED) ? MENU_UNIT : MENU_SINGLE_STOCK;
    return MENU_STOCK;
}

// The caller owns the returned string and deletes it, as CheckMenuItems does.
CString* CCutTechAnalysis::UpdateMenu(const MENUITEMINFOA* pItem)
{
    if (pItem == NULL)
        return NULL;
    return new CString(m_zoomStack.empty() ? "返回(&B)" : "取消放大(&B)");
}

void CCutTechAnalysis::CheckMenuItems(CMenu* pMenu)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return;
    MENUITEMINFOA item;
    memset(&item, 0, sizeof(item));
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID;
    // Only asks whether the menu has the item, by command id (FALSE means not by position); a menu
    // without it stays unchanged.
    if (!::GetMenuItemInfoA(pMenu->m_hMenu, COMMAND_BACK, FALSE, &item))
        return;
    CString* pText = UpdateMenu(&item);
    if (pText == NULL)
        return;
    // The id is passed again as the new id, so the renamed item still sends COMMAND_BACK.
    pMenu->ModifyMenu(COMMAND_BACK, MF_BYCOMMAND | MF_STRING, COMMAND_BACK, *pText);
    delete pText;
}

// With RANGE_MENU_CODE the point is tested against neither the strip nor the figure's rectangle,
// so a range selection that ends outside its figure still gets that figure's menu.
int CCutTechAnalysis::OnContextMenu(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra)
{
    if (m_cDisplayMode == 1)
        return 0;
    CDrawTechKLine* pFigure = GetCurrentFigure();
    const POINT point = {x, y};
    // The date strip offers no figure's menu (the period box at its end
    // is the bottom figure's).
    const RECT box = GetPeriodBoxRect();
    if (nFlags != RANGE_MENU_CODE && IsInDateStrip(x, y) && !::PtInRect(&box, point))
        return 0;
    // The range menu goes to the figure whose range was selected.
    if (pFigure == NULL || (nFlags != RANGE_MENU_CODE && !::PtInRect(&pFigure->m_rect, point)))
    {
        // The menu key brings no press: the figure under the point (no
        // range drag).
        OnRightButtonDown(nFlags, x, y, NULL, nExtra);
        // May still be NULL when the point lies on no figure; then 0 is returned and no menu
        // opens.
        pFigure = GetCurrentFigure();
    }
    return pFigure != NULL ? pFigure->OnContextMenu(nFlags, x, y, pViewHost != NULL ? pViewHost : m_pView, nExtra)
                           : 0;
}

void CCutTechAnalysis::ApplyMainChartType(int nChartType)
{
    // The main figure first, then the overlays.
    std::vector<CDrawTechKLine*> figures;
    // Taken by id and skipped in the loop below, so the main figure is handled once.
    if (CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE))
        figures.push_back(pMain);
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->GetId() != TECH_ID_KLINE && pFigure->IsStyle(TECH_FIGURE_STYLE_OVERLAY))
            figures.push_back(pFigure);
    }
    for (CDrawTechKLine* pFigure : figures)
    {
        // Type 0 sets nothing: each figure writes its log record and keeps its type.
        if (nChartType == 0)
        {
            const bool bMain = pFigure->GetId() == TECH_ID_KLINE;
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "CutTechAnalysisData", bMain ? 3792 : 3809,
                                          "内存分配错误"));
            continue;
        }
        // A figure whose analysis object is not a price line gives NULL here and is passed over.
        CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(pFigure->GetAnalysisObject());
        if (pPrice != NULL)
            pPrice->SetChartType(nChartType);
    }
    // The page's picture is drawn anew (a mere invalidation shows the kept one).
    NotifyViewWithRect(&m_rect);
}

// A given name wins over the profile's; if both are empty, the figures keep their types and
// nothing is redrawn.
void CCutTechAnalysis::SetMainChartType(LPCSTR lpszName)
{
    CString strName = lpszName != NULL ? lpszName : "";
    CWinApp* pApp = AfxGetApp();
    if (strName.IsEmpty() && pApp != NULL)
        strName = pApp->GetProfileString("日线初始指标组合", "主图类型", "");
    if (strName.IsEmpty())
        return;
    ApplyMainChartType(ChartTypeOfName(strName));
}

// An open window is brought forward before the view is tested, so this works without a view too.
// Otherwise the view runs the command, and s_pOpen afterwards tells whether a window exists.
int CCutTechAnalysis::OpenDataMaintenance()
{
    CDlgKLineMaintain* pOpen = CDlgKLineMaintain::s_pOpen;
    if (pOpen != NULL && pOpen->m_hWnd != NULL)
    {
        pOpen->ShowWindow(SW_SHOW);
        pOpen->SetFocus();
        return 1;
    }
    if (m_pView == NULL)
        return 0;
    ViewCommandParam param;
    // The record is a local whose address goes to the view, so it is valid only during that call.
    param.lCommand = COMMAND_DATA_EDIT;
    m_pView->OnPageCommand(COMMAND_DATA_EDIT, (LPARAM)&param);
    return CDlgKLineMaintain::s_pOpen != NULL ? 1 : 0;
}

int CCutTechAnalysis::IsPageCommandEnabled(UINT nId)
{
    if (IsCostCommand(nId))
        return 1;
    if (nId == COMMAND_DATA_EDIT)
        return m_cDisplayMode != 1 && !m_holders.empty() && m_pView != NULL ? 1 : 0;
    // A negative answer means the id is not one of these commands and the tests go on; 0 or more
    // is final.
    const int nOwn = IsKLineCommandEnabled(nId);
    if (nOwn >= 0)
        return nOwn;
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (IsChartTypeCommand(nId))
        return pMain != NULL && dynamic_cast<CTechAnalysisKLine*>(pMain->GetAnalysisObject()) != NULL;
    if (nId == COMMAND_BARS_SHOWN)
        return pMain != NULL && pMain->GetAnalysisObject() != NULL;
    CDrawTechKLine* pFigure = GetCurrentFigure();
    if (pFigure == NULL)
        return 0;
    // The main figure can't be deleted, so its item is disabled.
    if (nId == COMMAND_DELETE)
        return pFigure->GetId() != TECH_ID_KLINE;
    return pFigure->CanRunMenuCommand(nId);
}

int CCutTechAnalysis::OnPageCommand(UINT nId)
{
    if (nId == COMMAND_DATA_EDIT)
        return IsPageCommandEnabled(nId) ? OpenDataMaintenance() : 0;
    int nOwn = 0;
    // The return value tells whether the command was taken; its result comes back in nOwn and may
    // be 0.
    if (RunKLineCommand(nId, nOwn))
        return nOwn;
    if (RunCostCommand(nId))
        return 1;
    if (IsChartTypeCommand(nId))
    {
        ApplyMainChartType((int)nId);
        return 1;
    }
    if (nId == COMMAND_BARS_SHOWN)
    {
        CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
        CTechAnalysisObj* pObject = pMain != NULL ? pMain->GetAnalysisObject() : NULL;
        if (pObject == NULL)
            return 0;
        // Toggles: 0 becomes 1, and any other value becomes 0.
        pObject->m_cLinesShown = pObject->m_cLinesShown != 0 ? 0 : 1;
        NotifyViewWithRect(&m_rect);
        return 1;
    }
    CDrawTechKLine* pFigure = GetCurrentFigure();
    if (pFigure == NULL)
        return 0;
    if (nId == COMMAND_DELETE)
    {
        // Without a question; the main figure stays.
        if (DeleteFigure(pFigure->GetId(), 0) == 0)
            return 0;
        // The id now names a deleted figure, so it is cleared before the remaining figures are
        // laid out and drawn.
        m_lCurrentFigure = 0;
        LayoutChildren(&m_rect, m_pView, 0);
        NotifyViewWithRect(&m_rect);
        return 1;
    }
    return pFigure->RunMenuCommand(nId);
}
