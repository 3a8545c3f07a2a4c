// A small PNG encoder over zlib: one IDAT chunk, no filtering.
#include "PngWriter.h"
#include <zlib.h>
#include <stdio.h>

namespace testsupport {
namespace {

// PNG stores its integers with the high byte first: 300 (0x12C) goes out as 00 00 01 2C.
void PutUint32(std::vector<unsigned char>& out, unsigned long v)
{
    out.push_back((unsigned char)(v >> 24));
    out.push_back((unsigned char)(v >> 16));
    out.push_back((unsigned char)(v >> 8));
    out.push_back((unsigned char)v);
}

// Length, type, data, and the CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t size)
{
    PutUint32(out, (unsigned long)size);
    // Taken after the length is written, so that the CRC below starts at the type and leaves the
    // length out.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, &out[start], (uInt)(out.size() - start));
    PutUint32(out, crc);
}

}  // namespace

std::vector<unsigned char> EncodePng(const void* pixels, int width, int height, int stride)
{
    std::vector<unsigned char> out;
    // Rows may be padded beyond width * 4 bytes but not be shorter, which also turns away negative
    // strides. The empty vector is the sign of failure that WritePng looks for.
    if (pixels == NULL || width <= 0 || height <= 0 || stride < width * 4)
        return out;

    // Each row: filter type 0, then R, G, B.
    std::vector<unsigned char> raw;
    // Three bytes a pixel and one filter byte a row: 2 by 3 pixels take 3 * (1 + 6) = 21 bytes.
    raw.reserve((size_t)height * (1 + (size_t)width * 3));
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* row = (const unsigned char*)pixels + (size_t)y * stride;
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
        {
            // The source bytes lie in the order B, G, R, X, so they are taken at offsets 2, 1, 0;
            // the fourth is dropped.
            raw.push_back(row[x * 4 + 2]);
            raw.push_back(row[x * 4 + 1]);
            raw.push_back(row[x * 4 + 0]);
        }
    }
    // compressBound gives the largest size the result can have; compress2 then sets packedSize to
    // the real one, and only that many bytes go into IDAT.
    uLongf packedSize = compressBound((uLong)raw.size());
    std::vector<unsigned char> packed(packedSize);
    if (compress2(&packed[0], &packedSize, &raw[0], (uLong)raw.size(), Z_BEST_SPEED) != Z_OK)
        return out;

    static const unsigned char signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    out.insert(out.end(), signature, signature + 8);
    std::vector<unsigned char> header;
    PutUint32(header, (unsigned long)width);
    PutUint32(header, (unsigned long)height);
    header.push_back(8);   // bit depth
    header.push_back(2);   // colour type: RGB
    header.push_back(0);   // deflate
    header.push_back(0);   // adaptive filtering
    header.push_back(0);   // no interlace
    PutChunk(out, "IHDR", &header[0], header.size());
    PutChunk(out, "IDAT", &packed[0], packedSize);
    PutChunk(out, "IEND", NULL, 0);
    return out;
}

bool WritePng(const std::string& path, const void* pixels, int width, int height, int stride)
{
    std::vector<unsigned char> png = EncodePng(pixels, width, height, stride);
    if (png.empty())
        return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == NULL)
        return false;
    bool ok = fwrite(&png[0], 1, png.size(), f) == png.size();
    // The file is closed even after a short write, and the result of fclose counts too, since
    // buffered bytes may reach the disk only then.
    return fclose(f) == 0 && ok;
}

bool SaveDCAreaAsPng(HDC hdc, const RECT& rc, const std::string& path)
{
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    if (hdc == NULL || width <= 0 || height <= 0)
        return false;

    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // The negative height puts the top row first in memory, the order EncodePng reads; a positive
    // one would turn the picture upside down.
    bmi.bmiHeader.biHeight = -height;   // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP hDib = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (hDib == NULL)
        return false;
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hMem, hDib);
    bool ok = BitBlt(hMem, 0, 0, width, height, hdc, rc.left, rc.top, SRCCOPY) != FALSE;
    // GDI may hold drawing calls back in a batch, so they are flushed before the bits are read
    // directly from memory.
    GdiFlush();
    if (ok)
        ok = WritePng(path, bits, width, height, width * 4);
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a DC.
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    DeleteObject(hDib);
    return ok;
}

bool SaveBitmapAsPng(HBITMAP hBitmap, const std::string& path)
{
    BITMAP bm;
    if (hBitmap == NULL || GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return false;
    HDC hScreen = GetDC(NULL);
    HDC hMem = CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    RECT rc = { 0, 0, bm.bmWidth, bm.bmHeight };
    // SelectObject gives NULL when the bitmap cannot be selected, as when another DC holds it;
    // nothing is saved then. Copying through SaveDCAreaAsPng turns bitmaps of other colour depths
    // into the 32-bit rows the encoder needs.
    bool ok = hOld != NULL && SaveDCAreaAsPng(hMem, rc, path);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    ReleaseDC(NULL, hScreen);
    return ok;
}

}  // namespace testsupport
