#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "market/StockRules.h"

namespace {

inline long TruncToLong(double d)
{
    if (d >= 2147483647.0)
        return LONG_MAX;
    if (d <= -2147483648.0)
        return LONG_MIN;
    return (long)d;
}

inline DWORD TruncToDword(double d)
{
    if (d >= 4294967295.0)
        return 0xFFFFFFFFu;
    if (d <= 0.0)
        return 0;
    return (DWORD)d;
}

template <typename EventAt>
int ApplyEvents(KLineRecord& bar, int nEvents, EventAt eventAt, DWORD dwFlags, int nPriceUnit,
                CBarEventLinker* pLinker)
{
    const long d = BarDateOf(bar.dwTime);
    const double u = nPriceUnit != 0 ? (double)nPriceUnit : 1.0;
    const bool bForward = (dwFlags & EXRIGHTS_FORWARD) != 0;
    const bool bBackward = !bForward && (dwFlags & EXRIGHTS_BACKWARD) != 0;
    bool bLinked = false;
    for (int i = 0; i < nEvents; i++)
    {
        const ExRightsRecord* e = eventAt(i);
        if (e == NULL)
            continue;
        const double M = e->fMultiplier;
        if (bForward)
        {
            if (e->bKind == 1 && e->lDate > d && M != 0.0)
            {
                const double C = e->fCash;
                long* prices[] = {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose, &bar.lValue};
                for (long* p : prices)
                    *p = TruncToLong(u * ((*p / u + C) / M));
                bar.lAmount = TruncToLong(bar.lAmount * M);
                bar.dwVolume = TruncToDword(bar.dwVolume * M);
            }
        }
        else if (bBackward)
        {
            if (e->bKind == 1 && e->lDate <= d)
            {
                const double dShift = -(double)e->fRights * e->fRightsPrice + e->fDividend;
                long* prices[] = {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose};
                for (long* p : prices)
                    *p = TruncToLong(u * (*p / u * M + dShift));
                bar.lAmount = TruncToLong(bar.lAmount * M);
                bar.dwVolume = TruncToDword(bar.dwVolume * M);
            }
        }
        if (pLinker != NULL && (DWORD)e->lDate == bar.dwTime)
        {
            // Under a flag every matching event marks the bar (the last one
            // stays linked); without one the first matching event does.
            if (bForward || bBackward || !bLinked)
            {
                bar.wFlags |= KLINE_FLAG_EXRIGHTS;
                pLinker->LinkEvent(bar, e);
                bLinked = true;
            }
        }
    }
    if (pLinker != NULL && !bLinked)
    {
        bar.wFlags &= (WORD)~KLINE_FLAG_EVENT;
        pLinker->ClearEvent(bar);
    }
    return 1;
}

} // namespace

void MakeExRightsRecord(ExRightsRecord& rec, long lDate, float f1, float f2, float f3, float f4)
{
    rec.bKind = 1;
    rec.lDate = lDate;
    float fSum = f1 + f2;
    rec.fMultiplier = fSum == 0.0f ? 1.0f : 1.0f + fSum;
    rec.fCash = f3 * f2 - f4;
    rec.fBonus = f1;
    rec.fRights = f2;
    rec.fRightsPrice = f3;
    rec.fDividend = f4;
}

int ApplyExRightsToBar(KLineRecord& bar, const ExRightsRecord* const* ppEvents, int nEvents, DWORD dwFlags,
                       int nPriceUnit, CBarEventLinker* pLinker)
{
    if (ppEvents == NULL)
        nEvents = 0;
    return ApplyEvents(
        bar, nEvents, [ppEvents](int i) { return ppEvents[i]; }, dwFlags, nPriceUnit, pLinker);
}

int ApplyExRightsToBarRecords(KLineRecord& bar, const ExRightsRecord* pEvents, int nEvents, DWORD dwFlags,
                              int nPriceUnit, CBarEventLinker* pLinker)
{
    if (pEvents == NULL)
        nEvents = 0;
    return ApplyEvents(
        bar, nEvents, [pEvents](int i) { return &pEvents[i]; }, dwFlags, nPriceUnit, pLinker);
}

int ApplyExRightsToBars(KLineRecord* pBars, int nCount, const StockKey* pKey, DWORD dwMode)
{
    if (pBars == NULL || pKey == NULL || dwMode == 0 || GetExRightsMap() == NULL)
        return -1;
    const DWORD dwFlags = dwMode == 1 ? EXRIGHTS_FORWARD : dwMode;
    CPtrArray* pArray = GetOrAddExRightsArray(pKey);
    if (pArray == NULL)
        return -1;
    const int nEvents = (int)pArray->GetSize();
    const ExRightsRecord* const* ppEvents = reinterpret_cast<const ExRightsRecord* const*>(pArray->GetData());
    const int nUnit = GetPriceUnitOfType(pKey->wMarketType);
    if (nEvents > 0)
        for (int i = 0; i < nCount; i++)
            ApplyExRightsToBar(pBars[i], ppEvents, nEvents, dwFlags, nUnit, NULL);
    return nCount;
}
