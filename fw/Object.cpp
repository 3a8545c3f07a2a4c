// CObject: class records and the do-nothing defaults of its virtual functions.
#include "fw/Object.h"

// Written out by hand because IMPLEMENT_RUNTIMECLASS needs a base class, and the root has none.
const CRuntimeClass CObject::classCObject = {
    "CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL, NULL };
static AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsSerializable() const
{
    // GetRuntimeClass is virtual, so the object's actual class decides: IMPLEMENT_DYNAMIC and
    // IMPLEMENT_DYNCREATE give 0xFFFF, IMPLEMENT_SERIAL its own number, such as 0 for CObArray.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return (pObject != NULL && pObject->IsKindOf(pClass)) ? pObject : NULL;
}
