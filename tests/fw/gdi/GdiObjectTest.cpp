// GDI object wrappers: ownership, temporary wrappers, regions, bitmaps.
#include "Canvas.h"
#include <thread>

namespace {
// Checks who owns a GDI handle and which C++ object stands for it. A wrapper that created or
// attached a handle is its permanent entry in the map and deletes it; for other handles FromHandle
// makes a temporary wrapper, which AfxDeleteTempMaps removes without touching the GDI object.
// Tests therefore keep the raw handle and ask GDI and the map about it after a wrapper is gone.
// Later tests cover the thread-bound DC map, region arithmetic, bitmap data, fonts and palettes.
class GdiObjectTest : public testing::Test
{
protected:
    void TearDown() override { AfxDeleteTempMaps(); }
};
}

TEST_F(GdiObjectTest, SelectObjectReturnsThePreviousObjectAsATemporary)
{
    Canvas canvas(8, 8);
    CDC& dc = canvas.dc();
    HGDIOBJ hStockPen = ::GetStockObject(BLACK_PEN);
    // Selects a known handle that no wrapper in the test owns, so the next SelectObject has to
    // return a temporary for it.
    dc.SelectObject(hStockPen);

    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* pOld = dc.SelectObject(&pen);
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(pOld->m_hObject, hStockPen);
    EXPECT_TRUE(pOld->IsKindOf(RUNTIME_CLASS(CPen)));
    EXPECT_EQ(AfxMapHGDIOBJ().LookupTemporary(hStockPen), pOld);
    EXPECT_EQ(CPen::FromHandle((HPEN)hStockPen), pOld);   // same temporary until cleanup
    EXPECT_EQ(dc.GetCurrentPen(), &pen);                   // the owned pen itself

    // Selecting back gives the permanent wrapper of the program's pen.
    EXPECT_EQ(dc.SelectObject(pOld), &pen);

    // pOld dangles from here on, so the checks below use only the raw handle.
    AfxDeleteTempMaps();
    EXPECT_EQ(AfxMapHGDIOBJ().LookupTemporary(hStockPen), nullptr);
    // The temporary was deleted without deleting the GDI object behind it.
    EXPECT_EQ(::GetObjectType(hStockPen), (DWORD)OBJ_PEN);
    EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PEN), hStockPen);
}

TEST_F(GdiObjectTest, TemporariesHaveTheClassOfTheObjectType)
{
    HGDIOBJ hBrush = ::GetStockObject(GRAY_BRUSH);
    HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT);
    // This region belongs to the test: a temporary wrapper never owns its handle, so the test
    // deletes the region itself at the end.
    HRGN hRgn = ::CreateRectRgn(0, 0, 1, 1);
    EXPECT_TRUE(CGdiObject::FromHandle(hBrush)->IsKindOf(RUNTIME_CLASS(CBrush)));
    EXPECT_TRUE(CGdiObject::FromHandle(hFont)->IsKindOf(RUNTIME_CLASS(CFont)));
    EXPECT_TRUE(CGdiObject::FromHandle(hRgn)->IsKindOf(RUNTIME_CLASS(CRgn)));
    EXPECT_EQ(CGdiObject::FromHandle(NULL), nullptr);
    AfxDeleteTempMaps();
    EXPECT_EQ(::GetObjectType(hRgn), (DWORD)OBJ_REGION);   // not deleted by the cleanup
    ::DeleteObject(hRgn);
}

TEST_F(GdiObjectTest, OwnershipAttachDetachAndDestruction)
{
    // Declared outside the block so that the handle's value can still be checked after the pen's
    // destructor has run.
    HPEN hPen;
    {
        CPen pen;
        ASSERT_TRUE(pen.CreatePen(PS_DASH, 1, RGB(1, 2, 3)));
        hPen = (HPEN)pen;
        EXPECT_EQ(CPen::FromHandle(hPen), &pen);
        EXPECT_EQ(AfxMapHGDIOBJ().LookupPermanent(hPen), &pen);
        LOGPEN lp;
        ASSERT_EQ(pen.GetLogPen(&lp), (int)sizeof(LOGPEN));
        EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
        EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
        EXPECT_EQ(pen.GetObjectType(), (UINT)OBJ_PEN);
    }
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(::GetObjectType(hPen), 0u);   // deleted with its wrapper
    EXPECT_EQ(AfxMapHGDIOBJ().LookupPermanent(hPen), nullptr);

    CBrush brush(RGB(9, 8, 7));
    // Detach empties the wrapper and takes it out of the map but leaves the GDI brush alive. Until
    // Attach below, the test holds the only claim to it.
    HBRUSH hBrush = (HBRUSH)brush.Detach();
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_FALSE(brush.DeleteObject());
    EXPECT_EQ(AfxMapHGDIOBJ().LookupPermanent(hBrush), nullptr);
    CBrush* pTemp = CBrush::FromHandle(hBrush);
    EXPECT_NE(pTemp, &brush);
    LOGBRUSH lb;
    ASSERT_NE(pTemp->GetLogBrush(&lb), 0);
    EXPECT_EQ(lb.lbColor, RGB(9, 8, 7));
    ASSERT_TRUE(brush.Attach(hBrush));
    // The temporary made above has not been cleaned up yet, but the permanent wrapper takes
    // precedence.
    EXPECT_EQ(CBrush::FromHandle(hBrush), &brush);
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_EQ(::GetObjectType(hBrush), 0u);

    CGdiObject* volatile pNoGdiObject = NULL;   // as a caller's pointer that may be NULL
    EXPECT_EQ(pNoGdiObject->GetSafeHandle(), nullptr);
    CGdiObject stock;
    EXPECT_TRUE(stock.CreateStockObject(WHITE_BRUSH));
    EXPECT_EQ(stock.m_hObject, ::GetStockObject(WHITE_BRUSH));
}

TEST_F(GdiObjectTest, ConstructorsThrowResourceExceptionOnFailure)
{
    // Has no bitmap handle, so no pattern brush can be made from it.
    CBitmap none;
    bool bThrown = false;
    try
    {
        CBrush brush(&none);   // a pattern brush needs a bitmap
    }
    catch (CResourceException* e)
    {
        // The flag turns a missing exception into a failure; without it the test would pass when
        // nothing is thrown.
        bThrown = true;
        // Framework exceptions are caught by pointer, and the handler that ends them has to delete
        // them.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST_F(GdiObjectTest, DeviceContextMapIsPerThread)
{
    HDC hDC = ::CreateCompatibleDC(NULL);
    CDC* pTemp = CDC::FromHandle(hDC);
    EXPECT_EQ(pTemp->m_hDC, hDC);
    EXPECT_EQ(pTemp->m_hAttribDC, hDC);
    EXPECT_EQ(CDC::FromHandle(hDC), pTemp);

    // Starts as a non-null pointer, so the null check below passes only if the thread really
    // looked and found nothing.
    CDC* pSeenThere = pTemp;
    CDC* pTheirs = NULL;
    std::thread t([&] {
        pSeenThere = AfxMapHDC().LookupTemporary(hDC);
        pTheirs = CDC::FromHandle(hDC);
    });
    t.join();
    EXPECT_EQ(pSeenThere, nullptr);
    // Compares addresses only, as the other thread's wrapper may be gone with its thread. pTemp is
    // still alive, so the two could not have shared an address.
    EXPECT_NE(pTheirs, pTemp);

    CDC::DeleteTempMap();
    EXPECT_EQ(AfxMapHDC().LookupTemporary(hDC), nullptr);
    // The DC survives its temporary wrapper; a permanent one now owns it.
    CDC dc;
    // From here the wrapper owns the DC, and DeleteDC both deletes it and clears the wrapper's
    // handle.
    ASSERT_TRUE(dc.Attach(hDC));
    EXPECT_EQ(CDC::FromHandle(hDC), &dc);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL) > 0, true);
    EXPECT_TRUE(dc.DeleteDC());
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    CDC* volatile pNoDC = NULL;   // as a caller's pointer that may be NULL
    EXPECT_EQ(pNoDC->GetSafeHdc(), nullptr);
}

TEST_F(GdiObjectTest, RegionCombinations)
{
    struct Case
    {
        RECT r1, r2;
        int nMode;
        int nExpected;
        RECT box;
    };
    // Touching rectangles (0 to 10 and 10 to 20) join into one and stay simple; with a gap (0 to
    // 10 and 20 to 30) the union is complex, though its box spans 0 to 30. XOR removes the shared
    // square from 5 to 10, but the box still reaches from 0 to 15.
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, RGN_AND, SIMPLEREGION, { 5, 5, 10, 10 } },
        { { 0, 0, 10, 10 }, { 20, 0, 30, 10 }, RGN_AND, NULLREGION, { 0, 0, 0, 0 } },
        { { 0, 0, 10, 10 }, { 20, 0, 30, 10 }, RGN_OR, COMPLEXREGION, { 0, 0, 30, 10 } },
        { { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, RGN_OR, SIMPLEREGION, { 0, 0, 20, 10 } },
        { { 0, 0, 10, 10 }, { 5, 0, 10, 10 }, RGN_DIFF, SIMPLEREGION, { 0, 0, 5, 10 } },
        { { 0, 0, 10, 10 }, { 0, 0, 10, 10 }, RGN_DIFF, NULLREGION, { 0, 0, 0, 0 } },
        { { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, RGN_XOR, COMPLEXREGION, { 0, 0, 15, 15 } },
        { { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, RGN_COPY, SIMPLEREGION, { 0, 0, 10, 10 } },
    };
    for (const Case& c : cases)
    {
        CRgn r1, r2, result;
        ASSERT_TRUE(r1.CreateRectRgnIndirect(&c.r1));
        ASSERT_TRUE(r2.CreateRectRgnIndirect(&c.r2));
        // CombineRgn writes into a region that must already exist, so an empty one is made first.
        ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(result.CombineRgn(&r1, &r2, c.nMode), c.nExpected) << c.nMode;
        CRect box;
        EXPECT_EQ(result.GetRgnBox(&box), c.nExpected) << c.nMode;
        EXPECT_EQ(box, CRect(c.box)) << c.nMode;
    }

    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(b.CopyRgn(&a), SIMPLEREGION);
    EXPECT_TRUE(b.EqualRgn(&a));
    EXPECT_EQ(b.OffsetRgn(CPoint(5, 5)), SIMPLEREGION);
    EXPECT_FALSE(b.EqualRgn(&a));
    // After the move the region covers 5 to 14 in both directions; the far edges at 15 are
    // outside.
    EXPECT_TRUE(b.PtInRegion(14, 14));
    EXPECT_FALSE(b.PtInRegion(CPoint(15, 15)));
    // This rectangle shares just the pixel (5, 5) with the region, while the next one stops at 5
    // and shares none.
    EXPECT_TRUE(b.RectInRegion(CRect(0, 0, 6, 6)));
    EXPECT_FALSE(b.RectInRegion(CRect(0, 0, 5, 5)));
    b.SetRectRgn(CRect(1, 2, 3, 4));
    CRect box;
    b.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(1, 2, 3, 4));

    // A region from a path, and polygon and elliptic regions.
    Canvas canvas(40, 40);
    canvas.dc().BeginPath();
    canvas.dc().Rectangle(2, 2, 12, 12);
    canvas.dc().EndPath();
    CRgn fromPath;
    // Needs a finished path in the DC, hence the EndPath before it; the call uses the path up.
    ASSERT_TRUE(fromPath.CreateFromPath(&canvas.dc()));
    EXPECT_TRUE(fromPath.PtInRegion(5, 5));
    EXPECT_FALSE(fromPath.PtInRegion(20, 20));
    POINT tri[3] = { { 0, 0 }, { 30, 0 }, { 0, 30 } };
    CRgn poly, ellipse;
    ASSERT_TRUE(poly.CreatePolygonRgn(tri, 3, ALTERNATE));
    // The slanted side is x + y = 30: (3, 3) gives 6, inside, and (25, 25) gives 50, outside.
    EXPECT_TRUE(poly.PtInRegion(3, 3));
    EXPECT_FALSE(poly.PtInRegion(25, 25));
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 30, 30));
    // The circle has radius 15 around (15, 15), and (1, 1) is almost 20 away from that centre.
    EXPECT_FALSE(ellipse.PtInRegion(1, 1));
    EXPECT_TRUE(ellipse.PtInRegion(15, 15));
}

TEST_F(GdiObjectTest, BitmapBitsDimensionsAndCompatibleBitmaps)
{
    // 16x2 monochrome: rows are WORD aligned.
    const BYTE bits[4] = { 0xF0, 0x0F, 0xAA, 0x55 };
    CBitmap bitmap;
    // 16 one-bit pixels fill exactly 2 bytes a row, so the two rows need 4 bytes and no padding.
    ASSERT_TRUE(bitmap.CreateBitmap(16, 2, 1, 1, bits));
    BITMAP bm;
    ASSERT_EQ(bitmap.GetBitmap(&bm), (int)sizeof(BITMAP));
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    BYTE back[4] = { 0 };
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof(back), back), 4u);
    EXPECT_EQ(memcmp(back, bits, 4), 0);
    const BYTE other[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(bitmap.SetBitmapBits(4, other), 4u);
    bitmap.GetBitmapBits(sizeof(back), back);
    EXPECT_EQ(memcmp(back, other, 4), 0);

    // Returns the earlier dimension, (0, 0) when none was set. It is a note kept with the bitmap
    // and does not resize it.
    EXPECT_EQ(bitmap.SetBitmapDimension(100, 50), CSize(0, 0));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(100, 50));

    Canvas canvas(4, 4);
    CBitmap compatible;
    // Takes its format from the bitmap selected in the DC. A new memory DC holds a monochrome one,
    // so a DC without the canvas's DIB section would give 1 bit per pixel.
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(&canvas.dc(), 20, 10));
    ASSERT_NE(compatible.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmBitsPixel, 32);   // that of the DIB section in the DC

    CBitmap oem;
    EXPECT_TRUE(oem.LoadOEMBitmap(32760 /* OBM_CHECK */));
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(4711));
    EXPECT_EQ(missing.m_hObject, nullptr);
}

TEST_F(GdiObjectTest, FontsAndPalettes)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(-20, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, GB2312_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体"));
    LOGFONT lf;
    // Reading the font back shows that the long argument list reached the right LOGFONT fields.
    ASSERT_NE(font.GetLogFont(&lf), 0);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, TRUE);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    CFont copy;
    ASSERT_TRUE(copy.CreateFontIndirect(&lf));

    // LOGPALETTE has room for one entry only; the member after it supplies the memory for the
    // second.
    struct { LOGPALETTE lp; PALETTEENTRY more[1]; } pal = { { 0x300, 2, { { 255, 0, 0, 0 } } }, { { 0, 0, 255, 0 } } };
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&pal.lp));
    EXPECT_EQ(palette.GetEntryCount(), 2);
    // (0, 0, 200) is 55 away from the blue entry and much farther from the red one.
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(0, 0, 200)), 1u);
    PALETTEENTRY pe;
    EXPECT_EQ(palette.GetPaletteEntries(0, 1, &pe), 1u);
    EXPECT_EQ(pe.peRed, 255);
}
