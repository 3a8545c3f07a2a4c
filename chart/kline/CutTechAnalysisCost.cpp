// The K-line page's moving cost distribution: for which bar it is computed,
// over which figure's rows, and who repaints.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/painter/CostDistribution.h"
#include "chart/side/CutRCostDistribution.h"
#include "chart/viewhost/KqView.h"
#include "base/PublicData.h"
#include "formula/FormulaCell.h"
#include "formula/KqDataSource.h"

namespace {

enum
{
    FIELD_CAPITAL = 11151,   // circulating capital in units of ten thousand shares
};

} // namespace

double CCutTechAnalysis::GetCostCapital() const
{
    const double d = InstallMainDataSource()->GetFinanceField(FIELD_CAPITAL).value;
    if (d != d || d == FORMULA_NO_VALUE_LOW || d < 0.0)
        return -1.0;
    return d * 10000.0;
}

int CCutTechAnalysis::ComputeCostDistribution(KLineDataHolder* pHolder, int nBar)
{
    CostDistributionResult& result = GetCostDistributionResult();
    if (m_nPeriod != KLINE_PERIOD_DAY)
        return 0;
    if (pHolder == NULL)
        pHolder = m_holders.empty() ? NULL : m_holders[0];
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pHolder == NULL || pMain == NULL || pHolder->GetWorkingCount() <= 0)
    {
        result.cValid = 0;
        return 0;
    }
    const int nCount = pHolder->GetWorkingCount();
    if (nBar == -1)
        nBar = m_nCursorBar;
    if (nBar < 0 || nBar >= nCount)
        nBar = nCount - 1;
    return pMain->ComputeCostDistribution(pHolder->GetWorkingBars(), nCount, GetCostCapital(), nBar);
}

int CCutTechAnalysis::UpdateCostDistribution(KLineDataHolder* pHolder, int nBar)
{
    if (m_pView == NULL)
        return 0;
    CDrawTechKLine* pTarget = dynamic_cast<CDrawTechKLine*>(GetPublishedCostFigure(0));
    if (m_nPeriod != KLINE_PERIOD_DAY)
    {
        if (pTarget != NULL)
            m_pView->OnObjectChanged(pTarget);
        return 0;
    }
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    const bool bOnMain = (dwOptions & COST_OPTION_ON_MAIN) != 0;
    if (!bOnMain && pTarget == NULL)
        return 0;
    if (pTarget != NULL && !bOnMain)
        pTarget->m_pHolder = pHolder != NULL ? pHolder : (m_holders.empty() ? NULL : m_holders[0]);
    if (!ComputeCostDistribution(pHolder, nBar))
        return 0;
    CKqBase* pRepaint = bOnMain ? static_cast<CKqBase*>(GetFigureById(TECH_ID_KLINE)) : pTarget;
    if (pRepaint != NULL)
    {
        pRepaint->m_rectRepaint = pRepaint->m_rect;
        m_pView->OnObjectChanged(pRepaint);
    }
    return 1;
}
