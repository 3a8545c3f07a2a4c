// The PNG helper: a written file decodes to the pixels of the DC area.
#include "Canvas.h"
#include <zlib.h>
#include <vector>

namespace {
// PNG stores its numbers with the highest byte first: 00 00 01 02 gives 258. The casts come before
// the shifts, so that a first byte of 128 or more does not overflow a signed int.
unsigned long ReadUint32(const unsigned char* p)
{
    return ((unsigned long)p[0] << 24) | ((unsigned long)p[1] << 16) | ((unsigned long)p[2] << 8) | p[3];
}
}

TEST(PngWriter, DCAreaRoundTripsThroughTheFile)
{
    Canvas canvas(10, 6, RGB(255, 255, 255));
    // Fills columns 2 to 4 of rows 1 and 2. The saved area starts at (1, 1), so the block must
    // appear in the image from column 1, row 0; an ignored origin would show.
    canvas.dc().FillSolidRect(2, 1, 3, 2, RGB(10, 20, 30));
    char szDir[MAX_PATH], szPath[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    ::GetTempFileNameA(szDir, "png", 0, szPath);
    RECT rc = { 1, 1, 9, 5 };
    ASSERT_TRUE(testsupport::SaveDCAreaAsPng(canvas.dc().m_hDC, rc, szPath));

    // The file is read whole and deleted at once, so a later assertion that ends the test leaves
    // nothing behind.
    FILE* f = fopen(szPath, "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> png(4096);
    png.resize(fread(&png[0], 1, png.size(), f));
    fclose(f);
    ::DeleteFileA(szPath);

    // The least a file can have: the 8-byte signature, the header chunk of 12 + 13 bytes, and two
    // chunks with no data at 12 each.
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(memcmp(&png[0], "\x89PNG\r\n\x1a\n", 8), 0);
    // Walk the chunks, checking each CRC, and collect the image data.
    size_t pos = 8;
    std::vector<unsigned char> idat;
    unsigned long width = 0, height = 0;
    bool bEnd = false;
    // A chunk is a length, a type, the data and a CRC, which is 12 bytes around the data. The
    // length is checked against the file before the data is touched.
    while (pos + 12 <= png.size() && !bEnd)
    {
        unsigned long len = ReadUint32(&png[pos]);
        ASSERT_LE(pos + 12 + len, png.size());
        const unsigned char* type = &png[pos + 4];
        // The CRC covers the type and the data but not the length field, hence 4 + len from type;
        // the stored value follows directly.
        EXPECT_EQ(crc32(crc32(0, Z_NULL, 0), type, 4 + len), ReadUint32(type + 4 + len));
        if (memcmp(type, "IHDR", 4) == 0)
        {
            width = ReadUint32(type + 4);
            height = ReadUint32(type + 8);
            EXPECT_EQ(type[12], 8);   // bit depth
            EXPECT_EQ(type[13], 2);   // RGB
        }
        else if (memcmp(type, "IDAT", 4) == 0)
            idat.insert(idat.end(), type + 4, type + 4 + len);
        else if (memcmp(type, "IEND", 4) == 0)
            bEnd = true;
        pos += 12 + len;
    }
    EXPECT_TRUE(bEnd);
    ASSERT_EQ(width, 8u);
    ASSERT_EQ(height, 4u);

    // Each row has one filter byte ahead of its 3 bytes a pixel: 4 rows of 1 + 24 make 100 bytes.
    std::vector<unsigned char> raw(height * (1 + width * 3));
    // Goes in as the room in raw and comes back as the bytes written, so both too much and too
    // little image data are caught.
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(&raw[0], &rawSize, &idat[0], idat.size()), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (unsigned long y = 0; y < height; ++y)
    {
        const unsigned char* row = &raw[y * (1 + width * 3)];
        // Filter 0 means the row holds plain samples, which is why they can be compared without
        // undoing a filter.
        EXPECT_EQ(row[0], 0);
        for (unsigned long x = 0; x < width; ++x)
        {
            COLORREF c = canvas.Pixel(1 + x, 1 + y);
            EXPECT_EQ(RGB(row[1 + x * 3], row[2 + x * 3], row[3 + x * 3]), c) << x << "," << y;
        }
    }
    // Keeps the comparison above from passing on an area that is white throughout.
    EXPECT_EQ(canvas.Pixel(2, 1), RGB(10, 20, 30));

    EXPECT_TRUE(testsupport::EncodePng(NULL, 4, 4, 16).empty());
    // Left equals right, so the area has no width and nothing can be saved.
    EXPECT_FALSE(testsupport::SaveDCAreaAsPng(canvas.dc().m_hDC, RECT{ 5, 5, 5, 9 }, szPath));
}
