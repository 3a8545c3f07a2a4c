// A call that a formula makes more than once (LLV(LOW,9) twice in a line,
// STD(CLOSE,20) in two lines) is computed once per calculation and its
// series lent to the other copies: the lines are bit for bit those of the
// same formula whose copies are written apart (a period of 9+0 is no copy
// of 9), in a new set and in a set kept from one security to the next,
// whether the copies sit inside operators, nested in other calls or are
// whole lines.
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCallMemo.h"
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

struct SharedCase
{
    const char* pszShared;   // copies of calls
    const char* pszApart;    // the same lines, every copy written apart
};

const SharedCase s_cases[] = {
    {"RSV:(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;",
     "RSV:(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9+0))*100;"},
    {"MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);",
     "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20+0);"},
    // Whole lines that are copies, and copies of three.
    {"A:STD(CLOSE,20);B:STD(CLOSE,20);C1:STD(CLOSE,20)*2;",
     "A:STD(CLOSE,20);B:STD(CLOSE,20+0);C1:STD(CLOSE,20+0+0)*2;"},
    // Copies whose arguments are operators and calls, nested copies.
    {"A:MA(MA(HIGH-LOW,5),3)+MA(MA(HIGH-LOW,5),3);B:SUM(HIGH-LOW,4)/MA(HIGH-LOW,5);",
     "A:MA(MA(HIGH-LOW,5),3)+MA(MA(HIGH-LOW,5+0),3+0);B:SUM(HIGH-LOW,4)/MA(HIGH-LOW,5+0+0);"},
    // Not copies: other periods, other data, recursive averages.
    {"A:HHV(HIGH,9)-HHV(HIGH,10)+HHV(LOW,9);B:EMA(CLOSE,5)-EMA(CLOSE,5);",
     "A:HHV(HIGH,9)-HHV(HIGH,10)+HHV(LOW,9+0);B:EMA(CLOSE,5)-EMA(CLOSE,5+0);"},
};

class SharedCallsTest : public ::testing::Test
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
    }

    void TearDown() override
    {
        InstallNameTables(NULL);
        FreeFormulaFunctions(&m_functions);
        ClearFormulaErrors();
        SetMemoryHooks(NULL, NULL);
    }

    // A walk of n bars in prices of unit 1000.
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

    static void SetText(CExpValue& value, LPCSTR lpszSource)
    {
        CExpression* pFormula = new CExpression;
        value.SetValuePtr(pFormula);
        pFormula->SetSource(lpszSource);
    }

    // Every line of both sets, bit for bit.
    static void ExpectSameLines(const FormulaLineSet& a, const FormulaLineSet& b, const char* pszCase)
    {
        ASSERT_GT(a.GetCount(), 0) << pszCase;
        ASSERT_EQ(a.GetCount(), b.GetCount()) << pszCase;
        for (int k = 0; k < a.GetCount(); k++)
        {
            const FormulaLine* pA = a.GetAt(k);
            const FormulaLine* pB = b.GetAt(k);
            ASSERT_EQ(pA->count, pB->count) << pszCase << " " << (LPCSTR)pA->name;
            int nDiffer = 0;
            for (int i = 0; i < pA->count; i++)
                nDiffer += memcmp(&pA->data[i].value, &pB->data[i].value, sizeof(double)) != 0 ? 1 : 0;
            EXPECT_EQ(0, nDiffer) << pszCase << " " << (LPCSTR)pA->name;
        }
    }

    // The tree of the formula's last line.
    static const FormulaNode* LastLineRoot(CExpValue& value)
    {
        CExpression* pFormula = value.GetCompiledExpression();
        FormulaLineMap* pVariables = pFormula != NULL ? pFormula->GetVariables() : NULL;
        const CPtrArray* pOrder = pVariables != NULL ? pVariables->GetOrder() : NULL;
        if (pOrder == NULL || pOrder->GetSize() == 0)
            return NULL;
        CExpValue* pLast = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pOrder->GetAt(pOrder->GetSize() - 1));
        CExpression* pLine = pLast != NULL ? pLast->GetFormula() : NULL;
        return pLine != NULL ? pLine->GetRoot() : NULL;
    }

    // The lines of c.pszShared, in a set kept across securities and in new
    // sets, bit for bit those of c.pszApart, over walks of 700 and 300 bars.
    void ExpectAsWrittenApart(const SharedCase& c)
    {
        const std::vector<KLineRecord> walks[] = {Walk(1, 700), Walk(2, 300), Walk(3, 700)};
        CExpValue shared, apart;
        SetText(shared, c.pszShared);
        SetText(apart, c.pszApart);
        // One set kept across the securities, as a screen keeps it.
        FormulaLineSet kept;
        for (const std::vector<KLineRecord>& bars : walks)
        {
            CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
            source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
            kept.RemoveAll();
            ASSERT_GT(shared.ComputeLines(&source, kept), 0) << c.pszShared << " " << GetFormulaErrorCount();
            FormulaLineSet fresh, written;
            ASSERT_GT(shared.ComputeLines(&source, fresh), 0) << c.pszShared;
            ASSERT_GT(apart.ComputeLines(&source, written), 0) << c.pszApart;
            ExpectSameLines(written, kept, c.pszShared);
            ExpectSameLines(written, fresh, c.pszShared);
        }
    }

    CFormulaTable m_formulas;
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    DataRequestRecord m_request;
};

TEST_F(SharedCallsTest, CopiesGiveTheValuesOfCallsWrittenApart)
{
    for (const SharedCase& c : s_cases)
        ExpectAsWrittenApart(c);
}

// An MA and an STD of one window (BOLL's MID and bands) are computed in
// one pass when the series has a value at every bar and the period is a
// whole number of 2 or more that fits in the series: their lines are bit
// for bit those of the two written apart, whichever comes first, and
// where one pass cannot take them (other periods) as well.
TEST_F(SharedCallsTest, AnAverageAndTheDeviationOfItsWindowGiveTheirValuesApart)
{
    const SharedCase cases[] = {
        {"MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);",
         "MID:MA(CLOSE,20+0);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20+0);"},
        {"S:STD(CLOSE,10);M:MA(CLOSE,10);", "S:STD(CLOSE,10);M:MA(CLOSE,10+0);"},
        {"M:MA(HIGH-LOW,7)*2;S:STD(HIGH-LOW,7);", "M:MA(HIGH-LOW,7+0)*2;S:STD(HIGH-LOW,7);"},
        {"M:MA(CLOSE,2);S:STD(CLOSE,2);", "M:MA(CLOSE,2+0);S:STD(CLOSE,2);"},
        // Periods one pass does not take, and ones the 300-bar walk holds
        // just, or not at all.
        {"M:MA(CLOSE,2.5);S:STD(CLOSE,2.5);", "M:MA(CLOSE,2.5+0);S:STD(CLOSE,2.5);"},
        {"M:MA(CLOSE,1);S:STD(CLOSE,1);", "M:MA(CLOSE,1+0);S:STD(CLOSE,1);"},
        {"M:MA(CLOSE,300);S:STD(CLOSE,300);", "M:MA(CLOSE,300+0);S:STD(CLOSE,300);"},
        {"M:MA(CLOSE,500);S:STD(CLOSE,500);", "M:MA(CLOSE,500+0);S:STD(CLOSE,500);"},
    };
    for (const SharedCase& c : cases)
        ExpectAsWrittenApart(c);
}

// A set kept from one calculation to the next keeps the copies it found
// while the formula's trees stay; a formula compiled anew between two
// calculations (its trees freed, the new ones likely at the same
// addresses, of the same shape) is searched again: each step's lines are
// those of a new set.
TEST_F(SharedCallsTest, KeptSetFollowsAFormulaCompiledAnew)
{
    const char* const apszSteps[] = {
        "LC:=REF(C,1);X:(C-LC)*(C-LC);Y:MA(HIGH-LOW,5)+MA(HIGH-LOW,5);",
        // The same shape, no copy left.
        "LC:=REF(C,1);X:(C-LC)*(O-LC);Y:MA(HIGH-LOW,5)+MA(HIGH-LOW,6);",
        "LC:=REF(C,1);X:(C-LC)*(C-LC);Y:MA(HIGH-LOW,5)+MA(HIGH-LOW,5);",
        // The same text, compiled again.
        "LC:=REF(C,1);X:(C-LC)*(C-LC);Y:MA(HIGH-LOW,5)+MA(HIGH-LOW,5);",
        "LC:=REF(C,2);X:(C-LC)*(C-LC);Y:MA(HIGH-LOW,5)+MA(HIGH-LOW+0,5);",
    };
    const std::vector<KLineRecord> bars = Walk(7, 600);
    CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    CExpValue value;
    FormulaLineSet kept;
    for (const char* pszStep : apszSteps)
    {
        FormulaLineSet fresh;
        {
            CExpValue alone;
            SetText(alone, pszStep);
            ASSERT_GT(alone.ComputeLines(&source, fresh), 0) << pszStep;
        }
        // The formula compiled anew in place (its entries and nodes freed
        // and made again).
        if (value.GetFormula() == NULL)
            SetText(value, pszStep);
        value.GetFormula()->SetSource(pszStep);
        value.Reset();
        // Twice: the second calculation takes the copies found by the
        // first (no node is freed in between).
        for (int nTime = 0; nTime < 2; nTime++)
        {
            kept.RemoveAll();
            ASSERT_GT(value.ComputeLines(&source, kept), 0) << pszStep;
            ExpectSameLines(fresh, kept, pszStep);
        }
    }
}

// Which lines run side by side (two averages, and a chain of their names
// after them) is kept with the set too: a formula compiled anew into other
// lines of the same shape, or into lines that no longer pair, gets the
// lines of a new set.
TEST_F(SharedCallsTest, KeptSetFollowsAveragesCompiledAnew)
{
    const char* const apszSteps[] = {
        "K:SMA(C,3,1);D:SMA(K,3,1);J:3*K-2*D;",
        // The second average reads the first no more.
        "K:SMA(C,3,1);D:SMA(C,5,1);J:3*K-2*D;",
        // No second average.
        "K:SMA(C,3,1);D:MA(K,3);J:K-D;",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;",
        // The third line no chain of names.
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:MA(DIF-DEA,2);",
        "K:SMA(C,3,1);D:SMA(K,3,1);J:3*K-2*D;",
    };
    const std::vector<KLineRecord> bars = Walk(11, 600);
    CKqDataSource source(&m_request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    CExpValue value;
    FormulaLineSet kept;
    for (const char* pszStep : apszSteps)
    {
        FormulaLineSet fresh;
        {
            CExpValue alone;
            SetText(alone, pszStep);
            ASSERT_GT(alone.ComputeLines(&source, fresh), 0) << pszStep;
        }
        if (value.GetFormula() == NULL)
            SetText(value, pszStep);
        value.GetFormula()->SetSource(pszStep);
        value.Reset();
        for (int nTime = 0; nTime < 2; nTime++)
        {
            kept.RemoveAll();
            ASSERT_GT(value.ComputeLines(&source, kept), 0) << pszStep;
            ExpectSameLines(fresh, kept, pszStep);
        }
    }
}

TEST_F(SharedCallsTest, WhichCallsAreCopies)
{
    struct Pair
    {
        const char* pszA;
        const char* pszB;
        bool bSame;
    };
    const Pair pairs[] = {
        {"LLV(LOW,9)", "LLV(LOW,9)", true},
        {"STD(CLOSE+1,20)", "STD(CLOSE+1,20)", true},
        {"MA(MA(C,5),3)", "MA(MA(C,5),3)", true},
        {"LLV(LOW,9)", "LLV(LOW,9+0)", false},
        {"LLV(LOW,9)", "HHV(LOW,9)", false},
        {"LLV(LOW,9)", "LLV(HIGH,9)", false},
        {"STD(CLOSE+1,20)", "STD(CLOSE-1,20)", false},
        // Recursive averages keep accumulators of their own; price data
        // alone are no windows; names may change their meaning.
        {"EMA(CLOSE,5)", "EMA(CLOSE,5)", false},
        {"CLOSE", "CLOSE", false},
        {"MA(M,5)", "MA(M,5)", false},
    };
    for (const Pair& pair : pairs)
    {
        CExpValue va, vb;
        SetText(va, CString("M:=CLOSE;R:") + pair.pszA + ";");
        SetText(vb, CString("M:=CLOSE;R:") + pair.pszB + ";");
        const FormulaNode* pNodeA = LastLineRoot(va);
        const FormulaNode* pNodeB = LastLineRoot(vb);
        ASSERT_TRUE(pNodeA != NULL && pNodeB != NULL) << pair.pszA << " / " << pair.pszB;
        EXPECT_EQ(pair.bSame, FormulaCallMemo::SameSharedCall(pNodeA, pNodeB)) << pair.pszA << " / " << pair.pszB;
    }
}

} // namespace
