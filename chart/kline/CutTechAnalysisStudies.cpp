// The K-line page and the line studies of its panes.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"

int CCutTechAnalysis::LineStudyCommand(CKqView* pViewHost, int nCommand, int nFlag)
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL || !pFigure->IsVisible() || pFigure->IsTimeAxis())
            continue;
        if (pFigure->LineStudyCommand(pViewHost, nCommand, nFlag) != 0)
            return 1;
    }
    return 0;
}

void CCutTechAnalysis::LoadLineStudies(StockEntry* pEntry)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL)
        return;
    // The other panes keep no file: their studies go with the security.
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure != pMain)
            pFigure->DeleteLineStudies();
    }
    if (pMain->GetView() == NULL && m_pView != NULL)
        pMain->SetView(m_pView);
    pMain->SerializeLineStudies(pEntry, 0);
}
