// CSourceBoundExpression: the expression object that callers outside the
// engine hand to built-in implementations they call directly (the report
// columns): it evaluates nothing (every node gives no value) and its data
// source is the one the caller set, the security being calculated.
#pragma once
#include "base/ExpressionBase.h"

class CSourceBoundExpression : public CExpressionBase
{
public:
    explicit CSourceBoundExpression(CKqDataSource* pSource = NULL) : m_pSource(pSource) {}

    void SetDataSource(CKqDataSource* pSource) { m_pSource = pSource; }
    CKqDataSource* GetDataSource() const override;

private:
    CKqDataSource* m_pSource;
};
