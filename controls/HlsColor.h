// The colour rule of the XP look: colours move in the hue-lightness-
// saturation space, so every tint of the kit follows the system colours.
// All arithmetic is single precision; conversions to integers truncate.
#pragma once
#include "fw/FwDefs.h"

// Packed HLS: bits 0-7 hue (0-255 for 0-360 degrees), bits 8-15 lightness
// 0-255, bits 16-23 saturation 0-255.
inline BYTE HLS_H(DWORD hls) { return (BYTE)(hls & 0xFF); }
inline BYTE HLS_L(DWORD hls) { return (BYTE)((hls >> 8) & 0xFF); }
inline BYTE HLS_S(DWORD hls) { return (BYTE)((hls >> 16) & 0xFF); }
inline DWORD HLS(BYTE h, BYTE l, BYTE s) { return (DWORD)h | ((DWORD)l << 8) | ((DWORD)s << 16); }

DWORD RGBToHLS(COLORREF crColor);
COLORREF HLSToRGB(DWORD dwHLS);
// One channel (0-255) of the colour between m1 and m2 at the hue (degrees).
int HueToRGB(float m1, float m2, float fHue);
// The colour with its lightness and saturation moved by the percentages:
// a positive percentage moves towards 255, a negative one towards 0.
COLORREF HLSTransform(COLORREF crColor, int nLightPercent, int nSaturationPercent);
