// The split information bar (dock-bar kind 4097), requested from a page
// frame's dock-bar cache: its tabbed information view with the tabs
// 信息地雷 and 分类资料 and the buttons "^" and "操", the extra pages of
// [InfoTabPage], the quote view's security shown in it, and the tip of a
// cut browser tab caption.
#include "InfoAdvanceFixture.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "chart/views/ViewQuote.h"
#include "info/advanced/DialogBarBaseEx.h"
#include "info/advanced/PimSplitViewInfo.h"
#include "info/trees/ViewInfo.h"
#include "toolbars/DockBarCache.h"
#include "controls/KqDataTip.h"
#include "info/webview/KqIEView.h"
#include "pages/CoolTabItem.h"

using namespace infoadvancetest;

namespace {

struct TabOfBar
{
    std::string strText;
    int nId;
    long lCode;
    long lKind;
    std::string strAddress;
};

std::vector<TabOfBar> TabsOf(CPimSplitViewInfo* pView)
{
    std::vector<TabOfBar> tabs;
    CPimCoolTab* pBar = pView->GetTabBar();
    for (int i = 0; pBar != NULL && i < pBar->GetItemCount(); ++i)
    {
        CoolTabItem* pItem = pBar->GetTabItem(i);
        CViewInfo* pPage = DYNAMIC_DOWNCAST(CViewInfo, (CObject*)pItem->m_pData);
        tabs.push_back({(LPCSTR)pItem->m_strText, pItem->m_nId, pPage != NULL ? pPage->m_record.lValue : 0,
                        pPage != NULL ? pPage->GetPageParameter() : 0,
                        pPage != NULL ? (LPCSTR)pPage->GetCurrentAddress() : ""});
    }
    return tabs;
}

} // namespace

TEST_F(InfoAdvancePage, TheSplitInformationBarIsMadeWhenRequested)
{
    const CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    ::WritePrivateProfileStringA("InfoTabPage", NULL, NULL, strProfile);
    ::WritePrivateProfileStringA("InfoTabPage", "a", "公告;3;http://127.0.0.1/notice.htm", strProfile);
    ::WritePrivateProfileStringA("InfoTabPage", "b", "研究;3", strProfile);
    ::WritePrivateProfileStringA("InfoTabPage", "c", "其他;2;http://127.0.0.1/other.htm", strProfile);
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CDialogBarBaseEx* pBar = DYNAMIC_DOWNCAST(
        CDialogBarBaseEx, GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, NULL, DOCKBAR_KIND_SPLIT_INFO));
    ASSERT_NE(pBar, (CDialogBarBaseEx*)NULL);
    EXPECT_EQ(pBar, FindDockBar(m_pFrame->GetDockBarMap(), DOCKBAR_KIND_SPLIT_INFO));
    CPimSplitViewInfo* pView = pBar->GetSplitView();
    ASSERT_NE(pView, (CPimSplitViewInfo*)NULL);
    EXPECT_EQ(pBar->m_hWnd, ::GetParent(pView->m_hWnd));
    EXPECT_EQ(pBar, pView->GetParentBar());
    // The two information tabs, then the extra pages whose second part is 3:
    // the second takes the address of the first, the third is skipped.
    const std::vector<TabOfBar> tabs = TabsOf(pView);
    ASSERT_EQ(4u, tabs.size());
    const TabOfBar expected[] = {
        {"信息地雷", SPLITINFO_MINES_COMMAND, 80, 101, ""},
        {"分类资料", -1, 80, 96, ""},
        {"公告", -1, 80, 28490, "http://127.0.0.1/notice.htm"},
        {"研究", -1, 80, 28490, "http://127.0.0.1/notice.htm"},
    };
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        EXPECT_EQ(expected[i].strText, tabs[i].strText) << i;
        EXPECT_EQ(expected[i].nId, tabs[i].nId) << i;
        EXPECT_EQ(expected[i].lCode, tabs[i].lCode) << i;
        EXPECT_EQ(expected[i].lKind, tabs[i].lKind) << i;
        if (i >= 2)
            EXPECT_EQ(expected[i].strAddress, tabs[i].strAddress) << i;
    }
    EXPECT_EQ(0, pView->GetTabBar()->GetCurSel());
    EXPECT_TRUE(pView->GetTabBar()->HasFixedItemText(SPLITINFO_TAB_LIST_KEY, "^"));
    EXPECT_TRUE(pView->GetTabBar()->HasFixedItemText(SPLITINFO_BAR_MENU_KEY, "操"));
    // The view fills the bar less one pixel on its docked side.
    SIZE size = {0, 0};
    EXPECT_EQ(200, pBar->GetDefaultSize(&size)->cy);
    ::WritePrivateProfileStringA("InfoTabPage", NULL, NULL, strProfile);
    RemoveDockBar(m_pFrame->GetDockBarMap(), DOCKBAR_KIND_SPLIT_INFO, TRUE);
}

// The "操" button of a split view that no bar holds does nothing; the "^"
// button without a choice selects nothing.
TEST_F(InfoAdvancePage, TheMenuButtonOfASplitViewOutsideTheBarDoesNothing)
{
    CPimSplitViewInfo* pView = new CPimSplitViewInfo;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), s_pMain, 0x7001, NULL));
    EXPECT_EQ(pView->GetParentBar(), (CDialogBarBaseEx*)NULL);
    CoolTabItem item;
    item.m_nId = SPLITINFO_BAR_MENU_KEY;
    int nCode = -3;
    EXPECT_EQ(0, pView->OnTabNotify(&item, &nCode));
    // A tab index without a view, and the tip request, answer 0 too.
    nCode = -1;
    EXPECT_EQ(0, pView->OnTabNotify((void*)(INT_PTR)0, &nCode));
    nCode = -6;
    EXPECT_EQ(0, pView->OnTabNotify(&item, &nCode));
    pView->DestroyWindow();
}

// While the bar is open the quote view's security goes to its view.
TEST_F(InfoAdvancePage, TheQuoteViewShowsItsSecurityInTheOpenBar)
{
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    CViewQuote* pQuote = DYNAMIC_DOWNCAST(CViewQuote, pQuoteFrame->GetActivePageView());
    ASSERT_NE(pQuote, (CViewQuote*)NULL);
    StockInfoRecord record;
    record.lValue = 105;
    record.key = Stock("600001")->m_key;
    pQuote->SwitchPage(&record, 1, 1, 0, 0);
    CDialogBarBaseEx* pBar = DYNAMIC_DOWNCAST(
        CDialogBarBaseEx, GetOrCreateDockBar(pQuoteFrame->GetDockBarMap(), pQuoteFrame, NULL, DOCKBAR_KIND_SPLIT_INFO));
    ASSERT_NE(pBar, (CDialogBarBaseEx*)NULL);
    pBar->ShowBar(DOCKBAR_SHOW_OPEN);
    ASSERT_TRUE(pBar->IsExpanded());
    pQuote->OnStockShown(NULL);
    CViewCutPage* pActive = pBar->GetSplitView()->GetActiveTabView();
    ASSERT_NE(pActive, (CViewCutPage*)NULL);
    EXPECT_EQ("600001", CodeOf(pActive->GetCurrentStock()));
    DestroyDockBars(pQuoteFrame->GetDockBarMap(), TRUE);
    pQuoteFrame->DestroyWindow();
}

// A tip request (-6) over a tab whose caption was cut ("...") and whose
// window is a browser view shows the page's whole title in the data tip
// ("提示"); an uncut caption, or another view's tab, gets none.
TEST_F(InfoAdvancePage, ACutBrowserTabCaptionTipsItsPageTitle)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CDialogBarBaseEx* pBar = DYNAMIC_DOWNCAST(
        CDialogBarBaseEx, GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, NULL, DOCKBAR_KIND_SPLIT_INFO));
    ASSERT_NE(pBar, (CDialogBarBaseEx*)NULL);
    CPimSplitViewInfo* pView = pBar->GetSplitView();
    ASSERT_NE(pView, (CPimSplitViewInfo*)NULL);
    CKqIEView* pBrowser = new CKqIEView;
    const CString strTitle = "模拟市场今日收盘情况与明日展望的详细说明全文";
    pBrowser->OnTitleChange(strTitle);
    CoolTabItem cut, whole, other;
    cut.m_strText = CKqIEView::TabCaptionOf(strTitle);
    cut.m_pData = pBrowser;
    whole.m_strText = "短标题";
    whole.m_pData = pBrowser;
    other.m_strText = "很长的一个资讯标题...";
    other.m_pData = pView->GetTabBar()->GetTabItem(0)->m_pData;
    ASSERT_NE(-1, cut.m_strText.Find("..."));
    struct Case
    {
        CoolTabItem* pItem;
        int nAnswer;
    } cases[] = {{&whole, 0}, {&other, 0}, {&cut, 1}};
    for (const Case& c : cases)
    {
        ShowDataTipText(0, 0, CString(), CString(), 0, NULL, TRUE);
        int nCode = -6;
        EXPECT_EQ(c.nAnswer, pView->OnTabNotify(c.pItem, &nCode)) << (LPCSTR)c.pItem->m_strText;
        CKqDataTip* pTip = GetDataTip();
        ASSERT_NE(pTip, (CKqDataTip*)NULL);
        if (c.nAnswer == 0)
        {
            EXPECT_NE(std::string(strTitle), std::string(pTip->GetText())) << (LPCSTR)c.pItem->m_strText;
            continue;
        }
        // The tip comes up as a hovered tip does.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return pTip->m_hWnd != NULL && pTip->IsWindowVisible(); },
                                           "the tip shown"));
        EXPECT_EQ("提示", std::string(pTip->GetTitle()));
        EXPECT_EQ(std::string(strTitle), std::string(pTip->GetText()));
    }
    ShowDataTipText(0, 0, CString(), CString(), 0, NULL, TRUE);
    cut.m_pData = whole.m_pData = other.m_pData = NULL;
    delete pBrowser;
    RemoveDockBar(m_pFrame->GetDockBarMap(), DOCKBAR_KIND_SPLIT_INFO, TRUE);
}
