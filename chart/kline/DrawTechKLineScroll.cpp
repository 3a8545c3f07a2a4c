// Drag scrolling of a K-line figure along its time axis.
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/KqView.h"

// Turns a drag into a shift of the first visible bar, applied to every K-line figure of the page
// so that they stay aligned, or to this figure alone when it has no page.
int CDrawTechKLine::DragScroll(POINT ptStart, POINT ptEnd)
{
    const int nStartBar = PointToBar(ptStart, 1), nEndBar = PointToBar(ptEnd, 1);
    if (nStartBar < 0 || nEndBar < 0 || nStartBar == nEndBar)
        return 0;
    // Pressing on bar 130 and releasing on 120 moves a first bar of 100 to 110. A result outside
    // the limits below cancels the scroll instead of being clamped.
    const int nFirst = m_nFirstBar + nStartBar - nEndBar;
    if (nFirst < 1 || nFirst >= GetVisibleEnd() - 2)
        return 0;
    CCutBase* pPage = dynamic_cast<CCutBase*>(m_pParent);
    if (pPage == NULL)
        SetFirstBar(NULL, nFirst);
    for (int i = 0; pPage != NULL && i < pPage->GetFigureCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pPage->GetFigure(i));
        if (pFigure != NULL)
            pFigure->SetFirstBar(NULL, nFirst);
    }
    CKqView* pView = GetView();
    if (pPage != NULL)
        pPage->m_rectRepaint = pPage->m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(pPage != NULL ? static_cast<CKqBase*>(pPage) : this);
    return 1;
}
