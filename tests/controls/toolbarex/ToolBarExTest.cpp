// The extended toolbar: label modes, icon sizes, the shared dock row, the
// chevron band of a vertical bar, the saved layout and the customise
// dialog, on real windows with real input.
#include "controls/ControlsTest.h"
#include "controls/PageToolBar.h"
#include "controls/ToolBarXP.h"
#include "controls/CustomizeDialog.h"
#include "controls/DockBarEx.h"
#include "controls/toolbarex/ToolBarExTestRes.h"
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include "fw/FrameWnd.h"
#include "fw/DockBar.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "fw/ComboBox.h"
#include "fw/WindowDC.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/PngWriter.h"

#include <commctrl.h>
#include <deque>
#include <functional>
#include <vector>

CONTROLS_TEST_APP()

namespace {

const UINT kInitialIds[] = {ID_TEST_OPEN, ID_TEST_SAVE, 0, ID_TEST_STATE, ID_TEST_CUT, ID_TEST_FIND};
const char* const kLabels[] = {"打开", "保存", "", "提示", "剪切", "查找"};

// A bar that shows no label for the save button with text option 1.
class CSelectiveBar : public CPageToolBar
{
public:
    virtual BOOL HasButtonText(UINT nCommandId) override { return nCommandId != ID_TEST_SAVE; }
};

std::vector<int> ButtonIds(CToolBar& bar)
{
    std::vector<int> ids;
    const int n = (int)bar.SendMessage(TB_BUTTONCOUNT);
    for (int i = 0; i < n; ++i)
    {
        TBBUTTON button = {};
        bar.SendMessage(TB_GETBUTTON, i, (LPARAM)&button);
        ids.push_back(button.idCommand);
    }
    return ids;
}

// Dark pixels (text, smoothed or not) inside the rectangle.
int CountDarkPixels(HWND hWnd, const CRect& rc)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    HDC hDC = ::GetDC(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
        {
            const COLORREF cr = ::GetPixel(hDC, x, y);
            if (GetRValue(cr) + GetGValue(cr) + GetBValue(cr) < 3 * 110)
                ++n;
        }
    ::ReleaseDC(hWnd, hDC);
    return n;
}

TBBUTTON ButtonAt(CToolBar& bar, int nIndex)
{
    TBBUTTON button = {};
    bar.SendMessage(TB_GETBUTTON, nIndex, (LPARAM)&button);
    return button;
}

// Pixels of the colour inside the rectangle of a window's client area.
int CountPixels(HWND hWnd, const CRect& rc, COLORREF cr)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    HDC hDC = ::GetDC(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (::GetPixel(hDC, x, y) == cr)
                ++n;
    ::ReleaseDC(hWnd, hDC);
    return n;
}

// The frame handles the bar's commands, so the buttons are enabled.
class CCommandFrame : public CFrameWnd
{
public:
    std::vector<UINT> commands;

protected:
    afx_msg void OnCommandRange(UINT nId) { commands.push_back(nId); }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_TEST_OPEN, ID_TEST_BY_NAME, OnCommandRange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TEST_OPEN, ID_TEST_BY_NAME, OnUpdateRange)
END_MESSAGE_MAP()

class ToolBarEx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::DeleteFileA(CToolBarEx::GetProfileFile());
        m_pFrame = new CCommandFrame;   // a frame deletes itself
        ASSERT_TRUE(m_pFrame->Create(NULL, "工具条框架", WS_OVERLAPPEDWINDOW, CRect(20, 20, 620, 420)));
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->UpdateWindow();
    }
    void TearDown() override
    {
        m_pFrame->DestroyWindow();
        ::DeleteFileA(CToolBarEx::GetProfileFile());
    }
    void MakeBar(CPageToolBar& bar, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER)
    {
        ASSERT_TRUE(bar.CreateEx(m_pFrame, TBSTYLE_FLAT, dwStyle));
        bar.SetWindowText("测试条");
        ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_BAR));
        bar.SetOwner(m_pFrame);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->RecalcLayout();
        bar.OnUpdateCmdUI(m_pFrame, TRUE);
    }
    CCommandFrame* m_pFrame = nullptr;
};

} // namespace

TEST_F(ToolBarEx, CacheHoldsTheLabelAfterTheLastLineBreak)
{
    CPageToolBar bar;
    MakeBar(bar);
    EXPECT_EQ(IDR_TEST_BAR, bar.m_nToolBarId);
    EXPECT_EQ("ToolBars-3001", std::string(bar.GetStateValueName()));
    ASSERT_EQ(6u, bar.GetButtonCache().size());
    EXPECT_EQ(6, bar.GetInitialButtonCount());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ((int)kInitialIds[i], bar.GetButtonCache()[i].tbButton.idCommand);
        EXPECT_EQ(std::string(kLabels[i]), std::string(bar.GetButtonCache()[i].strLabel)) << i;
        EXPECT_TRUE(bar.GetButtonCache()[i].bInitiallyVisible);
    }
    EXPECT_TRUE(bar.GetStyle() & CCS_ADJUSTABLE);
}

TEST_F(ToolBarEx, TextOptionsLabelTheButtons)
{
    struct Case
    {
        int nOption;
        bool bSelective;     // HasButtonText FALSE for the save button
        int nMaxRows;
        bool bListStyle;
    };
    const Case cases[] = {
        {CToolBarEx::TEXT_NONE, false, 0, false},
        {CToolBarEx::TEXT_BELOW, false, 1, false},
        {CToolBarEx::TEXT_RIGHT, false, 1, true},
        {CToolBarEx::TEXT_RIGHT, true, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("option " + std::to_string(c.nOption) + (c.bSelective ? " selective" : ""));
        CSelectiveBar selective;
        CPageToolBar plain;
        CPageToolBar& bar = c.bSelective ? selective : plain;
        MakeBar(bar);
        bar.SetTextOptions(c.nOption, TRUE);
        EXPECT_EQ(c.nOption, CToolBarEx::GetTextOption());
        EXPECT_EQ(c.nMaxRows, (int)bar.SendMessage(TB_GETTEXTROWS));
        EXPECT_EQ(c.bListStyle, (bar.GetStyle() & TBSTYLE_LIST) != 0);
        for (int i = 0; i < 6; ++i)
        {
            const TBBUTTON button = ButtonAt(bar, i);
            if (button.fsStyle & TBSTYLE_SEP)
                continue;
            const bool bLabel = c.nOption == CToolBarEx::TEXT_BELOW ||
                                (c.nOption == CToolBarEx::TEXT_RIGHT && !(c.bSelective && i == 1));
            EXPECT_EQ(bLabel ? std::string(kLabels[i]) : std::string(), std::string(bar.GetButtonText(i))) << i;
            EXPECT_EQ(c.nOption == CToolBarEx::TEXT_RIGHT && bLabel, (button.fsStyle & BTNS_SHOWTEXT) != 0) << i;
            EXPECT_TRUE(button.fsStyle & TBSTYLE_AUTOSIZE) << i;

            // the label is painted below the image, or right of it
            CRect rc;
            bar.SendMessage(TB_GETITEMRECT, i, (LPARAM)&rc);
            CRect rcBelow(rc.left, rc.top + 3 + 15 + 1, rc.right, rc.bottom);
            CRect rcRight(rc.left + 3 + 16 + 2, rc.top, rc.right, rc.bottom);
            const int nBelow = rcBelow.Height() > 0 ? CountDarkPixels(bar.m_hWnd, rcBelow) : 0;
            const int nRight = rcRight.Width() > 0 ? CountDarkPixels(bar.m_hWnd, rcRight) : 0;
            if (!bLabel)
            {
                EXPECT_EQ(0, nBelow) << i;
                EXPECT_EQ(0, nRight) << i;
            }
            else if (c.nOption == CToolBarEx::TEXT_BELOW)
                EXPECT_GT(nBelow, 15) << i;
            else
                EXPECT_GT(nRight, 15) << i;
        }
        bar.DestroyWindow();
    }
}

TEST_F(ToolBarEx, ProfileTextOptionIsReadByTheConstructor)
{
    struct Case
    {
        const char* pszStored;   // NULL: no value
        int nOption;
    };
    const Case cases[] = {{"-1", 2}, {"0", 0}, {"1", 1}, {"2", 2}, {NULL, 2}, {"5", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszStored != NULL ? c.pszStored : "none");
        ::DeleteFileA(CToolBarEx::GetProfileFile());
        if (c.pszStored != NULL)
        {
            ASSERT_TRUE(WriteIniString("工具条", "工具条-DispText", c.pszStored, CToolBarEx::GetProfileFile()));
        }
        {
            CPageToolBar bar;
            EXPECT_EQ(c.nOption, CToolBarEx::GetTextOption());
        }
        // the destructor writes the option in force back
        EXPECT_EQ(c.nOption, GetIniInt("工具条", "工具条-DispText", -7, CToolBarEx::GetProfileFile()));
    }
}

TEST_F(ToolBarEx, LargeIconsTakeTheSystemColours)
{
    CPageToolBar bar;
    MakeBar(bar);
    m_pFrame->RecalcLayout();
    bar.SetIconOptions(CToolBarEx::ICONS_LARGE, TRUE);
    EXPECT_EQ(CToolBarEx::ICONS_LARGE, CToolBarEx::GetIconOption());
    int cx = 0, cy = 0;
    ASSERT_TRUE(::ImageList_GetIconSize((HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST), &cx, &cy));
    EXPECT_EQ(24, cx);
    EXPECT_EQ(24, cy);
    BITMAP bm = {};
    ASSERT_TRUE(::GetObject(bar.m_hbmImageWell, sizeof(bm), &bm));
    EXPECT_EQ(5 * 24, bm.bmWidth);   // the five buttons with a command
    EXPECT_EQ(24, bm.bmHeight);

    // the first picture's quarters: black, 128 grey, 192 grey, white
    struct Probe
    {
        int x, y;
        int nSysColor;
    };
    const Probe probes[] = {{4, 4, COLOR_BTNTEXT}, {20, 4, COLOR_BTNSHADOW}, {4, 20, COLOR_BTNFACE},
                            {20, 20, COLOR_BTNHIGHLIGHT}};
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, bar.m_hbmImageWell);
    for (const Probe& p : probes)
        EXPECT_EQ(::GetSysColor(p.nSysColor), ::GetPixel(hMem, p.x, p.y)) << p.x << "," << p.y;
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);

    // and the bar paints them at the new size
    CRect rc;
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&rc);
    EXPECT_GE(rc.Width(), 24 + 6);
    EXPECT_GE(rc.Height(), 24 + 6);
    EXPECT_GT(CountPixels(bar.m_hWnd, rc, ::GetSysColor(COLOR_BTNTEXT)), 100);
    bar.SetIconOptions(CToolBarEx::ICONS_SMALL, TRUE);
    ASSERT_TRUE(::ImageList_GetIconSize((HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST), &cx, &cy));
    EXPECT_EQ(16, cx);
    EXPECT_EQ(15, cy);
}

// The gripper of a docked bar is a band of dots in the button-shadow
// colour: every other pixel of x = 3 to 6 on every other row from y = 4 at
// the left of a horizontal bar, across the top (y = 3 to 6, from x = 4) of
// a vertical one.
TEST_F(ToolBarEx, DockedBarDrawsADottedGripper)
{
    CPageToolBar bar;
    MakeBar(bar);
    const COLORREF crDot = ::GetSysColor(COLOR_BTNSHADOW);
    ASSERT_NE(crDot, ::GetSysColor(COLOR_BTNFACE));
    struct Case
    {
        const char* pszWhere;
        UINT nDockBar;
        bool bHorz;
    };
    const Case cases[] = {{"top", AFX_IDW_DOCKBAR_TOP, true}, {"left", AFX_IDW_DOCKBAR_LEFT, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhere);
        m_pFrame->DockControlBar(&bar, c.nDockBar);
        m_pFrame->RecalcLayout();
        bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        CRect rcWindow;
        bar.GetWindowRect(rcWindow);
        const int nLength = c.bHorz ? rcWindow.Height() : rcWindow.Width();
        ASSERT_GT(nLength, 16);
        CWindowDC dc(&bar);
        // (along, across) -> window pixel
        auto at = [&](int nAlong, int nAcross) {
            return c.bHorz ? dc.GetPixel(nAcross, nAlong) : dc.GetPixel(nAlong, nAcross);
        };
        const int nFirst = 4, nAcross = 3;   // the first dot, the band's first column
        int nDots = 0, nRows = 0;
        for (int i = 0; i < nLength - 8; i += 2)
        {
            ++nRows;
            nDots += at(nFirst + i, nAcross) == crDot;
            nDots += at(nFirst + i, nAcross + 2) == crDot;
            EXPECT_NE(crDot, at(nFirst + i, nAcross + 1)) << i;
            EXPECT_NE(crDot, at(nFirst + i + 1, nAcross)) << i;
        }
        EXPECT_EQ(2 * nRows, nDots);
        EXPECT_NE(crDot, at(nFirst, nAcross + 5)) << "the band ends";
    }
}

namespace {

// A bar of many buttons (more than the first dozen a short read keeps).
void MakeLongBar(CWnd* pParent, CPageToolBar& bar, int nButtons)
{
    ASSERT_TRUE(bar.CreateEx(pParent, TBSTYLE_FLAT));
    std::vector<UINT> ids;
    for (int i = 0; i < nButtons; ++i)
        ids.push_back(i % 10 == 9 ? 0 : 41000 + i);
    ASSERT_TRUE(bar.SetButtons(ids.data(), (int)ids.size()));
    bar.m_nToolBarId = 3010;
    bar.InitButtons();
}

std::vector<BYTE> ProfileBlock(const char* pszKey)
{
    const CString strValue = ReadIniValue("Toolbar Setting", pszKey, "", CToolBarEx::GetProfileFile());
    std::vector<BYTE> bytes((size_t)strValue.GetLength() / 2);
    const int n = bytes.empty() ? 0 : DecodeLetterPairs(strValue, bytes.data(), (int)bytes.size());
    bytes.resize((size_t)n);
    return bytes;
}

} // namespace

TEST_F(ToolBarEx, SavedLayoutOfManyButtonsComesBackWhole)
{
    const int nButtons = 90;
    CPageToolBar bar;
    MakeLongBar(m_pFrame, bar, nButtons);
    ASSERT_EQ(nButtons, (int)bar.SendMessage(TB_BUTTONCOUNT));
    // a customised layout: two buttons gone, the last one moved to the front
    bar.SendMessage(TB_DELETEBUTTON, 2);
    bar.SendMessage(TB_DELETEBUTTON, 2);
    bar.SendMessage(TB_MOVEBUTTON, nButtons - 3, 0);
    bar.SetTextOptions(CToolBarEx::TEXT_BELOW, FALSE);
    const std::vector<int> layout = ButtonIds(bar);
    bar.SaveState();

    const std::vector<BYTE> block = ProfileBlock("ToolBars-3010");
    const int nSaved = nButtons - 2;
    ASSERT_GT(block.size(), 260u);   // more than a short read would keep
    ASSERT_GE(block.size(), 8u + nSaved);
    ASSERT_EQ(0u, (block.size() - 8) % nSaved);   // the options, then whole records
    DWORD options[2];
    memcpy(options, block.data(), sizeof(options));
    EXPECT_EQ((DWORD)CToolBarEx::ICONS_SMALL, options[0]);
    EXPECT_EQ((DWORD)CToolBarEx::TEXT_BELOW, options[1]);
    EXPECT_EQ(CToolBarEx::TEXT_BELOW, GetIniInt("Toolbar Setting", "TextOptions", -1, CToolBarEx::GetProfileFile()));
    EXPECT_EQ(CToolBarEx::ICONS_SMALL, GetIniInt("Toolbar Setting", "IconOptions", -1, CToolBarEx::GetProfileFile()));

    // a new bar of the same buttons takes the layout and the options
    bar.SetTextOptions(CToolBarEx::TEXT_NONE, FALSE);
    CPageToolBar other;
    MakeLongBar(m_pFrame, other, nButtons);
    other.RestoreState();
    EXPECT_EQ(layout, ButtonIds(other));
    EXPECT_EQ(CToolBarEx::TEXT_BELOW, CToolBarEx::GetTextOption());
    EXPECT_EQ(1, (int)other.SendMessage(TB_GETTEXTROWS));
}

TEST_F(ToolBarEx, DamagedSavedBlockRestoresNothing)
{
    struct Case
    {
        const char* pszWhat;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> good(8 + 3 * 4, 0);
    good[4] = 2;
    std::vector<BYTE> ragged = good;
    ragged.push_back(7);
    ragged.push_back(7);
    std::vector<BYTE> badOption = good;
    badOption[0] = 9;
    const Case cases[] = {
        {"shorter than the two options", {1, 0, 0, 0}},
        {"not a whole number of records", ragged},
        {"an icon option out of range", badOption},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        ::DeleteFileA(CToolBarEx::GetProfileFile());
        ASSERT_TRUE(WritePrivateProfileBlock("Toolbar Setting", "ToolBars-3010", c.bytes.data(), (int)c.bytes.size(),
                                             CToolBarEx::GetProfileFile()));
        CPageToolBar bar;
        MakeLongBar(m_pFrame, bar, 20);
        const std::vector<int> before = ButtonIds(bar);
        bar.RestoreState();
        EXPECT_EQ(before, ButtonIds(bar));
        EXPECT_EQ(CToolBarEx::ICONS_SMALL, CToolBarEx::GetIconOption());
        bar.DestroyWindow();
    }
}

namespace {

// Steps run from a thread timer while the common customise dialog runs:
// each step runs once the dialog is there and the step before it is done.
class CustomizeScript
{
public:
    typedef std::function<bool(HWND)> Step;   // true: done, go on

    CustomizeScript() { s_pActive = this; m_nTimer = ::SetTimer(NULL, 0, 30, TimerProc); }
    ~CustomizeScript()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    void Then(Step step) { m_steps.push_back(step); }
    bool Done() const { return m_steps.empty(); }
    HWND m_hDialog = NULL;

private:
    std::deque<Step> m_steps;
    UINT_PTR m_nTimer;
    bool m_bBusy = false;
    static CustomizeScript* s_pActive;

    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        if (::IsWindowVisible(hWnd) && ::GetDlgItem(hWnd, CCustomizeDialog::IDC_CURRENT) != NULL &&
            ::GetDlgItem(hWnd, CCustomizeDialog::IDC_AVAILABLE) != NULL)
        {
            *(HWND*)lParam = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        CustomizeScript* p = s_pActive;
        if (p == NULL || p->m_steps.empty() || p->m_bBusy)
            return;
        HWND hFound = NULL;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)&hFound);
        if (hFound == NULL)
            return;
        p->m_hDialog = hFound;
        p->m_bBusy = true;   // a step may pump (a real click)
        const bool bDone = p->m_steps.front()(hFound);

        p->m_bBusy = false;
        if (bDone && s_pActive == p && !p->m_steps.empty())
            p->m_steps.pop_front();
    }
};
CustomizeScript* CustomizeScript::s_pActive = NULL;

// Real key strokes, each pressed and released.
void SendKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> in;
    for (WORD vk : keys)
    {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = vk;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

std::string ItemText(HWND hWnd)
{
    char sz[256] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// A real click at the centre of a child (or of a rectangle in it).
::testing::AssertionResult RealClick(HWND hWnd, const std::string& strWhat, const RECT* pClientRect = NULL)
{
    RECT rcClient = {};
    if (pClientRect != NULL)
        rcClient = *pClientRect;
    return testsupport::ClickWhenReady(hWnd, [=](POINT& pt) {
        RECT rc;
        if (pClientRect != NULL)
        {
            rc = rcClient;
            ::MapWindowPoints(hWnd, NULL, (POINT*)&rc, 2);
        }
        else
            ::GetWindowRect(hWnd, &rc);
        pt = testsupport::Centre(rc);
        return true;
    }, strWhat);
}

} // namespace

namespace {

// The pixels of a list row's rectangle, 0x00RRGGBB.
std::vector<COLORREF> RowPixels(HWND hList, const CRect& rc)
{
    std::vector<COLORREF> pixels;
    HDC hDC = ::GetDC(hList);
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            pixels.push_back(::GetPixel(hDC, x, y));
    ::ReleaseDC(hList, hDC);
    return pixels;
}

// The same text drawn as the dialog draws a row's label, on white.
std::vector<COLORREF> DrawnText(HWND hBar, const char* pszText, const CRect& rc)
{
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, rc.Width(), rc.Height());
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hbm);
    HGDIOBJ hOldFont = ::SelectObject(hMem, (HFONT)::SendMessage(hBar, WM_GETFONT, 0, 0));
    CRect rcAll(0, 0, rc.Width(), rc.Height());
    ::FillRect(hMem, rcAll, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetBkMode(hMem, TRANSPARENT);
    ::SetTextColor(hMem, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextA(hMem, pszText, -1, rcAll, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            pixels.push_back(::GetPixel(hMem, x, y));
    ::SelectObject(hMem, hOldFont);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hMem);
    return pixels;
}

CRect ItemRect(HWND hList, int nItem)
{
    CRect rc;
    ::SendMessage(hList, LB_GETITEMRECT, nItem, (LPARAM)&rc);
    return rc;
}

} // namespace

TEST_F(ToolBarEx, CustomiseDialogCaptionNamesTheToolbar)
{
    struct Case
    {
        const char* pszBarText;
        bool bSuffix;
    };
    const Case cases[] = {{"测试条", true}, {"", false}};
    std::string strPlain;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszBarText);
        CPageToolBar bar;
        MakeBar(bar);
        bar.SetWindowText(c.pszBarText);
        CustomizeScript script;
        std::string strCaption;
        script.Then([&](HWND hDlg) {
            strCaption = ItemText(hDlg);
            ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        bar.SendMessage(TB_CUSTOMIZE);
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(nullptr, CToolBarEx::GetCustomizeDialog());
        const std::string strSuffix = " - " + std::string(c.pszBarText);
        if (c.bSuffix)
        {
            ASSERT_GT(strCaption.size(), strSuffix.size());
            EXPECT_EQ(strSuffix, strCaption.substr(strCaption.size() - strSuffix.size()));
            strPlain = strCaption.substr(0, strCaption.size() - strSuffix.size());
        }
        else
        {
            EXPECT_EQ(strPlain, strCaption);   // the common dialog's own
            EXPECT_EQ(std::string::npos, strCaption.find(" - "));
        }
        bar.DestroyWindow();
    }
}

TEST_F(ToolBarEx, CustomiseDialogRelabelsResetsAndSavesTheLayout)
{
    CPageToolBar bar;
    MakeBar(bar);
    bar.SetTextOptions(CToolBarEx::TEXT_RIGHT, TRUE);
    bar.SetIconOptions(CToolBarEx::ICONS_SMALL, TRUE);
    CustomizeScript script;
    std::vector<std::string> entries;
    std::string strLabel;
    int nShownOption = -1;
    int nHeights[2] = {0, 0};
    bool bRelabelledWhileOpen = false;
    COLORREF crEtchTop = 0, crEtchBottom = 0;
    bool bSeparatorText = false;
    std::vector<int> idsAfterRemove, idsAfterReset;
    int nShownAfterReset = -1, nRowsAfterReset = -1;
    const auto combo = [](HWND hDlg) { return ::GetDlgItem(hDlg, CCustomizeDialog::IDC_TEXT_OPTIONS); };

    // 1. what the dialog shows, then open the text choice for real
    script.Then([&](HWND hDlg) {
        HWND hCombo = combo(hDlg);
        if (hCombo == NULL)
            return true;
        for (int i = 0; i < (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0); ++i)
        {
            char sz[128] = "";
            ::SendMessageA(hCombo, CB_GETLBTEXT, i, (LPARAM)sz);
            entries.push_back(sz);
        }
        nShownOption = (int)::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
        for (HWND h = ::GetWindow(hDlg, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (ItemText(h) == "文字选项:" && ::IsWindowVisible(h))
                strLabel = ItemText(h);
        nHeights[0] = (int)::SendDlgItemMessage(hDlg, CCustomizeDialog::IDC_AVAILABLE, LB_GETITEMHEIGHT, 0, 0);
        nHeights[1] = (int)::SendDlgItemMessage(hDlg, CCustomizeDialog::IDC_CURRENT, LB_GETITEMHEIGHT, 0, 0);

        // the separator row of the toolbar's list (its third button)
        HWND hList = ::GetDlgItem(hDlg, CCustomizeDialog::IDC_CURRENT);
        ::RedrawWindow(hList, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const CRect rcRow = ItemRect(hList, 2);
        const int yMid = (rcRow.top + 3 + rcRow.bottom - 3) / 2;
        HDC hDC = ::GetDC(hList);
        crEtchTop = ::GetPixel(hDC, rcRow.left + 10, yMid - 1);
        crEtchBottom = ::GetPixel(hDC, rcRow.left + 10, yMid);
        ::ReleaseDC(hList, hDC);
        const CRect rcText(rcRow.left + 16 + 6 + 5, rcRow.top, rcRow.right - 2, rcRow.bottom);
        bSeparatorText = RowPixels(hList, rcText) == DrawnText(bar.m_hWnd, "分割符", rcText);

        return (bool)RealClick(hCombo, "the text choice");
    });
    // 2. choose "显示文字标签" in the open list with the keyboard (the
    //    list is a pop-up of its own, never the foreground window)
    script.Then([&](HWND hDlg) {
        COMBOBOXINFO info = {sizeof(info)};
        if (!::GetComboBoxInfo(combo(hDlg), &info) || !::IsWindowVisible(info.hwndList))
            return false;
        SendKeys({VK_UP, VK_RETURN});
        return true;
    });
    // 3. the toolbar is relabelled while the dialog stays open; a picture;
    //    then the save button's row is selected for real
    script.Then([&](HWND hDlg) {
        if (CToolBarEx::GetTextOption() != CToolBarEx::TEXT_BELOW)
            return false;
        bRelabelledWhileOpen = ::IsWindowVisible(hDlg) && bar.SendMessage(TB_GETTEXTROWS) == 1 &&
                               std::string(bar.GetButtonText(1)) == "保存" &&
                               !(ButtonAt(bar, 1).fsStyle & BTNS_SHOWTEXT);
        return true;
    });
    // 3b. once the dialog's loop has run again (its surface reaches the
    //     screen), pictures; then the save button's row is selected for real
    script.Then([&](HWND hDlg) {
        EXPECT_TRUE(testsupport::WaitForSteadyPicture(hDlg, [&] {
            int cx = 0, cy = 0;
            return testsupport::CaptureWindow(hDlg, true, cx, cy);
        }, 300, "the customise dialog at rest"));
        testsupport::SaveWindowPicture(hDlg, testsupport::ModuleFolder() + "customise.png");
        {
            // and the dialog over the relabelled toolbar, as the screen shows them
            CRect rcDialog, rcFrame, rcBoth;
            ::GetWindowRect(hDlg, rcDialog);
            m_pFrame->GetWindowRect(rcFrame);
            rcBoth.UnionRect(rcDialog, rcFrame);
            HDC hScreen = ::GetDC(NULL);
            testsupport::SaveDCAreaAsPng(hScreen, rcBoth, testsupport::ModuleFolder() + "customise-screen.png");
            ::ReleaseDC(NULL, hScreen);
        }
        HWND hList = ::GetDlgItem(hDlg, CCustomizeDialog::IDC_CURRENT);
        const CRect rc = ItemRect(hList, 1);
        return (bool)RealClick(hList, "the row of the save button", &rc);
    });
    // 4. remove it
    script.Then([&](HWND hDlg) {
        if (::SendDlgItemMessage(hDlg, CCustomizeDialog::IDC_CURRENT, LB_GETCURSEL, 0, 0) != 1)
            return false;
        return (bool)RealClick(::GetDlgItem(hDlg, 204), "the remove button");
    });
    // 5. then reset
    script.Then([&](HWND hDlg) {
        if (bar.SendMessage(TB_BUTTONCOUNT) != 5)
            return false;
        idsAfterRemove = ButtonIds(bar);
        return (bool)RealClick(::GetDlgItem(hDlg, 202), "the reset button");
    });
    // 6. remove the save button again and close
    script.Then([&](HWND hDlg) {
        if (bar.SendMessage(TB_BUTTONCOUNT) != 6 || CToolBarEx::GetTextOption() != CToolBarEx::TEXT_NONE)
            return false;
        idsAfterReset = ButtonIds(bar);
        nShownAfterReset = (int)::SendMessage(combo(hDlg), CB_GETCURSEL, 0, 0);
        nRowsAfterReset = (int)bar.SendMessage(TB_GETTEXTROWS);
        HWND hList = ::GetDlgItem(hDlg, CCustomizeDialog::IDC_CURRENT);
        const CRect rc = ItemRect(hList, 1);
        return (bool)RealClick(hList, "the row of the save button", &rc);
    });
    script.Then([&](HWND hDlg) {
        if (::SendDlgItemMessage(hDlg, CCustomizeDialog::IDC_CURRENT, LB_GETCURSEL, 0, 0) != 1)
            return false;
        return (bool)RealClick(::GetDlgItem(hDlg, 204), "the remove button");
    });
    script.Then([&](HWND hDlg) {
        if (bar.SendMessage(TB_BUTTONCOUNT) != 5)
            return false;
        return (bool)RealClick(::GetDlgItem(hDlg, IDCANCEL), "the close button");
    });
    bar.SendMessage(TB_CUSTOMIZE);
    ASSERT_TRUE(script.Done());

    EXPECT_EQ(std::vector<std::string>({"显示文字标签", "选择性地将文字置于右侧", "无文字标签"}), entries);
    EXPECT_EQ(CToolBarEx::TEXT_RIGHT, nShownOption);
    EXPECT_EQ("文字选项:", strLabel);
    EXPECT_EQ(21, nHeights[0]);
    EXPECT_EQ(21, nHeights[1]);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), crEtchTop);
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), crEtchBottom);
    EXPECT_TRUE(bSeparatorText);
    EXPECT_TRUE(bRelabelledWhileOpen);
    EXPECT_EQ(std::vector<int>({ID_TEST_OPEN, 0, ID_TEST_STATE, ID_TEST_CUT, ID_TEST_FIND}), idsAfterRemove);
    EXPECT_EQ(std::vector<int>(std::begin(kInitialIds), std::end(kInitialIds)), idsAfterReset);
    EXPECT_EQ(CToolBarEx::TEXT_NONE, nShownAfterReset);
    EXPECT_EQ(0, nRowsAfterReset);
    EXPECT_EQ(CToolBarEx::ICONS_SMALL, CToolBarEx::GetIconOption());

    // closing saved the layout and the options into the profile
    const CString strFile = CToolBarEx::GetProfileFile();
    EXPECT_FALSE(ProfileBlock("ToolBars-3001").empty());
    EXPECT_EQ(CToolBarEx::TEXT_NONE, GetIniInt("Toolbar Setting", "TextOptions", -1, strFile));
    EXPECT_EQ(CToolBarEx::ICONS_SMALL, GetIniInt("Toolbar Setting", "IconOptions", -1, strFile));
    CPageToolBar other;
    MakeBar(other);
    ASSERT_EQ(6, (int)other.SendMessage(TB_BUTTONCOUNT));
    other.RestoreState();
    EXPECT_EQ(idsAfterRemove, ButtonIds(other));
}

TEST_F(ToolBarEx, TwoBarsShareADockRowWithoutOverlap)
{
    CPageToolBar left, right;
    MakeBar(left);
    MakeBar(right);
    m_pFrame->DockControlBar(&left, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->RecalcLayout();
    CRect rcLeft;
    left.GetWindowRect(rcLeft);
    ASSERT_GT(rcLeft.Width(), 100);
    // the second bar dropped on the same row, starting inside the first
    CRect rcDrop(rcLeft.left + 60, rcLeft.top, rcLeft.left + 60 + rcLeft.Width(), rcLeft.bottom);
    m_pFrame->DockControlBar(&right, AFX_IDW_DOCKBAR_TOP, rcDrop);
    m_pFrame->RecalcLayout();
    m_pFrame->RecalcLayout();

    CRect rcRight;
    left.GetWindowRect(rcLeft);
    right.GetWindowRect(rcRight);
    EXPECT_EQ(rcLeft.top, rcRight.top);
    EXPECT_LE(rcLeft.right, rcRight.left);      // no overlap
    EXPECT_GE(rcLeft.Width(), 48);
    EXPECT_GE(rcRight.Width(), 48);
    // the left bar ends where the right one begins
    EXPECT_EQ(rcLeft.right, rcRight.left);
}

namespace {

// Reads the pop-up menu that opens on this thread and closes it.
struct MenuReader
{
    std::vector<std::string> items;
    std::vector<std::string> subItems;   // of the first submenu
    bool bSeen = false;
    UINT_PTR nTimer = 0;
    static MenuReader* s_pActive;

    MenuReader() { s_pActive = this; nTimer = ::SetTimer(NULL, 0, 30, TimerProc); }
    ~MenuReader()
    {
        ::KillTimer(NULL, nTimer);
        s_pActive = NULL;
    }
    static std::string Text(HMENU hMenu, int i)
    {
        char sz[128] = "";
        ::GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        return sz;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        MenuReader* p = s_pActive;
        if (p == NULL || p->bSeen)
            return;
        HWND hMenuWnd = ::FindWindowA("#32768", NULL);
        if (hMenuWnd == NULL || !::IsWindowVisible(hMenuWnd))
            return;
        HMENU hMenu = (HMENU)::SendMessage(hMenuWnd, MN_GETHMENU, 0, 0);
        if (hMenu == NULL)
            return;
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            p->items.push_back(Text(hMenu, i));
            HMENU hSub = ::GetSubMenu(hMenu, i);
            if (hSub != NULL && p->subItems.empty())
                for (int k = 0; k < ::GetMenuItemCount(hSub); ++k)
                    p->subItems.push_back(Text(hSub, k));
        }
        p->bSeen = true;
        ::EndMenu();
    }
};
MenuReader* MenuReader::s_pActive = NULL;

} // namespace

TEST_F(ToolBarEx, VerticalBarKeepsAChevronBandListingTheButtonsInIt)
{
    CPageToolBar bar;
    MakeBar(bar);
    bar.SetButtonDropDown(ID_TEST_FIND, IDR_TEST_MENU, 1);
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->RecalcLayout();

    // a 60-pixel band below the buttons
    CRect rcWindow, rcLast;
    bar.GetWindowRect(rcWindow);
    bar.GetItemRect(5, rcLast);
    bar.ClientToScreen(rcLast);
    EXPECT_GE(rcWindow.bottom - rcLast.bottom, 60);
    // the band shows the chevron glyphs 50 pixels above the bottom, black
    // on the transparent magenta: 19 (two chevrons side by side) at the
    // left edge, 18 (a double chevron down) 13 pixels in from the right
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    {
        CWindowDC dc(&bar);
        const int y = rcWindow.Height() - 50;
        const int x18 = rcWindow.Width() - 13;
        ASSERT_GE(x18, 9) << "room for both glyphs";
        // (19's first column lies under the bar's two-pixel edge)
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(4, y));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(2, y));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(2, y + 2));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(4, y + 2));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(x18, y));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(x18 + 8, y));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(x18 + 4, y));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(x18 + 3, y + 3)) << "the chevron narrowing down";
    }
    std::vector<int> listed;
    bar.GetChevronButtons(listed);
    EXPECT_TRUE(listed.empty());   // every button fits above the band

    // a bar cut short: its lowest buttons reach into the band
    CRect rcState;
    bar.GetItemRect(3, rcState);
    bar.ClientToScreen(rcState);
    const int nHeight = rcState.bottom - 2 + 50 - rcWindow.top;
    bar.SetWindowPos(NULL, 0, 0, rcWindow.Width(), nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    bar.GetChevronButtons(listed);
    EXPECT_EQ(std::vector<int>({3, 4, 5}), listed);

    // a real click in the band opens them as a menu: the status texts,
    // the drop-down button as its menu's commands
    MenuReader reader;
    ASSERT_TRUE(testsupport::ClickWhenReady(bar.m_hWnd, [&](POINT& pt) {
        CRect rc;
        bar.GetWindowRect(rc);
        pt.x = rc.left + rc.Width() / 2;
        pt.y = rc.bottom - 10;
        return true;
    }, "the chevron band"));
    ASSERT_TRUE(PumpUntil([&] { return reader.bSeen; }));
    EXPECT_EQ(std::vector<std::string>({"状态", "剪切", "查找股票"}), reader.items);
    EXPECT_EQ(std::vector<std::string>({"按代码", "按名称"}), reader.subItems);
}

namespace {

// A real drag with the left button from one screen point to another.
void DragWithMouse(CPoint ptFrom, CPoint ptTo)
{
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN) - 1, cyScreen = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    auto at = [&](CPoint pt, DWORD dwFlags) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = (LONG)(pt.x * 65535LL / cxScreen);
        in.mi.dy = (LONG)(pt.y * 65535LL / cyScreen);
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwFlags;
        return in;
    };
    std::vector<INPUT> in;
    in.push_back(at(ptFrom, 0));
    in.push_back(at(ptFrom, MOUSEEVENTF_LEFTDOWN));
    for (int i = 1; i <= 8; ++i)
        in.push_back(at(CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * i / 8, ptFrom.y + (ptTo.y - ptFrom.y) * i / 8), 0));
    in.push_back(at(ptTo, MOUSEEVENTF_LEFTUP));
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

int ArrayIndex(CDockBar* pDock, CControlBar* pBar)
{
    for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i)
        if (pDock->m_arrBars[i] == pBar)
            return (int)i;
    return -1;
}

} // namespace

TEST_F(ToolBarEx, DroppedBarLandsAfterTheBarsOfItsRow)
{
    EnableDockingEx(m_pFrame, CBRS_ALIGN_ANY);
    CDockBar* pTop = (CDockBar*)m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    CDockBar* pBottom = (CDockBar*)m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pTop->IsKindOf(RUNTIME_CLASS(CDockBarEx)));
    ASSERT_TRUE(pBottom->IsKindOf(RUNTIME_CLASS(CDockBarEx)));

    CPageToolBar first, second, dragged;
    MakeBar(first);
    MakeBar(second);
    MakeBar(dragged);
    m_pFrame->DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->RecalcLayout();
    CRect rcFirst;
    first.GetWindowRect(rcFirst);
    CRect rcSecond(rcFirst.right + 10, rcFirst.top, rcFirst.right + 10 + rcFirst.Width(), rcFirst.bottom);
    m_pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, rcSecond);
    m_pFrame->DockControlBar(&dragged, AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->RecalcLayout();
    first.GetWindowRect(rcFirst);
    second.GetWindowRect(rcSecond);
    ASSERT_EQ(rcFirst.top, rcSecond.top);   // one row of two
    ASSERT_TRUE(dragged.m_pDockContext != NULL);

    // the frame in front, by a click on its empty client area
    ASSERT_TRUE(testsupport::ClickWhenReady(m_pFrame->m_hWnd, [&](POINT& pt) {
        CRect rc;
        m_pFrame->GetWindowRect(rc);
        pt.x = rc.right - 40;
        pt.y = rc.bottom - 40;
        return true;
    }, "the frame's empty area"));
    ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));

    struct Case
    {
        const char* pszWhere;
        CDockBar* pTarget;
    };
    const Case cases[] = {{"the row of two, left of them", pTop}, {"the empty bottom dock bar", pBottom}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhere);
        // pressed on the separator (no button), dropped on the target
        CRect rcSep;
        dragged.GetItemRect(2, rcSep);
        dragged.ClientToScreen(rcSep);
        CPoint ptTo;
        if (c.pTarget == pTop)
            ptTo = CPoint(rcFirst.left + 60, (rcFirst.top + rcFirst.bottom) / 2);
        else
        {
            CRect rcFrame;
            m_pFrame->GetClientRect(rcFrame);
            m_pFrame->ClientToScreen(rcFrame);
            ptTo = CPoint(rcFrame.CenterPoint().x, rcFrame.bottom - 4);
        }
        DragWithMouse(rcSep.CenterPoint(), ptTo);
        ASSERT_TRUE(PumpUntil([&] { return dragged.m_pDockBar == c.pTarget && testsupport::InputTaken(); }));
        m_pFrame->RecalcLayout();

        CRect rcDragged, rcDock;
        dragged.GetWindowRect(rcDragged);
        c.pTarget->GetWindowRect(rcDock);
        if (c.pTarget == pTop)
        {
            first.GetWindowRect(rcFirst);
            second.GetWindowRect(rcSecond);
            EXPECT_GT(ArrayIndex(pTop, &dragged), ArrayIndex(pTop, &second));
            EXPECT_GT(ArrayIndex(pTop, &second), ArrayIndex(pTop, &first));
            EXPECT_EQ(rcSecond.top, rcDragged.top);
            // right after it: flat extended toolbars lie edge to edge
            EXPECT_EQ(rcSecond.right, rcDragged.left);
            EXPECT_LE(rcFirst.right, rcSecond.left);
        }
        else
        {
            EXPECT_EQ(1, ArrayIndex(pBottom, &dragged));
            EXPECT_LE(rcDragged.left, rcDock.left + 2);
        }
    }

    // the borders: only the shadow lines of the top and bottom dock bars
    // (the top one's border is at its bottom, the bottom one's at its top)
    testsupport::RepaintAndWait(m_pFrame->m_hWnd);
    struct Border
    {
        CDockBar* pDock;
        bool bAtBottom;
    };
    const Border borders[] = {{pTop, true}, {pBottom, false}};
    for (const Border& b : borders)
    {
        CRect rc;
        b.pDock->GetWindowRect(rc);
        ASSERT_GT(rc.Height(), 4);
        CWindowDC dc(b.pDock);
        const int x = rc.Width() - 5;   // right of every bar
        const int yLine = b.bAtBottom ? rc.Height() - 1 : 0;
        const int yInner = b.bAtBottom ? rc.Height() - 2 : 1;
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), dc.GetPixel(x, yLine)) << b.bAtBottom;
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(x, yInner)) << b.bAtBottom;
    }
}

TEST_F(ToolBarEx, HostedControlTakesItsButtonsPlaceAndHidesAtTheSide)
{
    CPageToolBar bar;
    MakeBar(bar);
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->RecalcLayout();
    // not a window: nothing is inserted
    CRect rcMenu(0, 0, 80, 100);
    EXPECT_EQ(nullptr, bar.InsertControl(RUNTIME_CLASS(CMenu), "", rcMenu, ID_TEST_CUT, 0));
    EXPECT_FALSE(ButtonAt(bar, 4).fsStyle & TBSTYLE_SEP);

    CRect rcCombo(0, 0, 120, 200);
    CWnd* pCombo = bar.InsertControl(RUNTIME_CLASS(CComboBox), "", rcCombo, ID_TEST_CUT, CBS_DROPDOWNLIST);
    ASSERT_NE(nullptr, pCombo);
    ASSERT_EQ(1u, bar.GetHostedControls().size());
    const TBBUTTON placeholder = ButtonAt(bar, 4);
    EXPECT_TRUE(placeholder.fsStyle & TBSTYLE_SEP);
    EXPECT_EQ(ID_TEST_CUT, placeholder.idCommand);
    EXPECT_EQ(120, placeholder.iBitmap);
    m_pFrame->RecalcLayout();
    CRect rcItem, rcControl;
    bar.GetItemRect(4, rcItem);
    pCombo->GetWindowRect(rcControl);
    bar.ScreenToClient(rcControl);
    EXPECT_EQ(rcItem.left, rcControl.left);
    EXPECT_EQ(120, rcItem.Width());
    EXPECT_TRUE(pCombo->IsWindowVisible());
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPCHILDREN);

    // docked at the left the control and its place are hidden; back at the top they return
    // (the bar commits its layout when it paints next)
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->RecalcLayout();
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(pCombo->IsWindowVisible());
    EXPECT_TRUE(ButtonAt(bar, 4).fsState & TBSTATE_HIDDEN);
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->RecalcLayout();
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(pCombo->IsWindowVisible());
    EXPECT_FALSE(ButtonAt(bar, 4).fsState & TBSTATE_HIDDEN);
    bar.GetItemRect(4, rcItem);
    pCombo->GetWindowRect(rcControl);
    bar.ScreenToClient(rcControl);
    EXPECT_EQ(rcItem.left, rcControl.left);
}

// Toolbar 30859 lays out a band across the top of its frame, 6 pixels
// further left and 20 narrower than the framework's place, as wide as its
// first button times its button count and 32 more; a toolbar 24201-24205
// sits in that band from the band's width minus 40 and takes no row of its
// own; a toolbar of another id keeps the framework's place.
TEST_F(ToolBarEx, SharedBandOfToolbar30859)
{
    CToolBarEx::ResetSharedBand();
    CPageToolBar band, inBand, after;
    for (auto& pair : {std::make_pair(&band, 30859u), std::make_pair(&inBand, 24201u), std::make_pair(&after, (UINT)IDR_TEST_BAR)})
    {
        ASSERT_TRUE(pair.first->CreateEx(m_pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        ASSERT_TRUE(pair.first->LoadToolBar(pair.second));
        pair.first->SetOwner(m_pFrame);
    }
    EXPECT_EQ(30859, band.m_nToolBarId);
    m_pFrame->RecalcLayout();

    auto placeOf = [&](CWnd& wnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    };
    CRect rcFirst;
    band.GetItemRect(0, &rcFirst);
    const int nCount = (int)band.SendMessage(TB_BUTTONCOUNT);
    const CToolBarEx::SharedBand shared = CToolBarEx::GetSharedBand();
    EXPECT_EQ(rcFirst.Width() * nCount + 32, shared.nWidth);

    CRect rcClient;
    m_pFrame->GetClientRect(&rcClient);
    const CRect rcBand = placeOf(band);
    EXPECT_EQ(rcClient.left - 6, rcBand.left);
    EXPECT_EQ(shared.nWidth - 20, rcBand.Width());
    EXPECT_EQ(rcClient.top, rcBand.top);
    EXPECT_EQ(rcBand.top, shared.nTop);
    EXPECT_EQ(rcBand.bottom, shared.nBottom);

    // In the band: its top and bottom, from the band's width minus 40 to
    // where the framework's placement ends.
    const CRect rcIn = placeOf(inBand);
    EXPECT_EQ(shared.nTop, rcIn.top);
    EXPECT_EQ(shared.nBottom, rcIn.bottom);
    EXPECT_EQ(shared.nWidth - 40, rcIn.left);
    const CSize sizeIn = inBand.CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(rcClient.left + std::min(sizeIn.cx, (LONG)rcClient.Width()), rcIn.right);

    // The next bar starts right below the band: no extra row.
    const CRect rcAfter = placeOf(after);
    EXPECT_EQ(shared.nBottom, rcAfter.top);
    EXPECT_EQ(rcClient.left, rcAfter.left) << "the framework's place";
    CToolBarEx::ResetSharedBand();
}
