#include "formula/ExpValue.h"
#include "base/Expression.h"

IMPLEMENT_DYNCREATE(CExpValue, CValue)

CExpValue::CExpValue()
{
    m_dwValueFlags |= FORMULA_VALUE_EXPVALUE;
}

CExpValue::~CExpValue()
{
    delete GetFormula();
    m_pValue = NULL;
}

void CExpValue::SetValuePtr(void* pValue)
{
    if (pValue != m_pValue)
        delete GetFormula();
    m_pValue = pValue;
}

CObject* CExpValue::GetObject()
{
    return GetFormula();
}

void CExpValue::Clear()
{
    delete GetFormula();
    m_pValue = NULL;
    m_dwValueFlags = FORMULA_VALUE_EXPVALUE;
}

CString CExpValue::GetKeyText()
{
    CExpression* pFormula = GetFormula();
    return pFormula != NULL ? pFormula->GetKeyName() : CString();
}
