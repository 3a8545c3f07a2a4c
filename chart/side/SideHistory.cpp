/*
 * Holds one reference price shared by all callers and compares an answer's day with the day on the
 * trend page.
 */
#include "chart/side/SideHistory.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/viewhost/KqView.h"

long& HistoryReferencePrice()
{
    static long s_lPrice = 0;
    return s_lPrice;
}

long TrendPageDayOf(CKqView* pView)
{
    CCutBase* pPage = pView != NULL ? pView->GetCurrentPage() : NULL;
    if (pPage == NULL || !pPage->IsKindOf(RUNTIME_CLASS(CCutStockTrend)))
        return 0;
    return static_cast<CCutStockTrend*>(pPage)->GetTodayHolder().lDate;
}

BOOL IsOtherDayOfTrendPage(CKqView* pView, long lDay)
{
    const long lShown = TrendPageDayOf(pView);
    // Day 0 means no trend page is shown, so nothing counts as another day.
    return lShown != 0 && lShown != lDay;
}
