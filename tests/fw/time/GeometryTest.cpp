// CPoint, CSize and CRect: normalisation, set operations and operators.
#include "fw/afx.h"
#include <gtest/gtest.h>

namespace {
::testing::AssertionResult RectIs(const CRect& r, int l, int t, int rt, int b)
{
    // Compares all four edges and, on a mismatch, puts the actual ones in the failure message,
    // which a plain bool could not do.
    if (r.left == l && r.top == t && r.right == rt && r.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.left << "," << r.top << "," << r.right << ","
                                         << r.bottom << ")";
}
}

// The two axes are swapped independently: (10, 5, 0, 20) has only left and right reversed, (0, 20,
// 10, 5) only top and bottom. An ordered rectangle passes through unchanged, and negative
// coordinates follow the same rule, so -3 and -7 become left -7, right -3.
TEST(Rect, NormalizeRect)
{
    struct Case { CRect in, out; };
    const Case cases[] = {
        { CRect(10, 20, 0, 5), CRect(0, 5, 10, 20) },
        { CRect(10, 5, 0, 20), CRect(0, 5, 10, 20) },
        { CRect(0, 20, 10, 5), CRect(0, 5, 10, 20) },
        { CRect(0, 5, 10, 20), CRect(0, 5, 10, 20) },
        { CRect(-3, -3, -7, -9), CRect(-7, -9, -3, -3) },
    };
    for (const Case& c : cases)
    {
        CRect r = c.in;
        r.NormalizeRect();
        EXPECT_TRUE(RectIs(r, c.out.left, c.out.top, c.out.right, c.out.bottom));
        EXPECT_EQ(r.Width(), c.out.Width());
    }
}

TEST(Rect, IntersectRect)
{
    // ok is the expected return value, which is TRUE when the result has an area; out is the
    // rectangle expected in either case.
    struct Case { CRect a, b; BOOL ok; CRect out; };
    // Right and bottom edges lie outside a rectangle, so (0,0,10,10) and (10,0,20,10) share no
    // point although both name x = 10. The zero-width (5,5,5,8) lies inside the first rectangle
    // and still yields nothing.
    const Case cases[] = {
        { CRect(0, 0, 10, 10), CRect(5, 5, 15, 15), TRUE, CRect(5, 5, 10, 10) },
        { CRect(0, 0, 10, 10), CRect(2, 3, 4, 5), TRUE, CRect(2, 3, 4, 5) },
        { CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), FALSE, CRect(0, 0, 0, 0) },   // edges touch
        { CRect(0, 0, 10, 10), CRect(20, 20, 30, 30), FALSE, CRect(0, 0, 0, 0) },
        { CRect(0, 0, 10, 10), CRect(5, 5, 5, 8), FALSE, CRect(0, 0, 0, 0) },       // empty
    };
    for (const Case& c : cases)
    {
        // Starts with non-zero edges so that the FALSE cases prove the destination is cleared and
        // not merely left untouched.
        CRect r(1, 2, 3, 4);
        EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.ok);
        EXPECT_TRUE(RectIs(r, c.out.left, c.out.top, c.out.right, c.out.bottom));
        // The operator forms return no flag, so an empty intersection shows only as the all-zero
        // rectangle.
        EXPECT_TRUE(RectIs(c.a & c.b, c.out.left, c.out.top, c.out.right, c.out.bottom));
        CRect in = c.a;
        in &= c.b;
        EXPECT_TRUE(in == c.out);
    }
}

TEST(Rect, UnionRect)
{
    struct Case { CRect a, b; BOOL ok; CRect out; };
    // The union is the smallest rectangle around both, gaps included: two distant ones give
    // (0,0,40,50). The zero-width (-5,-5,-5,100) does not pull the left edge to -5, and two empty
    // inputs give FALSE and zeros.
    const Case cases[] = {
        { CRect(0, 0, 10, 10), CRect(5, 5, 15, 15), TRUE, CRect(0, 0, 15, 15) },
        { CRect(0, 0, 1, 1), CRect(20, 30, 40, 50), TRUE, CRect(0, 0, 40, 50) },
        { CRect(0, 0, 0, 0), CRect(20, 30, 40, 50), TRUE, CRect(20, 30, 40, 50) },   // empty ignored
        { CRect(20, 30, 40, 50), CRect(-5, -5, -5, 100), TRUE, CRect(20, 30, 40, 50) },
        { CRect(0, 0, 0, 0), CRect(5, 5, 5, 9), FALSE, CRect(0, 0, 0, 0) },
    };
    for (const Case& c : cases)
    {
        CRect r(1, 2, 3, 4);
        EXPECT_EQ(r.UnionRect(&c.a, &c.b), c.ok);
        EXPECT_TRUE(RectIs(r, c.out.left, c.out.top, c.out.right, c.out.bottom));
        EXPECT_TRUE(RectIs(c.a | c.b, c.out.left, c.out.top, c.out.right, c.out.bottom));
        // Works on a copy because the cases are const and the compound operator changes its left
        // side.
        CRect un = c.a;
        un |= c.b;
        EXPECT_TRUE(un == c.out);
    }
}

TEST(Rect, SubtractRect)
{
    struct Case { CRect a, b; BOOL ok; CRect out; };
    // The result has to remain one rectangle. In the first case b covers the full height and x up
    // to 4, so left moves from 0 to 4. The corner case covers neither full width nor full height,
    // so a comes back whole. TRUE means something is left, not that something was cut: the hole
    // and apart cases return it too.
    const Case cases[] = {
        // Only a piece spanning a whole side is cut away.
        { CRect(0, 0, 10, 10), CRect(-5, -5, 4, 15), TRUE, CRect(4, 0, 10, 10) },
        { CRect(0, 0, 10, 10), CRect(6, -5, 15, 15), TRUE, CRect(0, 0, 6, 10) },
        { CRect(0, 0, 10, 10), CRect(-1, -1, 11, 3), TRUE, CRect(0, 3, 10, 10) },
        { CRect(0, 0, 10, 10), CRect(-1, 7, 11, 11), TRUE, CRect(0, 0, 10, 7) },
        { CRect(0, 0, 10, 10), CRect(3, 3, 6, 6), TRUE, CRect(0, 0, 10, 10) },      // a hole
        { CRect(0, 0, 10, 10), CRect(-5, -5, 4, 5), TRUE, CRect(0, 0, 10, 10) },    // a corner
        { CRect(0, 0, 10, 10), CRect(20, 20, 30, 30), TRUE, CRect(0, 0, 10, 10) },  // apart
        { CRect(0, 0, 10, 10), CRect(-1, -1, 11, 11), FALSE, CRect(0, 0, 0, 0) },   // all of it
        { CRect(5, 5, 5, 10), CRect(0, 0, 1, 1), FALSE, CRect(0, 0, 0, 0) },        // empty source
    };
    for (const Case& c : cases)
    {
        CRect r(1, 2, 3, 4);
        // Only the all-covered and empty-source cases return FALSE, and both must overwrite the
        // preset edges with zeros.
        EXPECT_EQ(r.SubtractRect(&c.a, &c.b), c.ok);
        EXPECT_TRUE(RectIs(r, c.out.left, c.out.top, c.out.right, c.out.bottom));
    }
}

TEST(Rect, MembersAndCorners)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.Size() == CSize(100, 50));
    // The centre is the midpoint of each axis: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_TRUE(r.CenterPoint() == CPoint(60, 45));

    // The corners are the rectangle's own storage.
    r.TopLeft() = CPoint(0, 0);
    // Writes through the returned reference: right goes from 110 to 115 while bottom stays 70.
    r.BottomRight().x += 5;
    EXPECT_TRUE(RectIs(r, 0, 0, 115, 70));
    const CRect& cr = r;
    // The const overload must refer to the member as well; comparing addresses would expose a
    // returned copy.
    EXPECT_EQ(&cr.BottomRight().y, &r.bottom);

    // Left and top belong to the rectangle, right and bottom do not. With edges (0,0,115,70) the
    // last point inside is (114,69), and x = 115 or y = 70 is already out.
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(114, 69)));
    EXPECT_FALSE(r.PtInRect(CPoint(115, 10)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 70)));
    EXPECT_FALSE(r.PtInRect(CPoint(-1, 10)));

    // Empty means no area, null means all four edges are zero. This zero-width line is the first
    // but not the second, and a rectangle with its sides reversed counts as empty too.
    CRect line(5, 5, 5, 10);
    EXPECT_TRUE(line.IsRectEmpty());
    EXPECT_FALSE(line.IsRectNull());
    EXPECT_TRUE(CRect(10, 10, 0, 20).IsRectEmpty());
    line.SetRectEmpty();
    EXPECT_TRUE(line.IsRectNull());

    CRect s;
    EXPECT_TRUE(s.IsRectNull());
    s.SetRect(CPoint(1, 2), CPoint(3, 4));
    EXPECT_TRUE(s.EqualRect(CRect(1, 2, 3, 4)));
    s.CopyRect(&r);
    EXPECT_TRUE(s == r);
    EXPECT_FALSE(s != r);
    // A point and a size give right = 5 + 10 and bottom = 6 + 20, whereas two points are taken as
    // the corners themselves.
    EXPECT_TRUE(RectIs(CRect(CPoint(5, 6), CSize(10, 20)), 5, 6, 15, 26));
    EXPECT_TRUE(RectIs(CRect(CPoint(5, 6), CPoint(7, 8)), 5, 6, 7, 8));
    RECT raw = { 1, 2, 3, 4 };
    EXPECT_TRUE(RectIs(CRect(raw), 1, 2, 3, 4));
    EXPECT_TRUE(RectIs(CRect(&raw), 1, 2, 3, 4));
    s = raw;
    EXPECT_TRUE(RectIs(s, 1, 2, 3, 4));

    // Swaps without ordering, so (1,2,3,4) becomes the reversed (3,2,1,4).
    s.SwapLeftRight();
    EXPECT_TRUE(RectIs(s, 3, 2, 1, 4));
    // Every edge is multiplied by 3 and divided by 2, so the position scales along with the size.
    EXPECT_TRUE(RectIs(CRect(10, 20, 30, 40).MulDiv(3, 2), 15, 30, 45, 60));

    // The conversion operators hand the rectangle to the system.
    CRect sys(0, 0, 10, 10);
    ::InflateRect(sys, 1, 2);
    EXPECT_TRUE(RectIs(sys, -1, -2, 11, 12));
    // line was zeroed by SetRectEmpty() above, so the system function sees an empty rectangle.
    EXPECT_TRUE(::IsRectEmpty((LPCRECT)line));
}

TEST(Rect, InflateDeflateOffsetMove)
{
    CRect r(10, 10, 20, 20);
    // Each amount is applied on both opposite sides, so the width grows from 10 to 12 and the
    // height from 10 to 14.
    r.InflateRect(1, 2);
    EXPECT_TRUE(RectIs(r, 9, 8, 21, 22));
    // Undoes the previous step, so the next overload again starts from (10,10,20,20).
    r.DeflateRect(1, 2);
    r.InflateRect(CSize(3, 4));
    EXPECT_TRUE(RectIs(r, 7, 6, 23, 24));
    r.DeflateRect(CSize(3, 4));
    // Four separate margins in the order left, top, right, bottom: 10 - 1, 10 - 2, 20 + 3, 20 + 4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_TRUE(RectIs(r, 9, 8, 23, 24));
    r.DeflateRect(1, 2, 3, 4);
    // Serves as a set of four margins and not as an area, so it must give the same result as the
    // four-argument form.
    CRect sides(1, 2, 3, 4);
    r.InflateRect(&sides);
    EXPECT_TRUE(RectIs(r, 9, 8, 23, 24));
    r.DeflateRect(&sides);
    EXPECT_TRUE(RectIs(r, 10, 10, 20, 20));

    r.OffsetRect(5, -5);
    EXPECT_TRUE(RectIs(r, 15, 5, 25, 15));
    r.OffsetRect(CSize(-5, 5));
    r.OffsetRect(CPoint(1, 1));
    EXPECT_TRUE(RectIs(r, 11, 11, 21, 21));

    // Sets the left edge and carries the right one along, keeping the width of 10. The y and xy
    // forms preserve the size in the same way.
    r.MoveToX(0);
    EXPECT_TRUE(RectIs(r, 0, 11, 10, 21));
    r.MoveToY(-4);
    EXPECT_TRUE(RectIs(r, 0, -4, 10, 6));
    r.MoveToXY(100, 200);
    EXPECT_TRUE(RectIs(r, 100, 200, 110, 210));
    r.MoveToXY(CPoint(1, 2));
    EXPECT_TRUE(RectIs(r, 1, 2, 11, 12));
}

TEST(Rect, Operators)
{
    const CRect r(10, 10, 20, 20);
    const CRect sides(1, 2, 3, 4);
    EXPECT_TRUE(RectIs(r + CPoint(1, 2), 11, 12, 21, 22));
    EXPECT_TRUE(RectIs(r - CPoint(1, 2), 9, 8, 19, 18));
    EXPECT_TRUE(RectIs(r + CSize(1, 2), 11, 12, 21, 22));
    EXPECT_TRUE(RectIs(r - CSize(1, 2), 9, 8, 19, 18));
    // The operand's type picks the operation: a point or size shifts the rectangle, while a
    // rectangle pointer supplies margins, so + inflates and - deflates.
    EXPECT_TRUE(RectIs(r + &sides, 9, 8, 23, 24));
    EXPECT_TRUE(RectIs(r - &sides, 11, 12, 17, 16));

    CRect m = r;
    // Steps cancel out: +1 and -2 give (9,9,19,19), the margins are added and removed, and
    // subtracting (-1,-1) returns to 10 and 20.
    m += CPoint(1, 1);
    m -= CSize(2, 2);
    EXPECT_TRUE(RectIs(m, 9, 9, 19, 19));
    m += &sides;
    EXPECT_TRUE(RectIs(m, 8, 7, 22, 23));
    m -= &sides;
    m -= CPoint(-1, -1);
    m += CSize(0, 0);
    EXPECT_TRUE(m == r);

    EXPECT_TRUE(RectIs(CPoint(1, 2) + &r, 11, 12, 21, 22));
    // Despite the operand order this is the rectangle shifted by the negated point: 10 - 1 = 9, 10
    // - 2 = 8.
    EXPECT_TRUE(RectIs(CPoint(1, 2) - &r, 9, 8, 19, 18));
    EXPECT_TRUE(RectIs(CSize(1, 2) + &r, 11, 12, 21, 22));
    EXPECT_TRUE(RectIs(CSize(1, 2) - &r, 9, 8, 19, 18));
}

TEST(PointSize, Arithmetic)
{
    CPoint p(3, 4);
    CSize s(10, 20);
    EXPECT_TRUE(p + s == CPoint(13, 24));
    EXPECT_TRUE(p - s == CPoint(-7, -16));
    EXPECT_TRUE(p + CPoint(1, 1) == CPoint(4, 5));
    // The difference of two points is a size, here 10 - 3 and 10 - 4, while a point minus a size
    // stays a point.
    CSize d = CPoint(10, 10) - p;
    EXPECT_TRUE(d == CSize(7, 6));
    EXPECT_TRUE(-p == CPoint(-3, -4));
    EXPECT_TRUE(s + p == CPoint(13, 24));
    EXPECT_TRUE(s - p == CPoint(7, 16));
    EXPECT_TRUE(s + CSize(1, 1) == CSize(11, 21));
    EXPECT_TRUE(s - CSize(1, 1) == CSize(9, 19));
    EXPECT_TRUE(-s == CSize(-10, -20));

    // Runs through (13,24), (10,20), (0,0) and (1,2); the three Offset overloads below each add
    // (1,1) to reach (4,5).
    p += s;
    p -= CPoint(3, 4);
    EXPECT_TRUE(p == CPoint(10, 20));
    p -= s;
    p += CPoint(1, 2);
    EXPECT_TRUE(p == CPoint(1, 2));
    p.Offset(1, 1);
    p.Offset(CPoint(1, 1));
    p.Offset(CSize(1, 1));
    EXPECT_TRUE(p == CPoint(4, 5));
    EXPECT_TRUE(p != CPoint(4, 6));
    p.SetPoint(7, 8);
    EXPECT_EQ(p.x, 7);
    s += CSize(1, 2);
    s -= CSize(2, 4);
    EXPECT_TRUE(s == CSize(9, 18));
    EXPECT_TRUE(s != CSize(9, 19));
    s.SetSize(1, 2);
    EXPECT_TRUE(CSize(CPoint(1, 2)) == s);
    EXPECT_TRUE(CPoint(s) == CPoint(1, 2));

    // Packed forms hold signed 16-bit halves, as in mouse messages.
    EXPECT_TRUE(CPoint(MAKELPARAM(-5, -7)) == CPoint(-5, -7));
    // 40000 does not fit a signed 16-bit half, so it reads back as 40000 - 65536 = -25536.
    EXPECT_TRUE(CPoint(MAKELPARAM(300, 40000)) == CPoint(300, 40000 - 65536));
    EXPECT_TRUE(CSize((DWORD)MAKELONG(-1, 2)) == CSize(-1, 2));
    EXPECT_TRUE(CPoint() == CPoint(0, 0));
    EXPECT_TRUE(CSize() == CSize(0, 0));
}
