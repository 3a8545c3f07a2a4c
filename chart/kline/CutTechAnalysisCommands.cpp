// The K-line page's own commands of its menus and toolbars: the indicator
// switch of the main pane, the common indicators, the page scroll of
// 左移/右移, the axis kinds, and 放大/缩小 as the Up and Down keys.
#include "chart/kline/CutTechAnalysis.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/Value.h"
#include "chart/kline/IndicatorDropRecord.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"

namespace {

// Answers the K-line page's own menu and toolbar commands. RunKLineCommand claims a command by
// returning true and gives its outcome in nResult, while IsKLineCommandEnabled answers -1 for a
// command it does not judge. The axis commands write kinds and flags into the painters through
// SetPaneAxis and then leave the switch for a shared layout and repaint; the other branches return
// on their own. CommandPane supplies the pane of the last right press, on which the plain and
// percent axes depend.
enum
{
    COMMAND_AXIS_PLAIN = 28732,      // 普通K线
    COMMAND_AXIS_PERCENT = 28733,    // 百分比线
    COMMAND_SCROLL_LEFT = 28742,     // 左移
    COMMAND_SCROLL_RIGHT = 28743,    // 右移
    COMMAND_AXIS_LOG10 = 28744,      // 等比K线
    COMMAND_AXIS_QUARTER = 28745,    // 等分K线
    COMMAND_AXIS_LN = 28746,         // 对数K线
    COMMAND_AXIS_GOLDEN = 28747,     // 黄金分割K线
    COMMAND_INDICATORS_SHOWN = 28751, // 显隐指标
    COMMAND_COMMON_SET = 28826,      // 设置常用指标...
    COMMAND_COMMON_FIRST = 28827,
    COMMAND_COMMON_LAST = 28856,
    COMMAND_ZOOM_IN = 30042,         // 放大
    COMMAND_ZOOM_OUT = 30043,        // 缩小
    COMMAND_IGNORED_A = 29249,
    COMMAND_IGNORED_B = 29250,
    CODE_COMMON_INDICATOR = 4098,
};

} // namespace

CKqFigureGroup* CCutTechAnalysis::CommandPane() const
{
    // The pane of the last right press, else the main pane.
    const int nAt = m_lCurrentFigure != 0 ? FindGroupIndexOf(m_lCurrentFigure) : -1;
    return GetPane(nAt >= 0 ? nAt : 0);
}

// A negative argument leaves its setting alone: nKind -1 keeps the axis kind, nAbsolute -1 keeps
// the flag, 0 clears it and 1 sets it. The plain and percent commands rely on this to set the kind
// in one pane and the flag in another. Nothing is repainted here, so the caller has to lay out and
// repaint.
void CCutTechAnalysis::SetPaneAxis(CKqFigureGroup* pGroup, int nKind, int nAbsolute)
{
    if (pGroup == NULL)
        return;
    for (int k = 0; k < pGroup->GetMemberCount(); ++k)
    {
        CDrawTechKLine* pMember = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
        CFigurePainter* pPainter = pMember != NULL ? pMember->GetPainter() : NULL;
        if (pPainter == NULL)
            continue;
        if (nKind >= 0)
            pPainter->SetAxisKind(nKind);
        if (nAbsolute > 0)
            pPainter->AddFlags(TECH_PAINTER_ABSOLUTE);
        else if (nAbsolute == 0)
            pPainter->RemoveFlags(TECH_PAINTER_ABSOLUTE);
    }
}

int CCutTechAnalysis::IsKLineCommandEnabled(UINT nId) const
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    switch (nId)
    {
    case COMMAND_ZOOM_IN:
    case COMMAND_ZOOM_OUT:
    case COMMAND_SCROLL_LEFT:
    case COMMAND_SCROLL_RIGHT:
    case COMMAND_AXIS_PLAIN:
    case COMMAND_AXIS_PERCENT:
    case COMMAND_AXIS_LOG10:
    case COMMAND_AXIS_QUARTER:
    case COMMAND_AXIS_LN:
    case COMMAND_AXIS_GOLDEN:
        return pMain != NULL ? 1 : 0;
    case COMMAND_INDICATORS_SHOWN:
    {
        // Only with an indicator drawn over the prices.
        CKqFigureGroup* pGroup = GetPane(0);
        for (int k = 0; pGroup != NULL && k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pMember = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            CTechAnalysisObj* pObject = pMember != NULL ? pMember->GetAnalysisObject() : NULL;
            // The same three tests as in the show and hide branch of RunKLineCommand. They must
            // stay alike, or the command would be enabled with nothing to switch.
            if (pObject != NULL && !pObject->IsPriceObject() && pObject->GetFormulaKind() == 1)
                return 1;
        }
        return 0;
    }
    default:
        return -1;
    }
}

bool CCutTechAnalysis::RunKLineCommand(UINT nId, int& nResult)
{
    // Cleared first, since true with 0 is a valid outcome: the ignored pair, a scroll without a
    // main figure and the axis commands end that way.
    nResult = 0;
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    switch (nId)
    {
    case COMMAND_ZOOM_IN:
    case COMMAND_ZOOM_OUT:
        OnFrameKey(nId == COMMAND_ZOOM_IN ? VK_UP : VK_DOWN, 0, 0);
        nResult = 1;
        return true;
    case COMMAND_IGNORED_A:
    case COMMAND_IGNORED_B:
        return true;
    case COMMAND_SCROLL_LEFT:
    case COMMAND_SCROLL_RIGHT:
    {
        if (pMain == NULL)
            return true;
        // The scroll aims a quarter page beyond the edge and lets MoveCursorTo bring that bar into
        // view. With 120 bars visible from bar 200, left aims at 200 - 30 = 170 and right at 200 +
        // 120 + 30 = 350.
        const int nQuarter = pMain->GetVisibleCount() / 4;
        for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
            if (pFigure == NULL)
                continue;
            const int nBar = nId == COMMAND_SCROLL_LEFT
                                 ? pFigure->GetFirstBar() - nQuarter
                                 : pFigure->GetFirstBar() + pFigure->GetVisibleCount() + nQuarter;
            pFigure->MoveCursorTo(nBar, NULL, NULL);
        }
        SyncFirstBars();
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
        nResult = 1;
        return true;
    }
    case COMMAND_AXIS_PLAIN:
    case COMMAND_AXIS_PERCENT:
        // The main pane goes back to the linear kind but keeps its absolute flag. The flag is then
        // set (plain) or cleared (percent) in the pane the command was given on, which may be
        // another one.
        SetPaneAxis(GetPane(0), FP_AXIS_LINEAR, -1);
        SetPaneAxis(CommandPane(), -1, nId == COMMAND_AXIS_PLAIN ? 1 : 0);
        break;
    case COMMAND_AXIS_LOG10:
    case COMMAND_AXIS_QUARTER:
    case COMMAND_AXIS_LN:
    case COMMAND_AXIS_GOLDEN:
    {
        const int nKind = nId == COMMAND_AXIS_LOG10     ? FP_AXIS_LOG10
                          : nId == COMMAND_AXIS_QUARTER ? FP_AXIS_QUARTER
                          : nId == COMMAND_AXIS_LN      ? FP_AXIS_LN
                                                        : FP_AXIS_GOLDEN;
        // Unlike the plain and percent axes, these go to pane 0 whatever pane was pressed, and the
        // absolute flag is set with them.
        SetPaneAxis(GetPane(0), nKind, 1);
        break;
    }
    case COMMAND_INDICATORS_SHOWN:
    {
        // The indicators drawn over the prices: all hidden while any shows,
        // else all shown.
        CKqFigureGroup* pGroup = GetPane(0);
        // The choice depends on all the indicators, so none is switched until the last has been
        // looked at. With one of three showing, the first command hides all three and the next
        // shows all three.
        std::vector<CDrawTechKLine*> indicators;
        bool bAnyShown = false;
        for (int k = 0; pGroup != NULL && k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pMember = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            CTechAnalysisObj* pObject = pMember != NULL ? pMember->GetAnalysisObject() : NULL;
            if (pObject == NULL || pObject->IsPriceObject() || pObject->GetFormulaKind() != 1)
                continue;
            indicators.push_back(pMember);
            bAnyShown = bAnyShown || pMember->IsVisible();
        }
        for (CDrawTechKLine* pMember : indicators)
            pMember->Show(bAnyShown ? 0 : 1, NULL);
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
        return true;
    }
    default:
        if (nId < COMMAND_COMMON_SET || nId > COMMAND_COMMON_LAST)
            return false;
        {
            // Entry (command - 28827) of the common-indicator list; 设置常用
            //指标... (28826) reaches no entry.
            const int nEntry = (int)nId - COMMAND_COMMON_FIRST;
            CFormulaTable* pTable = CPublicData::GetFormulaTable();
            // The command range has room for 30 entries (28827 to 28856 give 0 to 29) whatever the
            // table holds, so the index is checked against the count. A command without an entry
            // still counts as handled.
            if (nEntry < 0 || pTable == NULL || nEntry >= pTable->GetOrderedCount())
                return true;
            CValue* pValue = pTable->GetOrderedAt(nEntry);
            CExpression* pFormula = pValue != NULL ? AsExpression(pValue->GetObject()) : NULL;
            if (pFormula == NULL || pFormula->GetName().IsEmpty())
                return true;
            IndicatorDropRecord record(DROP_KIND_FORMULA, NULL, pFormula);
            OnWizardChoice(CODE_COMMON_INDICATOR, &record);
            LayoutChildren(&m_rect, m_pView, 0);
            return true;
        }
    }
    // The axis group lays the panes out again.
    LayoutChildren(&m_rect, m_pView, 0);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return true;
}
