// Bitmap helpers: copying parts, packed bitmaps and their archive format,
// picture files, canvas resizing, icons from bitmaps, colour counts and
// colour tables, and the tab page fill.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A top-down 24-bit DIB section, selected into no DC, with the colour
// pixel(x, y) at each pixel.
HBITMAP MakeBitmap(int cx, int cy, const std::function<COLORREF(int, int)>& pixel)
{
    // The caller owns the returned bitmap and has to delete it.
    void* pBits = NULL;
    HBITMAP h = testsupport::CreateTopDownDib(cx, cy, 24, &pBits);
    // Rows of a DIB are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const int nStride = (cx * 3 + 3) & ~3;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
        {
            BYTE* p = (BYTE*)pBits + y * nStride + x * 3;
            const COLORREF cr = pixel(x, y);
            // A 24-bit DIB stores blue first, while a COLORREF has red in its lowest byte, so the
            // channels are written one by one.
            p[0] = GetBValue(cr);
            p[1] = GetGValue(cr);
            p[2] = GetRValue(cr);
        }
    return h;
}

// Every pixel different: x and y in red and green.
COLORREF Pattern(int x, int y)
{
    // Distinct only for coordinates up to 12, where 10 + 20 * 12 is 250. At 13 the value 270 would
    // be cut to a byte and become 14.
    return RGB(10 + 20 * x, 10 + 20 * y, 200);
}

// The bitmap drawn at (0, 0) of a fresh canvas.
void Show(UxCanvas24& canvas, HBITMAP h)
{
    CDC dcMem;
    dcMem.CreateCompatibleDC(&canvas.dc());
    // A bitmap can be selected into one device context at a time and cannot be deleted while
    // selected, so the old one is put back after the copy.
    HGDIOBJ hOld = ::SelectObject(dcMem.GetSafeHdc(), h);
    canvas.dc().BitBlt(0, 0, canvas.Width(), canvas.Height(), &dcMem, 0, 0, SRCCOPY);
    ::SelectObject(dcMem.GetSafeHdc(), hOld);
}

CSize SizeOf(HBITMAP h)
{
    BITMAP bm;
    // A NULL or invalid handle gives 0 by 0, so a size comparison in a test fails with a message.
    if (!::GetObject(h, sizeof(bm), &bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

// The picture format of the bitmap, as SerializeBitmap stores it.
std::vector<BYTE> Stored(HBITMAP h)
{
    // The archive lives in an inner block and is closed there, so that its buffer is flushed to
    // the file before the length is read.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Size 0 selects the form with a file header in front; the loading side has to pass 0 as
        // well.
        EXPECT_TRUE(SerializeBitmap(ar, &h, 0));
        ar.Close();
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// Loads the bytes through an archive: the bitmap, or NULL when
// SerializeBitmap said false or the archive threw.
HBITMAP LoadStored(const std::vector<BYTE>& bytes, DWORD nSize = 0, bool* pThrew = NULL)
{
    std::vector<BYTE> copy(bytes);
    copy.push_back(0);   // a valid buffer also for no bytes
    // The file gets the original length, so the extra byte is not visible as data. It reads from
    // the vector's own memory, which therefore has to outlive it.
    CMemFile file(copy.data(), (UINT)bytes.size(), 0);
    // A marker that is no real bitmap: if loading fails without clearing the handle, the check
    // below notices.
    HBITMAP h = (HBITMAP)1;
    try
    {
        CArchive ar(&file, CArchive::load);
        if (!SerializeBitmap(ar, &h, nSize))
        {
            EXPECT_EQ(h, (HBITMAP)NULL);
            h = NULL;
        }
    }
    catch (CArchiveException* e)
    {
        // MFC throws exceptions as pointers, and the handler has to release them.
        e->Delete();
        if (pThrew)
            *pThrew = true;
        // After an exception the handle may still hold the marker, so both ways of failing are
        // turned into NULL for the caller.
        h = NULL;
    }
    return h;
}

// Both bitmaps are drawn on 24-bit canvases first, so bitmaps that differ in depth or row order
// still compare by their visible colours. A failed assertion leaves only this helper, and the
// calling test goes on.
void ExpectSamePixels(HBITMAP hExpected, HBITMAP hActual, const char* pszCase)
{
    const CSize size = SizeOf(hExpected);
    ASSERT_EQ(SizeOf(hActual), size) << pszCase;
    UxCanvas24 want(size.cx, size.cy), got(size.cx, size.cy);
    Show(want, hExpected);
    Show(got, hActual);
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            ASSERT_EQ(UxHex(got.Pixel(x, y)), UxHex(want.Pixel(x, y))) << pszCase << " at " << x << "," << y;
}

// Copies the value bytewise, because the offsets used are not always aligned for the type, such as
// a DWORD at 2. There is no range check: nAt + sizeof(T) must lie within the vector.
template <class T> void Poke(std::vector<BYTE>& bytes, size_t nAt, T value)
{
    memcpy(bytes.data() + nAt, &value, sizeof(T));
}

} // namespace

TEST(BitmapHelpers, CopyBitmapPartCopiesThePartOrFails)
{
    HBITMAP hSource = MakeBitmap(5, 4, Pattern);
    // On the 5 by 4 source the inner part is 3 by 2, the empty one has equal left and right, and
    // the last one reaches column 6, past the edge at 5.
    const RECT rcInner = {1, 2, 4, 4}, rcEmpty = {2, 2, 2, 4}, rcOutside = {3, 0, 6, 2};
    struct Case { const char* name; const RECT* part; bool bits; bool made; };
    const Case cases[] = {
        {"whole, DIB section", NULL, true, true},
        {"whole, screen bitmap", NULL, false, true},
        {"inner part, DIB section", &rcInner, true, true},
        {"inner part, screen bitmap", &rcInner, false, true},
        {"empty part", &rcEmpty, true, false},
        {"part past the right edge", &rcOutside, false, false},
    };
    for (const Case& c : cases)
    {
        // Starts as a non-NULL marker, so that a failed copy has to clear the pointer to pass.
        void* pBits = (void*)1;
        HBITMAP hCopy = CopyBitmapPart(hSource, c.part, c.bits ? &pBits : NULL);
        ASSERT_EQ(hCopy != NULL, c.made) << c.name;
        if (!c.made)
        {
            if (c.bits)
            {
                EXPECT_EQ(pBits, (void*)NULL) << c.name;
            }
            continue;
        }
        // No part means the whole source, so the expected size falls back to 5 by 4.
        const CRect rc = c.part ? CRect(*c.part) : CRect(0, 0, 5, 4);
        ASSERT_EQ(SizeOf(hCopy), rc.Size()) << c.name;
        UxCanvas24 canvas(rc.Width(), rc.Height());
        Show(canvas, hCopy);
        // Pixel (0, 0) of the copy comes from the top left of the part: for the inner part this is
        // source pixel (1, 2), RGB(30, 50, 200).
        for (int y = 0; y < rc.Height(); y++)
            for (int x = 0; x < rc.Width(); x++)
                EXPECT_EQ(UxHex(canvas.Pixel(x, y)), UxHex(Pattern(rc.left + x, rc.top + y))) << c.name;
        if (c.bits)
        {
            DIBSECTION ds;
            // GetObject fills a whole DIBSECTION only for a DIB section; for a screen bitmap it
            // returns the smaller size of a BITMAP.
            ASSERT_EQ(::GetObject(hCopy, sizeof(ds), &ds), (int)sizeof(ds)) << c.name;
            EXPECT_EQ(ds.dsBm.bmBitsPixel, 32) << c.name;
            EXPECT_EQ(pBits, ds.dsBm.bmBits) << c.name;
            // bottom-up: the first pixel in memory is the bottom-left one
            const DWORD dwFirst = *(const DWORD*)pBits & 0xFFFFFF;
            const COLORREF crBottomLeft = Pattern(rc.left, rc.bottom - 1);
            // Read as a DWORD, a pixel is 0xRRGGBB, the reverse of a COLORREF. For the whole
            // bitmap the bottom left is Pattern(0, 3), RGB(10, 70, 200), so 0x0A46C8 is expected.
            EXPECT_EQ(dwFirst, (DWORD)((GetRValue(crBottomLeft) << 16) | (GetGValue(crBottomLeft) << 8)
                | GetBValue(crBottomLeft))) << c.name;
        }
        ::DeleteObject(hCopy);
    }
    EXPECT_EQ(CopyBitmapPart(NULL, NULL, NULL), (HBITMAP)NULL);
    ::DeleteObject(hSource);
}

TEST(BitmapHelpers, PackedBitmapAndItsArchiveFormat)
{
    HBITMAP hSource = MakeBitmap(5, 3, Pattern);
    HGLOBAL hDib = BitmapToPackedDib(hSource, NULL);
    ASSERT_TRUE(hDib != NULL);
    // The header is copied out while the block is locked, so the block can be freed before the
    // checks and does not leak when one fails.
    const BITMAPINFOHEADER header = *(const BITMAPINFOHEADER*)::GlobalLock(hDib);
    ::GlobalUnlock(hDib);
    ::GlobalFree(hDib);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biSizeImage, 16u * 3u);   // rows of 15 bytes padded to 16

    const std::vector<BYTE> bytes = Stored(hSource);
    // File header, information header and 3 rows of 16 bytes; a 24-bit picture has no colour table
    // between them.
    ASSERT_EQ(bytes.size(), 14u + 40u + 48u);
    BITMAPFILEHEADER bfh;
    memcpy(&bfh, bytes.data(), sizeof(bfh));
    // The letters BM, read as a little-endian word.
    EXPECT_EQ(bfh.bfType, 0x4D42);
    EXPECT_EQ(bfh.bfSize, bytes.size());
    // The pixels follow both headers directly: 14 + 40.
    EXPECT_EQ(bfh.bfOffBits, 54u);

    HBITMAP hLoaded = LoadStored(bytes);
    ASSERT_TRUE(hLoaded != NULL);
    ExpectSamePixels(hSource, hLoaded, "through the file header");
    ::DeleteObject(hLoaded);
    // with the size given, the packed bitmap alone
    const std::vector<BYTE> packed(bytes.begin() + 14, bytes.end());
    // A size other than 0 says that the data starts at the information header, so the 14 bytes of
    // the file header must be gone.
    hLoaded = LoadStored(packed, (DWORD)packed.size());
    ASSERT_TRUE(hLoaded != NULL);
    ExpectSamePixels(hSource, hLoaded, "size given");
    ::DeleteObject(hLoaded);
    // the image in memory, as resources hold it
    hLoaded = LoadBitmapFromImage(bytes.data(), bytes.size());
    ASSERT_TRUE(hLoaded != NULL);
    ExpectSamePixels(hSource, hLoaded, "from memory");
    ::DeleteObject(hLoaded);

    // no bitmap: a file header of 14 bytes, which reads back as no picture
    CMemFile file;
    {
        HBITMAP hNone = NULL;
        CArchive ar(&file, CArchive::store);
        EXPECT_FALSE(SerializeBitmap(ar, &hNone, 0));
        ar.Close();
    }
    // The false result above means that no picture was stored, not that nothing was written.
    ASSERT_EQ(file.GetLength(), 14u);
    ::DeleteObject(hSource);
}

TEST(BitmapHelpers, EightBitPicturesKeepTheirColourTable)
{
    // BITMAPINFO declares room for one colour only, so the structure is extended to the 256
    // entries that 8 bits can address.
    struct { BITMAPINFOHEADER h; RGBQUAD q[256]; } bi;
    // Zeroing leaves entries 3 to 255 black, and a colour count of 0 in the header stands for the
    // full table of 256.
    ZeroMemory(&bi, sizeof(bi));
    bi.h.biSize = sizeof(BITMAPINFOHEADER);
    bi.h.biWidth = 3;
    bi.h.biHeight = 2;
    bi.h.biPlanes = 1;
    bi.h.biBitCount = 8;
    bi.h.biCompression = BI_RGB;
    // The third entry repeats the first on purpose, to show whether duplicates are dropped when
    // distinct colours are asked for.
    const COLORREF table[3] = {RGB(200, 10, 10), RGB(10, 200, 10), RGB(200, 10, 10)};
    for (int i = 0; i < 3; i++)
    {
        bi.q[i].rgbRed = GetRValue(table[i]);
        bi.q[i].rgbGreen = GetGValue(table[i]);
        bi.q[i].rgbBlue = GetBValue(table[i]);
    }
    void* pBits = NULL;
    HBITMAP h = ::CreateDIBSection(NULL, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    ASSERT_TRUE(h != NULL);
    // Three pixels per row plus one byte of padding. The positive height makes the bitmap
    // bottom-up, so the first row here is the lower one.
    const BYTE indices[2][4] = {{0, 1, 2, 0}, {1, 1, 0, 0}};
    memcpy(pBits, indices, sizeof(indices));

    CUxColorArray colors;
    // The result is the bit depth, and the table comes back in the array; with false it is
    // complete, duplicates and unused entries included.
    ASSERT_EQ(GetBitmapColorTable(h, colors, false), 8);
    ASSERT_EQ(colors.GetSize(), 256);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(UxHex(colors[i]), UxHex(table[i])) << i;
    // With true, the 256 entries shrink to the distinct colours in the order they first appear.
    ASSERT_EQ(GetBitmapColorTable(h, colors, true), 8);
    ASSERT_EQ(colors.GetSize(), 3);   // red, green, and black for the unused entries
    EXPECT_EQ(UxHex(colors[0]), UxHex(table[0]));
    EXPECT_EQ(UxHex(colors[1]), UxHex(table[1]));
    EXPECT_EQ(UxHex(colors[2]), UxHex(RGB(0, 0, 0)));

    const std::vector<BYTE> bytes = Stored(h);
    // The table adds 256 entries of 4 bytes, and the pixels are 2 rows of 4.
    ASSERT_EQ(bytes.size(), 14u + 40u + 1024u + 8u);
    HBITMAP hLoaded = LoadStored(bytes);
    ASSERT_TRUE(hLoaded != NULL);
    ExpectSamePixels(h, hLoaded, "8 bits");
    ASSERT_EQ(GetBitmapColorTable(hLoaded, colors, true), 8);
    EXPECT_EQ(colors.GetSize(), 3);
    ::DeleteObject(hLoaded);

    HBITMAP h24 = MakeBitmap(2, 2, Pattern);
    // A leftover entry, so that the next call has to empty the array even though a 24-bit bitmap
    // has no table to put there.
    colors.Add(RGB(1, 2, 3));
    EXPECT_EQ(GetBitmapColorTable(h24, colors, false), 24);
    EXPECT_EQ(colors.GetSize(), 0);
    EXPECT_EQ(GetBitmapColorTable(NULL, colors, false), 0);
    ::DeleteObject(h24);
    ::DeleteObject(h);
}

TEST(BitmapHelpers, DamagedArchiveBytesFailCleanly)
{
    HBITMAP hSource = MakeBitmap(5, 3, Pattern);
    const std::vector<BYTE> good = Stored(hSource);
    ::DeleteObject(hSource);
    const size_t nInfo = 14;   // where the information header starts

    struct Case { const char* name; std::function<void(std::vector<BYTE>&)> damage; };
    // The file header has its size field at offset 2. Within the information header the width is
    // at 4, the height at 8, the bit count at 14, the compression at 16 and the number of colours
    // at 32. The good data has 102 bytes, 88 of them after the file header, so the 1024 bytes of a
    // full colour table cannot fit. A width of 0x7FFFFFFF at 3 bytes a pixel no longer fits in 32
    // bits.
    const Case cases[] = {
        {"no bytes", [](std::vector<BYTE>& b) { b.clear(); }},
        {"half a file header", [](std::vector<BYTE>& b) { b.resize(7); }},
        {"file header only", [](std::vector<BYTE>& b) { b.resize(14); }},
        {"header cut short", [](std::vector<BYTE>& b) { b.resize(30); }},
        {"last pixel byte missing", [](std::vector<BYTE>& b) { b.pop_back(); }},
        {"file header announces no picture", [](std::vector<BYTE>& b) { Poke<DWORD>(b, 2, 14); }},
        {"file header announces less than 14", [](std::vector<BYTE>& b) { Poke<DWORD>(b, 2, 3); }},
        {"file header announces 4 GB", [](std::vector<BYTE>& b) { Poke<DWORD>(b, 2, 0xFFFFFFF0u); }},
        {"file header announces more than there is",
            [](std::vector<BYTE>& b) { Poke<DWORD>(b, 2, (DWORD)b.size() + 100); }},
        {"bad signature", [](std::vector<BYTE>& b) { Poke<WORD>(b, 0, 0x4142); }},
        {"header size 12", [nInfo](std::vector<BYTE>& b) { Poke<DWORD>(b, nInfo, 12); }},
        {"header size past the data", [nInfo](std::vector<BYTE>& b) { Poke<DWORD>(b, nInfo, 4000); }},
        {"bit count 7", [nInfo](std::vector<BYTE>& b) { Poke<WORD>(b, nInfo + 14, 7); }},
        {"8 bits with 1000 colours", [nInfo](std::vector<BYTE>& b) {
            // Eight bits can address 256 colours, so a count of 1000 contradicts the bit count.
            Poke<WORD>(b, nInfo + 14, 8);
            Poke<DWORD>(b, nInfo + 32, 1000);
        }},
        {"8 bits whose colour table passes the end", [nInfo](std::vector<BYTE>& b) { Poke<WORD>(b, nInfo + 14, 8); }},
        {"height larger than the pixels", [nInfo](std::vector<BYTE>& b) { Poke<LONG>(b, nInfo + 8, 3000); }},
        {"width larger than the pixels", [nInfo](std::vector<BYTE>& b) { Poke<LONG>(b, nInfo + 4, 0x7FFFFFFF); }},
        {"negative width", [nInfo](std::vector<BYTE>& b) { Poke<LONG>(b, nInfo + 4, -5); }},
        {"run-length compression at 24 bits", [nInfo](std::vector<BYTE>& b) { Poke<DWORD>(b, nInfo + 16, BI_RLE8); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an undamaged copy, so the damages do not add up.
        std::vector<BYTE> bytes(good);
        c.damage(bytes);
        bool bThrew = false;
        // The archive may end in a false result or in an exception, depending on where the data
        // breaks off; LoadStored gives NULL for both.
        EXPECT_EQ(LoadStored(bytes, 0, &bThrew), (HBITMAP)NULL) << c.name;
        EXPECT_EQ(LoadBitmapFromImage(bytes.data(), bytes.size()), (HBITMAP)NULL) << c.name;
        // damage after the file header: the packed part alone, with the
        // size the caller gives, fails too
        if (bytes.size() > 14 && std::equal(bytes.begin(), bytes.begin() + 14, good.begin()))
        {
            const std::vector<BYTE> packed(bytes.begin() + 14, bytes.end());
            EXPECT_EQ(LoadStored(packed, (DWORD)packed.size()), (HBITMAP)NULL) << c.name << " (packed)";
        }
    }
    EXPECT_EQ(LoadBitmapResource(NULL, NULL), (HBITMAP)NULL);
    EXPECT_EQ(LoadBitmapResourceByName("NO_SUCH_PICTURE", MAKEINTRESOURCEA(10), NULL), (HBITMAP)NULL);
}

TEST(BitmapHelpers, PictureFilesSaveAndLoad)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // GetTempPath returns the folder with its trailing backslash, so the name can be appended
    // directly.
    const std::string strPath = std::string(szTemp) + "torqu-bitmap-helpers.bmp";
    HBITMAP hSource = MakeBitmap(6, 5, Pattern);
    // The function takes the address of a handle in both directions. Saving gets a copy, so
    // hSource stays available for the comparison and for deleting.
    HBITMAP hSave = hSource;
    ASSERT_TRUE(SaveOrLoadBitmapFile(strPath.c_str(), false, &hSave));
    HBITMAP hLoaded = (HBITMAP)1;
    ASSERT_TRUE(SaveOrLoadBitmapFile(strPath.c_str(), true, &hLoaded));
    ExpectSamePixels(hSource, hLoaded, "file");
    ::DeleteObject(hLoaded);
    // the saved file is an ordinary picture file
    CBitmap bitmap;
    ASSERT_TRUE(LoadBitmapFile(bitmap, strPath.c_str(), NULL));
    ExpectSamePixels(hSource, (HBITMAP)bitmap.GetSafeHandle(), "read as a picture file");

    // a file cut short loads nothing
    HANDLE hFile = ::CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    ::SetFilePointer(hFile, 60, NULL, FILE_BEGIN);
    ::SetEndOfFile(hFile);
    ::CloseHandle(hFile);
    struct Case { const char* name; std::string path; bool load; };
    const Case cases[] = {
        {"file cut short", strPath, true},
        {"missing file", std::string(szTemp) + "torqu-no-such-picture.bmp", true},
        {"saving into a missing folder", std::string(szTemp) + "torqu-no-such-folder\\x.bmp", false},
    };
    for (const Case& c : cases)
    {
        // Loading starts from a marker that has to be cleared; saving gets a good bitmap, so that
        // only the path can make it fail.
        HBITMAP h = c.load ? (HBITMAP)1 : hSource;
        EXPECT_FALSE(SaveOrLoadBitmapFile(c.path.c_str(), c.load, &h)) << c.name;
        if (c.load)
        {
            EXPECT_EQ(h, (HBITMAP)NULL) << c.name;
        }
    }
    ::DeleteFileA(strPath.c_str());
    ::DeleteObject(hSource);
}

TEST(BitmapHelpers, ResizeBitmapCanvasKeepsThePictureTopLeft)
{
    const COLORREF crFill = RGB(0, 0, 255);
    struct Case { int cx, cy; };
    // From 3 by 2, the canvas grows in both directions, shrinks in both, and grows in height
    // alone.
    const Case cases[] = {{5, 4}, {2, 1}, {3, 6}};
    for (const Case& c : cases)
    {
        CBitmap bitmap;
        // The CBitmap takes over the handle and deletes it at the end of each round.
        bitmap.Attach(MakeBitmap(3, 2, Pattern));
        CBrush brush;
        brush.CreateSolidBrush(crFill);
        ASSERT_TRUE(ResizeBitmapCanvas(bitmap, c.cx, c.cy, &brush)) << c.cx << "x" << c.cy;
        // The handle is read after the call, because the resized canvas may be a different bitmap.
        HBITMAP h = (HBITMAP)bitmap.GetSafeHandle();
        ASSERT_EQ(SizeOf(h), CSize(c.cx, c.cy));
        UxCanvas24 canvas(c.cx, c.cy);
        Show(canvas, h);
        for (int y = 0; y < c.cy; y++)
            for (int x = 0; x < c.cx; x++)
                EXPECT_EQ(UxHex(canvas.Pixel(x, y)), UxHex(x < 3 && y < 2 ? Pattern(x, y) : crFill))
                    << c.cx << "x" << c.cy << " at " << x << "," << y;
    }
    CBitmap bitmap;
    EXPECT_FALSE(ResizeBitmapCanvas(bitmap, 0, 4, NULL));
}

TEST(BitmapHelpers, IconFromBitmapMasksTheTransparentColour)
{
    const COLORREF crKey = RGB(255, 0, 255), crRed = RGB(200, 0, 0);
    // One column each for the transparent colour, an ordinary colour and the two greys that can be
    // mapped. The rows are equal, so checking row 0 of the icon is enough.
    const COLORREF row[4] = {crKey, crRed, RGB(0xC0, 0xC0, 0xC0), RGB(0x80, 0x80, 0x80)};
    HBITMAP hSource = MakeBitmap(4, 3, [&](int x, int) { return row[x]; });
    const COLORREF crBack = RGB(0, 120, 0);
    // Takes source columns 1 and 2, the red and the light grey, so this icon has no transparent
    // pixel.
    const RECT rcPart = {1, 1, 3, 3};
    struct Case { const char* name; const RECT* part; bool map; };
    const Case cases[] = {{"whole, greys kept", NULL, false}, {"whole, greys mapped", NULL, true},
        {"part, greys mapped", &rcPart, true}};
    for (const Case& c : cases)
    {
        HICON hIcon = IconFromBitmap(hSource, crKey, c.part, c.map);
        ASSERT_TRUE(hIcon != NULL) << c.name;
        const CRect rc = c.part ? CRect(*c.part) : CRect(0, 0, 4, 3);
        // Larger than the icon and in a colour that the source does not contain, so that masked
        // pixels and the surroundings can be recognised.
        UxCanvas24 canvas(8, 8, crBack);
        // Drawn at the size of the part, so that no scaling mixes neighbouring columns.
        ASSERT_TRUE(::DrawIconEx(canvas.dc().GetSafeHdc(), 0, 0, hIcon, rc.Width(), rc.Height(), 0, NULL, DI_NORMAL))
            << c.name;
        for (int x = 0; x < rc.Width(); x++)
        {
            // Works out the expected colour from the source column: the transparent colour lets
            // the canvas through, and the mapped greys become the system's button face and shadow,
            // which are asked for here because they depend on the user's settings.
            COLORREF crWant = row[rc.left + x];
            if (crWant == crKey)
                crWant = crBack;
            else if (c.map && crWant == RGB(0xC0, 0xC0, 0xC0))
                crWant = ::GetSysColor(COLOR_BTNFACE);
            else if (c.map && crWant == RGB(0x80, 0x80, 0x80))
                crWant = ::GetSysColor(COLOR_BTNSHADOW);
            EXPECT_EQ(UxHex(canvas.Pixel(x, 0)), UxHex(crWant)) << c.name << " column " << x;
        }
        EXPECT_EQ(UxHex(canvas.Pixel(rc.Width(), 0)), UxHex(crBack)) << c.name;
        ::DestroyIcon(hIcon);
    }
    EXPECT_EQ(IconFromBitmap(NULL, crKey, NULL, false), (HICON)NULL);
    ::DeleteObject(hSource);
}

TEST(BitmapHelpers, CountBitmapColors)
{
    const COLORREF crA = RGB(250, 10, 0), crB = RGB(0, 10, 250), crC = RGB(255, 255, 255);
    // three A, two B, one C
    const COLORREF pixels[2][3] = {{crA, crB, crA}, {crC, crA, crB}};
    HBITMAP h = MakeBitmap(3, 2, [&](int x, int y) { return pixels[y][x]; });
    CUxColorCountMap counts;
    // A stale entry that the call has to remove; if it stayed, the map would hold 4 colours and
    // not 3.
    counts[RGB(1, 1, 1)] = 9;
    // The result is the number of pixels, 3 by 2, and not the number of different colours.
    ASSERT_EQ(CountBitmapColors(h, counts), 6u);
    ASSERT_EQ(counts.GetCount(), 3);
    const struct { COLORREF cr; UINT n; } want[] = {{crA, 3}, {crB, 2}, {crC, 1}};
    for (const auto& w : want)
    {
        UINT n = 0;
        EXPECT_TRUE(counts.Lookup(w.cr, n)) << UxHex(w.cr);
        EXPECT_EQ(n, w.n) << UxHex(w.cr);
    }
    EXPECT_EQ(CountBitmapColors(NULL, counts), 0u);
    // A missing bitmap still empties the map, so no counts of the previous picture remain.
    EXPECT_EQ(counts.GetCount(), 0);
    ::DeleteObject(h);
}

TEST(BitmapHelpers, FillAreaAndEdgeDrawsTheLineOnTheGivenSide)
{
    const COLORREF crArea = RGB(10, 20, 30), crPage = RGB(200, 200, 200), crEdge = RGB(255, 0, 0);
    const COLORREF crBack = RGB(255, 255, 255);
    // The page is 8 wide and 6 high. Its right and bottom are exclusive, so the last column is 9
    // and the last row 8, which is where the edge points below lie.
    const CRect rcArea(0, 0, 12, 12), rcPage(2, 3, 10, 9);
    struct Case { int side; bool areaOnly; CPoint edge; CPoint inside; };
    // Sides 1, 2, 4 and 8 put the line at the top, bottom, left and right; 0 draws none. An edge
    // point of (-1, -1) means that no line is expected, which also holds for side 1 when only the
    // area is filled.
    const Case cases[] = {
        {1, false, CPoint(5, 3), CPoint(5, 8)},
        {2, false, CPoint(5, 8), CPoint(5, 3)},
        {4, false, CPoint(2, 5), CPoint(9, 5)},
        {8, false, CPoint(9, 5), CPoint(2, 5)},
        {0, false, CPoint(-1, -1), CPoint(5, 5)},
        {1, true, CPoint(-1, -1), CPoint(5, 5)},
    };
    for (const Case& c : cases)
    {
        UxCanvas24 canvas(14, 14, crBack);
        FillAreaAndEdge(canvas.dc(), rcArea, rcPage, c.side, c.areaOnly, crArea, crPage, crEdge);
        // With areaOnly the page colour is not used, and the area colour shows through where the
        // page would be.
        const COLORREF crInside = c.areaOnly ? crArea : crPage;
        EXPECT_EQ(UxHex(canvas.Pixel(0, 0)), UxHex(crArea)) << c.side;
        // The area ends before column and row 12, so this pixel next to its corner keeps the
        // background.
        EXPECT_EQ(UxHex(canvas.Pixel(12, 12)), UxHex(crBack)) << c.side;
        EXPECT_EQ(UxHex(canvas.Pixel(c.inside.x, c.inside.y)), UxHex(crInside)) << c.side;
        // This point lies inside the page, away from its four borders, so its colour does not
        // depend on the side.
        EXPECT_EQ(UxHex(canvas.Pixel(5, 5)), UxHex(crInside)) << c.side;
        if (c.edge.x >= 0)
        {
            EXPECT_EQ(UxHex(canvas.Pixel(c.edge.x, c.edge.y)), UxHex(crEdge)) << c.side;
        }
        // the line never leaves the page
        EXPECT_EQ(canvas.Count(CRect(0, 0, 14, 14), crEdge), c.edge.x < 0 ? 0
            : (c.side <= 2 ? rcPage.Width() : rcPage.Height())) << c.side;
    }
}
