// The popups a chart page asks its page view for: the common indicators,
// the context menus of a figure's kind, and the tip of a chart object.
#include "chart/pageview/ViewCutPage.h"
#include "chart/gann/DlgGannHexagon.h"
#include "chart/pageview/DlgDrawLineList.h"
#include "chart/pageview/FutureDlg.h"
#include "chart/pageview/MoveCostDlg.h"
#include "chart/pageview/ReplayDlg.h"
#include "chart/painter/CostDistribution.h"
#include "chart/gann/DlgGannSquareParam.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/Value.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/FigureMenuRecord.h"
#include "chart/painter/FigurePainter.h"
#include "controls/KqDataTip.h"
#include "pages/KqChildFrame.h"
#include "pages/ThemedPopupMenu.h"
#include "pages/TipPrompt.h"

namespace {

// Shows the popups, dialogs and tips that a chart page requests from its view. Menus open at the
// cursor or at the point stored in a FigureMenuRecord, and the chosen command goes to the view or
// to the page frame, depending on the menu or item. The price figure's menu first asks
// GetPriceChartType which entry to mark. Cost distribution requests either open a dialog or switch
// the mode bits in the display settings, and then redraw the view.
enum
{
    COMMAND_OTHER_INDICATOR = 29862, // "选择其他指标..."
    FIGURE_STYLE_OVERLAY = 0x40000,
};

} // namespace

int CViewCutPage::ShowCommonIndicatorMenu()
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    // The count of appended indicators is not needed: with an empty list the menu still offers the
    // last item, which opens the full choice.
    AppendCommonIndicators(&menu);
    menu.AppendMenu(MF_STRING, COMMAND_OTHER_INDICATOR, "选择其他指标...");
    CPoint pt;
    ::GetCursorPos(&pt);
    UINT nChoice = 0;
    // The choice comes back in nChoice instead of being delivered by the menu, because the
    // receiver depends on which item was picked. 0 means there is nothing to send.
    TrackThemedPopupMenu(this, &menu, pt.x, pt.y, THEMED_MENU_RETURN, &nChoice);
    // The indicator dialog is the page frame's; an indicator the view's.
    CWnd* pTarget = this;
    if (nChoice == COMMAND_OTHER_INDICATOR && GetChildFrame() != NULL)
        pTarget = GetChildFrame();
    if (nChoice != 0)
        pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(nChoice, 0), 0);
    return 1;
}

// Returns the chart type of the first K-line figure that lacks the overlay bit and whose analysis
// object is a CTechAnalysisKLine. Without a page or such a figure the result is 0.
int CViewCutPage::GetPriceChartType()
{
    CCutBase* pPage = GetCurrentPage();
    for (int i = 0; pPage != NULL && i < pPage->GetFigureCount(); i++)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pPage->GetFigure(i));
        if (pFigure == NULL || (pFigure->GetStyle() & FIGURE_STYLE_OVERLAY) != 0)
            continue;
        CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(pFigure->GetAnalysisObject());
        if (pPrice != NULL)
            return pPrice->GetChartType();
    }
    return 0;
}

int CViewCutPage::ShowFigureMenu(UINT nMenuId, const FigureMenuRecord* pRecord)
{
    CMenu menu;
    if (pRecord == NULL)
        return 0;
    CMenu* pPopup = NULL;
    // A menu handle in the record takes precedence over the resource nMenuId; either way the popup
    // is the first submenu. The local CMenu destroys only a menu loaded here, so the record's
    // handle stays valid after the call.
    if (pRecord->hMenu != NULL)
        pPopup = CMenu::FromHandle(pRecord->hMenu)->GetSubMenu(0);
    else if (menu.LoadMenu(nMenuId))
        pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return 0;
    if (nMenuId == FIGURE_MENU_PRICE)
    {
        const int nType = GetPriceChartType();
        // Chart types double as command ids in this menu, so the type itself names the item to
        // mark. A value outside the range leaves the marks as they are.
        if (nType >= CHART_CANDLE && nType <= CHART_COMPRESSED)
            pPopup->CheckMenuRadioItem(CHART_CANDLE, CHART_COMPRESSED, (UINT)nType, MF_BYCOMMAND);
    }
    CPoint pt(pRecord->x, pRecord->y);
    // The record holds logical coordinates, while the popup needs screen ones. The point therefore
    // passes through device (client) coordinates first, and the two conversions cannot be swapped.
    LogicalToDevicePoint(&pt);
    ClientToScreen(&pt);
    // The periods are the page frame's commands (their states and their
    // running); the other figure menus are the view's.
    CWnd* pOwner = this;
    if (nMenuId == FIGURE_MENU_PERIOD && GetChildFrame() != NULL && GetChildFrame()->m_hWnd != NULL)
        pOwner = GetChildFrame();
    TrackThemedPopupMenu(pOwner, pPopup, pt.x, pt.y, THEMED_MENU_DELIVER);
    return 1;
}

int CViewCutPage::ShowGannParamDialog(int nKind, void* pRecord)
{
    if (pRecord == NULL)
        return 0;
    // nKind alone decides which type pRecord is cast to, so the caller must pass the record that
    // belongs to the code; nothing can check a void pointer here.
    if (nKind == GANN_SQUARE_DIALOG_CODE)
    {
        CDlgGannSquareParam dialog(this, static_cast<GannSquareParams*>(pRecord));
        return dialog.DoModal() == IDOK ? 1 : 0;
    }
    if (nKind == GANN_HEXAGON_DIALOG_CODE)
    {
        CDlgGannHexagon dialog(this, static_cast<GannHexagonParams*>(pRecord));
        return dialog.DoModal() == IDOK ? 1 : 0;
    }
    return 0;
}

int CViewCutPage::ShowDrawnLineList(CKqMinuteFigure* pFigure)
{
    if (pFigure == NULL)
        return 0;
    CDlgDrawLineList dialog(pFigure, this);
    dialog.DoModal();
    // The result is 1 however the dialog was closed; 0 is kept for a null figure.
    return 1;
}

void CViewCutPage::ShowForecastDialog()
{
    CFutureDlg dialog(this, this);
    dialog.DoModal();
}

void CViewCutPage::ShowReplayDialog()
{
    CReplayDlg dialog(this, this);
    dialog.DoModal();
}

int CViewCutPage::RunCostDistributionRequest(int nCode)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return 1;
    // Code 27 opens the dialog only while the five-band bit is clear. Codes 57 to 59 choose a mode
    // by position in the table: 58 - 57 = 1 selects COST_OPTION_LIST_A.
    if (nCode == 27)
    {
        if (!(pData->GetDisplayOptions() & COST_OPTION_FIVE_BANDS))
        {
            CMoveCostDlg dialog(NULL);
            dialog.DoModal();
        }
    }
    else if (nCode >= 57 && nCode <= 59)
    {
        static const DWORD s_adwModes[3] = {COST_OPTION_FIVE_BANDS, COST_OPTION_LIST_A, COST_OPTION_LIST_B};
        // The mode group is cleared before the new bit is set; otherwise the chosen mode would be
        // added to the earlier one. Both changes must precede the refresh below.
        pData->ClearOptionBits(COST_OPTION_MODES, 0);
        pData->SetOptionBits(s_adwModes[nCode - 57], 0);
        CFigurePainter::InitColorSteps();
        RefreshCostDistribution();
    }
    // Codes that match neither branch still reach this redraw. FALSE leaves the background
    // unerased.
    CWnd::Invalidate(FALSE);
    return 1;
}

int CViewCutPage::ShowObjectTip(const TipPrompt* pPrompt)
{
    if (pPrompt == NULL || pPrompt->strText.IsEmpty())
        return 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The cursor position is passed on in screen coordinates, and the returned tip is reduced to 1
    // or 0.
    return ShowDataTipText(pt.x, pt.y, pPrompt->strKey, pPrompt->strText, 0, this, FALSE) != NULL ? 1 : 0;
}
