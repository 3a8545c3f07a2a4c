// The checked .bmp reader: valid pictures load with their pixels and, when
// asked, their palette; damaged files give 0, attach nothing and never read
// past the data.
#include "base/BitmapFileReader.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds .bmp images in memory, writes them to a temporary folder and passes the path to
// ReadBitmapFile, then inspects the bitmap and palette objects through GDI. Good images are
// compared by size, corner pixel and palette entries. Damaged ones are made by cutting or patching
// a good image, so one known defect separates each from a file that loads. CheckDibBytes is also
// called directly on bytes in memory, where the exact reason for a refusal can be seen.
const COLORREF PICTURE = RGB(200, 40, 90);

class BitmapFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { m_strFolder = MakeTempFolder("bmpreader"); }
    void TearDown() override { RemoveFolderTree(m_strFolder); }

    // The name is appended as it is, so m_strFolder has to end in a separator. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::string Write(const std::string& strName, const std::string& bytes)
    {
        const std::string strPath = m_strFolder + strName;
        EXPECT_TRUE(WriteWholeFile(strPath, bytes));
        return strPath;
    }
    // The colour of pixel (0, 0) of the bitmap.
    static COLORREF FirstPixel(CBitmap& bitmap)
    {
        HDC hdc = ::CreateCompatibleDC(NULL);
        HGDIOBJ hOld = ::SelectObject(hdc, bitmap.GetSafeHandle());
        // A bitmap must be selected into a memory device context before its pixels can be read. If
        // the selection fails, GetPixel does not give PICTURE, so the caller's comparison fails
        // too. The old object is selected back before the context is deleted, which leaves the
        // bitmap free for its owner.
        COLORREF cr = ::GetPixel(hdc, 0, 0);
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
        return cr;
    }

    std::string m_strFolder;
};

} // namespace

TEST_F(BitmapFileReaderTest, ValidPicturesLoadWithTheirPixels)
{
    struct Case
    {
        const char* pszName;
        WORD nBits;
        // 0 stands for the full table of the bit depth, so 256 entries at 8 bits and no table at
        // 24.
        DWORD nColors;
        bool bBitFields;
    };
    const Case cases[] = {
        {"8 bits, 256 colours", 8, 0, false},
        {"8 bits, 2 colours used", 8, 2, false},
        {"24 bits", 24, 0, false},
        {"32 bits", 32, 0, false},
        // the pixels lie 12 bytes further, after the masks
        {"32 bits with bit fields", 32, 0, true},
    };
    for (const Case& c : cases)
    {
        CBitmap bitmap;
        // Width 5 makes row padding matter: at 24 bits a row has 15 bytes of pixels and takes 16
        // in the file, at 8 bits 5 bytes take 8.
        const std::string strPath = Write("ok.bmp", MakeBmpBytes(5, 3, c.nBits, PICTURE, c.nColors, c.bBitFields));
        ASSERT_TRUE(ReadBitmapFile(&bitmap, strPath.c_str(), NULL)) << c.pszName;
        BITMAP bm;
        ASSERT_TRUE(bitmap.GetBitmap(&bm)) << c.pszName;
        EXPECT_EQ(bm.bmWidth, 5) << c.pszName;
        EXPECT_EQ(bm.bmHeight, 3) << c.pszName;
        EXPECT_EQ(FirstPixel(bitmap), PICTURE) << c.pszName;
    }
}

TEST_F(BitmapFileReaderTest, PaletteOfPicturesWithAColourTableOnly)
{
    // 8 bits with two colours used: a palette of two entries, the first the
    // picture's colour.
    CBitmap bitmap8;
    CPalette palette8;
    // The path is a temporary string, which lives until the whole call has returned, so its
    // c_str() stays valid inside the reader.
    ASSERT_TRUE(ReadBitmapFile(&bitmap8, Write("p8.bmp", MakeBmpBytes(4, 4, 8, PICTURE, 2)).c_str(), &palette8));
    ASSERT_TRUE(palette8.GetSafeHandle() != NULL);
    EXPECT_EQ(palette8.GetEntryCount(), 2);
    PALETTEENTRY entry;
    palette8.GetPaletteEntries(0, 1, &entry);
    EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), PICTURE);

    // 24 bits with colours used 0: 1 << 24 colours is no palette.
    CBitmap bitmap24;
    CPalette palette24;
    ASSERT_TRUE(ReadBitmapFile(&bitmap24, Write("p24.bmp", MakeBmpBytes(4, 4, 24, PICTURE)).c_str(), &palette24));
    // The load succeeded, so a true result does not promise a palette; callers have to look at the
    // handle.
    EXPECT_TRUE(palette24.GetSafeHandle() == NULL);
}

TEST_F(BitmapFileReaderTest, DamagedFilesGiveZeroAndAttachNothing)
{
    const std::string good8 = MakeBmpBytes(16, 16, 8, PICTURE);
    const std::string good24 = MakeBmpBytes(16, 16, 24, PICTURE);
    struct Case
    {
        const char* pszName;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Takes the image by value and returns the patched copy, so good8 and good24 stay intact for
    // the later cases and calls can be nested to patch two fields.
    auto with = [](std::string bytes, size_t nOffset, DWORD dwValue) {
        PokeDword(bytes, nOffset, dwValue);
        return bytes;
    };
    // The bit count is a 16-bit field directly before the compression field. A DWORD written there
    // would change the compression as well, and the case would no longer test one defect.
    auto withWord = [](std::string bytes, size_t nOffset, WORD wValue) {
        memcpy(&bytes[nOffset], &wValue, 2);
        return bytes;
    };
    cases.push_back({"empty file", ""});
    cases.push_back({"file header only", good24.substr(0, 14)});
    cases.push_back({"bad signature", std::string("MB") + good24.substr(2)});
    cases.push_back({"information header cut short", good24.substr(0, 14 + 30)});
    // Read as the 12-byte header, the width's high word is a height of 0.
    cases.push_back({"header size 12 over a 40-byte header", with(good24, BMP_OFFSET_INFO, 12)});
    cases.push_back({"header size 16", with(good24, BMP_OFFSET_INFO, 16)});
    cases.push_back({"header size past the end", with(good24, BMP_OFFSET_INFO, 0x7FFFFFF0)});
    cases.push_back({"width 0", with(good24, BMP_OFFSET_INFO + 4, 0)});
    cases.push_back({"height 0", with(good24, BMP_OFFSET_INFO + 8, 0)});
    cases.push_back({"bit count 7", withWord(good24, BMP_OFFSET_BIT_COUNT, 7)});
    cases.push_back({"bit count 0", withWord(good24, BMP_OFFSET_BIT_COUNT, 0)});
    cases.push_back({"JPEG compression", with(good24, BMP_OFFSET_COMPRESSION, BI_JPEG)});
    cases.push_back({"colour count above 256", with(good8, BMP_OFFSET_CLR_USED, 257)});
    // The 100 bytes left after the headers hold 25 four-byte entries, while 200 entries would need
    // 800 bytes.
    cases.push_back({"colour count past the end of the file", with(good8.substr(0, 14 + 40 + 100),
        BMP_OFFSET_CLR_USED, 200)});
    // 0x40000000 entries of 4 bytes are exactly 2^32 bytes, which wraps to 0 in 32-bit arithmetic
    // and would then seem to fit.
    cases.push_back({"huge colour count", with(good8, BMP_OFFSET_CLR_USED, 0x40000000)});
    cases.push_back({"pixels shorter than the header claims", good24.substr(0, good24.size() - 1)});
    // The row size in bits and, in the next case, 48 bytes per row times the height both exceed 32
    // bits, so a wrapped product could look small enough to pass.
    cases.push_back({"huge width", with(good24, BMP_OFFSET_INFO + 4, 0x7FFFFFFF)});
    cases.push_back({"huge height", with(good24, BMP_OFFSET_INFO + 8, 0x7FFFFFFF)});
    // The size of run-length data cannot be worked out from width and height, so the header's
    // image size counts. It claims 65536 bytes in a file of 14 + 40 + 1024 + 256 = 1334.
    cases.push_back({"run-length data past the end",
        with(with(good8, BMP_OFFSET_COMPRESSION, BI_RLE8), BMP_OFFSET_INFO + 20, 0x10000)});
    for (const Case& c : cases)
    {
        // Fresh objects for each case, so a handle wrongly attached by one case cannot disturb the
        // next.
        CBitmap bitmap;
        CPalette palette;
        const std::string strPath = Write("bad.bmp", c.bytes);
        EXPECT_FALSE(ReadBitmapFile(&bitmap, strPath.c_str(), &palette)) << c.pszName;
        EXPECT_TRUE(bitmap.GetSafeHandle() == NULL) << c.pszName;
        EXPECT_TRUE(palette.GetSafeHandle() == NULL) << c.pszName;
    }
}

TEST_F(BitmapFileReaderTest, PicturesWithThe12ByteHeaderKeepEveryRow)
{
    const std::vector<COLORREF> colours = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 160, 0), RGB(20, 40, 250)};
    // Colour index of each row from the top. The list reads differently backwards, so at 4 and 8
    // bits a picture loaded upside down is noticed.
    const std::vector<BYTE> rows = {1, 2, 3, 0, 1};
    for (WORD nBits : {1, 4, 8})
    {
        SCOPED_TRACE(nBits);
        // Indexes are cut to what the bit depth can hold: at 1 bit the rows 1, 2, 3, 0, 1 become
        // 1, 0, 1, 0, 1, while 4 and 8 bits keep them unchanged.
        std::vector<BYTE> shown = rows;
        for (BYTE& b : shown)
            b = (BYTE)(b & ((1 << nBits) - 1));
        CBitmap bitmap;
        CPalette palette;
        const std::string strPath = Write("core.bmp", MakeCoreBmpBytes(9, nBits, colours, shown));
        ASSERT_TRUE(ReadBitmapFile(&bitmap, strPath.c_str(), &palette));
        BITMAP bm;
        ASSERT_TRUE(bitmap.GetBitmap(&bm));
        EXPECT_EQ(9, bm.bmWidth);
        EXPECT_EQ(5, bm.bmHeight);
        // The 12-byte header has no field for a colour count, so the table has its full size of 2,
        // 16 or 256 entries although four colours are given.
        EXPECT_EQ(1 << nBits, palette.GetEntryCount());
        HDC hdc = ::CreateCompatibleDC(NULL);
        HGDIOBJ hOld = ::SelectObject(hdc, bitmap.GetSafeHandle());
        // Columns 0 and 8 are the two ends of a row; at 1 bit per pixel column 8 lies in the row's
        // second byte.
        for (int y = 0; y < 5; y++)
            for (int x : {0, 8})
                EXPECT_EQ(colours[shown[y]], ::GetPixel(hdc, x, y)) << "row " << y << " column " << x;
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
    }
    // Damaged: the colour table or the pixels pass the end of the file.
    const std::string good = MakeCoreBmpBytes(9, 8, colours, rows);
    // At 8 bits the table takes 256 * 3 = 768 bytes, so the first length ends inside it. The
    // second lacks just the last pixel byte.
    for (size_t nLength : {(size_t)14 + 12 + 100, good.size() - 1})
    {
        CBitmap bitmap;
        EXPECT_FALSE(ReadBitmapFile(&bitmap, Write("bad.bmp", good.substr(0, nLength)).c_str(), NULL)) << nLength;
        EXPECT_TRUE(bitmap.GetSafeHandle() == NULL);
    }
}

TEST_F(BitmapFileReaderTest, CheckNamesWhatIsWrong)
{
    // The 14-byte file header is dropped because CheckDibBytes starts at the information header.
    // Offsets below count from there, which puts the colour count at 32.
    const std::string good = MakeBmpBytes(16, 16, 8, PICTURE).substr(14);
    DibLayout layout;
    ASSERT_EQ(CheckDibBytes(good.data(), good.size(), &layout), DIBCHECK_OK);
    EXPECT_EQ(layout.nColors, 256u);
    EXPECT_EQ(layout.nBitsOffset, 40u + 1024u);
    EXPECT_EQ(layout.nImageBytes, 256u);
    std::string manyColors = good;
    PokeDword(manyColors, 32, 300);
    EXPECT_EQ(CheckDibBytes(manyColors.data(), manyColors.size(), NULL), DIBCHECK_BAD_COLOR_COUNT);
    EXPECT_EQ(CheckDibBytes(good.data(), good.size() - 1, NULL), DIBCHECK_SHORT_PIXELS);
    // The pixels should start at 40 + 1024 = 1064, beyond these 1040 bytes, so the offset is
    // reported and not the missing pixels.
    EXPECT_EQ(CheckDibBytes(good.data(), 40 + 1000, NULL), DIBCHECK_BAD_BITS_OFFSET);
    EXPECT_EQ(CheckDibBytes(good.data(), 39, NULL), DIBCHECK_SHORT_HEADER);
    EXPECT_STRNE(DibCheckText(DIBCHECK_SHORT_PIXELS), "unknown");
}

TEST_F(BitmapFileReaderTest, MissingFilesFoldersAndUsedBitmapsGiveZero)
{
    CBitmap bitmap;
    EXPECT_FALSE(ReadBitmapFile(&bitmap, (m_strFolder + "none.bmp").c_str(), NULL));
    EXPECT_FALSE(ReadBitmapFile(&bitmap, m_strFolder.c_str(), NULL));
    EXPECT_FALSE(ReadBitmapFile(NULL, (m_strFolder + "none.bmp").c_str(), NULL));
    // the bitmap object must not hold a bitmap yet
    const std::string strPath = Write("ok.bmp", MakeBmpBytes(2, 2, 24, PICTURE));
    ASSERT_TRUE(LoadBitmapFile(&bitmap, strPath.c_str(), NULL));
    HGDIOBJ hFirst = bitmap.GetSafeHandle();
    EXPECT_FALSE(ReadBitmapFile(&bitmap, strPath.c_str(), NULL));
    // The refused call must leave the earlier picture attached, not replace or release it.
    EXPECT_EQ(bitmap.GetSafeHandle(), hFirst);
}
