// The tail computation of a formula's lines (CExpValue::ComputeLinesFrom)
// with the program's own built-ins: after pushes that change the last bars
// and after an appended bar its lines hold exactly the values of a full
// computation, by the tail where the formula's look-back is bounded and by
// a full computation otherwise.
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace {

class TailComputationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        ClearFormulaErrors();
        RegisterFormulaFunctions(&m_functions);
        CPtrArray tables;
        tables.Add(&m_formulas);
        tables.Add(&m_globals);
        tables.Add(&m_functions);
        InstallNameTables(&tables);
        memset(&m_request, 0, sizeof(m_request));
        m_request.wPeriodType = 6;
        m_request.key.wMarketType = 0x1101;
        memcpy(m_request.key.szCode, "600000", 6);
        m_pSource = new CKqDataSource(&m_request, DATA_SOURCE_DEFAULT_FLAGS);
        // A random walk in prices of unit 1000: closes such as 10.237 are
        // no binary fractions, so rounding shows any change of order.
        unsigned int nSeed = 12345;
        long lClose = 10000;
        for (int i = 0; i < 800; i++)
        {
            nSeed = nSeed * 1103515245u + 12345u;
            lClose += (long)((nSeed >> 16) % 301) - 150;
            if (lClose < 1000)
                lClose = 1000;
            m_bars.push_back(Bar(20200101 + (DWORD)i, lClose, nSeed));
        }
        Load();
    }

    void TearDown() override
    {
        delete m_pSource;
        InstallNameTables(NULL);
        FreeFormulaFunctions(&m_functions);
        ClearFormulaErrors();
        SetMemoryHooks(NULL, NULL);
    }

    static KLineRecord Bar(DWORD dwDate, long lClose, unsigned int nNoise)
    {
        KLineRecord bar;
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = dwDate;
        bar.lOpen = lClose - 37 + (long)(nNoise % 71);
        bar.lHigh = (bar.lOpen > lClose ? bar.lOpen : lClose) + (long)(nNoise % 53);
        bar.lLow = (bar.lOpen < lClose ? bar.lOpen : lClose) - (long)(nNoise % 47);
        bar.lClose = lClose;
        bar.dwVolume = 1000 + nNoise % 9000;
        bar.lAmount = (long)bar.dwVolume * 10;
        return bar;
    }

    void Load() { m_pSource->LoadData(m_bars.data(), (int)m_bars.size(), 1, 1, 0, 1000, 2, 0, 0); }

    // A push to the running bar: a new close (within a new high and low)
    // and a larger volume.
    void Push(int nStep)
    {
        KLineRecord& bar = m_bars.back();
        bar.lClose += nStep % 2 == 0 ? 23 + nStep : -(17 + nStep);
        if (bar.lClose > bar.lHigh)
            bar.lHigh = bar.lClose;
        if (bar.lClose < bar.lLow)
            bar.lLow = bar.lClose;
        bar.dwVolume += 111;
        Load();
    }

    // Every line of the set holds exactly the values of a full computation
    // over the source's bars now.
    void ExpectFullValues(CExpValue& value, FormulaLineSet& lines, LPCSTR lpszCase)
    {
        FormulaLineSet full;
        ASSERT_GT(value.ComputeLines(m_pSource, full), 0) << lpszCase;
        ASSERT_EQ(full.GetCount(), lines.GetCount()) << lpszCase;
        for (int k = 0; k < full.GetCount(); k++)
        {
            const FormulaLine* pFull = full.GetAt(k);
            const FormulaLine* pLine = lines.GetAt(k);
            EXPECT_EQ(pFull->name, pLine->name) << lpszCase;
            ASSERT_EQ(pFull->count, pLine->count) << lpszCase << " " << (LPCSTR)pFull->name;
            int nDiffer = 0, nFirst = -1;
            for (int i = 0; i < pFull->count; i++)
                if (memcmp(&pFull->data[i].value, &pLine->data[i].value, sizeof(double)) != 0)
                {
                    nDiffer++;
                    if (nFirst < 0)
                        nFirst = i;
                }
            EXPECT_EQ(0, nDiffer) << lpszCase << " " << (LPCSTR)pFull->name << ", first at bar " << nFirst;
        }
    }

    CFormulaTable m_formulas;
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    DataRequestRecord m_request;
    CKqDataSource* m_pSource;
    std::vector<KLineRecord> m_bars;
};

void SetText(CExpValue& value, LPCSTR lpszSource)
{
    CExpression* pFormula = new CExpression;
    value.SetValuePtr(pFormula);
    pFormula->SetSource(lpszSource);
}

struct TailCase
{
    const char* formula;
    bool bTail;   // the tail alone is computed
};

TEST_F(TailComputationTest, PushesAndANewBarGiveTheValuesOfAFullComputation)
{
    const TailCase cases[] = {
        {"R1:REF(C,1); R5:REF(H,5); D:C-REF(C,1);", true},
        {"HH:HHV(H,20); LL:LLV(L,20); WR:(HH-C)/(HH-LL)*100;", true},
        {"UP:COUNT(C>REF(C,1),10); ALLUP:IF(UP>=5,1,0);", true},
        {"E12:EMA(C,12); E26:EMA(CLOSE,26);", true},
        {"S1:SMA(C,5,1); S2:SMA(VOL,10,2);", true},
        // MACD with each average an output line of its own.
        {"E1:EMA(CLOSE,12); E2:EMA(CLOSE,26); DIF:E1-E2; DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;", true},
        {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;", true},
        {"LC:=REF(CLOSE,1); U:SMA(MAX(CLOSE-LC,0),6,1); A:SMA(ABS(CLOSE-LC),6,1); RSI:U/A*100;", true},
        // Running sums and statistics of windows, averages inside
        // expressions and assignments.
        {"MA5:MA(CLOSE,5); MA10:MA(CLOSE,10);", true},
        {"MID:MA(CLOSE,20); UPPER:MID+2*STD(CLOSE,20); LOWER:MID-2*STD(CLOSE,20);", true},
        {"S:SUM(VOL,10); VA:VAR(C,7); VP:VARP(C,7); SP:STDP(C,9); AD:AVEDEV(C,14); DQ:DEVSQ(C,5);", true},
        {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;", true},
        {"LC:=REF(CLOSE,1); RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", true},
        {"X:=EMA(MA(C,7),5); Y:MA(EMA(X,3),9)-STD(SMA(C,5,2),6); Z:REF(HHV(MA(X,4),5),2);", true},
        // Longer windows: the sums restart inside them.
        {"M60:MA(C,60); S40:SUM(MA(V,5),40); D:STD(C,33);", true},
        // Whole-series looks and running totals: computed in full.
        {"S0:SUM(VOL,0);", false},
        {"T:HHV(H,0);", false},
        {"N:COUNT(C>O,0);", false},
        {"F:REF(C,-1);", false},
        {"B:BARSCOUNT(C);", false},
    };
    const std::vector<KLineRecord> original = m_bars;
    for (const TailCase& c : cases)
    {
        m_bars = original;
        Load();
        CExpValue value;
        SetText(value, c.formula);
        EXPECT_EQ(c.bTail, value.GetTailLookback() >= 0) << c.formula;
        FormulaLineSet lines;
        ASSERT_GT(value.ComputeLines(m_pSource, lines), 0) << c.formula << " " << GetFormulaErrorCount();
        int nBars = (int)m_bars.size();
        // Three pushes to the running bar.
        for (int nStep = 0; nStep < 3; nStep++)
        {
            Push(nStep);
            bool bTail = !c.bTail;
            EXPECT_EQ(lines.GetCount(), value.ComputeLinesFrom(m_pSource, lines, nBars - 1, &bTail)) << c.formula;
            EXPECT_EQ(c.bTail, bTail) << c.formula;
            ExpectFullValues(value, lines, c.formula);
        }
        // A new bar.
        m_bars.push_back(Bar(m_bars.back().dwTime + 1, m_bars.back().lClose + 41, 777));
        Load();
        bool bTail = !c.bTail;
        value.ComputeLinesFrom(m_pSource, lines, nBars, &bTail);
        EXPECT_EQ(c.bTail, bTail) << c.formula;
        ExpectFullValues(value, lines, c.formula);
        nBars++;
        // The last five bars changed at once, then a push to the new bar.
        for (int i = nBars - 5; i < nBars; i++)
            m_bars[(size_t)i].lClose += 5 * (i % 3) - 4;
        Load();
        value.ComputeLinesFrom(m_pSource, lines, nBars - 5, &bTail);
        EXPECT_EQ(c.bTail, bTail) << c.formula;
        ExpectFullValues(value, lines, c.formula);
        Push(7);
        value.ComputeLinesFrom(m_pSource, lines, nBars - 1, &bTail);
        ExpectFullValues(value, lines, c.formula);
    }
}

// The indicators of the K-line page and a few common others, under random
// pushes: each push moves the running bar (or opens the next one) and every
// line is brought up to date by its tail alone, bit for bit as computed in
// full.
TEST_F(TailComputationTest, RandomPushesOnTheCommonIndicators)
{
    const char* formulas[] = {
        "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);MA60:MA(CLOSE,60);",
        "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOL,5);MAVOL2:MA(VOL,10);",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;",
        "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
        "BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);",
        "TYP:=(HIGH+LOW+CLOSE)/3;CCI:(TYP-MA(TYP,14))/(0.015*AVEDEV(TYP,14));",
        "MTM:CLOSE-REF(CLOSE,12);MTMMA:MA(MTM,6);",
        "A:=SUM(MAX(CLOSE-REF(CLOSE,1),0),14);B:=SUM(ABS(CLOSE-REF(CLOSE,1)),14);R:A/B*100;E:EMA(R,5);",
    };
    const std::vector<KLineRecord> original = m_bars;
    for (const char* pszFormula : formulas)
    {
        m_bars = original;
        Load();
        CExpValue value;
        SetText(value, pszFormula);
        ASSERT_GE(value.GetTailLookback(), 0) << pszFormula;
        FormulaLineSet lines;
        ASSERT_GT(value.ComputeLines(m_pSource, lines), 0) << pszFormula;
        unsigned int nSeed = 2024;
        for (int nPush = 0; nPush < 60; nPush++)
        {
            nSeed = nSeed * 1103515245u + 12345u;
            const unsigned int r = nSeed >> 16;
            int nFirst = (int)m_bars.size() - 1;
            if (r % 7 == 0)
            {
                // The next bar opens.
                m_bars.push_back(Bar(m_bars.back().dwTime + 1, m_bars.back().lClose + (long)(r % 61) - 30, r));
                nFirst = (int)m_bars.size() - 1;
            }
            else
            {
                KLineRecord& bar = m_bars.back();
                bar.lClose += (long)(r % 41) - 20;
                bar.lHigh = bar.lHigh > bar.lClose ? bar.lHigh : bar.lClose;
                bar.lLow = bar.lLow < bar.lClose ? bar.lLow : bar.lClose;
                bar.dwVolume += r % 500;
                bar.lAmount = (long)bar.dwVolume * 10;
            }
            Load();
            bool bTail = false;
            value.ComputeLinesFrom(m_pSource, lines, nFirst, &bTail);
            EXPECT_TRUE(bTail) << pszFormula << " push " << nPush;
            if (nPush % 10 == 9 || r % 7 == 0)
                ExpectFullValues(value, lines, pszFormula);
        }
        ExpectFullValues(value, lines, pszFormula);
    }
}

// The averages keep their accumulators only where a tail window of the
// series they were computed over can start: when the series is shorter
// now, a window starting before those bars is computed in full, and a
// window within them goes on by the tail.
TEST_F(TailComputationTest, AShorterSeriesGoesOnOnlyFromTheAccumulatorsKept)
{
    const char* formulas[] = {
        "E12:EMA(C,12); E26:EMA(CLOSE,26);",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;",
        "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
        "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
    };
    const std::vector<KLineRecord> original = m_bars;
    for (const char* pszFormula : formulas)
    {
        const struct
        {
            int nBars;
            bool bTail;
        } cases[] = {{500, false}, {780, true}};
        for (const auto& c : cases)
        {
            m_bars = original;
            Load();
            CExpValue value;
            SetText(value, pszFormula);
            FormulaLineSet lines;
            ASSERT_GT(value.ComputeLines(m_pSource, lines), 0) << pszFormula;
            m_bars.resize((size_t)c.nBars);
            Push(1);
            bool bTail = !c.bTail;
            value.ComputeLinesFrom(m_pSource, lines, c.nBars - 1, &bTail);
            EXPECT_EQ(c.bTail, bTail) << pszFormula << " over " << c.nBars;
            ExpectFullValues(value, lines, pszFormula);
        }
    }
}

TEST_F(TailComputationTest, LookBackAddsUpThroughLinesThatAreNotKept)
{
    const struct
    {
        const char* formula;
        int nLookback;
    } cases[] = {
        {"A:C+O;", 0},
        {"R5:REF(H,5);", 5},
        // An assignment's values are not kept: its readers look through it.
        {"X:=REF(C,3); Y:HHV(X,4);", 7},
        // An output's series over the window is right at every bar.
        {"A:REF(C,3); B:REF(A,2);", 3},
        {"K:SMA(REF(C,2),3,1);", 2},
        // A running sum: its window and up to one stride of the sums'
        // restarts.
        {"M:MA(C,5);", 5 + 15},
        {"X:=REF(C,3); M:MA(X,10);", 3 + 10 + 15},
        // A recursive average goes on from its kept accumulator: X's
        // look-back alone.
        {"E:EMA(C,5)+1;", 0},
        {"X:=EMA(REF(C,2),5); Y:X;", 2},
        {"S:SUM(C,0);", -1},
        {"E:EMA(C,CLOSE);", -1},
    };
    for (const auto& c : cases)
    {
        CExpValue value;
        SetText(value, c.formula);
        EXPECT_EQ(c.nLookback, value.GetTailLookback()) << c.formula;
    }
}

TEST_F(TailComputationTest, ASetThatIsNotTheFormulasLinesIsComputedAfresh)
{
    CExpValue value;
    SetText(value, "R1:REF(C,1); R2:REF(C,2);");
    CExpValue other;
    SetText(other, "Z:REF(C,1);");
    FormulaLineSet lines;
    ASSERT_EQ(1, other.ComputeLines(m_pSource, lines));
    Push(1);
    bool bTail = true;
    EXPECT_EQ(2, value.ComputeLinesFrom(m_pSource, lines, (int)m_bars.size() - 1, &bTail));
    EXPECT_FALSE(bTail);
    ExpectFullValues(value, lines, "another formula's set");

    // A twin formula's lines have the same names, but its averages'
    // accumulators are not this formula's: computed afresh.
    CExpValue ema, twin;
    SetText(ema, "E:EMA(C,5); F:MA(E,3)+EMA(E,4);");
    SetText(twin, "E:EMA(C,5); F:MA(E,3)+EMA(E,4);");
    FormulaLineSet twinLines;
    ASSERT_EQ(2, twin.ComputeLines(m_pSource, twinLines));
    Push(2);
    bTail = true;
    EXPECT_EQ(2, ema.ComputeLinesFrom(m_pSource, twinLines, (int)m_bars.size() - 1, &bTail));
    EXPECT_FALSE(bTail);
    ExpectFullValues(ema, twinLines, "a twin formula's set");
    // Its own set, computed afresh, goes on by the tail.
    Push(3);
    EXPECT_EQ(2, ema.ComputeLinesFrom(m_pSource, twinLines, (int)m_bars.size() - 1, &bTail));
    EXPECT_TRUE(bTail);
    ExpectFullValues(ema, twinLines, "the set computed afresh");

    // Without kept values before the changed bar there is nothing to go on
    // from: a first bar at 0 computes everything.
    FormulaLineSet empty;
    EXPECT_EQ(2, value.ComputeLinesFrom(m_pSource, empty, 0, &bTail));
    EXPECT_FALSE(bTail);
    ExpectFullValues(value, empty, "an empty set");
}

} // namespace
