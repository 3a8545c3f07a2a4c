#include "base/Value.h"

IMPLEMENT_DYNCREATE(CValue, CObject)

CValue::CValue() : m_pValue(NULL), m_dwValueFlags(0)
{
}

CValue::~CValue()
{
}

void CValue::SetValuePtr(void* pValue)
{
    m_pValue = pValue;
}

CObject* CValue::GetObject()
{
    return NULL;
}

void* CValue::GetHeldObject()
{
    return m_pValue;
}

void CValue::Clear()
{
}

CString CValue::GetKeyText()
{
    return CString();
}
