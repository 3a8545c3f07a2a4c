// The bytes of small .bmp files for tests of the picture readers: a valid
// file of one colour, and its offsets for making damaged copies.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

// Where the parts of a file made by MakeBmpBytes lie.
enum
{
    BMP_OFFSET_INFO = 14,                         // the BITMAPINFOHEADER
    BMP_OFFSET_BIT_COUNT = 14 + 14,               // its biBitCount
    BMP_OFFSET_COMPRESSION = 14 + 16,             // its biCompression
    BMP_OFFSET_CLR_USED = 14 + 32,                // its biClrUsed
};

// A bottom-up picture of cx by cy pixels, all of the colour: 8 bits (a
// colour table of nColors entries, 0 meaning 256, the colour at entry 0),
// 24 bits, or 32 bits (bBitFields: compression 3 with the three masks after
// the header).
std::string MakeBmpBytes(int cx, int cy, WORD nBits, COLORREF cr, DWORD nColors = 0, bool bBitFields = false);
// A bottom-up picture with the older 12-byte header: nBits (1, 4 or 8) bits,
// a full colour table of 3-byte entries (entry i is colours[i], the others
// black), and row y (from the top) all of colour index rowIndexes[y].
std::string MakeCoreBmpBytes(int cx, WORD nBits, const std::vector<COLORREF>& colours,
                             const std::vector<BYTE>& rowIndexes);
// Writes a 32-bit value into the bytes at the offset.
void PokeDword(std::string& bytes, size_t nOffset, DWORD dwValue);

// A top-down DIB section of cx by cy pixels of nBits (24 or 32) bits,
// selected into no DC; *ppBits receives its pixels.
HBITMAP CreateTopDownDib(int cx, int cy, WORD nBits, void** ppBits);

}
