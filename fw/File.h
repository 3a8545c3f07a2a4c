// CFile: unbuffered binary file over a Win32 file handle, the base of the
// stream and memory files. Failures throw CFileException (Open returns FALSE
// and fills the caller's exception instead).
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/Time.h"
#include "fw/FileException.h"

struct CFileStatus
{
    CTime m_ctime;              // creation time
    CTime m_mtime;              // last modification time
    CTime m_atime;              // last access time
    ULONGLONG m_size;
    BYTE m_attribute;           // CFile::Attribute bits
    BYTE _m_padding;
    TCHAR m_szFullName[_MAX_PATH];
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags
    {
        modeRead =          (int)0x00000,
        modeWrite =         (int)0x00001,
        modeReadWrite =     (int)0x00002,
        shareCompat =       (int)0x00000,
        shareExclusive =    (int)0x00010,
        shareDenyWrite =    (int)0x00020,
        shareDenyRead =     (int)0x00030,
        shareDenyNone =     (int)0x00040,
        modeNoInherit =     (int)0x00080,
        modeCreate =        (int)0x01000,
        modeNoTruncate =    (int)0x02000,
        typeText =          (int)0x04000,   // used by derived classes only
        typeBinary =        (int)0x08000,   // used by derived classes only
        osNoBuffer =        (int)0x10000,
        osWriteThrough =    (int)0x20000,
        osRandomAccess =    (int)0x40000,
        osSequentialScan =  (int)0x80000,
    };

    enum Attribute
    {
        normal =    0x00,
        readOnly =  0x01,
        hidden =    0x02,
        system =    0x04,
        volume =    0x08,
        directory = 0x10,
        archive =   0x20
    };

    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    CFile(HANDLE hFile);                             // not closed on delete
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);    // throws on failure
    virtual ~CFile();

    HANDLE m_hFile;
    operator HANDLE() const { return m_hFile; }

    virtual ULONGLONG GetPosition() const;
    virtual BOOL GetStatus(CFileStatus& rStatus) const;
    virtual CString GetFileName() const;    // name with extension
    virtual CString GetFileTitle() const;   // name without extension
    virtual CString GetFilePath() const;    // full path
    virtual void SetFilePath(LPCTSTR lpszNewName);

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void PASCAL SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

    ULONGLONG SeekToEnd();
    void SeekToBegin();

    virtual CFile* Duplicate() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);     // leaves the position at the new end
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);     // 0 at the end
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void Abort();                            // closes, never throws
    virtual void Flush();
    virtual void Close();

    // Direct access to a file's buffer (memory files): bufferCheck answers
    // the BufferFlags the file supports (0: none).
    enum BufferCommand { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    enum BufferFlags { bufferDirect = 0x01, bufferBlocking = 0x02 };
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0,
                              void** ppBufStart = NULL, void** ppBufMax = NULL);

    BOOL m_bCloseOnDelete;

protected:
    CString m_strFileName;
};

// Path helpers, aware of double-byte characters.
// The full path of a file name (at most _MAX_PATH bytes); on failure it
// copies the name and returns FALSE.
BOOL AFXAPI AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn);
// The last component of a path and that component without its extension.
CString AFXAPI AfxGetFileNamePart(LPCTSTR lpszPathName);
CString AFXAPI AfxGetFileTitlePart(LPCTSTR lpszPathName);
// The CTime of a FILETIME; a zero FILETIME gives CTime(0).
CTime AFXAPI AfxTimeFromFileTime(const FILETIME& fileTime);
