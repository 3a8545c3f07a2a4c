// CPublicData::GetStockFieldValue: a field's value for one security from its
// field-masked quote values, its supplementary trade values, its stock entry
// and its finance record. Defined here, above the finance table and the
// market rules that it reads.
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "datastore/FinanceMap.h"
#include "formula/FinanceRecord.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"

namespace {

// The Q_ values index the DWORDs of pQuote and the T_ values those of pTrade; EPS_COLUMN is a
// finance column id.
enum
{
    Q_OPEN = 0, Q_HIGH = 1, Q_LOW = 2, Q_LAST = 3, Q_VOLUME = 4, Q_AMOUNT = 5,
    Q_BID = 6,              // bid price 1; volume 1 at 7; level n at 6 + 2 (n - 1)
    Q_ASK = 16,             // ask price 1; volume 1 at 17
    Q_VOLUME_UNIT = 26,     // low 16 bits: the volume unit of the quote
    T_CURRENT = 1, T_OUTER = 2, T_INNER = 3,
    EPS_COLUMN = 11195,
};

// Id 11171 lies in the gap between the two ranges and so is not looked up in the finance record.
bool IsFinanceColumn(int nId)
{
    return (nId >= 11151 && nId <= 11170) || (nId >= 11172 && nId <= 11221);
}

// A missing record and a missing value both come back as 0, so the caller cannot tell them from a
// stored 0.
double FinanceValue(const StockEntry* pStock, int nId)
{
    const FinanceRecord* pRecord = FindFinanceData(&pStock->m_key);
    if (pRecord == NULL)
        return 0;
    double d;
    // These two columns are taken from the tradable share count for the key, not from the stored
    // column, and are scaled down by 100. The missing test comes before the division because a
    // scaled marker might no longer be recognised.
    if (nId == 11155 || nId == 11157)
    {
        d = pRecord->GetTradableShares(&pStock->m_key);
        if (IsMissingFinanceValue(d))
            return 0;
        d /= 100;
    }
    else
        d = pRecord->GetValue(nId).value;
    return IsMissingFinanceValue(d) ? 0 : d;
}

// Turns the unsigned slot back into a signed number. Without it a stored -1 would enter the double
// arithmetic as 4294967295.
long Signed(DWORD dw)
{
    return (long)dw;
}

// The amount slot holds the bits of a float, so they are copied; a numeric cast would convert the
// bit pattern as if it were an integer.
float AmountOf(const DWORD* pQuote)
{
    float f;
    memcpy(&f, &pQuote[Q_AMOUNT], sizeof(f));
    return f;
}

} // namespace

double CPublicData::GetStockFieldValue(const DWORD* pQuote, const DWORD* pTrade, const StockEntry* pStock,
                                       long lPriceUnit, int, int nId)
{
    if (pStock == NULL)
        return 0;
    // Finance columns are answered before the quote pointers and the price unit are checked, so
    // they work for a security without quote values.
    if (IsFinanceColumn(nId))
        return FinanceValue(pStock, nId);
    // From here on a zero price unit would be a divisor.
    if (pQuote == NULL || pTrade == NULL || lPriceUnit == 0)
        return 0;
    const double dUnit = (double)lPriceUnit;
    const double dVolumeUnit = (double)GetVolumeUnit(&pStock->m_key, (int)(pQuote[Q_VOLUME_UNIT] & 0xFFFF));
    const long lLast = Signed(pQuote[Q_LAST]);
    const long lPrev = pStock->m_lRefPrice;
    const double dVolume = (double)pQuote[Q_VOLUME];
    // Even offsets are prices and odd ones volumes. Id 10105 gives k = 3, slot 9, which is the
    // volume of bid level 2.
    if (nId >= 10102 && nId <= 10111)
    {
        const int k = nId - 10102;
        return k % 2 == 0 ? Signed(pQuote[Q_BID + k]) / dUnit : (double)Signed(pQuote[Q_BID + k]) / dVolumeUnit;
    }
    // Same layout from the ask slots: id 10114 gives k = 2, slot 18, the price of ask level 2.
    if (nId >= 10112 && nId <= 10121)
    {
        const int k = nId - 10112;
        return k % 2 == 0 ? Signed(pQuote[Q_ASK + k]) / dUnit : (double)Signed(pQuote[Q_ASK + k]) / dVolumeUnit;
    }
    // The sums are 64 bits wide because five 32-bit volumes can exceed a long.
    long long llBids = 0, llAsks = 0;
    for (int i = 0; i < 5; i++)
    {
        llBids += Signed(pQuote[Q_BID + 1 + 2 * i]);
        llAsks += Signed(pQuote[Q_ASK + 1 + 2 * i]);
    }
    switch (nId)
    {
    case 10048: return Signed(pQuote[Q_OPEN]) / dUnit;
    case 10053: return Signed(pQuote[Q_HIGH]) / dUnit;
    case 10054: return Signed(pQuote[Q_LOW]) / dUnit;
    case 10049: return lLast / dUnit;
    // Without a last price the change is 0 rather than a fall by the whole reference price. The
    // cast to double comes before the subtraction, which therefore cannot overflow.
    case 10050: return lLast == 0 ? 0 : ((double)lLast - lPrev) / dUnit;
    case 10051: return dVolume / dVolumeUnit;
    case 10052: return (double)pTrade[T_CURRENT] / dVolumeUnit;
    case 10055: case 10061: return Signed(pQuote[Q_BID]) / dUnit;
    case 10056: case 10063: return Signed(pQuote[Q_ASK]) / dUnit;
    // A last price of 1100 against a reference of 1000 gives 10, in percent.
    case 10057: return lLast == 0 || lPrev == 0 ? 0 : ((double)lLast - lPrev) * 100 / lPrev;
    case 10059: return lPrev / dUnit;
    case 10060:
    {
        // A five-day average of 0 gives 0.
        if (pStock->m_lAvgVolume5 == 0)
            return 0;
        const WORD wType = pStock->m_key.wMarketType;
        // Compares today's volume, extrapolated to a full day, with the average, in hundredths
        // that are then truncated. Volume 5000, 240 points, 119 minutes elapsed and an average of
        // 7000 give 142.86, cut to 142, so 1.42. The added minute keeps the divisor from being 0
        // when no minute has elapsed.
        const double d = dVolume * GetTrendPointCount(wType) * 100 /
                         (((double)GetElapsedMinutes(wType) + 1) * (double)pStock->m_lAvgVolume5);
        return (double)(long long)d * 0.01;
    }
    case 10062: return (double)Signed(pQuote[Q_BID + 1]) / dVolumeUnit;
    case 10064: return (double)Signed(pQuote[Q_ASK + 1]) / dVolumeUnit;
    case 10065: return (double)pTrade[T_INNER] / dVolumeUnit;
    case 10066: return (double)pTrade[T_OUTER] / dVolumeUnit;
    case 10067: return AmountOf(pQuote) * 0.0001;
    case 10069: return pQuote[Q_VOLUME] == 0 ? 0 : AmountOf(pQuote) / dVolume;
    case 10070:
        // A previous close of 0 gives 0.
        return lPrev == 0 ? 0 : ((double)Signed(pQuote[Q_HIGH]) - Signed(pQuote[Q_LOW])) / lPrev;
    case 10071:
        // An empty book would divide by zero.
        if (llBids + llAsks == 0 || llBids - llAsks == 0)
            return 0;
        // Truncated to hundredths of a percent: bids 200 and asks 100 give 3333.33, cut to 3333,
        // so 33.33.
        return (double)(long long)((double)(llBids - llAsks) * 10000 / (double)(llBids + llAsks)) * 0.01;
    case 10072: return (double)(llBids - llAsks) / dVolumeUnit;
    case 10122:
    {
        const FinanceRecord* pRecord = FindFinanceData(&pStock->m_key);
        if (pRecord == NULL)
            return 0;
        const double t = pRecord->GetTradableShares(&pStock->m_key);
        // A missing or zero share count must leave before the divisions below.
        if (IsMissingFinanceValue(t) || t == 0)
            return 0;
        return (t > 10000 ? dVolume / (t * 0.0001) : dVolume / t) * 0.0001;
    }
    case 10123: return (double)pStock->m_lAvgVolume5;
    case 10124:
    {
        const FinanceRecord* pRecord = FindFinanceData(&pStock->m_key);
        if (pRecord == NULL)
            return 0;
        const double e = pRecord->GetValue(EPS_COLUMN).value;
        if (IsMissingFinanceValue(e) || e == 0)
            return 0;
        // The price in currency over the earnings: last 1500, unit 100 and earnings 0.5 give 30.
        // Negative earnings pass the test above and give a negative ratio.
        return lLast / (dUnit * e);
    }
    default:
        return 0;
    }
}
