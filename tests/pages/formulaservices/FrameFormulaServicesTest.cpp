// The page frame's "Compile Data" services that formulas read through their
// data source, end to end over the program's frame and local data: a 0x0201
// answer stored by the local service becomes the quote record that
// DYNAINFO, ASKPRICE and a field condition read (0x10007); the local day
// bars of the Shanghai composite line up with a security for INDEXC
// (0x10004); a key that names no security is answered with none (0x10008).
#include "formula/builtins/BuiltinFixture.h"
#include "chart/ChartTestSupport.h"
#include "datastore/DataTestFolder.h"
#include "base/SelectConditionItem.h"
#include "formula/BlockMemberQuote.h"
#include "formula/FinanceRecord.h"
#include "calc/ConditionCalcItem.h"
#include "calc/ConditionEvaluators.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/KqDisk.h"
#include "datastore/QuoteFieldValue.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "fw/FrameWnd.h"
#include "support/TestFiles.h"

using namespace builtin_test;

namespace {

const long MARKET_DATE = 20240108;

double ReadQuote(const void* pRecord, int nFieldId, double dUnit, int nOption)
{
    return GetQuoteFieldValue((const StockQuoteRecord*)pRecord, nFieldId, dUnit, nOption).value;
}

class FrameFormulaServices : public BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        GetKqDisk();
        m_pFolder = new DataTestFolder;
        MarketTable* pTable = charttest::AddMarket(0x1100, {{0, {"1A0001"}}, {1, {"600000", "600001"}}}, MARKET_DATE);
        // The history base of the market, where the local service stores
        // real-time answers.
        ASSERT_TRUE(pTable != NULL);
        ASSERT_EQ(1, SaveMarketStockFile(pTable, TRUE));
        CKqDataSource::SetQuoteFieldReader(ReadQuote);
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW,
                                                   CFrameWnd::rectDefault, m_pMain));
        FormulaDataWindow() = m_pFrame->m_hWnd;
        m_request.wPeriodType = 6;
        m_request.key = charttest::Key(0x1101, "600000");
        delete m_pSource;
        m_pSource = new CKqDataSource(&m_request, DATA_SOURCE_DAY_DATES);
    }
    void TearDown() override
    {
        FormulaDataWindow() = NULL;
        CKqDataSource::SetQuoteFieldReader(NULL);
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        delete m_pFolder;
        BuiltinTest::TearDown();
    }

    // A real-time answer (0x0201) of one security with its latest price and
    // the first order-book levels, as the server sends it; the local service
    // stores it.
    void StoreRealTime(const StockKey& key, long lLast, long lAsk1)
    {
        std::string packet(20, '\0');
        const WORD wType = 0x0201;
        memcpy(&packet[0], &wType, 2);
        const short nCount = 1;
        memcpy(&packet[16], &nCount, 2);
        packet.append((const char*)&key, 8);
        std::string head(24, '\0');
        const WORD wMinute = 120;
        memcpy(&head[0], &wMinute, 2);
        packet += head;
        std::string body(112, '\0');
        const long fields[4] = {lLast - 20, lLast + 30, lLast - 40, lLast};   // open, high, low, last
        memcpy(&body[0], fields, sizeof(fields));
        const DWORD dwVolume = 123400;
        memcpy(&body[16], &dwVolume, 4);
        const long bid1[2] = {lLast - 10, 300};
        memcpy(&body[24], bid1, sizeof(bid1));
        const long ask1[2] = {lAsk1, 200};
        memcpy(&body[64], ask1, sizeof(ask1));
        packet += body;
        GetKqDisk()->StoreAnswer(packet.data(), (int)packet.size(), 0);
    }

    void WriteDayBars(const StockKey& key, const std::vector<std::pair<DWORD, long>>& closes)
    {
        std::vector<KLineRecord> bars;
        for (const auto& c : closes)
        {
            KLineRecord bar;
            memset(&bar, 0, sizeof(bar));
            bar.dwTime = c.first;
            bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = c.second;
            bar.dwVolume = 100;
            bars.push_back(bar);
        }
        CString strPath;
        WORD wMultiplier = 1;
        GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, 0, "", &wMultiplier);
        ASSERT_TRUE(testsupport::WriteWholeFile(std::string(strPath), bars.data(), bars.size() * sizeof(KLineRecord)));
    }

    DataTestFolder* m_pFolder = NULL;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(FrameFormulaServices, QuoteFieldsReadTheStoredRealTimeAnswer)
{
    const StockKey key = charttest::Key(0x1101, "600000");
    const double dUnit = GetPriceUnit(&key);
    ASSERT_GT(dUnit, 0);
    StoreRealTime(key, 10500, 10510);
    LoadBars(MakeBars(5));

    // The frame's answer: the quote record of the security of the code.
    const StockQuoteRecord* pRecord =
        (const StockQuoteRecord*)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_QUOTE, (LPARAM) "600000");
    ASSERT_TRUE(pRecord != NULL);
    EXPECT_EQ(0, memcmp(&pRecord->entry.key, &key, sizeof(key)));
    EXPECT_EQ(10500, pRecord->lLast);
    EXPECT_EQ(120, pRecord->wMinuteIndex);

    EXPECT_EQ(10500 / dUnit, Evaluate("DYNAINFO(7)").value);
    EXPECT_EQ(10510 / dUnit, Evaluate("ASKPRICE(1)").value);
    EXPECT_EQ(Evaluate("ASKPRICE(1)").value, Evaluate("DYNAINFO(21)").value);
    EXPECT_EQ(3.0, Evaluate("BIDVOL(1)").value);
    EXPECT_EQ(1.0, Evaluate(("DYNAINFO(7)=" + std::to_string(10500 / dUnit)).c_str()).value);

    // A field condition on id 7 (the latest price) matches it.
    SelectConditionItem* pCondition = new SelectConditionItem;
    pCondition->m_nFormulaKind = 18;
    pCondition->m_strLine = "7";
    pCondition->m_operand.nKind = CONDITION_BETWEEN;
    pCondition->m_operand.strText1.Format("%.3f", 10500 / dUnit - 0.001);
    pCondition->m_operand.strText2.Format("%.3f", 10500 / dUnit + 0.001);
    ConditionCalcItem item(pCondition, true);
    ASSERT_TRUE(item.IsFieldCondition());
    StockEntry* pEntry = FindStockByKey(&key, FALSE);
    ASSERT_TRUE(pEntry != NULL);
    EXPECT_EQ(1, item.EvaluateField(m_pSource, pEntry));
    pCondition->m_operand.strText1 = "0";
    pCondition->m_operand.strText2 = "1";
    EXPECT_EQ(0, item.EvaluateField(m_pSource, pEntry));

    // A code of no security, and a security without a stored answer.
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_QUOTE, (LPARAM) "999999"));
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_QUOTE, 0));
    const StockQuoteRecord* pQuiet =
        (const StockQuoteRecord*)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_QUOTE, (LPARAM) "600001");
    ASSERT_TRUE(pQuiet != NULL);
    EXPECT_EQ(0, pQuiet->lLast);
}

TEST_F(FrameFormulaServices, IndexBarsComeFromTheLocalFiles)
{
    const StockKey index = charttest::Key(0x1100, "1A0001");
    const StockKey share = charttest::Key(0x1101, "600000");
    const double dUnit = GetPriceUnit(&index);
    // The share's five days; the index lacks the third and the last.
    WriteDayBars(index, {{20240101, 3000000}, {20240102, 3010000}, {20240104, 3030000}});
    std::vector<KLineRecord> bars = MakeBars(5, 20240101);
    LoadBars(bars);

    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.key = index;
    const BarRecordBlock* pBlock =
        (const BarRecordBlock*)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_BARS, (LPARAM)&request);
    ASSERT_TRUE(pBlock != NULL);
    ASSERT_EQ(3, pBlock->nCount);
    EXPECT_EQ(20240104u, pBlock->pRecords[2].dwTime);

    const std::vector<double> closes = SeriesOf("INDEXC");
    ASSERT_EQ(5u, closes.size());
    EXPECT_EQ(3000000 / dUnit, closes[0]);
    EXPECT_EQ(3010000 / dUnit, closes[1]);
    EXPECT_EQ(NV, closes[2]);
    EXPECT_EQ(3030000 / dUnit, closes[3]);
    EXPECT_EQ(NV, closes[4]) << "past the index's bars";
    // The capital of the index itself is 0.
    DataRequestRecord indexRequest = m_request;
    indexRequest.key = index;
    CKqDataSource indexSource(&indexRequest, DATA_SOURCE_DAY_DATES);
    CKqDataSource* pOwn = m_pSource;
    m_pSource = &indexSource;
    EXPECT_EQ(0.0, Evaluate("CAPITAL").value);
    m_pSource = pOwn;

    // No bars of a security without a day file; none of an unknown one.
    request.key = share;
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_BARS, (LPARAM)&request));
    request.key = charttest::Key(0x1101, "999999");
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_BARS, (LPARAM)&request));
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_BARS, 0));
    // A key of no security is answered with no stock entry.
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_STOCK, (LPARAM)&request.key));
    request.key = index;
    EXPECT_NE(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_STOCK, (LPARAM)&request.key));
}

TEST_F(FrameFormulaServices, BlockMembersAreResolvedInOneRequest)
{
    // A share with a previous close, the index and a key of no security,
    // each with its quote's own base of 77.
    StockEntry* pShare = (StockEntry*)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_STOCK,
                                                            (LPARAM)&m_request.key);
    ASSERT_TRUE(pShare != NULL);
    pShare->m_lRefPrice = 1234;
    const StockKey keys[] = {charttest::Key(0x1101, "600000"), charttest::Key(0x1100, "1A0001"),
                             charttest::Key(0x1101, "999999")};
    std::vector<BlockMemberQuote> batch(3), single(3);
    CPtrArray entries;
    for (int i = 0; i < 3; i++)
    {
        memset(&batch[i], 0, sizeof(batch[i]));
        batch[i].key = keys[i];
        batch[i].lPrevClose = 77;
        single[i] = batch[i];
        entries.Add(&batch[i]);
        // what the single requests give for the key
        StockKey key = keys[i];
        ResolveBlockMemberFacts(
            &single[i], (const StockEntry*)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_STOCK, (LPARAM)&key),
            (const FinanceRecord*)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_FINANCE, (LPARAM)&key),
            (int)m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_PRICE_UNIT, (LPARAM)&key));
    }
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_BLOCK_MEMBERS, (LPARAM)&entries));
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(1, batch[i].lResolved) << i;
        EXPECT_EQ(0, memcmp(&single[i], &batch[i], sizeof(batch[i]))) << i;
    }
    EXPECT_EQ(1234.0, batch[0].dBase);
    EXPECT_EQ(0.0, batch[1].dCapital) << "an index has no capital";
    EXPECT_EQ(77.0, batch[2].dBase) << "no stock entry: the quote's own base";
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileData, COMPILE_DATA_BLOCK_MEMBERS, 0));
}
