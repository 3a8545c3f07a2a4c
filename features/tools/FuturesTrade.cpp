/*
 * Works out one futures trade from its two totals, price times hands times unit, on which the
 * margins, fees, net profit and break-even price build.
 */
#include "features/tools/FuturesTrade.h"

FuturesTradeResult CalculateFuturesTrade(float fOpen, float fClose, float fHands, const FuturesVariety& variety,
                                         int nDirection, float fMinProfit, float fMaxLoss)
{
    FuturesTradeResult r = {};
    const float fAmountUnit = fHands * variety.fUnit;
    r.fOpenTotal = fOpen * fHands * variety.fUnit;
    r.fCloseTotal = fClose * fHands * variety.fUnit;
    r.fOpenMargin = variety.fMargin * r.fOpenTotal * 0.01f;
    r.fCloseMargin = r.fCloseTotal * variety.fMargin * 0.01f;
    // A fee per hand is paid at opening and at closing, hence the 2. Long, 2 hands of 10 units
    // from 3000 to 3100 at 3 per hand: fees 12, net 62000 - 60000 - 12 = 1988, break-even 3000 +
    // 12 / 20 = 3000.6.
    r.fFees = variety.bFeePerHand ? variety.fFee * fHands * 2 : (r.fCloseTotal + r.fOpenTotal) * variety.fFee * 0.001f;
    const bool bLong = nDirection != 1;
    r.fNetProfit = bLong ? r.fCloseTotal - r.fOpenTotal - r.fFees : r.fOpenTotal - r.fCloseTotal - r.fFees;
    if (fAmountUnit != 0)
    {
        r.fBreakEven = bLong ? fOpen + r.fFees / fAmountUnit : fOpen - r.fFees / fAmountUnit;
        const float fUp = fOpen * fMinProfit * 0.01f, fDown = fOpen * fMaxLoss * 0.01f;
        r.fMinProfitPrice = bLong ? r.fBreakEven + fUp : r.fBreakEven - fUp;
        r.fMaxLossPrice = bLong ? r.fBreakEven - fDown : r.fBreakEven + fDown;
    }
    const float fBase = r.fFees + r.fOpenMargin + r.fCloseMargin;
    r.fNetRate = fBase != 0 ? r.fNetProfit / fBase * 100 : 0;
    return r;
}
