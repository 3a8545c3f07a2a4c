/*
 * Paints small theme parts (gradients, marks, frames), moves pictures between GDI handles, files,
 * archives and resources, and builds icons from pixels or colours. SerializeBitmap reads and
 * writes the BMP stream; the file, memory and resource functions from LoadBitmapFromImage on wrap
 * their source in an archive and end there. Code that must look at pixels first takes a 32-bit
 * copy through CopyBitmapPart and works on that, leaving the source as it was. Bitmaps, icons and
 * memory blocks that are returned belong to the caller, who must free them.
 */
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxGradientStrips.h"
#include "uilib/theme/UxPaintManager.h"
#include "base/BitmapFileReader.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include "fw/MemFile.h"

#include <algorithm>
#include <vector>

void PaintGradientRect(CDC& dc, const RECT& rcIn, COLORREF crFrom, COLORREF crTo, bool bVertical, UINT nSteps)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    // The strips get the first try; the band painter below is the fallback when they report
    // failure, and gives a gradient without them.
    if (!CUxGradientStrips::ForThread().Paint(dc, rc, crFrom, crTo, bVertical, nSteps))
        PaintGradientBands(dc, rc, crFrom, crTo, bVertical, nSteps);
}

void PaintGradientBands(CDC& dc, const RECT& rcIn, COLORREF crFrom, COLORREF crTo, bool bVertical, UINT nSteps)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    const int nExtent = bVertical ? rc.Height() : rc.Width();
    // The comparison is made unsigned, so that a huge nSteps is cut to the extent instead of
    // turning negative in the cast.
    int n = (int)(nSteps > (UINT)nExtent ? (UINT)nExtent : nSteps);
    const bool bPalette = CUxPaintManager::GetScreenBitsPerPixel() <= 8;
    // With few colours, narrow bands would gain nothing, so they are kept about four pixels wide:
    // an extent of 100 with 50 steps gives 100 / 50 = 2, and n drops to 25.
    if (bPalette && n > 0 && nExtent / n < 4)
        n = nExtent / 4;
    // Bands 0 to n share the extent evenly, so that each is at least one
    // pixel and band n (the to colour) reaches the far edge.
    if (n >= nExtent)
        n = nExtent - 1;
    // n is the divisor in channel, so zero steps, or an extent of one pixel, must leave here with
    // nothing painted.
    if (n <= 0)
        return;
    // Weighted mean of the two ends: from 0 to 200 with n = 4, band 1 gets (200 * 1 + 0 * 3) / 4 =
    // 50. Band 0 is exactly the from colour and band n exactly the to colour.
    auto channel = [n](UINT from, UINT to, UINT i) { return (BYTE)((to * i + from * (n - i)) / (UINT)n); };
    for (int i = 0; i <= n; i++)
    {
        const COLORREF cr = RGB(channel(GetRValue(crFrom), GetRValue(crTo), i),
            channel(GetGValue(crFrom), GetGValue(crTo), i), channel(GetBValue(crFrom), GetBValue(crTo), i));
        // Neighbouring bands compute their common edge with the same MulDiv, so rounding leaves
        // neither gap nor overlap. An extent of 10 with n = 3 has edges 0, 3, 5, 8 and 10.
        const int nNear = ::MulDiv(i, nExtent, n + 1), nFar = ::MulDiv(i + 1, nExtent, n + 1);
        // A vertical gradient starts at the bottom: band 0, the from colour, is the lowest and the
        // to colour ends at the top.
        CRect band = bVertical ? CRect(rc.left, rc.bottom - nFar, rc.right, rc.bottom - nNear)
                               : CRect(rc.left + nNear, rc.top, rc.left + nFar, rc.bottom);
        if (band.IsRectEmpty())
            continue;
        if (!bPalette)
            dc.FillSolidRect(&band, cr);
        else
        {
            // On a palette screen GDI may dither a brush, which comes nearer to the wanted colour
            // than one palette entry can.
            CBrush brush;
            brush.CreateSolidBrush(cr);
            dc.FillRect(&band, &brush);
        }
    }
}

COLORREF InvertedColor(CDC& dc, COLORREF cr)
{
    return dc.GetNearestColor(RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr)));
}

// The mark fills 7 by 7 pixels from (x, y): a short stroke falling over three columns, then a long
// one rising over four to row y. Each column has two pixels of cr with one inverted pixel beneath,
// which sets the mark off from its background.
void PaintCheckMark(CDC& dc, int x, int y, COLORREF cr)
{
    const COLORREF crInverted = InvertedColor(dc, cr);
    for (int i = 0; i < 3; i++)
    {
        dc.SetPixel(x + i, y + i + 2, cr);
        dc.SetPixel(x + i, y + i + 3, cr);
        dc.SetPixel(x + i, y + i + 4, crInverted);
    }
    for (int i = 0; i < 4; i++)
    {
        dc.SetPixel(x + i + 3, y - i + 3, cr);
        dc.SetPixel(x + i + 3, y - i + 4, cr);
        dc.SetPixel(x + i + 3, y - i + 5, crInverted);
    }
}

void PaintRadioDot(CDC& dc, int x, int y, COLORREF cr)
{
    // The inverted dot is drawn first, one pixel right and down; the dot in cr then covers all but
    // its lower right rim, so the order of the two colours matters.
    const COLORREF colors[2] = {InvertedColor(dc, cr), cr};
    for (int k = 0; k < 2; k++)
    {
        CBrush brush;
        brush.CreateSolidBrush(colors[k]);
        CPen pen(PS_SOLID, 1, colors[k]);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        CPen* pOldPen = dc.SelectObject(&pen);
        const int d = 1 - k;
        dc.Ellipse(x + d, y + d, x + d + 6, y + d + 6);
        // Both objects leave the DC before the brush and pen are destroyed at the end of the pass,
        // as GDI does not delete an object that is still selected.
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }
}

// Each side stops one pixel short of the corners, so the four corner pixels keep what was there
// before. For a frame of 10 by 8 at (0, 0) the top line covers x 1 to 8 and the left line y 1 to
// 6.
void PaintCutCornerFrame(CDC& dc, int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight)
{
    dc.FillSolidRect(x + 1, y, cx - 2, 1, crTopLeft);
    dc.FillSolidRect(x, y + 1, 1, cy - 2, crTopLeft);
    dc.FillSolidRect(x + cx - 1, y + 1, 1, cy - 2, crBottomRight);
    dc.FillSolidRect(x + 1, y + cy - 1, cx - 2, 1, crBottomRight);
}

CRect GetTextRect(CDC& dc, CFont* pFont, const CString& strText)
{
    // Without a usable font the text is measured in whatever font the DC holds, and nothing needs
    // restoring.
    CFont* pOld = pFont && pFont->GetSafeHandle() ? dc.SelectObject(pFont) : NULL;
    CRect rc(0, 0, 0, 0);
    // DT_NOPREFIX is not given, so an ampersand counts as a mnemonic mark and "&File" measures as
    // wide as "File".
    dc.DrawText(strText, &rc, DT_CALCRECT | DT_SINGLELINE);
    if (pOld)
        dc.SelectObject(pOld);
    rc.OffsetRect(-rc.left, -rc.top);
    return rc;
}

int GetTextWidth(CDC& dc, CFont* pFont, const CString& strText)
{
    return GetTextRect(dc, pFont, strText).Width();
}

CString GetProgramDirectory()
{
    static CString s_strDirectory;
    // The path is looked up once and kept. It ends in a backslash, which GetFaceDirectory relies
    // on when it appends to it.
    if (s_strDirectory.IsEmpty())
    {
        // The buffer is zeroed and one byte longer than the size passed on, so even a path cut off
        // at MAX_PATH stays terminated.
        char szPath[MAX_PATH + 1] = "";
        ::GetModuleFileNameA(AfxGetInstanceHandle(), szPath, MAX_PATH);
        CString strPath(szPath);
        const int nSlash = strPath.ReverseFind('\\');
        s_strDirectory = nSlash >= 0 ? strPath.Left(nSlash + 1) : strPath;
    }
    return s_strDirectory;
}

CString GetFaceDirectory(int nSkin)
{
    CString str;
    str.Format("%sFace\\%i\\", (LPCSTR)GetProgramDirectory(), nSkin);
    return str;
}

CString GetSkinImagePath(const CString& strFile, int nSkin)
{
    CString str;
    str.Format("%simages\\%s", (LPCSTR)GetFaceDirectory(nSkin), (LPCSTR)strFile);
    return str;
}

bool IsSafeSkinFileName(const CString& strFile)
{
    // Accepts a bare file name only: separators, a drive colon and two dots in a row are refused,
    // so a name cannot lead out of the skin's images folder. "a..b.bmp" is turned down as well.
    return !strFile.IsEmpty() && strFile.FindOneOf("\\/:") < 0 && strFile.Find("..") < 0;
}

CString SkinFileForText(const CString& strText, const char* pszSuffix)
{
    // Cuts off an accelerator hint in parentheses: "Open(&O)" with the suffix ".bmp" gives
    // "Open.bmp". A text that starts with the parenthesis gives an empty name, which
    // IsSafeSkinFileName then refuses.
    const int nParen = strText.Find('(');
    CString strName = nParen >= 0 ? strText.Left(nParen) : strText;
    if (strName.IsEmpty())
        return CString();
    return strName + pszSuffix;
}

bool LoadBitmapFile(CBitmap& bitmap, const CString& strPath, CPalette* pPalette)
{
    // The old picture is given up before the read, so a failed load does not leave it in place.
    bitmap.DeleteObject();
    return ReadBitmapFile(&bitmap, strPath, pPalette) != FALSE;
}

// The file is read anew on each call and nothing is cached, which is costly in a paint routine.
// False means that nothing was drawn, so the caller can still paint something else.
bool DrawSkinImage(CDC* pDC, int x, int y, int cx, int cy, const CString& strFile, int nSkin)
{
    if (pDC == NULL || !IsSafeSkinFileName(strFile))
        return false;
    CBitmap bitmap;
    if (!LoadBitmapFile(bitmap, GetSkinImagePath(strFile, nSkin), NULL))
        return false;
    BITMAP bm;
    if (!bitmap.GetBitmap(&bm))
        return false;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC))
        return false;
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    pDC->StretchBlt(x, y, cx, cy, &dcMem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    dcMem.SelectObject(pOld);
    return true;
}

namespace {

const WORD BMP_TYPE = 0x4D42;   // "BM"
const DWORD FILE_HEADER_BYTES = sizeof(BITMAPFILEHEADER);
// Pictures of the program are far smaller; a larger announced size is damage.
const DWORD MAX_PICTURE_BYTES = 64u * 1024u * 1024u;
// Bytes read from an archive per step, so that a damaged size claiming more
// than the archive holds never allocates what is not there.
const DWORD READ_STEP = 64u * 1024u;

// A 32-bit pixel of a DIB (blue, green, red, unused) as a COLORREF.
COLORREF PixelToColor(DWORD dwPixel)
{
    // The two formats hold red and blue in opposite places: the pixel 0x00FF0000 is red and
    // becomes the COLORREF 0x000000FF. The unused top byte is dropped.
    return RGB((dwPixel >> 16) & 0xFF, (dwPixel >> 8) & 0xFF, dwPixel & 0xFF);
}

DWORD ColorToPixel(COLORREF cr)
{
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

// The width of a row of DIB pixels in bytes, 0 when it does not fit.
ULONGLONG DibStride(LONG nWidth, WORD nBits)
{
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, rounded up to 96, so 12
    // bytes. The 64-bit product cannot overflow for any LONG width.
    return nWidth <= 0 ? 0 : (((ULONGLONG)nWidth * nBits + 31) & ~(ULONGLONG)31) / 8;
}

// A DIB section made of checked packed-bitmap bytes (header, colour table,
// pixels); NULL when the bytes fail the checks or GDI refuses them.
HBITMAP DibSectionFromBytes(const BYTE* pData, size_t nSize)
{
    // The check has to come first, because CreateDIBSection gets no length and would read the
    // header and colour table from whatever lies at pData.
    DibLayout layout;
    if (CheckDibBytes(pData, nSize, &layout) != DIBCHECK_OK)
        return NULL;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, (const BITMAPINFO*)pData, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap == NULL || pBits == NULL)
    {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        return NULL;
    }
    DIBSECTION ds;
    if (::GetObject(hBitmap, sizeof(ds), &ds) != sizeof(ds))
    {
        ::DeleteObject(hBitmap);
        return NULL;
    }
    // Copies the smaller of what the section holds and what the data supplies, so neither buffer
    // is overrun if the two sizes differ.
    const ULONGLONG nTarget = (ULONGLONG)ds.dsBm.bmWidthBytes * ds.dsBm.bmHeight;
    memcpy(pBits, pData + layout.nBitsOffset, (size_t)std::min<ULONGLONG>(nTarget, layout.nImageBytes));
    return hBitmap;
}

// Reads nBytes from the archive in steps; false when it ends first.
bool ReadArchiveBytes(CArchive& ar, DWORD nBytes, std::vector<BYTE>& bytes)
{
    bytes.clear();
    while (bytes.size() < nBytes)
    {
        // A request for 150000 bytes is read as 65536, 65536 and 18928. A short read ends the loop
        // at once, with at most one step allocated in vain.
        const DWORD nStep = std::min<DWORD>(READ_STEP, nBytes - (DWORD)bytes.size());
        const size_t nAt = bytes.size();
        bytes.resize(nAt + nStep);
        if (ar.Read(bytes.data() + nAt, nStep) != nStep)
            return false;
    }
    return true;
}

} // namespace

// The caller chooses the kind of copy through ppBits: given, the copy is a bottom-up 32-bit DIB
// section whose pixels can be read and written there; NULL gives an ordinary screen-compatible
// bitmap. The pixel pointer is valid only as long as the returned bitmap. A NULL pPart copies the
// whole picture.
HBITMAP CopyBitmapPart(HBITMAP hSource, const RECT* pPart, void** ppBits)
{
    if (ppBits)
        *ppBits = NULL;
    BITMAP bm;
    if (hSource == NULL || ::GetObject(hSource, sizeof(bm), &bm) == 0)
        return NULL;
    const CRect rcAll(0, 0, bm.bmWidth, bm.bmHeight);
    const CRect rcPart = pPart ? CRect(*pPart) : rcAll;
    CRect rcInside;
    // A part that sticks out is refused, not clipped, so a returned copy has exactly the size
    // asked for. A part 20 pixels wide fails on a picture of 16.
    if (rcPart.IsRectEmpty() || !rcInside.IntersectRect(&rcPart, &rcAll) || rcInside != rcPart)
        return NULL;

    HDC hScreen = ::GetDC(NULL);
    void* pBits = NULL;
    HBITMAP hCopy;
    if (ppBits)
    {
        BITMAPINFO bmi;
        ZeroMemory(&bmi, sizeof(bmi));
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = rcPart.Width();
        bmi.bmiHeader.biHeight = rcPart.Height();
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        hCopy = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    }
    else
        hCopy = ::CreateCompatibleBitmap(hScreen, rcPart.Width(), rcPart.Height());
    HDC hSrc = ::CreateCompatibleDC(hScreen);
    HDC hDst = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);

    bool bOk = hCopy != NULL && hSrc != NULL && hDst != NULL && (ppBits == NULL || pBits != NULL);
    if (bOk)
    {
        // A bitmap can be selected into one DC at a time, so a source that is still selected
        // elsewhere makes this return NULL and the whole copy fail.
        HGDIOBJ hOldSrc = ::SelectObject(hSrc, hSource);
        HGDIOBJ hOldDst = ::SelectObject(hDst, hCopy);
        bOk = hOldSrc != NULL && hOldDst != NULL
            && ::BitBlt(hDst, 0, 0, rcPart.Width(), rcPart.Height(), hSrc, rcPart.left, rcPart.top, SRCCOPY);
        if (hOldSrc)
            ::SelectObject(hSrc, hOldSrc);
        if (hOldDst)
            ::SelectObject(hDst, hOldDst);
    }
    if (hSrc)
        ::DeleteDC(hSrc);
    if (hDst)
        ::DeleteDC(hDst);
    if (!bOk)
    {
        if (hCopy)
            ::DeleteObject(hCopy);
        return NULL;
    }
    ::GdiFlush();
    // GDI may batch drawing calls; the flush above makes sure the blit has reached the section
    // before the caller touches its pixels directly.
    if (ppBits)
        *ppBits = pBits;
    return hCopy;
}

bool CopyBitmapPartTo(CBitmap& target, HBITMAP hSource, const RECT* pPart, void** ppBits)
{
    // The target is emptied first, so hSource must not be the target's own bitmap, and after a
    // failure the target holds nothing.
    target.DeleteObject();
    HBITMAP hCopy = CopyBitmapPart(hSource, pPart, ppBits);
    if (hCopy == NULL)
        return false;
    target.Attach(hCopy);
    return true;
}

// Builds header, colour table and pixels in one block, to be released with GlobalFree. The bitmap
// must not be selected into a DC, as GetDIBits requires.
HGLOBAL BitmapToPackedDib(HBITMAP hBitmap, HPALETTE hPalette)
{
    BITMAP bm;
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return NULL;
    const int nDepth = bm.bmBitsPixel * bm.bmPlanes;
    // The depth is rounded up to one a DIB can have, for instance 15 to 16. Depths up to 8 bits
    // get a full table: 16 entries or 64 bytes for 4 bits, 256 entries or 1024 bytes for 8.
    const WORD nBits = nDepth <= 1 ? 1 : nDepth <= 4 ? 4 : nDepth <= 8 ? 8 : nDepth <= 16 ? 16 : nDepth <= 24 ? 24 : 32;
    const DWORD nTable = nBits <= 8 ? (1u << nBits) * sizeof(RGBQUAD) : 0;
    const ULONGLONG nImage = DibStride(bm.bmWidth, nBits) * (ULONGLONG)bm.bmHeight;
    // This limit also guarantees that the image size fits the DWORD fields filled in below.
    if (nImage == 0 || nImage > MAX_PICTURE_BYTES)
        return NULL;
    const SIZE_T nTotal = sizeof(BITMAPINFOHEADER) + nTable + (SIZE_T)nImage;
    HGLOBAL hDib = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, nTotal);
    if (hDib == NULL)
        return NULL;
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)hDib;   // a fixed block is its own address
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = bm.bmWidth;
    pHeader->biHeight = bm.bmHeight;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = nBits;
    pHeader->biCompression = BI_RGB;
    pHeader->biSizeImage = (DWORD)nImage;

    HDC hdc = ::CreateCompatibleDC(NULL);
    int nLines = 0;
    if (hdc)
    {
        // For a bitmap in palette indexes, the palette selected here decides which colours
        // GetDIBits writes into the table.
        HPALETTE hOld = ::SelectPalette(hdc, hPalette ? hPalette : (HPALETTE)::GetStockObject(DEFAULT_PALETTE), FALSE);
        ::RealizePalette(hdc);
        nLines = ::GetDIBits(hdc, hBitmap, 0, bm.bmHeight, (BYTE*)pHeader + sizeof(BITMAPINFOHEADER) + nTable,
            (BITMAPINFO*)pHeader, DIB_RGB_COLORS);
        if (hOld)
            ::SelectPalette(hdc, hOld, FALSE);
        ::DeleteDC(hdc);
    }
    // A partial result counts as failure: unless every row arrived, the block is freed.
    if (nLines != bm.bmHeight)
    {
        ::GlobalFree(hDib);
        return NULL;
    }
    // The block holds a full colour table and exactly its pixels, whatever
    // GDI wrote into these fields, so that readers find the pixels where
    // they are.
    pHeader->biCompression = BI_RGB;
    pHeader->biClrUsed = 0;
    pHeader->biClrImportant = 0;
    pHeader->biSizeImage = (DWORD)nImage;
    return hDib;
}

// Storing writes a BMP file header and the packed DIB. Loading with nSize 0 expects that same
// header and takes the length from it; any other nSize means that so many bytes of bare DIB
// follow, without a file header. Loading overwrites *phBitmap without deleting what it held, so
// the caller must release an old bitmap beforehand.
bool SerializeBitmap(CArchive& ar, HBITMAP* phBitmap, DWORD nSize)
{
    if (ar.IsStoring())
    {
        BITMAPFILEHEADER bfh;
        ZeroMemory(&bfh, sizeof(bfh));
        bfh.bfType = BMP_TYPE;
        HGLOBAL hDib = phBitmap && *phBitmap ? BitmapToPackedDib(*phBitmap, NULL) : NULL;
        if (hDib == NULL)
        {
            // A missing picture is stored as a bare header that gives its own length as the file
            // size. The loading branch reads the header, sees that nothing follows and returns
            // false with the archive at the next item.
            bfh.bfSize = FILE_HEADER_BYTES;
            bfh.bfOffBits = FILE_HEADER_BYTES;
            ar.Write(&bfh, FILE_HEADER_BYTES);
            return false;
        }
        const BITMAPINFOHEADER* pHeader = (const BITMAPINFOHEADER*)hDib;
        const DWORD nTable = pHeader->biBitCount <= 8 ? (1u << pHeader->biBitCount) * sizeof(RGBQUAD) : 0;
        // For 16 by 16 pixels of 8 bits this is 40 + 1024 + 256 = 1320, so bfSize becomes 1334 and
        // bfOffBits 14 + 40 + 1024 = 1078.
        const DWORD nPacked = pHeader->biSize + nTable + pHeader->biSizeImage;
        bfh.bfSize = nPacked + FILE_HEADER_BYTES;
        bfh.bfOffBits = FILE_HEADER_BYTES + pHeader->biSize + nTable;
        try
        {
            ar.Write(&bfh, FILE_HEADER_BYTES);
            ar.Write(pHeader, nPacked);
        }
        catch (...)
        {
            ::GlobalFree(hDib);
            throw;
        }
        ::GlobalFree(hDib);
        return true;
    }

    if (phBitmap == NULL)
        return false;
    *phBitmap = NULL;
    DWORD nBytes = nSize;
    if (nBytes == 0)
    {
        BITMAPFILEHEADER bfh;
        if (ar.Read(&bfh, FILE_HEADER_BYTES) != FILE_HEADER_BYTES)
            return false;
        if (bfh.bfType != BMP_TYPE || bfh.bfSize <= FILE_HEADER_BYTES)
            return false;
        // Cannot wrap below zero, since a size not above the header's was turned away just before.
        nBytes = bfh.bfSize - FILE_HEADER_BYTES;
    }
    // Tested before anything is read or allocated. A refused size leaves the picture's bytes
    // unread, so the archive is then not positioned at the next item.
    if (nBytes < sizeof(BITMAPINFOHEADER) || nBytes > MAX_PICTURE_BYTES)
        return false;
    std::vector<BYTE> bytes;
    if (!ReadArchiveBytes(ar, nBytes, bytes))
        return false;
    *phBitmap = DibSectionFromBytes(bytes.data(), bytes.size());
    return *phBitmap != NULL;
}

HBITMAP LoadBitmapFromImage(const void* pData, size_t nSize)
{
    // The data must be a whole BMP image with its file header, which the size limit allows for on
    // top of the picture.
    if (pData == NULL || nSize < FILE_HEADER_BYTES || nSize > MAX_PICTURE_BYTES + FILE_HEADER_BYTES)
        return NULL;
    HBITMAP hBitmap = NULL;
    try
    {
        // A grow size of 0 attaches the caller's memory without taking ownership; the const is
        // cast away only because the constructor asks for it.
        CMemFile file((BYTE*)pData, (UINT)nSize, 0);   // read only
        CArchive ar(&file, CArchive::load);
        if (!SerializeBitmap(ar, &hBitmap, 0))
            hBitmap = NULL;
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        // A bitmap can already exist here when closing the archive is what threw, and would leak
        // without this.
        if (hBitmap)
            ::DeleteObject(hBitmap);
        hBitmap = NULL;
    }
    return hBitmap;
}

// Loading goes into a local handle first, so *phBitmap receives either a complete bitmap or NULL
// and the caller's earlier handle is not deleted. Saving leaves *phBitmap alone. Framework
// exceptions end here as a plain false.
bool SaveOrLoadBitmapFile(LPCSTR lpszPath, bool bLoad, HBITMAP* phBitmap)
{
    if (lpszPath == NULL || phBitmap == NULL)
        return false;
    HBITMAP hLoaded = NULL;
    bool bOk = false;
    try
    {
        CFile file;
        // Opening with modeCreate empties an existing file at once, so a save that fails later has
        // already lost the old contents.
        const UINT nFlags = bLoad ? CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary
                                  : CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
        if (file.Open(lpszPath, nFlags))
        {
            CArchive ar(&file, bLoad ? CArchive::load : CArchive::store);
            bOk = SerializeBitmap(ar, bLoad ? &hLoaded : phBitmap, 0);
            // Closing the archive writes out its buffer, so it must come before the file is
            // closed, and inside the try block an error in the last bytes still makes the result
            // false.
            ar.Close();
            file.Close();
        }
    }
    catch (CException* e)
    {
        e->Delete();
        bOk = false;
    }
    if (bLoad)
    {
        if (!bOk && hLoaded)
            ::DeleteObject(hLoaded);
        *phBitmap = bOk ? hLoaded : NULL;
    }
    return bOk;
}

HBITMAP LoadBitmapResource(HINSTANCE hInstance, HRSRC hResource)
{
    if (hResource == NULL)
        return NULL;
    HGLOBAL hGlobal = ::LoadResource(hInstance, hResource);
    // The locked bytes belong to the module and need no release; the bitmap made from them has its
    // own copy of the pixels.
    const void* pData = hGlobal ? ::LockResource(hGlobal) : NULL;
    if (pData == NULL)
        return NULL;
    return LoadBitmapFromImage(pData, ::SizeofResource(hInstance, hResource));
}

// The resource has to contain a complete BMP file including the file header. Resources of the
// standard RT_BITMAP type lack that header and would be rejected, hence the type parameter.
HBITMAP LoadBitmapResourceByName(LPCSTR lpszName, LPCSTR lpszType, HINSTANCE hInstance)
{
    if (hInstance == NULL)
        hInstance = AfxGetResourceHandle();
    return LoadBitmapResource(hInstance, ::FindResourceA(hInstance, lpszName, lpszType));
}

// Changes the canvas without scaling: the picture stays at the top left and is cropped or
// extended, so 16 by 16 made 32 by 16 keeps its pixels in the left half. Without pFill the added
// area is not painted. On failure the bitmap keeps its old picture.
bool ResizeBitmapCanvas(CBitmap& bitmap, int cx, int cy, CBrush* pFill)
{
    if (cx <= 0 || cy <= 0)
        return false;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hNew = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HDC hDst = ::CreateCompatibleDC(hScreen);
    HDC hSrc = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);

    bool bOk = hNew != NULL && hDst != NULL && hSrc != NULL;
    if (bOk)
    {
        HGDIOBJ hOldDst = ::SelectObject(hDst, hNew);
        bOk = hOldDst != NULL;
        if (bOk && pFill && pFill->GetSafeHandle())
        {
            const RECT rc = {0, 0, cx, cy};
            ::FillRect(hDst, &rc, (HBRUSH)pFill->GetSafeHandle());
        }
        HBITMAP hOldPicture = (HBITMAP)bitmap.GetSafeHandle();
        BITMAP bm;
        // A CBitmap without a picture is allowed and simply becomes a filled canvas.
        if (bOk && hOldPicture && ::GetObject(hOldPicture, sizeof(bm), &bm))
        {
            HGDIOBJ hOldSrc = ::SelectObject(hSrc, hOldPicture);
            bOk = hOldSrc != NULL
                && ::BitBlt(hDst, 0, 0, std::min<int>(cx, bm.bmWidth), std::min<int>(cy, bm.bmHeight), hSrc, 0, 0, SRCCOPY);
            if (hOldSrc)
                ::SelectObject(hSrc, hOldSrc);
        }
        if (hOldDst)
            ::SelectObject(hDst, hOldDst);
    }
    if (hDst)
        ::DeleteDC(hDst);
    if (hSrc)
        ::DeleteDC(hSrc);
    if (!bOk)
    {
        if (hNew)
            ::DeleteObject(hNew);
        return false;
    }
    // The old picture is replaced only now, when the new one is complete and out of its DC.
    bitmap.DeleteObject();
    bitmap.Attach(hNew);
    return true;
}

// Makes an icon of the size of pPart, or of the whole bitmap when it is NULL, with the pixels of
// crTransparent see-through. With bMapSysColors three fixed greys are first exchanged for the
// user's current system colours. All changes are made on a copy, and the caller destroys the icon.
HICON IconFromBitmap(HBITMAP hBitmap, COLORREF crTransparent, const RECT* pPart, bool bMapSysColors)
{
    void* pBits = NULL;
    HBITMAP hCopy = CopyBitmapPart(hBitmap, pPart, &pBits);
    if (hCopy == NULL)
        return NULL;
    BITMAP bm;
    if (::GetObject(hCopy, sizeof(bm), &bm) == 0)
    {
        ::DeleteObject(hCopy);
        return NULL;
    }

    if (bMapSysColors)
    {
        struct Replacement { DWORD dwFrom; int nSysColor; DWORD dwTo; bool bOn; };
        Replacement maps[3] = {{0x808080, COLOR_BTNSHADOW, 0, false}, {0xC0C0C0, COLOR_BTNFACE, 0, false},
            {0xDFDFDF, COLOR_3DLIGHT, 0, false}};
        const DWORD dwTransparent = ColorToPixel(crTransparent);
        bool bAny = false;
        for (Replacement& m : maps)
        {
            m.dwTo = ColorToPixel(::GetSysColor(m.nSysColor));
            // A grey that serves as the transparent colour must stay, or the image list would no
            // longer find it. One that already equals its system colour needs no work, and if that
            // holds for all three the pixel loop is skipped.
            m.bOn = m.dwFrom != dwTransparent && m.dwTo != m.dwFrom;
            bAny = bAny || m.bOn;
        }
        if (bAny)
        {
            DWORD* pPixel = (DWORD*)pBits;
            // Rows of 32-bit pixels have no padding, so the section can be walked as one plain
            // array.
            const size_t nPixels = (size_t)bm.bmWidth * bm.bmHeight;
            for (size_t i = 0; i < nPixels; i++)
            {
                // The unused top byte may hold anything and is masked off before comparing.
                const DWORD dw = pPixel[i] & 0xFFFFFF;
                if (dw == dwTransparent)
                    continue;
                for (const Replacement& m : maps)
                    if (m.bOn && dw == m.dwFrom)
                    {
                        pPixel[i] = m.dwTo;
                        break;
                    }
            }
        }
    }

    // The list's images have the part's size, so that the one copy is one image.
    HICON hIcon = NULL;
    HIMAGELIST hList = ::ImageList_Create(bm.bmWidth, bm.bmHeight, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (hList)
    {
        const int nImage = ::ImageList_AddMasked(hList, hCopy, crTransparent);
        if (nImage >= 0)
            hIcon = ::ImageList_GetIcon(hList, nImage, 0);
        ::ImageList_Destroy(hList);
    }
    ::DeleteObject(hCopy);
    return hIcon;
}

// Fills the map with the number of pixels of each colour and returns the total, which the counts
// add up to. On failure the map is empty and the result 0.
UINT CountBitmapColors(HBITMAP hBitmap, CUxColorCountMap& counts)
{
    counts.RemoveAll();
    void* pBits = NULL;
    HBITMAP hCopy = CopyBitmapPart(hBitmap, NULL, &pBits);
    if (hCopy == NULL)
        return 0;
    BITMAP bm;
    UINT nPixels = 0;
    if (::GetObject(hCopy, sizeof(bm), &bm))
    {
        nPixels = (UINT)bm.bmWidth * (UINT)bm.bmHeight;
        // The table size can be set only while the map is empty, which RemoveAll above ensures.
        counts.InitHashTable(1021);
        const DWORD* pPixel = (const DWORD*)pBits;
        for (UINT i = 0; i < nPixels; i++)
        {
            const COLORREF cr = PixelToColor(pPixel[i]);
            UINT nCount = 0;
            // Lookup leaves nCount untouched for a new colour, so its count starts from the 0 set
            // above.
            counts.Lookup(cr, nCount);
            counts[cr] = nCount + 1;
        }
    }
    ::DeleteObject(hCopy);
    return nPixels;
}

// The result is the colour depth, not the number of colours: a 24-bit picture returns 24 with an
// empty array, and 0 stands for failure. Without bUnique the array index equals the pixel value;
// with it later duplicates are left out and the indexes may shift.
int GetBitmapColorTable(HBITMAP hBitmap, CUxColorArray& colors, bool bUnique)
{
    colors.RemoveAll();
    DIBSECTION ds;
    ZeroMemory(&ds, sizeof(ds));
    // The returned size tells the two kinds of bitmap apart: a DIB section fills the whole
    // structure, an ordinary bitmap just the dsBm part at its start.
    const int nObject = hBitmap ? ::GetObject(hBitmap, sizeof(ds), &ds) : 0;
    if (nObject == 0)
        return 0;
    const int nBits = ds.dsBm.bmBitsPixel * ds.dsBm.bmPlanes;
    if (nBits > 8)
        return nBits;

    RGBQUAD table[256];
    UINT nEntries = 0;
    HDC hdc = ::CreateCompatibleDC(NULL);
    if (hdc == NULL)
        return 0;
    if (nObject == sizeof(DIBSECTION))
    {
        HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
        if (hOld)
        {
            nEntries = ::GetDIBColorTable(hdc, 0, 256, table);
            ::SelectObject(hdc, hOld);
        }
    }
    // Reached for ordinary bitmaps, and for sections whose own table could not be read, for
    // example because they are selected into another DC.
    if (nEntries == 0)
    {
        struct { BITMAPINFOHEADER h; RGBQUAD q[256]; } bi;
        ZeroMemory(&bi, sizeof(bi));
        bi.h.biSize = sizeof(BITMAPINFOHEADER);
        bi.h.biWidth = ds.dsBm.bmWidth;
        bi.h.biHeight = ds.dsBm.bmHeight;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = (WORD)nBits;
        bi.h.biCompression = BI_RGB;
        // With no pixel buffer and no rows requested, the call just fills in the header and the
        // colour table, for which bi has room for 256 entries.
        if (::GetDIBits(hdc, hBitmap, 0, 0, NULL, (BITMAPINFO*)&bi, DIB_RGB_COLORS))
        {
            nEntries = 1u << nBits;
            memcpy(table, bi.q, nEntries * sizeof(RGBQUAD));
        }
    }
    ::DeleteDC(hdc);
    for (UINT i = 0; i < nEntries; i++)
    {
        const COLORREF cr = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        bool bKeep = true;
        // Compares against the colours kept so far, so the first of several equal entries survives
        // and the table's order is preserved.
        for (INT_PTR j = 0; bUnique && bKeep && j < colors.GetSize(); j++)
            bKeep = colors[j] != cr;
        if (bKeep)
            colors.Add(cr);
    }
    return nBits;
}

// Paints from back to front: the area, the page over it, then a line one pixel wide just inside
// one side of the page. nSide chooses that side: 1 top, 2 bottom, 4 left, 8 right; other values
// draw no line.
void FillAreaAndEdge(CDC& dc, const RECT& rcArea, const RECT& rcPage, int nSide, bool bAreaOnly,
    COLORREF crArea, COLORREF crPage, COLORREF crEdge)
{
    dc.FillSolidRect(&rcArea, crArea);
    if (bAreaOnly)
        return;
    const CRect rc(rcPage);
    if (rc.IsRectEmpty())
        return;
    dc.FillSolidRect(&rc, crPage);
    switch (nSide)
    {
    case 1: dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, crEdge); break;
    case 2: dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crEdge); break;
    case 4: dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), crEdge); break;
    case 8: dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crEdge); break;
    default: break;
    }
}

namespace {

// An icon of 16 by 16 from a colour picture and a mask (white: transparent)
// drawn by the painter into two memory DCs.
template <class Painter>
HICON MakeSmallIcon(Painter paint)
{
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, NULL);
    HDC hColorDC = ::CreateCompatibleDC(hScreen), hMaskDC = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    HICON hIcon = NULL;
    if (hColor && hMask && hColorDC && hMaskDC)
    {
        HGDIOBJ hOldColor = ::SelectObject(hColorDC, hColor), hOldMask = ::SelectObject(hMaskDC, hMask);
        const RECT rcAll = {0, 0, 16, 16};
        ::FillRect(hColorDC, &rcAll, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        ::FillRect(hMaskDC, &rcAll, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        // At this point the icon is wholly transparent: black picture, white mask. The painter
        // must blacken the mask wherever it paints, because colour under a white mask pixel would
        // be combined with the screen instead of covering it.
        paint(hColorDC, hMaskDC);
        ::SelectObject(hColorDC, hOldColor);
        ::SelectObject(hMaskDC, hOldMask);
        // CreateIconIndirect copies both bitmaps, which is why they can be deleted below; they had
        // to leave their DCs first. The two eights are the hot spot, which has no effect for an
        // icon.
        ICONINFO info = {TRUE, 8, 8, hMask, hColor};
        hIcon = ::CreateIconIndirect(&info);
    }
    if (hColorDC)
        ::DeleteDC(hColorDC);
    if (hMaskDC)
        ::DeleteDC(hMaskDC);
    if (hColor)
        ::DeleteObject(hColor);
    if (hMask)
        ::DeleteObject(hMask);
    return hIcon;
}

// Paints the colour and blackens the same area of the mask, the pair of steps that makes a
// rectangle of the icon opaque.
void FillOpaque(HDC hColorDC, HDC hMaskDC, const RECT& rc, COLORREF cr)
{
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hColorDC, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::FillRect(hMaskDC, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
}

} // namespace

HICON MakeColorSquareIcon(COLORREF cr)
{
    return MakeSmallIcon([cr](HDC hColorDC, HDC hMaskDC) {
        const RECT rc = {0, 0, 16, 16};
        FillOpaque(hColorDC, hMaskDC, rc, cr);
    });
}

HICON MakeColorFrameIcon(COLORREF cr)
{
    return MakeSmallIcon([cr](HDC hColorDC, HDC hMaskDC) {
        // The sides form a frame 14 wide and 12 high, two pixels thick, from (1, 2) to (15, 14).
        // The upright ones run just from 4 to 12, between the other two, and the inside stays
        // transparent.
        const RECT sides[4] = {{1, 2, 15, 4}, {1, 12, 15, 14}, {1, 4, 3, 12}, {13, 4, 15, 12}};
        for (const RECT& rc : sides)
            FillOpaque(hColorDC, hMaskDC, rc, cr);
    });
}

HICON MakeLetterColorIcon(COLORREF cr, HFONT hFont, char chLetter)
{
    return MakeSmallIcon([cr, hFont, chLetter](HDC hColorDC, HDC hMaskDC) {
        const char sz[2] = {chLetter, 0};
        RECT rcText = {0, 0, 16, 12};
        // The font goes into both DCs, so that the letter's shape in the mask matches the one in
        // the picture.
        HGDIOBJ hOldColor = hFont ? ::SelectObject(hColorDC, hFont) : NULL;
        HGDIOBJ hOldMask = hFont ? ::SelectObject(hMaskDC, hFont) : NULL;
        RECT rcMeasure = {0, 0, 0, 0};
        ::DrawTextA(hColorDC, sz, 1, &rcMeasure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const int cx = rcMeasure.right - rcMeasure.left, cy = rcMeasure.bottom - rcMeasure.top;
        // Centres the letter in the upper 12 rows. A height of 10 gives top 1 and bottom 11; a
        // height of 14 gives top -1 and bottom 13, which is allowed as drawing is not clipped to
        // the rectangle.
        rcText.left = (16 - cx) / 2;
        rcText.top = (12 - cy) / 2;
        rcText.right = rcText.left + cx;
        rcText.bottom = rcText.top + cy;
        // the letter: black in the picture, opaque in the mask
        ::SetBkMode(hColorDC, TRANSPARENT);
        ::SetTextColor(hColorDC, RGB(0, 0, 0));
        ::DrawTextA(hColorDC, sz, 1, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        ::SetBkMode(hMaskDC, TRANSPARENT);
        ::SetTextColor(hMaskDC, RGB(0, 0, 0));
        ::DrawTextA(hMaskDC, sz, 1, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        if (hOldColor)
            ::SelectObject(hColorDC, hOldColor);
        if (hOldMask)
            ::SelectObject(hMaskDC, hOldMask);
        int nBarTop = rcText.bottom + 1;
        // Keeps all three rows of the colour bar within the 16 rows of the icon. A letter ending
        // at 13 would put the bar at 14, so it moves up to 13 and may touch the letter.
        if (nBarTop > 13)
            nBarTop = 13;
        const RECT rcBar = {2, nBarTop, 14, nBarTop + 3};
        FillOpaque(hColorDC, hMaskDC, rcBar, cr);
    });
}

// Handles the calling thread's waiting paint messages of the chosen kinds at once, in the order
// frame, background, contents, without waiting for the main message loop.
bool PassPaintMessages(bool bNcPaint, bool bErase, bool bPaint)
{
    const UINT kinds[3] = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};
    const bool chosen[3] = {bNcPaint, bErase, bPaint};
    MSG msg;
    for (int i = 0; i < 3; i++)
    {
        if (!chosen[i])
            continue;
        // Peeking first keeps GetMessage from blocking when none is left. WM_PAINT stays pending
        // until its window is validated, so a window that never validates would keep this loop
        // running.
        while (::PeekMessage(&msg, NULL, kinds[i], kinds[i], PM_NOREMOVE))
        {
            // GetMessage returns 0 for WM_QUIT whatever the filter says, and has then taken it off
            // the queue. A caller that gets false must therefore see to the program's end itself.
            if (::GetMessage(&msg, NULL, kinds[i], kinds[i]) <= 0)
                return false;
            ::DispatchMessage(&msg);
        }
    }
    return true;
}

// Lets the parent erase its background into the child's DC, so that the child appears transparent.
// The DC's origin is taken to be the top left of the child's window rectangle. Returns the
// parent's answer, or 0 without a parent or DC.
LRESULT PaintParentBackground(HWND hWnd, HDC hDC, const RECT* pClip)
{
    HWND hParent = ::GetParent(hWnd);
    if (hParent == NULL || hDC == NULL)
        return 0;
    const int nSaved = ::SaveDC(hDC);
    // Clipping is done before the origin moves, so pClip is in the child's coordinates. SaveDC
    // above lets the caller's own clipping come back afterwards.
    if (pClip)
        ::IntersectClipRect(hDC, pClip->left, pClip->top, pClip->right, pClip->bottom);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(NULL, hParent, (POINT*)&rc, 2);
    // For a child at (30, 40) in the parent's client area the origin becomes (30, 40), so what the
    // parent paints at that point lands at (0, 0) of the child.
    POINT ptOld;
    ::OffsetWindowOrgEx(hDC, rc.left, rc.top, &ptOld);
    const LRESULT lResult = ::SendMessage(hParent, WM_ERASEBKGND, (WPARAM)hDC, 0);
    ::SetWindowOrgEx(hDC, ptOld.x, ptOld.y, NULL);
    ::RestoreDC(hDC, nSaved);
    return lResult;
}
