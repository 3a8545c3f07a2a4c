// CDC and the thread's device context map.
#include "fw/DC.h"
#include "fw/Wnd.h"
#include <algorithm>

// Wraps a GDI device context as two handles: m_hDC takes the drawing, m_hAttribDC answers
// questions about text, colours and mapping. Attach makes both the same and enters the object in
// the handle map; SetOutputDC and SetAttribDC can then part them. State setters such as SetMapMode
// apply to both, output first, and return what the attribute DC had. Drawing goes to the output
// DC, and calls that move the current position carry it over to the attribute DC, so that
// measuring and drawing stay in step. Detach gives up the handle; otherwise the destructor deletes
// it.
IMPLEMENT_DYNCREATE(CDC, CObject)

CHandleMap<CDC, HDC>& AFXAPI AfxMapHDC()
{
    return AfxHandleMap<CDC, HDC>();
}

/////////////////////////////////////////////////////////////////////////////
// Handles

CDC::CDC()
    : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE)
{
}

// The object owns its output handle. One borrowed from elsewhere, such as from GetDC, must be
// taken out with Detach or ReleaseOutputDC before this runs. Detach comes first so that the map
// holds no entry for a deleted handle, whose value Windows may use again.
CDC::~CDC()
{
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

// Accepts a NULL object and answers NULL, so callers such as CreateCompatibleDC and BitBlt can be
// given no CDC at all.
HDC CDC::GetSafeHdc() const
{
    const CDC* p = AfxNullableThis(this);
    return p == NULL ? NULL : p->m_hDC;
}

CWnd* CDC::GetWindow() const
{
    // A memory DC belongs to no window; WindowFromDC gives NULL for it.
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    return AfxMapHDC().FromHandle(hDC);
}

// Drops the temporary wrappers, so a pointer that FromHandle made for an unattached handle must
// not be kept across this call.
void PASCAL CDC::DeleteTempMap()
{
    AfxMapHDC().DeleteTemp();
}

// Takes over hDC for both roles; the object must be empty beforehand. The Create methods pass
// their result straight in, so a failed creation arrives as NULL and becomes FALSE.
BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hDC == NULL && m_hAttribDC == NULL);
    if (hDC == NULL)
        return FALSE;
    m_hDC = hDC;
    AfxMapHDC().SetPermanent(m_hDC, this);
    SetAttribDC(m_hDC);
    return TRUE;
}

// Empties both roles and hands the output handle back; from here on the caller must delete or
// release it. On an empty object it returns NULL.
HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    if (hDC != NULL)
        AfxMapHDC().RemoveHandle(hDC);
    ReleaseAttribDC();
    m_hDC = NULL;
    return hDC;
}

// Changes the attribute role alone. The handle gets no map entry and is not deleted by this
// object, so its owner must keep it alive while it is set here.
void CDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
}

// Replaces the output handle without deleting the former one or touching the map. The destructor
// deletes whatever handle is in m_hDC at the end.
void CDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
}

void CDC::ReleaseAttribDC()
{
    m_hAttribDC = NULL;
}

// Forgets the output handle without deleting it, which leaves the destructor nothing to delete.
// The attribute handle stays.
void CDC::ReleaseOutputDC()
{
    m_hDC = NULL;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName,
    LPCTSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput,
        (const DEVMODE*)lpInitData));
}

// An information context answers queries about the device but cannot be drawn on.
BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName,
    LPCTSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput,
        (const DEVMODE*)lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // With no source DC, Windows makes a memory DC that matches the screen. Its first bitmap is
    // one monochrome pixel, so a bitmap must be selected before drawing.
    return Attach(::CreateCompatibleDC(pDC->GetSafeHdc()));
}

// Detach clears the fields first, so a second call finds NULL and returns FALSE, and the
// destructor does not delete again.
BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    return ::DeleteDC(Detach());
}

// With one shared handle the result is its save level. Two handles may stand at different levels,
// say 1 and 3, and no single positive number would suit both; -1 means "the latest" to each of
// them.
int CDC::SaveDC()
{
    int nRetVal = 0;
    if (m_hAttribDC != NULL)
        nRetVal = ::SaveDC(m_hAttribDC);
    // Two DCs can only be restored together by -1 (the latest state).
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0)
        nRetVal = -1;
    return nRetVal;
}

// The same number goes to both DCs, so pass what SaveDC returned. When the output DC fails, the
// attribute DC is not restored.
BOOL CDC::RestoreDC(int nSavedDC)
{
    BOOL bRetVal = TRUE;
    if (m_hDC != m_hAttribDC)
        bRetVal = ::RestoreDC(m_hDC, nSavedDC);
    if (m_hAttribDC != NULL)
        bRetVal = (bRetVal && ::RestoreDC(m_hAttribDC, nSavedDC));
    return bRetVal;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hAttribDC, nIndex);
}

BOOL CDC::ResetDC(const DEVMODE* lpDevMode)
{
    return ::ResetDC(m_hAttribDC, lpDevMode) != NULL;
}

/////////////////////////////////////////////////////////////////////////////
// Drawing tools

CPoint CDC::GetBrushOrg() const
{
    // The zeros are the answer if the GDI call fails and leaves the point unwritten; the other
    // point and size getters work the same way.
    POINT point = { 0, 0 };
    ::GetBrushOrgEx(m_hDC, &point);
    return point;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT point = { 0, 0 };
    ::SetBrushOrgEx(m_hDC, x, y, &point);
    return point;
}

CPoint CDC::SetBrushOrg(POINT point)
{
    return SetBrushOrg(point.x, point.y);
}

int CDC::EnumObjects(int nObjectType, int (CALLBACK* lpfn)(LPVOID, LPARAM), LPARAM lpData)
{
    // The callback stops the enumeration by returning 0, and its last result is returned here.
    return ::EnumObjects(m_hAttribDC, nObjectType, (GOBJENUMPROC)lpfn, lpData);
}

// Selects into both DCs and returns the object the attribute DC had.
static HGDIOBJ SelectBoth(HDC hDC, HDC hAttribDC, HGDIOBJ hObject)
{
    HGDIOBJ hOldObj = NULL;
    // Equal handles get one selection: a second would return the object just selected and lose the
    // one to restore. With two handles the attribute DC's old object overwrites the output DC's.
    // If there is no attribute DC, the output DC's is returned.
    if (hDC != hAttribDC)
        hOldObj = ::SelectObject(hDC, hObject);
    if (hAttribDC != NULL)
        hOldObj = ::SelectObject(hAttribDC, hObject);
    return hOldObj;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    // Stock objects belong to the system and need no deletion, so the caller may drop the result.
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    ASSERT(hObject != NULL);
    return CGdiObject::FromHandle(SelectBoth(m_hDC, m_hAttribDC, hObject));
}

// GDI returns the former object of the same kind, which is why the cast holds here and in the
// overloads below. The result may be a temporary wrapper: use it to restore the DC soon, and do
// not store it.
CPen* CDC::SelectObject(CPen* pPen)
{
    return (CPen*)CGdiObject::FromHandle(SelectBoth(m_hDC, m_hAttribDC, pPen->GetSafeHandle()));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return (CBrush*)CGdiObject::FromHandle(SelectBoth(m_hDC, m_hAttribDC, pBrush->GetSafeHandle()));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return (CFont*)CGdiObject::FromHandle(SelectBoth(m_hDC, m_hAttribDC, pFont->GetSafeHandle()));
}

// GDI accepts a bitmap in memory DCs only, and in one DC at a time. Select the old bitmap back
// before deleting this one or using it elsewhere.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return (CBitmap*)CGdiObject::FromHandle(SelectBoth(m_hDC, m_hAttribDC, pBitmap->GetSafeHandle()));
}

// Selecting a region makes it the clip region and returns a code for its complexity, not a former
// object, so there is nothing to wrap or restore. GDI copies the region; the caller may delete its
// own afterwards.
int CDC::SelectObject(CRgn* pRgn)
{
    int nRetVal = GDI_ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = (int)(INT_PTR)::SelectObject(m_hDC, pRgn->GetSafeHandle());
    if (m_hAttribDC != NULL)
        nRetVal = (int)(INT_PTR)::SelectObject(m_hAttribDC, pRgn->GetSafeHandle());
    return nRetVal;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(SelectBoth(m_hDC, m_hAttribDC, pObject->GetSafeHandle()));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    return SelectBoth(m_hDC, m_hAttribDC, hObject);
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const
{
    return ::GetNearestColor(m_hAttribDC, crColor);
}

// Acts on the output DC alone. The palette takes effect with RealizePalette, which must follow
// before drawing with it.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return (CPalette*)CGdiObject::FromHandle(
        ::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

void CDC::UpdateColors()
{
    ::UpdateColors(m_hDC);
}

CPen* CDC::GetCurrentPen() const
{
    // The current objects are read from the output DC, whereas SelectObject returns the attribute
    // DC's former one. With two handles the answers can differ.
    return (CPen*)CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN));
}

CBrush* CDC::GetCurrentBrush() const
{
    return (CBrush*)CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH));
}

CPalette* CDC::GetCurrentPalette() const
{
    return (CPalette*)CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_PAL));
}

CFont* CDC::GetCurrentFont() const
{
    return (CFont*)CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return (CBitmap*)CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

/////////////////////////////////////////////////////////////////////////////
// Colours and modes: set on both DCs, read from the attribute DC.

COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

// CLR_INVALID is returned when there is no DC to set.
COLORREF CDC::SetBkColor(COLORREF crColor)
{
    COLORREF crRetVal = CLR_INVALID;
    // The comparison keeps a shared handle from being set twice. If the colour was white and red
    // is set, the first call returns white, but a second would return red, and the caller would
    // restore the wrong colour. The other setters use the same test.
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        crRetVal = ::SetBkColor(m_hDC, crColor);
    if (m_hAttribDC != NULL)
        crRetVal = ::SetBkColor(m_hAttribDC, crColor);
    return crRetVal;
}

int CDC::SetBkMode(int nBkMode)
{
    // 0 is also what GDI returns on failure.
    int nRetVal = 0;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetBkMode(m_hDC, nBkMode);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetBkMode(m_hAttribDC, nBkMode);
    return nRetVal;
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    int nRetVal = 0;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetPolyFillMode(m_hDC, nPolyFillMode);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetPolyFillMode(m_hAttribDC, nPolyFillMode);
    return nRetVal;
}

int CDC::SetROP2(int nDrawMode)
{
    int nRetVal = 0;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetROP2(m_hDC, nDrawMode);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetROP2(m_hAttribDC, nDrawMode);
    return nRetVal;
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    int nRetVal = 0;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetStretchBltMode(m_hDC, nStretchMode);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetStretchBltMode(m_hAttribDC, nStretchMode);
    return nRetVal;
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    COLORREF crRetVal = CLR_INVALID;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        crRetVal = ::SetTextColor(m_hDC, crColor);
    if (m_hAttribDC != NULL)
        crRetVal = ::SetTextColor(m_hAttribDC, crColor);
    return crRetVal;
}

/////////////////////////////////////////////////////////////////////////////
// Mapping

int CDC::GetMapMode() const
{
    return ::GetMapMode(m_hAttribDC);
}

CPoint CDC::GetViewportOrg() const
{
    POINT point = { 0, 0 };
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return point;
}

// Both DCs must have the same mapping, or a size measured on the attribute DC would not match what
// the output DC draws.
int CDC::SetMapMode(int nMapMode)
{
    int nRetVal = 0;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetMapMode(m_hDC, nMapMode);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetMapMode(m_hAttribDC, nMapMode);
    return nRetVal;
}

// The viewport origin is given in device units, the window origin in logical units.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT point = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::SetViewportOrgEx(m_hDC, x, y, &point);
    if (m_hAttribDC != NULL)
        ::SetViewportOrgEx(m_hAttribDC, x, y, &point);
    return point;
}

CPoint CDC::SetViewportOrg(POINT point)
{
    return SetViewportOrg(point.x, point.y);
}

// Moves the origin relative to where it is and returns the former one: from (10, 10), an offset of
// (5, 0) gives (15, 10) and returns (10, 10).
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT point = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &point);
    if (m_hAttribDC != NULL)
        ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &point);
    return point;
}

CSize CDC::GetViewportExt() const
{
    SIZE size = { 0, 0 };
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}

// Extents count in the MM_ISOTROPIC and MM_ANISOTROPIC modes; GDI ignores them in the others. For
// MM_ISOTROPIC set the window extent first, because GDI adjusts the viewport extent to keep the
// units square.
CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE size = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::SetViewportExtEx(m_hDC, cx, cy, &size);
    if (m_hAttribDC != NULL)
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &size);
    return size;
}

CSize CDC::SetViewportExt(SIZE size)
{
    return SetViewportExt(size.cx, size.cy);
}

// Multiplies first, then divides: an extent of 100 scaled by 3 / 2 becomes 150. A zero denominator
// is not allowed.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE size = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &size);
    if (m_hAttribDC != NULL)
        ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &size);
    return size;
}

CPoint CDC::GetWindowOrg() const
{
    POINT point = { 0, 0 };
    ::GetWindowOrgEx(m_hAttribDC, &point);
    return point;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT point = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::SetWindowOrgEx(m_hDC, x, y, &point);
    if (m_hAttribDC != NULL)
        ::SetWindowOrgEx(m_hAttribDC, x, y, &point);
    return point;
}

CPoint CDC::SetWindowOrg(POINT point)
{
    return SetWindowOrg(point.x, point.y);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT point = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &point);
    if (m_hAttribDC != NULL)
        ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &point);
    return point;
}

CSize CDC::GetWindowExt() const
{
    SIZE size = { 0, 0 };
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE size = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::SetWindowExtEx(m_hDC, cx, cy, &size);
    if (m_hAttribDC != NULL)
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &size);
    return size;
}

CSize CDC::SetWindowExt(SIZE size)
{
    return SetWindowExt(size.cx, size.cy);
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE size = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &size);
    if (m_hAttribDC != NULL)
        ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &size);
    return size;
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    ::DPtoLP(m_hAttribDC, lpPoints, nCount);
}

// A RECT is laid out as two points, left-top and right-bottom, so both are converted in one call.
// In modes whose y axis points up, the top can come out greater than the bottom.
void CDC::DPtoLP(LPRECT lpRect) const
{
    ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2);
}

// Sizes scale by the extents only; the origins do not move them.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    // With a window extent of 1000 and a viewport extent of 500, a width of 50 becomes 50 * 1000 /
    // 500 = 100. The absolute values keep sizes positive when an axis is flipped, and MulDiv
    // rounds and avoids overflow in the product. A zero viewport extent leaves the size unchanged.
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    if (sizeVpExt.cx == 0 || sizeVpExt.cy == 0)
        return;
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    ::LPtoDP(m_hAttribDC, lpPoints, nCount);
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2);
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    // The reverse of DPtoLP: with the same extents, 100 becomes 100 * 500 / 1000 = 50. Here the
    // window extent is the divisor, so it is the one tested for zero.
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    if (sizeWinExt.cx == 0 || sizeWinExt.cy == 0)
        return;
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

/////////////////////////////////////////////////////////////////////////////
// Regions and clipping

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(),
        nWidth, nHeight);
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle());
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle());
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    // The box is in logical units of the output DC, and the return value tells whether the clip
    // area is empty, a rectangle or more complex.
    return ::GetClipBox(m_hDC, lpRect);
}

BOOL CDC::PtVisible(int x, int y) const
{
    return ::PtVisible(m_hDC, x, y);
}

BOOL CDC::PtVisible(POINT point) const
{
    return PtVisible(point.x, point.y);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    return ::RectVisible(m_hDC, lpRect);
}

// The region is in device units, and GDI works on a copy, so the caller keeps its own. A null
// region handle removes the clipping, which DrawDragRect uses at its end.
int CDC::SelectClipRgn(CRgn* pRgn)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle());
    if (m_hAttribDC != NULL)
        nRetVal = ::SelectClipRgn(m_hAttribDC, (HRGN)pRgn->GetSafeHandle());
    return nRetVal;
}

// Combines with the present clip region as nMode says. A null region handle is accepted with
// RGN_COPY only, where it removes the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode);
    if (m_hAttribDC != NULL)
        nRetVal = ::ExtSelectClipRgn(m_hAttribDC, (HRGN)pRgn->GetSafeHandle(), nMode);
    return nRetVal;
}

// The rectangle is in logical units, unlike the regions of SelectClipRgn, so each DC converts it
// through its own mapping.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC != NULL)
        nRetVal = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    return nRetVal;
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Keeps drawing out of the parts of the window that are still waiting for a repaint. pWnd must not
// be NULL: its handle is read directly.
int CDC::ExcludeUpdateRgn(CWnd* pWnd)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::ExcludeUpdateRgn(m_hDC, pWnd->m_hWnd);
    if (m_hAttribDC != NULL)
        nRetVal = ::ExcludeUpdateRgn(m_hAttribDC, pWnd->m_hWnd);
    return nRetVal;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC != NULL)
        nRetVal = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return nRetVal;
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::OffsetClipRgn(int x, int y)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC != NULL)
        nRetVal = ::OffsetClipRgn(m_hAttribDC, x, y);
    return nRetVal;
}

int CDC::OffsetClipRgn(SIZE size)
{
    return OffsetClipRgn(size.cx, size.cy);
}

/////////////////////////////////////////////////////////////////////////////
// Lines and curves

CPoint CDC::GetCurrentPosition() const
{
    POINT point = { 0, 0 };
    ::GetCurrentPositionEx(m_hAttribDC, &point);
    return point;
}

// Sets the position on both DCs and returns the attribute DC's former one.
CPoint CDC::MoveTo(int x, int y)
{
    POINT point = { 0, 0 };
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        ::MoveToEx(m_hDC, x, y, &point);
    if (m_hAttribDC != NULL)
        ::MoveToEx(m_hAttribDC, x, y, &point);
    return point;
}

CPoint CDC::MoveTo(POINT point)
{
    return MoveTo(point.x, point.y);
}

BOOL CDC::LineTo(int x, int y)
{
    // Keeps the attribute DC's current position with the output DC's.
    if (m_hAttribDC != NULL && m_hAttribDC != m_hDC)
        ::MoveToEx(m_hAttribDC, x, y, NULL);
    // The line stops short of the end point itself, yet that point becomes the current position.
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::LineTo(POINT point)
{
    return LineTo(point.x, point.y);
}

// Neither uses nor moves the current position, so the attribute DC needs no update; ArcTo does
// both.
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ::Arc(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom,
        ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    BOOL bResult = ::ArcTo(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    // The arc ends where the ray through the last point meets the ellipse, which need not be at
    // that point. The position is therefore read back from the output DC rather than taken from
    // the arguments.
    if (m_hDC != m_hAttribDC)
    {
        CPoint pt;
        ::GetCurrentPositionEx(m_hDC, &pt);
        ::MoveToEx(m_hAttribDC, pt.x, pt.y, NULL);
    }
    return bResult;
}

BOOL CDC::ArcTo(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ArcTo(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom,
        ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

// Draws a line from the current position to the start of the arc, then the arc itself. The angles
// are in degrees, counterclockwise from the x axis. The end point is computed by GDI, so it is
// read back as in ArcTo.
BOOL CDC::AngleArc(int x, int y, int nRadius, float fStartAngle, float fSweepAngle)
{
    BOOL bResult = ::AngleArc(m_hDC, x, y, nRadius, fStartAngle, fSweepAngle);
    if (m_hDC != m_hAttribDC)
    {
        CPoint pt;
        ::GetCurrentPositionEx(m_hDC, &pt);
        ::MoveToEx(m_hAttribDC, pt.x, pt.y, NULL);
    }
    return bResult;
}

int CDC::GetArcDirection() const
{
    return ::GetArcDirection(m_hAttribDC);
}

int CDC::SetArcDirection(int nArcDirection)
{
    int nResult = 0;
    if (m_hDC != m_hAttribDC)
        nResult = ::SetArcDirection(m_hDC, nArcDirection);
    if (m_hAttribDC != NULL)
        nResult = ::SetArcDirection(m_hAttribDC, nArcDirection);
    return nResult;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount)
{
    BOOL bResult = ::PolylineTo(m_hDC, lpPoints, nCount);
    // The end is known from the arguments: for 3 points it is lpPoints[2]. The test on nCount
    // keeps an empty list from reading index -1.
    if (m_hDC != m_hAttribDC && nCount > 0)
        ::MoveToEx(m_hAttribDC, lpPoints[nCount - 1].x, lpPoints[nCount - 1].y, NULL);
    return bResult;
}

BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
{
    return ::PolyPolyline(m_hDC, lpPoints, lpPolyPoints, nCount);
}

BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    // Needs one start point and three more for each curve, so 4, 7, 10 and so on.
    return ::PolyBezier(m_hDC, lpPoints, nCount);
}

BOOL CDC::PolyBezierTo(const POINT* lpPoints, int nCount)
{
    // Starts at the current position, so the count is a multiple of three, and the last point
    // given is the new position.
    BOOL bResult = ::PolyBezierTo(m_hDC, lpPoints, nCount);
    if (m_hDC != m_hAttribDC && nCount > 0)
        ::MoveToEx(m_hAttribDC, lpPoints[nCount - 1].x, lpPoints[nCount - 1].y, NULL);
    return bResult;
}

BOOL CDC::PolyDraw(const POINT* lpPoints, const BYTE* lpTypes, int nCount)
{
    BOOL bResult = ::PolyDraw(m_hDC, lpPoints, lpTypes, nCount);
    // The type bytes can move the pen or close figures, so the position is read back from the
    // output DC.
    if (m_hDC != m_hAttribDC)
    {
        CPoint pt;
        ::GetCurrentPositionEx(m_hDC, &pt);
        ::MoveToEx(m_hAttribDC, pt.x, pt.y, NULL);
    }
    return bResult;
}

/////////////////////////////////////////////////////////////////////////////
// Simple drawing

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle());
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle());
}

// Inverting the same rectangle a second time restores the pixels.
void CDC::InvertRect(LPCRECT lpRect)
{
    ::InvertRect(m_hDC, lpRect);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

BOOL CDC::DrawIcon(POINT point, HICON hIcon)
{
    return ::DrawIcon(m_hDC, point.x, point.y, hIcon);
}

// This method adds the DST_ type, so nFlags should carry DSS_ state flags alone. The brush matters
// for DSS_MONO.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0,
        pt.x, pt.y, size.cx, size.cy, nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, (HBITMAP)pBitmap->GetSafeHandle(), nFlags,
        (HBRUSH)pBrush->GetSafeHandle());
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0,
        pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, hIcon, nFlags, (HBRUSH)pBrush->GetSafeHandle());
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags,
    BOOL bPrefixText, int nTextLen, HBRUSH hBrush)
{
    // DST_PREFIXTEXT turns an ampersand into an underline of the next character, while DST_TEXT
    // shows it as it is. A length of 0 means that the text ends at its terminator.
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)lpszText, (WPARAM)nTextLen,
        pt.x, pt.y, size.cx, size.cy, nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags,
    BOOL bPrefixText, int nTextLen, CBrush* pBrush)
{
    return DrawState(pt, size, lpszText, nFlags, bPrefixText, nTextLen,
        (HBRUSH)pBrush->GetSafeHandle());
}

/////////////////////////////////////////////////////////////////////////////
// Ellipses and polygons

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ::Chord(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom,
        ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

// Drawn by XOR: a second call with the same rectangle removes it.
void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ::Pie(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom,
        ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    // The figure is closed from the last point to the first and filled with the current brush;
    // Polyline does neither.
    return ::Polygon(m_hDC, lpPoints, nCount);
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point)
{
    return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom,
        point.x, point.y);
}

/////////////////////////////////////////////////////////////////////////////
// Bitmaps

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

// pSrcDC may be NULL when the raster operation uses no source, since GetSafeHdc then passes a null
// handle.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC,
    int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC,
    int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(),
        xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC,
    int xSrc, int ySrc, CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop)
{
    return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(),
        xSrc, ySrc, (HBITMAP)maskBitmap.m_hObject, xMask, yMask, dwRop);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight,
    CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight,
        pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight, clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight,
    CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight,
        pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
}

BOOL CDC::GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh,
    ULONG nMeshElements, DWORD dwMode)
{
    return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // CLR_INVALID comes back for a point outside the clip region.
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::GetPixel(POINT point) const
{
    return ::GetPixel(m_hDC, point.x, point.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}

COLORREF CDC::SetPixel(POINT point, COLORREF crColor)
{
    return ::SetPixel(m_hDC, point.x, point.y, crColor);
}

// Returns success rather than the colour set, which spares GDI the work of reporting it; SetPixel
// returns the colour.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor)
{
    return ::SetPixelV(m_hDC, x, y, crColor);
}

BOOL CDC::SetPixelV(POINT point, COLORREF crColor)
{
    return ::SetPixelV(m_hDC, point.x, point.y, crColor);
}

BOOL CDC::FloodFill(int x, int y, COLORREF crColor)
{
    // crColor is the colour of the border at which the fill stops. ExtFloodFill can instead fill
    // the area that has crColor, depending on nFillType.
    return ::FloodFill(m_hDC, x, y, crColor);
}

BOOL CDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
{
    return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
}

/////////////////////////////////////////////////////////////////////////////
// Text

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, (LPCTSTR)str, str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect,
    LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect,
    const CString& str, LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, (LPCTSTR)str, (UINT)str.GetLength(), lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount,
    int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin)
{
    LONG lResult = ::TabbedTextOut(m_hDC, x, y, lpszString, nCount,
        nTabPositions, lpnTabStopPositions, nTabOrigin);
    // GDI packs the width into the low word and the height into the high word: 0x00100064 is 100
    // wide and 16 high.
    return CSize((int)LOWORD(lResult), (int)HIWORD(lResult));
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str,
    int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin)
{
    return TabbedTextOut(x, y, (LPCTSTR)str, str.GetLength(),
        nTabPositions, lpnTabStopPositions, nTabOrigin);
}

// With DT_CALCRECT nothing is drawn and lpRect is changed to fit the text. The result is the
// height of the text.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat);
}

int CDC::DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect,
    UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    return ::DrawTextEx(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
}

int CDC::DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    // DT_MODIFYSTRING may write into the text: work on a copy.
    CString strCopy(str);
    // DT_MODIFYSTRING may add up to four characters, hence the extra room. The count passed is
    // still the length of the text itself.
    int nResult = DrawTextEx(strCopy.GetBuffer(str.GetLength() + 4), str.GetLength(),
        lpRect, nFormat, lpDTParams);
    // Ends the direct access to the buffer. A shortened text is dropped with the copy, so the
    // caller's string stays as it was.
    strCopy.ReleaseBuffer();
    return nResult;
}

// Measures with the attribute DC's font and mapping, in logical units. GetOutputTextExtent asks
// the output DC instead, and the two can differ while the handles do.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = { 0, 0 };
    ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent((LPCTSTR)str, str.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = { 0, 0 };
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const
{
    return GetOutputTextExtent((LPCTSTR)str, str.GetLength());
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount,
    int nTabPositions, LPINT lpnTabStopPositions) const
{
    DWORD dwResult = ::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount,
        nTabPositions, lpnTabStopPositions);
    return CSize((int)LOWORD(dwResult), (int)HIWORD(dwResult));
}

CSize CDC::GetTabbedTextExtent(const CString& str,
    int nTabPositions, LPINT lpnTabStopPositions) const
{
    return GetTabbedTextExtent((LPCTSTR)str, str.GetLength(), nTabPositions, lpnTabStopPositions);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return ::GetTextMetrics(m_hAttribDC, lpMetrics);
}

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return ::GetTextMetrics(m_hDC, lpMetrics);
}

UINT CDC::GetTextAlign() const
{
    return ::GetTextAlign(m_hAttribDC);
}

// With TA_UPDATECP set, text output starts at the current position and moves it, ignoring the
// coordinates passed to TextOut.
UINT CDC::SetTextAlign(UINT nFlags)
{
    UINT nRetVal = GDI_ERROR;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetTextAlign(m_hDC, nFlags);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetTextAlign(m_hAttribDC, nFlags);
    return nRetVal;
}

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const
{
    return ::GetTextFace(m_hAttribDC, nCount, lpszFacename);
}

int CDC::GetTextFace(CString& rString) const
{
    // LF_FACESIZE counts the terminator, and a longer name is cut to fit. ReleaseBuffer then sets
    // the string's length from the terminator.
    int nResult = ::GetTextFace(m_hAttribDC, LF_FACESIZE, rString.GetBuffer(LF_FACESIZE));
    rString.ReleaseBuffer();
    return nResult;
}

int CDC::GetTextCharacterExtra() const
{
    return ::GetTextCharacterExtra(m_hAttribDC);
}

int CDC::SetTextCharacterExtra(int nCharExtra)
{
    int nRetVal = 0x8000000;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetTextCharacterExtra(m_hDC, nCharExtra);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetTextCharacterExtra(m_hAttribDC, nCharExtra);
    return nRetVal;
}

// nBreakExtra is the total to be shared among nBreakCount break characters: 12 over 4 spaces
// widens each by 3. It stays in force for later output until set back to 0. The result is success
// or failure, not a former value.
int CDC::SetTextJustification(int nBreakExtra, int nBreakCount)
{
    int nRetVal = 0;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        nRetVal = ::SetTextJustification(m_hDC, nBreakExtra, nBreakCount);
    if (m_hAttribDC != NULL)
        nRetVal = ::SetTextJustification(m_hAttribDC, nBreakExtra, nBreakCount);
    return nRetVal;
}

BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
{
    return ::GetCharWidth(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
}

DWORD CDC::SetMapperFlags(DWORD dwFlag)
{
    DWORD dwRetVal = GDI_ERROR;
    if (m_hDC != NULL && m_hDC != m_hAttribDC)
        dwRetVal = ::SetMapperFlags(m_hDC, dwFlag);
    if (m_hAttribDC != NULL)
        dwRetVal = ::SetMapperFlags(m_hAttribDC, dwFlag);
    return dwRetVal;
}

/////////////////////////////////////////////////////////////////////////////
// Scrolling and printing

BOOL CDC::ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip,
    CRgn* pRgnUpdate, LPRECT lpRectUpdate)
{
    // Moves the pixels but does not repaint the uncovered area; the region and rectangle passed in
    // receive it for the caller to draw.
    return ::ScrollDC(m_hDC, dx, dy, lpRectScroll, lpRectClip,
        (HRGN)pRgnUpdate->GetSafeHandle(), lpRectUpdate);
}

// Opens a print job. For each page call StartPage, draw and call EndPage; then close the job with
// EndDoc, or drop it with AbortDoc.
int CDC::StartDoc(LPDOCINFO lpDocInfo)
{
    return ::StartDoc(m_hDC, lpDocInfo);
}

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    DOCINFO di;
    // The zeros leave the output file name NULL, so the job goes to the device the DC was made
    // for.
    memset(&di, 0, sizeof(DOCINFO));
    di.cbSize = sizeof(DOCINFO);
    di.lpszDocName = lpszDocName;
    return StartDoc(&di);
}

int CDC::StartPage()
{
    return ::StartPage(m_hDC);
}

int CDC::EndPage()
{
    return ::EndPage(m_hDC);
}

// Must be set before StartDoc. The callback cancels the job by returning FALSE.
int CDC::SetAbortProc(BOOL (CALLBACK* lpfn)(HDC, int))
{
    return ::SetAbortProc(m_hDC, (ABORTPROC)lpfn);
}

int CDC::AbortDoc()
{
    return ::AbortDoc(m_hDC);
}

int CDC::EndDoc()
{
    return ::EndDoc(m_hDC);
}

int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
}

/////////////////////////////////////////////////////////////////////////////
// Paths

BOOL CDC::AbortPath() { return ::AbortPath(m_hDC); }
// Drawing between BeginPath and EndPath is recorded instead of shown. The path belongs to the
// output DC alone.
BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
BOOL CDC::CloseFigure() { return ::CloseFigure(m_hDC); }
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
// Closes open figures, fills them and uses up the path, so stroking it as well takes
// StrokeAndFillPath rather than a second call.
BOOL CDC::FillPath() { return ::FillPath(m_hDC); }
// Replaces the curves of the path with lines and keeps the path for further use, as WidenPath also
// does.
BOOL CDC::FlattenPath() { return ::FlattenPath(m_hDC); }
BOOL CDC::StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
BOOL CDC::StrokePath() { return ::StrokePath(m_hDC); }
BOOL CDC::WidenPath() { return ::WidenPath(m_hDC); }

float CDC::GetMiterLimit() const
{
    float fMiterLimit = 0;
    ::GetMiterLimit(m_hDC, &fMiterLimit);
    return fMiterLimit;
}

// Returns success, not the former limit: the NULL argument discards that. Read it with
// GetMiterLimit first if it must be restored.
BOOL CDC::SetMiterLimit(float fMiterLimit)
{
    BOOL bResult = FALSE;
    if (m_hDC != m_hAttribDC)
        bResult = ::SetMiterLimit(m_hDC, fMiterLimit, NULL);
    if (m_hAttribDC != NULL)
        bResult = ::SetMiterLimit(m_hAttribDC, fMiterLimit, NULL);
    return bResult;
}

int CDC::GetPath(LPPOINT lpPoints, LPBYTE lpTypes, int nCount) const
{
    // An nCount of 0 returns the number of points without copying, which allows the arrays to be
    // sized before a second call.
    return ::GetPath(m_hDC, lpPoints, lpTypes, nCount);
}

BOOL CDC::SelectClipPath(int nMode)
{
    // The path exists on the output DC only: give the attribute DC its region.
    if (m_hDC != m_hAttribDC && m_hAttribDC != NULL)
    {
        // The region comes out in device units, as ExtSelectClipRgn expects, so one region serves
        // both DCs. The conversion uses up the path.
        HRGN hRgn = ::PathToRegion(m_hDC);
        if (hRgn == NULL)
            return FALSE;
        // If the output DC refuses the region, the attribute DC is not touched. Both calls copy
        // the region, so it is deleted either way.
        BOOL bResult = ::ExtSelectClipRgn(m_hDC, hRgn, nMode) != ERROR
            && ::ExtSelectClipRgn(m_hAttribDC, hRgn, nMode) != ERROR;
        ::DeleteObject(hRgn);
        return bResult;
    }
    return ::SelectClipPath(m_hDC, nMode);
}

/////////////////////////////////////////////////////////////////////////////
// Framework helpers

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}

// For x = 10 and cx = -3 the rectangle runs from 7 to 10. The fill is an opaque text output with
// no text, so the output DC's background colour remains clr afterwards.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // A negative extent reaches left or up from (x, y).
    RECT rect = { std::min(x, x + cx), std::min(y, y + cy),
                  std::max(x, x + cx), std::max(y, y + cy) };
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
        lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

// The strips are one unit wide. For a 10 by 5 box at (0, 0), the first colour covers columns 0 to
// 8 of row 0 and rows 0 to 3 of column 0; the second covers column 9 and row 4 in full. The
// top-right and bottom-left corners thus take the second colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The negative extent makes the strip end at the right edge, inside the box; the next line
    // does the same at the bottom.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    // With BF_ADJUST in nFlags, lpRect is shrunk to the space inside the edge.
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

// Draws a drag frame by inverting pixels, so drawing the same frame again removes it. Pass the
// former rectangle, size and brush on each move to have the old frame erased, and NULL for
// lpRectLast the first time.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast,
    CBrush* pBrush, CBrush* pBrushLast)
{
    // The region covered by each frame: the rectangle less its inside.
    CRgn rgnNew, rgnOutside, rgnInside;
    rgnOutside.CreateRectRgnIndirect(lpRect);
    CRect rect(lpRect);
    // For a 100 by 50 rectangle and a size of 2 by 2, the inside is 96 by 46. A size of more than
    // half the rectangle makes the edges cross; the intersection is then empty and the whole
    // rectangle is filled.
    rect.InflateRect(-size.cx, -size.cy);
    rect.IntersectRect(rect, lpRect);
    rgnInside.CreateRectRgnIndirect(rect);
    // CombineRgn writes into an existing region, so an empty one is made first.
    rgnNew.CreateRectRgn(0, 0, 0, 0);
    // The inside lies within the outside, so XOR leaves just the frame between them.
    rgnNew.CombineRgn(&rgnOutside, &rgnInside, RGN_XOR);

    CBrush* pBrushOld = NULL;
    if (pBrush == NULL)
        pBrush = CDC::GetHalftoneBrush();
    // Must follow the default for pBrush, so that two NULL brushes compare equal below and take
    // the single pass.
    if (pBrushLast == NULL)
        pBrushLast = pBrush;

    CRgn rgnLast, rgnUpdate;
    if (lpRectLast != NULL)
    {
        // Clears the old frame and draws the new one in one pass when the
        // brushes agree (the parts both frames cover are left alone).
        rgnLast.CreateRectRgn(0, 0, 0, 0);
        rgnOutside.SetRectRgn(lpRectLast);
        rect = *lpRectLast;
        rect.InflateRect(-sizeLast.cx, -sizeLast.cy);
        rect.IntersectRect(rect, lpRectLast);
        rgnInside.SetRectRgn(rect);
        rgnLast.CombineRgn(&rgnOutside, &rgnInside, RGN_XOR);

        if (pBrush->m_hObject == pBrushLast->m_hObject)
        {
            rgnUpdate.CreateRectRgn(0, 0, 0, 0);
            // Where the frames overlap, erasing and redrawing would invert a pixel twice and
            // change nothing. XOR drops those parts, which also avoids flicker.
            rgnUpdate.CombineRgn(&rgnLast, &rgnNew, RGN_XOR);
        }
    }
    if (pBrush->m_hObject != pBrushLast->m_hObject && lpRectLast != NULL)
    {
        // Different brushes: erase the old frame with its own brush first.
        SelectClipRgn(&rgnLast);
        // PatBlt fills the bounding box, but the clip region limits it to the frame.
        GetClipBox(&rect);
        pBrushOld = SelectObject(pBrushLast);
        PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
        SelectObject(pBrushOld);
        pBrushOld = NULL;
    }

    // rgnUpdate exists only when both frames share a brush. Otherwise the old frame is already
    // erased, or there was none, and the new frame alone is drawn.
    SelectClipRgn(rgnUpdate.m_hObject != NULL ? &rgnUpdate : &rgnNew);
    GetClipBox(&rect);
    pBrushOld = SelectObject(pBrush);
    PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);

    if (pBrushOld != NULL)
        SelectObject(pBrushOld);
    // Removes the clipping altogether, so a clip region set before the call must be set again by
    // the caller.
    SelectClipRgn(NULL);
}

CBrush* PASCAL CDC::GetHalftoneBrush()
{
    // One per process; the handle is never deleted.
    static CBrush* s_pBrush = [] {
        // Rows alternate between 0x5555 and 0xAAAA, which gives a checkerboard of single pixels.
        // CreateBitmap wants rows padded to 16 bits, hence a WORD for 8 pixels.
        WORD grayPattern[8];
        for (int i = 0; i < 8; i++)
            grayPattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, grayPattern);
        CBrush* pBrush = new CBrush;
        if (hBitmap != NULL)
        {
            // Not through Attach: the brush belongs to no thread's map.
            pBrush->m_hObject = ::CreatePatternBrush(hBitmap);
            ::DeleteObject(hBitmap);
        }
        return pBrush;
    }();
    // The lambda runs on the first call alone, and later calls get the same pointer. It is shared,
    // so callers must not delete the brush.
    return s_pBrush;
}
