// CInfoAdvanceViewBase: one of the four panes of the advanced information
// page. A tabbed split view whose tabs are fixed by its pane code (1 left
// top, 2 left bottom, 4 right top, 8 right bottom); each tab makes its page
// view the first time it is shown. The pane remembers its selected tab in
// "UserData" "LastView<pane code>" when it goes.
#pragma once
#include "chart/pageview/KqSplitViewBase.h"
#include "info/advanced/SplitViewItem.h"

enum
{
    INFO_PANE_LEFT_TOP = 1,
    INFO_PANE_LEFT_BOTTOM = 2,
    INFO_PANE_RIGHT_TOP = 4,
    INFO_PANE_RIGHT_BOTTOM = 8,
    INFO_PANE_LEFT_COLUMN = 30799,     // the command and code of the whole left column

    INFO_TAB_SECRET = 30756,           // 秘笈
    INFO_TAB_NEWS = 30757,             // 资讯
    INFO_TAB_STOCK = 30758,            // 个股
    INFO_TAB_FINANCE = 30759,          // 财务
    INFO_TAB_EXPERT = 30766,           // 专家
    INFO_TAB_TREND = 30767,            // 走势
    INFO_TAB_SH_INDEX = 30768,         // 沪指
    INFO_TAB_SZ_INDEX = 30769,         // 深指
    INFO_TAB_INDEX_PAGE = 30776,       // 资讯索引
    INFO_TAB_GRAPH = 30777,            // 图形分析
    INFO_TAB_QUOTE = 30778,            // 行情分析
    INFO_TAB_BROWSE = 30786,           // 资讯浏览
    INFO_TAB_CHART_TABLE = 30787,      // 图表分析
    INFO_TAB_SAME_TRADE = 30788,       // 同业对比
    INFO_TAB_BLOCKS = 30789,           // 板块对比

    INFO_TAB_BIG_BUTTON = 0x200000,    // the fixed button of panes 4 and 8
    INFO_PANE_HOST_OPTIONS = 0x20006,  // chart-host options of every tab view
    INFO_PANE_SMALL_TREND = 0x10000,   // and of the tab views of pane 2
    INFO_PANE_TITLE_OPTION = 32,       // chart-host option pane 8 gives up for its title strip
};

class StockEntry;

class CInfoAdvanceViewBase : public CKqSplitViewBase
{
    DECLARE_DYNCREATE(CInfoAdvanceViewBase)
public:
    CInfoAdvanceViewBase();
    virtual ~CInfoAdvanceViewBase();

    int GetPaneCode() const { return (int)m_nBoxId; }
    // The first command of a pane's range of ten (0 for another code) and
    // the pane a command belongs to (0 when none).
    static int FirstCommandOfPane(int nPane);
    static int PaneOfCommand(int nCommand);
    // The pane's default tab when no "LastView" names one of its own.
    static int DefaultCommandOfPane(int nPane);

    // Only while the view has no tab records: the pane code, the base's
    // initial update, the records of the pane's tabs and the tab bar.
    void BuildTabs(int nPane);
    void FillTabBar();
    SplitViewItem* GetTabRecord(int nCommand);
    // The view of a tab, made now (null when the record has no class, or
    // the view is split).
    CWnd* CreateTabView(int nCommand);
    using CKqSplitViewBase::CreateTabView;
    // The page view of the tab (null when none, or not a page view); with
    // bCreate a missing view is made, with bActivate it comes forward with
    // its security.
    CViewCutPage* ShowTab(int nCommand, BOOL bCreate, BOOL bActivate);
    // The tab's view whatever its kind (null when not made yet).
    CWnd* GetTabWindow(int nCommand) const;
    void RestoreLastView(int nDefault);
    // The command of the selected tab (0 without one).
    int GetSelectedCommand() const;

    virtual int OnTabSelected(TCITEMA* pItem, int nIndex, int nCode);
    // The page frame's own passes over its page (taking the securities
    // again once the market tables are there, say) reach the view shown in
    // every pane of the page.
    virtual void CollectFramePanes(CPtrArray& panes);
    virtual void RefreshPage();
    // The title strip follows the page's security.
    void UpdateTitle(StockEntry* pEntry) { TitleForView(m_pActiveView, pEntry); }
    // Pane 8's title strip (template 30844): across the top of the pane,
    // titled after the tab shown with the page's security; null elsewhere.
    virtual CWnd* GetSuperTitle();
    // Below the title strip, above the tab bar.
    virtual void GetContentRect(CRect& rect);

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnTabChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    virtual void PlaceChildren();
    // The strip takes the title of the view brought forward.
    void TitleForView(CWnd* pView, StockEntry* pEntry);
    // Brings a made view forward with a security and selects its tab.
    void BringForward(CWnd* pView, int nCommand, int nIndex, int nChangeFlags);
    // The security a tab's view is shown with: its own index for 沪指 and
    // 深指, else the page's.
    StockEntry* SecurityForTab(CViewCutPage* pView, int nCommand);

    CMapWordToPtr m_tabs;    // command -> SplitViewItem*, owned
    CDWordArray m_order;     // the commands in tab order
};
