// BMP pictures of pages: core (12-byte) and later info headers, 1, 4, 8,
// 16, 24 and 32 bits, bit fields and RLE4/RLE8, bottom-up or top-down.
#include "html/HtmlImage.h"

#include <climits>
#include <cstring>

namespace {

// Decodes a BMP held in memory into a CHtmlImage. ReadBmp checks the headers, settles the channel
// masks and the palette, and makes the picture only after the size tests; then it either plays the
// run-length codes or walks the fixed-length rows. Numbers are put together byte by byte, so the
// data needs no alignment. Unsupported or inconsistent input gives a null pointer, while
// run-length data that ends between codes still gives the picture painted so far.
DWORD Le32(const BYTE* p)
{
    // The top byte is cast first: as an int, a value of 0x80 or more shifted by 24 would run into
    // the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24);
}

WORD Le16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

// The value of the masked bits scaled to 0..255.
BYTE Channel(DWORD v, DWORD mask)
{
    // Also keeps the loop below from searching for a set bit that does not exist.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    DWORD m = mask >> shift;
    DWORD c = (v & mask) >> shift;
    // Half the maximum is added to round: with mask 0x7C00 and v = 0x4000, c is 16 and m is 31,
    // giving 4095 / 31 = 132.
    return (BYTE)((c * 255 + m / 2) / m);
}

} // namespace

std::shared_ptr<CHtmlImage> CHtmlImage::ReadBmp(const BYTE* pData, size_t nSize)
{
    if (nSize < 14 + 12 || pData[0] != 'B' || pData[1] != 'M')
        return nullptr;
    const DWORD dwOffBits = Le32(pData + 10);
    const BYTE* pInfo = pData + 14;
    const DWORD dwHeader = Le32(pInfo);
    // The subtraction cannot wrap, as at least 26 bytes were required above.
    if (dwHeader < 12 || dwHeader > nSize - 14)
        return nullptr;
    long cx, cy;
    int nBits;
    DWORD dwCompression = BI_RGB, dwUsed = 0;
    bool bCore = dwHeader < 40;
    if (bCore)
    {
        cx = Le16(pInfo + 4);
        // Height is signed here too, so a negative one means top-down rows.
        cy = (short)Le16(pInfo + 6);
        nBits = Le16(pInfo + 10);
    }
    else
    {
        cx = (long)Le32(pInfo + 4);
        cy = (long)Le32(pInfo + 8);
        nBits = Le16(pInfo + 14);
        dwCompression = Le32(pInfo + 16);
        dwUsed = Le32(pInfo + 32);
    }
    bool bTopDown = cy < 0;
    // LONG_MIN has no positive counterpart; it becomes 0 and is refused by the next test.
    if (cy < 0)
        cy = cy == LONG_MIN ? 0 : -cy;
    if (cx <= 0 || cy <= 0 || cx > MAX_SIDE || cy > MAX_SIDE || (long long)cx * cy > MAX_PIXELS)
        return nullptr;
    // Masks for 16 and 32 bits.
    DWORD masks[4] = {0, 0, 0, 0};
    // Offset of what follows the header; it moves on if masks are stored there.
    size_t nTable = 14 + dwHeader;
    if (nBits == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    else if (nBits == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (dwCompression == BI_BITFIELDS || dwCompression == 6 /* alpha bit fields */)
    {
        if (nBits != 16 && nBits != 32)
            return nullptr;
        int nMasks = dwCompression == 6 ? 4 : 3;
        // Headers of 52 bytes or more hold the masks themselves, and from 56 bytes the alpha mask
        // too. Shorter ones have them right behind the header.
        if (dwHeader >= 52)
        {
            for (int i = 0; i < 3; ++i)
                masks[i] = Le32(pInfo + 40 + 4 * i);
            if (dwHeader >= 56)
                masks[3] = Le32(pInfo + 52);
        }
        else
        {
            if (nTable + 4 * nMasks > nSize)
                return nullptr;
            for (int i = 0; i < nMasks; ++i)
                masks[i] = Le32(pData + nTable + 4 * i);
            nTable += 4 * nMasks;
        }
    }
    else if (dwCompression != BI_RGB && !(dwCompression == BI_RLE8 && nBits == 8) &&
             !(dwCompression == BI_RLE4 && nBits == 4))
        return nullptr;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return nullptr;
    // The colour table.
    RGBQUAD palette[256];
    // Indices without an entry in the file come out black.
    memset(palette, 0, sizeof(palette));
    if (nBits <= 8)
    {
        // A count of 0, or one too large for the depth, means the full table: 16 entries at 4
        // bits.
        DWORD nColours = dwUsed != 0 && dwUsed <= (1u << nBits) ? dwUsed : (1u << nBits);
        size_t nEntry = bCore ? 3 : 4;
        // A table cut short by the end of the file is read as far as it has whole entries.
        if (nTable + nColours * nEntry > nSize)
            nColours = (DWORD)((nSize - nTable) / nEntry);
        for (DWORD i = 0; i < nColours; ++i)
        {
            const BYTE* p = pData + nTable + i * nEntry;
            palette[i].rgbBlue = p[0];
            palette[i].rgbGreen = p[1];
            palette[i].rgbRed = p[2];
        }
    }
    if (dwOffBits >= nSize)
        return nullptr;
    const BYTE* pBits = pData + dwOffBits;
    const size_t nBitsSize = nSize - dwOffBits;
    const bool bRunLength = dwCompression == BI_RLE8 || dwCompression == BI_RLE4;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16
    // bytes.
    const size_t nStride = (((size_t)cx * nBits + 31) / 32) * 4;
    // Rows not all there: refused before the picture is made.
    if (!bRunLength && nStride * cy > nBitsSize)
        return nullptr;
    std::shared_ptr<CHtmlImage> pImage = Make(cx, cy);
    if (!pImage)
        return nullptr;
    auto RowY = [&](long row) { return bTopDown ? row : cy - 1 - row; };

    if (bRunLength)
    {
        // Pixels the runs never reach stay transparent.
        long x = 0, row = 0;
        size_t i = 0;
        auto Put = [&](int index) {
            // Pixels outside the picture are dropped, but x still advances.
            if (x < cx && row < cy)
            {
                const RGBQUAD& q = palette[index & 0xFF];
                pImage->SetPixel(x, RowY(row), q.rgbRed, q.rgbGreen, q.rgbBlue, 255);
            }
            ++x;
        };
        while (i + 1 < nBitsSize && row < cy)
        {
            BYTE n = pBits[i], v = pBits[i + 1];
            i += 2;
            if (n > 0)
            {
                // RLE4 runs alternate two indices, high half first: n = 3 with v = 0x5A paints 5,
                // 10, 5. The test on x ends a run that has passed the right edge.
                for (int k = 0; k < n && x <= cx; ++k)
                    Put(dwCompression == BI_RLE8 ? v : (k & 1) ? (v & 0x0F) : (v >> 4));
                continue;
            }
            // After a zero count, 0 ends the line, 1 ends the picture, 2 skips right and onward by
            // rows, and a larger value announces that many literal pixels.
            if (v == 0)
                x = 0, ++row;
            else if (v == 1)
                break;
            else if (v == 2)
            {
                if (i + 1 >= nBitsSize)
                    break;
                x += pBits[i];
                row += pBits[i + 1];
                i += 2;
            }
            else
            {
                size_t nBytes = dwCompression == BI_RLE8 ? v : (v + 1) / 2;
                if (i + nBytes > nBitsSize)
                    return nullptr;
                for (int k = 0; k < v && x <= cx; ++k)
                    Put(dwCompression == BI_RLE8 ? pBits[i + k]
                                                 : (k & 1) ? (pBits[i + k / 2] & 0x0F) : (pBits[i + k / 2] >> 4));
                // Literal data is padded to an even length: five RLE4 pixels take 3 bytes, and 4
                // are skipped.
                i += (nBytes + 1) & ~(size_t)1;
            }
        }
        return pImage;
    }

    // Without an alpha mask the pixels stay opaque; Channel would give 0 for a zero mask and make
    // them all transparent.
    const bool bAlpha = nBits == 32 && masks[3] != 0;
    for (long row = 0; row < cy; ++row)
    {
        const BYTE* p = pBits + nStride * row;
        const long y = RowY(row);
        for (long x = 0; x < cx; ++x)
        {
            BYTE r, g, b, a = 255;
            if (nBits <= 8)
            {
                int nPerByte = 8 / nBits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 reads byte 1
                // shifted by 4, and x = 3 the same byte shifted by 0.
                int index = (p[x / nPerByte] >> (8 - nBits * (x % nPerByte + 1))) & ((1 << nBits) - 1);
                r = palette[index].rgbRed, g = palette[index].rgbGreen, b = palette[index].rgbBlue;
            }
            else if (nBits == 24)
                b = p[3 * x], g = p[3 * x + 1], r = p[3 * x + 2];
            else
            {
                DWORD v = nBits == 16 ? Le16(p + 2 * x) : Le32(p + 4 * x);
                r = Channel(v, masks[0]), g = Channel(v, masks[1]), b = Channel(v, masks[2]);
                if (bAlpha)
                    a = Channel(v, masks[3]);
            }
            pImage->SetPixel(x, y, r, g, b, a);
        }
    }
    return pImage;
}
