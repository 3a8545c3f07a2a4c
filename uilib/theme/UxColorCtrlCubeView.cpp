// The colour control's RGB and CMY cubes.
#include "uilib/theme/UxColorCtrlCubeView.h"
#include "uilib/theme/UxColorCtrlGradientView.h"

namespace {

// Accepts the limits in either order: Clamp(12, 10, 0) gives 10.
int Clamp(int v, int lo, int hi)
{
    if (lo > hi)
    {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

// DIB pixels hold red in the high byte and COLORREF holds it in the low one, so red is 0xFF0000 as
// a pixel and 0x0000FF as a COLORREF. ToPixel is the inverse.
COLORREF FromPixel(DWORD px)
{
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

DWORD ToPixel(COLORREF clr)
{
    return ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | GetBValue(clr);
}

} // namespace

CUxColorCtrl::CubeView::CubeView(int nKind)
    : m_nKind(nKind), m_hCube(NULL), m_pBits(NULL), m_rcSquare(0, 0, 0, 0), m_nMargin(5), m_sizeHandleHalf(4, 4)
{
}

CUxColorCtrl::CubeView::~CubeView()
{
    ReleaseCache();
}

// Deleting the DIB section also frees its pixel memory, so m_pBits must be cleared with the
// handle; BitmapColor relies on that. A handle drag in progress ends too.
void CUxColorCtrl::CubeView::ReleaseCache()
{
    if (m_hCube != NULL)
        ::DeleteObject(m_hCube);
    m_hCube = NULL;
    m_pBits = NULL;
    m_nState = STATE_IDLE;
}

void CUxColorCtrl::CubeView::Channels(COLORREF clr, int& c1, int& c2, int& c3) const
{
    // Kind 7 works in CMY. The conversion is its own inverse, so FromChannels undoes this.
    const COLORREF c = m_nKind == 7 ? RGBtoCMY(clr) : clr;
    c1 = GetRValue(c);
    c2 = GetGValue(c);
    c3 = GetBValue(c);
}

COLORREF CUxColorCtrl::CubeView::FromChannels(int c1, int c2, int c3) const
{
    const COLORREF c = RGB(c1, c2, c3);
    return m_nKind == 7 ? CMYtoRGB(c) : c;
}

// Centres a square in the area inside the margin and derives the axis ends from it. The lower axes
// fall one pixel for every two across: with a side of 200 at the origin, the centre is (100,100),
// the top (100,0) and the lower ends (0,150) and (200,150). The old bitmap must be released before
// BuildBitmap overwrites its handle, and the points must be set before ComputeHandles.
void CUxColorCtrl::CubeView::Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly)
{
    ViewBase::Layout(pDC, pPalette, cx, cy, bResizeOnly);
    ReleaseCache();
    CRect rc(0, 0, m_cx, m_cy);
    rc.DeflateRect(m_nMargin, m_nMargin);
    const int n = rc.Width() < rc.Height() ? rc.Width() : rc.Height();
    m_rcSquare.SetRect(rc.left + (rc.Width() - n) / 2, rc.top + (rc.Height() - n) / 2, 0, 0);
    m_rcSquare.right = m_rcSquare.left + (n > 1 ? n : 1);
    m_rcSquare.bottom = m_rcSquare.top + (n > 1 ? n : 1);
    if (m_rcSquare.Width() % 4 != 0)
        m_rcSquare.right -= 3;
    if (m_rcSquare.Height() % 4 != 0)
        m_rcSquare.bottom -= 3;
    // A side of 1 to 3 has just been reduced to zero or less. One pixel is the minimum that still
    // gives a valid bitmap.
    if (m_rcSquare.right <= m_rcSquare.left)
        m_rcSquare.right = m_rcSquare.left + 1;
    if (m_rcSquare.bottom <= m_rcSquare.top)
        m_rcSquare.bottom = m_rcSquare.top + 1;
    const int q = m_rcSquare.Height() / 4;
    m_ptTop = CPoint(m_rcSquare.left + m_rcSquare.Width() / 2, m_rcSquare.top);
    m_ptLowerLeft = CPoint(m_rcSquare.left, m_rcSquare.bottom - q);
    m_ptLowerRight = CPoint(m_rcSquare.right, m_rcSquare.bottom - q);
    m_ptCentre = m_rcSquare.CenterPoint();
    BuildBitmap();
    ComputeHandles();
}

// Paints the three faces on white, each with one channel at 0. On failure the pixel pointer or
// handle stays null, and the users of the bitmap check for that.
void CUxColorCtrl::CubeView::BuildBitmap()
{
    const int cx = m_rcSquare.Width(), cy = m_rcSquare.Height();
    BITMAPINFO bi;
    memset(&bi, 0, sizeof(bi));
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    // The negative height makes the bitmap top-down, so pixel (x, y) is at y * cx + x; 32-bit rows
    // need no padding.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pv = NULL;
    m_hCube = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &pv, NULL, 0);
    m_pBits = (DWORD*)pv;
    if (m_hCube == NULL || m_pBits == NULL)
        return;
    for (int i = 0; i < cx * cy; i++)
        m_pBits[i] = 0xFFFFFF;
    const int s = cy / 2, xc = cx / 2;
    // A one-pixel square has s = 0, which Value would divide by.
    if (s <= 0)
        return;
    // The loops run up to s inclusive and step just outside the bitmap at the edges, so writes are
    // clipped here.
    auto Set = [&](int x, int y, COLORREF clr) {
        if (x >= 0 && x < cx && y >= 0 && y < cy)
            m_pBits[y * cx + x] = ToPixel(clr);
    };
    auto Value = [s](int t) { return t * 255 / s; };
    for (int i = 0; i <= s; i++)
        for (int j = 0; j <= s; j++)
        {
            // Left face: i climbs along channel 1 and j runs left along channel 2, dropping a
            // pixel every second step. With a side of 200, i = 50 and j = 40 write (59, 70) with
            // channels 127, 102 and 0. The next line mirrors this for channel 3.
            Set(xc - j - 1, s + j / 2 - i, FromChannels(Value(i), Value(j), 0));
            Set(xc + j, s + j / 2 - i, FromChannels(Value(i), 0, Value(j)));
        }
    for (int j = 0; j <= s; j++)
        for (int e = 0; e <= s; e++)
        {
            const COLORREF clr = FromChannels(0, Value(j), Value(e));
            Set(xc - j + e, s + j / 2 + e / 2, clr);
            // Halving j and e separately skips one pixel in four on the lower face; writing the
            // left neighbour as well closes these holes.
            Set(xc - j + e - 1, s + j / 2 + e / 2, clr);
        }
}

COLORREF CUxColorCtrl::CubeView::BitmapColor(int x, int y) const
{
    const int bx = x - m_rcSquare.left, by = y - m_rcSquare.top;
    if (m_pBits == NULL || bx < 0 || by < 0 || bx >= m_rcSquare.Width() || by >= m_rcSquare.Height())
        return RGB(255, 255, 255);
    return FromPixel(m_pBits[by * m_rcSquare.Width() + bx]);
}

// Places each handle along its axis in proportion to its channel. With half = 100, a second
// channel of 51 puts its handle 20 pixels left of the centre and 10 below.
void CUxColorCtrl::CubeView::ComputeHandles()
{
    int c1, c2, c3;
    Channels(m_clr, c1, c2, c3);
    const int half = m_rcSquare.Height() / 2;
    const CPoint c = m_ptCentre;
    m_ptHandles[0] = CPoint(c.x, c.y - c1 * half / 255);
    m_ptHandles[1] = CPoint(c.x - c2 * half / 255, c.y + c2 * half / 510);
    m_ptHandles[2] = CPoint(c.x + c3 * half / 255, c.y + c3 * half / 510);
    // the sub-cube's other corners
    m_ptCorners[0] = m_ptHandles[1] + (m_ptHandles[0] - c);
    // Corners are sums of the handles' offsets from the centre; the last one adds all three and so
    // stands for the whole colour.
    m_ptCorners[1] = m_ptHandles[2] + (m_ptHandles[0] - c);
    m_ptCorners[2] = m_ptHandles[1] + (m_ptHandles[2] - c);
    m_ptCorners[3] = m_ptCorners[2] + (m_ptHandles[0] - c);
}

void CUxColorCtrl::CubeView::SetRGB(COLORREF clr)
{
    ViewBase::SetRGB(clr);
    // The handles are derived from m_clr, so they are recomputed after every colour change.
    ComputeHandles();
}

// Reverses ComputeHandles for one channel, reading only y for the first handle and only x for the
// others. With the centre at x = 100 and the left end at 0, x = 80 gives -20 * 255 / -100 = 51.
// Clamping holds the handle on its axis, and the inequality tests avoid dividing by zero in a tiny
// square.
void CUxColorCtrl::CubeView::DragHandle(int x, int y)
{
    int c1, c2, c3;
    Channels(m_clr, c1, c2, c3);
    const CPoint c = m_ptCentre;
    switch (m_nState)
    {
    case STATE_HANDLE1:
        if (m_ptTop.y != c.y)
            c1 = (Clamp(y, m_ptTop.y, c.y) - c.y) * 255 / (m_ptTop.y - c.y);
        break;
    case STATE_HANDLE2:
        if (m_ptLowerLeft.x != c.x)
            c2 = (Clamp(x, m_ptLowerLeft.x, c.x) - c.x) * 255 / (m_ptLowerLeft.x - c.x);
        break;
    case STATE_HANDLE3:
        if (m_ptLowerRight.x != c.x)
            c3 = (c.x - Clamp(x, c.x, m_ptLowerRight.x)) * 255 / (c.x - m_ptLowerRight.x);
        break;
    default:
        return;
    }
    SetRGB(FromChannels(Clamp(c1, 0, 255), Clamp(c2, 0, 255), Clamp(c3, 0, 255)));
}

void CUxColorCtrl::CubeView::OnLButtonDown(UINT nFlags, int x, int y)
{
    // Handles are tested before the faces they lie on. Where several coincide, as all three do at
    // the centre when every channel is 0, the lowest number wins.
    for (int n = 0; n < 3; n++)
        if (abs(x - m_ptHandles[n].x) <= m_sizeHandleHalf.cx && abs(y - m_ptHandles[n].y) <= m_sizeHandleHalf.cy)
        {
            m_nState = STATE_HANDLE1 + n;
            DragHandle(x, y);
            return;
        }
    if (CUxColorCtrl::GradientView::FillBlock() != 1)
        return;   // at 8 bits or fewer the faces pick nothing
    const int q = m_rcSquare.Height() / 4;
    const CRect& r = m_rcSquare;
    // The order of the faces matters: the index f tells the Ctrl branch below which channel the
    // face lacks.
    const POINT faces[3][4] = {
        {{r.left, r.bottom - q}, {r.left, r.top + q}, {m_ptCentre.x, r.top}, {m_ptCentre.x, m_ptCentre.y}},
        {{r.right, r.bottom - q}, {r.right, r.top + q}, {m_ptCentre.x, r.top}, {m_ptCentre.x, m_ptCentre.y}},
        {{r.left, r.bottom - q}, {m_ptCentre.x, r.bottom}, {r.right, r.bottom - q}, {m_ptCentre.x, m_ptCentre.y}},
    };
    for (int f = 0; f < 3; f++)
    {
        HRGN hRgn = ::CreatePolygonRgn(faces[f], 4, WINDING);
        const bool bIn = hRgn != NULL && ::PtInRegion(hRgn, x, y);
        if (hRgn != NULL)
            ::DeleteObject(hRgn);
        if (!bIn)
            continue;
        const COLORREF clrPixel = BitmapColor(x, y);
        // White means no face was hit; BitmapColor also returns it when there is no bitmap, so the
        // colour then stays as it is.
        if (clrPixel == RGB(255, 255, 255))
            return;
        int p1, p2, p3, c1, c2, c3;
        // The missing channel reads as 0 from the face, so without Ctrl a pick also resets that
        // channel.
        Channels(clrPixel, p1, p2, p3);
        Channels(m_clr, c1, c2, c3);
        if (nFlags & MK_CONTROL)
        {
            // the channel the face does not show stays
            if (f == 0)
                p3 = c3;
            else if (f == 1)
                p2 = c2;
            else
                p1 = c1;
        }
        SetRGB(FromChannels(p1, p2, p3));
        return;
    }
}

void CUxColorCtrl::CubeView::OnMouseMove(UINT nFlags, int x, int y)
{
    // Only handles can be dragged: a press on a face picks once and sets no handle state.
    if ((nFlags & MK_LBUTTON) && m_nState >= STATE_HANDLE1 && m_nState <= STATE_HANDLE3)
        DragHandle(x, y);
}

void CUxColorCtrl::CubeView::Paint(CDC* pDC, CPalette*)
{
    // ReleaseCache may have dropped the bitmap since the last layout; it is rebuilt from the
    // stored square.
    if (m_hCube == NULL)
        BuildBitmap();
    if (m_hCube != NULL)
    {
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), m_hCube);
        // White is passed because BuildBitmap filled the area off the faces with it. Afterwards
        // the old bitmap is selected back, so that m_hCube can be deleted later.
        CUxColorCtrl::GradientView::TransparentBlit(pDC, m_rcSquare.left, m_rcSquare.top, m_rcSquare.Width(),
            m_rcSquare.Height(), &mem, RGB(255, 255, 255));
        ::SelectObject(mem.GetSafeHdc(), hOld);
    }
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* pOld = pDC->SelectObject(&black);
    for (const CPoint& pt : {m_ptTop, m_ptLowerLeft, m_ptLowerRight})
    {
        pDC->MoveTo(m_ptCentre);
        pDC->LineTo(pt);
    }
    pDC->SelectObject(&white);
    const CPoint& h1 = m_ptHandles[0];
    const CPoint& h2 = m_ptHandles[1];
    const CPoint& h3 = m_ptHandles[2];
    // Nine of the sub-cube's twelve edges. The other three run from the centre to the handles and
    // coincide with the black axes.
    const POINT edges[][2] = {{h1, m_ptCorners[0]}, {h1, m_ptCorners[1]}, {h2, m_ptCorners[0]}, {h2, m_ptCorners[2]},
        {h3, m_ptCorners[1]}, {h3, m_ptCorners[2]}, {m_ptCorners[0], m_ptCorners[3]},
        {m_ptCorners[1], m_ptCorners[3]}, {m_ptCorners[2], m_ptCorners[3]}};
    for (const auto& e : edges)
    {
        pDC->MoveTo(e[0]);
        pDC->LineTo(e[1]);
    }
    pDC->SelectObject(pOld);
    CBrush frame(RGB(0, 0, 0));
    for (const CPoint& pt : m_ptHandles)
    {
        // The frame covers 9 by 9 pixels, the same area that OnLButtonDown accepts with
        // m_sizeHandleHalf; a change to one needs the other.
        CRect rc(pt.x - 4, pt.y - 4, pt.x + 5, pt.y + 5);
        pDC->FrameRect(&rc, &frame);
    }
}
