// CValue: the base of the values that the formula engine keeps in its name
// tables: formulas (CExpValue), numeric parameters (CNumericValue) and
// built-in functions (CFunExpresion). The virtual operations below keep
// their order: derived classes and the evaluator reach them by slot.
#pragma once
#include "fw/afx.h"

struct FormulaOperand;
struct FormulaLine;
class CExpression;

// Value flags.
enum
{
    FORMULA_VALUE_OUTPUT = 0x200000,       // an output line (set by the compiler)
    FORMULA_VALUE_ANONYMOUS = 0x400000,    // an output without a name
    FORMULA_VALUE_EXPVALUE = 0x800000,     // a CExpValue
    FORMULA_VALUE_NUMERIC = 0x1000000,     // a CNumericValue
    FORMULA_VALUE_FUNCTION = 0x2000000,    // a CFunExpresion
    FORMULA_VALUE_ARGUMENT = 0x4000000,    // a bound argument of a formula reference
    FORMULA_VALUE_CONDITIONS = 0x8000000,  // a CExpValue holding a ConditionGroupList
    FORMULA_VALUE_VARARGS = 0x10000000,    // a built-in with a variable number of arguments
};

class CValue : public CObject
{
    DECLARE_DYNCREATE(CValue)
public:
    CValue();
    // The storage behind the value pointer belongs to the derived class,
    // which frees it.
    virtual ~CValue();

    // Nothing in the base.
    virtual void Serialize(CArchive& ar);
    // Stores the value pointer.
    virtual void SetValuePtr(void* pValue);
    // The value in the evaluation context; 0.0 in the base.
    virtual double GetValue(FormulaOperand* pContext);
    // Computes output lines first..last into ppOut; returns what the value
    // reports (0 in the base).
    virtual int GetLines(FormulaLine** ppOut, int nFirst, int nLast, FormulaOperand* pContext);
    // Compiles what the value holds; nothing in the base.
    virtual void Compile();
    // The object the value stands for (a formula for a CExpValue), or null.
    virtual CObject* GetObject();
    // The held formula once it is compiled, or null.
    virtual CExpression* GetCompiledExpression();
    // The value pointer unchanged.
    virtual void* GetHeldObject();
    // Clears what was compiled; nothing in the base.
    virtual void Reset();
    virtual void Clear();
    // The key of the value in a formula table, or empty.
    virtual CString GetKeyText();
    // A description for lists and help; empty in the base.
    virtual CString GetDescription();
    // Searches the value's texts for strText (flags choose which texts);
    // fills *pOut and returns 1 on a match, 0 otherwise (0 in the base).
    virtual int Search(CString strText, CString* pOut, DWORD dwFlags);

    DWORD GetValueFlags() const { return m_dwValueFlags; }
    DWORD TestValueFlags(DWORD dwMask) const { return m_dwValueFlags & dwMask; }
    void AddValueFlags(DWORD dwMask) { m_dwValueFlags |= dwMask; }
    void RemoveValueFlags(DWORD dwMask) { m_dwValueFlags &= ~dwMask; }
    void SetValueFlags(DWORD dwFlags) { m_dwValueFlags = dwFlags; }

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
