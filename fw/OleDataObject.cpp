// COleDataObject: requests to an IDataObject.
#include "fw/OleDataObject.h"
#include "fw/MemFile.h"
#include "fw/Exception.h"
#include <algorithm>

// Queries an IDataObject for its formats and data, and turns each answer into a flag, a medium, a
// global block or a readable file. A request without a FORMATETC gets one filled in here;
// GetGlobalData and GetFileData then narrow its media and go through GetData, which zeroes the
// caller's medium before asking. One data object and at most one format enumerator are held at a
// time. An object must be attached before a request can succeed, and BeginEnumFormats must run
// before GetNextFormat.
LPFORMATETC AFXAPI AfxFillFormatEtc(LPFORMATETC lpFormatEtc, CLIPFORMAT cfFormat,
                                    LPFORMATETC lpFormatEtcFill)
{
    if (lpFormatEtc != NULL)
        return lpFormatEtc;
    lpFormatEtcFill->cfFormat = cfFormat;
    lpFormatEtcFill->ptd = NULL;
    lpFormatEtcFill->dwAspect = DVASPECT_CONTENT;
    lpFormatEtcFill->lindex = -1;
    lpFormatEtcFill->tymed = (DWORD)-1;
    return lpFormatEtcFill;
}

namespace {

// Copies a global block into a new memory file.
CFile* MemFileFromGlobal(HGLOBAL hGlobal)
{
    SIZE_T nSize = ::GlobalSize(hGlobal);
    const void* lpData = ::GlobalLock(hGlobal);
    // A block of size 0 may lock to NULL; that is no error and gives an empty file. Only NULL with
    // a nonzero size fails.
    if (lpData == NULL && nSize != 0)
        return NULL;
    CMemFile* pFile = new CMemFile;
    try
    {
        pFile->Write(lpData, (UINT)nSize);
    }
    catch (CException*)
    {
        ::GlobalUnlock(hGlobal);
        delete pFile;
        throw;
    }
    ::GlobalUnlock(hGlobal);
    // Writing left the position at the end, and the caller expects to read from the first byte.
    pFile->SeekToBegin();
    return pFile;
}

// Reads a stream from its start to its end into a new memory file.
CFile* MemFileFromStream(LPSTREAM lpStream)
{
    LARGE_INTEGER zero = {};
    // The source may hand over its stream positioned anywhere, for instance at the end after
    // writing it.
    lpStream->Seek(zero, STREAM_SEEK_SET, NULL);
    CMemFile* pFile = new CMemFile;
    BYTE buf[4096];
    for (;;)
    {
        ULONG nRead = 0;
        HRESULT hr = lpStream->Read(buf, sizeof(buf), &nRead);
        if (FAILED(hr))
        {
            delete pFile;
            return NULL;
        }
        // Only a successful read of 0 bytes ends the loop. A short read, say 100 of 4096 bytes, is
        // stored and followed by another.
        if (nRead == 0)
            break;
        try
        {
            pFile->Write(buf, std::min<ULONG>(nRead, sizeof(buf)));
        }
        catch (CException*)
        {
            delete pFile;
            throw;
        }
    }
    pFile->SeekToBegin();
    return pFile;
}

} // namespace

COleDataObject::COleDataObject()
    : m_lpDataObject(NULL), m_lpEnumerator(NULL), m_bAutoRelease(TRUE), m_bClipboard(FALSE)
{
}

COleDataObject::~COleDataObject()
{
    Release();
}

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    // Must come before the new flag is stored: the old object is released or kept according to the
    // old m_bAutoRelease.
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach()
{
    // The enumerator is a reference of this wrapper's own, so it is released even though the data
    // object is handed out unreleased.
    if (m_lpEnumerator != NULL)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    LPDATAOBJECT lpDataObject = m_lpDataObject;
    m_lpDataObject = NULL;
    m_bClipboard = FALSE;
    return lpDataObject;
}

void COleDataObject::Release()
{
    if (m_lpEnumerator != NULL)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    if (m_lpDataObject != NULL && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = NULL;
    m_bClipboard = FALSE;
}

BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT lpDataObject = NULL;
    if (FAILED(::OleGetClipboard(&lpDataObject)) || lpDataObject == NULL)
        return FALSE;
    // OleGetClipboard returns a reference that belongs to the caller, hence the automatic release.
    Attach(lpDataObject, TRUE);
    // Set after Attach, whose call to Release clears the flag.
    m_bClipboard = TRUE;
    return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef)
{
    if (m_lpDataObject != NULL && bAddRef)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

void COleDataObject::BeginEnumFormats()
{
    if (m_lpEnumerator != NULL)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    // With no object, or when the call fails, the enumerator stays NULL and the first
    // GetNextFormat returns FALSE.
    if (m_lpDataObject != NULL &&
        FAILED(m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator)))
        m_lpEnumerator = NULL;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc)
{
    if (m_lpEnumerator == NULL || lpFormatEtc == NULL)
        return FALSE;
    // The first answer other than S_OK ends the enumeration and drops the enumerator, so further
    // calls return FALSE until BeginEnumFormats starts again.
    if (m_lpEnumerator->Next(1, lpFormatEtc, NULL) != S_OK)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
        return FALSE;
    }
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL)
        return FALSE;
    FORMATETC formatEtc;
    lpFormatEtc = AfxFillFormatEtc(lpFormatEtc, cfFormat, &formatEtc);
    // Compared with S_OK rather than tested by SUCCEEDED, so a success code such as S_FALSE counts
    // as not available.
    return m_lpDataObject->QueryGetData(lpFormatEtc) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                             LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL || lpStgMedium == NULL)
        return FALSE;
    FORMATETC formatEtc;
    lpFormatEtc = AfxFillFormatEtc(lpFormatEtc, cfFormat, &formatEtc);
    // Fields the source leaves alone must read as zero: GetGlobalData decides who owns the block
    // by pUnkForRelease.
    memset(lpStgMedium, 0, sizeof(STGMEDIUM));
    return m_lpDataObject->GetData(lpFormatEtc, lpStgMedium) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC formatEtc;
    if (lpFormatEtc == NULL)
    {
        lpFormatEtc = AfxFillFormatEtc(NULL, cfFormat, &formatEtc);
        // lpFormatEtc now points at the local formatEtc, so this narrows the request itself. A
        // FORMATETC from the caller is left as given.
        formatEtc.tymed = TYMED_HGLOBAL;
    }
    STGMEDIUM stgMedium;
    if (!GetData(cfFormat, &stgMedium, lpFormatEtc))
        return NULL;
    // Can happen when the caller's own FORMATETC allows other media. The medium is released here
    // because the caller never sees it.
    if (stgMedium.tymed != TYMED_HGLOBAL)
    {
        ::ReleaseStgMedium(&stgMedium);
        return NULL;
    }
    // A NULL pUnkForRelease means the receiver frees the block, so it can be handed on without a
    // copy.
    if (stgMedium.pUnkForRelease == NULL)
        return stgMedium.hGlobal;
    // The block stays the source's: hand out a copy.
    HGLOBAL hCopy = (HGLOBAL)::OleDuplicateData(stgMedium.hGlobal, lpFormatEtc->cfFormat,
                                                 GMEM_MOVEABLE);
    ::ReleaseStgMedium(&stgMedium);
    return hCopy;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC formatEtc;
    if (lpFormatEtc == NULL)
    {
        lpFormatEtc = AfxFillFormatEtc(NULL, cfFormat, &formatEtc);
        formatEtc.tymed = TYMED_FILE | TYMED_HGLOBAL | TYMED_ISTREAM;
    }
    STGMEDIUM stgMedium;
    if (!GetData(cfFormat, &stgMedium, lpFormatEtc))
        return NULL;

    CFile* pFile = NULL;
    try
    {
        switch (stgMedium.tymed)
        {
        case TYMED_HGLOBAL:
            pFile = MemFileFromGlobal(stgMedium.hGlobal);
            break;
        case TYMED_ISTREAM:
            if (stgMedium.pstm != NULL)
                pFile = MemFileFromStream(stgMedium.pstm);
            break;
        case TYMED_FILE:
            if (stgMedium.lpszFileName != NULL)
            {
                CString strName(stgMedium.lpszFileName);
                pFile = new CFile;
                if (!pFile->Open(strName, CFile::modeRead | CFile::shareDenyWrite))
                {
                    delete pFile;
                    pFile = NULL;
                }
            }
            break;
        }
    }
    catch (CException* e)
    {
        // The memory file helpers delete their file before rethrowing, so nothing of theirs is
        // left to free. The caller sees NULL, and the medium is still released below.
        e->Delete();
        pFile = NULL;
    }
    ::ReleaseStgMedium(&stgMedium);
    return pFile;
}
