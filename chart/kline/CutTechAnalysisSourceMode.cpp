// Display mode 1 of the K-line page: no requests and no answers; the bars
// come from the formula data source that the hosting view filled. The first
// figure whose formula gives values makes the page's bars: one bar per
// value, dated by the value, with no price, so that only the formulas show.
#include "chart/kline/CutTechAnalysis.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/viewhost/KqView.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"

int CCutTechAnalysis::LoadKLineData()
{
    if (m_cDisplayMode != 1 || m_holders.empty())
        return 0;
    m_nZoomLevel = 2;
    CKqDataSource* pSource = InstallMainDataSource();
    if (pSource == NULL)
        return 0;
    KLineDataHolder* pOwn = m_holders[0];
    DataRequestRecord record;
    memset(&record, 0, sizeof(record));
    record.key = m_pStock != NULL ? m_pStock->m_key : pOwn->GetKey();
    record.wPeriodType = (WORD)m_nPeriod;
    pSource->SetStockRecord(&record, m_nPeriod);
    const int nCount = (int)pSource->GetBarCount();
    int nBars = 0;
    for (INT_PTR i = 0; i < m_figures.GetSize() && nBars == 0; ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
        if (pObject == NULL || pFigure->m_cKind != pOwn->GetOverlay() || pObject->IsPriceObject())
            continue;
        if (pObject->Calc(pSource, nCount) <= 0)
            continue;
        const FormulaLine* pLine = pObject->GetLine(0);
        if (pLine == NULL || pLine->IsEmpty() || pLine->count <= 0)
            continue;
        std::vector<KLineRecord>& working = pOwn->Working();
        working.assign((size_t)pLine->count, KLineRecord());
        for (long k = 0; k < pLine->count; ++k)
        {
            memset(&working[(size_t)k], 0, sizeof(KLineRecord));
            working[(size_t)k].dwTime = (DWORD)(long)pLine->data[k].value;
            working[(size_t)k].lClose = FP_INVALID_HIGH;
        }
        pFigure->m_cOverlaid = 0;
        nBars = (int)pLine->count;
    }
    if (nBars == 0)
        return 0;
    FeedHolderFigures(pOwn, pSource, false);
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain != NULL)
        pMain->m_cOverlaid = 1;
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    SetZoomLevel(1, 0);
    return nBars;
}
