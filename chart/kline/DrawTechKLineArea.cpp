// The value axis and the period box of a K-line figure: a right press gives
// the axis menu (the axis kind checked) or the period menu (the page's
// period checked); a left press on the axis is taken and shows nothing.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/objects/FigureMenuRecord.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {

enum
{
    EVENT_PAGE = 14,              // the press concerns the page: repaint, no drag
    EVENT_STOP = 19,              // the press is done with: nothing further
    TITLE_ITEM_DELETE = 64,       // the title's delete box
    TITLE_ITEM_AREA = 512,        // the title area itself
    NOTIFY_TITLE_ITEM = 28741,    // the view runs the other title items
    COMMAND_AXIS_PLAIN = 28732,   // 普通K线
    COMMAND_AXIS_PERCENT = 28733, // 百分比线
    COMMAND_INVERSE_RATE = 28734, // 反汇率
    COMMAND_AXIS_FLIP = 28736,    // 坐标翻转
    COMMAND_AXIS_RATIO = 28744,   // 等比K线 (axis kind 4)
    COMMAND_AXIS_QUARTER = 28745, // 等分K线 (axis kind 8)
    COMMAND_AXIS_LOG = 28746,     // 对数K线 (axis kind 5)
    COMMAND_AXIS_GOLDEN = 28747,  // 黄金分割K线 (axis kind 7)
    COMMAND_FIRST_PERIOD = 29844, // 1分钟图 ... 180分钟线: the periods 1 to 10
    COMMAND_180_MINUTES = 29853,
};

// The command of the painter's axis: its kind, else plain or percentages.
UINT AxisCommand(const CFigurePainter* pPainter)
{
    if (pPainter->IsAxisKind(8))
        return COMMAND_AXIS_QUARTER;
    if (pPainter->IsAxisKind(7))
        return COMMAND_AXIS_GOLDEN;
    if (pPainter->IsAxisKind(5))
        return COMMAND_AXIS_LOG;
    if (pPainter->IsAxisKind(4))
        return COMMAND_AXIS_RATIO;
    return pPainter->TestFlags(TECH_PAINTER_ABSOLUTE) ? COMMAND_AXIS_PLAIN : COMMAND_AXIS_PERCENT;
}

// The menu shown while the view tracks it (the view copies its items).
CMenu& AreaMenuObject()
{
    static CMenu s_menu;
    return s_menu;
}

} // namespace

int CDrawTechKLine::AreaMenu(int nKind, int x, int y, int& nEvent)
{
    if (m_pPainter == NULL)
        return 0;
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
    const POINT pt = {x, y};
    RECT box = pPage != NULL ? pPage->GetPeriodBoxRect() : RECT{0, 0, 0, 0};
    const bool bInBox = pPage != NULL && pPage->GetBottomFigure() == this && ::PtInRect(&box, pt) != FALSE;
    // The value axis runs beside the drawing rectangle; the corner above it
    // belongs to the title's buttons.
    RECT axis = m_pPainter->GetMarginStrip(m_pPainter->TestFlags(FP_LEFT_LABELS) ? FP_MARGIN_LEFT : FP_MARGIN_RIGHT);
    axis.top = m_pPainter->GetDrawRect().top;
    if (!bInBox && ::PtInRect(&m_rect, pt) && !::PtInRect(&axis, pt))
        return TitleButtonPress(nKind, x, y, nEvent);
    if (!bInBox && (!::PtInRect(&m_rect, pt) || !::PtInRect(&axis, pt)))
        return 0;
    if (nKind != 1 && nKind != 2)
        return 1;
    nEvent = EVENT_PAGE;
    if (m_bReduced || (!bInBox && nKind == 1))
        return 1;
    CKqView* pView = GetView();
    if (pView == NULL)
        return 1;
    KLineDataHolder* pOwn = pPage != NULL ? pPage->GetHolder(0) : NULL;
    const bool bForex = pOwn != NULL && (pOwn->GetKey().wMarketType & 0xF000) == MARKET_CLASS_FOREX;
    CMenu& menu = AreaMenuObject();
    menu.DestroyMenu();
    const UINT nMenu = bInBox ? FIGURE_MENU_PERIOD : FIGURE_MENU_AXIS;
    if (!menu.LoadMenu(nMenu))
        return 1;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return 1;
    if (bInBox)
    {
        const int nPeriod = pPage->GetPeriod();
        if (nPeriod >= 1 && nPeriod <= 10)
            pPopup->CheckMenuItem(COMMAND_FIRST_PERIOD + (UINT)nPeriod - 1, MF_BYCOMMAND | MF_CHECKED);
        if (!bForex)
            pPopup->DeleteMenu(COMMAND_180_MINUTES, MF_BYCOMMAND);
    }
    else
    {
        pPopup->CheckMenuItem(AxisCommand(m_pPainter), MF_BYCOMMAND | MF_CHECKED);
        if ((m_wKindWord & TECH_KIND_FLIPPED) != 0)
            pPopup->CheckMenuItem(COMMAND_AXIS_FLIP, MF_BYCOMMAND | MF_CHECKED);
        if (!bForex)
            pPopup->DeleteMenu(COMMAND_INVERSE_RATE, MF_BYCOMMAND);
    }
    // The separators left next to each other by a removed item go too.
    for (int i = (int)pPopup->GetMenuItemCount() - 1; i > 0; --i)
        if (pPopup->GetMenuItemID(i) == 0 && pPopup->GetMenuItemID(i - 1) == 0)
            pPopup->DeleteMenu(i, MF_BYPOSITION);
    FigureMenuRecord record;
    record.nKind = nKind;
    record.x = x;
    record.y = y;
    record.pNotify = pView;
    record.nEvent = nEvent;
    record.hMenu = menu.m_hMenu;
    pView->OnPageCommand((int)nMenu, (LPARAM)&record);
    return 1;
}

int CDrawTechKLine::TitleButtonPress(int nKind, int x, int y, int& nEvent)
{
    if (m_pObject == NULL || m_pPainter == NULL)
        return 0;
    const int nItem = m_pPainter->HitTestCornerButtons(x, y, m_wKindWord);
    if (nItem == -1)
        return 0;
    if (nKind != 1 && nKind != 2)
        return 1;
    if (nItem == TITLE_ITEM_AREA)
        return 0;
    nEvent = EVENT_STOP;
    if (nItem == TITLE_ITEM_DELETE)
    {
        // The pane goes, and this figure with it: nothing of it is read
        // after (the page keeps the main pane).
        CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
        if (pPage != NULL)
            pPage->DeleteFigure((long)GetId(), 0);
        return 1;
    }
    if (CKqView* pView = GetView())
        pView->OnPageCommand(NOTIFY_TITLE_ITEM, (LPARAM)nItem);
    return 1;
}
