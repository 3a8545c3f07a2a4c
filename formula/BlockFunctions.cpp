// The block built-ins: one figure of a block from the live quotes of its
// members (mean and capital-weighted change, volume, amount, volume to
// capital, turnover, price-earnings ratio, the leading riser and faller,
// the member count). The member list comes with the first argument node
// (BlockMemberQuote.h); a call from formula text has none and gives no
// value. Each writes its status on entry, which tells the block report how
// to read the result: -10000 and -20000 a number, 0 a position in the
// member list. The capital-based figures point the formula's data source
// at each member in turn and leave it at the last one. A member whose facts
// were resolved beforehand (BlockMemberQuote::lResolved) is read from its
// entry; any other asks the main window as it goes.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "base/StockEntry.h"
#include "formula/BlockMemberQuote.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/KqDataSource.h"
#include <math.h>

namespace {

const long BLOCK_NUMBER_STATUS = -10000;
const long BLOCK_COUNT_STATUS = -20000;
const long BLOCK_POSITION_STATUS = 0;
const WORD FINANCE_EARNINGS_PER_SHARE = 11195;

// The member list of the call (the object of a first node of code
// FNODE_SWITCH), or null. A data-source switch of a compiled formula has
// the same code but owns its holder: that is no member list.
const CPtrArray* MemberList(FormulaParamList* pParams)
{
    const FormulaNode* pNode = pParams != NULL ? pParams->GetAt(0) : NULL;
    const bool bList = pNode != NULL && pNode->code == FNODE_SWITCH && (pNode->flags & FNODE_OWNS_HOLDER) == 0;
    const CPtrArray* pList = bList ? (const CPtrArray*)pNode->data : NULL;
    return pList != NULL && pList->GetSize() > 0 ? pList : NULL;
}

// Entry i when it is a member (present, with a latest price above 0).
const BlockMemberQuote* MemberAt(const CPtrArray* pList, INT_PTR i)
{
    const BlockMemberQuote* pMember = (const BlockMemberQuote*)pList->GetAt(i);
    return pMember != NULL && pMember->lLatest > 0 ? pMember : NULL;
}

bool IsMissing(double d)
{
    return d == FORMULA_NO_VALUE_LOW;
}

// The member's change in percent against its base: the previous close of
// its stock entry, asked of the main window by key (market and code: a
// Shenzhen member never takes the base of a Shanghai security of the same
// code), else its own.
double ChangeOf(const BlockMemberQuote* pMember)
{
    if (pMember->lResolved != 0)
        return ((double)pMember->lLatest - pMember->dBase) * 100.0 / (pMember->dBase != 0.0 ? pMember->dBase : 1.0);
    StockKey key = pMember->key;
    const StockEntry* pEntry = (const StockEntry*)CKqDataSource::SendCompileData(&key, COMPILE_DATA_STOCK);
    const double dBase = pEntry != NULL ? pEntry->m_lRefPrice : pMember->lPrevClose;
    return ((double)pMember->lLatest - dBase) * 100.0 / (dBase != 0.0 ? dBase : 1.0);
}

// Points the data source at the member (its key and finance record) and
// gives the member's capital.
double PointAtMember(CKqDataSource* pSource, const BlockMemberQuote* pMember)
{
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.key = pMember->key;
    pSource->SetStockRecord(&request, pSource->GetPeriodType());
    if (pMember->lResolved != 0)
    {
        // its finance record is fetched when something reads it
        pSource->ForgetFinanceRecord();
        return pMember->dCapital;
    }
    pSource->FetchFinanceRecord(&pMember->key);
    return pSource->GetCapitalField100().value;
}

bool CapitalUsable(double k)
{
    return !IsMissing(k) && fabs(k) > 0.0001;
}

enum BlockFigure
{
    FIGURE_VOL,
    FIGURE_AMOUNT,
    FIGURE_NUM,
    FIGURE_CHANGE,
    FIGURE_WEIGHTED_CHANGE,
    FIGURE_DEAL,
    FIGURE_TURNOVER,
    FIGURE_PE,
    FIGURE_LEADING_RISER,
    FIGURE_LEADING_FALLER,
};

long StatusOf(BlockFigure figure)
{
    switch (figure)
    {
    case FIGURE_NUM:
        return BLOCK_COUNT_STATUS;
    case FIGURE_LEADING_RISER:
    case FIGURE_LEADING_FALLER:
        return BLOCK_POSITION_STATUS;
    default:
        return BLOCK_NUMBER_STATUS;
    }
}

double Compute(BlockFigure figure, const CPtrArray* pList, CKqDataSource* pSource)
{
    const INT_PTR nCount = pList->GetSize();
    if (figure == FIGURE_NUM)
        return (double)nCount;
    double dSum = 0.0, dWeights = 0.0, dBest = 0.0, dPosition = -1.0;
    int nMembers = 0;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        const BlockMemberQuote* pMember = MemberAt(pList, i);
        if (pMember == NULL)
            continue;
        switch (figure)
        {
        case FIGURE_VOL:
            dSum += (double)(pMember->lVolumeUnit > 0 ? pMember->dwVolume : pMember->dwVolume / 100);
            break;
        case FIGURE_AMOUNT:
            dSum += pMember->fAmount;
            break;
        case FIGURE_CHANGE:
            dSum += ChangeOf(pMember);
            break;
        case FIGURE_WEIGHTED_CHANGE:
        {
            double w = PointAtMember(pSource, pMember);
            if (w == 0.0 || IsMissing(w))
                w = 1.0;
            dSum += w * ChangeOf(pMember);
            dWeights += w;
            break;
        }
        case FIGURE_DEAL:
        case FIGURE_TURNOVER:
        {
            const double k = PointAtMember(pSource, pMember);
            if (!CapitalUsable(k))
                return FORMULA_NO_VALUE;
            dSum += figure == FIGURE_DEAL ? (double)pMember->dwVolume : (double)pMember->dwVolume / k;
            dWeights += k;
            break;
        }
        case FIGURE_PE:
        {
            PointAtMember(pSource, pMember);
            const double e = pMember->lResolved != 0 ? pMember->dEarnings
                                                     : pSource->GetFinanceField(FINANCE_EARNINGS_PER_SHARE).value;
            if (e == 0.0 || IsMissing(e))
                continue;
            LRESULT nUnit = pMember->lResolved != 0
                                ? (LRESULT)pMember->lPriceUnit
                                : CKqDataSource::SendCompileData((void*)pMember, COMPILE_DATA_PRICE_UNIT);
            if (nUnit == 0)
                nUnit = 1;
            dSum += pMember->lLatest / (e * (double)nUnit);
            break;
        }
        case FIGURE_LEADING_RISER:
        case FIGURE_LEADING_FALLER:
        {
            const double dChange = ChangeOf(pMember);
            if (figure == FIGURE_LEADING_RISER ? dChange > dBest : dChange < dBest)
            {
                dBest = dChange;
                dPosition = (double)i;
            }
            break;
        }
        default:
            break;
        }
        nMembers++;
    }
    if (nMembers == 0)
        return FORMULA_NO_VALUE;
    switch (figure)
    {
    case FIGURE_VOL:
    case FIGURE_AMOUNT:
        return dSum;
    case FIGURE_LEADING_RISER:
    case FIGURE_LEADING_FALLER:
        return dPosition;
    case FIGURE_WEIGHTED_CHANGE:
    case FIGURE_DEAL:
        // capital-weighted: over the sum of the weights
        return fabs(dWeights) > 0.0001 ? dSum / dWeights : FORMULA_NO_VALUE;
    default:
        // the mean over the members counted
        return dSum / nMembers;
    }
}

bool NeedsSource(BlockFigure figure)
{
    return figure != FIGURE_VOL && figure != FIGURE_AMOUNT && figure != FIGURE_NUM;
}

FormulaCell BlockCall(BlockFigure figure, CExpressionBase* pExpr, FormulaParamList* pParams, long* pStatus)
{
    if (pStatus != NULL)
        *pStatus = StatusOf(figure);
    const CPtrArray* pList = MemberList(pParams);
    if (pList == NULL)
        return FormulaCell(FORMULA_NO_VALUE);
    CKqDataSource* pSource = pExpr != NULL ? pExpr->GetDataSource() : NULL;
    if (pSource == NULL && NeedsSource(figure))
        return FormulaCell(FORMULA_NO_VALUE);
    return FormulaCell(Compute(figure, pList, pSource));
}

} // namespace

FORMULA_BUILTIN(FnBkZhangDieFuDu)
{
    (void)pContext;
    return BlockCall(FIGURE_CHANGE, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkQZhangDieFuDu)
{
    (void)pContext;
    return BlockCall(FIGURE_WEIGHTED_CHANGE, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkVol)
{
    (void)pContext;
    return BlockCall(FIGURE_VOL, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkAmount)
{
    (void)pContext;
    return BlockCall(FIGURE_AMOUNT, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkDeal)
{
    (void)pContext;
    return BlockCall(FIGURE_DEAL, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkHuanShouLv)
{
    (void)pContext;
    return BlockCall(FIGURE_TURNOVER, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkShiYing)
{
    (void)pContext;
    return BlockCall(FIGURE_PE, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkLingZhang)
{
    (void)pContext;
    return BlockCall(FIGURE_LEADING_RISER, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkLingDie)
{
    (void)pContext;
    return BlockCall(FIGURE_LEADING_FALLER, pExpr, pParams, pStatus);
}

FORMULA_BUILTIN(FnBkNum)
{
    (void)pContext;
    return BlockCall(FIGURE_NUM, pExpr, pParams, pStatus);
}
