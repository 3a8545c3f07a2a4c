// CInternetFile: a file read or written through a WinInet handle (an open
// URL or a request); the base of CHttpFile. Reads go through an optional
// read buffer (ReadString makes one of 4 KB), writes through an optional
// write buffer. Failures throw CInternetException.
//
// ReadString(CString&) drops the "\n" that ends a line but keeps a "\r"
// before it; the buffer form keeps the "\n".
#pragma once
#include "fw/FwDefs.h"
#include <wininet.h>
#include "fw/StdioFile.h"
#include "fw/InternetSession.h"

class CInternetConnection;
class CHttpConnection;

class CInternetFile : public CStdioFile
{
    DECLARE_DYNAMIC(CInternetFile)

public:
    // The file owns hFile and closes it.
    CInternetFile(HINTERNET hFile, LPCTSTR pstrFileName, CInternetConnection* pConnection,
                  BOOL bReadMode);
    CInternetFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrFileName, LPCTSTR pstrServer,
                  DWORD_PTR dwContext, BOOL bReadMode);
    virtual ~CInternetFile();

    BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;
    BOOL QueryOption(DWORD dwOption, CString& refString) const;
    BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);

    // Resize (0: remove) the buffers. Buffered writes are sent first; a read
    // buffer cannot shrink below the bytes it still holds (FALSE).
    BOOL SetWriteBufferSize(UINT nWriteSize);
    BOOL SetReadBufferSize(UINT nReadSize);

    DWORD_PTR GetContext() const { return m_dwContext; }
    // NULL once closed.
    operator HINTERNET() const;

    // Read fills the whole count unless the data ends first (0 at the end).
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual BOOL ReadString(CString& rString);
    virtual LPTSTR ReadString(LPTSTR pstr, UINT nMax);
    virtual void WriteString(LPCTSTR pstr);
    // Moves within data the server or the cache lets WinInet move in
    // (InternetSetFilePointer); throws where it cannot.
    virtual ULONGLONG Seek(LONGLONG lOffset, UINT nFrom);
    // The bytes that can be read now without waiting.
    virtual ULONGLONG GetLength() const;
    virtual void Flush();
    virtual void Close();
    virtual void Abort();

    // Not supported: throw CNotSupportedException.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual CFile* Duplicate() const;
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

protected:
    // The open handle; throws when the file is closed.
    HINTERNET CheckOpen() const;
    // Refills the empty read buffer: FALSE at the end of the data.
    BOOL FillReadBuffer();
    void FreeBuffers();

    BYTE* m_pbReadBuffer;
    BYTE* m_pbWriteBuffer;
    UINT m_nReadBufferSize;
    UINT m_nReadBufferPos;      // next byte to hand out
    UINT m_nReadBufferBytes;    // bytes held
    UINT m_nWriteBufferSize;
    UINT m_nWriteBufferPos;     // bytes waiting to be sent
    BOOL m_bReadMode;
    DWORD_PTR m_dwContext;
    HINTERNET m_hConnection;
    CString m_strServerName;

    friend class CHttpConnection;
};
