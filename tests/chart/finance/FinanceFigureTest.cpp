// The finance figure painted in a real window: scaled units and labels, the
// date labels, bars of positive, zero and negative values read back from
// the pixels, a colour 0xFF000000 that fills nothing, and the tip text.
#include <gtest/gtest.h>
#include "base/ChartMemDC.h"
#include "chart/ChartTestSupport.h"
#include "chart/finance/KqGraphicFinanceFigure.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <memory>
#include <string>
#include <vector>

namespace {

// What the host window paints under the figure.
const COLORREF GROUND = RGB(0x40, 0x20, 0x20);
CKqGraphicFinanceFigure* s_pPainted = NULL;

LRESULT CALLBACK FigureHostProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_ERASEBKGND)
        return 1;
    if (nMsg == WM_PAINT)
    {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(hWnd, &ps);
        CDC dc;
        dc.Attach(hdc);
        RECT rc;
        ::GetClientRect(hWnd, &rc);
        dc.FillSolidRect(&rc, GROUND);
        if (s_pPainted != NULL)
            s_pPainted->Draw(&dc, 0, 0);
        dc.Detach();
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

DWORD Pixel(COLORREF cr)
{
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

// Records of the dates with item values (item 22, 主营收入, unless given).
struct Reports
{
    std::vector<FinanceHistoryRecord> records;
    CPtrArray pointers;
    Reports(const std::vector<std::pair<long, double>>& values, int nItem = 22)
    {
        for (const auto& v : values)
        {
            FinanceHistoryRecord r;
            memset(&r, 0, sizeof(r));
            r.lDate = v.first;
            r.afValues[nItem - 1] = (float)v.second;
            records.push_back(r);
        }
        for (FinanceHistoryRecord& r : records)
            pointers.Add(&r);
    }
};

class FinanceFigure : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FigureHostProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = "FinanceFigureHost";
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowA("FinanceFigureHost", "财务图示", WS_POPUP | WS_VISIBLE, 40, 40, 640, 360, NULL, NULL,
                                 wc.hInstance, NULL);
        ASSERT_NE((HWND)NULL, m_hWnd);
        m_pFigure.reset(new CKqGraphicFinanceFigure);
        m_pFigure->SetSecurity(charttest::Stock(0x1101, "600000"));
        CRect rc(0, 0, 640, 360);
        m_pFigure->SetRect(&rc, NULL);
        s_pPainted = m_pFigure.get();
    }
    void TearDown() override
    {
        s_pPainted = NULL;
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    // Shows the item of the records as the page does: descriptor, items, title.
    void Show(const Reports& reports, int nItem, LPCSTR lpszName)
    {
        const FinanceItemInfo* pInfo = GetFinanceItem(nItem);
        m_pFigure->SetItemNumber(nItem - 1);
        m_pFigure->SetItemInfo(pInfo->descriptor);
        m_pFigure->SetItems(reports.pointers);
        m_pFigure->SetTitle(lpszName);
    }
    std::vector<DWORD> Paint()
    {
        testsupport::RepaintAndWait(m_hWnd);
        return testsupport::CaptureWindow(m_hWnd, false, m_nWidth, m_nHeight);
    }
    DWORD At(const std::vector<DWORD>& px, int x, int y) const { return px[(size_t)y * m_nWidth + x]; }
    int Count(const std::vector<DWORD>& px, const RECT& rc, DWORD dwColour) const
    {
        int n = 0;
        for (int y = std::max(0L, rc.top); y < std::min((LONG)m_nHeight, rc.bottom); y++)
            for (int x = std::max(0L, rc.left); x < std::min((LONG)m_nWidth, rc.right); x++)
                n += At(px, x, y) == dwColour;
        return n;
    }

    HWND m_hWnd = NULL;
    std::unique_ptr<CKqGraphicFinanceFigure> m_pFigure;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

} // namespace

TEST_F(FinanceFigure, UnitsScaleByTheSmallestMagnitudeAndTheLabelsFollow)
{
    const struct
    {
        int nItem;
        const char* pszName;
        std::vector<std::pair<long, double>> values;
        const char* pszTitle;
        std::vector<std::string> labels;
    } aCases[] = {
        {22, "主营收入", {{20041231, 1234567}, {20051231, 234567}}, "主营收入(亿元)", {"12.35", "2.35"}},
        {3, "总股本", {{20041231, 50000}, {20051231, 2000}}, "总股本(百万股)", {"500.00", "20.00"}},
        {3, "总股本", {{20041231, 50000}, {20051231, 20000}}, "总股本(亿股)", {"5.00", "2.00"}},
        {3, "总股本", {{20041231, 50}, {20051231, 20}}, "总股本(万股)", {"0.00500", "0.00200"}},
        {22, "主营收入", {{20041231, 5000}, {20051231, 0}}, "主营收入(百万元)", {"5.00", "__"}},
        {22, "主营收入", {{20041231, 500}, {20051231, -250}}, "主营收入(千元)", {"0.50000", "-0.25000"}},
        {35, "每股收益", {{20041231, 0.35}, {20051231, -1.5}}, "每股收益(元)", {"0.35000", "-1.50"}},
        {39, "资产收益率", {{20041231, 12.5}}, "资产收益率(％)", {"12.50"}},
    };
    for (const auto& c : aCases)
    {
        Reports reports(c.values, c.nItem);
        Show(reports, c.nItem, c.pszName);
        EXPECT_EQ(c.pszTitle, std::string((LPCSTR)m_pFigure->GetTitle())) << c.pszName;
        ASSERT_EQ((int)c.labels.size(), m_pFigure->GetItemCount()) << c.pszName;
        for (int i = 0; i < (int)c.labels.size(); i++)
            EXPECT_EQ(c.labels[i], std::string((LPCSTR)m_pFigure->GetValueLabel(i))) << c.pszTitle << " " << i;
    }
    // An empty title stays empty: no unit is added.
    m_pFigure->SetTitle("");
    EXPECT_TRUE(m_pFigure->GetTitle().IsEmpty());
}

TEST_F(FinanceFigure, AReportInTheFirstHalfShowsItsFullDateALaterOneItsYear)
{
    Reports reports({{20060331, 1}, {20061231, 2}, {20060630, 3}, {20050930, 4}, {20050701, 5}});
    // (Month and day above 0700 give the year: 0701 does, 0630 does not.)
    Show(reports, 22, "主营收入");
    const char* apszExpected[] = {"20060331", "2006", "20060630", "2005", "2005"};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(apszExpected[i], std::string((LPCSTR)m_pFigure->GetDateLabel(i))) << i;
}

TEST_F(FinanceFigure, BarsOfPositiveZeroAndNegativeValuesAsPainted)
{
    Reports reports({{20041231, 1234567}, {20051231, 0}, {20061231, -617283}});
    Show(reports, 22, "主营收入");
    const std::vector<DWORD> px = Paint();
    ASSERT_EQ(640, m_nWidth);

    // The title band in its colour across the top.
    const int nTitle = m_pFigure->GetTitleHeight();
    ASSERT_GT(nTitle, 11);
    EXPECT_EQ(Pixel(0x000080), At(px, 20, 2));

    // Positive: the front face runs from the bar colour at its top towards
    // black; its height is the whole bar box.
    const CRect rcPositive = m_pFigure->GetBarRect(0);
    ASSERT_FALSE(rcPositive.IsRectEmpty());
    // (The row under the top face's edge: the gradient's first bands.)
    const DWORD dwHigh = At(px, rcPositive.CenterPoint().x, rcPositive.top + 1);
    EXPECT_EQ(0u, dwHigh & 0xFF00FF);
    EXPECT_GE((dwHigh >> 8) & 0xFF, 0xB8u) << "the top of a positive bar is the bar colour 0x00C000";
    const DWORD dwLow = At(px, rcPositive.CenterPoint().x, rcPositive.bottom - 1);
    EXPECT_LT((dwLow >> 8) & 0xFF, 0x10u) << "the foot of a positive bar is near black";
    // Its value label, in the label colour, sits above the bar's top face.
    const int nDepth = m_pFigure->GetColumnRect(0).Width() / 8;
    const CRect rcAbove(m_pFigure->GetColumnRect(0).left, m_pFigure->GetColumnRect(0).top,
                        m_pFigure->GetColumnRect(0).right, rcPositive.top - nDepth);
    EXPECT_GT(Count(px, rcAbove, Pixel(RGB(0, 0xD4, 0))), 10) << "12.35 above the first bar";

    // Zero: no bar at all; its label "__" at the foot of the bar box.
    EXPECT_TRUE(m_pFigure->GetBarRect(1).IsRectEmpty());
    const CRect rcZero = m_pFigure->GetColumnRect(1);
    EXPECT_EQ(0, Count(px, CRect(rcZero.left, rcZero.top, rcZero.right, rcZero.bottom - 40), Pixel(RGB(0, 0xC0, 0))));
    EXPECT_GT(Count(px, CRect(rcZero.left, rcZero.bottom - 60, rcZero.right, rcZero.bottom - 15),
                    Pixel(RGB(0, 0xD4, 0))), 3) << "__ at the foot of the empty column";

    // Negative: half the height of the largest, light grey at the top to
    // white at the foot; its label white.
    const CRect rcNegative = m_pFigure->GetBarRect(2);
    ASSERT_FALSE(rcNegative.IsRectEmpty());
    EXPECT_NEAR(rcPositive.Height() / 2, rcNegative.Height(), 1);
    const DWORD dwTop = At(px, rcNegative.CenterPoint().x, rcNegative.top + 1);
    for (int nShift : {0, 8, 16})
        EXPECT_NEAR(0xD4, (int)((dwTop >> nShift) & 0xFF), 4) << "the top of a negative bar is light grey";
    EXPECT_GE(At(px, rcNegative.CenterPoint().x, rcNegative.bottom - 1) & 0xFF, 0xF8u);
    const CRect rcColumn = m_pFigure->GetColumnRect(2);
    EXPECT_GT(Count(px, CRect(rcColumn.left, rcColumn.top, rcColumn.right, rcNegative.top - nDepth), 0xFFFFFF), 10)
        << "-6.17 in white above the negative bar";

    // The dates: even columns in the date colour, odd ones in its inverse.
    const CRect rcDates0(m_pFigure->GetColumnRect(0).left, rcPositive.bottom, m_pFigure->GetColumnRect(0).right, 360);
    const CRect rcDates1(rcZero.left, rcZero.bottom - 30, rcZero.right, 360);
    EXPECT_GT(Count(px, rcDates0, Pixel(0x808000)), 5);
    EXPECT_GT(Count(px, rcDates1, Pixel(RGB(0xFF, 0x7F, 0x7F))), 5);
}

TEST_F(FinanceFigure, AColourOfFF000000FillsNothing)
{
    Reports reports({{20041231, 100}, {20051231, 0}});
    Show(reports, 22, "主营收入");
    ASSERT_EQ(NO_FILL_COLOR, m_pFigure->m_crBackground);
    const std::vector<DWORD> px = Paint();
    // Inside the plot, away from the frame, labels and bars: the ground the
    // window painted under the figure.
    const CRect rcZero = m_pFigure->GetColumnRect(1);
    EXPECT_EQ(Pixel(GROUND), At(px, rcZero.left + 6, (rcZero.top + rcZero.bottom) / 2));
    EXPECT_EQ(Pixel(GROUND), At(px, m_pFigure->GetColumnRect(0).left + 6, (rcZero.top + rcZero.bottom) / 2));
    // A filled background shows where it is asked for.
    m_pFigure->m_crBackground = RGB(0, 0, 0x30);
    const std::vector<DWORD> filled = Paint();
    EXPECT_EQ(Pixel(RGB(0, 0, 0x30)), At(filled, rcZero.left + 6, (rcZero.top + rcZero.bottom) / 2));
}

TEST_F(FinanceFigure, TheTipNamesTheItemDateAndRawValue)
{
    Reports reports({{20051231, 1234567}, {20061231, 2000000}});
    Show(reports, 22, "主营收入");
    Paint();
    CString strTip;
    EXPECT_EQ(1, m_pFigure->GetTipText(m_pFigure->GetColumnRect(0).CenterPoint(), strTip));
    EXPECT_EQ("主营收入  日期：20051231  数据：1234567.000000 (千元)", std::string((LPCSTR)strTip));
    EXPECT_EQ(1, m_pFigure->GetTipText(CPoint(5, 3), strTip)) << "the title band is over no column";
    EXPECT_EQ("主营收入(亿元)", std::string((LPCSTR)strTip));
    EXPECT_EQ(0, m_pFigure->GetTipText(CPoint(700, 10), strTip));
    EXPECT_TRUE(strTip.IsEmpty());
}
