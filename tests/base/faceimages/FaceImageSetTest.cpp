// The skin pictures of newface\: face.ini's count and names, the large and
// small lists, the reduced lists of every third picture, empty slots for
// pictures that cannot be read, and a count that the names do not back.
#include "base/FaceImageSet.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"
#include "fw/afxwin.h"
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

CWinApp theApp("FaceImageSetTest");

// One colour for each of the pictures p0 to p6. Any two differ by at least 100 in some channel,
// and each differs from white by more than Near allows, so a swapped picture or one that paints
// nothing fails the comparison.
const COLORREF COLORS[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0),
                           RGB(0, 200, 200), RGB(200, 0, 200), RGB(100, 100, 100)};

// The colour of the middle pixel of image n of the list, drawn on white.
COLORREF ImageColor(HIMAGELIST hList, int n, int nSize)
{
    HDC hScreen = GetDC(NULL);
    HDC hDC = CreateCompatibleDC(hScreen);
    // Made for the screen's DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would lose the colours.
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, nSize, nSize);
    HGDIOBJ hOld = SelectObject(hDC, hBitmap);
    RECT rc = {0, 0, nSize, nSize};
    FillRect(hDC, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ImageList_Draw(hList, n, hDC, 0, 0, ILD_NORMAL);
    const COLORREF cr = GetPixel(hDC, nSize / 2, nSize / 2);
    // The bitmap has to leave the DC first, since GDI does not delete one that is still selected.
    SelectObject(hDC, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
    ReleaseDC(NULL, hScreen);
    return cr;
}

// Near enough for a 16-bit list (5 bits a channel).
bool Near(COLORREF a, COLORREF b)
{
    // Five bits give steps of 8, so 200 may come back as 200 or 206 and 100 as 96 or 99; a limit
    // of 16 leaves room for that. The bytes widen to int before the subtraction, so it cannot
    // wrap.
    return abs(GetRValue(a) - GetRValue(b)) < 16 && abs(GetGValue(a) - GetGValue(b)) < 16 &&
           abs(GetBValue(a) - GetBValue(b)) < 16;
}

// Gives each test a fresh folder. The set reads the folder in its constructor, so Picture and
// Index have to be called before a FaceImageSet is made. Names are appended to the folder as they
// stand, so its string has to end in a separator.
class FaceImageSetTest : public ::testing::Test
{
protected:
    void SetUp() override { m_strFolder = MakeTempFolder("newface"); }
    void TearDown() override { RemoveFolderTree(m_strFolder); }
    // A failed ASSERT in this helper or in Index leaves only the helper; the test itself runs on
    // with the failure recorded.
    void Picture(const char* pszName, COLORREF cr, int nSize = 32)
    {
        ASSERT_TRUE(WriteWholeFile(m_strFolder + pszName, MakeBmpBytes(nSize, nSize, 24, cr)));
    }
    void Index(const std::string& strText) { ASSERT_TRUE(WriteWholeFile(m_strFolder + "face.ini", strText)); }
    std::string m_strFolder;
};

} // namespace

TEST_F(FaceImageSetTest, EveryThirdPictureIsInTheReducedLists)
{
    std::string strIndex = "7\r\n";
    for (int i = 0; i < 7; i++)
    {
        const std::string strName = "p" + std::to_string(i) + ".bmp";
        // Picture 2 is 64 x 64, so the width check of 32 below also covers a picture that has to
        // be shrunk.
        Picture(strName.c_str(), COLORS[i], i == 2 ? 64 : 32);
        // Line ends and runs of blanks and tabs alternate between the names, so the reader has to
        // take any of them as a separator.
        strIndex += strName + (i % 2 ? "\r\n" : "  \t");
    }
    Index(strIndex);
    FaceImageSet set(m_strFolder.c_str());
    EXPECT_EQ(7, set.m_nCount);
    // This is 2 although places 0, 3 and 6 give three reduced images, so the field is not the
    // image count of the reduced lists.
    EXPECT_EQ(2, set.m_nReducedCount);
    ASSERT_EQ(7, set.m_largeList.GetImageCount());
    ASSERT_EQ(7, set.m_smallList.GetImageCount());
    ASSERT_EQ(3, set.m_largeReducedList.GetImageCount());
    ASSERT_EQ(3, set.m_smallReducedList.GetImageCount());
    for (int i = 0; i < 7; i++)
    {
        EXPECT_TRUE(Near(COLORS[i], ImageColor(set.m_largeList, i, 32))) << i;
        EXPECT_TRUE(Near(COLORS[i], ImageColor(set.m_smallList, i, 16))) << i;
        BITMAP bm = {};
        ASSERT_NE((HBITMAP)NULL, set.m_largeBitmaps[i]);
        GetObject(set.m_largeBitmaps[i], sizeof(bm), &bm);
        EXPECT_EQ(32, bm.bmWidth) << i;
        GetObject(set.m_smallBitmaps[i], sizeof(bm), &bm);
        EXPECT_EQ(16, bm.bmWidth) << i;
    }
    // Image r of a reduced list stands for place 3 * r of the names.
    const int reduced[] = {0, 3, 6};
    for (int r = 0; r < 3; r++)
    {
        EXPECT_TRUE(Near(COLORS[reduced[r]], ImageColor(set.m_largeReducedList, r, 32))) << r;
        EXPECT_TRUE(Near(COLORS[reduced[r]], ImageColor(set.m_smallReducedList, r, 16))) << r;
    }
}

// The bitmap arrays keep one slot for each name, while the lists hold only the pictures that were
// read. A list index therefore falls behind the name's place after a failure: c.bmp is place 2 but
// image 1.
TEST_F(FaceImageSetTest, APictureThatCannotBeReadKeepsAnEmptySlot)
{
    Picture("a.bmp", COLORS[0]);
    Picture("c.bmp", COLORS[2]);
    Picture("d.bmp", COLORS[3]);
    std::string strDamaged = MakeBmpBytes(32, 32, 24, COLORS[4]);
    // The planes field is the WORD just before the bit count, so one DWORD written two bytes early
    // covers both, its low half going to the planes.
    PokeDword(strDamaged, BMP_OFFSET_BIT_COUNT - 2, 0x7FFF);    // 32767 planes, 0 bits a pixel
    WriteWholeFile(m_strFolder + "e.bmp", strDamaged);
    CreateDirectoryA((m_strFolder + "sub").c_str(), NULL);
    // This file exists and is well formed, so its empty slot below comes from the folder in its
    // name and not from a missing picture.
    WriteWholeFile(m_strFolder + "sub\\f.bmp", MakeBmpBytes(32, 32, 24, COLORS[5]));
    Index("7 a.bmp missing.bmp c.bmp d.bmp e.bmp sub\\f.bmp ..\\a.bmp");
    FaceImageSet set(m_strFolder.c_str());
    EXPECT_EQ(7, set.m_nCount);
    ASSERT_EQ(7u, set.m_largeBitmaps.size());
    ASSERT_EQ(7u, set.m_smallBitmaps.size());
    const bool loaded[] = {true, false, true, true, false, false, false};
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(loaded[i], set.m_largeBitmaps[i] != NULL) << i;
        EXPECT_EQ(loaded[i], set.m_smallBitmaps[i] != NULL) << i;
    }
    ASSERT_EQ(3, set.m_largeList.GetImageCount());
    EXPECT_TRUE(Near(COLORS[2], ImageColor(set.m_largeList, 1, 32)));
    // Reduced by the name's place: 0 (a) and 3 (d); 6 was not read.
    ASSERT_EQ(2, set.m_largeReducedList.GetImageCount());
    EXPECT_TRUE(Near(COLORS[3], ImageColor(set.m_largeReducedList, 1, 32)));
}

TEST_F(FaceImageSetTest, TheCountIsHeldToTheNamesPresent)
{
    Picture("a.bmp", COLORS[0]);
    // The same name three times makes three entries, not one; only place 0 of them falls in the
    // reduced lists.
    Index("100000 a.bmp a.bmp a.bmp");
    FaceImageSet set(m_strFolder.c_str());
    EXPECT_EQ(3, set.m_nCount);
    EXPECT_EQ(3u, set.m_largeBitmaps.size());
    EXPECT_EQ(3, set.m_largeList.GetImageCount());
    EXPECT_EQ(1, set.m_largeReducedList.GetImageCount());

    // FALSE means that the text does not start with a number. A negative count is still a number,
    // so it gives TRUE and no names. The 1000-character name is cut to MAX_PATH - 1, which is 259.
    // The NUL case needs the explicit length 7, or the string would end at the NUL before reaching
    // the parser.
    struct Case
    {
        const char* pszWhat;
        std::string strText;
        BOOL bResult;
        size_t nNames;
        size_t nLongest;
    } cases[] = {
        {"no number", "a.bmp 1", FALSE, 0, 0},
        {"empty", "", FALSE, 0, 0},
        {"negative", "-3 a.bmp", TRUE, 0, 0},
        {"fewer wanted", " 2\r\na b c", TRUE, 2, 1},
        {"a name too long", "1 " + std::string(1000, 'x'), TRUE, 1, MAX_PATH - 1},
        {"huge count", "99999999999999999999 a", TRUE, 1, 1},
        {"a NUL ends the names", std::string("3 a\0b c", 7), TRUE, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        std::vector<CString> names;
        EXPECT_EQ(c.bResult, FaceImageSet::ParseIndex(c.strText.data(), c.strText.size(), names));
        EXPECT_EQ(c.nNames, names.size());
        size_t nLongest = 0;
        for (const CString& s : names)
            nLongest = std::max(nLongest, (size_t)s.GetLength());
        EXPECT_EQ(c.nLongest, nLongest);
    }
    // Without an index the set is empty and its large list is not even created, so the handle is
    // null.
    DeleteFileA((m_strFolder + "face.ini").c_str());
    FaceImageSet none(m_strFolder.c_str());
    EXPECT_EQ(0, none.m_nCount);
    EXPECT_EQ(NULL, none.m_largeList.GetSafeHandle());
}
