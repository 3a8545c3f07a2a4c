// CObArray: the CArray instantiation and its run-time class.
#include "fw/ObArray.h"

template class CArray<CObject*, CObject*>;

IMPLEMENT_SERIAL(CObArray, CObject, 0)

CObArray::CObArray() {}
CObArray::~CObArray() {}

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_nSize);
        for (INT_PTR i = 0; i < m_nSize; i++)
            ar.WriteObject(m_pData[i]);
    }
    else
    {
        SetSize(CollDetail::ReadCount(ar));
        for (INT_PTR i = 0; i < m_nSize; i++)
            m_pData[i] = ar.ReadObject(NULL);
    }
}
