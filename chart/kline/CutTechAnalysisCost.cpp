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
#include "fw/ProfileBatch.h"
#include "formula/FormulaCell.h"
#include "formula/KqDataSource.h"

namespace {

// Computes the cost distribution for one bar of the day K-line and picks the figure that repaints
// it. RunCostCommand changes the display options or the mode, stores them and calls
// UpdateCostDistribution. That finds the target figure, has ComputeCostDistribution work through
// the main figure, and marks the main or the published figure for repaint. The options and the
// mode are shared settings that are read afresh on each use, so they must be written before the
// update.
enum
{
    FIELD_CAPITAL = 11151,   // circulating capital in units of ten thousand shares
    COMMAND_COST_SHOWN = 29770,       // 显示移动成本分布
    COMMAND_COST_LIST_A = 29771,      // 火焰山
    COMMAND_COST_LIST_B = 29772,      // 活跃度
    COMMAND_COST_FIVE_BANDS = 29773,  // 五段分布
    COMMAND_COST_TRIANGLE = 29774,    // 三角分布
    COMMAND_COST_EVEN = 29775,        // 平均分布
};

// The layering bit of a layering command.
DWORD LayeringOf(UINT nId)
{
    // Other commands give 0, which the callers use as the test for "not a layering command".
    switch (nId)
    {
    case COMMAND_COST_LIST_A: return COST_OPTION_LIST_A;
    case COMMAND_COST_LIST_B: return COST_OPTION_LIST_B;
    case COMMAND_COST_FIVE_BANDS: return COST_OPTION_FIVE_BANDS;
    default: return 0;
    }
}

} // namespace

double CCutTechAnalysis::GetCostCapital() const
{
    const double d = InstallMainDataSource()->GetFinanceField(FIELD_CAPITAL).value;
    // d != d is true just for NaN. Missing or negative capital is reported as -1; a field value of
    // 150 becomes 1500000 shares.
    if (d != d || d == FORMULA_NO_VALUE_LOW || d < 0.0)
        return -1.0;
    return d * 10000.0;
}

int CCutTechAnalysis::ComputeCostDistribution(KLineDataHolder* pHolder, int nBar)
{
    CostDistributionResult& result = GetCostDistributionResult();
    // Another period returns with the last result untouched, while missing bars or a missing main
    // figure mark it invalid.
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
    // Without a usable cursor bar the last bar is taken: with 300 bars, both -1 and 300 become
    // 299.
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
    // The option decides between two places: the main figure when it is set, else the published
    // figure. With neither there is nobody to compute for.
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

bool CCutTechAnalysis::IsCostCommand(UINT nId)
{
    return nId >= COMMAND_COST_SHOWN && nId <= COMMAND_COST_EVEN;
}

int CCutTechAnalysis::IsCostCommandChecked(UINT nId)
{
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    if (nId == COMMAND_COST_SHOWN)
        return (dwOptions & COST_OPTION_ON_MAIN) != 0 ? 1 : 0;
    // Compared over all the layering bits at once, so a combination of two layerings checks
    // neither item.
    if (const DWORD dwLayering = LayeringOf(nId))
        return (dwOptions & COST_OPTION_MODES) == dwLayering ? 1 : 0;
    const long lMode = GetCostDistributionSettings().lMode;
    if (nId == COMMAND_COST_TRIANGLE)
        return lMode == COST_MODE_TRIANGLE ? 1 : 0;
    if (nId == COMMAND_COST_EVEN)
        return lMode == COST_MODE_EVEN ? 1 : 0;
    return 0;
}

int CCutTechAnalysis::IsPageCommandChecked(UINT nId)
{
    return IsCostCommand(nId) ? IsCostCommandChecked(nId) : 0;
}

int CCutTechAnalysis::RunCostCommand(UINT nId)
{
    if (!IsCostCommand(nId))
        return 0;
    // The settings and the options go into the profile together, in one
    // replacement of the file.
    CProfileBatch batch;
    CPublicData* pSettings = GetDisplaySettings();
    DWORD dwOptions = pSettings->GetDisplayOptions();
    if (nId == COMMAND_COST_SHOWN)
    {
        // The layering bits are left as they are, so showing the distribution again brings back
        // the last layering.
        if ((dwOptions & COST_OPTION_ON_MAIN) != 0)
            dwOptions &= ~(COST_OPTION_ON_MAIN | COST_OPTION_SHOW);
        else
        {
            dwOptions |= COST_OPTION_ON_MAIN | COST_OPTION_SHOW;
            // Without a layering there is nothing to draw: list A's.
            if ((dwOptions & COST_OPTION_MODES) == 0)
                dwOptions |= COST_OPTION_LIST_A;
        }
    }
    else if (const DWORD dwLayering = LayeringOf(nId))
        dwOptions = (dwOptions & ~COST_OPTION_MODES) | dwLayering;
    else
    {
        GetCostDistributionSettings().lMode = nId == COMMAND_COST_EVEN ? COST_MODE_EVEN : COST_MODE_TRIANGLE;
        SaveCostDistributionSettings();
    }
    // Set before the update, which reads the options again to choose where to draw. After hiding,
    // that update may return without a repaint, so the whole view is invalidated below.
    pSettings->SetDisplayOptions(dwOptions);
    SaveCostDistributionOptions();
    UpdateCostDistribution(NULL, -1);
    if (m_pView != NULL)
        m_pView->Invalidate();
    return 1;
}
