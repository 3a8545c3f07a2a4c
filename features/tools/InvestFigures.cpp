/*
 * Works out the calculator's figures as pure functions of their arguments. CalculateInvestment
 * draws on InvestBreakEven and InvestFee, while FormatExRightsPrice stands alone.
 */
#include "features/tools/InvestFigures.h"

namespace {

// Cuts to whole hundred-thousandths, so float noise beyond the fifth decimal does not decide a
// comparison.
long long Scaled(float fValue)
{
    return (long long)(fValue * 100000.0f);
}

} // namespace

float InvestFee(int nQuantity, float fPrice, float fRate, float fMinFee)
{
    if (nQuantity == 0)
        return 0;
    const float fFee = nQuantity * fPrice * fRate;
    return Scaled(fFee) < Scaled(fMinFee) ? fMinFee : fFee;
}

float InvestBreakEven(int nQuantity, float fBuy, float fRate, float fMinFee)
{
    if (fRate == 1.0f || nQuantity == 0)
        return 0;
    // Solves x × (1 − r) = buy × (1 + r); valid only while the sale's fee reaches the minimum.
    const float fX = fBuy * (1 + fRate) / (1 - fRate);
    if (Scaled(fRate * fX * nQuantity) >= Scaled(fMinFee))
        return fX;
    // Otherwise both fees are the minimum: 100 shares at 10, rate 0.001, minimum 5 give (1000 +
    // 10) / 100 = 10.10.
    return (fBuy * nQuantity + 2 * fMinFee) / nQuantity;
}

InvestResult CalculateInvestment(int nQuantity, float fBuy, float fSell, float fRate, float fMinFee)
{
    InvestResult r;
    r.fBreakEven = InvestBreakEven(nQuantity, fBuy, fRate, fMinFee);
    r.fFees = InvestFee(nQuantity, fBuy, fRate, fMinFee) + InvestFee(nQuantity, fSell, fRate, fMinFee);
    r.fInvested = nQuantity * fBuy + InvestFee(nQuantity, fBuy, fRate, fMinFee);
    r.fReceived = nQuantity * fSell - InvestFee(nQuantity, fSell, fRate, fMinFee);
    r.fProfit = r.fReceived - r.fInvested;
    if ((long long)r.fInvested != 0)
        r.strRatio.Format("%.2f%%", (r.fReceived - r.fInvested) / r.fInvested * 100);
    else
        r.strRatio = "0.000";
    return r;
}

CString FormatExRightsPrice(float fBase, float fDividend, float fBonus, float fRights, float fRightsPrice)
{
    const float fDivisor = 1 + fBonus + fRights;
    const float fValue = fDivisor != 0 ? (fBase - fDividend + fRights * fRightsPrice) / fDivisor : 0;
    // Also keeps a tiny negative such as -0.0004 from showing as "-0.000".
    if ((long long)(fValue * 1000) == 0)
        return "0.000";
    CString strText;
    strText.Format("%.3f", fValue);
    return strText;
}
