// CRect: a rectangle over the Windows RECT record. The right and bottom
// edges are exclusive, as everywhere in Windows; intersection, union and
// subtraction follow the system's rectangle functions.
#pragma once
#include "fw/FwDefs.h"

// Declarations are enough for the signatures in the class. The full types are included after it,
// since the inline bodies further down build and return points and sizes.
class CPoint;
class CSize;

// Adds neither data nor virtual functions to tagRECT, so a CRect has the same layout and can be
// handed directly to the Windows rectangle functions. The edges may be stored in either order;
// methods that need left <= right and top <= bottom rely on the caller to run NormalizeRect first.
class CRect : public tagRECT
{
public:
    CRect();
    CRect(int l, int t, int r, int b);
    CRect(const RECT& srcRect);
    // lpSrcRect must point to a rectangle, because the copy is the only thing that sets the edges.
    CRect(LPCRECT lpSrcRect);
    CRect(POINT point, SIZE size);
    CRect(POINT topLeft, POINT bottomRight);

    // Negative while the left and right edges are swapped, which callers can use to detect an
    // inverted rectangle.
    int Width() const;
    int Height() const;
    CSize Size() const;
    // The corners as points stored in the rectangle itself.
    CPoint& TopLeft();
    CPoint& BottomRight();
    const CPoint& TopLeft() const;
    const CPoint& BottomRight() const;
    CPoint CenterPoint() const;
    void SwapLeftRight();
    static void WINAPI SwapLeftRight(LPRECT lpRect);

    // Both conversions give the address of this object, not of a copy: writes through the pointer
    // change the rectangle, and the pointer lasts only as long as the object.
    operator LPRECT();
    operator LPCRECT() const;

    // Empty: no area (width or height <= 0). Null: all four edges 0.
    BOOL IsRectEmpty() const;
    BOOL IsRectNull() const;
    // Left and top count as inside, right and bottom do not: in (0, 0, 10, 10) the point (0, 0) is
    // in and (10, 9) is out. A rectangle with swapped edges contains no point.
    BOOL PtInRect(POINT point) const;

    void SetRect(int x1, int y1, int x2, int y2);
    void SetRect(POINT topLeft, POINT bottomRight);
    void SetRectEmpty();
    void CopyRect(LPCRECT lpSrcRect);
    BOOL EqualRect(LPCRECT lpRect) const;

    // Inflate moves the edges outwards, deflate inwards; the RECT forms move
    // each edge by the matching member of the argument.
    void InflateRect(int x, int y);
    void InflateRect(SIZE size);
    void InflateRect(LPCRECT lpRect);
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int x, int y);
    void DeflateRect(SIZE size);
    void DeflateRect(LPCRECT lpRect);
    void DeflateRect(int l, int t, int r, int b);

    void OffsetRect(int x, int y);
    void OffsetRect(SIZE size);
    void OffsetRect(POINT point);
    void NormalizeRect();

    void MoveToY(int y);
    void MoveToX(int x);
    void MoveToXY(int x, int y);
    void MoveToXY(POINT point);

    // Each returns FALSE (and leaves this rectangle empty) when the result
    // has no area.
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2);
    // An empty source is ignored, so the union of an empty rectangle with another is that other
    // one, not a box stretched to the empty one's position.
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2);
    // Cuts only when the second rectangle spans the first fully in one direction. (0, 0, 100, 100)
    // less (80, 0, 100, 100) gives (0, 0, 80, 100); less (50, 50, 100, 100) it stays whole, since
    // the rest would not be a rectangle.
    BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2);

    // Returns nothing, so assignments cannot be chained.
    void operator=(const RECT& srcRect);
    BOOL operator==(const RECT& rect) const;
    BOOL operator!=(const RECT& rect) const;
    void operator+=(POINT point);
    void operator+=(SIZE size);
    // The argument type decides the meaning of += and -=: a POINT or SIZE moves the rectangle, a
    // rectangle pointer moves its edges outwards or inwards. The binary + and - follow the same
    // split.
    void operator+=(LPCRECT lpRect);
    void operator-=(POINT point);
    void operator-=(SIZE size);
    void operator-=(LPCRECT lpRect);
    // Without any overlap all four edges become 0, so the old position is lost as well.
    void operator&=(const RECT& rect);
    void operator|=(const RECT& rect);

    CRect operator+(POINT point) const;
    CRect operator-(POINT point) const;
    CRect operator+(LPCRECT lpRect) const;
    CRect operator+(SIZE size) const;
    CRect operator-(SIZE size) const;
    CRect operator-(LPCRECT lpRect) const;
    CRect operator&(const RECT& rect2) const;
    CRect operator|(const RECT& rect2) const;
    CRect MulDiv(int nMultiplier, int nDivisor) const;
};

#include "fw/Point.h"
#include "fw/Size.h"

inline CRect::CRect() { left = top = right = bottom = 0; }
inline CRect::CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
inline CRect::CRect(const RECT& srcRect) { ::CopyRect(this, &srcRect); }
inline CRect::CRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
inline CRect::CRect(POINT point, SIZE size)
{
    // The inner assignment stores left first and its value then gives right: x 10 with cx 30 makes
    // left 10 and right 40. A negative size gives swapped edges.
    right = (left = point.x) + size.cx;
    bottom = (top = point.y) + size.cy;
}
inline CRect::CRect(POINT topLeft, POINT bottomRight)
{
    left = topLeft.x; top = topLeft.y;
    right = bottomRight.x; bottom = bottomRight.y;
}

inline int CRect::Width() const { return right - left; }
inline int CRect::Height() const { return bottom - top; }
inline CSize CRect::Size() const { return CSize(right - left, bottom - top); }
inline CPoint& CRect::TopLeft() { return *((CPoint*)this); }
// left and top form the first point in memory, right and bottom the second, which is why one step
// of a CPoint pointer reaches the corner. This holds while CPoint contains just the two LONGs of a
// POINT.
inline CPoint& CRect::BottomRight() { return *((CPoint*)this + 1); }
inline const CPoint& CRect::TopLeft() const { return *((const CPoint*)this); }
inline const CPoint& CRect::BottomRight() const { return *((const CPoint*)this + 1); }
// Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -3 and 0 give -1.
inline CPoint CRect::CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
inline void CRect::SwapLeftRight() { SwapLeftRight(LPRECT(this)); }
inline void WINAPI CRect::SwapLeftRight(LPRECT lpRect)
{
    LONG temp = lpRect->left;
    lpRect->left = lpRect->right;
    lpRect->right = temp;
}

inline CRect::operator LPRECT() { return this; }
inline CRect::operator LPCRECT() const { return this; }

inline BOOL CRect::IsRectEmpty() const { return ::IsRectEmpty(this); }
// Stricter than being empty: (5, 5, 5, 5) has no area but is not null.
inline BOOL CRect::IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
inline BOOL CRect::PtInRect(POINT point) const { return ::PtInRect(this, point); }

inline void CRect::SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
inline void CRect::SetRect(POINT topLeft, POINT bottomRight)
{
    ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}
inline void CRect::SetRectEmpty() { ::SetRectEmpty(this); }
inline void CRect::CopyRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
inline BOOL CRect::EqualRect(LPCRECT lpRect) const { return ::EqualRect(this, lpRect); }

inline void CRect::InflateRect(int x, int y) { ::InflateRect(this, x, y); }
inline void CRect::InflateRect(SIZE size) { ::InflateRect(this, size.cx, size.cy); }
// Each member counts outwards on its own side: (10, 10, 20, 20) inflated by (1, 2, 3, 4) becomes
// (9, 8, 23, 24).
inline void CRect::InflateRect(LPCRECT lpRect)
{
    left -= lpRect->left; top -= lpRect->top;
    right += lpRect->right; bottom += lpRect->bottom;
}
inline void CRect::InflateRect(int l, int t, int r, int b)
{
    left -= l; top -= t;
    right += r; bottom += b;
}
// Nothing stops the edges from crossing: a width of 10 deflated by 6 on both sides ends as -2.
inline void CRect::DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
inline void CRect::DeflateRect(SIZE size) { ::InflateRect(this, -size.cx, -size.cy); }
inline void CRect::DeflateRect(LPCRECT lpRect)
{
    left += lpRect->left; top += lpRect->top;
    right -= lpRect->right; bottom -= lpRect->bottom;
}
inline void CRect::DeflateRect(int l, int t, int r, int b)
{
    left += l; top += t;
    right -= r; bottom -= b;
}

inline void CRect::OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
inline void CRect::OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
inline void CRect::OffsetRect(POINT point) { ::OffsetRect(this, point.x, point.y); }
// Treats the two axes separately, so an inversion in only one of them is undone without touching
// the other.
inline void CRect::NormalizeRect()
{
    if (left > right)
        SwapLeftRight();
    if (top > bottom)
    {
        LONG temp = top;
        top = bottom;
        bottom = temp;
    }
}

// The far edge is set first, while Height can still read the old top. From top 10 and bottom 30,
// moving to 5 gives bottom 25 and then top 5; the other order would change the height.
inline void CRect::MoveToY(int y) { bottom = Height() + y; top = y; }
inline void CRect::MoveToX(int x) { right = Width() + x; left = x; }
inline void CRect::MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
inline void CRect::MoveToXY(POINT point) { MoveToX(point.x); MoveToY(point.y); }

inline BOOL CRect::IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2)
{
    return ::IntersectRect(this, lpRect1, lpRect2);
}
inline BOOL CRect::UnionRect(LPCRECT lpRect1, LPCRECT lpRect2)
{
    return ::UnionRect(this, lpRect1, lpRect2);
}
inline BOOL CRect::SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2)
{
    return ::SubtractRect(this, lpRectSrc1, lpRectSrc2);
}

inline void CRect::operator=(const RECT& srcRect) { ::CopyRect(this, &srcRect); }
inline BOOL CRect::operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
inline BOOL CRect::operator!=(const RECT& rect) const { return !::EqualRect(this, &rect); }
inline void CRect::operator+=(POINT point) { ::OffsetRect(this, point.x, point.y); }
inline void CRect::operator+=(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
inline void CRect::operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
inline void CRect::operator-=(POINT point) { ::OffsetRect(this, -point.x, -point.y); }
inline void CRect::operator-=(SIZE size) { ::OffsetRect(this, -size.cx, -size.cy); }
inline void CRect::operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
inline void CRect::operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
inline void CRect::operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

inline CRect CRect::operator+(POINT pt) const
{
    CRect rect(*this);
    ::OffsetRect(&rect, pt.x, pt.y);
    return rect;
}
inline CRect CRect::operator-(POINT pt) const
{
    CRect rect(*this);
    ::OffsetRect(&rect, -pt.x, -pt.y);
    return rect;
}
inline CRect CRect::operator+(SIZE size) const
{
    CRect rect(*this);
    ::OffsetRect(&rect, size.cx, size.cy);
    return rect;
}
inline CRect CRect::operator-(SIZE size) const
{
    CRect rect(*this);
    ::OffsetRect(&rect, -size.cx, -size.cy);
    return rect;
}
inline CRect CRect::operator+(LPCRECT lpRect) const
{
    // Works on a copy, so the operand keeps its edges; the same goes for the other binary
    // operators.
    CRect rect(this);
    rect.InflateRect(lpRect);
    return rect;
}
inline CRect CRect::operator-(LPCRECT lpRect) const
{
    CRect rect(this);
    rect.DeflateRect(lpRect);
    return rect;
}
inline CRect CRect::operator&(const RECT& rect2) const
{
    CRect rect;
    ::IntersectRect(&rect, this, &rect2);
    return rect;
}
inline CRect CRect::operator|(const RECT& rect2) const
{
    CRect rect;
    ::UnionRect(&rect, this, &rect2);
    return rect;
}
// Scales the four edges one by one, each rounded to the nearest integer, so the size can differ
// from a scaled size. Times 1 over 2, left 1 and right 2 both become 1 and the width of 1 turns
// into 0. A zero divisor makes each edge -1.
inline CRect CRect::MulDiv(int nMultiplier, int nDivisor) const
{
    return CRect(::MulDiv(left, nMultiplier, nDivisor), ::MulDiv(top, nMultiplier, nDivisor),
                 ::MulDiv(right, nMultiplier, nDivisor), ::MulDiv(bottom, nMultiplier, nDivisor));
}
