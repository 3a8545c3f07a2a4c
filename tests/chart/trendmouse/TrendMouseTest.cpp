// The trend page in a real page view driven by mouse messages: the axis
// labels follow the mouse over the panes, a press two points left of a
// marked minute opens that minute's first item through the information
// browser, and resting over the minute shows the hover tip "个股信息地雷"
// with its numbered items, which stays hidden when the mouse moved within
// 400 ms and hides itself 3 s after it showed. The tip's timers are the
// view window's: the test waits for their steps.
#include "tests/grid/TableWndTestSupport.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "base/InfoConfig.h"
#include "base/PublicData.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/pageview/CutPageBox.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/trend/CutStockTrend.h"
#include "support/Waits.h"
#include <memory>
#include <string>
#include <vector>

GRID_TEST_APP()

using testsupport::PumpUntil;

namespace {

const COLORREF TIP_BACK = 0xFFA850;
const COLORREF AXIS_BLUE = 0xFF0000;

struct Browsed
{
    std::string strPattern, strTitle, strIni;
};
std::vector<Browsed> s_browsed;

int Browse(CWnd*, LPCSTR lpszPattern, const InfoIndexRecord* pItem, StockEntry*, const CPtrArray*, LPCSTR lpszIni)
{
    s_browsed.push_back({lpszPattern, pItem->szTitle, lpszIni});
    return 1;
}

InfoIndexRecord Item(long lDate, long lTime, const char* pszTitle)
{
    InfoIndexRecord r = {};
    r.lDate = lDate;
    r.lSecondId = lTime;
    strncpy(r.szTitle, pszTitle, sizeof(r.szTitle) - 1);
    return r;
}

// The window's client area as painted now (its pending paint done first),
// row by row.
std::vector<DWORD> Picture(HWND hWnd, int& cx, int& cy)
{
    ::UpdateWindow(hWnd);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    cx = rc.right;
    cy = rc.bottom;
    HDC hWindow = ::GetDC(hWnd);
    HDC hMem = ::CreateCompatibleDC(hWindow);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hMem, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, cx, cy, hWindow, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<DWORD> pixels(pBits, pBits + (size_t)cx * cy);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hWindow);
    return pixels;
}

// The pixels of a colour in the window's client area as painted now.
int CountColour(HWND hWnd, COLORREF cr)
{
    int cx = 0, cy = 0;
    int n = 0;
    for (DWORD dw : Picture(hWnd, cx, cy))
        n += RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF) == cr ? 1 : 0;
    return n;
}

// The main window, noting the commands it is sent.
class RecordingMain : public CMDIFrameWnd
{
public:
    std::vector<WPARAM> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0)
            m_commands.push_back(wParam);
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class TrendMouse : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        trendtest::AddMarkets();
        static bool s_bSettings = false;
        if (!s_bSettings)
            GetDisplaySettings()->InitDefaultItems();
        s_bSettings = true;
        s_browsed.clear();
        g_pfnShowInfoDataBrowse = Browse;
        m_pMain = new RecordingMain;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU));
        m_pMain->SetWindowPos(NULL, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pMain->ShowWindow(SW_SHOW);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pView = new CViewCutPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pView, FALSE);
        LastCreatedPageFrame = m_pFrame;
        m_pMain->MDIActivate(m_pFrame);
        StockInfoRecord record;
        record.lValue = 96;
        record.key = trendtest::Stock(0x1101, "600000")->m_key;
        ASSERT_NE(0, m_pView->ShowRecord(&record));
        m_pPage = dynamic_cast<CCutStockTrend*>(m_pView->GetCurrentPage());
        ASSERT_NE(nullptr, m_pPage);
        m_pView->RelayoutPage(-1);
        ASSERT_FALSE(::IsRectEmpty(&m_pPage->GetTrendFigure()->m_rect));
        std::vector<trendtest::Minute> minutes;
        for (int k = 0; k < 200; ++k)
            minutes.push_back({10000 + (k % 7) * 10, (DWORD)(100 * (k + 1))});
        trendtest::Feed(*m_pPage, trendtest::TrendAnswer(*m_pPage, *m_pPage->m_pStock, minutes), m_pView);
        // The day's items: two at minute 30 (10:00), three at 95 (11:05).
        CString strStamp, strScratch;
        m_pPage->FormatTimeLabel(strStamp, 95, strScratch, 0);
        const long lDate = 20240000 + atol(strStamp) / 10000;
        std::string strIndex = trendtest::Head(0x0502, *m_pPage, *m_pPage->m_pStock, 0);
        strIndex.resize(420, '\0');
        const char szSource[] = "%s分时资讯路径;P1;600000;infopath.ini";
        memcpy(&strIndex[32], szSource, sizeof(szSource));
        const InfoIndexRecord items[] = {Item(lDate, 100000, "开盘异动"), Item(lDate, 100000, "大单买入"),
                                         Item(lDate, 110500, "临时公告"), Item(lDate, 110500, "机构调研"),
                                         Item(lDate, 110500, "盘中快讯")};
        trendtest::PutAt(strIndex, 416, (long)sizeof(items));
        strIndex.append((const char*)items, sizeof(items));
        trendtest::Feed(*m_pPage, strIndex, m_pView);
        ASSERT_EQ(1, m_pPage->GetPoints()[95].nFlags & 1);
        m_pView->SetObjectInteraction(1);
        m_pView->UpdateWindow();
    }
    void TearDown() override
    {
        g_pfnShowInfoDataBrowse = NULL;
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    // The view's client pixel of point k on its price line.
    POINT PixelOf(int k)
    {
        POINT pt = m_pPage->GetTrendFigure()->ValueToPoint((double)m_pPage->GetPoints()[k].lPrice, k);
        m_pView->LogicalToDevicePoint(&pt);
        return pt;
    }
    // The mouse there for real (the tips compare the screen position) and
    // the view's move message.
    void MoveMouse(POINT pt)
    {
        POINT screen = pt;
        m_pView->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }

    RecordingMain* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewCutPage* m_pView = NULL;
    CCutStockTrend* m_pPage = NULL;
};

} // namespace

TEST_F(TrendMouse, APressTwoPointsLeftOfAMarkedMinuteOpensItsFirstItem)
{
    for (int k : {93, 60})
    {
        const POINT pt = PixelOf(k);
        m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    ASSERT_EQ(1u, s_browsed.size()) << "minute 93 opens minute 95's item, minute 60 nothing";
    EXPECT_EQ("%s分时资讯路径", s_browsed[0].strPattern);
    EXPECT_EQ("临时公告", s_browsed[0].strTitle);
    EXPECT_EQ("infopath.ini", s_browsed[0].strIni);
}

TEST_F(TrendMouse, TheAxisLabelsFollowTheMouseOverThePanes)
{
    const int nBlueBefore = CountColour(m_pView->m_hWnd, AXIS_BLUE);
    MoveMouse(PixelOf(95));
    CKqDrawObj* pTime = m_pPage->GetTimeLabel();
    CKqDrawObj* pValue = m_pPage->GetValueLabel();
    ASSERT_NE(nullptr, pTime);
    ASSERT_NE(nullptr, pValue);
    EXPECT_TRUE(pTime->IsVisible());
    EXPECT_TRUE(pValue->IsVisible());
    CString strTime, strScratch;
    m_pPage->FormatTimeLabel(strTime, 95, strScratch, 1);
    EXPECT_EQ(std::string((LPCSTR)strTime),
              std::string((LPCSTR) static_cast<CDrawCursorLabel*>(pTime)->GetText()));
    EXPECT_FALSE(static_cast<CDrawCursorLabel*>(pValue)->GetText().IsEmpty());
    m_pView->CWnd::Invalidate(FALSE);
    EXPECT_GT(CountColour(m_pView->m_hWnd, AXIS_BLUE), nBlueBefore + 100) << "two blue labels painted";

    // Out of the panes (the view's top-left corner): the labels go.
    const POINT outside = {1, 1};
    MoveMouse(outside);
    EXPECT_FALSE(pTime->IsVisible());
    EXPECT_FALSE(pValue->IsVisible());

    // Back over the panes, then out of the view: the labels go too.
    MoveMouse(PixelOf(60));
    EXPECT_TRUE(pTime->IsVisible());
    m_pView->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(pTime->IsVisible());
    EXPECT_FALSE(pValue->IsVisible());
}

// The axis labels gone with the mouse leaving the view, wherever they stood,
// leave the view as it was: nothing of them stays over the axes' own
// prices and times, and none of those is wiped.
TEST_F(TrendMouse, TheAxisLabelsLeaveTheViewAsItWas)
{
    int cx = 0, cy = 0;
    const std::vector<DWORD> before = Picture(m_pView->m_hWnd, cx, cy);
    for (int k : {20, 60, 95, 140, 180})
    {
        MoveMouse(PixelOf(k));
        ::UpdateWindow(m_pView->m_hWnd);
        ASSERT_TRUE(m_pPage->GetValueLabel()->IsVisible()) << k;
        m_pView->SendMessage(WM_MOUSELEAVE, 0, 0);
        ASSERT_FALSE(m_pPage->GetValueLabel()->IsVisible()) << k;
        const std::vector<DWORD> after = Picture(m_pView->m_hWnd, cx, cy);
        int nDiffer = 0, nFirstX = -1, nFirstY = -1;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                if (before[(size_t)y * cx + x] != after[(size_t)y * cx + x] && nDiffer++ == 0)
                {
                    nFirstX = x;
                    nFirstY = y;
                }
        EXPECT_EQ(0, nDiffer) << "left from point " << k << ": the view differs, first at " << nFirstX << ","
                              << nFirstY;
    }
}

TEST_F(TrendMouse, RestingOverAMarkedMinuteShowsItsItemsAndTheTipHidesAfterThreeSeconds)
{
    MoveMouse(PixelOf(95));
    CDrawCursorLabel* pTip = m_pPage->GetInfoTip();
    ASSERT_NE(nullptr, pTip);
    EXPECT_EQ("个股信息地雷\r\n1、临时公告\r\n2、机构调研\r\n3、盘中快讯", std::string((LPCSTR)pTip->GetText()));
    EXPECT_FALSE(pTip->IsVisible()) << "hidden until the mouse rested";
    ASSERT_TRUE(PumpUntil([&] { return pTip->IsVisible(); }, "the tip shown after the rest"));
    m_pView->CWnd::Invalidate(FALSE);
    EXPECT_GT(CountColour(m_pView->m_hWnd, TIP_BACK), 200) << "the tip's box painted";
    ASSERT_TRUE(PumpUntil([&] { return pTip->GetTimerStep() == 0; }, "the tip's hide step"));
    EXPECT_FALSE(pTip->IsVisible());
    m_pView->CWnd::Invalidate(FALSE);
    EXPECT_EQ(0, CountColour(m_pView->m_hWnd, TIP_BACK));
}

TEST_F(TrendMouse, AMoveWithinTheRestKeepsTheTipHidden)
{
    MoveMouse(PixelOf(95));
    CDrawCursorLabel* pTip = m_pPage->GetInfoTip();
    ASSERT_NE(nullptr, pTip);
    ASSERT_EQ(1, pTip->GetTimerStep());
    // On to minute 60, which has no items: the armed rest ends elsewhere.
    MoveMouse(PixelOf(60));
    ASSERT_TRUE(PumpUntil([&] { return pTip->GetTimerStep() != 1; }, "the rest's end"));
    EXPECT_FALSE(pTip->IsVisible());
    EXPECT_EQ(2, pTip->GetTimerStep()) << "the hide step is armed anyway";
    ASSERT_TRUE(PumpUntil([&] { return pTip->GetTimerStep() == 0; }, "the hide step"));
    EXPECT_FALSE(pTip->IsVisible());
}

// Ctrl+Enter opens the cursor point's first item when the point is marked;
// on another point it is taken and opens nothing. Shift+Enter sends 29875
// to the main window.
TEST_F(TrendMouse, CtrlEnterOpensTheCursorPointsItemAndShiftEnterGoesToTheMainWindow)
{
    m_pPage->MoveCursor(95, -1);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    EXPECT_EQ(2, m_pPage->OnCursorKey(VK_RETURN, 0));
    m_pPage->MoveCursor(60, -1);
    EXPECT_EQ(2, m_pPage->OnCursorKey(VK_RETURN, 0)) << "taken, nothing opened";
    keys[VK_CONTROL] = 0;
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    m_pMain->m_commands.clear();
    EXPECT_EQ(1, m_pPage->OnCursorKey(VK_RETURN, 0));
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(std::vector<WPARAM>{29875}, m_pMain->m_commands);
    ASSERT_EQ(1u, s_browsed.size());
    EXPECT_EQ("临时公告", s_browsed[0].strTitle);
}

// Tab on the view switches the page to ticks, once: the key and the
// character a typed Tab makes; F1 and F2 there open the tick detail (kind
// 97) and the price distribution (kind 98) of the stock.
TEST_F(TrendMouse, FOneAndFTwoInTickModeOpenTheDetailTables)
{
    MSG typed[] = {{m_pView->m_hWnd, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}}};
    for (const MSG& msg : typed)
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    MSG queued;
    while (::PeekMessageA(&queued, m_pView->m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE))
        ::DispatchMessageA(&queued);
    CCutStockTrend* pPage = dynamic_cast<CCutStockTrend*>(m_pView->GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    EXPECT_NE(0u, pPage->IsStyle(TREND_STYLE_TICK)) << "tick mode";
    const StockKey key = pPage->m_pStock->m_key;
    struct Step
    {
        UINT nKey;
        long lKind;
    };
    for (const Step& step : {Step{VK_F1, 97}, Step{VK_F2, 98}})
    {
        m_pView->SendMessage(WM_KEYDOWN, step.nKey, 1);
        EXPECT_EQ(step.lKind, m_pView->GetStockInfo()->lValue) << step.nKey;
        EXPECT_NE(nullptr, m_pView->GetTableBaseWnd()) << step.nKey;
        EXPECT_EQ(0, memcmp(&key, &m_pView->GetStockInfo()->key, sizeof(key))) << step.nKey;
    }
}

// In cursor mode the minute under the mouse shows in the page frame's data
// window (the security trend's kind): its time without the date, price,
// change, average and volume; Esc in the view hides it.
TEST_F(TrendMouse, TheCursorMinuteShowsInTheFramesDataWindow)
{
    m_pView->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
    ASSERT_NE(0, m_pPage->GetCursorMode());
    const struct
    {
        int nMinute;
        const char* pszTime;
    } cases[] = {{95, "11:05"}, {60, "10:30"}};
    for (const auto& c : cases)
    {
        MoveMouse(PixelOf(c.nMinute));
        ASSERT_EQ(c.nMinute, m_pPage->GetCursorIndex());
        CCutPageBox* pBox = m_pView->GetCursorBox();
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ(pBox, m_pFrame->m_pDataWindow) << "the frame's box";
        EXPECT_TRUE(pBox->IsWindowVisible());
        EXPECT_EQ(CUTBOX_STOCK_TREND, pBox->GetKind());
        EXPECT_EQ(CString(c.pszTime), pBox->GetRowText(1));
        CStringArray lines;   // date, time, price, change, average, volume
        ASSERT_EQ(2, m_pPage->GetPointDataLines(c.nMinute, lines));
        EXPECT_EQ(CString("最新"), pBox->GetRowText(2));
        for (int i = 2; i <= 5; i++)
            EXPECT_EQ(lines[i].Mid(1), pBox->GetRowText(2 * i - 1)) << c.nMinute << " " << i;
    }
    CCutPageBox* pBox = m_pView->GetCursorBox();
    m_pView->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(pBox->IsWindowVisible());
}
