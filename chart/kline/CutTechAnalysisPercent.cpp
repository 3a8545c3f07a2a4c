// The bounds of the K-line page's percentage axis.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"

// Leaves -50..50 and returns 0 when the main figure or its painter is absent or the painter is
// absolute. Without members in the first pane the range is 0..0, also with 0. Otherwise it returns
// 1, even if no member gave a range.
int CCutTechAnalysis::RecalcPercentRange()
{
    m_dPercentMax = 50.0;
    m_dPercentMin = -50.0;
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL || pMain->GetPainter() == NULL || pMain->GetPainter()->TestFlags(TECH_PAINTER_ABSOLUTE))
        return 0;
    m_dPercentMax = m_dPercentMin = 0.0;
    CKqFigureGroup* pGroup = GetPaneCount() > 0 ? GetPane(0) : NULL;
    if (pGroup == NULL || pGroup->GetMemberCount() == 0)
        return 0;
    bool bAny = false;
    for (int k = 0; k < pGroup->GetMemberCount(); ++k)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
        double dTop = 0.0, dBottom = 0.0;
        if (pFigure == NULL || !pFigure->IsVisible() || !pFigure->IsPriceFigure() ||
            !pFigure->GetPercentRange(dTop, dBottom))
            continue;
        // The first range replaces the zeros outright: 8..3 alone gives a bottom of 3, and -2..-6
        // after it widens the bounds to 8..-6.
        if (!bAny || dTop > m_dPercentMax)
            m_dPercentMax = dTop;
        if (!bAny || dBottom < m_dPercentMin)
            m_dPercentMin = dBottom;
        bAny = true;
    }
    return 1;
}
