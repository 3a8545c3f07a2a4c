/*
 * Loads .bmp files into GDI bitmaps, checking the sizes in the header against the bytes at hand
 * first. ReadDibFile reads the file into memory, brings the 12-byte header to the 40-byte form and
 * has CheckDibBytes fill a DibLayout. Both bitmap makers then work from those bytes and that
 * layout, so a layout must stay paired with the bytes it was computed from. The pixels are taken
 * to follow the colour table directly; the offset in the file header is not read.
 */
#include "base/BitmapFileReader.h"

#include <vector>

namespace {

const WORD BMP_TYPE = 0x4D42;   // "BM"
const DWORD FILE_HEADER_BYTES = 14;
// Larger .bmp files are not pictures of this program.
const ULONGLONG MAX_FILE_BYTES = 256u * 1024u * 1024u;

// Reads the whole file; false when it cannot be opened or read in full, or
// is empty or too large.
bool ReadWholeFile(LPCSTR lpszPath, std::vector<BYTE>& bytes)
{
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The size limit also keeps the later cast to DWORD from losing bits.
    bool bOk = ::GetFileSizeEx(hFile, &size) && size.QuadPart > 0
        && (ULONGLONG)size.QuadPart <= MAX_FILE_BYTES;
    if (bOk)
    {
        bytes.resize((size_t)size.QuadPart);
        DWORD nRead = 0;
        // A short read counts as failure, for instance when the file shrinks after its size was
        // taken.
        bOk = ::ReadFile(hFile, bytes.data(), (DWORD)bytes.size(), &nRead, NULL)
            && nRead == bytes.size();
    }
    ::CloseHandle(hFile);
    return bOk;
}

// The bytes of a picture with the 12-byte core header (its colour table of
// 3-byte entries) in the 40-byte form with 4-byte entries, the pixels after
// the table. False when the bytes hold no core header or its colour table
// passes their end; the 40-byte form is checked as any other.
bool ExpandCoreHeader(const BYTE* pDib, size_t nDib, std::vector<BYTE>& expanded)
{
    BITMAPCOREHEADER core;
    if (nDib < sizeof(core))
        return false;
    memcpy(&core, pDib, sizeof(core));
    // Longer headers leave here with false, which tells ReadDibFile to use the bytes as they are.
    if (core.bcSize != sizeof(core))
        return false;
    // The core header has no colour count, so the table is always full: 16 entries at 4 bits, none
    // at 24 bits.
    const DWORD nColors = core.bcBitCount >= 1 && core.bcBitCount <= 8 ? 1u << core.bcBitCount : 0;
    const size_t nTable = (size_t)nColors * sizeof(RGBTRIPLE);
    // Compares with the bytes left after the header; the subtraction cannot wrap, as nDib was
    // checked above.
    if (nTable > nDib - sizeof(core))
        return false;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    // Core sizes are unsigned 16-bit values, so the height stays positive here and the rows are
    // bottom-up.
    info.biWidth = core.bcWidth;
    info.biHeight = core.bcHeight;
    info.biPlanes = core.bcPlanes;
    info.biBitCount = core.bcBitCount;
    info.biCompression = BI_RGB;
    const size_t nPixels = nDib - sizeof(core) - nTable;
    // At 8 bits the 12 + 768 bytes before the pixels become 40 + 1024.
    expanded.resize(sizeof(info) + nColors * sizeof(RGBQUAD) + nPixels);
    memcpy(expanded.data(), &info, sizeof(info));
    const RGBTRIPLE* pTriple = (const RGBTRIPLE*)(pDib + sizeof(core));
    RGBQUAD* pQuad = (RGBQUAD*)(expanded.data() + sizeof(info));
    for (DWORD i = 0; i < nColors; i++)
    {
        pQuad[i].rgbBlue = pTriple[i].rgbtBlue;
        pQuad[i].rgbGreen = pTriple[i].rgbtGreen;
        pQuad[i].rgbRed = pTriple[i].rgbtRed;
        pQuad[i].rgbReserved = 0;
    }
    if (nPixels > 0)
        memcpy(expanded.data() + sizeof(info) + nColors * sizeof(RGBQUAD), pDib + sizeof(core) + nTable, nPixels);
    return true;
}

} // namespace

DibCheck CheckDibBytes(const void* pData, size_t nSize, DibLayout* pLayout)
{
    if (pData == NULL || nSize < sizeof(BITMAPINFOHEADER))
        return DIBCHECK_SHORT_HEADER;
    BITMAPINFOHEADER bih;
    // Copied out because pData need not be aligned for the structure.
    memcpy(&bih, pData, sizeof(bih));
    if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biSize > nSize)
        return DIBCHECK_SHORT_HEADER;
    // LONG_MIN has no positive counterpart, so negating it for a top-down picture would overflow.
    if (bih.biWidth <= 0 || bih.biHeight == 0 || bih.biHeight == LONG_MIN || bih.biPlanes != 1)
        return DIBCHECK_BAD_SIZE;
    const WORD nBits = bih.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return DIBCHECK_BAD_BIT_COUNT;
    const bool bRle = (bih.biCompression == BI_RLE8 && nBits == 8)
        || (bih.biCompression == BI_RLE4 && nBits == 4);
    const bool bFields = bih.biCompression == BI_BITFIELDS && (nBits == 16 || nBits == 32);
    if (bih.biCompression != BI_RGB && !bRle && !bFields)
        return DIBCHECK_BAD_COMPRESSION;

    // Held in 64 bits, so that a huge biClrUsed times 4 cannot wrap to a small table size.
    ULONGLONG nColors = bih.biClrUsed;
    if (nBits <= 8)
    {
        if (nColors == 0)
            nColors = 1u << nBits;
        if (nColors > 256)
            return DIBCHECK_BAD_COLOR_COUNT;
    }
    ULONGLONG nTable = nColors * 4;
    // Only the 40-byte header has its three masks outside; longer headers hold them within biSize.
    if (bFields && bih.biSize == sizeof(BITMAPINFOHEADER))
        nTable += 12;
    const ULONGLONG nOffset = bih.biSize + nTable;
    if (nOffset > nSize)
        return DIBCHECK_BAD_BITS_OFFSET;

    const ULONGLONG nHeight = bih.biHeight < 0 ? -(LONGLONG)bih.biHeight : bih.biHeight;
    ULONGLONG nImage;
    if (bRle)
    {
        // Run-length data carries its own length; GDI stops at its end mark
        // or at the length given here, whichever comes first.
        nImage = bih.biSizeImage;
        if (nImage == 0)
            return DIBCHECK_SHORT_PIXELS;
    }
    else
    {
        if (bih.biHeight < 0 && bih.biCompression != BI_RGB && !bFields)
            return DIBCHECK_BAD_COMPRESSION;
        // Rows are padded to 4 bytes: 5 pixels of 24 bits take 120 bits, and (120 + 31) / 32 * 4
        // gives 16 bytes.
        const ULONGLONG nStride = ((ULONGLONG)bih.biWidth * nBits + 31) / 32 * 4;
        nImage = nStride * nHeight;
    }
    // Written as a subtraction because nOffset is known to be within nSize; adding nImage to
    // nOffset could wrap.
    if (nImage > nSize - nOffset)
        return DIBCHECK_SHORT_PIXELS;

    if (pLayout)
    {
        // The casts lose nothing when nSize fits in 32 bits, since each part was found to lie
        // within it. On failure *pLayout is left untouched.
        pLayout->nColors = nBits <= 8 ? (DWORD)nColors : bih.biClrUsed;
        pLayout->nTableBytes = (DWORD)nTable;
        pLayout->nBitsOffset = (DWORD)nOffset;
        pLayout->nImageBytes = (DWORD)nImage;
    }
    return DIBCHECK_OK;
}

const char* DibCheckText(DibCheck eCheck)
{
    switch (eCheck)
    {
    case DIBCHECK_OK: return "ok";
    case DIBCHECK_SHORT_HEADER: return "information header missing or shorter than 40 bytes";
    case DIBCHECK_BAD_SIZE: return "bad width, height or planes";
    case DIBCHECK_BAD_BIT_COUNT: return "bad bit count";
    case DIBCHECK_BAD_COMPRESSION: return "compression does not fit the bit count";
    case DIBCHECK_BAD_COLOR_COUNT: return "more than 256 colours in the colour table";
    case DIBCHECK_BAD_BITS_OFFSET: return "colour table passes the end of the file";
    case DIBCHECK_SHORT_PIXELS: return "pixels pass the end of the file";
    }
    return "unknown";
}

BOOL ReadDibFile(LPCSTR lpszPath, std::vector<BYTE>& dib, DibLayout* pLayout)
{
    dib.clear();
    std::vector<BYTE> file;
    if (lpszPath == NULL || pLayout == NULL || !ReadWholeFile(lpszPath, file) || file.size() < FILE_HEADER_BYTES)
        return FALSE;
    WORD nType;
    memcpy(&nType, file.data(), sizeof(nType));
    if (nType != BMP_TYPE)
        return FALSE;
    // Pictures with the older 12-byte header are read in the 40-byte form.
    if (!ExpandCoreHeader(file.data() + FILE_HEADER_BYTES, file.size() - FILE_HEADER_BYTES, dib))
    {
        // A check that starts at the information header needs the 14 bytes of the file header
        // gone.
        file.erase(file.begin(), file.begin() + FILE_HEADER_BYTES);
        dib.swap(file);
    }
    if (CheckDibBytes(dib.data(), dib.size(), pLayout) != DIBCHECK_OK)
    {
        dib.clear();
        return FALSE;
    }
    return TRUE;
}

HBITMAP CreateDibSectionFromBytes(const BYTE* pDib, const DibLayout& layout)
{
    const BITMAPINFOHEADER* pHeader = (const BITMAPINFOHEADER*)pDib;
    // The negation is defined because CheckDibBytes refuses LONG_MIN.
    const LONG nHeight = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
    // The section as the system makes it of a file: rows bottom-up, pixels
    // unpacked, the standard colour masks; the colour table kept.
    const DWORD nColors = pHeader->biBitCount <= 8 ? layout.nColors : 0;
    // Deeper pictures get no colour table in the section, even if their header counts some
    // colours.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + nColors * sizeof(RGBQUAD));
    BITMAPINFOHEADER* pInfo = (BITMAPINFOHEADER*)info.data();
    memcpy(pInfo, pHeader, sizeof(BITMAPINFOHEADER));
    pInfo->biSize = sizeof(BITMAPINFOHEADER);
    pInfo->biHeight = nHeight;
    pInfo->biCompression = BI_RGB;
    pInfo->biSizeImage = 0;
    pInfo->biClrUsed = nColors;
    // Counts back from the pixels, which finds the table behind a header of whatever length.
    if (nColors > 0)
        memcpy(pInfo + 1, pDib + layout.nBitsOffset - nColors * sizeof(RGBQUAD), nColors * sizeof(RGBQUAD));
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, (const BITMAPINFO*)pInfo, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap == NULL || pBits == NULL)
        return hBitmap;
    // Source and section share the same stride and row order here, so nImageBytes fills the
    // section exactly.
    if (pHeader->biCompression == BI_RGB && pHeader->biHeight > 0)
    {
        // Bottom-up rows of the section's own form: the bytes as they are.
        memcpy(pBits, pDib + layout.nBitsOffset, layout.nImageBytes);
        return hBitmap;
    }
    HDC hScreen = ::GetDC(NULL);
    // GDI unpacks run lengths, turns top-down rows over and converts bit-field pixels to the
    // section's masks.
    const int nRows = ::SetDIBits(hScreen, hBitmap, 0, (UINT)nHeight, pDib + layout.nBitsOffset,
                                  (const BITMAPINFO*)pDib, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hScreen);
    if (nRows == 0)
    {
        ::DeleteObject(hBitmap);
        return NULL;
    }
    return hBitmap;
}

BOOL ReadBitmapFile(CBitmap* pBitmap, LPCSTR lpszPath, CPalette* pPalette)
{
    // Refuses a bitmap that already holds a handle, which Attach would otherwise replace and leak.
    if (pBitmap == NULL || pBitmap->GetSafeHandle() != NULL || lpszPath == NULL)
        return FALSE;
    std::vector<BYTE> dib;
    DibLayout layout;
    if (!ReadDibFile(lpszPath, dib, &layout))
        return FALSE;
    const BYTE* pDib = dib.data();
    const BITMAPINFOHEADER* pHeader = (const BITMAPINFOHEADER*)pDib;

    // The palette of the colour table, for pictures of 256 colours or fewer.
    CPalette palette;
    // A palette the caller has already filled is left alone. Deeper pictures also get one if their
    // header lists 1 to 256 colours.
    if (pPalette && pPalette->GetSafeHandle() == NULL && layout.nColors > 0 && layout.nColors <= 256)
    {
        // LOGPALETTE already includes one entry, so the buffer has room for one more than is used.
        std::vector<BYTE> log(sizeof(LOGPALETTE) + layout.nColors * sizeof(PALETTEENTRY));
        LOGPALETTE* pLog = (LOGPALETTE*)log.data();
        pLog->palVersion = 0x300;
        pLog->palNumEntries = (WORD)layout.nColors;
        const RGBQUAD* pTable = (const RGBQUAD*)(pDib + layout.nBitsOffset - layout.nColors * 4);
        for (DWORD i = 0; i < layout.nColors; i++)
        {
            pLog->palPalEntry[i].peRed = pTable[i].rgbRed;
            pLog->palPalEntry[i].peGreen = pTable[i].rgbGreen;
            pLog->palPalEntry[i].peBlue = pTable[i].rgbBlue;
            pLog->palPalEntry[i].peFlags = 0;
        }
        // If this fails the handle stays null, and the bitmap is still made, only without a
        // palette.
        palette.CreatePalette(pLog);
    }

    HDC hScreen = ::GetDC(NULL);
    HPALETTE hOldPalette = NULL;
    if (palette.GetSafeHandle())
    {
        // Selected before the bitmap is made, so that on a palette display GDI matches the colours
        // against it.
        hOldPalette = ::SelectPalette(hScreen, (HPALETTE)palette.GetSafeHandle(), FALSE);
        ::RealizePalette(hScreen);
    }
    // The header size honoured above tells GDI where the colour table is.
    HBITMAP hBitmap = ::CreateDIBitmap(hScreen, pHeader, CBM_INIT, pDib + layout.nBitsOffset,
        (const BITMAPINFO*)pHeader, DIB_RGB_COLORS);
    // The palette must leave the DC before it is handed over or destroyed.
    if (hOldPalette)
        ::SelectPalette(hScreen, hOldPalette, FALSE);
    ::ReleaseDC(NULL, hScreen);

    // A bitmap GDI could not make is a failure, not an empty success.
    if (hBitmap == NULL)
        return FALSE;
    pBitmap->Attach(hBitmap);
    // Detach passes ownership to the caller; on the failure path above, the local object still
    // owns the palette and deletes it.
    if (palette.GetSafeHandle())
        pPalette->Attach(palette.Detach());
    return TRUE;
}

BOOL LoadBitmapFile(CBitmap* pBitmap, LPCSTR lpszPath, CPalette* pPalette)
{
    return ReadBitmapFile(pBitmap, lpszPath, pPalette);
}
