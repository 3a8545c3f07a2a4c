#include "uilib/theme/UxGradientStrips.h"
#include "uilib/theme/UxDrawHelpers.h"

CUxGradientStrips::CUxGradientStrips() : m_dwClock(0)
{
    memset(m_strips, 0, sizeof(m_strips));
}

CUxGradientStrips::~CUxGradientStrips()
{
    for (Strip& strip : m_strips)
        Free(strip);
}

CUxGradientStrips& CUxGradientStrips::ForThread()
{
    static thread_local CUxGradientStrips t_strips;
    return t_strips;
}

void CUxGradientStrips::Free(Strip& strip)
{
    if (strip.hDC != NULL)
    {
        ::SelectObject(strip.hDC, strip.hOld);
        ::DeleteDC(strip.hDC);
    }
    if (strip.hBitmap != NULL)
        ::DeleteObject(strip.hBitmap);
    memset(&strip, 0, sizeof(strip));
}

CUxGradientStrips::Strip* CUxGradientStrips::Find(CDC& dc, COLORREF crFrom, COLORREF crTo, bool bVertical,
                                                  UINT nSteps, int nBits, int nExtent, int nAcross)
{
    Strip* pVictim = NULL;
    for (Strip& strip : m_strips)
    {
        if (strip.hDC != NULL && strip.crFrom == crFrom && strip.crTo == crTo && strip.bVertical == bVertical &&
            strip.nSteps == nSteps && strip.nBits == nBits && strip.nExtent == nExtent && strip.nAcross >= nAcross)
            return &strip;
        if (pVictim == NULL || (pVictim->hDC != NULL && (strip.hDC == NULL || strip.dwUsed < pVictim->dwUsed)))
            pVictim = &strip;
    }
    // A new strip in place of the least recently used one; a strip of the
    // same gradient that was too narrow grows by being made again.
    Strip& strip = *pVictim;
    Free(strip);
    // Kept a little wider than asked, so that items of a few heights share
    // one strip.
    if (nAcross < MIN_ACROSS && (long long)nExtent * MIN_ACROSS <= MAX_PIXELS)
        nAcross = MIN_ACROSS;
    const int cx = bVertical ? nAcross : nExtent;
    const int cy = bVertical ? nExtent : nAcross;
    HDC hDC = ::CreateCompatibleDC(dc.GetSafeHdc());
    HBITMAP hBitmap = hDC != NULL ? ::CreateCompatibleBitmap(dc.GetSafeHdc(), cx, cy) : NULL;
    if (hBitmap == NULL)
    {
        if (hDC != NULL)
            ::DeleteDC(hDC);
        return NULL;
    }
    strip.hDC = hDC;
    strip.hBitmap = hBitmap;
    strip.hOld = ::SelectObject(hDC, hBitmap);
    strip.crFrom = crFrom;
    strip.crTo = crTo;
    strip.bVertical = bVertical;
    strip.nSteps = nSteps;
    strip.nBits = nBits;
    strip.nExtent = nExtent;
    strip.nAcross = nAcross;
    CDC* pStripDC = CDC::FromHandle(hDC);
    PaintGradientBands(*pStripDC, CRect(0, 0, cx, cy), crFrom, crTo, bVertical, nSteps);
    return &strip;
}

bool CUxGradientStrips::Paint(CDC& dc, const CRect& rc, COLORREF crFrom, COLORREF crTo, bool bVertical,
                              UINT nSteps)
{
    const int nExtent = bVertical ? rc.Height() : rc.Width();
    const int nAcross = bVertical ? rc.Width() : rc.Height();
    if (nExtent <= 0 || nAcross <= 0 || (long long)nExtent * nAcross > MAX_PIXELS)
        return false;
    // The pixels' bits: of the picture a memory DC draws into, else of the
    // device. Only true colour takes part (a copy could round a colour
    // otherwise than a fill). The device is asked only when needed: under
    // Wine its depth is a trip to the window server.
    int nBits = 0;
    if (::GetObjectType(dc.GetSafeHdc()) == OBJ_MEMDC)
    {
        BITMAP bm;
        HGDIOBJ hPicture = ::GetCurrentObject(dc.GetSafeHdc(), OBJ_BITMAP);
        nBits = hPicture != NULL && ::GetObject(hPicture, sizeof(bm), &bm) != 0 ? bm.bmBitsPixel * bm.bmPlanes : 0;
    }
    else
        nBits = dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES);
    if (nBits < 24 || dc.GetDeviceCaps(TECHNOLOGY) != DT_RASDISPLAY || dc.GetMapMode() != MM_TEXT ||
        ::GetGraphicsMode(dc.GetSafeHdc()) != GM_COMPATIBLE)
        return false;
    Strip* pStrip = Find(dc, crFrom, crTo, bVertical, nSteps, nBits, nExtent, nAcross);
    if (pStrip == NULL)
        return false;
    pStrip->dwUsed = ++m_dwClock;
    return ::BitBlt(dc.GetSafeHdc(), rc.left, rc.top, rc.Width(), rc.Height(), pStrip->hDC, 0, 0, SRCCOPY) != FALSE;
}
