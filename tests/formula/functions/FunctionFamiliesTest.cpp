// The quote fields, the index, capital, finance and finance-statement
// functions and the drawing functions, over a data source whose
// "Compile Data" requests a test main window answers from fixtures (a known
// quote record, index bars, a finance record), and statement and block
// files written into the test's client folder.
#include "formula/builtins/BuiltinFixture.h"
#include "base/AddressField.h"
#include "base/BlockFile.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "datastore/QuoteFieldValue.h"
#include "formula/FormulaParamList.h"
#include "formula/HistFinanceBuffer.h"
#include "support/TestFiles.h"
#include <map>
#include <string>

using namespace builtin_test;

namespace {

// What the test main window answers.
struct Answers
{
    StockQuoteRecord quote;
    bool bQuote = true;
    // Prices in the records are whole numbers scaled by this unit, so a last price of 1050 reads
    // as 10.5.
    int nPriceUnit = 100;
    FinanceRecord finance;
    bool bFinance = true;
    StockEntry index;
    std::vector<KLineRecord> indexBars;
    // The bar reply is the address of this member, so it has to outlive the message. The next bar
    // request fills the same block again.
    BarRecordBlock block;
    std::vector<WORD> periodsAsked;
    int nBarRequests = 0;
};
// The window procedure is a plain callback without access to the fixture, so it finds the current
// test's answers here. The pointer is set in SetUp and cleared in TearDown.
Answers* g_pAnswers = NULL;

// wParam selects the kind of answer and lParam carries the address of what is asked about, a
// StockKey for a stock and a DataRequestRecord for bars. Records go back as addresses cast to
// LRESULT and stay owned by the fixture.
LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // CreateWindowA sends messages before g_pAnswers is set. They must get the default handling,
    // since answering WM_NCCREATE with 0 would make the creation fail.
    if (nMsg != g_nMsgCompileData || g_pAnswers == NULL)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    Answers& a = *g_pAnswers;
    switch (wParam)
    {
    case COMPILE_DATA_PRICE_UNIT:
        return a.nPriceUnit;
    case COMPILE_DATA_PRICE_DECIMALS:
        return 2;
    case COMPILE_DATA_QUOTE:
        // A reply of 0 stands for no record, which is how a test takes the quote away without
        // touching its contents.
        return a.bQuote ? (LRESULT)&a.quote : 0;
    case COMPILE_DATA_FINANCE:
        return a.bFinance ? (LRESULT)&a.finance : 0;
    case COMPILE_DATA_STOCK:
    {
        const StockKey* pKey = (const StockKey*)lParam;
        // Just the index code has a stock entry here. Any other code, the tested security's own
        // included, is answered with 0.
        return pKey != NULL && memcmp(pKey->szCode, "1A0001", 6) == 0 ? (LRESULT)&a.index : 0;
    }
    case COMPILE_DATA_BARS:
    {
        // Counted before the check for empty bars, so a request that gets no bars counts as well.
        a.nBarRequests++;
        a.periodsAsked.push_back(((const DataRequestRecord*)lParam)->wPeriodType);
        if (a.indexBars.empty())
            return 0;
        // The address is taken anew at each request, because adding bars to the vector may have
        // moved its storage.
        a.block.pRecords = a.indexBars.data();
        a.block.nCount = (long)a.indexBars.size();
        return (LRESULT)&a.block;
    }
    }
    return 0;
}

// Adapts GetQuoteFieldValue to the reader callback of the data source: the record arrives untyped
// and just the value of the result is passed on.
double QuoteReader(const void* pRecord, int nFieldId, double dUnit, int nOption)
{
    return GetQuoteFieldValue((const StockQuoteRecord*)pRecord, nFieldId, dUnit, nOption).value;
}

KLineRecord Bar(DWORD dwDate, long lOpen, long lClose)
{
    KLineRecord bar;
    memset(&bar, 0, sizeof(bar));
    bar.dwTime = dwDate;
    bar.lOpen = lOpen;
    bar.lClose = lClose;
    // The extremes are derived so that they differ from open and close: an open of 300000 and a
    // close of 300050 give a high of 300060 and a low of 299990.
    bar.lHigh = (lOpen > lClose ? lOpen : lClose) + 10;
    bar.lLow = (lOpen < lClose ? lOpen : lClose) - 10;
    bar.dwVolume = 1000;
    bar.lAmount = 5000;
    return bar;
}

// Figure i of the record is fFirst + i, so an expected value tells both record and column: with
// fFirst 2, column 5 is 7. The code must have at least six characters, as exactly six are copied.
HistFinanceRecord Statement(const char* pszCode, long lDate, float fFirst)
{
    HistFinanceRecord record;
    memset(&record, 0, sizeof(record));
    memcpy(record.szCode, pszCode, 6);
    record.lDate = lDate;
    for (int i = 0; i < 118; i++)
        record.fFigures[i] = fFirst + i;
    return record;
}

// Formulas are evaluated over m_pSource, whose data requests go to the hidden window m_hMain. Its
// procedure replies from m_answers, so a test changes the members of m_answers to change what a
// formula sees.
class FunctionFamilies : public BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainWindowProc;
        wc.lpszClassName = "FunctionFamiliesMain";
        // The class stays registered for the life of the process. For a later test in the same
        // process this call fails, and the window is created from the first registration, which
        // names the same procedure.
        RegisterClassA(&wc);
        // Without WS_VISIBLE the window is not shown; it serves as a message target.
        m_hMain = CreateWindowA("FunctionFamiliesMain", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_NE(nullptr, m_hMain);
        FormulaDataWindow() = m_hMain;
        g_pAnswers = &m_answers;
        // The reader is set on the class and not on one data source, so it outlasts m_pSource and
        // TearDown has to take it out again.
        CKqDataSource::SetQuoteFieldReader(QuoteReader);
        memset(&m_answers.quote, 0, sizeof(m_answers.quote));
        memset(&m_answers.finance, 0, sizeof(m_answers.finance));
        m_answers.index.m_key.wMarketType = 0x1100;
        SetStockCode(m_answers.index.m_key, "1A0001");
        // The security of the data source: 600000 of Shanghai A shares, day bars.
        m_request.wPeriodType = 6;
        m_request.key.wMarketType = 0x1101;
        SetStockCode(m_request.key, "600000");
        // The source from the base class is replaced by one built on the request that has just
        // been filled in, so the key and the period must be set before this point.
        delete m_pSource;
        m_pSource = new CKqDataSource(&m_request, DATA_SOURCE_DAY_DATES);
        LoadBars(MakeBars(10));
    }
    void TearDown() override
    {
        // The shared pointers are cleared before the window goes, so nothing later can reach
        // m_answers through them once this fixture is destroyed.
        CKqDataSource::SetQuoteFieldReader(NULL);
        g_pAnswers = NULL;
        FormulaDataWindow() = NULL;
        DestroyWindow(m_hMain);
        // A path can be listed twice, or its file may already be deleted by the test. DeleteFileA
        // then just fails, and the result is ignored.
        for (const std::string& strPath : m_files)
            DeleteFileA(strPath.c_str());
        BuiltinTest::TearDown();
    }

    // A file of the client folder, deleted at the end.
    std::string ClientFile(int nKind, const std::string& strName)
    {
        // Fails without effect when the folder already exists.
        CreateDirectoryA(GetSysPath(nKind), NULL);
        // The name is appended without a separator, so the path from GetSysPath has to end with
        // one.
        std::string strPath = std::string(GetSysPath(nKind)) + strName;
        // Listed before anything is written, so that a half-written file is removed too.
        m_files.push_back(strPath);
        return strPath;
    }

    void WriteStatements(const char* pszCode, const std::vector<HistFinanceRecord>& records)
    {
        // The file is the bare array of records in the order given, without a header. Sorting is
        // left to the reader under test.
        testsupport::WriteWholeFile(ClientFile(SYSPATH_FINANCIALDATA, std::string(pszCode) + ".dat"), records.data(),
                                    records.size() * sizeof(HistFinanceRecord));
    }

    // Writes the block through CBlockFile itself rather than as raw bytes. Each code is entered as
    // a Shanghai A share, the same market as the data source's security.
    void WriteBlock(const char* pszName, const std::vector<const char*>& codes)
    {
        CreateDirectoryA(GetBlockFolder(), NULL);
        const std::string strPath = (LPCSTR)GetBlockFilePath(pszName);
        m_files.push_back(strPath);
        CBlockFile file(strPath.c_str());
        for (const char* pszCode : codes)
        {
            StockKey key = {};
            key.wMarketType = 0x1101;
            SetStockCode(key, pszCode);
            file.Add(key);
        }
        // A failing ASSERT leaves this helper only; the calling test goes on without the block
        // file.
        ASSERT_TRUE(file.Save());
    }

    // The report dates in the side data of a result's cells.
    static std::vector<double> DatesOf(const FormulaOperand& context)
    {
        std::vector<double> dates;
        for (long i = 0; i < context.count; i++)
            dates.push_back(context.array[i].extra != NULL ? context.array[i].extra->value : NV);
        return dates;
    }

    // The result cells of a text evaluated over the data source.
    struct Cells
    {
        // Either a plain number or FORMULA_ARRAY_MARK. In the first case cells stays empty, so a
        // test has to check the mark or the size before it indexes.
        double value = NV;
        std::vector<FormulaCell> cells;
        DWORD dwFlags = 0;
    };
    // Compiles into the shared m_expr and evaluates its root with a context of its own. The
    // optional calculation record travels as a 32-bit field in inherited3, where 0 means none.
    Cells EvaluateCells(LPCSTR lpszText, long nCalculationRecord = 0)
    {
        Cells result;
        EXPECT_EQ(0, m_expr.CompileText(lpszText)) << lpszText;
        FormulaOperand context((DWORD)0);
        context.dataSource = m_pSource;
        context.inherited3 = nCalculationRecord;
        double d = NV;
        m_expr.EvaluateRoot(&d, &context);
        result.value = d;
        result.dwFlags = context.flags;
        // The count and array of the context are read only when the mark says that the result is a
        // series.
        for (long i = 0; d == FORMULA_ARRAY_MARK && i < context.count; i++)
            result.cells.push_back(context.array[i]);
        return result;
    }

    // A built-in called directly with the given argument texts (each
    // compiled on its own), over the data source.
    FormulaCell CallWith(FormulaFunctionImpl pfn, const std::vector<const char*>& args, long* pStatus)
    {
        FormulaParamList params;
        for (const char* pszArg : args)
        {
            // The parameter list receives just the root nodes, so the compiled expressions are
            // kept in m_arguments and outlive the call.
            m_arguments.emplace_back(new CExpression);
            EXPECT_EQ(0, m_arguments.back()->CompileText(pszArg)) << pszArg;
            params.Add(m_arguments.back()->GetRoot());
        }
        FormulaOperand context((DWORD)0);
        context.dataSource = m_pSource;
        // Without argument texts the function gets NULL instead of an empty list.
        return pfn(&m_expr, args.empty() ? NULL : &params, &context, pStatus);
    }

    HWND m_hMain = NULL;
    Answers m_answers;
    std::vector<std::string> m_files;
    std::vector<std::unique_ptr<CExpression>> m_arguments;
};

} // namespace

TEST_F(FunctionFamilies, QuoteFieldsOfAKnownRecord)
{
    StockQuoteRecord& q = m_answers.quote;
    q.entry.key = m_request.key;
    q.entry.lRefPrice = 1000;
    q.lLast = 1050;
    q.lVolumeUnit = 100;
    // Pairs of price and volume, best level first. Prices are divided by the price unit 100 and
    // volumes by lVolumeUnit 100, so level 2 is 10.48 with a volume of 5.
    const long bid[10] = {1049, 300, 1048, 500, 1047, 700, 0, 900, 0, 1100};
    const long ask[10] = {1051, 200, 1052, 400, 1053, 600, 0, 800, 0, 1000};
    memcpy(q.bid, bid, sizeof(bid));
    memcpy(q.ask, ask, sizeof(ask));
    q.dwVolume2 = 12300;   // buy volume of the day
    q.dwVolume3 = 4500;    // sell volume of the day

    EXPECT_EQ(10.51, Evaluate("ASKPRICE(1)").value);
    // The numbers 34 and 21 of DYNAINFO both lead to the best ask price, so the three calls must
    // agree.
    EXPECT_EQ(Evaluate("ASKPRICE(1)").value, Evaluate("DYNAINFO(34)").value);
    EXPECT_EQ(Evaluate("ASKPRICE(1)").value, Evaluate("DYNAINFO(21)").value);
    EXPECT_EQ(5.0, Evaluate("BIDVOL(2)").value);
    EXPECT_EQ(Evaluate("BIDVOL(2)").value, Evaluate("DYNAINFO(26)").value);
    EXPECT_EQ(10.48, Evaluate("BIDPRICE(2)").value);
    EXPECT_EQ(6.0, Evaluate("ASKVOL(3)").value);
    EXPECT_EQ(10.52, Evaluate("ASKPRICE(2.9)").value) << "levels are truncated";
    EXPECT_EQ(10.5, Evaluate("DYNAINFO(7)").value);
    EXPECT_EQ(123.0, Evaluate("BUYVOL").value);
    EXPECT_EQ(45.0, Evaluate("SELLVOL").value);
    // Levels 0, 4 and -1, and a series in place of the level, give NV. This differs from DYNAINFO
    // below, which answers a number without a field with FORMULA_NO_VALUE_LOW.
    for (LPCSTR lpszText : {"ASKPRICE(0)", "ASKPRICE(4)", "BIDVOL(-1)", "ASKPRICE(C)"})
        EXPECT_EQ(NV, Evaluate(lpszText).value) << lpszText;
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, Evaluate("DYNAINFO(24)").value);
    // The number does not fit into 32 bits and must not wrap round to some valid field.
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, Evaluate("DYNAINFO(99999999999)").value);
    // A quote number meets a series as the evaluator makes it meet.
    EXPECT_TRUE(Evaluate("C*0+DYNAINFO(7)").IsSeries());

    // A call without arguments sets status 0.
    for (FormulaFunctionImpl pfn : {FnBidPrice, FnAskPrice, FnBidVol, FnAskVol, FnDynaInfo})
    {
        // Preset to a value other than 0, so that the check below proves the function wrote the
        // status.
        long nStatus = -1;
        FormulaOperand context((DWORD)0);
        context.dataSource = m_pSource;
        EXPECT_EQ(NV, pfn(&m_expr, NULL, &context, &nStatus).value);
        EXPECT_EQ(0, nStatus);
    }

    // Without the record, or without a main window, every field is missing.
    m_answers.bQuote = false;
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, Evaluate("DYNAINFO(7)").value);
    m_answers.bQuote = true;
    FormulaDataWindow() = NULL;
    for (LPCSTR lpszText : {"DYNAINFO(7)", "ASKPRICE(1)", "BUYVOL"})
        EXPECT_EQ(FORMULA_NO_VALUE_LOW, Evaluate(lpszText).value) << lpszText;
}

TEST_F(FunctionFamilies, IndexSeriesLineUpByDate)
{
    // The security's ten days from 20260101; the index lacks the third
    // and ends two days earlier.
    for (int i = 0; i < 8; i++)
        if (i != 2)
            m_answers.indexBars.push_back(Bar(20260101 + i, 300000 + 100 * i, 300050 + 100 * i));
    // Bars are matched by date and not by position. The security's day 4 takes the index bar of
    // 20260105, 300450 / 100 = 3004.5, although that bar is only the fourth in the index. Day 2
    // and days 8 and 9 have no index bar and stay NV.
    const std::vector<double> closes = SeriesOf("INDEXC");
    ASSERT_EQ(10u, closes.size());
    for (int i = 0; i < 10; i++)
    {
        const double expected = i < 8 && i != 2 ? (300050 + 100 * i) / 100.0 : NV;
        EXPECT_EQ(expected, closes[(size_t)i]) << i;
    }
    EXPECT_EQ(3000.0, SeriesOf("INDEXO")[0]);
    EXPECT_EQ(3000.6, SeriesOf("INDEXH")[0]);
    EXPECT_EQ(2999.9, SeriesOf("INDEXL")[0]);
    // Volume and amount come through undivided, 1000 and 5000 as Bar sets them; the price unit
    // applies to the four prices.
    EXPECT_EQ(1000.0, SeriesOf("INDEXV")[0]);
    EXPECT_EQ(5000.0, SeriesOf("INDEXA")[0]);
    // The index bars of the formula's period are asked for, once per call.
    ASSERT_FALSE(m_answers.periodsAsked.empty());
    EXPECT_EQ(6, m_answers.periodsAsked.back());
    const int nBefore = m_answers.nBarRequests;
    // Two index functions in one text make two requests, as the bars are not shared between the
    // calls.
    SeriesOf("INDEXC+INDEXO");
    EXPECT_EQ(nBefore + 2, m_answers.nBarRequests);

    // A per-bar call: the index bar, no value past the index's bars.
    EXPECT_EQ(3004.5, Evaluate("INDEXC", FORMULA_OPERAND_PER_BAR, 4).value);
    // Bar 9 is the security's last and lies after the index's last date; bar 10 is beyond the
    // security's own bars as well.
    EXPECT_EQ(NV, Evaluate("INDEXC", FORMULA_OPERAND_PER_BAR, 9).value);
    EXPECT_EQ(NV, Evaluate("INDEXC", FORMULA_OPERAND_PER_BAR, 10).value);

    // No index bars, or no index: no value.
    m_answers.indexBars.clear();
    EXPECT_EQ(NV, Evaluate("INDEXC").value);
}

TEST_F(FunctionFamilies, CapitalAndFinance)
{
    FinanceRecord& f = m_answers.finance;
    f.lValid = 1;
    // The k-th float is k * 10, so a result shows which float was read: FINANCE(33) reads float 35
    // and gives 350.
    for (int k = 1; k <= 39; k++)
        f.fValues[k - 1] = (float)(k * 10);
    // FINANCE(n) reads float n + 2: the first, the column of earnings per
    // share (11195), the last.
    EXPECT_EQ(10.0, Evaluate("FINANCE(-1)").value);
    EXPECT_EQ(350.0, Evaluate("FINANCE(33)").value);
    EXPECT_EQ(m_pSource->GetFinanceField(11195).value, Evaluate("FINANCE(33)").value);
    EXPECT_EQ(390.0, Evaluate("FINANCE(37)").value);
    // 38 would read float 40 and -2 float 0, one past either end of the 39 floats.
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, Evaluate("FINANCE(38)").value);
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, Evaluate("FINANCE(-2)").value);
    long nStatus = -1;
    FormulaOperand context((DWORD)0);
    context.dataSource = m_pSource;
    EXPECT_EQ(NV, FnFinance(&m_expr, NULL, &context, &nStatus).value);
    EXPECT_EQ(0, nStatus);
    // Tradable capital x 100 (column 11157: element 9).
    EXPECT_EQ(9000.0, Evaluate("CAPITAL").value);

    // The capital of an index is 0, finance record or not.
    m_answers.bFinance = false;
    // A copy of the security's request, changed in market and code alone, so the period stays the
    // same.
    DataRequestRecord index = m_request;
    index.key.wMarketType = 0x1100;
    SetStockCode(index.key, "1A0001");
    CKqDataSource indexSource(&index, DATA_SOURCE_DAY_DATES);
    CKqDataSource* pOwn = m_pSource;
    // Evaluate works on m_pSource, so the index source is swapped in for one call. It lives on the
    // stack and must be swapped out again before the test ends, which is why the check in between
    // is an EXPECT and not an ASSERT that would return early.
    m_pSource = &indexSource;
    EXPECT_EQ(0.0, Evaluate("CAPITAL").value);
    m_pSource = pOwn;
}

TEST_F(FunctionFamilies, StatementSeriesOfTheSecurity)
{
    // Stored out of order: the reader sorts by report date.
    WriteStatements("600000", {Statement("600000", 20050630, 2.0f), Statement("600000", 20050331, 1.0f),
                               Statement("600000", 20050930, 3.0f), Statement("600000", 20060331, 4.0f)});
    // Column 118 is the report date itself, at every record.
    Cells dates = EvaluateCells("PROFFINON('118')");
    ASSERT_EQ(FORMULA_ARRAY_MARK, dates.value);
    ASSERT_EQ(4u, dates.cells.size());
    const double expected[4] = {20050331, 20050630, 20050930, 20060331};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(expected[i], dates.cells[(size_t)i].value);
        // Beside its value each cell carries its report date in the side data. This is what a
        // series passed as the fourth argument is matched by below.
        ASSERT_TRUE(dates.cells[(size_t)i].extra != NULL);
        EXPECT_EQ(expected[i], dates.cells[(size_t)i].extra->value);
    }
    // A window of report dates [from, to): column 5 is float 5 of each record.
    Cells window = EvaluateCells("PROFFINON('5',20050401,20060331)");
    // 20050630 and 20050930 lie in the window, while 20060331 equals the open end and is left out.
    // Their column 5 is 2 + 5 and 3 + 5.
    ASSERT_EQ(2u, window.cells.size());
    EXPECT_EQ(7.0, window.cells[0].value);
    EXPECT_EQ(8.0, window.cells[1].value);
    EXPECT_EQ(20050930.0, window.cells[1].extra->value);
    // At the dates another series carries, a year earlier.
    Cells earlier = EvaluateCells("PROFFINON('0',0,0,PROFFINON('118',20060101,20070101),-1)");
    // The inner call yields the one date 20060331. Shifted by -1 year it becomes 20050331, whose
    // column 0 is 1, and the result carries the shifted date.
    ASSERT_EQ(1u, earlier.cells.size());
    EXPECT_EQ(1.0, earlier.cells[0].value);
    EXPECT_EQ(20050331.0, earlier.cells[0].extra->value);
    Cells none = EvaluateCells("PROFFINON('0',0,0,PROFFINON('118',20050101,20050401),-1)");
    // The inner date 20050331 moves to 20040331, for which there is no record. The cell is kept
    // without a value, so the result stays as long as the series of dates.
    ASSERT_EQ(1u, none.cells.size());
    EXPECT_EQ(NV, none.cells[0].value) << "no report a year before";
    // A code of its own.
    WriteStatements("600001", {Statement("600001", 20070331, 50.0f)});
    Cells other = EvaluateCells("PROFFINON('0',0,0,0,0,'600001')");
    ASSERT_EQ(1u, other.cells.size());
    EXPECT_EQ(50.0, other.cells[0].value);

    // An unknown column is reported in the run log and gives no series.
    const std::string strLog = std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat";
    // The log may hold earlier entries, so only what is added after this length is searched.
    const size_t nLogBefore = testsupport::ReadWholeFile(strLog).size();
    Cells unknown = EvaluateCells("PROFFINON('ABC')");
    // The result is still marked as a series, one without cells, and not as a missing number.
    EXPECT_EQ(FORMULA_ARRAY_MARK, unknown.value);
    EXPECT_TRUE(unknown.cells.empty());
    const std::string strAdded = testsupport::ReadWholeFile(strLog).substr(nLogBefore);
    EXPECT_NE(std::string::npos, strAdded.find("ABC:Cann't know ID!")) << strAdded;
    EXPECT_NE(std::string::npos, strAdded.find("FormulaBase")) << strAdded;
    EXPECT_NE(std::string::npos, strAdded.find("KqDataSource")) << strAdded;

    // No statement file: an empty series; no argument list: status 0.
    DeleteFileA((std::string(GetSysPath(SYSPATH_FINANCIALDATA)) + "600000.dat").c_str());
    // Drops the statements read earlier in this test, so that the next call has to look for the
    // deleted file.
    m_pSource->FreeStatementData();
    EXPECT_TRUE(EvaluateCells("PROFFINON('5')").cells.empty());
    long nStatus = -1;
    FormulaOperand context((DWORD)0);
    context.dataSource = m_pSource;
    EXPECT_EQ(NV, FnProfFinOn(&m_expr, NULL, &context, &nStatus).value);
    EXPECT_EQ(0, nStatus);
}

TEST_F(FunctionFamilies, StatementsOfABlockAreAveragedPerReportDate)
{
    WriteStatements("600010", {Statement("600010", 20050331, 10.0f), Statement("600010", 20050630, 20.0f)});
    WriteStatements("600011", {Statement("600011", 20050331, 30.0f), Statement("600011", 20050930, 40.0f)});
    WriteStatements("600012", {Statement("600012", 20050630, 60.0f)});
    WriteBlock("测试块", {"600010", "600011", "600012", "600013"});   // 600013 has no statements

    Cells block = EvaluateCells("BLOCKCALC('0','测试块')");
    ASSERT_EQ(3u, block.cells.size());
    EXPECT_EQ(20.0, block.cells[0].value);   // 20050331: (10 + 30) / 2
    EXPECT_EQ(40.0, block.cells[1].value);   // 20050630: (20 + 60) / 2
    EXPECT_EQ(40.0, block.cells[2].value);   // 20050930: 40 alone
    EXPECT_EQ(std::vector<double>({20050331, 20050630, 20050930}), [&] {
        std::vector<double> v;
        for (const FormulaCell& cell : block.cells)
            v.push_back(cell.extra != NULL ? cell.extra->value : NV);
        return v;
    }());
    // The return value is the number of report dates in the averaged statement, not the number of
    // members.
    EXPECT_EQ(3, m_pSource->BuildBlockStatement("测试块", 0, 0, NULL, 0));

    // The same block and window a second time reuse the buffer: a member
    // file that changes in between is not read again.
    WriteStatements("600012", {Statement("600012", 20050630, 1000.0f)});
    // Reading the file again would give (20 + 1000) / 2 = 510 here; 40 shows that the buffer was
    // used.
    EXPECT_EQ(40.0, EvaluateCells("BLOCKCALC('0','测试块')").cells[1].value);
    // Another window builds afresh.
    Cells later = EvaluateCells("BLOCKCALC('0','测试块',20050401,20051001)");
    ASSERT_EQ(2u, later.cells.size());
    // The new window leaves out 20050331 and starts with 20050630, now (20 + 1000) / 2 from the
    // changed file.
    EXPECT_EQ(510.0, later.cells[0].value);

    // A calculation record names the block and the window.
    StockInfoRecord record;
    // The two fields are the start and the open end of the window. Only 20050331 falls between
    // them, which gives the average 20 below.
    record.lValue = 20050101;
    record.lKindWord = 20050401;
    record.SetName("测试块");
    // The context has room for 32 bits, so the record's address is turned into a field value. The
    // record must stay alive during the evaluation, and the field is released afterwards.
    const DWORD dwRecord = AddressToField32(&record);
    Cells fromRecord = EvaluateCells("PROFFINON('0')", (long)dwRecord);
    ASSERT_EQ(1u, fromRecord.cells.size());
    EXPECT_EQ(20.0, fromRecord.cells[0].value);
    ReleaseAddressField32(&record);

    // No block text and no record: no value. A name that is no file name
    // names no block.
    EXPECT_EQ(NV, EvaluateCells("BLOCKCALC('0','')").value);
    EXPECT_TRUE(EvaluateCells("BLOCKCALC('0','..\\\\Setting\\\\x')").cells.empty());
    // The security's own statements after a block's: read from its file.
    WriteStatements("600000", {Statement("600000", 20080331, 7.0f)});
    // The block's averages are still the statement last built in the source, so this checks that a
    // plain call goes back to the security's own code.
    Cells own = EvaluateCells("PROFFINON('0')");
    ASSERT_EQ(1u, own.cells.size());
    EXPECT_EQ(7.0, own.cells[0].value);
}

TEST_F(FunctionFamilies, DrawLineSegmentsNeverOverlap)
{
    //                 0  1  2  3  4  5  6  7  8
    SetSeries(0, {0, 0, 1, 0, 1, 1, 0, 0, 0});    // COND1
    SetSeries(1, {0, 0, 0, 0, 1, 0, 0, 1, 0});    // COND2
    SetSeries(2, {10, 11, 12, 13, 14, 15, 16, 17, 18});
    // XS, YS and ZS are series 0, 1 and 2. The first segment runs from bar 2 to bar 4, where COND2
    // holds. COND1 at bar 4 starts nothing because that bar ends the segment, so the next one runs
    // from bar 5 to bar 7.
    Cells result = EvaluateCells("DRAWLINE(XS,ZS,YS,ZS*2,1)");
    ASSERT_EQ(FORMULA_ARRAY_MARK, result.value);
    EXPECT_TRUE(result.dwFlags & FORMULA_OPERAND_LINE_STYLE);
    ASSERT_EQ(9u, result.cells.size());
    for (int i = 0; i < 9; i++)
    {
        const FormulaCell& cell = result.cells[(size_t)i];
        if (i != 2 && i != 5)
        {
            EXPECT_EQ(NV, cell.value) << i;
            EXPECT_TRUE(cell.extra == NULL) << i;
            continue;
        }
        EXPECT_EQ(10.0 + i, cell.value);
        ASSERT_TRUE(cell.extra != NULL);
        // The first flag tells the kind of drawing: 2 for a line, and in the tests below 3 for a
        // text, 1 for an icon and 4 for a polyline.
        EXPECT_EQ(2, cell.extra->flags[0]);
        // The span is split over two flags, low byte first. Both segments are 2 bars long.
        EXPECT_EQ(2, cell.extra->flags[1] | cell.extra->flags[2] << 8) << "span";
        EXPECT_EQ(1, cell.extra->flags[3]) << "expand";
        EXPECT_EQ(2.0 * (12 + i), cell.extra->value) << "price at the end bar";
    }
    // COND2 never holding after the start: span 0, no end price.
    SetSeries(1, {0, 0, 1, 0, 0, 0, 0, 0, 0});
    // COND2 holds on the start bar 2 itself, which does not count as an end.
    result = EvaluateCells("DRAWLINE(XS,ZS,YS,ZS,0)");
    ASSERT_TRUE(result.cells[2].extra != NULL);
    EXPECT_EQ(0, result.cells[2].extra->flags[1]);
    EXPECT_EQ(0.0, result.cells[2].extra->value);
    EXPECT_TRUE(result.cells[4].extra == NULL) << "the scan ended";
    // Too few arguments: status 0; a missing node: 0.0; a number where a
    // series is needed: no value.
    long nStatus = -1;
    EXPECT_EQ(0.0, CallWith(FnDrawLine, {"XS"}, &nStatus).value);
    EXPECT_EQ(0, nStatus);
    nStatus = -1;
    EXPECT_EQ(0.0, CallWith(FnDrawLine, {"XS", "ZS", "YS", "ZS"}, &nStatus).value);
    // The status keeps its preset: four arguments are enough to pass the count check, and the
    // absent fifth node is met later.
    EXPECT_EQ(-1, nStatus);
    EXPECT_EQ(NV, Evaluate("DRAWLINE(XS,1,YS,ZS,0)").value);
}

TEST_F(FunctionFamilies, DrawLineSpansAndShortSecondSeries)
{
    // A segment from bar 10 to bar 310 records the span 300; one longer
    // than a 16-bit number is stored as 32767.
    std::vector<double> cond1(33500, 0), cond2(33500, 0);
    // The second start, bar 400, comes after the first end at bar 310, so both segments are drawn.
    cond1[10] = 1;
    cond2[310] = 1;
    cond1[400] = 1;
    cond2[33400] = 1;
    SetSeries(0, cond1);
    SetSeries(1, cond2);
    // DRAWLINE needs series for its prices, so the constant 1 is made into one by adding a series
    // times 0.
    Cells result = EvaluateCells("DRAWLINE(XS,1+XS*0,YS,1+YS*0,0)");
    ASSERT_EQ(33500u, result.cells.size());
    ASSERT_TRUE(result.cells[10].extra != NULL);
    // 300 is 1 * 256 + 44, hence 44 in the low and 1 in the high flag.
    EXPECT_EQ(44, result.cells[10].extra->flags[1]);
    EXPECT_EQ(1, result.cells[10].extra->flags[2]);
    ASSERT_TRUE(result.cells[400].extra != NULL);
    // From bar 400 to bar 33400 are 33000 bars, above the limit of 32767.
    EXPECT_EQ(32767, result.cells[400].extra->flags[1] | result.cells[400].extra->flags[2] << 8);

    // COND2 and PRICE2 shorter than COND1 are read only as far as they go.
    SetSeries(0, {1, 0, 0, 1, 0, 0});
    SetSeries(1, {0, 1, 0});
    SetSeries(2, {5, 6, 7, 8, 9, 10});
    // The first segment ends at bar 1 with the price 1 * 10. The second starts at bar 3, where YS
    // with its three bars has already run out.
    result = EvaluateCells("DRAWLINE(XS,ZS,YS,YS*10,0)");
    ASSERT_EQ(6u, result.cells.size());
    ASSERT_TRUE(result.cells[0].extra != NULL);
    EXPECT_EQ(1, result.cells[0].extra->flags[1]);
    EXPECT_EQ(10.0, result.cells[0].extra->value);
    ASSERT_TRUE(result.cells[3].extra != NULL);
    EXPECT_EQ(0, result.cells[3].extra->flags[1]) << "no end beyond the short series";
}

TEST_F(FunctionFamilies, DrawTextAndIconMarkTheirBars)
{
    std::vector<KLineRecord> bars;
    const long opens[6] = {100, 110, 120, 115, 130, 125};
    const long closes[6] = {110, 105, 125, 110, 140, 120};
    for (int i = 0; i < 6; i++)
        bars.push_back(Bar(20260101 + i, opens[i], closes[i]));
    LoadBars(bars);
    const std::vector<bool> rising = {true, false, true, false, true, false};

    Cells text = EvaluateCells("DRAWTEXT(C>O,L,'阳')");
    ASSERT_EQ(6u, text.cells.size());
    EXPECT_TRUE(text.dwFlags & FORMULA_OPERAND_LINE_STYLE);
    for (int i = 0; i < 6; i++)
    {
        const FormulaCell& cell = text.cells[(size_t)i];
        EXPECT_EQ(bars[(size_t)i].lLow / 100.0, cell.value) << "every bar's value is the low";
        ASSERT_EQ(rising[(size_t)i], cell.extra != NULL) << i;
        if (cell.extra == NULL)
            continue;
        EXPECT_EQ(3, cell.extra->flags[0]);
        ASSERT_TRUE(cell.extra->text != NULL);
        EXPECT_EQ(CString("阳"), *cell.extra->text);
    }
    // A plain number as the condition applies to every bar, 0 marking none and 1 marking all. The
    // length of the result comes from the price series.
    for (const FormulaCell& cell : EvaluateCells("DRAWTEXT(0,L,'x')").cells)
        EXPECT_TRUE(cell.extra == NULL);
    for (const FormulaCell& cell : EvaluateCells("DRAWTEXT(1,L,'x')").cells)
        EXPECT_TRUE(cell.extra != NULL);
    // A number as the price: the marked bars only get it.
    Cells fixed = EvaluateCells("DRAWTEXT(C>O,5,'y')");
    EXPECT_EQ(5.0, fixed.cells[0].value);
    EXPECT_EQ(NV, fixed.cells[1].value);
    // With numbers for both condition and price nothing gives the result a length.
    EXPECT_EQ(NV, Evaluate("DRAWTEXT(1,5,'z')").value) << "no series";
    long nStatus = -1;
    EXPECT_EQ(0.0, CallWith(FnDrawText, {"1"}, &nStatus).value);
    EXPECT_EQ(0, nStatus);
    nStatus = -1;
    // As with DRAWLINE, a list that is one node short gives 0.0 and leaves the status alone,
    // whereas a single argument sets it to 0.
    EXPECT_EQ(0.0, CallWith(FnDrawIcon, {"C>O", "H"}, &nStatus).value) << "a missing third node";
    EXPECT_EQ(-1, nStatus);

    Cells icon = EvaluateCells("DRAWICON(C>O,H,'up')");
    ASSERT_TRUE(icon.cells[0].extra != NULL);
    EXPECT_EQ(1, icon.cells[0].extra->flags[0]);
    ASSERT_TRUE(icon.cells[0].extra->text != NULL);
    // The text is completed to the path of a bitmap in this folder, extension included.
    EXPECT_EQ(GetSysPath(SYSPATH_EXTERNDLL) + "up.bmp", *icon.cells[0].extra->text);
    EXPECT_EQ(bars[0].lHigh / 100.0, icon.cells[0].value);
    EXPECT_TRUE(icon.cells[1].extra == NULL);
    Cells numbered = EvaluateCells("DRAWICON(C>O,H,3)");
    ASSERT_TRUE(numbered.cells[2].extra != NULL);
    // A number instead of a text is stored in the second flag and no path is made.
    EXPECT_EQ(3, numbered.cells[2].extra->flags[1]);
    EXPECT_TRUE(numbered.cells[2].extra->text == NULL);
    // A text that could leave the folder gets no path; the icon is still placed.
    for (LPCSTR lpszText : {"DRAWICON(C>O,H,'..')", "DRAWICON(C>O,H,'a\\b')", "DRAWICON(C>O,H,'c:x')",
                            "DRAWICON(C>O,H,'a/b')", "DRAWICON(C>O,H,'..x')"})
    {
        Cells refused = EvaluateCells(lpszText);
        ASSERT_TRUE(refused.cells[0].extra != NULL) << lpszText;
        EXPECT_EQ(1, refused.cells[0].extra->flags[0]) << lpszText;
        EXPECT_TRUE(refused.cells[0].extra->text == NULL) << lpszText;
    }
}

TEST_F(FunctionFamilies, PolylineMarksWhereTheConditionHolds)
{
    SetSeries(0, {1, 3, 2, 4, 5, 5});
    Cells all = EvaluateCells("POLYLINE(1,XS)");
    ASSERT_EQ(6u, all.cells.size());
    for (const FormulaCell& cell : all.cells)
    {
        ASSERT_TRUE(cell.extra != NULL);
        EXPECT_EQ(4, cell.extra->flags[0]);
    }
    Cells rising = EvaluateCells("POLYLINE(XS>REF(XS,1),XS)");
    // Bar 0 has no previous bar to compare with and bar 5 only equals its predecessor, so neither
    // is marked. Unmarked bars lose their value too.
    const std::vector<double> expected = {NV, 3, NV, 4, 5, NV};
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(expected[i], rising.cells[i].value) << i;
        EXPECT_EQ(expected[i] != NV, rising.cells[i].extra != NULL) << i;
    }
    long nStatus = -1;
    FormulaOperand context((DWORD)0);
    context.dataSource = m_pSource;
    EXPECT_EQ(NV, FnPolyLine(&m_expr, NULL, &context, &nStatus).value);
    EXPECT_EQ(0, nStatus);
}

TEST_F(FunctionFamilies, TheDrawingFlagReachesTheLine)
{
    std::unique_ptr<CExpression> pFormula(new CExpression);
    pFormula->SetName("DT");
    pFormula->SetKind(1);
    pFormula->SetSource("MARK:DRAWTEXT(C>O,L,'阳');PLAIN:C;");
    CExpValue value;
    // release() hands the formula over to the value, so the unique_ptr must not delete it as well.
    value.SetValuePtr(pFormula.release());
    FormulaLineSet lines;
    ASSERT_EQ(2, value.ComputeLines(m_pSource, lines));
    // The flag is raised in the context while DRAWTEXT is evaluated. It has to reach the line of
    // that output and must not carry over to the plain line computed after it.
    EXPECT_TRUE(lines.GetAt(0)->TestStyle(FORMULA_OPERAND_LINE_STYLE));
    EXPECT_FALSE(lines.GetAt(1)->TestStyle(FORMULA_OPERAND_LINE_STYLE));
    ASSERT_EQ(10, lines.GetAt(0)->count);
    EXPECT_TRUE(lines.GetAt(0)->data[0].extra != NULL);
}
