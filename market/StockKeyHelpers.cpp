#include "market/StockKeyHelpers.h"
#include "base/StockEntry.h"
#include "market/StockLookup.h"

void StockKey::SetFromStock(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        memset(this, 0, sizeof(StockKey));
    else
        *this = pEntry->m_key;
}

StockEntry* StockKey::FindStock() const
{
    return FindStockByKey(this, TRUE);
}

int CompareStockKeys(const StockKey* pKey1, const StockKey* pKey2)
{
    if (pKey1 == NULL || pKey2 == NULL)
        return 0;
    int n = memcmp(pKey1, pKey2, sizeof(StockKey));
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

int CompareStockKeyToEntry(const StockKey* pKey, const StockEntry* pEntry)
{
    return pEntry == NULL ? 0 : CompareStockKeys(pKey, &pEntry->m_key);
}
