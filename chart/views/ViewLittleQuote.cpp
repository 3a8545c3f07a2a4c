// The small intraday trend pane.
#include "chart/views/ViewLittleQuote.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"

// Forces page switches to the intraday trend while the option bit is set, and otherwise behaves as
// the plain quote view. SwitchPage rewrites the record, asks PaneSecurity for the security and
// then lets the base do the switch.
IMPLEMENT_DYNCREATE(CViewLittleQuote, CViewQuote)

BEGIN_MESSAGE_MAP(CViewLittleQuote, CViewQuote)
END_MESSAGE_MAP()

namespace {

const int SH_INDEX_KIND = 17;   // "1A0001", market 0x1100
const int SZ_INDEX_KIND = 26;   // "2A01  ", market 0x1200

} // namespace

CViewLittleQuote::CViewLittleQuote() {}

CViewLittleQuote::~CViewLittleQuote() {}

StockEntry* CViewLittleQuote::PaneSecurity(const StockInfoRecord& record)
{
    if (m_nBoxId == LITTLE_QUOTE_SH_BOX)
        return FindIndexStock(SH_INDEX_KIND);
    if (m_nBoxId == LITTLE_QUOTE_SZ_BOX)
        return FindIndexStock(SZ_INDEX_KIND);
    char szCode[7];
    StockCodeText(record.key, szCode);
    // The code is first looked up in the record's own market; if that finds nothing, the second
    // search passes 0 in place of the market type.
    StockEntry* pEntry = LookupStock(NULL, szCode, record.key.wMarketType, TEXT_SEARCH_CODE, TRUE);
    if (pEntry == NULL)
        pEntry = FindStock(szCode, 0, TEXT_SEARCH_CODE, TRUE);
    return pEntry;
}

short CViewLittleQuote::SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend)
{
    if ((m_dwOptions & VIEW_OPTION_INDEX_KEEPS_TREND) == 0)
        return CViewQuote::SwitchPage(pInfo, nLookUp, nNotifyMain, nHint, nForceTrend);
    if (pInfo == NULL || m_hWnd == NULL || GetParentFrame() == NULL)
        return 0;
    // This writes into the caller's record: for box 30768 it comes back with code 96, flags 48 and
    // the Shanghai index as key.
    pInfo->lValue = LITTLE_QUOTE_TREND_CODE;
    pInfo->lKindWord = LITTLE_QUOTE_TREND_FLAGS;
    StockEntry* pEntry = PaneSecurity(*pInfo);
    // Without a usable entry the record's own key stays.
    if (pEntry != NULL && !pEntry->IsBlank())
        pInfo->key = pEntry->m_key;
    // The host's trend page is reused by every later switch (its own slot).
    const short nResult = CViewQuote::SwitchPage(pInfo, nLookUp, nNotifyMain, nHint, 1);
    m_lastRecord.CopyFrom(pInfo);
    return nResult;
}
