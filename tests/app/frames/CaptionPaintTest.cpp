// The caption band and the chart title band drawn into a memory DC with
// one-colour bitmaps in the test's own Face\2\images\ and Setting\ folders.
#include <gtest/gtest.h>
#include "app/CaptionPaint.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"
#include <string>

namespace {

// Distinct colours, so a pixel's value alone tells which bitmap painted it.
const COLORREF MENU_BACK = RGB(0, 128, 0);
const COLORREF MID = RGB(0, 0, 160);
const COLORREF ENDS = RGB(128, 128, 128);
const COLORREF CHART = RGB(64, 0, 64);

// Each test paints into its own 600 x 24 bitmap and reads the pixels back through m_pBits. SetUp
// leaves only the menu background in place, so a test adds with Put just the title bitmaps its
// case needs.
class CaptionPaint : public testing::Test
{
protected:
    void SetUp() override
    {
        GetDisplaySettings()->InitDefaultItems();
        m_strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
        std::string strImages = std::string((LPCSTR)GetFaceFolder(2)) + "images\\";
        CreateDirectoryA((std::string((LPCSTR)GetExeFolder()) + "Face").c_str(), NULL);
        CreateDirectoryA(std::string((LPCSTR)GetFaceFolder(2)).c_str(), NULL);
        CreateDirectoryA(strImages.c_str(), NULL);
        testsupport::WriteWholeFile(strImages + "menu_back.bmp", testsupport::MakeBmpBytes(4, 4, 24, MENU_BACK));
        // A title bitmap left by an earlier test would change which parts of the band are painted.
        for (const char* pszName : { "title_Mid.bmp", "title_LeftRight.bmp", "title_Caption.bmp", "title_Chart.bmp" })
            DeleteFileA((m_strSetting + pszName).c_str());
        ResetCaptionBitmaps();
        // Top-down with 32 bits a pixel: row 0 is the top one and rows have no padding, which lets
        // Pixel index the memory as y * WIDTH + x.
        m_hBitmap = testsupport::CreateTopDownDib(WIDTH, HEIGHT, 32, (void**)&m_pBits);
        m_dc.CreateCompatibleDC(NULL);
        m_hOld = (HBITMAP)::SelectObject(m_dc.m_hDC, m_hBitmap);
    }
    void TearDown() override
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        // The old bitmap is selected back first, because GDI does not delete a bitmap that is
        // still selected into a DC.
        m_dc.DeleteDC();
        ::DeleteObject(m_hBitmap);
        ResetCaptionBitmaps();
    }
    void Put(const char* pszName, COLORREF cr, int cx = 4)
    {
        testsupport::WriteWholeFile(m_strSetting + pszName, testsupport::MakeBmpBytes(cx, 4, 24, cr));
        // Reset after each write, so that the next paint works from the new file.
        ResetCaptionBitmaps();
    }
    COLORREF Pixel(int x, int y) const
    {
        DWORD v = m_pBits[y * WIDTH + x];
        // The bitmap holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue change
        // places: MID is stored as 0x000000A0 and comes back as 0x00A00000.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of the columns [x0, x1) that are none of the band colours.
    int Drawn(int x0, int x1, COLORREF crOnly = CLR_INVALID) const
    {
        int n = 0;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = x0; x < x1; x++)
            {
                COLORREF cr = Pixel(x, y);
                // With crOnly the pixels of exactly that colour count; without it whatever is no
                // band colour counts, which here means text.
                if (crOnly != CLR_INVALID ? cr == crOnly : (cr != MENU_BACK && cr != MID && cr != ENDS))
                    n++;
            }
        return n;
    }

    enum { WIDTH = 600, HEIGHT = 24 };
    std::string m_strSetting;
    HBITMAP m_hBitmap = NULL, m_hOld = NULL;
    DWORD* m_pBits = NULL;
    CDC m_dc;
};

} // namespace

TEST_F(CaptionPaint, WithoutTheTitleBitmapsOnlyTheMenuBackShows)
{
    Put("title_LeftRight.bmp", ENDS);
    PaintCaptionBar(&m_dc, CRect(0, 0, WIDTH, HEIGHT), "标题", "[页面]");
    // All 14400 pixels must be background, so the end bitmap alone brings neither the ends nor any
    // text.
    EXPECT_EQ(Drawn(0, WIDTH, MENU_BACK), WIDTH * HEIGHT);
}

TEST_F(CaptionPaint, TitleBlockIsCentredWithTheVersionBesideIt)
{
    Put("title_Mid.bmp", MID);
    Put("title_LeftRight.bmp", ENDS, 6);
    PaintCaptionBar(&m_dc, CRect(0, 0, WIDTH, HEIGHT), "标题", "[页面]");
    EXPECT_EQ(Pixel(0, 10), ENDS);
    EXPECT_EQ(Pixel(WIDTH - 1, 10), ENDS);
    EXPECT_EQ(Pixel(100, 10), MID);
    // Title and subtitle in the middle, the black version text right of it.
    EXPECT_GT(Drawn(WIDTH / 2 - 60, WIDTH / 2 + 60), 20);
    EXPECT_EQ(Drawn(0, 150), 0);
    EXPECT_GT(Drawn(WIDTH / 2 + 50, WIDTH - 50), 10);

    // A band that leaves 100 pixels or fewer beside the block: no version.
    SetUp();
    Put("title_Mid.bmp", MID);
    Put("title_LeftRight.bmp", ENDS, 6);
    // The block is now centred on column 100, and the count for the version stops at the band's
    // right edge, 200.
    PaintCaptionBar(&m_dc, CRect(0, 0, 200, HEIGHT), "标题", "[页面]");
    EXPECT_EQ(Drawn(150, 200), 0);
    EXPECT_GT(Drawn(40, 150), 20);
}

TEST_F(CaptionPaint, ChartTitleBandNeedsItsBitmap)
{
    EXPECT_EQ(PaintChartTitleBar(&m_dc, CRect(0, 0, WIDTH, HEIGHT), 0x2000, "图", "副"), 0);
    Put("title_Chart.bmp", CHART);
    EXPECT_EQ(PaintChartTitleBar(&m_dc, CRect(0, 0, WIDTH, HEIGHT), 0, "图形标题", "副标题"), 1);
    EXPECT_EQ(Pixel(WIDTH - 1, 0), CHART);
    // The chart bitmap has one colour, so any other pixel in the left 120 columns belongs to the
    // titles.
    int nText = 0;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < 120; x++)
            nText += Pixel(x, y) != CHART;
    EXPECT_GT(nText, 20);
    EXPECT_EQ(GetFaceImagePath("a.bmp", 3), GetExeFolder() + "Face\\3\\images\\a.bmp");
}
