// The text progress bar, the coloured edit and the hyperlink label.
#include "controls/ControlsTest.h"
#include "controls/TextProgressCtrl.h"
#include "controls/Text.h"
#include "controls/HyperLinkLabel.h"
#include "support/ImportPatch.h"

#include <vector>

// Exercises three small controls as real children of a white popup and judges them by their
// pixels, their window text or the calls they make. The progress tests count pixels close to a
// colour inside a rectangle chosen so that bar and text can be told apart. The blinking test has
// to pump messages while it waits for the text to change. The link test diverts ShellExecuteA to a
// recorder, clicks through a series of targets and then puts the import back.
CONTROLS_TEST_APP()

namespace {

// Each channel may differ by up to 59: 255 against 196 matches, 255 against 195 does not. This
// lets blended text edges count too.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) < 60 && abs(GetGValue(a) - GetGValue(b)) < 60
        && abs(GetBValue(a) - GetBValue(b)) < 60;
}

// Repaints at once, then counts the matching pixels of rc, which is in client coordinates and
// excludes its right and bottom edges.
int CountNear(HWND hWnd, const CRect& rc, COLORREF cr)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Keep rc within the visible client area: outside the clipping region GetPixel returns
    // CLR_INVALID, whose channels all read 255 and would pass for white.
    HDC hDC = ::GetDC(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += Near(::GetPixel(hDC, x, y), cr) ? 1 : 0;
    ::ReleaseDC(hWnd, hDC);
    return n;
}

class SmallControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)), "小控件",
                                    WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), NULL, 0));
    }
    void TearDown() override { m_host.DestroyWindow(); }
    CWnd m_host;
};

// Global because the hook is a plain function with no context argument; clear it before use.
std::vector<std::string> g_opened;

HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR, LPCSTR lpFile, LPCSTR, LPCSTR, INT)
{
    g_opened.push_back(lpFile != NULL ? lpFile : "");
    // ShellExecute reports success with values above 32, so the caller sees a successful launch.
    return (HINSTANCE)42;
}

} // namespace

TEST_F(SmallControls, ProgressShowsThePercentInInverseColours)
{
    CTextProgressCtrl progress;
    EXPECT_EQ(progress.SetPos(10), -1);   // no window yet
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), &m_host, 1));
    // SetPos returns the previous position, here the initial 0.
    EXPECT_EQ(progress.SetPos(37), 0);
    EXPECT_EQ(std::string(progress.GetPercentText()), "37%");
    const COLORREF crBar = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF crBack = ::GetSysColor(COLOR_WINDOW);
    // the bar ends at 74; the text in the middle lies over the background
    EXPECT_EQ(ClientPixel(progress.m_hWnd, 2, 2), crBar);
    EXPECT_EQ(ClientPixel(progress.m_hWnd, 73, 2), crBar);
    EXPECT_EQ(ClientPixel(progress.m_hWnd, 75, 2), crBack);
    // The count starts at 80, clear of the bar's end at 74, so bar-coloured pixels here belong to
    // the text.
    EXPECT_GT(CountNear(progress.m_hWnd, CRect(80, 0, 200, 24), crBar), 10);

    // At 50 the text crosses the bar's edge: window-coloured pixels over the bar.
    progress.SetPos(50);
    // Half of 200 pixels puts the edge at x 100. The text is counted separately on each side of
    // it, in the opposite colour each time.
    EXPECT_GT(CountNear(progress.m_hWnd, CRect(60, 0, 100, 24), crBack), 5);
    EXPECT_GT(CountNear(progress.m_hWnd, CRect(100, 0, 140, 24), crBar), 5);

    // Above the maximum: all bar.
    progress.SetPos(150);
    // The bar stops at its full width, but the number is not clamped.
    EXPECT_EQ(std::string(progress.GetPercentText()), "150%");
    EXPECT_EQ(ClientPixel(progress.m_hWnd, 198, 2), crBar);

    // A text replaces the percentage until it is emptied.
    progress.SetWindowText("下载中");
    EXPECT_EQ(std::string(progress.GetPercentText()), "下载中");
    char sz[4] = "";
    // Four bytes hold three characters of text and the terminator, and the result leaves the
    // terminator out. Both this and substr count bytes, so the comparison holds wherever the cut
    // falls.
    EXPECT_EQ(progress.SendMessage(WM_GETTEXT, sizeof(sz), (LPARAM)sz), 3);
    EXPECT_EQ(std::string(sz), std::string("下载中").substr(0, 3));
    progress.SetWindowText("");
    EXPECT_EQ(std::string(progress.GetPercentText()), "150%");

    // Steps and the fraction form.
    progress.SetRange(0, 10);
    progress.SetPos(2);
    progress.SetStep(3);
    // StepIt also returns the old position: 2, then 2 + 3 = 5.
    EXPECT_EQ(progress.StepIt(), 2);
    EXPECT_EQ(progress.GetPos(), 5);
    progress.SetPos(0.25f);
    // 0.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(progress.GetFraction(), 0.25f);
    EXPECT_EQ(std::string(progress.GetPercentText()), "25%");
}

TEST_F(SmallControls, TextKeepsItsTextWhenTheFilterRejectsAKey)
{
    struct DigitsOnly : CTextCharFilter
    {
        BOOL AcceptChar(UINT nChar) override { return nChar >= '0' && nChar <= '9'; }
    };
    CText text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 24), &m_host, 2));
    text.SetWindowText("12");
    // With the caret at the end an accepted digit is appended, giving "123".
    text.SetSel(2, 2);
    text.SetFilter(new DigitsOnly);
    text.SendMessage(WM_CHAR, 'x', 0);
    CString str;
    text.GetWindowText(str);
    EXPECT_EQ(std::string(str), "12");
    text.SendMessage(WM_CHAR, '3', 0);
    text.GetWindowText(str);
    EXPECT_EQ(std::string(str), "123");

    // its colours
    EXPECT_EQ(text.SetBkColor(RGB(0, 64, 0)), ::GetSysColor(COLOR_WINDOW));
    text.SetTextColor(RGB(255, 255, 0));
    // x 150 lies well to the right of the three digits, so this pixel is background.
    EXPECT_EQ(ClientPixel(text.m_hWnd, 150, 10), RGB(0, 64, 0));
    const LONG nOld = text.GetLogFont().lfHeight;
    EXPECT_EQ(text.SetFontSize(-20), nOld);
    EXPECT_EQ(text.GetLogFont().lfHeight, -20);
}

TEST_F(SmallControls, HyperLinkBlinksItsText)
{
    CHyperLinkLabel label;
    ASSERT_TRUE(label.Create("资讯链接", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 200, 20), &m_host, 3));
    label.FlashText(true);
    EXPECT_TRUE(label.IsBlinking());
    CString str;
    ASSERT_TRUE(PumpUntil([&] {
        label.GetWindowText(str);
        return str.IsEmpty();
    }));
    // The clock starts when the pump first sees the empty text, at or after the moment it was
    // cleared. The measured gap can therefore only be too short, and 300 ms is a lower bound.
    const DWORD dwEmpty = ::GetTickCount();
    ASSERT_TRUE(PumpUntil([&] {
        label.GetWindowText(str);
        return !str.IsEmpty();
    }));
    EXPECT_GE(::GetTickCount() - dwEmpty, 300u);
    EXPECT_EQ(std::string(str), "资讯链接");
    // stopped while empty: the text comes back
    EXPECT_TRUE(PumpUntil([&] {
        label.GetWindowText(str);
        return str.IsEmpty();
    }));
    label.FlashText(false);
    label.GetWindowText(str);
    EXPECT_EQ(std::string(str), "资讯链接");
    EXPECT_FALSE(label.IsBlinking());
}

TEST_F(SmallControls, HyperLinkOpensOnlyWebAndMailTargets)
{
    void* pOriginal = NULL;
    testsupport::ImportHook hook = {"ShellExecuteA", (void*)&RecordShellExecute, &pOriginal};
    // The test must stop if the import was not patched, because the clicks below would then launch
    // real programs.
    ASSERT_EQ(testsupport::PatchImports("shell32.dll", &hook, 1, TRUE), 1);
    g_opened.clear();

    CHyperLinkLabel label;
    // No URL is set yet, so the first click opens the label's own text.
    ASSERT_TRUE(label.Create("http://quotes.example/news", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 300, 20),
                             &m_host, 4));
    ClickAt(label.m_hWnd, 5, 5);
    label.SetLinkUrl("C:\\Windows\\system32\\cmd.exe");
    ClickAt(label.m_hWnd, 5, 5);
    // The leading blanks are gone in the recorded target.
    label.SetLinkUrl("  mailto:help@example.com");
    ClickAt(label.m_hWnd, 5, 5);
    label.SetLinkUrl("file:///c:/x.bat");
    ClickAt(label.m_hWnd, 5, 5);
    // The scheme is matched without regard to case, and the target is passed on with its case
    // unchanged.
    label.SetLinkUrl("HTTPS://Example.com/");
    ClickAt(label.m_hWnd, 5, 5);

    // Patching again with the saved pointer restores the real function.
    hook.pHook = pOriginal;
    testsupport::PatchImports("shell32.dll", &hook, 1, TRUE);
    EXPECT_EQ(g_opened, (std::vector<std::string>{"http://quotes.example/news", "mailto:help@example.com",
                                                  "HTTPS://Example.com/"}));
    label.SetLink(false);
    // A static control without SS_NOTIFY lets mouse clicks fall through to its parent.
    EXPECT_FALSE(label.GetStyle() & SS_NOTIFY);
}
