// The facts of a block member's security that the block built-ins read,
// resolved in one go: the same values the data source gives when it is
// pointed at the member (base price, capital, earnings, price unit).
#include "formula/BlockMemberQuote.h"
#include "base/StockEntry.h"
#include "formula/FinanceRecord.h"
#include "formula/FormulaCell.h"

namespace {

const WORD FINANCE_EARNINGS_PER_SHARE = 11195;

} // namespace

void ResolveBlockMemberFacts(BlockMemberQuote* pMember, const StockEntry* pEntry, const FinanceRecord* pFinance,
                             int nPriceUnit)
{
    if (pMember == NULL)
        return;
    const bool bFinance = pFinance != NULL && pFinance->lValid != 0;
    pMember->dBase = pEntry != NULL ? (double)pEntry->m_lRefPrice : (double)pMember->lPrevClose;
    if (IsExchangeIndex(pMember->key.wMarketType))
        pMember->dCapital = 0.0;
    else
        pMember->dCapital = bFinance ? pFinance->GetTradableShares(&pMember->key) : FORMULA_NO_VALUE_LOW;
    pMember->dEarnings = bFinance ? pFinance->GetValue(FINANCE_EARNINGS_PER_SHARE).value : FORMULA_NO_VALUE_LOW;
    pMember->lPriceUnit = nPriceUnit;
    pMember->lResolved = 1;
}
