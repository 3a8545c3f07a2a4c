// GIF pictures of pages: the first frame on the logical screen, its
// transparent colour (graphic control extension) left transparent, the
// interlaced row order, LZW codes of at most 12 bits.
#include "html/HtmlImage.h"

#include <cstring>

namespace {

// Decodes the first frame of a GIF into a picture the size of the logical screen. ReadGif moves
// one read position through the header, the colour table and the extension blocks until it meets a
// frame, unpacks the frame's LZW codes into colour indexes, and then sets the pixels through the
// palette. Reads are checked with Has before the position moves on. Damage before the pixel data
// gives null; data that breaks off later still gives a picture of the pixels decoded so far.
struct GifReader
{
    const BYTE* p;
    size_t n;
    size_t i;
    bool Has(size_t k) const { return i + k <= n; }
    // Takes a position from the start of the data, not from i, and checks nothing itself: the
    // caller must have asked Has for those bytes.
    WORD Le16(size_t at) const { return (WORD)(p[at] | (p[at + 1] << 8)); }
};

} // namespace

std::shared_ptr<CHtmlImage> CHtmlImage::ReadGif(const BYTE* pData, size_t nSize)
{
    GifReader r = {pData, nSize, 0};
    // 13 bytes are the 6 of the signature and the 7 of the screen's description, so the fixed
    // positions read below exist.
    if (!r.Has(13) || (memcmp(pData, "GIF87a", 6) != 0 && memcmp(pData, "GIF89a", 6) != 0))
        return nullptr;
    long cxScreen = r.Le16(6), cyScreen = r.Le16(8);
    BYTE flags = pData[10];
    r.i = 13;
    BYTE global[256][3];
    int nGlobal = 0;
    if (flags & 0x80)
    {
        // The low three bits give the table's size: 0 means 2 colours, 7 means 256, which just
        // fills the array.
        nGlobal = 2 << (flags & 7);
        if (!r.Has((size_t)nGlobal * 3))
            return nullptr;
        memcpy(global, pData + r.i, (size_t)nGlobal * 3);
        r.i += (size_t)nGlobal * 3;
    }
    // No index equals -1, so without a graphic control block nothing is transparent.
    int nTransparent = -1;
    for (;;)
    {
        if (!r.Has(1))
            return nullptr;
        BYTE kind = pData[r.i++];
        if (kind == 0x3B)
            return nullptr;   // the end before any frame
        if (kind == 0x21)
        {
            if (!r.Has(1))
                return nullptr;
            BYTE label = pData[r.i++];
            bool bFirst = true;
            // An extension is a chain of blocks, each led by its length and ended by a length of
            // 0. Unknown extensions are skipped the same way.
            for (;;)
            {
                if (!r.Has(1))
                    return nullptr;
                BYTE len = pData[r.i++];
                if (len == 0)
                    break;
                if (!r.Has(len))
                    return nullptr;
                // In the first block of a graphic control extension, bit 0 says that a transparent
                // colour is given, and its index is the fourth byte.
                if (label == 0xF9 && bFirst && len >= 4 && (pData[r.i] & 1))
                    nTransparent = pData[r.i + 3];
                bFirst = false;
                r.i += len;
            }
            continue;
        }
        if (kind != 0x2C || !r.Has(9))
            return nullptr;
        long left = r.Le16(r.i), top = r.Le16(r.i + 2), cx = r.Le16(r.i + 4), cy = r.Le16(r.i + 6);
        BYTE imageFlags = pData[r.i + 8];
        r.i += 9;
        BYTE local[256][3];
        // The frame's own table, when it has one, takes the place of the global one.
        BYTE (*palette)[3] = global;
        int nColours = nGlobal;
        if (imageFlags & 0x80)
        {
            nColours = 2 << (imageFlags & 7);
            if (!r.Has((size_t)nColours * 3))
                return nullptr;
            memcpy(local, pData + r.i, (size_t)nColours * 3);
            r.i += (size_t)nColours * 3;
            palette = local;
        }
        bool bInterlaced = (imageFlags & 0x40) != 0;
        // A screen without a size takes that of the area reaching to the frame's far corner.
        if (cxScreen <= 0 || cyScreen <= 0)
            cxScreen = left + cx, cyScreen = top + cy;
        std::shared_ptr<CHtmlImage> pImage = Make(cxScreen, cyScreen);
        // Multiplied in 64 bits, as 65535 * 65535 does not fit a 32-bit long; the plain product in
        // nPixels comes after this test.
        if (!pImage || cx <= 0 || cy <= 0 || (long long)cx * cy > MAX_PIXELS)
            return nullptr;
        if (!r.Has(1))
            return nullptr;
        int nMinCode = pData[r.i++];
        if (nMinCode < 2 || nMinCode > 8)
            return nullptr;
        // The LZW codes, read across the sub-blocks.
        const int nClear = 1 << nMinCode, nEnd = nClear + 1;
        static const int MAX_CODES = 4096;
        std::vector<WORD> prefix(MAX_CODES);
        // The stack has one place more than there are codes: the loop that follows a chain stops
        // at MAX_CODES, and the chain's first index is pushed after it.
        std::vector<BYTE> suffix(MAX_CODES), stack(MAX_CODES + 1);
        // With nMinCode 8, clear is 256, end is 257, the first free code 258, and codes start at 9
        // bits. nOld is -1 while there is no previous code.
        int nCodeSize = nMinCode + 1, nNext = nClear + 2, nOld = -1;
        BYTE first = 0;
        DWORD bitBuffer = 0;
        int nBits = 0;
        size_t nBlockLeft = 0;
        long nPixel = 0;
        const long nPixels = cx * cy;
        // Grown as codes come: a frame's header may claim far more pixels
        // than its few bytes hold.
        std::vector<BYTE> indexes;
        bool bDone = false;
        while (!bDone && nPixel < nPixels)
        {
            // Codes lie low bits first and may cross bytes and blocks. At most 11 bits are waiting
            // when a byte is added, so the 32-bit buffer has room.
            while (nBits < nCodeSize)
            {
                if (nBlockLeft == 0)
                {
                    if (!r.Has(1))
                    {
                        bDone = true;
                        break;
                    }
                    nBlockLeft = pData[r.i++];
                    if (nBlockLeft == 0 || !r.Has(nBlockLeft))
                    {
                        bDone = true;
                        break;
                    }
                }
                bitBuffer |= (DWORD)pData[r.i++] << nBits;
                nBits += 8;
                --nBlockLeft;
            }
            if (bDone)
                break;
            int code = (int)(bitBuffer & ((1u << nCodeSize) - 1));
            bitBuffer >>= nCodeSize;
            nBits -= nCodeSize;
            if (code == nClear)
            {
                nCodeSize = nMinCode + 1;
                nNext = nClear + 2;
                nOld = -1;
                continue;
            }
            if (code == nEnd)
                break;
            // The first code after a clear has no predecessor, so it must be a plain index and
            // adds no table entry.
            if (nOld < 0)
            {
                if (code >= nClear)
                    break;
                indexes.push_back((BYTE)code);
                ++nPixel;
                nOld = code;
                first = (BYTE)code;
                continue;
            }
            int in = code, nStack = 0;
            // The code may be the very entry about to be made: the previous string followed by its
            // own first index. With clear 4 and next 6, code 1 and then 6 gives 1, then 1 1, and
            // entry 6 becomes that pair.
            if (code >= nNext)
            {
                if (code > nNext)
                    break;   // damaged
                stack[nStack++] = first;
                code = nOld;
            }
            // A string is stored back to front, each entry holding its last index and the code
            // before it, so the stack turns it round.
            while (code >= nClear && nStack < MAX_CODES)
            {
                stack[nStack++] = suffix[code];
                code = prefix[code];
            }
            if (code >= nClear)
                break;
            first = (BYTE)code;
            stack[nStack++] = first;
            while (nStack > 0 && nPixel < nPixels)
            {
                indexes.push_back(stack[--nStack]);
                ++nPixel;
            }
            if (nNext < MAX_CODES)
            {
                prefix[nNext] = (WORD)nOld;
                suffix[nNext] = first;
                ++nNext;
                // When 512 is the next code, 9 bits no longer hold it and the size becomes 10. It
                // stays at 12 once reached, and a full table takes no more entries until a clear.
                if (nNext == (1 << nCodeSize) && nCodeSize < 12)
                    ++nCodeSize;
            }
            // The code as read, since code itself was changed while its chain was followed.
            nOld = in;
        }
        if (nPixel == 0)
            return nullptr;
        // Rows in their order (interlaced: passes 8/0, 8/4, 4/2, 2/1).
        std::vector<long> rowOf((size_t)cy);
        // For 10 rows the passes give 0 8, 4, 2 6, 1 3 5 7 9: the k-th row in the data belongs at
        // rowOf[k].
        if (bInterlaced)
        {
            long k = 0;
            static const int START[] = {0, 4, 2, 1}, STEP[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (long y = START[pass]; y < cy; y += STEP[pass])
                    rowOf[k++] = y;
        }
        else
            for (long y = 0; y < cy; ++y)
                rowOf[y] = y;
        for (long k = 0; k < nPixel; ++k)
        {
            long x = left + k % cx, y = top + rowOf[k / cx];
            int index = indexes[k];
            // An index beyond the table would read colours that were not filled in, so its pixel
            // is left unset like a transparent one.
            if (index == nTransparent || index >= nColours)
                continue;
            pImage->SetPixel(x, y, palette[index][0], palette[index][1], palette[index][2], 255);
        }
        return pImage;
    }
}
