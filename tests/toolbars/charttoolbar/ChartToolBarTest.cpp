// The floating chart toolbar dialog: its 17 labelled buttons and tips, its
// fit around the toolbar, the pictures from the settings folder, and its
// commands reaching the main window through a real click.
#include "controls/ControlsTest.h"
#include "toolbars/DlgChartToolBar.h"
#include "fw/FrameWnd.h"
#include "support/BmpBytes.h"
#include "support/RealClick.h"

#include <commctrl.h>

CONTROLS_TEST_APP()

namespace {

// The main window: it records the commands it receives.
class CMainFrame : public CFrameWnd
{
public:
    std::vector<UINT> commands;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the command id; the high word tells a menu, an accelerator or a
        // control's notification apart. It is noted before the base class handles it, so commands
        // without a handler are recorded too.
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// Gives each test a visible main window that is also the application's main window while the test
// runs. The dialogs are locals of the test bodies, so they are gone before TearDown destroys their
// parent.
class ChartToolBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pMain = new CMainFrame;   // a frame deletes itself
        ASSERT_TRUE(m_pMain->Create(NULL, "主窗口", WS_OVERLAPPEDWINDOW, CRect(10, 10, 700, 300)));
        m_pMain->ShowWindow(SW_SHOW);
        theApp.m_pMainWnd = m_pMain;
    }
    void TearDown() override
    {
        // Cleared first, so that the application does not keep a pointer to a frame that deletes
        // itself when destroyed.
        theApp.m_pMainWnd = NULL;
        m_pMain->DestroyWindow();
    }
    CMainFrame* m_pMain = nullptr;
};

// In the toolbar's order and matched by index with the labels below: entry 2 is command 30012 with
// the label 日线. A button added or moved needs the same change in both tables, and in the count of
// 17 used by the tests.
const UINT kCommands[] = {29878, 30013, 30012, 29862, 29981, 29925, 29901, 29864, 29813,
                          29870, 29876, 29996, 30006, 29804, 28508, 30014, 57669};
const char* const kLabels[] = {"打开", "分时", "日线", "指标", "平移", "还权", "指示", "选股", "预警",
                               "排序", "评测", "全屏", "公式", "备忘", "新闻", "资料", "帮助"};

// A tool tip's request for text, as a tip window of the dialog sends it.
std::string AskTip(CWnd& dlg, UINT_PTR idFrom, UINT uFlags, BOOL* pAnswered)
{
    HWND hTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dlg.m_hWnd, NULL,
                                  NULL, NULL);
    // Zeroed so that an empty text afterwards means that nobody answered.
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = hTip;
    info.hdr.idFrom = idFrom;
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = uFlags;
    // Sending returns only after the dialog has handled the request, so the answer can be read at
    // once.
    dlg.SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
    ::DestroyWindow(hTip);
    *pAnswered = info.szText[0] != 0;
    // Only the structure's own buffer is read, which holds 79 characters and the end; an answer
    // given through lpszText alone would count as none.
    return info.szText;
}

} // namespace

TEST_F(ChartToolBar, SeventeenLabelledButtonsInOrder)
{
    SettingFile hot("ToolBar_Hot.bmp"), normal("toolbar_normal.bmp");   // both missing
    CDlgChartToolBar dlg;
    ASSERT_TRUE(dlg.Create(m_pMain));
    CToolBar& bar = dlg.GetToolBar();
    // A wrong count ends the test here, before the loop asks for buttons that are not there.
    ASSERT_EQ(17, (int)bar.SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_EQ(kCommands[i], bar.GetItemID(i)) << i;
        EXPECT_EQ(std::string(kLabels[i]), std::string(bar.GetButtonText(i))) << i;   // kept without pictures
    }
    EXPECT_EQ(0, ::ImageList_GetImageCount((HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST)));
    EXPECT_TRUE(bar.GetStyle() & TBSTYLE_FLAT);
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS);

    // at (2, 2) of its parent, around its toolbar
    CRect rcDialog, rcBar;
    dlg.GetWindowRect(rcDialog);
    // Turns screen coordinates into the main window's client coordinates, in which the dialog's
    // place is expected.
    m_pMain->ScreenToClient(rcDialog);
    EXPECT_EQ(CPoint(2, 2), rcDialog.TopLeft());
    bar.GetWindowRect(rcBar);
    dlg.ScreenToClient(rcBar);
    CRect rcClient;
    dlg.GetClientRect(rcClient);
    CRect rcLast;
    bar.GetItemRect(16, rcLast);
    EXPECT_GT(rcBar.Height(), 18);   // the buttons' height, not a sliver
    // The dialog may be up to 4 pixels higher than its toolbar: a bar 40 high allows a client area
    // of 40 to 44.
    EXPECT_GE(rcClient.Height(), rcBar.Height());
    EXPECT_LE(rcClient.Height(), rcBar.Height() + 4);
    // The last button's right edge may pass the client area by at most 4 pixels.
    EXPECT_GE(rcClient.Width() + 4, rcLast.right);   // every button inside
}

TEST_F(ChartToolBar, TipsOfTheTableAndNoneForOtherCommands)
{
    CDlgChartToolBar dlg;
    ASSERT_TRUE(dlg.Create(m_pMain));
    struct Case
    {
        UINT nCommand;
        const char* pszTip;   // NULL: none
    };
    // Four commands with a tip, then two without one; for the latter the dialog must leave the
    // text empty.
    const Case cases[] = {{29878, "选择股票"}, {30014, "上市公司F10资料"}, {57669, "在线帮助"},
                          {29901, "指示"},     {12345, NULL},             {57601, NULL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        BOOL bAnswered = FALSE;
        const std::string strTip = AskTip(dlg, c.nCommand, 0, &bAnswered);
        EXPECT_EQ(c.pszTip != NULL, bAnswered != FALSE);
        EXPECT_EQ(std::string(c.pszTip != NULL ? c.pszTip : ""), strTip);
    }
    // a tool named by its window: the window's control id is the command
    CWnd child;
    // The child takes 30012 as its control id, so the tip expected below is that of this command.
    ASSERT_TRUE(child.Create(NULL, "", WS_CHILD, CRect(0, 0, 1, 1), &dlg, 30012));
    BOOL bAnswered = FALSE;
    // With TTF_IDISHWND the id field holds a window handle, which the dialog has to turn into the
    // control id before it looks up the tip.
    EXPECT_EQ("K线数据", AskTip(dlg, (UINT_PTR)child.m_hWnd, TTF_IDISHWND, &bAnswered));
}

TEST_F(ChartToolBar, PicturesFromTheSettingsFolder)
{
    SettingFile hot("ToolBar_Hot.bmp"), normal("toolbar_normal.bmp");
    // One strip of 17 pictures, each 25 wide and 18 high, so 425 by 18 pixels. Both files are
    // written before the dialog is created, and the image lists are checked right after that.
    hot.Write(testsupport::MakeBmpBytes(17 * 25, 18, 24, RGB(0, 0, 255)));
    normal.Write(testsupport::MakeBmpBytes(17 * 25, 18, 24, RGB(0, 128, 0)));
    CDlgChartToolBar dlg;
    ASSERT_TRUE(dlg.Create(m_pMain));
    CToolBar& bar = dlg.GetToolBar();
    EXPECT_EQ(17, ::ImageList_GetImageCount((HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST)));
    EXPECT_EQ(17, ::ImageList_GetImageCount((HIMAGELIST)bar.SendMessage(TB_GETHOTIMAGELIST)));
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize((HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST), &cx, &cy);
    EXPECT_EQ(25, cx);
    EXPECT_EQ(18, cy);
}

TEST_F(ChartToolBar, ACommandReachesTheMainWindow)
{
    CDlgChartToolBar dlg;
    ASSERT_TRUE(dlg.Create(m_pMain));
    dlg.ShowWindow(SW_SHOW);
    CToolBar& bar = dlg.GetToolBar();
    // The callback gives the point to click in screen coordinates; it returns false while the
    // button has no area yet.
    ASSERT_TRUE(testsupport::ClickWhenReady(bar.m_hWnd, [&](POINT& pt) {
        CRect rc;
        bar.GetItemRect(2, rc);   // 日线
        if (rc.IsRectEmpty())
            return false;
        bar.ClientToScreen(rc);
        pt = testsupport::Centre(rc);
        return true;
    }, "the button 日线"));
    // A real click arrives through the message queue, so messages must be dispatched before the
    // command can show up in the record.
    ASSERT_TRUE(PumpUntil([&] { return !m_pMain->commands.empty(); }));
    // The first command recorded must be the button's own, so a stray command ahead of it fails
    // the test.
    EXPECT_EQ(30012u, m_pMain->commands.front());
}
