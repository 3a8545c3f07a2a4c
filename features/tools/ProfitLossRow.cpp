/*
 * Nets a security's trade entries against its corrections into one quantity and average price per
 * side, and takes the profit from those stored figures. RecomputeProfit reads them as they stand,
 * so both sides must be recomputed before it.
 */
#include "features/tools/ProfitLossRow.h"

namespace {

void Net(const std::vector<TradeLot>& adds, const std::vector<TradeLot>& corrections, float& fPrice, int32_t& nQuantity)
{
    long double quantity = 0, amount = 0;
    for (const TradeLot& lot : adds)
    {
        quantity += lot.nQuantity;
        amount += (long double)lot.nQuantity * lot.fPrice;
    }
    for (const TradeLot& lot : corrections)
    {
        quantity -= lot.nQuantity;
        amount -= (long double)lot.nQuantity * lot.fPrice;
    }
    // Saturated: a file's entries may sum past 32 bits.
    if (quantity > 2147483647.0L)
        quantity = 2147483647.0L;
    if (quantity < -2147483647.0L)
        quantity = -2147483647.0L;
    nQuantity = (int32_t)quantity;
    // Adds of 100 at 10 and 100 at 12 with a correction of 100 at 10 leave 100 shares and 1200, so
    // 12. A net of zero or less gives price 0.
    fPrice = nQuantity > 0 ? (float)(amount / quantity) : 0.0f;
}

} // namespace

ProfitLossRow::ProfitLossRow()
    : fBuyPrice(0), nBuyQuantity(0), fSellPrice(0), nSellQuantity(0), fProfit(0), fFloating(0)
{
    memset(&key, 0, sizeof(key));
}

void ProfitLossRow::RecomputeBuys()
{
    Net(buys, buyCorrections, fBuyPrice, nBuyQuantity);
}

void ProfitLossRow::RecomputeSells()
{
    Net(sells, sellCorrections, fSellPrice, nSellQuantity);
}

void ProfitLossRow::RecomputeProfit(float fTax)
{
    const float fTaxed = (float)nSellQuantity * fTax;
    fProfit = nSellQuantity * (fSellPrice - fBuyPrice) - fSellPrice * fTaxed * 0.001f - fBuyPrice * fTaxed * 0.001f;
}
