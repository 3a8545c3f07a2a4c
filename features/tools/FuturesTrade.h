// The figures of one futures trade (single-precision, as the calculator
// shows them).
#pragma once
#include "features/tools/FuturesVariety.h"

struct FuturesTradeResult
{
    float fOpenTotal, fCloseTotal;
    float fOpenMargin, fCloseMargin;
    float fFees;
    float fNetProfit, fNetRate;          // rate in percent
    float fBreakEven, fMinProfitPrice, fMaxLossPrice;
};

// P open price, C close price, N hands; nDirection 0 long, 1 short; the
// two percentages of the open price.
FuturesTradeResult CalculateFuturesTrade(float fOpen, float fClose, float fHands, const FuturesVariety& variety,
                                         int nDirection, float fMinProfit, float fMaxLoss);
