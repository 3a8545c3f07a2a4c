#include "uilib/theme/UxHls.h"

namespace {

double HueChannel(double m1, double m2, double h)
{
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    if (6 * h < 1)
        return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

double Move(double x, double d)
{
    if (d > 0)
        x += d * (1 - x);
    else if (d < 0)
        x *= 1 + d;
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// Truncates, as the looks' colours are defined; the small allowance keeps a
// value that is a whole number in exact arithmetic from losing one step to
// the rounding of doubles, so that a zero delta gives the colour back.
int Channel(double v)
{
    int n = (int)(v * 255 + 1e-7);
    return n < 0 ? 0 : (n > 255 ? 255 : n);
}

} // namespace

UxHls UxRgbToHls(COLORREF cr)
{
    const double r = GetRValue(cr) / 255.0, g = GetGValue(cr) / 255.0, b = GetBValue(cr) / 255.0;
    const double mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const double mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    UxHls hls = {0, (mx + mn) / 2, 0};
    if (mx == mn)
        return hls;
    const double d = mx - mn;
    hls.s = hls.l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        hls.h = (g - b) / d;
    else if (g == mx)
        hls.h = 2 + (b - r) / d;
    else
        hls.h = 4 + (r - g) / d;
    hls.h /= 6;
    if (hls.h < 0)
        hls.h += 1;
    return hls;
}

COLORREF UxHlsToRgb(const UxHls& hls)
{
    if (hls.s == 0)
    {
        const int v = Channel(hls.l);
        return RGB(v, v, v);
    }
    const double m2 = hls.l <= 0.5 ? hls.l * (1 + hls.s) : hls.l + hls.s - hls.l * hls.s;
    const double m1 = 2 * hls.l - m2;
    return RGB(Channel(HueChannel(m1, m2, hls.h + 1.0 / 3.0)), Channel(HueChannel(m1, m2, hls.h)),
        Channel(HueChannel(m1, m2, hls.h - 1.0 / 3.0)));
}

COLORREF AdjustHLS(COLORREF cr, double dH, double dL, double dS)
{
    UxHls hls = UxRgbToHls(cr);
    hls.h = Move(hls.h, dH);
    hls.l = Move(hls.l, dL);
    hls.s = Move(hls.s, dS);
    return UxHlsToRgb(hls);
}
