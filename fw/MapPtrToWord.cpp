// CMapPtrToWord: the CMap instantiation and its run-time class.
#include "fw/MapPtrToWord.h"

template class CMap<void*, void*, WORD, WORD>;

IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)

CMapPtrToWord::CMapPtrToWord(INT_PTR nBlockSize) : CMap<void*, void*, WORD, WORD>(nBlockSize) {}
CMapPtrToWord::~CMapPtrToWord() {}

void CMapPtrToWord::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
