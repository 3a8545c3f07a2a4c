// The COM identity shared by the framework's OLE objects (COleDataSource,
// COleDropSource, COleDropTarget): each hands OLE one interface, kept as a
// member that forwards QueryInterface, AddRef and Release to its owner, and
// the owner keeps the one reference count (starting at 1).
#pragma once
#include "fw/FwDefs.h"
#include "fw/OleException.h"
#include <ole2.h>

namespace fwdetail {

// The interface I of OWNER: the IUnknown part goes to the owner's
// GetInterface, InternalAddRef and InternalRelease.
template <class OWNER, class I>
class COleInterfaceImpl : public I
{
public:
    explicit COleInterfaceImpl(OWNER* pOwner) : m_pOwner(pOwner) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject)
    {
        if (ppvObject == NULL)
            return E_POINTER;
        *ppvObject = m_pOwner->GetInterface(&riid);
        if (*ppvObject == NULL)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() { return m_pOwner->InternalAddRef(); }
    STDMETHOD_(ULONG, Release)() { return m_pOwner->InternalRelease(); }

protected:
    OWNER* m_pOwner;
};

// GetInterface of an object with one interface: pInterface for IID_IUnknown
// and iidOwn (not AddRef'd), else NULL.
inline LPUNKNOWN OleInterfaceFor(const void* piid, REFIID iidOwn, LPUNKNOWN pInterface)
{
    const IID& iid = *(const IID*)piid;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iidOwn))
        return pInterface;
    return NULL;
}

inline DWORD OleInternalAddRef(LONG& rRef)
{
    return (DWORD)::InterlockedIncrement(&rRef);
}

// The count after the release; at 0 the owner's OnFinalRelease has run.
template <class OWNER>
DWORD OleInternalRelease(OWNER* pOwner, LONG& rRef)
{
    LONG nRef = ::InterlockedDecrement(&rRef);
    if (nRef == 0)
        pOwner->OnFinalRelease();
    return (DWORD)nRef;
}

// Runs an interface method's work: a CException it throws stops here and
// becomes the method's status code (COleException::Process); onError then
// undoes what the method must not leave behind.
template <class Fn, class OnError>
HRESULT OleCatchExceptions(Fn fn, OnError onError)
{
    try
    {
        return fn();
    }
    catch (CException* e)
    {
        HRESULT hr = COleException::Process(e);
        e->Delete();
        onError();
        return hr;
    }
}

template <class Fn>
HRESULT OleCatchExceptions(Fn fn)
{
    return OleCatchExceptions(fn, [] {});
}

}  // namespace fwdetail
