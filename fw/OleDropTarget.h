// COleDropTarget: makes a window a target of OLE drag and drop. Register
// connects it to a window (usually a member of the window's class); the
// On... members then answer for drags over the window, with points in the
// window's client coordinates. The defaults accept nothing: override them.
//
// Revoke (or the destructor) before the window is destroyed.
#pragma once
#include "fw/FwDefs.h"
#include <ole2.h>
#include "fw/OleInterfaceImpl.h"
#include "fw/CmdTarget.h"
#include "fw/Point.h"
#include "fw/OleDataObject.h"
#include "fw/OleDataSource.h"

class CWnd;

class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)

public:
    COleDropTarget();
    virtual ~COleDropTarget();

    // FALSE when the window is a drop target already or OLE refuses.
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    // Called when OnDropEx declines (returns (DROPEFFECT)-1) and the drop
    // is allowed; FALSE makes the drop fail.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                        CPoint point);
    // dropDefault is what OnDragOver chose, dropList what the source
    // allows; (DROPEFFECT)-1 (the default) passes the drop to OnDrop.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject,
                                DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
    // Asked first on every move: an effect with DROPEFFECT_SCROLL means the
    // window scrolled and OnDragEnter/OnDragOver are skipped.
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    // COM identity: IID_IUnknown or IID_IDropTarget (not AddRef'd).
    LPUNKNOWN GetInterface(const void* piid);
    DWORD InternalAddRef();
    DWORD InternalRelease();

    // The effect among dwEffects closest to dropEffect: the same, else a
    // move for a copy (or a copy for a move), else a link; never an effect
    // the source does not allow.
    static DROPEFFECT PASCAL FilterDropEffect(DROPEFFECT dropEffect, DROPEFFECT dwEffects);

protected:
    class XDropTarget : public fwdetail::COleInterfaceImpl<COleDropTarget, IDropTarget>
    {
    public:
        explicit XDropTarget(COleDropTarget* pOwner) : COleInterfaceImpl(pOwner) {}
        STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                             DWORD* pdwEffect);
        STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
        STDMETHOD(DragLeave)();
        STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
    };
    friend class XDropTarget;

    HRESULT DoDragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
    HRESULT DoDragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
    HRESULT DoDragLeave();
    HRESULT DoDrop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
    CPoint ClientPoint(POINTL pt) const;
    void ReleaseDataObject();

    HWND m_hWnd;                    // the registered window
    LPDATAOBJECT m_lpDataObject;    // the data of the drag in progress
    XDropTarget m_xDropTarget;
    LONG m_dwRef;
};
