// The batch calculator of a report grid on a real grid window: columns for
// the formula's drawn lines, line styles from the listed values, the
// parameter text, the kinds calculated, a batch over securities with day
// files in the local data folder (rows with code, name and value, the
// window hidden from the first security to the last), and a worker batch
// stopped at the current security.
#include "tests/grid/GridTestTable.h"
#include "datastore/DataTestFolder.h"
#include "datastore/KqDisk.h"
#include "formula/builtins/BuiltinFixture.h"
#include "grid/ColumnRecord.h"
#include "grid/GridBatchCalc.h"
#include "grid/KqGridTable.h"
#include "market/MarketTestData.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "formula/NumericValue.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include <memory>
#include <string>
#include <vector>

// Runs one calculator against a real grid window and checks columns, cells and messages from
// outside. The fixture publishes four securities in a market table, writes day files for those
// that have closes, stores the formula TWO and creates a grid with one heading row. A test first
// calls PrepareFormula, which sets up the items and their columns, and then starts a batch, whose
// results come back through the virtual calls that CSpyGridTable and CHaltingCalc override. The
// worker test uses no grid: there the worker thread, an owner window and the test thread have to
// cooperate, so the test must keep delivering sent messages while it waits.
GRID_TEST_APP()

namespace {

struct Security
{
    // The code links the market record, the day file path and the expected cell text, so a change
    // here reaches all three.
    const char* code;
    const char* name;
    std::vector<double> closes;   // none: no day file
};

// The four cover a rising series, a falling one, a security without a day file and a series of one
// bar. The expected rows of the batch test follow this order.
const Security kSecurities[] = {
    {"600100", "ALPHA", {10, 11, 12.5}},
    {"600101", "BETA", {20, 19, 18.25}},
    {"600102", "GAMMA", {}},
    {"600103", "DELTA", {7}},
};
const int kSecurityCount = (int)(sizeof(kSecurities) / sizeof(kSecurities[0]));

// The market table outlives a single test, so the static flag keeps a later SetUp from building it
// a second time. The type 0x1101 must match the one in KeyOf, or the lookups by key would miss
// these stocks.
void AddMarket()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> records;
    for (const Security& s : kSecurities)
        records.push_back(markettest::MakeStock(s.name, 0x1101, s.code, 10000, 0));
    infos.push_back(markettest::MakeSub("sub", 0x1101, 0, (short)records.size(), 1000, 2));
    const std::string strBlock = markettest::MakeMarketBlock("mkt", 0x1100, 20240305, 1, infos, records);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)records.size(), &pTable, NULL, NULL, TRUE);
}

// The key is cleared first, so bytes that the code does not fill are zero and not leftovers from
// the stack.
StockKey KeyOf(LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    SetStockCode(key, lpszCode);
    return key;
}

// A report grid that notes the calculator's begin and end and whether its
// window was hidden while rows were written.
class CSpyGridTable : public CKqGridTable
{
public:
    // Counts the call and then passes it to the base class, so the grid still does its own work at
    // the batch's begin and end.
    void OnCalcBoundary(BOOL bEnd, DWORD dwFlags, BOOL bWorker) override
    {
        if (bEnd)
            nEnds++;
        else
            nBegins++;
        CKqGridTable::OnCalcBoundary(bEnd, dwFlags, bWorker);
    }
    // Visibility is sampled before the base class writes, that is, in the state in which the rows
    // are filled. A batch that hides the window properly leaves nFillsVisible at 0.
    void FillCalcRows(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord* pRecord, int* pRow, int nUnused,
                      DWORD dwFlags) override
    {
        nFills++;
        if (::IsWindowVisible(m_hWnd))
            nFillsVisible++;
        CKqGridTable::FillCalcRows(nIndex, pItem, pRecord, pRow, nUnused, dwFlags);
    }
    int nBegins = 0, nEnds = 0, nFills = 0, nFillsVisible = 0;
};

class BatchCalc : public builtin_test::BuiltinTest
{
protected:
    // The market and the data folder are set up before the day files are written, and the formula
    // is stored before a test can prepare it. The grid comes last because it needs the host window
    // as its parent.
    void SetUp() override
    {
        BuiltinTest::SetUp();
        AddMarket();
        GetKqDisk();
        m_pFolder.reset(new DataTestFolder);
        for (const Security& s : kSecurities)
        {
            // GAMMA gets no file, which gives the batch a security that still takes a row but has
            // empty value cells.
            if (s.closes.empty())
                continue;
            const StockKey key = KeyOf(s.code);
            const double dUnit = GetPriceUnit(&key);
            std::vector<KLineRecord> bars;
            for (size_t n = 0; n < s.closes.size(); n++)
            {
                KLineRecord bar;
                memset(&bar, 0, sizeof(bar));
                // Adding the index gives valid dates as long as a series stays within January:
                // three closes give 20240101 to 20240103.
                bar.dwTime = 20240101 + (DWORD)n;
                // Prices are stored as whole numbers of the security's price unit. Adding 0.5
                // before the cast rounds to the nearest one; with a unit of 1000, 18.25 would be
                // stored as 18250.
                bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = (long)(s.closes[n] * dUnit + 0.5);
                bar.dwVolume = 100;
                bars.push_back(bar);
            }
            CString strPath;
            WORD wMultiplier = 1;
            GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, 0, "", &wMultiplier);
            // The file is the bare array of records, without a header, in ascending date order.
            ASSERT_TRUE(testsupport::WriteWholeFile(std::string(strPath), bars.data(), bars.size() * sizeof(KLineRecord)));
        }
        // A and B are drawn lines and B is twice A, so a mix-up of the two columns shows in the
        // values. REFLINE adds a third item that must not get a column.
        AddFormula("TWO", FORMULA_KIND_TECH, "A:C;B:C*2;REFLINE:10;", true);
        m_host.reset(new GridHost(600, 300, true));
        ASSERT_NE(0u, m_grid.Create(CRect(0, 0, 580, 280), m_host->Wnd(), 0));
        // Row 0 is the heading. With the row count of 1 set below, the grid starts without data
        // rows and the first result lands in row 1.
        m_grid.SetFixedRowCount(1);
        for (WORD wId : {(WORD)10073, (WORD)10058, (WORD)10047})
            m_grid.AddColumn(wId);
        m_grid.SetRowCount(1);
    }

    // The grid is a member of the fixture, so automatic deletion is switched off before its window
    // is destroyed. The window check covers a SetUp that failed before Create, and the grid's
    // window goes before the host that is its parent.
    void TearDown() override
    {
        m_grid.m_bAutoDelete = 0;
        if (m_grid.m_hWnd != NULL)
            m_grid.DestroyWindow();
        m_host.reset();
        m_pFolder.reset();
        BuiltinTest::TearDown();
    }

    // Stores a formula under its key name, where PrepareFormula can find it. The map receives a
    // plain pointer while m_values owns the value, so the entry stays usable until the fixture
    // itself is destroyed.
    void AddFormula(LPCSTR lpszName, int nKind, LPCSTR lpszSource, bool bParams)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(lpszName);
        pFormula->SetKind(nKind);
        pFormula->SetSource(lpszSource);
        pFormula->SetDescription("two lines");
        if (bParams)
        {
            // These values reappear as the parameter text "(12,26,9.5)": whole numbers without
            // decimals, 9.5 with its one. They all lie within the bounds of 1 to 100 set below.
            const double values[3] = {12, 26, 9.5};
            const char* const names[3] = {"N", "M", "P"};
            for (int i = 0; i < 3; i++)
            {
                CNumericValue* pValue = new CNumericValue;
                pValue->SetValue(values[i]);
                pValue->SetLowerBound(1);
                pValue->SetUpperBound(100);
                pFormula->AddParameter(names[i], pValue);
            }
        }
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        m_formulas.SetAt(pFormula->GetKeyName(), pValue);
        m_values.emplace_back(pValue);
    }

    // Looks the column up by id, so the tests do not depend on where the calculated columns are
    // placed.
    CString Cell(int nRow, WORD wId) { return m_grid.GetDisplayText(nRow, m_grid.GetColumnIndex(wId)); }
    // The text the painter draws in the heading of the column.
    std::string Heading(WORD wId)
    {
        // Goes through the same item request as drawing does, with a mask that asks for the text.
        // A refused request returns "?", which makes the comparison fail visibly instead of
        // passing for an empty heading.
        GridItemInfo item;
        item.row = 0;
        item.col = m_grid.GetColumnIndex(wId);
        DWORD dwMask = GVIF_TEXT;
        item.mask = &dwMask;
        DWORD dwFormat = 0;
        if (!m_grid.GetItemForDraw(item, m_grid.GetColumnRecord(item.col), &dwFormat))
            return "?";
        return std::string(item.text);
    }

    std::unique_ptr<DataTestFolder> m_pFolder;
    std::unique_ptr<GridHost> m_host;
    CSpyGridTable m_grid;
    std::vector<std::unique_ptr<CExpValue>> m_values;
};

TEST_F(BatchCalc, TwoDrawnLinesAndARefLineGiveTwoColumnsAndTheParameterText)
{
    CGridBatchCalc* pCalc = m_grid.GetBatchCalc();
    EXPECT_EQ(pCalc, m_grid.GetBatchCalc());   // one per grid
    const int nColumns = m_grid.GetColumnCount();
    ASSERT_EQ(1, pCalc->PrepareFormula("TWO", FORMULA_KIND_TECH));
    ASSERT_EQ(3, pCalc->GetItemCount());
    EXPECT_EQ(11324, pCalc->GetItem(0)->wColumnId);
    EXPECT_EQ(11325, pCalc->GetItem(1)->wColumnId);
    // The reference line is kept as an item, but without the draw flag it has column id 0 and
    // takes no id from the series that starts at 11324.
    EXPECT_EQ(0, pCalc->GetItem(2)->wColumnId);
    EXPECT_EQ(0, pCalc->GetItem(2)->line.TestStyle(BATCH_DRAW_FLAG));
    EXPECT_EQ(nColumns + 2, m_grid.GetColumnCount());
    EXPECT_EQ(2, m_grid.GetCalcColumnCount());
    EXPECT_LT(0, m_grid.GetColumnIndex(11324));
    EXPECT_LT(0, m_grid.GetColumnIndex(11325));
    // A negative index means that the column does not exist, so no third id was handed out.
    EXPECT_GT(0, m_grid.GetColumnIndex(11326));
    // The headings are drawn with the lines' names.
    EXPECT_EQ("A", Heading(11324));
    EXPECT_EQ("B", Heading(11325));
    EXPECT_EQ("(12,26,9.5)", std::string(pCalc->GetFormulaInfo().text2));
    EXPECT_EQ("two lines", std::string(pCalc->GetFormulaInfo().text));
    EXPECT_TRUE(pCalc->GetFormulaInfo().TestFlags(FORMULA_LINE_INFO_SHOW_TEXT2) != 0);

    // Prepared again: the same two columns, not four.
    ASSERT_EQ(1, pCalc->PrepareFormula("two", FORMULA_KIND_TECH));
    // The name was given in lower case this time and still found the formula, so the lookup does
    // not depend on case.
    EXPECT_EQ(nColumns + 2, m_grid.GetColumnCount());
}

TEST_F(BatchCalc, ListedValuesSetTheLineStyles)
{
    // The numbers after an expression are read in the order colour, width, style, fourth value. A
    // lists four valid positions with two values out of range, B uses -1 for the first two, D
    // gives the colour alone and E gives nothing.
    AddFormula("STY", FORMULA_KIND_TECH, "A:C,255,2,7,12;B:C,-1,-1,3,4;D:C,100;E:C;", false);
    CGridBatchCalc* pCalc = m_grid.GetBatchCalc();
    ASSERT_EQ(1, pCalc->PrepareFormula("STY", FORMULA_KIND_TECH));
    EXPECT_EQ("", std::string(pCalc->GetFormulaInfo().text2));
    // The defaults are read from a fresh LineStyleItem, so the expectations follow that class if
    // its defaults change.
    const COLORREF crDefault = LineStyleItem().m_crColor;
    const long lDefaultStyle = LineStyleItem().m_nPenStyle;
    struct Expected
    {
        COLORREF color;
        long width, style, fourth;
    };
    const Expected expected[4] = {
        {255, 2, 0, 0},                  // style 7 -> 0, fourth value 12 -> 0
        {crDefault, 1, 3, 4},            // -1 keeps the colour, gives the default width
        {100, 1, lDefaultStyle, -1},     // fewer than two values: the default width
        {crDefault, 1, lDefaultStyle, -1},
    };
    ASSERT_EQ(4, pCalc->GetItemCount());
    for (int i = 0; i < 4; i++)
    {
        const BatchCalcItem* pItem = pCalc->GetItem(i);
        EXPECT_EQ(expected[i].color, pItem->line.style.m_crColor) << i;
        EXPECT_EQ(expected[i].width, pItem->line.style.m_nPenWidth) << i;
        EXPECT_EQ(expected[i].style, pItem->line.style.m_nPenStyle) << i;
        EXPECT_EQ(expected[i].fourth, pItem->lFourthStyle) << i;
        // All four lines are drawn, so the ids run without a gap from 11324 to 11327.
        EXPECT_EQ(11324 + i, pItem->wColumnId) << i;
    }
}

TEST_F(BatchCalc, OnlyTheFourKindsOfFormulaAreCalculated)
{
    AddFormula("K16", 16, "A:C;", false);
    AddFormula("BAD", FORMULA_KIND_TECH, "A:C+;", false);
    CGridBatchCalc* pCalc = m_grid.GetBatchCalc();
    ASSERT_EQ(1, pCalc->PrepareFormula("TWO", FORMULA_KIND_TECH));
    // Counted while the two columns of TWO are present; the grid without calculated columns
    // therefore has nColumns - 2.
    const int nColumns = m_grid.GetColumnCount();
    struct Case
    {
        const char* name;
        int kind;
    };
    // The cases fail for different reasons: a kind that is not calculated, a known name asked for
    // under another kind, an empty name, an unknown name and a source that ends in an operator
    // without its operand.
    const Case cases[] = {{"K16", 16}, {"TWO", 16}, {"TWO", 3}, {"", FORMULA_KIND_TECH}, {"NONE", FORMULA_KIND_TECH},
                          {"BAD", FORMULA_KIND_TECH}, {"TWO", FORMULA_KIND_EXPLORER}};
    for (const Case& c : cases)
    {
        // A good formula is prepared before each bad one, so there are columns and items for the
        // failing call to remove. Without it the zero counts would hold trivially after the first
        // case.
        ASSERT_EQ(1, pCalc->PrepareFormula("TWO", FORMULA_KIND_TECH));
        EXPECT_EQ(0, pCalc->PrepareFormula(c.name, c.kind)) << c.name << " " << c.kind;
        EXPECT_EQ(0, pCalc->GetItemCount()) << c.name;
        EXPECT_EQ(nColumns - 2, m_grid.GetColumnCount()) << c.name;
        EXPECT_EQ(0, m_grid.GetCalcColumnCount()) << c.name;
        // The requested name is kept even when preparing fails, including the empty one.
        EXPECT_EQ(c.name, std::string(pCalc->GetFormulaInfo().name));
    }
}

TEST_F(BatchCalc, ABatchOverSecuritiesWritesOneRowEachWithCodeNameAndValues)
{
    CGridBatchCalc* pCalc = m_grid.GetBatchCalc();
    ASSERT_EQ(1, pCalc->PrepareFormula("TWO", FORMULA_KIND_TECH));
    CPtrArray stocks;
    for (const Security& s : kSecurities)
    {
        const StockKey key = KeyOf(s.code);
        StockEntry* pEntry = FindStockByKey(&key, FALSE);
        ASSERT_TRUE(pEntry != NULL) << s.code;
        stocks.Add(pEntry);
    }
    // IsWindowVisible also returns false when a parent is hidden. Unless the grid is visible here,
    // finding no visible fills later would prove nothing.
    ASSERT_TRUE(m_grid.IsWindowVisible());
    // The result counts GAMMA too, although it has no day file.
    EXPECT_EQ(kSecurityCount, pCalc->CalcOverStocks(stocks, NULL));
    EXPECT_EQ(1, m_grid.nBegins);
    EXPECT_EQ(1, m_grid.nEnds);
    // Two fills per security match the two drawn lines; for four securities that makes 8.
    EXPECT_EQ(2 * kSecurityCount, m_grid.nFills);
    EXPECT_EQ(0, m_grid.nFillsVisible);   // hidden from the first security to the last
    EXPECT_TRUE(m_grid.IsWindowVisible());
    ASSERT_EQ(1 + kSecurityCount, m_grid.GetRowCount());
    struct Row
    {
        const char* a;
        const char* b;
    };
    // A batch row shows the last bar: BETA closes at 20, 19 and 18.25, so A is 18.250 and B is
    // 36.500.
    const Row rows[kSecurityCount] = {{"12.500", "25.000"}, {"18.250", "36.500"}, {"", ""}, {"7.000", "14.000"}};
    for (int i = 0; i < kSecurityCount; i++)
    {
        const int nRow = 1 + i;
        EXPECT_EQ(kSecurities[i].code, std::string(Cell(nRow, 10058))) << i;
        EXPECT_EQ(kSecurities[i].name, std::string(Cell(nRow, 10047))) << i;
        EXPECT_EQ(rows[i].a, std::string(Cell(nRow, 11324))) << i;
        EXPECT_EQ(rows[i].b, std::string(Cell(nRow, 11325))) << i;
        EXPECT_EQ(stocks[i], m_grid.GetRowStock(nRow)) << i;
        EXPECT_EQ(stocks[i], m_grid.GetStockAt(nRow)) << i;
    }
    // The rows are drawn once the window shows again: the value cell of the
    // first row holds painted text.
    CRect rect;
    ASSERT_TRUE(m_grid.GetCellRect(1, m_grid.GetColumnIndex(11324), &rect));
    GridPicture picture(&m_grid);
    // The background is sampled one pixel inside the cell's corner, where the text is not expected
    // to reach. Pixels that differ from it count as ink, and more than ten are needed, so a few
    // stray pixels do not pass for text.
    const COLORREF crBack = picture.At(rect.left + 1, rect.top + 1);
    int nInk = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            if (picture.At(x, y) != crBack)
                nInk++;
    EXPECT_LT(10, nInk);
    const RECT rcAll = {0, 0, picture.Width(), picture.Height()};
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(picture.DC(), rcAll, testsupport::ModuleFolder() + "batch-grid.png"));

    // A second batch appends its rows after the first one's.
    CPtrArray one;
    one.Add(stocks[0]);
    // The counters still hold the first batch's calls and are cleared to count this batch alone.
    m_grid.nBegins = m_grid.nEnds = 0;
    EXPECT_EQ(1, pCalc->CalcOverStocks(one, NULL));
    EXPECT_EQ(1, m_grid.nBegins);
    EXPECT_EQ(1, m_grid.nEnds);
    EXPECT_TRUE(m_grid.IsWindowVisible());
    // One heading row, four rows of the first batch and one new row give 6, so the new row has
    // index 5.
    ASSERT_EQ(2 + kSecurityCount, m_grid.GetRowCount());
    EXPECT_EQ("ALPHA", std::string(Cell(1 + kSecurityCount, 10047)));
    EXPECT_EQ("12.500", std::string(Cell(1 + kSecurityCount, 11324)));

    // Another formula: the rows and the stock list go with the old columns.
    AddFormula("ONE", FORMULA_KIND_TECH, "X:C;", false);
    ASSERT_EQ(1, pCalc->PrepareFormula("ONE", FORMULA_KIND_TECH));
    // Back to the heading row alone: values calculated by the old formula must not stand under the
    // new one's columns.
    EXPECT_EQ(1, m_grid.GetRowCount());
    EXPECT_EQ(0, m_grid.GetStockCount());
    EXPECT_EQ(1, m_grid.GetCalcColumnCount());
}

TEST_F(BatchCalc, ABatchOfOneSecurityCallsBeginAndEndOnceAndCodesWork)
{
    CGridBatchCalc* pCalc = m_grid.GetBatchCalc();
    ASSERT_EQ(1, pCalc->PrepareFormula("TWO", FORMULA_KIND_TECH));
    CStringArray codes;
    codes.Add("");          // skipped
    codes.Add("600101");
    // The empty entry is left out of the result as well, so two list entries give 1.
    EXPECT_EQ(1, pCalc->CalcOverCodes(codes, NULL));
    EXPECT_EQ(1, m_grid.nBegins);
    EXPECT_EQ(1, m_grid.nEnds);
    EXPECT_TRUE(m_grid.IsWindowVisible());
    ASSERT_EQ(2, m_grid.GetRowCount());
    EXPECT_EQ("600101", std::string(Cell(1, 10058)));
    EXPECT_EQ("BETA", std::string(Cell(1, 10047)));
    EXPECT_EQ("18.250", std::string(Cell(1, 11324)));

    // A single run over one security writes its whole series, newest first.
    const StockKey key = KeyOf("600100");
    BatchCalcRecord record;
    memset(&record, 0, sizeof(record));
    ASSERT_EQ(1, pCalc->Calculate(FindStockByKey(&key, FALSE), &record, BATCH_SINGLE));
    // The heading and the three bars of ALPHA make four rows. The row of BETA from the batch is
    // gone, because row 1 now holds ALPHA's newest close.
    ASSERT_EQ(4, m_grid.GetRowCount());
    EXPECT_EQ("12.500", std::string(Cell(1, 11324)));
    EXPECT_EQ("11.000", std::string(Cell(2, 11324)));
    EXPECT_EQ("10.000", std::string(Cell(3, 11324)));
    EXPECT_EQ("20.000", std::string(Cell(3, 11325)));
    EXPECT_TRUE(m_grid.IsWindowVisible());
}

// --- A worker batch --------------------------------------------------------

// The owner window of a worker batch: notes the progress messages and hands
// out its running flag.
struct ProgressOwner
{
    std::vector<ProgressMsgInfo> messages;
    // The worker side gets the address of this flag as the reply to the first message. It starts
    // at 1 and must read 0 once the worker has been stopped.
    volatile LONG running = 1;
    CWnd wnd;
};
// Lets the window procedure reach the owner object, which lives on the test's stack. While it is
// NULL, messages get the default handling.
ProgressOwner* g_pOwner = NULL;

// The message data is copied at once, because the pointer in lParam belongs to the sender. State 0
// opens the batch and is answered with the address of the running flag; other states get 0.
LRESULT CALLBACK OwnerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgDownloadData && wParam == 2 && g_pOwner != NULL)
    {
        g_pOwner->messages.push_back(*(const ProgressMsgInfo*)lParam);
        return g_pOwner->messages.back().lState == 0 ? (LRESULT)&g_pOwner->running : 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// A calculator without a grid that waits inside the third security until
// it is told to stop.
class CHaltingCalc : public CGridBatchCalc
{
public:
    // Manual reset and initially not set, so the event stays signalled however late the test
    // thread starts to wait.
    HANDLE hReached = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    // Changed on the worker thread and read by the test thread, hence the interlocked increments.
    volatile LONG nSecurities = 0;
    volatile LONG nEnds = 0;
    ~CHaltingCalc() override { ::CloseHandle(hReached); }
    // Calls without an item mark the batch's boundaries, and of these the end that carries
    // BATCH_LAST is counted. For results, item 0 alone is counted, so a security counts once
    // although TWO has more than one line. The third security then blocks on the cancel event, for
    // at most 30 seconds, so a failed stop cannot hang the run for good.
    void OnCalcResult(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord*, int*, DWORD dwFlags) override
    {
        if (pItem == NULL)
        {
            if (nIndex == BATCH_END && (dwFlags & BATCH_LAST) != 0)
                InterlockedIncrement(&nEnds);
            return;
        }
        if (nIndex != 0)
            return;
        if (InterlockedIncrement(&nSecurities) == 3)
        {
            ::SetEvent(hReached);
            ::WaitForSingleObject(m_hCancel, 30000);
        }
    }
};

// Waits for the event while messages sent to this thread are delivered.
bool WaitDelivering(HANDLE hEvent, DWORD dwMilliseconds)
{
    // The remaining time is taken as a signed difference, which stays right when the tick count
    // wraps past 0xFFFFFFFF to 0.
    const DWORD dwEnd = ::GetTickCount() + dwMilliseconds;
    for (;;)
    {
        const DWORD dwNow = ::GetTickCount();
        if ((int)(dwEnd - dwNow) <= 0)
            return false;
        // A message sent from the worker to a window of this thread blocks the worker until this
        // thread handles it. A plain wait on the event would hold both up, so the wait also wakes
        // for sent messages; the PeekMessage below delivers them and leaves posted ones in the
        // queue.
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &hEvent, FALSE, dwEnd - dwNow, QS_SENDMESSAGE);
        if (dwWait == WAIT_OBJECT_0)
            return true;
        MSG msg;
        ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

TEST_F(BatchCalc, StopWorkerEndsTheBatchAtTheCurrentSecurityAndTheEndMessageGoesOut)
{
    ProgressOwner owner;
    g_pOwner = &owner;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "BatchProgressOwner";
    ::RegisterClassA(&wc);
    HWND hOwner = ::CreateWindowA("BatchProgressOwner", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(hOwner != NULL);

    CHaltingCalc calc;
    calc.SetOwner(hOwner);
    ASSERT_EQ(1, calc.PrepareFormula("TWO", FORMULA_KIND_TECH));
    EXPECT_FALSE(calc.StopWorker());   // no worker yet
    CPtrArray stocks;
    const StockKey key = KeyOf("600100");
    // The same security 200 times makes the list far longer than the three that are calculated, so
    // an early stop cannot be confused with a finished batch.
    for (int i = 0; i < 200; i++)
        stocks.Add(FindStockByKey(&key, FALSE));
    ASSERT_TRUE(calc.StartWorker(stocks));
    EXPECT_FALSE(calc.StartWorker(stocks));   // one at a time
    ASSERT_TRUE(WaitDelivering(calc.hReached, 30000));
    // Stopping has to release the worker from its wait inside the third security, and by the time
    // the call returns the thread handle is gone.
    EXPECT_TRUE(calc.StopWorker());
    EXPECT_EQ(BATCH_WORKER_STOPPED, calc.GetState());
    EXPECT_TRUE(calc.GetWorkerThread() == NULL);
    EXPECT_EQ(3, calc.nSecurities);
    EXPECT_EQ(1, calc.nEnds);
    EXPECT_EQ(0, owner.running);
    ASSERT_LE(2u, owner.messages.size());
    EXPECT_EQ(0, owner.messages.front().lState);
    EXPECT_EQ(-1, owner.messages.front().lTotal);
    EXPECT_EQ(2, owner.messages.front().nKind);
    const ProgressMsgInfo& end = owner.messages.back();
    // The closing message has state 2 and reports how far the batch came: 3 of 200.
    EXPECT_EQ(2, end.lState);
    EXPECT_EQ(200, end.lTotal);
    EXPECT_EQ(3, end.lCurrent);
    // Between the first and the last message, the progress messages count from 0: message 1
    // reports 0 and message 2 reports 1. Writing i + 1 < size leaves the last message out without
    // subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < owner.messages.size(); i++)
    {
        EXPECT_EQ(5, owner.messages[i].lState) << i;
        EXPECT_EQ((long)i - 1, owner.messages[i].lCurrent) << i;
    }
    ::DestroyWindow(hOwner);
    // The owner is a local object, so the global pointer must not outlive it.
    g_pOwner = NULL;
}

} // namespace
