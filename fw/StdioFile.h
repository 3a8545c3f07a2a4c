// CStdioFile: a buffered file over a C run-time stream. In text mode (the
// default) "\n" is written as CR LF and CR LF reads as "\n"; typeBinary
// leaves bytes as they are.
#pragma once
#include "fw/FwDefs.h"
#include "fw/File.h"

class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)

public:
    CStdioFile();
    CStdioFile(FILE* pOpenStream);                      // not closed on delete
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws on failure
    virtual ~CStdioFile();

    FILE* m_pStream;

    virtual void WriteString(LPCTSTR lpsz);
    // Reads up to nMax - 1 bytes of one line, the newline kept; NULL at the
    // end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // Reads one whole line without its newline; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    // Not supported: throw CNotSupportedException.
    virtual CFile* Duplicate() const;
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
};
