/*
 * Fills, resolves and compares stock keys, with a byte-wise order for sorting and a looser,
 * case-blind test for the same security.
 */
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
    // With TRUE, a failed search yields the default entry.
    return FindStockByKey(this, TRUE);
}

int CompareStockKeys(const StockKey* pKey1, const StockKey* pKey2)
{
    if (pKey1 == NULL || pKey2 == NULL)
        return 0;
    // The low byte of the market type is stored first, so 0x0100 sorts before 0x0001.
    int n = memcmp(pKey1, pKey2, sizeof(StockKey));
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

int CompareStockKeyToEntry(const StockKey* pKey, const StockEntry* pEntry)
{
    return pEntry == NULL ? 0 : CompareStockKeys(pKey, &pEntry->m_key);
}

bool IsSameCode(const StockKey* pKeyA, const StockKey* pKeyB)
{
    if (pKeyA == NULL || pKeyB == NULL || pKeyA->wMarketType != pKeyB->wMarketType)
        return false;
    for (int i = 0; i < 6; i++)
    {
        char a = pKeyA->szCode[i];
        char b = pKeyB->szCode[i];
        if (a >= 'a' && a <= 'z')
            a = (char)(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = (char)(b - 'a' + 'A');
        if (a != b)
            return false;
        // A NUL shared by both codes ends the comparison; bytes behind it don't count.
        if (a == '\0')
            break;
    }
    return true;
}
