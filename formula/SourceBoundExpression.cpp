/*
 * Hands back the stored data source pointer, null unless one was set.
 */
#include "formula/SourceBoundExpression.h"

CKqDataSource* CSourceBoundExpression::GetDataSource() const
{
    return m_pSource;
}
