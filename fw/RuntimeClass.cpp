// CRuntimeClass: dynamic creation, derivation tests, the class list and the
// class records of archives.
#include "fw/Object.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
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

// A class record: schema (WORD), name length (WORD), name bytes.
void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = (WORD)lstrlenA(m_lpszClassName);
    ar << (WORD)m_wSchema << nLen;
    ar.Write(m_lpszClassName, nLen * sizeof(char));
}

// NULL when the name is unknown (or too long for any class).
CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema, nLen;
    ar >> wSchema >> nLen;
    *pwSchemaNum = wSchema;

    char szClassName[64];
    if (nLen >= _countof(szClassName))
        return NULL;
    if (ar.Read(szClassName, nLen * sizeof(char)) != nLen * sizeof(char))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    szClassName[nLen] = '\0';

    CRuntimeClass* pClass = FromName(szClassName);
    if (pClass == NULL)
        TRACE("Cannot load %s from an archive: class not defined.\n", szClassName);
    return pClass;
}
