// The extended toolbar: label modes, icon sizes, the shared dock row, the
// chevron band of a vertical bar, the saved layout and the customise
// dialog, on real windows with real input.
#include "controls/ControlsTest.h"
#include "controls/PageToolBar.h"
#include "controls/ToolBarXP.h"
#include "controls/CustomizeDialog.h"
#include "controls/toolbarex/ToolBarExTestRes.h"
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include "fw/FrameWnd.h"
#include "fw/DockBar.h"
#include "fw/CmdUI.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"

#include <commctrl.h>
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
            ASSERT_TRUE(WriteIniString("工具条", "工具条-DispText", c.pszStored, CToolBarEx::GetProfileFile()));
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
