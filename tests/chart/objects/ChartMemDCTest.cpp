// The print-aware drawing context and the packed bar time codes.
#include "chart/objects/BarTimeCodes.h"
#include "chart/objects/ChartMemDC.h"
#include <gtest/gtest.h>

namespace {

// A 4x4 memory DC with a bitmap; printing or not.
class MemCanvas
{
public:
    // GDI gives a new memory DC a one-pixel monochrome bitmap, so a 32-bit one is selected in,
    // from which GetPixel can read back full colours.
    explicit MemCanvas(BOOL bPrinting)
    {
        m_dc.CreateCompatibleDC(NULL);
        m_bitmap.Attach(::CreateBitmap(4, 4, 1, 32, NULL));
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.m_bPrinting = bPrinting;
    }
    // The members go in reverse order, the bitmap before the DC, and GDI does not delete a bitmap
    // that is still selected.
    ~MemCanvas() { m_dc.SelectObject(m_pOld); }
    CChartMemDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld;
};

// Asks GDI for the pen actually selected, so a pen that SelectPen exchanged shows up by its
// colour.
COLORREF CurrentPenColor(CDC& dc)
{
    LOGPEN pen;
    ::GetObject(::GetCurrentObject(dc.m_hDC, OBJ_PEN), sizeof(pen), &pen);
    return pen.lopnColor;
}

} // namespace

// The swap is for exact colours: red text and a dark blue fill pass unchanged. The background
// colour is not swapped, so black stays black there.
TEST(ChartMemDC, PrintingTurnsWhiteInkBlackAndBlackFillsWhite)
{
    MemCanvas canvas(TRUE);
    CChartMemDC& dc = canvas.m_dc;
    dc.SetTextColor(RGB(255, 255, 255));
    EXPECT_EQ(RGB(0, 0, 0), ::GetTextColor(dc.m_hDC));
    dc.SetTextColor(RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), ::GetTextColor(dc.m_hDC));
    dc.SetBkColor(RGB(0, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), ::GetBkColor(dc.m_hDC));

    CRect rect(0, 0, 4, 4);
    dc.FillSolidRect(&rect, RGB(0, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.m_hDC, 1, 1));
    dc.FillSolidRect(&rect, RGB(0, 0, 128));
    EXPECT_EQ(RGB(0, 0, 128), ::GetPixel(dc.m_hDC, 1, 1));
    CBrush black(RGB(0, 0, 0));
    dc.FillRect(&rect, &black);
    // Before the print objects exist a black brush stays black.
    EXPECT_EQ(GetPrintBrush() != NULL ? RGB(255, 255, 255) : RGB(0, 0, 0), ::GetPixel(dc.m_hDC, 1, 1));
}

TEST(ChartMemDC, PensAreSwappedOnlyOnceThePrintPenExistsAndOnlyWhilePrinting)
{
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    {
        MemCanvas canvas(TRUE);
        // The print objects are shared by the process. If another test has made them already, the
        // unswapped state cannot be seen and this part is skipped.
        if (GetPrintPen() == NULL)
        {
            CPen* pOld = canvas.m_dc.SelectPen(&white);
            EXPECT_EQ(RGB(255, 255, 255), CurrentPenColor(canvas.m_dc));
            canvas.m_dc.SelectPen(pOld);
        }
    }
    EXPECT_EQ(1, CreatePrintObjects());
    {
        MemCanvas canvas(TRUE);
        CPen* pOld = canvas.m_dc.SelectPen(&white);
        EXPECT_EQ(RGB(0, 0, 0), CurrentPenColor(canvas.m_dc));
        CBrush black(RGB(0, 0, 0));
        CRect rect(0, 0, 4, 4);
        canvas.m_dc.FillRect(&rect, &black);
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(canvas.m_dc.m_hDC, 1, 1));
        canvas.m_dc.SelectPen(pOld);
    }
    {
        // The print pen exists by now, yet with m_bPrinting off the pen and the text keep their
        // white.
        MemCanvas screen(FALSE);
        CPen* pOld = screen.m_dc.SelectPen(&white);
        EXPECT_EQ(RGB(255, 255, 255), CurrentPenColor(screen.m_dc));
        screen.m_dc.SetTextColor(RGB(255, 255, 255));
        EXPECT_EQ(RGB(255, 255, 255), ::GetTextColor(screen.m_dc.m_hDC));
        screen.m_dc.SelectPen(pOld);
    }
}

TEST(ChartMemDC, BorrowedHandlesSurviveOwnedOnesGo)
{
    CDC owner;
    owner.CreateCompatibleDC(NULL);
    HDC hDC = owner.m_hDC;
    {
        CChartMemDC borrowed(&owner);
        EXPECT_EQ(hDC, borrowed.m_hDC);
        EXPECT_FALSE(borrowed.OwnsDC());
    }
    // A nonzero answer shows that the handle is still valid after the borrowing object's
    // destructor; the owned one below answers 0 once deleted.
    EXPECT_NE(0, ::GetDeviceCaps(hDC, BITSPIXEL));
    HDC hOwned = NULL;
    {
        CChartMemDC owned;
        owned.CreateCompatibleDC(NULL);
        hOwned = owned.m_hDC;
        EXPECT_TRUE(owned.OwnsDC());
    }
    EXPECT_EQ(0, ::GetDeviceCaps(hOwned, BITSPIXEL));
}

TEST(BarTimeCodes, PackAndDate)
{
    // The digits are years since 1990, month, day, hour and minute: 2008 gives 18, so 18 05 01 09
    // 30. The year 2032 gives 42 and still fits 32 bits, while 43 would pass 4294967295.
    EXPECT_EQ(1805010930u, PackMinuteCode(2008, 5, 1, 9, 30));
    EXPECT_EQ(1001010000u, PackMinuteCode(2000, 1, 1, 0, 0));
    EXPECT_EQ(512311500u, PackMinuteCode(1995, 12, 31, 15, 0));
    EXPECT_EQ(4212312359u, PackMinuteCode(2032, 12, 31, 23, 59));
    EXPECT_EQ(0u, PackMinuteCode(0, 1, 1, 0, 0));
    EXPECT_EQ(0u, PackMinuteCode(1985, 1, 1, 0, 0));   // would fold onto 1995
    EXPECT_EQ(0u, PackMinuteCode(2033, 1, 1, 0, 0));   // would overflow
    // Dropping the last four digits and adding 19900000 gives the date: 180501 becomes 20080501.
    EXPECT_EQ(20080501u, DateOfMinuteCode(1805010930u));
    EXPECT_EQ(19951231u, DateOfMinuteCode(512311500u));   // a 1990s code is a 1990s date
    EXPECT_EQ(19900102u, DateOfMinuteCode(PackMinuteCode(1990, 1, 2, 9, 30)));
    EXPECT_EQ(20321231u, DateOfMinuteCode(4212312359u));
    EXPECT_EQ(0u, PackMonthDayTimeCode(NULL));
    __int64 t = 0;
    DWORD dwCode = PackMonthDayTimeCode(&t);
    EXPECT_GE(dwCode, 1010000u);
    EXPECT_LE(dwCode, 1231235959u);
}
