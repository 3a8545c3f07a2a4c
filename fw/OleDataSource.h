// COleDataSource: the giving side of data transfer, an IDataObject that
// offers data for the clipboard (SetClipboard) or a drag (DoDragDrop).
//
// Data is either cached now (CacheGlobalData, CacheData: the source takes
// the medium and hands a copy to each request) or rendered when asked for
// (DelayRenderData: OnRenderData, which by default tries
// OnRenderGlobalData, then OnRenderFileData into a memory file).
//
// The object is reference counted through its IDataObject. A source given
// to the clipboard must come from new: the clipboard then owns it and
// deletes it when other data replaces it. A source used only for
// DoDragDrop may live on the stack.
#pragma once
#include "fw/FwDefs.h"
#include <ole2.h>
#include "fw/OleInterfaceImpl.h"
#include <vector>
#include "fw/CmdTarget.h"
#include "fw/File.h"

typedef DWORD DROPEFFECT;

class COleDropSource;

class COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)

public:
    COleDataSource();
    virtual ~COleDataSource();

    // Removes every format (releasing the cached media).
    void Empty();

    // Offers hGlobal (owned from now on) for cfFormat on TYMED_HGLOBAL.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
    // Offers the medium (owned from now on); replaces an offer of the same
    // format, aspect and medium.
    void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    // Offers data rendered on request: on TYMED_HGLOBAL unless lpFormatEtc
    // says otherwise; the file form on an HGLOBAL or a stream.
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // Accepts data of this format through IDataObject::SetData (OnSetData).
    void DelaySetData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

    // Runs a drag from the focus window: first waits (COleDropSource::
    // OnBeginDrag) until the mouse leaves lpRectStartDrag (a small square
    // around the cursor when NULL; an all-zero rectangle starts at once),
    // then the system's drag loop. Returns the effect the drop target
    // chose, DROPEFFECT_NONE when cancelled.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = NULL, COleDropSource* pDropSource = NULL);

    // Puts the source on the clipboard (which then owns it); throws
    // COleException on failure.
    void SetClipboard();
    // Renders this process's clipboard data so that it outlives the process.
    static void PASCAL FlushClipboard();
    // The source of this process that is on the clipboard, if any.
    static COleDataSource* PASCAL GetClipboardOwner();

    // Rendering of delayed data. OnRenderGlobalData may fill *phGlobal
    // (NULL on entry) with a new block; OnRenderFileData writes to pFile.
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
    virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
    // Data given through SetData; with bRelease the medium is the source's
    // to release when it returns TRUE.
    virtual BOOL OnSetData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bRelease);

    // COM identity: IID_IUnknown or IID_IDataObject (not AddRef'd), else
    // NULL.
    LPUNKNOWN GetInterface(const void* piid);
    DWORD InternalAddRef();
    DWORD InternalRelease();
    // The last reference is gone: deletes the object.
    virtual void OnFinalRelease();

protected:
    struct AFX_DATACACHE_ENTRY
    {
        FORMATETC m_formatEtc;
        STGMEDIUM m_stgMedium;   // TYMED_NULL: rendered on request
        DATADIR m_nDataDir;
    };

    // The first offer of the direction that matches the format, aspect,
    // index and one of the media asked for.
    AFX_DATACACHE_ENTRY* Lookup(const FORMATETC* lpFormatEtc, DATADIR nDataDir);
    // That offer emptied for reuse, or a new one.
    AFX_DATACACHE_ENTRY& GetCacheEntry(const FORMATETC* lpFormatEtc, DATADIR nDataDir);

    // IDataObject handed to OLE; its reference count is the source's.
    class XDataObject : public fwdetail::COleInterfaceImpl<COleDataSource, IDataObject>
    {
    public:
        explicit XDataObject(COleDataSource* pOwner) : COleInterfaceImpl(pOwner) {}
        STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium);
        STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium);
        STDMETHOD(QueryGetData)(FORMATETC* pformatetc);
        STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut);
        STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease);
        STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc);
        STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                           DWORD* pdwConnection);
        STDMETHOD(DUnadvise)(DWORD dwConnection);
        STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise);
    };
    friend class XDataObject;

    HRESULT GetDataImpl(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium);

    std::vector<AFX_DATACACHE_ENTRY> m_cache;
    XDataObject m_xDataObject;
    LONG m_dwRef;
};
