// The moving cost distribution in the figures of the K-line page: the price
// figure computes it over its own value range and draws it over itself
// (chart option 0x200000); the cost-distribution figure (kind word 4) draws
// it in a figure of its own, on day charts only.
#include "chart/kline/DrawTechKLine.h"
#include "base/PublicData.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/painter/CostDistribution.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "formula/KqDataSource.h"

namespace {

const char COST_DAY_ONLY_TEXT[] = "移动成本分布\r只能在日线图上显示";

enum
{
    ITEM_BACKGROUND = 15,
};

} // namespace

// Reads the period from the page that owns the holder. A figure without a holder, or with an owner
// of another class, counts as not showing day bars, so DrawCostFigure falls to its text.
bool CDrawTechKLine::HolderShowsDayBars() const
{
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const CCutTechAnalysis* pPage =
        pHolder != NULL ? dynamic_cast<const CCutTechAnalysis*>(pHolder->m_pOwner) : NULL;
    return pPage != NULL && pPage->GetPeriod() == KLINE_PERIOD_DAY;
}

// Leaves its outcome in the object behind GetCostDistributionResult, which DrawCostDistribution
// reads later, so the computing has to come before the drawing.
int CDrawTechKLine::ComputeCostDistribution(const KLineRecord* pBars, int nCount, double dCapital, int nBar)
{
    CostDistributionResult& result = GetCostDistributionResult();
    if (m_pPainter == NULL)
    {
        // Marks the result as invalid, so that DrawCostDistribution does not draw rows from an
        // earlier computation.
        result.cValid = 0;
        return 0;
    }
    double dBottom = GetBottomValue(), dTop = GetTopValue();
    // A flipped figure hands its range over upside down: 10 to 20 becomes 20 to 10.
    if (m_wKindWord & TECH_KIND_FLIPPED)
        std::swap(dBottom, dTop);
    // The painter needs this figure's axis before it computes. A value unit of 0 or less goes in
    // as 1.
    m_pPainter->SetAxisRange(dBottom, dTop, m_dValueStep, 0.0, m_nValueUnit > 0 ? m_nValueUnit : 1, m_nDecimals, 1);
    return m_pPainter->ComputeCostDistribution(pBars, nCount, dCapital, result, nBar);
}

int CDrawTechKLine::RefreshCostDistribution()
{
    KLineDataHolder* pHolder = static_cast<KLineDataHolder*>(m_pHolder);
    CCutTechAnalysis* pPage = pHolder != NULL ? dynamic_cast<CCutTechAnalysis*>(pHolder->m_pOwner) : NULL;
    return pPage != NULL ? pPage->ComputeCostDistribution(pHolder, -1) : 0;
}

// Draws the result as it stands and computes nothing; an invalid result gives 0 rows.
int CDrawTechKLine::DrawCostDistribution(CDC* pDC)
{
    if (pDC == NULL || m_pPainter == NULL)
        return 0;
    const CostDistributionResult& result = GetCostDistributionResult();
    if (!result.cValid)
        return 0;
    const double dCapital100 = InstallMainDataSource()->GetCapitalField100().value;
    m_pPainter->BeginDraw(pDC);
    const int nDrawn = m_pPainter->DrawCostDistributionRows(result, m_rect, dCapital100);
    m_pPainter->EndDraw();
    return nDrawn;
}

// Returns the text it drew, or an empty string when the distribution was drawn or nothing could
// be.
CString CDrawTechKLine::DrawCostFigure(CDC* pDC)
{
    if (pDC == NULL || m_pPainter == NULL)
        return CString();
    if (HolderShowsDayBars())
    {
        RefreshCostDistribution();
        m_pPainter->BeginDraw(pDC);
        m_pPainter->DrawCornerButtons(0);
        // The button drawing is closed here because DrawCostDistribution opens and closes a
        // drawing of its own.
        m_pPainter->EndDraw();
        DrawCostDistribution(pDC);
        return CString();
    }
    // Other periods: only the text, centred in the panel.
    const LineStyleItem* pBack = CFigurePainter::ColorItem(ITEM_BACKGROUND);
    // The inverse of the background keeps the text readable: black 0x000000 gives white 0xFFFFFF.
    // The mask clears the high byte that the inversion sets, leaving a plain RGB value.
    const COLORREF crText = (~(pBack != NULL ? pBack->GetColor() : RGB(0, 0, 0))) & 0xFFFFFF;
    FontStyleItem* pFont = GetDisplaySettings()->GetFontMember(9);
    PainterFontSelection font(pDC, pFont != NULL ? pFont->GetFont() : CPublicData::GetFallbackFont());
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(crText);
    RECT rect = m_rect;
    pDC->DrawText(COST_DAY_ONLY_TEXT, -1, &rect, DT_CENTER | DT_VCENTER);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    return CString(COST_DAY_ONLY_TEXT);
}
