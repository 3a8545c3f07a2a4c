// SaveOrLoadObjectFile: an object kept alone in a file behind a 16-byte
// header {0, 1, 0, 0}. Writing goes to a temporary file in the target's
// folder that then replaces the target in one step; a file that cannot be
// read to its end keeps what the object read so far and is set aside as
// "<path>.bad" (replacing an older one).
#pragma once
#include "fw/afx.h"

enum
{
    OBJECT_FILE_HEADER_SIZE = 16,
};

// 1 when written or read, 0 on failure.
int SaveOrLoadObjectFile(CObject* pObject, LPCSTR lpszPath, BOOL bLoad);

// The same routine for an object of any type with Serialize(CArchive&).
template <class T> int LoadSaveArchiveFile(T* pObject, LPCSTR lpszPath, BOOL bLoad)
{
    struct Carrier : CObject
    {
        explicit Carrier(T* p) : pObject(p) {}
        void Serialize(CArchive& ar) override { pObject->Serialize(ar); }
        T* pObject;
    };
    if (pObject == NULL)
        return 0;
    Carrier carrier(pObject);
    return SaveOrLoadObjectFile(&carrier, lpszPath, bLoad);
}
