// CGdiObject: the base of the GDI object wrappers (pens, brushes, fonts,
// bitmaps, palettes and regions). The object owns the GDI handle it created
// or attached and deletes it when destroyed; FromHandle gives temporary
// wrappers of handles the program does not own.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/HandleMap.h"

class CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)

public:
    HGDIOBJ m_hObject;

    CGdiObject();
    virtual ~CGdiObject();   // deletes the owned object

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const;

    // The permanent wrapper of hObject, else a temporary one of the class
    // that matches the object's type (CPen for a pen, ...); NULL for NULL.
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    static void PASCAL DeleteTempMap();

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();

    BOOL DeleteObject();

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject();

    BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

template<> struct CHandleMapTraits<CGdiObject>
{
    static CGdiObject* NewObject(HGDIOBJ h);   // of the class matching h's type
    static void SetHandle(CGdiObject* p, HGDIOBJ h) { p->m_hObject = h; }
    static void ClearHandle(CGdiObject* p) { p->m_hObject = NULL; }
};

// The calling thread's map of GDI object handles.
CHandleMap<CGdiObject, HGDIOBJ>& AFXAPI AfxMapHGDIOBJ();
