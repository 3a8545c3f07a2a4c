// The trend page of one past day: the day a holder record names (its date
// yyyymmdd, or days counted back from the market's trading date).
#include "chart/trend/CutStockTrend.h"
#include "base/StockEntry.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <stddef.h>

namespace {

// The header part of a holder: what a holder record carries and what the
// page clears; the buffers behind it stay the page's.
const size_t HOLDER_HEADER_BYTES = offsetof(TrendDataHolder, apBuffers);

} // namespace

long CCutStockTrend::ResolveHistoryDate(long lDate) const
{
    if (lDate > 0)
        return lDate;
    MarketTable* pTable = m_pStock != NULL ? GetMarketTableOfType(m_pStock->m_key.wMarketType) : NULL;
    if (pTable == NULL || pTable->m_lDate <= 19700101)
        return lDate;
    const long d = pTable->m_lDate;
    CTime time((int)(d / 10000), (int)(d / 100 % 100), (int)(d % 100), 12, 0, 0);
    time -= CTimeSpan(-lDate, 0, 0, 0);
    return time.GetYear() * 10000L + time.GetMonth() * 100L + time.GetDay();
}

void CCutStockTrend::OpenHistoryTrend(const TrendDataHolder* pRecord)
{
    if (pRecord == NULL)
    {
        memset(&m_todayHolder, 0, HOLDER_HEADER_BYTES);
        MarketTable* pTable = m_pStock != NULL ? GetMarketTableOfType(m_pStock->m_key.wMarketType) : NULL;
        if (pTable != NULL)
            m_todayHolder.lDate = pTable->m_lDate;
        return;
    }
    memcpy(&m_todayHolder, pRecord, TREND_HOLDER_BYTES);
    m_strHistoryTitle = HistoryTitleOf(ResolveHistoryDate(m_todayHolder.lDate));
    if (m_pStock != NULL)
        ResetForStock(m_pStock);
}

void CCutStockTrend::OpenHistoryDate(long lDate)
{
    TrendDataHolder record;
    memset(&record, 0, sizeof(record));
    record.lDate = lDate;
    record.nPointCount = TREND_DEFAULT_POINTS;
    OpenHistoryTrend(&record);
}

int CCutStockTrend::StepHistoryDay(UINT nKey)
{
    HWND hView = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    CWnd* pView = hView != NULL && ::IsWindow(hView) ? CWnd::FromHandle(hView) : NULL;
    CFrameWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL;
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    pFrame->SendMessage(WM_KEYDOWN, nKey, 1);
    return 1;
}
