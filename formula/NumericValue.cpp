/*
 * Keeps each number of a formula parameter in its own heap double, where a null pointer means that
 * it was never set. The getters read null as 0.0 and the setters replace the double, so only the
 * Has tests tell an absent number from a zero. The current value uses the inherited m_pValue,
 * reached through a cast.
 */
#include "formula/NumericValue.h"

IMPLEMENT_DYNCREATE(CNumericValue, CValue)

CNumericValue::CNumericValue() : m_pUpperBound(NULL), m_pLowerBound(NULL), m_pFourth(NULL), m_pText(NULL)
{
    m_dwValueFlags |= FORMULA_VALUE_NUMERIC;
}

CNumericValue::~CNumericValue()
{
    delete (double*)m_pValue;
    m_pValue = NULL;
    delete m_pUpperBound;
    delete m_pLowerBound;
    delete m_pFourth;
    delete m_pText;
}

void CNumericValue::SetNumber(double*& pSlot, double d)
{
    delete pSlot;
    pSlot = new double(d);
}

void CNumericValue::SetText(LPCSTR lpszText)
{
    delete m_pText;
    m_pText = new CString(lpszText != NULL ? lpszText : "");
}

void CNumericValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Reading expects all five fields, so every number is written.
        ar << NumberOf((double*)m_pValue) << NumberOf(m_pUpperBound) << NumberOf(m_pLowerBound);
        ar << (m_pText != NULL ? *m_pText : CString());
        ar << NumberOf(m_pFourth);
        return;
    }
    double dCurrent = 0.0, dUpper = 0.0, dLower = 0.0, dFourth = 0.0;
    CString strText;
    // The text stands before the fourth number, as in the storing branch. After loading, all four
    // Has tests are true, even for numbers absent when stored.
    ar >> dCurrent >> dUpper >> dLower >> strText >> dFourth;
    SetValue(dCurrent);
    SetUpperBound(dUpper);
    SetLowerBound(dLower);
    SetText(strText);
    SetFourth(dFourth);
}

double CNumericValue::GetValue(FormulaOperand*)
{
    return NumberOf((double*)m_pValue);
}

double CNumericValue::GetUpperBound()
{
    return NumberOf(m_pUpperBound);
}

double CNumericValue::GetLowerBound()
{
    return NumberOf(m_pLowerBound);
}

double CNumericValue::GetFourth()
{
    return NumberOf(m_pFourth);
}

CString CNumericValue::GetText()
{
    return m_pText != NULL ? *m_pText : CString();
}

void CNumericValue::SetFromFloats(const float* pValues)
{
    if (pValues == NULL)
        return;
    // Needs three floats: {1.5, 9, 4} gives lower 1.5, upper 9 and current 4. The fourth number
    // and the text stay.
    SetValue(pValues[2]);
    SetUpperBound(pValues[1]);
    SetLowerBound(pValues[0]);
}

void CNumericValue::CopyFrom(const CValue* pOther)
{
    if (pOther == NULL || pOther == this || !pOther->IsKindOf(RUNTIME_CLASS(CNumericValue)))
        return;
    CNumericValue* pFrom = (CNumericValue*)pOther;
    // A number absent in the source becomes a present 0.0 here; the text is not copied.
    SetValue(pFrom->GetValue(NULL));
    SetUpperBound(pFrom->GetUpperBound());
    SetLowerBound(pFrom->GetLowerBound());
    SetFourth(pFrom->GetFourth());
}
