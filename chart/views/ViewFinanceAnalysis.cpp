// The finance analysis page.
#include "chart/views/ViewFinanceAnalysis.h"

// Sets a scroll size of 100 x 100 after the base's start and paints nothing.
IMPLEMENT_DYNCREATE(CViewFinanceAnalysis, CViewCutPage)

void CViewFinanceAnalysis::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    SetScrollSize(100, 100, 1);
}

void CViewFinanceAnalysis::OnDraw(CDC*)
{
}
