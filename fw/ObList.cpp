// CObList: the CList instantiation and its run-time class.
#include "fw/ObList.h"

template class CList<CObject*, CObject*>;

IMPLEMENT_SERIAL(CObList, CObject, 0)

CObList::CObList(INT_PTR nBlockSize) : CList<CObject*, CObject*>(nBlockSize) {}
CObList::~CObList() {}

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_nCount);
        for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext)
            ar.WriteObject(pNode->data);
    }
    else
    {
        // The count is read once, in the loop's initialiser. Loaded objects go behind those
        // already in the list, which is not emptied first, and keep their stored order.
        for (INT_PTR nNewCount = CollDetail::ReadCount(ar); nNewCount > 0; nNewCount--)
            AddTail(ar.ReadObject(NULL));
    }
}
