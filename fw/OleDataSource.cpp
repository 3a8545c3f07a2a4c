// COleDataSource: the offered formats and the IDataObject over them.
// DoDragDrop lives with the drop source (OleDropSource.cpp), which runs the
// drag.
#include "fw/OleDataSource.h"
#include "fw/OleException.h"
#include "fw/MemFile.h"
#include <shlobj.h>
#include <algorithm>

// Keeps a list of offers, each with a format, a direction and either a stored medium or none, and
// answers IDataObject calls from it. A request goes from the nested XDataObject to GetDataImpl,
// which finds the offer with Lookup and then copies its stored medium or has OnRenderData make
// one. The Cache and Delay methods fill the list through GetCacheEntry. The object lives by its
// reference count, and SetClipboard passes the creator's reference to the clipboard. A
// process-wide pointer remembers the source last put there, and is checked against OLE before use.
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {

// The source of this process on the clipboard (cleared when it goes).
COleDataSource* s_pClipboardSource = NULL;

// A FORMATETC from the caller wins outright: cfFormat and tymed are then ignored, and only its
// target device is dropped. Otherwise the offer covers the content aspect of the whole object on
// the given media.
FORMATETC MakeFormatEtc(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed)
{
    if (lpFormatEtc != NULL)
    {
        FORMATETC formatEtc = *lpFormatEtc;
        formatEtc.ptd = NULL;   // target devices are not kept
        return formatEtc;
    }
    FORMATETC formatEtc = { cfFormat, NULL, DVASPECT_CONTENT, -1, tymed };
    return formatEtc;
}

HGLOBAL CopyGlobal(HGLOBAL hSource)
{
    SIZE_T nSize = ::GlobalSize(hSource);
    // GlobalAlloc with size 0 yields a movable handle without memory, which cannot be locked;
    // hence at least 1 byte.
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, std::max<SIZE_T>(nSize, 1));
    if (hCopy == NULL)
        return NULL;
    const void* lpSource = ::GlobalLock(hSource);
    void* lpCopy = ::GlobalLock(hCopy);
    // A source that cannot be locked, including a block without memory, fails the copy; the new
    // block is freed, so nothing leaks.
    if (lpSource == NULL || lpCopy == NULL)
    {
        if (lpSource != NULL)
            ::GlobalUnlock(hSource);
        ::GlobalUnlock(hCopy);
        ::GlobalFree(hCopy);
        return NULL;
    }
    memcpy(lpCopy, lpSource, nSize);
    ::GlobalUnlock(hCopy);
    ::GlobalUnlock(hSource);
    return hCopy;
}

// A copy of a cached medium for one request; the requester releases it.
BOOL CopyStgMedium(CLIPFORMAT cfFormat, LPSTGMEDIUM lpDest, const STGMEDIUM* lpSource)
{
    // Leaves pUnkForRelease NULL, so the requester's ReleaseStgMedium frees the copy itself. tymed
    // is set only after a successful copy, so a failed one still reads as TYMED_NULL.
    memset(lpDest, 0, sizeof(STGMEDIUM));
    switch (lpSource->tymed)
    {
    case TYMED_HGLOBAL:
        lpDest->hGlobal = CopyGlobal(lpSource->hGlobal);
        if (lpDest->hGlobal == NULL)
            return FALSE;
        break;
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        // The handles share one union in STGMEDIUM, so hGlobal carries a bitmap, metafile picture
        // or enhanced metafile alike. OleDuplicateData picks the way to copy from cfFormat.
        lpDest->hGlobal = (HGLOBAL)::OleDuplicateData(lpSource->hGlobal, cfFormat, 0);
        if (lpDest->hGlobal == NULL)
            return FALSE;
        break;
    case TYMED_FILE:
    {
        if (lpSource->lpszFileName == NULL)
            return FALSE;
        // The terminator is counted too: "a.txt" has 5 characters and takes 12 bytes.
        // CoTaskMemAlloc is used because ReleaseStgMedium frees the name with the matching COM
        // call.
        size_t nBytes = (wcslen(lpSource->lpszFileName) + 1) * sizeof(WCHAR);
        lpDest->lpszFileName = (LPOLESTR)::CoTaskMemAlloc(nBytes);
        if (lpDest->lpszFileName == NULL)
            return FALSE;
        memcpy(lpDest->lpszFileName, lpSource->lpszFileName, nBytes);
        break;
    }
    case TYMED_ISTREAM:
    {
        // A clone reads from the start without moving the cached stream.
        LPSTREAM lpStream = NULL;
        // Not every stream can be cloned. The fallback shares the cached stream itself, so the
        // requester's reads and the Seek below then move its position too.
        if (FAILED(lpSource->pstm->Clone(&lpStream)) || lpStream == NULL)
        {
            lpStream = lpSource->pstm;
            lpStream->AddRef();
        }
        LARGE_INTEGER zero = {};
        lpStream->Seek(zero, STREAM_SEEK_SET, NULL);
        lpDest->pstm = lpStream;
        break;
    }
    case TYMED_ISTORAGE:
        // A storage is shared, not duplicated: the requester gets a further reference to the
        // cached one, which its release gives back.
        lpDest->pstg = lpSource->pstg;
        lpDest->pstg->AddRef();
        break;
    default:
        return FALSE;
    }
    lpDest->tymed = lpSource->tymed;
    return TRUE;
}

// Copies a rendered medium into one the caller supplied (GetDataHere).
HRESULT CopyIntoMedium(LPSTGMEDIUM lpDest, const STGMEDIUM* lpSource)
{
    if (lpDest->tymed == TYMED_HGLOBAL && lpSource->tymed == TYMED_HGLOBAL)
    {
        SIZE_T nSize = ::GlobalSize(lpSource->hGlobal);
        // The caller's block must be at least as large as the source block: 100 bytes into a
        // 64-byte block returns STG_E_MEDIUMFULL with nothing written.
        if (::GlobalSize(lpDest->hGlobal) < nSize)
            return STG_E_MEDIUMFULL;
        const void* lpFrom = ::GlobalLock(lpSource->hGlobal);
        void* lpTo = ::GlobalLock(lpDest->hGlobal);
        HRESULT hr = (lpFrom != NULL && lpTo != NULL) ? S_OK : E_OUTOFMEMORY;
        if (hr == S_OK)
            memcpy(lpTo, lpFrom, nSize);
        if (lpTo != NULL)
            ::GlobalUnlock(lpDest->hGlobal);
        if (lpFrom != NULL)
            ::GlobalUnlock(lpSource->hGlobal);
        return hr;
    }
    if (lpDest->tymed == TYMED_ISTREAM && lpDest->pstm != NULL)
    {
        if (lpSource->tymed == TYMED_ISTREAM)
        {
            ULARGE_INTEGER all;
            // The largest count means copy to the end. CopyTo starts at the source's current
            // position, which CopyStgMedium has set to the start for cached streams.
            all.QuadPart = ~0ULL;
            return lpSource->pstm->CopyTo(lpDest->pstm, all, NULL, NULL);
        }
        if (lpSource->tymed == TYMED_HGLOBAL)
        {
            SIZE_T nSize = ::GlobalSize(lpSource->hGlobal);
            const void* lpFrom = ::GlobalLock(lpSource->hGlobal);
            if (lpFrom == NULL)
                return E_OUTOFMEMORY;
            HRESULT hr = lpDest->pstm->Write(lpFrom, (ULONG)nSize, NULL);
            ::GlobalUnlock(lpSource->hGlobal);
            return hr;
        }
    }
    return DV_E_TYMED;
}

} // namespace

// The count starts at 1, the creator's reference. SetClipboard gives up that reference, so after
// it succeeds the creator must not release it again.
COleDataSource::COleDataSource() : m_xDataObject(this), m_dwRef(1) {}

COleDataSource::~COleDataSource()
{
    // Without this, GetClipboardOwner would read a deleted object through the pointer.
    if (s_pClipboardSource == this)
        s_pClipboardSource = NULL;
    Empty();
}

// Reference counting

LPUNKNOWN COleDataSource::GetInterface(const void* piid)
{
    return fwdetail::OleInterfaceFor(piid, IID_IDataObject, &m_xDataObject);
}

DWORD COleDataSource::InternalAddRef()
{
    return fwdetail::OleInternalAddRef(m_dwRef);
}

DWORD COleDataSource::InternalRelease()
{
    return fwdetail::OleInternalRelease(this, m_dwRef);
}

void COleDataSource::OnFinalRelease()
{
    delete this;
}

// The cache

void COleDataSource::Empty()
{
    for (AFX_DATACACHE_ENTRY& entry : m_cache)
        if (entry.m_stgMedium.tymed != TYMED_NULL)
            ::ReleaseStgMedium(&entry.m_stgMedium);
    m_cache.clear();
}

// The media match when they share one bit: an offer of TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4) meets
// a request for TYMED_ISTREAM (4), but not one for TYMED_FILE (2). The target device is not
// compared. The result points into m_cache, so adding an offer or calling Empty can invalidate it.
COleDataSource::AFX_DATACACHE_ENTRY* COleDataSource::Lookup(const FORMATETC* lpFormatEtc,
                                                            DATADIR nDataDir)
{
    for (AFX_DATACACHE_ENTRY& entry : m_cache)
    {
        const FORMATETC& formatEtc = entry.m_formatEtc;
        if (entry.m_nDataDir == nDataDir && formatEtc.cfFormat == lpFormatEtc->cfFormat &&
            formatEtc.dwAspect == lpFormatEtc->dwAspect &&
            formatEtc.lindex == lpFormatEtc->lindex && (formatEtc.tymed & lpFormatEtc->tymed))
            return &entry;
    }
    return NULL;
}

// Since Lookup accepts any shared medium, a new offer can replace a wider one: an HGLOBAL offer
// takes the place of one made for HGLOBAL or stream, and the stream is no longer offered. The
// entry comes back with TYMED_NULL, which means rendered on request until the caller stores a
// medium. Use the reference before the cache changes again.
COleDataSource::AFX_DATACACHE_ENTRY& COleDataSource::GetCacheEntry(const FORMATETC* lpFormatEtc,
                                                                   DATADIR nDataDir)
{
    AFX_DATACACHE_ENTRY* pEntry = Lookup(lpFormatEtc, nDataDir);
    if (pEntry != NULL)
    {
        if (pEntry->m_stgMedium.tymed != TYMED_NULL)
            ::ReleaseStgMedium(&pEntry->m_stgMedium);
    }
    else
    {
        m_cache.push_back(AFX_DATACACHE_ENTRY());
        pEntry = &m_cache.back();
    }
    pEntry->m_formatEtc = *lpFormatEtc;
    pEntry->m_formatEtc.ptd = NULL;
    memset(&pEntry->m_stgMedium, 0, sizeof(STGMEDIUM));
    pEntry->m_stgMedium.tymed = TYMED_NULL;
    pEntry->m_nDataDir = nDataDir;
    return *pEntry;
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                               LPFORMATETC lpFormatEtc)
{
    if (lpStgMedium == NULL || lpStgMedium->tymed == TYMED_NULL)
        AfxThrowInvalidArgException();
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, lpStgMedium->tymed);
    // The offer names exactly the medium held, whatever the caller's FORMATETC allowed, so Lookup
    // cannot match a request this medium doesn't meet.
    formatEtc.tymed = lpStgMedium->tymed;
    AFX_DATACACHE_ENTRY& entry = GetCacheEntry(&formatEtc, DATADIR_GET);
    // Ownership passes here. If anything above throws, the medium is still the caller's to
    // release.
    entry.m_stgMedium = *lpStgMedium;
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal,
                                     LPFORMATETC lpFormatEtc)
{
    if (hGlobal == NULL)
        AfxThrowInvalidArgException();
    // pUnkForRelease stays NULL, so releasing the cached medium frees hGlobal.
    STGMEDIUM stgMedium = {};
    stgMedium.tymed = TYMED_HGLOBAL;
    stgMedium.hGlobal = hGlobal;
    CacheData(cfFormat, &stgMedium, lpFormatEtc);
}

// Stores no medium: the entry keeps TYMED_NULL, and GetDataImpl calls OnRenderData for each
// request. The result goes to the requester and is not cached.
void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    GetCacheEntry(&formatEtc, DATADIR_GET);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, TYMED_HGLOBAL | TYMED_ISTREAM);
    GetCacheEntry(&formatEtc, DATADIR_GET);
}

void COleDataSource::DelaySetData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // Offers to receive are kept apart by direction, so they are not found by GetData or
    // QueryGetData; SetData looks for them.
    GetCacheEntry(&formatEtc, DATADIR_SET);
}

// Clipboard

void COleDataSource::SetClipboard()
{
    // Set again (to offer new formats), the source stands in for its
    // creator's reference, which the clipboard already took.
    if (::OleIsCurrentClipboard(&m_xDataObject) == S_OK)
        InternalAddRef();
    // First call: the creator's 1 becomes 2 when OLE takes a reference, and the release at the end
    // leaves 1, the clipboard's. Set again: the count of 1 is raised to 2 first, OLE swaps its old
    // reference for a new one, and the release leaves 1 again. The extra reference also keeps the
    // source alive while OLE drops the old one.
    HRESULT hr = ::OleSetClipboard(&m_xDataObject);
    if (FAILED(hr))
    {
        // Still current after a failure means the clipboard kept its old reference, so the one
        // added above is undone. Otherwise the remaining reference stays with the caller.
        if (::OleIsCurrentClipboard(&m_xDataObject) == S_OK)
            InternalRelease();
        AfxThrowOleException(hr);
    }
    s_pClipboardSource = this;
    // The clipboard holds the reference the creator had.
    InternalRelease();
}

COleDataSource* PASCAL COleDataSource::GetClipboardOwner()
{
    COleDataSource* pSource = s_pClipboardSource;
    if (pSource == NULL)
        return NULL;
    // Another program may have replaced the clipboard since, so the stored pointer is only a
    // candidate. The returned source is not AddRef'd.
    if (::OleIsCurrentClipboard(&pSource->m_xDataObject) != S_OK)
    {
        s_pClipboardSource = NULL;
        return NULL;
    }
    return pSource;
}

void PASCAL COleDataSource::FlushClipboard()
{
    // Does nothing when the clipboard holds other data or none.
    if (GetClipboardOwner() != NULL)
        ::OleFlushClipboard();
}

// Rendering

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*)
{
    return FALSE;
}

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*)
{
    return FALSE;
}

// Tries the cheaper way first: a block straight from OnRenderGlobalData, then OnRenderFileData
// into memory, repacked as a block or a stream. An override may fill the medium itself. When both
// media are allowed, the result is a block.
BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium)
{
    if (lpFormatEtc->tymed & TYMED_HGLOBAL)
    {
        HGLOBAL hGlobal = NULL;
        if (OnRenderGlobalData(lpFormatEtc, &hGlobal) && hGlobal != NULL)
        {
            lpStgMedium->tymed = TYMED_HGLOBAL;
            lpStgMedium->hGlobal = hGlobal;
            lpStgMedium->pUnkForRelease = NULL;
            return TRUE;
        }
    }
    if ((lpFormatEtc->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) == 0)
        return FALSE;

    CMemFile file;
    if (!OnRenderFileData(lpFormatEtc, &file))
        return FALSE;
    UINT nLen = (UINT)file.GetLength();
    // An empty file is a valid rendering and needs a block that can be locked, hence at least 1
    // byte.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, std::max<UINT>(nLen, 1));
    if (hGlobal == NULL)
        return FALSE;
    void* lpData = ::GlobalLock(hGlobal);
    file.SeekToBegin();
    // A failed lock counts as 0 bytes read, so the length check below covers it along with a short
    // read.
    UINT nRead = lpData != NULL ? file.Read(lpData, nLen) : 0;
    ::GlobalUnlock(hGlobal);
    if (nRead != nLen)
    {
        ::GlobalFree(hGlobal);
        return FALSE;
    }
    if (lpFormatEtc->tymed & TYMED_HGLOBAL)
    {
        lpStgMedium->tymed = TYMED_HGLOBAL;
        lpStgMedium->hGlobal = hGlobal;
    }
    else
    {
        LPSTREAM lpStream = NULL;
        // TRUE makes the stream own the block and free it on its last release. When creation fails
        // the block is still ours.
        if (FAILED(::CreateStreamOnHGlobal(hGlobal, TRUE, &lpStream)))
        {
            ::GlobalFree(hGlobal);
            return FALSE;
        }
        ULARGE_INTEGER size;
        size.QuadPart = nLen;
        // The block can be larger than the data, and the stream would take its length from the
        // block. An empty file has a 1-byte block but must give a stream of length 0.
        lpStream->SetSize(size);
        lpStgMedium->tymed = TYMED_ISTREAM;
        lpStgMedium->pstm = lpStream;
    }
    lpStgMedium->pUnkForRelease = NULL;
    return TRUE;
}

BOOL COleDataSource::OnSetData(LPFORMATETC, LPSTGMEDIUM, BOOL)
{
    return FALSE;
}

// On success pmedium belongs to the requester, whether copied or freshly rendered. Exceptions from
// rendering pass through; the XDataObject callers turn them into status codes.
HRESULT COleDataSource::GetDataImpl(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
    AFX_DATACACHE_ENTRY* pEntry = Lookup(pformatetcIn, DATADIR_GET);
    if (pEntry == NULL)
        return DV_E_FORMATETC;
    memset(pmedium, 0, sizeof(STGMEDIUM));
    if (pEntry->m_stgMedium.tymed != TYMED_NULL)
        return CopyStgMedium(pEntry->m_formatEtc.cfFormat, pmedium, &pEntry->m_stgMedium)
                   ? S_OK : E_OUTOFMEMORY;
    FORMATETC formatEtc = *pformatetcIn;
    // The renderer sees only media both asked for and offered. Lookup guarantees at least one bit
    // remains: a request for any medium against an HGLOBAL offer leaves TYMED_HGLOBAL. pEntry is
    // not used after OnRenderData, so an override may change the cache.
    formatEtc.tymed &= pEntry->m_formatEtc.tymed;
    if (!OnRenderData(&formatEtc, pmedium))
    {
        // A renderer that gave up halfway may have left fields set; the requester must not find
        // them.
        memset(pmedium, 0, sizeof(STGMEDIUM));
        return DV_E_FORMATETC;
    }
    return S_OK;
}

// IDataObject: exceptions stop here and become status codes.

STDMETHODIMP COleDataSource::XDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
    if (pformatetcIn == NULL || pmedium == NULL)
        return E_INVALIDARG;
    return fwdetail::OleCatchExceptions([&]() -> HRESULT {
        return m_pOwner->GetDataImpl(pformatetcIn, pmedium);
    });
}

STDMETHODIMP COleDataSource::XDataObject::GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium)
{
    if (pformatetc == NULL || pmedium == NULL)
        return E_INVALIDARG;
    if (pmedium->tymed != TYMED_HGLOBAL && pmedium->tymed != TYMED_ISTREAM)
        return DV_E_TYMED;
    return fwdetail::OleCatchExceptions([&]() -> HRESULT {
        FORMATETC formatEtc = *pformatetc;
        // Asks for either medium, not just the caller's, because CopyIntoMedium can write a block
        // into a stream.
        formatEtc.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
        STGMEDIUM stgMedium;
        HRESULT hr = m_pOwner->GetDataImpl(&formatEtc, &stgMedium);
        if (FAILED(hr))
            return hr;
        hr = CopyIntoMedium(pmedium, &stgMedium);
        ::ReleaseStgMedium(&stgMedium);
        return hr;
    });
}

STDMETHODIMP COleDataSource::XDataObject::QueryGetData(FORMATETC* pformatetc)
{
    if (pformatetc == NULL)
        return E_INVALIDARG;
    // Answers from the list of offers alone, without rendering, so a delayed offer can say yes
    // here and still fail in GetData.
    return m_pOwner->Lookup(pformatetc, DATADIR_GET) != NULL ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC* pformatectIn,
                                                                 FORMATETC* pformatetcOut)
{
    if (pformatetcOut == NULL)
        return E_INVALIDARG;
    if (pformatectIn != NULL)
        *pformatetcOut = *pformatectIn;
    pformatetcOut->ptd = NULL;
    // Target devices are ignored throughout, so requests differing only in ptd get the same data.
    // This code tells the caller so.
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium,
                                                  BOOL fRelease)
{
    if (pformatetc == NULL || pmedium == NULL)
        return E_INVALIDARG;
    if (m_pOwner->Lookup(pformatetc, DATADIR_SET) == NULL)
        return DV_E_FORMATETC;
    return fwdetail::OleCatchExceptions([&]() -> HRESULT {
        // When OnSetData returns FALSE, the medium stays the caller's even with fRelease, and the
        // caller sees a failure.
        return m_pOwner->OnSetData(pformatetc, pmedium, fRelease) ? S_OK : E_UNEXPECTED;
    });
}

STDMETHODIMP COleDataSource::XDataObject::EnumFormatEtc(DWORD dwDirection,
                                                         IEnumFORMATETC** ppenumFormatEtc)
{
    if (ppenumFormatEtc == NULL)
        return E_POINTER;
    *ppenumFormatEtc = NULL;
    return fwdetail::OleCatchExceptions([&]() -> HRESULT {
        std::vector<FORMATETC> formats;
        for (const AFX_DATACACHE_ENTRY& entry : m_pOwner->m_cache)
            if ((DWORD)entry.m_nDataDir == dwDirection)
                formats.push_back(entry.m_formatEtc);
        FORMATETC none = {};
        // The enumerator keeps its own copy of the array, so the local vector may go, and later
        // offers don't alter an enumeration already begun. With no offers, the count is 0 and the
        // dummy only supplies a non-null pointer.
        return ::SHCreateStdEnumFmtEtc((UINT)formats.size(),
                                       formats.empty() ? &none : formats.data(),
                                       ppenumFormatEtc);
    });
}

STDMETHODIMP COleDataSource::XDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP COleDataSource::XDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP COleDataSource::XDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}
