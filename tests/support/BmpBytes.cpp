/*
 * Builds small bitmaps from plain numbers: whole .bmp files as byte strings, and a DIB section in
 * memory. Both file builders work out the table and row sizes first, then join file header, info
 * header, table or masks, and pixels in that order, so the offsets in the headers fit the bytes.
 * PokeDword changes a finished string in place. The functions share no state.
 */
#include "BmpBytes.h"

namespace testsupport {

void PokeDword(std::string& bytes, size_t nOffset, DWORD dwValue)
{
    // Copies four bytes at any alignment, without a bounds check: nOffset + 4 must lie within the
    // string. At BMP_OFFSET_BIT_COUNT it also overwrites the lower half of biCompression, which
    // follows the 2-byte field.
    memcpy(&bytes[nOffset], &dwValue, sizeof(dwValue));
}

std::string MakeCoreBmpBytes(int cx, WORD nBits, const std::vector<COLORREF>& colours,
                             const std::vector<BYTE>& rowIndexes)
{
    const int cy = (int)rowIndexes.size();
    BITMAPCOREHEADER core = {sizeof(core), (WORD)cx, (WORD)cy, 1, nBits};
    std::string table((size_t)(1u << nBits) * 3, '\0');
    for (size_t i = 0; i < colours.size() && i < (1u << nBits); i++)
    {
        table[i * 3] = (char)GetBValue(colours[i]);
        table[i * 3 + 1] = (char)GetGValue(colours[i]);
        table[i * 3 + 2] = (char)GetRValue(colours[i]);
    }
    // Rows are padded to whole DWORDs: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32 * 4 = 8
    // bytes.
    const DWORD nStride = ((DWORD)cx * nBits + 31) / 32 * 4;
    std::string pixels(nStride * cy, '\0');
    const int nPerByte = 8 / nBits;
    for (int row = 0; row < cy; row++)
    {
        // Bottom-up: the file's first row is the picture's last.
        BYTE* p = (BYTE*)&pixels[(size_t)(cy - 1 - row) * nStride];
        // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0.
        // An index must be below 2^nBits, or it spills into its neighbour.
        for (int x = 0; x < cx; x++)
            p[x / nPerByte] |= (BYTE)(rowIndexes[row] << (8 - nBits * (x % nPerByte + 1)));
    }
    BITMAPFILEHEADER bfh;
    ZeroMemory(&bfh, sizeof(bfh));
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = (DWORD)(sizeof(bfh) + sizeof(core) + table.size());
    bfh.bfSize = bfh.bfOffBits + (DWORD)pixels.size();
    std::string file((const char*)&bfh, sizeof(bfh));
    file.append((const char*)&core, sizeof(core));
    file += table;
    file += pixels;
    return file;
}

std::string MakeBmpBytes(int cx, int cy, WORD nBits, COLORREF cr, DWORD nColors, bool bBitFields)
{
    BITMAPINFOHEADER bih;
    ZeroMemory(&bih, sizeof(bih));
    bih.biSize = sizeof(bih);
    bih.biWidth = cx;
    bih.biHeight = cy;
    bih.biPlanes = 1;
    bih.biBitCount = nBits;
    bih.biCompression = bBitFields ? BI_BITFIELDS : BI_RGB;
    bih.biClrUsed = nBits <= 8 ? nColors : 0;
    // With 8 bits and nColors 0 the table has 256 entries, 1024 bytes, while biClrUsed stays 0.
    const DWORD nTable = nBits <= 8 ? (nColors ? nColors : 1u << nBits) * 4 : (bBitFields ? 12 : 0);
    const DWORD nStride = ((DWORD)cx * nBits + 31) / 32 * 4;
    std::string pixels(nStride * cy, '\0');
    // At 8 bits nothing is written: the zero bytes already point to entry 0, which gets the colour
    // below.
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
        {
            BYTE* p = (BYTE*)&pixels[y * nStride];
            if (nBits == 24)
            {
                p[x * 3] = GetBValue(cr);
                p[x * 3 + 1] = GetGValue(cr);
                p[x * 3 + 2] = GetRValue(cr);
            }
            else if (nBits == 32)
            {
                DWORD v = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
                memcpy(p + x * 4, &v, 4);
            }
        }
    bih.biSizeImage = (DWORD)pixels.size();
    std::string table(nTable, '\0');
    if (nBits <= 8)
    {
        RGBQUAD q = {GetBValue(cr), GetGValue(cr), GetRValue(cr), 0};
        memcpy(&table[0], &q, sizeof(q));
    }
    else if (bBitFields)
    {
        // Red, green, blue, matching how the 32-bit value above is put together.
        const DWORD masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        memcpy(&table[0], masks, sizeof(masks));
    }
    BITMAPFILEHEADER bfh;
    ZeroMemory(&bfh, sizeof(bfh));
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih) + nTable;
    bfh.bfSize = bfh.bfOffBits + (DWORD)pixels.size();
    std::string file((const char*)&bfh, sizeof(bfh));
    file.append((const char*)&bih, sizeof(bih));
    file += table;
    file += pixels;
    return file;
}

HBITMAP CreateTopDownDib(int cx, int cy, WORD nBits, void** ppBits)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = nBits;
    bmi.bmiHeader.biCompression = BI_RGB;
    *ppBits = NULL;
    // The pixels belong to the bitmap and go with it when the caller deletes it; on failure the
    // result and *ppBits are NULL.
    return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, ppBits, NULL, 0);
}

}
