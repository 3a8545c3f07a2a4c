// The quote and report page views in a page frame: the page-type map takes
// the real classes, the quote board hands wizard keys to its report grid,
// the quote page keeps one bottom tab bar per page kind and fills it by
// kind, wizard choices of another market class are declined, a saved board
// reopens with its own tabs, Enter and a double click open a row's security;
// the outside library page asks for its file and loads nothing.
#include <gtest/gtest.h>
#include "base/DragData.h"
#include "base/Expression.h"
#include "base/FormulaLookups.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/DrawTVolumeRatio.h"
#include "chart/views/ViewBlockPage.h"
#include "chart/views/ViewExternDllPage.h"
#include "chart/views/ViewCompare.h"
#include "chart/views/ViewQuote.h"
#include "chart/views/ViewReport.h"
#include "chart/views/ViewReportAnalysis.h"
#include "formula/ExpValue.h"
#include "fw/WinApp.h"
#include "grid/KqGridTable.h"
#include "pages/ReportTabFiles.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/views/PageViewFixture.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "pages/PimCoolTab.h"
#include "pages/ThemedPopupMenu.h"
#include "toolbars/SuperTitle.h"
#include <memory>
#include <string>
#include <vector>

// The program's own g_pfnViewPrompt, put back after a test replaced it.
static const ViewPromptFn s_pfnProgramViewPrompt = g_pfnViewPrompt;

namespace {

// A quote board that records the pages it would open.
class RecordingReport : public CViewReport
{
public:
    std::vector<StockInfoRecord> m_opened;
    int OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int) override
    {
        if (nPageType == 26201)
            m_opened.push_back(*pInfo);
        return 1;
    }
};

// The keys a window receives, kept instead of handled.
std::vector<std::pair<UINT, LPARAM>> s_keys;
WNDPROC s_pfnOldProc = NULL;
LRESULT CALLBACK KeyRecorder(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_KEYDOWN)
    {
        s_keys.push_back({(UINT)wParam, lParam});
        return 0;
    }
    return CallWindowProc(s_pfnOldProc, hWnd, nMsg, wParam, lParam);
}

StockInfoRecord Record(long nKind, DWORD dwFlags, WORD wMarket, const char* pszCode = "600000")
{
    StockInfoRecord record;
    record.lValue = nKind;
    record.lKindWord = (long)dwFlags;
    record.key = charttest::Key(wMarket, pszCode);
    return record;
}

std::vector<std::string> Texts(const CPimCoolTab* pBar, bool bFixed)
{
    std::vector<std::string> texts;
    if (bFixed)
    {
        for (INT_PTR i = 0; i < pBar->GetFixedItems().GetSize(); i++)
            texts.push_back((LPCSTR)((CoolTabItem*)pBar->GetFixedItems()[i])->m_strText);
        return texts;
    }
    for (int i = 0; i < pBar->GetItemCount(); i++)
        texts.push_back((LPCSTR)pBar->GetTabItem(i)->m_strText);
    return texts;
}

class QuoteViews : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        LastCreatedPageFrame = m_pFrame;
        s_keys.clear();
        CPublicData::GetFormulaTable()->RemoveAll();
    }
    void TearDown() override
    {
        LastCreatedPageFrame = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        GetDragData()->Clear();
        CPublicData::GetFormulaTable()->RemoveAll();
        m_pApp.reset();
    }
    template <class T> T* MakeView(UINT nID = 1001)
    {
        T* pView = new T;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, nID, NULL))
            return NULL;
        m_pFrame->SetActiveView(pView, FALSE);
        pView->SendMessage(WM_INITIALUPDATE);
        return pView;
    }
    void WriteBottomList(const char* pszValue)
    {
        WritePrivateProfileStringA(BOTTOM_INDICATOR_SECTION, BOTTOM_INDICATOR_KEY, pszValue,
                                   m_pApp->m_pszProfileName);
    }
    // Shows the kind and security in a quote page and fills its bar.
    static void Show(CViewQuote* pView, long nKind, WORD wMarket)
    {
        pView->m_record = Record(nKind, 0, wMarket);
        pView->UpdateTabBar();
    }

    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(QuoteViews, ThePageTypeMapMakesTheRealClasses)
{
    const char* apszNames[] = {"CViewQuote", "CViewCompare", "CViewReport", "CViewReportAnalysis", "CViewBlockPage"};
    for (const char* pszName : apszNames)
    {
        CRuntimeClass* pClass = FindViewClass(pszName);
        ASSERT_NE(pClass, nullptr) << pszName;
        EXPECT_FALSE(IsPlaceholderViewClass(pClass)) << pszName;
        EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CViewCutPage))) << pszName;
    }
    EXPECT_TRUE(IsViewClassNamed(FindViewClass("CViewCompare"), "CViewQuote"));
}

TEST_F(QuoteViews, TheQuoteBoardOpensItsDefaultReportAndHandsWizardNumbersToItsGrid)
{
    RecordingReport* pView = MakeView<RecordingReport>();
    ASSERT_NE(pView, nullptr);
    CTableBaseWnd* pTable = pView->GetTableBaseWnd();
    ASSERT_NE(pTable, nullptr) << "an empty quote board opens the first quote board report";
    EXPECT_EQ(130, pTable->GetStockInfo()->lValue);
    EXPECT_EQ(0x1101, pTable->GetStockInfo()->key.wMarketType);
    CKqGridTable* pGrid = pView->GetReportGrid();
    ASSERT_NE(pGrid, nullptr);
    s_pfnOldProc = (WNDPROC)SetWindowLongPtr(pGrid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)KeyRecorder);

    const struct
    {
        const char* pszText;
        int nGridKey;       // 0: none reaches the grid
        size_t nOpened;     // quote boards opened by a plain Enter
    } aCases[] = {
        {"03", VK_F3, 0}, {"01", VK_F1, 0}, {"06", VK_F6, 0}, {"07", 0, 0}, {"08", 0, 0}, {"3", 0, 1},
    };
    for (const auto& c : aCases)
    {
        s_keys.clear();
        pView->m_opened.clear();
        SetDragDataText(c.pszText);
        pView->SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
        if (c.nGridKey != 0)
        {
            ASSERT_EQ(1u, s_keys.size()) << c.pszText;
            EXPECT_EQ((UINT)c.nGridKey, s_keys[0].first) << c.pszText;
            EXPECT_EQ(WIZARD_KEY_DATA, s_keys[0].second) << c.pszText;
        }
        else
        {
            EXPECT_TRUE(s_keys.empty()) << c.pszText;
        }
        ASSERT_EQ(c.nOpened, pView->m_opened.size()) << c.pszText;
        if (c.nOpened != 0)
        {
            EXPECT_EQ(0x1201, pView->m_opened[0].key.wMarketType) << "\"3\" opens the third quote board";
        }
    }
    // Relayed keys go to the grid, and the board keeps the focus there.
    s_keys.clear();
    pView->RelayKeyMessage(WM_KEYDOWN, VK_DOWN, 1);
    ASSERT_EQ(1u, s_keys.size());
    EXPECT_EQ((UINT)VK_DOWN, s_keys[0].first);
    pView->FocusContent();
    EXPECT_EQ(pGrid->m_hWnd, ::GetFocus());
    SetWindowLongPtr(pGrid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnOldProc);
    EXPECT_STRNE(" ", pView->GetPageTitle());
}

// The board's current security is its grid's current row: what the
// information links' "%s", the express links and the menus act on.
TEST_F(QuoteViews, TheQuoteBoardsCurrentSecurityIsTheRowOfItsGrid)
{
    RecordingReport* pView = MakeView<RecordingReport>();
    ASSERT_NE(pView, nullptr);
    CKqGridTable* pGrid = pView->GetReportGrid();
    ASSERT_NE(pGrid, nullptr);
    const int nLast = pGrid->GetRowCount() - 1;
    ASSERT_GT(nLast, 1) << "the default report lists the market's securities";
    ASSERT_NE(pGrid->GetRowStock(1), pGrid->GetRowStock(nLast));
    pGrid->SetFocusCell(-1, -1);
    EXPECT_EQ(nullptr, pView->GetCurrentStockEntry(0)) << "no row, no security";
    for (int nRow : {nLast, 1})
    {
        pGrid->SetFocusCell(nRow, pGrid->GetFixedColumnCount());
        EXPECT_EQ(pGrid->GetRowStock(nRow), pView->GetCurrentStockEntry(0)) << nRow;
    }
}

TEST_F(QuoteViews, WizardChoicesOfAnotherMarketClassAreDeclined)
{
    CViewQuote* pQuote = MakeView<CViewQuote>();
    ASSERT_NE(pQuote, nullptr);
    pQuote->m_record = Record(105, 0, 0x1101);
    DragDataParam choice;
    choice.lKind = 0;
    choice.key = charttest::Key(0x2101, "00700");
    EXPECT_EQ(WIZARD_CHOICE_DECLINED, pQuote->OnWizardChoice(0x1000, &choice)) << "Hong Kong on a Shanghai page";
    EXPECT_EQ(0, pQuote->OnWizardChoice(0x1001, &choice));
    choice.lKind = 0x1001;
    EXPECT_EQ(0, pQuote->OnWizardChoice(0x1000, &choice)) << "a record of its own kind 0x1001";
    choice.lKind = 0;
    choice.key = charttest::Key(0x1201, "000002");
    EXPECT_NE(WIZARD_CHOICE_DECLINED, pQuote->OnWizardChoice(0x1000, &choice)) << "the same class is taken";
    EXPECT_EQ(0, pQuote->OnWizardChoice(0x1000, NULL));
}

TEST_F(QuoteViews, TheKLineBarFollowsTheBottomIndicatorList)
{
    CViewQuote* pView = MakeView<CViewQuote>();
    ASSERT_NE(pView, nullptr);
    WriteBottomList("A;B^;;C;");
    Show(pView, 105, 0x1101);
    CPimCoolTab* pBar = pView->FindTabBar(105);
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(std::vector<std::string>({"A"}), Texts(pBar, true));
    EXPECT_EQ(std::vector<std::string>({"B^", "C", "更多..."}), Texts(pBar, false));
    EXPECT_EQ(QUOTE_TAB_FIXED_ID, ((CoolTabItem*)pBar->GetFixedItems()[0])->m_nId);
    EXPECT_EQ((DWORD)QUOTE_TAB_FLAGS_CARET, pBar->GetTabItem(0)->m_dwFlags);
    EXPECT_EQ((DWORD)QUOTE_TAB_FLAGS, pBar->GetTabItem(1)->m_dwFlags);
    EXPECT_EQ(QUOTE_TAB_FORMULA, pBar->GetTabItem(1)->m_nId);
    EXPECT_EQ(QUOTE_TAB_COMMAND, pBar->GetTabItem(2)->m_nId);
    EXPECT_EQ((void*)(UINT_PTR)COMMAND_MORE_INDICATORS, pBar->GetTabItem(2)->m_pData);
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_TRUE(pView->GetLayoutOptions() & VIEW_LAYOUT_TAB_BAR);
    CRect rcClient, rcContent, rcBar;
    pView->GetClientRect(&rcClient);
    pView->GetContentRect(rcContent);
    pBar->GetWindowRect(&rcBar);
    pView->ScreenToClient(&rcBar);
    EXPECT_LT(rcContent.bottom, rcClient.bottom) << "the bar takes room at the bottom";
    EXPECT_EQ(rcContent.bottom, rcBar.top);
    EXPECT_EQ(rcClient.bottom, rcBar.bottom);
}

TEST_F(QuoteViews, WithoutAListTheKLineBarShowsTheIndicatorGroup)
{
    CViewQuote* pView = MakeView<CViewQuote>();
    ASSERT_NE(pView, nullptr);
    // No group: no tabs, not even "其他指标...", and the bar takes no room.
    Show(pView, 36, 0x1100);
    ASSERT_NE(pView->FindTabBar(36), nullptr);
    EXPECT_EQ(0, pView->FindTabBar(36)->GetItemCount());
    EXPECT_FALSE(pView->FindTabBar(36)->IsWindowVisible());
    EXPECT_FALSE(pView->GetLayoutOptions() & VIEW_LAYOUT_TAB_BAR);

    std::vector<std::unique_ptr<CExpValue>> values;
    for (const char* pszName : {"KDJ", "", "RSI"})
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        values.emplace_back(new CExpValue);
        values.back()->SetValuePtr(pFormula);
        CPublicData::GetFormulaTable()->SetAt(CString("1") + pszName, values.back().get());
    }
    Show(pView, 105, 0x1101);
    CPimCoolTab* pBar = pView->FindTabBar(105);
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(Texts(pBar, true).empty());
    EXPECT_EQ(std::vector<std::string>({"KDJ", "RSI", "其他指标..."}), Texts(pBar, false));
    EXPECT_EQ(values[0]->GetFormula(), pBar->GetTabItem(0)->m_pData);
    EXPECT_FALSE(pView->FindTabBar(36)->IsWindowVisible());
    CPublicData::GetFormulaTable()->RemoveAll();
}

TEST_F(QuoteViews, EachKindKeepsItsBarAndAnotherMarketClassRefillsIt)
{
    CViewQuote* pView = MakeView<CViewQuote>();
    ASSERT_NE(pView, nullptr);
    WriteBottomList("MACD;KDJ");
    Show(pView, 105, 0x1101);
    CPimCoolTab* pKLine = pView->FindTabBar(105);
    ASSERT_NE(pKLine, nullptr);
    CoolTabItem* pFirst = pKLine->GetTabItem(0);
    pKLine->SetCurSel(0, TRUE);

    Show(pView, 96, 0x1101);
    CPimCoolTab* pTrend = pView->FindTabBar(96);
    ASSERT_NE(pTrend, nullptr);
    EXPECT_EQ(std::vector<std::string>({"分时走势", "量比指标", "买卖力道"}), Texts(pTrend, false));
    EXPECT_EQ((void*)(UINT_PTR)28404, pTrend->GetTabItem(1)->m_pData);
    EXPECT_TRUE(pTrend->IsWindowVisible());
    EXPECT_FALSE(pKLine->IsWindowVisible());
    EXPECT_EQ(pTrend, pView->GetTabBar());

    Show(pView, 105, 0x1101);
    EXPECT_EQ(pFirst, pKLine->GetTabItem(0)) << "the same class: the bar is not filled again";
    EXPECT_EQ(-1, pKLine->GetCurSel()) << "only its selection is cleared";
    EXPECT_TRUE(pKLine->IsWindowVisible());
    EXPECT_FALSE(pTrend->IsWindowVisible());

    WriteBottomList("VOL;OBV;WR");
    Show(pView, 105, 0x1201);
    EXPECT_EQ(pFirst, pKLine->GetTabItem(0)) << "Shenzhen is the same market class as Shanghai";
    Show(pView, 105, 0x2101);
    EXPECT_EQ(std::vector<std::string>({"OBV", "WR", "更多..."}), Texts(pKLine, false)) << "another class refills";
    EXPECT_EQ(0x2000, pView->GetFilledClass());

    // Kinds without a bar hide them all; the information kinds have theirs.
    Show(pView, 80, 0x1101);
    EXPECT_FALSE(pKLine->IsWindowVisible());
    EXPECT_FALSE(pView->GetLayoutOptions() & VIEW_LAYOUT_TAB_BAR);
    Show(pView, 116, 0x1101);
    ASSERT_NE(pView->FindTabBar(116), nullptr);
    EXPECT_EQ(std::vector<std::string>({"分时走势", "技术分析", "个股资料", "网上F10", "所属板块...", "备忘录...",
                                        "到板块..."}),
              Texts(pView->FindTabBar(116), false));
    EXPECT_EQ(3, pView->GetTabBarCount());
}

TEST_F(QuoteViews, TheAnalysisPagePassesItsMessageToItsTableOnly)
{
    CViewReportAnalysis* pView = MakeView<CViewReportAnalysis>();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(0, pView->SendMessage(WM_REPORT_ANALYSIS_TABLE, 1, 2)) << "no table";
    EXPECT_FALSE(pView->HasReportTable());
}

TEST_F(QuoteViews, TheTableWindowGetsItsAnswersFromItsPageView)
{
    CViewReport* pView = MakeView<CViewReport>();
    ASSERT_NE(pView, nullptr);
    CTableBaseWnd* pTable = pView->GetTableBaseWnd();
    ASSERT_NE(pTable, nullptr);
    ReportTabHost* pHost = pTable->GetPageView();
    ASSERT_EQ(static_cast<ReportTabHost*>(pView), pHost);
    int nIndex = 5;
    EXPECT_EQ(nullptr, pHost->GetSavedTabLines(&nIndex)) << "no page stores tab lines of its own";
    EXPECT_EQ(-1, nIndex);
    ASSERT_NE(nullptr, pHost->GetHostStockInfo());
    EXPECT_EQ(pView->GetStockInfo(), pHost->GetHostStockInfo());
    EXPECT_EQ(130, pHost->GetHostStockInfo()->lValue);
    EXPECT_FALSE(pHost->IsEmbeddedTableView());
    EXPECT_EQ(nullptr, pHost->GetTitleWidget()) << "the quote board has no title bar";

    // The chart host's option bits 0x1000000 make the layout compact: the
    // vertical scroll bar gives its room to the grid.
    CKqGridTable* pGrid = pView->GetReportGrid();
    ASSERT_NE(pGrid, nullptr);
    CRect rcClient, rcGrid;
    pTable->GetClientRect(&rcClient);
    EXPECT_FALSE(pTable->IsCompactLayout());
    pTable->RecalcLayout();
    pGrid->GetWindowRect(&rcGrid);
    pTable->ScreenToClient(&rcGrid);
    EXPECT_LT(rcGrid.right, rcClient.right);
    pView->AddOptions(VIEW_OPTION_OWN_TABLES, 0);
    EXPECT_TRUE(pTable->IsCompactLayout());
    pTable->RecalcLayout();
    pGrid->GetWindowRect(&rcGrid);
    pTable->ScreenToClient(&rcGrid);
    EXPECT_EQ(rcClient.right, rcGrid.right);
    pView->RemoveOptions(VIEW_OPTION_OWN_TABLES, 0);

    // A press on the strip makes the view the frame's current pane only
    // when it has a right-hand panel (its linked view), which then shows
    // the page type.
    m_pFrame->m_pRememberedPane = NULL;
    EXPECT_EQ(0, pTable->NotifyPageFrame(NULL, 1));
    EXPECT_EQ(nullptr, m_pFrame->m_pRememberedPane);
    CViewQuote* pPanel = MakeView<CViewQuote>(1002);
    ASSERT_NE(pPanel, nullptr);
    CViewCutPage::LinkView(pView, pPanel);
    // The panel shows its page for the board's security.
    EXPECT_EQ(1, pTable->NotifyPageFrame(NULL, 1));
    EXPECT_EQ(pView, m_pFrame->m_pRememberedPane);
    CViewCutPage::LinkView(pView, NULL);
}

namespace {

// The commands the title strip offers, seen at the table window.
std::vector<WPARAM> s_offers;
WNDPROC s_pfnOldOfferProc = NULL;
LRESULT CALLBACK OfferRecorder(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_REPORT_ANALYSIS_TABLE)
        s_offers.push_back(wParam);
    return CallWindowProc(s_pfnOldOfferProc, hWnd, nMsg, wParam, lParam);
}

} // namespace

TEST_F(QuoteViews, TheAnalysisPageKeepsItsTitleBarAboveItsTable)
{
    CViewReportAnalysis* pView = MakeView<CViewReportAnalysis>();
    ASSERT_NE(pView, nullptr);
    CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, pView->GetSuperTitle());
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle, pView->GetSuperTitle()) << "made on the first request and kept";
    EXPECT_EQ(SUPERTITLE_FULL_WIDTH, pTitle->GetTitleStyle());
    EXPECT_EQ(pView, pTitle->GetParent());
    for (UINT nId : {IDC_TITLE_MARKET, IDC_TITLE_DATE, IDC_TITLE_ADD, IDC_TITLE_CHANGE_INDICATOR, IDC_TITLE_BASE,
                     IDC_TITLE_SELECT, IDC_TITLE_CLASS})
        EXPECT_NE(nullptr, pTitle->GetDlgItem(nId)) << "a button of template 30846: " << nId;

    StockInfoRecord record = Record(130, 0x8100, 0x1101);
    CTableBaseWnd* pTable = pView->ShowTable(&record);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTitle, pTable->GetPageView()->GetTitleWidget());
    CRect rcClient, rcTitle, rcTable;
    pView->GetClientRect(&rcClient);
    pTable->GetWindowRect(&rcTable);
    pView->ScreenToClient(&rcTable);
    pTitle->GetWindowRect(&rcTitle);
    pView->ScreenToClient(&rcTitle);
    EXPECT_GT(rcTitle.Height(), 0);
    EXPECT_EQ(rcTitle.bottom, rcTable.top) << "a new table starts below the strip";

    m_pFrame->MoveWindow(0, 0, 700, 520);
    pView->MoveWindow(0, 0, 640, 420);
    pView->GetClientRect(&rcClient);
    pTable->GetWindowRect(&rcTable);
    pView->ScreenToClient(&rcTable);
    pTitle->GetWindowRect(&rcTitle);
    pView->ScreenToClient(&rcTitle);
    EXPECT_EQ(rcClient.top, rcTitle.top);
    EXPECT_EQ(rcClient.left, rcTitle.left);
    EXPECT_EQ(rcClient.Width(), rcTitle.Width()) << "the strip spans the page";
    EXPECT_EQ(rcTitle.bottom, rcTable.top);
    EXPECT_EQ(rcClient.bottom, rcTable.bottom);
    EXPECT_EQ(rcClient.Width(), rcTable.Width());

    // A button of the strip is offered to the view (WM_USER+10) and from
    // there to the table window.
    s_offers.clear();
    s_pfnOldOfferProc = (WNDPROC)SetWindowLongPtr(pTable->m_hWnd, GWLP_WNDPROC, (LONG_PTR)OfferRecorder);
    pTitle->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TITLE_CLASS, BN_CLICKED),
                        (LPARAM)pTitle->GetDlgItem(IDC_TITLE_CLASS)->m_hWnd);
    SetWindowLongPtr(pTable->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnOldOfferProc);
    EXPECT_EQ(std::vector<WPARAM>({(WPARAM)IDC_TITLE_CLASS}), s_offers);
}

namespace {

// An analysis unit of a split page whose splitter holds two quote pages.
struct SplitUnit
{
    CKqSplitViewBase* pUnit = NULL;
    ST_SplitterWnd* pSplitter = NULL;
    CViewQuote* apPanes[2] = {NULL, NULL};
};

void MakeSplitUnit(CKqChildFrame* pFrame, BOOL bColumns, SplitUnit& unit)
{
    unit.pUnit = new CKqSplitViewBase;
    ASSERT_TRUE(unit.pUnit->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), pFrame, 1001, NULL));
    pFrame->SetActiveView(unit.pUnit, FALSE);
    unit.pSplitter = new ST_SplitterWnd(900, bColumns);
    CCreateContext context;
    ASSERT_TRUE(unit.pSplitter->CreateSplitter(unit.pUnit, RUNTIME_CLASS(CViewQuote), RUNTIME_CLASS(CViewQuote),
                                               &context, bColumns, AFX_IDW_PANE_FIRST));
    unit.pUnit->m_pSplitter = unit.pSplitter;
    unit.pSplitter->MoveWindow(0, 0, 800, 500);
    for (int i = 0; i < 2; i++)
    {
        unit.apPanes[i] = DYNAMIC_DOWNCAST(CViewQuote, unit.pSplitter->GetPane(bColumns ? 0 : i, bColumns ? i : 0));
        ASSERT_NE(unit.apPanes[i], nullptr);
        unit.apPanes[i]->m_record = Record(105, 0, 0x1101);
    }
    unit.pUnit->m_pFirstPane = unit.apPanes[0];
    unit.pUnit->m_pSecondPane = unit.apPanes[1];
}

} // namespace

TEST_F(QuoteViews, ADoubleClickOnASplitPageTogglesThePaneTheViewDoesNotFill)
{
    const long aTypes[] = {26043, 29856};
    for (long nType : aTypes)
    {
        for (BOOL bColumns : {FALSE, TRUE})
        {
            SplitUnit unit;
            MakeSplitUnit(m_pFrame, bColumns, unit);
            if (HasFatalFailure())
                return;
            m_pFrame->m_nPageType = nType;
            ST_SplitterWnd* pSplitter = unit.pSplitter;
            auto Hidden = [&]() { return bColumns ? pSplitter->GetHiddenColumn() : pSplitter->GetHiddenRow(); };
            EXPECT_EQ(-1, Hidden());
            // The second pane fills the unit, then both come back.
            unit.apPanes[1]->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
            EXPECT_EQ(0, Hidden()) << nType << " columns " << bColumns;
            unit.apPanes[1]->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
            EXPECT_EQ(-1, Hidden()) << nType << " columns " << bColumns;
            // The first pane: the second one goes.
            unit.apPanes[0]->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
            EXPECT_EQ(1, Hidden()) << nType << " columns " << bColumns;
            EXPECT_EQ(nullptr, bColumns ? pSplitter->GetPane(0, 1) : pSplitter->GetPane(1, 0));
            unit.apPanes[0]->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
            EXPECT_EQ(-1, Hidden());
            unit.pUnit->DestroyWindow();
        }
    }
    // On another page the splitter is left alone.
    SplitUnit unit;
    MakeSplitUnit(m_pFrame, FALSE, unit);
    ASSERT_FALSE(HasFatalFailure());
    m_pFrame->m_nPageType = 26201;
    unit.apPanes[1]->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(-1, unit.pSplitter->GetHiddenRow());
    m_pFrame->m_nPageType = 0;
}

TEST_F(QuoteViews, ARecordOpensInThePageViewOfItsPageType)
{
    // The quote board of the page type is the view itself: it switches to
    // the record and shows its table.
    CKqMultiDocTemplate* pBoardTemplate =
        new CKqMultiDocTemplate(0, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(CKqChildFrame), RUNTIME_CLASS(CViewReport));
    CKqDocManager::RegisterPageTemplate(26201, pBoardTemplate);
    m_pFrame->m_nPageType = 26201;
    CViewReport* pBoard = MakeView<CViewReport>();
    ASSERT_NE(pBoard, nullptr);
    StockInfoRecord record = Record(130, 0x8100, 0x1201);
    EXPECT_NE(0, pBoard->OpenPageOfType(&record, 0, 1)) << "page type 0 is the quote board";
    ASSERT_NE(nullptr, pBoard->GetTableBaseWnd());
    EXPECT_EQ(0x1201, pBoard->GetTableBaseWnd()->GetStockInfo()->key.wMarketType);
    EXPECT_EQ(130, record.lValue) << "the caller's record is left as it was";
    m_pFrame->m_nPageType = 0;
    ClearPageTemplateMap();
    delete pBoardTemplate;
}

TEST_F(QuoteViews, ASavedQuoteBoardReopensWithItsOwnTabsAfterTheIniChanged)
{
    const CString strIni = GetReportTabIniPath();
    ::WritePrivateProfileStringA("1000", NULL, NULL, strIni);
    ::WritePrivateProfileStringA("1000", "沪A", "110;100;1101", strIni);
    ::WritePrivateProfileStringA("1000", "深A", "110;100;1201", strIni);
    CViewReport* pView = MakeView<CViewReport>();
    ASSERT_NE(pView, nullptr);
    CTableBaseWnd* pTable = pView->GetTableBaseWnd();
    ASSERT_NE(pTable, nullptr);
    // The ini's tabs, then the tab of the report the board opened.
    const std::vector<std::string> saved = Texts(&pTable->GetTabBar(), false);
    ASSERT_GE(saved.size(), 2u);
    ASSERT_EQ("沪A", saved[0]);
    ASSERT_EQ("深A", saved[1]);
    const int nSavedTab = pTable->GetTabBar().GetCurSel();
    const std::string bytes = pagetest::Store([&](CArchive& ar) {
        PageFileVersion = PAGE_FILE_VERSION;
        pView->Serialize(ar);
    });

    // The ini changes; a new board follows it, the saved page does not.
    ::WritePrivateProfileStringA("1000", NULL, NULL, strIni);
    ::WritePrivateProfileStringA("1000", "新板", "110;100;1301", strIni);
    CViewReport* pFresh = MakeView<CViewReport>(1002);
    ASSERT_NE(pFresh, nullptr);
    ASSERT_NE(pFresh->GetTableBaseWnd(), nullptr);
    const std::vector<std::string> fresh = Texts(&pFresh->GetTableBaseWnd()->GetTabBar(), false);
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ("新板", fresh[0]);

    CViewReport* pRead = MakeView<CViewReport>(1003);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(0, pagetest::Load(bytes, [&](CArchive& ar) {
        PageFileVersion = PAGE_FILE_VERSION;
        pRead->Serialize(ar);
    }));
    CTableBaseWnd* pReadTable = pRead->GetTableBaseWnd();
    ASSERT_NE(pReadTable, nullptr);
    EXPECT_EQ(saved, Texts(&pReadTable->GetTabBar(), false));
    EXPECT_EQ(nSavedTab, pReadTable->GetTabBar().GetCurSel());
    EXPECT_EQ(2, (int)pReadTable->GetTabLines().GetSize());
    // The view keeps them for the table windows it makes later.
    int nIndex = -1;
    CStringArray* pLines = pRead->GetSavedTabLines(&nIndex);
    ASSERT_NE(pLines, nullptr);
    EXPECT_EQ(2, (int)pLines->GetSize());
    EXPECT_EQ(nSavedTab, nIndex);
    EXPECT_EQ(nullptr, pFresh->GetSavedTabLines(&nIndex));

    // A page file of the previous version carries no lines: the ini's tab
    // set, its tabs renamed by the stored texts.
    CViewReport* pOld = MakeView<CViewReport>(1004);
    ASSERT_NE(pOld, nullptr);
    PageFileVersion = 4;
    const std::string oldBytes = pagetest::Store([&](CArchive& ar) { pView->Serialize(ar); });
    EXPECT_EQ(0, pagetest::Load(oldBytes, [&](CArchive& ar) { pOld->Serialize(ar); }));
    EXPECT_EQ(fresh.size(), Texts(&pOld->GetTableBaseWnd()->GetTabBar(), false).size());
    EXPECT_EQ(nullptr, pOld->GetSavedTabLines(&nIndex));
    PageFileVersion = PAGE_FILE_VERSION;
    ::WritePrivateProfileStringA("1000", NULL, NULL, strIni);
}

TEST_F(QuoteViews, EnterAndADoubleClickOnADataRowOpenTheRowsSecurityButAHeadingDoesNot)
{
    // With 是否优先打开技术分析图 the security opens in the technical
    // analysis page of the active page frame: command 30012 posted there.
    CString strFilterMenu;
    GetFilterMenuPath(strFilterMenu);
    ::WritePrivateProfileStringA("选项", "是否优先打开技术分析图", "1", strFilterMenu);
    RecordingReport* pView = MakeView<RecordingReport>();
    ASSERT_NE(pView, nullptr);
    CKqGridTable* pGrid = pView->GetReportGrid();
    ASSERT_NE(pGrid, nullptr);
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    ASSERT_NE(pActive, nullptr);
    auto Commands = [&]() {
        int n = 0;
        MSG msg;
        while (::PeekMessage(&msg, pActive->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            n += msg.wParam == 30012 ? 1 : 0;
        return n;
    };
    Commands();
    pGrid->SetFocusCell(-1, -1);
    pGrid->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(0, Commands()) << "no row, no security";
    ASSERT_NE(nullptr, pGrid->GetRowStock(1)) << "the default report lists the market's securities";
    pGrid->SetFocusCell(1, pGrid->GetFixedColumnCount());
    pGrid->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(1, Commands());
    pGrid->SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(1, Commands());
    RECT rc;
    ASSERT_TRUE(pGrid->GetCellRect(1, pGrid->GetFixedColumnCount(), &rc));
    pGrid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.left + 3, (rc.top + rc.bottom) / 2));
    EXPECT_EQ(1, Commands());
    ASSERT_TRUE(pGrid->GetCellRect(0, pGrid->GetFixedColumnCount(), &rc));
    pGrid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    EXPECT_EQ(0, Commands()) << "a heading opens nothing";
    ::WritePrivateProfileStringA("选项", "是否优先打开技术分析图", NULL, strFilterMenu);
}

namespace {
std::vector<std::string> s_viewPrompts;
void RecordViewPrompt(LPCSTR lpszText)
{
    s_viewPrompts.push_back(lpszText);
}
} // namespace

// A click on the trend tabs of a security's page shows their pane under the
// volume pane: 量比指标 the volume ratio, 买卖力道 the buy/sell strength,
// 分时走势 none again; the record's flags follow (50, 49, 48). A tick-by-tick
// trend refuses with its message.
TEST_F(QuoteViews, TheTrendTabsShowTheirPaneUnderTheVolumePane)
{
    CViewQuote* pView = MakeView<CViewQuote>();
    ASSERT_NE(pView, nullptr);
    StockInfoRecord record = Record(96, 48, 0x1101);
    pView->ShowRecord(&record);
    pView->UpdateTabBar();
    CCutStockTrend* pTrend = dynamic_cast<CCutStockTrend*>(pView->GetCurrentPage());
    ASSERT_NE(pTrend, nullptr);
    CPimCoolTab* pBar = pView->FindTabBar(96);
    ASSERT_NE(pBar, nullptr);
    ASSERT_EQ(3, pBar->GetItemCount());
    pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    auto click = [&](int nTab) {
        const CRect rc(pBar->GetTabItem(nTab)->m_rect);
        const LPARAM lPoint = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        pBar->SendMessage(WM_LBUTTONUP, 0, lPoint);
    };
    struct
    {
        int nTab;
        int nCode;
        CKqBase* pPane;
    } cases[] = {
        {1, TREND_SUB_VOLUME_RATIO, pTrend->GetVolumeRatioFigure()},
        {2, TREND_SUB_BUY_SELL, pTrend->GetBuySellFigure()},
        {0, TREND_SUB_NONE, NULL},
    };
    for (const auto& c : cases)
    {
        click(c.nTab);
        EXPECT_EQ(c.nCode, pTrend->GetSubIndicator()) << c.nTab;
        EXPECT_EQ(c.nCode, pView->GetStockInfo()->lKindWord & 0xFF) << c.nTab;
        EXPECT_EQ(c.pPane != NULL ? c.pPane : (CKqBase*)pTrend->GetVolumeFigure(), pTrend->GetBottomFigure()) << c.nTab;
        if (c.pPane != NULL)
        {
            EXPECT_TRUE(c.pPane->IsVisible()) << c.nTab;
            EXPECT_GT(c.pPane->m_rect.top, pTrend->GetVolumeFigure()->m_rect.bottom) << "under the volume pane";
        }
    }
    // The tick-by-tick trend keeps its panes.
    s_viewPrompts.clear();
    g_pfnViewPrompt = RecordViewPrompt;
    pTrend->AddStyle(TREND_STYLE_TICK);
    click(1);
    g_pfnViewPrompt = s_pfnProgramViewPrompt;
    EXPECT_EQ(TREND_SUB_NONE, pTrend->GetSubIndicator());
    EXPECT_EQ(std::vector<std::string>({"分笔成交图不能切换,请在分时走势下切换。"}), s_viewPrompts);
}

namespace {

// Answers the next file dialog of this thread: the name typed and OK, or
// Cancel when the name is empty.
std::string s_strDllName;
BOOL CALLBACK FindDllDialog(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd) &&
        (::GetDlgItem(hWnd, 1148) != NULL || ::GetDlgItem(hWnd, 1152) != NULL))
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerDllDialog(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hDialog = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDllDialog, (LPARAM)&hDialog);
    if (hDialog == NULL)
        return;
    ::KillTimer(NULL, nTimer);
    if (s_strDllName.empty())
    {
        ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, IDCANCEL));
        return;
    }
    HWND hName = ::GetDlgItem(hDialog, 1148);
    if (hName == NULL)
        hName = ::GetDlgItem(hDialog, 1152);
    ::SetWindowTextA(hName, s_strDllName.c_str());
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, IDOK));
}

std::vector<std::pair<HWND, HWND>> s_closes;
int __stdcall CloseSpy(HWND hWindow, HWND hSame)
{
    s_closes.emplace_back(hWindow, hSame);
    return 1;
}

} // namespace

// The outside library page: a click asks for a library file in ExternDll\
// (a bare name is taken from there), keeps the path and loads nothing;
// Cancel keeps the page as it was; the close entry runs once on
// WM_USER+778 and never again at destruction; securities and answers are
// ignored.
TEST_F(QuoteViews, TheLibraryPageAsksForAFileInExternDllAndLoadsNothing)
{
    EXPECT_EQ(RUNTIME_CLASS(CViewExternDllPage), FindViewClass("CViewExternDllPage"));
    const CString strFolder = GetSysPath(SYSPATH_EXTERNDLL);
    ::CreateDirectoryA(strFolder, NULL);
    const CString strLibrary = strFolder + "甲库.dll";
    {
        CFile file;
        ASSERT_TRUE(file.Open(strLibrary, CFile::modeCreate | CFile::modeWrite));
        file.Write("MZ", 2);
    }
    CViewExternDllPage* pView = MakeView<CViewExternDllPage>();
    ASSERT_NE(pView, (CViewExternDllPage*)NULL);
    struct Case
    {
        const char* pszTyped;
        CString strKept;
    } cases[] = {{"", ""}, {"甲库.dll", strLibrary}, {"", strLibrary}};
    for (const Case& c : cases)
    {
        s_strDllName = c.pszTyped;
        MSG msg;
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
        ::SetTimer(NULL, 0, 50, AnswerDllDialog);
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        EXPECT_EQ(std::string(c.strKept), std::string(pView->GetLibraryPath())) << c.pszTyped;
        EXPECT_EQ((HMODULE)NULL, pView->GetLibraryHandle());
        EXPECT_EQ((CWnd*)NULL, pView->GetLibraryWindow());
    }
    EXPECT_EQ(0, pView->DispatchData(0, 0));
    EXPECT_EQ(1, pView->ChangeStock(NULL, 1, 0, NULL));
    // The close step.
    s_closes.clear();
    CWnd* pLibraryWindow = CWnd::FromHandle(m_pMain->m_hWnd);
    pView->SetLibraryWindow(pLibraryWindow, &CloseSpy);
    EXPECT_EQ(0, pView->SendMessage(EXTERNDLL_CLOSE_MESSAGE, 0, 0));
    pView->SendMessage(EXTERNDLL_CLOSE_MESSAGE, 0, 0);
    pView->SetLibraryWindow(NULL, NULL);
    pView->DestroyWindow();
    ASSERT_EQ(1u, s_closes.size());
    EXPECT_EQ(m_pMain->m_hWnd, s_closes[0].first);
    EXPECT_EQ(m_pMain->m_hWnd, s_closes[0].second);
    ::DeleteFileA(strLibrary);
}
