// A line set kept from one security to the next, as a screen over the
// market keeps it: emptied and computed into again, it gives bit for bit
// the values of a new set, its tail computations stay right, and once the
// first securities are done a calculation takes no cell arrays from the
// allocator.
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "formula/NumericValue.h"
#include "formula/RecursionMemory.h"
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace {

long g_nCellArrays = 0;

// The program's allocator, counting the cell arrays it hands out.
void* CountingAlloc(INT_PTR arg, int nKind)
{
    if (nKind == MEMHOOK_CELLS)
        g_nCellArrays++;
    return MemAllocHook(arg, nKind);
}

class KeptLineSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        SetMemoryHooks(CountingAlloc, MemFreeHook);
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
    }

    void TearDown() override
    {
        InstallNameTables(NULL);
        FreeFormulaFunctions(&m_functions);
        ClearFormulaErrors();
        SetMemoryHooks(NULL, NULL);
    }

    // A random walk of n bars in prices of unit 1000 (closes such as 10.237
    // are no binary fractions, so any change of rounding shows).
    static std::vector<KLineRecord> Walk(unsigned int nSeed, int n)
    {
        std::vector<KLineRecord> bars;
        long lClose = 10000 + (long)(nSeed % 5000);
        for (int i = 0; i < n; i++)
        {
            nSeed = nSeed * 1103515245u + 12345u;
            lClose += (long)((nSeed >> 16) % 301) - 150;
            if (lClose < 1000)
                lClose = 1000;
            KLineRecord bar;
            memset(&bar, 0, sizeof(bar));
            bar.dwTime = 20200101 + (DWORD)i;
            bar.lOpen = lClose - 37 + (long)(nSeed % 71);
            bar.lHigh = (bar.lOpen > lClose ? bar.lOpen : lClose) + (long)(nSeed % 53);
            bar.lLow = (bar.lOpen < lClose ? bar.lOpen : lClose) - (long)(nSeed % 47);
            bar.lClose = lClose;
            bar.dwVolume = 1000 + nSeed % 9000;
            bar.lAmount = (long)bar.dwVolume * 10;
            bars.push_back(bar);
        }
        return bars;
    }

    void Load(CKqDataSource& source, const std::vector<KLineRecord>& bars)
    {
        source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    }

    // The set holds bit for bit the lines a new set gets.
    void ExpectFreshValues(CExpValue& value, CKqDataSource& source, FormulaLineSet& lines, LPCSTR lpszCase)
    {
        FormulaLineSet fresh;
        ASSERT_GT(value.ComputeLines(&source, fresh), 0) << lpszCase;
        ASSERT_EQ(fresh.GetCount(), lines.GetCount()) << lpszCase;
        for (int k = 0; k < fresh.GetCount(); k++)
        {
            const FormulaLine* pFresh = fresh.GetAt(k);
            const FormulaLine* pLine = lines.GetAt(k);
            EXPECT_EQ(pFresh->name, pLine->name) << lpszCase;
            ASSERT_EQ(pFresh->count, pLine->count) << lpszCase << " " << (LPCSTR)pFresh->name;
            int nDiffer = 0;
            for (int i = 0; i < pFresh->count; i++)
                nDiffer += memcmp(&pFresh->data[i].value, &pLine->data[i].value, sizeof(double)) != 0 ? 1 : 0;
            EXPECT_EQ(0, nDiffer) << lpszCase << " " << (LPCSTR)pFresh->name;
        }
    }

    CFormulaTable m_formulas;
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    DataRequestRecord m_request;
};

void SetText(CExpValue& value, LPCSTR lpszSource)
{
    CExpression* pFormula = new CExpression;
    value.SetValuePtr(pFormula);
    pFormula->SetSource(lpszSource);
}

// A parameter of the value's formula (before it compiles).
void AddParameter(CExpValue& value, LPCSTR lpszName, double d)
{
    CNumericValue* pValue = new CNumericValue;
    pValue->SetValue(d);
    value.GetFormula()->AddParameter(lpszName, pValue);
}

const char* const s_formulas[] = {
    "M5:MA(CLOSE,5);M10:MA(CLOSE,10);M20:MA(CLOSE,20);M60:MA(CLOSE,60);",
    "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;",
    "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
    "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
    "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);",
    "UP:COUNT(C>REF(C,1),10);ALLUP:IF(UP>=5,HHV(H,UP),LLV(L,3));",
    // Lines that copy a series lent to them (price data, another line).
    "A1:CLOSE;M:MA(A1,5);VV:=VOL;V1:VV;",
};

} // namespace

TEST_F(KeptLineSetTest, SecuritiesOneAfterTheOtherGiveTheValuesOfNewSets)
{
    // Securities of two lengths, in turn, and one without bars.
    const std::vector<KLineRecord> walks[] = {Walk(1, 700), Walk(2, 700), Walk(3, 450), Walk(4, 700), Walk(5, 0),
                                              Walk(6, 700)};
    for (const char* pszFormula : s_formulas)
    {
        CExpValue value;
        SetText(value, pszFormula);
        FormulaLineSet lines;
        for (const std::vector<KLineRecord>& bars : walks)
        {
            CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
            Load(source, bars);
            lines.RemoveAll();
            value.ComputeLines(&source, lines);
            if (bars.empty())
                continue;
            ExpectFreshValues(value, source, lines, pszFormula);
        }
    }
}

TEST_F(KeptLineSetTest, AfterTheFirstSecuritiesNoCellArrayIsAllocated)
{
    // A day chart's length, and the longest series a screen meets (its
    // lines and temporaries are megabytes each).
    for (const int nBars : {600, 100000})
    {
        for (const char* pszFormula : s_formulas)
        {
            CExpValue value;
            SetText(value, pszFormula);
            FormulaLineSet lines;
            long nAllocated = 0;
            for (unsigned int s = 0; s < 4; s++)
            {
                CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
                Load(source, Walk(100 + s, nBars));
                const long nBefore = g_nCellArrays;
                lines.RemoveAll();
                ASSERT_GT(value.ComputeLines(&source, lines), 0) << pszFormula;
                nAllocated = g_nCellArrays - nBefore;
            }
            EXPECT_EQ(0, nAllocated) << nBars << " bars: " << pszFormula;
        }
    }
}

TEST_F(KeptLineSetTest, TailComputationsAfterAnotherSecurityStayRight)
{
    const char* const formulas[] = {
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;",
        "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
        // Two lines of averages whose steps run side by side.
        "E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);",
    };
    for (const char* pszFormula : formulas)
    {
        CExpValue value;
        SetText(value, pszFormula);
        FormulaLineSet lines;
        CKqDataSource first(&m_request, DATA_SOURCE_DAY_DATES);
        Load(first, Walk(7, 800));
        value.ComputeLines(&first, lines);
        // The next security into the same set, then a push to its last bar.
        std::vector<KLineRecord> bars = Walk(8, 800);
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, bars);
        lines.RemoveAll();
        value.ComputeLines(&source, lines);
        bars.back().lClose += 77;
        bars.back().lHigh = bars.back().lHigh > bars.back().lClose ? bars.back().lHigh : bars.back().lClose;
        Load(source, bars);
        bool bTail = false;
        value.ComputeLinesFrom(&source, lines, (int)bars.size() - 1, &bTail);
        EXPECT_TRUE(bTail) << pszFormula;
        ExpectFreshValues(value, source, lines, pszFormula);
    }
}

// A kept set asked for some lines of a formula, security after security,
// works out once which entries those lines need: what it computes follows
// every change of the lines asked for and of the formula, compiled again
// in place or replaced, with its entries in another order.
TEST_F(KeptLineSetTest, TheLinesAskedForFollowTheAskAndTheFormulaAsCompiled)
{
    struct Step
    {
        const char* pszNewText;      // null: the formula as it is
        bool bInPlace;               // the text compiled into the same formula
        const char* pszWanted;       // names by commas; null: every line
        const char* pszLines;        // the lines the set then holds
    };
    const Step steps[] = {
        {"AA:=MA(CLOSE,5);BB:AA*2;CC:CLOSE;", false, "BB", "BB"},
        {NULL, false, "BB", "BB"},
        {NULL, false, "CC", "CC"},
        {NULL, false, NULL, "BB,CC"},
        {NULL, false, "bb", "BB"},
        {NULL, false, "BB", "BB"},
        {"CC:CLOSE;AA:=MA(CLOSE,5);BB:AA*2;", true, "BB", "BB"},
        {"BB:CLOSE*3;CC:CLOSE;AA:=MA(CLOSE,5);", false, "BB", "BB"},
        {NULL, false, "CC,BB", "BB,CC"},
    };
    CExpValue value;
    FormulaLineSet lines;
    unsigned int nSeed = 40;
    for (const Step& step : steps)
    {
        if (step.pszNewText != NULL && step.bInPlace)
            ASSERT_EQ(0, value.GetFormula()->CompileSource(step.pszNewText)) << step.pszNewText;
        else if (step.pszNewText != NULL)
            SetText(value, step.pszNewText);
        CStringArray wanted;
        for (int nAt = 0; step.pszWanted != NULL;)
        {
            const CString strName = CString(step.pszWanted).Tokenize(",", nAt);
            if (nAt < 0)
                break;
            wanted.Add(strName);
        }
        const CStringArray* pWanted = step.pszWanted != NULL ? &wanted : NULL;
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, Walk(nSeed++, 300));
        lines.RemoveAll();
        value.ComputeLines(&source, lines, pWanted);
        CString strNames;
        for (int k = 0; k < lines.GetCount(); k++)
            strNames += (k > 0 ? "," : "") + lines.GetAt(k)->name;
        const char* pszCase = step.pszWanted != NULL ? step.pszWanted : "(every line)";
        EXPECT_STREQ(step.pszLines, strNames) << pszCase;
        FormulaLineSet fresh;
        value.ComputeLines(&source, fresh, pWanted);
        ASSERT_EQ(fresh.GetCount(), lines.GetCount()) << pszCase;
        for (int k = 0; k < fresh.GetCount(); k++)
        {
            ASSERT_EQ(fresh.GetAt(k)->count, lines.GetAt(k)->count) << pszCase;
            for (int i = 0; i < fresh.GetAt(k)->count; i++)
                ASSERT_EQ(0, memcmp(&fresh.GetAt(k)->data[i].value, &lines.GetAt(k)->data[i].value, sizeof(double)))
                    << pszCase << " bar " << i;
        }
    }
}

// Lines that are each a recursive average alone, one after the other, are
// stepped side by side when the second reads nothing of the first or
// averages the first one's line as it is: either way every line holds bit
// for bit what it holds computed alone.
TEST_F(KeptLineSetTest, LinesOfAveragesHoldWhatTheyHoldAlone)
{
    struct Case
    {
        const char* pszFormula;
        const char* apszAlone[3];   // each line's formula alone, in order
    };
    const Case cases[] = {
        {"E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);", {"E12:EMA(CLOSE,12);", "E50:EMA(CLOSE,50);", NULL}},
        {"S:SMA(HIGH,6,2);E:EMA(LOW-1,3);X:EMA(CLOSE,9);",
         {"S:SMA(HIGH,6,2);", "E:EMA(LOW-1,3);", "X:EMA(CLOSE,9);"}},
        // The second averages the first one's line: each bar of the second
        // after the same bar of the first (also where the first starts late).
        {"A:EMA(CLOSE,12);B:EMA(A,5);", {"A:EMA(CLOSE,12);", "B:EMA(EMA(CLOSE,12),5);", NULL}},
        {"K:SMA(REF(CLOSE,7),3,1);D:SMA(K,3,1);J:EMA(D,4);",
         {"K:SMA(REF(CLOSE,7),3,1);", "D:SMA(SMA(REF(CLOSE,7),3,1),3,1);", "J:EMA(SMA(SMA(REF(CLOSE,7),3,1),3,1),4);"}},
        // The second reads the first otherwise: one after the other.
        {"A:SMA(CLOSE,3,1);B:SMA(A*2,3,1);", {"A:SMA(CLOSE,3,1);", "B:SMA(SMA(CLOSE,3,1)*2,3,1);", NULL}},
        {"A:SMA(CLOSE,3,1);B:SMA(A,3,IF(A>0,1,2));",
         {"A:SMA(CLOSE,3,1);", "B:SMA(SMA(CLOSE,3,1),3,IF(SMA(CLOSE,3,1)>0,1,2));", NULL}},
        // An average of a number (no series) and one of a period longer
        // than the series.
        {"A:EMA(CLOSE,5);B:EMA(7,5);Z:SMA(OPEN,900,1);", {"A:EMA(CLOSE,5);", "B:EMA(7,5);", "Z:SMA(OPEN,900,1);"}},
    };
    for (const Case& c : cases)
    {
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, Walk(21, 500));
        CExpValue value;
        SetText(value, c.pszFormula);
        FormulaLineSet lines;
        value.ComputeLines(&source, lines);
        for (int k = 0; k < 3 && c.apszAlone[k] != NULL; k++)
        {
            CExpValue alone;
            SetText(alone, c.apszAlone[k]);
            FormulaLineSet expected;
            alone.ComputeLines(&source, expected);
            const FormulaLine* pLine = lines.GetAt(k);
            const FormulaLine* pExpected = expected.GetAt(0);
            ASSERT_TRUE(pLine != NULL && pExpected != NULL) << c.pszFormula << " line " << k;
            ASSERT_EQ(pExpected->count, pLine->count) << c.apszAlone[k];
            int nDiffer = 0;
            for (int i = 0; i < pLine->count; i++)
                nDiffer += memcmp(&pExpected->data[i].value, &pLine->data[i].value, sizeof(double)) != 0 ? 1 : 0;
            EXPECT_EQ(0, nDiffer) << c.apszAlone[k] << " in " << c.pszFormula;
        }
    }
}

// A line that is an operator of two recursive averages, followed by a line
// of an average (DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);): the
// averages, the operator and the next average are stepped in one loop
// where they can. Every line holds bit for bit what it holds computed
// alone, over a long series, a short one and bars with and without value.
TEST_F(KeptLineSetTest, LinesOfOperatorsOfAveragesHoldWhatTheyHoldAlone)
{
    struct Case
    {
        const char* pszFormula;
        const char* apszAlone[3];   // each line's formula alone, in order
    };
    const Case cases[] = {
        {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;",
         {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);", "DEA:EMA(EMA(CLOSE,12)-EMA(CLOSE,26),9);",
          "MACD:(EMA(CLOSE,12)-EMA(CLOSE,26)-EMA(EMA(CLOSE,12)-EMA(CLOSE,26),9))*2;"}},
        // Averages that start late, each at its own bar, other operators.
        {"A:SMA(REF(CLOSE,7),3,1)+EMA(CLOSE,5);B:SMA(A,4,1);",
         {"A:SMA(REF(CLOSE,7),3,1)+EMA(CLOSE,5);", "B:SMA(SMA(REF(CLOSE,7),3,1)+EMA(CLOSE,5),4,1);", NULL}},
        {"A:EMA(REF(CLOSE,30),4)*SMA(REF(OPEN,3),5,2);B:EMA(A,3);",
         {"A:EMA(REF(CLOSE,30),4)*SMA(REF(OPEN,3),5,2);", "B:EMA(EMA(REF(CLOSE,30),4)*SMA(REF(OPEN,3),5,2),3);", NULL}},
        {"A:EMA(CLOSE,3)>EMA(CLOSE,9);B:SMA(A,5,1);",
         {"A:EMA(CLOSE,3)>EMA(CLOSE,9);", "B:SMA(EMA(CLOSE,3)>EMA(CLOSE,9),5,1);", NULL}},
        // Copies of the operator and of its averages in a later line.
        {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);X:EMA(CLOSE,12)-EMA(CLOSE,26)+EMA(CLOSE,12);",
         {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);", "DEA:EMA(EMA(CLOSE,12)-EMA(CLOSE,26),9);",
          "X:EMA(CLOSE,12)-EMA(CLOSE,26)+EMA(CLOSE,12);"}},
        // The next line reads nothing of the first.
        {"D:EMA(CLOSE,12)-EMA(CLOSE,26);E:EMA(HIGH,5);", {"D:EMA(CLOSE,12)-EMA(CLOSE,26);", "E:EMA(HIGH,5);", NULL}},
        // The next line reads the first otherwise.
        {"D:EMA(CLOSE,12)-EMA(CLOSE,26);E:EMA(D*2,5);",
         {"D:EMA(CLOSE,12)-EMA(CLOSE,26);", "E:EMA((EMA(CLOSE,12)-EMA(CLOSE,26))*2,5);", NULL}},
        // An operator that computes no bar, a division (whose zero
        // divisors leave bars uncomputed) and an average of a number.
        {"A:EMA(CLOSE,3)-EMA(REF(CLOSE,600),3);B:EMA(A,4);",
         {"A:EMA(CLOSE,3)-EMA(REF(CLOSE,600),3);", "B:EMA(EMA(CLOSE,3)-EMA(REF(CLOSE,600),3),4);", NULL}},
        {"R:EMA(CLOSE,3)/EMA(CLOSE-CLOSE,5);S:EMA(R,2);",
         {"R:EMA(CLOSE,3)/EMA(CLOSE-CLOSE,5);", "S:EMA(EMA(CLOSE,3)/EMA(CLOSE-CLOSE,5),2);", NULL}},
        {"A:EMA(7,3)-EMA(CLOSE,3);B:EMA(A,2);", {"A:EMA(7,3)-EMA(CLOSE,3);", "B:EMA(EMA(7,3)-EMA(CLOSE,3),2);", NULL}},
    };
    for (int nBars : {500, 2, 1})
    {
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, Walk(23, nBars));
        for (const Case& c : cases)
        {
            CExpValue value;
            SetText(value, c.pszFormula);
            FormulaLineSet lines;
            value.ComputeLines(&source, lines);
            for (int k = 0; k < 3 && c.apszAlone[k] != NULL; k++)
            {
                CExpValue alone;
                SetText(alone, c.apszAlone[k]);
                FormulaLineSet expected;
                alone.ComputeLines(&source, expected);
                const FormulaLine* pLine = lines.GetAt(k);
                const FormulaLine* pExpected = expected.GetAt(0);
                ASSERT_EQ(pExpected != NULL, pLine != NULL) << c.pszFormula << " line " << k << " of " << nBars;
                if (pLine == NULL)
                    continue;
                ASSERT_EQ(pExpected->count, pLine->count) << c.apszAlone[k] << " of " << nBars;
                int nDiffer = 0;
                for (int i = 0; i < pLine->count; i++)
                    nDiffer += memcmp(&pExpected->data[i].value, &pLine->data[i].value, sizeof(double)) != 0 ? 1 : 0;
                EXPECT_EQ(0, nDiffer) << c.apszAlone[k] << " in " << c.pszFormula << " of " << nBars;
            }
        }
    }
}

// Lines that are operators of earlier lines and of windows (MID:MA(CLOSE,20);
// UPPER:MID+2*STD(CLOSE,20);...): every line holds bit for bit what it holds
// computed alone, over a long series, series shorter than the window and
// one just as long, in a set kept from one calculation to the next, with
// cell arrays that come back holding values at every bar.
TEST_F(KeptLineSetTest, LinesOfOperatorsOfLinesHoldWhatTheyHoldAlone)
{
    struct Case
    {
        const char* pszFormula;
        const char* apszAlone[3];   // each line's formula alone, in order
    };
    const Case cases[] = {
        {"MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);",
         {"MID:MA(CLOSE,20);", "UPPER:MA(CLOSE,20)+2*STD(CLOSE,20);", "LOWER:MA(CLOSE,20)-2*STD(CLOSE,20);"}},
        // Windows starting late, over an operator and a line.
        {"M:MA(REF(CLOSE,9),7);S:M*3-STD(HIGH-LOW,5)/2;T:SUM(M,4)+S;",
         {"M:MA(REF(CLOSE,9),7);", "S:MA(REF(CLOSE,9),7)*3-STD(HIGH-LOW,5)/2;",
          "T:SUM(MA(REF(CLOSE,9),7),4)+(MA(REF(CLOSE,9),7)*3-STD(HIGH-LOW,5)/2);"}},
        // Windows whose bars before the first whole window show.
        {"S:STD(CLOSE,20);M:MA(HIGH,10);U:CLOSE+2*STD(CLOSE,20)-SUM(LOW,4);",
         {"S:STD(CLOSE,20);", "M:MA(HIGH,10);", "U:CLOSE+2*STD(CLOSE,20)-SUM(LOW,4);"}},
        {"A:MA(CLOSE,3);B:HHV(A,5)-LLV(A,5);C1:(A-B)*2;",
         {"A:MA(CLOSE,3);", "B:HHV(MA(CLOSE,3),5)-LLV(MA(CLOSE,3),5);",
          "C1:(MA(CLOSE,3)-(HHV(MA(CLOSE,3),5)-LLV(MA(CLOSE,3),5)))*2;"}},
    };
    const int nCases = (int)(sizeof(cases) / sizeof(cases[0]));
    FormulaLineSet kept[nCases];
    for (int nBars : {500, 20, 19, 500, 2, 1, 21})
    {
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, Walk(29 + nBars, nBars));
        for (int nCase = 0; nCase < nCases; nCase++)
        {
            const Case& c = cases[nCase];
            CExpValue value;
            SetText(value, c.pszFormula);
            FormulaLineSet& lines = kept[nCase];
            lines.RemoveAll();
            {
                // Every array the calculation takes holds a number at every bar.
                FormulaCellPool used;
                for (int a = 0; a < 12; a++)
                {
                    FormulaCell* pCells = AllocCellArray(nBars);
                    ASSERT_TRUE(pCells != NULL);
                    for (int i = 0; i < nBars; i++)
                        pCells[i].value = 12345.0 + a;
                    used.Give(pCells);
                }
                FormulaCellPoolScope scope(&used);
                value.ComputeLines(&source, lines);
            }
            for (int k = 0; k < 3 && c.apszAlone[k] != NULL; k++)
            {
                CExpValue alone;
                SetText(alone, c.apszAlone[k]);
                FormulaLineSet expected;
                alone.ComputeLines(&source, expected);
                const FormulaLine* pLine = lines.GetAt(k);
                const FormulaLine* pExpected = expected.GetAt(0);
                ASSERT_EQ(pExpected != NULL, pLine != NULL) << c.pszFormula << " line " << k << " of " << nBars;
                if (pLine == NULL)
                    continue;
                ASSERT_EQ(pExpected->count, pLine->count) << c.apszAlone[k] << " of " << nBars;
                int nDiffer = 0;
                for (int i = 0; i < pLine->count; i++)
                    nDiffer += memcmp(&pExpected->data[i].value, &pLine->data[i].value, sizeof(double)) != 0 ? 1 : 0;
                EXPECT_EQ(0, nDiffer) << c.apszAlone[k] << " in " << c.pszFormula << " of " << nBars;
            }
        }
    }
}

// A line whose operators read recursive averages among other leaves
// (RSI:SMA(MAX(C-LC,0),6,1)/SMA(ABS(C-LC),6,1)*100;): the averages run
// side by side in the operators' batch. Each such line holds bit for bit
// what the same operators give over the averages computed first into
// lines of their own, over long and short series, late starts, divisors
// that are 0 (no bar or some bars not computed) and series leaves that are
// no average.
TEST_F(KeptLineSetTest, OperatorsOfAveragesGiveWhatTheyGiveOverLinesOfThem)
{
    struct Case
    {
        const char* pszFormula;   // the line, last
        const char* pszApart;     // its averages apart, then the same operators over them
    };
    const Case cases[] = {
        {"LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
         "LC:=REF(CLOSE,1);A:=SMA(MAX(CLOSE-LC,0),6,1);B:=SMA(ABS(CLOSE-LC),6,1);RSI:A/B*100;"},
        {"R:EMA(REF(CLOSE,30),4)/SMA(REF(OPEN,3),5,2)*100-1;",
         "A:=EMA(REF(CLOSE,30),4);B:=SMA(REF(OPEN,3),5,2);R:A/B*100-1;"},
        // Divisors that are 0 at every bar, and at some bars.
        {"R:SMA(CLOSE,3,1)/SMA(CLOSE-CLOSE,5,1)*100;", "A:=SMA(CLOSE,3,1);B:=SMA(CLOSE-CLOSE,5,1);R:A/B*100;"},
        {"R:(EMA(CLOSE,3)-EMA(CLOSE,3))/EMA(CLOSE,3)+1;", "A:=EMA(CLOSE,3);B:=EMA(CLOSE,3);R:(A-B)/A+1;"},
        {"R:100/(SMA(CLOSE>REF(CLOSE,1),2,1)*2)+EMA(OPEN,2);",
         "A:=SMA(CLOSE>REF(CLOSE,1),2,1);B:=EMA(OPEN,2);R:100/(A*2)+B;"},
        // One average among series and scalars; an operator of scalars.
        {"R:EMA(CLOSE,5)/CLOSE*(2+3)-OPEN;", "A:=EMA(CLOSE,5);R:A/CLOSE*(2+3)-OPEN;"},
        {"R:(SMA(REF(CLOSE,7),4,1)-LOW)*2;", "A:=SMA(REF(CLOSE,7),4,1);R:(A-LOW)*2;"},
        // Series shorter than the averages' period, an average of a number.
        {"R:SMA(HIGH,900,1)/EMA(LOW,3)*100;", "A:=SMA(HIGH,900,1);B:=EMA(LOW,3);R:A/B*100;"},
        {"R:EMA(7,3)*2-EMA(CLOSE,3);", "A:=EMA(7,3);B:=EMA(CLOSE,3);R:A*2-B;"},
        // The operator of the two averages alone, a comparison of them.
        {"R:EMA(HIGH,3)/SMA(REF(LOW,2),5,1);", "A:=EMA(HIGH,3);B:=SMA(REF(LOW,2),5,1);R:A/B;"},
        {"R:EMA(CLOSE,3)/SMA(CLOSE-CLOSE,4,1);", "A:=EMA(CLOSE,3);B:=SMA(CLOSE-CLOSE,4,1);R:A/B;"},
        {"R:(EMA(CLOSE,3)>SMA(CLOSE,9,2))*CLOSE;", "A:=EMA(CLOSE,3);B:=SMA(CLOSE,9,2);R:(A>B)*CLOSE;"},
    };
    for (int nBars : {500, 40, 2, 1})
    {
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, Walk(29, nBars));
        for (const Case& c : cases)
        {
            CExpValue value, apart;
            SetText(value, c.pszFormula);
            SetText(apart, c.pszApart);
            FormulaLineSet lines, expected;
            value.ComputeLines(&source, lines);
            apart.ComputeLines(&source, expected);
            const FormulaLine* pLine = lines.GetCount() > 0 ? lines.GetAt(lines.GetCount() - 1) : NULL;
            const FormulaLine* pExpected = expected.GetCount() > 0 ? expected.GetAt(expected.GetCount() - 1) : NULL;
            ASSERT_EQ(pExpected != NULL, pLine != NULL) << c.pszFormula << " of " << nBars;
            if (pLine == NULL)
                continue;
            ASSERT_EQ(pExpected->count, pLine->count) << c.pszFormula << " of " << nBars;
            int nDiffer = 0;
            for (int i = 0; i < pLine->count; i++)
                nDiffer += memcmp(&pExpected->data[i].value, &pLine->data[i].value, sizeof(double)) != 0 ? 1 : 0;
            EXPECT_EQ(0, nDiffer) << c.pszFormula << " of " << nBars;
        }
    }
}

// Copies of one operator tree within one statement over the same names
// (C-LC twice in RSI) are computed once. Every line holds bit for bit what
// the same computation gives with each copy in a statement of its own
// (where nothing is shared): over names of assignments, of output lines
// and of price data, a name assigned again before a later statement,
// parameters, series with holes at the start and in the middle, and copies
// that differ in a name or a number.
TEST_F(KeptLineSetTest, CopiesOfAnOperatorInAStatementGiveWhatEachGivesAlone)
{
    struct Case
    {
        const char* pszFormula;   // its lines, in order
        const char* pszApart;     // the same lines, each copy in a statement of its own
    };
    const Case cases[] = {
        {"LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
         "LC:=REF(CLOSE,1);U:=MAX(CLOSE-LC,0);A:=ABS(CLOSE-LC);RSI:SMA(U,6,1)/SMA(A,6,1)*100;"},
        // A name of an output line; a copy read by an operator chain and by
        // a call; copies nested in a larger copy.
        {"A:CLOSE*2;X:MAX(A-OPEN,0)+(A-OPEN)*3-ABS((A-OPEN)*3);",
         "A:CLOSE*2;P:=MAX(A-OPEN,0);Q:=(A-OPEN)*3;R:=ABS((A-OPEN)*3);X:P+Q-R;"},
        // Parameters.
        {"X:MAX(CLOSE-N,0)+ABS(CLOSE-N)*N;", "P:=MAX(CLOSE-N,0);Q:=ABS(CLOSE-N);X:P+Q*N;"},
        // Holes: at the start (a long REF) and in the middle (a line that
        // has no value at some bars).
        {"LH:=REF(CLOSE,30);X:MAX(LH-LOW,0)*ABS(LH-LOW)+SUM(LH-LOW,3);",
         "LH:=REF(CLOSE,30);P:=MAX(LH-LOW,0);Q:=ABS(LH-LOW);R:=SUM(LH-LOW,3);X:P*Q+R;"},
        {"G:=IF(CLOSE>OPEN,CLOSE,REF(CLOSE,500));X:MAX(G-OPEN,1)-MIN(G-OPEN,-1)+COUNT(G-OPEN>0,5);",
         "G:=IF(CLOSE>OPEN,CLOSE,REF(CLOSE,500));P:=MAX(G-OPEN,1);Q:=MIN(G-OPEN,-1);R:=COUNT(G-OPEN>0,5);X:P-Q+R;"},
        // Copies that are not copies: another name, another number.
        {"A:=CLOSE;B:=OPEN;X:MAX(CLOSE-A,0)+MAX(CLOSE-B,0)+ABS(CLOSE-B*2)+ABS(CLOSE-B*3);",
         "A:=CLOSE;B:=OPEN;P:=MAX(CLOSE-A,0);Q:=MAX(CLOSE-B,0);R:=ABS(CLOSE-B*2);S:=ABS(CLOSE-B*3);X:P+Q+R+S;"},
    };
    // One value and one kept set for every formula in turn, as a formula
    // edited again and again: a name (LC, X) means another series in the
    // next formula.
    CExpValue value;
    FormulaLineSet lines;
    for (int nBars : {500, 40, 2, 1})
    {
        CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
        Load(source, Walk(31, nBars));
        for (const Case& c : cases)
        {
            CExpValue apart;
            SetText(value, c.pszFormula);
            AddParameter(value, "N", 3.5);
            SetText(apart, c.pszApart);
            AddParameter(apart, "N", 3.5);
            FormulaLineSet expected;
            lines.RemoveAll();
            ASSERT_GT(value.ComputeLines(&source, lines), 0) << c.pszFormula;
            ASSERT_EQ(lines.GetCount(), apart.ComputeLines(&source, expected)) << c.pszApart;
            for (int k = 0; k < lines.GetCount(); k++)
            {
                const FormulaLine* pLine = lines.GetAt(k);
                const FormulaLine* pExpected = expected.GetAt(k);
                EXPECT_EQ(pExpected->name, pLine->name) << c.pszFormula;
                ASSERT_EQ(pExpected->count, pLine->count) << c.pszFormula << " of " << nBars;
                int nDiffer = 0;
                for (int i = 0; i < pLine->count; i++)
                    nDiffer += memcmp(&pExpected->data[i].value, &pLine->data[i].value, sizeof(double)) != 0 ? 1 : 0;
                EXPECT_EQ(0, nDiffer) << (LPCSTR)pLine->name << " in " << c.pszFormula << " of " << nBars;
            }
        }
    }
}

TEST(RecursionMemoryTest, AClearedCallIsNeverCarried)
{
    RecursionMemory memory;
    int call = 0;
    int nKeptFrom = -1;
    double* pAcc = memory.Keep(&call, 11, 2, 13, 8, &nKeptFrom);
    ASSERT_TRUE(pAcc != NULL);
    for (int i = nKeptFrom; i < 8; i++)
        pAcc[i] = 10.0 + i;
    memory.BeginCarry(6);
    EXPECT_TRUE(memory.Carry(&call, 11, 2, 13, 0));
    memory.EndCarry();
    // Forgotten: the room stays, the values are no one's to go on from.
    memory.Clear();
    memory.BeginCarry(6);
    EXPECT_FALSE(memory.Carry(&call, 11, 2, 13, 0));
    int nFrom = -1;
    double dAcc = 0.0;
    bool bStarted = true;
    memory.Seed(&call, &nFrom, &dAcc, &bStarted);
    EXPECT_EQ(0, nFrom);
    EXPECT_FALSE(bStarted);
    memory.EndCarry();
}

// Recording keeps the accumulators a tail window that fits can go on from:
// those of the last quarter of the series and of the bar before it. A
// window that starts earlier (the series is shorter than when it was
// recorded) is not carried.
TEST(RecursionMemoryTest, OnlyTheAccumulatorsATailCanReadAreKept)
{
    const struct
    {
        int nBars, nKeptFrom;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}, {4, 2}, {7, 5}, {8, 5}, {800, 599}, {4001, 3000}};
    for (const auto& c : cases)
    {
        RecursionMemory memory;
        int call = 0;
        int nKeptFrom = -1;
        memory.Keep(&call, 11, 2, 13, c.nBars, &nKeptFrom);
        EXPECT_EQ(c.nKeptFrom, nKeptFrom) << c.nBars;
        // The earliest window that fits reads the first kept accumulator.
        int nStart = c.nBars;
        while (RecursionMemory::TailFits(c.nBars, nStart - 1))
            nStart--;
        if (nStart < c.nBars)
        {
            memory.BeginCarry(nStart);
            EXPECT_TRUE(memory.Carry(&call, 11, 2, 13, 0)) << c.nBars;
            EXPECT_EQ(nKeptFrom, nStart - 1) << c.nBars;
            memory.EndCarry();
        }
        if (nKeptFrom > 0)
        {
            memory.BeginCarry(nKeptFrom);
            EXPECT_FALSE(memory.Carry(&call, 11, 2, 13, 0)) << c.nBars;
            memory.EndCarry();
        }
    }
}

// A kept set keeps what the names of its formula found from one security
// to the next: a name that finds something else after a name table changed
// (a program-wide value taking a line's name and leaving again, other
// tables installed) finds it in the next calculation too, as a new set's
// calculation finds it.
TEST_F(KeptLineSetTest, NamesFindWhatTheTablesHoldNowAfterTheyChange)
{
    const char* const formulas[] = {
        "K:SMA(CLOSE,3,1);D:SMA(K,3,1);J:K*2+D;",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);K:=EMA(DIF,9);MACD:(DIF-K)*2;",
    };
    for (const char* pszFormula : formulas)
    {
        CExpValue value;
        SetText(value, pszFormula);
        FormulaLineSet lines;
        unsigned int nSeed = 60;
        double dLast = 0.0;
        auto next = [&](LPCSTR lpszCase) {
            CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
            Load(source, Walk(nSeed, 300));
            lines.RemoveAll();
            ASSERT_GT(value.ComputeLines(&source, lines), 0) << lpszCase;
            ExpectFreshValues(value, source, lines, lpszCase);
            const FormulaLine* pLast = lines.GetAt(lines.GetCount() - 1);
            dLast = pLast->data[pLast->count - 1].value;
        };
        next("before");
        next("again");
        const double dWithLines = dLast;
        // A program-wide value comes before the formula's own lines.
        CNumericValue global;
        global.SetValue(5.0);
        m_globals.SetAt("K", &global);
        next("a global K");
        EXPECT_NE(dWithLines, dLast) << pszFormula;
        m_globals.RemoveKey("K");
        next("the global gone");
        EXPECT_EQ(dWithLines, dLast) << pszFormula;
        m_globals.SetIndexOnly("K", &global);
        next("the global by its key alone");
        EXPECT_NE(dWithLines, dLast) << pszFormula;
        // Other tables installed, whose program-wide values hold no K.
        CFormulaTable otherGlobals;
        CPtrArray tables;
        tables.Add(&m_formulas);
        tables.Add(&otherGlobals);
        tables.Add(&m_functions);
        InstallNameTables(&tables);
        next("other tables");
        EXPECT_EQ(dWithLines, dLast) << pszFormula;
        m_globals.RemoveAll();
        tables.SetAt(1, &m_globals);
        InstallNameTables(&tables);
    }
}

// The lines a kept set holds between calculations keep their names: a line
// asked for under a name comes back as the kept line of that name text (the
// same shared text, so naming it copies nothing), one asked for without a
// name has none, and a kept line given another name takes that one.
TEST(KeptLineSetSpareLines, KeptLinesComeBackByTheirNames)
{
    FormulaLineSet lines;
    lines.RemoveAll();   // from here on the set keeps the lines it takes back
    const CString strK("K"), strD("D");
    FormulaLine* pK = lines.NewLine(strK);
    FormulaLine* pD = lines.NewLine(strD);
    FormulaLine* pScratch = lines.NewLine();
    EXPECT_STREQ("K", (LPCSTR)pK->name);
    EXPECT_STREQ("D", (LPCSTR)pD->name);
    EXPECT_TRUE(pScratch->name.IsEmpty());
    lines.ReleaseLine(pScratch);
    lines.ReleaseLine(pD);
    lines.ReleaseLine(pK);

    // Asked for in another order than they went back.
    FormulaLine* pUnnamed = lines.NewLine();
    EXPECT_EQ(pScratch, pUnnamed);
    EXPECT_TRUE(pUnnamed->name.IsEmpty());
    FormulaLine* pAgainD = lines.NewLine(strD);
    EXPECT_EQ(pD, pAgainD);
    EXPECT_EQ((LPCSTR)strD, (LPCSTR)pAgainD->name);
    FormulaLine* pAgainK = lines.NewLine(strK);
    EXPECT_EQ(pK, pAgainK);
    EXPECT_EQ((LPCSTR)strK, (LPCSTR)pAgainK->name);
    lines.ReleaseLine(pAgainK);
    lines.ReleaseLine(pAgainD);
    lines.ReleaseLine(pUnnamed);

    // Names no kept line has: a kept line serves under the new name, and a
    // named kept line asked for without a name loses its name.
    FormulaLine* pJ = lines.NewLine(CString("J"));
    EXPECT_STREQ("J", (LPCSTR)pJ->name);
    FormulaLine* pFirst = lines.NewLine();
    FormulaLine* pSecond = lines.NewLine();
    EXPECT_TRUE(pFirst->name.IsEmpty());
    EXPECT_TRUE(pSecond->name.IsEmpty());
    EXPECT_TRUE(pJ != pFirst && pJ != pSecond && pFirst != pSecond);
    lines.ReleaseLine(pJ);
    lines.ReleaseLine(pFirst);
    lines.ReleaseLine(pSecond);
}
