// The trend page as a whole: which sub-indicator a security and a view code
// open, the division of the page among the figures with the setting
// [是否显示成交量图], the divider bars and their drag (ended by the button or
// by Escape), the page's part of a page file in versions 4 and 2, and what
// the page paints into a memory DC, before and after a pushed minute (saved
// as trend-page.png in the test's folder).
#include "base/SysPath.h"
#include "base/PublicData.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/DrawTVolumeRatio.h"
#include "fw/MemFile.h"
#include "pages/KqDoc.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "chart/trend/TrendFigureTools.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

namespace {
void SetVolumeSetting(int nShow)
{
    const CString strIni = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    CString strValue;
    strValue.Format("%d", nShow);
    ::WritePrivateProfileStringA("是否显示成交量图", "是否显示", strValue, strIni);
}

// A memory DC over a top-down 32-bit DIB that starts black; pixels are read
// straight from its memory.
class DibCanvas
{
public:
    DibCanvas(int cx, int cy) : m_cx(cx), m_cy(cy), m_pBits(NULL)
    {
        static bool s_bSettings = false;
        if (!s_bSettings)
            GetDisplaySettings()->InitDefaultItems();
        s_bSettings = true;
        BITMAPINFO info;
        memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc.CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        Clear();
    }
    ~DibCanvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    void Clear()
    {
        ::GdiFlush();
        memset(m_pBits, 0, (size_t)m_cx * m_cy * 4);
    }
    COLORREF At(int x, int y) const
    {
        const DWORD dw = m_pBits[(size_t)y * m_cx + x];
        return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
    }
    // Pixels of a colour inside a rectangle.
    int Count(const CRect& r, COLORREF cr) const
    {
        ::GdiFlush();
        int n = 0;
        for (int y = std::max(0L, r.top); y < std::min((long)m_cy, r.bottom); ++y)
            for (int x = std::max(0L, r.left); x < std::min((long)m_cx, r.right); ++x)
                n += At(x, y) == cr ? 1 : 0;
        return n;
    }
    CDC m_dc;

private:
    int m_cx, m_cy;
    DWORD* m_pBits;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

CRect RectOf(const CKqBase* pObject)
{
    RECT r;
    pObject->GetRect(&r);
    return CRect(r);
}
} // namespace

TEST(TrendPage, SecurityAndViewCodeChooseTheSubIndicator)
{
    AddMarkets();
    charttest::TestHost host;
    std::unique_ptr<CCutStockTrend> future(NewPage(host, Stock(0x4501, "IF0001"), 48));
    EXPECT_EQ(TREND_SUB_OPEN_INTEREST, future->GetSubIndicator());
    EXPECT_EQ(51, host.GetStockInfo()->lKindWord & 0xFF);
    std::unique_ptr<CCutStockTrend> share(NewPage(host, Stock(0x1101, "600000"), 60));
    EXPECT_EQ(TREND_SUB_NONE, share->GetSubIndicator());
    std::unique_ptr<CCutStockTrend> history(NewPage(host, Stock(0x1101, "600000"), 49, TREND_STYLE_HISTORY_DAY));
    EXPECT_EQ(TREND_SUB_NONE, history->GetSubIndicator());
    EXPECT_STREQ("[分时走势]", (LPCSTR)share->GetTrendFigure()->GetName());
    std::unique_ptr<CCutStockTrend> ticks(NewPage(host, Stock(0x1101, "600000"), 48, TREND_STYLE_TICK));
    EXPECT_STREQ("[TICK图]", (LPCSTR)ticks->GetTrendFigure()->GetName());
    // The factory builds this page for the stock trend class.
    PageCreation creation;
    creation.nClass = PAGE_CLASS_STOCK_TREND;
    creation.pHost = &host;
    creation.pEntry = Stock(0x1101, "600000");
    std::unique_ptr<CCutBase> made(CreateChartPage(creation));
    EXPECT_TRUE(dynamic_cast<CCutStockTrend*>(made.get()) != NULL);
}

TEST(TrendPage, SameStockTwiceKeepsTheData)
{
    AddMarkets();
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
    Feed(*page, TrendAnswer(*page, *pStock, {{10100, 200}}));
    EXPECT_EQ(0, page->SetPageStock(pStock));
    EXPECT_EQ(1, page->GetPointCount());
    EXPECT_EQ(1, page->SetPageStock(Stock(0x1201, "000002")));
    EXPECT_EQ(0, page->GetPointCount());
    EXPECT_EQ(-1, page->SetPageStock(NULL));
}

TEST(TrendPage, LayoutDividesThePageAmongTheFigures)
{
    AddMarkets();
    charttest::TestHost host;
    const CRect rect(0, 0, 900, 600);
    SetVolumeSetting(0);
    {
        std::unique_ptr<CCutStockTrend> page(NewPage(host, Stock(0x1101, "600000")));
        page->SetRect(&rect, &host);
        EXPECT_EQ(TREND_SUB_TREND_ALONE, page->GetSubIndicator());
        EXPECT_EQ(rect, RectOf(page->GetTrendFigure()));
        EXPECT_FALSE(page->GetVolumeFigure()->IsVisible());
        EXPECT_EQ(page->GetTrendFigure(), page->GetBottomFigure());
        EXPECT_FALSE(page->GetDivider(0)->HasFigures());
        // A chosen sub-indicator survives the setting.
        page->ChangePeriod(50, NULL, NULL, 0);
        EXPECT_EQ(TREND_SUB_VOLUME_RATIO, page->GetSubIndicator());
        EXPECT_TRUE(page->GetVolumeRatioFigure()->IsVisible());
    }
    SetVolumeSetting(1);
    std::unique_ptr<CCutStockTrend> page(NewPage(host, Stock(0x1101, "600000")));
    page->SetRect(&rect, &host);
    EXPECT_EQ(TREND_SUB_NONE, page->GetSubIndicator());
    const CRect trend = RectOf(page->GetTrendFigure()), volume = RectOf(page->GetVolumeFigure());
    const CRect bar = RectOf(page->GetDivider(0));
    EXPECT_EQ(400, trend.bottom);
    EXPECT_EQ(trend.bottom, bar.top);
    EXPECT_EQ(5, bar.Height());
    EXPECT_EQ(bar.top + 1, volume.top);
    EXPECT_EQ(600, volume.bottom);
    EXPECT_TRUE(page->GetVolumeFigure()->IsVisible());
    EXPECT_EQ(page->GetVolumeFigure(), page->GetBottomFigure());
    EXPECT_FALSE(page->GetDivider(1)->HasFigures());
    // Three panes: half, a quarter and the rest, a bar under each of the two.
    page->ChangePeriod(49, NULL, NULL, 0);
    const CRect sub = RectOf(page->GetBuySellFigure());
    EXPECT_EQ(300, RectOf(page->GetTrendFigure()).bottom);
    EXPECT_EQ(RectOf(page->GetDivider(1)).top + 1, sub.top);
    EXPECT_EQ(600, sub.bottom);
    EXPECT_EQ((CKqBase*)page->GetBuySellFigure(), page->GetBottomFigure());
    EXPECT_FALSE(page->GetVolumeRatioFigure()->IsVisible());
    // The ETF pane takes the third place the same way.
    page->ChangePeriod(52, NULL, NULL, 0);
    EXPECT_EQ(RectOf(page->GetDivider(1)).top + 1, RectOf(page->GetEtfFigure()).top);
    EXPECT_TRUE(page->GetEtfFigure()->IsVisible());
    EXPECT_FALSE(page->GetBuySellFigure()->IsVisible());
}

TEST(TrendPage, DividerDragMovesTheFiguresAlsoWhenEndedByEscape)
{
    AddMarkets();
    WindowHost host;
    ::ShowWindow(host.m_hWnd, SW_SHOWNA);
    SetVolumeSetting(1);
    std::unique_ptr<CCutStockTrend> page(NewPage(host, Stock(0x1101, "600000")));
    const CRect rect(0, 0, 800, 600);
    page->SetRect(&rect, &host);
    CDrawHorzDivider* pBar = page->GetDivider(0);
    const int nTop = RectOf(pBar).top;
    // A press and release without movement changes nothing.
    ::PostMessage(host.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, nTop + 2));
    EXPECT_EQ(0, pBar->TrackDrag(0, 100, nTop + 2, 0));
    EXPECT_EQ(nTop, RectOf(pBar).top);
    struct Case
    {
        UINT nEnd;
        WPARAM wParam;
        int nMove;
    } aCases[] = {{WM_LBUTTONUP, 0, -40}, {WM_KEYDOWN, VK_ESCAPE, 25}};
    for (const Case& c : aCases)
    {
        const int nFrom = RectOf(pBar).top;
        ::PostMessage(host.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, nFrom + 2 + c.nMove / 2));
        ::PostMessage(host.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, nFrom + 2 + c.nMove));
        ::PostMessage(host.m_hWnd, c.nEnd, c.wParam, MAKELPARAM(100, nFrom + 2 + c.nMove));
        EXPECT_EQ(1, pBar->TrackDrag(0, 100, nFrom + 2, 0));
        EXPECT_EQ(nFrom + c.nMove, RectOf(pBar).top);
        EXPECT_EQ(nFrom + c.nMove, RectOf(page->GetTrendFigure()).bottom);
        EXPECT_EQ(nFrom + c.nMove + 1, RectOf(page->GetVolumeFigure()).top);
    }
    // A bar without figures cannot be dragged.
    CDrawHorzDivider empty(&host, page.get());
    EXPECT_EQ(0, empty.TrackDrag(0, 10, 10, 0));
    // An id that names no child is skipped; the bounds keep 10 pixels.
    CDrawHorzDivider lost(&host, page.get());
    lost.AddUpperFigure(0x7FFF0000);
    lost.AddLowerFigure((DWORD)page->GetVolumeFigure()->GetId());
    const CRect rectLost(0, 450, 800, 455);
    lost.CKqDrawObj::SetRect(&rectLost, NULL);
    RECT bounds;
    ASSERT_TRUE(lost.GetDragBoundsInPage(&bounds));
    EXPECT_EQ(450, bounds.top);
    EXPECT_EQ(590, bounds.bottom);
}

TEST(TrendPage, VerticalBarLeavesOnePixelOnEachSide)
{
    charttest::TestHost host;
    CCutBase page(NULL, 0, &host, 0);
    const CRect rectLeft(0, 0, 300, 200), rectRight(310, 0, 600, 200);
    CKqDrawObj* pLeft = new CKqDrawObj(&rectLeft);
    CKqDrawObj* pRight = new CKqDrawObj(&rectRight);
    page.AddFigure(pLeft);
    page.AddFigure(pRight);
    pLeft->SetView(&host);
    pRight->SetView(&host);
    CDrawVertDivider bar(&host, &page);
    EXPECT_FALSE(bar.TestState(1));
    bar.AddLeftFigure((DWORD)pLeft->GetId());
    bar.AddRightFigure((DWORD)pRight->GetId());
    EXPECT_TRUE(bar.TestState(8));
    EXPECT_TRUE(bar.ContainsFigure((DWORD)pLeft->GetId(), 1));
    EXPECT_FALSE(bar.ContainsFigure((DWORD)pLeft->GetId(), 0));
    const CRect rectBar(250, 0, 255, 200);
    bar.CKqDrawObj::SetRect(&rectBar, NULL);
    bar.ApplyPosition();
    EXPECT_EQ(249, RectOf(pLeft).right);
    EXPECT_EQ(256, RectOf(pRight).left);
    RECT bounds;
    ASSERT_TRUE(bar.GetDragBoundsInPage(&bounds));
    EXPECT_EQ(10, bounds.left);
    EXPECT_EQ(590, bounds.right);
    bar.Reset();
    EXPECT_FALSE(bar.HasFigures());
    EXPECT_TRUE(RectOf(&bar).IsRectEmpty());
}

TEST(TrendPage, RecalledDayTakesItsRecords)
{
    AddMarkets();
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> today(NewPage(host, pStock));
    std::unique_ptr<CCutStockTrend> recalled(NewPage(host, pStock, 48, TREND_STYLE_RECALLED));
    std::string str = Head(0x0703, *recalled, *pStock, 0);
    PutAt(str, 4, (long)0);   // asked by the recall window, not the page
    str.resize(96, '\0');
    PutAt(str, 16, (long)9900);
    Put(str, (short)2);
    str.append(2, '\0');
    Put(str, Minute{0, 0});
    Put(str, Minute{10100, 300});
    Feed(*today, str);
    EXPECT_EQ(0, today->GetPointCount()) << "a page of today takes no recalled day";
    Feed(*recalled, str);
    ASSERT_EQ(2, recalled->GetPointCount());
    EXPECT_EQ(9900, recalled->GetPoints()[0].lPrice);
    EXPECT_EQ(10100, recalled->GetPoints()[1].lPrice);
    EXPECT_EQ(300, recalled->GetMinuteVolume()[1]);
}

TEST(TrendPage, OverlayDrawsInItsColourAndIsSelectedByItsLegend)
{
    DibCanvas canvas(600, 300);
    charttest::TestHost host;
    const CRect rect(0, 0, 600, 300);
    CDrawTOverlayTrend overlay(rect, 0);
    overlay.SetView(&host);
    overlay.SetFixedRowCount(10);
    overlay.SetDataCount(241);
    TrendPoint aPoints[3] = {{10000, 0, 0}, {10100, 0, 0}, {10200, 0, 0}};
    void* apArrays[1] = {aPoints};
    TrendSeriesUpdate update = {3, 0, 10000, 0, 0, 1, apArrays};
    overlay.OnUpdate(&update, NULL, NULL);
    overlay.m_pOverlayPoints = (TrendPoint*)AllocTrendBuffer(sizeof(aPoints));
    memcpy(overlay.m_pOverlayPoints, aPoints, sizeof(aPoints));
    overlay.m_lOverlayPointCount = 3;
    const LineStyleItem red(RGB(255, 0, 0), PS_SOLID, 1);
    overlay.m_pColorItem = &red;
    overlay.m_lOverlayIndex = 4;
    overlay.Draw(&canvas.m_dc, 0, 0);
    EXPECT_GT(canvas.Count(rect, RGB(255, 0, 0)), 3);
    // The legend entry: 20 pixels from the inner rectangle's top.
    CDrawTOverlayTrend::SetSelected(-1);
    const RECT inner = overlay.GetPainter()->GetTitleRect();
    const DWORD dwEntry = MAKELONG(100, 40);
    EXPECT_EQ(0, overlay.HitLegend(dwEntry, 120, inner.top + 20));
    EXPECT_EQ(0, overlay.HitLegend(dwEntry, 95, inner.top + 5));
    EXPECT_FALSE(overlay.IsSelected());
    EXPECT_EQ(1, overlay.HitLegend(dwEntry, 120, inner.top + 19));
    EXPECT_TRUE(overlay.IsSelected());
    EXPECT_EQ(4, CDrawTOverlayTrend::GetSelected());
    CDrawTOverlayTrend::SetSelected(-1);
    overlay.ReleaseBuffers();
    EXPECT_TRUE(overlay.m_pOverlayPoints == NULL);
}

TEST(TrendPage, PageFileKeepsEtfIdsAndTheFormulaBlock)
{
    AddMarkets();
    charttest::TestHost host;
    std::unique_ptr<CCutStockTrend> page(NewPage(host, Stock(0x1101, "600000")));
    page->EtfLines().AddLine(5);
    page->m_astrFormulaName[1] = "MACD";
    page->m_alFormulaOption[1] = 1;
    const short nSaved = PageFileVersion;
    ULONGLONG anLengths[2] = {};
    int nIndex = 0;
    for (short nVersion : {(short)4, (short)2})
    {
        PageFileVersion = nVersion;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            page->Serialize(ar);
            ar.Close();
        }
        anLengths[nIndex++] = file.GetLength();
        file.SeekToBegin();
        CCutStockTrend loaded;
        {
            CArchive ar(&file, CArchive::load);
            loaded.Serialize(ar);
            ar.Close();
        }
        EXPECT_EQ(file.GetLength(), file.GetPosition()) << "version " << nVersion;
        ASSERT_EQ(3, loaded.EtfLines().GetCount());
        EXPECT_EQ(0, loaded.EtfLines().GetIdAt(0));
        EXPECT_EQ(26, loaded.EtfLines().GetIdAt(1));
        EXPECT_EQ(5, loaded.EtfLines().GetIdAt(2));
        EXPECT_STREQ(nVersion > 2 ? "MACD" : "", (LPCSTR)loaded.m_astrFormulaName[1]);
        EXPECT_TRUE(loaded.m_astrFormulaName[0].IsEmpty());
        ASSERT_TRUE(loaded.GetStock() != NULL);
        EXPECT_STREQ("600000", (LPCSTR)loaded.GetStock()->GetCode());
    }
    PageFileVersion = nSaved;
    // The block: a count, two presence words, the name and its option.
    EXPECT_EQ(anLengths[1] + 4 + 4 + 4 + 5 + 4, anLengths[0]);
}

TEST(TrendPage, PaintsPriceAverageAndVolumeInTheirColours)
{
    AddMarkets();
    DibCanvas canvas(1600, 1000);
    charttest::TestHost host;
    SetVolumeSetting(1);
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
    const CRect rect(0, 0, 1600, 1000);
    page->SetRect(&rect, &host);
    std::vector<Minute> minutes;
    DWORD dwTotal = 0;
    for (int i = 0; i < 60; ++i)
    {
        dwTotal += 1000 + 500 * (i % 5);
        minutes.push_back({10000 + ((i % 7) - 3) * 40 + i * 3, dwTotal});
    }
    Feed(*page, TrendAnswer(*page, *pStock, minutes, 10000, 10300, 9800));
    page->DrawFigures(&canvas.m_dc);
    const CRect trend = RectOf(page->GetTrendFigure()), volume = RectOf(page->GetVolumeFigure());
    auto Count = [&](const CRect& r, COLORREF cr) { return canvas.Count(r, cr); };
    EXPECT_GT(Count(trend, RGB(255, 255, 255)), 100) << "price line";
    EXPECT_GT(Count(trend, RGB(255, 255, 84)), 100) << "average line";
    EXPECT_GT(Count(volume, RGB(255, 255, 84)), 50) << "rising volume";
    EXPECT_GT(Count(volume, RGB(0, 255, 255)), 50) << "falling volume";
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(trend.left + trend.Width() / 2, trend.top + 40)) << "black background";
    // The next minute extends the price line by one point.
    const int x60 = (int)page->GetTrendFigure()->GetBarX(60);
    const int x59 = (int)page->GetTrendFigure()->GetBarX(59);
    ASSERT_GT(x60, x59);
    const int nBefore = Count(CRect(x59 + 1, trend.top, x60 + 1, trend.bottom), RGB(255, 255, 255));
    Feed(*page, MinutePush(*pStock, 60, 10400, 700));
    canvas.Clear();
    page->DrawFigures(&canvas.m_dc);
    const int nAfter = Count(CRect(x59 + 1, trend.top, x60 + 1, trend.bottom), RGB(255, 255, 255));
    EXPECT_GT(nAfter, nBefore + 3);
    // The picture, for a look: trend-page.png in the test's folder.
    testsupport::SaveDCAreaAsPng(canvas.m_dc.m_hDC, CRect(0, 0, 1600, 1000), "trend-page.png");
}

TEST(TrendPage, DisplaySwitch800DrawsThePanesInTheirAlternativeFrames)
{
    AddMarkets();
    SetVolumeSetting(1);
    CPublicData* pSettings = GetDisplaySettings();
    const DWORD dwOld = pSettings->GetDisplayOptions();
    charttest::TestHost host;
    const CRect rect(0, 0, 800, 600);
    struct Case
    {
        bool bSwitch;
        DWORD dwTrendHas, dwTrendLacks, dwVolumeLacks;
    } aCases[] = {
        {false, 0x40, 0x2000000, 0},
        {true, 0x2060040, 0x14010, 0x10010},
    };
    for (const Case& c : aCases)
    {
        pSettings->SetDisplayOptions(c.bSwitch ? (dwOld | 0x800) : (dwOld & ~0x800u));
        std::unique_ptr<CCutStockTrend> page(NewPage(host, Stock(0x1101, "600000")));
        page->SetRect(&rect, &host);
        const DWORD dwTrend = page->GetTrendFigure()->GetPainter()->GetFlags();
        const DWORD dwVolume = page->GetVolumeFigure()->GetPainter()->GetFlags();
        EXPECT_EQ(c.dwTrendHas, dwTrend & c.dwTrendHas) << c.bSwitch;
        EXPECT_EQ(0u, dwTrend & c.dwTrendLacks) << c.bSwitch;
        EXPECT_EQ(0u, dwVolume & c.dwVolumeLacks) << c.bSwitch;
        EXPECT_EQ(0x88080u, dwVolume & 0x88080u) << "the volume pane carries the time axis";
    }
    pSettings->SetDisplayOptions(dwOld);
}

TEST(TrendPage, VolumePaneExchangesItsTopThroughTheScaleRecord)
{
    AddMarkets();
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
    Feed(*page, TrendAnswer(*page, *pStock, {{10000, 500}, {10010, 1700}, {10020, 1900}}));
    CDrawTVolume* pVolume = page->GetVolumeFigure();
    TrendScaleRecord record = {1.5, 7, 0};
    EXPECT_EQ(0, pVolume->ExchangeScale(NULL, 0));
    EXPECT_EQ(1, pVolume->ExchangeScale(&record, 0));
    EXPECT_EQ(1200, record.lBase) << "the largest minute volume";
    EXPECT_EQ(7, record.lDeviation) << "other fields untouched";
    const int nChanged = host.m_nChanged;
    record.lBase = TREND_NO_VALUE;
    EXPECT_EQ(1, pVolume->ExchangeScale(&record, 1));
    EXPECT_EQ(1200, pVolume->GetTop());
    EXPECT_EQ(nChanged + 1, host.m_nChanged) << "the view hears of it";
    record.lBase = 5000;
    EXPECT_EQ(1, pVolume->ExchangeScale(&record, 1));
    EXPECT_EQ(5000, pVolume->GetTop());
}

TEST(TrendPage, PricePaneConvertsPointsAndPricesAroundItsBase)
{
    AddMarkets();
    SetVolumeSetting(1);
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
    const CRect rect(0, 0, 800, 600);
    page->SetRect(&rect, &host);
    Feed(*page, TrendAnswer(*page, *pStock, {{10000, 500}, {10200, 900}, {9900, 1300}}, 10000, 10200, 9900));
    CDrawTStockTrend* pTrend = page->GetTrendFigure();
    ASSERT_GT(pTrend->GetValueStep(), 0.0);
    const double dHalf = pTrend->GetRowCount() / 2 * pTrend->GetValueStep();
    const CRect pane = RectOf(pTrend);
    // The base lies halfway between the range ends; higher prices lie higher.
    const POINT ptBase = pTrend->ValueToPoint(pTrend->GetBasePrice(), 1);
    const POINT ptHigh = pTrend->ValueToPoint(pTrend->GetBasePrice() + dHalf, 1);
    const POINT ptLow = pTrend->ValueToPoint(pTrend->GetBasePrice() - dHalf, 1);
    EXPECT_LT(ptHigh.y, ptBase.y);
    EXPECT_GT(ptLow.y, ptBase.y);
    EXPECT_NEAR((ptHigh.y + ptLow.y) / 2.0, ptBase.y, 1.0);
    EXPECT_TRUE(pane.PtInRect(ptBase)) << ptBase.x << "," << ptBase.y;
    // And back: the base's pixel row reads close to the base (the two
    // conversions of the pane measure from rectangles a few pixels apart).
    const FigureDataPoint value = pTrend->PointToValue(ptBase.x, ptBase.y);
    EXPECT_NEAR(pTrend->GetBasePrice(), value.y, dHalf / 10);
    EXPECT_EQ(1, (int)value.x);
}

// The price pane's drawn range, own scale: grid rows of whole price steps
// centred on the previous close, one step a row while the prices lie
// within that least range, and a row of room beyond the prices when they
// reach further.
TEST(TrendPage, PricePaneRowsAreWholeStepsWithARowOfRoomBeyondThePrices)
{
    AddMarkets();
    SetVolumeSetting(1);
    DibCanvas canvas(800, 600);
    charttest::TestHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    const CRect rect(0, 0, 800, 600);
    for (long lSign : {1L, -1L})
    {
        std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
        page->SetRect(&rect, &host);
        CDrawTStockTrend* pTrend = page->GetTrendFigure();
        // One step of the two decimals shown, in price units.
        const long lStep = std::max(1L, pTrend->m_nValueUnit / 100);
        const long nHalf = (long)pTrend->GetRowCount() / 2;
        ASSERT_GT(nHalf, 3);
        // The farthest price in steps from the close: near it, just inside
        // the least range, on its edge and beyond it.
        for (long lFar : {3L, nHalf - 1, nHalf, nHalf + 5, 3 * nHalf})
        {
            const long lPrice = 10000 + lSign * lFar * lStep;
            Feed(*page, TrendAnswer(*page, *pStock, {{10000, 500}, {lPrice, 900}, {10000, 1300}}, 10000,
                                    std::max(10000L, lPrice), std::min(10000L, lPrice)));
            canvas.Clear();
            page->DrawFigures(&canvas.m_dc);
            const long lHalf = pTrend->GetDrawnTop() - pTrend->GetBasePrice();
            EXPECT_EQ(lHalf, pTrend->GetBasePrice() - pTrend->GetDrawnBottom()) << "centred on the close";
            ASSERT_EQ(0, lHalf % (nHalf * lStep)) << "rows of whole steps: " << lHalf;
            const long lRowSteps = lHalf / (nHalf * lStep);
            if (lFar < nHalf)
                EXPECT_EQ(1, lRowSteps) << "within the least range one step a row, " << lFar << " steps out";
            else
            {
                EXPECT_GE(lHalf / lStep - lFar, lRowSteps) << "a row of room beyond the price " << lFar << " steps out";
                EXPECT_LT((lRowSteps - 1) * (nHalf - 1), lFar) << "and no step a row more than that needs";
            }
        }
    }
}

// The average line runs through the page's unrounded averages: an average
// that creeps one price step over the morning climbs row by row, where its
// whole price units make one stair.
TEST(TrendPage, TheAverageLineRunsThroughTheUnroundedAverages)
{
    DibCanvas canvas(800, 600);
    const COLORREF crAverage = TrendItemColor(TREND_COLOR_AVERAGE);
    const int n = 120;
    std::vector<TrendPoint> points(n, TrendPoint{10003, 0, 0});
    std::vector<long> whole(n);
    std::vector<double> exact(n);
    for (int i = 0; i < n; ++i)
    {
        exact[i] = 10000.0 + i / (double)(n - 1);
        whole[i] = (long)(exact[i] + 0.5);
    }
    // The largest step of the line's topmost row from one column to the
    // next.
    auto LargestStep = [&](bool bExact) {
        RECT rect = {0, 0, 800, 600};
        CDrawTStockTrend figure(rect, 0);
        figure.SetValueUnit(100, 2, 0);
        figure.SetFixedRowCount(20);
        figure.SetDataCount(241);
        void* apArrays[2] = {points.data(), whole.data()};
        TrendSeriesUpdate update = {n, 0, 10000, 10003, 10000, 2, apArrays};
        double dRatio = 0.0;
        figure.SetExactAverage(bExact ? exact.data() : NULL);
        figure.OnUpdate(&update, &dRatio, NULL);
        canvas.Clear();
        figure.Draw(&canvas.m_dc, 0, 0);
        ::GdiFlush();
        int nLargest = 0, nLast = -1;
        for (int x = 0; x < 800; ++x)
            for (int y = 0; y < 600; ++y)
                if (canvas.At(x, y) == crAverage)
                {
                    if (nLast >= 0)
                        nLargest = std::max(nLargest, abs(y - nLast));
                    nLast = y;
                    break;
                }
        return nLargest;
    };
    // One price step is some 28 rows here.
    EXPECT_GE(LargestStep(false), 6) << "whole units: a stair";
    EXPECT_LE(LargestStep(true), 2) << "the unrounded averages climb row by row";
}

// The sub-indicator panes draw their title row in a strip of their own at
// their top, under the bar that divides them from the volume pane, never
// over the volume pane.
TEST(TrendPage, SubIndicatorTitlesLieInsideTheirPane)
{
    AddMarkets();
    SetVolumeSetting(1);
    StockEntry* pStock = Stock(0x1101, "600000");
    const CRect rect(0, 0, 1600, 1000);
    const COLORREF crTitle = TrendItemColor(TREND_COLOR_BUYSELL_TEXT);
    for (int nCode : {TREND_SUB_VOLUME_RATIO, TREND_SUB_BUY_SELL})
    {
        DibCanvas canvas(1600, 1000);
        WindowHost host;   // the panes measure their margins in its window
        std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
        page->SetRect(&rect, &host);
        std::vector<Minute> minutes;
        DWORD dwTotal = 0;
        for (int i = 0; i < 60; ++i)
        {
            dwTotal += 1000 + 500 * (i % 5);
            minutes.push_back({10000 + ((i % 7) - 3) * 40 + i * 3, dwTotal});
        }
        Feed(*page, TrendAnswer(*page, *pStock, minutes, 10000, 10300, 9800));
        page->ChangePeriod(nCode, NULL, NULL, 0);
        // A pushed quote gives the buy and sell series their points.
        Feed(*page, RealtimePush(*pStock, 60, 10200, dwTotal + 500));
        page->DrawFigures(&canvas.m_dc);
        testsupport::SaveDCAreaAsPng(canvas.m_dc.m_hDC, CRect(0, 0, 1600, 1000),
                                     nCode == TREND_SUB_VOLUME_RATIO ? "trend-ratio.png" : "trend-strength.png");
        const CKqBase* pSub = page->GetBottomFigure();
        const CRect sub = RectOf(pSub), volume = RectOf(page->GetVolumeFigure());
        ASSERT_GT(sub.top, volume.bottom) << nCode;
        // The title's text starts at the pane's drawing area (the axis
        // labels of the panes are left of it).
        const int nLeft = sub.left + 80;
        // The title's text is smoothed: its pixels are near its colour.
        auto titleLike = [&](const CRect& r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                {
                    const COLORREF cr = canvas.At(x, y);
                    n += abs(GetRValue(cr) - GetRValue(crTitle)) < 48 && abs(GetGValue(cr) - GetGValue(crTitle)) < 48 &&
                         abs(GetBValue(cr) - GetBValue(crTitle)) < 48;
                }
            return n;
        };
        EXPECT_GT(titleLike(CRect(nLeft, sub.top, nLeft + 100, sub.top + 24)), 10) << nCode;
        EXPECT_EQ(0, titleLike(CRect(nLeft, volume.bottom - 16, nLeft + 100, sub.top))) << nCode;
    }
}

// The day's answer hands the stock's volume unit to the volume pane: its axis
// reads in lots for a share (shares over the unit), undivided for an index
// (whose volumes are lots already).
TEST(TrendPage, TheVolumePaneReadsLotsOfTheStocksVolumeUnit)
{
    AddMarkets();
    charttest::TestHost host;
    struct Case
    {
        WORD wType;
        const char* pszCode;
        long lUnit;
    };
    const Case cases[] = {{0x1101, "600000", 100}, {0x1100, "1A0001", 1}};
    for (const Case& c : cases)
    {
        StockEntry* pStock = Stock(c.wType, c.pszCode);
        ASSERT_NE(nullptr, pStock) << c.pszCode;
        std::unique_ptr<CCutStockTrend> page(NewPage(host, pStock));
        page->GetVolumeFigure()->m_nValueUnit = 7;
        Feed(*page, TrendAnswer(*page, *pStock, {{10100, 20000}, {10110, 61700}}));
        EXPECT_EQ(c.lUnit, page->GetVolumeFigure()->m_nValueUnit) << c.pszCode;
    }
}
