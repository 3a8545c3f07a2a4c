// The formula data source: bar conversion into value arrays, reloads,
// finance and capital values, index alignment, ex-rights adjustment and
// user data. A test main window answers the "Compile Data" requests as the
// page frame does in the program.
#include "formula/FormulaSourceSwitch.h"
#include "formula/KqDataSource.h"
#include "formula/FormulaCallSupport.h"
#include "support/Waits.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// The largest signed 32-bit number, 0x7FFFFFFF, stands in a bar field that has no value. It reads
// the same through a signed long as through a DWORD, so the tests put it into both prices and
// volumes.
const DWORD NO_FIELD = 2147483647u;

// Open, high and low lie at fixed, unequal distances from the close and the amount is three times
// the close, so a test that reads the wrong field sees a wrong number: a close of 1234 gives 1224,
// 1254, 1214 and 3702.
KLineRecord Bar(DWORD dwDate, long lClose, DWORD dwVolume = 1000, long lValue = 5000)
{
    KLineRecord bar = {};
    bar.dwTime = dwDate;
    bar.lOpen = lClose - 10;
    bar.lHigh = lClose + 20;
    bar.lLow = lClose - 20;
    bar.lClose = lClose;
    bar.lAmount = lClose * 3;
    bar.dwVolume = dwVolume;
    bar.lValue = lValue;
    return bar;
}

StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

// The record is zeroed before the key goes in, so the period type stays 0 until a test sets it.
DataRequestRecord Request(WORD wType, const char* pszCode)
{
    DataRequestRecord rec;
    memset(&rec, 0, sizeof(rec));
    rec.key = Key(wType, pszCode);
    return rec;
}

// The page frame's side of "Compile Data" for the tests.
struct Answers
{
    std::map<std::string, StockEntry> stocks;   // by code
    std::vector<KLineRecord> indexBars;
    // The bars request is answered with this block's address, so the block must outlive the call.
    // It lives in the fixture for that reason and not on the window procedure's stack.
    BarRecordBlock block = {};
    bool bAnswerBars = true;
    FinanceRecord finance = {};
    bool bAnswerFinance = false;
    CPtrArray events;
    bool bAnswerEvents = false;
    BYTE quote[188] = {};
    int nPriceUnit = 100;
    int nDecimals = 2;
    std::map<UINT, int> asked;   // code -> times asked
    std::vector<WORD> periodsAsked;
};
// Points at the running test's answers between SetUp and TearDown and is null otherwise; while it
// is null the window procedure leaves even the data requests to the default handling.
Answers* g_pAnswers = NULL;

// The buffer holds a code of up to six characters and its terminator. Returning a std::string
// copies the text before the buffer goes out of scope.
std::string CodeOf(const StockKey* pKey)
{
    char szCode[7];
    return StockCodeText(*pKey, szCode);
}

// wParam tells what is asked and lParam points at the stock key or request record where one is
// needed. Numbers come back as the result itself, records as pointers into the fixture's answers,
// and 0 means that there is no answer.
LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Other messages must reach the default procedure: a 0 for WM_NCCREATE, for instance, would
    // make CreateWindowA fail.
    if (nMsg != g_nMsgCompileData || g_pAnswers == NULL)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    Answers& a = *g_pAnswers;
    // Counted before the answer is chosen, so a refused request counts too; the finance test
    // compares these counts to see whether a value was fetched again.
    a.asked[(UINT)wParam]++;
    switch (wParam)
    {
    case COMPILE_DATA_PRICE_UNIT:
        return a.nPriceUnit;
    case COMPILE_DATA_PRICE_DECIMALS:
        return a.nDecimals;
    case COMPILE_DATA_BARS:
    {
        const DataRequestRecord* pRequest = (const DataRequestRecord*)lParam;
        a.periodsAsked.push_back(pRequest->wPeriodType);
        if (!a.bAnswerBars)
            return 0;
        // An empty vector has no element to take the address of, so an empty answer is a block
        // with a null pointer and count 0. This is a different case from the refusal above, which
        // returns no block.
        a.block.pRecords = a.indexBars.empty() ? NULL : &a.indexBars[0];
        a.block.nCount = (long)a.indexBars.size();
        return (LRESULT)&a.block;
    }
    case COMPILE_DATA_FINANCE:
        return a.bAnswerFinance ? (LRESULT)&a.finance : 0;
    case COMPILE_DATA_EXRIGHTS:
        return a.bAnswerEvents ? (LRESULT)&a.events : 0;
    case COMPILE_DATA_QUOTE:
        return (LRESULT)a.quote;
    case COMPILE_DATA_STOCK:
    {
        // The search goes by code alone and ignores the key's market type. A request with market
        // type 0 therefore still finds its entry, which the index test needs to see the type
        // filled in from there.
        auto it = a.stocks.find(CodeOf((const StockKey*)lParam));
        return it != a.stocks.end() ? (LRESULT)&it->second : 0;
    }
    }
    return 0;
}

// Gives each test a hidden main window and a fresh set of answers. A test changes m_answers to
// choose what the window replies, and sets FormulaDataWindow() to NULL to act as if the program
// had no main window.
class DataSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message number must be registered before the window procedure can recognise a data
        // request by comparing with it.
        RegisterProgramMessages();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainWindowProc;
        wc.lpszClassName = "FormulaDataTestMain";
        // The result is not checked because the class stays registered after a test: in a later
        // test of the same process this call fails, and the window is created from the first
        // registration.
        RegisterClassA(&wc);
        m_hMain = CreateWindowA("FormulaDataTestMain", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_NE(nullptr, m_hMain);
        FormulaDataWindow() = m_hMain;
        g_pAnswers = &m_answers;
    }
    void TearDown() override
    {
        g_pAnswers = NULL;
        // The engine's window handle is cleared before the window is destroyed, so that no later
        // code sends to a dead handle.
        FormulaDataWindow() = NULL;
        DestroyWindow(m_hMain);
    }
    // Entries are kept by code, so adding the same code with another market type replaces the
    // earlier entry.
    void AddStock(WORD wType, const char* pszCode)
    {
        StockEntry entry;
        entry.m_key = Key(wType, pszCode);
        m_answers.stocks[pszCode] = entry;
    }

    HWND m_hMain = NULL;
    Answers m_answers;
};

// A missing array reads as -1.0, which none of the expected values equals, so the check fails
// instead of dereferencing null. The index is not checked: the caller must stay within the array.
double At(const CKqDataSource& ds, int nId, int i)
{
    const FormulaCell* p = ds.GetDataArray(nId);
    return p != NULL ? p[i].value : -1.0;
}

} // namespace

TEST_F(DataSource, ConstructionAndIdentity)
{
    // Created through the MFC runtime class, thus by the default constructor: there is no request
    // record until SetStockRecord supplies one, unlike a source constructed with a null record
    // below.
    CKqDataSource* pCreated = (CKqDataSource*)RUNTIME_CLASS(CKqDataSource)->CreateObject();
    ASSERT_NE(nullptr, pCreated);
    EXPECT_EQ(0x120000u, pCreated->GetFlags());
    EXPECT_EQ(nullptr, pCreated->GetRequest());
    EXPECT_EQ(1.0, pCreated->GetPriceUnit());
    EXPECT_EQ(nullptr, pCreated->GetDataArray(DATA_ID_CLOSE));
    DataRequestRecord rec = Request(0x1101, "600000");
    pCreated->SetStockRecord(&rec, 6);
    ASSERT_NE(nullptr, pCreated->GetRequest());
    EXPECT_EQ(6, pCreated->GetPeriodType());
    // The mask drops the last hex digit of the market type: 0x1101 & 0xFFF0 is 0x1100.
    EXPECT_EQ(0x1100, pCreated->GetRequest()->TestMarketType(0xFFF0));
    delete pCreated;

    CKqDataSource ds(NULL, 0x1);
    ASSERT_NE(nullptr, ds.GetRequest());
    EXPECT_EQ(0, ds.GetRequest()->key.wMarketType) << "a zero record for null";
    EXPECT_EQ(0x1u, ds.GetFlags());

    CKqDataSource secondary(NULL, 0);
    EXPECT_EQ(nullptr, ds.GetSubSource(1));
    {
        SubSource1Scope scope(&ds, &secondary);
        EXPECT_EQ(&secondary, ds.GetSubSource(1));
        EXPECT_EQ(nullptr, ds.GetSubSource(2));
    }
    EXPECT_EQ(nullptr, ds.GetSubSource(1)) << "cleared when the scope ends";

    // The first four numbers form the drawing rectangle as left, top, right, bottom, so its right
    // edge is 3; the final 6 is the second draw value.
    ds.SetDrawContext(1, 2, 3, 4, &secondary, 5, 6);
    EXPECT_EQ(&secondary, ds.GetDrawTarget());
    EXPECT_EQ(3, ds.GetDrawRect().right);
    EXPECT_EQ(6, ds.GetDrawValue2());
}

TEST_F(DataSource, MainDataSourceIsTheEnginesDefault)
{
    CKqDataSource* pMain = InstallMainDataSource();
    ASSERT_NE(nullptr, pMain);
    EXPECT_EQ(pMain, InstallMainDataSource()) << "one for the program";
    EXPECT_EQ(0x120000u, pMain->GetFlags());
    EXPECT_EQ(pMain, GetDisplaySettings()->GetDataSource());
    EXPECT_EQ(pMain, FormulaCurrentDataSource());
}

TEST_F(DataSource, GlobalDataColumn7IsTheDefaultSourcesDates)
{
    // The swap hands back the source installed before. It is put back at the end because ds is a
    // local object, and the engine must not keep a pointer to it after the test.
    CKqDataSource* pOld = SwapDefaultDataSource(NULL);
    EXPECT_EQ(nullptr, GetGlobalDataColumn7()) << "no data source";
    DataRequestRecord rec = Request(0x1101, "600000");
    CKqDataSource ds(&rec, 0);
    KLineRecord bars[2] = {Bar(20240102, 1234), Bar(20240103, 1250)};
    ds.LoadData(bars, 2, 100, 0, 0, 100, 2, 0, 0);
    SwapDefaultDataSource(&ds);
    FormulaCell* pDates = GetGlobalDataColumn7();
    EXPECT_EQ(ds.GetDataArray(DATA_ID_DATE), pDates);
    ASSERT_NE(nullptr, pDates);
    EXPECT_EQ(20240103.0, pDates[1].value);
    SwapDefaultDataSource(pOld);
}

TEST_F(DataSource, TypeZeroLoadConvertsEveryId)
{
    DataRequestRecord rec = Request(0x1101, "600000");
    CKqDataSource ds(&rec, 0);
    // The first volume, 3000000000, does not fit a signed 32-bit long and would turn negative if
    // read as one. The last field is 0 in the first bar and 2500 in the second, to show both sides
    // of the limit for the eighth array.
    KLineRecord bars[3] = {Bar(20240102, 1234, 3000000000u, 0), Bar(20240103, 1250, 150, 2500), Bar(20240104, 1260)};
    bars[2].lHigh = (long)NO_FIELD;
    bars[2].dwVolume = NO_FIELD;
    EXPECT_EQ(1, ds.LoadData(bars, 3, 100, 0, 0, 100, 2, 0, 0));
    EXPECT_EQ(3, ds.GetBarCount());
    // The source hands back the caller's own pointer and not a copy, so the bars must stay alive
    // for as long as the records are used.
    EXPECT_EQ(bars, ds.GetRecords());
    EXPECT_DOUBLE_EQ(12.24, At(ds, DATA_ID_OPEN, 0));
    EXPECT_DOUBLE_EQ(12.54, At(ds, DATA_ID_HIGH, 0));
    EXPECT_DOUBLE_EQ(12.14, At(ds, DATA_ID_LOW, 0));
    EXPECT_DOUBLE_EQ(12.34, At(ds, DATA_ID_CLOSE, 0));
    EXPECT_EQ(30000000.0, At(ds, DATA_ID_VOLUME, 0)) << "unsigned, not negative";
    EXPECT_EQ(1.0, At(ds, DATA_ID_VOLUME, 1)) << "whole hands in the type-0 load";
    // Amounts are not divided by a unit: 1234 x 3 stays 3702, while the open of 1224 becomes 12.24
    // and the volume of 150 becomes 1 after truncation.
    EXPECT_EQ(3702.0, At(ds, DATA_ID_AMOUNT, 0));
    EXPECT_EQ(20240103.0, At(ds, DATA_ID_DATE, 1));
    EXPECT_EQ(FORMULA_NO_VALUE, At(ds, DATA_ID_EIGHTH, 0)) << "0 is below 1";
    // The eighth array divides by 1000: 2500 gives 2.5.
    EXPECT_EQ(2.5, At(ds, DATA_ID_EIGHTH, 1));
    EXPECT_EQ(FORMULA_NO_VALUE, At(ds, DATA_ID_HIGH, 2));
    EXPECT_EQ(FORMULA_NO_VALUE, At(ds, DATA_ID_VOLUME, 2));
    EXPECT_EQ(100.0, ds.GetPriceUnit());
    EXPECT_EQ(2, ds.GetPriceDecimals());

    // Single-id loads read signed fields and divide as doubles.
    CKqDataSource single(&rec, 0);
    single.LoadData(bars, 2, 100, 0, 0, 100, 2, DATA_ID_EIGHTH, 0);
    EXPECT_EQ(0.0, At(single, DATA_ID_EIGHTH, 0)) << "0.0, not no value";
    EXPECT_EQ(nullptr, single.GetDataArray(DATA_ID_CLOSE)) << "only the one id";
    // Zero units and negative decimals leave the stored settings in force. The volume shows it:
    // 150 over the stored unit of 100 is 1.5, here without the truncation of the full load.
    single.LoadData(bars, 2, 0, 0, -1, 0, -1, DATA_ID_VOLUME, 0);
    EXPECT_EQ(1.5, At(single, DATA_ID_VOLUME, 1));
    EXPECT_EQ(2, single.GetPriceDecimals()) << "a negative number keeps the stored one";

    // No records free every array.
    ds.LoadData(bars, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int nId = 1; nId <= DATA_ID_COUNT; nId++)
        EXPECT_EQ(nullptr, ds.GetDataArray(nId)) << nId;
    // An id outside the known range gives null, as an array that is not loaded does.
    EXPECT_EQ(nullptr, ds.GetDataArray(99));
}

TEST_F(DataSource, KeepConvertsOnlyNewBarsButAReloadOfTheSameCountRecomputesAll)
{
    CKqDataSource ds(NULL, 0);
    std::vector<KLineRecord> bars = {Bar(1, 100), Bar(2, 200), Bar(3, 300)};
    ds.LoadData(&bars[0], 3, 1, 0, 0, 1, 0, 0, 0);
    // The old bars change; a longer load with keep converts only the new one.
    for (KLineRecord& bar : bars)
        bar.lClose += 1;
    bars.push_back(Bar(4, 400));
    // The last argument is the keep flag and the zero units keep those of the first load. The bar
    // now holds 101, so the 100.0 expected below can come only from the earlier conversion.
    ds.LoadData(&bars[0], 4, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(100.0, At(ds, DATA_ID_CLOSE, 0));
    EXPECT_EQ(300.0, At(ds, DATA_ID_CLOSE, 2));
    EXPECT_EQ(400.0, At(ds, DATA_ID_CLOSE, 3));
    // The same count again with keep: every bar converted anew.
    ds.LoadData(&bars[0], 4, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(101.0, At(ds, DATA_ID_CLOSE, 0));
    EXPECT_EQ(301.0, At(ds, DATA_ID_CLOSE, 2));
    EXPECT_EQ(400.0, At(ds, DATA_ID_CLOSE, 3));
    // A shorter load with keep starts over.
    bars[0].lClose = 7;
    // Two bars are fewer than the four held, so nothing is kept and the changed first close of 7
    // shows up.
    ds.LoadData(&bars[0], 2, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(7.0, At(ds, DATA_ID_CLOSE, 0));

    // A reload from the same source object does nothing.
    int nSource = 0;
    // The address of a plain int serves as the source's identity. The second call passes the same
    // address with one bar, returns 0 and leaves the count at 4.
    EXPECT_EQ(1, ds.ReloadFrom(&nSource, &bars[0], 4, 1, 0, 0, 1, 0));
    EXPECT_EQ(0, ds.ReloadFrom(&nSource, &bars[0], 1, 1, 0, 0, 1, 0));
    EXPECT_EQ(4, ds.GetBarCount());
}

// A load of the count already held writes its values over the arrays in
// place; an array that a single-id load left longer than the bars keeps no
// value past them.
TEST_F(DataSource, AReloadOfTheHeldCountLeavesNoOldValueInAnyArray)
{
    CKqDataSource ds(NULL, 0);
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 5; i++)
        bars.push_back(Bar(20240101 + i, 100 + i));
    // Opens start at 90 to 94. After the shorter load of the closes and the raise by 50, the first
    // three must read 140 to 142, and cells 3 and 4 must no longer hold 93 and 94.
    ds.LoadData(&bars[0], 5, 1, 0, 0, 1, 0, 0, 0);
    // The closes alone, shorter: the bar count is now 3, the opens keep 5.
    ds.LoadData(&bars[0], 3, 1, 0, 0, 1, 0, DATA_ID_CLOSE, 0);
    for (KLineRecord& bar : bars)
        bar.lOpen += 50, bar.lClose += 50;
    ds.LoadData(&bars[0], 3, 1, 0, 0, 1, 0, 0, 0);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ((double)bars[(size_t)i].lOpen, At(ds, DATA_ID_OPEN, i)) << i;
        EXPECT_EQ(150.0 + i, At(ds, DATA_ID_CLOSE, i)) << i;
    }
    // These cells lie past the bar count but still inside the array of five, which is why they can
    // be read here.
    for (int i = 3; i < 5; i++)
        EXPECT_EQ(FORMULA_NO_VALUE, At(ds, DATA_ID_OPEN, i)) << i;
    // The same count once more: every value the new one.
    for (KLineRecord& bar : bars)
        bar.lClose += 1;
    ds.LoadData(&bars[0], 3, 1, 0, 0, 1, 0, 0, 0);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(151.0 + i, At(ds, DATA_ID_CLOSE, i)) << i;
}

TEST_F(DataSource, FinanceAndCapitalValues)
{
    DataRequestRecord rec = Request(0x1101, "600000");
    CKqDataSource share(&rec, 0);
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, share.GetCapitalField100().value) << "no finance data";
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, share.GetFinanceField(11151).value);

    // The same source was refused a moment ago and now gets its record, so a failed request is not
    // remembered as an answer.
    m_answers.bAnswerFinance = true;
    m_answers.finance.lValid = 1;
    for (int k = 0; k < 39; k++)
        m_answers.finance.fValues[k] = (float)(k + 1);   // element k+1 holds k+1
    EXPECT_EQ(900.0, share.GetCapitalField100().value) << "column 11157 = element 9, x100";
    // A column maps to its element by subtracting 11148: 11151 reads element 3, 11157 element 9
    // and 11155 element 7. Column 11160 would give 12 by the same step, but it is outside the
    // range served and has no value.
    EXPECT_EQ(3.0, share.GetFinanceField(11151).value);
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, share.GetFinanceField(11160).value);
    // Index 2 reads element 4, the one that column 11152 reaches by the same mapping.
    EXPECT_EQ(4.0, share.GetFinanceFieldByIndex(2).value);
    const int nAsked = m_answers.asked[COMPILE_DATA_FINANCE];
    share.GetFinanceField(11152);
    EXPECT_EQ(nAsked, m_answers.asked[COMPILE_DATA_FINANCE]) << "fetched once";

    DataRequestRecord bRec = Request(0x1202, "200002");
    CKqDataSource bShare(&bRec, 0);
    EXPECT_EQ(700.0, bShare.GetCapitalField100().value) << "column 11155 for B shares";

    // With the answer withdrawn and then the window gone, an index still gives 0.0, whereas a
    // source without a request record gives the no-value mark. Callers can thus tell "no capital"
    // from "unknown".
    m_answers.bAnswerFinance = false;
    DataRequestRecord indexRec = Request(0x1100, "1A0001");
    CKqDataSource index(&indexRec, 0);
    EXPECT_EQ(0.0, index.GetCapitalField100().value);
    FormulaDataWindow() = NULL;
    EXPECT_EQ(0.0, index.GetCapitalField100().value) << "an index needs no data";
    CKqDataSource noRecord;
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, noRecord.GetCapitalField100().value);

    // A load with the finance flag fetches the record.
    m_answers.bAnswerFinance = true;
    CKqDataSource fetching(&rec, DATA_SOURCE_FETCH_FINANCE);
    KLineRecord bar = Bar(1, 1);
    // The window was cleared for the index case above and must be back before the load, which asks
    // it for the finance record.
    FormulaDataWindow() = m_hMain;
    fetching.LoadData(&bar, 1, 1, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(1, fetching.GetFinance().lValid);
}

TEST_F(DataSource, ReferenceSourceSwitchesTheMarketIndexCode)
{
    // Each case gives the index's own code, the reference's market type and the code expected
    // afterwards. Types 0x1201 and 0x1202 switch 1A0001 to 2A01, in either letter case, and 0x1101
    // switches 2A01 back; 0x1211 leaves 1A0001 alone, and so does any code other than these two,
    // such as 1A0002.
    const struct
    {
        const char* pszOwn;
        WORD wReference;
        const char* pszAfter;
    } cases[] = {{"1A0001", 0x1201, "2A01"}, {"1A0001", 0x1101, "1A0001"}, {"1a0001", 0x1202, "2A01"},
                 {"1A0001", 0x1211, "1A0001"}, {"2A01", 0x1101, "1A0001"}, {"2A01", 0x1201, "2A01"},
                 {"1A0002", 0x1201, "1A0002"}};
    for (const auto& c : cases)
    {
        DataRequestRecord own = Request(0x1100, c.pszOwn), ref = Request(c.wReference, "600000");
        CKqDataSource index(&own, 0), reference(&ref, 0);
        index.SetReferenceSource(&reference);
        EXPECT_EQ(&reference, index.GetSubSource(0));
        char szCode[7];
        EXPECT_STREQ(c.pszAfter, StockCodeText(index.GetRequest()->key, szCode)) << c.pszOwn;
    }
}

TEST_F(DataSource, LoadIndexDataAlignsIndexBarsByDate)
{
    DataRequestRecord refRec = Request(0x1101, "600000");
    CKqDataSource reference(&refRec, 0);
    // The reference's dates set the result: four bars, on the 2nd, 3rd, 4th and 8th. The index
    // bars of the 1st and 5th have no partner and drop out, and the 3rd, which the index lacks,
    // keeps its place without values.
    KLineRecord refBars[4] = {Bar(20240102, 10), Bar(20240103, 11), Bar(20240104, 12), Bar(20240108, 13)};
    reference.LoadData(refBars, 4, 1, 0, 0, 100, 2, 0, 0);

    AddStock(0x1100, "1A0001");
    m_answers.indexBars = {Bar(20240101, 300000, 500), Bar(20240102, 310000, 600), Bar(20240104, 320000, 700),
                           Bar(20240105, 330000, 800), Bar(20240108, 340000, 900)};
    m_answers.nPriceUnit = 100;
    m_answers.nDecimals = 2;

    // The market type is left 0 on purpose, so that the type found after the load can only come
    // from the stock entry.
    DataRequestRecord indexRec = Request(0, "1A0001");
    indexRec.wRequestType = 0x0412;
    indexRec.wPeriodType = 6;
    CKqDataSource index(&indexRec, 0);
    index.SetReferenceSource(&reference);
    EXPECT_EQ(1, index.LoadIndexData(""));
    EXPECT_EQ(0x1100, index.GetRequest()->key.wMarketType) << "the entry's market type";
    ASSERT_EQ(4, index.GetBarCount());
    EXPECT_EQ(nullptr, index.GetRecords()) << "the aligned bars are gone";
    // The main window's price unit is applied: 310000 / 100 is 3100.
    EXPECT_EQ(3100.0, At(index, DATA_ID_CLOSE, 0));
    EXPECT_EQ(FORMULA_NO_VALUE, At(index, DATA_ID_CLOSE, 1)) << "no index bar on that date";
    EXPECT_EQ(FORMULA_NO_VALUE, At(index, DATA_ID_VOLUME, 1));
    EXPECT_EQ(FORMULA_NO_VALUE, At(index, DATA_ID_AMOUNT, 1));
    EXPECT_EQ(3200.0, At(index, DATA_ID_CLOSE, 2));
    EXPECT_EQ(3400.0, At(index, DATA_ID_CLOSE, 3));
    EXPECT_EQ(900.0, At(index, DATA_ID_VOLUME, 3)) << "volume unit 1";
    EXPECT_EQ(6, m_answers.periodsAsked.back()) << "the bars of the record's period";

    // A code given replaces the record's.
    AddStock(0x1200, "2A01");
    EXPECT_EQ(1, index.LoadIndexData("2A01"));
    EXPECT_EQ(0x1200, index.GetRequest()->key.wMarketType);

    // Failures load nothing and say why.
    EXPECT_EQ(0, index.LoadIndexData("9Z9999")) << "no such stock";
    m_answers.bAnswerBars = false;
    // The result tells the failures apart: 0 for an unknown stock, -3 for no bars, -2 for no
    // request record, and -1 for a missing or empty reference or no main window.
    EXPECT_EQ(-3, index.LoadIndexData("1A0001"));
    m_answers.bAnswerBars = true;
    m_answers.indexBars.clear();
    EXPECT_EQ(-3, index.LoadIndexData("1A0001")) << "an empty block";
    CKqDataSource noRecord;
    // The reference is set so that the missing request record is the one thing wrong, and -2
    // cannot be mistaken for the -1 of a missing reference.
    noRecord.SetReferenceSource(&reference);
    EXPECT_EQ(-2, noRecord.LoadIndexData(""));
    CKqDataSource noReference(&indexRec, 0);
    EXPECT_EQ(-1, noReference.LoadIndexData(""));
    CKqDataSource emptyReference(&refRec, 0);
    noReference.SetReferenceSource(&emptyReference);
    EXPECT_EQ(-1, noReference.LoadIndexData("")) << "a reference without bars";
    FormulaDataWindow() = NULL;
    EXPECT_EQ(-1, index.LoadIndexData("1A0001")) << "no main window";
}

TEST_F(DataSource, ExRightsAdjustment)
{
    // Events as the ex-rights table keeps them: kind, date, divisor, offset.
    ExRightsEvent events[3] = {{1, 20240110, 2.0f, 0.0f}, {0, 20240110, 4.0f, 0.0f}, {1, 20230101, 1.0f, 1.0f}};
    for (ExRightsEvent& e : events)
        m_answers.events.Add(&e);
    m_answers.bAnswerEvents = true;

    DataRequestRecord rec = Request(0x1101, "600000");
    CKqDataSource forward(&rec, DATA_SOURCE_ADJUST_FORWARD);
    KLineRecord bar = Bar(20240105, 2000, 1000);
    forward.LoadData(&bar, 1, 1, 0, 0, 100, 2, 0, 0);
    // The load takes all three events; the choice by kind and date shows only when a bar is
    // adjusted.
    EXPECT_EQ(3, forward.GetExRights().GetSize());
    KLineRecord adjusted = bar;
    EXPECT_EQ(1, forward.AdjustForExRights(&adjusted));
    EXPECT_EQ(1000, adjusted.lClose) << "halved by the later event of kind 1";
    EXPECT_EQ(995, adjusted.lOpen);
    EXPECT_EQ(2000u, adjusted.dwVolume);
    // Amount and volume are multiplied by the divisor while prices are divided by it: 2000 x 3 x 2
    // is 12000.
    EXPECT_EQ(12000, adjusted.lAmount);

    CKqDataSource backward(&rec, DATA_SOURCE_ADJUST_BACKWARD);
    backward.LoadData(&bar, 1, 1, 0, 0, 100, 2, 0, 0);
    adjusted = bar;
    EXPECT_EQ(1, backward.AdjustForExRights(&adjusted));
    // The offset is in whole prices and the bar in raw units: 1.0 at price unit 100 adds 100 to
    // 2000. The divisor of 1 leaves the volume as it was.
    EXPECT_EQ(2100, adjusted.lClose) << "the earlier event adds its offset";
    EXPECT_EQ(1000u, adjusted.dwVolume);

    CKqDataSource plain(&rec, 0);
    adjusted = bar;
    EXPECT_EQ(0, plain.AdjustForExRights(&adjusted));
    EXPECT_EQ(2000, adjusted.lClose);

    int a = 10;
    const int b = 2;
    events[0].AdjustPair(&a, &b);
    EXPECT_EQ(10, a) << "trunc(2 x ((2 x 0 + 10) / 2))";
    double d = 9.0;
    events[2].AdjustPrice(&d);
    // Here the price is a plain double and the offset goes in directly: (9 + 1) / 1 is 10.
    EXPECT_EQ(10.0, d);
}

TEST_F(DataSource, QuoteFieldsThroughTheMarketModelsReader)
{
    struct Reader
    {
        static double Read(const void* pRecord, int nFieldId, double dUnit, int)
        {
            // Packs the inputs into separate digits of one number, so a single comparison shows
            // that each arrived: id 7 gives 7000, unit 1000 gives 1 and byte 12 of the record
            // gives 5, together 7006.
            return ((const BYTE*)pRecord)[12] * 1.0 + nFieldId * 1000 + dUnit / 1000;
        }
    };
    DataRequestRecord rec = Request(0x1101, "600000");
    CKqDataSource ds(&rec, 0);
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, ds.GetQuoteField(7, 0, NULL).value) << "no reader";
    CKqDataSource::SetQuoteFieldReader(Reader::Read);
    m_answers.quote[12] = 5;
    m_answers.nPriceUnit = 1000;
    EXPECT_EQ(7006.0, ds.GetQuoteField(7, 0, NULL).value);
    FormulaDataWindow() = NULL;
    EXPECT_EQ(FORMULA_NO_VALUE_LOW, ds.GetQuoteField(7, 0, "000001").value) << "no main window";
    // The reader is shared by every data source of the process, so it is removed before the next
    // test.
    CKqDataSource::SetQuoteFieldReader(NULL);
}

TEST_F(DataSource, UserDataBlocks)
{
    CKqDataSource ds(NULL, 0);
    EXPECT_EQ(nullptr, ds.GetUserData(3));
    char szData[] = "abc";
    // The length of 4 includes the terminator, so the stored copy can be read as a string.
    UserDataBlock block = {szData, 4};
    ds.SetUserData(3, &block);
    szData[0] = 'x';
    UserDataBlock* pOwn = ds.GetUserData(3);
    ASSERT_NE(nullptr, pOwn);
    EXPECT_STREQ("abc", (const char*)pOwn->data) << "a copy";
    UserDataBlock empty = {NULL, 0};
    // An empty block removes the data kept under its id; an id of 0 with a null block, further
    // down, clears what was set under id 4.
    ds.SetUserData(3, &empty);
    EXPECT_EQ(nullptr, ds.GetUserData(3));
    ds.SetUserData(4, &block);
    ds.SetUserData(0, NULL);
    EXPECT_EQ(nullptr, ds.GetUserData(4));
}

TEST_F(DataSource, AWorkerThreadWaitsForTheMainWindowsAnswer)
{
    m_answers.bAnswerFinance = true;
    m_answers.finance.lValid = 1;
    m_answers.finance.fValues[8] = 2.5f;   // column 11157
    DataRequestRecord rec = Request(0x1101, "600000");
    CKqDataSource ds(&rec, 0);
    // The struct carries the source in and the result out of the thread. It lives on this stack,
    // so the thread must have ended before the test returns.
    struct Work
    {
        CKqDataSource* pSource;
        double dResult;
        static DWORD WINAPI Run(LPVOID p)
        {
            Work* pWork = (Work*)p;
            pWork->dResult = pWork->pSource->GetCapitalField100().value;
            return 0;
        }
    } work = {&ds, 0.0};
    HANDLE hThread = CreateThread(NULL, 0, Work::Run, &work, 0, NULL);
    ASSERT_NE(nullptr, hThread);
    // The UI thread answers while it pumps its messages.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; },
                                       "the worker's answer"));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 0));
    CloseHandle(hThread);
    // 2.5 x 100 is 250. The result is read after the thread has ended, so no lock is needed.
    EXPECT_EQ(250.0, work.dResult);
}

// A data-source switch to another security notes the security when the
// main window has no bars of it, or bars that end before the caller's last
// date; bars up to that date, an unknown code and a switch to the period
// only note nothing. Each security once, and taking the list empties it.
TEST_F(DataSource, ASwitchNotesTheSecuritiesWhoseBarsAreMissing)
{
    DataRequestRecord callerRec = Request(0x1101, "990001");
    callerRec.wPeriodType = 6;
    CKqDataSource caller(&callerRec, 0);
    caller.SetStockRecord(&callerRec, 6);   // as a chart's own source has it
    KLineRecord callerBars[3] = {Bar(20261211, 1300), Bar(20261214, 1310), Bar(20261215, 1301)};
    caller.LoadData(callerBars, 3, 1, 0, 0, 100, 2, 0, 0);
    AddStock(0x1101, "990001");
    AddStock(0x1101, "990002");
    const std::vector<KLineRecord> upToToday = {Bar(20261211, 410), Bar(20261214, 405), Bar(20261215, 407)};
    const std::vector<KLineRecord> beforeToday = {Bar(20261211, 410), Bar(20261214, 405)};

    // Code "" keeps the caller's security and period 0 keeps the caller's period, which is why the
    // noted entries carry period 6. A refusal and an answer without bars are separate cases with
    // the same outcome.
    struct Case
    {
        const char* pszWhat;
        const char* pszCode;
        int nPeriod;
        bool bAnswer;
        const std::vector<KLineRecord>* pBars;
        bool bNoted;
    } cases[] = {
        {"no bars", "990002", 0, false, NULL, true},
        {"an empty block", "990002", 0, true, NULL, true},
        {"bars that end before the caller's last date", "990002", 0, true, &beforeToday, true},
        {"bars up to that date", "990002", 0, true, &upToToday, false},
        {"a code no security has", "990099", 0, false, NULL, false},
        {"the caller's security in another period", "", 7, true, &upToToday, false},
    };
    std::vector<FormulaSourceSwitch::MissingBars> missing;
    // The list belongs to the class and not to one switch, so anything that earlier tests noted is
    // taken out before counting begins.
    FormulaSourceSwitch::TakeMissingBars(missing);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        m_answers.bAnswerBars = c.bAnswer;
        m_answers.indexBars = c.pBars != NULL ? *c.pBars : std::vector<KLineRecord>();
        FormulaSourceSwitch sourceSwitch(c.pszCode, c.nPeriod);
        ASSERT_NE(nullptr, sourceSwitch.Prepare(&caller));
        FormulaSourceSwitch::TakeMissingBars(missing);
        if (!c.bNoted)
        {
            EXPECT_TRUE(missing.empty());
            continue;
        }
        // ASSERT and not EXPECT, because the lines below read the first element and must not run
        // on an empty list.
        ASSERT_EQ(1u, missing.size());
        EXPECT_EQ("990002", CodeOf(&missing[0].key));
        EXPECT_EQ(0x1101, missing[0].key.wMarketType);
        EXPECT_EQ(6, missing[0].periodType);
    }

    // Twice missing: noted once; the list is taken once.
    m_answers.bAnswerBars = false;
    FormulaSourceSwitch first("990002", 0), second("990002", 0);
    first.Prepare(&caller);
    second.Prepare(&caller);
    FormulaSourceSwitch::TakeMissingBars(missing);
    EXPECT_EQ(1u, missing.size());
    FormulaSourceSwitch::TakeMissingBars(missing);
    EXPECT_TRUE(missing.empty());
}
