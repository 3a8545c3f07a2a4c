// CPoint: a position (x, y) over the Windows POINT record, with the
// arithmetic that mixes points, sizes and rectangles.
#pragma once
#include "fw/FwDefs.h"

// Adds constructors and operators to the POINT record but no data of its own, so a CPoint can be
// passed where a POINT is expected. Members that change the point in place return nothing, while
// the const arithmetic operators return new objects. The result type follows the meaning: a point
// plus or minus a size is a point, two points subtracted give a size, and a rectangle combined
// with a point gives a moved rectangle.
class CSize;
class CRect;

class CPoint : public tagPOINT
{
public:
    CPoint();
    CPoint(int initX, int initY);
    CPoint(POINT initPt);
    CPoint(SIZE initSize);
    // Low word is x, high word is y, both signed (as in mouse messages).
    CPoint(LPARAM dwPoint);

    void Offset(int xOffset, int yOffset);
    void Offset(POINT point);
    void Offset(SIZE size);
    void SetPoint(int X, int Y);

    BOOL operator==(POINT point) const;
    BOOL operator!=(POINT point) const;
    void operator+=(SIZE size);
    void operator-=(SIZE size);
    void operator+=(POINT point);
    void operator-=(POINT point);

    CPoint operator+(SIZE size) const;
    CPoint operator-(SIZE size) const;
    CPoint operator-() const;
    CPoint operator+(POINT point) const;
    CSize operator-(POINT point) const;
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

#include "fw/Size.h"
#include "fw/Rect.h"

// The bodies wait until here because some return CSize or CRect by value, which needs the complete
// types from the two headers above.
inline CPoint::CPoint() { x = 0; y = 0; }
inline CPoint::CPoint(int initX, int initY) { x = initX; y = initY; }
inline CPoint::CPoint(POINT initPt) { x = initPt.x; y = initPt.y; }
inline CPoint::CPoint(SIZE initSize) { x = initSize.cx; y = initSize.cy; }
inline CPoint::CPoint(LPARAM dwPoint)
{
    // The casts to short keep the sign: 0xFFFE0005 gives x = 5 and y = -2, not 65534.
    x = (short)LOWORD(dwPoint);
    y = (short)HIWORD(dwPoint);
}

inline void CPoint::Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
inline void CPoint::Offset(POINT point) { x += point.x; y += point.y; }
inline void CPoint::Offset(SIZE size) { x += size.cx; y += size.cy; }
inline void CPoint::SetPoint(int X, int Y) { x = X; y = Y; }

inline BOOL CPoint::operator==(POINT point) const { return x == point.x && y == point.y; }
inline BOOL CPoint::operator!=(POINT point) const { return x != point.x || y != point.y; }
inline void CPoint::operator+=(SIZE size) { x += size.cx; y += size.cy; }
inline void CPoint::operator-=(SIZE size) { x -= size.cx; y -= size.cy; }
inline void CPoint::operator+=(POINT point) { x += point.x; y += point.y; }
inline void CPoint::operator-=(POINT point) { x -= point.x; y -= point.y; }

inline CPoint CPoint::operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
inline CPoint CPoint::operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
inline CPoint CPoint::operator-() const { return CPoint(-x, -y); }
inline CPoint CPoint::operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
inline CSize CPoint::operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
// Works on a copy, so the caller's rectangle stays as it was.
inline CRect CPoint::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
// The point is the amount subtracted, although it stands on the left of the operator.
inline CRect CPoint::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
