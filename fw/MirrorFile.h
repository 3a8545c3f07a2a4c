// CMirrorFile: the file a document is saved through. Opened to create a
// file (modeCreate without modeNoTruncate), it writes a temporary file in
// the target's folder instead; Close flushes that file to the disk and puts
// it in the target's place in one step (waiting a moment for a reader that
// holds the target open, as AfxMoveFileInPlace does), Abort (or deleting it unclosed)
// removes it. A save that stops part-way leaves the old file whole. Opened
// any other way, or over a read-only file, it is a plain CFile.
#pragma once
#include "fw/File.h"

class CMirrorFile : public CFile
{
public:
    CMirrorFile();
    virtual ~CMirrorFile();

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual void Abort();
    virtual void Close();

    // The temporary file being written ("" when none).
    const CString& GetMirrorName() const { return m_strMirrorName; }

protected:
    CString m_strMirrorName;
    CString m_strTargetName;
};
