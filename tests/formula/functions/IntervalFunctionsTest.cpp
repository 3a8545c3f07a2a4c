// The interval built-ins over the formula's own data source: ten day bars,
// the interval length as the report passes it (a number node), as formula
// text writes it (evaluated when it is no number), or left to the default;
// the two date functions mark their result as a date in the status word,
// also without a value, while the others leave it as preset.
#include "formula/builtins/BuiltinFixture.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "formula/IntervalStatistics.h"
#include "MarketAnswerWindow.h"

using namespace builtin_test;
using namespace market_answers;

namespace {

const long PRESET = 1;       // what the reports preset
const long NO_ARGUMENT = -999;

class IntervalFunctions : public BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        m_pWindow.reset(new AnswerWindow(&m_answers));
        // 600000 of Shanghai A shares with 30,000 tradable shares (3 in
        // the finance record's 10,000 shares): 300 lots.
        m_request.wPeriodType = 6;
        m_request.key.wMarketType = 0x1101;
        SetStockCode(m_request.key, "600000");
        delete m_pSource;
        m_pSource = new CKqDataSource(&m_request, DATA_SOURCE_DAY_DATES);
        m_answers.finance["600000"] = FinanceOf(3.0f, 0.5f);
        LoadBars(MakeBars(10));
        m_expr.SetDataSourceHolder(&m_pSource);
    }
    void TearDown() override
    {
        m_expr.SetDataSourceHolder(NULL);
        m_pWindow.reset();
        BuiltinTest::TearDown();
    }

    // The built-in called as a report calls it: a list of one number node
    // holding n (none for NO_ARGUMENT), the status preset.
    double Call(LPCSTR lpszName, long n, long* pStatus)
    {
        CValue* pValue = NULL;
        EXPECT_TRUE(m_functions.LookupNameMap(lpszName, pValue)) << lpszName;
        FormulaFunctionImpl pfnImpl = pValue != NULL ? ((CFunExpresion*)pValue)->GetImpl() : NULL;
        if (pfnImpl == NULL)
            return -1.0;
        FormulaNode number;
        number.code = FNODE_NUMBER;
        number.flags = FNODE_LITERAL;
        number.value.number = (double)n;
        FormulaParamList params;
        if (n != NO_ARGUMENT)
            params.Add(&number);
        FormulaOperand context((DWORD)FORMULA_OPERAND_PER_BAR);
        *pStatus = PRESET;
        return pfnImpl(&m_expr, &params, &context, pStatus).value;
    }

    Answers m_answers;
    std::unique_ptr<AnswerWindow> m_pWindow;
};

// Bar i (price unit 100): open 10 + i / 100, high 12 + i / 100, low
// 9 + i / 100, close 11 + i / 100 (+ 0.5 on odd bars), volume 100 + i,
// date 20260101 + i.
double Open(int i) { return (1000 + i) / 100.0; }
double High(int i) { return (1200 + i) / 100.0; }
double Low(int i) { return (900 + i) / 100.0; }
double Close(int i) { return (1100 + i + (i % 2) * 50) / 100.0; }
double Volume(int i) { return 100.0 + i; }

// The volume ratio of bar i: its volume against the mean of the five
// bars before it.
double Ratio(int i)
{
    return Volume(i) / ((Volume(i - 5) + Volume(i - 4) + Volume(i - 3) + Volume(i - 2) + Volume(i - 1)) * 0.2);
}

} // namespace

TEST_F(IntervalFunctions, FiguresOfTheLastBars)
{
    const double DATE = -30000;
    struct Case
    {
        const char* name;
        long n;
        double expected;
        double status;
    };
    const double r789 = (Ratio(7) + Ratio(8) + Ratio(9)) / 3.0;
    const Case cases[] = {
        // N = 3: bars 7 to 9.
        {"BETWEENOPEN", 3, Open(7), PRESET},
        {"BETWEENCLOSE", 3, Close(9), PRESET},
        {"BETWEENVOL", 3, Volume(7) + Volume(8) + Volume(9), PRESET},
        {"BETWEENAMOUNT", 3, 0.0, PRESET},
        {"BETWEENHIGH", 3, High(9), PRESET},
        {"BETWEENLOW", 3, Low(7), PRESET},
        {"BETWEENBEGINDATE", 3, 20260108, DATE},
        {"BETWEENENDDATE", 3, 20260110, DATE},
        {"ZHANGDIEFUDU", 3, (Close(9) - Open(7)) / Open(7) * 100.0, PRESET},
        {"ZHENGDANGFUDU", 3, (High(9) - Low(7)) / Low(7) * 100.0, PRESET},
        {"HUANSHOULV", 3, (Volume(7) + Volume(8) + Volume(9)) / 300.0 * 100.0, PRESET},
        {"BETWEENSHICHANGBILI", 3, (Volume(7) + Volume(8) + Volume(9)) / 300.0 * 100.0, PRESET},
        {"LIANGBIFUDU", 3, r789, PRESET},
        // Closes of bars 6 to 9 rise 0.51, fall 0.49, rise 0.51.
        {"QIANGDU", 4, (1.02 - 0.49) / (1.02 + 0.49) * 100.0, PRESET},
        // N = 20 beyond the ten bars: no open (nor change), while the
        // sums, extremes and the begin date start at bar 0.
        {"BETWEENOPEN", 20, NV, PRESET},
        {"ZHANGDIEFUDU", 20, NV, PRESET},
        {"BETWEENVOL", 20, 1045.0, PRESET},
        {"BETWEENHIGH", 20, High(9), PRESET},
        {"BETWEENLOW", 20, Low(0), PRESET},
        {"BETWEENBEGINDATE", 20, 20260101, DATE},
        // Bars 0 to 5 have no volume ratio.
        {"LIANGBIFUDU", 10, (Ratio(6) + Ratio(7) + Ratio(8) + Ratio(9)) / 4.0, PRESET},
        // No interval: no begin date (still a date result), no ratio, no
        // movement.
        {"BETWEENBEGINDATE", 0, NV, DATE},
        {"LIANGBIFUDU", 0, NV, PRESET},
        {"QIANGDU", 1, NV, PRESET},
        {"BETWEENVOL", 0, 0.0, PRESET},
        // Without argument: every bar, five closes for the strength.
        {"BETWEENOPEN", NO_ARGUMENT, Open(0), PRESET},
        {"BETWEENVOL", NO_ARGUMENT, 1045.0, PRESET},
        {"QIANGDU", NO_ARGUMENT, (1.02 - 0.98) / (1.02 + 0.98) * 100.0, PRESET},
    };
    for (const Case& c : cases)
    {
        long nStatus = 0;
        const double d = Call(c.name, c.n, &nStatus);
        if (c.expected == NV)
            EXPECT_EQ(NV, d) << c.name << " " << c.n;
        else
            EXPECT_NEAR(c.expected, d, 1e-9 * (fabs(c.expected) > 1 ? fabs(c.expected) : 1)) << c.name << " " << c.n;
        EXPECT_EQ(c.status, nStatus) << c.name << " " << c.n;
    }
}

TEST_F(IntervalFunctions, WhatIsMissingGivesNoValue)
{
    // An open of 0 at the interval's first bar: no change.
    std::vector<KLineRecord> bars = MakeBars(10);
    bars[7].lOpen = 0;
    LoadBars(bars);
    long nStatus = 0;
    EXPECT_EQ(NV, Call("ZHANGDIEFUDU", 3, &nStatus));
    EXPECT_NEAR((Close(9) - Open(6)) / Open(6) * 100.0, Call("ZHANGDIEFUDU", 4, &nStatus), 1e-9);

    // Unknown capital, and an index (capital 0): no turnover.
    m_answers.finance.clear();
    m_pSource->FetchFinanceRecord(&m_request.key);
    EXPECT_EQ(NV, Call("HUANSHOULV", 3, &nStatus));
    EXPECT_EQ(NV, Call("BETWEENSHICHANGBILI", 3, &nStatus));
    LoadBars(MakeBars(10));

    // A data source without bars: nothing, and the date functions still
    // mark a date.
    LoadBars({});
    for (LPCSTR lpszName : {"BETWEENENDDATE", "BETWEENBEGINDATE"})
    {
        EXPECT_EQ(NV, Call(lpszName, 3, &nStatus)) << lpszName;
        EXPECT_EQ(-30000, nStatus) << lpszName;
    }
    for (LPCSTR lpszName : {"BETWEENCLOSE", "BETWEENOPEN", "BETWEENHIGH", "QIANGDU", "LIANGBIFUDU", "ZHENGDANGFUDU"})
    {
        EXPECT_EQ(NV, Call(lpszName, 3, &nStatus)) << lpszName;
        EXPECT_EQ(PRESET, nStatus) << lpszName;
    }

    // No data source for the formula: nothing, status as before.
    LoadBars(MakeBars(10));
    m_expr.SetDataSourceHolder(NULL);
    for (LPCSTR lpszName : {"BETWEENENDDATE", "BETWEENCLOSE"})
    {
        EXPECT_EQ(NV, Call(lpszName, 3, &nStatus)) << lpszName;
        EXPECT_EQ(strcmp(lpszName, "BETWEENENDDATE") == 0 ? -30000 : PRESET, nStatus) << lpszName;
    }
}

TEST_F(IntervalFunctions, InFormulaText)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    const double change3 = (Close(9) - Open(7)) / Open(7) * 100.0;
    const double strength4 = (1.02 - 0.49) / (1.02 + 0.49) * 100.0;
    const Case cases[] = {
        {"BETWEENOPEN", Open(0)},
        {"BETWEENCLOSE", Close(9)},
        {"ZHANGDIEFUDU(3,0)", change3},
        // A length that is no number is evaluated; a series gives its
        // value at the last bar.
        {"ZHANGDIEFUDU(1+2,0)", change3},
        {"QIANGDU(C*0+4,0,0)", strength4},
        // A length without value gives nothing.
        {"ZHANGDIEFUDU(REF(C,20),0)", NV},
        // The date functions' status counts as success in a formula.
        {"BETWEENENDDATE", 20260110},
    };
    for (const Case& c : cases)
    {
        ClearFormulaErrors();
        const double d = Evaluate(c.text).value;
        if (c.expected == NV)
            EXPECT_EQ(NV, d) << c.text;
        else
            EXPECT_NEAR(c.expected, d, 1e-9) << c.text;
        EXPECT_EQ(0, GetFormulaErrorCount()) << c.text;
    }
}

TEST(IntervalFigures, SoundWhereTheInputsAreOdd)
{
    // No volume series: the volume sums to no value, and so does the
    // turnover (not the no-value mark divided by the capital).
    IntervalBars noVolume;
    noVolume.count = 10;
    noVolume.capital100 = 300.0;
    EXPECT_EQ(NV, TailSum(noVolume.volume, noVolume.count, 3));
    EXPECT_EQ(NV, TailTurnover(noVolume, 3));
    EXPECT_EQ(NV, TailTurnover(noVolume, 3, true));

    // A close of -1 is a close like any other: -1, -2, 0 fall 1 and rise 2.
    const double closes[] = {-1.0, -2.0, 0.0};
    EXPECT_NEAR((2.0 - 1.0) / (2.0 + 1.0) * 100.0, TailStrength(closes, 3, 3), 1e-12);
}
