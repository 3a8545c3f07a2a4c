// The comparison page view: the K-line analysis page of a security.
#include "chart/views/ViewCompare.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/PageFactory.h"
#include "base/StockKey.h"

// Turns each page switch into a K-line switch of the quote view, with page code 36 for an index
// and 105 otherwise. SwitchPage settles the record before calling the base, and ShowKLinePage then
// reuses a cached page or makes one.
IMPLEMENT_DYNCREATE(CViewCompare, CViewQuote)

short CViewCompare::SwitchPage(StockInfoRecord* pInfo, int, int, int nHint, int nForceTrend)
{
    if (pInfo != NULL)
        m_record.key = pInfo->key;
    m_record.lValue = IsExchangeIndex(m_record.key.wMarketType) ? 36 : 105;
    // Copied before the base switch, so that SetStockList can put the same list back afterwards
    // whatever the switch leaves there.
    CPtrArray kept;
    if (CPtrArray* pList = GetStockList())
        kept.Copy(*pList);
    StockInfoRecord record = m_record;
    const short nResult = CViewQuote::SwitchPage(&record, 1, 1, nHint, nForceTrend);
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->SetName("[图形分析]");
    LayoutPage(CRect(0, 0, 0, 0), -1);
    if (kept.GetSize() > 0)
        SetStockList(&m_record, &kept, -1);
    return nResult;
}

int CViewCompare::ShowKLinePage(StockEntry* pEntry, int nExtra)
{
    if (PageOf(m_pKLinePage, m_pKLinePageShared) != NULL)
        return CViewQuote::ShowKLinePage(pEntry, nExtra);
    PageCreation creation;
    creation.nClass = PAGE_CLASS_TECH_ANALYSIS;
    creation.pHost = this;
    creation.pEntry = pEntry;
    // Mode is bits 16-23 and period bits 0-7: 0x20006 gives mode 2, period 6.
    creation.nMode = (m_record.lKindWord >> 16) & 0xFF;
    creation.nPeriod = m_record.lKindWord & 0xFF;
    creation.nPageType = 0;
    creation.nExtra = 1;
    creation.pIndicators = NULL;   // no initial indicator group
    m_pKLinePage = NewPage(creation);
    if (m_pKLinePage == NULL)
        return 0;
    MakeCurrent(m_pKLinePage, pEntry, FALSE);
    OnPageShown(m_pKLinePage, pEntry);
    return 1;
}
