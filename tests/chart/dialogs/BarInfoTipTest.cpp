// The bar information tip run for real: the event row's text, the news
// rows before the event row, the popup showing half a second after its
// data (not before), a bar without flags hiding it, Esc hiding it and a
// letter key going on to the active page frame's page view.
#include "controls/ControlsTest.h"
#include "base/AddressField.h"
#include "base/KLineRecord.h"
#include "base/NodeList.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/pageview/DlgBarInfoTip.h"
#include "controls/KitPageLink.h"
#include "controls/KqListBoxItem.h"
#include "datastore/ExRights.h"
#include <string>
#include <vector>

namespace {

// Reads the rows through the pointers stored as the list's item data and copies each text, so the
// result stays valid after the list is refilled. A row without an item becomes "?", which shows up
// as a mismatch instead of a crash.
std::vector<std::string> Rows(CDlgBarInfoTip& tip)
{
    std::vector<std::string> rows;
    HWND hList = ::GetDlgItem(tip.m_hWnd, IDC_BAR_INFO_ROWS);
    const int n = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
    {
        const KqListBoxItem* p = (const KqListBoxItem*)::SendMessage(hList, LB_GETITEMDATA, i, 0);
        rows.push_back(p != NULL ? std::string((LPCSTR)p->strText) : "?");
    }
    return rows;
}

// The amounts are per share, while the row's text speaks of ten shares: fBonus 0.3 is shown as
// 3.000.
ExRightsRecord Event(long lDate, float fBonus, float fRights, float fPrice, float fDividend)
{
    ExRightsRecord e;
    MakeExRightsRecord(e, lDate, fBonus, fRights, fPrice, fDividend);
    return e;
}

// An information record with its title at byte 11.
std::vector<char> NewsItem(const char* pszTitle)
{
    std::vector<char> item(256, 0);
    // At most 63 characters go to bytes 11 to 73. The buffer was filled with zeros, so byte 74
    // ends even a title that strncpy cuts off.
    strncpy(&item[11], pszTitle, 63);
    return item;
}

// A page view stand-in that notes the keys it gets, and the link that names it.
class KeyView : public CWnd
{
public:
    std::vector<std::pair<UINT, LPARAM>> keys;
protected:
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The key is noted first and then still goes through CWnd's normal handling.
        if (nMsg == WM_KEYDOWN)
            keys.push_back({(UINT)wParam, lParam});
        return CWnd::WindowProc(nMsg, wParam, lParam);
    }
};

class ViewLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = NULL;
    CWnd* pView = NULL;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
};

// Plays the part of the message loop for one key: the top-level window gets it in
// PreTranslateMessage, and only a key it does not take is dispatched to the target.
// FromHandlePermanent finds just windows that have a lasting CWnd object, so any other root leads
// straight to the dispatch. lParam stays 0.
void Key(HWND hWnd, UINT nKey)
{
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = nKey;
    CWnd* pTip = CWnd::FromHandlePermanent(::GetAncestor(hWnd, GA_ROOT));
    if (pTip == NULL || !pTip->PreTranslateMessage(&msg))
        ::DispatchMessage(&msg);
}

} // namespace

TEST(BarInfoTip, TheEventRowSaysWhatEachTenSharesGet)
{
    // Share counts and the dividend are multiplied by ten (0.15 becomes 1.500) but the rights
    // price is not (8.5 stays 8.500). Parts that are 0 are left out, and a price without a rights
    // amount still gets its own text.
    struct Case
    {
        ExRightsRecord event;
        const char* pszText;
    } cases[] = {
        {Event(20080705, 0.3f, 0, 0, 0.15f), "07月05日除权(每十股:送3.000股,红利1.500元)"},
        {Event(20080312, 0, 0, 8.5f, 0), "03月12日除权(每十股:配股价8.500)"},
        {Event(20080312, 0, 0.2f, 8.5f, 0), "03月12日除权(每十股:配2.000股,配股价8.500)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pszText, std::string(CDlgBarInfoTip::FormatEvent(c.event)));
}

TEST(BarInfoTip, NewsRowsComeFirstAndThePopupShowsHalfASecondLater)
{
    CDlgBarInfoTip tip(NULL);
    ASSERT_NE(nullptr, tip.m_hWnd);
    ExRightsRecord event = Event(20080705, 0.3f, 0, 0, 0.15f);
    std::vector<char> a = NewsItem("公司公告一"), b = NewsItem("研究报告二  ");   // the row is trimmed
    // The array holds bare pointers into a and b, so both vectors must stay alive and unchanged
    // while the tip can read them.
    CPtrArray news;
    news.Add(a.data());
    news.Add(b.data());
    // The bar's link: node 0 the news, node 1 the event.
    CNodeList head;
    head.AppendNodes(2);
    head.GetNode(0)->m_pData = &news;
    head.GetNode(1)->m_pData = &event;
    KLineRecord bar = {};
    bar.dwTime = 20080705;
    bar.wFlags = 0x2081;
    // The bar keeps the address in a 32-bit field. Here it leads to the node list; the Esc test,
    // with flags 0x80, puts the address of the event itself there.
    bar.dwLink = AddressToField32(&head);
    // Taken before SetData, so the measured wait can only come out longer than the real delay,
    // never shorter.
    const DWORD dwStart = ::GetTickCount();
    tip.SetData(&bar, 7, NULL);
    EXPECT_FALSE(tip.IsWindowVisible()) << "not at once";
    // The rows are filled while the popup is still hidden. Numbering starts again at 1 for the
    // event after news rows 1 and 2, and the second title has lost its trailing spaces.
    EXPECT_EQ((std::vector<std::string>{"1、公司公告一", "2、研究报告二", "1、07月05日除权(每十股:送3.000股,红利1.500元)"}),
              Rows(tip));
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }));
    // 450 instead of 500 leaves room for the coarse steps of GetTickCount; the unsigned difference
    // also holds across a wrap of the counter.
    EXPECT_GE(::GetTickCount() - dwStart, 450u);
    EXPECT_EQ(0, (int)::SendDlgItemMessage(tip.m_hWnd, IDC_BAR_INFO_ROWS, LB_GETCURSEL, 0, 0));

    // A bar without flags hides it.
    KLineRecord plain = {};
    // Hiding happens inside the call: the check that follows pumps no messages.
    tip.SetData(&plain, 8, NULL);
    EXPECT_FALSE(tip.IsWindowVisible());
    // Released only after the tip has been given the plain bar, so it no longer works with the one
    // whose field led to head.
    ReleaseAddressField32(&head);
    tip.DestroyWindow();
}

TEST(BarInfoTip, EscHidesItAndALetterGoesToThePageView)
{
    // MFC's CFrameWnd deletes itself when its window is destroyed, so it is made with new and gets
    // no delete; the view is a plain CWnd on the stack and does not.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "页面", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    KeyView view;
    ASSERT_TRUE(view.Create(NULL, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, 1));
    ViewLink link;
    link.pFrame = pFrame;
    link.pView = &view;
    // The link is a global pointer to an object on this test's stack, so it is taken back before
    // the test ends.
    SetKitPageLink(&link);

    CDlgBarInfoTip tip(NULL);
    ExRightsRecord event = Event(20080312, 0, 0, 8.5f, 0);
    KLineRecord bar = {};
    bar.wFlags = 0x80;
    bar.dwLink = AddressToField32(&event);
    tip.SetData(&bar, 1, NULL);
    // The popup must be on screen before the keys come, or the check that Esc hides it would prove
    // nothing.
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }));
    HWND hList = ::GetDlgItem(tip.m_hWnd, IDC_BAR_INFO_ROWS);
    Key(hList, 'A');
    ASSERT_EQ(1u, view.keys.size());
    EXPECT_EQ((UINT)'A', view.keys[0].first);
    // Key sent lParam 0, yet the view sees a high word of 0xFFFF: the tip builds its own message
    // for the view instead of handing on the one it got.
    EXPECT_EQ(MAKELPARAM(0, 0xFFFF), view.keys[0].second);
    EXPECT_TRUE(tip.IsWindowVisible());
    Key(hList, VK_ESCAPE);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(1u, view.keys.size()) << "Esc stays with the popup";

    SetKitPageLink(NULL);
    ReleaseAddressField32(&event);
    tip.DestroyWindow();
    view.DestroyWindow();
    pFrame->DestroyWindow();
}
