/*
 * Keeps a bitmap and paints it stretched over the object's rectangle, with a white frame on the
 * sides chosen by style bits. CreatePicture sizes the bitmap from m_rect, so the rectangle must be
 * set first; without a bitmap Draw paints nothing.
 */
#include "chart/side/DrawPicture.h"
#include "chart/viewhost/KqView.h"

namespace {
enum : DWORD
{
    FRAME_LEFT = 0x100,
    FRAME_RIGHT = 0x200,
    FRAME_TOP = 0x400,
    FRAME_BOTTOM = 0x800,
    FRAME_ALL = 0xF00,
};

void Line(HDC hDC, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(hDC, x1, y1, NULL);
    ::LineTo(hDC, x2, y2);
}
} // namespace

CDrawPicture::CDrawPicture() : m_nModeFlags(0x800), m_hBitmap(NULL)
{
    // The style includes the four frame bits (0xF00), so a new picture has a full frame, but it
    // starts hidden.
    AddStyle(0xF42);
    m_cVisible = 0;
}

CDrawPicture::~CDrawPicture()
{
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
}

int CDrawPicture::CreatePicture(CKqView*, int nFlags)
{
    m_nModeFlags |= nFlags;
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
    HDC hScreen = ::GetDC(::GetDesktopWindow());
    // A width or height of 0 would yield a 1 by 1 monochrome bitmap, hence the minimum of 1.
    m_hBitmap = ::CreateCompatibleBitmap(hScreen, std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
    ::ReleaseDC(::GetDesktopWindow(), hScreen);
    return 1;
}

// With a DC it paints at once, clipped to m_rectRepaint; without one it marks the whole rectangle
// and leaves the painting to the view.
void CDrawPicture::Repaint(CKqView* pView, CDC* pDC)
{
    if (pView == NULL)
        return;
    if (pDC != NULL)
    {
        const int nSaved = ::SaveDC(pDC->m_hDC);
        ::IntersectClipRect(pDC->m_hDC, m_rectRepaint.left, m_rectRepaint.top, m_rectRepaint.right,
                            m_rectRepaint.bottom);
        Draw(pDC, 0, 0);
        ::RestoreDC(pDC->m_hDC, nSaved);
        return;
    }
    m_rectRepaint = m_rect;
    pView->OnObjectChanged(this);
}

// LineTo leaves out its end point, which explains the offsets. For a rectangle 10, 10, 50, 30 the
// sides run at x = 10 and 51 from y = 10 to 31, the top from x = 11 to 50, and the bottom at y =
// 32 from x = 10 to 51.
void CDrawPicture::DrawFrame(HDC hDC) const
{
    if (!(m_dwStyle & FRAME_ALL))
        return;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    int l = m_rect.left, t = m_rect.top, r = m_rect.right, b = m_rect.bottom;
    if (m_dwStyle & FRAME_LEFT)
    {
        Line(hDC, l, t, l, b + 2);
        l++;
    }
    if (m_dwStyle & FRAME_RIGHT)
    {
        Line(hDC, r + 1, t, r + 1, b + 2);
        r--;
    }
    if (m_dwStyle & FRAME_TOP)
        Line(hDC, l, t, r + 2, t);
    if (m_dwStyle & FRAME_BOTTOM)
        Line(hDC, l - 1, b + 2, r + 3, b + 2);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

void CDrawPicture::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible() || m_hBitmap == NULL)
        return;
    HDC hDC = pDC->m_hDC;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HDC hMem = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
    BITMAP bm;
    memset(&bm, 0, sizeof(bm));
    ::GetObjectA(m_hBitmap, sizeof(bm), &bm);
    ::StretchBlt(hDC, m_rect.left, m_rect.top, m_rect.Width() + 4, m_rect.Height() + 4, hMem, 0, 0, bm.bmWidth,
                 bm.bmHeight, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    // Drawn after the picture, which would otherwise cover the frame.
    DrawFrame(hDC);
    ::SetBkMode(hDC, nOldMode);
}
