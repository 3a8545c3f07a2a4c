// HLS colour conversions of the XP look.
#include "controls/HlsColor.h"

#include <algorithm>

// Lightness is the mean of the largest and smallest channel, hue follows from the largest. Pure
// blue (0, 0, 255) gives hue 240 degrees, lightness byte 127 (127.5 truncated) and saturation 255.
DWORD RGBToHLS(COLORREF crColor)
{
    const int r = GetRValue(crColor);
    const int g = GetGValue(crColor);
    const int b = GetBValue(crColor);
    const int nMax = std::max(std::max(r, g), b);
    const int nMin = std::min(std::min(r, g), b);

    const float fSum = (float)(nMax + nMin);
    const float fDiff = (float)(nMax - nMin);
    const float fL = fSum * (1.0f / 510.0f);
    float fH = 0.0f;
    float fS = 0.0f;
    // Greys have no difference to divide by; they keep hue 0 and saturation 0.
    if (nMax != nMin)
    {
        const float rc = (float)(nMax - r) / fDiff;
        const float gc = (float)(nMax - g) / fDiff;
        const float bc = (float)(nMax - b) / fDiff;
        fS = fL <= 0.5f ? fDiff / fSum : fDiff / (510.0f - fSum);
        // the last matching channel wins
        if (r == nMax)
            fH = (bc + 6.0f - gc) * 60.0f;
        if (g == nMax)
            fH = (rc + 2.0f - bc) * 60.0f;
        if (b == nMax)
            fH = (gc + 4.0f - rc) * 60.0f;
        // The red sector is computed with an offset of 6 to stay positive: (255, 128, 0) gives
        // about 390 degrees, which wraps to 30.
        if (fH > 360.0f)
            fH -= 360.0f;
    }
    const float fHue = fH * 255.0f * (1.0f / 360.0f);
    const float fLight = fL * 255.0f;
    const float fSat = fS * 255.0f;
    return HLS((BYTE)(int)fHue, (BYTE)(int)fLight, (BYTE)(int)fSat);
}

int HueToRGB(float m1, float m2, float fHue)
{
    // HLSToRGB passes hues from -120 to 480, so one turn either way is enough.
    if (fHue > 360.0f)
        fHue -= 360.0f;
    if (fHue < 0.0f)
        fHue += 360.0f;
    float v;
    // The channel rises from m1 to m2 over 60 degrees, stays there up to 180, falls back by 240
    // and rests at m1.
    if (fHue < 60.0f)
        v = m1 + (m2 - m1) * fHue * (1.0f / 60.0f);
    else if (fHue < 180.0f)
        v = m2;
    else if (fHue < 240.0f)
        v = m1 + (m2 - m1) * (240.0f - fHue) * (1.0f / 60.0f);
    else
        v = m1;
    const float fChannel = v * 255.0f;
    return (int)fChannel;
}

COLORREF HLSToRGB(DWORD dwHLS)
{
    const int nHue = HLS_H(dwHLS);
    const int nLight = HLS_L(dwHLS);
    const int nSat = HLS_S(dwHLS);
    // Without saturation the hue has no meaning and all channels equal the lightness.
    if (nSat == 0)
        return RGB(nLight, nLight, nLight);

    const float h = (float)(nHue * 360) * (1.0f / 255.0f);
    const float l = (float)nLight * (1.0f / 255.0f);
    const float s = (float)nSat * (1.0f / 255.0f);
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    const int r = HueToRGB(m1, m2, h + 120.0f);
    const int g = HueToRGB(m1, m2, h);
    const int b = HueToRGB(m1, m2, h - 120.0f);
    return RGB((BYTE)r, (BYTE)g, (BYTE)b);
}

namespace {

// Moves 100 by 40 percent to 100 + 155 * 40 / 100 = 162, and by -40 percent to 60. Percentages
// from -100 to 100 keep the result within a byte; beyond that the mask wraps it.
int MovePercent(int nValue, int nPercent)
{
    if (nPercent > 0)
        nValue = nValue + (255 - nValue) * nPercent / 100;
    else if (nPercent < 0)
        nValue = nValue * (100 + nPercent) / 100;
    return nValue & 0xFF;
}

} // namespace

// The hue is kept. A grey carries hue 0, so raising its saturation tints it red.
COLORREF HLSTransform(COLORREF crColor, int nLightPercent, int nSaturationPercent)
{
    const DWORD dwHLS = RGBToHLS(crColor);
    const int nLight = MovePercent(HLS_L(dwHLS), nLightPercent);
    const int nSat = MovePercent(HLS_S(dwHLS), nSaturationPercent);
    return HLSToRGB(HLS(HLS_H(dwHLS), (BYTE)nLight, (BYTE)nSat));
}
