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

namespace {

// A shown 60x40 window and its own DC, the target of a screen paint.
class ScreenTarget
{
public:
    ScreenTarget()
    {
        m_hWnd = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 40, 60,
                                   40, NULL, NULL, NULL, NULL);
        m_dc.Attach(::GetDC(m_hWnd));
    }
    ~ScreenTarget()
    {
        ::ReleaseDC(m_hWnd, m_dc.Detach());
        ::DestroyWindow(m_hWnd);
    }
    HWND m_hWnd;
    CDC m_dc;
};

} // namespace

TEST(BufferDC, ScreenPaintsShareOneKeptBufferThatStartsEachPaintAfresh)
{
    ScreenTarget target;
    ASSERT_NE(nullptr, target.m_dc.m_hDC);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 30, 20);
    target.m_dc.SelectClipRgn(&clip);
    HDC hKept = NULL;
    {
        CBufferDC dc(&target.m_dc);
        ASSERT_TRUE(dc.IsKeptBuffer());
        hKept = dc.m_hDC;
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(29, 19));
        // A paint that leaves its state behind.
        dc.SetTextColor(RGB(1, 2, 3));
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(::GetStockObject(ANSI_FIXED_FONT));
        CRect all(0, 0, 30, 20);
        dc.FillSolidRect(&all, RGB(255, 0, 0));
        ::SetTextAlign(dc.m_hDC, TA_RIGHT | TA_BOTTOM);
        dc.ExcludeClipRect(0, 0, 30, 20);
    }
    EXPECT_EQ(RGB(255, 0, 0), target.m_dc.GetPixel(29, 19));
    // A larger clip box: the same DC, black again, in its first state, and
    // clipped to the new box as a bitmap of that size would be.
    target.m_dc.SelectClipRgn(NULL);
    {
        CBufferDC dc(&target.m_dc);
        ASSERT_TRUE(dc.IsKeptBuffer());
        EXPECT_EQ(hKept, dc.m_hDC);
        EXPECT_EQ(CRect(0, 0, 60, 40), CRect(dc.GetClipRect()));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(10, 10));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(59, 39));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetTextColor());
        EXPECT_EQ(OPAQUE, dc.GetBkMode());
        EXPECT_EQ(::GetStockObject(SYSTEM_FONT), ::GetCurrentObject(dc.m_hDC, OBJ_FONT));
        EXPECT_EQ((UINT)(TA_LEFT | TA_TOP), ::GetTextAlign(dc.m_hDC));
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(CRect(0, 0, 60, 40), box);
        CRect corner(50, 30, 60, 40);
        dc.FillSolidRect(&corner, RGB(0, 0, 255));
    }
    EXPECT_EQ(RGB(0, 0, 255), target.m_dc.GetPixel(59, 39));
    EXPECT_EQ(RGB(0, 0, 0), target.m_dc.GetPixel(29, 19));
    // A smaller box again: clipped to it, though the kept bitmap is larger.
    clip.SetRectRgn(10, 10, 20, 20);
    target.m_dc.SelectClipRgn(&clip);
    {
        CBufferDC dc(&target.m_dc);
        ASSERT_TRUE(dc.IsKeptBuffer());
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(CRect(10, 10, 20, 20), box);
    }
}

TEST(BufferDC, APaintInsideAPaintGetsABufferOfItsOwn)
{
    ScreenTarget outer, inner;
    {
        CBufferDC first(&outer.m_dc);
        ASSERT_TRUE(first.IsKeptBuffer());
        CRect all(0, 0, 60, 40);
        first.FillSolidRect(&all, RGB(0, 255, 0));
        {
            CBufferDC second(&inner.m_dc);
            EXPECT_EQ(1, second.IsBuffered());
            EXPECT_FALSE(second.IsKeptBuffer());
            EXPECT_NE(first.m_hDC, second.m_hDC);
            second.FillSolidRect(&all, RGB(255, 255, 0));
        }
        EXPECT_EQ(RGB(255, 255, 0), inner.m_dc.GetPixel(5, 5));
        // The outer drawing is untouched by the inner paint.
        EXPECT_EQ(RGB(0, 255, 0), first.GetPixel(5, 5));
    }
    EXPECT_EQ(RGB(0, 255, 0), outer.m_dc.GetPixel(5, 5));
    // Once free, the kept buffer serves the next paint again.
    CBufferDC again(&inner.m_dc);
    EXPECT_TRUE(again.IsKeptBuffer());
}
