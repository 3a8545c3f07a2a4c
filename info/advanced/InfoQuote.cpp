// The quote analysis tab.
#include "info/advanced/InfoQuote.h"
#include "pages/KqChildFrame.h"

// Shows the quote page of a security as a pane of the information page: a switch edits a copy of
// the view's own record, hands it to the base view and then brings the view to the front of its
// frame.
IMPLEMENT_DYNCREATE(CInfoQuote, CViewQuote)

namespace {

const long PAGE_INDEX_QUOTE = 36;
const long PAGE_STOCK_QUOTE = 105;
const long GRAPH_PARAM_LOW = 6;

} // namespace

CInfoQuote::CInfoQuote() {}

CInfoQuote::~CInfoQuote() {}

void CInfoQuote::PrepareRecord(StockInfoRecord& host, const StockInfoRecord* pGiven, BOOL bGraph)
{
    if (pGiven != NULL)
        host.key = pGiven->key;
    host.lValue = IsExchangeIndex(host.key.wMarketType) ? PAGE_INDEX_QUOTE : PAGE_STOCK_QUOTE;
    // Only the third byte and the low byte are replaced: an old word 0x12345678 with a given low
    // byte 0x9A becomes 0x1201569A. Without a given record, or for a graph, the low byte is 6.
    const DWORD dwOld = (DWORD)host.lKindWord;
    const DWORD dwLow = (!bGraph && pGiven != NULL) ? ((DWORD)pGiven->lKindWord & 0xFF) : GRAPH_PARAM_LOW;
    host.lKindWord = (long)((dwOld & 0xFF00FF00u) | 0x00010000u | dwLow);
}

short CInfoQuote::SwitchPage(StockInfoRecord* pInfo, int, int, int, int)
{
    StockInfoRecord record = m_record;
    PrepareRecord(record, pInfo, FALSE);
    CPtrArray links;
    if (CPtrArray* pList = GetStockList())
        links.Copy(*pList);
    const short nResult = CViewQuote::SwitchPage(&record, 1, 1, 0, 0);
    RelayoutPage(0);
    // The view becomes its page frame's current pane.
    if (CKqChildFrame* pFrame = GetChildFrame())
        pFrame->SelectPageView(this, TRUE);
    return (short)(nResult & 0xFFFF0000);
}
