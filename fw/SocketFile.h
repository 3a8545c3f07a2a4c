// CSocketFile: a CFile that reads from and writes to a CSocket, so that a
// CArchive can carry objects over a connection. The socket stays the
// caller's: closing the file only lets go of it.
//
// Read returns what one Receive brings (at least one byte unless the peer
// has closed, when it returns 0), which is what an archive expects; with
// bArchiveCompatible FALSE it waits until the whole count has arrived or
// the peer has closed. Socket errors throw CFileException (genericException,
// m_lOsError the Windows Sockets error). Seeking, lengths, locking and
// duplicating are not supported (CNotSupportedException).
#pragma once
#include "fw/FwDefs.h"
#include "fw/File.h"
#include "fw/Socket.h"

class CSocketFile : public CFile
{
    DECLARE_DYNAMIC(CSocketFile)

public:
    explicit CSocketFile(CSocket* pSocket, BOOL bArchiveCompatible = TRUE);
    virtual ~CSocketFile();

    CSocket* m_pSocket;
    BOOL m_bArchiveCompatible;

    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Close();
    virtual void Abort();
    virtual void Flush();
    // The archive reads no further ahead than it needs.
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0,
                              void** ppBufStart = NULL, void** ppBufMax = NULL);

    // Not supported.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual CFile* Duplicate() const;
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
};
