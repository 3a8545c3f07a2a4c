// CFileFind: lists the files that match a path with wildcards.
//
//     CFileFind finder;
//     BOOL bWorking = finder.FindFile("C:\\Data\\*.*");
//     while (bWorking)
//     {
//         bWorking = finder.FindNextFile();   // FALSE on the last file,
//         ... finder.GetFileName() ...        // which is still valid here
//     }
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/Time.h"

class CFileFind : public CObject
{
    DECLARE_DYNAMIC(CFileFind)

public:
    CFileFind();
    virtual ~CFileFind();

    // Attributes of the current file (valid after FindNextFile)
    ULONGLONG GetLength() const;
    virtual CString GetFileName() const;    // name with extension
    virtual CString GetFilePath() const;    // root, separator, name
    virtual CString GetFileTitle() const;   // name without extension
    virtual CString GetFileURL() const;     // "file://" and the path
    virtual CString GetRoot() const;        // folder searched, no trailing separator

    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastWriteTime(CTime& refTime) const;
    virtual BOOL GetLastAccessTime(CTime& refTime) const;
    virtual BOOL GetCreationTime(CTime& refTime) const;

    virtual BOOL MatchesMask(DWORD dwMask) const;   // any FILE_ATTRIBUTE_ bit
    virtual BOOL IsDots() const;                    // "." or ".."
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }

    // Operations
    void Close();
    // Starts a search (NULL: "*.*" in the current folder); FALSE when nothing
    // matches (GetLastError tells why).
    virtual BOOL FindFile(LPCTSTR pstrName = NULL, DWORD dwUnused = 0);
    // Moves to the next file; FALSE when it moved to the last one.
    virtual BOOL FindNextFile();

protected:
    virtual void CloseContext();

    void* m_pFoundInfo;         // WIN32_FIND_DATA of the current file
    void* m_pNextInfo;          // WIN32_FIND_DATA of the file after it
    HANDLE m_hContext;
    BOOL m_bGotLast;
    CString m_strRoot;
    TCHAR m_chDirSeparator;
};
