// The settings preview dialog with its preview table, and the random sample
// chart drawn into a memory bitmap.
#include "features/dormant/PreviewDialog.h"
#include "features/dormant/PreviewSampleChart.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "formula/MemoryHooks.h"
#include "grid/tablewnd/PreviewTableWnd.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <stdlib.h>

namespace {

// The chart tests each call this, in whatever order or selection they run. The static flag makes
// the default items and the memory hooks be set once per process.
void InitSettings()
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        GetDisplaySettings()->InitDefaultItems();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        s_bDone = true;
    }
}

// A 32-bit memory bitmap of the chart.
struct Canvas
{
    Canvas(int cx, int cy) : nWidth(cx), nHeight(cy)
    {
        // A new memory DC holds a one-pixel monochrome bitmap, so a bitmap of one plane and 32
        // bits is selected into it. Drawn colours can then be compared exactly, whatever the depth
        // of the screen.
        dc.CreateCompatibleDC(NULL);
        hBitmap = CreateBitmap(cx, cy, 1, 32, NULL);
        hOld = SelectObject(dc.m_hDC, hBitmap);
        RECT r = {0, 0, cx, cy};
        // Lit counts the pixels that are not black, so the canvas has to start out black.
        FillRect(dc.m_hDC, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    ~Canvas()
    {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc.m_hDC, hOld);
        DeleteObject(hBitmap);
    }
    // The right and bottom edges are excluded, as usual for a RECT, and a pixel counts if its
    // colour matches exactly.
    int Count(COLORREF cr, const RECT& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += GetPixel(dc.m_hDC, x, y) == cr ? 1 : 0;
        return n;
    }
    int Lit(const RECT& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += GetPixel(dc.m_hDC, x, y) != RGB(0, 0, 0) ? 1 : 0;
        return n;
    }
    CDC dc;
    HBITMAP hBitmap;
    HGDIOBJ hOld;
    int nWidth, nHeight;
};

TEST(SampleChart, EveryRandomValueAndPriceLiesInItsRange)
{
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    srand(12345);
    for (int i = 0; i < 20000; i++)
    {
        const int v = PreviewSampleChart::RandomValue();
        ASSERT_GE(v, -1999);
        ASSERT_LE(v, 1999);
    }
    InitSettings();
    PreviewSampleChart chart(0, 0, 400, 300, 40);
    ASSERT_EQ(40, chart.GetCount());
    for (int i = 0; i < 40; i++)
    {
        const KLineRecord& bar = chart.GetBars()[i];
        // The date is the start number plus the index, with no calendar behind it: index 31 gives
        // 20060132, which the last check of this test expects.
        EXPECT_EQ(20060101u + (DWORD)i, bar.dwTime);
        for (long lPrice : { bar.lOpen, bar.lHigh, bar.lLow, bar.lClose })
        {
            // The limits are 6000 - 1999 and 6000 + 1999, the reach of RandomValue around 6000.
            EXPECT_GE(lPrice, 4001);
            EXPECT_LE(lPrice, 7999);
        }
        EXPECT_LE(bar.lLow, std::min(bar.lOpen, bar.lClose));
        EXPECT_GE(bar.lHigh, std::max(bar.lOpen, bar.lClose));
        // Even bars fall (open at the upper middle value), odd ones rise.
        if (i % 2 == 0)
            EXPECT_GE(bar.lOpen, bar.lClose);
        else
            EXPECT_LE(bar.lOpen, bar.lClose);
        // The bars start 5 pixels inside the plot and share the remaining width in 40 equal steps.
        // With a plot from 0 to 405 the step is 10, so bar 3 stands at 5 + 30 = 35.
        EXPECT_FLOAT_EQ((float)(chart.GetPlotRect().left + 5) +
                            (float)i * (float)(chart.GetPlotRect().right - chart.GetPlotRect().left - 5) / 40.0f,
                        chart.GetX(i));
    }
    EXPECT_EQ(20060132u, chart.GetBars()[31].dwTime);
}

TEST(SampleChart, CountZeroDrawsOnlyFrameAndTitle)
{
    InitSettings();
    const LineStyleItem* pUp = GetDisplaySettings()->GetColorMember(63);
    const LineStyleItem* pDown = GetDisplaySettings()->GetColorMember(64);
    // Either item may be missing, so a fixed colour stands in and the counts below still have
    // something to look for.
    const COLORREF crUp = pUp != NULL ? pUp->GetColor() : RGB(255, 60, 60);
    const COLORREF crDown = pDown != NULL ? pDown->GetColor() : RGB(0, 255, 230);

    PreviewSampleChart empty(0, 0, 400, 300, 0);
    EXPECT_EQ(0, empty.GetCount());
    EXPECT_TRUE(empty.GetBars() == NULL);
    Canvas blank(400, 300);
    empty.Draw(&blank.dc);
    RECT plot = empty.GetPlotRect();
    // Two pixels are taken off on each side, so lines along the border of the plot are not counted
    // as bars.
    InflateRect(&plot, -2, -2);
    EXPECT_EQ(0, blank.Count(crUp, plot) + blank.Count(crDown, plot));
    // The frame and the title are there.
    const RECT whole = {0, 0, 400, 300};
    const RECT title = {0, 0, 400, 20};
    EXPECT_GT(blank.Lit(whole), 0);
    EXPECT_GT(blank.Lit(title), 0);

    // Seeded before the constructor, since the bars already exist once the chart is built. This
    // chart has the same size as the empty one, so the plot rectangle taken from that one is used
    // again.
    srand(7);
    PreviewSampleChart full(0, 0, 400, 300, 40);
    Canvas bars(400, 300);
    full.Draw(&bars.dc);
    EXPECT_GT(bars.Count(crUp, plot) + bars.Count(crDown, plot), 0);
    // The picture, for a look at it.
    const RECT whole2 = {0, 0, 400, 300};
    testsupport::SaveDCAreaAsPng(bars.dc.m_hDC, whole2, testsupport::ModuleFolder() + "samplechart.png");
}

TEST(SettingsPreview, TheTableFillsTheDialog)
{
    CPreviewDialog* pDialog = new CPreviewDialog(NULL);
    ASSERT_TRUE(pDialog->Create(IDD_SETTINGS_PREVIEW, NULL));
    char szTitle[64] = "";
    GetWindowTextA(pDialog->GetSafeHwnd(), szTitle, sizeof(szTitle));
    EXPECT_STREQ("设置预览", szTitle);
    HWND hTable = GetDlgItem(pDialog->GetSafeHwnd(), CPreviewDialog::PREVIEW_TABLE_ID);
    ASSERT_TRUE(hTable != NULL);
    char szClass[64] = "";
    GetClassNameA(hTable, szClass, sizeof(szClass));
    EXPECT_STREQ(CPreviewTableWnd::ClassName(), szClass);
    RECT client, table;
    GetClientRect(pDialog->GetSafeHwnd(), &client);
    GetWindowRect(hTable, &table);
    // The client rectangle starts at 0,0 and the table's is in screen coordinates, so widths and
    // heights are compared and not the edges.
    EXPECT_EQ(client.right - client.left, table.right - table.left);
    EXPECT_EQ(client.bottom - client.top, table.bottom - table.top);
    EXPECT_TRUE(pDialog->GetTableWindow()->GetTable() != NULL);
    // The window is destroyed before the object that handles its messages is deleted.
    pDialog->DestroyWindow();
    delete pDialog;
}

} // namespace
