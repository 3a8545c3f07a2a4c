// CExpressionBase: the root of the formula classes that the evaluator and
// the built-in functions talk to: evaluate a node of a syntax tree, and the
// data source in force. The base evaluates nothing.
#pragma once
#include "fw/afx.h"

struct FormulaNode;
struct FormulaOperand;
class CKqDataSource;

class CExpressionBase : public CObject
{
    DECLARE_DYNCREATE(CExpressionBase)
public:
    CExpressionBase() {}
    virtual ~CExpressionBase() {}

    // The node's value in the context; the base gives no value
    // (2147483647.0).
    virtual long double Evaluate(FormulaNode* pNode, FormulaOperand* pContext);
    // The data source in force, or null.
    virtual CKqDataSource* GetDataSource() const;

private:
    CExpressionBase(const CExpressionBase&) = delete;
    CExpressionBase& operator=(const CExpressionBase&) = delete;
};
