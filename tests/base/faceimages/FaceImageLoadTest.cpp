// The set's pictures against the system's own road for the same files:
// loaded from the file as a DIB section, copied to 32 x 32 and from that to
// 16 x 16, each added to its lists with mask colour 1, in the set's order.
// Every kind of picture the reader takes (bit counts, tables, masks,
// run-length data, other sizes) gives the same bitmaps and lists, pixel for
// pixel, and paints the same. Pictures with top-down rows or the older
// 12-byte header, which the system's loader gets wrong (it gives black for
// the first and a damaged colour table for the second), come out as their
// ordinary bottom-up twins.
#include "base/FaceImageSet.h"
#include "support/TestFiles.h"
#include "fw/afxwin.h"
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

CWinApp theApp("FaceImageLoadTest");

// Bytes of a picture: the file header, then the header given, the table, the
// pixels as given.
std::string FileBytes(const std::string& strHeaderAndTable, const std::string& strPixels)
{
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = (DWORD)(sizeof(bfh) + strHeaderAndTable.size());
    bfh.bfSize = bfh.bfOffBits + (DWORD)strPixels.size();
    return std::string((const char*)&bfh, sizeof(bfh)) + strHeaderAndTable + strPixels;
}

struct Noise
{
    DWORD n;
    BYTE Next()
    {
        n = n * 1103515245u + 12345u;
        return (BYTE)(n >> 16);
    }
};

// A picture of noise, every seventh pixel of colour 1 (the mask colour) where
// the format can hold it: entry 1 of the table is colour 1.
std::string NoisePicture(int cx, int cy, WORD nBits, DWORD dwCompression = BI_RGB, bool bTopDown = false,
                         DWORD dwSeed = 1)
{
    Noise noise = {dwSeed};
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = cx;
    bih.biHeight = bTopDown ? -cy : cy;
    bih.biPlanes = 1;
    bih.biBitCount = nBits;
    bih.biCompression = dwCompression;
    std::string table;
    if (nBits <= 8)
    {
        for (DWORD i = 0; i < (1u << nBits); i++)
        {
            RGBQUAD q = {noise.Next(), noise.Next(), noise.Next(), 0};
            if (i == 1)
                q = {0, 0, 1, 0};
            table.append((const char*)&q, sizeof(q));
        }
    }
    else if (dwCompression == BI_BITFIELDS)
    {
        const DWORD masks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        const DWORD masks16[3] = {0xF800, 0x07E0, 0x001F};
        table.append((const char*)(nBits == 32 ? masks32 : masks16), 12);
    }
    const DWORD nStride = ((DWORD)cx * nBits + 31) / 32 * 4;
    std::string pixels;
    if (dwCompression == BI_RLE8)
    {
        // Each row: runs of up to 5 pixels of one index, then the end of the line.
        for (int y = 0; y < cy; y++)
        {
            for (int x = 0; x < cx;)
            {
                const int nRun = std::min(cx - x, 1 + noise.Next() % 5);
                pixels += (char)nRun;
                pixels += (char)(noise.Next() % 7 == 0 ? 1 : noise.Next());
                x += nRun;
            }
            pixels += std::string("\0\0", 2);
        }
        pixels += std::string("\0\1", 2);
        bih.biSizeImage = (DWORD)pixels.size();
    }
    else
    {
        pixels.resize((size_t)nStride * cy);
        for (int y = 0; y < cy; y++)
        {
            for (DWORD i = 0; i < nStride; i++)
                pixels[y * nStride + i] = (char)noise.Next();
            for (int x = (y * 3) % 7; x < cx; x += 7)
            {
                BYTE* p = (BYTE*)&pixels[y * nStride];
                if (nBits == 8)
                    p[x] = 1;
                else if (nBits == 24)
                {
                    p[x * 3] = 0;
                    p[x * 3 + 1] = 0;
                    p[x * 3 + 2] = 1;
                }
                else if (nBits == 32)
                {
                    // Colour 1 with and without a high byte.
                    const DWORD v = (x & 1) ? 0x80010000 : 0x00010000;
                    memcpy(p + x * 4, &v, 4);
                }
            }
        }
        bih.biSizeImage = (DWORD)pixels.size();
    }
    return FileBytes(std::string((const char*)&bih, sizeof(bih)) + table, pixels);
}

// An 8-bit picture of noise with the older 12-byte header (3-byte entries),
// and the same picture with the 40-byte header.
std::string CorePicture(int cx, int cy, bool bOlderHeader)
{
    Noise noise = {7};
    BITMAPCOREHEADER core = {sizeof(core), (WORD)cx, (WORD)cy, 1, 8};
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = cx;
    bih.biHeight = cy;
    bih.biPlanes = 1;
    bih.biBitCount = 8;
    std::string strHeader = bOlderHeader ? std::string((const char*)&core, sizeof(core))
                                         : std::string((const char*)&bih, sizeof(bih));
    for (int i = 0; i < 256; i++)
    {
        RGBQUAD q = {noise.Next(), noise.Next(), noise.Next(), 0};
        if (i == 1)
            q = {0, 0, 1, 0};
        strHeader.append((const char*)&q, bOlderHeader ? 3 : 4);
    }
    const DWORD nStride = ((DWORD)cx + 3) / 4 * 4;
    std::string pixels((size_t)nStride * cy, '\0');
    for (char& c : pixels)
        c = (char)(noise.Next() % 5 == 0 ? 1 : noise.Next());
    return FileBytes(strHeader, pixels);
}

// The bottom-up picture with its rows in top-down order.
std::string TopDownTwin(const std::string& strBottomUp)
{
    BITMAPFILEHEADER bfh;
    BITMAPINFOHEADER bih;
    memcpy(&bfh, strBottomUp.data(), sizeof(bfh));
    memcpy(&bih, strBottomUp.data() + sizeof(bfh), sizeof(bih));
    const size_t nStride = ((size_t)bih.biWidth * bih.biBitCount + 31) / 32 * 4;
    std::string strTwin = strBottomUp.substr(0, bfh.bfOffBits);
    for (LONG y = bih.biHeight - 1; y >= 0; y--)
        strTwin += strBottomUp.substr(bfh.bfOffBits + y * nStride, nStride);
    bih.biHeight = -bih.biHeight;
    memcpy(&strTwin[sizeof(bfh)], &bih, sizeof(bih));
    return strTwin;
}

struct Picture
{
    const char* pszWhat;
    std::string strBytes;
};

std::vector<Picture> Pictures()
{
    return {
        {"32 x 32, 24 bits", NoisePicture(32, 32, 24)},
        {"32 x 32, 24 bits, other noise", NoisePicture(32, 32, 24, BI_RGB, false, 99)},
        {"32 x 32, 32 bits", NoisePicture(32, 32, 32)},
        {"32 x 32, 32 bits with masks", NoisePicture(32, 32, 32, BI_BITFIELDS)},
        {"32 x 32, 16 bits", NoisePicture(32, 32, 16)},
        {"32 x 32, 16 bits 565", NoisePicture(32, 32, 16, BI_BITFIELDS)},
        {"32 x 32, 8 bits", NoisePicture(32, 32, 8)},
        {"32 x 32, 4 bits", NoisePicture(32, 32, 4)},
        {"32 x 32, 1 bit", NoisePicture(32, 32, 1)},
        {"32 x 32, 8 bits run-length", NoisePicture(32, 32, 8, BI_RLE8)},
        {"64 x 64, 24 bits", NoisePicture(64, 64, 24)},
        {"16 x 16, 24 bits", NoisePicture(16, 16, 24)},
        {"48 x 20, 24 bits", NoisePicture(48, 20, 24)},
        {"33 x 31, 8 bits", NoisePicture(33, 31, 8)},
        {"1 x 1, 24 bits", NoisePicture(1, 1, 24)},
    };
}

// A bitmap's size, format and pixels (as 32-bit top-down rows).
struct BitmapFacts
{
    int cx = 0;
    int cy = 0;
    int nBits = 0;
    bool bSection = false;
    std::vector<RGBQUAD> table;
    std::vector<DWORD> pixels;
};

BitmapFacts Facts(HBITMAP hBitmap)
{
    BitmapFacts f;
    DIBSECTION ds = {};
    const int nObject = GetObject(hBitmap, sizeof(ds), &ds);
    f.bSection = nObject == sizeof(DIBSECTION);
    f.cx = ds.dsBm.bmWidth;
    f.cy = ds.dsBm.bmHeight;
    f.nBits = ds.dsBm.bmBitsPixel;
    HDC hDC = CreateCompatibleDC(NULL);
    if (f.bSection && f.nBits <= 8)
    {
        HGDIOBJ hOld = SelectObject(hDC, hBitmap);
        f.table.resize(256);
        f.table.resize(GetDIBColorTable(hDC, 0, 256, f.table.data()));
        SelectObject(hDC, hOld);
    }
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = f.cx;
    bmi.bmiHeader.biHeight = -f.cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    f.pixels.resize((size_t)f.cx * f.cy);
    GetDIBits(hDC, hBitmap, 0, f.cy, f.pixels.data(), &bmi, DIB_RGB_COLORS);
    DeleteDC(hDC);
    return f;
}

void ExpectSameBitmap(HBITMAP hExpected, HBITMAP hActual)
{
    ASSERT_EQ(hExpected == NULL, hActual == NULL);
    if (hExpected == NULL)
        return;
    const BitmapFacts e = Facts(hExpected);
    const BitmapFacts a = Facts(hActual);
    EXPECT_EQ(e.cx, a.cx);
    EXPECT_EQ(e.cy, a.cy);
    EXPECT_EQ(e.nBits, a.nBits);
    EXPECT_EQ(e.bSection, a.bSection);
    EXPECT_EQ(e.table.size(), a.table.size());
    EXPECT_TRUE(e.table.size() == a.table.size() &&
                (e.table.empty() || memcmp(e.table.data(), a.table.data(), e.table.size() * 4) == 0));
    EXPECT_TRUE(e.pixels == a.pixels);
}

// What image n of the list paints, in 32 bits: on white, on black, and its mask.
std::vector<DWORD> Painted(HIMAGELIST hList, int n)
{
    int cx = 0, cy = 0;
    ImageList_GetIconSize(hList, &cx, &cy);
    std::vector<DWORD> all;
    void* pBits = NULL;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HBITMAP hTarget = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HDC hDC = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hDC, hTarget);
    const struct
    {
        int nStock;
        UINT uStyle;
    } ways[] = {{WHITE_BRUSH, ILD_NORMAL}, {BLACK_BRUSH, ILD_NORMAL}, {WHITE_BRUSH, ILD_MASK}};
    for (const auto& w : ways)
    {
        RECT rc = {0, 0, cx, cy};
        FillRect(hDC, &rc, (HBRUSH)GetStockObject(w.nStock));
        ImageList_Draw(hList, n, hDC, 0, 0, w.uStyle);
        GdiFlush();
        all.insert(all.end(), (DWORD*)pBits, (DWORD*)pBits + cx * cy);
    }
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hTarget);
    return all;
}

void ExpectSameList(HIMAGELIST hExpected, HIMAGELIST hActual)
{
    ASSERT_EQ(ImageList_GetImageCount(hExpected), ImageList_GetImageCount(hActual));
    for (int i = 0; i < ImageList_GetImageCount(hExpected); i++)
        EXPECT_TRUE(Painted(hExpected, i) == Painted(hActual, i)) << "image " << i;
}

// The system's road for the names in the folder.
struct SystemRoad
{
    HIMAGELIST lists[4] = {};
    std::vector<HBITMAP> large;
    std::vector<HBITMAP> small;

    SystemRoad(const std::string& strFolder, const std::vector<std::string>& names)
    {
        const int n = (int)names.size();
        lists[0] = ImageList_Create(32, 32, ILC_COLOR16 | ILC_MASK, n + 1, 70);
        lists[1] = ImageList_Create(16, 16, ILC_COLOR16 | ILC_MASK, n + 1, 70);
        lists[2] = ImageList_Create(32, 32, ILC_COLOR16 | ILC_MASK, n / 2 + 1, 70);
        lists[3] = ImageList_Create(16, 16, ILC_COLOR16 | ILC_MASK, n / 2 + 1, 70);
        for (int i = 0; i < n; i++)
        {
            HBITMAP hLoaded = (HBITMAP)LoadImageA(NULL, (strFolder + names[i]).c_str(), IMAGE_BITMAP, 0, 0,
                                                  LR_LOADFROMFILE | LR_CREATEDIBSECTION);
            HBITMAP hLarge =
                hLoaded ? (HBITMAP)CopyImage(hLoaded, IMAGE_BITMAP, 32, 32, LR_CREATEDIBSECTION) : NULL;
            if (hLoaded)
                DeleteObject(hLoaded);
            HBITMAP hSmall = hLarge ? (HBITMAP)CopyImage(hLarge, IMAGE_BITMAP, 16, 16, LR_CREATEDIBSECTION) : NULL;
            large.push_back(hLarge);
            small.push_back(hSmall);
            if (hLarge == NULL || hSmall == NULL)
                continue;
            ImageList_AddMasked(lists[0], hLarge, 1);
            ImageList_AddMasked(lists[1], hSmall, 1);
            if (i % 3 == 0)
            {
                ImageList_AddMasked(lists[2], hLarge, 1);
                ImageList_AddMasked(lists[3], hSmall, 1);
            }
        }
    }
    ~SystemRoad()
    {
        for (HIMAGELIST h : lists)
            ImageList_Destroy(h);
        for (HBITMAP h : large)
            DeleteObject(h);
        for (HBITMAP h : small)
            DeleteObject(h);
    }
};

} // namespace

namespace {

// Writes the pictures as p0.bmp ... and face.ini naming them in order
// (each twice with bTwice, so that each falls on a place of the reduced
// lists and off it); gives the names.
std::vector<std::string> WriteSet(const std::string& strFolder, const std::vector<Picture>& pictures, bool bTwice)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < pictures.size(); i++)
    {
        names.push_back("p" + std::to_string(i) + ".bmp");
        WriteWholeFile(strFolder + names.back(), pictures[i].strBytes);
    }
    if (bTwice)
    {
        const std::vector<std::string> once = names;
        names.insert(names.end(), once.begin(), once.end());
    }
    std::string strIndex = std::to_string(names.size());
    for (const std::string& s : names)
        strIndex += " " + s;
    WriteWholeFile(strFolder + "face.ini", strIndex);
    return names;
}

} // namespace

TEST(FaceImageLoad, EveryKindOfPictureComesOutAsTheSystemLoadsIt)
{
    const std::string strFolder = MakeTempFolder("faceload");
    const std::vector<Picture> pictures = Pictures();
    const std::vector<std::string> names = WriteSet(strFolder, pictures, true);
    SystemRoad road(strFolder, names);
    FaceImageSet set(strFolder.c_str());
    ASSERT_EQ((int)names.size(), set.m_nCount);
    for (size_t i = 0; i < names.size(); i++)
    {
        SCOPED_TRACE(pictures[i % pictures.size()].pszWhat);
        ExpectSameBitmap(road.large[i], set.m_largeBitmaps[i]);
        ExpectSameBitmap(road.small[i], set.m_smallBitmaps[i]);
    }
    ExpectSameList(road.lists[0], set.m_largeList);
    ExpectSameList(road.lists[1], set.m_smallList);
    ExpectSameList(road.lists[2], set.m_largeReducedList);
    ExpectSameList(road.lists[3], set.m_smallReducedList);
    RemoveFolderTree(strFolder);
}

TEST(FaceImageLoad, TopDownRowsAndTheOlderHeaderGiveTheirOrdinaryTwins)
{
    const std::string strFolder = MakeTempFolder("facetwins");
    const std::string strBottomUp = NoisePicture(32, 32, 24);
    // Places 0 and 3 (the reduced lists) hold the ordinary forms.
    const std::vector<Picture> pictures = {
        {"24 bits bottom-up", strBottomUp},
        {"24 bits top-down", TopDownTwin(strBottomUp)},
        {"8 bits, 40-byte header", CorePicture(32, 32, false)},
        {"8 bits, 40-byte header", CorePicture(32, 32, false)},
        {"8 bits, 12-byte header", CorePicture(32, 32, true)},
    };
    WriteSet(strFolder, pictures, false);
    FaceImageSet set(strFolder.c_str());
    ASSERT_EQ(5, set.m_nCount);
    ASSERT_EQ(5, set.m_largeList.GetImageCount());
    const int twins[][2] = {{0, 1}, {3, 4}};
    for (const auto& t : twins)
    {
        SCOPED_TRACE(pictures[t[1]].pszWhat);
        ExpectSameBitmap(set.m_largeBitmaps[t[0]], set.m_largeBitmaps[t[1]]);
        ExpectSameBitmap(set.m_smallBitmaps[t[0]], set.m_smallBitmaps[t[1]]);
        EXPECT_TRUE(Painted(set.m_largeList, t[0]) == Painted(set.m_largeList, t[1]));
        EXPECT_TRUE(Painted(set.m_smallList, t[0]) == Painted(set.m_smallList, t[1]));
    }
    RemoveFolderTree(strFolder);
}
