// Operators chained in one statement ((C-O)/(H-L)*100) are evaluated as one
// chain; their lines are bit for bit those of the same operators taken one
// at a time (each in a line of its own), across blocks of bars, bars
// without value, cells that are not computed (division by zero), operators
// computed at no bar, scalar parts and chains longer than one pass takes.
// Single operators and the element functions MAX, MIN and ABS over series
// hold what their rules give bar by bar.
#include "CompilerFixture.h"
#include "formula/BuiltinFunctions.h"
#include <math.h>
#include <string.h>

namespace compiler_test {
namespace {

// HOLES(K): a series over the data source's bars with no value before bar
// K and at every seventh bar, 0 at every fifth, small numbers of both signs
// elsewhere.
FormulaCell HolesImpl(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus)
{
    CKqDataSource* pSource = GetCallDataSource(pExpr, pParams, pContext, pStatus);
    FormulaOperand argument(pContext);
    const int nLeading = (int)pExpr->Evaluate(pParams->GetAt(0), &argument);
    const int n = pSource != NULL ? (int)pSource->GetBarCount() : 0;
    if (pContext == NULL || n <= 0)
    {
        *pStatus = 0;
        return FormulaCell();
    }
    pContext->SetArraySize(n, FormulaCell());
    for (int i = 0; i < n; i++)
    {
        double d = (i % 11) - 5;
        if (i < nLeading || i % 7 == 3)
            d = FORMULA_NO_VALUE;
        else if (i % 5 == 1)
            d = 0.0;
        pContext->array[i].value = d;
    }
    return FormulaCell(FORMULA_ARRAY_MARK);
}

struct ChainCase
{
    const char* pszChain;   // one line R of chained operators
    const char* pszSplit;   // the same operators, one per line, R the last
};

const ChainCase s_cases[] = {
    // Leading bars without value that end in the second block; holes and
    // zeros (division by zero) inside.
    {"R:(C-HOLES(300))/(HOLES(10)-O)*100;", "A:=C-HOLES(300);B:=HOLES(10)-O;D:=A/B;R:D*100;"},
    {"R:(HOLES(0)-C)*2+O;", "A:=HOLES(0)-C;B:=A*2;R:B+O;"},
    // An inner operator computed at no bar holds 0 throughout.
    {"R:(C-O)/(C*0)+1;", "A:=C-O;B:=C*0;D:=A/B;R:D+1;"},
    {"R:HOLES(5)/0+C;", "A:=HOLES(5)/0;R:A+C;"},
    // NOT takes its right operand; comparisons and logic.
    {"R:(C>O) AND (!(HOLES(3)>C-1100)) OR (HOLES(0)=0);",
     "A:=C-1100;B:=HOLES(3)>A;D:=(!B);E:=C>O;F:=E AND D;G:=(HOLES(0)=0);R:F OR G;"},
    // Scalar parts: parameters, numbers, a scalar without value.
    {"R:|C-O*2|*(X+Y)-X/Y;", "A:=O*2;B:=C-A;D:=|B|;E:=X+Y;F:=D*E;G:=X/Y;R:F-G;"},
    {"R:NOVALUE*C+1;", "A:=NOVALUE*C;R:A+1;"},
    // Unary operators outside their domain, powers.
    {"R:SQRT(HOLES(2)-C+1150)+LOGX(HOLES(0)+3)-HOLES(4)^2;",
     "A:=HOLES(2)-C;B:=A+1150;D:=SQRT(B);E:=HOLES(0)+3;F:=LOGX(E);G:=D+F;H:=HOLES(4)^2;R:G-H;"},
    // Averages starting at different bars.
    {"R:MA(C,3)-MA(C,40)*2;", "A:=MA(C,40)*2;R:MA(C,3)-A;"},
    // Series divisors that are 0 at some bars past the first computed one.
    {"R:C/HOLES(1)+HOLES(3)/(HOLES(0)*2);", "A:=C/HOLES(1);B:=HOLES(0)*2;D:=HOLES(3)/B;R:A+D;"},
    // Earlier lines as operands (their cells lent), a scalar before a
    // series, a unary operator of a series.
    {"M:MA(C,5);R:M-2*(C-M);", "M:MA(C,5);A:=C-M;B:=2*A;R:M-B;"},
    {"R:SQRT(HOLES(0))*2-HOLES(3);", "A:=SQRT(HOLES(0));B:=A*2;R:B-HOLES(3);"},
    // Longer than one chain.
    {"R:C+1-2*O+3-4/C+5-6*O+7-8/C+9-10*O+11-12/C+13;",
     "A1:=2*O;A2:=C+1;A3:=A2-A1;A4:=A3+3;A5:=4/C;A6:=A4-A5;A7:=A6+5;A8:=6*O;A9:=A7-A8;B1:=A9+7;B2:=8/C;B3:=B1-B2;"
     "B4:=B3+9;B5:=10*O;B6:=B4-B5;B7:=B6+11;B8:=12/C;B9:=B7-B8;R:B9+13;"},
};

class OperatorChainTest : public CompilerTest
{
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        AddFunction(65535, "HOLES", 1, HolesImpl);
        AddFunction(267, "ABS", 1, FnAbs);
        AddFunction(269, "MAX", 2, FnMax);
        AddFunction(270, "MIN", 2, FnMin);
    }

    // The lines of a formula over the source, by name.
    std::vector<double> LineOf(LPCSTR lpszText, LPCSTR lpszLine, CKqDataSource& source)
    {
        CExpValue value;
        SetFormulaText(value, lpszText);
        FormulaLineSet lines;
        EXPECT_GT(value.ComputeLines(&source, lines), 0) << lpszText << " " << GetFormulaErrorCount();
        const FormulaLine* pLine = lines.Find(lpszLine);
        std::vector<double> values;
        for (long i = 0; pLine != NULL && i < pLine->count; i++)
            values.push_back(pLine->data[i].value);
        return values;
    }
};

TEST_F(OperatorChainTest, ChainsGiveTheValuesOfTheirOperatorsOneByOne)
{
    // Whole blocks and a last part of either parity.
    for (int nBars : {700, 517, 1})
    {
        LoadedSource loaded(nBars);
        for (const ChainCase& c : s_cases)
        {
            const std::vector<double> chained = LineOf(c.pszChain, "R", loaded.source);
            const std::vector<double> split = LineOf(c.pszSplit, "R", loaded.source);
            ASSERT_EQ((size_t)nBars, chained.size()) << c.pszChain;
            ASSERT_EQ(split.size(), chained.size()) << c.pszChain;
            int nDiffer = 0;
            int nFirstDiffer = -1;
            for (size_t i = 0; i < chained.size(); i++)
            {
                if (memcmp(&chained[i], &split[i], sizeof(double)) != 0)
                {
                    nDiffer++;
                    nFirstDiffer = nFirstDiffer < 0 ? (int)i : nFirstDiffer;
                }
            }
            EXPECT_EQ(0, nDiffer) << c.pszChain << " over " << nBars << " bars, first at bar " << nFirstDiffer
                                  << ": " << (nFirstDiffer >= 0 ? chained[(size_t)nFirstDiffer] : 0.0)
                                  << " against " << (nFirstDiffer >= 0 ? split[(size_t)nFirstDiffer] : 0.0);
        }
    }
}

TEST_F(OperatorChainTest, WhatTheChainsHoldAtSomeBars)
{
    LoadedSource loaded(700);
    // Before bar 300 the first chain's left side has no value.
    const std::vector<double> first = LineOf(s_cases[0].pszChain, "R", loaded.source);
    ASSERT_EQ(700u, first.size());
    EXPECT_EQ(FORMULA_NO_VALUE, first[0]);
    EXPECT_EQ(FORMULA_NO_VALUE, first[299]);
    // Bar 300: C = 1100 + 300, O = 1000 + 300, HOLES = 300 % 11 - 5 = -2.
    EXPECT_DOUBLE_EQ((1400.0 + 2.0) / (-2.0 - 1300.0) * 100, first[300]);
    // Bar 304 has no HOLES value: not computed, 0 after the first bar.
    EXPECT_EQ(0.0, first[304]);
    // Division by zero at every bar: 0 throughout, plus 1.
    const std::vector<double> zero = LineOf(s_cases[2].pszChain, "R", loaded.source);
    ASSERT_EQ(700u, zero.size());
    for (double d : zero)
        ASSERT_EQ(1.0, d);
}

// One operator over two series, bar by bar as the rule has it: no value
// before the first computed bar, then the operation's value where both
// operands have one (and a divisor is not 0), else 0.
TEST_F(OperatorChainTest, OneOperatorOverTwoSeriesHoldsWhatEachBarGives)
{
    struct OperatorCase
    {
        const char* pszOperator;
        double (*pfn)(double, double);
        bool bDivides;
    };
    const OperatorCase cases[] = {
        {"+", [](double x, double y) { return x + y; }, false},
        {"-", [](double x, double y) { return x - y; }, false},
        {"*", [](double x, double y) { return x * y; }, false},
        {"/", [](double x, double y) { return x / y; }, true},
        {">", [](double x, double y) { return x > y ? 1.0 : 0.0; }, false},
        {" AND ", [](double x, double y) { return x != 0.0 && y != 0.0 ? 1.0 : 0.0; }, false},
    };
    for (int nBars : {700, 517})
    {
        LoadedSource loaded(nBars);
        const char* pszOperands = "A:HOLES(3)*7+C/1000;B:HOLES(12);";
        const std::vector<double> a = LineOf(pszOperands, "A", loaded.source);
        const std::vector<double> b = LineOf(pszOperands, "B", loaded.source);
        ASSERT_EQ((size_t)nBars, a.size());
        ASSERT_EQ((size_t)nBars, b.size());
        for (const OperatorCase& c : cases)
        {
            const CString strText = CString(pszOperands) + "R:A" + c.pszOperator + "B;";
            const std::vector<double> r = LineOf(strText, "R", loaded.source);
            ASSERT_EQ((size_t)nBars, r.size()) << c.pszOperator;
            bool bStarted = false;
            int nDiffer = 0;
            int nFirstDiffer = -1;
            for (int i = 0; i < nBars; i++)
            {
                const bool bComputed = a[(size_t)i] != FORMULA_NO_VALUE && b[(size_t)i] != FORMULA_NO_VALUE &&
                                       !(c.bDivides && b[(size_t)i] == 0.0);
                bStarted |= bComputed;
                const double dExpected =
                    bComputed ? c.pfn(a[(size_t)i], b[(size_t)i]) : bStarted ? 0.0 : FORMULA_NO_VALUE;
                if (memcmp(&dExpected, &r[(size_t)i], sizeof(double)) != 0)
                {
                    nDiffer++;
                    nFirstDiffer = nFirstDiffer < 0 ? i : nFirstDiffer;
                }
            }
            EXPECT_EQ(0, nDiffer) << "A" << c.pszOperator << "B over " << nBars << " bars, first at bar "
                                  << nFirstDiffer;
        }
    }
}

// MAX, MIN and ABS over series, bar by bar: a value where every series
// operand has one (MAX and MIN the first when strictly larger, smaller),
// no value elsewhere.
TEST_F(OperatorChainTest, MaxMinAndAbsOverSeriesHoldWhatEachBarGives)
{
    struct ElementCase
    {
        const char* pszCall;
        bool bA, bB;   // which series it takes
        double (*pfn)(double, double);
    };
    const ElementCase cases[] = {
        {"MAX(A,B)", true, true, [](double x, double y) { return x > y ? x : y; }},
        {"MIN(A,B)", true, true, [](double x, double y) { return x < y ? x : y; }},
        {"MAX(A,0)", true, false, [](double x, double) { return x > 0.0 ? x : 0.0; }},
        {"MIN(2,B)", false, true, [](double, double y) { return 2.0 < y ? 2.0 : y; }},
        {"ABS(A)", true, false, [](double x, double) { return fabs(x); }},
    };
    LoadedSource loaded(517);
    const char* pszOperands = "A:HOLES(3)*2-C/1000;B:HOLES(12);";
    const std::vector<double> a = LineOf(pszOperands, "A", loaded.source);
    const std::vector<double> b = LineOf(pszOperands, "B", loaded.source);
    ASSERT_EQ(517u, a.size());
    ASSERT_EQ(517u, b.size());
    for (const ElementCase& c : cases)
    {
        const std::vector<double> r = LineOf(CString(pszOperands) + "R:" + c.pszCall + ";", "R", loaded.source);
        ASSERT_EQ(517u, r.size()) << c.pszCall;
        int nDiffer = 0;
        int nFirstDiffer = -1;
        for (size_t i = 0; i < r.size(); i++)
        {
            const bool bValue = (!c.bA || a[i] != FORMULA_NO_VALUE) && (!c.bB || b[i] != FORMULA_NO_VALUE);
            const double dExpected = bValue ? c.pfn(a[i], b[i]) : FORMULA_NO_VALUE;
            if (memcmp(&dExpected, &r[i], sizeof(double)) != 0)
            {
                nDiffer++;
                nFirstDiffer = nFirstDiffer < 0 ? (int)i : nFirstDiffer;
            }
        }
        EXPECT_EQ(0, nDiffer) << c.pszCall << " first at bar " << nFirstDiffer;
    }
}

} // namespace
} // namespace compiler_test
