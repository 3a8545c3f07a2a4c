// COleDropTarget: the IDropTarget of a registered window.
#include "fw/OleDropTarget.h"
#include "fw/OleException.h"
#include "fw/Wnd.h"

// Receives OLE drags for one registered window and passes them to overridable handlers. Calls
// enter through XDropTarget, which stops exceptions, and go on to the Do methods, which convert
// the point to client coordinates, ask the handlers and trim the answer to what the source allows.
// DoDragEnter keeps a reference to the data object because DragOver brings none; leaving, dropping
// or the next enter releases it. Nothing reaches the handlers until Register has set m_hWnd.
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::COleDropTarget()
    : m_hWnd(NULL), m_lpDataObject(NULL), m_xDropTarget(this), m_dwRef(1)
{
}

COleDropTarget::~COleDropTarget()
{
    // OLE must stop holding m_xDropTarget before the object that contains it goes away.
    if (m_hWnd != NULL)
        COleDropTarget::Revoke();
    ReleaseDataObject();
}

LPUNKNOWN COleDropTarget::GetInterface(const void* piid)
{
    return fwdetail::OleInterfaceFor(piid, IID_IDropTarget, &m_xDropTarget);
}

DWORD COleDropTarget::InternalAddRef()
{
    return fwdetail::OleInternalAddRef(m_dwRef);
}

DWORD COleDropTarget::InternalRelease()
{
    return fwdetail::OleInternalRelease(this, m_dwRef);
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // A target serves one window at a time: a second Register fails until Revoke has cleared
    // m_hWnd.
    if (pWnd == NULL || pWnd->m_hWnd == NULL || m_hWnd != NULL)
        return FALSE;
    // Keeps the object connected while the window is registered.
    if (::CoLockObjectExternal(&m_xDropTarget, TRUE, FALSE) != S_OK)
        return FALSE;
    // On failure, for example when the window already has a drop target, the lock taken above is
    // undone so that it does not outlive the attempt.
    if (::RegisterDragDrop(pWnd->m_hWnd, &m_xDropTarget) != S_OK)
    {
        ::CoLockObjectExternal(&m_xDropTarget, FALSE, FALSE);
        return FALSE;
    }
    m_hWnd = pWnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    // Makes a repeated Revoke do nothing, so the lock is not released twice.
    if (m_hWnd == NULL)
        return;
    ::RevokeDragDrop(m_hWnd);
    ::CoLockObjectExternal(&m_xDropTarget, FALSE, TRUE);
    m_hWnd = NULL;
}

// Default answers: nothing is accepted.

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    // -1 means not handled and makes DoDrop go on to OnDrop; any other value is taken as the final
    // result.
    return (DROPEFFECT)-1;
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    // Without the DROPEFFECT_SCROLL bit, the callers go on to OnDragEnter or OnDragOver.
    return DROPEFFECT_NONE;
}

DROPEFFECT PASCAL COleDropTarget::FilterDropEffect(DROPEFFECT dropEffect, DROPEFFECT dwEffects)
{
    // In the normal case the answer shares an effect with the source and loses the bits the source
    // does not offer, while a scroll bit survives.
    if ((dropEffect & dwEffects) != 0 || dropEffect == DROPEFFECT_NONE)
        return dropEffect & (dwEffects | DROPEFFECT_SCROLL);
    // Here the source offers nothing that was asked for, so a plain copy or move gets a
    // substitute: a move, when the source allows copy and link, becomes a copy. A link has no
    // substitute and gives none.
    switch (dropEffect)
    {
    case DROPEFFECT_COPY:
        if (dwEffects & DROPEFFECT_MOVE)
            return DROPEFFECT_MOVE;
        if (dwEffects & DROPEFFECT_LINK)
            return DROPEFFECT_LINK;
        break;
    case DROPEFFECT_MOVE:
        if (dwEffects & DROPEFFECT_COPY)
            return DROPEFFECT_COPY;
        if (dwEffects & DROPEFFECT_LINK)
            return DROPEFFECT_LINK;
        break;
    }
    return DROPEFFECT_NONE;
}

// The IDropTarget side

CPoint COleDropTarget::ClientPoint(POINTL pt) const
{
    POINT point = { pt.x, pt.y };
    ::ScreenToClient(m_hWnd, &point);
    return CPoint(point);
}

void COleDropTarget::ReleaseDataObject()
{
    if (m_lpDataObject != NULL)
    {
        m_lpDataObject->Release();
        // Clearing the pointer lets this be called again without a second Release, as the paths
        // through leave, drop and the destructor may do.
        m_lpDataObject = NULL;
    }
}

HRESULT COleDropTarget::DoDragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                    DWORD* pdwEffect)
{
    // Lets go of an object left from an earlier drag, for instance one whose DragEnter handler
    // threw.
    ReleaseDataObject();
    if (m_hWnd == NULL || pDataObj == NULL)
    {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    // OLE lends the pointer for this call only; the added reference keeps it usable in later
    // DoDragOver calls.
    pDataObj->AddRef();
    m_lpDataObject = pDataObj;

    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    CPoint point = ClientPoint(pt);
    DROPEFFECT dropEffect = OnDragScroll(pWnd, grfKeyState, point);
    // Scrolling comes first: when OnDragScroll reports it, OnDragEnter is not called and the
    // scroll answer itself is filtered.
    if ((dropEffect & DROPEFFECT_SCROLL) == 0)
    {
        COleDataObject dataObject;
        // FALSE keeps the wrapper from taking over the reference, which stays with m_lpDataObject.
        dataObject.Attach(pDataObj, FALSE);
        dropEffect = OnDragEnter(pWnd, &dataObject, grfKeyState, point);
    }
    *pdwEffect = FilterDropEffect(dropEffect, *pdwEffect);
    return S_OK;
}

HRESULT COleDropTarget::DoDragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    // A null m_lpDataObject means no DoDragEnter has stored an object for this drag, so there is
    // nothing to offer the handler.
    if (m_hWnd == NULL || m_lpDataObject == NULL)
    {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    CPoint point = ClientPoint(pt);
    DROPEFFECT dropEffect = OnDragScroll(pWnd, grfKeyState, point);
    if ((dropEffect & DROPEFFECT_SCROLL) == 0)
    {
        COleDataObject dataObject;
        dataObject.Attach(m_lpDataObject, FALSE);
        dropEffect = OnDragOver(pWnd, &dataObject, grfKeyState, point);
    }
    *pdwEffect = FilterDropEffect(dropEffect, *pdwEffect);
    return S_OK;
}

HRESULT COleDropTarget::DoDragLeave()
{
    if (m_hWnd != NULL)
        OnDragLeave(CWnd::FromHandle(m_hWnd));
    // Released after OnDragLeave, so the object is still held while the handler runs.
    ReleaseDataObject();
    return S_OK;
}

HRESULT COleDropTarget::DoDrop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                               DWORD* pdwEffect)
{
    if (m_hWnd == NULL || pDataObj == NULL)
    {
        ReleaseDataObject();
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    CPoint point = ClientPoint(pt);
    COleDataObject dataObject;
    dataObject.Attach(pDataObj, FALSE);

    // The drop must be one OnDragOver would allow here.
    DROPEFFECT dropEffect =
        FilterDropEffect(OnDragOver(pWnd, &dataObject, grfKeyState, point), *pdwEffect);
    // OnDropEx is called even when dropEffect is none, and it gets the source's full set of
    // effects as well. Its result is not filtered again.
    DROPEFFECT dropResult = OnDropEx(pWnd, &dataObject, dropEffect, *pdwEffect, point);
    if (dropResult == (DROPEFFECT)-1)
    {
        dropResult = dropEffect;
        // OnDrop runs only for an effect that was accepted, and its FALSE turns the result
        // reported to the source into none.
        if (dropEffect != DROPEFFECT_NONE && !OnDrop(pWnd, &dataObject, dropEffect, point))
            dropResult = DROPEFFECT_NONE;
    }
    ReleaseDataObject();
    *pdwEffect = dropResult;
    return S_OK;
}

// IDropTarget: exceptions stop here.

STDMETHODIMP COleDropTarget::XDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState,
                                                    POINTL pt, DWORD* pdwEffect)
{
    // Tested outside the guarded call because the cleanup for an exception writes through this
    // pointer too.
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    return fwdetail::OleCatchExceptions(
        [&]() -> HRESULT {
            return m_pOwner->DoDragEnter(pDataObj, grfKeyState, pt, pdwEffect);
        },
        [&] {
            *pdwEffect = DROPEFFECT_NONE;
        });
}

STDMETHODIMP COleDropTarget::XDropTarget::DragOver(DWORD grfKeyState, POINTL pt,
                                                   DWORD* pdwEffect)
{
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    return fwdetail::OleCatchExceptions(
        [&]() -> HRESULT {
            return m_pOwner->DoDragOver(grfKeyState, pt, pdwEffect);
        },
        [&] {
            *pdwEffect = DROPEFFECT_NONE;
        });
}

STDMETHODIMP COleDropTarget::XDropTarget::DragLeave()
{
    // There is no effect to reset here, so no cleanup function is passed.
    return fwdetail::OleCatchExceptions([&]() -> HRESULT {
        return m_pOwner->DoDragLeave();
    });
}

STDMETHODIMP COleDropTarget::XDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState,
                                               POINTL pt, DWORD* pdwEffect)
{
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    return fwdetail::OleCatchExceptions(
        [&]() -> HRESULT {
            return m_pOwner->DoDrop(pDataObj, grfKeyState, pt, pdwEffect);
        },
        [&] {
            // An exception from a handler skips the release at the end of DoDrop, so it is done
            // here; otherwise the source's data object would stay held after the drag.
            m_pOwner->ReleaseDataObject();
            *pdwEffect = DROPEFFECT_NONE;
        });
}
