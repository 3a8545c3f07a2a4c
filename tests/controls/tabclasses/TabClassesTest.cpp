// The settings-coloured tab strips: their colours and font from the display
// settings, "PIM Comm Data" on a real click of a tab, the answer without a
// selection, and a key pressed on the tabs reaching the active page view.
#include "controls/ControlsTest.h"
#include "controls/TabClass.h"
#include "controls/TabInfoBrowse.h"
#include "controls/TabBottom.h"
#include "controls/KitPageLink.h"
#include "base/PublicData.h"
#include "base/FontStyleItem.h"
#include "fw/FrameWnd.h"
#include "fw/Pen.h"
#include "support/RealClick.h"

#include <commctrl.h>
#include <vector>

// Checks the tab strips from outside, through real mouse and keyboard input and through what their
// neighbours receive. The fixture puts a strip under a recording parent window; clicks go through
// the system's input queue, so the tests pump messages until the effect shows before they compare.
// Direct calls of the selection handler cover the cases where its result has to be read. The
// display settings and the page link are shared by the whole process, so a test that changes one
// of them puts it back.
CONTROLS_TEST_APP()

namespace {

// Registering the same string yields the same message number throughout the session, so the test
// and the control agree on it without sharing a constant.
const UINT s_nCommData = ::RegisterWindowMessageA("PIM Comm Data");

// The tabs' parent: records "PIM Comm Data" and answers 77.
class CTabParent : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> received;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The number is known only at run time, so it is compared here and could not be a case
        // label. The message ends here, and 77 becomes the sender's result.
        if (message == s_nCommData)
        {
            received.push_back({wParam, lParam});
            return 77;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The active page view: records the keys it is sent.
class CKeyView : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            keys.push_back({wParam, lParam});
        // The key is still handed on after recording, so the window keeps its normal handling.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Lets a test name the frame and the page view that count as active; with both left null it
// reports neither.
class CTestLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
};

class TabClasses : public ::testing::Test
{
protected:
    // Runs once for the suite, not before each test, so a colour changed by one test would still
    // be changed in the next.
    static void SetUpTestSuite() { GetDisplaySettings()->InitDefaultItems(); }
    void SetUp() override
    {
        // The window is visible because the clicks are real ones at screen positions. The host
        // measures 400 x 80, and the strips take its full width and the top 30 pixels.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "标签", WS_POPUP | WS_VISIBLE,
                                      CRect(50, 50, 450, 130), NULL, 0));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    // The strip is a local of the test body and goes before TearDown destroys the parent. A failed
    // ASSERT leaves only this helper, not the calling test.
    template <class T> void MakeTabs(T& tabs, const std::vector<LPARAM>& data)
    {
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(0, 0, 400, 30), &m_parent, 300));
        for (size_t i = 0; i < data.size(); ++i)
        {
            TCITEMA item = {};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            std::string strText = "页" + std::to_string(i);
            // The message wants a writable pointer, hence &strText[0]. The string lives for one
            // round of the loop, which is enough because the control copies the text on insertion.
            item.pszText = &strText[0];
            item.lParam = data[i];
            tabs.SendMessage(TCM_INSERTITEMA, i, (LPARAM)&item);
        }
    }
    ::testing::AssertionResult ClickTab(CTabCtrl& tabs, int nTab)
    {
        return testsupport::ClickWhenReady(tabs.m_hWnd, [&, nTab](POINT& pt) {
            CRect rc;
            // Without a rectangle for the tab there is no point to click, so the callback reports
            // that it is not ready.
            if (!tabs.SendMessage(TCM_GETITEMRECT, nTab, (LPARAM)&rc))
                return false;
            // The item rectangle is in client coordinates, but the mouse is placed in screen
            // coordinates.
            tabs.ClientToScreen(rc);
            pt = testsupport::Centre(rc);
            return true;
        }, "tab " + std::to_string(nTab));
    }
    CTabParent m_parent;
};

} // namespace

TEST_F(TabClasses, ColoursAndFontComeFromTheDisplaySettings)
{
    CTabClass tabs;
    MakeTabs(tabs, {1, 2});
    struct Case
    {
        const char* pszItem;
        // One loop can check all five getters because they share this signature; each is called on
        // the CTabClass object.
        COLORREF* (CTabDrawCtrlEx::*pfnHook)();
        COLORREF crExpected;
    };
    const Case cases[] = {
        {"Tab文本", &CTabDrawCtrlEx::GetTabTextColor, RGB(229, 229, 229)},
        {"Tab击活文本", &CTabDrawCtrlEx::GetSelTextColor, RGB(255, 60, 60)},
        {"Tab边框", &CTabDrawCtrlEx::GetBorderColor, RGB(128, 0, 0)},
        {"Tab背景", &CTabDrawCtrlEx::GetTabBkColor, RGB(0, 0, 0)},
        {"Tab击活背景", &CTabDrawCtrlEx::GetSelBkColor, RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        COLORREF* pColor = (tabs.*c.pfnHook)();
        // Must stop the test on null, since the next line reads through the pointer.
        ASSERT_NE(nullptr, pColor) << c.pszItem;
        EXPECT_EQ(c.crExpected, *pColor) << c.pszItem;
    }
    // a changed item is answered at once
    GetDisplaySettings()->FindColorItem(49)->m_crColor = RGB(1, 2, 3);
    // No message is sent between the change and this call, so the getter has to read the settings
    // item itself and not a colour kept from creation.
    EXPECT_EQ(RGB(1, 2, 3), *tabs.GetTabTextColor());
    GetDisplaySettings()->FindColorItem(49)->m_crColor = RGB(229, 229, 229);

    // the font "Tab标签文本", set on creation
    FontStyleItem* pFont = GetDisplaySettings()->FindFontItem(2008);
    ASSERT_NE(nullptr, pFont);
    ASSERT_NE(nullptr, pFont->GetFont());
    // Equal handles mean the strip uses the settings' own font object, not one that merely looks
    // the same.
    EXPECT_EQ((HFONT)pFont->GetFont()->m_hObject, (HFONT)tabs.SendMessage(WM_GETFONT));
    CPen pen;
    tabs.CreateBorderPen(&pen);
    LOGPEN lp = {};
    ASSERT_TRUE(::GetObject(pen.m_hObject, sizeof(lp), &lp));
    // The pen carries the same colour that GetBorderColor answers above.
    EXPECT_EQ(RGB(128, 0, 0), lp.lopnColor);
    tabs.CreateBorderPen(NULL);   // nothing to fill
}

TEST_F(TabClasses, TabClassSendsTheLowByteAsASignedValue)
{
    CTabClass tabs;
    // Only the low byte counts: 0x1FF gives 0xFF, which is -1; 0x17F gives 0x7F, which is 127;
    // 0x80 is -128. The loop starts at 1 because the first tab inserted is already selected, and
    // clicking it would change nothing.
    MakeTabs(tabs, {5, 0x1FF, 0x17F, 0x80, 0});
    const int expected[] = {0, -1, 127, -128, 0};
    for (int i = 1; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const size_t nBefore = m_parent.received.size();
        ASSERT_TRUE(ClickTab(tabs, i));
        // The click arrives through the message queue, so the test waits for the list to grow;
        // only then is back() the entry of this click.
        ASSERT_TRUE(PumpUntil([&] { return m_parent.received.size() > nBefore; }));
        EXPECT_EQ((WPARAM)&tabs, m_parent.received.back().first);
        EXPECT_EQ((LPARAM)expected[i], m_parent.received.back().second);
    }
    // without a selection: -1 and nothing sent
    tabs.SendMessage(TCM_SETCURSEL, (WPARAM)-1);
    const size_t nBefore = m_parent.received.size();
    // 5 is neither expected answer, so a handler that left the result alone would be noticed.
    LRESULT lResult = 5;
    tabs.OnSelChange(NULL, &lResult);
    EXPECT_EQ(-1, lResult);
    EXPECT_EQ(nBefore, m_parent.received.size());
    // with one: the parent's answer
    tabs.SendMessage(TCM_SETCURSEL, 2);
    // The result still holds -1 from the call before, so 77 shows that the parent's answer was
    // passed through.
    tabs.OnSelChange(NULL, &lResult);
    EXPECT_EQ(77, lResult);
}

TEST_F(TabClasses, InfoBrowseSendsTheWholeItemDataAndNothingForZero)
{
    CTabInfoBrowse tabs;
    MakeTabs(tabs, {1, 0x12345678, 0});
    ASSERT_TRUE(ClickTab(tabs, 1));
    ASSERT_TRUE(PumpUntil([&] { return !m_parent.received.empty(); }));
    EXPECT_EQ((LPARAM)0x12345678, m_parent.received.back().second);
    ASSERT_TRUE(ClickTab(tabs, 2));
    // A message that must not come cannot be waited for. The test waits until the tab is selected
    // and the input is used up, and then counts.
    ASSERT_TRUE(PumpUntil([&] { return tabs.SendMessage(TCM_GETCURSEL) == 2 && testsupport::InputTaken(); }));
    EXPECT_EQ(1u, m_parent.received.size());   // nothing for item data 0
    LRESULT lResult = 5;
    // Tab 2 with item data 0 is still selected here, so the result changes from 5 to 0 without
    // asking the parent, which would have answered 77.
    tabs.OnSelChange(NULL, &lResult);
    EXPECT_EQ(0, lResult);
}

TEST_F(TabClasses, KeyOnTheTabsReachesTheActivePageView)
{
    // The frame frees itself when its window is destroyed, so it must be on the heap and must not
    // be deleted here. The view is a local and has no such behaviour.
    CFrameWnd* pFrame = new CFrameWnd;   // deletes itself
    ASSERT_TRUE(pFrame->Create(NULL, "页面", WS_OVERLAPPEDWINDOW, CRect(0, 200, 300, 400)));
    CKeyView view;
    ASSERT_TRUE(view.Create(NULL, "视图", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, 1));
    CTestLink link;
    link.pFrame = pFrame;
    link.pView = &view;
    // The link is a local object behind a global pointer, so it has to be taken out again before
    // the test ends.
    SetKitPageLink(&link);

    CTabBottom tabs;
    MakeTabs(tabs, {1, 2});
    ASSERT_TRUE(ClickTab(tabs, 1));   // the tabs take the focus
    // Keyboard input goes to the window with the focus; sent earlier, the key could land
    // elsewhere.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == tabs.m_hWnd && testsupport::InputTaken(); }));
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_F5;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    ASSERT_TRUE(PumpUntil([&] { return !view.keys.empty(); }));
    EXPECT_EQ((WPARAM)VK_F5, view.keys.front().first);
    // The low word of a real key press holds a repeat count of at least 1. Here it is 0 and the
    // high word is 0xFFFF, so the view got a message built by the tabs, not the original one.
    EXPECT_EQ((LPARAM)0xFFFF0000u, view.keys.front().second);
    SetKitPageLink(NULL);
    view.DestroyWindow();
    pFrame->DestroyWindow();
}
