// COleDropSource: the IDropSource of a drag started by
// COleDataSource::DoDragDrop. It decides when the drag starts (the mouse
// leaves the start rectangle, or the button is held for nDragDelay ms),
// when it drops (the button that started it goes up) and when it is
// cancelled (Esc or the other button).
#pragma once
#include "fw/FwDefs.h"
#include <ole2.h>
#include "fw/OleInterfaceImpl.h"
#include "fw/CmdTarget.h"
#include "fw/Rect.h"
#include "fw/OleDataSource.h"

class CWnd;

class COleDropSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropSource)

public:
    COleDropSource();
    virtual ~COleDropSource();

    // S_OK to go on, DRAGDROP_S_DROP or DRAGDROP_S_CANCEL.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    // DRAGDROP_S_USEDEFAULTCURSORS unless the cursor is set here.
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Waits, with the mouse captured by pWnd, until the drag starts (TRUE)
    // or the user lets go or presses Esc first (FALSE). TRUE at once when
    // m_bDragStarted is already set.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    // COM identity: IID_IUnknown or IID_IDropSource (not AddRef'd).
    LPUNKNOWN GetInterface(const void* piid);
    DWORD InternalAddRef();
    DWORD InternalRelease();

    BOOL m_bDragStarted;
    DWORD m_dwButtonCancel;     // MK_ buttons that cancel
    DWORD m_dwButtonDrop;       // MK_ buttons whose release drops
    CRect m_rectStartDrag;      // screen coordinates

    static UINT nDragMinDist;   // half size of the default start square
    static UINT nDragDelay;     // ms the button is held before a drag starts anyway

protected:
    class XDropSource : public fwdetail::COleInterfaceImpl<COleDropSource, IDropSource>
    {
    public:
        explicit XDropSource(COleDropSource* pOwner) : COleInterfaceImpl(pOwner) {}
        STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState);
        STDMETHOD(GiveFeedback)(DWORD dwEffect);
    };

    XDropSource m_xDropSource;
    LONG m_dwRef;

    friend class COleDataSource;
};
