// CUxGradientStrips: the stepped gradients a paint manager draws over and
// over (the icon column of every menu item, the faces of bars), kept as
// pictures: a gradient is drawn band by band once into a picture of its
// extent and copied from there after, one copy instead of a fill per band.
// Each painting thread keeps its own few pictures, the most recently used.
// Only targets where the copy gives the very pixels the bands give take
// part: display DCs in the text mapping mode drawing in true colour.
#pragma once
#include "fw/afxwin.h"

class CUxGradientStrips
{
public:
    CUxGradientStrips();
    ~CUxGradientStrips();

    // The thread's pictures.
    static CUxGradientStrips& ForThread();

    // Paints the gradient of PaintGradientRect into rc from a kept picture
    // (drawn first when none is kept); false when the target does not take
    // part or no picture could be made (nothing is drawn then).
    bool Paint(CDC& dc, const CRect& rc, COLORREF crFrom, COLORREF crTo, bool bVertical, UINT nSteps);

private:
    enum
    {
        STRIPS = 8,
        MAX_PIXELS = 64 * 1024,   // a larger gradient is painted band by band
        MIN_ACROSS = 32,          // rows (columns) a new strip holds at least
    };
    struct Strip
    {
        HDC hDC;
        HBITMAP hBitmap;
        HGDIOBJ hOld;
        COLORREF crFrom, crTo;
        bool bVertical;
        UINT nSteps;
        int nBits;
        int nExtent;   // along the gradient
        int nAcross;   // rows (columns) held across it
        DWORD dwUsed;
    };
    void Free(Strip& strip);
    // A strip of the gradient holding at least nAcross rows across it;
    // null when none could be made.
    Strip* Find(CDC& dc, COLORREF crFrom, COLORREF crTo, bool bVertical, UINT nSteps, int nBits, int nExtent,
                int nAcross);

    CUxGradientStrips(const CUxGradientStrips&) = delete;
    CUxGradientStrips& operator=(const CUxGradientStrips&) = delete;

    Strip m_strips[STRIPS];
    DWORD m_dwClock;
};

// The bands of a gradient of PaintGradientRect, one fill each (what a strip
// holds; PaintGradientRect paints them itself where no strip serves).
void PaintGradientBands(CDC& dc, const RECT& rc, COLORREF crFrom, COLORREF crTo, bool bVertical, UINT nSteps);
