// Reading .bmp files: skin pictures, the pictures of the display settings
// and of some controls. The bytes are checked before any GDI call sees them,
// so that a damaged or hostile file gives a clear failure and never makes the
// reader or GDI read past the data.
#pragma once
#include "fw/afx.h"
#include "fw/afxgdi.h"
#include <vector>

// What a check of device-independent bitmap bytes (the information header,
// colour table and pixels, without the 14-byte file header) found.
enum DibCheck
{
    DIBCHECK_OK = 0,
    DIBCHECK_SHORT_HEADER,     // fewer than 40 bytes, or a header size below 40
    DIBCHECK_BAD_SIZE,         // width not above 0, height 0, planes not 1
    DIBCHECK_BAD_BIT_COUNT,    // not 1, 4, 8, 16, 24 or 32 bits per pixel
    DIBCHECK_BAD_COMPRESSION,  // a compression that does not fit the bit count
    DIBCHECK_BAD_COLOR_COUNT,  // more than 256 colours at 8 bits or less
    DIBCHECK_BAD_BITS_OFFSET,  // header and colour table pass the end of the data
    DIBCHECK_SHORT_PIXELS,     // the pixels pass the end of the data
};

// Where the parts of checked bitmap bytes lie.
struct DibLayout
{
    DWORD nColors;       // entries of the colour table that the palette takes
    DWORD nTableBytes;   // bytes between the header and the pixels
    DWORD nBitsOffset;   // from the start of the header to the pixels
    DWORD nImageBytes;   // bytes of pixels the bitmap needs
};

// Checks nSize bytes that start with a BITMAPINFOHEADER (or a longer header
// of the same start). The pixels start after the header's own size, the
// colour table (colours used, or 1 << bit count at 8 bits or less) and, for
// a 40-byte header with bit fields (compression 3), 12 bytes of masks.
DibCheck CheckDibBytes(const void* pData, size_t nSize, DibLayout* pLayout);
// A short English text for the result, for logs and test messages.
const char* DibCheckText(DibCheck eCheck);

// Reads the .bmp file once and checks its bytes as ReadBitmapFile does:
// dib receives the device-independent part (header, colour table, pixels; a
// file with the older 12-byte header in the 40-byte form) and *pLayout where
// its parts lie. FALSE (dib emptied) when the file cannot be read, is no
// bitmap file or fails the checks.
BOOL ReadDibFile(LPCSTR lpszPath, std::vector<BYTE>& dib, DibLayout* pLayout);
// A DIB section of bytes that passed CheckDibBytes, as the system makes one
// from a .bmp file: the same width, height, bit count and colour table, the
// rows bottom-up, 16- and 32-bit pixels in the standard colour masks,
// run-length pixels unpacked. NULL when GDI cannot make it. Nothing else is
// read: what was checked is what is drawn.
HBITMAP CreateDibSectionFromBytes(const BYTE* pDib, const DibLayout& layout);

// Reads the .bmp file into a bitmap of the screen and attaches it to
// pBitmap, which must hold no bitmap yet. A file with the older 12-byte
// header (3-byte colour entries, the pixels after them) is read as the same
// picture in the 40-byte form. With pPalette and at most 256
// colours, also builds the logical palette of the colour table and realises
// it in the screen DC while the bitmap is made. 1 when the bitmap was made
// and attached; 0 (nothing attached, no palette) when the file cannot be
// read, is no bitmap file, fails the checks of CheckDibBytes, or GDI cannot
// make the bitmap.
BOOL ReadBitmapFile(CBitmap* pBitmap, LPCSTR lpszPath, CPalette* pPalette);
// The drawing helpers' name of the reader.
BOOL LoadBitmapFile(CBitmap* pBitmap, LPCSTR lpszPath, CPalette* pPalette);
