// CObArray: the CArray instantiation and its run-time class.
#include "fw/ObArray.h"

// The header declares this instantiation extern, so other units rely on it to link.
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
        const INT_PTR nCount = CollDetail::ReadCount(ar);
        SetSize(0);
        for (INT_PTR i = 0; i < nCount; i++)
        {
            // The array grows by at most LOAD_STEP elements at a time, so memory follows the
            // objects actually read and not the stored count alone.
            if (i == m_nSize)
                SetSize(nCount - i > CollDetail::LOAD_STEP ? i + CollDetail::LOAD_STEP : nCount);
            m_pData[i] = ar.ReadObject(NULL);
        }
    }
}
