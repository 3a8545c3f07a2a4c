// The chart data window, as a child of a real page frame or page view and
// as a popup: one box per page frame for its views and one of its own for a
// view that works alone, rows by data kind, values coloured by sign with
// the trend marker, K-line times whole or split, collapsing to the corner
// picture and back by real clicks, no showing while the main window is
// minimised, hidden by Esc and a page switch, keys passed on to the page
// view, a popup kept inside the main frame's work area while moved, the
// hidden pin button, the box's cursor and short value arrays.
#include "tests/grid/TableWndTestSupport.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/ZizeDavDll.h"
#include "chart/pageview/CutPageBox.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/PimButton.h"
#include "fw/StatusBar.h"
#include "pages/PageFrames.h"
#include "support/Waits.h"
#include <string>
#include <vector>

GRID_TEST_APP()

namespace {

// The box's client pixels as painted now that pass the test, within a rectangle.
template <class Test>
int CountPixels(HWND hWnd, const RECT& rectIn, Test test, bool bRepaint = true)
{
    if (bRepaint)
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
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
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hMem, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, cx, cy, hWindow, 0, 0, SRCCOPY);
    ::GdiFlush();
    int n = 0;
    for (int y = rectIn.top < 0 ? 0 : rectIn.top; y < rectIn.bottom && y < cy; ++y)
        for (int x = rectIn.left < 0 ? 0 : rectIn.left; x < rectIn.right && x < cx; ++x)
        {
            const DWORD dw = pBits[y * cx + x];
            n += test(RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF)) ? 1 : 0;
        }
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hWindow);
    return n;
}

bool Green(COLORREF cr)
{
    return GetGValue(cr) > 150 && GetRValue(cr) < 100 && GetBValue(cr) < 100;
}

bool Yellow(COLORREF cr)
{
    return GetRValue(cr) > 200 && GetGValue(cr) > 200 && GetBValue(cr) < 80;
}

CStringArray* Values(CStringArray& values, std::vector<const char*> texts)
{
    values.RemoveAll();
    for (const char* psz : texts)
        values.Add(psz);
    return &values;
}

const std::vector<const char*> KLINE = {"20080305", "+10.50", "+10.80", "-10.20", "+10.60",
                                        " 1200",    " 12.3万", "-0.15",  "1.25%"};
const std::vector<const char*> TREND = {"1030", "+10.60", "-0.15", "+10.55", " 320"};

// A page view that notes the keys it gets.
class KeyView : public CViewCutPage
{
public:
    std::vector<UINT> m_keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            m_keys.push_back((UINT)wParam);
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

// A page frame that notes the keyboard wizard's choices it gets.
class WizardFrame : public CKqChildFrame
{
public:
    int m_nChoices = 0;
    int OnWizardSelection(int, DragDataParam*) override
    {
        m_nChoices++;
        return 1;
    }
};

typedef void(WINAPI* ScriptFn)(int, const char*, WORD, const char*);

class DataBox : public testing::Test
{
protected:
    void SetUp() override
    {
        static bool s_bSettings = false;
        if (!s_bSettings)
        {
            GetDisplaySettings()->InitDefaultItems();
            GetDisplaySettings()->RegisterSharedObjects();
        }
        s_bSettings = true;
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU));
        m_pMain->SetWindowPos(NULL, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pMain->ShowWindow(SW_SHOW);
        AfxGetApp()->m_pMainWnd = m_pMain;
        RegisterProgramMessages();
        CreateZizeDavDll();
        m_pFrame = new WizardFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pView = new KeyView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pView, FALSE);
        LastCreatedPageFrame = m_pFrame;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    CCutPageBox* Show(const std::vector<const char*>& texts, int nKind)
    {
        CStringArray values;
        m_pView->ShowCursorData(Values(values, texts), NULL, nKind);
        return m_pView->GetCursorBox();
    }
    int TextHeight(CCutPageBox* pBox)
    {
        CClientDC dc(pBox);
        FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(27);
        CFont* pOld = dc.SelectObject(pItem->GetFont());
        const int cy = dc.GetTextExtent("19990909").cy;
        dc.SelectObject(pOld);
        return cy;
    }
    // The band of value row n as DrawData places it.
    CRect RowBand(CCutPageBox* pBox, int nRow)
    {
        CRect rc;
        pBox->GetClientRect(&rc);
        const int nTop = rc.top + 3, nBottom = rc.bottom - 3 - 1;
        const int nRows = CCutPageBox::RowsOfKind(pBox->GetKind());
        const double h = (double)(nBottom - nTop) / nRows;
        const int y = nTop + 2 + (int)(nRow * h);
        return CRect(0, y, rc.right, y + (int)h);
    }

    CMDIFrameWnd* m_pMain = NULL;
    WizardFrame* m_pFrame = NULL;
    KeyView* m_pView = NULL;
};

} // namespace

TEST_F(DataBox, TheKindFixesTheRows)
{
    struct Case
    {
        int nKind, nRows;
    };
    const Case cases[] = {{0x04, 18}, {0x02, 10}, {0x10, 20}, {0x20, 20}, {0x01, 8}, {0x40, 8}};
    const std::vector<const char*> many = {"20080305", "+1", "+1", "+1", "+1", " 1", " 1", "+1", "1%", "1.02"};
    for (const Case& c : cases)
    {
        CCutPageBox* pBox = Show(many, c.nKind);
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ(c.nRows, CCutPageBox::RowsOfKind(c.nKind));
        CRect rect;
        pBox->GetWindowRect(&rect);
        EXPECT_EQ(TextHeight(pBox) * c.nRows + 2, rect.Height()) << c.nKind;
        EXPECT_EQ(CString("时间"), pBox->GetRowText(0));
        EXPECT_EQ(CString(), pBox->GetRowText(c.nRows)) << c.nKind;
    }
    // Fund and bond: the last label.
    EXPECT_EQ(CString("净值"), Show(many, 0x10)->GetRowText(18));
    EXPECT_EQ(CString("利息"), Show(many, 0x20)->GetRowText(18));
    EXPECT_EQ(CString("1.02"), Show(many, 0x20)->GetRowText(19));
    // The view works in a page frame: the box is the frame's, a child of
    // the frame.
    CCutPageBox* pBox = m_pView->GetCursorBox();
    EXPECT_TRUE(pBox->IsChildBox());
    EXPECT_EQ(m_pFrame, pBox->GetParent());
    EXPECT_EQ(pBox, m_pFrame->m_pDataWindow);
}

TEST_F(DataBox, AFallIsDrawnWithoutItsSignAndMarkedOnlyInATrendBox)
{
    // K-line: the change in price units (market word 0x5900) is "涨跌", row
    // 14/15, in percent "涨幅"; no marker.
    std::vector<const char*> percent = KLINE;
    percent[7] = "-0.84%";
    CCutPageBox* pBox = Show(percent, CUTBOX_KLINE);
    EXPECT_EQ(CString("涨幅"), pBox->GetRowText(14));
    EXPECT_EQ(CString("0.84%"), pBox->GetRowText(15));
    pBox = Show(KLINE, CUTBOX_KLINE);
    EXPECT_EQ(CString("涨跌"), pBox->GetRowText(14));
    EXPECT_EQ(CString("0.15"), pBox->GetRowText(15));
    CRect rc;
    pBox->GetClientRect(&rc);
    CClientDC dc(pBox);
    CFont* pOld = dc.SelectObject(GetDisplaySettings()->GetFontMember(27)->GetFont());
    const int nWidth = dc.GetTextExtent("0.15").cx;
    dc.SelectObject(pOld);
    const int nTextLeft = (rc.right - 3 - 1 - 1 - 1) + 2 - nWidth;
    CRect band = RowBand(pBox, 15);
    CRect text(nTextLeft, band.top, rc.right, band.bottom), marker(nTextLeft - 12, band.top, nTextLeft - 1, band.bottom);
    EXPECT_GT(CountPixels(pBox->m_hWnd, text, Green), 0);
    EXPECT_EQ(0, CountPixels(pBox->m_hWnd, marker, Green));
    // Security trend: "涨跌" is row 4/5, with the down marker.
    pBox = Show(TREND, CUTBOX_STOCK_TREND);
    EXPECT_EQ(CString("0.15"), pBox->GetRowText(5));
    pBox->GetClientRect(&rc);
    band = RowBand(pBox, 5);
    text = CRect(nTextLeft, band.top, rc.right, band.bottom);
    marker = CRect(nTextLeft - 12, band.top, nTextLeft - 1, band.bottom);
    EXPECT_GT(CountPixels(pBox->m_hWnd, text, Green), 0);
    EXPECT_GT(CountPixels(pBox->m_hWnd, marker, Green), 0);
}

TEST_F(DataBox, KLineTimesAreDrawnWholeOrAsDayAndMinute)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    EXPECT_EQ(CString("20080305"), pBox->GetRowText(1));
    EXPECT_EQ(0, CountPixels(pBox->m_hWnd, RowBand(pBox, 1), Yellow));
    std::vector<const char*> minute = KLINE;
    minute[0] = "03051430";
    pBox = Show(minute, CUTBOX_KLINE);
    EXPECT_EQ(CString("03051430"), pBox->GetRowText(1));
    // The minute half in yellow.
    EXPECT_GT(CountPixels(pBox->m_hWnd, RowBand(pBox, 1), Yellow), 0);
}

TEST_F(DataBox, CollapsingLeavesTheIconAndExpandingRestoresTheSizeWhereTheBoxIs)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    CRect before;
    pBox->GetWindowRect(&before);
    CRect rc;
    pBox->GetClientRect(&rc);
    const LPARAM corner = MAKELPARAM(rc.right - 8, 6);
    pBox->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, corner);
    pBox->SendMessage(WM_LBUTTONUP, 0, corner);
    CRect collapsed;
    pBox->GetWindowRect(&collapsed);
    EXPECT_EQ(30, collapsed.Width());
    EXPECT_EQ(20, collapsed.Height());
    EXPECT_TRUE(pBox->IsCollapsed());
    EXPECT_EQ(before.TopLeft(), collapsed.TopLeft());
    // Only the corner icon: no row text (the code-text colour, cyan).
    EXPECT_EQ(0, CountPixels(pBox->m_hWnd, CRect(0, 0, 14, 20),
                             [](COLORREF cr) { return GetBValue(cr) > 150 && GetGValue(cr) > 150 && GetRValue(cr) < 80; }));
    // Moved while collapsed, then expanded: the former size at the new place.
    pBox->SetWindowPos(NULL, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pBox->GetClientRect(&rc);
    pBox->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 8, 6));
    CRect after;
    pBox->GetWindowRect(&after);
    m_pView->ScreenToClient(&after);
    EXPECT_EQ(CPoint(40, 50), after.TopLeft());
    EXPECT_EQ(before.Size(), after.Size());
    EXPECT_FALSE(pBox->IsCollapsed());
}

TEST_F(DataBox, DataDoNotShowTheBoxWhileTheMainWindowIsMinimised)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    EXPECT_TRUE(pBox->IsWindowVisible());
    Show({}, 0);
    EXPECT_FALSE(pBox->IsWindowVisible());
    m_pMain->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_pMain->IsIconic() != FALSE; }, "the main window minimised"));
    Show(KLINE, CUTBOX_KLINE);
    EXPECT_FALSE(pBox->IsWindowVisible());
    m_pMain->ShowWindow(SW_RESTORE);
    Show(KLINE, CUTBOX_KLINE);
    EXPECT_TRUE(pBox->IsWindowVisible());
    // Esc in the page view hides it.
    m_pView->OnCancel();
    EXPECT_FALSE(pBox->IsWindowVisible());
}

TEST_F(DataBox, KeysTypedIntoTheBoxGoToThePageView)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    pBox->SendMessage(WM_KEYDOWN, 'A', 0);
    pBox->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(std::vector<UINT>({'A', VK_DOWN}), m_pView->m_keys);
}

TEST_F(DataBox, ALetterTypedIntoTheBoxOpensTheKeyboardWizard)
{
    HMODULE hWizard = ::LoadLibraryA("ZizeDav.dll");
    ASSERT_TRUE(hWizard != NULL);
    ScriptFn pfnScript = (ScriptFn)(void*)::GetProcAddress(hWizard, "ZizeDavScriptChoice");
    ASSERT_TRUE(pfnScript != NULL);
    pfnScript(4096, "", 0x1101, "600000");
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    m_pMain->SetForegroundWindow();
    pBox->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([pBox] { return ::GetFocus() == pBox->m_hWnd; }, "the box focused"));
    INPUT inputs[2] = {};
    for (INPUT& input : inputs)
    {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = 'K';
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, inputs, sizeof(INPUT));
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_pFrame->m_nChoices > 0; }, "the wizard's choice"));
    // The key went on to the page view; the box keeps no keyboard.
    EXPECT_EQ(std::vector<UINT>({'K'}), m_pView->m_keys);
    EXPECT_NE(pBox->m_hWnd, ::GetFocus());
}

TEST_F(DataBox, APopupBoxStaysInsideTheMainWindowWhileMoved)
{
    CCutPageBox box(m_pView, FALSE);
    ASSERT_TRUE(box.CreateBox(m_pView, m_pMain));
    EXPECT_FALSE(box.IsChildBox());
    EXPECT_TRUE((box.GetStyle() & WS_POPUP) != 0);
    CStringArray values;
    box.SetData(Values(values, TREND), NULL, CUTBOX_STOCK_TREND, m_pView);
    EXPECT_TRUE(box.IsWindowVisible());
    // The work area of a main frame without bars: its rectangle less the
    // frame width on the left and the right.
    CRect main;
    m_pMain->GetWindowRect(&main);
    main.DeflateRect(::GetSystemMetrics(SM_CXFRAME), 0);
    CRect area;
    ASSERT_TRUE(GetFreeClientRect(&area));
    EXPECT_EQ(main, area);
    struct Case
    {
        CRect asked;
        CPoint kept;
    };
    const Case cases[] = {
        {CRect(main.left - 30, main.top + 10, main.left + 50, main.top + 110), CPoint(main.left, main.top + 10)},
        {CRect(main.right - 40, main.bottom - 20, main.right + 40, main.bottom + 80),
         CPoint(main.right - 80, main.bottom - 100)},
        {CRect(main.left + 5, main.top + 5, main.left + 85, main.top + 105), CPoint(main.left + 5, main.top + 5)},
    };
    for (const Case& c : cases)
    {
        RECT rect = c.asked;
        box.SendMessage(WM_MOVING, WMSZ_LEFT, (LPARAM)&rect);
        EXPECT_EQ(c.kept, CPoint(rect.left, rect.top));
        EXPECT_EQ(c.asked.Width(), rect.right - rect.left);
    }
}

TEST_F(DataBox, FewerValuesThanRowsDrawNothingForTheMissingOnes)
{
    CCutPageBox* pBox = Show({"20080305", "+10.50"}, CUTBOX_KLINE);
    ASSERT_NE(nullptr, pBox);
    EXPECT_EQ(CString("10.50"), pBox->GetRowText(3));
    EXPECT_EQ(CString("最高"), pBox->GetRowText(4));
    EXPECT_EQ(CString(), pBox->GetRowText(5));
    EXPECT_EQ(CString(), pBox->GetRowText(17));
    // Painted: labels, and no value below the second.
    CRect rc;
    pBox->GetClientRect(&rc);
    const CRect band = RowBand(pBox, 5);
    EXPECT_EQ(0, CountPixels(pBox->m_hWnd, CRect(rc.right / 2, band.top, rc.right - 18, band.bottom),
                             [](COLORREF cr) { return GetRValue(cr) > 150 || GetGValue(cr) > 150; }));
}

TEST_F(DataBox, TheFrameKeepsOneBoxForItsViewsAndAViewThatWorksAloneKeepsItsOwn)
{
    CCutPageBox* pShared = Show(KLINE, CUTBOX_KLINE);
    ASSERT_NE(nullptr, pShared);
    EXPECT_EQ(m_pView, pShared->GetOwnerWindow());
    // A second view of the frame shows through the same box.
    KeyView* pSecond = new KeyView;
    ASSERT_TRUE(pSecond->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 300, 800, 600), m_pFrame,
                                AFX_IDW_PANE_FIRST + 1, NULL));
    pSecond->SendMessage(WM_INITIALUPDATE);
    CStringArray values;
    pSecond->ShowCursorData(Values(values, TREND), NULL, CUTBOX_STOCK_TREND);
    EXPECT_EQ(pShared, pSecond->GetCursorBox());
    EXPECT_EQ(pSecond, pShared->GetOwnerWindow());
    EXPECT_EQ(CUTBOX_STOCK_TREND, pShared->GetKind());
    EXPECT_EQ(CString("10.60"), pShared->GetRowText(3));
    // A view of an analysis unit works alone: a box of its own, a child of
    // the view; the frame's box is left as it was.
    KeyView* pAlone = new KeyView;
    ASSERT_TRUE(pAlone->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(400, 0, 800, 300), m_pFrame,
                               AFX_IDW_PANE_FIRST + 2, NULL));
    pAlone->SendMessage(WM_INITIALUPDATE);
    pAlone->AddOptions(VIEW_OPTION_EMBEDDED, 0);
    pAlone->ShowCursorData(Values(values, KLINE), NULL, CUTBOX_KLINE);
    CCutPageBox* pOwn = pAlone->GetCursorBox();
    ASSERT_NE(nullptr, pOwn);
    EXPECT_NE(pShared, pOwn);
    EXPECT_EQ(pAlone, pOwn->GetParent());
    EXPECT_EQ(CUTBOX_STOCK_TREND, pShared->GetKind());
    // Esc in that view hides its own box only.
    pAlone->OnCancel();
    EXPECT_FALSE(pOwn->IsWindowVisible());
    EXPECT_TRUE(pShared->IsWindowVisible());
    // The view the frame's box shows goes: the box hides and forgets it,
    // and paints without it.
    pSecond->DestroyWindow();
    EXPECT_FALSE(pShared->IsWindowVisible());
    EXPECT_EQ(nullptr, pShared->GetOwnerWindow());
    pShared->RedrawWindow();
    EXPECT_EQ(pShared, m_pView->GetCursorBox());
}

TEST_F(DataBox, APageSwitchHidesTheBox)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    ASSERT_TRUE(pBox->IsWindowVisible());
    StockInfoRecord record = m_pView->m_record;
    record.lValue = 105;
    m_pView->SwitchPage(&record, 0, 0, 0, 0);
    EXPECT_FALSE(pBox->IsWindowVisible());
}

TEST_F(DataBox, RealClicksOnTheCornerCollapseAndExpandWithTheirPictures)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    CRect before;
    pBox->GetWindowRect(&before);
    // The corner pictures: a framed minus while expanded, a framed plus
    // collapsed; the plus's upright stroke is the difference.
    auto Upright = [pBox]() {
        CRect rc;
        pBox->GetClientRect(&rc);
        const int x = rc.right - 16 + 7, y = 3;
        return CountPixels(pBox->m_hWnd, CRect(x, y + 6, x + 1, y + 8), [](COLORREF cr) { return cr == RGB(255, 255, 255); });
    };
    auto FramePixels = [pBox]() {
        CRect rc;
        pBox->GetClientRect(&rc);
        return CountPixels(pBox->m_hWnd, CRect(rc.right - 16, 3, rc.right, 3 + 18),
                           [](COLORREF cr) { return cr == RGB(192, 192, 192); });
    };
    EXPECT_EQ(0, Upright());
    EXPECT_GT(FramePixels(), 30);
    auto Click = [pBox]() {
        CRect rc;
        pBox->GetClientRect(&rc);
        CPoint pt(rc.right - 8, 6);
        pBox->ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        INPUT inputs[2] = {};
        for (INPUT& input : inputs)
            input.type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, inputs, sizeof(INPUT));
    };
    m_pMain->SetForegroundWindow();
    Click();
    ASSERT_TRUE(testsupport::PumpUntil([pBox] { return pBox->IsCollapsed() != FALSE; }, "the box collapsed"));
    CRect collapsed;
    pBox->GetWindowRect(&collapsed);
    EXPECT_EQ(CSize(30, 20), collapsed.Size());
    EXPECT_EQ(before.TopLeft(), collapsed.TopLeft());
    EXPECT_EQ(2, Upright()) << "the plus";
    EXPECT_EQ(0, CountPixels(pBox->m_hWnd, CRect(0, 0, 30, 20), Yellow)) << "no label: the picture only";
    // Data while collapsed keep the rows hidden and the size.
    Show(KLINE, CUTBOX_KLINE);
    EXPECT_TRUE(pBox->IsCollapsed());
    Click();
    ASSERT_TRUE(testsupport::PumpUntil([pBox] { return pBox->IsCollapsed() == FALSE; }, "the box expanded"));
    CRect after;
    pBox->GetWindowRect(&after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(0, Upright());
    EXPECT_GT(CountPixels(pBox->m_hWnd, CRect(0, 0, after.Width(), after.Height()), Yellow), 50) << "the labels again";
}

TEST_F(DataBox, ThePinButtonIsHiddenAndItsCommandTogglesThePinnedPicture)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    CPimButton* pPin = pBox->GetPinButton();
    ASSERT_NE(nullptr, pPin);
    ASSERT_TRUE(::IsWindow(pPin->m_hWnd));
    EXPECT_EQ(101, pPin->GetDlgCtrlID());
    EXPECT_FALSE(pPin->IsWindowVisible());
    EXPECT_TRUE((pPin->GetStyle() & BS_OWNERDRAW) == BS_OWNERDRAW);
    EXPECT_TRUE(pBox->IsPinned()) << "pinned from the start";
    CRect pin;
    pPin->GetWindowRect(&pin);
    EXPECT_TRUE(pin.IsRectEmpty());
    const HBITMAP hPinned = pPin->GetBitmap();
    EXPECT_NE((HBITMAP)NULL, hPinned);
    pBox->SendMessage(WM_COMMAND, 101, 0);
    EXPECT_FALSE(pBox->IsPinned());
    EXPECT_NE(hPinned, pPin->GetBitmap()) << "the unpinned picture";
    EXPECT_FALSE(pPin->IsWindowVisible());
    pBox->SendMessage(WM_COMMAND, 101, 0);
    EXPECT_TRUE(pBox->IsPinned());
}

TEST_F(DataBox, TheBoxShowsItsCursorAndTheArrowOverTheCorner)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    const HCURSOR hBoxCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(28541));
    ASSERT_NE((HCURSOR)NULL, hBoxCursor);
    CRect rc;
    pBox->GetClientRect(&rc);
    pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, rc.bottom / 2));
    EXPECT_EQ(hBoxCursor, ::GetCursor());
    pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.right - 8, 6));
    EXPECT_EQ(::LoadCursor(NULL, IDC_ARROW), ::GetCursor());
}

TEST_F(DataBox, ThePanesUnderTheBoxPaintAroundIt)
{
    CCutPageBox* pBox = Show(KLINE, CUTBOX_KLINE);
    auto Labels = [pBox](bool bRepaint) {
        CRect rc;
        pBox->GetClientRect(&rc);
        return CountPixels(pBox->m_hWnd, CRect(0, 0, rc.right / 2, rc.bottom), Yellow, bRepaint);
    };
    const int nLabels = Labels(true);
    ASSERT_GT(nLabels, 50) << "the labels in the code-text colour";
    // The view under the box and the frame repaint; the box is left as it
    // was painted.
    m_pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(nLabels, Labels(false));
    EXPECT_TRUE((m_pView->GetStyle() & WS_CLIPSIBLINGS) != 0);
    EXPECT_TRUE((m_pFrame->GetStyle() & WS_CLIPCHILDREN) != 0);
}

TEST_F(DataBox, TheWorkAreaLeavesOutTheMainFrameBarsAndKeepsAPopupBoxInside)
{
    // A bar docked at the top and one at the bottom of the main frame.
    CStatusBar top, bottom;
    ASSERT_TRUE(top.Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_STATUS_BAR + 1));
    ASSERT_TRUE(bottom.Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
    m_pMain->RecalcLayout();
    CRect main, rcTop, rcBottom;
    m_pMain->GetWindowRect(&main);
    top.GetWindowRect(&rcTop);
    bottom.GetWindowRect(&rcBottom);
    ASSERT_GT(rcTop.Height(), 0);
    CRect expected = main;
    expected.DeflateRect(::GetSystemMetrics(SM_CXFRAME), 0);
    expected.top += rcTop.Height();
    expected.bottom -= rcBottom.Height();
    CRect area;
    ASSERT_TRUE(GetFreeClientRect(&area));
    EXPECT_EQ(expected, area);
    // A hidden bar leaves the area.
    bottom.ShowWindow(SW_HIDE);
    ASSERT_TRUE(GetFreeClientRect(&area));
    EXPECT_EQ(main.bottom, area.bottom);
    bottom.ShowWindow(SW_SHOW);
    // A popup box dragged over the top bar is put back below it.
    CCutPageBox box(m_pView, FALSE);
    ASSERT_TRUE(box.CreateBox(m_pView, m_pMain));
    RECT rect = {expected.left + 10, main.top, expected.left + 90, main.top + 100};
    box.SendMessage(WM_MOVING, WMSZ_TOP, (LPARAM)&rect);
    EXPECT_EQ(expected.top, rect.top);
    EXPECT_EQ(expected.left + 10, rect.left);
    EXPECT_EQ(100, rect.bottom - rect.top);
    // A main window that is no MDI main frame has no work area.
    AfxGetApp()->m_pMainWnd = m_pView;
    area = CRect(1, 2, 3, 4);
    EXPECT_FALSE(GetFreeClientRect(&area));
    EXPECT_EQ(CRect(1, 2, 3, 4), area);
    AfxGetApp()->m_pMainWnd = m_pMain;
}
