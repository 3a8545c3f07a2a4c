// The cursor labels of the chart pages: blue boxes with white text on the
// axes (a time label at the pane's bottom flips above the axis line, an
// empty one draws nothing) and the hover tip, shown only when the mouse
// rested 400 ms where it was armed and hidden again 3 s later.
#include "base/PublicData.h"
#include "chart/objects/DrawCursorLabel.h"
#include "support/Waits.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>

namespace {
// A black 32-bit memory DC read straight from its memory.
class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy), m_pBits(NULL)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc.CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        memset(m_pBits, 0, (size_t)cx * cy * 4);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    // Pixels of a colour in the rows [top, bottom).
    int Count(COLORREF cr, int nTop, int nBottom) const
    {
        ::GdiFlush();
        int n = 0;
        for (int y = std::max(0, nTop); y < std::min(m_cy, nBottom); ++y)
            for (int x = 0; x < m_cx; ++x)
            {
                const DWORD dw = m_pBits[(size_t)y * m_cx + x];
                n += RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF) == cr ? 1 : 0;
            }
        return n;
    }
    // Pixels near white (the text's edges are smoothed) in the rows.
    int CountBright(int nTop, int nBottom) const
    {
        ::GdiFlush();
        int n = 0;
        for (int y = std::max(0, nTop); y < std::min(m_cy, nBottom); ++y)
            for (int x = 0; x < m_cx; ++x)
            {
                const DWORD dw = m_pBits[(size_t)y * m_cx + x];
                n += ((dw >> 16) & 0xFF) > 180 && ((dw >> 8) & 0xFF) > 180 && (dw & 0xFF) > 180 ? 1 : 0;
            }
        return n;
    }
    CDC m_dc;

private:
    int m_cx, m_cy;
    DWORD* m_pBits;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

const COLORREF BLUE = RGB(0, 0, 255);
} // namespace

TEST(CursorLabel, AxisLabelsAreBlueWithWhiteTextAndTheBottomOneFlipsAboveTheAxis)
{
    GetDisplaySettings()->InitDefaultItems();
    trendtest::WindowHost host;
    struct Case
    {
        DWORD dwStyle;
        RECT rect;
        LPCSTR lpszText;
        int nBlueTop, nBlueBottom;    // rows that must hold blue
        int nNoneTop, nNoneBottom;    // rows that must hold none
    } aCases[] = {
        {LABEL_STYLE_VERTICAL, {0, 100, 60, 120}, "13.10", 100, 110, 130, 300},
        // Requested 290..300 at the bottom of a 300-row pane: the box stands
        // above row 290.
        {LABEL_STYLE_HORIZONTAL, {100, 290, 170, 300}, "10:30", 280, 290, 290, 300},
        {LABEL_STYLE_VERTICAL, {0, 100, 60, 120}, "", 0, 0, 0, 300},
    };
    for (const Case& c : aCases)
    {
        Canvas canvas(300, 300);
        CDrawCursorLabel label(&c.rect);
        label.AddStyle(c.dwStyle);
        label.SetText(c.lpszText);
        EXPECT_EQ(1, label.SetRect(&c.rect, &host));
        label.Draw(&canvas.m_dc, 0, 0);
        if (c.nBlueBottom > c.nBlueTop)
        {
            EXPECT_GT(canvas.Count(BLUE, c.nBlueTop, c.nBlueBottom), 50) << c.lpszText;
            EXPECT_GT(canvas.CountBright(0, 300), 10) << "white text " << c.lpszText;
        }
        EXPECT_EQ(0, canvas.Count(BLUE, c.nNoneTop, c.nNoneBottom)) << c.lpszText;
        if (c.lpszText[0] == '\0')
        {
            EXPECT_EQ(0, canvas.CountBright(0, 300)) << "an empty label draws nothing";
        }
    }
}

TEST(CursorLabel, AHoverTipShowsOnlyAfterTheMouseRestedAndHidesItself)
{
    trendtest::WindowHost host;
    ::ShowWindow(host.m_hWnd, SW_SHOWNOACTIVATE);
    const RECT rect = {20, 20, 120, 40};
    // The mouse rests: shown, then hidden by its 3 s timer.
    ::SetCursorPos(200, 200);
    CDrawCursorLabel tip(&rect);
    tip.AddStyle(LABEL_STYLE_HOVER_TIP);
    tip.SetText("10:30 13.10");
    tip.Show(1, NULL);
    EXPECT_EQ(1, tip.SetRect(&rect, &host));
    EXPECT_FALSE(tip.IsVisible()) << "armed hidden";
    EXPECT_EQ(30, tip.m_rect.left) << "10 pixels right of the point";
    EXPECT_EQ(30, tip.m_rect.top);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tip.IsVisible() != 0; }, "the rested tip to show"));
    EXPECT_EQ(2, tip.GetTimerStep());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !tip.IsVisible(); }, "the tip to hide itself"));
    EXPECT_EQ(0, tip.GetTimerStep());

    // The mouse moves within the 400 ms: it stays hidden, the 3 s timer runs.
    tip.SetRect(&rect, &host);
    ::SetCursorPos(260, 240);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tip.GetTimerStep() == 2; }, "the rest step"));
    EXPECT_FALSE(tip.IsVisible());

    // A label that goes takes its timer with it.
    CDrawCursorLabel* pGone = new CDrawCursorLabel(&rect);
    pGone->AddStyle(LABEL_STYLE_HOVER_TIP);
    pGone->SetRect(&rect, &host);
    delete pGone;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tip.GetTimerStep() == 0; }, "the other tip's hide step"));
}

namespace {
// A host that gathers what its objects ask it to paint again.
class RepaintHost : public trendtest::WindowHost
{
public:
    virtual void OnObjectChanged(CKqBase* pObject)
    {
        WindowHost::OnObjectChanged(pObject);
        RECT rect;
        pObject->GetRepaintRect(&rect);
        m_rcAsked.UnionRect(&m_rcAsked, &rect);
    }
    bool Covers(const RECT& rect) const
    {
        CRect rcBoth;
        rcBoth.IntersectRect(&m_rcAsked, &rect);
        return rcBoth == CRect(rect);
    }
    CRect m_rcAsked;
};
} // namespace

// An axis label that comes into sight has the view paint its whole box with
// its borders (also one standing left of a requested rectangle too narrow
// for its text); moved along the axis, it has the view paint where it was
// drawn, so nothing of it stays over the axis's own labels, and where it
// comes.
TEST(CursorLabel, AShownOrMovedLabelHasTheViewPaintWhereItWasAndWhereItComes)
{
    GetDisplaySettings()->InitDefaultItems();
    struct Case
    {
        RECT rcFirst, rcMoved;
    } aCases[] = {
        {{0, 100, 60, 116}, {0, 200, 60, 216}},
        {{100, 100, 110, 116}, {100, 150, 110, 166}},
    };
    for (const Case& c : aCases)
    {
        RepaintHost host;
        CDrawCursorLabel label(&c.rcFirst);
        label.AddStyle(LABEL_STYLE_VERTICAL);
        label.SetText("13.10");
        label.Show(0, NULL);
        label.SetRect(&c.rcFirst, &host);
        host.m_rcAsked.SetRectEmpty();
        label.Show(1, &host);
        Canvas first(300, 300);
        label.Draw(&first.m_dc, 0, 0);
        const CRect rcDrawn = label.m_rect;
        EXPECT_TRUE(host.Covers(rcDrawn)) << "shown at " << c.rcFirst.left << "," << c.rcFirst.top;

        host.m_rcAsked.SetRectEmpty();
        label.SetRect(&c.rcMoved, &host);
        Canvas moved(300, 300);
        label.Draw(&moved.m_dc, 0, 0);
        EXPECT_TRUE(host.Covers(rcDrawn)) << "where it was, moved from " << c.rcFirst.top;
        EXPECT_TRUE(host.Covers(label.m_rect)) << "where it comes, moved from " << c.rcFirst.top;
    }
}

namespace {
// A view whose units are half pixels.
class HalfPixelHost : public trendtest::WindowHost
{
public:
    virtual void LogicalToDeviceRect(RECT* pRect)
    {
        pRect->left *= 2;
        pRect->top *= 2;
        pRect->right *= 2;
        pRect->bottom *= 2;
    }
};
} // namespace

// A label erased from its view's window goes from where the view showed it:
// its units are turned into the window's pixels, and nothing is painted
// where the same numbers would lie as pixels, nor around its box in the
// rectangle it asked for (the view's own picture there stays).
TEST(CursorLabel, AnErasedLabelGoesFromWhereTheViewShowedIt)
{
    GetDisplaySettings()->InitDefaultItems();
    HalfPixelHost host;
    ::SetWindowPos(host.m_hWnd, HWND_TOPMOST, 0, 0, 300, 300, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::UpdateWindow(host.m_hWnd);
    HDC hDC = ::GetDC(host.m_hWnd);
    const RECT all = {0, 0, 300, 300};
    ::FillRect(hDC, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    const RECT rect = {10, 10, 60, 40};
    CDrawCursorLabel label(&rect);
    label.AddStyle(LABEL_STYLE_VERTICAL);
    label.SetText("13.10");
    label.SetRect(&rect, &host);
    Canvas canvas(300, 300);
    label.Draw(&canvas.m_dc, 0, 0);
    const CRect rcDrawn = label.m_rect;
    ASSERT_LT(rcDrawn.bottom, 36) << "a box lower than the rectangle asked for";
    EXPECT_EQ(0, label.SetRect(NULL, NULL));
    ::GdiFlush();
    const COLORREF crWhite = RGB(255, 255, 255);
    EXPECT_NE(crWhite, ::GetPixel(hDC, rcDrawn.CenterPoint().x * 2, rcDrawn.CenterPoint().y * 2))
        << "erased at its place in pixels";
    EXPECT_NE(crWhite, ::GetPixel(hDC, rcDrawn.right * 2 - 2, rcDrawn.bottom * 2 - 2));
    EXPECT_EQ(crWhite, ::GetPixel(hDC, rcDrawn.left + 2, rcDrawn.top + 2)) << "nothing where its units would lie as pixels";
    EXPECT_EQ(crWhite, ::GetPixel(hDC, 40, 74)) << "nothing in the rectangle asked for, below its box";
    ::ReleaseDC(host.m_hWnd, hDC);
}
