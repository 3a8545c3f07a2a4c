// The percentage axis of the K-line page's main pane: every security drawn
// there is scaled by its change from its own reference price (the open of
// its first visible bar), so that the securities overlaid on each other
// share one scale in percent.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/TechAnalysisObj.h"

namespace {

const double CELL_HIGH = 2147483647.0;
const DWORD NO_BAR_TIME = 0x7FFFFFFF;   // a date the figure's security has no bar on

bool HoldsBar(const KLineRecord& bar)
{
    return bar.dwTime != NO_BAR_TIME && bar.lHigh >= bar.lLow;
}

} // namespace

double CDrawTechKLine::GetReferencePrice() const
{
    if (m_pBars == NULL || m_nFirstBar < 0 || m_nFirstBar >= m_nDataCount)
        return CELL_HIGH;
    for (int i = m_nFirstBar; i < GetVisibleEnd(); ++i)
        if (HoldsBar(m_pBars[i]))
            return (double)m_pBars[i].lOpen;
    return CELL_HIGH;
}

int CDrawTechKLine::GetPercentRange(double& dTop, double& dBottom) const
{
    dTop = dBottom = 0.0;
    const double r = GetReferencePrice();
    if (r == CELL_HIGH || (r < 0.001 && r > -0.001))
        return 0;
    bool bAny = false;
    double h = 0.0, l = 0.0;
    for (int i = m_nFirstBar; i < GetVisibleEnd(); ++i)
    {
        const KLineRecord& bar = m_pBars[i];
        if (!HoldsBar(bar))
            continue;
        if (!bAny || bar.lHigh > h)
            h = bar.lHigh;
        if (!bAny || bar.lLow < l)
            l = bar.lLow;
        bAny = true;
    }
    if (!bAny)
        return 0;
    dTop = (h - r) * 100.0 / r;
    dBottom = (l - r) * 100.0 / r;
    return 1;
}

bool CDrawTechKLine::GetPercentAxisValue(double dPercent, double& dValue) const
{
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
    if (pPage == NULL || m_pObject == NULL || m_pPainter == NULL ||
        m_pPainter->TestFlags(TECH_PAINTER_ABSOLUTE) || !m_pPainter->IsOwnerInFirstGroup())
        return false;
    double r = GetReferencePrice();
    if (r == CELL_HIGH || (r < 0.001 && r > -0.001))
        return false;
    // The lines of an indicator are real values.
    if (!IsPriceFigure())
        r /= pPage->GetPagePriceUnit();
    dValue = r * (1.0 + 0.01 * dPercent);
    return true;
}
