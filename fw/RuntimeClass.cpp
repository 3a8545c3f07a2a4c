// CRuntimeClass: dynamic creation, derivation tests and the class list.
#include "fw/Object.h"
#include <vector>

namespace {
// The list is built while static objects are initialised, before main, and
// only read afterwards; a function-local static avoids ordering problems.
std::vector<CRuntimeClass*>& ClassList()
{
    static std::vector<CRuntimeClass*> list;
    return list;
}
}

void AFXAPI AfxClassInit(CRuntimeClass* pNewClass)
{
    ClassList().push_back(pNewClass);
}

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == NULL)
        return NULL;
    return (*m_pfnCreateObject)();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    for (CRuntimeClass* p : ClassList())
        if (lstrcmpA(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p != NULL ? p->CreateObject() : NULL;
}
