// The data window of a chart page (rows laid out from the page flags, filled
// and sized by the values, handed to a relay window instead of painted) and
// the view host's stand-by table.
#include "chart/side/DrawRBasicInfo.h"
#include "chart/side/DrawRDataWindow.h"
#include "base/RegisteredMessages.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {

// Copies the labels into standard strings, so that a whole list can be compared and printed at
// once.
std::vector<std::string> Labels(const CDrawRDataWindow& window)
{
    std::vector<std::string> out;
    for (int i = 0; i < window.GetLabelNames().GetSize(); i++)
        out.push_back((LPCSTR)window.GetLabelNames()[i]);
    return out;
}

// A window of this process that keeps the last "Compile Data" text.
std::string s_strReceived;
WPARAM s_wLength = 0;
// Takes the text while the sender is still inside its call. The pointer in lParam is the sender's,
// so the text is copied and not kept by address.
LRESULT CALLBACK RelayProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A registered message number of 0 means that registration failed; 0 is also WM_NULL, which
    // must not be taken for data.
    if (nMsg == g_nMsgCompileData && g_nMsgCompileData != 0)
    {
        s_wLength = wParam;
        s_strReceived = (const char*)lParam;
        return 1;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

HWND s_hRelay = NULL;
// The relay hook is a function pointer, so the handle is handed out through this plain function.
HWND RelaySource() { return s_hRelay; }

HWND MakeRelayWindow()
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = RelayProc;
    wc.lpszClassName = "SideRelayTest";
    ::RegisterClassA(&wc);
    // Created without WS_VISIBLE, so it stays off the screen.
    return ::CreateWindowExA(0, "SideRelayTest", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
}

// Undoes the relay when the test ends, also when an ASSERT leaves it early. The hook is cleared
// before the window is destroyed, so no Fill can be led to a dead handle.
struct RelayGuard
{
    ~RelayGuard()
    {
        g_pfnDataWindowRelay = NULL;
        if (s_hRelay != NULL)
            ::DestroyWindow(s_hRelay);
        s_hRelay = NULL;
    }
};

} // namespace

// Compares the complete label list, in order, for each combination of flags. Bits change the set
// together: 4 alone has 成交 and 金额, while 0x144 has neither.
TEST(DataWindow, RowsFollowThePageFlags)
{
    AddMarkets();
    struct Case
    {
        int nFlags;
        std::vector<std::string> labels;
    } cases[] = {
        {4, {"日期", "开盘", "最高", "最低", "收盘", "成交", "金额", "涨跌", "换手", "振幅", "数值"}},
        {0, {"日期", "指数", "涨跌", "手数"}},
        {3, {"日期", "时间", "最新", "涨跌", "均价", "成交"}},
        {0x40, {"日期", "时间", "最新", "涨跌    ", "跳动量"}},
        {0x80, {"日期", "市值", "净值", "成本", "利率"}},
        {0x144, {"日期", "开盘", "最高", "最低", "收盘", "涨跌", "振幅", "数值"}},
        {0x110, {"日期", "开盘", "最高", "最低", "收盘", "成交", "总持", "涨跌", "净值", "振幅", "数值"}},
        {0x102, {"日期", "时间", "最新", "涨跌", "均价", "手数", "总持"}},
    };
    for (const Case& c : cases)
    {
        CDrawRDataWindow window;
        const int nRows = window.BuildFields(c.nFlags, NULL);
        EXPECT_EQ(c.labels, Labels(window)) << "flags " << c.nFlags;
        // Each label takes two cells, one for itself and one for its value; the 4 labels of flags
        // 0 give 8 rows.
        EXPECT_EQ((int)c.labels.size() * 2, nRows);
        EXPECT_EQ(nRows, window.GetRowCount());
        EXPECT_EQ(c.nFlags, window.GetPageFlags());
    }
}

TEST(DataWindow, FillWritesValueRowsAndSizesToTheWidest)
{
    AddMarkets();
    CDrawRDataWindow window;
    window.BuildFields(4, NULL);
    EXPECT_FALSE(window.IsVisible());     // hidden until its page shows it
    CRect rect(100, 10, 300, 400);
    window.SetRect(&rect, NULL);
    CStringArray values;
    values.Add("20261211");
    values.Add("+12.50");
    // Two values for eleven labels are enough; the rest have none.
    window.Fill(values, NULL);
    // Values sit at the odd indexes: value n goes to cell 2n + 1, so the second one is in cell 3.
    // The even cells are the label rows and have no cell text of their own.
    EXPECT_STREQ("20261211", window.GetCellText(1));
    EXPECT_STREQ("+12.50", window.GetCellText(3));
    EXPECT_STREQ("", window.GetCellText(0));
    CRect after;
    window.GetRect(&after);
    EXPECT_EQ(100, after.left);          // the left edge stays
    // The rectangle was 200 wide and shrinks to the widest text.
    EXPECT_LT(after.Width(), 200);

    // Right-edge placement with the right-hand option keeps the right edge.
    CDrawRDataWindow right;
    right.BuildFields(4, NULL);
    right.m_lSide |= CDrawRDataWindow::SIDE_RIGHT_EDGE;
    right.SetRect(&rect, NULL);
    // The page style is shared by the whole process, so it is saved here and put back before the
    // checks. The right edge is kept when both this style bit and SIDE_RIGHT_EDGE are set.
    const long lOld = GetDisplaySettings()->GetPageStyle().m_nStyleId;
    GetDisplaySettings()->GetPageStyle().m_nStyleId |= 0x100000;
    right.Fill(values, NULL);
    GetDisplaySettings()->GetPageStyle().m_nStyleId = lOld;
    right.GetRect(&after);
    EXPECT_EQ(300, after.right);
    EXPECT_GT(after.left, 100);

    // Keys do nothing.
    EXPECT_EQ(0, window.OnKeyDown(VK_DOWN, 1, 0, NULL));
}

// With a relay window in place, Fill sends the text there and leaves its own cells empty.
TEST(DataWindow, RelayGetsLabelValuePairsOnlyInThisProcess)
{
    AddMarkets();
    RelayGuard guard;
    s_hRelay = MakeRelayWindow();
    ASSERT_TRUE(s_hRelay != NULL);
    g_pfnDataWindowRelay = RelaySource;
    CDrawRDataWindow window;
    window.BuildFields(0, NULL);          // 日期, 指数, 涨跌, 手数
    CRect rect(0, 0, 120, 200);
    window.SetRect(&rect, NULL);
    CStringArray values;
    values.Add("20261211");
    values.Add("3001.20");
    s_strReceived.clear();
    window.Fill(values, NULL);
    // Only labels that have a value are sent, so 涨跌 and 手数 are missing.
    EXPECT_EQ("|日期=20261211|指数=3001.20", s_strReceived);
    // wParam carries the length in bytes, without the closing zero.
    EXPECT_EQ(s_strReceived.size(), (size_t)s_wLength);
    CRect after;
    window.GetRect(&after);
    // The window gives up its area while the relay shows the data.
    EXPECT_TRUE(after.IsRectEmpty());
    EXPECT_STREQ("", window.GetCellText(1));     // nothing written or painted

    // A window of another process never gets the pointer.
    EXPECT_FALSE(CDrawRDataWindow::SendToRelay(::GetDesktopWindow(), "x"));
    EXPECT_FALSE(CDrawRDataWindow::SendToRelay(NULL, "x"));
    EXPECT_TRUE(CDrawRDataWindow::SendToRelay(s_hRelay, "x"));
}

TEST(DataWindow, MadeForAPageSideTableSlot)
{
    AddMarkets();
    SideHost host;
    // Side 4 must set the right-edge bit; side 1, further down, is stored unchanged. The caller
    // owns the new table.
    std::unique_ptr<CKqDrawObj> pObject(CreateDataWindowTable(&host, 4));
    CDrawRDataWindow* pWindow = dynamic_cast<CDrawRDataWindow*>(pObject.get());
    ASSERT_NE(nullptr, pWindow);
    EXPECT_EQ(&host, pWindow->GetView());
    EXPECT_NE(0, pWindow->m_lSide & CDrawRDataWindow::SIDE_RIGHT_EDGE);
    EXPECT_FALSE(pWindow->IsVisible());
    std::unique_ptr<CKqDrawObj> pLeft(CreateDataWindowTable(&host, 1));
    EXPECT_EQ(1, static_cast<CDrawRDataWindow*>(pLeft.get())->m_lSide);
}

TEST(BasicInfo, MadeByNameAndRegisteredWithItsView)
{
    AddMarkets();
    CRuntimeClass* pClass = RUNTIME_CLASS(CDrawRBasicInfo);
    // The object is made through its runtime class, without naming the constructor, which needs
    // the class to be dynamically creatable.
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    ASSERT_TRUE(pObject != NULL);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CDrawRTable)));
    CDrawRBasicInfo* pInfo = static_cast<CDrawRBasicInfo*>(pObject.get());
    // Without a view nothing is registered and the result is 0.
    EXPECT_EQ(0, pInfo->RegisterWithView(NULL, 1));
    SideHost host;
    EXPECT_EQ(1, pInfo->RegisterWithView(&host, 1));
    EXPECT_EQ(&host, pInfo->GetView());
    EXPECT_TRUE(host.IsRegistered(pInfo));
    // The host is declared after the table and so is destroyed first; the table is taken out while
    // both still exist.
    host.RemoveFigure(pInfo);
}
