// CExpValue: a formula value: the value of a formula table entry or of a
// formula reference; it holds and owns its formula (CExpression).
#pragma once
#include "base/Value.h"

class CExpression;

class CExpValue : public CValue
{
    DECLARE_DYNCREATE(CExpValue)
public:
    CExpValue();
    virtual ~CExpValue();   // deletes the formula

    // Takes the formula (a CExpression, owned from now on); the formula held
    // before is deleted.
    virtual void SetValuePtr(void* pValue);
    // The held formula.
    virtual CObject* GetObject();
    // Deletes the formula.
    virtual void Clear();
    // The formula's key name (kind character and name); empty without one.
    virtual CString GetKeyText();

    CExpression* GetFormula() const { return (CExpression*)m_pValue; }
};
