/*
 * Holds one untyped pointer and a flag word, and answers 0, null or an empty string to every query
 * except GetHeldObject.
 */
#include "base/Value.h"

IMPLEMENT_DYNCREATE(CValue, CObject)

CValue::CValue() : m_pValue(NULL), m_dwValueFlags(0)
{
}

// The held pointer is not deleted, so its target must be freed elsewhere.
CValue::~CValue()
{
}

// Neither the pointer nor the flags go into the archive.
void CValue::Serialize(CArchive&)
{
}

void CValue::SetValuePtr(void* pValue)
{
    m_pValue = pValue;
}

double CValue::GetValue(FormulaOperand*)
{
    return 0.0;
}

int CValue::GetLines(FormulaLine**, int, int, FormulaOperand*)
{
    return 0;
}

void CValue::Compile()
{
}

CObject* CValue::GetObject()
{
    return NULL;
}

CExpression* CValue::GetCompiledExpression()
{
    return NULL;
}

void* CValue::GetHeldObject()
{
    return m_pValue;
}

// The held pointer stays set.
void CValue::Reset()
{
}

void CValue::Clear()
{
}

CString CValue::GetKeyText()
{
    return CString();
}

CString CValue::GetDescription()
{
    return CString();
}

int CValue::Search(CString, CString*, DWORD)
{
    return 0;
}
