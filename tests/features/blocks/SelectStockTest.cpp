// The stock selection dialog driven for real: several securities, a range
// record filled at opening, the market filter, the overlay and switch
// requests sent to the active page.
#include "BlocksTestSupport.h"
#include "features/blocks/DlgSelectStock.h"

using namespace blockstest;

namespace {

// Each test writes one system block, 银行, one user block, 我的, and the members of 自选板块. 我的 gets a
// name but no member file.
class SelectStockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        FreshBlockFolder();
        WriteDef("block.def", "[行业板块]\r\n银行=\r\n");
        // 自选板块 is not named here, yet the dialog is expected to list it ahead of 我的.
        WriteDef("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n");
        WriteBlock("自选板块", BlockBytes({KeyBytes(0x1201, "000001")}));
        // 600036 stands before 600000, against code order, so the listing of this block shows
        // whether the file's order is kept.
        WriteBlock("银行", BlockBytes({KeyBytes(0x1101, "600036"), KeyBytes(0x1101, "600000")}));
    }
    void TearDown() override { EXPECT_TRUE(PumpThrough()); }

    // Works on a bare window handle, so it serves a control found inside a modal script as well as
    // a dialog's own member.
    static std::vector<std::string> TabTexts(HWND hTabs)
    {
        std::vector<std::string> texts;
        int nCount = (int)::SendMessage(hTabs, TCM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < nCount; i++)
        {
            char sz[64] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = sz;
            item.cchTextMax = sizeof(sz);
            ::SendMessage(hTabs, TCM_GETITEMA, i, (LPARAM)&item);
            texts.push_back(sz);
        }
        return texts;
    }
};

TEST_F(SelectStockTest, SeveralSecuritiesComeBackInListOrder)
{
    FrameFixture frames;
    CPtrArray chosen;
    // A leftover entry: the count stays 1 until OK, then is 3 with 600000 at index 0, so the
    // result replaces what the array held.
    chosen.Add(NULL);
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_SEVERAL;
    dialog.m_pResultArray = &chosen;
    std::vector<std::string> tabs;
    ModalScript script;
    script.Then("选择股票", [&](HWND hDlg) {
        tabs = TabTexts(::GetDlgItem(hDlg, IDC_SS_TABS));
        SelectText(::GetDlgItem(hDlg, IDC_SS_CATEGORIES), "上证A股");
        HWND hStocks = ::GetDlgItem(hDlg, IDC_SS_STOCKS);
        EXPECT_EQ((std::vector<std::string>{"浦发银行", "白云国际机场", "招商银行"}), ListTexts(hStocks));
        // a double click chooses nothing in this mode
        ::SendMessage(hDlg, WM_USER + 10, 2, (LPARAM)Stock(0x1101, "600001"));
        EXPECT_EQ(1, chosen.GetSize());
        // Picked as 600036, 600000, 600001 but returned as 600000, 600001, 600036: the list's
        // order decides, not the order of selection. The OK that follows is posted, so this
        // handler returns before the dialog acts on it.
        SelectText(hStocks, "招商银行");
        SelectText(hStocks, "浦发银行", false);
        SelectText(hStocks, "白云国际机场", false);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ((std::vector<std::string>{"系统分类", "系统板块", "自定板块"}), tabs);
    ASSERT_EQ(3, chosen.GetSize());
    EXPECT_EQ(Stock(0x1101, "600000"), chosen[0]);
    EXPECT_EQ(Stock(0x1101, "600001"), chosen[1]);
    EXPECT_EQ(Stock(0x1101, "600036"), chosen[2]);
}

TEST_F(SelectStockTest, RangeModeDescribesTheFirstBlockBeforeAnyClick)
{
    StockInfoRecord record;
    // With this value the dialog offers the user blocks alone; the loop further down sets 0x100
    // and gets market categories instead.
    record.lKindWord = 0x300;
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_RANGE;
    dialog.m_pRecord = &record;
    // Created modeless, so the record can be checked right after opening, with no script. Mode and
    // record are set first because opening already fills the lists and the record.
    ASSERT_TRUE(dialog.Create(IDD_SELECT_STOCK, NULL));
    EXPECT_EQ(std::vector<std::string>{"自定板块"}, TabTexts(dialog.m_tabs.m_hWnd));
    EXPECT_EQ((std::vector<std::string>{"自选板块", "我的"}), ListTexts(dialog.m_categoryList.m_hWnd));
    EXPECT_EQ("自选板块", std::string((LPCSTR)record.GetName()));
    EXPECT_EQ(0x1401, record.key.wMarketType);
    // IsWindowVisible is also false when a parent is hidden, so the style bit is tested too: it is
    // clear only if the list itself is hidden.
    EXPECT_FALSE(dialog.m_stockList.IsWindowVisible() || (dialog.m_stockList.GetStyle() & WS_VISIBLE));
    // Selecting a row rewrites the record at once; no OK is involved.
    SelectText(dialog.m_categoryList.m_hWnd, "我的");
    EXPECT_EQ("我的", std::string((LPCSTR)record.GetName()));
    dialog.DestroyWindow();

    // Markets: the index categories only with the first value 0x110.
    for (long lValue : {0L, 0x110L})
    {
        // A new record for each pass, so the key checked below cannot be left from the pass
        // before.
        StockInfoRecord markets;
        markets.lValue = lValue;
        markets.lKindWord = 0x100;
        CDlgSelectStock other(NULL);
        other.m_wMode = SELECTSTOCK_MODE_RANGE;
        other.m_pRecord = &markets;
        ASSERT_TRUE(other.Create(IDD_SELECT_STOCK, NULL));
        std::vector<std::string> rows = ListTexts(other.m_categoryList.m_hWnd);
        bool bIndexes = FindText(other.m_categoryList.m_hWnd, "上证指数") >= 0 &&
                        FindText(other.m_categoryList.m_hWnd, "深证指数") >= 0;
        // For 0 the left side is false, so the pair of indexes must not be found; for 0x110 it is
        // true and both must be there. 上证A股 is expected in either pass.
        EXPECT_EQ(lValue == 0x110, bIndexes) << lValue;
        EXPECT_GE(FindText(other.m_categoryList.m_hWnd, "上证A股"), 0);
        EXPECT_NE(0, markets.key.wMarketType);
        other.DestroyWindow();
    }
}

TEST_F(SelectStockTest, HongKongFilterShowsNoBlocksAndNoOverlayIndexes)
{
    FrameFixture frames;
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_OVERLAY;
    // Set before Create, since the lists are filled on opening. The filter leaves the 系统板块 tab in
    // place with an empty tree, and the 叠加大盘 tab of an unfiltered overlay dialog is gone.
    dialog.m_nMarketFilter = 0x2000;
    ASSERT_TRUE(dialog.Create(IDD_SELECT_STOCK, NULL));
    EXPECT_EQ("叠加股票", ModalScript::WindowText(dialog.m_hWnd));
    EXPECT_EQ((std::vector<std::string>{"系统分类", "系统板块", "自定板块"}), TabTexts(dialog.m_tabs.m_hWnd));
    EXPECT_EQ(0u, dialog.m_tree.GetCount());
    EXPECT_EQ(std::vector<std::string>{"港股主板"}, ListTexts(dialog.m_categoryList.m_hWnd));
    EXPECT_EQ(std::vector<std::string>{"腾讯控股"}, ListTexts(dialog.m_stockList.m_hWnd));
    dialog.DestroyWindow();
}

TEST_F(SelectStockTest, OverlayOffersBothIndexesAndSendsTheRequestToThePageView)
{
    FrameFixture frames;
    RecordingPageView* pView = frames.AddPageView();
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_OVERLAY;
    std::vector<std::string> tabs, rows;
    int nCurrentTab = -1;
    ModalScript script;
    script.Then("叠加股票", [&](HWND hDlg) {
        HWND hTabs = ::GetDlgItem(hDlg, IDC_SS_TABS);
        tabs = TabTexts(hTabs);
        // Index 3 is the last of four tabs, 叠加大盘: overlay mode opens on it, so the two indexes are
        // listed without a tab change.
        nCurrentTab = (int)::SendMessage(hTabs, TCM_GETCURSEL, 0, 0);
        HWND hStocks = ::GetDlgItem(hDlg, IDC_SS_STOCKS);
        rows = ListTexts(hStocks);
        SelectText(hStocks, "深证成指");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ((std::vector<std::string>{"系统分类", "系统板块", "自定板块", "叠加大盘"}), tabs);
    EXPECT_EQ(3, nCurrentTab);
    EXPECT_EQ((std::vector<std::string>{"上证指数", "深证成指"}), rows);
    ASSERT_EQ(1u, pView->m_requests.size());
    EXPECT_EQ((WPARAM)0x20000, pView->m_requests[0].wParam);
    EXPECT_EQ(13, pView->m_requests[0].lCommand);
    EXPECT_EQ(pView, pView->m_requests[0].pView);
    // The row 深证成指 has to arrive as the same entry that Stock finds for its key, compared by
    // address.
    EXPECT_EQ(Stock(0x1200, "2A01"), pView->m_requests[0].pStock);
}

TEST_F(SelectStockTest, SwitchModeHandsTheKeyToTheFrame)
{
    FrameFixture frames;
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_SWITCH;
    ModalScript script;
    script.Then("选择股票", [&](HWND hDlg) {
        SelectText(::GetDlgItem(hDlg, IDC_SS_CATEGORIES), "上证A股");
        // a double click applies the security and leaves the dialog open
        ::SendMessage(hDlg, WM_USER + 10, 2, (LPARAM)Stock(0x1101, "600036"));
        SelectText(::GetDlgItem(hDlg, IDC_SS_STOCKS), "浦发银行");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // One message comes from the double click on 600036 and one from OK on 600000, recorded in
    // that order.
    ASSERT_EQ(2, frames.m_pFrame->Count(g_nMsgCompileDragData, 0x1000));
    EXPECT_TRUE(frames.m_pFrame->m_messages[0].key == Key(0x1101, "600036"));
    EXPECT_TRUE(frames.m_pFrame->m_messages[1].key == Key(0x1101, "600000"));
}

TEST_F(SelectStockTest, OneSecurityModeWritesTheKeyAndCloses)
{
    StockInfoRecord record;
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_ONE;
    dialog.m_pRecord = &record;
    ModalScript script;
    script.Then("选择股票", [&](HWND hDlg) {
        HWND hTabs = ::GetDlgItem(hDlg, IDC_SS_TABS);
        ::SendMessage(hTabs, TCM_SETCURSEL, 2, 0);
        // TCM_SETCURSEL moves the tab without notifying the parent, so the dialog would keep the
        // old lists unless TCN_SELCHANGE is sent by hand.
        NMHDR hdr = {hTabs, IDC_SS_TABS, (UINT)TCN_SELCHANGE};
        ::SendMessage(hDlg, WM_NOTIFY, IDC_SS_TABS, (LPARAM)&hdr);
        EXPECT_EQ((std::vector<std::string>{"自选板块", "我的"}), ListTexts(::GetDlgItem(hDlg, IDC_SS_CATEGORIES)));
        EXPECT_EQ(std::vector<std::string>{"平安银行"}, ListTexts(::GetDlgItem(hDlg, IDC_SS_STOCKS)));
        ::SendMessage(hDlg, WM_USER + 10, 2, (LPARAM)Stock(0x1201, "000001"));
    });
    // No OK is posted: in this mode the double click itself ends the dialog, where switch mode
    // stays open.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(record.key == Key(0x1201, "000001"));
}

// The wizard's shortcut entry (typed "9": "9  快捷键") chooses no
// security: the dialog stays open for one.
TEST_F(SelectStockTest, AWizardShortcutLeavesTheDialogOpen)
{
    FrameFixture frames;
    StockInfoRecord record;
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_ONE;
    dialog.m_pRecord = &record;
    bool bOpenAfterShortcut = false;
    ModalScript script;
    script.Then("选择股票", [&](HWND hDlg) {
        DragDataParam shortcut;
        strcpy(shortcut.szText, "9");
        ::SendMessage(hDlg, g_nMsgCompileDragData, 0x1000, (LPARAM)&shortcut);
        // IsWindow alone would say little, because DoModal destroys a closing dialog only after
        // the message that ended it has returned.
        bOpenAfterShortcut = ::IsWindow(hDlg) && ::IsWindowVisible(hDlg);
        DragDataParam security;
        security.key = Key(0x1101, "600036");
        ::SendMessage(hDlg, g_nMsgCompileDragData, 0x1000, (LPARAM)&security);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bOpenAfterShortcut);
    EXPECT_TRUE(record.key == Key(0x1101, "600036"));
}

TEST_F(SelectStockTest, SystemBlockTabShowsTheTreeAndItsFirstBlock)
{
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_SWITCH;
    ASSERT_TRUE(dialog.Create(IDD_SELECT_STOCK, NULL));
    dialog.m_tabs.SetCurSel(1);
    NMHDR hdr = {dialog.m_tabs.m_hWnd, IDC_SS_TABS, (UINT)TCN_SELCHANGE};
    dialog.SendMessage(WM_NOTIFY, IDC_SS_TABS, (LPARAM)&hdr);
    // Styles are read rather than IsWindowVisible, whose answer also depends on the dialog being
    // shown.
    EXPECT_TRUE(dialog.m_tree.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog.m_categoryList.GetStyle() & WS_VISIBLE);
    HTREEITEM hRoot = dialog.m_tree.GetRootItem();
    ASSERT_TRUE(hRoot != NULL);
    EXPECT_EQ("行业板块", std::string((LPCSTR)dialog.m_tree.GetItemText(hRoot)));
    // The members of 银行 in the order of its file, 600036 first.
    EXPECT_EQ((std::vector<std::string>{"招商银行", "浦发银行"}), ListTexts(dialog.m_stockList.m_hWnd));
    dialog.DestroyWindow();
}

} // namespace
