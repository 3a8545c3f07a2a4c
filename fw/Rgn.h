// CRgn: a GDI region.
#pragma once
#include "fw/GdiObject.h"

// Declares a region object over the handle kept by CGdiObject. A default-constructed object holds
// no region; one of the Create functions gives it one, and only then do the functions that change,
// combine or query it have something to work on.
class CDC;

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)

public:
    static CRgn* PASCAL FromHandle(HRGN hRgn);

    CRgn();
    virtual ~CRgn();

    // Lends the handle to GDI calls; the object keeps holding it, so the receiver must not delete
    // it.
    operator HRGN() const { return (HRGN)(m_hObject); }

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode);
    BOOL CreatePolyPolygonRgn(LPPOINT lpPoints, LPINT lpPolyCounts, int nCount, int nPolyFillMode);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreateFromPath(CDC* pDC);
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData);

    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    // These return the region type (NULLREGION, SIMPLEREGION, COMPLEXREGION)
    // or ERROR. This region must exist already.
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
    // Overwrites this region with the shape of pRgnSrc; the two stay separate regions afterwards.
    int CopyRgn(CRgn* pRgnSrc);
    BOOL EqualRgn(CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    // nCount is the buffer size in bytes, not a number of rectangles.
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const;
};
