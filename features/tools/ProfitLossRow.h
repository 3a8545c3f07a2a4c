// One security of the profit-and-loss calculator: its trade entries and
// the net figures computed from them.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

struct TradeLot
{
    float fPrice;
    int32_t nQuantity;
};

class ProfitLossRow
{
public:
    ProfitLossRow();
    virtual ~ProfitLossRow() {}

    StockKey key;
    CString strCode;
    CString strName;
    std::vector<TradeLot> buys, buyCorrections, sells, sellCorrections;
    float fBuyPrice;
    int32_t nBuyQuantity;
    float fSellPrice;
    int32_t nSellQuantity;
    float fProfit;
    float fFloating;
    CString strDate;

    // The net quantity and average price of one side from its entries and
    // corrections.
    void RecomputeBuys();
    void RecomputeSells();
    // The realised profit after the per-mille tax on both sides of every
    // sold share.
    void RecomputeProfit(float fTax);
};
