// CMemFile: a file held in memory. It grows by nGrowBytes as it is written;
// an attached caller buffer with nGrowBytes 0 has a fixed size, and writing
// past its end throws CFileException::diskFull.
#pragma once
#include "fw/FwDefs.h"
#include "fw/File.h"

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)

public:
    CMemFile(UINT nGrowBytes = 1024);
    // Attaches lpBuffer (see Attach).
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    virtual ~CMemFile();

    // Uses a caller buffer: with nGrowBytes 0 the file is the whole buffer
    // and cannot grow; otherwise the file starts empty and the buffer (which
    // must then come from malloc) is reallocated as it grows. The file never
    // frees an attached buffer: Detach it and free it yourself.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer to the caller and empties the file.
    BYTE* Detach();

    using CFile::GetStatus;
    virtual BOOL GetStatus(CFileStatus& rStatus) const;

    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);   // past the end is allowed
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Abort();
    virtual void Flush();
    virtual void Close();
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0,
                              void** ppBufStart = NULL, void** ppBufMax = NULL);

    // Not supported: throw CNotSupportedException.
    virtual CFile* Duplicate() const;
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

protected:
    // Memory management, replaceable by derived classes.
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    // Makes the buffer hold at least dwNewLen bytes, in steps of nGrowBytes.
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;     // the buffer is the file's own
};
