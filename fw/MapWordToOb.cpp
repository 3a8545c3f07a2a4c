// CMapWordToOb: the CMap instantiation and its run-time class.
#include "fw/MapWordToOb.h"

template class CMap<WORD, WORD, CObject*, CObject*>;

IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

CMapWordToOb::CMapWordToOb(INT_PTR nBlockSize) : CMap<WORD, WORD, CObject*, CObject*>(nBlockSize) {}
CMapWordToOb::~CMapWordToOb() {}

void CMapWordToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_nCount);
        for (const CPair* pPair = PGetFirstAssoc(); pPair != NULL; pPair = PGetNextAssoc(pPair))
        {
            ar << pPair->key;
            ar.WriteObject(pPair->value);
        }
    }
    else
    {
        for (INT_PTR nNewCount = CollDetail::ReadCount(ar); nNewCount > 0; nNewCount--)
        {
            WORD newKey;
            ar >> newKey;
            SetAt(newKey, ar.ReadObject(NULL));
        }
    }
}
