/*
 * Builds the group of one pane by copying the names of its formulas, so that the group keeps no
 * pointer to the formulas themselves.
 */
#include "formula/IndicatorGroup.h"
#include "base/Expression.h"

IndicatorGroup::IndicatorGroup(CExpression* pFormula, const CPtrArray* pIndicators)
{
    if (pFormula == NULL)
        return;
    name = pFormula->GetName();
    if (pIndicators == NULL)
        return;
    for (INT_PTR i = 0; i < pIndicators->GetSize(); ++i)
    {
        const CExpression* pIndicator = static_cast<const CExpression*>(pIndicators->GetAt(i));
        if (pIndicator != NULL)
            indicators.Add(pIndicator->GetName());
    }
}
