// The library's off-screen DC: drawing in the target's logical coordinates
// lands where it would have on the target; printing targets are drawn
// directly; a buffer that cannot be made leaves the object attached.
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/UxTestCanvas.h"

namespace {
const COLORREF BACK = RGB(255, 255, 255);
const COLORREF FILL = RGB(10, 120, 200);
const COLORREF MARK = RGB(250, 30, 30);
}

TEST(UxBufferedDC, DrawingAtTheLogicalCornerOfAMappedTargetLandsAtItsCorner)
{
    struct Case
    {
        const char* pszName;
        int nMode;
        POINT ptViewportOrg;
        SIZE szScale;   // device units per logical unit
    };
    const Case cases[] = {
        {"text mode, moved origin", MM_TEXT, {13, 7}, {1, 1}},
        {"anisotropic, twice as large", MM_ANISOTROPIC, {10, 20}, {2, 2}},
        {"anisotropic, three by two", MM_ANISOTROPIC, {-5, 4}, {3, 2}},
    };
    for (const Case& c : cases)
    {
        UxCanvas24 canvas(120, 120, BACK);
        CDC& target = canvas.dc();
        target.SetMapMode(c.nMode);
        if (c.nMode == MM_ANISOTROPIC)
        {
            target.SetWindowExt(1, 1);
            target.SetViewportExt(c.szScale.cx, c.szScale.cy);
        }
        target.SetViewportOrg(c.ptViewportOrg.x, c.ptViewportOrg.y);
        target.SetBkColor(FILL);
        const CRect rcLogical(5, 6, 25, 26);
        CRect rcDevice(rcLogical);
        target.LPtoDP(&rcDevice);
        {
            CUxBufferedDC dc(&target, &rcLogical, UXBDC_BUFFER | UXBDC_FILL_BK);
            ASSERT_TRUE(dc.IsBuffered()) << c.pszName;
            ASSERT_TRUE(dc.HasBitmap()) << c.pszName;
            // nothing reaches the target before the flush
            dc.FillSolidRect(rcLogical.left, rcLogical.top, 1, 1, MARK);
            EXPECT_EQ(canvas.Pixel(rcDevice.left, rcDevice.top), BACK) << c.pszName;
        }
        target.SetMapMode(MM_TEXT);
        target.SetViewportOrg(0, 0);
        // one logical unit at the corner, the rest of the rectangle filled
        const CRect rcMark(rcDevice.left, rcDevice.top, rcDevice.left + c.szScale.cx, rcDevice.top + c.szScale.cy);
        EXPECT_EQ(canvas.Count(rcMark, MARK), rcMark.Width() * rcMark.Height()) << c.pszName;
        EXPECT_EQ(canvas.Pixel(rcDevice.right - 1, rcDevice.bottom - 1), FILL) << c.pszName;
        EXPECT_EQ(canvas.Count(rcDevice, FILL) + canvas.Count(rcDevice, MARK), rcDevice.Width() * rcDevice.Height())
            << c.pszName;
        // nothing outside the rectangle
        if (rcDevice.left > 0)
        {
            EXPECT_EQ(canvas.Pixel(rcDevice.left - 1, rcDevice.top), BACK) << c.pszName;
        }
        EXPECT_EQ(canvas.Pixel(rcDevice.right, rcDevice.bottom), BACK) << c.pszName;
    }
}

TEST(UxBufferedDC, APrintingTargetIsDrawnDirectlyAndNothingIsCopiedBack)
{
    UxCanvas24 canvas(40, 40, BACK);
    CDC& target = canvas.dc();
    target.m_bPrinting = TRUE;
    const CRect rc(0, 0, 40, 40);
    {
        CUxBufferedDC dc(&target, &rc, UXBDC_BUFFER);
        EXPECT_FALSE(dc.IsBuffered());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetSafeHdc(), target.GetSafeHdc());
        dc.FillSolidRect(2, 2, 3, 3, MARK);
        EXPECT_EQ(canvas.Pixel(3, 3), MARK);
        // drawn afterwards on the target: the destructor must not undo it
        target.FillSolidRect(2, 2, 3, 3, FILL);
    }
    target.m_bPrinting = FALSE;
    EXPECT_EQ(canvas.Pixel(3, 3), FILL);
    // the borrowed handle still works
    EXPECT_NE(::GetPixel(target.GetSafeHdc(), 3, 3), CLR_INVALID);
}

TEST(UxBufferedDC, ADibSectionThatCannotBeMadeLeavesTheObjectAttachedWithoutABitmap)
{
    UxCanvas24 canvas(20, 20, BACK);
    const CRect rcHuge(0, 0, 200000, 200000);
    {
        CUxBufferedDC dc;
        EXPECT_FALSE(dc.Attach(&canvas.dc(), &rcHuge, UXBDC_BUFFER | UXBDC_DIB32));
        EXPECT_EQ(dc.GetTargetDC(), &canvas.dc());
        EXPECT_TRUE(dc.IsBuffered());
        EXPECT_FALSE(dc.HasBitmap());
        EXPECT_TRUE(dc.GetDibBits() == NULL);
        // drawing into the bitmap-less memory DC is harmless
        dc.FillSolidRect(0, 0, 5, 5, MARK);
    }
    EXPECT_EQ(canvas.Count(CRect(0, 0, 20, 20), BACK), 400);
}

TEST(UxBufferedDC, DibAndMonochromeBuffersAndUnbufferedDrawing)
{
    UxCanvas24 canvas(30, 30, BACK);
    const CRect rc(4, 4, 20, 20);
    {
        CUxBufferedDC dc(&canvas.dc(), &rc, UXBDC_BUFFER | UXBDC_DIB32);
        ASSERT_TRUE(dc.GetDibBits() != NULL);
        dc.FillSolidRect(&rc, FILL);
    }
    EXPECT_EQ(canvas.Count(rc, FILL), 256);
    {
        CUxBufferedDC dc(&canvas.dc(), &rc, UXBDC_BUFFER | UXBDC_MONOCHROME);
        ASSERT_TRUE(dc.HasBitmap());
        dc.FillSolidRect(&rc, RGB(0, 0, 0));
    }
    EXPECT_EQ(canvas.Count(rc, RGB(0, 0, 0)), 256);
    {
        CUxBufferedDC dc(&canvas.dc(), &rc, 0);
        EXPECT_FALSE(dc.IsBuffered());
        dc.FillSolidRect(5, 5, 1, 1, MARK);
        EXPECT_EQ(canvas.Pixel(5, 5), MARK);
        // Flush without copy detaches at once
        dc.Flush(false);
        EXPECT_TRUE(dc.GetTargetDC() == NULL);
    }
    EXPECT_EQ(canvas.Pixel(5, 5), MARK);
}
