// The figures of the stock calculator: fees with a minimum, the break-even
// price, money in and out, and the ex-rights reference price.
#pragma once
#include "fw/afx.h"

// Q × price × r, or the minimum m when that is smaller (compared in
// hundred-thousandths); no shares cost no fee.
float InvestFee(int nQuantity, float fPrice, float fRate, float fMinFee);
float InvestBreakEven(int nQuantity, float fBuy, float fRate, float fMinFee);

struct InvestResult
{
    float fBreakEven, fInvested, fReceived, fFees, fProfit;
    CString strRatio;          // "%.2f%%", or "0.000" without an invested whole yuan
};
InvestResult CalculateInvestment(int nQuantity, float fBuy, float fSell, float fRate, float fMinFee);

// (base − dividend + rights × rights price) ÷ (1 + bonus + rights), as shown:
// "%.3f", or "0.000".
CString FormatExRightsPrice(float fBase, float fDividend, float fBonus, float fRights, float fRightsPrice);
