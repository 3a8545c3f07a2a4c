// The tabs of the advanced information page: the small trends, the
// comparison tables, the tree pages and the graph analysis.
#include "InfoAdvanceFixture.h"
#include "base/Expression.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/objects/CutBase.h"
#include "chart/views/ViewLittleQuote.h"
#include "info/advanced/InfoModuleBaseTable.h"
#include "info/advanced/TableFinanceAnalyse.h"
#include "info/advanced/TableFinancialBlocks.h"
#include "info/advanced/TableSameVocation.h"
#include "info/advanced/ViewFinancialTable.h"
#include "info/advanced/ViewGraphAnalyse.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/ViewTrees.h"
#include "support/TestFiles.h"
#include <fstream>

using namespace infoadvancetest;

namespace {

std::string ShownCode(CViewCutPage* pView)
{
    CCutBase* pPage = pView != NULL ? pView->GetCurrentPage() : NULL;
    return CodeOf(pPage != NULL ? pPage->GetStock() : NULL);
}

std::string TreeText(CWnd* pTree, HTREEITEM hItem)
{
    char szText[128] = {0};
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText) - 1;
    pTree->SendMessage(TVM_GETITEMA, 0, (LPARAM)&item);
    return szText;
}

std::vector<std::string> RootTexts(CWnd* pTree)
{
    std::vector<std::string> texts;
    for (HTREEITEM h = (HTREEITEM)pTree->SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0); h != NULL;
         h = (HTREEITEM)pTree->SendMessage(TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h))
        texts.push_back(TreeText(pTree, h));
    return texts;
}

} // namespace

// 沪指 and 深指 show their own index whatever the page's security; 走势 the
// page's. A second switch of a pane keeps its trend page.
TEST_F(InfoAdvancePage, TheIndexTrendsKeepTheirIndexTheTrendFollowsThePage)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    ASSERT_EQ(1, m_pFrame->ChangeStockAll(Stock("600000"), 0, 0, 0));
    struct Case
    {
        int nCommand;
        const char* pszShown;
    };
    const Case cases[] = {{INFO_TAB_SH_INDEX, "1A0001"}, {INFO_TAB_SZ_INDEX, "2A01"}, {INFO_TAB_TREND, "600000"}};
    for (const Case& c : cases)
    {
        CViewCutPage* pView = Pane(2)->ShowTab(c.nCommand, TRUE, TRUE);
        ASSERT_NE(pView, (CViewCutPage*)NULL) << c.nCommand;
        EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CViewLittleQuote)));
        EXPECT_TRUE(pView->IsWindowVisible()) << c.nCommand;
        EXPECT_EQ(96, pView->m_record.lValue) << c.nCommand;
        EXPECT_EQ(c.pszShown, ShownCode(pView)) << c.nCommand;
        // The page's security sent to the pane again changes no index tab.
        m_pFrame->ChangeStockAll(Stock("000002"), 1, 0, 0);
        EXPECT_EQ(c.nCommand == INFO_TAB_TREND ? "000002" : c.pszShown, ShownCode(pView)) << c.nCommand;
        m_pFrame->ChangeStockAll(Stock("600000"), 1, 0, 0);
        // A second switch reuses the trend page.
        CCutBase* pPage = pView->GetCurrentPage();
        ASSERT_NE(pPage, (CCutBase*)NULL);
        StockInfoRecord record = pView->m_record;
        pView->SwitchPage(&record, 1, 1, 0, 0);
        EXPECT_EQ(pPage, pView->GetCurrentPage()) << c.nCommand;
    }
}

// With the chart-host option 0x10000 clear the pane is a quote view: the
// record's own page code stays.
TEST_F(InfoAdvancePage, WithoutTheTrendOptionTheSmallPaneIsAQuoteView)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewCutPage* pTrend = Pane(2)->ShowTab(INFO_TAB_TREND, TRUE, TRUE);
    ASSERT_NE(pTrend, (CViewCutPage*)NULL);
    CViewQuote* pQuote = DYNAMIC_DOWNCAST(CViewQuote, Pane(2)->CreateView(RUNTIME_CLASS(CViewQuote)));
    ASSERT_NE(pQuote, (CViewQuote*)NULL);
    pTrend->RemoveOptions(INFO_PANE_SMALL_TREND, 0);
    for (CViewCutPage* pView : {(CViewCutPage*)pTrend, (CViewCutPage*)pQuote})
    {
        StockInfoRecord record;
        record.lValue = 105;
        record.key = Stock("600000")->m_key;
        pView->SwitchPage(&record, 1, 1, 0, 0);
        EXPECT_EQ(105, pView->m_record.lValue);
        EXPECT_EQ("600000", ShownCode(pView));
    }
    // The box of the 沪指 tab no longer chooses the security either.
    pTrend->m_nBoxId = INFO_TAB_SH_INDEX;
    StockInfoRecord record;
    record.lValue = 105;
    record.key = Stock("600001")->m_key;
    pTrend->SwitchPage(&record, 1, 1, 0, 0);
    EXPECT_EQ("600001", ShownCode(pTrend));
}

// The comparison tables: their grid, title and columns by the tab; a view
// identifier outside 30787-30789 gives a plain grid without title.
TEST_F(InfoAdvancePage, TheComparisonTablesAndTheirColumns)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    struct Case
    {
        int nCommand;
        CRuntimeClass* pClass;
        const char* pszTitle;
        std::vector<WORD> columns;
    };
    const Case cases[] = {
        {INFO_TAB_BLOCKS, RUNTIME_CLASS(CTableFinancialBlocks), "[板块对比]", {11000, 10047, 10073}},
        {INFO_TAB_SAME_TRADE, RUNTIME_CLASS(CTableSameVocation), "[同业对比]", {11000, 10047, 10058, 10073}},
        {INFO_TAB_CHART_TABLE, RUNTIME_CLASS(CTableFinanceAnalyse), "[图表分析]", {10047, 10073}},
        {30790, RUNTIME_CLASS(CInfoModuleBaseTable), "", {}},
    };
    for (const Case& c : cases)
    {
        CViewFinancialTable* pView = NULL;
        if (c.nCommand == 30790)
        {
            pView = DYNAMIC_DOWNCAST(CViewFinancialTable, Pane(8)->CreateView(RUNTIME_CLASS(CViewFinancialTable)));
            ASSERT_NE(pView, (CViewFinancialTable*)NULL);
            pView->m_nBoxId = c.nCommand;
            StockInfoRecord record;
            record.lValue = 162;
            record.lKindWord = c.nCommand;
            pView->SwitchPage(&record, 1, 1, 0, 0);
        }
        else
            pView = DYNAMIC_DOWNCAST(CViewFinancialTable, Pane(8)->ShowTab(c.nCommand, TRUE, TRUE));
        ASSERT_NE(pView, (CViewFinancialTable*)NULL) << c.nCommand;
        CInfoModuleBaseTable* pGrid = pView->GetGrid();
        ASSERT_NE(pGrid, (CInfoModuleBaseTable*)NULL) << c.nCommand;
        EXPECT_EQ(c.pClass, pGrid->GetRuntimeClass()) << c.nCommand;
        EXPECT_EQ(c.pszTitle, std::string(pGrid->GetTableTitle())) << c.nCommand;
        EXPECT_EQ(pView->m_hWnd, ::GetParent(pGrid->m_hWnd));
        EXPECT_EQ(c.nCommand, ::GetDlgCtrlID(pGrid->m_hWnd));
        ASSERT_EQ((int)c.columns.size(), pGrid->GetColumnCount()) << c.nCommand;
        for (size_t i = 0; i < c.columns.size(); ++i)
            EXPECT_EQ((int)i, pGrid->GetColumnIndex(c.columns[i])) << c.nCommand << " " << c.columns[i];
        // The first column leaves room for the others.
        if (c.nCommand != 30790)
        {
            CRect rcContent;
            pView->GetContentRect(rcContent);
            EXPECT_LE(pGrid->GetColumnWidth(0), rcContent.Width() - 20) << c.nCommand;
            EXPECT_TRUE(pGrid->IsWindowVisible()) << c.nCommand;
        }
        // The grid shows the page's security and builds no request.
        if (c.nCommand != 30790)
            EXPECT_EQ("000001", CodeOf(pGrid->GetCurStock())) << c.nCommand;
        ClearCycles();
        pView->ReloadData();
        short nLength = 7;
        int nSecond = 7;
        EXPECT_EQ(NULL, pGrid->MakeRequest(&nSecond, 1, nLength, -1, NULL, NULL, NULL));
        EXPECT_EQ(0, nLength);
        EXPECT_TRUE(Cycles().empty()) << "reloading a table sends nothing: " << c.nCommand;
    }
}

// A dropped formula: one whose style has 0x10 in its top byte, or none,
// answers 1; another formula 0; other codes 1.
TEST_F(InfoAdvancePage, AFormulaDroppedOnATable)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewFinancialTable* pView = DYNAMIC_DOWNCAST(CViewFinancialTable, Pane(8)->ShowTab(INFO_TAB_BLOCKS, TRUE, TRUE));
    ASSERT_NE(pView, (CViewFinancialTable*)NULL);
    CExpression finance, other;
    finance.SetStyle(0x10000000);
    other.SetStyle(0x20000010);
    struct Case
    {
        WPARAM nCode;
        CExpression* pFormula;
        LRESULT lAnswer;
    };
    const Case cases[] = {{4098, &finance, 1}, {4099, &other, 0}, {4100, NULL, 1}, {4097, &other, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.lAnswer, pView->SendMessage(g_nMsgCompileDragData, c.nCode, (LPARAM)c.pFormula))
            << c.nCode;
    EXPECT_EQ(-1, pView->SendMessage(g_nMsgInfoModuleOperate, 0, 0));
}

// The 资讯 tree rebuilds itself (the root only) before each request while
// InfoTree.ini is not empty; node operations through the page's message.
TEST_F(InfoAdvancePage, TheInformationTreeRebuildsAndTakesNodeOperations)
{
    {
        std::ofstream file((const char*)(GetSysPath(SYSPATH_SETTING) + "InfoTree.ini"));
        file << "[\xD7\xCA\xD1\xB6]\n\xD2\xAA\xCE\xC5=4;news\n";
    }
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewTrees* pTrees = DYNAMIC_DOWNCAST(CViewTrees, Pane(1)->ShowTab(INFO_TAB_NEWS, TRUE, TRUE));
    ASSERT_NE(pTrees, (CViewTrees*)NULL);
    CNewsTreeCtrl* pTree = pTrees->GetTree();
    ASSERT_NE(pTree, (CNewsTreeCtrl*)NULL);
    EXPECT_TRUE(pTree->IsWindowVisible());
    EXPECT_EQ(std::vector<std::string>{"我的资讯"}, RootTexts(pTree));
    // The tree covers the page; so does the 秘笈 tree the page started with.
    for (int nCommand : {INFO_TAB_NEWS, INFO_TAB_SECRET})
    {
        CViewTrees* pPage = DYNAMIC_DOWNCAST(CViewTrees, Pane(1)->ShowTab(nCommand, TRUE, TRUE));
        ASSERT_NE(pPage, (CViewTrees*)NULL);
        ASSERT_NE(pPage->GetTree(), (CNewsTreeCtrl*)NULL);
        CRect rcContent, rcTree;
        pPage->GetContentRect(rcContent);
        pPage->GetTree()->GetWindowRect(&rcTree);
        pPage->ScreenToClient(&rcTree);
        EXPECT_EQ(rcContent, rcTree) << nCommand;
        EXPECT_GT(rcTree.Height(), 100) << nCommand;
        EXPECT_TRUE(pPage->GetTree()->IsWindowVisible()) << nCommand;
    }
    Pane(1)->ShowTab(INFO_TAB_NEWS, TRUE, TRUE);
    auto operate = [this](int nCommand, InfoNodeOperation& operation) {
        return Operate(0, {NULL, 0, nCommand, 0, g_nMsgInfoModuleOperate, INFO_NODE_OPERATION_MESSAGE,
                           (LPARAM)&operation});
    };
    InfoNodeOperation add;
    add.strParent = "我的资讯";
    add.strName = "今日要闻";
    add.nKind = 4;
    add.bSelect = 1;
    EXPECT_NE(0, operate(INFO_TAB_NEWS, add));
    EXPECT_EQ(2u, (size_t)pTree->GetCount());
    EXPECT_EQ("今日要闻", std::string(pTree->GetItemText(pTree->GetSelectedItem())));
    // Before each request the tree is the root alone again.
    short nLength = 0;
    delete[] pTrees->MakeRequest(1, &nLength);
    EXPECT_EQ(1u, (size_t)pTree->GetCount());
    EXPECT_EQ(std::vector<std::string>{"我的资讯"}, RootTexts(pTree));
    // Removing: a name that is not under the parent changes nothing (0).
    EXPECT_NE(0, operate(INFO_TAB_NEWS, add));
    InfoNodeOperation remove;
    remove.strParent = "我的资讯";
    remove.strName = "别的资讯";
    remove.nOperation = INFO_NODE_REMOVE;
    EXPECT_EQ(0, operate(INFO_TAB_NEWS, remove));
    EXPECT_EQ(2u, (size_t)pTree->GetCount());
    remove.strName = "今日要闻";
    EXPECT_EQ(1, operate(INFO_TAB_NEWS, remove));
    EXPECT_EQ(1u, (size_t)pTree->GetCount());
    // A node added while its page is hidden is never selected.
    CViewTrees* pStockTrees = DYNAMIC_DOWNCAST(CViewTrees, Pane(1)->ShowTab(INFO_TAB_STOCK, TRUE, FALSE));
    ASSERT_NE(pStockTrees, (CViewTrees*)NULL);
    ASSERT_FALSE(pStockTrees->IsWindowVisible());
    InfoNodeOperation hidden = add;
    hidden.strName = "隐藏时加入";
    HTREEITEM hAdded = (HTREEITEM)Operate(0, {NULL, 1, INFO_TAB_STOCK, INFO_ENVELOPE_NO_CREATE, g_nMsgInfoModuleOperate,
                                              INFO_NODE_OPERATION_MESSAGE, (LPARAM)&hidden});
    ASSERT_NE(hAdded, (HTREEITEM)NULL);
    EXPECT_NE(hAdded, pStockTrees->GetTree()->GetSelectedItem());
    ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "InfoTree.ini");
}

// The 财务 tab shows the formula library's finance tree, filling the page.
TEST_F(InfoAdvancePage, TheFinanceTabShowsTheLibrarysFinanceTree)
{
    if (GetZizeDavDll() == NULL)
        CreateZizeDavDll();
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewTrees* pTrees = DYNAMIC_DOWNCAST(CViewTrees, Pane(1)->ShowTab(INFO_TAB_FINANCE, TRUE, TRUE));
    ASSERT_NE(pTrees, (CViewTrees*)NULL);
    EXPECT_EQ(pTrees->GetTree(), (CNewsTreeCtrl*)NULL);
    CWnd* pExpert = pTrees->GetExpertWindow();
    ASSERT_NE(pExpert, (CWnd*)NULL);
    EXPECT_EQ(pTrees->m_hWnd, ::GetParent(pExpert->m_hWnd));
    EXPECT_TRUE(pExpert->IsWindowVisible());
    EXPECT_EQ((std::vector<std::string>{"盈利能力", "偿债能力", "估值指标"}), RootTexts(pExpert));
    CRect rcContent, rcTree;
    pTrees->GetContentRect(rcContent);
    pExpert->GetWindowRect(&rcTree);
    pTrees->ScreenToClient(&rcTree);
    EXPECT_EQ(rcContent, rcTree);
    // Without a chosen leaf the formula is the remembered one.
    SetProfile("UserData", "LastFinFormula", "市盈率");
    EXPECT_EQ("市盈率", std::string(pTrees->GetChosenFormula()));
}

// The graph analysis: an empty "LastFinFormula" gives one empty indicator
// name; the formula is drawn over the main pane while that holds the K-line
// alone (the page starts with the saved combination); a switch without a
// record keeps the security and gives the parameter the low byte 6 and bit
// 16.
TEST_F(InfoAdvancePage, TheGraphAnalysisTakesTheLastFinanceFormula)
{
    SetProfile("UserData", "LastFinFormula", "");
    SetProfile("日线初始指标组合", "日线初始指标组合", "KLINE;VOL;");
    g_LastFinFormula.Empty();
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewGraphAnalyse* pGraph = DYNAMIC_DOWNCAST(CViewGraphAnalyse, Pane(4)->ShowTab(INFO_TAB_GRAPH, TRUE, TRUE));
    ASSERT_NE(pGraph, (CViewGraphAnalyse*)NULL);
    ASSERT_EQ(1, pGraph->GetIndicatorNames().GetSize());
    EXPECT_EQ("", std::string(pGraph->GetIndicatorNames()[0]));
    // An empty name leaves the main pane alone; a formula of the table is
    // drawn over the K-line, once.
    CCutTechAnalysis* pChart = dynamic_cast<CCutTechAnalysis*>(pGraph->GetCurrentPage());
    ASSERT_NE(pChart, (CCutTechAnalysis*)NULL);
    EXPECT_EQ("KLINE;VOL;", std::string(pChart->GetCombinationText()));
    g_LastFinFormula = "MACD";
    m_pFrame->ChangeStockAll(Stock("600000"), 1, 0, 0);
    EXPECT_EQ("MACD", std::string(pGraph->GetIndicatorNames()[0]));
    EXPECT_EQ("KLINE,MACD;VOL;", std::string(pChart->GetCombinationText()));
    m_pFrame->ChangeStockAll(Stock("600000"), 1, 0, 0);
    EXPECT_EQ("KLINE,MACD;VOL;", std::string(pChart->GetCombinationText())) << "the main pane holds two already";
    SetProfile("日线初始指标组合", "日线初始指标组合", NULL);
    g_LastFinFormula.Empty();
    EXPECT_EQ("[图形分析]", std::string(pGraph->GetPageTitle()));
    m_pFrame->ChangeStockAll(Stock("600000"), 1, 0, 0);
    pGraph->m_record.lKindWord = 0x12345678;
    pGraph->SwitchPage(NULL, 1, 1, 0, 0);
    EXPECT_EQ("600000", CodeOf(pGraph->GetCurrentStock()));
    EXPECT_EQ(105, pGraph->m_record.lValue);
    EXPECT_EQ(6, pGraph->m_record.lKindWord & 0xFF);
    EXPECT_NE(0, pGraph->m_record.lKindWord & 0x10000);
    // A Shanghai index gives the index quote page.
    StockInfoRecord index;
    index.key = Stock("1A0001")->m_key;
    pGraph->SwitchPage(&index, 1, 1, 0, 0);
    EXPECT_EQ(36, pGraph->m_record.lValue);
}

// The program-wide browser, minimised, is restored when items arrive.
TEST_F(InfoAdvancePage, AMinimisedBrowserIsRestoredByNewItems)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.lDate = 20240105;
    strcpy(item.szTitle, "新到的资讯");
    InfoItemList items;
    items.Add(&item);
    InfoBrowseList list;
    list.pItems = &items;
    list.strCaption = "资讯";
    CDlgKqInfoDataBrowse* pBrowser = OpenInfoBrowserDialog(s_pMain, list);
    ASSERT_NE(pBrowser, (CDlgKqInfoDataBrowse*)NULL);
    pBrowser->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(pBrowser->IsIconic());
    EXPECT_EQ(pBrowser, OpenInfoBrowserDialog(s_pMain, list));
    EXPECT_FALSE(pBrowser->IsIconic());
    pBrowser->DestroyWindow();
}
