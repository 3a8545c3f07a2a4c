// The face pictures of the featured-information panel (Face\<n>\images\):
// drawn through the program's .bmp reader, so that a picture with the older
// 12-byte header shows every row as the page renderer's reader reads it.
#include "info/webview/HtmlInfoDlg.h"
#include "html/HtmlImage.h"
#include "base/SysPath.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// 0x00RRGGBB of a COLORREF.
DWORD Rgb(COLORREF cr)
{
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

} // namespace

TEST(FaceImage, AFourBitPictureWithThe12ByteHeaderShowsEveryRowAsThePageReaderReadsIt)
{
    const std::string strImages = std::string(CHtmlInfoDlg::GetFaceFolder(7)) + "images\\";
    MakeDir(strImages.c_str(), TRUE);
    const std::vector<COLORREF> colours = {RGB(0, 0, 0),     RGB(250, 10, 10), RGB(10, 200, 10),
                                           RGB(20, 30, 240), RGB(240, 240, 0), RGB(0, 220, 220)};
    const std::vector<BYTE> rows = {1, 2, 3, 4, 5, 1};
    const int cx = 10, cy = (int)rows.size();
    const std::string bytes = MakeCoreBmpBytes(cx, 4, colours, rows);
    ASSERT_TRUE(WriteWholeFile(strImages + "face4.bmp", bytes));

    // The page renderer's own reader of the same bytes.
    std::shared_ptr<CHtmlImage> pPage = CHtmlImage::ReadBmp((const BYTE*)bytes.data(), bytes.size());
    ASSERT_TRUE(pPage != nullptr);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hTarget = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    ASSERT_TRUE(hTarget != NULL);
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hTarget);
    dc.FillSolidRect(0, 0, cx, cy, RGB(128, 128, 128));
    EXPECT_TRUE(CHtmlInfoDlg::DrawFaceImage(&dc, 0, 0, cx, cy, "face4.bmp", 7));
    ::GdiFlush();
    const DWORD* pPixels = (const DWORD*)pBits;
    for (int y = 0; y < cy; y++)
        for (int x : {0, cx / 2, cx - 1})
        {
            const DWORD dwDrawn = pPixels[y * cx + x] & 0xFFFFFF;
            EXPECT_EQ(Rgb(colours[rows[y]]), dwDrawn) << "row " << y << " column " << x;
            EXPECT_EQ(pPage->Pixel(x, y) & 0xFFFFFF, dwDrawn) << "row " << y << " column " << x;
        }
    // A picture that is not there draws nothing.
    EXPECT_FALSE(CHtmlInfoDlg::DrawFaceImage(&dc, 0, 0, cx, cy, "none.bmp", 7));
    ::SelectObject(dc.GetSafeHdc(), hOld);
    ::DeleteObject(hTarget);
    RemoveFolderTree(std::string(CHtmlInfoDlg::GetFaceFolder(7)));
}
