// The Gann page in a real page view: the commands 30074 and 30075 open the
// square and the hexagon for the view's security (page type 17), starting
// at its price; the square comes back with its parameters; the view paints
// the tool; keys reach the tool; resting over a cell shows its tip under
// "江恩工具"; 30080 asks the view for the tool's parameter dialog.
#include "tests/grid/TableWndTestSupport.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "base/PublicData.h"
#include "chart/gann/CutGannAnalysis.h"
#include "chart/gann/DrawGannHexagon.h"
#include "chart/gann/DrawGannSquare.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/KqDataTip.h"
#include "market/StockRules.h"
#include "support/Waits.h"
#include <string>

GRID_TEST_APP()

using testsupport::PumpUntil;

namespace {

// Pixels of the window's client area as painted now that pass the test.
template <class Test>
int CountPixels(HWND hWnd, Test test)
{
    ::UpdateWindow(hWnd);
    // UpdateWindow above has any pending repaint done at once, so the count sees the present state
    // and not the previous picture.
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    const int cx = rc.right, cy = rc.bottom;
    HDC hWindow = ::GetDC(hWnd);
    HDC hMem = ::CreateCompatibleDC(hWindow);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    // One DWORD a pixel and no row padding, so the loop below can run over the bitmap as one flat
    // array of cx * cy values.
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hMem, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    // The bitmap must be selected before the copy, and the old one selected back before the
    // deletion at the end.
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, cx, cy, hWindow, 0, 0, SRCCOPY);
    ::GdiFlush();
    // The flush above finishes the copy; only then may the bits be read directly.
    int n = 0;
    for (int i = 0; i < cx * cy; ++i)
    {
        const DWORD dw = pBits[i];
        // Swaps red and blue from the bitmap's order to that of a COLORREF, so the test function
        // can compare with RGB values.
        n += test(RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF)) ? 1 : 0;
    }
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hWindow);
    return n;
}

// Counts exact matches, which suits solid fills and lines; the blended edges of smoothed text
// would be missed.
int CountColour(HWND hWnd, COLORREF crWanted)
{
    return CountPixels(hWnd, [crWanted](COLORREF cr) { return cr == crWanted; });
}

// A page view that notes the tool dialogs it is asked for and answers them.
class RecordingView : public CViewCutPage
{
public:
    // Takes the place of the dialog, so no test waits for a user. Returning 1 accepts the record
    // as changed here, and 0 refuses it. Only the square's request is accepted.
    int ShowGannParamDialog(int nKind, void* pRecord) override
    {
        m_nAsked = nKind;
        if (nKind == GANN_SQUARE_DIALOG_CODE && pRecord != NULL)
        {
            GannSquareParams* pParams = static_cast<GannSquareParams*>(pRecord);
            // The record is copied before it is changed, so a test can see what the tool passed
            // in.
            m_seen = *pParams;
            // 7 differs from the 9 cells the square starts with, so a result of 7 can only come
            // from this answer.
            pParams->nCells = 7;
            return 1;
        }
        return 0;
    }
    int m_nAsked = 0;
    GannSquareParams m_seen = {};
};

class GannView : public testing::Test
{
protected:
    // Builds main frame, child frame and view by hand, since there is no document template to do
    // it, and then shows a first page for the security.
    void SetUp() override
    {
        RegisterProgramMessages();
        trendtest::AddMarkets();
        // SetUp runs before each test, but the static flag lets the default display settings be
        // filled in only once per program run.
        static bool s_bSettings = false;
        if (!s_bSettings)
            GetDisplaySettings()->InitDefaultItems();
        s_bSettings = true;
        // The frames and the view are created with new and never deleted here: MFC's frame and
        // view classes delete themselves when their windows are destroyed.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU));
        m_pMain->SetWindowPos(NULL, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pMain->ShowWindow(SW_SHOW);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        // The base class's Create is named explicitly, so a Create in CKqChildFrame is not used.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pView = new RecordingView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        // Normally the framework sends this message when a template opens a frame; here it has to
        // be sent by hand.
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pView, FALSE);
        LastCreatedPageFrame = m_pFrame;
        m_pMain->MDIActivate(m_pFrame);
        m_pEntry = trendtest::Stock(0x1101, "600000");
        StockInfoRecord record;
        // This record brings up a page without a Gann tool, so each test starts from there and its
        // command has to switch pages.
        record.lValue = 96;
        record.key = m_pEntry->m_key;
        ASSERT_NE(0, m_pView->ShowRecord(&record));
        m_pView->RelayoutPage(-1);
        m_pView->SetObjectInteraction(1);
    }
    void TearDown() override
    {
        // The globals are cleared before the windows go, so that they do not point at deleted
        // frames.
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        // Holds also when SetUp stopped early. Destroying the main window destroys the child frame
        // and the view with it.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    // The command's road (the trend commands') with this view's frame as
    // the target: the test has no document templates to open another
    // frame from. The page shown then.
    CCutGannAnalysis* Command(UINT nId)
    {
        m_pView->ShowTrendPage(NULL, nId, m_pFrame);
        // Paints at once, so that the tool has been drawn and laid out before a test reads its
        // cells.
        m_pView->UpdateWindow();
        // Gives null when the page now shown is not the Gann page, which the callers check for.
        return dynamic_cast<CCutGannAnalysis*>(m_pView->GetCurrentPage());
    }
    // Cells and labels are kept in the view's logical coordinates, whereas mouse messages carry
    // device coordinates.
    POINT ToDevice(POINT pt)
    {
        m_pView->LogicalToDevicePoint(&pt);
        return pt;
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    RecordingView* m_pView = NULL;
    StockEntry* m_pEntry = NULL;
};

} // namespace

TEST_F(GannView, TheSquareCommandOpensTheSquareAtTheSecurityPrice)
{
    CCutGannAnalysis* pPage = Command(30074);
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(116, m_pView->m_record.lValue);
    // Only the low byte of the word is compared, as it carries the sub-kind.
    EXPECT_EQ('p', m_pView->m_record.lKindWord & 0xFF);
    EXPECT_EQ(17, m_pView->GetPageType());
    CDrawGannSquare* pSquare = dynamic_cast<CDrawGannSquare*>(pPage->GetTool());
    ASSERT_NE(nullptr, pSquare);
    EXPECT_TRUE(pSquare->IsVisible());
    EXPECT_FLOAT_EQ((float)((double)m_pEntry->m_lRefPrice / GetPriceUnit(&m_pEntry->m_key)), pSquare->m_fStartPrice);
    // Over the whole chart area, drawn by the view: centre, cross and
    // diagonal cells.
    CRect rcChart;
    m_pView->GetChartRect(&rcChart);
    // The chart area comes in device units and has to be converted before it can be compared with
    // the tool's logical rectangle.
    m_pView->DeviceToLogicalRect(&rcChart);
    EXPECT_EQ(rcChart, CRect(pSquare->m_rect));
    // The square opens with 9 x 9 cells.
    EXPECT_EQ(81, pSquare->GetCellCount());
    EXPECT_GT(CountColour(m_pView->m_hWnd, RGB(200, 0, 0)), 100);
    EXPECT_GT(CountColour(m_pView->m_hWnd, RGB(0, 200, 200)), 100);
    EXPECT_GT(CountColour(m_pView->m_hWnd, RGB(0, 0, 200)), 100);
}

TEST_F(GannView, TheHexagonAndBackKeepTheSquareAndItsParameters)
{
    CCutGannAnalysis* pPage = Command(30074);
    ASSERT_NE(nullptr, pPage);
    CDrawGannSquare* pSquare = dynamic_cast<CDrawGannSquare*>(pPage->GetTool());
    ASSERT_NE(nullptr, pSquare);
    // All of these differ from what the command sets up, so finding them again later proves that
    // they were kept.
    GannSquareParams params = {3, 1, 13, 1, 1, 0};
    pSquare->TakeParams(params);
    // The view may already show some yellow of its own, so the rays are measured as an increase
    // over this count.
    const int nYellowBefore = CountColour(m_pView->m_hWnd, RGB(255, 255, 0));
    // The second command changes the tool inside the same page; no new page is made.
    ASSERT_EQ(pPage, Command(30075));
    EXPECT_EQ('q', m_pView->m_record.lKindWord & 0xFF);
    CDrawGannHexagon* pHexagon = dynamic_cast<CDrawGannHexagon*>(pPage->GetTool());
    ASSERT_NE(nullptr, pHexagon);
    EXPECT_FALSE(pSquare->IsVisible());
    // The yellow rays and no square cells.
    EXPECT_GT(CountColour(m_pView->m_hWnd, RGB(255, 255, 0)), nYellowBefore + 100);
    EXPECT_EQ(0, CountColour(m_pView->m_hWnd, RGB(0, 200, 200)));
    // Back: the same square, its parameters, a fresh start price.
    ASSERT_EQ(pPage, Command(30074));
    EXPECT_EQ(pSquare, pPage->GetTool());
    EXPECT_EQ(13, pSquare->m_nColumns);
    EXPECT_EQ(1, pSquare->m_cSupport);
    // The 3 given above is gone: the start price is read from the security each time the square is
    // opened.
    EXPECT_FLOAT_EQ((float)((double)m_pEntry->m_lRefPrice / GetPriceUnit(&m_pEntry->m_key)), pSquare->m_fStartPrice);
    EXPECT_FALSE(pHexagon->IsVisible());
    // 13 x 13 cells, so the kept count is also used for the layout.
    EXPECT_EQ(169, pSquare->GetCellCount());
}

TEST_F(GannView, KeysInTheViewZoomAndShiftTheTool)
{
    CCutGannAnalysis* pPage = Command(30074);
    ASSERT_NE(nullptr, pPage);
    CDrawGannBase* pTool = pPage->GetTool();
    m_pView->SetFocus();
    // The baseline for the centre cell's area, used for the zoomed picture and again after the
    // reset.
    const int nCentreBefore = CountColour(m_pView->m_hWnd, RGB(200, 0, 0));
    m_pView->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(11, pTool->m_nZoom);
    m_pView->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(2, pTool->m_ptOffset.x);
    // Bigger cells: more centre colour.
    EXPECT_GT(CountColour(m_pView->m_hWnd, RGB(200, 0, 0)), nCentreBefore);
    // End brings the zoom back and Home the offset. Both are needed before the colour count can
    // match the baseline exactly.
    m_pView->SendMessage(WM_KEYDOWN, VK_END, 1);
    m_pView->SendMessage(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(10, pTool->m_nZoom);
    EXPECT_EQ(0, pTool->m_ptOffset.x);
    EXPECT_EQ(nCentreBefore, CountColour(m_pView->m_hWnd, RGB(200, 0, 0)));
}

TEST_F(GannView, RestingOverACellShowsItsTip)
{
    CCutGannAnalysis* pPage = Command(30074);
    ASSERT_NE(nullptr, pPage);
    CDrawGannSquare* pSquare = dynamic_cast<CDrawGannSquare*>(pPage->GetTool());
    ASSERT_NE(nullptr, pSquare);
    // A fixed start price and step make the tip's text independent of the security's price.
    GannSquareParams params = {10, 0.1, 9, 0, 0, 0};
    pSquare->TakeParams(params);
    m_pView->UpdateWindow();
    const RECT& rect = pSquare->FindCellByNumber(2)->rect;
    POINT pt = ToDevice({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    POINT screen = pt;
    // SetCursorPos wants screen coordinates while the mouse message wants client ones, so a copy
    // is converted and pt stays as it is.
    m_pView->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // The tip comes only after the mouse has rested, so messages are pumped until its window is
    // visible. The null checks come first because there may be no tip object or window yet.
    ASSERT_TRUE(PumpUntil([] { return GetDataTip() != NULL && GetDataTip()->m_hWnd != NULL &&
                                      ::IsWindowVisible(GetDataTip()->m_hWnd); },
                          "the cell's tip"));
    EXPECT_EQ(CString("江恩工具"), GetDataTip()->GetTitle());
    EXPECT_EQ(CString("编号：2\r\n数据：10.100\r\n度数：0.36\r\n百分比：1.00%"), GetDataTip()->GetText());
}

namespace {

// The state the view gives a command's menu entry.
struct StateProbe : public CCmdUI
{
    // Stays -1 if no handler answers, which keeps an unhandled command apart from a disabled one.
    int nEnabled = -1;
    // Overridden to note the state, because there is no real menu entry to change.
    void Enable(BOOL bOn) override { nEnabled = bOn ? 1 : 0; }
};

int EnabledState(CWnd* pTarget, UINT nId)
{
    StateProbe probe;
    probe.m_nID = nId;
    // Sends the same update request the framework makes before it shows a menu, so the target's
    // own handler decides.
    pTarget->OnCmdMsg(nId, CN_UPDATE_COMMAND_UI, &probe, NULL);
    return probe.nEnabled;
}

} // namespace

TEST_F(GannView, TheParameterCommandAsksTheViewForTheToolsDialog)
{
    // Grey on the trend page, enabled with a tool (the framework runs only
    // enabled commands).
    EXPECT_EQ(0, EnabledState(m_pView, GANN_COMMAND_PARAMS));
    CCutGannAnalysis* pPage = Command(30074);
    ASSERT_NE(nullptr, pPage);
    CDrawGannSquare* pSquare = dynamic_cast<CDrawGannSquare*>(pPage->GetTool());
    EXPECT_EQ(1, EnabledState(m_pView, GANN_COMMAND_PARAMS));
    m_pView->SendMessage(WM_COMMAND, GANN_COMMAND_PARAMS, 0);
    EXPECT_EQ(GANN_SQUARE_DIALOG_CODE, m_pView->m_nAsked);
    // The dialog was offered the tool's present value, 9 cells, before the view's answer changed
    // it.
    EXPECT_EQ(9, m_pView->m_seen.nCells);
    EXPECT_EQ(7, pSquare->m_nColumns);
    EXPECT_EQ(7, pSquare->m_nRows);
    m_pView->UpdateWindow();
    // 7 x 7: the accepted record has reached the layout as well as the parameters.
    EXPECT_EQ(49, pSquare->GetCellCount());
    // The hexagon's dialog refused: nothing changes.
    Command(30075);
    CDrawGannBase* pHexagon = pPage->GetTool();
    // Remembered so that it can be compared after the refused dialog.
    const long lDate = pHexagon->m_lStartDate;
    m_pView->SendMessage(WM_COMMAND, GANN_COMMAND_PARAMS, 0);
    // The request did reach the view with the hexagon's code, so the unchanged date below is due
    // to the refusal.
    EXPECT_EQ(GANN_HEXAGON_DIALOG_CODE, m_pView->m_nAsked);
    EXPECT_EQ(lDate, pHexagon->m_lStartDate);
    EXPECT_NE(-1, pHexagon->m_lStartTime);
}

TEST_F(GannView, DoubleClicksMarkHexagonNumbersAndSelectSquareCells)
{
    CCutGannAnalysis* pPage = Command(30075);
    ASSERT_NE(nullptr, pPage);
    CDrawGannHexagon* pHexagon = dynamic_cast<CDrawGannHexagon*>(pPage->GetTool());
    ASSERT_NE(nullptr, pHexagon);
    m_pView->UpdateWindow();
    GannHexLabel* pLabel = pHexagon->FindLabel(40);
    // An empty rectangle would mean the label was not drawn, and its centre would be no place to
    // click.
    ASSERT_FALSE(::IsRectEmpty(&pLabel->rect));
    const POINT pt = ToDevice({(pLabel->rect.left + pLabel->rect.right) / 2, (pLabel->rect.top + pLabel->rect.bottom) / 2});
    const long alMarks[] = {1, 2, 0};
    for (long lMark : alMarks)
    {
        // Each double click moves the mark one step: 1, then 2, then none.
        m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(lMark, pHexagon->FindLabel(40)->lFlags & GANN_MARK_MASK);
    }
    // The square: the cell becomes the selected one, painted in its colour.
    pPage = Command(30074);
    CDrawGannSquare* pSquare = dynamic_cast<CDrawGannSquare*>(pPage->GetTool());
    ASSERT_NE(nullptr, pSquare);
    m_pView->UpdateWindow();
    // The colour must be absent before the click, or its count afterwards would prove nothing.
    EXPECT_EQ(0, CountColour(m_pView->m_hWnd, RGB(200, 100, 255)));
    const RECT& rect = pSquare->FindCellByNumber(10)->rect;
    const POINT cell = ToDevice({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    m_pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    EXPECT_EQ(10, pSquare->m_nSelected);
    // The counting only updates a window that has been invalidated, so this also shows that the
    // double click asked for a repaint.
    EXPECT_GT(CountColour(m_pView->m_hWnd, RGB(200, 100, 255)), 100);
}
