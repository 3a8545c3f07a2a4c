// The analysis reports' road end to end, with the ZizeDav.dll stand-in
// beside the test and day files of a small market: the indicator chooser's
// scripted formula reaches the page frame, which has the indicator ranking
// report prepare its request and runs the TechSort worker over the range;
// the selection window gets its result grid from the page frame, and its
// scripted request runs the condition selection into that grid and a block.
#include "tests/grid/GridTestTable.h"
#include "calc/CalcTestWindow.h"
#include "datastore/DataTestFolder.h"
#include "datastore/TestMarkets.h"
#include "formula/builtins/BuiltinFixture.h"
#include "grid/analysis/AnalysisFrameLinks.h"
#include "grid/analysis/GridIntensityReport.h"
#include "grid/analysis/GridPhaseReport.h"
#include "calc/PhaseSortParam.h"
#include "grid/analysis/GridSelectStockResult.h"
#include "grid/analysis/GridTechSortResult.h"
#include "grid/ColumnRecord.h"
#include "grid/GridColors.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "calc/CalcFrame.h"
#include "calc/WaitProgressDlg.h"
#include "base/StockEntry.h"
#include "calc/ConditionEvaluators.h"
#include "datastore/KqDisk.h"
#include "market/StockRules.h"
#include "base/FormulaDllMessage.h"
#include "base/KeyedPairs.h"
#include "base/PublicData.h"
#include "base/SelectConditionItem.h"
#include "base/SysPath.h"
#include "base/ZizeDavDll.h"
#include "fw/FrameWnd.h"
#include "base/blocks/BlockTestSupport.h"
#include "base/DateTimeHelpers.h"
#include "calc/SelectRangeRes.h"
#include "controls/PimListCtrlBase.h"
#include <deque>
#include <functional>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

GRID_TEST_APP()

namespace {

struct Security
{
    const char* code;
    const char* name;
    double closes[5];   // 2024-01-01 .. 2024-01-05
};

// At the end date (the Friday before the table's Monday) the closes are
// 13, 9, 11 and 15.
const Security kMarket[] = {
    {"600000", "甲股", {10, 11, 12, 9, 13}},
    {"600001", "乙股", {11, 9, 9, 9, 9}},
    {"600002", "丙股", {9, 9, 9, 9, 11}},
    {"600003", "丁股", {20, 20, 20, 20, 15}},
};

class TestLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
};

typedef void(WINAPI* ScriptIndicatorFn)(void*);
typedef void(WINAPI* ScriptSelectionFn)(UINT, void*);

// GetModuleHandleA finds the library only if it is already in the process and loads nothing, so
// Load has to come first. The answer is NULL when the library or the exported name is missing,
// which SetUp checks.
template <class Fn>
Fn Export(LPCSTR lpszName)
{
    HMODULE hModule = ::GetModuleHandleA("ZizeDav.dll");
    return hModule != NULL ? (Fn)(void*)::GetProcAddress(hModule, lpszName) : NULL;
}

CWnd* s_pReportGrid = NULL;
// The page frame finds its report through a plain function pointer, so the report comes from the
// global above. A test with a report of its own sets the global to it and sets it back before that
// report leaves its scope.
CWnd* FindTestReport(CKqChildFrame*)
{
    return s_pReportGrid;
}

bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
}

// Each test gets a small market of four securities with five day bars each, the program formula
// PX, the loaded library, a page frame in a main window, a title strip and an indicator ranking
// report. Commands go to the report or the frame; the frame finds the report through
// FindTestReport, the worker runs over the day files, and the tests pump messages until the
// results are in.
class AnalysisRoad : public builtin_test::BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        GetKqDisk();
        m_pFolder = new DataTestFolder;
        std::vector<testmarkets::Security> securities;
        for (const Security& s : kMarket)
            securities.push_back({s.code, s.name});
        // The table is dated Monday 2024-01-08, so the report's end date becomes Friday
        // 2024-01-05, the last day in the day files. Sub-market 1 of 0x1100 gives the codes the
        // type 0x1101.
        testmarkets::AddMarket(0x1100, 1, 20240108, securities);
        for (const Security& s : kMarket)
            WriteDayFile(s);
        // The one line P is the close itself, so ranks and conditions on PX can be read off the
        // closes in kMarket.
        AddProgramFormula("PX", "P:CLOSE;");

        CreateZizeDavDll();
        ASSERT_TRUE(GetZizeDavDll()->Load());
        m_pfnScriptIndicator = Export<ScriptIndicatorFn>("ZizeDavScriptIndicator");
        m_pfnScriptSelection = Export<ScriptSelectionFn>("ZizeDavScriptSelection");
        ASSERT_TRUE(m_pfnScriptIndicator != NULL && m_pfnScriptSelection != NULL);

        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // The library's choices go to the window it was given; the program's
        // main window passes them on to its active page frame.
        GetZizeDavDll()->OpenCompile(m_pFrame->m_hWnd, 0, 2);

        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "页面视图", WS_POPUP, CRect(0, 0, 900, 40), NULL, 0));
        m_pTitle = new CSuperTitle(&m_view, IDD_SUPER_TITLE_ANALYSIS, 1);
        m_link.pView = &m_view;
        m_link.pFrame = m_pFrame;
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "分析", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500),
                                    NULL, 0));
        // Made after the market: its end date is the table's previous weekday.
        m_pReport.reset(new CGridTechSortResult);
        ASSERT_NE(0u, m_pReport->Create(CRect(0, 0, 880, 480), &m_host, 1001));

        InstallAnalysisFrameLinks();
        // Set after the links are installed, so that the test's own finder is the one in place
        // when commands arrive.
        g_analysisFrameHooks.pfnFindAnalysisGrid = &FindTestReport;
        s_pReportGrid = m_pReport.get();
    }

    void TearDown() override
    {
        // The worker has to be idle first: the code below takes away the report, the formulas and
        // the day files it works on.
        EXPECT_TRUE(calc_test::CalcTestWindow::WaitIdle());
        s_pReportGrid = NULL;
        g_analysisFrameHooks = AnalysisFrameHooks{};
        // The library keeps the scripted pointer between calls, so it is cleared here; a later
        // test would otherwise be answered with a formula or request of this one.
        if (m_pfnScriptIndicator != NULL)
            m_pfnScriptIndicator(NULL);
        if (m_pfnScriptSelection != NULL)
            m_pfnScriptSelection(0, NULL);
        if (GetZizeDavDll() != NULL)
            GetZizeDavDll()->CloseCompile(0);
        if (m_pReport)
        {
            // A report that is still calculating asks the page frame before it closes and may stay
            // open.
            m_pReport->SetCalculating(FALSE);
            if (m_pReport->m_hWnd != NULL)
                m_pReport->DestroyWindow();
        }
        delete m_pTitle;
        m_view.DestroyWindow();
        m_host.DestroyWindow();
        SetKitPageLink(NULL);
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // This state outlives the test. Its window and request would go on pointing at objects
        // that are gone.
        CalcLibraryState& lib = GetCalcLibrary();
        lib.window = NULL;
        lib.request = NULL;
        lib.range.RemoveAll();
        ReleaseCalcDataObjects();
        for (const CString& strKey : m_formulaKeys)
        {
            void* pValue = NULL;
            if (CPublicData::GetFormulaTable()->Lookup(strKey, pValue))
            {
                // RemoveKey drops just the entry, so the value object is deleted by hand. A key
                // that is no longer in the table is passed over.
                CPublicData::GetFormulaTable()->RemoveKey(strKey);
                delete (CExpValue*)pValue;
            }
        }
        delete m_pFolder;
        BuiltinTest::TearDown();
    }

    void WriteDayFile(const Security& s)
    {
        const StockKey key = MakeKey(0x1101, s.code);
        const double dUnit = GetPriceUnit(&key);
        std::vector<KLineRecord> bars;
        for (int n = 0; n < 5; n++)
        {
            KLineRecord bar;
            memset(&bar, 0, sizeof(bar));
            // Counting up works on the yyyymmdd number because the five days lie in one month:
            // 20240101 to 20240105.
            bar.dwTime = 20240101 + (DWORD)n;
            // Prices are stored as whole numbers of the security's price unit, and adding 0.5
            // makes the cast round instead of cut. Open, high, low and close are the same, so the
            // price figures of an interval follow from the closes alone.
            bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = (long)(s.closes[n] * dUnit + 0.5);
            bar.dwVolume = 100;
            bars.push_back(bar);
        }
        CString strPath;
        WORD wMultiplier = 1;
        GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, 0, "", &wMultiplier);
        // The records are written as they lie in memory, so the file is five KLineRecords one
        // after the other with no header.
        ASSERT_TRUE(testsupport::WriteWholeFile(std::string(strPath), bars.data(), bars.size() * sizeof(KLineRecord)));
    }

    // A technical formula in the program's own formula table.
    CExpression* AddProgramFormula(LPCSTR lpszName, LPCSTR lpszSource)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(lpszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        pFormula->SetSource(lpszSource);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        // The formula table is global to the program, so the key is noted for TearDown to take the
        // entry out again.
        CPublicData::GetFormulaTable()->SetAt(pFormula->GetKeyName(), pValue);
        m_formulaKeys.push_back(pFormula->GetKeyName());
        m_formulas.push_back(pFormula);
        return pFormula;
    }

    CString TitleField(UINT nId)
    {
        CString strText;
        if (CWnd* pItem = m_pTitle->GetDlgItem(nId))
            pItem->GetWindowText(strText);
        return strText;
    }

    // Columns without a record are left out, so an index into the titles is the column's index
    // only if all columns before it have one.
    static std::vector<CString> ColumnTitles(CKqGridTable& grid)
    {
        std::vector<CString> titles;
        for (int i = 0; i < grid.GetColumnCount(); i++)
            if (ColumnRecord* pRecord = grid.GetColumnRecord(i))
                titles.push_back(pRecord->GetTitle());
        return titles;
    }

    // Takes exactly six bytes, because the code need not end in a zero. Fixed rows and empty
    // entries are left out.
    static std::vector<std::string> RowCodes(CKqGridTable& grid)
    {
        std::vector<std::string> codes;
        for (INT_PTR i = grid.GetFixedRowCount(); i < grid.m_stocks.GetSize(); ++i)
            if (StockEntry* pStock = (StockEntry*)grid.m_stocks[i])
                codes.push_back(std::string(pStock->m_key.szCode, 6));
        return codes;
    }

    DataTestFolder* m_pFolder = NULL;
    std::vector<CString> m_formulaKeys;
    std::vector<CExpression*> m_formulas;
    ScriptIndicatorFn m_pfnScriptIndicator = NULL;
    ScriptSelectionFn m_pfnScriptSelection = NULL;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    TestLink m_link;
    CWnd m_host, m_view;
    CSuperTitle* m_pTitle = NULL;
    std::unique_ptr<CGridTechSortResult> m_pReport;
};

} // namespace

TEST_F(AnalysisRoad, TheChosenIndicatorRanksTheRangeByItsLine)
{
    EXPECT_EQ(20240105, m_pReport->GetCalcOptions().date1);
    // The menu's opening only brings the report forward: no run.
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, REPORT_CMD_CHANGE_INDICATOR, -1));
    EXPECT_FALSE(m_pReport->IsCalculating());
    EXPECT_EQ(0, m_pReport->GetIndicatorCount());

    // "更改指标" on the title strip opens the chooser; its choice comes back
    // through the page frame and the run starts over the range.
    m_pfnScriptIndicator(m_formulas[0]);
    m_pReport->SendMessage(WM_USER + 10, 10228, 0);
    // The number of results and the end of the run are two conditions: four results can be in
    // before the end message has sorted the rows.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pReport->GetResultCount() == 4 && !m_pReport->IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());

    const std::vector<CString> titles = ColumnTitles(*m_pReport);
    // The last seven titles, or all of them if there are fewer, so that a short list fails the
    // comparison below and does not run out of range.
    const std::vector<CString> tail(titles.end() - std::min<size_t>(7, titles.size()), titles.end());
    EXPECT_EQ(std::vector<CString>({"开盘价", "收盘价", "最低价", "最高价", "成交量", "成交额", "PX.P"}), tail);
    // Largest last column first: 15, 13, 11, 9.
    EXPECT_EQ(std::vector<std::string>({"600003", "600000", "600002", "600001"}), RowCodes(*m_pReport));
    EXPECT_EQ(CString("指标:PX"), TitleField(REPORT_TITLE_TEXT));
    EXPECT_EQ(NULL, GetPickingProgressWindow()) << "the end closes the wait dialog";

    // Adding the listed name again runs with the same list.
    m_pfnScriptIndicator(m_formulas[0]);
    // The rows of the first run are still there. The test therefore has to see the new run begin
    // before it waits for four results, or that wait would be over at once.
    m_pReport->SendMessage(WM_USER + 10, 10224, 0);
    // The choice arrives posted and starts a new run.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pReport->IsCalculating() != FALSE; }, "the new run"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pReport->GetResultCount() == 4 && !m_pReport->IsCalculating(); },
                                       "the four results"));
    EXPECT_EQ(1, m_pReport->GetIndicatorCount());
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());

    // Recalculating empties the report and asks the page frame, which runs
    // it again with the listed indicator.
    m_pReport->Recalculate();
    // The report is emptied inside the call, before the new run can deliver anything, so the four
    // results awaited next must be new ones.
    EXPECT_EQ(0, m_pReport->GetResultCount());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pReport->GetResultCount() == 4 && !m_pReport->IsCalculating(); },
                                       "the four results again"));
    EXPECT_EQ(std::vector<std::string>({"600003", "600000", "600002", "600001"}), RowCodes(*m_pReport));
}

TEST_F(AnalysisRoad, WithoutAScriptedChoiceTheChooserSendsNothing)
{
    // Same command as in the ranking test, but no formula was scripted, so the chooser comes back
    // without a choice.
    m_pReport->SendMessage(WM_USER + 10, 10228, 0);
    ASSERT_TRUE(testsupport::PumpThroughQueue());   // a choice would arrive posted
    EXPECT_EQ(0, m_pReport->GetIndicatorCount());
    EXPECT_FALSE(m_pReport->IsCalculating());
}

namespace {

// A selection request of the market's 上证A股 on the test market's day
// bars: closes above 10.5 at 20240105 (three of the four securities), the
// hits going into the named block.
struct CloseAboveRequest
{
    // request holds pointers to the other members, and the run may use them after the command has
    // returned, so the object has to live until the run has ended.
    explicit CloseAboveRequest(LPCSTR lpszBlock) : strBlock(lpszBlock)
    {
        condition.m_strFormulaName = "PX";
        condition.m_nFormulaKind = 1;
        condition.m_nConditionPeriod = 6;
        condition.m_strLine = "P";
        condition.m_operand.nKind = (BYTE)CONDITION_GREATER;
        condition.m_operand.strText1 = "10.5";
        market.strText = "上证A股";
        market.nId = 0x1101;
        range.Add(&market);
        request.flags = CALC_SINGLE_CONDITION;
        request.range = &range;
        request.title = &strBlock;
        request.condition = &condition;
        request.date1 = 20240105;
    }
    // A copy would carry pointers to the members of the object it was taken from.
    CloseAboveRequest(const CloseAboveRequest&) = delete;
    CloseAboveRequest& operator=(const CloseAboveRequest&) = delete;

    SelectConditionItem condition;
    TextIdPair market;
    CPtrArray range;
    CString strBlock;
    GridCalcOptions request;
};

} // namespace

TEST_F(AnalysisRoad, TheSelectionWindowRunsItsRequestIntoItsResultGridAndBlock)
{
    CloseAboveRequest pick("强势股");
    SelectConditionItem& condition = pick.condition;
    const CString& strBlock = pick.strBlock;
    GridCalcOptions& request = pick.request;
    // A file left by an earlier run is deleted next, so that its presence afterwards is the work
    // of this run.
    const CString strFile = GetSysPath(SYSPATH_BLOCK) + strBlock + ".blk";
    ::DeleteFileA(strFile);

    // "选股" on the title strip opens the library's selection window; the
    // page frame makes the result grid in it, and the scripted request runs.
    m_pfnScriptSelection(29864, &request);
    m_pReport->SendMessage(WM_USER + 10, 10237, 0);
    // Asks for the report anew on each check, because it is NULL until the frame has made the grid
    // in the library's window.
    auto done = [] {
        CGridSelectStockResult* p = GetSelectResultReport();
        return p != NULL && p->m_hWnd != NULL && p->GetResultCount() == 3 && !p->IsCalculating();
    };
    ASSERT_TRUE(testsupport::PumpUntil(done, "the selection's three results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    CGridSelectStockResult* pResult = GetSelectResultReport();
    char szClass[64] = "";
    ::GetClassNameA(::GetParent(pResult->m_hWnd), szClass, sizeof(szClass));
    EXPECT_STREQ("ZizeDavSelection", szClass);
    EXPECT_EQ(pResult, GetSelectResultGrid());
    // Three of the four securities close above 10.5 at the end date, at 13, 11 and 15, which is 75
    // percent.
    EXPECT_EQ(CString("条件选股,共选中 3 个，选中率 75%。 "), TitleField(REPORT_TITLE_TEXT));
    std::vector<std::string> codes = RowCodes(*pResult);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::vector<std::string>({"600000", "600002", "600003"}), codes);
    EXPECT_TRUE(FileExists(strFile)) << "the hits enter the named block";
    ::DeleteFileA(strFile);

    // Nothing found: count and rate 0, no block written.
    condition.m_operand.strText1 = "100";
    m_pfnScriptSelection(29864, &request);
    m_pReport->SendMessage(WM_USER + 10, 10237, 0);
    // The three results of the first run may still be in the grid, so the wait goes by the title,
    // whose text differs for the second run.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return TitleField(REPORT_TITLE_TEXT) == "条件选股,共选中 0 个，选中率 0%。 " &&
                                       !GetSelectResultReport()->IsCalculating(); }, "the selection's empty result"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    // The file of the first run was deleted above, so finding none shows that a run without hits
    // writes no block.
    EXPECT_FALSE(FileExists(strFile));
}

// The page frame's 选股系统... (the navigation tree's entry and the chart
// toolbar's 选股 send it) opens the library's picking window, which gets the
// frame's result grid; its request runs into that grid. 定制选股 and
// 指标选股 open the same window.
TEST_F(AnalysisRoad, ThePickingCommandsOpenTheLibrarysSelectionWindow)
{
    CloseAboveRequest pick("菜单选股");
    // The three commands have to lead to the same kind of window. Each round ends by destroying
    // it, so the next command has to open a new one and fill a new grid.
    for (UINT nCommand : {29864u, 29865u, 29866u})
    {
        SCOPED_TRACE(nCommand);
        m_pfnScriptSelection(29864, &pick.request);
        m_pFrame->SendMessage(WM_COMMAND, nCommand, 0);
        auto done = [] {
            CGridSelectStockResult* p = GetSelectResultReport();
            return p != NULL && p->m_hWnd != NULL && p->GetResultCount() == 3 && !p->IsCalculating();
        };
        ASSERT_TRUE(testsupport::PumpUntil(done, "the picked securities"));
        ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
        HWND hWindow = ::GetParent(GetSelectResultReport()->m_hWnd);
        char szClass[64] = "", szTitle[64] = "";
        ::GetClassNameA(hWindow, szClass, sizeof(szClass));
        ::GetWindowTextA(hWindow, szTitle, sizeof(szTitle));
        EXPECT_STREQ("ZizeDavSelection", szClass);
        EXPECT_STREQ("条件选股", szTitle);
        EXPECT_TRUE(::IsWindowVisible(hWindow));
        EXPECT_EQ(CString("条件选股,共选中 3 个，选中率 75%。 "), TitleField(REPORT_TITLE_TEXT));
        std::vector<std::string> codes = RowCodes(*GetSelectResultReport());
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(std::vector<std::string>({"600000", "600002", "600003"}), codes);
        ::DestroyWindow(hWindow);
    }
    ::DeleteFileA(GetSysPath(SYSPATH_BLOCK) + pick.strBlock + ".blk");
}

namespace {

// Cleared by a test before the box is expected, so that a text left from an earlier box cannot
// satisfy the check.
std::string g_strBoxText;
BOOL CALLBACK FindShownBox(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd))
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}
// Runs from a thread timer inside the loop of the message box. A tick that finds no box does
// nothing, and the next one looks again; the text is read before the posted IDOK closes the box.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hBox = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindShownBox, (LPARAM)&hBox);
    if (hBox == NULL)
        return;
    char sz[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    g_strBoxText = sz;
    ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
}

CWnd* s_pBlockDialogFor = NULL;
void RecordBlockDialog(CWnd* pGrid)
{
    s_pBlockDialogFor = pGrid;
}

} // namespace

TEST_F(AnalysisRoad, TheFrameNeedsAHostARangeAndAReportToStartAnything)
{
    GridCalcOptions request;
    request.flags = CALC_SINGLE_CONDITION;
    // No selection window has registered yet (or it has gone): nothing.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "选股", WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    // Code 37 hands the frame a window as host of the selection, and the frame makes the result
    // grid in it.
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 37, (LPARAM)host.m_hWnd));
    CWnd* pGrid = GetSelectResultGrid();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(host.m_hWnd, ::GetParent(pGrid->m_hWnd));
    CRect rcGrid;
    pGrid->GetWindowRect(&rcGrid);
    // The host is a popup without borders, so its client area is the full 300 pixels wide.
    EXPECT_EQ(300, rcGrid.Width()) << "the grid fills the host";

    // The block dialog runs for the result grid (code 8).
    g_analysisFrameHooks.pfnShowBlockManager = &RecordBlockDialog;
    s_pBlockDialogFor = NULL;
    m_pFrame->SendMessage(g_nMsgCompileData, 8, 0);
    EXPECT_EQ(pGrid, s_pBlockDialogFor);

    // A range without securities: the warning, no run.
    TextIdPair nowhere;
    nowhere.strText = "没有的市场";
    // The market that SetUp adds is 0x1100, which has nothing of this type, so the range resolves
    // to no security.
    nowhere.nId = 0x5101;
    CPtrArray range;
    range.Add(&nowhere);
    request.range = &range;
    g_strBoxText.clear();
    // The command below does not return until its warning is answered, and the timer is what
    // answers it; without it the test would hang here.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, AnswerBox);
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 29865, (LPARAM)&request));
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ("股票范围里没有股票列表，不能选股！", g_strBoxText);
    EXPECT_FALSE(IsCalcWorkerBusy());
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, 29865, 0)) << "no request";

    host.DestroyWindow();
    // Destroying the host is enough to make the frame forget it. The request that was answered
    // with 1 above is now answered with 0.
    EXPECT_EQ(nullptr, GetSelectionHostWindow());
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, 29865, (LPARAM)&request));

    // No analysis report page: the report codes start nothing.
    s_pReportGrid = NULL;
    // FindTestReport returns NULL now, so the frame has no report to prepare a run.
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, REPORT_CMD_CHANGE_INDICATOR, 0));
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, 29897, 0));
}

namespace {

// Whether the report draws the security's value of the column with its
// minus, in the fall colour.
::testing::AssertionResult FallDrawnWithMinus(CGridReportAnalysisBase& report, const char* pszCode, LPCSTR lpszTitle)
{
    // Row and column stay -1 when the code or the title is not found. Both are checked before the
    // rectangle is asked for, so a missing cell gives a failure that names it.
    int nRow = -1;
    for (int r = report.GetFixedRowCount(); r < report.GetRowCount() && nRow < 0; r++)
    {
        StockEntry* pStock = report.GetRowStock(r);
        if (pStock != NULL && std::string(pStock->m_key.szCode, 6) == pszCode)
            nRow = r;
    }
    const long nId = report.FindColumnByTitle(lpszTitle);
    const int nCol = nId >= 0 ? report.GetColumnIndex((WORD)nId) : -1;
    RECT rcCell = {};
    if (nRow < 0 || nCol < 0 || !report.GetCellRect(nRow, nCol, &rcCell))
        return ::testing::AssertionFailure() << pszCode << " " << lpszTitle << ": no such cell";
    GridPicture picture(&report);
    return DrawnWithLeadingMinus(picture, rcCell, GridColor(GRIDCOLOR_FALL)) << " (" << pszCode << " " << lpszTitle
                                                                               << ")";
}

} // namespace

TEST_F(AnalysisRoad, TheStrengthReportRecalculatesThroughThePageFrame)
{
    CGridIntensityReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1002));
    // The fixture's finder now leads the frame to this report, and the last line of the test leads
    // it back before the local goes.
    s_pReportGrid = &report;
    // Its recalculation asks the page frame, which has it prepare the run
    // and starts the worker over the range.
    report.Recalculate();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 4 && !report.IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    const std::vector<CString> titles = ColumnTitles(report);
    ASSERT_GE(titles.size(), 17u);
    // The calculated columns end the list, so counting 17 back from the end finds the first of
    // them without fixing how many columns stand before.
    EXPECT_EQ(CString("3日强度(%)"), titles[titles.size() - 17]);
    EXPECT_EQ(CString("60日换手(%)"), titles.back());
    // A fall is drawn with its minus, as 涨幅% is (every column in sight).
    m_host.MoveWindow(0, 0, 1500, 500);
    report.MoveWindow(0, 0, 1480, 480);
    // Counts the cells that were checked. A loop that found no cell with a minus would otherwise
    // pass without having tested anything.
    int nFalls = 0;
    for (const CString& strTitle : titles)
        for (int r = report.GetFixedRowCount(); strTitle.Find("日涨跌") >= 0 && r < report.GetRowCount(); r++)
        {
            StockEntry* pStock = report.GetRowStock(r);
            const CString strText =
                pStock != NULL ? report.GetCellText(report.FindRowValues(pStock), report.FindColumnByTitle(strTitle))
                               : CString();
            if (strText.Left(1) == "-")
            {
                nFalls++;
                EXPECT_TRUE(FallDrawnWithMinus(report, std::string(pStock->m_key.szCode, 6).c_str(), strTitle));
            }
        }
    EXPECT_GT(nFalls, 0) << "the test market has a fall";
    report.SetCalculating(FALSE);
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
}

namespace {

std::vector<std::string> g_quoteCodes;
long g_lQuoteRequester = 0;
// Appends the codes, so a test clears the list before each request. It hands back no data: the
// length is 0 and the pointer NULL.
BYTE* RecordQuoteRequest(CPtrArray& stocks, BYTE, short& nLength, long lRequester)
{
    for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
        g_quoteCodes.push_back(std::string(((StockEntry*)stocks[i])->m_key.szCode, 6));
    g_lQuoteRequester = lRequester;
    nLength = 0;
    return NULL;
}

} // namespace

TEST_F(AnalysisRoad, TheSelectionWindowAsksForTheQuotesOfItsRange)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "选股", WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    ASSERT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 37, (LPARAM)host.m_hWnd));
    g_analysisFrameHooks.pfnMakeQuoteRequest = &RecordQuoteRequest;
    g_quoteCodes.clear();
    TextIdPair market;
    market.strText = "上证A股";
    market.nId = 0x1101;
    CPtrArray range;
    range.Add(&market);
    GridCalcOptions request;
    request.range = &range;
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 29867, (LPARAM)&request));
    std::sort(g_quoteCodes.begin(), g_quoteCodes.end());
    EXPECT_EQ(std::vector<std::string>({"600000", "600001", "600002", "600003"}), g_quoteCodes);
    EXPECT_EQ((long)(LONG_PTR)host.m_hWnd, g_lQuoteRequester) << "the selection window asks";

    // A range without securities: the warning, no request.
    TextIdPair nowhere;
    nowhere.strText = "没有的市场";
    nowhere.nId = 0x5101;
    // The request still points at this array, so exchanging the entry changes the range it asks
    // for.
    range.SetAt(0, &nowhere);
    g_quoteCodes.clear();
    g_strBoxText.clear();
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, AnswerBox);
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 29867, (LPARAM)&request));
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ("股票范围里没有股票列表，不能更新行情数据！", g_strBoxText);
    EXPECT_TRUE(g_quoteCodes.empty());
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, 29867, 0)) << "no request";
    host.DestroyWindow();
}

TEST_F(AnalysisRoad, StoppingARunThroughTheFrameEndsItsWaitDialog)
{
    // The wait dialog of a run is stopped and gone; the report may close.
    ASSERT_NE(nullptr, ShowPickingProgressWindow(m_pFrame, "进行中...", WAIT_KIND_STOP_CALC));
    // This is the question a report sends when it is closed during a run; the answer 1 lets it go
    // on closing.
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 72, 0));
    EXPECT_EQ(nullptr, GetPickingProgressWindow());
    // No wait dialog: nothing to stop, and the report is not held open.
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, 72, 0));
}

TEST_F(AnalysisRoad, TheIntervalReportRanksItsIntervalByTheDialogsKind)
{
    CGridPhaseReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1003));
    s_pReportGrid = &report;
    // 3 to 5 January: opens 12, 9, 9, 20 and closes 13, 9, 11, 15.
    TextIdPair market;
    market.strText = "上证A股";
    market.nId = 0x1101;
    CPtrArray range;
    range.Add(&market);
    // The end date comes first, then the begin date, the kind of ranking, the switch for precise
    // ex-rights, the range and the formula, which is null here.
    PhaseSortParam param = {20240105, 20240103, 29913, 0, &range, NULL};
    EXPECT_EQ(1, report.SendMessage(g_nMsgCompileData, 29913, (LPARAM)&param));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 4 && !report.IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    EXPECT_EQ(20240103, report.GetCalcOptions().date2);

    const std::vector<CString> titles = ColumnTitles(report);
    ASSERT_GE(titles.size(), 18u);
    // Four fixed columns take 0 to 3, so 4 is the place of the first calculated column.
    EXPECT_EQ(CString("涨跌(%)"), titles[4]) << "the ranking column first";
    EXPECT_EQ(CString("开盘价"), titles[5]);
    EXPECT_EQ(CString("结束日期"), titles.back());
    // "?" means that the security has no row, which keeps it apart from a row whose cell is empty.
    auto cell = [&](const char* pszCode, LPCSTR lpszTitle) {
        for (INT_PTR i = report.GetFixedRowCount(); i < report.m_stocks.GetSize(); ++i)
        {
            StockEntry* pStock = (StockEntry*)report.m_stocks[i];
            if (pStock != NULL && std::string(pStock->m_key.szCode, 6) == pszCode)
                return report.GetCellText(report.FindRowValues(pStock), report.FindColumnByTitle(lpszTitle));
        }
        return CString("?");
    };
    // 600000 opens at 12 and closes at 13: 1 / 12 is 8.33 percent. 600003 goes from 20 to 15,
    // which is -25 percent.
    EXPECT_EQ(CString("+8.33"), cell("600000", "涨跌(%)"));
    EXPECT_EQ(CString("-25.00"), cell("600003", "涨跌(%)"));
    EXPECT_TRUE(FallDrawnWithMinus(report, "600003", "涨跌(%)"));
    EXPECT_EQ(CString("20240103"), cell("600001", "开始日期"));
    EXPECT_EQ(CString("20240105"), cell("600001", "结束日期"));
    // In ascending order the changes are -25, 0, 8.33 and 22.22 percent. The direction is the
    // report's own, so the list is turned round when it sorts descending.
    std::vector<std::string> expected = {"600003", "600001", "600000", "600002"};
    if (!report.IsSortAscending())
        std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, RowCodes(report));

    // Another kind only moves and sorts: amplitudes 44, 0, 22 and 33 percent.
    report.SendMessage(g_nMsgCompileData, 29916, -2);
    // With -2 instead of a parameter block the report ranks the values it already has, so no run
    // may be going on. For 600000 the closes 12, 9 and 13 give (13 - 9) / 9, the 44 percent.
    EXPECT_FALSE(report.IsCalculating());
    EXPECT_EQ(CString("震荡幅度(%)"), ColumnTitles(report)[4]);
    expected = {"600001", "600002", "600003", "600000"};
    if (!report.IsSortAscending())
        std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, RowCodes(report));
    EXPECT_NE(CString(), cell("600000", "涨跌(%)")) << "the values stay";
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
}

TEST_F(AnalysisRoad, AnIntervalWithoutDayDataShowsNoDates)
{
    // 600002 has no day file: its row is reported, its dates have no value
    // and its date cells stay empty (never the no-value mark as a number).
    CString strPath;
    WORD wMultiplier = 1;
    const StockKey key = MakeKey(0x1101, "600002");
    GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, 0, "", &wMultiplier);
    // SetUp wrote this file, so the deletion has to succeed; if it did not, the path would be
    // wrong and the test would prove nothing.
    ASSERT_TRUE(::DeleteFileA(strPath));
    CGridPhaseReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1005));
    s_pReportGrid = &report;
    TextIdPair market;
    market.strText = "上证A股";
    market.nId = 0x1101;
    CPtrArray range;
    range.Add(&market);
    PhaseSortParam param = {20240105, 20240103, 29913, 0, &range, NULL};
    EXPECT_EQ(1, report.SendMessage(g_nMsgCompileData, 29913, (LPARAM)&param));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 4 && !report.IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    auto cell = [&](const char* pszCode, LPCSTR lpszTitle) {
        for (INT_PTR i = report.GetFixedRowCount(); i < report.m_stocks.GetSize(); ++i)
        {
            StockEntry* pStock = (StockEntry*)report.m_stocks[i];
            if (pStock != NULL && std::string(pStock->m_key.szCode, 6) == pszCode)
                return report.GetCellText(report.FindRowValues(pStock), report.FindColumnByTitle(lpszTitle));
        }
        return CString("?");
    };
    for (LPCSTR lpszTitle : {"开始日期", "结束日期"})
    {
        EXPECT_EQ(CString(), cell("600002", lpszTitle)) << lpszTitle;
        // The expected date ends in 3 for the begin column and in 5 for the end column. The
        // comparison is by text, because one side is a CString. 600001 shows that the dates are
        // there for a security with data.
        EXPECT_EQ(CString("2024010") + (lpszTitle == CString("开始日期") ? "3" : "5"), cell("600001", lpszTitle))
            << lpszTitle;
    }
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
}

TEST_F(AnalysisRoad, AStrengthReportWithABeginDateCountsTheInterval)
{
    CGridIntensityReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1004));
    s_pReportGrid = &report;
    // The worker writes the interval's bar count into every column's
    // parameter list: 2 and 3 January..5 January.
    report.GetCalcOptions().date2 = 20240103;
    // The begin date is set before the recalculation, since the request is prepared from the
    // report's options.
    report.Recalculate();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 4 && !report.IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    // 600000 closes 12, 9, 13: rises 4, falls -3: 1 / 7 x 100.
    StockEntry* pStock = NULL;
    for (INT_PTR i = report.GetFixedRowCount(); i < report.m_stocks.GetSize(); ++i)
        if (report.m_stocks[i] != NULL && std::string(((StockEntry*)report.m_stocks[i])->m_key.szCode, 6) == "600000")
            pStock = (StockEntry*)report.m_stocks[i];
    ASSERT_NE(nullptr, pStock);
    // The interval has three bars, so the 3-day and the 60-day column count the same days and show
    // the same text. Five characters are compared, which leaves out the last decimal of 14.2857.
    const CString strThree = report.GetCellText(report.FindRowValues(pStock), report.FindColumnByTitle("3日强度(%)"));
    EXPECT_EQ(CString("+14.2"), strThree.Left(5)) << (LPCSTR)strThree;
    EXPECT_EQ(strThree, report.GetCellText(report.FindRowValues(pStock), report.FindColumnByTitle("60日强度(%)")));
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
}

TEST_F(AnalysisRoad, AUserFormulaRanksByItsFirstLineUntilAnotherKindDropsIt)
{
    CGridPhaseReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1005));
    s_pReportGrid = &report;
    TextIdPair market;
    market.strText = "上证A股";
    market.nId = 0x1101;
    CPtrArray range;
    range.Add(&market);
    PhaseSortParam param = {20240105, 20240103, 29917, 1, &range, m_formulas[0]};
    EXPECT_EQ(1, report.SendMessage(g_nMsgCompileData, 29917, (LPARAM)&param));
    EXPECT_TRUE(report.GetCalcOptions().flags & CALC_READ_FLAG) << "precise ex-rights";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 4 && !report.IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    std::vector<CString> titles = ColumnTitles(report);
    ASSERT_EQ(4u + 1u + 14u, titles.size());
    EXPECT_EQ(CString("PX.P"), titles[4]) << "the formula's line first";
    EXPECT_EQ(CString("开盘价"), titles[5]);
    // Closes 13, 9, 11 and 15 at the end.
    std::vector<std::string> expected = {"600001", "600002", "600000", "600003"};
    if (!report.IsSortAscending())
        std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, RowCodes(report));

    // Ranking by change drops the formula's columns and the formula.
    report.SendMessage(g_nMsgCompileData, 29913, -2);
    // The -2 form ranks without a run, so the titles can be read right after the call.
    titles = ColumnTitles(report);
    ASSERT_EQ(4u + 14u, titles.size());
    EXPECT_EQ(CString("涨跌(%)"), titles[4]);
    EXPECT_EQ(0, report.GetIndicatorCount());
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
}

namespace {

// Answers the modal windows of this thread from a thread timer while a
// modal loop runs: each step waits for a visible window of the thread with
// its caption, then acts on it.
class WindowAnswers
{
public:
    typedef std::function<void(HWND)> Action;
    // A timer procedure gets no object, so the static pointer leads back to this one. Two of them
    // must not overlap: the destructor of the first would clear the pointer of the second.
    WindowAnswers() { s_pActive = this; m_nTimer = ::SetTimer(NULL, 0, 20, TimerProc); }
    ~WindowAnswers()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    // Steps run in the order in which they were added, and a step that waits holds back all behind
    // it.
    void Then(const std::string& strCaption, Action action) { m_steps.push_back({strCaption, action}); }
    bool Done() const { return m_steps.empty(); }
    // The captions of the windows that showed, in order.
    std::vector<std::string> seen;

private:
    struct Step
    {
        std::string caption;
        Action action;
    };
    std::deque<Step> m_steps;
    UINT_PTR m_nTimer;
    static WindowAnswers* s_pActive;

    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        std::pair<const std::string*, HWND>* pFind = (std::pair<const std::string*, HWND>*)lParam;
        char sz[256] = "";
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        // The caption has to match in full, byte for byte. Hidden windows with the same caption
        // are passed over.
        if (::IsWindowVisible(hWnd) && *pFind->first == sz)
        {
            pFind->second = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        WindowAnswers* p = s_pActive;
        // When no step is left a window is not answered, and a modal one would keep the test
        // waiting; each expected window needs a step of its own.
        if (p == NULL || p->m_steps.empty())
            return;
        std::pair<const std::string*, HWND> find(&p->m_steps.front().caption, (HWND)NULL);
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)&find);
        if (find.second == NULL)
            return;
        // The step is copied and taken off the list before its action runs. The action may open
        // another modal window, whose loop ticks this timer again, and that nested tick has to
        // find the next step in front. The copy keeps the action alive meanwhile.
        Step step = p->m_steps.front();
        p->m_steps.pop_front();
        p->seen.push_back(step.caption);
        step.action(find.second);
    }
};
WindowAnswers* WindowAnswers::s_pActive = NULL;

struct RangeItem
{
    std::string text;
    long kind;
    bool checked;
};

std::vector<RangeItem> RangeItems(HWND hDlg)
{
    std::vector<RangeItem> items;
    // FromHandlePermanent gives the program's own list object or NULL, and not a temporary
    // wrapper, which could not be used as a CPimListCtrlBase. Without such an object the result
    // stays empty.
    CPimListCtrlBase* pList = (CPimListCtrlBase*)CWnd::FromHandlePermanent(::GetDlgItem(hDlg, IDC_RANGE_LIST));
    // The item data is cut to 16 bits and read as signed, so 0xFFFF becomes the -1 of a block
    // while 0x1101 stays as it is.
    for (int i = 0; pList != NULL && i < pList->GetItemCount(); i++)
        items.push_back({(LPCSTR)pList->GetItemText(i, 0), (long)(short)(WORD)pList->GetItemData(i),
                         pList->IsItemChecked(i) != FALSE});
    return items;
}

// A click on the middle of the range item with the text.
void ClickRangeItem(HWND hDlg, const char* pszText)
{
    HWND hList = ::GetDlgItem(hDlg, IDC_RANGE_LIST);
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = pszText;
    const int nItem = (int)::SendMessageA(hList, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
    RECT rc = {};
    // LVM_GETITEMRECT reads the wanted part of the item from left before it fills the rectangle,
    // so this has to be set first. LVIR_LABEL asks for the text.
    rc.left = LVIR_LABEL;
    ::SendMessageA(hList, LVM_GETITEMRECT, nItem, (LPARAM)&rc);
    // The rectangle is in client coordinates of the list, the form that mouse messages carry. For
    // left 20 and right 60 the click lands at x 40.
    const LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::SendMessage(hList, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    ::SendMessage(hList, WM_LBUTTONUP, 0, lPoint);
}

} // namespace

TEST_F(AnalysisRoad, TheMarketButtonOfAStrengthReportChangesItsRange)
{
    // The block holds two of the market's four securities, so the change of range shows in the
    // number of results.
    blocktest::WriteBytes("甲块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000"),
                                                             blocktest::Key(0x1101, "600003")}));
    CGridIntensityReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1002));
    s_pReportGrid = &report;
    TextIdPair market;
    market.strText = "K";   // the test market's one sub-market
    market.nId = 0x1101;
    CPtrArray entries;
    entries.Add(&market);
    report.SendMessage(g_nMsgCompileData, REPORT_MSG_SET_RANGE, (LPARAM)&entries);
    report.Recalculate();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 4 && !report.IsCalculating(); },
                                       "the four results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());

    // While a run goes on: the warning, no range dialog.
    report.SetCalculating(TRUE);
    std::string strWarning;
    {
        // Lives in its own block, so that its destructor has cleared the shared pointer before the
        // second WindowAnswers of this test sets it.
        WindowAnswers answers;
        answers.Then("报表分析提示", [&](HWND hBox) {
            char sz[256] = "";
            ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
            strWarning = sz;
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        report.SendMessage(WM_SUPERTITLE_OFFER_COMMAND, 10220, 0);
        EXPECT_TRUE(answers.Done());
        EXPECT_EQ(answers.seen, std::vector<std::string>{"报表分析提示"});
    }
    EXPECT_EQ(strWarning, "对不起，只有在停止当前运行的计算才可更改设置！");
    report.SetCalculating(FALSE);
    EXPECT_EQ(report.GetResultCount(), 4);

    // The sub-market with securities, then the blocks; the report's entry
    // checked. The block instead of the market recalculates the rows.
    std::vector<RangeItem> items;
    WindowAnswers answers;
    answers.Then("选择范围", [&](HWND hDlg) {
        // Read before the clicks, so the list shows how the dialog opened. The first click then
        // clears the mark of K and the second marks the block.
        items = RangeItems(hDlg);
        ClickRangeItem(hDlg, "K");
        ClickRangeItem(hDlg, "甲块");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    report.SendMessage(WM_SUPERTITLE_OFFER_COMMAND, 10220, 0);
    EXPECT_TRUE(answers.Done());
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].text, "K");
    EXPECT_EQ(items[0].kind, 0x1101);
    EXPECT_TRUE(items[0].checked);
    // The folder may hold other blocks as well, so the test asks for its own block among them, and
    // for all of them to be unmarked and of kind -1.
    bool bBlockListed = false;
    for (size_t i = 1; i < items.size(); i++)
    {
        EXPECT_EQ(items[i].kind, -1) << items[i].text;
        EXPECT_FALSE(items[i].checked) << items[i].text;
        bBlockListed = bBlockListed || items[i].text == "甲块";
    }
    EXPECT_TRUE(bBlockListed);

    // Four results were there before, so a count of two shows that the run over the block has
    // replaced them.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return report.GetResultCount() == 2 && !report.IsCalculating(); },
                                       "the block's two results"));
    ASSERT_TRUE(calc_test::CalcTestWindow::WaitIdle());
    std::vector<std::string> codes = RowCodes(report);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"600000", "600003"}));
    ASSERT_EQ(report.GetRange().GetSize(), 1);
    EXPECT_EQ(CString("甲块"), ((TextIdPair*)report.GetRange()[0])->strText);
    EXPECT_EQ(CString("股票:甲块"), TitleField(REPORT_TITLE_RANGE));
    report.SetCalculating(FALSE);
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
    ::DeleteFileA((blocktest::FolderPath() + "甲块.blk").c_str());
}

TEST_F(AnalysisRoad, PeriodRankingFromTheMenuTakesTheIntervalReportsRange)
{
    CGridPhaseReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1003));
    s_pReportGrid = &report;
    TextIdPair market, block;
    // The text differs from the sub-market's own name. The checks below can thus tell that the
    // dialog finds the name by the id and that the report's entry keeps its text.
    market.strText = "上证A股 (旧名)";
    market.nId = 0x1101;
    block.strText = "甲块";
    block.nId = -1;
    CPtrArray entries;
    entries.Add(&market);
    entries.Add(&block);
    report.SendMessage(g_nMsgCompileData, REPORT_MSG_SET_RANGE, (LPARAM)&entries);

    auto pickerDate = [](HWND hDlg, int nId) {
        SYSTEMTIME st = {};
        ::SendMessage(::GetDlgItem(hDlg, nId), DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
        return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
    };
    long lBegin = 0, lEnd = 0;
    bool bPrecise = false;
    std::string strRange;
    WindowAnswers answers;
    // The values are read while the dialog is open, and Cancel ends it without a run.
    answers.Then("阶段排序", [&](HWND hDlg) {
        lBegin = pickerDate(hDlg, 1781);
        lEnd = pickerDate(hDlg, 1782);
        bPrecise = ::IsDlgButtonChecked(hDlg, 10300) == BST_CHECKED;
        char sz[256] = "";
        ::GetDlgItemTextA(hDlg, 1364, sz, sizeof(sz));
        strRange = sz;
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    m_pFrame->SendMessage(WM_COMMAND, 29918, 0);
    EXPECT_TRUE(answers.Done());

    // The dialog goes by the calendar of the day on which the test runs and not by the market
    // table of January 2024. The begin lies 30 days, not 30 trading days, before the end.
    const long lExpectedEnd = GetPrevWeekday(GetTodayDate());
    EXPECT_EQ(lEnd, lExpectedEnd);
    EXPECT_EQ(lBegin, TimeToDateNumber(DateToTime(lExpectedEnd) - CTimeSpan(30, 0, 0, 0)));
    EXPECT_TRUE(bPrecise);
    // the market entry shows the sub-market's own name, the block its name
    const CString strMarket = GetDisplaySettings()->GetSubMarketName(0x1100, 1);
    EXPECT_EQ(strRange, std::string((LPCSTR)strMarket) + ",甲块");
    // the report keeps its own range
    ASSERT_EQ(report.GetRange().GetSize(), 2);
    EXPECT_EQ(CString("上证A股 (旧名)"), ((TextIdPair*)report.GetRange()[0])->strText);
    report.DestroyWindow();
    s_pReportGrid = m_pReport.get();
}

TEST_F(AnalysisRoad, TheDateDialogsChoiceRunsTheRangeDialogThroughThePageFrame)
{
    // The date dialog asks the active page frame ("Compile Data" 2), which
    // runs the range dialog with the date dialog as its parent.
    AfxGetApp()->m_pMainWnd = m_pMain;
    // The date dialog reaches the page frame through the main window's active child, so the frame
    // is activated first.
    m_pMain->MDIActivate(m_pFrame);
    blocktest::WriteBytes("甲块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000")}));
    CGridIntensityReport report;
    ASSERT_NE(0u, report.Create(CRect(0, 0, 880, 480), &m_host, 1002));
    TextIdPair market;
    market.strText = "K";
    market.nId = 0x1101;
    CPtrArray entries;
    entries.Add(&market);
    report.SendMessage(g_nMsgCompileData, REPORT_MSG_SET_RANGE, (LPARAM)&entries);

    std::vector<RangeItem> first, second;
    std::string strStatic;
    // The click does not return until the range dialog it opened has closed, because the message
    // is sent and the dialog is modal.
    auto choose = [](HWND hDate) {
        // the skinned push button's own click
        ::SendMessage(::GetDlgItem(hDate, 1654), WM_LBUTTONDOWN, 0, 0);
    };
    WindowAnswers answers;
    // This step is still running when the two range dialogs appear: each choose waits inside the
    // click while the timer serves the next step. The field is read between the clicks, after the
    // first choice was confirmed.
    answers.Then("设置更改", [&](HWND hDate) {
        choose(hDate);
        char sz[256] = "";
        ::GetDlgItemTextA(hDate, 1364, sz, sizeof(sz));
        strStatic = sz;
        choose(hDate);
        ::PostMessage(hDate, WM_COMMAND, IDCANCEL, 0);
    });
    answers.Then("选择范围", [&](HWND hDlg) {
        first = RangeItems(hDlg);
        ClickRangeItem(hDlg, "甲块");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    answers.Then("选择范围", [&](HWND hDlg) {
        second = RangeItems(hDlg);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    report.SendMessage(WM_SUPERTITLE_OFFER_COMMAND, 10222, 0);
    EXPECT_TRUE(answers.Done());

    auto checked = [](const std::vector<RangeItem>& items) {
        std::vector<std::string> v;
        for (const RangeItem& item : items)
            if (item.checked)
                v.push_back(item.text);
        return v;
    };
    EXPECT_EQ(checked(first), std::vector<std::string>{"K"});
    EXPECT_EQ(strStatic, "K,甲块");
    // The second dialog starts from the first one's choice, although the report itself has not
    // been changed.
    EXPECT_EQ(checked(second), (std::vector<std::string>{"K", "甲块"}));
    // cancelled: the report keeps its range
    ASSERT_EQ(report.GetRange().GetSize(), 1);
    EXPECT_EQ(CString("K"), ((TextIdPair*)report.GetRange()[0])->strText);
    report.DestroyWindow();
    AfxGetApp()->m_pMainWnd = NULL;
    ::DeleteFileA((blocktest::FolderPath() + "甲块.blk").c_str());
}

TEST_F(AnalysisRoad, CommonBlocksFromTheMenuRewriteTheirSection)
{
    blocktest::WriteBytes("甲块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000")}));
    // This block lies in the folder beside the other one but must not be offered in the list, as
    // the count of 0 below checks.
    blocktest::WriteBytes("条件选股.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600001")}));
    const std::string strDef = blocktest::FolderPath() + "UsrDefblock.def";
    testsupport::WriteWholeFile(strDef, "[常用板块]\r\n自选板块=\r\n");
    std::vector<RangeItem> items;
    WindowAnswers answers;
    answers.Then("选择范围", [&](HWND hDlg) {
        items = RangeItems(hDlg);
        // 自选板块 is marked when the dialog opens and is not clicked, so OK has to keep it and add
        // the new block.
        ClickRangeItem(hDlg, "甲块");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    m_pFrame->SendMessage(WM_COMMAND, 29890, 0);
    EXPECT_TRUE(answers.Done());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text, "自选板块");
    EXPECT_TRUE(items[0].checked);
    std::vector<std::string> listed;
    for (const RangeItem& item : items)
        listed.push_back(item.text);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "条件选股"), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "甲块"), 1);
    CStringArray keys;
    // Reads the section back from the file; its keys are the block names, so the check sees what
    // was written and in which order.
    CPublicData::ReadSectionEntries("常用板块", keys, strDef.c_str());
    EXPECT_EQ(blocktest::Names(keys), (std::vector<std::string>{"自选板块", "甲块"}));
    ::DeleteFileA(strDef.c_str());
    ::DeleteFileA((blocktest::FolderPath() + "甲块.blk").c_str());
    ::DeleteFileA((blocktest::FolderPath() + "条件选股.blk").c_str());
}
