// The page title strip: the title text, its painting, the data tips over
// the analysis fields, keystrokes for the active page view, commands
// offered to the owner first, the field helpers and the menu update.
#include "controls/ControlsTest.h"
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "controls/KqDataTip.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "market/MarketTestData.h"
#include "market/PimMain.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "fw/ClientDC.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"

#include <vector>

CONTROLS_TEST_APP()

namespace {

// The owner view: answers the offered commands with a set value.
class COwnerWnd : public CWnd
{
public:
    // Zero declines an offered command and lets the strip handle it itself; a nonzero answer means
    // the owner has taken it.
    LRESULT lAnswer = 0;
    std::vector<UINT> offered;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Caught ahead of the message map. The number is recorded whatever the answer will be, so
        // a test can tell a declined offer from one that was never made.
        if (message == WM_SUPERTITLE_OFFER_COMMAND)
        {
            offered.push_back((UINT)wParam);
            return lAnswer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A strip with a handler of its own for the "市场" button.
class CCountingTitle : public CSuperTitle
{
public:
    CCountingTitle(CWnd* pParent, UINT nTemplate) : CSuperTitle(pParent, nTemplate, 1) {}
    int nMarketClicks = 0;
    afx_msg void OnMarket() { ++nMarketClicks; }
    DECLARE_MESSAGE_MAP()
};
// Naming CSuperTitle as the base map keeps the strip's own handlers working; only the one button
// is added here.
BEGIN_MESSAGE_MAP(CCountingTitle, CSuperTitle)
    ON_COMMAND(IDC_TITLE_MARKET, OnMarket)
END_MESSAGE_MAP()

class CKeyView : public CView
{
    DECLARE_DYNCREATE(CKeyView)
public:
    // Key-down and character messages share one list, so it also shows the order in which they
    // arrived.
    std::vector<UINT> keys;
    int nFocusGained = 0;   // WM_SETFOCUS seen (another test's window may take the focus away again)
    virtual void OnDraw(CDC*) {}
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Only counted: the message still goes on to CView below, unlike the keys, which end here.
        if (message == WM_SETFOCUS)
            nFocusGained++;
        if (message == WM_KEYDOWN || message == WM_CHAR)
        {
            keys.push_back((UINT)wParam);
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CKeyView, CView)

class TestLink : public CKitPageLink
{
public:
    // The tests set these two to choose what the strip finds when it asks for the active page.
    // Null stands for no active frame or view.
    CFrameWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    CView* pMadeActive = nullptr;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
    // Only notes the view and activates nothing, so the strip's request can be checked without a
    // real frame window.
    void SetActiveView(CFrameWnd*, CView* p) override { pMadeActive = p; }
};

// The menu update's target: counts the updates and disables 502.
class CUpdateTarget : public CCmdTarget
{
public:
    std::vector<UINT> updated;
    afx_msg void OnUpdate(CCmdUI* pCmdUI)
    {
        updated.push_back(pCmdUI->m_nID);
        // Disabling one item makes the effect visible in the menu itself, as a grayed state, and
        // not only in the list.
        pCmdUI->Enable(pCmdUI->m_nID != 502);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
    ON_UPDATE_COMMAND_UI_RANGE(500, 510, OnUpdate)
END_MESSAGE_MAP()

StockKey Key(WORD wType, const char* pszCode)
{
    // The zeroed key pads short codes: "TT01" becomes four characters followed by zero bytes. At
    // most six characters are copied, and never the terminator.
    StockKey key = {};
    key.wMarketType = wType;
    memcpy(key.szCode, pszCode, std::min<size_t>(strlen(pszCode), 6));
    return key;
}

COLORREF ItemColor(short nId)
{
    // The item is used without a check, so its id must be among the display settings that
    // SetUpTestSuite() has made sure of.
    return GetDisplaySettings()->FindColorItem(nId)->m_crColor;
}

class TitleStrip : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Settings and market tables are global and outlive this suite, so both are created only
        // if they are not there yet. The settings must come first, as the market check below may
        // return early.
        if (GetDisplaySettings()->FindFontItem(2004) == NULL)
            GetDisplaySettings()->InitDefaultItems();
        if (GetMarketTableOfType(0x4B00) != NULL)
            return;
        // Note the two numbers: the table is found under the market type 0x4B00, while its stocks,
        // and the keys the tests build, carry the sub-market 0x4B01.
        std::vector<SubMarketInfo> infos = {markettest::MakeSub("测", 0x4B01, 0, 3, 100, 2)};
        std::vector<MarketStockRecord> stocks = {markettest::MakeStock("测试股", 0x4B01, "TT01"),
                                                 markettest::MakeStock("另一股", 0x4B01, "TT02  ")};
        std::string strBlock = markettest::MakeMarketBlock("test", 0x4B00, 20240102, 1, infos, stocks);
        MarketTable* pTable = NULL;
        BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    }
    void SetUp() override
    {
        // The owner must be visible itself, since IsWindowVisible() on the strip also looks at its
        // parents. WS_CLIPCHILDREN keeps the owner's white background from being painted over the
        // strip whose pixels are read.
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                     "页面", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 900, 300), NULL, 0));
    }
    void TearDown() override
    {
        // The window goes while the link is still installed. The global pointer is then cleared
        // because m_link dies with the fixture.
        m_owner.DestroyWindow();
        SetKitPageLink(NULL);
    }
    COLORREF PixelAt(CWnd* pWnd, int x, int y)
    {
        pWnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        CDC* pDC = pWnd->GetDC();
        COLORREF cr = pDC->GetPixel(x, y);
        pWnd->ReleaseDC(pDC);
        return cr;
    }

    TestLink m_link;
    COwnerWnd m_owner;
};

} // namespace

TEST_F(TitleStrip, CreatedVisibleTwoTextLinesHigh)
{
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE, 1);
    ASSERT_NE(nullptr, title.m_hWnd);
    EXPECT_TRUE(title.IsWindowVisible());
    EXPECT_EQ(&m_owner, title.GetParent());
    CClientDC dc(&title);
    // The expected height is measured with font item 2004 instead of being written down, so it
    // follows the configured font. The old font is put back before the DC goes away.
    CFont* pOld = dc.SelectObject(GetDisplaySettings()->FindFontItem(2004)->GetFont());
    const int cyText = dc.GetTextExtent("A", 1).cy;
    dc.SelectObject(pOld);
    CRect rc;
    SIZE total = {0, 7};
    // The height is added to what the caller passes in. For a text 16 pixels high the rectangle is
    // 32 high and total.cy goes from 7 to 39.
    EXPECT_EQ(0, title.GetTitleRect(&rc, &total));
    EXPECT_EQ(2 * cyText, rc.Height());
    EXPECT_EQ(7 + 2 * cyText, total.cy);
}

TEST_F(TitleStrip, TitleNamesAKnownSecurity)
{
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE, 1);
    const StockKey known = Key(0x4B01, "TT01");
    const StockKey unknown = Key(0x4B01, "ZZ99");
    // One strip runs through the cases in turn. The unknown key comes after the known one, so a
    // security name left over from the previous call would be noticed.
    struct Case
    {
        const StockKey* pKey;
        const char* expected;
    } cases[] = {
        { NULL, "选股结果" },
        { &known, "测试股[TT01]-选股结果" },
        { &unknown, "选股结果" },
    };
    for (const Case& c : cases)
    {
        title.SetTitle("选股结果", c.pKey);
        EXPECT_EQ(CString(c.expected), title.GetTitle());
    }
}

TEST_F(TitleStrip, PaintsTheTitleOverTheBackground)
{
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE, 1);
    title.MoveWindow(0, 0, 400, 30);
    const COLORREF crBack = ItemColor(4);
    const COLORREF crText = ItemColor(6);
    // If both items had the same colour, neither of the counts below would prove anything.
    ASSERT_NE(crBack, crText);
    auto count = [&](COLORREF cr) {
        // RDW_UPDATENOW paints before the call returns, so the pixels read next are those of the
        // title just set.
        title.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        CDC* pDC = title.GetDC();
        int n = 0;
        // Each column but only every second row is sampled, which gives 400 * 15 = 6000 points for
        // the 400 x 30 strip.
        for (int x = 0; x < 400; x += 1)
            for (int y = 0; y < 30; y += 2)
                n += pDC->GetPixel(x, y) == cr ? 1 : 0;
        title.ReleaseDC(pDC);
        return n;
    };
    title.SetTitle(CString(), NULL);
    EXPECT_EQ(400 * 15, count(crBack)) << "an empty title paints only the background";
    title.SetTitle("指标排序", NULL);
    EXPECT_GT(count(crText), 10);
}

TEST_F(TitleStrip, AnalysisFieldsShowTheirTextAsADataTip)
{
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE_ANALYSIS, 1);
    title.MoveWindow(0, 0, 900, 24);
    CWnd* pRange = title.GetDlgItem(IDC_TITLE_RANGE_TEXT);
    ASSERT_NE(nullptr, pRange);
    title.SetItemText(IDC_TITLE_RANGE_TEXT, "上证A股,深证A股,中小企业板");
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(nullptr, pTip);
    // The tip object is shared with the other tests, so its text is emptied first; otherwise an
    // old one could pass for a new one.
    pTip->SetTipText(CString());
    CRect rc;
    // WM_MOUSEMOVE carries client coordinates of the strip, so the field's screen rectangle is
    // converted before a point three pixels inside its corner is used.
    pRange->GetWindowRect(&rc);
    title.ScreenToClient(&rc);
    title.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 3, rc.top + 3));
    EXPECT_EQ(CString("上证A股,深证A股,中小企业板"), pTip->GetText());

    // Outside the fields nothing changes.
    pTip->SetTipText(CString());
    title.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.right + 400, rc.top + 3));
    EXPECT_EQ(CString(), pTip->GetText());
    ShowDataTipText(0, 0, CString(), CString(), 0, NULL, TRUE);
}

TEST_F(TitleStrip, TheDateFieldHoldsTheLongestPeriodText)
{
    // An interval report's period, both dates with two-digit months and
    // days, drawn in the field's own font, ends inside the field, and the
    // field ends before the next button.
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE_ANALYSIS, 1);
    title.MoveWindow(0, 0, 1600, 24);
    CWnd* pDate = title.GetDlgItem(IDC_TITLE_DATE_TEXT);
    ASSERT_NE(nullptr, pDate);
    const CString strText = "时间：从2026年11月11日 到 2026年12月11日";
    CClientDC dc(pDate);
    CFont* pOld = dc.SelectObject(pDate->GetFont());
    const CSize size = dc.GetTextExtent(strText, strText.GetLength());
    dc.SelectObject(pOld);
    CRect rcDate;
    pDate->GetClientRect(&rcDate);
    EXPECT_LE(size.cx, rcDate.Width());
    for (UINT nNext : {IDC_TITLE_ADD, IDC_TITLE_INFO_TEXT})
    {
        CRect rcField, rcNext;
        pDate->GetWindowRect(&rcField);
        title.GetDlgItem(nNext)->GetWindowRect(&rcNext);
        // The right edge is exclusive, so equal values mean that the fields touch without
        // overlapping.
        EXPECT_LE(rcField.right, rcNext.left) << nNext;
    }
}

TEST_F(TitleStrip, ThePlainTemplateNeverShowsATip)
{
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE, 1);
    title.MoveWindow(0, 0, 600, 24);
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(nullptr, pTip);
    pTip->SetTipText(CString());
    // Thirty points, x = 0 to 580, at a fixed height of 8. None of them may set a tip text.
    for (int x = 0; x < 600; x += 20)
        title.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 8));
    EXPECT_EQ(CString(), pTip->GetText());
}

TEST_F(TitleStrip, KeystrokesGoToTheActivePageView)
{
    // Never given a window; the link only has to return a pointer that is not null.
    CFrameWnd frame;
    // Allocated with new because an MFC view deletes itself once its window is destroyed, so the
    // DestroyWindow() at the end also frees it.
    CKeyView* pView = new CKeyView;
    ASSERT_TRUE(pView->Create(NULL, "view", WS_CHILD | WS_VISIBLE, CRect(0, 40, 300, 200), &m_owner, 5, NULL));
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE_ANALYSIS, 1);
    m_link.pFrame = &frame;
    m_link.pView = pView;
    // Creating the windows may already have moved the focus; from here on only changes during the
    // forwarding count.
    pView->nFocusGained = 0;
    // Posted, not sent, so that the keys pass through the message loop as real keystrokes do.
    title.PostMessage(WM_KEYDOWN, 'A', 0);
    title.PostMessage(WM_CHAR, 'a', 0);
    EXPECT_TRUE(PumpUntil([&] { return pView->keys.size() >= 2; }));
    ASSERT_EQ(2u, pView->keys.size());
    EXPECT_EQ((UINT)'A', pView->keys[0]);
    EXPECT_EQ(pView, m_link.pMadeActive);
    EXPECT_GE(pView->nFocusGained, 1);

    // Without an active page view the strip keeps the key.
    m_link.pView = nullptr;
    title.PostMessage(WM_KEYDOWN, 'B', 0);
    ASSERT_TRUE(PumpThrough());   // the key posted before the queue's marker has been handled
    EXPECT_EQ(2u, pView->keys.size());
    // m_link outlives this function's local frame, so its pointer must not be left behind.
    m_link.pFrame = nullptr;
    frame.m_hWnd = NULL;
    pView->DestroyWindow();
}

TEST_F(TitleStrip, CommandsAreOfferedToTheOwnerFirst)
{
    CCountingTitle title(&m_owner, IDD_SUPER_TITLE_ANALYSIS);
    // The same parameters a real button click sends: the control's id in the low word, the
    // notification in the high word and the button's handle in lParam.
    const WPARAM click = MAKEWPARAM(IDC_TITLE_MARKET, BN_CLICKED);
    HWND hButton = ::GetDlgItem(title.m_hWnd, IDC_TITLE_MARKET);
    m_owner.lAnswer = 1;
    title.SendMessage(WM_COMMAND, click, (LPARAM)hButton);
    EXPECT_EQ(0, title.nMarketClicks) << "the owner took it";
    ASSERT_EQ(1u, m_owner.offered.size());
    EXPECT_EQ((UINT)IDC_TITLE_MARKET, m_owner.offered[0]);
    m_owner.lAnswer = 0;
    title.SendMessage(WM_COMMAND, click, (LPARAM)hButton);
    // The declined offer falls through to the message map, so the handler runs once. The owner was
    // asked both times, which makes two offers.
    EXPECT_EQ(1, title.nMarketClicks);
    EXPECT_EQ(2u, m_owner.offered.size());
}

TEST_F(TitleStrip, FieldHelpers)
{
    CSuperTitle title(&m_owner, IDD_SUPER_TITLE_ANALYSIS, 1);
    // The result is the earlier visibility, as with ShowWindow(): 0 for hidden, then 1 on the next
    // call because this one showed the button. A missing child also gives 0, so 0 alone does not
    // prove that a field exists.
    EXPECT_EQ(0, title.ShowItem(IDC_TITLE_MARKET, SW_SHOW)) << "hidden in the template";
    EXPECT_EQ(1, title.ShowItem(IDC_TITLE_MARKET, SW_HIDE));
    EXPECT_EQ(0, title.ShowItem(4711, SW_SHOW)) << "no such child";
    EXPECT_EQ(1, title.ShowItem(IDC_TITLE_RANGE_TEXT, SW_SHOW));
    title.SetItemWidth(IDC_TITLE_DATE_TEXT, 77, 0);
    CRect rc;
    title.GetDlgItem(IDC_TITLE_DATE_TEXT)->GetWindowRect(&rc);
    EXPECT_EQ(77, rc.Width());
    title.SetItemText(IDC_TITLE_INFO_TEXT, "共 12 个");
    CString strText;
    title.GetDlgItem(IDC_TITLE_INFO_TEXT)->GetWindowText(strText);
    EXPECT_EQ(CString("共 12 个"), strText);
    title.SetItemText(4711, "none");   // a missing child is passed over
}

TEST_F(TitleStrip, MenuUpdateRunsTheItemsAndSubmenus)
{
    CMenu menu, sub;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 503, "c");
    menu.AppendMenu(MF_STRING, 501, "a");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    // Detach() hands the handle over to the parent menu. Otherwise the destructor of sub would
    // destroy a menu still in use; now DestroyMenu() on the parent takes the submenu with it.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "sub");
    menu.AppendMenu(MF_STRING, 502, "b");

    CUpdateTarget target;
    UpdateMenuCmdUI(&menu, &target, FALSE);
    // With FALSE only 502, the item behind the submenu, reaches the target; 501 and 503 are left
    // alone.
    EXPECT_EQ(std::vector<UINT>({502}), target.updated);
    EXPECT_TRUE(menu.GetMenuState(502, MF_BYCOMMAND) & MF_GRAYED);

    target.updated.clear();
    UpdateMenuCmdUI(&menu, &target, TRUE);
    // The submenu stands before 502, yet 503 comes last: the menu's own items are updated first
    // and the submenus after them.
    EXPECT_EQ(std::vector<UINT>({501, 502, 503}), target.updated);
    // A null target or a null menu has to be tolerated. Nothing is compared here; the calls only
    // have to return.
    UpdateMenuCmdUI(&menu, NULL, TRUE);
    UpdateMenuCmdUI(NULL, &target, TRUE);
    menu.DestroyMenu();
}
