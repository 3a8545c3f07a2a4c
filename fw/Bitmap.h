// CBitmap: a GDI bitmap (device-dependent, or a DIB section attached).
#pragma once
#include "fw/GdiObject.h"
#include "fw/Size.h"
#include <commctrl.h>

class CDC;

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)

public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);

    CBitmap();
    virtual ~CBitmap();

    // From the resource module (AfxFindResourceHandle).
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadOEMBitmap(UINT nIDBitmap);   // OBM_...
    // Maps the button colours of the resource bitmap to the current system
    // colours (or by lpColorMap).
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0,
        LPCOLORMAP lpColorMap = NULL, int nMapSize = 0);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);

    operator HBITMAP() const { return (HBITMAP)(m_hObject); }
    int GetBitmap(BITMAP* pBitMap);

    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    CSize SetBitmapDimension(int nWidth, int nHeight);   // in 0.1 mm
    CSize GetBitmapDimension() const;
};
