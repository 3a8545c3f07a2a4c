/*
 * Looks up single finance figures by turning a column id or a position into an element number, and
 * derives the tradable shares from them.
 */
#include "formula/FinanceRecord.h"

FormulaCell FinanceRecord::GetValue(int nColumnId) const
{
    if (nColumnId >= 11151 && nColumnId <= 11159)
        return FormulaCell(Element(nColumnId - 11148));
    if (nColumnId >= 11172 && nColumnId <= 11199)
        return FormulaCell(Element(nColumnId - 11160));
    return FormulaCell(FORMULA_NO_VALUE_LOW);
}

FormulaCell FinanceRecord::GetValueAt(int nPosition) const
{
    if (nPosition >= -1 && nPosition <= 37)
        return FormulaCell(Element(nPosition + 2));
    return FormulaCell(FORMULA_NO_VALUE_LOW);
}

double FinanceRecord::GetTradableShares(const StockKey* pKey) const
{
    if (pKey == NULL)
        return FORMULA_NO_VALUE_LOW;
    double d;
    if (MarketKindOf(pKey->wMarketType) == MARKET_KIND_B)
        d = GetValue(11155).value;
    else if (IsExchangeIndex(pKey->wMarketType))
        return 0;
    else
        d = GetValue(11157).value;
    // The missing marker must be returned unscaled: multiplied by 100 it would no longer compare
    // equal in IsMissingFinanceValue.
    return IsMissingFinanceValue(d) ? d : d * 100;
}
