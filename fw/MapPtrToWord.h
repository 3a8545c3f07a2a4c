// CMapPtrToWord: a map from void pointer keys to WORDs.
#pragma once
#include "fw/Map.h"

extern template class CMap<void*, void*, WORD, WORD>;

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    CMapPtrToWord(INT_PTR nBlockSize = 10);
    virtual ~CMapPtrToWord();

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
