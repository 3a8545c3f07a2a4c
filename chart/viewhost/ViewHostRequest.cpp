// A view host's quote request for a batch of pages.
#include "chart/viewhost/ViewHostRequest.h"
#include "chart/viewhost/KqView.h"
#include "grid/KqGridTable.h"
#include "base/AddressField.h"

// Asks for the host's current stock only, as a list of one. Both outputs are cleared first, so a
// null host or missing stock leaves length 0 and no entry. A null pRequester makes the host the
// requester.
BYTE* MakeViewHostRequest(CKqView* pHost, const void* pRequester, BYTE cIndex, short& nLength, StockEntry** ppStock)
{
    nLength = 0;
    if (ppStock != NULL)
        *ppStock = NULL;
    StockEntry* pEntry = pHost != NULL ? pHost->GetCurrentStock() : NULL;
    if (pEntry == NULL)
        return NULL;
    CPtrArray stocks;
    stocks.Add(pEntry);
    BYTE* pPacket = CKqGridTable::MakeRealTimeRequest(stocks, cIndex, nLength,
                                                      (long)AddressToField32(pRequester != NULL ? pRequester : pHost),
                                                      NULL);
    // The entry is reported only together with a packet.
    if (pPacket != NULL && ppStock != NULL)
        *ppStock = pEntry;
    return pPacket;
}
