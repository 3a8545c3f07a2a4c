// CValue: the base of the values that the formula engine keeps in its name
// tables: formulas (CExpValue), numeric parameters and built-in functions.
#pragma once
#include "fw/afx.h"

// Value flags.
enum
{
    FORMULA_VALUE_OUTPUT = 0x200000,
    FORMULA_VALUE_ANONYMOUS = 0x400000,
    FORMULA_VALUE_EXPVALUE = 0x800000,
    FORMULA_VALUE_NUMERIC = 0x1000000,
    FORMULA_VALUE_FUNCTION = 0x2000000,
    FORMULA_VALUE_CONDITIONS = 0x8000000,
    FORMULA_VALUE_VARARGS = 0x10000000,
};

class CValue : public CObject
{
    DECLARE_DYNCREATE(CValue)
public:
    CValue();
    // The storage behind the value pointer belongs to the derived class,
    // which frees it.
    virtual ~CValue();

    virtual void SetValuePtr(void* pValue);
    // The object the value stands for (a formula for a CExpValue), or null.
    virtual CObject* GetObject();
    // The value pointer unchanged.
    virtual void* GetHeldObject();
    virtual void Clear();
    // The key of the value in a formula table, or empty.
    virtual CString GetKeyText();

    DWORD GetValueFlags() const { return m_dwValueFlags; }

protected:
    void* m_pValue;
    DWORD m_dwValueFlags;

private:
    CValue(const CValue&) = delete;
    CValue& operator=(const CValue&) = delete;
};

// The object as a formula value when it is one (found by class name at run
// time, so that code outside the formula library needs no link to it).
inline CValue* AsFormulaValue(CObject* pObject)
{
    if (pObject == NULL)
        return NULL;
    CRuntimeClass* pClass = CRuntimeClass::FromName("CValue");
    return pClass != NULL && pObject->IsKindOf(pClass) ? (CValue*)pObject : NULL;
}
