// CGdiObject and the thread's GDI object map.
#include "fw/GdiObject.h"
#include "fw/Pen.h"
#include "fw/Brush.h"
#include "fw/Font.h"
#include "fw/Bitmap.h"
#include "fw/Palette.h"
#include "fw/Rgn.h"

// Ties a GDI handle to a C++ object through the calling thread's handle map. Attach records the
// object as the handle's permanent wrapper and Detach removes that record, so between the two
// FromHandle finds this same object. Other handles get a temporary wrapper, which loses its handle
// before it is deleted, so its destructor leaves the GDI object alone.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)

CGdiObject* CHandleMapTraits<CGdiObject>::NewObject(HGDIOBJ h)
{
    // An invalid handle has type 0 and, like a device context, falls to the default, so the map
    // still gets a wrapper to store.
    switch (::GetObjectType(h))
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_BITMAP:
        return new CBitmap;
    case OBJ_PAL:
        return new CPalette;
    case OBJ_REGION:
        return new CRgn;
    default:
        return new CGdiObject;
    }
}

CHandleMap<CGdiObject, HGDIOBJ>& AFXAPI AfxMapHGDIOBJ()
{
    return AfxHandleMap<CGdiObject, HGDIOBJ>();
}

CGdiObject::CGdiObject()
    : m_hObject(NULL)
{
}

CGdiObject::~CGdiObject()
{
    // Not the virtual: the derived part is gone already.
    if (m_hObject != NULL)
        ::DeleteObject(Detach());
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const CGdiObject* p = AfxNullableThis(this);
    return p == NULL ? NULL : p->m_hObject;
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return AfxMapHGDIOBJ().FromHandle(hObject);
}

void PASCAL CGdiObject::DeleteTempMap()
{
    AfxMapHGDIOBJ().DeleteTemp();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    ASSERT(m_hObject == NULL);
    // A failed creation call can be passed straight in: its NULL comes back as FALSE and the map
    // is not touched.
    if (hObject == NULL)
        return FALSE;
    m_hObject = hObject;
    AfxMapHGDIOBJ().SetPermanent(m_hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    if (hObject != NULL)
        AfxMapHGDIOBJ().RemoveHandle(hObject);
    m_hObject = NULL;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detach runs first, as the argument. Windows may reuse the value of a deleted handle, and a
    // map entry left behind would then find this object for it.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return (UINT)::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(::GetStockObject(nIndex));
}

BOOL CGdiObject::UnrealizeObject()
{
    return ::UnrealizeObject(m_hObject);
}
