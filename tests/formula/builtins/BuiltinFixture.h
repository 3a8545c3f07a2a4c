// The built-in tests' world: the program's allocator pair, the engine's name
// tables with the real function table, test series XS, YS and ZS (any
// values, no value included) lent like price data, and a data source of as
// many bars.
#pragma once
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "formula/BuiltinFunctions.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCallSupport.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaOperand.h"
#include "formula/FunExpresion.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "formula/compiler/CompilerFixture.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <vector>

namespace builtin_test {

const double NV = FORMULA_NO_VALUE;

// The cells of the test series XS, YS and ZS.
inline std::vector<FormulaCell>& TestSeries(int n)
{
    static std::vector<FormulaCell> s_series[3];
    return s_series[n];
}

template <int N>
FormulaCell LendTestSeries(CExpressionBase*, FormulaParamList*, FormulaOperand* pContext, long*)
{
    std::vector<FormulaCell>& cells = TestSeries(N);
    if (pContext->TestFlags(FORMULA_OPERAND_PER_BAR))
        return FormulaCell(pContext->index >= 0 && pContext->index < (long)cells.size()
                               ? cells[(size_t)pContext->index].value
                               : FORMULA_NO_VALUE);
    pContext->ReleaseArray();
    pContext->AddFlags(FORMULA_OPERAND_BORROWED);
    pContext->array = cells.data();
    pContext->count = (long)cells.size();
    return FormulaCell(FORMULA_ARRAY_MARK);
}

// Bars of one security (prices in hundredths here): open 10 + i / 100,
// close 11 + i / 100 (+ 0.5 on odd bars), high 12 + i / 100, low 9 + i / 100.
using compiler_test::MakeBars;

// A result: the number an evaluation returned and the series it left.
struct Result
{
    double value;
    std::vector<double> series;
    bool IsSeries() const { return value == FORMULA_ARRAY_MARK; }
};

class BuiltinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        ClearFormulaErrors();
        RegisterFormulaFunctions(&m_functions);
        AddTestFunction("XS", LendTestSeries<0>);
        AddTestFunction("YS", LendTestSeries<1>);
        AddTestFunction("ZS", LendTestSeries<2>);
        CPtrArray tables;
        tables.Add(&m_formulas);
        tables.Add(&m_globals);
        tables.Add(&m_functions);
        InstallNameTables(&tables);
        memset(&m_request, 0, sizeof(m_request));
        m_pSource = new CKqDataSource(&m_request, DATA_SOURCE_DAY_DATES);
        LoadBars(MakeBars(10));
    }

    void TearDown() override
    {
        InstallNameTables(NULL);
        ClearFormulaErrors();
        FreeFormulaFunctions(&m_functions);
        delete m_pSource;
        for (int i = 0; i < 3; i++)
            TestSeries(i).clear();
        SetMemoryHooks(NULL, NULL);
    }

    void AddTestFunction(LPCSTR lpszName, FormulaFunctionImpl pfnImpl)
    {
        m_functions.SetAt(lpszName, new CFunExpresion(65535, lpszName, 0, pfnImpl));
    }

    void LoadBars(const std::vector<KLineRecord>& bars)
    {
        m_bars = bars;
        m_pSource->LoadData(m_bars.data(), (int)m_bars.size(), 1, 1, 0, 100, 2, 0, 0);
    }

    // Test series n; the data source gets as many bars.
    void SetSeries(int n, const std::vector<double>& values)
    {
        std::vector<FormulaCell>& cells = TestSeries(n);
        cells.clear();
        for (double d : values)
            cells.push_back(FormulaCell(d));
        if ((size_t)m_pSource->GetBarCount() != values.size())
            LoadBars(MakeBars((int)values.size()));
    }

    // The formula text evaluated over the data source in a context of the
    // flags (and bar, for a per-bar request).
    Result Evaluate(LPCSTR lpszText, DWORD dwFlags = 0, long nIndex = 0)
    {
        Result result;
        result.value = NV;
        EXPECT_EQ(0, m_expr.CompileText(lpszText)) << lpszText;
        FormulaOperand context(dwFlags);
        context.index = nIndex;
        context.dataSource = m_pSource;
        double d = NV;
        m_expr.EvaluateRoot(&d, &context);
        result.value = d;
        if (d == FORMULA_ARRAY_MARK && context.array != NULL)
        {
            for (long i = 0; i < context.count; i++)
                result.series.push_back(context.array[i].value);
        }
        return result;
    }

    // The series of the text; the test fails when there is none.
    std::vector<double> SeriesOf(LPCSTR lpszText)
    {
        Result result = Evaluate(lpszText);
        EXPECT_TRUE(result.IsSeries()) << lpszText;
        return result.series;
    }

    CFormulaTable m_formulas;
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    DataRequestRecord m_request;
    CKqDataSource* m_pSource = NULL;
    std::vector<KLineRecord> m_bars;
    CExpression m_expr;
};

// Two series agree: the same bars without value, values within the
// relative (absolute near zero) tolerance.
inline ::testing::AssertionResult SeriesNear(const std::vector<double>& expected, const std::vector<double>& actual,
                                             double dTolerance = 1e-12)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "length " << actual.size() << ", expected " << expected.size();
    for (size_t i = 0; i < expected.size(); i++)
    {
        const double e = expected[i];
        const double a = actual[i];
        if ((e == NV) != (a == NV))
            return ::testing::AssertionFailure() << "bar " << i << ": " << a << ", expected " << e;
        const double dScale = fabs(e) > 1.0 ? fabs(e) : 1.0;
        if (e != NV && fabs(e - a) > dTolerance * dScale)
            return ::testing::AssertionFailure() << "bar " << i << ": " << a << ", expected " << e;
    }
    return ::testing::AssertionSuccess();
}

} // namespace builtin_test
