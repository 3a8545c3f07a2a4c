// PNG pictures of pages: grey, truecolour, palette, grey with alpha and
// truecolour with alpha at every bit depth, tRNS transparency, the five row
// filters and the Adam7 interlace. The image data is inflated by zlib into
// a buffer of exactly the size the header asks for.
#include "html/HtmlImage.h"

#include <cstring>
#include <zlib.h>

namespace {

// Turns the bytes of a PNG into a CHtmlImage. ReadPng first walks the chunks and collects header,
// palette, transparency and joined IDAT data, then checks the header, inflates the data, and
// unfilters the rows in place while writing their pixels. Data that fails a check at any stage
// gives a null pointer. Two separate loops over the passes, one adding up the buffer's size and
// one reading it, must count rows and bytes alike, or the reading runs out of step with the
// buffer.
DWORD Be32(const BYTE* p)
{
    return ((DWORD)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Returns whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties go
// to a, then b, then c, and this order must stay or the rows no longer match what the encoder
// filtered. With a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
// returned.
int Paeth(int a, int b, int c)
{
    int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

} // namespace

std::shared_ptr<CHtmlImage> CHtmlImage::ReadPng(const BYTE* pData, size_t nSize)
{
    // The signature takes 8 bytes and a header chunk 25: 12 around the body and 13 in it.
    if (nSize < 8 + 25 || memcmp(pData, "\x89PNG\r\n\x1a\n", 8) != 0)
        return nullptr;
    size_t i = 8;
    DWORD cx = 0, cy = 0;
    int nDepth = 0, nType = -1, nInterlace = 0;
    BYTE palette[256][4];
    int nPalette = 0;
    // Alpha starts at 255, so palette entries that a short tRNS chunk does not reach stay opaque.
    memset(palette, 255, sizeof(palette));
    // No sample is negative, so -1 matches no pixel when the picture names no transparent colour.
    int trnsGrey = -1, trnsR = -1, trnsG = -1, trnsB = -1;
    std::vector<BYTE> idat;
    bool bHeader = false;
    while (i + 12 <= nSize)
    {
        DWORD len = Be32(pData + i);
        const BYTE* type = pData + i + 4;
        // The length comes from the data. The loop's condition keeps nSize - i - 12 from going
        // below zero, so this form cannot wrap as a sum could.
        if (len > nSize - i - 12)
            return nullptr;
        const BYTE* body = pData + i + 8;
        if (memcmp(type, "IHDR", 4) == 0 && len >= 13)
        {
            cx = Be32(body), cy = Be32(body + 4);
            nDepth = body[8], nType = body[9], nInterlace = body[12];
            bHeader = true;
        }
        else if (memcmp(type, "PLTE", 4) == 0)
        {
            nPalette = (int)(len / 3 > 256 ? 256 : len / 3);
            for (int k = 0; k < nPalette; ++k)
                palette[k][0] = body[3 * k], palette[k][1] = body[3 * k + 1], palette[k][2] = body[3 * k + 2];
        }
        else if (memcmp(type, "tRNS", 4) == 0)
        {
            // The body's layout depends on the colour type, so the header has to come first: until
            // then nType is -1 and the chunk is passed over.
            if (nType == 3)
                for (DWORD k = 0; k < len && k < 256; ++k)
                    palette[k][3] = body[k];
            else if (nType == 0 && len >= 2)
                trnsGrey = (body[0] << 8) | body[1];
            else if (nType == 2 && len >= 6)
                trnsR = (body[0] << 8) | body[1], trnsG = (body[2] << 8) | body[3], trnsB = (body[4] << 8) | body[5];
        }
        else if (memcmp(type, "IDAT", 4) == 0)
        {
            // The limit holds for the joined data, since a picture may spread it over many IDAT
            // chunks.
            if (idat.size() + len > 64u * 1024 * 1024)
                return nullptr;
            idat.insert(idat.end(), body, body + len);
        }
        else if (memcmp(type, "IEND", 4) == 0)
            break;
        i += 12 + len;
    }
    if (!bHeader || cx == 0 || cy == 0 || cx > MAX_SIDE || cy > MAX_SIDE || nInterlace > 1)
        return nullptr;
    int nChannels;
    switch (nType)
    {
    case 0: nChannels = 1; break;
    case 2: nChannels = 3; break;
    case 3: nChannels = 1; break;
    case 4: nChannels = 2; break;
    case 6: nChannels = 4; break;
    default: return nullptr;
    }
    bool bDepthOk = nDepth == 8 || (nDepth == 16 && nType != 3) ||
                    ((nDepth == 1 || nDepth == 2 || nDepth == 4) && (nType == 0 || nType == 3));
    if (!bDepthOk || (nType == 3 && nPalette == 0))
        return nullptr;
    if ((long long)cx * cy > MAX_PIXELS)
        return nullptr;
    const int nBitsPerPixel = nChannels * nDepth;
    // Rounded up, so pixels smaller than a byte use a distance of 1; truecolour at 16 bits has 48
    // bits and a distance of 6.
    const int nBpp = (nBitsPerPixel + 7) / 8;   // the filters' byte distance

    // The passes: Adam7 or one.
    struct Pass { int x0, y0, dx, dy; };
    static const Pass ADAM7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const Pass ONE[1] = {{0, 0, 1, 1}};
    const Pass* passes = nInterlace ? ADAM7 : ONE;
    const int nPasses = nInterlace ? 7 : 1;
    size_t nRaw = 0;
    for (int p = 0; p < nPasses; ++p)
    {
        // Columns of the pass, rounded up: for cx = 5 the second pass (x0 4, dx 8) has (5 + 7 - 4)
        // / 8 = 1.
        size_t w = (cx + passes[p].dx - 1 - passes[p].x0) / passes[p].dx;
        size_t h = (cy + passes[p].dy - 1 - passes[p].y0) / passes[p].dy;
        // A pass without columns or rows has no filter bytes either. Without this test a pass of
        // no width would still add one byte a row.
        if (cx <= (DWORD)passes[p].x0 || cy <= (DWORD)passes[p].y0)
            continue;
        // One filter byte, then the pixels padded to a whole byte: 10 pixels of 1 bit take 1 + 2
        // bytes.
        nRaw += h * (1 + (w * nBitsPerPixel + 7) / 8);
    }
    // Deflate makes at most 1032 bytes of one (258 bytes from two bits):
    // data too short for the rows is refused before anything is made.
    if (idat.empty() || nRaw / 1032 > idat.size() + 64)
        return nullptr;
    std::vector<BYTE> raw(nRaw);
    uLongf nOut = (uLongf)nRaw;
    // Both a failed inflate and a shorter result are refused, so the row loop can index raw
    // without further checks.
    if (uncompress(raw.data(), &nOut, idat.data(), (uLong)idat.size()) != Z_OK || nOut != nRaw)
        return nullptr;
    std::shared_ptr<CHtmlImage> pImage = Make((long)cx, (long)cy);
    if (!pImage)
        return nullptr;

    size_t at = 0;
    for (int p = 0; p < nPasses; ++p)
    {
        if (cx <= (DWORD)passes[p].x0 || cy <= (DWORD)passes[p].y0)
            continue;
        size_t w = (cx + passes[p].dx - 1 - passes[p].x0) / passes[p].dx;
        size_t h = (cy + passes[p].dy - 1 - passes[p].y0) / passes[p].dy;
        size_t nStride = (w * nBitsPerPixel + 7) / 8;
        // The row above a pass's first row counts as zeros, and each pass starts afresh because
        // its rows have their own width.
        std::vector<BYTE> prev(nStride, 0);
        for (size_t row = 0; row < h; ++row)
        {
            BYTE filter = raw[at];
            BYTE* line = &raw[at + 1];
            at += 1 + nStride;
            if (filter > 4)
                return nullptr;
            for (size_t k = 0; k < nStride; ++k)
            {
                // The bytes to the left in line are already unfiltered, which the filters need;
                // this is why k runs upwards.
                int a = k >= (size_t)nBpp ? line[k - nBpp] : 0, b = prev[k],
                    c = k >= (size_t)nBpp ? prev[k - nBpp] : 0;
                int pred = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
                line[k] = (BYTE)(line[k] + pred);
            }
            memcpy(prev.data(), line, nStride);
            const long y = (long)(passes[p].y0 + row * passes[p].dy);
            for (size_t col = 0; col < w; ++col)
            {
                const long x = (long)(passes[p].x0 + col * passes[p].dx);
                auto Sample = [&](int channel) -> int {
                    if (nDepth == 8)
                        return line[col * nChannels + channel];
                    if (nDepth == 16)
                        return (line[(col * nChannels + channel) * 2] << 8) | line[(col * nChannels + channel) * 2 + 1];
                    // Depths below 8 pass the checks for one-channel types alone, so channel plays
                    // no part. At depth 2, column 5 starts at bit 10: byte 1, shifted right by 4.
                    size_t bit = col * nDepth;
                    return (line[bit / 8] >> (8 - nDepth - bit % 8)) & ((1 << nDepth) - 1);
                };
                auto To8 = [&](int v) -> BYTE {
                    // Small depths are stretched to the full range: at depth 4 a sample of 5
                    // becomes 5 * 255 / 15 = 85.
                    return nDepth == 16 ? (BYTE)(v >> 8) : nDepth == 8 ? (BYTE)v : (BYTE)(v * 255 / ((1 << nDepth) - 1));
                };
                BYTE r, g, bl, al = 255;
                if (nType == 3)
                {
                    int index = Sample(0);
                    // An index beyond the palette leaves the pixel as Make set it.
                    if (index >= nPalette)
                        continue;
                    r = palette[index][0], g = palette[index][1], bl = palette[index][2], al = palette[index][3];
                }
                else if (nType == 0 || nType == 4)
                {
                    // The transparent grey is compared with the sample as stored, before To8: at
                    // 16 bits, different samples can share one high byte.
                    int v = Sample(0);
                    r = g = bl = To8(v);
                    if (nType == 4)
                        al = To8(Sample(1));
                    else if (v == trnsGrey)
                        al = 0;
                }
                else
                {
                    int vr = Sample(0), vg = Sample(1), vb = Sample(2);
                    r = To8(vr), g = To8(vg), bl = To8(vb);
                    if (nType == 6)
                        al = To8(Sample(3));
                    else if (vr == trnsR && vg == trnsG && vb == trnsB)
                        al = 0;
                }
                pImage->SetPixel(x, y, r, g, bl, al);
            }
        }
    }
    return pImage;
}
