// Shared helpers of the library's painter tests: a memory DC over a 24-bit
// top-down DIB section whose pixels the tests read, and the installation of
// a look by run-time class.
#pragma once
#include "fw/afxwin.h"
#include "support/BmpBytes.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include <gtest/gtest.h>
#include <string>

class UxCanvas24
{
public:
    UxCanvas24(int cx, int cy, COLORREF crBackground = RGB(255, 255, 255)) : m_cx(cx), m_cy(cy)
    {
        void* pBits = NULL;
        m_bitmap.Attach(testsupport::CreateTopDownDib(cx, cy, 24, &pBits));
        m_pBits = (BYTE*)pBits;
        m_nStride = (cx * 3 + 3) & ~3;
        m_dc.CreateCompatibleDC(NULL);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, crBackground);
    }
    ~UxCanvas24() { m_dc.SelectObject(m_pOld); }

    CDC& dc() { return m_dc; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    COLORREF Pixel(int x, int y) const
    {
        ::GdiFlush();
        const BYTE* p = m_pBits + y * m_nStride + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Pixels of the rectangle that have (bEqual) or lack the colour.
    int Count(const RECT& rc, COLORREF cr, bool bEqual = true) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                if ((Pixel(x, y) == cr) == bEqual)
                    n++;
        return n;
    }
    HBITMAP Bitmap() { return (HBITMAP)m_bitmap.GetSafeHandle(); }

private:
    int m_cx, m_cy, m_nStride;
    BYTE* m_pBits;
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_pOld;
};

inline std::string UxHex(COLORREF cr)
{
    char sz[32];
    wsprintfA(sz, "RGB(%d, %d, %d)", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return sz;
}

// Installs the look and returns it.
inline CUxPaintManager* UxInstallLook(CRuntimeClass* pClass)
{
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    EXPECT_TRUE(holder.InstallPaintManagerByClass(pClass));
    return holder.GetInstalled();
}

// The folder of the test's executable, with a trailing backslash.
inline std::string UxExeFolder()
{
    char sz[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string s(sz);
    return s.substr(0, s.rfind('\\') + 1);
}
