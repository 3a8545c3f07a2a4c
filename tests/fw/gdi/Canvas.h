// A memory DC over a 32-bit top-down DIB section whose pixels the tests read.
#pragma once
#include "fw/afxgdi.h"
#include "support/BmpBytes.h"
#include "support/PngWriter.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>

class Canvas
{
public:
    Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
        : m_nWidth(width), m_nHeight(height)
    {
        void* pBits = NULL;
        m_bitmap.Attach(testsupport::CreateTopDownDib(width, height, 32, &pBits));
        m_pBits = (DWORD*)pBits;
        m_dc.CreateCompatibleDC(NULL);
        // The DC's first bitmap by its handle: the object SelectObject gives
        // back is a temporary one, gone with the temporary maps.
        m_hOldBitmap = m_dc.SelectObject(&m_bitmap)->GetSafeHandle();
        m_dc.FillSolidRect(0, 0, width, height, background);
    }
    ~Canvas() { m_dc.SelectObject(m_hOldBitmap); }

    CDC& dc() { return m_dc; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    COLORREF Pixel(int x, int y) const
    {
        ::GdiFlush();
        DWORD v = m_pBits[y * m_nWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    // Pixels of the rectangle (clipped to the canvas) for which pred holds.
    int Count(const RECT& rc, const std::function<bool(COLORREF)>& pred) const
    {
        int n = 0;
        for (int y = std::max(0L, rc.top); y < std::min((LONG)m_nHeight, rc.bottom); ++y)
            for (int x = std::max(0L, rc.left); x < std::min((LONG)m_nWidth, rc.right); ++x)
                if (pred(Pixel(x, y)))
                    ++n;
        return n;
    }
    int CountColour(const RECT& rc, COLORREF cr) const
    {
        return Count(rc, [cr](COLORREF c) { return c == cr; });
    }
    int CountNot(const RECT& rc, COLORREF cr) const
    {
        return Count(rc, [cr](COLORREF c) { return c != cr; });
    }

    // For a look at what a failing test drew.
    void Save(const std::string& name)
    {
        RECT rc = { 0, 0, m_nWidth, m_nHeight };
        testsupport::SaveDCAreaAsPng(m_dc.m_hDC, rc, name + ".png");
    }

private:
    int m_nWidth, m_nHeight;
    CBitmap m_bitmap;   // declared before the DC: destroyed after it
    CDC m_dc;
    HGDIOBJ m_hOldBitmap = NULL;
    DWORD* m_pBits = NULL;
};

// Saves the canvas under the test's name when the test failed.
inline void SaveIfFailed(Canvas& canvas)
{
    if (::testing::Test::HasFailure())
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        canvas.Save(std::string(info->test_suite_name()) + "." + info->name());
    }
}
