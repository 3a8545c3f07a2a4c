// Saves pixels as PNG files so that people can look at what a test drew:
// a device context area, a bitmap, or raw 32-bit rows.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

// Encodes top-down 32-bit BGRX rows (the layout of a 32-bit DIB section) as
// an 8-bit RGB PNG. stride is the distance between rows in bytes.
std::vector<unsigned char> EncodePng(const void* pixels, int width, int height, int stride);

// These return false when the pixels cannot be read or the file not written.
bool WritePng(const std::string& path, const void* pixels, int width, int height, int stride);
// The rectangle rc (device units) of hdc, read through a 32-bit DIB section.
bool SaveDCAreaAsPng(HDC hdc, const RECT& rc, const std::string& path);
// The whole bitmap (not selected into a DC at the time).
bool SaveBitmapAsPng(HBITMAP hBitmap, const std::string& path);

}
