/*
 * Settles two special cases, then leaves the work to the market rules and the table search.
 */
#include "market/StockOfKey.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"

short GetDisplayDecimals(const StockKey* pKey)
{
    if (pKey != NULL && (memcmp(pKey->szCode, "AGTD", 4) == 0 || memcmp(pKey->szCode, "AGT+D", 5) == 0))
        return 0;
    return GetPriceDecimals(pKey);
}

StockEntry* FindStockByKeyOrCurrent(const StockKey* pKey, int bUseDefault)
{
    if (pKey == NULL)
    {
        // The empty-code test covers only this substitute key; a caller's own key goes to the
        // search as it is.
        pKey = GetCurrentStockKey();
        if (pKey->szCode[0] == '\0')
            return NULL;
    }
    return FindStockByKey(pKey, bUseDefault);
}
