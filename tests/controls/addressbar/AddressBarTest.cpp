// The address bar under a test parent that stands for the web browser
// view: the address box placed right of the go control, Enter typed in the
// box and a click on the go control show the address in the view, an empty
// box does not, a parent that is no web view gets nothing, and the
// framework never enables or disables the bar's controls.
#include "controls/ControlsTest.h"
#include "controls/AddressBar.h"
#include "support/RealClick.h"
#include "AddressBarRes.h"

CONTROLS_TEST_APP()

namespace {

CWnd* g_pWebView = NULL;
std::vector<std::string> g_shown;

BOOL IsTestWebView(CWnd* pWnd)
{
    return pWnd == g_pWebView;
}

void ShowInTestView(CWnd*, LPCSTR lpszAddress)
{
    g_shown.push_back(lpszAddress);
}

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

class AddressBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_shown.clear();
        AddressViewLink link = {IsTestWebView, ShowInTestView};
        SetAddressViewLink(link);
        m_pFrame = new CFrameWnd;      // deletes itself with its window
        ASSERT_TRUE(m_pFrame->Create(NULL, "网页", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 240)));
        g_pWebView = m_pFrame;
        m_pBar = new CAddressBar;
        m_pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_pBar->Create(m_pFrame, IDD_ADDRESS_BAR_TEST, CBRS_TOP, 5000));
        m_pBar->MoveWindow(0, 0, 560, 30);
        m_pBar->ShowWindow(SW_SHOW);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetForegroundWindow();
        theApp.m_pMainWnd = m_pFrame;
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = NULL;
        g_pWebView = NULL;
        if (m_pFrame != NULL && m_pFrame->GetSafeHwnd() != NULL)
            m_pFrame->DestroyWindow();
        SetAddressViewLink(AddressViewLink{NULL, NULL});
    }
    CEdit* Edit() { return m_pBar->GetCombo().GetEditCtrl(); }
    // Clicks into the address box and types the keys, then Enter.
    void TypeAndEnter(const std::vector<WORD>& keys)
    {
        CEdit* pEdit = Edit();
        ASSERT_NE(nullptr, pEdit);
        ASSERT_TRUE(testsupport::ClickWhenReady(pEdit->GetSafeHwnd(), [&](POINT& pt) {
            RECT rc;
            ::GetWindowRect(pEdit->GetSafeHwnd(), &rc);
            pt = testsupport::Centre(rc);
            return true;
        }, "the address box"));
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == pEdit->GetSafeHwnd(); }));
        std::vector<WORD> all = keys;
        all.push_back(VK_RETURN);
        SendKeys(all);
        ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
    }
    CFrameWnd* m_pFrame = NULL;
    CAddressBar* m_pBar = NULL;     // deleted with its window
};

} // namespace

TEST_F(AddressBarTest, TheBoxFillsTheBarRightOfTheGoControl)
{
    CAddressCombo& combo = m_pBar->GetCombo();
    ASSERT_NE((HWND)NULL, combo.GetSafeHwnd());
    EXPECT_EQ(ADDRESS_COMBO_ID, combo.GetDlgCtrlID());
    EXPECT_EQ((DWORD)(CBS_DROPDOWN | CBS_AUTOHSCROLL), combo.GetStyle() & (CBS_DROPDOWN | CBS_AUTOHSCROLL));
    CRect rcGo, rcCombo, rcClient;
    m_pBar->GetDlgItem(ADDRESS_GO_ID)->GetWindowRect(&rcGo);
    m_pBar->ScreenToClient(&rcGo);
    combo.GetWindowRect(&rcCombo);
    m_pBar->ScreenToClient(&rcCombo);
    m_pBar->GetClientRect(&rcClient);
    EXPECT_EQ(rcGo.right + 10, rcCombo.left);
    EXPECT_EQ(rcGo.top, rcCombo.top);
    EXPECT_EQ(rcClient.right - 1, rcCombo.right);
    // A wider bar: the box follows.
    m_pBar->MoveWindow(0, 0, 400, 30);
    combo.GetWindowRect(&rcCombo);
    m_pBar->ScreenToClient(&rcCombo);
    m_pBar->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.right - 1, rcCombo.right);
    EXPECT_EQ(rcGo.right + 10, rcCombo.left);
}

TEST_F(AddressBarTest, EnterAndTheGoControlShowTheAddressInTheView)
{
    TypeAndEnter({'A', 'B', VK_OEM_PERIOD, 'C', 'N'});
    ASSERT_TRUE(PumpUntil([] { return !g_shown.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"ab.cn"}, g_shown);
    // The go control, clicked for real.
    CWnd* pGo = m_pBar->GetDlgItem(ADDRESS_GO_ID);
    ASSERT_TRUE(testsupport::ClickWhenReady(pGo->GetSafeHwnd(), [&](POINT& pt) {
        RECT rc;
        ::GetWindowRect(pGo->GetSafeHwnd(), &rc);
        pt = testsupport::Centre(rc);
        return true;
    }, "the go control"));
    ASSERT_TRUE(PumpUntil([] { return g_shown.size() == 2; }));
    EXPECT_EQ("ab.cn", g_shown[1]);
}

TEST_F(AddressBarTest, AnEmptyBoxOrAParentThatIsNoWebViewShowsNothing)
{
    TypeAndEnter({});
    ASSERT_TRUE(PumpThrough());   // the Enter has been taken: what it posted has run too
    EXPECT_TRUE(g_shown.empty());
    m_pBar->SendMessage(WM_COMMAND, ADDRESS_GO_ID);
    EXPECT_TRUE(g_shown.empty());
    // The Enter of an empty box passes on; of a box whose bar has no web
    // view as parent it is taken and goes nowhere.
    MSG msg = {Edit()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_FALSE(m_pBar->GetCombo().PreTranslateMessage(&msg));
    g_pWebView = NULL;
    m_pBar->GetCombo().SetWindowText("x.cn");
    Edit()->SetWindowText("x.cn");
    EXPECT_TRUE(m_pBar->GetCombo().PreTranslateMessage(&msg));
    m_pBar->SendMessage(WM_COMMAND, ADDRESS_GO_ID);
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(AddressBarTest, TheFrameworkLeavesTheBarsControlsAlone)
{
    CWnd* pGo = m_pBar->GetDlgItem(ADDRESS_GO_ID);
    pGo->EnableWindow(FALSE);
    m_pBar->OnUpdateCmdUI(m_pFrame, TRUE);
    EXPECT_FALSE(pGo->IsWindowEnabled());
    pGo->EnableWindow(TRUE);
    m_pBar->OnUpdateCmdUI(m_pFrame, TRUE);
    EXPECT_TRUE(pGo->IsWindowEnabled());
    EXPECT_TRUE(m_pBar->GetCombo().IsWindowEnabled());
}
