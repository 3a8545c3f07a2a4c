// The page view's history recall: a chart page's view command 40003 goes on
// to the history-recall window.
#include "chart/pageview/ViewCutPage.h"
#include "base/StockEntry.h"
#include "chart/history/HistoryRecall.h"
#include "chart/kline/CutTechAnalysis.h"
#include "pages/ViewCommandParam.h"

int CViewCutPage::PassHistoryRecall(LPARAM lObject)
{
    const HistoryRecallRecord* pRecord = reinterpret_cast<const HistoryRecallRecord*>(lObject);
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(GetCurrentPage());
    if (pRecord == NULL || pRecord->pStock == NULL || pPage == NULL || pPage->GetStock() == NULL)
        return 0;
    // Only the page's own security is recalled.
    const StockKey& key = pRecord->pStock->m_key;
    const StockKey& own = pPage->GetStock()->m_key;
    if (key.wMarketType != own.wMarketType || memcmp(key.szCode, own.szCode, sizeof(key.szCode)) != 0)
        return 0;
    ViewCommandParam param;
    param.lCommand = VIEW_COMMAND_HISTORY_RECALL;
    param.lDate = pPage->GetRecallDate();
    param.lValue = pRecord->nBar;
    param.pStock = pRecord->pStock;
    return ShowHistoryRecall(&param);
}
