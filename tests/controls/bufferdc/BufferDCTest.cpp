// The off-screen drawing context: buffered on screen, direct on a printer.
#include "controls/BufferDC.h"
#include <gtest/gtest.h>

namespace {

// A 40x30 memory DC with a 32-bit bitmap, filled white.
class Canvas
{
public:
    Canvas()
    {
        m_dc.CreateCompatibleDC(NULL);
        m_bitmap.Attach(::CreateBitmap(40, 30, 1, 32, NULL));
        m_pOld = m_dc.SelectObject(&m_bitmap);
        CRect all(0, 0, 40, 30);
        m_dc.FillSolidRect(&all, RGB(255, 255, 255));
    }
    ~Canvas() { m_dc.SelectObject(m_pOld); }
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld;
};

} // namespace

TEST(BufferDC, DrawsOffScreenInTargetCoordinatesAndCopiesTheClipBoxBack)
{
    Canvas canvas;
    CRgn clip;
    clip.CreateRectRgn(10, 5, 30, 25);
    canvas.m_dc.SelectClipRgn(&clip);
    {
        CBufferDC dc(&canvas.m_dc);
        EXPECT_EQ(1, dc.IsBuffered());
        EXPECT_EQ(CRect(10, 5, 30, 25), CRect(dc.GetClipRect()));
        CRect clipBox(10, 5, 30, 25);
        dc.FillSolidRect(&clipBox, RGB(0, 0, 255));
        CRect box(12, 7, 14, 9);
        dc.FillSolidRect(&box, RGB(255, 0, 0));
        // Nothing reaches the target before the buffer goes.
        EXPECT_EQ(RGB(255, 255, 255), canvas.m_dc.GetPixel(12, 7));
        EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(12, 7));
    }
    canvas.m_dc.SelectClipRgn(NULL);
    EXPECT_EQ(RGB(255, 0, 0), canvas.m_dc.GetPixel(12, 7));
    EXPECT_EQ(RGB(255, 0, 0), canvas.m_dc.GetPixel(13, 8));
    EXPECT_EQ(RGB(0, 0, 255), canvas.m_dc.GetPixel(14, 9));
    EXPECT_EQ(RGB(0, 0, 255), canvas.m_dc.GetPixel(29, 24));
    // Outside the clip box the target keeps its pixels.
    EXPECT_EQ(RGB(255, 255, 255), canvas.m_dc.GetPixel(5, 2));
}

TEST(BufferDC, APrintingTargetIsDrawnOnDirectly)
{
    Canvas canvas;
    canvas.m_dc.m_bPrinting = TRUE;
    {
        CBufferDC dc(&canvas.m_dc);
        EXPECT_EQ(0, dc.IsBuffered());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(canvas.m_dc.m_hDC, dc.m_hDC);
        CRect box(1, 1, 3, 3);
        dc.FillSolidRect(&box, RGB(0, 0, 255));
        EXPECT_EQ(RGB(0, 0, 255), canvas.m_dc.GetPixel(1, 1));
    }
    // The borrowed handle still works after the buffer is gone.
    EXPECT_EQ(RGB(0, 0, 255), canvas.m_dc.GetPixel(2, 2));
}

TEST(BufferDC, AnEmptyClipBoxCopiesNothingBack)
{
    Canvas canvas;
    CRgn clip;
    clip.CreateRectRgn(0, 0, 0, 0);
    canvas.m_dc.SelectClipRgn(&clip);
    {
        CBufferDC dc(&canvas.m_dc);
        EXPECT_TRUE(::IsRectEmpty(&dc.GetClipRect()));
        CRect box(0, 0, 40, 30);
        dc.FillSolidRect(&box, RGB(0, 0, 0));
    }
    canvas.m_dc.SelectClipRgn(NULL);
    EXPECT_EQ(RGB(255, 255, 255), canvas.m_dc.GetPixel(0, 0));
}
