// CNumericValue: a numeric parameter of a formula: its current value,
// optional upper and lower bounds and a fourth number, and a text.
#pragma once
#include "base/Value.h"

class CNumericValue : public CValue
{
    DECLARE_DYNCREATE(CNumericValue)
public:
    CNumericValue();
    virtual ~CNumericValue();   // frees the four numbers and the text

    // Reading: current, upper bound, lower bound, text, fourth. Writing:
    // the same five fields; a number that is missing is written as 0.0.
    virtual void Serialize(CArchive& ar);
    // The current value; 0.0 when there is none.
    virtual double GetValue(FormulaOperand* pContext);

    // Each 0.0 (or empty) when absent.
    virtual double GetUpperBound();
    virtual double GetLowerBound();
    virtual double GetFourth();
    virtual CString GetText();
    // current = f[2], upper bound = f[1], lower bound = f[0].
    virtual void SetFromFloats(const float* pValues);
    // Nothing unless the other value is a CNumericValue; copies the four
    // numbers through its accessors.
    virtual void CopyFrom(const CValue* pOther);

    void SetValue(double d) { SetNumber(CurrentSlot(), d); }
    void SetUpperBound(double d) { SetNumber(m_pUpperBound, d); }
    void SetLowerBound(double d) { SetNumber(m_pLowerBound, d); }
    void SetFourth(double d) { SetNumber(m_pFourth, d); }
    void SetText(LPCSTR lpszText);

    bool HasValue() const { return m_pValue != NULL; }
    bool HasUpperBound() const { return m_pUpperBound != NULL; }
    bool HasLowerBound() const { return m_pLowerBound != NULL; }
    bool HasFourth() const { return m_pFourth != NULL; }

private:
    double*& CurrentSlot() { return reinterpret_cast<double*&>(m_pValue); }
    static void SetNumber(double*& pSlot, double d);
    static double NumberOf(const double* pSlot) { return pSlot != NULL ? *pSlot : 0.0; }

    double* m_pUpperBound;
    double* m_pLowerBound;
    double* m_pFourth;
    CString* m_pText;
};
