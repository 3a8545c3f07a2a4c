/*
 * Both virtuals ignore their arguments and answer with constants, so a derived class overrides
 * them to give real results.
 */
#include "base/ExpressionBase.h"

IMPLEMENT_DYNCREATE(CExpressionBase, CObject)

long double CExpressionBase::Evaluate(FormulaNode* pNode, FormulaOperand* pContext)
{
    UNUSED(pNode);
    UNUSED(pContext);
    return 2147483647.0;   // no value
}

CKqDataSource* CExpressionBase::GetDataSource() const
{
    return NULL;
}
