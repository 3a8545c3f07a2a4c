// CMapWordToOb: the CMap instantiation and its run-time class.
#include "fw/MapWordToOb.h"
#include "fw/ObMapSerialize.h"

// Instantiates the map from WORD keys to object pointers and serializes its associations.
template class CMap<WORD, WORD, CObject*, CObject*>;

IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

CMapWordToOb::CMapWordToOb(INT_PTR nBlockSize) : CMap<WORD, WORD, CObject*, CObject*>(nBlockSize) {}
CMapWordToOb::~CMapWordToOb() {}

void CMapWordToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    // Objects created while loading are the caller's to delete.
    CollDetail::SerializeObMap(*this, ar);
}
