// The page view classes of the chart library.
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/PageCommandLink.h"
#include "chart/pageview/PageMenuLink.h"
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/PageStateLink.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/KqTabManagerView.h"
#include "chart/finance/KqGraphicFinanceView.h"
#include "chart/menupage/ViewMenuPage.h"
#include "chart/views/ViewBlockPage.h"
#include "chart/views/ViewCompare.h"
#include "chart/views/ViewDetail.h"
#include "chart/views/ViewFinanceAnalysis.h"
#include "chart/views/ViewMulti.h"
#include "chart/views/ViewNewSplit.h"
#include "chart/views/ViewQuote.h"
#include "chart/views/ViewLittleQuote.h"
#include "chart/views/ViewExternDllPage.h"
#include "chart/views/ViewReport.h"
#include "chart/views/ViewReportAnalysis.h"
#include "chart/views/ViewRight.h"
#include "chart/views/ViewXHSSmall.h"
#include "chart/views/RightBarViewHooks.h"
#include "chart/views/RightPanelMakers.h"
#include "chart/views/FLHomeView.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageViewClasses.h"
#include "pages/PimCoolTab.h"
#include "toolbars/DlgToolBarPage.h"

void RegisterChartPageViews()
{
    RegisterPageViewClass(RUNTIME_CLASS(CViewCutPage));
    RegisterPageViewClass(RUNTIME_CLASS(CKqSplitViewBase));
    RegisterPageViewClass(RUNTIME_CLASS(CKqTabManagerView));
    RegisterPageViewClass(RUNTIME_CLASS(CViewQuote));
    RegisterPageViewClass(RUNTIME_CLASS(CViewCompare));
    RegisterPageViewClass(RUNTIME_CLASS(CViewReport));
    RegisterPageViewClass(RUNTIME_CLASS(CViewReportAnalysis));
    RegisterPageViewClass(RUNTIME_CLASS(CViewDetail));
    RegisterPageViewClass(RUNTIME_CLASS(CViewBlockPage));
    RegisterPageViewClass(RUNTIME_CLASS(CFLHomeView));
    RegisterPageViewClass(RUNTIME_CLASS(CViewRight));
    RegisterPageViewClass(RUNTIME_CLASS(CViewLittleQuote));
    RegisterPageViewClass(RUNTIME_CLASS(CViewExternDllPage));
    RegisterPageViewClass(RUNTIME_CLASS(CViewFinanceAnalysis));
    RegisterPageViewClass(RUNTIME_CLASS(CViewXHSSmall));
    RegisterPageViewClass(RUNTIME_CLASS(CViewMulti));
    RegisterPageViewClass(RUNTIME_CLASS(CViewNewSplit));
    RegisterPageViewClass(RUNTIME_CLASS(CViewMenuPage));
    RegisterPageViewClass(RUNTIME_CLASS(CKqGraphicFinanceView));
    // 财务图示 (30648, Ctrl+F5) opens the finance graphics page.
    g_frameWindowHooks.pfnOpenFinanceGraphics = &OpenFinanceGraphicsPage;
    // 返回 of the page frame follows the menu page's level.
    CViewMenuPage::InstallHooks();
    // 多股票组合 opens the multi-window page of the page's securities.
    CViewMulti::InstallHooks();
    // The page frames' right dock bars host the right-hand panel view.
    InstallRightBarViewHooks();
    // Its tabs 财/盘/配/单/值 show their small tables.
    InstallRightPanelMakers();
    // The page tab bar (kind 4102) holds a page tab strip.
    g_pfnMakePageTabStrip = [](CWnd* pParent, DWORD dwStyle) -> CWnd* {
        return CPimCoolTab::CreateTabBar(pParent, dwStyle);
    };
    // The page frames gather their requests and reload through these views.
    InstallPageRequestHooks();
    // The page frames' main commands reach the views through these.
    InstallPageCommandHooks();
    // The page commands find the analysis unit and the page's security.
    InstallPageMenuHooks();
    // Their menu update reads the views' state through these.
    InstallPageStateHooks();
}
