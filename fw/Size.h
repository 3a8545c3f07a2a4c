// CSize: an extent (cx, cy) over the Windows SIZE record, with the arithmetic
// that mixes sizes, points and rectangles.
#pragma once
#include "fw/FwDefs.h"

// Adds constructors and component-by-component arithmetic to SIZE without adding data, so a CSize
// can be passed wherever a SIZE is wanted. CPoint and CRect are declared ahead because the
// operators return them; their headers come after the class and before the inline bodies, which
// need the complete types. Combining with a point gives a point, and the rectangle operators leave
// the work to CRect.
class CPoint;
class CRect;

class CSize : public tagSIZE
{
public:
    CSize();
    CSize(int initCX, int initCY);
    CSize(SIZE initSize);
    CSize(POINT initPt);
    // Low word is cx, high word is cy, both signed.
    CSize(DWORD dwSize);

    BOOL operator==(SIZE size) const;
    BOOL operator!=(SIZE size) const;
    void operator+=(SIZE size);
    void operator-=(SIZE size);
    void SetSize(int CX, int CY);

    CSize operator+(SIZE size) const;
    CSize operator-(SIZE size) const;
    CSize operator-() const;
    CPoint operator+(POINT point) const;
    CPoint operator-(POINT point) const;
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

#include "fw/Point.h"
#include "fw/Rect.h"

inline CSize::CSize() { cx = 0; cy = 0; }
inline CSize::CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
inline CSize::CSize(SIZE initSize) { cx = initSize.cx; cy = initSize.cy; }
inline CSize::CSize(POINT initPt) { cx = initPt.x; cy = initPt.y; }
inline CSize::CSize(DWORD dwSize)
{
    // The cast to short keeps the sign: 0xFFFF0005 gives cx 5 and cy -1, where the plain high word
    // would be 65535.
    cx = (short)LOWORD(dwSize);
    cy = (short)HIWORD(dwSize);
}

inline BOOL CSize::operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
inline BOOL CSize::operator!=(SIZE size) const { return cx != size.cx || cy != size.cy; }
inline void CSize::operator+=(SIZE size) { cx += size.cx; cy += size.cy; }
inline void CSize::operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; }
inline void CSize::SetSize(int CX, int CY) { cx = CX; cy = CY; }

inline CSize CSize::operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
inline CSize CSize::operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
inline CSize CSize::operator-() const { return CSize(-cx, -cy); }
inline CPoint CSize::operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
// The point is subtracted from the size, not the reverse: (10, 20) minus (3, 4) gives (7, 16).
inline CPoint CSize::operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
inline CRect CSize::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
// The rectangle becomes the left operand, so this is the rectangle minus the size despite the
// written order. The copy leaves the caller's RECT unchanged.
inline CRect CSize::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
