/*
 * Answers questions about a security from its key or market type: hash slot, volume unit, price
 * divisor, decimals and index kind. The price rules ask the sub-market record first, under the
 * tables lock, and use fixed rules when it gives nothing; decimals then come from a code prefix or
 * the reference price before the type's default. Index kinds and codes are mapped in both
 * directions by two separate lists, which have to be kept in step.
 */
#include "market/StockRules.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"

UINT HashStockCode(const StockKey* pKey)
{
    if (pKey == NULL)
        return 0;
    UINT h = 0;
    // Six bytes are read whatever they hold, a zero byte included. Sign extension makes a byte of
    // 0x80 or more subtract (0xB0 counts as -80), so unsigned arithmetic would move such keys to
    // other slots.
    for (int i = 0; i < 6; i++)
        h = h * 33 + (UINT)(int)(signed char)pKey->szCode[i];
    return h % 999999u;
}

UINT HashText(LPCSTR lpszText, UINT nSlots)
{
    if (lpszText == NULL || nSlots == 0)
        return 0;
    UINT h = 0;
    for (; *lpszText != '\0'; lpszText++)
        h = h * 33 + (UINT)(int)(signed char)*lpszText;
    // For example "AB" gives 65 * 33 + 66 = 2211, which is slot 211 of 1000.
    return h % nSlots;
}

int GetVolumeUnitOfType(WORD wType, int nConfiguredUnit)
{
    short nUnit = (short)nConfiguredUnit;
    // A positive configured unit overrides all the rules below; zero or less counts as not
    // configured.
    if (nUnit > 0)
        return nUnit;
    WORD wClass = MarketClassOf(wType);
    if (wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS || wClass == MARKET_CLASS_FOREX)
        return 1;
    if (wClass == MARKET_CLASS_SHSZ && MarketKindOf(wType) == MARKET_KIND_GOV_BOND)
        return 1;
    if (IsExchangeIndex(wType))
        return 1;
    return 100;
}

int GetVolumeUnit(const StockKey* pKey, int nConfiguredUnit)
{
    // Settled before GetVolumeUnitOfType is asked, because there a configured unit would win, and
    // a MARKET_CLASS_HK type without one would get 100.
    if (pKey == NULL || pKey->wMarketType == MARKET_TYPE_SH_WARRANT ||
        MarketClassOf(pKey->wMarketType) == MARKET_CLASS_HK)
        return 1;
    return GetVolumeUnitOfType(pKey->wMarketType, nConfiguredUnit);
}

int GetVolumeUnitOfQuote(const StockKey* pKey, const QuoteVolumeUnits* pQuote)
{
    if (pKey == NULL)
        return 1;
    WORD wType = pKey->wMarketType;
    WORD wClass = MarketClassOf(wType);
    if (pQuote != NULL)
    {
        switch (wClass)
        {
        case MARKET_CLASS_SHSZ:
        {
            // A unit of 0 in the quote is no error: GetVolumeUnitOfType then applies its own
            // rules, so a plain stock gets 100 and an exchange index 1.
            long lUnit = IsExchangeIndex(wType) ? pQuote->lIndexUnit : pQuote->lStockUnit;
            if (wType == MARKET_TYPE_SH_WARRANT)
                return 1;
            return GetVolumeUnitOfType(wType, (int)lUnit);
        }
        case MARKET_CLASS_HK:
        case MARKET_CLASS_FOREX:
            return 1;
        case MARKET_CLASS_FUTURES:
        case MARKET_CLASS_OVERSEAS:
            return GetVolumeUnitOfType(wType, (int)pQuote->lFuturesUnit);
        default:
            return GetVolumeUnitOfType(wType, 0);
        }
    }
    // Not the same as GetVolumeUnitOfType(wType, 0), which would give 100 for MARKET_CLASS_HK;
    // that is why the classes are listed again here.
    if (wType == MARKET_TYPE_SH_WARRANT || wClass == MARKET_CLASS_HK || wClass == MARKET_CLASS_FUTURES ||
        wClass == MARKET_CLASS_OVERSEAS || wClass == MARKET_CLASS_FOREX)
        return 1;
    if (wClass == MARKET_CLASS_SHSZ && MarketKindOf(wType) == MARKET_KIND_GOV_BOND)
        return 1;
    if (IsExchangeIndex(wType))
        return 1;
    return 100;
}

int GetPriceUnitOfType(WORD wType)
{
    CMarketTablesLock lock;
    const SubMarketInfo* pInfo = GetSubMarketInfo(wType);
    // The result is used as a divisor, so a missing record or a stored 0 has to become 1.
    if (pInfo == NULL || pInfo->nPriceUnit == 0)
        return 1;
    return pInfo->nPriceUnit;
}

int GetPriceUnit(const StockKey* pKey)
{
    return pKey != NULL ? GetPriceUnitOfType(pKey->wMarketType) : 1;
}

// The decimals field of the type's sub-market record, 0 when none.
static short SubMarketDecimals(WORD wType)
{
    // The record is reached through a pointer into the tables, so the lock is held until the field
    // has been copied out.
    CMarketTablesLock lock;
    const SubMarketInfo* pInfo = GetSubMarketInfo(wType);
    return pInfo != NULL ? pInfo->nDecimals : 0;
}

short GetPriceDecimals(const StockKey* pKey)
{
    if (pKey == NULL)
        return 2;
    short nDecimals = SubMarketDecimals(pKey->wMarketType);
    // A record value of 0 cannot be told from a missing record, so both pass on to the rules
    // below.
    if (nDecimals >= 1)
        return nDecimals;
    WORD wClass = MarketClassOf(pKey->wMarketType);
    if (wClass == MARKET_CLASS_FOREX)
    {
        char szCode[7];
        // This class takes its decimals from the price level, which the key lacks, so the entry is
        // needed. If a default entry is used instead, that entry's own type and price decide.
        StockEntry* pEntry = FindStock(StockCodeText(*pKey, szCode), pKey->wMarketType, 1, TRUE);
        if (pEntry == NULL)
            pEntry = GetDefaultStockEntry();
        return GetPriceDecimalsOfEntry(pEntry);
    }
    if (wClass == MARKET_CLASS_SHSZ)
    {
        short nOfCode = GetPriceDecimalsOfCode(pKey);
        if (nOfCode >= 0)
            return nOfCode;
    }
    return GetPriceDecimalsOfType(pKey->wMarketType);
}

short GetPriceDecimalsOfEntry(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 2;
    WORD wType = pEntry->m_key.wMarketType;
    short nDecimals = SubMarketDecimals(wType);
    if (nDecimals >= 1)
        return nDecimals;
    WORD wClass = MarketClassOf(wType);
    if (wClass == MARKET_CLASS_FOREX)
    {
        // The whole part of the reference price picks the decimals so that about five digits are
        // shown. With a unit of 10000, a stored 1512500 gives 151 and so 2 decimals (151.25),
        // while 12345 gives 1 and so 4 (1.2345).
        short v = (short)(pEntry->m_lRefPrice / GetPriceUnitOfType(wType));
        if (v > 9999)
            return 0;
        if (v >= 1000)
            return 1;
        if (v >= 100)
            return 2;
        if (v >= 10)
            return 3;
        return 4;
    }
    if (wClass == MARKET_CLASS_SHSZ)
    {
        // The code prefix goes before the kind: a code beginning "13" shows 3 decimals even where
        // its kind alone would give 2 or 4.
        short nOfCode = GetPriceDecimalsOfCode(&pEntry->m_key);
        if (nOfCode >= 0)
            return nOfCode;
    }
    return GetPriceDecimalsOfType(wType);
}

short GetPriceDecimalsOfCode(const StockKey* pKey)
{
    if (pKey == NULL)
        return -1;
    static const char* const s_prefixes[] = { "13", "20", "18", "500", "58", "03" };
    for (const char* pPrefix : s_prefixes)
    {
        size_t n = strlen(pPrefix);
        // The comparison is limited to the prefix length, so "500" needs all three digits; a code
        // beginning "501" does not match.
        if (strncmp(pKey->szCode, pPrefix, n) == 0)
            return 3;
    }
    return -1;
}

short GetPriceDecimalsOfType(WORD wType)
{
    // Asked again here because this function is also an entry of its own; callers with only a type
    // must get the record's value first too.
    short nDecimals = SubMarketDecimals(wType);
    if (nDecimals >= 1)
        return nDecimals;
    int nKind = MarketKindOf(wType);
    switch (MarketClassOf(wType))
    {
    case MARKET_CLASS_SHSZ:
        if (nKind == 2 || nKind == 9)
            return 3;
        if (nKind == 4 || nKind == 8)
            return 4;
        return 2;
    case MARKET_CLASS_FUTURES:
        return 0;
    case MARKET_CLASS_OVERSEAS:
        if (wType == 0x5401 || wType == 0x5900 || wType == 0x5902)
            return 3;
        if (wType == 0x5402 || wType == 0x5403)
            return 4;
        return 2;
    case MARKET_CLASS_FOREX:
        return 4;
    case MARKET_CLASS_HK:
        return 3;
    default:
        return 2;
    }
}

BOOL GetIndexCodeOfKind(int nKind, WORD& wType, CString& strCode)
{
    // Both outputs are set before the switch, so they are defined even when FALSE is returned.
    wType = 0xFFFF;
    strCode.Empty();
    switch (nKind)
    {
    case 16: wType = MARKET_TYPE_SH; strCode = "1B0007"; break;
    case 17: case 18: case 21: case 22: case 23: case 34:
        // Several kinds share one code, so the way back is not exact: kind 17 gives "1A0001", for
        // which IndexKindOfCode returns 18.
        wType = MARKET_TYPE_SH; strCode = "1A0001"; break;
    case 19: wType = MARKET_TYPE_SH; strCode = "1A0002"; break;
    case 20: wType = MARKET_TYPE_SH; strCode = "1A0003"; break;
    case 24: wType = MARKET_TYPE_SH; strCode = "1B0001"; break;
    // The four-character codes are padded with blanks to the six characters of a key's code;
    // IndexKindOfCode trims them again.
    case 25: wType = MARKET_TYPE_SZ; strCode = "2C01  "; break;
    case 28: wType = MARKET_TYPE_SZ; strCode = "2A02  "; break;
    case 29: wType = MARKET_TYPE_SZ; strCode = "2A03  "; break;
    case 26: case 27: case 30: case 31: case 32: case 33:
        wType = MARKET_TYPE_SZ; strCode = "2A01  "; break;
    default:
        return FALSE;
    }
    return TRUE;
}

int IndexKindOfCode(LPCSTR lpszCode)
{
    if (lpszCode == NULL)
        return -1;
    CString strCode(lpszCode);
    // Cut first, then trimmed, so that blanks within the six places go as well: "2A01  " becomes
    // "2A01" and gives 27.
    strCode = strCode.Left(6);
    strCode.TrimRight();
    static const struct { const char* pszCode; int nKind; } s_kinds[] = {
        { "1A0001", 18 }, { "1A0002", 19 }, { "1A0003", 20 }, { "2C01", 25 },
        { "2A01", 27 },   { "2A02", 28 },   { "2A03", 29 },
    };
    for (const auto& k : s_kinds)
    {
        if (strCode.CompareNoCase(k.pszCode) == 0)
            return k.nKind;
    }
    return -1;
}

int GetIndexKind(const StockKey* pKey)
{
    if (pKey == NULL || !IsExchangeIndex(pKey->wMarketType))
        return 96;
    char szCode[7];
    int nKind = IndexKindOfCode(StockCodeText(*pKey, szCode));
    // Indexes missing from the reverse list end here too: "1B0007", the code of kind 16, gives 40.
    return nKind == -1 ? 40 : nKind;
}

int GetIndexKindOfStock(const StockKey* pKey)
{
    return GetIndexKind(pKey);
}

StockEntry* FindIndexStock(int nKind)
{
    WORD wType;
    CString strCode;
    if (!GetIndexCodeOfKind(nKind, wType, strCode))
        return NULL;
    // No default entry is allowed, since a caller asking for an index would otherwise get an
    // unrelated security.
    return FindStock(strCode, wType, 1, FALSE);
}

int GetSubMarketCommandBase(WORD wType)
{
    // Only the class counts, so types such as 0x5401 and 0x5900 share one base.
    switch (MarketClassOf(wType))
    {
    case MARKET_CLASS_SHSZ: return 26637;
    case MARKET_CLASS_HK: return 26717;
    case MARKET_CLASS_FOREX: return 26937;
    case MARKET_CLASS_OVERSEAS: return 26837;
    case MARKET_CLASS_FUTURES: return 26576;
    default: return -1;
    }
}
