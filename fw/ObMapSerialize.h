// The archive form of the maps to CObject pointers (CMapStringToOb,
// CMapWordToOb): the count, then per association the key and the object
// (WriteObject/ReadObject), in iteration order.
#pragma once
#include "fw/Map.h"
#include <type_traits>

namespace CollDetail
{
template <class MAP>
void SerializeObMap(MAP& map, CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(map.GetCount());
        for (const typename MAP::CPair* pPair = map.PGetFirstAssoc(); pPair != NULL;
             pPair = map.PGetNextAssoc(pPair))
        {
            ar << pPair->key;
            ar.WriteObject(pPair->value);
        }
    }
    else
    {
        for (INT_PTR nNewCount = ReadCount(ar); nNewCount > 0; nNewCount--)
        {
            std::remove_const_t<decltype(MAP::CPair::key)> newKey;
            ar >> newKey;
            map.SetAt(newKey, ar.ReadObject(NULL));
        }
    }
}
} // namespace CollDetail
