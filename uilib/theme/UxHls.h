// Hue, lightness and saturation of the flat looks: doubles in 0..1, used to
// derive the looks' colours from the system and taskband colours.
#pragma once
#include "fw/FwDefs.h"

struct UxHls
{
    double h, l, s;
};

UxHls UxRgbToHls(COLORREF cr);
COLORREF UxHlsToRgb(const UxHls& hls);
// Moves each of H, L and S by its delta: d > 0 moves x to x + d * (1 - x)
// (toward 1), d < 0 to x * (1 + d) (toward 0), 0 leaves it; results clamp
// to 0..1. So dL 0.7 moves the lightness 70 % of the way to white.
COLORREF AdjustHLS(COLORREF cr, double dH, double dL, double dS);
