// SaveOrLoadObjectFile: an object kept alone in a file behind a 16-byte
// header {0, 1, 0, 0}. Writing goes to a temporary file in the target's
// folder that then replaces the target in one step. Reading takes the whole
// file into memory first: a file longer than any such object is damaged
// unread. A damaged file (too long, or not readable to its end: the object
// keeps what it read so far) is set aside as "<path>.bad" (replacing an
// older one) and reported (ReportDamagedFile) with what the caller does
// instead; a file the memory cannot hold stays in place, the run log told.
#pragma once
#include "fw/afx.h"

enum
{
    OBJECT_FILE_HEADER_SIZE = 16,
    // No object kept this way comes near this size.
    OBJECT_FILE_MAX_BYTES = 16 * 1024 * 1024,
};

// 1 when written or read, 0 on failure. lpszInstead: what the caller does
// when the file it loads is damaged (the report's last part).
int SaveOrLoadObjectFile(CObject* pObject, LPCSTR lpszPath, BOOL bLoad, LPCSTR lpszInstead = "");

// The object from the bytes of its file (header, then the object): 1 when
// read to its end, 0 when the bytes end too soon or are damaged (the object
// keeps what it read so far).
int ReadObjectFromBytes(CObject* pObject, const BYTE* pData, UINT nSize);

// The same routine for an object of any type with Serialize(CArchive&).
template <class T> int LoadSaveArchiveFile(T* pObject, LPCSTR lpszPath, BOOL bLoad, LPCSTR lpszInstead = "")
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
    return SaveOrLoadObjectFile(&carrier, lpszPath, bLoad, lpszInstead);
}
